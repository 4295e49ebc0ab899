#include "uikit/ViewRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "coregraphics/CGContext.h"
#include "coregraphics/PixelRows.h"
#include "uikit/UIColor.h"
#include "uikit/UIGraphics.h"
#include "uikit/UIImageView.h"
#include "uikit/UIScreen.h"
#include "uikit/UIScrollView.h"
#include "uikit/UIView.h"

namespace {

// A scroll view's content is drawn in tiles fixed to the content: a tile's pixels depend only
// on the content and the pixel scale, never on the offset or on what else is drawn, so a tile
// kept from an earlier frame is the tile a full redraw makes now.
constexpr int kTileWidth = 1024, kTileHeight = 256;

// How a scroll view's content lands in the frame: `area` is the scroll view's (clipped) place
// in frame pixels, content point p shows at frame pixel (scaleX * p.x + shiftX, ...).
struct ContentPlacement {
    PixelRect area;
    int shiftX = 0, shiftY = 0;
    double scaleX = 1, scaleY = 1;
    bool operator==(const ContentPlacement&) const = default;
};

struct Pass;
using KeptTile =
    std::function<const CGImage*(const UIView&, const ContentPlacement&, int col, int row)>;

// What a drawing pass needs beyond the context.
struct Pass {
    // Root-coordinate rectangles a frame redraws; null: the whole frame.
    const std::vector<CGRect>* cull = nullptr;
    // A scroll view's kept content tile; null: draw it now.
    KeptTile kept;
    // Inside a scroll view's content tile: a scroll view there is drawn like any view.
    bool inScrollGroup = false;
    // Set when an opaque picture was copied over the whole of `area` (device pixels) straight
    // onto `target`: whatever the area held before, cleared or not, no longer shows.
    struct Cover {
        cairo_surface_t* target = nullptr;
        PixelRect area;
        bool done = false;
    };
    Cover* cover = nullptr;
};

void drawChild(UIView& view, CGContext& ctx, const Pass& pass);

bool whole(double v) {
    return std::abs(v - std::round(v)) < 1e-6;
}

// The frame pixels a view's bounds cover under a transform to the frame's pixels, when that
// transform only scales and moves, the bounds' edges and the content's origin fall on whole
// pixels.
std::optional<ContentPlacement> alignedPlacement(const CGAffineTransform& toPixels,
                                                 const CGRect& b) {
    if (toPixels.b != 0 || toPixels.c != 0 || toPixels.a <= 0 || toPixels.d <= 0)
        return std::nullopt;
    const double x0 = toPixels.a * b.minX() + toPixels.tx, x1 = toPixels.a * b.maxX() + toPixels.tx;
    const double y0 = toPixels.d * b.minY() + toPixels.ty, y1 = toPixels.d * b.maxY() + toPixels.ty;
    if (!whole(x0) || !whole(x1) || !whole(y0) || !whole(y1) || !whole(toPixels.tx) ||
        !whole(toPixels.ty))
        return std::nullopt;
    ContentPlacement p;
    p.area = {static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
              static_cast<int>(std::lround(x1 - x0)), static_cast<int>(std::lround(y1 - y0))};
    if (p.area.width <= 0 || p.area.height <= 0) return std::nullopt;
    p.shiftX = static_cast<int>(std::lround(toPixels.tx));
    p.shiftY = static_cast<int>(std::lround(toPixels.ty));
    p.scaleX = toPixels.a;
    p.scaleY = toPixels.d;
    return p;
}

// A scroll view that clips to plain bounds draws its subviews as content tiles.
bool groupsContent(const UIView& view) {
    const CALayer& layer = view.layer();
    return dynamic_cast<const UIScrollView*>(&view) && layer.masksToBounds() &&
           layer.cornerRadius() == 0;
}
std::optional<ContentPlacement> contentPlacement(const UIView& view, CGContext& ctx) {
    if (!groupsContent(view)) return std::nullopt;
    cairo_matrix_t m;
    cairo_get_matrix(ctx.cairo(), &m);
    return alignedPlacement({m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}, view.bounds());
}

// The tiles (columns and rows) the area shows.
struct TileRange {
    int col0, col1, row0, row1;  // inclusive
};
TileRange tilesShown(const ContentPlacement& p) {
    auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    const int x0 = p.area.x - p.shiftX, y0 = p.area.y - p.shiftY;
    return {floorDiv(x0, kTileWidth), floorDiv(x0 + p.area.width - 1, kTileWidth),
            floorDiv(y0, kTileHeight), floorDiv(y0 + p.area.height - 1, kTileHeight)};
}

// Draws one tile of a scroll view's content: its subviews over transparency, in content pixels.
CGImageRef drawTile(UIView& view, const ContentPlacement& p, int col, int row,
                    const std::vector<CGRect>* cull) {
    CGImageRef tile = CGImage::create(kTileWidth, kTileHeight, p.scaleX);
    if (!tile) return tile;
    cairo_surface_t* surface = tile->cairoSurface();
    cairo_surface_set_device_offset(surface, -double(col) * kTileWidth, -double(row) * kTileHeight);
    {
        cairo_t* cr = cairo_create(surface);
        cairo_matrix_t m;
        cairo_matrix_init(&m, p.scaleX, 0, 0, p.scaleY, 0, 0);
        cairo_set_matrix(cr, &m);
        CGContext ctx(cr);
        cairo_destroy(cr);  // the context holds its own reference
        Pass pass;
        pass.cull = cull;
        pass.inScrollGroup = true;
        auto children = view.subviews();
        for (auto& child : children) drawChild(*child, ctx, pass);
    }
    cairo_surface_flush(surface);
    cairo_surface_set_device_offset(surface, 0, 0);
    return tile;
}

// The subviews of a scroll view, tile by tile, over what is below.
void drawContentTiles(UIView& view, CGContext& ctx, const Pass& pass, const ContentPlacement& p) {
    cairo_t* cr = ctx.cairo();
    const TileRange r = tilesShown(p);
    for (int row = r.row0; row <= r.row1; ++row) {
        for (int col = r.col0; col <= r.col1; ++col) {
            CGImageRef drawn;
            const CGImage* tile = pass.kept ? pass.kept(view, p, col, row) : nullptr;
            if (!tile) {
                drawn = drawTile(view, p, col, row, nullptr);
                tile = drawn.get();
            }
            if (!tile) continue;
            const int x = col * kTileWidth + p.shiftX, y = row * kTileHeight + p.shiftY;
            cairo_save(cr);
            cairo_identity_matrix(cr);
            cairo_set_source_surface(cr, tile->cairoSurface(), x, y);
            cairo_rectangle(cr, x, y, kTileWidth, kTileHeight);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    }
}

// What is known of a picture that fills backgrounds (a screen's gradient at each of its sizes),
// remembered for the few there are: whether every pixel is opaque and, when each row is one
// colour (a vertical gradient), that colour row by row.
struct PictureFacts {
    bool opaque = true;
    std::vector<uint32_t> rows;  // empty: some row has more than one colour
};
const PictureFacts& pictureFacts(const CGImageRef& image) {
    struct Known {
        std::weak_ptr<CGImage> image;
        std::shared_ptr<const PictureFacts> facts;
    };
    static std::vector<Known> known;
    for (const auto& k : known)
        if (k.image.lock() == image) return *k.facts;
    auto facts = std::make_shared<PictureFacts>();
    const uint8_t* data = image->data();
    const int stride = image->bytesPerRow();
    bool rowsAlike = true;
    for (int y = 0; y < image->height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < image->width(); ++x) {
            facts->opaque = facts->opaque && (row[x] >> 24) == 0xFF;
            rowsAlike = rowsAlike && row[x] == row[0];
        }
        if (rowsAlike) facts->rows.push_back(row[0]);
    }
    if (!rowsAlike || image->width() <= 0) facts->rows.clear();
    std::erase_if(known, [](const Known& k) { return k.image.expired(); });
    constexpr size_t kPicturesKnown = 16;
    if (known.size() >= kPicturesKnown) known.erase(known.begin());
    known.push_back({image, facts});
    return *facts;
}
bool opaquePicture(const CGImageRef& image) {
    return image && pictureFacts(image).opaque;
}

// Fills the view-sized rectangle (0, 0, w, h) of user space, under a clip of rectangles on
// whole pixels, with a pattern picture whose pixels land one to one on the target's and whose
// rows are each one colour: row by row, writing the pixels without reading the picture. The
// same pixels as copying it through Cairo. False, with nothing drawn, when it does not apply.
bool fillWithRows(cairo_t* cr, const cairo_matrix_t& m, double w, double h,
                  const CGImageRef& picture) {
    // The picture at the size the context draws it (see CGContext's pattern source).
    const double tileW = picture->width() / picture->scale();
    const double tileH = picture->height() / picture->scale();
    CGImageRef shown = picture;
    const long pw = std::lround(tileW * m.xx), ph = std::lround(tileH * m.yy);
    if (pw <= 0 || ph <= 0 || pw > 16384 || ph > 16384) return false;
    if (auto copy = picture->scaledCopy(static_cast<int>(pw), static_cast<int>(ph))) shown = copy;
    if (!whole(tileW * m.xx) || !whole(tileH * m.yy) || shown->width() != pw ||
        shown->height() != ph)
        return false;
    const PictureFacts& facts = pictureFacts(shown);
    if (!facts.opaque || facts.rows.size() != static_cast<size_t>(ph)) return false;

    const int ox = static_cast<int>(std::lround(m.x0)), oy = static_cast<int>(std::lround(m.y0));
    const int vx1 = static_cast<int>(std::lround(m.xx * w + m.x0));
    const int vy1 = static_cast<int>(std::lround(m.yy * h + m.y0));
    return fillRowsInClip(cr, ox, oy, vx1, vy1,
                          [&](int y) { return facts.rows[static_cast<size_t>((y - oy) % ph)]; });
}

// Whether the clip is rectangles on whole pixels (under a matrix that only scales and moves):
// then no pixel is partly covered, where copying and blending could round apart.
bool clipOnWholePixels(cairo_t* cr, const cairo_matrix_t& m) {
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    bool ok = list->status == CAIRO_STATUS_SUCCESS;
    for (int i = 0; ok && i < list->num_rectangles; ++i) {
        const cairo_rectangle_t& r = list->rectangles[i];
        ok = whole(m.xx * r.x + m.x0) && whole(m.xx * (r.x + r.width) + m.x0) &&
             whole(m.yy * r.y + m.y0) && whole(m.yy * (r.y + r.height) + m.y0);
    }
    cairo_rectangle_list_destroy(list);
    return ok;
}

// Whether a fill of the rectangle (0, 0, w, h) in user space, under the clip, reaches every
// pixel of the area: the rectangle and the clip (one rectangle) both contain it.
bool copyCovers(cairo_t* cr, const cairo_matrix_t& m, double w, double h, const PixelRect& area) {
    auto contains = [&](double x, double y, double rw, double rh) {
        const double x0 = m.xx * x + m.x0, x1 = m.xx * (x + rw) + m.x0;
        const double y0 = m.yy * y + m.y0, y1 = m.yy * (y + rh) + m.y0;
        return x0 <= area.x + 1e-6 && y0 <= area.y + 1e-6 && x1 >= area.x + area.width - 1e-6 &&
               y1 >= area.y + area.height - 1e-6;
    };
    if (!contains(0, 0, w, h)) return false;
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    bool ok = list->status == CAIRO_STATUS_SUCCESS && list->num_rectangles == 1;
    if (ok) {
        const cairo_rectangle_t& r = list->rectangles[0];
        ok = contains(r.x, r.y, r.width, r.height);
    }
    cairo_rectangle_list_destroy(list);
    return ok;
}

// A running animation draws the view where it is on its way, not where the model holds it.
CGAffineTransform drawnToSuperview(const UIView& view) {
    const auto& presentation = view.presentation();
    return presentation ? presentation->toSuperview : view.transformToSuperview();
}
CGFloat drawnAlpha(const UIView& view) {
    const auto& presentation = view.presentation();
    return presentation ? presentation->alpha : view.alpha();
}

// Draws the view in its own bounds space (the context's user space).
void drawContents(UIView& view, CGContext& ctx, const Pass& pass) {
    const CGRect b = view.bounds();
    const CALayer& layer = view.layer();
    const CGFloat radius = layer.cornerRadius();

    if (auto bg = view.backgroundColor(); bg && (bg->isPattern() || bg->alpha() > 0)) {
        ctx.saveGState();
        // Patterns tile from the view's top-left corner.
        ctx.translateBy(b.origin.x, b.origin.y);
        ctx.setFillColor(bg->cgColor());
        ctx.beginPath();
        ctx.addRoundedRect({0, 0, b.size.width, b.size.height}, radius);
        // An opaque picture over whole pixels covers what is below: copying it gives the same
        // pixels as blending it, without reading them.
        bool filled = false;
        if (radius == 0 && bg->isPattern() && opaquePicture(bg->cgColor()->patternImage())) {
            cairo_matrix_t m;
            cairo_get_matrix(ctx.cairo(), &m);
            if (alignedPlacement({m.xx, m.yx, m.xy, m.yy, m.x0, m.y0},
                                 {0, 0, b.size.width, b.size.height}) &&
                clipOnWholePixels(ctx.cairo(), m)) {
                cairo_set_operator(ctx.cairo(), CAIRO_OPERATOR_SOURCE);
                if (pass.cover && !pass.cover->done &&
                    cairo_get_group_target(ctx.cairo()) == pass.cover->target)
                    pass.cover->done =
                        copyCovers(ctx.cairo(), m, b.size.width, b.size.height, pass.cover->area);
                filled = fillWithRows(ctx.cairo(), m, b.size.width, b.size.height,
                                      bg->cgColor()->patternImage());
            }
        }
        if (filled) {
            ctx.beginPath();
        } else {
            ctx.fillPath();
        }
        ctx.restoreGState();
    }

    bool masks = layer.masksToBounds();
    if (masks) {
        ctx.saveGState();
        ctx.beginPath();
        ctx.addRoundedRect(b, radius);
        ctx.clip();
    }
    ctx.saveGState();
    UIGraphicsPushContext(&ctx);
    view.draw(ctx, b);
    UIGraphicsPopContext();
    ctx.restoreGState();

    const auto group = pass.inScrollGroup ? std::nullopt : contentPlacement(view, ctx);
    if (group) {
        drawContentTiles(view, ctx, pass, *group);
    } else {
        auto children = view.subviews();  // draw() must not change the tree, but stay safe
        for (auto& child : children) drawChild(*child, ctx, pass);
    }
    if (masks) ctx.restoreGState();

    CGFloat bw = layer.borderWidth();
    if (bw > 0 && layer.borderColor()) {
        ctx.saveGState();
        ctx.setStrokeColor(layer.borderColor());
        ctx.setLineWidth(bw);
        ctx.beginPath();
        // The border lies inside the bounds and follows the corners.
        ctx.addRoundedRect(b.insetBy(bw / 2, bw / 2), std::max(0.0, radius - bw / 2));
        ctx.strokePath();
        ctx.restoreGState();
    }
}

void drawWithAlpha(UIView& view, CGContext& ctx, const Pass& pass) {
    const CGFloat alpha = drawnAlpha(view);
    if (alpha >= 1) {
        drawContents(view, ctx, pass);
        return;
    }
    cairo_t* cr = ctx.cairo();
    cairo_push_group(cr);
    drawContents(view, ctx, pass);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

bool touches(const UIView& view, const std::vector<CGRect>* cull) {
    if (!cull) return true;
    const CGRect& extent = view.renderedExtent();
    for (const auto& d : *cull)
        if (extent.intersects(d)) return true;
    return false;
}

void drawChild(UIView& view, CGContext& ctx, const Pass& pass) {
    if (view.isHidden() || drawnAlpha(view) <= 0 || !ctx.isValid() || !touches(view, pass.cull))
        return;
    ctx.saveGState();
    ctx.concatCTM(drawnToSuperview(view));
    drawWithAlpha(view, ctx, pass);
    ctx.restoreGState();
}

}  // namespace

void ViewRenderer::drawView(UIView& view, CGContext& ctx) {
    drawChild(view, ctx, Pass{});
}

namespace {

// Antialiased edges and glyphs reach a little past a view's bounds.
constexpr CGFloat kExtentMargin = 1;
// Damage above this share of the frame is drawn as a whole frame.
constexpr double kWholeFrameShare = 0.9;
// Past this many separate rectangles the damage is drawn as their bounding box.
constexpr size_t kMaxDamageRects = 8;

bool drawsAnything(const UIView& view) {
    return !view.isHidden() && drawnAlpha(view) > 0;
}

// Adds a pixel rectangle, merging it with every one it touches, so the list stays short and
// no pixel is drawn twice.
void addMerged(std::vector<PixelRect>& list, PixelRect r) {
    auto touches = [](const PixelRect& a, const PixelRect& b) {
        return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height &&
               b.y <= a.y + a.height;
    };
    auto join = [](const PixelRect& a, const PixelRect& b) {
        int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
        int x1 = std::max(a.x + a.width, b.x + b.width),
            y1 = std::max(a.y + a.height, b.y + b.height);
        return PixelRect{x0, y0, x1 - x0, y1 - y0};
    };
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (touches(*it, r)) {
                r = join(*it, r);
                list.erase(it);
                merged = true;
                break;
            }
        }
    }
    list.push_back(r);
    if (list.size() > kMaxDamageRects) {
        PixelRect all = list.front();
        for (const auto& p : list) all = join(all, p);
        list = {all};
    }
}

