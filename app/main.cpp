// The program: the desktop backend, then the platform's application loop with AppDelegate as
// the application delegate.

#include <optional>

#include "backend/Backend.h"
#include "backend/sdl/SDLBackend.h"
#include "uikit/UIApplication.h"

int main(int argc, char** argv) {
    Backend::install(makeSDLBackend());
    return UIApplicationMain(argc, argv, std::nullopt, "AppDelegate");
}
