/*
 * Covers how images are found by name, read from a file or from bytes, refused when damaged or too
 * large, and placed inside an image view. The fixture writes small one-colour PNG files into a
 * temporary folder and makes that folder the main bundle, so lookups by name see those files.
 * Refusals are read back from Console, which the tests clear beforehand so that the lines they
 * find are their own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "coregraphics/CGContext.h"
#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "support/Printers.h"
#include "uikit/UIColor.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UIScreen.h"

namespace fs = std::filesystem;

namespace {

// A bundle of its own with images in several variants; the scale is in each file's pixel size.
class ImageTest : public ::testing::Test {
protected:
    // The process id in the folder's name keeps test programs running at the same time apart. The
    // folders must exist before the first write.
    void SetUp() override {
        root = fs::temp_directory_path() / ("velmoras-images-" + std::to_string(::getpid()));
        fs::create_directories(root / "images" / "deeper");
        write("both.png", 10);
        write("both@2x.png", 20);
        write("deeper/onlyThree@3x.png", 30);
        write("plain.png", 10);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test can look for it.
        std::ofstream(root / "images" / "broken.png") << "not a picture";
        Bundle::setMainBundlePath(root.string());
    }
    // The bundle path and the main screen outlive a test, and one test changes the screen's scale,
    // so both are set again for whatever runs next.
    void TearDown() override {
        Bundle::setMainBundlePath(VELMORAS_BUNDLE_DIR);
        fs::remove_all(root);
        UIScreen::setMain(390, 844, 3);
    }
    void write(const std::string& name, int px) {
        auto image = CGImage::create(px, px);
        CGContext c(image);
        c.setFillColor(UIColor::systemRed()->cgColor());
        c.fill({0, 0, double(px), double(px)});
        // A failure here returns from this helper only. The rest of SetUp still runs, but gtest
        // then skips the test body.
        ASSERT_TRUE(image->writePNG((root / "images" / name).string()));
    }
    fs::path root;
};

TEST_F(ImageTest, NamedPrefersTheScreensVariantElseTheLargest) {
    // At scale 3 "both" has no exact match, so the 20 pixel file is taken at scale 2, which gives
    // 20 / 2 = 10 points. "onlyThree" lies in a subfolder yet is asked for by its bare name, and
    // its 30 pixels at scale 3 also make 10 points.
    struct Case {
        double screenScale;
        const char* name;
        double expectedScale;  // 0: no image
    } cases[] = {
        {2, "both", 2},      {1, "both", 1},      {3, "both", 2},  // no @3x: the largest there is
        {1, "onlyThree", 3}, {2, "plain.png", 1},                  // with its extension, as written
        {2, "missing", 0},   {2, "", 0},
    };
    for (const auto& c : cases) {
        UIScreen::setMain(390, 844, c.screenScale);
        auto image = UIImage::named(c.name);
        ASSERT_EQ(image != nullptr, c.expectedScale > 0) << c.name << " at " << c.screenScale;
        if (!image) continue;
        EXPECT_EQ(image->scale(), c.expectedScale) << c.name;
        EXPECT_EQ(image->size(), (CGSize{10, 10})) << c.name;  // ten points in every variant
    }
}

TEST_F(ImageTest, ADamagedFileGivesNoImageAndSaysWhy) {
    Console::clear();
    EXPECT_EQ(UIImage::named("broken"), nullptr);
    // Asserted first, because back() on an empty list is undefined.
    ASSERT_FALSE(Console::lines().empty());
    EXPECT_NE(Console::lines().back().line.find("broken.png"), std::string::npos);
    EXPECT_EQ(UIImage::fromData({1, 2, 3}), nullptr);
    UIImage empty;
    EXPECT_EQ(empty.size(), (CGSize{0, 0}));
    // A pattern of an empty image paints nothing.
    EXPECT_FALSE(UIColor(std::make_shared<UIImage>()).isPattern());
}

// Only a PNG's header: the size it declares is judged before any decoding.
std::vector<uint8_t> pngHeader(uint32_t width, uint32_t height) {
    std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                  0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    // Each number goes in with its highest byte first, as PNG requires: 4097 becomes 0, 0, 16, 1.
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(v >> shift));
    // These nine bytes bring the header to 16 + 8 + 9 = 33 bytes, with no picture data after it.
    bytes.insert(bytes.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return bytes;
}

TEST_F(ImageTest, APictureTooLargeToDecodeIsRefusedWithALineAndShowsNothing) {
    // The rows sit on both sides of two bounds. 4097 x 4096 passes 4096 * 4096 = 16,777,216 pixels
    // though its sides are allowed, while 16385 x 1 has few pixels but too long a side.
    struct Case {
        uint32_t width, height;
        bool refused;
    } cases[] = {
        {20000, 20000, true}, {4097, 4096, true}, {16385, 1, true},
        {4096, 4096, false},  {16384, 1, false},  // within the limits: the decoder judges the rest
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto header = pngHeader(c.width, c.height);
        std::ofstream(root / "images" / "huge.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
        Console::clear();
        // A refused size gives no image at all; a header within the limits gives one whose body
        // is judged when it is first drawn.
        auto image = UIImage::contentsOfFile((root / "images" / "huge.png").string());
        EXPECT_EQ(image == nullptr, c.refused);
        if (image) {
            // This call has to come before the lines are counted: an accepted header is found
            // wanting only when it is decoded, and that leaves its single line.
            EXPECT_EQ(image->cgImage(), nullptr);
        }
        ASSERT_EQ(Console::lines().size(), 1u);
        EXPECT_EQ(Console::lines()[0].line.find("past the limit") != std::string::npos, c.refused)
            << Console::lines()[0].line;
        std::string error;
        // Both kinds of row give null here, so only the error text tells a refused size from a
        // missing body.
        EXPECT_EQ(CGImage::fromPNGData(header, 1, &error), nullptr);
        EXPECT_EQ(error.find("past the limit") != std::string::npos, c.refused) << error;
    }
}

TEST_F(ImageTest, ContentModesPlaceTheImage) {
    auto image = std::make_shared<UIImage>(CGImage::create(40, 20), 1);  // 40 x 20 points
    auto view = std::make_shared<UIImageView>(image);
    EXPECT_EQ(view->frame(), CGRect(0, 0, 40, 20));
    EXPECT_EQ(view->intrinsicContentSize(), (CGSize{40, 20}));
    view->setFrame({0, 0, 100, 100});
    // Fitting scales by the smaller of 100 / 40 and 100 / 20: 2.5 gives 100 x 50, centred at y =
    // 25. Filling takes the larger: 5 gives 200 x 100, centred at x = -50. The last two modes keep
    // 40 x 20 and only move it.
    struct Case {
        UIViewContentMode mode;
        CGRect expected;
    } cases[] = {
        {UIViewContentMode::scaleToFill, {0, 0, 100, 100}},
        {UIViewContentMode::scaleAspectFit, {0, 25, 100, 50}},
        {UIViewContentMode::scaleAspectFill, {-50, 0, 200, 100}},
        {UIViewContentMode::center, {30, 40, 40, 20}},
        {UIViewContentMode::bottomRight, {60, 80, 40, 20}},
    };
    for (const auto& c : cases) {
        view->setContentMode(c.mode);
        EXPECT_EQ(view->imageRect(), c.expected) << ::testing::PrintToString(c.mode);
    }
    // Without an image both axes report that there is no intrinsic size, which is not the same as
    // a size of zero.
    view->setImage(nullptr);
    EXPECT_EQ(view->intrinsicContentSize(),
              (CGSize{UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric}));
}

}  // namespace
