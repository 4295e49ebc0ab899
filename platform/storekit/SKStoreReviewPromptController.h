#pragma once
// The rating prompt's screen: "Enjoying <app name>?", five stars and "Not Now" on a small
// rounded panel over a dimmed window, in the light or dark colours of the appearance. A star marks
// the rating and turns "Not Now" into "Submit"; the bottom button closes the prompt.

#include <memory>
#include <vector>

#include "uikit/UIViewController.h"

class UIButton;
class UILabel;

class SKStoreReviewPromptController : public UIViewController {
public:
    VM_CLASS(SKStoreReviewPromptController, UIViewController)

    static constexpr CGFloat kPanelWidth = 270;

    // "Enjoying Velmoras?" with the bundle's name.
    static std::string headline();

    // 0 until a star is tapped, then 1...5.
    int rating() const { return rating_; }
    void setRating(int stars);
    // The bottom button's title: "Not Now", or "Submit" once rated.
    std::string closeTitle() const;
    std::shared_ptr<UIButton> closeButton() const { return close_; }
    const std::vector<std::shared_ptr<UIButton>>& starButtons() const { return stars_; }

    // UIViewController
    void loadView() override;
    void traitCollectionDidChange(const std::shared_ptr<UITraitCollection>& previous) override;

    // For the prompt's view.
    void layoutPrompt();

private:
    void refresh();
    void applyColours();

    int rating_ = 0;
    std::shared_ptr<UIView> panel_;
    std::shared_ptr<UILabel> title_;
    std::shared_ptr<UILabel> message_;
    std::vector<std::shared_ptr<UIButton>> stars_;
    std::shared_ptr<UIView> separator_;
    std::shared_ptr<UIButton> close_;
};
