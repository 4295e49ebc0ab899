/*
 * Keeps decoded pictures in a list ordered by last use, with a map from link to list position so
 * that a lookup needs no walk.
 */
#include "hosted/ImageMemoryCache.h"

#include "uikit/UIImage.h"

std::size_t ImageMemoryCache::costOf(const UIImage& image) {
    const auto& bitmap = image.cgImage();
    if (!bitmap) return 0;
    return static_cast<std::size_t>(bitmap->bytesPerRow()) *
           static_cast<std::size_t>(bitmap->height());
}

std::shared_ptr<UIImage> ImageMemoryCache::find(const std::string& key) {
    auto it = byKey_.find(key);
    if (it == byKey_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, it->second);
    return it->second->image;
}

void ImageMemoryCache::insert(const std::string& key, const std::shared_ptr<UIImage>& image) {
    if (!image) return;
    // The old entry goes even when the new picture then proves too large to keep.
    if (auto it = byKey_.find(key); it != byKey_.end()) remove(it->second);
    const std::size_t cost = costOf(*image);
    // Without this check a picture over the budget would empty the whole cache and still not fit.
    // With capacity 100, 80 used and cost 30, entries leave from the back until at most 70 remain.
    if (cost > capacity_) return;
    while (bytes_ + cost > capacity_ && !entries_.empty()) remove(std::prev(entries_.end()));
    entries_.push_front({key, image, cost});
    byKey_[key] = entries_.begin();
    bytes_ += cost;
}

void ImageMemoryCache::remove(std::list<Entry>::iterator it) {
    bytes_ -= it->bytes;
    // The key is read from the entry itself, so the map is cleared before the list node is freed.
    byKey_.erase(it->key);
    entries_.erase(it);
}
