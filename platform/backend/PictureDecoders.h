#pragma once
// SDL2_image's functions as ImageDecoder uses them, from the picture module
// (libvelmoras-pictures.so), so that SDL2_image and the TIFF, WebP and JPEG libraries it pulls
// in are loaded by the first picture's worker rather than at start-up. Without the module no
// picture from outside decodes; each says why, as a damaged one does.

#include <SDL_image.h>

#include <cstdint>

class LoadableModule;

struct PictureDecoders {
    static constexpr uint32_t version = 1;
    static constexpr const char* entryName = "velmoras_picture_module";

    int (*init)(int flags);
    SDL_Surface* (*loadTyped_RW)(SDL_RWops* source, int freeSource, const char* type);

    // The module's table, loaded on first use; null when the module cannot be had.
    static const PictureDecoders* loaded();
    static LoadableModule& module();
};
