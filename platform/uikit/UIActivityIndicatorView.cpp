/*
 * Draws a ring of fading spokes and turns it by counting frames. Starting, or coming back to a
 * window while animating, schedules one run-loop task; each task advances frames_, asks for a
 * redraw and schedules the next. frameTask_ is the link between them: a nonzero value means a task
 * is pending, so scheduling again does nothing and cancelling knows what to cancel. draw() works
 * out the leading spoke from frames_ alone, so a pause resumes at the same position.
 */
#include "uikit/UIActivityIndicatorView.h"

#include <cmath>
#include <numbers>

#include "coregraphics/CGContext.h"
#include "uikit/PropertyValues.h"
#include "uikit/UIColor.h"
#include "uikit/UIWindow.h"

namespace {
constexpr double kFrameSeconds = 1.0 / 30;
constexpr int kSpokes = 12;
// One turn a second, as the platform's spinner.
constexpr int kFramesPerSpoke = 30 / kSpokes > 0 ? 30 / kSpokes : 1;
}  // namespace

VM_REGISTER_CLASS(UIActivityIndicatorView, UIView) {
    c.property("hidesWhenStopped", &UIActivityIndicatorView::setHidesWhenStopped, ValueKind::flag);
    c.property(
        "animating",
        [](UIActivityIndicatorView& s, bool on) { on ? s.startAnimating() : s.stopAnimating(); },
        ValueKind::flag);
    c.property("style", &UIActivityIndicatorView::setStyle,
               ValueKind::enumeration<UIActivityIndicatorViewStyle>(
                   {{"medium", UIActivityIndicatorViewStyle::medium},
                    {"large", UIActivityIndicatorViewStyle::large}}));
    c.property("color", &UIActivityIndicatorView::setColor, ValueKind::colorOrNone);
}

UIActivityIndicatorView::UIActivityIndicatorView()
    : UIActivityIndicatorView(UIActivityIndicatorViewStyle::medium) {}

UIActivityIndicatorView::UIActivityIndicatorView(UIActivityIndicatorViewStyle style)
    : style_(style) {
    // The size depends on style_, which the initializer list has already set.
    CGSize s = intrinsicContentSize();
    setFrame({0, 0, s.width, s.height});
    // Matches hidesWhenStopped_, which is true at first, as the spinner starts out stopped.
    setHidden(true);
    setUserInteractionEnabled(false);
}

UIActivityIndicatorView::~UIActivityIndicatorView() {
    // The pending task holds only a weak pointer, but cancelling it leaves no idle task in the
    // loop.
    cancelFrame();
}

CGSize UIActivityIndicatorView::intrinsicContentSize() const {
    return style_ == UIActivityIndicatorViewStyle::large ? CGSize{37, 37} : CGSize{20, 20};
}

void UIActivityIndicatorView::setStyle(UIActivityIndicatorViewStyle style) {
    style_ = style;
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void UIActivityIndicatorView::setColor(const std::shared_ptr<UIColor>& color) {
    color_ = color;
    setNeedsDisplay();
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // While the spinner turns, only the setting changes; stopAnimating() applies it later.
    if (!animating_) setHidden(hides);
}

void UIActivityIndicatorView::startAnimating() {
    if (animating_) return;
    animating_ = true;
    setHidden(false);
    scheduleFrame();
}

void UIActivityIndicatorView::stopAnimating() {
    if (!animating_) return;
    animating_ = false;
    cancelFrame();
    if (hidesWhenStopped_) setHidden(true);
    setNeedsDisplay();
}

void UIActivityIndicatorView::didMoveToWindow() {
    // Taken out of its window the spinner pauses until it is back in one.
    pausedOffWindow_ = !window();
    if (pausedOffWindow_)
        cancelFrame();
    else
        scheduleFrame();
}

void UIActivityIndicatorView::scheduleFrame() {
    // The check on frameTask_ keeps a single chain of tasks; a second one would advance frames_
    // twice as fast.
    if (!animating_ || frameTask_ || pausedOffWindow_) return;
    auto& loop = RunLoop::main();
    frameTask_ =
        loop.schedule(loop.now() + kFrameSeconds, [weak = weakSelf<UIActivityIndicatorView>()] {
            auto self = weak.lock();
            if (!self) return;
            // Cleared before scheduling again, or scheduleFrame() would take this finished task
            // for a pending one and the spinner would stop after one frame.
            self->frameTask_ = 0;
            ++self->frames_;
            self->setNeedsDisplay();
            self->scheduleFrame();
        });
}

void UIActivityIndicatorView::cancelFrame() {
    if (!frameTask_) return;
    RunLoop::main().cancel(frameTask_);
    frameTask_ = 0;
}

void UIActivityIndicatorView::draw(CGContext& context, const CGRect& rect) {
    (void)rect;
    const CGRect b = bounds();
    const CGFloat size = std::min(b.width(), b.height());
    // For the medium 20-point size the spokes run from radius 4.5 towards 10 and are 1.8 points
    // wide.
    const CGFloat outer = size / 2, inner = outer * 0.45, width = std::max(1.5, size * 0.09);
    auto base = color_ ? color_ : UIColor::gray();
    // The lead moves on every second frame, as 30 / 12 is 2 in whole numbers: frame 5 gives spoke
    // 2.
    const int lead = static_cast<int>((frames_ / kFramesPerSpoke) % kSpokes);
    for (int i = 0; i < kSpokes; ++i) {
        // The leading spoke is brightest; those behind it fade.
        int behind = (lead - i + kSpokes) % kSpokes;
        // Each step behind the lead costs 0.07: spoke 1 behind has 0.93, and spoke 11 behind would
        // have 0.23 but is held at 0.25.
        CGFloat alpha = std::max(0.25, 1.0 - behind * 0.07);
        // Subtracting a quarter turn puts spoke 0 at the top.
        double angle = 2 * std::numbers::pi * i / kSpokes - std::numbers::pi / 2;
        CGPoint c = b.center();
        context.setStrokeColor(base->withAlphaComponent(base->alpha() * alpha)->cgColor());
        context.setLineWidth(width);
        context.beginPath();
        context.move({c.x + std::cos(angle) * inner, c.y + std::sin(angle) * inner});
        context.addLine({c.x + std::cos(angle) * (outer - width / 2),
                         c.y + std::sin(angle) * (outer - width / 2)});
        context.strokePath();
    }
}
