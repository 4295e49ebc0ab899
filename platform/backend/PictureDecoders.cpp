/*
 * Ties the picture table to its shared library: one loader, built on the first call, whose untyped
 * table is cast to PictureDecoders.
 */
#include "backend/PictureDecoders.h"

#include "foundation/LoadableModule.h"

LoadableModule& PictureDecoders::module() {
    static LoadableModule module("libvelmoras-pictures.so", entryName, version,
                                 "The picture module", "pictures from outside do not show");
    return module;
}

const PictureDecoders* PictureDecoders::loaded() {
    return static_cast<const PictureDecoders*>(module().table());
}
