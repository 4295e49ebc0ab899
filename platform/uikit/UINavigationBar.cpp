/*
 * Keeps a stack of navigation items and shows the last one as a title, bar buttons and perhaps a
 * back button. Changes to items, tint, title attributes or the back image go through rebuild(),
 * which makes the buttons and label texts again and then asks for layout and drawing.
 * layoutSubviews() places what rebuild() left in left_, right_ and backButton_, while draw()
 * paints only the background and shadow. The queries and tapButton() read the same lists, so they
 * report what the last rebuild() produced.
 */
#include "uikit/UINavigationBar.h"

#include <algorithm>

#include "coregraphics/CGContext.h"
#include "uikit/NSMutableAttributedString.h"
#include "uikit/TapButton.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIButton.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"
#include "uikit/UIImage.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UIScreen.h"
#include "uikit/UITouch.h"

VM_REGISTER_CLASS(UINavigationBar, UIView) {}

namespace {
using Key = NSAttributedString::Key;

constexpr CGFloat kItemMargin = 16;  // from the bar's edge to the first bar button
constexpr CGFloat kBackMargin = 8;   // the back chevron sits closer to the edge
constexpr CGFloat kItemSpacing = 6;
constexpr CGFloat kMinButtonWidth = 44;  // the smallest target a finger can hit reliably
constexpr CGFloat kButtonPadding = 4;
const char* const kBackChevron = "\xF4\x80\x86\x89";  // U+100189, drawn by the icon font

// A bar button: reacts to a finger lifted inside it.
using BarButton = TapButton;

// An image object with no pixels or no area counts as empty, like null. Callers that must tell the
// two apart, as draw() does for the shadow, test for null first.
bool isEmptyImage(const std::shared_ptr<UIImage>& image) {
    return !image || !image->cgImage() || image->size().width <= 0 || image->size().height <= 0;
}

std::shared_ptr<NSAttributedString> styled(const std::string& text,
                                           const std::shared_ptr<UIFont>& font,
                                           const std::shared_ptr<UIColor>& color) {
    return std::make_shared<NSAttributedString>(
        text, NSAttributes{{Key::font, Any(font)}, {Key::foregroundColor, Any(color)}});
}

// Used for disabled titles. The alpha is scaled, not replaced, so 0.8 becomes 0.24; a pattern
// colour is returned unchanged.
std::shared_ptr<UIColor> dimmed(const std::shared_ptr<UIColor>& color) {
    return color->isPattern() ? color : color->withAlphaComponent(color->alpha() * 0.3);
}

// Whether the item at the index shows its title large, with automatic following the item below
// it and the first item counting as large.
bool itemWantsLargeTitle(const std::vector<std::shared_ptr<UINavigationItem>>& items,
                         size_t index) {
    // The index is unsigned, so the test comes before the decrement: the loop visits index down to
    // 0 and stops without wrapping. With modes never, automatic, automatic and index 2, it passes
    // two automatic items and returns false at the first. The index must be below the item count.
    for (size_t i = index + 1; i-- > 0;) {
        switch (items[i]->largeTitleDisplayMode()) {
            case UINavigationItemLargeTitleDisplayMode::always:
                return true;
            case UINavigationItemLargeTitleDisplayMode::never:
                return false;
            case UINavigationItemLargeTitleDisplayMode::automatic:
                break;
        }
    }
    return true;
}
}  // namespace

UINavigationBar::UINavigationBar() {
    titleLabel_ = std::make_shared<UILabel>();
    titleLabel_->setTextAlignment(NSTextAlignment::center);
    largeTitleLabel_ = std::make_shared<UILabel>();
    largeTitleLabel_->setTextAlignment(NSTextAlignment::left);
    largeTitleLabel_->setHidden(true);
}

// Can be called repeatedly: once the title label is in this bar it returns at once. Both rebuild()
// and layoutSubviews() call it, so the labels are in place whichever runs first.
void UINavigationBar::addLabels() {
    // Not in the constructor: a view can take subviews only once it has a shared owner.
    if (titleLabel_->superview().get() == this) return;
    addSubview(titleLabel_);
    addSubview(largeTitleLabel_);
}

UINavigationBar::~UINavigationBar() = default;

// ---- style ----------------------------------------------------------------------------------

void UINavigationBar::setPrefersLargeTitles(bool prefers) {
    if (prefers == prefersLargeTitles_) return;
    prefersLargeTitles_ = prefers;
    rebuild();
}

