#pragma once
// The simulated status bar the window keeps above every screen: the time "9:41" on the left,
// signal bars and a battery on the right, in black for the default and dark-content styles and
// in white for light content. The window sets its frame (its height is the status bar's part of
// the safe area) and hides it where the screen has none. It never takes a touch.

#include "uikit/UIKitTypes.h"
#include "uikit/UIView.h"

class StatusBarView : public UIView {
public:
    VM_CLASS(StatusBarView, UIView)

    StatusBarView();

    UIStatusBarStyle style() const { return style_; }
    void setStyle(UIStatusBarStyle style);
    // Black, or white for light content.
    bool drawsWhite() const { return style_ == UIStatusBarStyle::lightContent; }

    // UIView
    void draw(CGContext& context, const CGRect& rect) override;

private:
    UIStatusBarStyle style_ = UIStatusBarStyle::defaultStyle;
};
