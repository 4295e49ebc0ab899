#pragma once
// The rules of a round, in one place: the lengths the set-up screen offers, the get-ready
// count, the clock, the tilt thresholds and the answer lock, the timeline around an answer and
// around time-out, and the schedule of beeps and haptic taps. The screens read these and keep
// no numbers of their own; a screen that must answer to one of these names has it as an alias.

#include <cstdint>

struct GameRules {
    // ---- round lengths, in seconds --------------------------------------------------------------
    // The set-up screen offers minTime to maxTime in steps of timeStep, starting at defaultTime,
    // so a length is always a multiple of the step.
    static constexpr int64_t minTime = 30;
    static constexpr int64_t maxTime = 180;
    static constexpr int64_t timeStep = 30;
    static constexpr int64_t defaultTime = 60;

    // ---- the clock ------------------------------------------------------------------------------
    // The get-ready count shows this many seconds, down to 1, before the first card.
    static constexpr int64_t getReadySeconds = 5;
    // Both the get-ready countdown and the round clock tick this often, in seconds.
    static constexpr double tickInterval = 1.0;
    // After the view has loaded, the "place on forehead" prompt comes this much later.
    static constexpr double promptDelay = 0.5;

    // ---- tilts ----------------------------------------------------------------------------------
    // The accelerometer's z: at or above guessedTilt the card is guessed, at or below passedTilt
    // it is passed. From rearmTilt up to (not including) guessedTilt the detector re-arms; the
    // band is deliberately not symmetric.
    static constexpr double guessedTilt = 0.55;
    static constexpr double passedTilt = -0.55;
    static constexpr double rearmTilt = -0.2;
    // How often the accelerometer is sampled, in seconds.
    static constexpr double sampleInterval = 0.01;

    // ---- answers and time-out, in seconds -------------------------------------------------------
    // An accepted answer locks out the next for this long; it outlasts the feedback.
    static constexpr double answerLock = 2.0;
    // The green or orange feedback stays this long before the next card.
    static constexpr double feedbackSeconds = 1.0;
    // "TIME'S UP!" stays this long before the chain of screens is taken away...
    static constexpr double timesUpSeconds = 3.0;
    // ...and the results screen comes this long after that.
    static constexpr double resultsDelay = 1.0;

    // ---- beeps and haptic taps ------------------------------------------------------------------
    // How many beeps the clock tick that leaves secondsLeft sounds: every other second (the even
    // ones) down to 31, one a second down to 11, two down to 6, three down to 2, then none.
    static constexpr int beepsAt(int64_t secondsLeft) {
        if (secondsLeft >= 31) return secondsLeft % 2 == 0 ? 1 : 0;
        if (secondsLeft >= 11) return 1;
        if (secondsLeft >= 6) return 2;
        if (secondsLeft >= 2) return 3;
        return 0;
    }
    // The beeps of one tick follow each other this far apart, in seconds.
    static constexpr double beepSpacing = 0.2;
    // Every clock tick that leaves this many seconds or fewer gives a soft haptic tap.
    static constexpr int64_t hapticTapsFrom = 7;
};
