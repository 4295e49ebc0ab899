// The decoded-picture cache: bounded by bytes, never taking a picture away from the screen,
// and holding pictures at the size they are shown at.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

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

}  // namespace
