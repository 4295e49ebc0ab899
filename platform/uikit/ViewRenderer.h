#pragma once
// Draws a view tree into one premultiplied ARGB32 bitmap at a pixel scale, the way the screen
// shows it: for each visible view, about its centre and with its transform, the background
// (solid or pattern colour tiled from the view's origin, in the layer's rounded shape), the
// view's own draw(), the subviews in order, then the border; the layer's corner radius clips
// content and subviews when it masks to bounds; alpha below 1 draws the view through a group.
//
// A frame is drawn only when something in the tree changed since the last one (or the size or
// scale changed); otherwise render() keeps the previous pixels and answers false.

#include <memory>
#include <string>

#include "coregraphics/CGImage.h"

class UIView;
class CGContext;

class ViewRenderer {
public:
    // Lays the tree out (layoutIfNeeded) and draws the root's bounds at the scale (0: the main
    // screen's). True when new pixels were drawn.
    bool render(UIView& root, double scale = 0);
    // Forgets the last frame, so the next render() draws.
    void invalidate() { image_.reset(); }

    const CGImageRef& image() const { return image_; }
    int framesDrawn() const { return framesDrawn_; }

    // Draws one view (and its subviews) into a context whose user space is the view's
    // superview's; for custom drawing of a view tree into any context.
    static void drawView(UIView& view, CGContext& context);

private:
    CGImageRef image_;
    double scale_ = 0;
    int framesDrawn_ = 0;
};

// Lays out and draws the view (its bounds, at the scale; 0: the main screen's) into a PNG file.
// False, with the reason in error, when the file cannot be written or the view has no area.
bool renderViewToPNG(UIView& view, const std::string& path, double scale = 0,
                     std::string* error = nullptr);