// Translucency affects only what draw() paints, so a redraw is enough and the buttons are left
// alone.
void UINavigationBar::setTranslucent(bool translucent) {
    translucent_ = translucent;
    setNeedsDisplay();
}

void UINavigationBar::setBarTintColor(const std::shared_ptr<UIColor>& color) {
    barTintColor_ = color;
    setNeedsDisplay();
}

void UINavigationBar::setTintColor(const std::shared_ptr<UIColor>& color) {
    // The base class stores the tint first because rebuild() reads it back through tintColor() and
    // writes it into the button titles.
    UIView::setTintColor(color);
    rebuild();
}

void UINavigationBar::setTitleTextAttributes(const NSAttributes& attributes) {
    titleAttributes_ = attributes;
    rebuild();
}

void UINavigationBar::setLargeTitleTextAttributes(const NSAttributes& attributes) {
    largeTitleAttributes_ = attributes;
    rebuild();
}

void UINavigationBar::setShadowImage(const std::shared_ptr<UIImage>& image) {
    shadowImage_ = image;
    setNeedsDisplay();
}

std::shared_ptr<UIImage> UINavigationBar::backgroundImage(UIBarMetrics metrics) const {
    return metrics == UIBarMetrics::compact ? compactBackgroundImage_ : backgroundImage_;
}

void UINavigationBar::setBackgroundImage(const std::shared_ptr<UIImage>& image,
                                         UIBarMetrics metrics) {
    (metrics == UIBarMetrics::compact ? compactBackgroundImage_ : backgroundImage_) = image;
    setNeedsDisplay();
}

void UINavigationBar::setBackIndicatorImage(const std::shared_ptr<UIImage>& image) {
    backIndicatorImage_ = image;
    rebuild();
}

void UINavigationBar::setBackIndicatorTransitionMaskImage(const std::shared_ptr<UIImage>& image) {
    backIndicatorMask_ = image;
}

void UINavigationBar::sizeToFit() {
    ++sizeToFitCount_;
    UIView::sizeToFit();
}

// ---- items ----------------------------------------------------------------------------------

void UINavigationBar::setItems(const std::vector<std::shared_ptr<UINavigationItem>>& items) {
    auto me = self<UINavigationBar>();
    // Old items are detached before the new ones are attached, so an item present in both lists
    // ends up pointing at this bar and not at null. The bar must already have a shared owner here.
    for (const auto& old : items_) old->setBar(nullptr);
    items_.clear();
    // Null entries are dropped, so the rest of the class can use items_ without checking each one.
    for (const auto& i : items)
        if (i) items_.push_back(i);
    for (const auto& i : items_) i->setBar(me);
    rebuild();
}

std::shared_ptr<UINavigationItem> UINavigationBar::topItem() const {
    return items_.empty() ? nullptr : items_.back();
}

