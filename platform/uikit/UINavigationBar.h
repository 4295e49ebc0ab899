#pragma once
// The bar at the top of a navigation controller: the top item's title (centred in the 44-point
// row, or large and left-aligned in a 52-point row below it), its bar buttons on either side,
// and the back button while there is a screen to go back to. The bar reaches up to the top of
// the window behind the status bar; the navigation controller tells it how tall that part is.
//
// What it paints behind its items: a background image that is not empty, else the bar tint when
// the bar is opaque, else nothing, so a translucent bar over a screen's gradient reads as the
// gradient with the items on it (the look the platform gives a bar at the top of its content).
// The shadow line under the bar goes with a painted background: the shadow image when it is not
// empty, else a hairline, and none with an empty shadow image.
//
// Sections: style · items · geometry · what is shown · UIView · fields.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "uikit/NSAttributedString.h"
#include "uikit/UIView.h"

class UIButton;
class UIColor;
class UIImage;
class UILabel;
class UIBarButtonItem;
class UINavigationItem;

enum class UIBarMetrics : int { defaultMetrics = 0, compact = 1 };

class UINavigationBar : public UIView {
public:
    VM_CLASS(UINavigationBar, UIView)

    static constexpr CGFloat kRowHeight = 44;
    static constexpr CGFloat kLargeTitleHeight = 52;

    UINavigationBar();
    ~UINavigationBar() override;

    // ---- style ------------------------------------------------------------------------------
    bool prefersLargeTitles() const { return prefersLargeTitles_; }
    void setPrefersLargeTitles(bool prefers);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent);
    std::shared_ptr<UIColor> barTintColor() const { return barTintColor_; }
    void setBarTintColor(const std::shared_ptr<UIColor>& color);
    // Hides UIView's setter so that the bar buttons take the new tint at once.
    void setTintColor(const std::shared_ptr<UIColor>& color);
    // Font and foreground colour (NSAttributedString::Key) of the title; the bold system font
    // of 17 points in black where a key is missing.
    const NSAttributes& titleTextAttributes() const { return titleAttributes_; }
    void setTitleTextAttributes(const NSAttributes& attributes);
    // The same for the large title; the bold system font of 34 points in black by default.
    const NSAttributes& largeTitleTextAttributes() const { return largeTitleAttributes_; }
    void setLargeTitleTextAttributes(const NSAttributes& attributes);
    std::shared_ptr<UIImage> shadowImage() const { return shadowImage_; }
    void setShadowImage(const std::shared_ptr<UIImage>& image);
    std::shared_ptr<UIImage> backgroundImage(UIBarMetrics metrics) const;
    void setBackgroundImage(const std::shared_ptr<UIImage>& image, UIBarMetrics metrics);
    // Drawn in place of the chevron glyph on the back button when set.
    std::shared_ptr<UIImage> backIndicatorImage() const { return backIndicatorImage_; }
    void setBackIndicatorImage(const std::shared_ptr<UIImage>& image);
    std::shared_ptr<UIImage> backIndicatorTransitionMaskImage() const { return backIndicatorMask_; }
    void setBackIndicatorTransitionMaskImage(const std::shared_ptr<UIImage>& image);
    // Hides UIView's to count the calls; the navigation controller sets the frame itself.
    void sizeToFit();
    int sizeToFitCount() const { return sizeToFitCount_; }

    // ---- items ------------------------------------------------------------------------------
    // One item per screen of the navigation stack, the top one last.
    const std::vector<std::shared_ptr<UINavigationItem>>& items() const { return items_; }
    void setItems(const std::vector<std::shared_ptr<UINavigationItem>>& items);
    std::shared_ptr<UINavigationItem> topItem() const;
    // The item below the top one, or null.
    std::shared_ptr<UINavigationItem> backItem() const;
    // Something an item shows changed: the buttons and titles are made again.
    void itemsDidChange();
    // Called when the back button is tapped (the navigation controller pops).
    std::function<void()> onBackButtonTapped;

    // ---- geometry ---------------------------------------------------------------------------
    // The part of the window the bar reaches behind (the status bar, the notch) and the side
    // insets of a landscape phone with a notch.
    void setWindowInsets(const UIEdgeInsets& insets);
    const UIEdgeInsets& windowInsets() const { return windowInsets_; }
    // Whether the top item's title shows large now.
    bool showsLargeTitle() const;
    // Safe-area top + 44, + 52 with a large title.
    CGFloat preferredHeight() const;

    // ---- what is shown (the driver and tests) -----------------------------------------------
    // The top item's title (empty without items).
    std::string shownTitle() const;
    // The titles of the top item's bar buttons, left to right on the left and from the right
    // edge inwards on the right; an image button's title is empty.
    std::vector<std::string> leftTitles() const;
    std::vector<std::string> rightTitles() const;
    bool showsBackButton() const { return backButton_ != nullptr; }
    // The text next to the back chevron (empty: the chevron alone).
    std::string backButtonTitle() const { return backTitle_; }
    // The button drawn for an item of the top item, the back button, and the title labels.
    std::shared_ptr<UIButton> buttonFor(const std::shared_ptr<UIBarButtonItem>& item) const;
    std::shared_ptr<UIButton> backButton() const { return backButton_; }
    std::shared_ptr<UILabel> titleLabel() const { return titleLabel_; }
    std::shared_ptr<UILabel> largeTitleLabel() const { return largeTitleLabel_; }
    // Taps the shown button whose item title (or the back button's title) is the text, as a
    // finger would. False when no such button is shown or enabled.
    bool tapButton(const std::string& title);

    // ---- UIView -----------------------------------------------------------------------------
    void layoutSubviews() override;
    CGSize sizeThatFits(const CGSize& size) const override;
    void draw(CGContext& context, const CGRect& rect) override;

private:
    struct Shown {
        std::shared_ptr<UIBarButtonItem> item;
        std::shared_ptr<UIButton> button;
    };
    void addLabels();
    void rebuild();
    // A button for the item; `reuse` (the item's button until now) is set up again in place,
    // so a finger holding it keeps it through a rebuild.
    std::shared_ptr<UIButton> makeButton(const std::shared_ptr<UIBarButtonItem>& item,
                                         const std::shared_ptr<UIButton>& reuse = nullptr);
    std::shared_ptr<NSAttributedString> titleText(const std::string& text, bool large) const;
    bool paintsBackground() const;
    // The container lays the bar out; a change of height needs a new pass there.
    void heightMayHaveChanged();

    bool prefersLargeTitles_ = false;
    bool translucent_ = true;
    std::shared_ptr<UIColor> barTintColor_;  // none: the platform's default (not painted)
    NSAttributes titleAttributes_;
    NSAttributes largeTitleAttributes_;
    std::shared_ptr<UIImage> shadowImage_;      // none: a hairline under a painted bar
    std::shared_ptr<UIImage> backgroundImage_;  // default metrics
    std::shared_ptr<UIImage> compactBackgroundImage_;
    std::shared_ptr<UIImage> backIndicatorImage_;
    std::shared_ptr<UIImage> backIndicatorMask_;
    int sizeToFitCount_ = 0;
    UIEdgeInsets windowInsets_;

    std::vector<std::shared_ptr<UINavigationItem>> items_;
    std::vector<Shown> left_;   // left to right
    std::vector<Shown> right_;  // from the right edge inwards
    std::shared_ptr<UIButton> backButton_;
    std::string backTitle_;
    std::shared_ptr<UILabel> titleLabel_;       // the 44-point row's title
    std::shared_ptr<UILabel> largeTitleLabel_;  // the 52-point row's title
};
