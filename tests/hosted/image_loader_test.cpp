/*
 * Follows a picture from its bytes to the view that shows it: ImageDecoder on fixture files and
 * made-up headers, ImageDiskCache on a fresh folder, and ImageLoader, which uses both and fetches
 * from a TestHttpServer. A loader test makes its loader over cacheFolder, hands it the completion
 * of a LoadRecord with each link, and calls settle to turn the main run loop until the records
 * were called. After that the test compares record, view, console, request count and disk. The
 * records are locals that the completions point to, so they have to stay in place until their
 * loads have ended.
 */
#include <SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "HostedTestSupport.h"
#include "TestHttpServer.h"
#include "backend/ImageDecoder.h"
#include "backend/PictureDecoders.h"
#include "coregraphics/CGImage.h"
#include "foundation/Console.h"
#include "foundation/FileSystem.h"
#include "hosted/HostedConfiguration.h"
#include "hosted/ImageDiskCache.h"
#include "hosted/ImageLoader.h"
#include "support/Printers.h"
#include "support/WithoutModule.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"

namespace {

// Binary mode keeps the bytes as they are. A file that can't be opened gives an empty string and
// no error, so a wrong fixture name shows up later as a picture that doesn't decode.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(VELMORAS_SOURCE_DIR) + "/tests/hosted/fixtures/" + name,
                     std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A PNG that claims the size in its header and holds nothing after it.
std::string pngHeaderOnly(uint32_t width, uint32_t height) {
    std::string d = "\x89PNG\r\n\x1a\n";
    // The length is passed because the literal begins with zero bytes, at which a plain C string
    // would end. The eight bytes are the chunk length, 13, and the chunk name.
    d += std::string("\0\0\0\x0dIHDR", 8);
    for (uint32_t v : {width, height}) {
        // PNG stores numbers with the highest byte first: 5000 is 0x1388 and is written as 00 00
        // 13 88.
        for (int shift = 24; shift >= 0; shift -= 8) d += static_cast<char>((v >> shift) & 255);
    }
    // Zeros fill the rest of the header and no pixel data follows. An error that names the claimed
    // size can therefore only come from reading the header.
    d += std::string(13, '\0');
    return d;
}

std::optional<ImageDecoder::Header> headerOf(const std::string& bytes) {
    return ImageDecoder::readHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// How one load's completion was called.
struct LoadRecord {
    int calls = 0;
    // Goes false on the first call from another thread and stays so, whatever thread later calls
    // come from.
    bool onMainThread = true;
    std::shared_ptr<UIImage> image;
    std::optional<HostedError> error;
    ImageLoader::CacheType cacheType = ImageLoader::CacheType::none;
    std::optional<URL> url;
    // Taken when the record is created, so a record has to be created on the main thread for the
    // comparison to mean anything.
    std::thread::id mainThread = std::this_thread::get_id();

    ImageLoader::Completion completion() {
        // Captures the record by pointer. Copying or moving the record afterwards would leave the
        // completion writing to the old one.
        return [this](std::shared_ptr<UIImage> i, std::optional<HostedError> e,
                      ImageLoader::CacheType c, std::optional<URL> u) {
            ++calls;
            onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
            image = std::move(i);
            error = std::move(e);
            cacheType = c;
            url = std::move(u);
        };
    }
};

class ImageLoaderTest : public HostedTest {
protected:
    void SetUp() override {
        HostedTest::SetUp();
        // Cleared after the base class has set up, so that tests which expect an empty console or
        // a single line count only what they cause.
        Console::clear();
        cacheFolder = freshFolder("cache");
    }

    // The default cap of 64 * 1024 is the 65536 that the failure test looks for in the message.
    // The side limit of 2048 lies below that test's 3000 x 10 picture, and the time-outs of one
    // second end well within the five that settle waits.
    std::unique_ptr<ImageLoader> makeLoader(std::size_t maxBodyBytes = 64 * 1024) {
        ImageLoader::Options o;
        o.diskFolder = cacheFolder;
        o.maxBodyBytes = maxBodyBytes;
        o.maxSide = 2048;
        o.connectTimeoutSeconds = 1;
        o.timeoutSeconds = 1;
        return std::make_unique<ImageLoader>(o);
    }

    // Waits for every record to be called, then gives a late second call time to show up.
    static void settle(std::initializer_list<const LoadRecord*> records, double seconds = 5) {
        // Gives up after the time allowed without failing by itself, so each test still has to
        // check the number of calls.
        RunLoop::main().runUntil(
            [&] {
                for (auto* r : records)
                    if (r->calls == 0) return false;
                return true;
            },
            seconds);
        // The condition never holds, so the loop runs for the full 0.1 seconds.
        RunLoop::main().runUntil([] { return false; }, 0.1);
    }

    // A host that answers every request with the test picture.
    static std::unique_ptr<TestHttpServer> pictureHost() {
        return std::make_unique<TestHttpServer>(
            [png = fixture("picture.png")](const TestHttpServer::Request&) {
                return TestHttpServer::Response{200, png};
            });
    }
    // The test picture, written to a fresh folder under the name.
    static std::string pictureFile(const std::string& name) {
        const std::string file = freshFolder("files") + "/" + name;
        // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns a string.
        EXPECT_TRUE(FileSystem::writeFileAtomically(file, fixture("picture.png")));
        return file;
    }

    std::string cacheFolder;
};

TEST(ImageDecoderTest, ReadsAndDecodesEachFormatItKnows) {
    for (const char* name :
         {"picture.png", "picture.jpg", "picture.gif", "picture.webp", "picture-lossless.webp"}) {
        SCOPED_TRACE(name);
        const std::string bytes = fixture(name);
        // Tells a missing fixture from a decoder that doesn't know the format.
        ASSERT_FALSE(bytes.empty());
        auto header = headerOf(bytes);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->width, 6);
        EXPECT_EQ(header->height, 4);
        std::string error;
        auto pixels = ImageDecoder::decode(reinterpret_cast<const uint8_t*>(bytes.data()),
                                           bytes.size(), 4096, error);
        ASSERT_TRUE(pixels) << error;
        // 6 x 4 pixels, stored row by row without padding. Index 18 is 3 * 6, the first pixel of
        // the last row.
        ASSERT_EQ(pixels->argb.size(), 24u);
        // Opaque, magenta at the top, blue at the bottom, as the gradient was drawn.
        const uint32_t top = pixels->argb[0], bottom = pixels->argb[18];
        EXPECT_EQ(top >> 24, 255u);
        // Compares the channels with each other and not with fixed values, because lossy formats
        // such as JPEG shift the exact colours. Red is in bits 16 to 23 and blue in the lowest
        // eight.
        EXPECT_GT((top >> 16) & 255, (bottom >> 16) & 255);
        EXPECT_LT(top & 255, bottom & 255);
    }
}

// Without the picture module a JPEG, GIF or WebP picture fails with the reason, as a damaged one
// does; a PNG needs no module. With the module back the next picture decodes again.
TEST(ImageDecoderTest, WithoutThePictureModuleOnlyPngPicturesDecode) {
    auto decode = [](const std::string& bytes, std::string& error) {
        return ImageDecoder::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                    4096, error);
    };
    std::string error;
    {
        WithoutModule withoutPictures(PictureDecoders::module());
        EXPECT_TRUE(decode(fixture("picture.png"), error)) << error;
        for (const char* name : {"picture.jpg", "picture.gif", "picture.webp"}) {
            SCOPED_TRACE(name);
            // Empties the text left by the previous picture, so the reason checked below belongs
            // to this one.
            error.clear();
            EXPECT_FALSE(decode(fixture(name), error));
            EXPECT_EQ(error.rfind("no picture decoder: no libvelmoras-pictures.so", 0), 0u)
                << error;
        }
    }
    error.clear();
    EXPECT_TRUE(decode(fixture("picture.jpg"), error)) << error;
}

