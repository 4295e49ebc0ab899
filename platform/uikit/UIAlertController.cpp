/*
 * Shows an alert as a centred panel of title, message and buttons over a dimmed view that fills
 * the window. The actions, title and message are the source of truth: a change to them, or to the
 * appearance, makes rebuild() throw away the panel's contents and create them again, and
 * layoutAlert() places them at the next layout. shownActions() sets the order that the buttons and
 * their lookup share. A tap reaches tapped() through the button's closure, which lets one action
 * through, starts the dismissal and then runs the handler.
 */
#include "uikit/UIAlertController.h"

#include <algorithm>

#include "uikit/AlertPalette.h"
#include "uikit/OwnerLayoutView.h"
#include "uikit/TapButton.h"
#include "uikit/UIButton.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"
#include "uikit/UITouch.h"
#include "uikit/UIWindow.h"

VM_REGISTER_CLASS(UIAlertController, UIViewController) {}

namespace {
constexpr CGFloat kCornerRadius = 14;
constexpr CGFloat kTextInset = 16;
constexpr CGFloat kTextTop = 20;
constexpr CGFloat kTextBottom = 20;
constexpr CGFloat kTitleToMessage = 4;
constexpr CGFloat kScreenMargin = 20;

// A button of the panel: greys while the finger is on it and reports a tap lifted inside.
class AlertButton : public TapButton {
public:
    std::shared_ptr<UIColor> heldColor;

protected:
    // Follows every state change, so the background also clears when the finger slides off and the
    // highlight ends.
    void stateDidChange() override {
        TapButton::stateDidChange();
        setBackgroundColor(isHighlighted() ? heldColor : nullptr);
    }
};

// Used both to measure titles in sideBySide() and to set up the buttons; the two must agree, or a
// title judged to fit might not.
std::shared_ptr<UIFont> buttonFont(const UIAlertAction& action) {
    return action.style() == UIAlertActionStyle::cancel ? UIFont::boldSystemFont(17)
                                                        : UIFont::systemFont(17);
}

std::shared_ptr<UIColor> buttonColor(const UIAlertAction& action, const AlertPalette& palette) {
    // Disabled comes first, so a disabled destructive action is grey, not red.
    if (!action.isEnabled) return UIColor::gray();
    return action.style() == UIAlertActionStyle::destructive ? UIColor::systemRed()
                                                             : palette.button;
}

std::shared_ptr<UIView> hairline(const AlertPalette& palette) {
    auto v = std::make_shared<UIView>();
    v->setBackgroundColor(palette.separator);
    v->setUserInteractionEnabled(false);
    return v;
}

CGFloat hairlineWidth() {
    // One pixel of the screen in points: a third of a point at scale 3. The floor of 1 avoids
    // dividing by zero and keeps the line at most one point thick.
    return 1 / std::max(1.0, UIScreen::main()->scale());
}
}  // namespace

UIAlertController::UIAlertController(const std::optional<std::string>& title,
                                     const std::optional<std::string>& message,
                                     UIAlertControllerStyle preferredStyle)
    : message_(message), style_(preferredStyle) {
    // Calls the base class directly, as there is no panel to rebuild yet.
    if (title) UIViewController::setTitle(*title);
}

void UIAlertController::setTitle(const std::string& title) {
    UIViewController::setTitle(title);
    rebuild();
}

void UIAlertController::addAction(const std::shared_ptr<UIAlertAction>& action) {
    if (!action) return;
    actions_.push_back(action);
    rebuild();
}

std::shared_ptr<UIPopoverPresentationController>
UIAlertController::popoverPresentationController() {
    // Null except on a tablet, so callers have to check. The controller is made at the first
    // request and the same one is returned afterwards.
    if (!UIWindow::isTablet()) return nullptr;
    if (!popover_) {
        popover_ = std::make_shared<UIPopoverPresentationController>();
        popover_->presented = self<UIViewController>();
    }
    return popover_;
}

// ---- what is shown --------------------------------------------------------------------------

std::vector<std::shared_ptr<UIAlertAction>> UIAlertController::shownActions() const {
    // Only the first cancel action is taken out and moved; others keep their place in the order
    // added. Cancel, Delete, Save is shown as Delete, Save, Cancel, while Delete, Cancel side by
    // side becomes Cancel, Delete.
    std::vector<std::shared_ptr<UIAlertAction>> out;
    std::shared_ptr<UIAlertAction> cancel;
    for (const auto& a : actions_) {
        if (!cancel && a->style() == UIAlertActionStyle::cancel) {
            cancel = a;
        } else {
            out.push_back(a);
        }
    }
    if (cancel) {
        if (sideBySide()) {
            out.insert(out.begin(), cancel);
        } else {
            out.push_back(cancel);
        }
    }
    return out;
}

