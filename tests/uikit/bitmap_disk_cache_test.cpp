// Shrunk pictures kept on disk for the next launch: read back pixel for pixel, never stale,
// never trusted when damaged, and bounded.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "coregraphics/CGContext.h"
#include "uikit/BitmapDiskCache.h"
#include "uikit/UIImage.h"
#include "uikit/UIScreen.h"

namespace fs = std::filesystem;

namespace {

class BitmapDiskCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        UIScreen::setMain(390, 844, 1);
        dir = fs::temp_directory_path() / ("velmoras-bitmap-cache-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        store().finishWrites();
        savedFolder = store().folder();
        store().setFolder((dir / "store").string());
        UIImage::clearDecodedCache();
    }
    void TearDown() override {
        store().finishWrites();
        store().setFolder(savedFolder);
        store().setCapacity(32u << 20);
        UIImage::clearDecodedCache();
        fs::remove_all(dir);
        UIScreen::setMain(390, 844, 3);
    }
    static BitmapDiskCache& store() { return BitmapDiskCache::shared(); }

    // Stripes of several colours, so that shrinking mixes them; red alone tells solid ones apart.
    std::string picture(const std::string& name, int seed, bool striped = true) {
        auto image = CGImage::create(96, 96);
        CGContext c(image);
        for (int x = 0; x < 96; x += striped ? 5 : 96) {
            c.setFillColor(CGColor::create(((x * 3 + seed) % 256) / 255.0, (x % 3) / 2.0, 0.5, 1));
            c.fill({double(x), 0, striped ? 5.0 : 96.0, 96});
        }
        auto path = (dir / name).string();
        EXPECT_TRUE(image->writePNG(path));
        return path;
    }
    // The picture shown at 40x40 px on a fresh start: nothing in memory from before. A bitmap
    // still held is found again in memory, so what a test keeps to compare with is a copy.
    static CGImageRef shown(const std::string& path) {
        UIImage::clearDecodedCache();
        auto image = UIImage::contentsOfFile(path);
        return image ? image->bitmapForPixelSize(40, 40) : nullptr;
    }
    static void expectSamePixels(const CGImageRef& a, const CGImageRef& b) {
        ASSERT_TRUE(a);
        ASSERT_TRUE(b);
        ASSERT_EQ(a->width(), b->width());
        ASSERT_EQ(a->height(), b->height());
        ASSERT_EQ(a->bytesPerRow(), b->bytesPerRow());
        EXPECT_EQ(a->scale(), b->scale());
        EXPECT_EQ(std::memcmp(a->data(), b->data(), size_t(a->bytesPerRow()) * a->height()), 0);
    }
    std::vector<fs::path> entries() const {
        std::vector<fs::path> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir / "store", ec)) out.push_back(e.path());
        return out;
    }

    fs::path dir;
    std::string savedFolder;
};

// A later launch reads what an earlier one shrank, on the main thread's draw and on the workers
// that prepare a first screen, and gets the very bitmap a decode would give.
TEST_F(BitmapDiskCacheTest, ALaterLaunchReadsThePixelsADecodeGives) {
    const std::string a = picture("a.png", 10), b = picture("b.png", 90);
    const size_t hits = store().hits();
    const CGImageRef freshA = shown(a)->copy(), freshB = shown(b)->copy();
    EXPECT_EQ(store().hits(), hits);
    store().finishWrites();
    ASSERT_EQ(entries().size(), 2u);

    for (bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "prepared side by side" : "drawn one by one");
        UIImage::clearDecodedCache();
        const size_t before = store().hits();
        auto imageA = UIImage::contentsOfFile(a), imageB = UIImage::contentsOfFile(b);
        if (prepared) UIImage::prepareBitmaps({{imageA.get(), 40, 40}, {imageB.get(), 40, 40}});
        expectSamePixels(imageA->bitmapForPixelSize(40, 40), freshA);
        expectSamePixels(imageB->bitmapForPixelSize(40, 40), freshB);
        EXPECT_EQ(store().hits(), before + 2);
    }
    // Another size is another entry, not the first one scaled.
    UIImage::clearDecodedCache();
    const size_t before = store().hits();
    auto other = UIImage::contentsOfFile(a)->bitmapForPixelSize(30, 30);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->width(), 30);
    EXPECT_EQ(store().hits(), before);
}

