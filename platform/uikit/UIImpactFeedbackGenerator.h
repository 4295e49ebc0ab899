#pragma once
// A short haptic tap. It rumbles the machine's haptic device where there is one; every tap is
// also recorded with its time and style, device or not, for the driver's log and the tests.

#include <string>
#include <vector>

#include "foundation/NSObject.h"

class UIImpactFeedbackGenerator : public NSObject {
public:
    VM_CLASS(UIImpactFeedbackGenerator, NSObject)

    enum class FeedbackStyle { light, medium, heavy, soft, rigid };

    struct RecordedImpact {
        double t;           // run-loop time of the tap
        std::string style;  // styleName() of the generator's style
        bool operator==(const RecordedImpact&) const = default;
    };

    explicit UIImpactFeedbackGenerator(FeedbackStyle style = FeedbackStyle::medium)
        : style_(style) {}

    // "light", "medium", "heavy", "soft" or "rigid".
    static std::string styleName(FeedbackStyle style);
    static const std::vector<RecordedImpact>& recordedImpacts();
    static void clearRecordedImpacts();

    FeedbackStyle style() const { return style_; }
    // Nothing to wake up ahead of time on these devices; kept so callers read as on a phone.
    void prepare() {}
    void impactOccurred();

private:
    FeedbackStyle style_;
};