std::vector<std::string> UIAlertController::buttonTitles() const {
    std::vector<std::string> out;
    for (const auto& a : shownActions()) out.push_back(a->title().value_or(""));
    return out;
}

bool UIAlertController::sideBySide() const {
    if (actions_.size() != 2) return false;
    // Side by side only while each title fits on its half of the panel.
    for (const auto& a : actions_) {
        UILabel probe;
        probe.setFont(buttonFont(*a));
        probe.setText(a->title().value_or(""));
        // Leaves 8 points free at each side of a half. One title that is too wide stacks both
        // buttons.
        if (probe.intrinsicContentSize().width > kPanelWidth / 2 - 2 * 8) return false;
    }
    return true;
}

std::shared_ptr<UIButton> UIAlertController::buttonFor(
    const std::shared_ptr<UIAlertAction>& action) const {
    // Matches by position, which works because rebuild() makes the buttons in this same order.
    // Before the view is loaded there are no buttons, and the result is null.
    auto shown = shownActions();
    for (size_t i = 0; i < shown.size() && i < buttons_.size(); ++i)
        if (shown[i] == action) return buttons_[i];
    return nullptr;
}

// Presses the first button with this title. Returns false when no title matches, when that action
// is disabled or when the alert has already taken a tap; a later action with the same title is not
// tried.
bool UIAlertController::tapButton(const std::string& title) {
    for (const auto& a : shownActions()) {
        if (a->title().value_or("") != title) continue;
        if (!a->isEnabled || tappedOnce_) return false;
        if (auto button = buttonFor(a)) {
            // Through the button, as a finger does, so the same path is exercised.
            auto touch = std::make_shared<UITouch>();
            touch->setView(button);
            CGPoint centre = button->convert(button->bounds().center(), nullptr);
            touch->update(UITouchPhase::began, centre, 0);
            button->touchesBegan({touch}, nullptr);
            touch->update(UITouchPhase::ended, centre, 0);
            button->touchesEnded({touch}, nullptr);
        } else {
            // Without a view there is no button to press, so the action runs directly.
            tapped(a);
        }
        return true;
    }
    return false;
}

void UIAlertController::tapped(const std::shared_ptr<UIAlertAction>& action) {
    if (tappedOnce_ || !action->isEnabled) return;
    // Set before the dismissal and the handler run, so a second tap during either is ignored.
    tappedOnce_ = true;
    // Holds the alert until the handler has returned, since dismissing may release the last other
    // reference to it.
    auto keep = self<UIAlertController>();
    dismiss(true);
    if (const auto& handler = action->handler()) handler(action);
}

// ---- the view -------------------------------------------------------------------------------

AlertPalette UIAlertController::palette() const {
    // Without traits the light palette is used.
    auto traits = traitCollection();
    return AlertPalette::forStyle(traits ? traits->userInterfaceStyle
                                         : UIUserInterfaceStyle::light);
}

void UIAlertController::traitCollectionDidChange(
    const std::shared_ptr<UITraitCollection>& previous) {
    UIViewController::traitCollectionDidChange(previous);
    // Before the view is loaded there is nothing to recolour; loadView() picks the palette itself.
    if (!panel_) return;
    auto colours = palette();
    view()->setBackgroundColor(colours.dimming);
    panel_->setBackgroundColor(colours.panel);
    // Labels, buttons and separators get their colours when they are made, so they are made again.
    rebuild();
}

void UIAlertController::loadView() {
    auto colours = palette();
    // The full-window view behind the panel lays the panel out and keeps every touch.
    auto root = std::make_shared<OwnerLayoutView>(
        UIScreen::main()->bounds(),
        [weak = weakSelf<UIAlertController>()](UIView&) {
            if (auto o = weak.lock()) o->layoutAlert();
        },
        OwnerLayoutView::Options{.keepsTouches = true});
    root->setBackgroundColor(colours.dimming);
    // Has to come before rebuild(), which ends by asking view() for a new layout.
    setView(root);
    panel_ = std::make_shared<UIView>();
    panel_->setBackgroundColor(colours.panel);
    panel_->layer().setCornerRadius(kCornerRadius);
    panel_->setClipsToBounds(true);
    root->addSubview(panel_);
    rebuild();
}