PixelRect toPixels(const CGRect& r, const CGRect& rootBounds, double scale) {
    const int x0 = static_cast<int>(std::floor((r.minX() - rootBounds.minX()) * scale));
    const int y0 = static_cast<int>(std::floor((r.minY() - rootBounds.minY()) * scale));
    const int x1 = static_cast<int>(std::ceil((r.maxX() - rootBounds.minX()) * scale));
    const int y1 = static_cast<int>(std::ceil((r.maxY() - rootBounds.minY()) * scale));
    return {x0, y0, x1 - x0, y1 - y0};
}

std::optional<PixelRect> intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width);
    const int y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// A scroll view's content tiles, kept around its visible part.
struct ViewRenderer::ScrollLayer {
    std::weak_ptr<UIView> view;
    double scaleX = 0, scaleY = 0;              // content pixels per point the tiles are drawn at
    std::shared_ptr<UIColor> tint;              // what the content inherits
    std::optional<ContentPlacement> placement;  // as of the last walk; none: not on whole pixels
    CGAffineTransform toRoot;                   // content points to the root's, as of the last walk
    std::map<std::pair<int, int>, CGImageRef> tiles;  // by (column, row)
    // The direct subviews at the last walk and what they covered (root coordinates), so one
    // taken away leaves its place.
    std::vector<std::pair<std::weak_ptr<UIView>, CGRect>> children;
    int usedAt = 0;  // framesDrawn_ when last drawn or shown
    int tilesDrawn = 0, tilesShown = 0;

