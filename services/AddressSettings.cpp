/*
 * Builds the two write-review links, which differ only in the case of "id".
 */
#include "services/AddressSettings.h"

std::string writeReviewLinkLowerId() {
    return std::string(storeWebAddress) + "/app/id" + appStoreId + "?action=write-review";
}

std::string writeReviewLinkUpperId() {
    return std::string(storeWebAddress) + "/app/ID" + appStoreId + "?action=write-review";
}
