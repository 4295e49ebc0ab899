/*
 * Stores an outlet name on its object under a private key's address, and reads it back, or none
 * without text.
 */
#include "uikit/OutletName.h"

#include "foundation/NSObject.h"

namespace {
const char kOutletNameKey = 0;
}

void setOutletName(NSObject& view, const std::string& name) {
    view.setAssociatedObject(&kOutletNameKey, Any(name), AssociationPolicy::retainNonatomic);
}

std::optional<std::string> outletName(const NSObject& view) {
    auto v = view.associatedObject(&kOutletNameKey);
    if (auto s = v.asText()) return *s;
    return std::nullopt;
}
