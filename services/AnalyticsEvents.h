#pragma once
// The analytics events the game sends, by the names the collector knows them by (spelt
// exactly, capitals and underscores included). Each goes out with an empty parameter map.

#include <array>

namespace AnalyticsEvents {
inline constexpr const char* startedGame = "started_game";          // round screen: start button
inline constexpr const char* timesUp = "times_up";                  // the round's time ran out
inline constexpr const char* correctAnswer = "correct_answer";      // a card marked correct
inline constexpr const char* passAnswer = "pass_answer";            // a card passed
inline constexpr const char* startButton = "start_button";          // round set-up: Start
inline constexpr const char* newGameStarted = "New_Game_Started";   // results: new round
inline constexpr const char* helpUsClicked = "help_us_clicked";     // home: "HELP US"
inline constexpr const char* exitedPopup = "Exited_Popup";          // banner closed
inline constexpr const char* clickedPopup = "Clicked_Popup";        // banner tapped
inline constexpr const char* deletingAppIcon = "deletingapp_icon";  // feedback / thank-you shown
inline constexpr const char* feedbackAppIcon = "feedbackapp_icon";  // feedback: e-mail button
inline constexpr const char* powerUserReview = "PowerUser_Review";  // thank-you: review
inline constexpr const char* powerUserClose = "PowerUser_Close";    // thank-you: close

inline constexpr std::array<const char*, 13> all = {
    startedGame,     timesUp,         correctAnswer, passAnswer,   startButton,
    newGameStarted,  helpUsClicked,   exitedPopup,   clickedPopup, deletingAppIcon,
    feedbackAppIcon, powerUserReview, powerUserClose};
}  // namespace AnalyticsEvents
