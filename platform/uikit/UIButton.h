#pragma once
// A control with a title (plain or attributed) and an image per control state, laid out side by
// side (image first), centred as a group in the bounds. A state without its own value shows the
// value of normal; a combined state (selected and highlighted) looks at highlighted, then
// selected, then normal. The title label and image view are made on first use.
//
// While a finger holds it a button shows its highlighted look: the state's own values where it
// has them; otherwise its image darkens, a system button's title
// and image fade, and a custom button drawn by its background colour takes a dark veil.

#include <map>
#include <memory>
#include <string>

#include "uikit/UIControl.h"

class UIColor;
class UIImage;
class UIImageView;
class UILabel;
class NSAttributedString;

enum class UIButtonType { custom = 0, system = 1 };

class UIButton : public UIControl {
public:
    VM_CLASS(UIButton, UIControl)

    UIButton() = default;
    explicit UIButton(UIButtonType type) : type_(type) {}
    explicit UIButton(const CGRect& frame) : UIControl(frame) {}

    void setButtonType(UIButtonType type);

    // Values per state; assigning none removes the state's own value.
    void setTitle(const std::optional<std::string>& title, unsigned forState);
    std::optional<std::string> title(unsigned forState) const;
    void setAttributedTitle(const std::shared_ptr<NSAttributedString>& title, unsigned forState);
    std::shared_ptr<NSAttributedString> attributedTitle(unsigned forState) const;
    void setTitleColor(const std::shared_ptr<UIColor>& color, unsigned forState);
    // The colour for the state, falling back to normal, then to the button's default (white for
    // a custom button, the tint colour for a system one).
    std::shared_ptr<UIColor> titleColor(unsigned forState) const;
    void setImage(const std::shared_ptr<UIImage>& image, unsigned forState);
    std::shared_ptr<UIImage> image(unsigned forState) const;

    // What the current state shows.
    std::optional<std::string> currentTitle() const { return title(state()); }
    std::shared_ptr<UIColor> currentTitleColor() const { return titleColor(state()); }

    // Made (and added) on first use; never null.
    std::shared_ptr<UILabel> titleLabel();
    std::shared_ptr<UIImageView> imageView();

    // UIView
    void layoutSubviews() override;
    CGSize intrinsicContentSize() const override;
    CGSize sizeThatFits(const CGSize& size) const override;

protected:
    void stateDidChange() override;

private:
    template <class T>
    static T lookup(const std::map<unsigned, T>& values, unsigned state);
    void refresh();
    CGSize contentSize() const;
    bool hasOwnHighlightedLook() const;
    std::shared_ptr<UIImage> darkened(const std::shared_ptr<UIImage>& image);

    UIButtonType type_ = UIButtonType::custom;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, std::shared_ptr<NSAttributedString>> attributedTitles_;
    std::map<unsigned, std::shared_ptr<UIColor>> titleColors_;
    std::map<unsigned, std::shared_ptr<UIImage>> images_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<UIView> veil_;                      // while held, see HighlightOverlay
    std::shared_ptr<UIImage> darkenedFrom_, darkened_;  // the last image darkened, and the result
};
