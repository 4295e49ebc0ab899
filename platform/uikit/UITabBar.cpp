/*
 * Paints a hairline along the top and the titles in equal slots across the width, the selected one
 * in the tint colour and the others grey. setTitles replaces the titles and the selected index
 * together and asks for a redraw.
 */
#include "uikit/UITabBar.h"

#include "coregraphics/CGContext.h"
#include "uikit/TextLayout.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"
#include "uikit/UIScreen.h"

VM_REGISTER_CLASS(UITabBar, UIView) {}

UITabBar::UITabBar() {
    setBackgroundColor(UIColor::white(0.97, 1));
}

void UITabBar::setTitles(const std::vector<std::string>& titles, size_t selected) {
    titles_ = titles;
    selected_ = selected;
    setNeedsDisplay();
}

void UITabBar::draw(CGContext& context, const CGRect& rect) {
    (void)rect;
    const CGRect b = bounds();
    // One device pixel: a scale of 3 gives a third of a point. The lower limit of 1 also avoids
    // dividing by zero.
    CGFloat hairline = 1 / std::max(1.0, UIScreen::main()->scale());
    context.setFillColor(UIColor::white(0, 0.3)->cgColor());
    context.fill({b.minX(), b.minY(), b.width(), hairline});
    if (titles_.empty()) return;
    CGFloat slot = b.width() / static_cast<CGFloat>(titles_.size());
    for (size_t i = 0; i < titles_.size(); ++i) {
        TextStyle style;
        style.font = UIFont::systemFont(10);
        style.color = i == selected_ ? tintColor() : UIColor::gray();
        style.alignment = NSTextAlignment::center;
        TextLayout layout(NSAttributedString(titles_[i]), style);
        layout.layOut(slot, 0);
        CGFloat x = slot * static_cast<CGFloat>(i);
        if (!layout.alignsWithinWidth()) x += (slot - layout.size().width) / 2;
        // Centred in kHeight rather than in the bounds, because the tab bar controller makes the
        // bar taller by the bottom safe area.
        layout.draw(context, {x, (kHeight - layout.size().height) / 2});
    }
}
