// The decoded-picture cache: bounded by bytes, never taking a picture away from the screen,
// and holding pictures at the size they are shown at.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "coregraphics/CGContext.h"
#include "uikit/UIColor.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UIScreen.h"
#include "uikit/ViewRenderer.h"

namespace fs = std::filesystem;

namespace {

class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        UIScreen::setMain(390, 844, 1);
        dir = fs::temp_directory_path() / ("velmoras-image-cache-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        limit = UIImage::decodedCacheLimit();
        UIImage::clearDecodedCache();
    }
    void TearDown() override {
        UIImage::setDecodedCacheLimit(limit);
        UIImage::clearDecodedCache();
        fs::remove_all(dir);
        UIScreen::setMain(390, 844, 3);
    }
    // A picture of one colour; the colour's red part tells the pictures apart.
    std::string write(const std::string& name, int px, int red) {
        auto image = CGImage::create(px, px);
        CGContext c(image);
        c.setFillColor(CGColor::create(red / 255.0, 0.5, 0.25, 1));
        c.fill({0, 0, double(px), double(px)});
        auto path = (dir / name).string();
        EXPECT_TRUE(image->writePNG(path));
        return path;
    }
    // A screen showing the picture in a view of the given size in points.
    static std::shared_ptr<UIView> showing(const std::shared_ptr<UIImage>& image, double points) {
        auto root = std::make_shared<UIView>(CGRect(0, 0, points, points));
        auto view = std::make_shared<UIImageView>(image);
        view->setFrame({0, 0, points, points});
        root->addSubview(view);
        return root;
    }
    fs::path dir;
    size_t limit = 0;
};

TEST_F(ImageCacheTest, StaysWithinItsBoundAndKeepsWhatTheScreenShows) {
    const size_t onePicture = 64 * 64 * 4;
    UIImage::setDecodedCacheLimit(onePicture * 5 / 2);

    auto firstPath = write("first.png", 64, 200);
    auto first = UIImage::contentsOfFile(firstPath);
    ASSERT_TRUE(first);
    auto screen = showing(first, 64);
    ViewRenderer onScreen;
    ASSERT_TRUE(onScreen.render(*screen, 1));
    // Gone from the disk: were the cache to drop the shown picture, it could not come back.
    fs::remove(firstPath);

    std::shared_ptr<UIImage> last;
    for (int i = 0; i < 12; ++i) {
        last = UIImage::contentsOfFile(write("other" + std::to_string(i) + ".png", 64, 10 + i));
        ASSERT_TRUE(last);
        ViewRenderer elsewhere;
        ASSERT_TRUE(elsewhere.render(*showing(last, 64), 1));
        EXPECT_LE(UIImage::decodedCacheBytes(), UIImage::decodedCacheLimit()) << i;
    }

    onScreen.invalidate();
    ASSERT_TRUE(onScreen.render(*screen, 1));
    EXPECT_EQ(onScreen.image()->pixel(32, 32).r, 200);
    // A picture still alive is found again rather than decoded a second time.
    auto again = UIImage::contentsOfFile((dir / "other11.png").string());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->cgImage(), last->cgImage());

    // A limit lowered below what is held sheds the least recently used at once.
    UIImage::setDecodedCacheLimit(onePicture);
    EXPECT_LE(UIImage::decodedCacheBytes(), onePicture);
}

TEST_F(ImageCacheTest, APictureShownSmallerIsHeldAtTheSizeShown) {
    auto card = UIImage::contentsOfFile(write("card.png", 480, 120));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->size(), (CGSize{480, 480}));  // from the header, before any decode
    EXPECT_EQ(UIImage::decodedCacheBytes(), 0u);

    ViewRenderer r;
    ASSERT_TRUE(r.render(*showing(card, 100), 1));
    EXPECT_EQ(UIImage::decodedCacheBytes(), 100u * 100 * 4);  // not 921,600
    EXPECT_EQ(r.image()->pixel(50, 50).r, 120);

    // At nearly its own size the picture is decoded whole.
    UIImage::clearDecodedCache();
    auto big = UIImage::contentsOfFile(write("big.png", 480, 60));
    ASSERT_TRUE(r.render(*showing(big, 400), 1));
    EXPECT_EQ(UIImage::decodedCacheBytes(), 480u * 480 * 4);
}

