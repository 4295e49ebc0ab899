#pragma once
// Writes small GIF files for tests: a four-colour palette (0 red, 1 green, 2 blue, 3 white),
// frames filled with one palette index each, with or without a graphic control block.

#include <gif_lib.h>

#include <cstdint>
#include <optional>
#include <vector>

struct GifTestFrame {
    int left = 0, top = 0, width = 4, height = 4;
    int colour = 0;                   // palette index the frame is filled with
    std::optional<int> delayCs = 10;  // none: no graphic control block
    int disposal = DISPOSAL_UNSPECIFIED;
    int transparent = NO_TRANSPARENT_COLOR;
};

inline std::vector<uint8_t> writeTestGif(int width, int height,
                                         const std::vector<GifTestFrame>& frames) {
    std::vector<uint8_t> out;
    auto write = [](GifFileType* file, const GifByteType* data, int length) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(file->UserData);
        bytes->insert(bytes->end(), data, data + length);
        return length;
    };
    int error = 0;
    GifFileType* file = EGifOpen(&out, write, &error);
    if (!file) return {};
    EGifSetGifVersion(file, true);
    GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifPutScreenDesc(file, width, height, 2, 0, map);
    for (const auto& f : frames) {
        if (f.delayCs) {
            GraphicsControlBlock gcb{f.disposal, false, *f.delayCs, f.transparent};
            GifByteType block[4];
            EGifGCBToExtension(&gcb, block);
            EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, 4, block);
        }
        EGifPutImageDesc(file, f.left, f.top, f.width, f.height, false, nullptr);
        std::vector<GifPixelType> line(static_cast<size_t>(f.width),
                                       static_cast<GifPixelType>(f.colour));
        for (int y = 0; y < f.height; ++y) EGifPutLine(file, line.data(), f.width);
    }
    EGifCloseFile(file, &error);
    GifFreeMapObject(map);
    return out;
}
