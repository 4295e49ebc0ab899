#pragma once
// One row of the other-apps list, and the list itself as the maker keeps it: the bundle's
// "OtherApps.json" gives each app's name, one-line description, icon picture and store
// identifier; the store link is built from the store address setting and that identifier.

#include <optional>
#include <string>
#include <vector>

struct AppDataModel {
    std::string title;  // the app's name
    std::string desc;   // one line about it
    std::string image;  // its icon among the bundle's pictures
};

struct PromotedApps {
    static constexpr size_t rowCount = 6;
    std::vector<AppDataModel> rows;
    // links[r] goes with rows[r]; none where the file gives no usable identifier.
    std::vector<std::optional<std::string>> links;

    // Reads the bundle's list: at most six rows, in the file's order. A missing or damaged file
    // gives no rows and a damaged row is left out, each with one line on the console.
    static PromotedApps loadFromBundle();
};
