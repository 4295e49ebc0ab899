/*
 * Joins the fixed category table to the content file's word lists, making one shared record for
 * each row that has a usable list.
 */
#include "content/CategoryStore.h"

#include "content/BundleJSON.h"
#include "content/CategoryTable.h"

namespace {

// The words of a row, or none when the value is not a list whose items are all texts.
std::optional<std::vector<std::string>> wordsOf(const Any& value) {
    const AnyList* list = value.asList();
    if (!list) return std::nullopt;
    std::vector<std::string> words;
    words.reserve(list->size());
    for (const auto& item : *list) {
        const std::string* text = item.asText();
        // One item that is not text rejects the whole list, while an empty list passes and gives a
        // category without words.
        if (!text) return std::nullopt;
        words.push_back(*text);
    }
    return words;
}

}  // namespace

void CategoryStore::loadCategories() {
    auto content = loadJSONFromBundle(contentFileName);
    if (!content) return;
    dictAllAffirmations = std::move(*content);
    // Walking the table, not the loaded map, fixes the record order and ignores keys the table
    // lacks.
    for (size_t row = 0; row < categoryCount; ++row) {
        std::string key(arrCategoryKeys[row]);
        auto found = dictAllAffirmations.find(key);
        if (found == dictAllAffirmations.end()) continue;
        auto words = wordsOf(found->second);
        if (!words) continue;
        arrAllAffirmations.push_back(std::make_shared<CategoryDataModel>(
            key, std::move(*words), key, std::string(arrCategoryDescriptions[row])));
    }
}
