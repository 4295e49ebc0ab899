#pragma once
// One category of cards. Screens pass the same record along by reference (held in a
// std::shared_ptr), never a copy; nothing changes a record after start-up builds it.

#include <optional>
#include <string>
#include <vector>

class CategoryDataModel {
public:
    CategoryDataModel() = default;
    // The name of the picture is made from categoryImage the same way as categoryName is made
    // from key; the description is kept exactly, trailing blanks included.
    CategoryDataModel(const std::string& key, std::vector<std::string> arrAffirmations,
                      const std::string& categoryImage, const std::string& description);

    // "ACT IT OUT (Locked)" -> "ACT IT OUT": the "(Unlocked)" and "(Locked)" markers removed
    // (every occurrence, in that order, case-sensitive), then white space and line breaks
    // trimmed from both ends.
    static std::string cleanedName(const std::string& key);

    std::optional<std::string> key;            // as in the table and the content file
    std::optional<std::string> categoryName;   // the title on the grid tile and the set-up screen
    std::vector<std::string> arrAffirmations;  // the words, in file order
    std::optional<std::string> categoryImage;  // the picture's name in the bundle
    std::optional<std::string> description;
};