    // Forgets the tiles a root-coordinate rectangle touches.
    void forget(const CGRect& r) {
        if (tiles.empty() || r.isEmpty()) return;
        const CGRect content = toRoot.inverted().apply(r);
        const int col0 = static_cast<int>(std::floor(content.minX() * scaleX / kTileWidth - 1e-9));
        const int col1 = static_cast<int>(std::floor(content.maxX() * scaleX / kTileWidth + 1e-9));
        const int row0 = static_cast<int>(std::floor(content.minY() * scaleY / kTileHeight - 1e-9));
        const int row1 = static_cast<int>(std::floor(content.maxY() * scaleY / kTileHeight + 1e-9));
        for (auto it = tiles.begin(); it != tiles.end();) {
            const auto [col, row] = it->first;
            if (col >= col0 && col <= col1 && row >= row0 && row <= row1) {
                it = tiles.erase(it);
            } else {
                ++it;
            }
        }
    }
};

ViewRenderer::ViewRenderer() = default;
ViewRenderer::~ViewRenderer() = default;

void ViewRenderer::invalidate() {
    image_.reset();
    loan_.reset();
    layers_.clear();
}

const CGImageRef& ViewRenderer::image() const {
    static const CGImageRef none;
    return loan_ && !loan_->lent ? none : image_;
}

