/*
 * Keeps one shared screen that setMain changes in place, so pointers already handed out by main()
 * see the new size.
 */
#include "uikit/UIScreen.h"

VM_REGISTER_CLASS(UIScreen, NSObject) {}

namespace {
std::shared_ptr<UIScreen>& mainScreen() {
    static auto screen = std::make_shared<UIScreen>();
    return screen;
}
}  // namespace

std::shared_ptr<UIScreen> UIScreen::main() {
    return mainScreen();
}

void UIScreen::setMain(CGFloat widthPoints, CGFloat heightPoints, CGFloat scale) {
    auto& s = *mainScreen();
    s.width_ = widthPoints;
    s.height_ = heightPoints;
    s.scale_ = scale > 0 ? scale : 1;
    // Zero makes drawingScale() follow the new scale.
    s.drawingScale_ = 0;
}
