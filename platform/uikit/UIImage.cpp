#include "uikit/UIImage.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <list>
#include <map>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "uikit/BitmapDiskCache.h"
#include "uikit/UIScreen.h"

VM_REGISTER_CLASS(UIImage, NSObject) {}

UIImage::UIImage(CGImageRef cgImage, CGFloat scale) : cgImage_(std::move(cgImage)) {
    scale_ = scale > 0 ? scale : (cgImage_ ? cgImage_->scale() : 1);
    if (cgImage_) {
        pixelWidth_ = cgImage_->width();
        pixelHeight_ = cgImage_->height();
    }
}

CGSize UIImage::size() const {
    if (pixelWidth_ <= 0 || pixelHeight_ <= 0) return {};
    return {pixelWidth_ / scale_, pixelHeight_ / scale_};
}

namespace {

// Bitmaps decoded from files, by file, scale and decoded size. The list holds the most recently
// used first and owns them up to the byte limit; the index finds any bitmap still alive, held
// by the list or by a picture that shows it.
class DecodedCache {
public:
    static DecodedCache& shared() {
        static DecodedCache cache;
        return cache;
    }

    CGImageRef find(const std::string& key) {
        if (auto it = byKey_.find(key); it != byKey_.end()) {
            if (auto image = it->second.image.lock()) {
                keep(key, image);
                return image;
            }
            byKey_.erase(it);
        }
        return nullptr;
    }

    void insert(const std::string& key, const CGImageRef& image) {
        byKey_[key].image = image;
        keep(key, image);
        if (++insertions_ % 64 == 0) dropDeadKeys();
    }

    size_t bytes() const { return bytes_; }
    size_t limit() const { return limit_; }
    void setLimit(size_t bytes) {
        limit_ = bytes;
        trim();
    }
    void clear() {
        recent_.clear();
        for (auto& [key, entry] : byKey_) entry.inList = false;
        bytes_ = 0;
        dropDeadKeys();
    }

private:
    struct Held {
        std::string key;
        CGImageRef image;
        size_t bytes;
    };
    struct Entry {
        std::weak_ptr<CGImage> image;
        bool inList = false;
        std::list<Held>::iterator held;  // where in the list, while inList
    };

    static size_t sizeOf(const CGImage& image) {
        return static_cast<size_t>(image.bytesPerRow()) * image.height();
    }

    // Moves the bitmap to the front of the list, adding it there if it was not held.
    void keep(const std::string& key, const CGImageRef& image) {
        Entry& entry = byKey_[key];
        if (entry.inList) {
            recent_.splice(recent_.begin(), recent_, entry.held);
            return;
        }
        const size_t n = sizeOf(*image);
        if (n > limit_) return;  // larger than the whole cache: only its holders keep it
        recent_.push_front({key, image, n});
        entry.held = recent_.begin();
        entry.inList = true;
        bytes_ += n;
        trim();
    }

    void trim() {
        while (bytes_ > limit_ && !recent_.empty()) {
            Held& last = recent_.back();
            bytes_ -= last.bytes;
            if (auto it = byKey_.find(last.key); it != byKey_.end()) it->second.inList = false;
            recent_.pop_back();
        }
    }

    void dropDeadKeys() {
        for (auto it = byKey_.begin(); it != byKey_.end();) {
            if (!it->second.inList && it->second.image.expired())
                it = byKey_.erase(it);
            else
                ++it;
        }
    }

    std::list<Held> recent_;
    std::unordered_map<std::string, Entry> byKey_;
    size_t bytes_ = 0;
    size_t limit_ = 16u << 20;  // a round's worth of cards at 2x, half a round's at 3x
    size_t insertions_ = 0;
};

std::string cacheKey(const std::string& path, CGFloat scale, int w, int h) {
    return path + "#" + std::to_string(scale) + "#" + std::to_string(w) + "x" + std::to_string(h);
}

// Reads the pixel size from a PNG file's header. False when the file is not a PNG.
bool readPNGSize(const std::string& path, int& width, int& height, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24];
    if (!in || !in.read(reinterpret_cast<char*>(h), sizeof h)) {
        error = path + ": cannot be read as a picture";
        return false;
    }
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(h, signature, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) {
        error = path + ": not a PNG picture";
        return false;
    }
    auto be32 = [](const unsigned char* p) {
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    };
    uint32_t w = be32(h + 16), hh = be32(h + 20);
    if (w == 0 || hh == 0) {
        error = path + ": the picture's size is out of range";
        return false;
    }
    // Refused here, before any pixels are decoded, by the same rule the decoder keeps.
    if (!CGImage::withinDecodeLimits(w, hh, path, &error)) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(hh);
    return true;
}

CGImageRef decodeWhole(const std::string& path, CGFloat scale) {
    auto key = cacheKey(path, scale, 0, 0);
    auto& cache = DecodedCache::shared();
    if (auto image = cache.find(key)) return image;
    std::string error;
    auto image = CGImage::fromPNGFile(path, scale, &error);
    if (!image) {
        Console::print("image could not be read: " + error);
        return nullptr;
    }
    cache.insert(key, image);
    return image;
}

