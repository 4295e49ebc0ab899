#pragma once
// A full-screen layer over a screen: a blurred backdrop picture, tap areas, and the content as
// its topmost subview. A close tap (when allowed) carries the content away in the chosen style
// and then takes content and overlay off the screen. Whoever shows the overlay builds it; an
// interface file makes it as its root view and connects the backdrop and the close action.
//
// Hide styles, by `type` (the second step runs only when the first finished):
//   none            removed at once
//   center          0.3 s: shrinks about its centre to a hundredth
//   bottom          0.3 s: its top edge goes to the foot of the screen (above the home
//                   indicator on a phone with a notch)
//   topToCenter     0.2 s: its top edge goes to 0; then 0.1 s: its height goes to 0
//   bottomToCenter  as bottom
//   leftToCenter    0.05 s: its left edge goes to 0; then 0.25 s: its width goes to 0
//   rightToCenter   0.3 s: its left edge goes to the right edge of the screen
// An animation that does not finish (stopped on the way) ends the chain there: the content stays
// where it was left, the overlay stays, and the completion does not run.

#include <functional>
#include <memory>

#include "uikit/UIView.h"

class UIImageView;

class PopUpOverlay : public UIView {
public:
    VM_CLASS(PopUpOverlay, UIView)

    enum class PopUpPresentType : int {
        none = 0,
        center = 1,
        bottom = 2,
        topToCenter = 3,
        bottomToCenter = 4,
        leftToCenter = 5,
        rightToCenter = 6,
    };

    PopUpOverlay();
    explicit PopUpOverlay(const CGRect& frame);

    // The close action of the file's close button or tap area ("btnCloseTappedWithSender:"):
    // hides the topmost subview, only when shouldOutSideClick is set.
    void btnCloseTapped(const std::shared_ptr<NSObject>& sender);
    // Animates the content away by `type`, then removes the content, clears the backdrop's
    // picture, removes the overlay and calls the completion, in that order.
    void hidePopUp(const std::shared_ptr<UIView>& content,
                   std::function<void()> completion = nullptr);

    // ---- fields -------------------------------------------------------------------------------
    // Code only: interface files cannot set these two.
    bool shouldOutSideClick = false;
    PopUpPresentType type = PopUpPresentType::none;
    // The blurred backdrop; its picture is let go with the overlay.
    Outlet<UIImageView> imgVBlur{"imgVBlur"};

private:
    void removeAfterHiding(const std::shared_ptr<UIView>& content,
                           const std::function<void()>& completion);
};
