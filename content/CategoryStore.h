#pragma once
// The category list the application keeps for the life of the process: the content file's
// top-level object and one record per table row that the file provides, in table order.

#include <memory>
#include <vector>

#include "content/CategoryDataModel.h"
#include "foundation/Any.h"

struct CategoryStore {
    // The resource, without its "json" extension, that holds the words of every category.
    static constexpr const char* contentFileName = "NEW_Velmoras_Categories";

    AnyMap dictAllAffirmations;                                          // empty until a file loads
    std::vector<std::shared_ptr<CategoryDataModel>> arrAllAffirmations;  // table order

    // Reads the content file once at start-up. A row whose key the file lacks, or whose value is
    // not a list of texts, is left out without a word; no file, or no object in it, gives none.
    void loadCategories();
};
