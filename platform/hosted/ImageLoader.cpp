/*
 * Loads pictures for views and callers, with the bookkeeping on the main thread and the fetching
 * and decoding on up to two workers. A load looks in the memory cache, then joins a load of the
 * same link already under way, or else queues a job; the worker tries the disk cache and then the
 * HTTP client. Its outcome is posted back to the main queue, where it fills the memory cache and
 * answers everyone waiting for that link. Bookkeeping lives in a shared core that queued blocks
 * hold on to, so they can still run after the loader has replaced or released it.
 */
#include "hosted/ImageLoader.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <utility>

#include "backend/ImageDecoder.h"
#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "foundation/DispatchQueue.h"
#include "foundation/FileSystem.h"
#include "hosted/HostedConfiguration.h"
#include "hosted/HostedServices.h"
#include "hosted/HttpClient.h"
#include "hosted/ImageDiskCache.h"
#include "hosted/ImageMemoryCache.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"

namespace {

constexpr int kWorkers = 2;
constexpr const char* kDomain = "ImageLoader";

HostedError loadError(HostedError::Code code, std::string description) {
    return HostedError{kDomain, code, std::move(description)};
}

// The reasons of curl and the decoders come with or without a full stop.
std::string sentence(std::string text) {
    if (text.empty() || text.back() != '.') text += '.';
    return text;
}

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// With no configuration, an empty database address or a file address, the links come from this
// machine's own documents. This is the default for whether file and bundle links are followed.
bool documentsAreLocal() {
    if (!HostedServices::isConfigured()) return true;
    const std::string& database = HostedServices::configuration().databaseAddress;
    return database.empty() || HttpClient::schemeOf(database) == "file";
}

// "banner@3x.png" is a picture for three pixels a point.
double scaleOfName(const std::string& address) {
    std::string name = address.substr(0, address.find_first_of("?#"));
    name = name.substr(name.find_last_of('/') + 1);
    name = name.substr(0, name.rfind('.'));
    if (name.size() > 5 && lowered(name.substr(name.size() - 5, 3)) == "%40")
        name.replace(name.size() - 5, 3, "@");  // a file address escapes the @
    if (name.size() > 3 && name.compare(name.size() - 3, 3, "@2x") == 0) return 2;
    if (name.size() > 3 && name.compare(name.size() - 3, 3, "@3x") == 0) return 3;
    return 1;
}

CGImageRef bitmapOf(const ImageDecoder::Pixels& pixels, double scale) {
    auto image = CGImage::create(pixels.width, pixels.height, scale);
    if (!image) return nullptr;
    cairo_surface_t* surface = image->cairoSurface();
    cairo_surface_flush(surface);
    unsigned char* to = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const size_t rowBytes = static_cast<size_t>(pixels.width) * 4;
    // Rows are copied one at a time because cairo may pad each row: the source advances by width,
    // the surface by its stride. The flush before and the mark after are what cairo requires
    // around direct writes to its pixels.
    for (int y = 0; y < pixels.height; ++y) {
        std::memcpy(to + static_cast<size_t>(y) * stride,
                    pixels.argb.data() + static_cast<size_t>(y) * pixels.width, rowBytes);
    }
    cairo_surface_mark_dirty(surface);
    return image;
}

}  // namespace

// ---- main-thread state -------------------------------------------------------------------------

struct ImageLoader::Outcome {
    // Null means the load gave no picture; finish() decides by this and not by the error.
    CGImageRef bitmap;
    double scale = 1;
    std::optional<HostedError> error;
    CacheType cacheType = CacheType::none;
};

// Has no lock of its own: workers reach it only through blocks posted to the main queue.
struct ImageLoader::Core {
    struct Waiter {
        std::weak_ptr<UIImageView> view;
        // Tells a load that never had a view from one whose view has since been destroyed; the
        // weak pointer locks to null in both cases.
        bool hasView = false;
        uint64_t ticket = 0;
        Completion completion;
        std::optional<URL> url;
    };

    explicit Core(std::size_t memoryBytes) : memory(memoryBytes) {}

