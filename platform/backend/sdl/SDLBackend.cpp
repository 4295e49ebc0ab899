#include "backend/sdl/SDLBackend.h"

#include "backend/headless/HeadlessBackend.h"

std::unique_ptr<Backend> makeSDLBackend() { return std::make_unique<HeadlessBackend>(); }