bool ViewRenderer::collectScrollDamage(UIView& view, const CGAffineTransform& toRoot,
                                       const CGRect& clip, bool force, std::vector<CGRect>& out) {
    if (!groupsContent(view) || !drawsAnything(view) || toRoot.b != 0 || toRoot.c != 0 ||
        toRoot.a <= 0 || toRoot.d <= 0) {
        layers_.erase(&view);
        return false;
    }
    const CGPoint o = rootBounds_.origin;
    const CGAffineTransform toPx{
        scale_ * toRoot.a,         0, 0, scale_ * toRoot.d, scale_ * (toRoot.tx - o.x),
        scale_ * (toRoot.ty - o.y)};
    auto& slot = layers_[&view];
    if (!slot || slot->view.lock().get() != &view) {
        slot = std::make_unique<ScrollLayer>();
        slot->view = view.weakSelf<UIView>();
    }
    ScrollLayer& layer = *slot;
    layer.usedAt = framesDrawn_;
    const CGRect b = view.bounds();
    const auto tint = view.tintColor();
    // The tiles still hold when only the offset or the place changed.
    const bool fresh = layer.scaleX != toPx.a || layer.scaleY != toPx.d || layer.tint != tint;
    if (fresh) {
        layer.tiles.clear();
        layer.scaleX = toPx.a;
        layer.scaleY = toPx.d;
        layer.tint = tint;
    }
    layer.placement = alignedPlacement(toPx, b);
    // Everything in the content moved with the scroll view's bounds and place.
    const CGAffineTransform before = layer.toRoot;
    const double dx = toRoot.tx - before.tx, dy = toRoot.ty - before.ty;
    layer.toRoot = toRoot;
    if (!fresh && (dx != 0 || dy != 0)) {
        std::function<void(UIView&)> move = [&](UIView& v) {
            for (auto& child : v.subviews()) {
                if (!child->renderedExtent_.isEmpty())
                    child->renderedExtent_ = child->renderedExtent_.offsetBy(dx, dy);
                move(*child);
            }
        };
        move(view);
        for (auto& [child, extent] : layer.children) extent = extent.offsetBy(dx, dy);
    }

    // The scroll view itself: its background, draw() and border, as any view; with it the
    // content where it shows.
    const CGRect old = view.renderedExtent_;
    const CGRect extent = toRoot.apply(view.drawingBounds().insetBy(-kExtentMargin, -kExtentMargin))
                              .intersection(clip);
    if (force || view.changed_) {
        if (!old.isEmpty()) out.push_back(old);
        if (!extent.isEmpty()) out.push_back(extent);
    }
    view.renderedExtent_ = extent;

    // The content: its extents are kept whole, not cut to what shows, because it scrolls into
    // view later; what changed drops its tiles and, where it shows, damages the frame.
    std::vector<CGRect> inner;
    for (auto& [weak, was] : layer.children) {
        auto child = weak.lock();
        if (!child || child->superview().get() != &view) inner.push_back(was);
    }
    const CGRect everywhere{-1e9, -1e9, 2e9, 2e9};
    auto children = view.subviews();
    insideLayer_ = true;
    for (auto& child : children)
        collectDamage(*child, drawnToSuperview(*child).concatenating(toRoot), everywhere, fresh,
                      inner);
    insideLayer_ = false;
    layer.children.clear();
    for (auto& child : children) layer.children.emplace_back(child, child->renderedExtent_);

    const CGRect shown = clip.intersection(toRoot.apply(b));
    for (const CGRect& r : inner) {
        layer.forget(r.insetBy(-1, -1));
        const CGRect visible = r.intersection(shown);
        if (!visible.isEmpty()) out.push_back(visible);
    }
    return true;
}

