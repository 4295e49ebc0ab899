#pragma once
// The in-app rating prompt. A request shows the prompt over the top-most screen of the scene's
// key window, unless one is already up, and records when it was shown; whether a real store
// would show it is its own decision, so callers get nothing back.

#include <memory>
#include <vector>

#include "foundation/NSObject.h"

class UIWindowScene;

class SKStoreReviewController : public NSObject {
public:
    VM_CLASS(SKStoreReviewController, NSObject)

    // requestReview(in:)
    static void requestReview(const std::shared_ptr<UIWindowScene>& in);

    // The run loop's time of every prompt shown, oldest first (the driver's "reviewPrompts").
    static const std::vector<double>& promptTimes();
    // Whether a prompt is on screen (or still closing).
    static bool isPromptShown();
    // Forgets the recorded prompts (tests, a new launch).
    static void clearRecord();
};