    // Keeps one entry per living view and overwrites its ticket, so an older load into that view
    // no longer matches. Entries of destroyed views are dropped on the way, which keeps the list
    // from growing with views that are gone.
    void noteLatest(const std::shared_ptr<UIImageView>& view, uint64_t ticket) {
        std::erase_if(latest, [](const auto& entry) { return entry.first.expired(); });
        for (auto& [held, value] : latest) {
            if (held.lock() == view) {
                value = ticket;
                return;
            }
        }
        latest.emplace_back(view, ticket);
    }
    bool isLatest(const std::shared_ptr<UIImageView>& view, uint64_t ticket) const {
        for (const auto& [held, value] : latest) {
            if (held.lock() == view) return value == ticket;
        }
        return false;
    }

    // Answers one waiter. If a view got ticket 4 and then ticket 7, the answer for 4 reports
    // cancelled and leaves the view alone, even when the picture loaded. A view that was destroyed
    // does not count as replaced: its completion still receives the picture or the error. On
    // failure the view keeps what it shows, normally the placeholder.
    void deliver(const Waiter& waiter, const std::shared_ptr<UIImage>& image,
                 std::optional<HostedError> error, CacheType cacheType) {
        --pending;
        if (waiter.hasView) {
            auto view = waiter.view.lock();
            if (view && !isLatest(view, waiter.ticket)) {
                if (waiter.completion)
                    waiter.completion(
                        nullptr,
                        loadError(HostedError::Code::cancelled,
                                  "A newer load into the same view replaced this one."),
                        CacheType::none, waiter.url);
                return;
            }
            if (view && image) view->setImage(image);
        }
        if (waiter.completion) waiter.completion(image, std::move(error), cacheType, waiter.url);
    }

    void finish(const std::string& key, Outcome outcome) {
        auto it = inFlight.find(key);
        if (it == inFlight.end()) return;
        // The waiters are taken out and the entry erased before any completion runs. A completion
        // may start another load of the same link; after a failure that load finds no entry and
        // queues a new job instead of joining a list already being answered.
        std::vector<Waiter> waiters = std::move(it->second);
        inFlight.erase(it);
        std::shared_ptr<UIImage> image;
        if (outcome.bitmap) {
            image = std::make_shared<UIImage>(outcome.bitmap, outcome.scale);
            memory.insert(key, image);
        } else if (outcome.error && outcome.error->code != HostedError::Code::cancelled) {
            Console::print("The picture at " + key +
                           " was not loaded: " + outcome.error->description);
        }
        for (const auto& waiter : waiters) deliver(waiter, image, outcome.error, outcome.cacheType);
    }

    ImageMemoryCache memory;
    std::map<std::string, std::vector<Waiter>> inFlight;  // by link: everyone waiting for it
    std::vector<std::pair<std::weak_ptr<UIImageView>, uint64_t>> latest;  // each view's newest
    uint64_t nextTicket = 1;
    std::size_t pending = 0;
};

// ---- the loader --------------------------------------------------------------------------------

ImageLoader& ImageLoader::shared() {
    static ImageLoader loader;
    return loader;
}

ImageLoader::ImageLoader() : ImageLoader(Options{}) {}

ImageLoader::ImageLoader(Options options)
    : options_(std::move(options)), core_(std::make_shared<Core>(options_.memoryBytes)) {
    // Results are posted to the main queue: it must outlive the workers.
    DispatchQueue::main();
    // The workers fetch through this client. Made before the shared loader is complete, it is
    // destroyed after it, by which time the loader's destructor has joined them.
    HttpClient::shared();
}

ImageLoader::~ImageLoader() {
    shutdown();
}

std::string ImageLoader::diskFolder() const {
    return options_.diskFolder.empty() ? FileSystem::cacheFolder() + "/images"
                                       : options_.diskFolder;
}

void ImageLoader::setImage(const std::shared_ptr<UIImageView>& imageView,
                           const std::optional<URL>& url,
                           const std::shared_ptr<UIImage>& placeholder, Completion completion) {
    if (imageView) imageView->setImage(placeholder);
    start(imageView, url, std::move(completion));
}

void ImageLoader::loadImage(const std::optional<URL>& url, Completion completion) {
    start(nullptr, url, std::move(completion));
}

