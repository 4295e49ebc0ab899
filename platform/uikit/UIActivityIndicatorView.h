#pragma once
// A spinner: twelve spokes whose brightness turns round while it animates. The turning is a
// run-loop task at about 30 frames a second that runs only while the spinner animates, and
// pauses while the spinner is taken out of its window, so a stopped spinner costs nothing.

#include <memory>

#include "foundation/RunLoop.h"
#include "uikit/UIView.h"

class UIColor;

enum class UIActivityIndicatorViewStyle : int { medium = 100, large = 101 };

class UIActivityIndicatorView : public UIView {
public:
    VM_CLASS(UIActivityIndicatorView, UIView)

    UIActivityIndicatorView();
    explicit UIActivityIndicatorView(UIActivityIndicatorViewStyle style);
    ~UIActivityIndicatorView() override;

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    // True by default: the spinner is hidden while stopped (and shown when started).
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);
    UIActivityIndicatorViewStyle style() const { return style_; }
    void setStyle(UIActivityIndicatorViewStyle style);
    // Null: grey.
    std::shared_ptr<UIColor> color() const { return color_; }
    void setColor(const std::shared_ptr<UIColor>& color);
    // How many frames it has turned since it was made (the brightest spoke follows it).
    int64_t framesTurned() const { return frames_; }

    // UIView
    CGSize intrinsicContentSize() const override;
    void draw(CGContext& context, const CGRect& rect) override;
    void didMoveToWindow() override;

private:
    void scheduleFrame();
    void cancelFrame();

    UIActivityIndicatorViewStyle style_ = UIActivityIndicatorViewStyle::medium;
    std::shared_ptr<UIColor> color_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
    int64_t frames_ = 0;
    RunLoop::TaskId frameTask_ = 0;  // 0: none scheduled
    bool pausedOffWindow_ = false;   // it left a window and is in none now
};