void ViewRenderer::collectDamage(UIView& view, const CGAffineTransform& toRoot, const CGRect& clip,
                                 bool force, std::vector<CGRect>& out) {
    const bool changed = force || view.changed_;
    if (!changed && !view.subtreeChanged_) return;  // its extent from the last frame holds
    if (!insideLayer_ && tracking_ && collectScrollDamage(view, toRoot, clip, force, out)) return;
    const CGRect old = view.renderedExtent_;
    CGRect extent;
    if (drawsAnything(view)) {
        const CGRect own =
            toRoot.apply(view.drawingBounds().insetBy(-kExtentMargin, -kExtentMargin));
        extent = own.intersection(clip);
        const CGRect childClip =
            view.layer().masksToBounds() ? clip.intersection(toRoot.apply(view.bounds())) : clip;
        auto children = view.subviews();
        for (auto& child : children) {
            collectDamage(*child, drawnToSuperview(*child).concatenating(toRoot), childClip,
                          changed, out);
            extent = extent.unionWith(child->renderedExtent_);
        }
    }
    if (changed) {
        if (!old.isEmpty()) out.push_back(old);
        if (!extent.isEmpty()) out.push_back(extent);
    }
    view.renderedExtent_ = extent;
}

bool ViewRenderer::render(UIView& root, double scale) {
    auto framePass = [this](const std::vector<CGRect>* cull) {
        Pass pass;
        pass.cull = cull;
        pass.kept = [this](const UIView& v, const ContentPlacement& p, int col, int row) {
            return keptTile(v, p.scaleX, p.scaleY, col, row);
        };
        return pass;
    };
    if (scale <= 0) scale = UIScreen::main()->scale();
    root.layoutIfNeeded();
    const CGRect b = root.bounds();
    int w = static_cast<int>(std::ceil(b.width() * scale - 1e-9));
    int h = static_cast<int>(std::ceil(b.height() * scale - 1e-9));
    if (w <= 0 || h <= 0) {
        image_.reset();
        loan_.reset();
        return false;
    }
    // Lent memory holds the last frame for as long as the loan lasts; other memory holds none.
    std::shared_ptr<FrameLoan> loan = tracking_ && lender_ ? lender_->lendFrame(w, h) : nullptr;
    if (loan && (!loan->lent || !loan->pixels || loan->widthPx != w || loan->heightPx != h ||
                 loan->stridePx < w))
        loan.reset();
    const bool sameMemory = loan == loan_ && (!loan_ || loan_->lent);
    bool sameTarget =
        sameMemory && image_ && image_->width() == w && image_->height() == h && scale_ == scale;
    if (tracking_ && sameTarget && !root.hasChangesToRender()) return false;
    // The root's own place moves every pixel of the frame.
    bool full = !sameTarget || !tracking_ || root.changed_ || b != rootBounds_;
    if (!sameTarget) {
        image_.reset();
        if (loan)
            image_ =
                CGImage::adopt(cairo_image_surface_create_for_data(
                                   loan->pixels, CAIRO_FORMAT_ARGB32, w, h, loan->stridePx * 4),
                               scale);
        loan_ = image_ ? loan : nullptr;
        if (!image_) image_ = CGImage::create(w, h, scale);
        scale_ = scale;
        if (!image_) return false;
    }
    rootBounds_ = b;
    if (!tracking_) layers_.clear();
    UIImageView::preparePictures(root, scale);

    std::vector<CGRect> changedAreas;
    if (tracking_) collectDamage(root, CGAffineTransform::identity(), b, full, changedAreas);
    damage_.clear();
    if (full) {
        damage_.push_back({0, 0, w, h});
    } else {
        for (const auto& r : changedAreas) {
            if (auto p = intersect(toPixels(r, b, scale), {0, 0, w, h})) addMerged(damage_, *p);
        }
        // Most of the frame: drawing it whole costs less than clipping to the damage.
        double area = 0;
        for (const auto& p : damage_) area += double(p.width) * p.height;
        if (area > kWholeFrameShare * w * h) {
            full = true;
            damage_ = {{0, 0, w, h}};
        }
    }
    if (tracking_) root.clearChangesToRender();
    lastFull_ = full;
    updateLayers();
    if (damage_.empty()) return false;  // the changes were all out of sight

    if (full) {
        CGContext ctx(image_);
        ctx.clear({0, 0, w / scale, h / scale});
        if (drawsAnything(root)) {
            // The root's own place and transform are where the frame goes, not part of it.
            ctx.translateBy(-b.origin.x, -b.origin.y);
            drawWithAlpha(root, ctx, framePass(nullptr));
        }
    } else {
        drawDamage(root, w, h);
    }
    cairo_surface_flush(image_->cairoSurface());
    ++framesDrawn_;
    // A scroll view not drawn for a while (gone from the screen, most likely) lets its pixels go.
    constexpr int kUnusedFrames = 120;
    for (auto it = layers_.begin(); it != layers_.end();) {
        if (it->second->view.expired() || framesDrawn_ - it->second->usedAt > kUnusedFrames) {
            it = layers_.erase(it);
        } else {
            ++it;
        }
    }
    return true;
}

