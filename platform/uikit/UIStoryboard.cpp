/*
 * Turns scenes of the interface file called name_ into view controllers. Both public methods load
 * the file and hand a scene identifier to instantiateScene, which creates the scene's class
 * through the registry. An InterfaceFileError thrown on the way is caught in those two methods and
 * ends in fatalProgramError.
 */
#include "uikit/UIStoryboard.h"

#include "uikit/InterfaceFile.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIViewController.h"

VM_REGISTER_CLASS(UIStoryboard, NSObject) {}

std::shared_ptr<UIViewController> UIStoryboard::instantiateScene(const InterfaceFile& storyboard,
                                                                 const std::string& identifier) {
    auto scene = storyboard.scene(identifier);
    auto vc = ClassRegistry::create<UIViewController>(scene->ownerClass());
    if (!vc) {
        throw InterfaceFileError(scene->place() + ": the scene's class '" + scene->ownerClass() +
                                 "' is not a registered view controller");
    }
    // The root scene is built by recursion and becomes the only controller on the stack. This
    // branch returns early, so setStoryboardScene is called only for scenes without a root scene.
    if (const auto& root = scene->rootScene()) {
        // The loader made sure the owner is a navigation controller.
        auto navigation = std::static_pointer_cast<UINavigationController>(vc);
        navigation->setViewControllers({instantiateScene(storyboard, *root)}, false);
        return navigation;
    }
    vc->setStoryboardScene(scene);
    return vc;
}

std::shared_ptr<UIViewController> UIStoryboard::instantiateViewController(
    const std::string& withIdentifier) const {
    try {
        return instantiateScene(*InterfaceFile::load(name_), withIdentifier);
    } catch (const InterfaceFileError& e) {
        fatalProgramError(e.what());
    }
}

std::shared_ptr<UIViewController> UIStoryboard::instantiateInitialViewController() const {
    try {
        auto file = InterfaceFile::load(name_);
        auto initial = file->initialSceneIdentifier();
        if (!initial) return nullptr;
        return instantiateScene(*file, *initial);
    } catch (const InterfaceFileError& e) {
        fatalProgramError(e.what());
    }
}
