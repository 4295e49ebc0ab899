#pragma once
// One of the maker's two legal pages, in an in-app web view with a spinner while it loads.

#include "kit/ParentViewController.h"
#include "settings/CMSType.h"

class CMSVC : public ParentViewController {
public:
    VM_CLASS(CMSVC, ParentViewController)

    // ---- fields -------------------------------------------------------------------------------
    // Set by the opener before the view loads.
    CMSType cmsType = CMSType::termsOfUse;
};
