/*
 * Reads GIF and PNG data into a source whose pictures are asked for by index. A GIF is parsed once
 * into palette indices per frame, and its pixels are composed only when a picture is requested,
 * because a frame may cover part of the canvas and build on the ones before it. The composed
 * canvas is kept between requests, so the order of requests decides the cost. A PNG, or frames
 * given ready-made, are stored as finished pictures instead. The free functions at the end add the
 * tolerance for a null source.
 */
#include "imageio/CGImageSource.h"

#include <cairo.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/Console.h"

VM_REGISTER_CLASS(CGImageSource, NSObject) {}

// ---- the GIF's frames as read ---------------------------------------------------------------

namespace {

// One picture of the file, not yet composed: its place on the canvas, its indices and how to treat
// its area before the next frame. A transparent value of -1 matches no index, as indices are
// unsigned bytes. The delay stays empty when no control block came before the picture.
struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> indices;   // width x height palette indices
    std::vector<uint32_t> palette;  // premultiplied ARGB, as Cairo keeps pixels
    int transparent = -1;
    int disposal = DISPOSAL_UNSPECIFIED;
    std::optional<int> delayCentiseconds;
};

// The position never passes the size, so the subtraction in readFromMemory cannot wrap.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

// The read callback of giflib. A count shorter than asked tells the library that the data has
// ended: with 10 bytes left and 64 asked, it copies 10 and returns 10, and the next call returns
// 0.
int readFromMemory(GifFileType* file, GifByteType* into, int length) {
    auto* reader = static_cast<MemoryReader*>(file->UserData);
    size_t n = std::min(static_cast<size_t>(std::max(length, 0)), reader->size - reader->at);
    std::memcpy(into, reader->data + reader->at, n);
    reader->at += n;
    return static_cast<int>(n);
}

// Gives an empty palette when there is no colour map. Each colour is opaque, so its premultiplied
// form equals the plain one: red 255, green 128, blue 0 becomes 0xFFFF8000.
std::vector<uint32_t> paletteOf(const ColorMapObject* map) {
    std::vector<uint32_t> palette;
    if (!map || !map->Colors || map->ColorCount <= 0) return palette;
    palette.reserve(256);
    for (int i = 0; i < map->ColorCount && i < 256; ++i) {
        const GifColorType& c = map->Colors[i];
        palette.push_back(0xFF000000u | (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) |
                          uint32_t(c.Blue));
    }
    return palette;
}

// Lines are stored at their final row whatever order the file has them in. An interlaced picture
// of height 10 arrives as rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9. False means that a
// line could not be read.
bool readRaster(GifFileType* file, GifFrame& frame, bool interlaced) {
    frame.indices.assign(static_cast<size_t>(frame.width) * frame.height, 0);
    auto line = [&](int y) {
        return DGifGetLine(file, frame.indices.data() + static_cast<size_t>(y) * frame.width,
                           frame.width) == GIF_OK;
    };
    if (interlaced) {
        static constexpr int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < frame.height; y += step[pass])
                if (!line(y)) return false;
    } else {
        for (int y = 0; y < frame.height; ++y)
            if (!line(y)) return false;
    }
    return true;
}

// Copies row by row because Cairo may pad its rows, so its stride can exceed width x 4 bytes. The
// pixel vector must hold width x height entries.
CGImageRef imageFromPixels(const std::vector<uint32_t>& pixels, int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Cairo requires a flush before its pixels are touched directly and a dirty mark afterwards,
    // or it may go on using stale contents.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        std::memcpy(data + static_cast<size_t>(y) * stride,
                    pixels.data() + static_cast<size_t>(y) * width, sizeof(uint32_t) * width);
    cairo_surface_mark_dirty(surface);
    return CGImage::adopt(surface, 1);
}

}  // namespace

// The parsed GIF together with its composing state. The state is mutable, so even the const calls
// change it, and two threads must not ask one source for pictures at the same time.
struct CGImageSource::Decoded {
    int width = 0, height = 0;
    std::vector<GifFrame> frames;

