/*
 * Turns the bundle's OtherApps.json into the rows and store links of the promoted apps. Entries
 * are checked one at a time, so a bad one is printed and skipped without losing the rest. A
 * missing file or list gives an empty result.
 */
#include "settings/AppDataModel.h"

#include <algorithm>
#include <cctype>

#include "content/BundleJSON.h"
#include "foundation/Console.h"
#include "services/AddressSettings.h"

namespace {
constexpr const char* fileName = "OtherApps";
constexpr size_t maxTextLength = 200;

bool isStoreId(const std::string& id) {
    // The empty check is needed because all_of is true for an empty string. The unsigned char
    // keeps bytes above 127 from reaching isdigit as negative numbers, which is undefined.
    return !id.empty() && id.size() <= 20 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); });
}
}  // namespace

PromotedApps PromotedApps::loadFromBundle() {
    PromotedApps apps;
    auto top = loadJSONFromBundle(fileName);
    const AnyList* list = nullptr;
    if (top) {
        auto it = top->find("apps");
        if (it != top->end()) list = it->second.asList();
    }
    if (!list) {
        Console::print(std::string("The other apps list is empty: ") + fileName +
                       ".json is missing or has no list \"apps\"");
        return apps;
    }
    // Only accepted rows count towards rowCount, so a later entry takes the place of one left out.
    for (size_t i = 0; i < list->size() && apps.rows.size() < rowCount; ++i) {
        const AnyMap* entry = (*list)[i].asMap();
        auto text = [entry](const char* key) -> const std::string* {
            if (!entry) return nullptr;
            auto it = entry->find(key);
            if (it == entry->end()) return nullptr;
            const std::string* value = it->second.asText();
            // The limit counts bytes, not characters: 200 pass, and 201 make the text count as
            // missing.
            return value && value->size() <= maxTextLength ? value : nullptr;
        };
        const std::string *title = text("title"), *desc = text("desc"), *image = text("image");
        if (!title || !desc || !image) {
            Console::print(std::string(fileName) + ".json: app " + std::to_string(i) +
                           " is left out: it needs the texts \"title\", \"desc\" and \"image\"");
            continue;
        }
        apps.rows.push_back({*title, *desc, *image});
        const std::string* storeId = text("storeId");
        if (storeId && isStoreId(*storeId)) {
            apps.links.push_back(std::string(storeWebAddress) + "/app/id" + *storeId);
        } else {
            Console::print(std::string(fileName) + ".json: app " + std::to_string(i) +
                           " has no store link: \"storeId\" must be decimal digits");
            // An empty link still takes its place, so links[n] always belongs to rows[n].
            apps.links.push_back(std::nullopt);
        }
    }
    return apps;
}