const CGImage* ViewRenderer::keptTile(const UIView& view, double scaleX, double scaleY, int col,
                                      int row) {
    auto it = layers_.find(&view);
    if (it == layers_.end()) return nullptr;
    ScrollLayer& layer = *it->second;
    if (layer.scaleX != scaleX || layer.scaleY != scaleY || layer.view.lock().get() != &view)
        return nullptr;
    auto tile = layer.tiles.find({col, row});
    if (tile == layer.tiles.end()) return nullptr;
    layer.usedAt = framesDrawn_;
    return tile->second.get();
}

// Draws the tiles each scroll view shows and lacks, and lets go of those well away from what
// shows: the tiles kept are those shown and a ring of one tile around them.
void ViewRenderer::updateLayers() {
    int drawn = 0, shown = 0;
    for (auto& [key, layer] : layers_) {
        auto view = layer->view.lock();
        if (!view || !layer->placement) continue;
        const ContentPlacement& p = *layer->placement;
        const TileRange r = tilesShown(p);
        for (auto it = layer->tiles.begin(); it != layer->tiles.end();) {
            const auto [col, row] = it->first;
            const bool near =
                col >= r.col0 - 1 && col <= r.col1 + 1 && row >= r.row0 - 1 && row <= r.row1 + 1;
            it = near ? std::next(it) : layer->tiles.erase(it);
        }
        for (int row = r.row0; row <= r.row1; ++row) {
            for (int col = r.col0; col <= r.col1; ++col) {
                ++shown;
                auto& tile = layer->tiles[{col, row}];
                if (tile) continue;
                // Only the subviews that reach into the tile are drawn.
                const CGRect inContent{col * double(kTileWidth) / p.scaleX,
                                       row * double(kTileHeight) / p.scaleY, kTileWidth / p.scaleX,
                                       kTileHeight / p.scaleY};
                const std::vector<CGRect> cull{layer->toRoot.apply(inContent)};
                tile = drawTile(*view, p, col, row, &cull);
                ++drawn;
            }
        }
    }
    layerRedrawShare_ = shown ? double(drawn) / shown : 0;
}