    // Frames are composed in order onto one canvas; asking for them in order costs one frame
    // each, going back starts again from the first.
    mutable std::vector<uint32_t> canvas;
    mutable std::vector<uint32_t> beforeLast;  // for "restore to previous"
    mutable size_t composed = 0;               // frames drawn onto the canvas so far

    // Settles what the previous frame leaves behind, then draws the next one over it. The canvas
    // must already have its full size and a frame must be left to draw.
    void drawNext() const {
        if (composed > 0) {
            const GifFrame& last = frames[composed - 1];
            // The area of the previous frame becomes transparent, not the background colour named
            // in the file.
            if (last.disposal == DISPOSE_BACKGROUND) {
                clip(last, [&](int x, int y) { canvas[size_t(y) * width + x] = 0; });
            } else if (last.disposal == DISPOSE_PREVIOUS && !beforeLast.empty()) {
                canvas = beforeLast;
            }
        }
        const GifFrame& frame = frames[composed];
        // Saved after the previous frame's disposal and before this frame draws, so the next call
        // can bring back exactly what lay underneath.
        if (frame.disposal == DISPOSE_PREVIOUS) beforeLast = canvas;
        clip(frame, [&](int x, int y) {
            // Canvas coordinates are turned back into frame coordinates: for a frame 5 wide at
            // left 3, the pixel at x = 4 two rows below its top has position 2 x 5 + 1 = 11.
            int index = frame.indices[size_t(y - frame.top) * frame.width + (x - frame.left)];
            // A transparent pixel leaves what earlier frames drew.
            if (index == frame.transparent) return;
            // An index past the end of the palette is drawn as opaque black instead of being read
            // out of bounds.
            canvas[size_t(y) * width + x] =
                index < static_cast<int>(frame.palette.size()) ? frame.palette[index] : 0xFF000000u;
        });
        ++composed;
    }

    // Calls pixel with canvas coordinates for the part of the frame that lies on the canvas; the
    // rest is skipped. On a canvas 100 wide, a frame at left 90 and 20 wide covers columns 90 to
    // 99. A frame wholly outside gives an empty range.
    template <class F>
    void clip(const GifFrame& frame, F&& pixel) const {
        int x0 = std::max(frame.left, 0), y0 = std::max(frame.top, 0);
        int x1 = std::min(frame.left + frame.width, width);
        int y1 = std::min(frame.top + frame.height, height);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) pixel(x, y);
    }

    CGImageRef imageAt(size_t index) const {
        // A frame with neither a colour map of its own nor a global one has no picture to give.
        if (index >= frames.size() || frames[index].palette.empty()) return nullptr;
        // The canvas holds frame composed - 1. After frame 2, asking for 5 draws 3, 4 and 5, while
        // asking for 2 again starts over and draws 0, 1 and 2.
        if (index < composed || canvas.empty()) {
            canvas.assign(static_cast<size_t>(width) * height, 0);
            beforeLast.clear();
            composed = 0;
        }
        while (composed <= index) drawNext();
        return imageFromPixels(canvas, width, height);
    }
};

namespace {

std::unique_ptr<CGImageSource::Decoded> readGif(const std::vector<uint8_t>& data);

// The size is tested first, so that the comparison never reads past short data.
bool isPNG(const std::vector<uint8_t>& data) {
    static constexpr uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return data.size() >= 8 && std::memcmp(data.data(), signature, 8) == 0;
}

bool isGIF(const std::vector<uint8_t>& data) {
    return data.size() >= 6 && (std::memcmp(data.data(), "GIF87a", 6) == 0 ||
                                std::memcmp(data.data(), "GIF89a", 6) == 0);
}

}  // namespace

CGImageSource::CGImageSource() = default;
CGImageSource::~CGImageSource() = default;

// Leaves gif_ empty, which is what makes the other methods read from frames_.
std::shared_ptr<CGImageSource> CGImageSource::withFrames(std::vector<Frame> frames) {
    auto source = std::make_shared<CGImageSource>();
    source->frames_ = std::move(frames);
    return source;
}

