#include "uikit/ViewRenderer.h"

#include <cairo.h>

#include <cmath>

#include "coregraphics/CGContext.h"
#include "uikit/UIColor.h"
#include "uikit/UIGraphics.h"
#include "uikit/UIScreen.h"
#include "uikit/UIView.h"

namespace {

// Draws the view in its own bounds space (the context's user space).
void drawContents(UIView& view, CGContext& ctx) {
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
    for (auto& child : children) ViewRenderer::drawView(*child, ctx);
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

void drawWithAlpha(UIView& view, CGContext& ctx, CGFloat alpha) {
    if (alpha >= 1) {
        drawContents(view, ctx);
        return;
    }
    cairo_t* cr = ctx.cairo();
    cairo_push_group(cr);
    drawContents(view, ctx);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

}  // namespace

void ViewRenderer::drawView(UIView& view, CGContext& ctx) {
    // A running animation draws the view where it is on its way, not where the model holds it.
    const auto& presentation = view.presentation();
    CGFloat alpha = presentation ? presentation->alpha : view.alpha();
    if (view.isHidden() || alpha <= 0 || !ctx.isValid()) return;
    ctx.saveGState();
    ctx.concatCTM(presentation ? presentation->toSuperview : view.transformToSuperview());
    drawWithAlpha(view, ctx, alpha);
    ctx.restoreGState();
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
    if (sameTarget && !root.hasChangesToRender()) return false;
    if (!sameTarget) {
        image_ = CGImage::create(w, h, scale);
        scale_ = scale;
        if (!image_) return false;
    }
    CGContext ctx(image_);
    ctx.clear({0, 0, w / scale, h / scale});
    if (!root.isHidden() && root.alpha() > 0) {
        // The root's own place and transform are where the frame goes, not part of it.
        ctx.translateBy(-b.origin.x, -b.origin.y);
        drawWithAlpha(root, ctx, root.alpha());
    }
    cairo_surface_flush(image_->cairoSurface());
    root.clearChangesToRender();
    ++framesDrawn_;
    return true;
}

bool renderViewToPNG(UIView& view, const std::string& path, double scale, std::string* error) {
    ViewRenderer renderer;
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
