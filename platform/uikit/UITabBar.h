#pragma once
// The strip of tabs at the bottom of a tab bar controller: one title per screen, the selected
// one in the tint colour. It only has to be shown and hidden; nothing in the game taps it.

#include <string>
#include <vector>

#include "uikit/UIView.h"

class UITabBar : public UIView {
public:
    VM_CLASS(UITabBar, UIView)

    static constexpr CGFloat kHeight = 49;

    UITabBar();

    void setTitles(const std::vector<std::string>& titles, size_t selected);
    const std::vector<std::string>& titles() const { return titles_; }

    // UIView
    void draw(CGContext& context, const CGRect& rect) override;

private:
    std::vector<std::string> titles_;
    size_t selected_ = 0;
};
