#pragma once
// Draws a view tree into one premultiplied ARGB32 bitmap at a pixel scale, the way the screen
// shows it: for each visible view, about its centre and with its transform, the background
// (solid or pattern colour tiled from the view's origin, in the layer's rounded shape), the
// view's own draw(), the subviews in order, then the border; the layer's corner radius clips
// content and subviews when it masks to bounds; alpha below 1 draws the view through a group.
//
// A frame is drawn only when something in the tree changed since the last one (or the size or
// scale changed); otherwise render() keeps the previous pixels and answers false. (Without
// damage tracking every call draws.)
//
// Damage: each view remembers what it and its subviews covered in the last frame (in the
// root's coordinates, transforms and clipping ancestors included). A view that changed
// (geometry, transform, alpha, hidden, background, layer, content, subviews added or removed)
// damages that old extent and its new one; the next frame clears and redraws only the damaged
// pixels, clipped, and skips views that lie wholly outside them. The result is the same pixels
// a full redraw gives. The scale is the frame's own: a change of scale redraws everything.
//
// The frame is drawn in the renderer's own bitmap, or in memory the backend that shows it
// lends (the window's own surface): then presenting it copies nothing. A frame in new memory
// (the first, or after the backend ended the loan) is drawn whole.
//
// Scroll views: the content of a scroll view that clips to its plain (unrounded) bounds, with
// bounds and content origin on whole pixels and no rotation, is drawn in tiles fixed to the
// content (1024x256 pixels), each over transparency, then laid over the scroll view's
// background. Every renderer draws it so; a tile's pixels depend only on the content, so a
// tracking renderer keeps the tiles and a scroll by whole pixels draws only the tiles that come
// into view, while a change inside the content drops the tiles it touches. Only the tiles
// shown and a ring of one tile around them are kept. A scroll to a fractional offset draws
// the content directly, as any view.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/Backend.h"
#include "coregraphics/CGAffineTransform.h"
#include "coregraphics/CGGeometry.h"
#include "coregraphics/CGImage.h"

class UIView;
class CGContext;

class ViewRenderer {
public:
    // Lays the tree out (layoutIfNeeded) and draws the root's bounds at the scale (0: the main
    // screen's). True when new pixels were drawn.
    bool render(UIView& root, double scale = 0);
    // Forgets the last frame, so the next render() draws everything.
    void invalidate();
    // Off: every render() draws the whole frame and leaves the views' records of change and
    // extent alone, so a picture taken on the side (a screenshot, a reference frame) hides no
    // change from the renderer that shows the window. Only one tracking renderer per tree.
    void setDamageTracking(bool on) { tracking_ = on; }
    // The backend the frames are presented to, asked for memory to draw them in (see
    // Backend::lendFrame); null: the renderer's own. Only a tracking renderer borrows.
    void setFrameLender(Backend* backend) { lender_ = backend; }

    // The last frame; null when there is none, or when the backend has taken back the memory
    // it was drawn in.
    const CGImageRef& image() const;
    int framesDrawn() const { return framesDrawn_; }
    // The pixels the last drawn frame changed, in the image's pixels: the whole image after a
    // full redraw. What a backend needs to upload.
    const std::vector<PixelRect>& damage() const { return damage_; }
    bool lastFrameWasFull() const { return lastFull_; }
    // Scroll views whose content is kept in tiles, and the share of the tiles shown that the
    // last frame drew (0: all of them were kept).
    size_t keptScrollLayers() const { return layers_.size(); }
    double lastLayerRedrawShare() const { return layerRedrawShare_; }

    ViewRenderer();
    ~ViewRenderer();
    ViewRenderer(const ViewRenderer&) = delete;
    ViewRenderer& operator=(const ViewRenderer&) = delete;

    // Draws one view (and its subviews) into a context whose user space is the view's
    // superview's; for custom drawing of a view tree into any context.
    static void drawView(UIView& view, CGContext& context);

private:
    struct ScrollLayer;

    // Walks the changed parts of the tree: refreshes every visited view's extent and adds the
    // old and new extents of changed views to `out` (root coordinates).
    void collectDamage(UIView& view, const CGAffineTransform& toRoot, const CGRect& clip,
                       bool force, std::vector<CGRect>& out);
    // collectDamage for a scroll view whose content is kept; false when it cannot be.
    bool collectScrollDamage(UIView& view, const CGAffineTransform& toRoot, const CGRect& clip,
                             bool force, std::vector<CGRect>& out);
    // Draws the content tiles each kept scroll view shows and lacks.
    void updateLayers();
    // A kept content tile of a scroll view at that pixel scale, if there is one.
    const CGImage* keptTile(const UIView& view, double scaleX, double scaleY, int col, int row);

    // Redraws the damaged rectangles of the kept frame.
    void drawDamage(UIView& root, int widthPx, int heightPx);

    CGImageRef image_;
    Backend* lender_ = nullptr;
    std::shared_ptr<FrameLoan> loan_;  // what image_ is drawn in, when it is lent memory
    double scale_ = 0;
    CGRect rootBounds_;
    bool tracking_ = true;
    bool insideLayer_ = false;  // collectDamage is below a kept scroll view's content
    bool lastFull_ = false;
    // The last damaged frame's rectangles all lay under an opaque background picture.
    bool coveredBefore_ = false;
    int framesDrawn_ = 0;
    std::vector<PixelRect> damage_;
    std::map<const UIView*, std::unique_ptr<ScrollLayer>> layers_;
    double layerRedrawShare_ = 0;
};

// Lays out and draws the view (its bounds, at the scale; 0: the main screen's) into a PNG file.
// False, with the reason in error, when the file cannot be written or the view has no area.
bool renderViewToPNG(UIView& view, const std::string& path, double scale = 0,
                     std::string* error = nullptr);
