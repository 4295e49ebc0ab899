#include "uikit/UIImpactFeedbackGenerator.h"

#include "backend/Backend.h"
#include "foundation/RunLoop.h"

VM_REGISTER_CLASS(UIImpactFeedbackGenerator, NSObject) {}

namespace {
std::vector<UIImpactFeedbackGenerator::RecordedImpact>& impacts() {
    static std::vector<UIImpactFeedbackGenerator::RecordedImpact> list;
    return list;
}

struct Rumble {
    double strength;  // 0 to 1
    double seconds;
};

// Chosen by feel on a rumble motor: the firm styles are shorter, not only stronger, and the
// soft one is a longer, gentler push.
Rumble rumbleFor(UIImpactFeedbackGenerator::FeedbackStyle style) {
    using Style = UIImpactFeedbackGenerator::FeedbackStyle;
    switch (style) {
        case Style::light:
            return {0.35, 0.03};
        case Style::medium:
            return {0.6, 0.04};
        case Style::heavy:
            return {1.0, 0.05};
        case Style::soft:
            return {0.4, 0.06};
        case Style::rigid:
            return {0.8, 0.02};
    }
    return {0.6, 0.04};
}
}  // namespace

std::string UIImpactFeedbackGenerator::styleName(FeedbackStyle style) {
    switch (style) {
        case FeedbackStyle::light:
            return "light";
        case FeedbackStyle::medium:
            return "medium";
        case FeedbackStyle::heavy:
            return "heavy";
        case FeedbackStyle::soft:
            return "soft";
        case FeedbackStyle::rigid:
            return "rigid";
    }
    return "medium";
}

const std::vector<UIImpactFeedbackGenerator::RecordedImpact>&
UIImpactFeedbackGenerator::recordedImpacts() {
    return impacts();
}

void UIImpactFeedbackGenerator::clearRecordedImpacts() {
    impacts().clear();
}

void UIImpactFeedbackGenerator::impactOccurred() {
    impacts().push_back({RunLoop::main().now(), styleName(style_)});
    // No haptic device is not a fault: the tap is simply not felt.
    Rumble r = rumbleFor(style_);
    Backend::current().rumble(r.strength, r.seconds);
}
