#pragma once
// The dark veil a button or a grid item lays over itself while a finger holds it: an ordinary
// view on top of the host's subviews, in the host's rounded shape, that takes no touches.

#include <memory>

class UIView;

class HighlightOverlay {
public:
    // Shows the veil on `host` (kept in `slot`) or takes it away.
    static void update(UIView& host, std::shared_ptr<UIView>& slot, bool shown);
    // Keeps a shown veil over the whole host after the host changed size.
    static void fit(UIView& host, const std::shared_ptr<UIView>& slot);
};