// Each damaged rectangle is drawn in place with a clip a few pixels wider, and the ring of
// pixels between the rectangle and the clip is put back afterwards: Cairo rasterises the edges
// it cuts at a clip's border a little differently from the unclipped frame, so only the pixels
// well inside the clip are the full frame's. Rectangles never touch (addMerged), so one's ring
// may reach into another's pixels, which were drawn already and are put back as drawn.
void ViewRenderer::drawDamage(UIView& root, int w, int h) {
    constexpr int kClipMarginPx = 2;
    Pass pass;
    pass.kept = [this](const UIView& v, const ContentPlacement& p, int col, int row) {
        return keptTile(v, p.scaleX, p.scaleY, col, row);
    };
    const double scale = scale_;
    const CGRect b = root.bounds();
    auto* frame = reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(image_->data()));
    const size_t stride = static_cast<size_t>(image_->bytesPerRow()) / 4;
    // The ring, row by row: the clip's rows above and below the rectangle whole, its rows
    // beside it in two pieces of a pixel or two (copied by hand: a call each costs more).
    std::vector<uint32_t> ring;
    auto eachRingSpan = [&](const PixelRect& p, const PixelRect& a, auto&& span) {
        for (int y = a.y; y < a.y + a.height; ++y) {
            uint32_t* row = frame + static_cast<size_t>(y) * stride;
            if (y < p.y || y >= p.y + p.height) {
                span(row + a.x, a.width);
            } else {
                span(row + a.x, p.x - a.x);
                const int right = p.x + p.width;
                span(row + right, a.x + a.width - right);
            }
        }
    };
    bool allCovered = true;
    for (const PixelRect& p : damage_) {
        const int x0 = std::max(0, p.x - kClipMarginPx), y0 = std::max(0, p.y - kClipMarginPx);
        const int x1 = std::min(w, p.x + p.width + kClipMarginPx);
        const int y1 = std::min(h, p.y + p.height + kClipMarginPx);
        const PixelRect a{x0, y0, x1 - x0, y1 - y0};
        ring.resize(static_cast<size_t>(a.width) * a.height -
                    static_cast<size_t>(p.width) * p.height);
        uint32_t* into = ring.data();
        eachRingSpan(p, a, [&](const uint32_t* at, int n) {
            for (int i = 0; i < n; ++i) *into++ = at[i];
        });
        Pass::Cover cover{image_->cairoSurface(), p};
        auto draw = [&](bool clear) {
            CGContext ctx(image_);
            cairo_t* cr = ctx.cairo();
            cairo_save(cr);
            cairo_identity_matrix(cr);
            cairo_rectangle(cr, a.x, a.y, a.width, a.height);
            cairo_restore(cr);
            cairo_clip(cr);
            if (clear) {
                cairo_save(cr);
                cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
                cairo_paint(cr);
                cairo_restore(cr);
            }
            if (drawsAnything(root)) {
                ctx.translateBy(-b.origin.x, -b.origin.y);
                const std::vector<CGRect> area{{a.x / scale + b.minX(), a.y / scale + b.minY(),
                                                a.width / scale, a.height / scale}};
                pass.cull = &area;
                pass.cover = &cover;
                drawWithAlpha(root, ctx, pass);
            }
            cairo_surface_flush(image_->cairoSurface());
        };
        // The clear is skipped where the last frame's damage lay under an opaque background
        // picture; when this one turns out not to, the rectangle is cleared and drawn again.
        const bool skipClear = coveredBefore_;
        draw(!skipClear);
        if (skipClear && !cover.done) draw(true);
        allCovered = allCovered && cover.done;
        const uint32_t* from = ring.data();
        eachRingSpan(p, a, [&](uint32_t* at, int n) {
            for (int i = 0; i < n; ++i) at[i] = *from++;
        });
        cairo_surface_mark_dirty(image_->cairoSurface());
    }
    coveredBefore_ = allCovered;
}

bool renderViewToPNG(UIView& view, const std::string& path, double scale, std::string* error) {
    ViewRenderer renderer;
    renderer.setDamageTracking(false);  // the window's own renderer must still see the changes
    renderer.render(view, scale);
    if (!renderer.image()) {
        if (error) *error = "the view has no area to draw";
        return false;
    }
    if (!renderer.image()->writePNG(path)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}