std::shared_ptr<UINavigationItem> UINavigationBar::backItem() const {
    // The size is tested before the subtraction because it is unsigned. With two items this gives
    // index 0.
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

void UINavigationBar::itemsDidChange() {
    rebuild();
}

std::shared_ptr<NSAttributedString> UINavigationBar::titleText(const std::string& text,
                                                               bool large) const {
    const NSAttributes& a = large ? largeTitleAttributes_ : titleAttributes_;
    // The key is looked up with count() first because at() throws when it is missing. A null
    // result falls back to the default font, and the colour below is handled the same way.
    auto font = a.count(Key::font) ? a.at(Key::font).as<UIFont>() : nullptr;
    if (!font) font = UIFont::boldSystemFont(large ? 34 : 17);
    auto color = a.count(Key::foregroundColor) ? a.at(Key::foregroundColor).as<UIColor>() : nullptr;
    if (!color) color = UIColor::black();
    return styled(text, font, color);
}

// Sets a bar button up from its item. Since the button may be a reused one that showed something
// else, each branch clears what the other would have set: an image drops both titles, and a title
// drops the image.
std::shared_ptr<UIButton> UINavigationBar::makeButton(const std::shared_ptr<UIBarButtonItem>& item,
                                                      const std::shared_ptr<UIButton>& reuse) {
    auto button = std::dynamic_pointer_cast<BarButton>(reuse);
    if (!button) button = std::make_shared<BarButton>();
    // Held, a bar button fades as a whole, whatever colours (a pattern, too) it is drawn in.
    button->setButtonType(UIButtonType::system);
    // The tap handler holds the item weakly, so a button that outlives its item does nothing when
    // tapped.
    std::weak_ptr<UIBarButtonItem> weakItem = item;
    button->onTap = [weakItem] {
        if (auto i = weakItem.lock()) i->performAction();
    };
    button->setEnabled(item->isEnabled);
    if (item->image) {
        button->setAttributedTitle(nullptr, UIControlStateNormal);
        button->setAttributedTitle(nullptr, UIControlStateDisabled);
        button->setImage(item->image, UIControlStateNormal);
    } else {
        button->setImage(nullptr, UIControlStateNormal);
        NSAttributes normal = item->titleTextAttributes(UIControlStateNormal);
        auto font = normal.count(Key::font) ? normal.at(Key::font).as<UIFont>() : nullptr;
        if (!font) {
            font = item->style == UIBarButtonItemStyle::done ? UIFont::boldSystemFont(17)
                                                             : UIFont::systemFont(17);
        }
        auto color = normal.count(Key::foregroundColor)
                         ? normal.at(Key::foregroundColor).as<UIColor>()
                         : nullptr;
        // The colour comes from the item's title attributes, else the item's own tint, else the
        // bar's tint.
        if (!color) color = item->tintColor ? item->tintColor : tintColor();
        std::string text = item->title.value_or("");
        button->setAttributedTitle(styled(text, font, color), UIControlStateNormal);
        button->setAttributedTitle(styled(text, font, dimmed(color)), UIControlStateDisabled);
    }
    // A reused button already in this bar is not added again, so it keeps its place among the
    // subviews.
    if (button->superview().get() != this) addSubview(button);
    return button;
}

// Makes everything shown match the top item. Buttons are matched to their items by pointer and
// kept where possible; the back button is always made anew. It ends by asking this view for layout
// and drawing, and the superview for layout, since a large title may have come or gone.
void UINavigationBar::rebuild() {
    addLabels();
    // The old buttons of both sides are pooled, so an item that moves from left to right keeps its
    // button.
    std::vector<Shown> previous = left_;
    previous.insert(previous.end(), right_.begin(), right_.end());
    left_.clear();
    right_.clear();
    auto buttonFor = [&](const std::shared_ptr<UIBarButtonItem>& item) {
        std::shared_ptr<UIButton> kept;
        for (auto& s : previous) {
            if (s.item == item && s.button) {
                kept = s.button;
                // Taking the button out of the pool means it is handed out once: an item listed
                // twice gets its old button first and a new one second. What remains in the pool
                // afterwards is no longer shown.
                s.button.reset();
                break;
            }
        }
        return makeButton(item, kept);
    };
    if (backButton_) backButton_->removeFromSuperview();
    backButton_.reset();
    backTitle_.clear();

    auto top = topItem();
    if (top) {
        for (const auto& item : top->leftBarButtonItems()) left_.push_back({item, buttonFor(item)});
        for (const auto& item : top->rightBarButtonItems())
            right_.push_back({item, buttonFor(item)});
    }
    // Runs after both sides have claimed their buttons; any earlier, a button about to be reused
    // would be removed.
    for (auto& s : previous)
        if (s.button) s.button->removeFromSuperview();
    if (top) {
        auto below = backItem();
        // Left bar buttons on the top item replace the back button. The text comes from the back
        // item of the screen below if there is one, even when that has no title, which leaves the
        // chevron alone; otherwise it is that screen's own title.
        if (below && left_.empty()) {
            auto back = below->backBarButtonItem();
            backTitle_ = back ? back->title.value_or("") : below->title;
            auto button = std::make_shared<BarButton>();
            button->setButtonType(UIButtonType::system);
            // The bar owns this button and the button owns the handler, so a strong reference here
            // would form a cycle and neither would be freed.
            std::weak_ptr<UINavigationBar> weakBar = self<UINavigationBar>();
            button->onTap = [weakBar] {
                auto bar = weakBar.lock();
                if (bar && bar->onBackButtonTapped) {
                    // The handler is copied before the call, so it stays intact if it replaces or
                    // clears onBackButtonTapped while running.
                    auto tapped = bar->onBackButtonTapped;
                    tapped();
                }
            };
            auto color = tintColor();
            auto font = UIFont::systemFont(17);
            // Without an indicator image, a title such as "Home" becomes the chevron, a space and
            // "Home". With one, the glyph and the space are left out and the text is just "Home".
            auto make = [&](const std::shared_ptr<UIColor>& c) {
                auto text = std::make_shared<NSMutableAttributedString>();
                if (!backIndicatorImage_)
                    text->append(*styled(kBackChevron, UIFont::systemFont(20), c));
                if (!backTitle_.empty())
                    text->append(*styled((backIndicatorImage_ ? "" : " ") + backTitle_, font, c));
                return text;
            };
            if (backIndicatorImage_) button->setImage(backIndicatorImage_, UIControlStateNormal);
            if (!backIndicatorImage_ || !backTitle_.empty()) {
                button->setAttributedTitle(make(color), UIControlStateNormal);
            }
            addSubview(button);
            backButton_ = button;
        }
    }
    bool large = showsLargeTitle();
    std::string title = top ? top->title : "";
    // Both labels get their text whichever is visible; only the hidden flags choose between them.
    // An empty title clears both.
    titleLabel_->setAttributedText(title.empty() ? nullptr : titleText(title, false));
    titleLabel_->setHidden(large || title.empty());
    largeTitleLabel_->setAttributedText(title.empty() ? nullptr : titleText(title, true));
    largeTitleLabel_->setHidden(!large);
    setNeedsLayout();
    setNeedsDisplay();
    heightMayHaveChanged();
}

void UINavigationBar::heightMayHaveChanged() {
    if (auto s = superview()) s->setNeedsLayout();
}

// ---- geometry -------------------------------------------------------------------------------

void UINavigationBar::setWindowInsets(const UIEdgeInsets& insets) {
    if (insets == windowInsets_) return;
    windowInsets_ = insets;
    setNeedsLayout();
}

bool UINavigationBar::showsLargeTitle() const {
    // The empty test must come first, since the index is the size minus one and would wrap for an
    // empty stack.
    return prefersLargeTitles_ && !items_.empty() && itemWantsLargeTitle(items_, items_.size() - 1);
}

CGFloat UINavigationBar::preferredHeight() const {
    // With a top inset of 20 the bar is 64 points high, or 116 with a large title.
    return windowInsets_.top + kRowHeight + (showsLargeTitle() ? kLargeTitleHeight : 0);
}

CGSize UINavigationBar::sizeThatFits(const CGSize& size) const {
    // A width of zero or less means no constraint, so the screen's width is used. The height
    // offered is ignored.
    CGFloat width = size.width > 0 ? size.width : UIScreen::main()->bounds().width();
    return {width, preferredHeight()};
}

void UINavigationBar::layoutSubviews() {
    UIView::layoutSubviews();
    addLabels();
    const CGFloat w = bounds().width();
    const CGFloat rowTop = windowInsets_.top;
    // A button 30 points wide inside would come to 38 with padding, so it gets the minimum of 44;
    // one of 60 gets 68.
    auto width = [](const std::shared_ptr<UIButton>& b) {
        return std::max(kMinButtonWidth, b->intrinsicContentSize().width + 2 * kButtonPadding);
    };
    // x is the left edge of the free space and moves right with each button. Without insets, a
    // back button 58 points wide takes 8 to 66 and leaves x at 72.
    CGFloat x = windowInsets_.left + (backButton_ ? kBackMargin : kItemMargin);
    if (backButton_) {
        CGFloat bw = width(backButton_);
        backButton_->setFrame({x, rowTop, bw, kRowHeight});
        x += bw + kItemSpacing;
    }
    for (auto& s : left_) {
        CGFloat bw = width(s.button);
        s.button->setFrame({x, rowTop, bw, kRowHeight});
        x += bw + kItemSpacing;
    }
    // rx is the right edge of the free space and moves left, so the first right item sits nearest
    // the edge. On a 375-point bar without insets, one 44-point button starts at 315 and leaves rx
    // at 309.
    CGFloat rx = w - windowInsets_.right - kItemMargin;
    for (auto& s : right_) {
        CGFloat bw = width(s.button);
        rx -= bw;
        s.button->setFrame({rx, rowTop, bw, kRowHeight});
        rx -= kItemSpacing;
    }
    // The title stays centred on the bar while it fits between the buttons, else it fills the
    // space between them.
    CGFloat natural = titleLabel_->intrinsicContentSize().width;
    // Half the widest title that can stay centred, set by the more crowded side. With w 375, x 72
    // and rx 309 it is 115.5, so titles up to 231 points are centred and wider ones fill the 237
    // between the buttons. If buttons reach past the centre it is negative and the second branch
    // is taken, where the width is held at zero or more.
    CGFloat half = std::min(w / 2 - x, rx - w / 2);
    if (half * 2 >= natural) {
        titleLabel_->setFrame({w / 2 - natural / 2, rowTop, natural, kRowHeight});
    } else {
        titleLabel_->setFrame({x, rowTop, std::max(0.0, rx - x), kRowHeight});
    }
    CGFloat left = windowInsets_.left + kItemMargin;
    // The large title has the second row to itself, so its width depends on insets and margins and
    // not on the buttons: 343 points on a 375-point bar without insets.
    largeTitleLabel_->setFrame({left, rowTop + kRowHeight,
                                std::max(0.0, w - left - windowInsets_.right - kItemMargin),
                                kLargeTitleHeight});
}

// ---- what is shown --------------------------------------------------------------------------

std::string UINavigationBar::shownTitle() const {
    auto top = topItem();
    return top ? top->title : "";
}

std::vector<std::string> UINavigationBar::leftTitles() const {
    std::vector<std::string> out;
    for (const auto& s : left_) out.push_back(s.item->title.value_or(""));
    return out;
}

std::vector<std::string> UINavigationBar::rightTitles() const {
    std::vector<std::string> out;
    for (const auto& s : right_) out.push_back(s.item->title.value_or(""));
    return out;
}

std::shared_ptr<UIButton> UINavigationBar::buttonFor(
    const std::shared_ptr<UIBarButtonItem>& item) const {
    // Items are compared by pointer, not by title, and an item that is not currently shown gives
    // null.
    for (const auto* side : {&left_, &right_})
        for (const auto& s : *side)
            if (s.item == item) return s.button;
    return nullptr;
}

bool UINavigationBar::tapButton(const std::string& title) {
    std::shared_ptr<UIButton> target;
    // The first match wins, searching left, then right, then the back button. Image buttons
    // without a title match an empty string.
    for (const auto* side : {&left_, &right_})
        for (const auto& s : *side)
            if (!target && s.item->title.value_or("") == title) target = s.button;
    if (!target && backButton_ && backTitle_ == title) target = backButton_;
    if (!target || !target->isEnabled() || target->isHidden()) return false;
    // Sends a press and a lift at the button's centre through its normal touch handling. The local
    // target keeps the button alive even if the action rebuilds the bar and drops it. Converting
    // to a null view gives window coordinates.
    auto touch = std::make_shared<UITouch>();
    touch->setView(target);
    CGPoint centre = target->convert(target->bounds().center(), nullptr);
    touch->update(UITouchPhase::began, centre, 0);
    target->touchesBegan({touch}, nullptr);
    touch->update(UITouchPhase::ended, centre, 0);
    target->touchesEnded({touch}, nullptr);
    return true;
}

// ---- drawing --------------------------------------------------------------------------------

bool UINavigationBar::paintsBackground() const {
    return !isEmptyImage(backgroundImage_) || (!translucent_ && barTintColor_);
}

void UINavigationBar::draw(CGContext& context, const CGRect& rect) {
    (void)rect;
    const CGRect b = bounds();
    if (!isEmptyImage(backgroundImage_)) {
        context.draw(backgroundImage_->cgImage(), b);
    } else if (!translucent_ && barTintColor_) {
        context.setFillColor(barTintColor_->cgColor());
        context.fill(b);
    }
    if (!paintsBackground()) return;
    if (!shadowImage_) {
        // One device pixel, measured in points: 0.5 at scale 2. The lower bound of 1 avoids a
        // division by zero or an overly thick line. It is drawn inside the bar, along its bottom
        // edge.
        CGFloat hairline = 1 / std::max(1.0, UIScreen::main()->scale());
        context.setFillColor(UIColor::white(0, 0.3)->cgColor());
        context.fill({b.minX(), b.maxY() - hairline, b.width(), hairline});
    } else if (!isEmptyImage(shadowImage_)) {
        // The shadow image starts at the bar's bottom edge and hangs below the bounds, stretched
        // to the bar's width at its own height. An image that is set but empty reaches neither
        // branch, which is how a caller turns the line off.
        context.draw(shadowImage_->cgImage(),
                     {b.minX(), b.maxY(), b.width(), shadowImage_->size().height});
    }
}
