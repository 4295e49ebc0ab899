/*
 * Implements classes that can be looked up by name at run time. A ClassInfo holds tables of
 * selectors, outlets and properties and a link to its superclass; lookups climb that chain from
 * the class itself, so a subclass's entry hides one of the same name above it. The registry maps
 * class names to these records and creates objects through their factories, while NSObject adds
 * calls by selector name and values attached under a key.
 */
#include "foundation/NSObject.h"

#include <cstdio>
#include <cstdlib>

void fatalProgramError(const std::string& message) {
    std::fprintf(stderr, "fatal: %s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

namespace {
std::map<std::string, const ClassInfo*>& registry() {
    // Built on first use, so static initialisers can register classes whatever order they run in.
    static std::map<std::string, const ClassInfo*> classes;
    return classes;
}
}  // namespace

const ClassInfo::Selector* ClassInfo::findSelector(const std::string& selector) const {
    for (auto c = this; c; c = c->superclass) {
        auto it = c->selectors.find(selector);
        // The pointer leads into the class's own table and is good only while that entry stays
        // there.
        if (it != c->selectors.end()) return &it->second;
    }
    return nullptr;
}

const ClassInfo::OutletSetter* ClassInfo::findOutlet(const std::string& outlet) const {
    for (auto c = this; c; c = c->superclass) {
        auto it = c->outlets.find(outlet);
        if (it != c->outlets.end()) return &it->second;
    }
    return nullptr;
}

const ClassInfo::PropertySetter* ClassInfo::findProperty(const std::string& property) const {
    for (auto c = this; c; c = c->superclass) {
        auto it = c->properties.find(property);
        if (it != c->properties.end()) return &it->second;
    }
    return nullptr;
}

const ClassInfo::PropertyCheck* ClassInfo::findPropertyCheck(const std::string& property) const {
    for (auto c = this; c; c = c->superclass) {
        // The nearest class with the property decides. If it has no check the answer is null, even
        // when a superclass has one, because that check goes with a setter that findProperty()
        // would not return.
        if (!c->properties.count(property)) continue;
        auto it = c->propertyChecks.find(property);
        return it != c->propertyChecks.end() ? &it->second : nullptr;
    }
    return nullptr;
}

bool ClassInfo::isSubclassOf(const std::string& className) const {
    for (auto c = this; c; c = c->superclass) {
        if (c->name == className) return true;
    }
    return false;
}

std::vector<std::string> ClassInfo::allOutletNames() const {
    std::vector<std::string> names;
    for (auto c = this; c; c = c->superclass) {
        // A class's own outlets come before its superclass's, and a name declared at two levels
        // appears twice.
        for (const auto& [outlet, setter] : c->outlets) names.push_back(outlet);
    }
    return names;
}

void ClassRegistry::add(const ClassInfo& info) {
    // Stores the address and not a copy, so info must outlive its use through the registry; a
    // later class of the same name replaces the earlier one.
    registry()[info.name] = &info;
}

const ClassInfo* ClassRegistry::find(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

std::shared_ptr<NSObject> ClassRegistry::create(const std::string& name) {
    auto info = find(name);
    if (!info || !info->factory) return nullptr;
    return info->factory();
}

ClassInfo& NSObject::staticClassInfo() {
    static ClassInfo info = [] {
        ClassInfo i;
        i.name = "NSObject";
        i.factory = [] { return std::make_shared<NSObject>(); };
        return i;
    }();
    return info;
}

// The comma expression runs add() during static initialisation and yields true only to give the
// constant a value.
[[maybe_unused]] static const bool nsObjectRegistered =
    (ClassRegistry::add(NSObject::staticClassInfo()), true);

bool NSObject::perform(const std::string& selector, const Any& argument) {
    auto s = classInfo().findSelector(selector);
    // False means that no class in the chain has the selector; it says nothing about how a call
    // went.
    if (!s) return false;
    // The call may drop the last outside reference to this object; keep it alive until the
    // member returns.
    auto keepAlive = weak_from_this().lock();
    (*s)(*this, argument);
    return true;
}

void NSObject::setAssociatedObject(const void* key, const Any& value, AssociationPolicy policy) {
    if (value.isNone()) {
        associations_.erase(key);
        return;
    }
    Association a;
    // An assigned object is held weakly, so the association does not keep it alive. Values that
    // are not objects are stored whole under any policy.
    if (policy == AssociationPolicy::assign && value.isObject()) {
        a.weak = value.asObject();
        a.isWeak = true;
    } else {
        a.strong = value;
    }
    associations_[key] = std::move(a);
}

Any NSObject::associatedObject(const void* key) const {
    auto it = associations_.find(key);
    if (it == associations_.end()) return Any();
    if (it->second.isWeak) return Any(it->second.weak.lock());
    return it->second.strong;
}