// Registers the waiter, then takes one of four ways: refuse the link, answer from memory, join a
// load under way or queue a job. Refusals and memory hits are also answered through the main
// queue, so the completion never runs inside this call.
void ImageLoader::start(const std::shared_ptr<UIImageView>& view, const std::optional<URL>& url,
                        Completion completion) {
    auto core = core_;
    Core::Waiter waiter{view, view != nullptr, core->nextTicket++, std::move(completion), url};
    ++core->pending;
    // Noted before the link is checked, so that even a load with a bad link replaces the earlier
    // one; otherwise the older picture could still arrive over the new placeholder.
    if (view) core->noteLatest(view, waiter.ticket);

    // Takes its own copy of the waiter, because the original is moved into the waiting list
    // further down.
    auto failSoon = [core, waiter](std::string why) {
        Console::print("The picture was not loaded: " + why);
        DispatchQueue::main().async([core, waiter] {
            core->deliver(
                waiter, nullptr,
                loadError(HostedError::Code::badAddress, "The picture has no usable link."),
                CacheType::none);
        });
    };
    if (!url) return failSoon("it has no valid link.");
    const std::string key = url->absoluteString();
    const std::string scheme = lowered(url->scheme().value_or(""));
    std::string address = key;
    if (scheme != "http" && scheme != "https" && scheme != "file" && scheme != "bundle") {
        return failSoon("\"" + key + "\" is not an http(s), file or bundle link.");
    }
    const bool remote = scheme == "http" || scheme == "https";
    // When the documents come from a host, their links may not make this machine read its own
    // files, unless the option says otherwise.
    if (!remote && !options_.allowLocalLinks.value_or(documentsAreLocal())) {
        return failSoon("\"" + key +
                        "\" points into this machine, and the documents come from a host.");
    }
    if (scheme == "bundle") {
        // Only the fetch address changes; the caches, the waiting list and the messages keep using
        // the link as it was given.
        address = HostedConfiguration::resolveAddress(key, Bundle::main().bundlePath());
    }

    if (auto image = core->memory.find(key)) {
        DispatchQueue::main().async([core, waiter, image] {
            core->deliver(waiter, image, std::nullopt, CacheType::memory);
        });
        return;
    }
    // Only the first load of a link queues a job. If three views ask for one link before it
    // arrives, there is one fetch and three waiters, each with its own ticket and completion.
    auto [it, first] = core->inFlight.try_emplace(key);
    it->second.push_back(std::move(waiter));
    if (!first) return;

    Job job;
    job.key = key;
    job.fetchAddress = address;
    job.remote = remote;
    job.scale = scaleOfName(key);
    job.diskFolder = diskFolder();
    // The settings are read here and copied into the job, so a worker does not consult the hosted
    // configuration itself.
    const bool configured = HostedServices::isConfigured();
    job.connectTimeoutSeconds = options_.connectTimeoutSeconds.value_or(
        configured ? HostedServices::configuration().connectTimeoutSeconds : 5);
    job.timeoutSeconds = options_.timeoutSeconds.value_or(
        configured ? HostedServices::configuration().timeoutSeconds : 10);
    enqueue(std::move(job));
}

void ImageLoader::post(const std::string& key, Outcome outcome) {
    // The block holds the core and not the loader, so it can run after the loader is gone and
    // reaches the core that has the waiters for this key.
    DispatchQueue::main().async([core = core_, key, outcome = std::move(outcome)]() mutable {
        core->finish(key, std::move(outcome));
    });
}

void ImageLoader::enqueue(Job job) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(job));
    // The first job finds no worker and a queue of 1, and starts a thread. A second job pushed
    // before that thread has taken the first makes the queue 2 and starts the other. If a thread
    // cannot start while one already exists, the job stays queued for that one.
    if (workers_.size() < static_cast<size_t>(kWorkers) && workers_.size() < queue_.size()) {
        try {
            workers_.emplace_back([this] { workerLoop(); });
        } catch (const std::system_error&) {
            // With no worker at all the load could never end: answer it now.
            if (workers_.empty()) {
                Job lost = std::move(queue_.back());
                queue_.pop_back();
                post(lost.key, Outcome{nullptr, 1,
                                       loadError(HostedError::Code::unreachable,
                                                 "no worker thread could be started"),
                                       CacheType::none});
            }
        }
    }
    wake_.notify_one();
}

