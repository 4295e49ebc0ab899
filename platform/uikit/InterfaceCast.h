#pragma once
// Delegates and data sources are interfaces (classes of virtual members) that a screen adopts
// beside its NSObject base. These turn an object into one of its interfaces without taking
// ownership apart: the result shares the object's ownership, so a weak_ptr to it empties when
// the object goes, as a weakly held delegate should.

#include <memory>

#include "foundation/NSObject.h"

template <class Interface>
std::shared_ptr<Interface> interfaceOf(const std::shared_ptr<NSObject>& object) {
    auto* p = dynamic_cast<Interface*>(object.get());
    return p ? std::shared_ptr<Interface>(object, p) : nullptr;
}

// A loader setter for a weakly held interface: takes an object value (the interface file's
// "@owner") that adopts the interface, or none to clear it.
template <class Owner, class Interface>
ClassInfo::PropertySetter interfaceSetter(
    void (Owner::*setter)(const std::shared_ptr<Interface>&)) {
    return [setter](NSObject& o, const Any& v) {
        if (v.isNone()) {
            (static_cast<Owner&>(o).*setter)(nullptr);
            return true;
        }
        auto typed = interfaceOf<Interface>(v.asObject());
        if (!typed) return false;
        (static_cast<Owner&>(o).*setter)(typed);
        return true;
    };
}
