#pragma once
// An interface file by name, for making its view tree more than once (list cells). Nothing is
// read until the first instantiate; faults of the file come out of instantiate as
// InterfaceFileError (see InterfaceFile.h).

#include <memory>
#include <string>
#include <vector>

#include "foundation/NSObject.h"

class UIView;

class UINib : public NSObject {
public:
    VM_CLASS(UINib, NSObject)

    UINib() = default;
    // The file resources/ui/<name>.json of the main bundle.
    explicit UINib(std::string nibName) : name_(std::move(nibName)) {}
    static std::shared_ptr<UINib> nibWithName(const std::string& name) {
        return std::make_shared<UINib>(name);
    }

    const std::string& name() const { return name_; }
    // The file's top-level objects (its root view). A null owner makes the root the owner.
    std::vector<std::shared_ptr<NSObject>> instantiate(
        const std::shared_ptr<NSObject>& withOwner) const;
    std::shared_ptr<UIView> instantiateView(
        const std::shared_ptr<NSObject>& withOwner = nullptr) const;

private:
    std::string name_;
};
