#pragma once
// Placeholder until the SDL backend lands; see Backend.h for the contract.
#include <memory>

#include "backend/Backend.h"

std::unique_ptr<Backend> makeSDLBackend();
