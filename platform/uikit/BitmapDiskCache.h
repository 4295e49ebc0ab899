#pragma once
// Pictures shrunk to the size they are shown at, kept on disk from one launch to the next, so
// a later start reads a small bitmap instead of decoding a large PNG and shrinking it.
//
// One file per picture, pixel size and scale, in a folder of the program's own under the
// user's cache folder: a header (magic, format version, width, height, row length, a checksum
// of the pixels, the entry's identity) and the pixels as they are in memory. The identity
// holds the source's path, size and modification time, so a changed picture misses and its
// entry is written again. A file that fails any check counts as missing and is replaced by the
// next write; it is never drawn.
//
// Reads are small local reads, made wherever the PNG read they replace was made (the main
// thread or the picture workers). Writes are queued and made on a thread of their own, from a
// moment after the first frame (or when the program ends, for what is still queued), each one
// atomic (a temporary file renamed into place), and after them the oldest entries go until the
// folder fits its byte bound. A folder that cannot be written means no cache, said once.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "coregraphics/CGImage.h"

class BitmapDiskCache {
public:
    // What one entry stands for. Made by keyFor, which looks at the source file.
    struct Key {
        std::string file;      // the entry's file: one per source, pixel size and scale
        std::string identity;  // everything the pixels depend on
        int widthPx = 0, heightPx = 0;
    };
    static constexpr uint32_t formatVersion = 1;
    static constexpr const char* suffix = ".bitmap";
    // Seconds after the first write is asked for before writing starts: past the first frame.
    static constexpr double writeDelay = 0.5;

    // The program's own: "bitmaps-<program>" in the user's cache folder, 32 MB.
    static BitmapDiskCache& shared();
    BitmapDiskCache(std::string folder, size_t capacityBytes);
    ~BitmapDiskCache();  // makes the writes still queued
    BitmapDiskCache(const BitmapDiskCache&) = delete;
    BitmapDiskCache& operator=(const BitmapDiskCache&) = delete;

    // None when the source cannot be looked at (then nothing is read or written for it).
    std::optional<Key> keyFor(const std::string& source, CGFloat scale, int widthPx,
                              int heightPx) const;
    // The stored bitmap, with this scale; null when there is none or its file fails a check.
    // Any thread.
    CGImageRef read(const Key& key, CGFloat bitmapScale) const;
    // Queues the bitmap for writing. Main thread.
    void write(Key key, CGImageRef bitmap);
    // Makes the queued writes now and returns when they are done.
    void finishWrites();

    // Settings for tests; finish the writes first.
    void setFolder(std::string folder);
    std::string folder() const;
    void setCapacity(size_t bytes);
    // Reads that gave a bitmap, since the start.
    size_t hits() const { return hits_.load(); }

    // The entry's file as write() makes it.
    static std::string encode(const Key& key, const CGImage& bitmap);

private:
    struct Pending {
        Key key;
        CGImageRef bitmap;
    };
    void startWriting();
    void writeLoop();

    mutable std::mutex mutex_;
    std::condition_variable wake_, drained_;
    std::string folder_;
    size_t capacity_;
    std::deque<Pending> queue_;
    bool writing_ = false;  // a write is being made outside the lock
    bool started_ = false, scheduled_ = false, stopping_ = false, broken_ = false;
    std::thread writer_;
    mutable std::atomic<size_t> hits_{0};
    // Alive as long as this cache: the delayed start finds out through it whether it still is.
    std::shared_ptr<BitmapDiskCache*> self_ = std::make_shared<BitmapDiskCache*>(this);
};
