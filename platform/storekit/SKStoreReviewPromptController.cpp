/*
 * Builds a modal panel with a headline, a row of stars and a close button, and places them by
 * hand. A tapped star calls setRating, which stores the rating and lets refresh redraw the stars
 * and rename the close button; that button only dismisses the prompt. loadView makes the views and
 * then calls applyColours and refresh, which, like layoutPrompt, return early while there are no
 * views.
 */
#include "storekit/SKStoreReviewPromptController.h"

#include <algorithm>

#include "foundation/Bundle.h"
#include "uikit/AlertPalette.h"
#include "uikit/OwnerLayoutView.h"
#include "uikit/TapButton.h"
#include "uikit/UIButton.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"
#include "uikit/UITouch.h"

VM_REGISTER_CLASS(SKStoreReviewPromptController, UIViewController) {}

namespace {
constexpr CGFloat kStarSize = 36;
const char* const kStarEmpty = "\xE2\x98\x86";   // U+2606
const char* const kStarFilled = "\xE2\x98\x85";  // U+2605

using PromptButton = TapButton;

std::shared_ptr<UILabel> centredLabel(const std::shared_ptr<UIFont>& font,
                                      const std::string& text) {
    auto l = std::make_shared<UILabel>();
    l->setFont(font);
    l->setTextAlignment(NSTextAlignment::center);
    // Zero means no limit on lines, so a long app name wraps; layoutPrompt measures the height
    // that results.
    l->setNumberOfLines(0);
    l->setText(text);
    return l;
}
}  // namespace

std::string SKStoreReviewPromptController::headline() {
    std::string name = "this app";
    if (auto info = Bundle::main().infoDictionary()) {
        // The display name is tried first. A key that is missing, not text or empty passes the
        // turn to the next, and "this app" remains if both fail: an empty display name with the
        // bundle name Notes gives "Enjoying Notes?".
        for (const char* key : {"CFBundleDisplayName", "CFBundleName"}) {
            auto it = info->find(key);
            if (it != info->end() && it->second.asText() && !it->second.asText()->empty()) {
                name = *it->second.asText();
                break;
            }
        }
    }
    return "Enjoying " + name + "?";
}

std::string SKStoreReviewPromptController::closeTitle() const {
    return rating_ > 0 ? "Submit" : "Not Now";
}

void SKStoreReviewPromptController::setRating(int stars) {
    // Values outside the range are pulled in: 7 becomes 5 and -1 becomes 0, which brings "Not Now"
    // back.
    rating_ = std::clamp(stars, 0, 5);
    refresh();
}

void SKStoreReviewPromptController::loadView() {
    // The controller owns the views and the views own the callbacks below, so those hold the
    // controller weakly to avoid a cycle.
    std::weak_ptr<SKStoreReviewPromptController> weak = weakSelf<SKStoreReviewPromptController>();
    // The prompt is modal: touches outside the panel go nowhere.
    auto root = std::make_shared<OwnerLayoutView>(
        UIScreen::main()->bounds(),
        [weak](UIView&) {
            if (auto p = weak.lock()) p->layoutPrompt();
        },
        OwnerLayoutView::Options{.keepsTouches = true});
    setView(root);
    panel_ = std::make_shared<UIView>();
    panel_->layer().setCornerRadius(14);
    // Keeps the separator and the close button, both as wide as the panel, inside its rounded
    // corners.
    panel_->setClipsToBounds(true);
    root->addSubview(panel_);
    title_ = centredLabel(UIFont::boldSystemFont(17), headline());
    panel_->addSubview(title_);
    message_ = centredLabel(UIFont::systemFont(13), "Tap a star to rate it.");
    panel_->addSubview(message_);
    for (int i = 1; i <= 5; ++i) {
        auto star = std::make_shared<PromptButton>();
        star->titleLabel()->setFont(UIFont::systemFont(28));
        // i is copied, so each star keeps its own number from 1 to 5, which is the rating it sets.
        star->onTap = [weak, i] {
            if (auto p = weak.lock()) p->setRating(i);
        };
        panel_->addSubview(star);
        stars_.push_back(star);
    }
    separator_ = std::make_shared<UIView>();
    panel_->addSubview(separator_);
    auto close = std::make_shared<PromptButton>();
    close->titleLabel()->setFont(UIFont::systemFont(17));
    close->onTap = [weak] {
        if (auto p = weak.lock()) p->dismiss(true);
    };
    panel_->addSubview(close);
    // Must be set before the two calls below: applyColours uses close_ unchecked, and refresh
    // takes it as the sign that the stars are made too.
    close_ = close;
    applyColours();
    refresh();
}

