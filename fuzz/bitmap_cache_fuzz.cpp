// A stored shrunk picture read from any file: it never crashes, and only a whole, unchanged
// entry for the key gives a bitmap, the very one it was written from.

#include "FuzzSupport.h"
#include "uikit/BitmapDiskCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto folder = fuzzsupport::freshFolder("bitmap_cache");
    // A fixed key, so the seeds stay entries of it from one run to the next.
    BitmapDiskCache::Key key;
    key.file = (folder / "entry.bitmap").string();
    key.identity = "fuzz";
    key.widthPx = 8;
    key.heightPx = 8;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzzsupport::writeFile(key.file, bytes);
    BitmapDiskCache cache(folder.string(), 1 << 20);
    if (auto bitmap = cache.read(key, 1)) {
        fuzzsupport::check(bitmap->width() == 8 && bitmap->height() == 8, "the key's size");
        fuzzsupport::check(BitmapDiskCache::encode(key, *bitmap) == bytes,
                           "only a whole entry is read");
    }
    return 0;
}
