#include "uikit/ViewRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "coregraphics/CGContext.h"
#include "uikit/UIColor.h"
#include "uikit/UIGraphics.h"
#include "uikit/UIImageView.h"
#include "uikit/UIScreen.h"
#include "uikit/UIView.h"

namespace {

// Root-coordinate rectangles a frame redraws; null: the whole frame.
using Cull = const std::vector<CGRect>*;

void drawChild(UIView& view, CGContext& ctx, Cull cull);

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
void drawContents(UIView& view, CGContext& ctx, Cull cull) {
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
        ctx.fillPath();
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

    auto children = view.subviews();  // draw() must not change the tree, but stay safe
    for (auto& child : children) drawChild(*child, ctx, cull);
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

void drawWithAlpha(UIView& view, CGContext& ctx, Cull cull) {
    const CGFloat alpha = drawnAlpha(view);
    if (alpha >= 1) {
        drawContents(view, ctx, cull);
        return;
    }
    cairo_t* cr = ctx.cairo();
    cairo_push_group(cr);
    drawContents(view, ctx, cull);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

bool touches(const UIView& view, Cull cull) {
    if (!cull) return true;
    const CGRect& extent = view.renderedExtent();
    for (const auto& d : *cull)
        if (extent.intersects(d)) return true;
    return false;
}

void drawChild(UIView& view, CGContext& ctx, Cull cull) {
    if (view.isHidden() || drawnAlpha(view) <= 0 || !ctx.isValid() || !touches(view, cull)) return;
    ctx.saveGState();
    ctx.concatCTM(drawnToSuperview(view));
    drawWithAlpha(view, ctx, cull);
    ctx.restoreGState();
}

}  // namespace

void ViewRenderer::drawView(UIView& view, CGContext& ctx) {
    drawChild(view, ctx, nullptr);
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

}  // namespace

void ViewRenderer::collectDamage(UIView& view, const CGAffineTransform& toRoot, const CGRect& clip,
                                 bool force, std::vector<CGRect>& out) {
    const bool changed = force || view.changed_;
    if (!changed && !view.subtreeChanged_) return;  // its extent from the last frame holds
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
    if (scale <= 0) scale = UIScreen::main()->scale();
    root.layoutIfNeeded();
    const CGRect b = root.bounds();
    int w = static_cast<int>(std::ceil(b.width() * scale - 1e-9));
    int h = static_cast<int>(std::ceil(b.height() * scale - 1e-9));
    if (w <= 0 || h <= 0) {
        image_.reset();
        return false;
    }
    bool sameTarget = image_ && image_->width() == w && image_->height() == h && scale_ == scale;
    if (tracking_ && sameTarget && !root.hasChangesToRender()) return false;
    // The root's own place moves every pixel of the frame.
    bool full = !sameTarget || !tracking_ || root.changed_ || b != rootBounds_;
    if (!sameTarget) {
        image_ = CGImage::create(w, h, scale);
        scale_ = scale;
        if (!image_) return false;
    }
    rootBounds_ = b;
    UIImageView::preparePictures(root, scale);

    std::vector<CGRect> changedAreas;
    if (tracking_) collectDamage(root, CGAffineTransform::identity(), b, full, changedAreas);
    damage_.clear();
    if (full) {
        damage_.push_back({0, 0, w, h});
    } else {
        for (const auto& r : changedAreas) {
            int x0 = std::max(0, static_cast<int>(std::floor((r.minX() - b.minX()) * scale)));
            int y0 = std::max(0, static_cast<int>(std::floor((r.minY() - b.minY()) * scale)));
            int x1 = std::min(w, static_cast<int>(std::ceil((r.maxX() - b.minX()) * scale)));
            int y1 = std::min(h, static_cast<int>(std::ceil((r.maxY() - b.minY()) * scale)));
            if (x1 > x0 && y1 > y0) addMerged(damage_, {x0, y0, x1 - x0, y1 - y0});
        }
        // Most of the frame: drawing it whole in place costs less than the scratch and copy.
        double area = 0;
        for (const auto& p : damage_) area += double(p.width) * p.height;
        if (area > kWholeFrameShare * w * h) {
            full = true;
            damage_ = {{0, 0, w, h}};
        }
    }
    if (tracking_) root.clearChangesToRender();
    lastFull_ = full;
    if (damage_.empty()) return false;  // the changes were all out of sight

    if (full) {
        CGContext ctx(image_);
        ctx.clear({0, 0, w / scale, h / scale});
        if (drawsAnything(root)) {
            // The root's own place and transform are where the frame goes, not part of it.
            ctx.translateBy(-b.origin.x, -b.origin.y);
            drawWithAlpha(root, ctx, nullptr);
        }
    } else {
        drawDamage(root, w, h);
    }
    cairo_surface_flush(image_->cairoSurface());
    ++framesDrawn_;
    return true;
}

// Each damaged rectangle is drawn into a scratch frame with a clip a few pixels wider, and only
// the rectangle itself is copied into the frame: Cairo rasterises the edges it cuts at a clip's
// border a little differently from the unclipped frame, so the pixels along the clip are not
// the full frame's and stay in the scratch.
void ViewRenderer::drawDamage(UIView& root, int w, int h) {
    constexpr int kClipMarginPx = 2;
    const double scale = scale_;
    const CGRect b = root.bounds();
    if (!scratch_ || scratch_->width() != w || scratch_->height() != h ||
        scratch_->scale() != scale)
        scratch_ = CGImage::create(w, h, scale);
    if (!scratch_) return;
    uint8_t* out = const_cast<uint8_t*>(image_->data());
    const uint8_t* in = scratch_->data();
    const int stride = image_->bytesPerRow();
    for (const auto& p : damage_) {
        const int x0 = std::max(0, p.x - kClipMarginPx), y0 = std::max(0, p.y - kClipMarginPx);
        const int x1 = std::min(w, p.x + p.width + kClipMarginPx);
        const int y1 = std::min(h, p.y + p.height + kClipMarginPx);
        {
            CGContext ctx(scratch_);
            cairo_t* cr = ctx.cairo();
            cairo_save(cr);
            cairo_identity_matrix(cr);
            cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
            cairo_restore(cr);
            cairo_clip(cr);
            cairo_save(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_paint(cr);
            cairo_restore(cr);
            if (drawsAnything(root)) {
                ctx.translateBy(-b.origin.x, -b.origin.y);
                const std::vector<CGRect> area{{x0 / scale + b.minX(), y0 / scale + b.minY(),
                                                (x1 - x0) / scale, (y1 - y0) / scale}};
                drawWithAlpha(root, ctx, &area);
            }
            cairo_surface_flush(scratch_->cairoSurface());
        }
        for (int y = p.y; y < p.y + p.height; ++y) {
            const size_t at = static_cast<size_t>(y) * stride + static_cast<size_t>(p.x) * 4;
            std::memcpy(out + at, in + at, static_cast<size_t>(p.width) * 4);
        }
    }
    cairo_surface_mark_dirty(image_->cairoSurface());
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