void SKStoreReviewPromptController::traitCollectionDidChange(
    const std::shared_ptr<UITraitCollection>& previous) {
    UIViewController::traitCollectionDidChange(previous);
    applyColours();
}

void SKStoreReviewPromptController::applyColours() {
    // A trait change may come before loadView has made the panel.
    if (!panel_) return;
    auto traits = traitCollection();
    auto colours =
        AlertPalette::forStyle(traits ? traits->userInterfaceStyle : UIUserInterfaceStyle::light);
    view()->setBackgroundColor(colours.dimming);
    panel_->setBackgroundColor(colours.panel);
    title_->setTextColor(colours.text);
    message_->setTextColor(colours.text);
    separator_->setBackgroundColor(colours.separator);
    for (const auto& star : stars_) star->setTitleColor(colours.button, UIControlStateNormal);
    close_->setTitleColor(colours.button, UIControlStateNormal);
}

void SKStoreReviewPromptController::refresh() {
    if (!close_) return;
    // The index counts from 0 and the rating from 1: a rating of 3 fills stars 0, 1 and 2 and
    // leaves 3 and 4 empty.
    for (size_t i = 0; i < stars_.size(); ++i)
        stars_[i]->setTitle(static_cast<int>(i) < rating_ ? kStarFilled : kStarEmpty,
                            UIControlStateNormal);
    close_->setTitle(closeTitle(), UIControlStateNormal);
    close_->titleLabel()->setFont(rating_ > 0 ? UIFont::boldSystemFont(17)
                                              : UIFont::systemFont(17));
}

void SKStoreReviewPromptController::layoutPrompt() {
    if (!panel_) return;
    const CGRect b = view()->bounds();
    const CGFloat inset = 16, textWidth = kPanelWidth - 2 * inset;
    // y runs down the panel as each part is placed, and its final value is the panel's height.
    // That is why the panel's own frame is set last.
    CGFloat y = 20;
    // Measured at the fixed text width, so a headline that wraps pushes everything under it down
    // and makes the panel taller.
    CGFloat h = title_->sizeThatFits({textWidth, 0}).height;
    title_->setFrame({inset, y, textWidth, h});
    y += h + 4;
    h = message_->sizeThatFits({textWidth, 0}).height;
    message_->setFrame({inset, y, textWidth, h});
    y += h + 8;
    // Centres the row: five stars of 36 take 180, and half of what is left goes on each side.
    CGFloat x = (kPanelWidth - kStarSize * static_cast<CGFloat>(stars_.size())) / 2;
    for (const auto& star : stars_) {
        star->setFrame({x, y, kStarSize, kStarSize});
        x += kStarSize;
    }
    y += kStarSize + 12;
    // One device pixel high, half a point at scale 2. y does not move on, so the line lies along
    // the top edge of the close button.
    separator_->setFrame({0, y, kPanelWidth, 1 / std::max(1.0, UIScreen::main()->scale())});
    close_->setFrame({0, y, kPanelWidth, 44});
    y += 44;
    // Centred in the view; half the height found above lies on each side of the middle.
    panel_->setFrame({b.midX() - kPanelWidth / 2, b.midY() - y / 2, kPanelWidth, y});
}