// A picture is decoded smaller only when that saves a good part of its pixels.
constexpr double kShrinkBelow = 0.75;

std::shared_ptr<UIImage> fromFile(const std::string& path, CGFloat scale) {
    int w = 0, h = 0;
    std::string error;
    if (!readPNGSize(path, w, h, error)) {
        Console::print("image could not be read: " + error);
        return nullptr;
    }
    return std::make_shared<UIImage>(path, w, h, scale);
}

}  // namespace

UIImage::UIImage(std::string path, int widthPx, int heightPx, CGFloat scale)
    : path_(std::move(path)), pixelWidth_(widthPx), pixelHeight_(heightPx), scale_(scale) {}

const CGImageRef& UIImage::cgImage() const {
    if (!cgImage_ && !path_.empty() && !failed_) {
        cgImage_ = decodeWhole(path_, scale_);
        failed_ = !cgImage_;
    }
    return cgImage_;
}

namespace {

// The pixels per point of a picture of this scale shrunk to this width.
CGFloat shrunkScale(CGFloat scale, int widthPx, int pixelWidth) {
    return scale * (static_cast<CGFloat>(widthPx) / pixelWidth);
}

// The whole picture drawn at the smaller size; null when no bitmap of that size can be made.
CGImageRef shrink(const CGImage& whole, int widthPx, int heightPx, int pixelWidth, int pixelHeight,
                  CGFloat scale) {
    const CGFloat sx = static_cast<CGFloat>(widthPx) / pixelWidth;
    auto small = CGImage::create(widthPx, heightPx, shrunkScale(scale, widthPx, pixelWidth));
    if (!small) return nullptr;
    cairo_t* cr = cairo_create(small->cairoSurface());
    cairo_scale(cr, sx, static_cast<CGFloat>(heightPx) / pixelHeight);
    cairo_set_source_surface(cr, whole.cairoSurface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(small->cairoSurface());
    return small;
}

}  // namespace

bool UIImage::decodesSmaller(int widthPx, int heightPx) const {
    return !path_.empty() && !failed_ && widthPx > 0 && heightPx > 0 &&
           widthPx < pixelWidth_ * kShrinkBelow && heightPx < pixelHeight_ * kShrinkBelow;
}

CGImageRef UIImage::bitmapForPixelSize(int widthPx, int heightPx) const {
    if (!decodesSmaller(widthPx, heightPx)) return cgImage();
    if (sized_ && sized_->width() == widthPx && sized_->height() == heightPx) return sized_;
    auto key = cacheKey(path_, scale_, widthPx, heightPx);
    auto& cache = DecodedCache::shared();
    if (auto image = cache.find(key)) return sized_ = image;
    // A launch before this one may have shrunk it already: a small read instead of a decode.
    auto& disk = BitmapDiskCache::shared();
    auto diskKey = disk.keyFor(path_, scale_, widthPx, heightPx);
    if (diskKey) {
        if (auto stored = disk.read(*diskKey, shrunkScale(scale_, widthPx, pixelWidth_))) {
            cache.insert(key, stored);
            return sized_ = stored;
        }
    }
    // The whole decode lives only as long as it takes to shrink it, unless something holds it.
    auto whole = cgImage_ ? cgImage_ : cache.find(cacheKey(path_, scale_, 0, 0));
    if (!whole) {
        std::string error;
        whole = CGImage::fromPNGFile(path_, scale_, &error);
        if (!whole) {
            Console::print("image could not be read: " + error);
            failed_ = true;
            return nullptr;
        }
    }
    auto small = shrink(*whole, widthPx, heightPx, pixelWidth_, pixelHeight_, scale_);
    if (!small) return whole;
    cache.insert(key, small);
    if (diskKey) disk.write(std::move(*diskKey), small);
    return sized_ = small;
}

void UIImage::prepareBitmaps(const std::vector<PixelSizeRequest>& requests) {
    struct Job {
        const UIImage* image;  // the first that asked; the others share the result
        std::string key;
        bool smaller;
        int widthPx, heightPx;
        CGImageRef whole, made;
        std::string error;
        std::optional<BitmapDiskCache::Key> diskKey;
        bool fromDisk = false;  // made is a bitmap an earlier launch stored
        bool failed() const { return !whole && !fromDisk; }
    };
    auto& disk = BitmapDiskCache::shared();
    auto& cache = DecodedCache::shared();
    std::vector<Job> jobs;
    std::vector<std::pair<const UIImage*, size_t>> askers;
    std::unordered_map<std::string, size_t> byKey;
    for (const auto& r : requests) {
        const UIImage* image = r.image;
        if (!image || image->path_.empty() || image->failed_) continue;
        const bool smaller = image->decodesSmaller(r.widthPx, r.heightPx);
        std::string key;
        CGImageRef whole;
        if (smaller) {
            if (image->sized_ && image->sized_->width() == r.widthPx &&
                image->sized_->height() == r.heightPx)
                continue;
            key = cacheKey(image->path_, image->scale_, r.widthPx, r.heightPx);
            if (auto found = cache.find(key)) {
                image->sized_ = found;
                continue;
            }
            whole = image->cgImage_ ? image->cgImage_
                                    : cache.find(cacheKey(image->path_, image->scale_, 0, 0));
        } else {
            if (image->cgImage_) continue;
            key = cacheKey(image->path_, image->scale_, 0, 0);
            if (auto found = cache.find(key)) {
                image->cgImage_ = found;
                continue;
            }
        }
        auto [it, added] = byKey.emplace(key, jobs.size());
        if (added) {
            jobs.push_back({image, key, smaller, r.widthPx, r.heightPx, whole, nullptr, {}, {}});
        }
        askers.emplace_back(image, it->second);
    }
    // One picture is left to its first draw, as before: no thread pays for itself there.
    if (jobs.size() < 2) return;

    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < jobs.size();) {
            Job& job = jobs[i];
            const UIImage& image = *job.image;
            if (job.smaller) {
                job.diskKey = disk.keyFor(image.path_, image.scale_, job.widthPx, job.heightPx);
                if (job.diskKey) {
                    job.made = disk.read(*job.diskKey,
                                         shrunkScale(image.scale_, job.widthPx, image.pixelWidth_));
                    job.fromDisk = job.made != nullptr;
                    if (job.fromDisk) continue;
                }
            }
            if (!job.whole) job.whole = CGImage::fromPNGFile(image.path_, image.scale_, &job.error);
            if (!job.whole) continue;
            job.made = job.smaller ? shrink(*job.whole, job.widthPx, job.heightPx,
                                            image.pixelWidth_, image.pixelHeight_, image.scale_)
                                   : job.whole;
        }
    };
    const size_t helpers = std::min<size_t>(
        {jobs.size() - 1, std::max(1u, std::thread::hardware_concurrency()) - 1, 7});
    std::vector<std::thread> threads;
    for (size_t i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer hands; this thread takes what is left
        }
    }
    work();
    for (auto& t : threads) t.join();

    // Back on this thread: into the cache and the pictures, as a draw would have put them.
    for (Job& job : jobs) {
        if (job.failed()) {
            Console::print("image could not be read: " + job.error);
            continue;
        }
        if (!job.made) continue;
        cache.insert(job.key, job.made);
        if (job.smaller && !job.fromDisk && job.diskKey) disk.write(*job.diskKey, job.made);
    }
    for (auto [image, index] : askers) {
        const Job& job = jobs[index];
        if (job.failed()) {
            image->failed_ = true;
        } else if (!job.made) {
            continue;  // no bitmap of that size: the draw shows the whole picture, as before
        } else if (job.smaller) {
            image->sized_ = job.made;
        } else {
            image->cgImage_ = job.made;
        }
    }
}

