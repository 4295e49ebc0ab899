// UIImage's animated images and the GIF reading that makes them (the image I/O stand-in
// decodes; this file turns frames and delays into one animated image).

#include <algorithm>
#include <cmath>
#include <fstream>

#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "foundation/DispatchQueue.h"
#include "foundation/URL.h"
#include "imageio/CGImageSource.h"
#include "uikit/UIImage.h"

// ---- animated images ------------------------------------------------------------------------

std::shared_ptr<UIImage> UIImage::animatedImage(const std::vector<std::shared_ptr<UIImage>>& with,
                                                double duration) {
    std::vector<FrameRun> runs;
    for (const auto& image : with) {
        if (!image) continue;
        // Runs join by pointer identity and only between neighbours: A, A, B, A becomes A twice, B
        // once, A once. Skipped nulls do not break a run.
        if (!runs.empty() && runs.back().image == image) {
            ++runs.back().count;
        } else {
            runs.push_back({image, 1});
        }
    }
    return animatedImage(std::move(runs), duration);
}

std::shared_ptr<UIImage> UIImage::animatedImage(std::vector<FrameRun> runs, double duration) {
    std::erase_if(runs, [](const FrameRun& r) { return !r.image || r.count <= 0; });
    // Written as a negation so that NaN, which fails every comparison, is refused too; infinity
    // needs the separate test.
    if (runs.empty() || !(duration > 0) || !std::isfinite(duration)) return nullptr;
    const auto& first = runs.front().image;
    // Asking for the first picture's bitmap decodes it now if it comes from a file. The new image
    // gets no path, so it could not decode one later.
    auto image = std::make_shared<UIImage>(first->cgImage(), first->scale());
    // Summed before the runs are moved away below, after which the local list can no longer be
    // relied on.
    for (const auto& r : runs) image->frameCount_ += r.count;
    image->frameRuns_ = std::move(runs);
    image->duration_ = duration;
    return image;
}

std::vector<std::shared_ptr<UIImage>> UIImage::images() const {
    std::vector<std::shared_ptr<UIImage>> all;
    all.reserve(static_cast<size_t>(frameCount_));
    // Repeats share one picture by pointer, so a long run costs pointers here, not bitmaps.
    for (const auto& r : frameRuns_) all.insert(all.end(), static_cast<size_t>(r.count), r.image);
    return all;
}

// ---- GIF --------------------------------------------------------------------------------------

namespace {

// The completion slot belongs to the class, not to an image: one for the whole program, keyed
// by the address of this variable (its text plays no part in the lookup).
const char* const gifCompletionHandlerKey = "gifCompletionHandler";

// Wraps a std::function in an NSObject so that it can be stored as an associated object and
// recognized by type when read back.
class CompletionBlock : public NSObject {
public:
    VM_CLASS(CompletionBlock, NSObject)
    explicit CompletionBlock(std::function<void()> work = nullptr) : block(std::move(work)) {}
    std::function<void()> block;
};

}  // namespace

VM_REGISTER_CLASS(CompletionBlock, NSObject) {}

namespace {

// Stands in for the class as the holder of the completion slot; created on first use and kept
// until the program ends.
NSObject& imageClassObject() {
    static auto object = std::make_shared<NSObject>();
    return *object;
}

// Hands out a copy and leaves the slot filled, so a completion stays in force for later images
// until gif(name, completion) replaces it.
std::function<void()> storedCompletion() {
    auto box = imageClassObject().associatedObject(&gifCompletionHandlerKey).as<CompletionBlock>();
    return box ? box->block : nullptr;
}

// Gives a frame's delay in seconds, between 0.1 and the cap. An unclamped delay of exactly 0 sends
// the lookup to the plain one: 0 with a plain 0.05 gives 0.1, while an unclamped 2 stays 2.
double frameDelay(const std::shared_ptr<CGImageSource>& source, size_t index) {
    double delay = 0.1;
    auto properties = CGImageSourceCopyPropertiesAtIndex(source, index);
    const AnyMap* gif = nullptr;
    if (properties) {
        auto it = properties->find(kCGImagePropertyGIFDictionary);
        if (it != properties->end()) gif = it->second.asMap();
    }
    if (gif) {
        auto find = [gif](const char* key) -> Any {
            auto it = gif->find(key);
            return it == gif->end() ? Any() : it->second;
        };
        Any value = find(kCGImagePropertyGIFUnclampedDelayTime);
        if (value.isNumber() && *value.asReal() == 0) value = find(kCGImagePropertyGIFDelayTime);
        // NaN has to be caught here, because std::max and std::min would both pass it through and
        // its conversion to an integer weight would be undefined.
        if (value.isNumber() && !std::isnan(*value.asReal()))
            delay = std::max(*value.asReal(), 0.1);
    }
    // A cap on the delay keeps every weight, and any sum of them the memory can hold frames
    // for, well inside 64 bits.
    return std::min(delay, UIImage::maxGifFrameDelay);
}

}  // namespace