// A PNG decoded by Cairo's reader gives the pixels SDL2_image gave before, premultiplied the
// same way, for every alpha and colour value.
TEST(ImageDecoderTest, PngPixelsMatchThoseOfThePictureModule) {
    // One pixel for each pair: the row is the alpha and the column the colour value, 256 * 256 =
    // 65536 pixels in all.
    const int side = 256;
    auto image = CGImage::create(side, side);
    {
        // Unpremultiplied colour c at alpha a, for every pair of values.
        uint32_t* px = reinterpret_cast<uint32_t*>(
            image->cairoSurface() ? cairo_image_surface_get_data(image->cairoSurface()) : nullptr);
        ASSERT_TRUE(px);
        // The stride in pixels, since a row of the surface may be longer than the picture is wide.
        const int stride = image->bytesPerRow() / 4;
        for (int a = 0; a < side; ++a)
            for (int c = 0; c < side; ++c) {
                // Multiplies by alpha and rounds to the nearest: 200 at alpha 128 gives (25600 +
                // 127) / 255 = 100.
                auto pre = [&](int v) { return static_cast<uint32_t>((v * a + 127) / 255); };
                // Red rises with c, green falls and blue runs through the values in another order,
                // so a decoder that swapped two channels would be noticed.
                px[a * stride + c] =
                    (uint32_t(a) << 24) | (pre(c) << 16) | (pre(255 - c) << 8) | pre((c * 7) & 255);
            }
        // Cairo has to be told that the pixels were changed behind its back before the surface is
        // used again.
        cairo_surface_mark_dirty(image->cairoSurface());
    }
    const auto path = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "alphas.png";
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(image->writePNG(path.string()));
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    std::string error;
    auto decoded = ImageDecoder::decode(reinterpret_cast<const uint8_t*>(bytes.data()),
                                        bytes.size(), 4096, error);
    ASSERT_TRUE(decoded) << error;

    // The reference: SDL2_image through the module, converted and premultiplied as before.
    const PictureDecoders* decoders = PictureDecoders::loaded();
    ASSERT_TRUE(decoders);
    // The 1 has the loader close the stream itself. The stream reads straight from bytes without a
    // copy, so bytes must live until the picture is loaded.
    SDL_Surface* loaded = decoders->loadTyped_RW(
        SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, "PNG");
    ASSERT_TRUE(loaded) << SDL_GetError();
    // The conversion makes a new surface with 32 bits per pixel in the channel order of
    // decoded->argb, so the loaded one can be freed right after.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_TRUE(argb);
    ASSERT_EQ(decoded->width, argb->w);
    ASSERT_EQ(decoded->height, argb->h);
    int differing = 0;
    for (int y = 0; y < argb->h; ++y) {
        // pitch is the length of a row in bytes and may include padding, so the row is found in
        // bytes first and then read as 32-bit pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            const uint32_t p = row[x], a = p >> 24;
            // SDL2_image gives colours that aren't premultiplied, so the reference is multiplied
            // here with the same rounding as above. An opaque pixel is left as it is, and alpha 0
            // gives 127 / 255 = 0.
            auto pre = [a](uint32_t c) { return a == 255 ? c : (c * a + 127) / 255; };
            const uint32_t expected = (a << 24) | (pre((p >> 16) & 255) << 16) |
                                      (pre((p >> 8) & 255) << 8) | pre(p & 255);
            // Counted and checked once after the loop, so that a difference doesn't print a
            // failure for each of 65536 pixels.
            differing += decoded->argb[static_cast<size_t>(y) * decoded->width + x] != expected;
        }
    }
    SDL_FreeSurface(argb);
    EXPECT_EQ(differing, 0);
}