void UIImage::setDecodedCacheLimit(size_t bytes) {
    DecodedCache::shared().setLimit(bytes);
}
size_t UIImage::decodedCacheLimit() {
    return DecodedCache::shared().limit();
}
size_t UIImage::decodedCacheBytes() {
    return DecodedCache::shared().bytes();
}
void UIImage::clearDecodedCache() {
    DecodedCache::shared().clear();
}

std::shared_ptr<UIImage> UIImage::named(const std::string& name) {
    std::string base = name;
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0)
        base.resize(base.size() - 4);
    if (base.empty()) return nullptr;
    auto& bundle = Bundle::main();
    int wanted = static_cast<int>(std::lround(UIScreen::main()->scale()));
    std::optional<std::string> paths[4];
    paths[1] = bundle.path(base, "png");
    paths[2] = bundle.path(base + "@2x", "png");
    paths[3] = bundle.path(base + "@3x", "png");
    int pick = 0;
    if (wanted >= 1 && wanted <= 3 && paths[wanted]) {
        pick = wanted;
    } else {
        for (int s = 3; s >= 1 && !pick; --s)
            if (paths[s]) pick = s;
    }
    if (!pick) return nullptr;
    auto image = fromFile(*paths[pick], pick);
    if (image) image->name_ = base;
    return image;
}

std::shared_ptr<UIImage> UIImage::contentsOfFile(const std::string& path) {
    // The scale suffix counts here as well.
    CGFloat scale = 1;
    if (path.find("@3x.") != std::string::npos)
        scale = 3;
    else if (path.find("@2x.") != std::string::npos)
        scale = 2;
    return fromFile(path, scale);
}

std::shared_ptr<UIImage> UIImage::fromData(const std::vector<uint8_t>& pngData, CGFloat scale) {
    auto image = CGImage::fromPNGData(pngData, scale);
    if (!image) return nullptr;
    return std::make_shared<UIImage>(image, scale);
}
