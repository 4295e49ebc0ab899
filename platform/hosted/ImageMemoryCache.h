#pragma once
// The image loader's decoded pictures, by link, least recently used first out once their
// pixels pass a byte budget. A picture larger than the whole budget is not kept. Main thread
// only. (UIImage keeps the bundle's pictures in a cache of its own.)

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <string>

class UIImage;

class ImageMemoryCache {
public:
    explicit ImageMemoryCache(std::size_t capacityBytes) : capacity_(capacityBytes) {}

    std::shared_ptr<UIImage> find(const std::string& key);
    void insert(const std::string& key, const std::shared_ptr<UIImage>& image);

    static std::size_t costOf(const UIImage& image);

private:
    struct Entry {
        std::string key;
        std::shared_ptr<UIImage> image;
        std::size_t bytes;
    };
    void remove(std::list<Entry>::iterator it);

    std::size_t capacity_;
    std::size_t bytes_ = 0;
    std::list<Entry> entries_;  // most recently used first
    std::map<std::string, std::list<Entry>::iterator> byKey_;
};