TEST(ImageDecoderTest, RefusesWhatIsNoPictureOrTooLargeBeforeDecoding) {
    const std::string png = fixture("picture.png");
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Each row has to fail for its own reason. Twenty bytes hold the signature, the start of the
    // header chunk and the width, but no height. The sizes 5000 and 70000 exceed the limit of 4096
    // passed below. The last row keeps the first 40 bytes, which cover the whole header, so the
    // size is accepted and the failure comes from the pixel data.
    const Case cases[] = {
        {"text", "<html>not found</html>", "not a PNG"},
        {"empty", "", "not a PNG"},
        {"cut-short PNG", png.substr(0, 20), "not a PNG"},
        {"PNG of zero width", pngHeaderOnly(0, 10), "not a PNG"},
        {"PNG too wide", pngHeaderOnly(5000, 10), "5000 x 10"},
        {"PNG too tall", pngHeaderOnly(10, 70000), "10 x 70000"},
        {"PNG with damaged pixels", png.substr(0, 40) + std::string(200, 'x'), "decoded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new string for each row, so a reason can't be left over from the row before.
        std::string error;
        auto pixels = ImageDecoder::decode(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                           c.bytes.size(), 4096, error);
        EXPECT_FALSE(pixels);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(ImageLoaderTest, LoadsFromAHostAFileAndTheBundleIntoTheView) {
    auto server = pictureHost();
    // The "@2x" in the name makes two pixels count as one point, so the 6 x 4 picture has a size
    // of 3 x 2 points.
    const std::string file = pictureFile("banner@2x.png");
    struct Case {
        std::string link;
        CGSize size;  // points
    };
    // The empty size in the last row means that the size isn't compared; the check below asks for
    // a width above 0 first.
    const Case cases[] = {
        {server->url() + "/banner.png", {6, 4}},
        {HostedConfiguration::fileURL(file), {3, 2}},  // @2x in the name
        {"bundle:hosted/offline/branding-banner.png", {}},
    };
    auto loader = makeLoader(8 * 1024 * 1024);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        auto view = std::make_shared<UIImageView>();
        auto placeholder = std::make_shared<UIImage>(CGImage::create(1, 1));
        LoadRecord record;
        loader->setImage(view, URL::fromString(c.link), placeholder, record.completion());
        // The placeholder is in the view as soon as setImage returns, while the completion waits
        // for the run loop.
        EXPECT_EQ(view->image(), placeholder);
        EXPECT_EQ(record.calls, 0);  // never inside the call
        settle({&record});
        EXPECT_EQ(record.calls, 1);
        EXPECT_TRUE(record.onMainThread);
        ASSERT_TRUE(record.image);
        EXPECT_FALSE(record.error);
        EXPECT_EQ(record.cacheType, ImageLoader::CacheType::none);
        EXPECT_EQ(record.url->absoluteString(), c.link);
        EXPECT_EQ(view->image(), record.image);
        if (c.size.width > 0) {
            EXPECT_EQ(record.image->size(), c.size);
        }
    }
    // Not cleared between the rows, so this shows that none of the three loads wrote a line.
    EXPECT_TRUE(Console::lines().empty());
}

TEST_F(ImageLoaderTest, EachFailureCompletesOnceWithNoneAndOneConsoleLine) {
    const std::string png = fixture("picture.png");
    // The handler refers to png, which is declared before the server and so is destroyed after it.
    TestHttpServer server([&](const TestHttpServer::Request& r) {
        if (r.path == "/missing.png") return TestHttpServer::Response{404, "not here"};
        if (r.path == "/garbage.png") return TestHttpServer::Response{200, "<html>hello</html>"};
        // Begins with a good picture, but its 100000 extra bytes exceed the cap of 65536, so the
        // size of the body alone must make the load fail.
        if (r.path == "/huge.png")
            return TestHttpServer::Response{200, png + std::string(100000, 'x')};
        if (r.path == "/wide.png") return TestHttpServer::Response{200, pngHeaderOnly(3000, 10)};
        return TestHttpServer::Response{200, "", true};  // never answers
    });
    struct Case {
        const char* name;
        // Empty for a banner without a valid link: setImage takes that too and reports it as an
        // error through the completion.
        std::optional<URL> url;
        HostedError::Code code;
        const char* said;
    };
    // Two kinds of "too large" have different codes. A body over the byte cap ends the transfer
    // and is unreachable, while a body that arrived but claims 3000 pixels on a side is badReply.
    const Case cases[] = {
        {"404", URL::fromString(server.url() + "/missing.png"), HostedError::Code::badStatus,
         "404"},
        {"garbage", URL::fromString(server.url() + "/garbage.png"), HostedError::Code::badReply,
         "not a PNG"},
        {"too large a body", URL::fromString(server.url() + "/huge.png"),
         HostedError::Code::unreachable, "larger than the limit of 65536 bytes"},
        {"too many pixels", URL::fromString(server.url() + "/wide.png"),
         HostedError::Code::badReply, "3000 x 10"},
        {"time-out", URL::fromString(server.url() + "/silent.png"), HostedError::Code::unreachable,
         "timed out"},
        {"unreachable host",
         URL::fromString("http://127.0.0.1:" + std::to_string(TestHttpServer::refusingPort()) +
                         "/a.png"),
         HostedError::Code::unreachable, "127.0.0.1"},
        {"no link", std::nullopt, HostedError::Code::badAddress, "no valid link"},
        {"another scheme", URL::fromString("ftp://example.com/a.png"),
         HostedError::Code::badAddress, "ftp://example.com/a.png"},
        {"a missing file", URL::fromString("file:///nonexistent/velmoras/a.png"),
         HostedError::Code::unreachable, "a.png"},
    };
    auto loader = makeLoader();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Console::clear();
        auto view = std::make_shared<UIImageView>();
        LoadRecord record;
        // With no placeholder the view starts empty, so the check that it has no image also shows
        // that a failed load put nothing there.
        loader->setImage(view, c.url, nullptr, record.completion());
        settle({&record});
        EXPECT_EQ(record.calls, 1);
        EXPECT_TRUE(record.onMainThread);
        EXPECT_FALSE(record.image);
        EXPECT_FALSE(view->image());
        ASSERT_TRUE(record.error);
        EXPECT_EQ(record.error->code, c.code) << record.error->description;
        ASSERT_EQ(Console::lines().size(), 1u);
        EXPECT_NE(Console::lines()[0].line.find(c.said), std::string::npos)
            << Console::lines()[0].line;
    }
    // Nothing that failed was kept on disk.
    EXPECT_TRUE(std::filesystem::is_empty(cacheFolder));
}

TEST_F(ImageLoaderTest, TwoLoadsOfOneLinkShareOneRequestThenTheCachesAnswer) {
    const std::string png = fixture("picture.png");
    TestHttpServer server([&](const TestHttpServer::Request&) {
        // Holds the first request open long enough for the second load of the same link to find it
        // still under way.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return TestHttpServer::Response{200, png};
    });
    const auto url = URL::fromString(server.url() + "/shared.png");
    {
        auto loader = makeLoader();
        auto first = std::make_shared<UIImageView>(), second = std::make_shared<UIImageView>();
        LoadRecord a, b;
        loader->setImage(first, url, nullptr, a.completion());
        loader->setImage(second, url, nullptr, b.completion());
        settle({&a, &b});
        EXPECT_EQ(server.requestCount(), 1u);
        EXPECT_EQ(a.calls, 1);
        EXPECT_EQ(b.calls, 1);
        ASSERT_TRUE(a.image);
        // Compares the pointers: both completions get the same picture object, so it wasn't
        // decoded separately for each view.
        EXPECT_EQ(a.image, b.image);
        EXPECT_EQ(first->image(), a.image);
        EXPECT_EQ(second->image(), a.image);

        LoadRecord again;
        loader->loadImage(url, again.completion());
        settle({&again});
        EXPECT_EQ(again.cacheType, ImageLoader::CacheType::memory);
        EXPECT_EQ(again.image, a.image);
        // Still one request after three loads; the third was answered from memory.
        EXPECT_EQ(server.requestCount(), 1u);
    }
    // The next start of the program: the bytes on disk, no request.
    auto restarted = makeLoader();
    LoadRecord later;
    restarted->loadImage(url, later.completion());
    settle({&later});
    ASSERT_TRUE(later.image);
    // The new loader has an empty memory cache, so the first place that can answer is the disk.
    EXPECT_EQ(later.cacheType, ImageLoader::CacheType::disk);
    EXPECT_EQ(later.image->size(), (CGSize{6, 4}));
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(ImageLoaderTest, ADamagedDiskEntryIsDroppedAndFetchedAgain) {
    const std::string png = fixture("picture.png");
    TestHttpServer server([&](const TestHttpServer::Request&) {
        return TestHttpServer::Response{200, png};
    });
    const std::string link = server.url() + "/banner.png";
    // A second cache object over the loader's folder. The test uses it to learn under which path a
    // link is stored, both to plant a file there and to read back what the loader wrote.
    ImageDiskCache disk(cacheFolder, 1 << 20, 3600);
    const std::string whole = ImageDiskCache::encode(png);
    struct Case {
        const char* name;
        std::string file;
    };
    // The rows reach different checks. The flipped byte leaves the length unchanged, so comparing
    // lengths wouldn't find it. The bare PNG lacks what encode() adds. The last row is a correct
    // cache entry, and the damage shows only when its content is decoded.
    const Case cases[] = {
        {"cut short", whole.substr(0, whole.size() - 10)},
        {"a flipped byte", whole.substr(0, whole.size() - 1) + "!"},
        {"not our header", png},
        {"whole but no picture", ImageDiskCache::encode("<html></html>")},
    };
    size_t requests = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Console::clear();
        ASSERT_TRUE(FileSystem::writeFileAtomically(disk.pathFor(link), c.file));
        // A new loader for each row, because one that had loaded the link before would answer from
        // memory and never look at the planted file.
        auto loader = makeLoader();
        LoadRecord record;
        loader->loadImage(URL::fromString(link), record.completion());
        settle({&record});
        ASSERT_TRUE(record.image);
        EXPECT_EQ(record.cacheType, ImageLoader::CacheType::none);
        // Exactly one more request per row: the damaged entry wasn't used, and the picture wasn't
        // asked for twice.
        EXPECT_EQ(server.requestCount(), ++requests);
        std::string stored;
        ASSERT_TRUE(FileSystem::readFile(disk.pathFor(link), stored));
        // The new download has replaced the damaged entry byte for byte, so the next start would
        // find a good one. The console check below shows that this happens without a line.
        EXPECT_EQ(stored, whole);
        EXPECT_TRUE(Console::lines().empty());
    }
}

TEST_F(ImageLoaderTest, TheNewestLoadIntoAViewWinsAndTheOlderStillCompletes) {
    const std::string png = fixture("picture.png");
    const std::string jpg = fixture("picture.jpg");
    TestHttpServer server([&](const TestHttpServer::Request& r) {
        // The delay lets the newer load finish first, the order in which an older picture could
        // overwrite the newer one in the view.
        if (r.path == "/slow.png") std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return TestHttpServer::Response{200, r.path == "/slow.png" ? png : jpg};
    });
    auto loader = makeLoader();
    auto view = std::make_shared<UIImageView>();
    LoadRecord older, newer;
    loader->setImage(view, URL::fromString(server.url() + "/slow.png"), nullptr,
                     older.completion());
    loader->setImage(view, URL::fromString(server.url() + "/fast.jpg"), nullptr,
                     newer.completion());
    settle({&older, &newer});
    EXPECT_EQ(older.calls, 1);
    EXPECT_EQ(newer.calls, 1);
    // The older load gets no picture but does get its completion, with the code cancelled, so a
    // caller waiting for it isn't left hanging.
    EXPECT_FALSE(older.image);
    ASSERT_TRUE(older.error);
    EXPECT_EQ(older.error->code, HostedError::Code::cancelled);
    ASSERT_TRUE(newer.image);
    EXPECT_EQ(view->image(), newer.image);
}

TEST_F(ImageLoaderTest, ShuttingDownEndsALoadInFlightWithOneCancelledCompletion) {
    TestHttpServer server([](const TestHttpServer::Request&) {
        return TestHttpServer::Response{200, "", true};
    });
    auto loader = makeLoader();
    LoadRecord record;
    loader->loadImage(URL::fromString(server.url() + "/never.png"), record.completion());
    // Waits until the host has the request, so that shutdown() meets a load in flight and not one
    // that hasn't started.
    RunLoop::main().runUntil([&] { return server.requestCount() > 0; }, 5);
    loader->shutdown();
    settle({&record});
    EXPECT_EQ(record.calls, 1);
    ASSERT_TRUE(record.error);
    // A time-out would give unreachable, so this code shows that shutdown() ended the load. Unlike
    // the failures tested above, it writes no console line.
    EXPECT_EQ(record.error->code, HostedError::Code::cancelled);
    EXPECT_TRUE(Console::lines().empty());
}

}  // namespace