size_t CGImageSource::count() const {
    return gif_ ? gif_->frames.size() : frames_.size();
}

CGImageRef CGImageSource::imageAt(size_t index) const {
    if (gif_) return gif_->imageAt(index);
    return index < frames_.size() ? frames_[index].image : nullptr;
}

// None for an index past the end. A GIF frame without a control block still gets its GIF
// dictionary, only with no delay in it.
std::optional<AnyMap> CGImageSource::propertiesAt(size_t index) const {
    if (!gif_) {
        if (index >= frames_.size()) return std::nullopt;
        return frames_[index].properties;
    }
    if (index >= gif_->frames.size()) return std::nullopt;
    const GifFrame& frame = gif_->frames[index];
    AnyMap gif;
    if (frame.delayCentiseconds) {
        double delay = *frame.delayCentiseconds / 100.0;
        gif[kCGImagePropertyGIFUnclampedDelayTime] = delay;
        // Delays of 0 or 1 hundredths of a second are reported as 0.1 s, while 2 hundredths stay
        // 0.02. The unclamped entry keeps the file's number.
        gif[kCGImagePropertyGIFDelayTime] = delay < 0.011 ? 0.1 : delay;
    }
    // The size is that of the canvas, not of the frame's own rectangle, because imageAt returns
    // whole canvases.
    return AnyMap{{kCGImagePropertyGIFDictionary, gif},
                  {kCGImagePropertyPixelWidth, gif_->width},
                  {kCGImagePropertyPixelHeight, gif_->height}};
}

namespace {

// Null means that the file could not be opened or its canvas was refused. Trouble found later ends
// the reading but keeps the frames completed so far, which may be none.
std::unique_ptr<CGImageSource::Decoded> readGif(const std::vector<uint8_t>& data) {
    // The library holds a pointer to this local, so the file must be closed before the function
    // returns.
    MemoryReader reader{data.data(), data.size()};
    int error = 0;
    GifFileType* file = DGifOpen(&reader, readFromMemory, &error);
    if (!file) {
        Console::print(std::string("GIF could not be read: ") + GifErrorString(error));
        return nullptr;
    }
    auto decoded = std::make_unique<CGImageSource::Decoded>();
    decoded->width = file->SWidth;
    decoded->height = file->SHeight;
    // Checked before the canvas size is used for the frame budget or for any allocation.
    if (decoded->width <= 0 || decoded->height <= 0 || decoded->width > CGImageSource::maxSide ||
        decoded->height > CGImageSource::maxSide) {
        Console::print("GIF refused: a canvas of " + std::to_string(decoded->width) + " x " +
                       std::to_string(decoded->height) + " pixels is outside 1 to " +
                       std::to_string(CGImageSource::maxSide) + " on a side");
        DGifCloseFile(file, &error);
        return nullptr;
    }
    const auto global = paletteOf(file->SColorMap);
    const int64_t canvasPixels = int64_t(decoded->width) * decoded->height;
    // The control block that applies to the next picture, when the file gave one.
    GraphicsControlBlock control{};
    bool haveControl = false;
    const char* stopped = nullptr;
    bool done = false;
    // A break inside the switch leaves only the switch; setting stopped or done is what ends the
    // loop.
    while (!done && !stopped) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(file, &record) != GIF_OK) {
            stopped = "the file ends early";
            break;
        }
        switch (record) {
            case EXTENSION_RECORD_TYPE: {
                int code = 0;
                GifByteType* block = nullptr;
                if (DGifGetExtension(file, &code, &block) != GIF_OK) {
                    stopped = "the file ends early";
                    break;
                }
                // The first byte of a block is its length and the content follows it. A graphics
                // control block has four bytes of content, so a shorter one is ignored.
                if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
                    GraphicsControlBlock gcb{};
                    if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) {
                        control = gcb;
                        haveControl = true;
                    }
                }
                // The remaining sub-blocks of any extension are read through to the end, or the
                // next record would be looked for in the middle of this one.
                while (block) {
                    if (DGifGetExtensionNext(file, &block) != GIF_OK) {
                        stopped = "the file ends early";
                        break;
                    }
                }
                break;
            }
            case IMAGE_DESC_RECORD_TYPE: {
                if (DGifGetImageDesc(file) != GIF_OK) {
                    stopped = "the file ends early";
                    break;
                }
                // Each frame is charged as a full canvas, however small its rectangle, and before
                // its indices are allocated. On a 1000 x 1000 canvas the tenth frame brings the
                // sum to 10,000,000. The 64-bit product keeps large canvases from overflowing.
                if (int64_t(decoded->frames.size() + 1) * canvasPixels >
                    CGImageSource::maxTotalPixels) {
                    stopped = "it holds more frames than are decoded";
                    break;
                }
                const GifImageDesc& desc = file->Image;
                GifFrame frame;
                frame.left = desc.Left;
                frame.top = desc.Top;
                frame.width = desc.Width;
                frame.height = desc.Height;
                if (frame.width <= 0 || frame.height <= 0 || frame.width > CGImageSource::maxSide ||
                    frame.height > CGImageSource::maxSide) {
                    stopped = "a frame has an impossible size";
                    break;
                }
                // A frame cut short is dropped whole; it has not been added to the list yet.
                if (!readRaster(file, frame, desc.Interlace)) {
                    stopped = "the file ends early";
                    break;
                }
                // The frame's own colour map wins over the global one.
                frame.palette = desc.ColorMap ? paletteOf(desc.ColorMap) : global;
                if (haveControl) {
                    frame.transparent = control.TransparentColor;
                    frame.disposal = control.DisposalMode;
                    frame.delayCentiseconds = control.DelayTime;
                }
                // A control block applies to one picture only, so the next one starts without
                // delay, transparency or disposal unless it brings its own.
                haveControl = false;
                decoded->frames.push_back(std::move(frame));
                break;
            }
            case TERMINATE_RECORD_TYPE:
                done = true;
                break;
            default:
                stopped = "it holds a record of an unknown kind";
                break;
        }
    }
    if (stopped)
        Console::print("GIF read in part (" + std::to_string(decoded->frames.size()) +
                       " frames): " + stopped);
    DGifCloseFile(file, &error);
    return decoded;
}

}  // namespace

