#include "uikit/HighlightOverlay.h"

#include "uikit/UIColor.h"
#include "uikit/UIView.h"

namespace {
// As dark as the platform's pressed look on a light button.
constexpr CGFloat kVeil = 0.18;
}  // namespace

void HighlightOverlay::update(UIView& host, std::shared_ptr<UIView>& slot, bool shown) {
    if (!shown) {
        if (slot) slot->removeFromSuperview();
        slot.reset();
        return;
    }
    if (!slot) {
        slot = std::make_shared<UIView>();
        slot->setBackgroundColor(UIColor::white(0, kVeil));
        slot->setUserInteractionEnabled(false);
    }
    host.addSubview(slot);  // on top of whatever the host holds
    fit(host, slot);
}

void HighlightOverlay::fit(UIView& host, const std::shared_ptr<UIView>& slot) {
    if (!slot) return;
    slot->setFrame(host.bounds());
    slot->layer().setCornerRadius(host.layer().cornerRadius());
}
