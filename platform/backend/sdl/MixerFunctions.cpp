/*
 * Ties the mixer table to its shared library: one loader, built on first call, its untyped table
 * cast to MixerFunctions.
 */
#include "backend/sdl/MixerFunctions.h"

#include "foundation/LoadableModule.h"

LoadableModule& MixerFunctions::module() {
    static LoadableModule module("libvelmoras-audio.so", entryName, version, "The audio module",
                                 "sounds stay silent");
    return module;
}

const MixerFunctions* MixerFunctions::loaded() {
    return static_cast<const MixerFunctions*>(module().table());
}
