#pragma once
// The HELP US rating alert, one alert for every screen that offers it (home and results): a
// title, a two-line message and two buttons. "no 😞" only closes it; "Yes 🎉" runs the
// screen's own write-review action, so each screen keeps the link it always opened.
//
// The alert logs nothing: the home screen sends its "help_us_clicked" before it asks for the
// alert, the results screen sends nothing.

#include <functional>
#include <memory>

class UIViewController;

namespace RatingAlert {
inline constexpr const char* title = "Share the love! \U0001F423";
// Five stars (no variation selector), a space, then the second line.
inline constexpr const char* message =
    "Rate Velmoras \u2B50\u2B50\u2B50\u2B50\u2B50 \nto get us to #1";
inline constexpr const char* noTitle = "no \U0001F61E";
inline constexpr const char* yesTitle = "Yes \U0001F389";
}  // namespace RatingAlert

// Presents the alert on `on`, animated. `openWriteReview` runs when "Yes 🎉" is tapped; empty,
// that button only closes the alert too.
void showRatingAlert(UIViewController& on, std::function<void()> openWriteReview);

// The same on a screen with an openWriteReview() of its own, which "Yes 🎉" calls while the
// screen is still alive; the alert does not keep the screen.
template <class Screen>
void showRatingAlertFor(Screen& screen) {
    std::weak_ptr<Screen> weak = screen.template weakSelf<Screen>();
    showRatingAlert(screen, [weak] {
        if (auto alive = weak.lock()) alive->openWriteReview();
    });
}
