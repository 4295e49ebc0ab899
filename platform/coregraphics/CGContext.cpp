#include "coregraphics/CGContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "coregraphics/PixelRows.h"

namespace {

// The user-to-device matrix when it only scales (positively) and moves; pictures and patterns
// can then be drawn from copies made for their size in pixels.
bool axisAligned(const cairo_matrix_t& m) {
    return m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0;
}

// The picture as it lands on the device when drawn at this size in user space: its kept copy of
// that many pixels, or the picture itself.
CGImageRef atDeviceSize(const CGImageRef& image, CGFloat width, CGFloat height,
                        const cairo_matrix_t& ctm) {
    if (!axisAligned(ctm)) return image;
    const long w = std::lround(width * ctm.xx), h = std::lround(height * ctm.yy);
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return image;
    auto copy = image->scaledCopy(static_cast<int>(w), static_cast<int>(h));
    return copy ? copy : image;
}

}  // namespace

CGContext::CGContext(const CGImageRef& target) : target_(target) {
    if (!target_) return;
    cr_ = cairo_create(target_->cairoSurface());
    cairo_scale(cr_, target_->scale(), target_->scale());
    fill_ = stroke_ = CGColor::create(0, 0, 0, 1);
}

CGContext::CGContext(cairo_t* cr) {
    if (!cr) return;
    cr_ = cairo_reference(cr);
    fill_ = stroke_ = CGColor::create(0, 0, 0, 1);
}

CGContext::~CGContext() {
    if (cr_) cairo_destroy(cr_);
}

void CGContext::saveGState() {
    if (!cr_) return;
    cairo_save(cr_);
    states_.push_back({fill_, stroke_, lineWidth_, alpha_});
}

void CGContext::restoreGState() {
    if (!cr_ || states_.empty()) return;
    cairo_restore(cr_);
    fill_ = states_.back().fill;
    stroke_ = states_.back().stroke;
    lineWidth_ = states_.back().lineWidth;
    alpha_ = states_.back().alpha;
    states_.pop_back();
}

void CGContext::translateBy(CGFloat x, CGFloat y) {
    if (cr_) cairo_translate(cr_, x, y);
}
void CGContext::rotate(CGFloat radians) {
    if (cr_) cairo_rotate(cr_, radians);
}
void CGContext::concatCTM(const CGAffineTransform& t) {
    if (!cr_) return;
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr_, &m);
}
CGAffineTransform CGContext::ctm() const {
    if (!cr_) return {};
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

void CGContext::setFillColor(const CGColorRef& color) {
    fill_ = color;
}
void CGContext::setStrokeColor(const CGColorRef& color) {
    stroke_ = color;
}
void CGContext::setLineWidth(CGFloat width) {
    lineWidth_ = std::max(0.0, width);
}
void CGContext::setAlpha(CGFloat alpha) {
    alpha_ = std::clamp(alpha, 0.0, 1.0);
}

void CGContext::setSource(const CGColorRef& color) {
    if (!color) {
        cairo_set_source_rgba(cr_, 0, 0, 0, 0);
        return;
    }
    if (!color->isPattern()) {
        cairo_set_source_rgba(cr_, color->red(), color->green(), color->blue(),
                              color->alpha() * alpha_);
        return;
    }
    CGImageRef image = color->patternImage();
    // One tile in points; drawn at another density than its own, a copy at the frame's density
    // keeps every fill a plain copy of pixels.
    const CGFloat tileW = image->width() / image->scale(), tileH = image->height() / image->scale();
    cairo_matrix_t ctm;
    cairo_get_matrix(cr_, &ctm);
    image = atDeviceSize(image, tileW, tileH, ctm);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(image->cairoSurface());
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, image->width() / tileW, image->height() / tileH);
    cairo_pattern_set_matrix(p, &m);
    cairo_set_source(cr_, p);
    cairo_pattern_destroy(p);
}

// A pattern source cannot carry the context's alpha, so it is painted through the path as a clip.
void CGContext::paintWithAlpha() {
    cairo_save(cr_);
    cairo_clip(cr_);
    cairo_paint_with_alpha(cr_, alpha_);
    cairo_restore(cr_);
}

