#pragma once
// An alert: a title, a message and its buttons on a rounded panel, centred over a dimmed
// window, in the light or dark colours of the appearance it is shown in. The window always presents
// it over full screen, so the screen below stays in place.
//
// A tap on a button asks for the alert to be dismissed (animated) and then calls the button's
// handler with the button's action, as the platform does at the start of the dismissal. Two
// buttons sit side by side when both titles fit, with a cancel button on the left; otherwise
// they are stacked, a cancel button last.
//
// On a tablet the platform would show it as a popover: popoverPresentationController() gives
// the anchor for the caller to set. The anchor is recorded; the panel stays centred.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "uikit/UIAlertAction.h"
#include "uikit/UIViewController.h"

class UIButton;
class UILabel;

enum class UIAlertControllerStyle : int { actionSheet = 0, alert = 1 };

class UIAlertController : public UIViewController {
public:
    VM_CLASS(UIAlertController, UIViewController)

    static constexpr CGFloat kPanelWidth = 270;
    static constexpr CGFloat kButtonHeight = 44;

    UIAlertController() = default;
    UIAlertController(const std::optional<std::string>& title,
                      const std::optional<std::string>& message,
                      UIAlertControllerStyle preferredStyle);

    // title() (of UIViewController) is the alert's title; none reads as the empty text.
    const std::optional<std::string>& message() const { return message_; }
    UIAlertControllerStyle preferredStyle() const { return style_; }

    void addAction(const std::shared_ptr<UIAlertAction>& action);
    // In the order they were added.
    const std::vector<std::shared_ptr<UIAlertAction>>& actions() const { return actions_; }

    // Null on a phone; on a tablet the same object every time.
    std::shared_ptr<UIPopoverPresentationController> popoverPresentationController();

    // ---- what is shown (the driver and tests) -----------------------------------------------
    // The actions in the order the buttons are shown (left to right, or top to bottom).
    std::vector<std::shared_ptr<UIAlertAction>> shownActions() const;
    std::vector<std::string> buttonTitles() const;
    // Taps the first shown button with the title, as a finger would. False when there is none,
    // it is disabled, or a button was already tapped.
    bool tapButton(const std::string& title);
    // The views: null until the view is loaded.
    std::shared_ptr<UIView> panel() const { return panel_; }
    std::shared_ptr<UIButton> buttonFor(const std::shared_ptr<UIAlertAction>& action) const;

    // ---- UIViewController -------------------------------------------------------------------
    void setTitle(const std::string& title) override;
    void loadView() override;
    void traitCollectionDidChange(const std::shared_ptr<UITraitCollection>& previous) override;

    // For the alert's view: sizes and centres the panel.
    void layoutAlert();

private:
    void rebuild();
    struct AlertPalette palette() const;
    void tapped(const std::shared_ptr<UIAlertAction>& action);
    bool sideBySide() const;

    std::optional<std::string> message_;
    UIAlertControllerStyle style_ = UIAlertControllerStyle::alert;
    std::vector<std::shared_ptr<UIAlertAction>> actions_;
    std::shared_ptr<UIPopoverPresentationController> popover_;
    bool tappedOnce_ = false;  // a second tap while closing does nothing

    std::shared_ptr<UIView> panel_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> messageLabel_;
    std::vector<std::shared_ptr<UIButton>> buttons_;  // in shown order
    std::vector<std::shared_ptr<UIView>> separators_;
};
