#include "settings/CMSVC.h"

VM_REGISTER_CLASS(CMSVC, ParentViewController) {}
