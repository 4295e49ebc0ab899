/*
 * Stores shrunk bitmaps as files and gives them back after checking them. A key pairs a file name
 * with an identity string; reading compares the file's size, header, identity and checksum with
 * what the key asks for, and writing just queues the bitmap. One writer thread takes the whole
 * queue at once, encodes and writes it outside the lock, then trims the folder. The mutex guards
 * the queue, the settings and the state flags. Destruction starts the writer if it has not run
 * yet, lets it empty the queue and joins it.
 */
#include "uikit/BitmapDiskCache.h"

#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "foundation/DispatchQueue.h"
#include "foundation/FileSystem.h"

namespace {

constexpr char kMagic[8] = {'V', 'M', 'B', 'I', 'T', 'M', 'A', 'P'};
// magic, then version, width, height, row length, identity length, a zero, as 32-bit words,
// then the pixels' checksum
constexpr size_t kHeaderBytes = 8 + 6 * 4 + 8;
// No entry is larger than a picture the decoder accepts; a key past this is not stored.
constexpr uint64_t kMaximumPixelBytes = CGImage::maximumPixels * 4;
constexpr size_t kMaximumIdentityBytes = 4096;

// Tells a damaged or cut-short file from a whole one; no attacker is in play. Four lanes of
// 64-bit words, so it costs a small share of reading the file.
uint64_t checksum(const uint8_t* p, size_t n) {
    constexpr uint64_t prime = 1099511628211ull;
    uint64_t lanes[4] = {1469598103934665603ull, 0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full,
                         0x165667b19e3779f9ull};
    size_t i = 0;
    // Whole 32-byte blocks feed the lanes, 8 bytes to each; the rest goes in byte by byte below.
    // For 70 bytes that is two blocks and six single bytes.
    for (; i + 32 <= n; i += 32) {
        for (int k = 0; k < 4; ++k) {
            uint64_t w;
            std::memcpy(&w, p + i + 8 * k, 8);
            const uint64_t x = (lanes[k] ^ w) * prime;
            // Rotates left by 31 bits. Multiplication carries changes upward only, so the rotation
            // brings high bits back down for the next round.
            lanes[k] = (x << 31) | (x >> 33);
        }
    }
    // Starting from the length makes it part of the result, and folding the lanes in one after
    // another makes their order count.
    uint64_t h = n;
    for (uint64_t lane : lanes) h = (h ^ lane) * prime;
    for (; i < n; ++i) h = (h ^ p[i]) * prime;
    return h ^ (h >> 29);
}

uint64_t checksum(const std::string& text) {
    return checksum(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Words go out in the machine's own byte order, and get32() reads them back the same way.
void put32(std::string& out, uint32_t v) {
    out.append(reinterpret_cast<const char*>(&v), 4);
}
void put64(std::string& out, uint64_t v) {
    out.append(reinterpret_cast<const char*>(&v), 8);
}
uint32_t get32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

size_t rowBytes(int widthPx) {
    return static_cast<size_t>(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, widthPx));
}

// Reads exactly n bytes at offset; false on an error or an early end.
bool readAt(int fd, uint8_t* into, size_t n, off_t offset) {
    // pread may return fewer bytes than asked for, so the loop goes on from where it stopped. An
    // interrupted call is repeated; 0 means the file ended early.
    while (n > 0) {
        const ssize_t got = ::pread(fd, into, n, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        into += got;
        n -= static_cast<size_t>(got);
        offset += got;
    }
    return true;
}

// A file name part of the program's own name: letters, digits, '.', '-' and '_' only.
std::string safeName(const std::string& name) {
    std::string out;
    for (char c : name.substr(0, 64)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        out += plain ? c : '_';
    }
    // "My App" becomes "My_App", ".x" becomes "program.x" and an empty name becomes "program".
    return out.empty() || out[0] == '.' ? "program" + out : out;
}

}  // namespace

BitmapDiskCache& BitmapDiskCache::shared() {
    static BitmapDiskCache cache(
        FileSystem::cacheFolder() + "/bitmaps-" + safeName(Bundle::main().programName()),
        32u << 20);
    return cache;
}

BitmapDiskCache::BitmapDiskCache(std::string folder, size_t capacityBytes)
    : folder_(std::move(folder)), capacity_(capacityBytes) {}

BitmapDiskCache::~BitmapDiskCache() {
    // Must come first: the delayed start on the main queue then finds its weak pointer expired and
    // leaves this object alone.
    self_.reset();
    {
        // The flag changes under the lock so that the writer cannot miss it between testing its
        // condition and going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Bitmaps queued within the write delay may have no writer yet; without this call they would
    // be lost.
    startWriting();
    wake_.notify_all();
    if (writer_.joinable()) writer_.join();
}

std::optional<BitmapDiskCache::Key> BitmapDiskCache::keyFor(const std::string& source,
                                                            CGFloat scale, int widthPx,
                                                            int heightPx) const {
    struct stat st {};
    if (widthPx <= 0 || heightPx <= 0 || ::stat(source.c_str(), &st) != 0) return std::nullopt;
    // Cairo answers -1 for a width it cannot handle. As an unsigned product that becomes a value
    // near 2^64, so such a width is turned away here too.
    if (static_cast<uint64_t>(rowBytes(widthPx)) * static_cast<uint64_t>(heightPx) >
        kMaximumPixelBytes)
        return std::nullopt;
    char size[64];
    std::snprintf(size, sizeof size, "%dx%d@%.6g", widthPx, heightPx, scale);
    // The slot names the entry's place: path, then for example "40x30@2".
    const std::string slot = source + "\n" + size;
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "\n%lld bytes\n%lld.%09ld\nv%u",
                  static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                  st.st_mtim.tv_nsec, formatVersion);
    Key key;
    key.identity = slot + stamp;
    if (key.identity.size() > kMaximumIdentityBytes) return std::nullopt;
    char name[24];
    // Only the slot is hashed into the name. A changed source therefore keeps its file name but
    // gets a new identity, and the next write replaces the old entry instead of leaving it beside
    // the new one. Two slots with the same hash share a file, and the identity check in read()
    // tells them apart.
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(checksum(slot)));
    key.file = folder() + "/" + name + suffix;
    key.widthPx = widthPx;
    key.heightPx = heightPx;
    return key;
}

// The field order and sizes here must match the offsets in read(); a changed layout needs a new
// formatVersion, or old files would be read by the new rules.
std::string BitmapDiskCache::encode(const Key& key, const CGImage& bitmap) {
    const size_t stride = static_cast<size_t>(bitmap.bytesPerRow());
    const size_t pixels = stride * static_cast<size_t>(bitmap.height());
    std::string out(kMagic, sizeof kMagic);
    out.reserve(kHeaderBytes + key.identity.size() + pixels);
    put32(out, formatVersion);
    put32(out, static_cast<uint32_t>(bitmap.width()));
    put32(out, static_cast<uint32_t>(bitmap.height()));
    put32(out, static_cast<uint32_t>(stride));
    put32(out, static_cast<uint32_t>(key.identity.size()));
    put32(out, 0);
    put64(out, checksum(bitmap.data(), pixels));
    out += key.identity;
    out.append(reinterpret_cast<const char*>(bitmap.data()), pixels);
    return out;
}

CGImageRef BitmapDiskCache::read(const Key& key, CGFloat bitmapScale) const {
    const size_t stride = rowBytes(key.widthPx);
    const size_t pixels = stride * static_cast<size_t>(key.heightPx);
    const size_t expected = kHeaderBytes + key.identity.size() + pixels;
    // Non-blocking, so that a pipe or a device put in the file's place cannot stall the read.
    const int fd = ::open(key.file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // The size says first whether the file can be what the key asks for: a cut-short or
    // overgrown file, or one of another size, is turned away before anything is read.
    struct stat st {};
    // The check is made on the open descriptor, so it concerns the very file that is read, even if
    // a write renames another into its place meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<uint64_t>(st.st_size) != expected)
        return nullptr;
    std::string head(kHeaderBytes + key.identity.size(), '\0');
    auto* h = reinterpret_cast<uint8_t*>(head.data());
    if (!readAt(fd, h, head.size(), 0)) return nullptr;
    // Offsets: magic 0, version 8, width 12, height 16, row length 20, identity length 24, zero
    // 28, checksum 32, identity 40. The pixels follow the identity.
    if (std::memcmp(h, kMagic, sizeof kMagic) != 0 || get32(h + 8) != formatVersion ||
        get32(h + 12) != static_cast<uint32_t>(key.widthPx) ||
        get32(h + 16) != static_cast<uint32_t>(key.heightPx) || get32(h + 20) != stride ||
        get32(h + 24) != key.identity.size() || get32(h + 28) != 0 ||
        head.compare(kHeaderBytes, std::string::npos, key.identity) != 0)
        return nullptr;
    uint64_t sum;
    std::memcpy(&sum, h + 32, 8);

    auto bitmap = CGImage::create(key.widthPx, key.heightPx, bitmapScale);
    // Pixels are read straight into the bitmap's memory in one run, so its rows must be as long as
    // the file's.
    if (!bitmap || static_cast<size_t>(bitmap->bytesPerRow()) != stride) return nullptr;
    cairo_surface_t* surface = bitmap->cairoSurface();
    cairo_surface_flush(surface);
    uint8_t* into = cairo_image_surface_get_data(surface);
    if (!into || !readAt(fd, into, pixels, static_cast<off_t>(head.size())) ||
        checksum(into, pixels) != sum)
        return nullptr;
    cairo_surface_mark_dirty(surface);
    hits_.fetch_add(1);
    return bitmap;
}

void BitmapDiskCache::write(Key key, CGImageRef bitmap) {
    if (!bitmap || bitmap->width() != key.widthPx || bitmap->height() != key.heightPx) return;
    bool schedule = false;
    {
        std::lock_guard lock(mutex_);
        if (broken_) return;
        // An entry larger than the whole bound could never fit in the folder, so it is not queued.
        if (kHeaderBytes + key.identity.size() +
                static_cast<size_t>(bitmap->bytesPerRow()) * bitmap->height() >
            capacity_)
            return;
        queue_.push_back({std::move(key), std::move(bitmap)});
        // With the writer started, a wake-up is enough. Before that, the first call arms the
        // delayed start and later ones just join the queue.
        if (started_) {
            wake_.notify_one();
            return;
        }
        schedule = !scheduled_;
        scheduled_ = true;
    }
    if (schedule) {
        DispatchQueue::main().asyncAfter(DispatchTime::now() + writeDelay,
                                         [alive = std::weak_ptr<BitmapDiskCache*>(self_)] {
                                             if (auto self = alive.lock()) (*self)->startWriting();
                                         });
    }
}

// Reached from the delayed task, finishWrites() and the destructor, whichever comes first; later
// calls return at once. The new thread waits for the mutex in writeLoop() until writer_ has been
// assigned.
void BitmapDiskCache::startWriting() {
    std::lock_guard lock(mutex_);
    if (started_) return;
    started_ = true;
    try {
        writer_ = std::thread([this] { writeLoop(); });
    } catch (const std::system_error&) {
        broken_ = true;  // no thread: no cache, and nothing waits for one
        queue_.clear();
    }
}

void BitmapDiskCache::finishWrites() {
    startWriting();
    std::unique_lock lock(mutex_);
    wake_.notify_all();
    // An empty queue is not enough, because the writer empties it before it writes the batch;
    // writing_ covers that time. The last condition ends the wait when no thread could be made.
    drained_.wait(lock, [this] { return (queue_.empty() && !writing_) || !writer_.joinable(); });
}

void BitmapDiskCache::writeLoop() {
    std::unique_lock lock(mutex_);
    std::string madeFolder;  // the folder made and cleared of dead writes, once per folder
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Stopping ends the loop only once the queue is empty, which is how the destructor gets
        // the remaining writes made.
        if (queue_.empty()) return;
        std::deque<Pending> batch;
        // Takes everything at once; bitmaps queued during the writing wait for the next round.
        batch.swap(queue_);
        writing_ = true;
        // Copies, because the settings may change while the lock is released.
        const std::string folder = folder_;
        const size_t capacity = capacity_;
        bool broken = broken_;
        lock.unlock();

        // Runs again after setFolder() names another folder. A folder that already exists counts
        // as success.
        if (!broken && madeFolder != folder) {
            // One level only: a cache folder that has gone (the program is ending) stays gone.
            broken = ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST;
            if (!broken) {
                FileSystem::removeStaleTemporaryFiles(folder);
                madeFolder = folder;
            }
        }
        // The first failure ends the batch, and the bitmaps left in it are dropped.
        for (const auto& p : batch) {
            if (broken) break;
            broken = !FileSystem::writeFileAtomically(p.key.file, encode(p.key, *p.bitmap), false);
        }
        if (!broken) FileSystem::trimFolder(folder, suffix, capacity);
        batch.clear();  // the bitmaps go outside the lock

        lock.lock();
        // Setting broken_ once keeps the message to one per failure, and write() then stops
        // queueing until setFolder() clears the flag.
        if (broken && !broken_) {
            broken_ = true;
            queue_.clear();
            // Said on the main thread, unless the program is ending (a test's folder is gone).
            if (!stopping_)
                DispatchQueue::main().async([folder] {
                    Console::print("shrunk pictures are not kept: " + folder +
                                   " cannot be written");
                });
        }
        // Cleared under the lock before the notification, so finishWrites() sees the finished
        // state when it wakes.
        writing_ = false;
        drained_.notify_all();
    }
}

void BitmapDiskCache::setFolder(std::string folder) {
    std::lock_guard lock(mutex_);
    folder_ = std::move(folder);
    broken_ = false;
}

std::string BitmapDiskCache::folder() const {
    std::lock_guard lock(mutex_);
    return folder_;
}

void BitmapDiskCache::setCapacity(size_t bytes) {
    // The new bound applies to the next write() and to the trim after the writer's next batch.
    std::lock_guard lock(mutex_);
    capacity_ = bytes;
}