void CGContext::beginPath() {
    if (cr_) cairo_new_path(cr_);
}
void CGContext::move(CGPoint to) {
    if (cr_) cairo_move_to(cr_, to.x, to.y);
}
void CGContext::addLine(CGPoint to) {
    if (cr_) cairo_line_to(cr_, to.x, to.y);
}
void CGContext::addRect(const CGRect& rect) {
    if (!cr_) return;
    CGRect r = rect.standardized();
    cairo_rectangle(cr_, r.origin.x, r.origin.y, r.size.width, r.size.height);
}

void CGContext::addRoundedRect(const CGRect& rect, CGFloat cornerRadius) {
    if (!cr_) return;
    CGRect r = rect.standardized();
    CGFloat rad = std::clamp(cornerRadius, 0.0, std::min(r.width(), r.height()) / 2);
    if (rad <= 0) {
        addRect(r);
        return;
    }
    const CGFloat pi = M_PI;
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, r.maxX() - rad, r.minY() + rad, rad, -pi / 2, 0);
    cairo_arc(cr_, r.maxX() - rad, r.maxY() - rad, rad, 0, pi / 2);
    cairo_arc(cr_, r.minX() + rad, r.maxY() - rad, rad, pi / 2, pi);
    cairo_arc(cr_, r.minX() + rad, r.minY() + rad, rad, pi, 3 * pi / 2);
    cairo_close_path(cr_);
}

void CGContext::addEllipse(const CGRect& in) {
    if (!cr_ || in.isEmpty()) return;
    CGRect r = in.standardized();
    cairo_save(cr_);
    cairo_translate(cr_, r.midX(), r.midY());
    cairo_scale(cr_, r.width() / 2, r.height() / 2);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr_);
    cairo_restore(cr_);
}

void CGContext::fillPath() {
    if (!cr_) return;
    setSource(fill_);
    if (alpha_ < 1 && fill_ && fill_->isPattern()) {
        paintWithAlpha();
        cairo_new_path(cr_);
    } else {
        cairo_fill(cr_);
    }
}

void CGContext::strokePath() {
    if (!cr_) return;
    cairo_set_line_width(cr_, lineWidth_);
    setSource(stroke_);
    if (alpha_ < 1 && stroke_ && stroke_->isPattern()) {
        cairo_save(cr_);
        cairo_push_group(cr_);
        cairo_stroke(cr_);
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, alpha_);
        cairo_restore(cr_);
        cairo_new_path(cr_);
    } else {
        cairo_stroke(cr_);
    }
}

void CGContext::clip() {
    if (!cr_) return;
    cairo_clip(cr_);
}

void CGContext::fill(const CGRect& rect) {
    if (!cr_) return;
    cairo_new_path(cr_);
    addRect(rect);
    fillPath();
}

void CGContext::stroke(const CGRect& rect) {
    if (!cr_) return;
    cairo_new_path(cr_);
    addRect(rect);
    strokePath();
}

void CGContext::clip(const CGRect& rect) {
    if (!cr_) return;
    cairo_new_path(cr_);
    addRect(rect);
    cairo_clip(cr_);
}