void UIAlertController::rebuild() {
    // Until loadView() makes the panel, changes are only stored; its own call here then shows them
    // all.
    if (!panel_) return;
    // Loops over a copy, because each removal changes the panel's list of subviews.
    for (const auto& sub : std::vector(panel_->subviews())) sub->removeFromSuperview();
    buttons_.clear();
    separators_.clear();
    titleLabel_.reset();
    messageLabel_.reset();
    auto colours = palette();
    if (!title().empty()) {
        titleLabel_ = std::make_shared<UILabel>();
        titleLabel_->setFont(UIFont::boldSystemFont(17));
        titleLabel_->setTextColor(colours.text);
        titleLabel_->setTextAlignment(NSTextAlignment::center);
        titleLabel_->setNumberOfLines(0);
        titleLabel_->setText(title());
        panel_->addSubview(titleLabel_);
    }
    if (message_ && !message_->empty()) {
        messageLabel_ = std::make_shared<UILabel>();
        messageLabel_->setFont(UIFont::systemFont(13));
        messageLabel_->setTextColor(colours.text);
        messageLabel_->setTextAlignment(NSTextAlignment::center);
        messageLabel_->setNumberOfLines(0);
        messageLabel_->setText(*message_);
        panel_->addSubview(messageLabel_);
    }
    // The alert holds its buttons and each button holds its closure, so a strong pointer in the
    // closure would form a cycle and the alert would never be released.
    std::weak_ptr<UIAlertController> weak = self<UIAlertController>();
    for (const auto& action : shownActions()) {
        auto button = std::make_shared<AlertButton>();
        button->heldColor = colours.held;
        std::weak_ptr<UIAlertAction> weakAction = action;
        button->onTap = [weak, weakAction] {
            auto alert = weak.lock();
            auto a = weakAction.lock();
            if (alert && a) alert->tapped(a);
        };
        button->setTitle(action->title().value_or(""), UIControlStateNormal);
        button->setTitleColor(buttonColor(*action, colours), UIControlStateNormal);
        button->titleLabel()->setFont(buttonFont(*action));
        button->setEnabled(action->isEnabled);
        panel_->addSubview(button);
        // Kept in the order of shownActions(), on which buttonFor() and layoutAlert() depend.
        buttons_.push_back(button);
    }
    // Side by side needs one line above the pair and one between them; stacked buttons need one
    // above each, so three buttons get three lines. They are added after the buttons and so lie on
    // top of them.
    size_t lines = buttons_.empty() ? 0 : (sideBySide() ? 2 : buttons_.size());
    for (size_t i = 0; i < lines; ++i) {
        separators_.push_back(hairline(colours));
        panel_->addSubview(separators_.back());
    }
    view()->setNeedsLayout();
}

void UIAlertController::layoutAlert() {
    if (!panel_) return;
    const CGRect b = view()->bounds();
    const CGFloat textWidth = kPanelWidth - 2 * kTextInset;
    CGFloat y = 0;
    // Without title and message y stays 0 and the buttons begin at the panel's top edge. With a
    // title 20 points high and a message of 32, the title sits at 20, the message at 44 and the
    // buttons start at 96.
    if (titleLabel_ || messageLabel_) {
        y = kTextTop;
        if (titleLabel_) {
            CGFloat h = titleLabel_->sizeThatFits({textWidth, 0}).height;
            titleLabel_->setFrame({kTextInset, y, textWidth, h});
            y += h;
        }
        if (messageLabel_) {
            if (titleLabel_) y += kTitleToMessage;
            CGFloat h = messageLabel_->sizeThatFits({textWidth, 0}).height;
            messageLabel_->setFrame({kTextInset, y, textWidth, h});
            y += h;
        }
        y += kTextBottom;
    }
    const CGFloat line = hairlineWidth();
    // The same test chose the number of separators in rebuild(), so the indexes used in either
    // branch exist.
    if (sideBySide() && buttons_.size() == 2) {
        separators_[0]->setFrame({0, y, kPanelWidth, line});
        separators_[1]->setFrame({kPanelWidth / 2, y, line, kButtonHeight});
        buttons_[0]->setFrame({0, y, kPanelWidth / 2, kButtonHeight});
        buttons_[1]->setFrame({kPanelWidth / 2, y, kPanelWidth / 2, kButtonHeight});
        y += kButtonHeight;
    } else {
        for (size_t i = 0; i < buttons_.size(); ++i) {
            // The line overlaps the top of its button and takes no height of its own, so y grows
            // by the button height alone.
            separators_[i]->setFrame({0, y, kPanelWidth, line});
            buttons_[i]->setFrame({0, y, kPanelWidth, kButtonHeight});
            y += kButtonHeight;
        }
    }
    // A panel taller than the window is cut at the window's margins rather than scrolled.
    CGFloat height = std::min(y, std::max(0.0, b.height() - 2 * kScreenMargin));
    // An 800-point window leaves at most 760 for the panel, and one under 40 points leaves zero,
    // not a negative height. As the panel clips to its bounds, it is the bottom of the content
    // that gets cut off.
    panel_->setFrame({b.midX() - kPanelWidth / 2, b.midY() - height / 2, kPanelWidth, height});
}
