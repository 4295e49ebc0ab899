#pragma once
// SDL2_image's functions as ImageDecoder uses them, from the picture module
// (libvelmoras-pictures.so), so that SDL2_image and the TIFF, WebP and JPEG libraries it pulls
// in are loaded by the first picture's worker rather than at start-up. Without the module no
// picture from outside decodes; each says why, as a damaged one does.

#include <SDL_image.h>

#include <cstdint>

#include "foundation/LoadableModule.h"

struct PictureDecoders {
    static constexpr uint32_t version = 1;
    static constexpr const char* entryName = "velmoras_picture_module";
    static constexpr const char* fileName = "libvelmoras-pictures.so";
    // The console line when it cannot be had: "<purpose> could not be loaded (…): <fallback>."
    static constexpr const char* purpose = "The picture module";
    static constexpr const char* fallback = "pictures from outside do not show";

    int (*init)(int flags);
    SDL_Surface* (*loadTyped_RW)(SDL_RWops* source, int freeSource, const char* type);

    // The module's table, loaded on first use; null when the module cannot be had.
    static const PictureDecoders* loaded() { return loadedTable<PictureDecoders>(); }
    static LoadableModule& module() { return moduleOf<PictureDecoders>(); }
};