namespace {

TEST_F(ImageLoaderTest, TheDiskCacheKeepsToItsBudgetAndAgeLimit) {
    const std::string entry(1000, 'p');
    // Measured on the encoded form, since that is what takes up room on disk. A budget of 2 *
    // fileSize holds exactly two entries, so writing the third pushes one out.
    const size_t fileSize = ImageDiskCache::encode(entry).size();
    ImageDiskCache disk(cacheFolder, 2 * fileSize, 3600);
    for (const char* key : {"a", "b", "c"}) {
        ASSERT_TRUE(disk.write(key, entry));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // distinct file times
    }
    std::string bytes;
    EXPECT_EQ(disk.read("a", bytes), ImageDiskCache::Lookup::miss);  // the oldest went
    EXPECT_EQ(disk.read("b", bytes), ImageDiskCache::Lookup::hit);
    EXPECT_EQ(disk.read("c", bytes), ImageDiskCache::Lookup::hit);
    EXPECT_EQ(bytes, entry);
    // An entry larger than the whole budget is refused, as removing the others couldn't make room
    // for it.
    EXPECT_FALSE(disk.write("huge", std::string(3 * fileSize, 'x')));

    // An age limit of 0 makes an entry too old as soon as it is written. Reading "c" through this
    // object misses, although the other object has just found it, and also deletes the file.
    ImageDiskCache expired(cacheFolder, 2 * fileSize, 0);
    EXPECT_EQ(expired.read("c", bytes), ImageDiskCache::Lookup::miss);
    EXPECT_FALSE(std::filesystem::exists(disk.pathFor("c")));
}

}  // namespace

