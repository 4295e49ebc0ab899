/*
 * Builds the rating alert from the fixed texts in the header; only the "Yes" button can carry an
 * action.
 */
#include "game/RatingAlert.h"

#include "kit/ScreenHelpers.h"

void showRatingAlert(UIViewController& on, std::function<void()> openWriteReview) {
    AlertActionHandler yes;
    // Wrapping an empty closure would make the tap throw std::bad_function_call, so the handler
    // stays empty instead.
    if (openWriteReview) {
        yes = [open = std::move(openWriteReview)](const std::shared_ptr<UIAlertAction>&) {
            open();
        };
    }
    showTwoActionAlert(on, RatingAlert::title, RatingAlert::message, RatingAlert::noTitle, nullptr,
                       RatingAlert::yesTitle, std::move(yes));
}