// A picture replaced at the same path is decoded again, even when its file keeps its length.
TEST_F(BitmapDiskCacheTest, AChangedPictureIsNotServedStale) {
    const std::string path = picture("card.png", 200, false);
    const auto before = fs::file_size(path);
    const auto written = fs::last_write_time(path);
    ASSERT_EQ(shown(path)->pixel(20, 20).r, 200);
    store().finishWrites();

    picture("card.png", 201, false);
    ASSERT_EQ(fs::file_size(path), before) << "the length alone would tell them apart";
    fs::last_write_time(path, written + std::chrono::seconds(1));
    const size_t hits = store().hits();
    EXPECT_EQ(shown(path)->pixel(20, 20).r, 201);
    EXPECT_EQ(store().hits(), hits);
    // The new picture's bitmap took the old one's place.
    store().finishWrites();
    EXPECT_EQ(entries().size(), 1u);
    EXPECT_EQ(shown(path)->pixel(20, 20).r, 201);
    EXPECT_EQ(store().hits(), hits + 1);
}

// A damaged entry is never drawn: the picture is decoded again and the entry written anew.
TEST_F(BitmapDiskCacheTest, ADamagedEntryFallsBackToDecodingAndIsReplaced) {
    const std::string path = picture("card.png", 30);
    const CGImageRef fresh = shown(path)->copy();
    store().finishWrites();
    ASSERT_EQ(entries().size(), 1u);
    const fs::path entry = entries()[0];
    std::string whole;
    {
        std::ifstream in(entry, std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto at = [&](size_t offset, char value) {
        std::string s = whole;
        s[offset] = value;
        return s;
    };
    struct Damage {
        const char* name;
        std::string contents;
    };
    const Damage damages[] = {
        {"empty", ""},
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"one byte short", whole.substr(0, whole.size() - 1)},
        {"overgrown", whole + std::string(4096, '\x7f')},
        {"another magic", at(0, 'X')},
        {"another format version", at(8, char(whole[8] + 1))},
        {"another width in the header", at(12, char(whole[12] + 1))},
        {"another row length", at(20, char(whole[20] + 4))},
        {"the spare header word set", at(28, 1)},
        {"a pixel changed", at(whole.size() - 7, char(whole[whole.size() - 7] ^ 0x40))},
        {"the checksum changed", at(33, char(whole[33] ^ 1))},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.name);
        std::ofstream(entry, std::ios::binary | std::ios::trunc) << d.contents;
        const size_t hits = store().hits();
        expectSamePixels(shown(path), fresh);
        EXPECT_EQ(store().hits(), hits) << "a damaged entry was read";
        store().finishWrites();
        EXPECT_EQ(fs::file_size(entry), whole.size()) << "not written anew";
        expectSamePixels(shown(path), fresh);
        EXPECT_EQ(store().hits(), hits + 1) << "the new entry is not read";
    }
    // A pipe in the entry's place, with no writer: opening it as a plain file would wait forever.
    fs::remove(entry);
    ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0);
    expectSamePixels(shown(path), fresh);
    store().finishWrites();
    EXPECT_TRUE(fs::is_regular_file(entry));
}

// The folder keeps to its bound by dropping the oldest entries; a folder that cannot be written
// only means no cache.
TEST_F(BitmapDiskCacheTest, TheFolderKeepsToItsBoundAndAnUnwritableOneMeansNoCache) {
    const std::string first = picture("p0.png", 0);
    shown(first);
    store().finishWrites();
    ASSERT_EQ(entries().size(), 1u);
    const auto one = fs::file_size(entries()[0]);
    store().setCapacity(one * 5 / 2);
    std::vector<std::string> paths{first};
    for (int i = 1; i < 5; ++i) {
        paths.push_back(picture("p" + std::to_string(i) + ".png", 40 * i));
        shown(paths.back());
        store().finishWrites();
        uintmax_t total = 0;
        for (const auto& e : entries()) total += fs::file_size(e);
        EXPECT_LE(total, one * 5 / 2) << i;
    }
    EXPECT_EQ(entries().size(), 2u);
    // The two shrunk last are the two kept.
    const size_t hits = store().hits();
    shown(paths[4]);
    shown(paths[3]);
    shown(paths[0]);
    EXPECT_EQ(store().hits(), hits + 2);

    // Under a plain file no folder can be made.
    std::ofstream(dir / "plain") << "x";
    store().finishWrites();
    store().setFolder((dir / "plain" / "store").string());
    const CGImageRef fresh = shown(paths[1])->copy();
    store().finishWrites();
    expectSamePixels(shown(paths[1]), fresh);
    EXPECT_TRUE(fs::is_regular_file(dir / "plain"));
}

}  // namespace
