/*
 * Builds a view tree from a named interface file, asking InterfaceFile for it on each call; the
 * list form wraps the one root view.
 */
#include "uikit/UINib.h"

#include "uikit/InterfaceFile.h"
#include "uikit/UIView.h"

VM_REGISTER_CLASS(UINib, NSObject) {}

std::vector<std::shared_ptr<NSObject>> UINib::instantiate(
    const std::shared_ptr<NSObject>& withOwner) const {
    return {instantiateView(withOwner)};
}

std::shared_ptr<UIView> UINib::instantiateView(const std::shared_ptr<NSObject>& withOwner) const {
    return InterfaceFile::load(name_)->instantiate(withOwner);
}