void ImageLoader::workerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_.load() || !queue_.empty(); });
            // Stopping wins over waiting jobs: they stay in the queue, where shutdown() collects
            // and answers them. The lock is released before work(), so a slow transfer does not
            // block new jobs.
            if (stopping_.load()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        Outcome outcome = work(job);
        post(job.key, std::move(outcome));
    }
}

ImageLoader::Outcome ImageLoader::work(const Job& job) {
    auto decoded = [&](const std::string& bytes, CacheType from, std::string& why) -> Outcome {
        auto pixels = ImageDecoder::decode(reinterpret_cast<const uint8_t*>(bytes.data()),
                                           bytes.size(), options_.maxSide, why);
        if (!pixels) return {};
        return Outcome{bitmapOf(*pixels, job.scale), job.scale, std::nullopt, from};
    };

    ImageDiskCache disk(job.diskFolder, options_.diskBytes, options_.diskMaxAgeSeconds);
    // Only pictures from a host go through the disk cache; file and bundle links are read from
    // their source. A miss and a damaged entry both fall through to the fetch.
    if (job.remote) {
        std::string bytes, why;
        if (disk.read(job.key, bytes) == ImageDiskCache::Lookup::hit) {
            Outcome fromDisk = decoded(bytes, CacheType::disk, why);
            if (fromDisk.bitmap) return fromDisk;
            disk.remove(job.key);  // it was whole but is no picture we can use: fetch again
        }
    }

    HttpRequest request;
    request.url = job.fetchAddress;
    request.connectTimeoutSeconds = job.connectTimeoutSeconds;
    request.timeoutSeconds = job.timeoutSeconds;
    request.maxBodyBytes = options_.maxBodyBytes;
    HttpResponse response = HttpClient::shared().perform(request, &stopping_);
    // Tested before the transport error, because a transfer aborted by shutdown() also ends in
    // one. This way it is reported as cancelled, which finish() does not print, and not as an
    // unreachable host.
    if (stopping_.load()) {
        return Outcome{nullptr, 1, loadError(HostedError::Code::cancelled, "the loader stopped"),
                       CacheType::none};
    }
    if (response.transportError) {
        return Outcome{nullptr, 1,
                       loadError(response.badAddress ? HostedError::Code::badAddress
                                                     : HostedError::Code::unreachable,
                                 sentence(*response.transportError)),
                       CacheType::none};
    }
    if (!response.succeeded()) {
        return Outcome{
            nullptr, 1,
            loadError(HostedError::Code::badStatus,
                      "the host answered with status " + std::to_string(response.status) + "."),
            CacheType::none};
    }
    std::string why;
    Outcome fetched = decoded(response.body, CacheType::none, why);
    if (!fetched.bitmap) {
        return Outcome{nullptr, 1, loadError(HostedError::Code::badReply, sentence(why)),
                       CacheType::none};
    }
    // Written only after decoding has succeeded, so an error page sent with status 200 does not
    // settle in the cache. The bytes are stored as received and decoded again on a later disk hit.
    if (job.remote) disk.write(job.key, response.body);
    return fetched;
}

void ImageLoader::shutdown() {
    std::vector<std::thread> workers;
    std::deque<Job> left;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock so that a worker between its test and its sleep cannot miss the
        // wake-up. The joins need the lock free, as each worker takes it again before it leaves.
        stopping_.store(true);
        workers.swap(workers_);
    }
    wake_.notify_all();
    for (auto& w : workers) w.join();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        left.swap(queue_);
        // Lowered only after the joins, when no worker is left that could miss it. The worker list
        // is now empty, so the next job starts new threads.
        stopping_.store(false);
    }
    // Each job left in the queue still has waiters, and without this answer their completions
    // would never run.
    for (auto& job : left) {
        post(job.key,
             Outcome{nullptr, 1, loadError(HostedError::Code::cancelled, "the loader stopped"),
                     CacheType::none});
    }
}

void ImageLoader::reset() {
    // Must come first: the workers read core_ when they post, and the joins end that. Outcomes
    // already posted hold the old core and still answer its waiters, while new loads start with an
    // empty memory cache.
    shutdown();
    core_ = std::make_shared<Core>(options_.memoryBytes);
}

std::size_t ImageLoader::pendingLoads() const {
    // Counts callers still to be answered, not jobs: three loads of one link count as 3. The count
    // drops just before a completion runs, so a completion no longer sees itself in it.
    return core_->pending;
}