// The kind is told from the leading bytes alone, after the size limit. Data that is neither GIF
// nor PNG gives null without a console line. The options argument is ignored.
CGImageSourceRef CGImageSourceCreateWithData(const std::vector<uint8_t>& data, const AnyMap*) {
    if (data.size() > CGImageSource::maxDataBytes) {
        Console::print("image data refused: " + std::to_string(data.size()) +
                       " bytes is more than an image source reads");
        return nullptr;
    }
    if (isGIF(data)) {
        // A GIF that opened but gave no complete frame still yields a source, with a count of 0.
        auto decoded = readGif(data);
        if (!decoded) return nullptr;
        auto source = std::make_shared<CGImageSource>();
        source->gif_ = std::move(decoded);
        return source;
    }
    if (isPNG(data)) {
        auto image = CGImage::fromPNGData(data, 1);
        if (!image) return nullptr;
        return CGImageSource::withFrames({{image,
                                           {{kCGImagePropertyPixelWidth, image->width()},
                                            {kCGImagePropertyPixelHeight, image->height()}}}});
    }
    return nullptr;
}

// A null source, as returned for refused data, counts as empty here and gives no picture or
// properties below, so callers may pass the result on unchecked.
size_t CGImageSourceGetCount(const CGImageSourceRef& source) {
    return source ? source->count() : 0;
}

CGImageRef CGImageSourceCreateImageAtIndex(const CGImageSourceRef& source, size_t index,
                                           const AnyMap*) {
    return source ? source->imageAt(index) : nullptr;
}

std::optional<AnyMap> CGImageSourceCopyPropertiesAtIndex(const CGImageSourceRef& source,
                                                         size_t index, const AnyMap*) {
    return source ? source->propertiesAt(index) : std::nullopt;
}
