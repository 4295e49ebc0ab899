#pragma once
// One page load of a web view: the handle its navigation delegate is told about.

#include "foundation/NSObject.h"

class WKNavigation : public NSObject {
public:
    VM_CLASS(WKNavigation, NSObject)
};
