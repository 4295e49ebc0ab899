#pragma once
// A storyboard: an interface file holding several screens by identifier and an initial one.

#include <memory>
#include <string>

#include "foundation/NSObject.h"

class InterfaceFile;
class UIViewController;

class UIStoryboard : public NSObject {
public:
    VM_CLASS(UIStoryboard, NSObject)
    UIStoryboard() = default;
    explicit UIStoryboard(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    // A new screen of the scene's class whose view comes from the scene. A missing scene is a
    // fault of the storyboard and stops the program, as on the platform.
    std::shared_ptr<UIViewController> instantiateViewController(
        const std::string& withIdentifier) const;
    // Null when the storyboard names no initial scene.
    std::shared_ptr<UIViewController> instantiateInitialViewController() const;

private:
    static std::shared_ptr<UIViewController> instantiateScene(const InterfaceFile& storyboard,
                                                              const std::string& identifier);

    std::string name_;
};