int64_t UIImage::gcdForArray(const std::vector<int64_t>& array) {
    if (array.empty()) return 1;
    auto magnitude = [](int64_t v) {
        // Negating in unsigned arithmetic also works for INT64_MIN, whose magnitude does not fit
        // in int64_t.
        return v < 0 ? uint64_t(0) - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    };
    // Folds Euclid's algorithm over the list; meeting the first value again in the loop changes
    // nothing. For 50, 75, 100 the divisor goes 50, 25, 25.
    uint64_t g = magnitude(array.front());
    for (int64_t value : array) {
        uint64_t a = std::max(g, magnitude(value)), b = std::min(g, magnitude(value));
        // A zero divides nothing: the other value is the divisor.
        while (b != 0) {
            uint64_t r = a % b;
            a = b;
            b = r;
        }
        g = a;
    }
    // Only a magnitude of 2^63 exceeds the signed range, and it is lowered to INT64_MAX.
    return static_cast<int64_t>(std::min<uint64_t>(g, INT64_MAX));
}

std::shared_ptr<UIImage> UIImage::animatedImageWithSource(
    const std::shared_ptr<CGImageSource>& source) {
    const size_t n = CGImageSourceGetCount(source);
    std::vector<std::shared_ptr<UIImage>> frames;
    std::vector<int64_t> weights;
    for (size_t i = 0; i < n; ++i) {
        auto cg = CGImageSourceCreateImageAtIndex(source, i);
        // A frame that gives no picture is skipped together with its delay, which keeps frames and
        // weights matched by index.
        if (!cg) continue;
        frames.push_back(std::make_shared<UIImage>(cg));
        weights.push_back(static_cast<int64_t>(frameDelay(source, i) * 500));
    }
    const int64_t g = gcdForArray(weights);
    std::vector<FrameRun> runs;
    int64_t sum = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        // Weights 50, 75 and 100 have divisor 25, so the frames take 2, 3 and 4 places. The sum
        // 225 gives 0.45 s, or 0.05 s for each of the nine places. The divisor cannot be 0, since
        // the shortest delay already weighs 50.
        runs.push_back({frames[i], weights[i] / g});
        sum += weights[i];
    }
    const double duration = static_cast<double>(sum) / 500;
    auto image = animatedImage(std::move(runs), duration);
    if (auto completion = storedCompletion())
        DispatchQueue::main().asyncAfter(DispatchTime::now() + duration, completion);
    return image;
}

std::shared_ptr<UIImage> UIImage::gif(const std::vector<uint8_t>& data) {
    auto source = CGImageSourceCreateWithData(data);
    if (!source) return nullptr;
    return animatedImageWithSource(source);
}

std::shared_ptr<UIImage> UIImage::gif(const URL& url) {
    if (!url.isFileURL()) {
        Console::print("GIF not read: only local files are, not " + url.absoluteString());
        return nullptr;
    }
    // Opened at the end so that tellg() gives the file's size, which is checked before memory is
    // allocated; reading then needs the seek back to the start.
    std::ifstream in(url.path(), std::ios::binary | std::ios::ate);
    if (!in) return nullptr;
    auto size = static_cast<std::streamoff>(in.tellg());
    if (size < 0 || static_cast<uint64_t>(size) > CGImageSource::maxDataBytes) {
        Console::print("GIF not read: " + url.path() + " is larger than an image source reads");
        return nullptr;
    }
    std::vector<uint8_t> data(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(data.data()), size)) return nullptr;
    return gif(data);
}

std::shared_ptr<UIImage> UIImage::gif(const std::string& name, std::function<void()> completion) {
    auto path = Bundle::main().path(name, "gif");
    if (!path) return nullptr;
    // Must come before the file is read, because animatedImageWithSource, reached through the URL
    // and data overloads, takes the completion from the slot. An empty completion clears an
    // earlier one, and the slot keeps its new content even if reading then fails.
    imageClassObject().setAssociatedObject(
        &gifCompletionHandlerKey,
        completion ? Any(std::make_shared<CompletionBlock>(std::move(completion))) : Any(),
        AssociationPolicy::retain);
    return gif(URL::fileURL(*path));
}
