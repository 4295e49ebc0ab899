#pragma once
// The simulated status bar the window keeps above every screen: the time "9:41" on the left,
// signal bars and a battery on the right: white for light content, black for dark content, and
// for the default style whatever reads on the appearance (white in dark mode). The window sets its
// frame (its height is the status bar's part of the safe area) and hides it where the screen has
// none. It never takes a touch.

#include "uikit/UIKitTypes.h"
#include "uikit/UIView.h"

class StatusBarView : public UIView {
public:
    VM_CLASS(StatusBarView, UIView)

    StatusBarView();

    UIStatusBarStyle style() const { return style_; }
    void setStyle(UIStatusBarStyle style, bool darkAppearance = false);
    bool drawsWhite() const {
        return style_ == UIStatusBarStyle::lightContent ||
               (style_ == UIStatusBarStyle::defaultStyle && dark_);
    }

    // UIView
    void draw(CGContext& context, const CGRect& rect) override;

private:
    UIStatusBarStyle style_ = UIStatusBarStyle::defaultStyle;
    bool dark_ = false;
};
