#pragma once
// The fixed category table: the keys in display order (the home grid follows it) and the
// one-line description of each row. The texts are shipped as the game has always shown them,
// odd spellings and trailing blanks included; rows 5, 6 and 13 share one description.

#include <array>
#include <cstddef>
#include <string_view>

inline constexpr std::size_t categoryCount = 14;

inline constexpr std::array<std::string_view, categoryCount> arrCategoryKeys = {
    "ALL (Unlocked)",          // 0
    "ANIMALS (Locked)",        // 1
    "FOOD (Locked)",           // 2
    "ACT IT OUT (Locked)",     // 3
    "SCHOOL ITEMS (Locked)",   // 4
    "RED ITEMS (Locked)",      // 5
    "BLUE ITEMS (Locked)",     // 6
    "WATER ANIMALS (Locked)",  // 7
    "COMMON (Locked)",         // 8
    "SPORTS (Locked)",         // 9
    "BACKYARD (Locked)",       // 10
    "HOUSE ITEMS (Locked)",    // 11
    "RANDOM (Locked)",         // 12
    "GREEN ITEMS (Locked)",    // 13
};

inline constexpr std::array<std::string_view, categoryCount> arrCategoryDescriptions = {
    "Feeling confident? Play this category if you are ready to take on any Velmora challenge "
    "thrown your way.",
    "Take an imaginary trip to the zoo by putting your animal knowledge to the test.",
    "Try to resist your mouth watering. Guess different foods, from fruits & veggies to elaborate "
    "international cusinies. ",
    "Time for an acting perform. Get your friends to guess without using any words. ",
    "Welcome to class. See how many common claassroom items you can describe to earn an A+.  ",
    "How many items can you guess that all have the same color in common.",
    "How many items can you guess that all have the same color in common.",
    "Test your knowledge of creatures that live in liquid. ",
    "Get back to the basics by describing everyday items & actions.",
    "Show off your athleticism by acting out or describing popular sports.",
    "See how many items you can guess that you would find in a backyard.",
    "Describe common household items. You probabaly never thought you would be impersonating a "
    "broom. ",
    "Random knowledge is the mark of true intelligence. See how well you can guess miscelaneous "
    "items.",
    "How many items can you guess that all have the same color in common.",
};