// The pictures of a first screen are made side by side before the frame; each is the bitmap its
// own draw would have made, pixel for pixel, and only what the screen shows is made.
TEST_F(ImageCacheTest, PicturesPreparedTogetherMatchThoseMadeOneByOne) {
    // Stripes of several colours, so that shrinking mixes them.
    auto striped = [&](const std::string& name, int px, int seed) {
        auto image = CGImage::create(px, px);
        CGContext c(image);
        for (int x = 0; x < px; x += 7) {
            c.setFillColor(CGColor::create(((x + seed) % 255) / 255.0, (x % 3) / 2.0, 0.5, 1));
            c.fill({double(x), 0, 7, double(px)});
        }
        auto path = (dir / name).string();
        EXPECT_TRUE(image->writePNG(path));
        return path;
    };
    const std::string card = striped("card.png", 480, 0), icon = striped("icon.png", 96, 40);
    const std::string damagedPath = (dir / "damaged.png").string();
    {
        // A real header and nothing after it: accepted when made, refused when decoded.
        std::ifstream in(card, std::ios::binary);
        std::string head(33, '\0');
        in.read(head.data(), 33);
        std::ofstream(damagedPath, std::ios::binary) << head;
    }
    struct Shown {
        const char* name;
        std::string path;
        double points;  // the view's side, at 2x
        double x;       // where it stands; 400 is beyond the screen's 390 points
        bool hidden;
        bool made;  // whether the preparation makes its bitmap
    };
    const Shown shown[] = {
        {"card shrunk", card, 60, 0, false, true},
        {"card at another size", card, 100, 60, false, true},
        {"card again at the first size", card, 60, 160, false, true},
        {"icon shown whole", icon, 48, 220, false, true},
        {"hidden card", card, 30, 0, true, false},
        {"card off the screen", card, 40, 400, false, false},
        {"damaged", damagedPath, 60, 270, false, false},
    };
    const double density = 2;
    auto root = std::make_shared<UIView>(CGRect(0, 0, 390, 844));
    std::vector<std::shared_ptr<UIImageView>> views;
    for (const auto& s : shown) {
        auto view = std::make_shared<UIImageView>(UIImage::contentsOfFile(s.path));
        ASSERT_TRUE(view->image()) << s.name;
        view->setFrame({s.x, 0, s.points, s.points});
        view->setHidden(s.hidden);
        root->addSubview(view);
        views.push_back(view);
    }
    UIImageView::preparePictures(*root, density);
    // Two shrunk cards and the icon whole: each made once, whatever the number of views.
    EXPECT_EQ(UIImage::decodedCacheBytes(), size_t(120 * 120 + 200 * 200 + 96 * 96) * 4);

    for (size_t i = 0; i < views.size(); ++i) {
        const Shown& s = shown[i];
        SCOPED_TRACE(s.name);
        const int px = static_cast<int>(s.points * density);
        const size_t before = UIImage::decodedCacheBytes();
        CGImageRef prepared = views[i]->image()->bitmapForPixelSize(px, px);
        if (s.made) {
            EXPECT_EQ(UIImage::decodedCacheBytes(), before) << "made again at the draw";
        }
        if (std::string(s.name) == "damaged") {
            EXPECT_FALSE(prepared);
            continue;
        }
        ASSERT_TRUE(prepared);
        // The same picture made alone, the way a draw makes it without any preparation.
        auto alone = std::make_shared<UIImage>(s.path, s.path == card ? 480 : 96,
                                               s.path == card ? 480 : 96, 1);
        UIImage::clearDecodedCache();
        CGImageRef expected = alone->bitmapForPixelSize(px, px);
        ASSERT_TRUE(expected);
        ASSERT_EQ(prepared->width(), expected->width());
        ASSERT_EQ(prepared->height(), expected->height());
        EXPECT_EQ(prepared->scale(), expected->scale());
        const size_t bytes = static_cast<size_t>(expected->bytesPerRow()) * expected->height();
        EXPECT_EQ(std::memcmp(prepared->data(), expected->data(), bytes), 0);
    }
}

}  // namespace