void CGContext::clear(const CGRect& rect) {
    if (!cr_) return;
    cairo_save(cr_);
    cairo_new_path(cr_);
    addRect(rect);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void CGContext::draw(const CGImageRef& image, const CGRect& in) {
    if (!cr_ || !image || in.isEmpty()) return;
    CGRect r = in.standardized();
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    const CGImageRef source = atDeviceSize(image, r.width(), r.height(), m);
    cairo_save(cr_);
    cairo_translate(cr_, r.origin.x, r.origin.y);
    cairo_scale(cr_, r.width() / source->width(), r.height() / source->height());
    cairo_set_source_surface(cr_, source->cairoSurface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
    // Pad so the image's own edge pixels, not transparency, blend in at the rectangle's edges.
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr_, 0, 0, source->width(), source->height());
    cairo_clip(cr_);
    cairo_paint_with_alpha(cr_, alpha_);
    cairo_restore(cr_);
}

void CGContext::drawLinearGradient(const CGGradientRef& gradient, CGPoint start, CGPoint end,
                                   unsigned options) {
    if (!cr_ || !gradient || gradient->stops().empty()) return;
    cairo_pattern_t* p = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    for (const auto& s : gradient->stops()) {
        cairo_pattern_add_color_stop_rgba(p, s.location, s.color->red(), s.color->green(),
                                          s.color->blue(), s.color->alpha());
    }
    // Cairo extends both ends or neither; drawing either end is the nearer of the two.
    bool extend =
        options & (kCGGradientDrawsBeforeStartLocation | kCGGradientDrawsAfterEndLocation);
    cairo_pattern_set_extend(p, extend ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    if (start.x == end.x && m.xy == 0 && m.yx == 0 && paintVerticalRamp(p)) {
        cairo_pattern_destroy(p);
        return;
    }
    cairo_save(cr_);
    cairo_set_source(cr_, p);
    cairo_paint_with_alpha(cr_, alpha_);
    cairo_restore(cr_);
    cairo_pattern_destroy(p);
}

// Where every pixel of the column is opaque, drawing it over the target replaces what is there:
// the rows are written straight into an image target, inside a clip of whole-pixel rectangles,
// rather than blended pixel by pixel from a repeated picture. False, with nothing drawn, when
// the target or the clip is of another kind.
bool CGContext::copyOpaqueRows(cairo_surface_t* column, int top) {
    const cairo_operator_t op = cairo_get_operator(cr_);
    if (op != CAIRO_OPERATOR_OVER && op != CAIRO_OPERATOR_SOURCE) return false;
    if (cairo_get_group_target(cr_) != cairo_get_target(cr_)) return false;
    cairo_surface_flush(column);
    const int rows = cairo_image_surface_get_height(column);
    const uint8_t* columnData = cairo_image_surface_get_data(column);
    const int columnStride = cairo_image_surface_get_stride(column);
    auto colourOfRow = [&](int y) {
        return *reinterpret_cast<const uint32_t*>(columnData + (y - top) * columnStride);
    };
    for (int y = top; y < top + rows; ++y)
        if ((colourOfRow(y) >> 24) != 0xFF) return false;
    return fillRowsInClip(cr_, 0, top, std::numeric_limits<int>::max(), top + rows, colourOfRow);
}

// A vertical ramp on an unrotated context has one colour per pixel row. Cairo works a gradient
// out for every pixel, which for a full screen at 3x costs tens of milliseconds, and the screens
// make one on every layout pass; so the ramp is worked out for one column only and that column
// repeated across. Cairo still computes every colour, so the pixels are the same.
bool CGContext::paintVerticalRamp(cairo_pattern_t* ramp) {
    double x1, y1, x2, y2;
    cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
    cairo_user_to_device(cr_, &x1, &y1);
    cairo_user_to_device(cr_, &x2, &y2);
    double top = std::floor(std::min(y1, y2)), bottom = std::ceil(std::max(y1, y2));
    if (bottom - top < 1 || bottom - top > 32767) return false;
    int rows = static_cast<int>(bottom - top);
    cairo_surface_t* column = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, rows);
    if (cairo_surface_status(column) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(column);
        return false;
    }
    cairo_t* c = cairo_create(column);
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    // Sample the column where the device's pixel centres fall in x; only y matters for the ramp.
    double sampleX = std::floor(std::min(x1, x2)) + 0.5;
    cairo_translate(c, 0.5 - sampleX, -top);
    cairo_transform(c, &m);
    cairo_set_source(c, ramp);
    cairo_paint(c);
    cairo_destroy(c);

    if (alpha_ == 1 && copyOpaqueRows(column, static_cast<int>(top))) {
        cairo_surface_destroy(column);
        return true;
    }
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_source_surface(cr_, column, 0, top);
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    cairo_paint_with_alpha(cr_, alpha_);
    cairo_restore(cr_);
    cairo_surface_destroy(column);
    return true;
}
