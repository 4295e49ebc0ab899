#pragma once
// Loads a picture from a link into an image view: http(s) hosts, file:// addresses and
// bundle:<path> links alike. The completion runs exactly once, on the main queue and never
// inside the call itself, with the picture or with none (a missing or unusable link included).
//
// Where a picture comes from, first match wins: the memory cache (decoded pictures, bounded by
// bytes), then for http(s) links the disk cache in the user's cache folder (the bytes as they
// came, bounded, see ImageDiskCache), then the link itself through HttpClient with the hosted
// services' time-outs. Reading and decoding run on the loader's two workers, never on the main
// thread. Two loads of one link at once share one request. A newer load into the same image
// view wins: the older one's completion still runs, with none and a cancelled error, and leaves
// the view alone.
//
// Refused, each with one console line and the completion with none: bodies over the byte
// limit, pictures over the side limit (read from the header, before decoding), anything that
// is not a PNG, JPEG, GIF or WebP picture, a status outside 2xx, an unreachable host.
//
// Links into this machine (file and bundle) are taken only while the hosted document database
// is itself a local folder (or none is configured), unless the options say otherwise: a
// document served by a host must not make the program read files of its choosing.
//
// A link whose file name ends in @2x or @3x (before the extension) gives a picture of that
// scale; others are at scale 1.
//
// Main thread only, apart from the workers it runs itself.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/URL.h"
#include "hosted/HostedError.h"

class UIImage;
class UIImageView;

class ImageLoader {
public:
    enum class CacheType { none, disk, memory };
    using Completion =
        std::function<void(std::shared_ptr<UIImage> image, std::optional<HostedError> error,
                           CacheType cacheType, std::optional<URL> url)>;

    struct Options {
        std::size_t maxBodyBytes = 4 * 1024 * 1024;
        int maxSide = 4096;  // pixels
        std::size_t memoryBytes = 8 * 1024 * 1024;
        std::size_t diskBytes = 32 * 1024 * 1024;
        double diskMaxAgeSeconds = 7 * 24 * 3600;
        // Empty: <cache folder>/images, looked up at each load (tests and the driver move it).
        std::string diskFolder;
        // None: the hosted services' configured time-outs.
        std::optional<double> connectTimeoutSeconds, timeoutSeconds;
        // None: file and bundle links only while the document database is a local folder.
        std::optional<bool> allowLocalLinks;
    };

    // The program's loader, with the default options.
    static ImageLoader& shared();

    ImageLoader();
    explicit ImageLoader(Options options);
    // Shuts down; completions still queued come back (cancelled) through the main queue.
    ~ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    // The view shows the placeholder at once and the picture when it came; a failed load
    // leaves the placeholder.
    void setImage(const std::shared_ptr<UIImageView>& imageView, const std::optional<URL>& url,
                  const std::shared_ptr<UIImage>& placeholder, Completion completion);
    // The same without a view.
    void loadImage(const std::optional<URL>& url, Completion completion);

    // Ends the transfers in flight and waits for the workers; every load not finished yet
    // completes with a cancelled error. Loading works again afterwards.
    void shutdown();
    // shutdown(), then forgets the loads whose results the main queue has not delivered yet
    // (a run loop reset between tests drops them) and empties the memory cache.
    void reset();

    // Loads whose completion has not run yet.
    std::size_t pendingLoads() const;

    const Options& options() const { return options_; }
    std::string diskFolder() const;

private:
    struct Job {
        std::string key;  // the link as given
        std::string fetchAddress;
        bool remote = false;  // http(s): through the disk cache
        double scale = 1;
        std::string diskFolder;
        double connectTimeoutSeconds = 5, timeoutSeconds = 10;
    };
    struct Core;
    struct Outcome;

    void start(const std::shared_ptr<UIImageView>& view, const std::optional<URL>& url,
               Completion completion);
    void enqueue(Job job);
    void workerLoop();
    Outcome work(const Job& job);
    void post(const std::string& key, Outcome outcome);

    Options options_;
    std::shared_ptr<Core> core_;  // main-thread state; posted results hold it

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    std::vector<std::thread> workers_;
    std::atomic<bool> stopping_{false};
};
