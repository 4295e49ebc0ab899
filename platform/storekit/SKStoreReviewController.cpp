/*
 * Puts the rating prompt up and remembers it in two process-wide records, a list of times and a
 * weak pointer whose expiry, once the prompt is destroyed, lets the next request through.
 */
#include "storekit/SKStoreReviewController.h"

#include "foundation/RunLoop.h"
#include "storekit/SKStoreReviewPromptController.h"
#include "uikit/UIApplication.h"
#include "uikit/UIWindow.h"

VM_REGISTER_CLASS(SKStoreReviewController, NSObject) {}

namespace {
std::vector<double>& times() {
    static std::vector<double> t;
    return t;
}
std::weak_ptr<SKStoreReviewPromptController>& current() {
    static std::weak_ptr<SKStoreReviewPromptController> prompt;
    return prompt;
}
}  // namespace

void SKStoreReviewController::requestReview(const std::shared_ptr<UIWindowScene>& in) {
    // A request that cannot be met ends silently and leaves no record.
    if (!in || isPromptShown()) return;
    auto window = in->keyWindow();
    if (!window || !window->isKeyWindow()) return;
    auto top = window->topPresentedController();
    if (!top) return;
    auto prompt = std::make_shared<SKStoreReviewPromptController>();
    prompt->modalPresentationStyle = UIModalPresentationStyle::overFullScreen;
    top->present(prompt, true);
    // The presenter may refuse (it is already presenting); only a prompt shown counts.
    if (!prompt->presentingViewController()) return;
    // Held weakly, as a strong pointer would keep isPromptShown true for ever.
    current() = prompt;
    times().push_back(RunLoop::main().now());
}

const std::vector<double>& SKStoreReviewController::promptTimes() {
    return times();
}

bool SKStoreReviewController::isPromptShown() {
    return !current().expired();
}

void SKStoreReviewController::clearRecord() {
    times().clear();
    // A prompt on screen stays there but no longer counts as shown, so another request can pass.
    current().reset();
}
