#include "uikit/UIImage.h"

#include <cmath>
#include <map>

#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "uikit/UIScreen.h"

VM_REGISTER_CLASS(UIImage, NSObject) {}

UIImage::UIImage(CGImageRef cgImage, CGFloat scale) : cgImage_(std::move(cgImage)) {
    scale_ = scale > 0 ? scale : (cgImage_ ? cgImage_->scale() : 1);
}

CGSize UIImage::size() const {
    if (!cgImage_) return {};
    return {cgImage_->width() / scale_, cgImage_->height() / scale_};
}

namespace {

// Keyed by full path and scale; a bundle image is read once per run.
std::map<std::string, CGImageRef>& decoded() {
    static std::map<std::string, CGImageRef> cache;
    return cache;
}

CGImageRef load(const std::string& path, CGFloat scale) {
    auto key = path + "#" + std::to_string(scale);
    auto& cache = decoded();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::string error;
    auto image = CGImage::fromPNGFile(path, scale, &error);
    if (!image) {
        Console::print("image could not be read: " + error);
        return nullptr;
    }
    cache[key] = image;
    return image;
}

}  // namespace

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
    auto image = load(*paths[pick], pick);
    if (!image) return nullptr;
    return std::make_shared<UIImage>(image, pick);
}

std::shared_ptr<UIImage> UIImage::contentsOfFile(const std::string& path) {
    // The scale suffix counts here as well.
    CGFloat scale = 1;
    if (path.find("@3x.") != std::string::npos)
        scale = 3;
    else if (path.find("@2x.") != std::string::npos)
        scale = 2;
    auto image = load(path, scale);
    if (!image) return nullptr;
    return std::make_shared<UIImage>(image, scale);
}

std::shared_ptr<UIImage> UIImage::fromData(const std::vector<uint8_t>& pngData, CGFloat scale) {
    auto image = CGImage::fromPNGData(pngData, scale);
    if (!image) return nullptr;
    return std::make_shared<UIImage>(image, scale);
}