namespace {

TEST_F(ImageLoaderTest, LocalLinksAreTakenOnlyWhileTheDocumentsAreLocalToo) {
    auto server = pictureHost();
    const std::string file = pictureFile("banner.png");
    struct Case {
        const char* name;
        std::string database;
        bool localAllowed;
    };
    // What counts is where the documents come from: with a host as database, file and bundle links
    // are refused, and with a folder they load. The loader takes this from the configuration, so
    // that is set before the loader is made.
    const Case cases[] = {
        {"documents from a host", server->url() + "/db", false},
        {"documents from a folder", HostedConfiguration::fileURL(freshFolder("db")), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(HostedServices::configure(configuration(c.database)));
        auto loader = makeLoader();
        for (const std::string& link : {HostedConfiguration::fileURL(file),
                                        std::string("bundle:hosted/offline/branding-banner.png")}) {
            SCOPED_TRACE(link);
            Console::clear();
            LoadRecord record;
            loader->loadImage(URL::fromString(link), record.completion());
            settle({&record});
            EXPECT_EQ(record.image != nullptr, c.localAllowed);
            // A refused local link is a failed load with its one console line, while an allowed
            // one is silent.
            EXPECT_EQ(Console::lines().size(), c.localAllowed ? 0u : 1u);
        }
        // Links to a host work in both rows. cacheFolder is shared by the two loaders, so in the
        // second row the picture may come from disk; only its presence is checked.
        LoadRecord fromHost;
        loader->loadImage(URL::fromString(server->url() + "/banner.png"), fromHost.completion());
        settle({&fromHost});
        EXPECT_TRUE(fromHost.image);
    }
}

}  // namespace
