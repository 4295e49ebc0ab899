#pragma once
// A drawing context: a Cairo context with the platform's calls on top. User space is in points
// with the origin at the top left and y growing downwards; the context's base transform turns
// points into the pixels of its target.
//
// The current path, fill and stroke colours and line width are part of the graphics state, so
// saveGState()/restoreGState() bring them back along with the transform and the clip.

#include <memory>
#include <vector>

#include "coregraphics/CGAffineTransform.h"
#include "coregraphics/CGColor.h"
#include "coregraphics/CGGeometry.h"
#include "coregraphics/CGGradient.h"
#include "coregraphics/CGImage.h"

struct _cairo;

class CGContext {
public:
    // Draws into the image; user space is the image's size in points (scale applied).
    explicit CGContext(const CGImageRef& target);
    // Draws through an existing Cairo context (not owned; a reference is taken).
    explicit CGContext(_cairo* cr);
    ~CGContext();
    CGContext(const CGContext&) = delete;
    CGContext& operator=(const CGContext&) = delete;

    bool isValid() const { return cr_ != nullptr; }
    // The image this context draws into, when it is a bitmap context.
    const CGImageRef& targetImage() const { return target_; }

    void saveGState();
    // An unbalanced restore is ignored.
    void restoreGState();
    // How many saves are outstanding.
    int gStateDepth() const { return static_cast<int>(states_.size()); }

    void translateBy(CGFloat x, CGFloat y);
    void rotate(CGFloat radians);
    void concatCTM(const CGAffineTransform& t);
    CGAffineTransform ctm() const;  // user space to device pixels

    // A pattern colour fills with its image tiled from the origin of the current user space.
    void setFillColor(const CGColorRef& color);
    void setStrokeColor(const CGColorRef& color);
    void setLineWidth(CGFloat width);
    void setAlpha(CGFloat alpha);

    void beginPath();
    void move(CGPoint to);
    void addLine(CGPoint to);
    void addRect(const CGRect& rect);
    // A rectangle with corners of the radius (limited to half the shorter side).
    void addRoundedRect(const CGRect& rect, CGFloat cornerRadius);
    void addEllipse(const CGRect& in);
    void fillPath();
    void strokePath();
    // Intersects the clip with the current path, and clears the path.
    void clip();

    void fill(const CGRect& rect);
    void stroke(const CGRect& rect);
    void clip(const CGRect& rect);
    void clear(const CGRect& rect);  // to transparent
    // Draws the image scaled into the rectangle.
    void draw(const CGImageRef& image, const CGRect& in);
    // A linear ramp from start to end, clipped to the current clip. Without options nothing is
    // painted before the start or after the end.
    void drawLinearGradient(const CGGradientRef& gradient, CGPoint start, CGPoint end,
                            unsigned options);

    _cairo* cairo() const { return cr_; }

private:
    struct State {
        CGColorRef fill, stroke;
        CGFloat lineWidth;
        CGFloat alpha;
    };
    void setSource(const CGColorRef& color);
    void paintWithAlpha();
    bool paintVerticalRamp(struct _cairo_pattern* ramp);
    bool copyOpaqueRows(struct _cairo_surface* column, int top);

    _cairo* cr_ = nullptr;
    CGImageRef target_;
    CGColorRef fill_, stroke_;
    CGFloat lineWidth_ = 1;
    CGFloat alpha_ = 1;
    std::vector<State> states_;
};

using CGContextRef = CGContext*;
