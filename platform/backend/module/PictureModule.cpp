// The picture module: SDL2_image, reached through the table in PictureDecoders.h.

#include "backend/PictureDecoders.h"

extern "C" __attribute__((visibility("default"))) const void* velmoras_picture_module(
    uint32_t version) {
    if (version != PictureDecoders::version) return nullptr;
    static const PictureDecoders table{IMG_Init, IMG_LoadTyped_RW};
    return &table;
}
