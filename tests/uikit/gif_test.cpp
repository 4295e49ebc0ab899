// Animated GIF images: frame weights and the frame list, the delay rules, the duration (the sum
// of the delays, so a GIF plays at its own speed), the completion slot, damaged and hostile
// files, and an image view playing one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "foundation/RunLoop.h"
#include "imageio/CGImageSource.h"
#include "support/ConsoleText.h"
#include "uikit/GifWriter.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UIWindow.h"

namespace {

// Writes small GIFs in memory, decodes them through CGImageSource and UIImage, and recognizes
// frames by the colour of single pixels. The delay rules are tested on sources built straight from
// property maps, which allows values no file could hold. The completion slot outlives a single
// test, so the fixture empties it before and after each one, and in doing so points the main
// bundle at a temporary folder holding "spin.gif". Playback and completions run on the run loop
// clock, which the tests advance by hand. A missing image reads as a default colour instead of
// being dereferenced.
RGBA8 colourOf(const std::shared_ptr<UIImage>& image, int x = 0, int y = 0) {
    return image && image->cgImage() ? image->cgImage()->pixel(x, y) : RGBA8{};
}
// In the frames given to writeTestGif the first four numbers are the rectangle, the fifth picks
// red, green or blue as 0, 1 or 2, and the sixth is the delay in hundredths of a second.
const RGBA8 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, clear{0, 0, 0, 0};

class GifTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().reset();
        // Tests search the console for messages, so text from an earlier test must not be there to
        // match.
        Console::clear();
        UIImage::gif("no such picture", nullptr);  // leaves the slot alone; cleared below
        clearSlot();
    }
    void TearDown() override {
        // Has to come before the path is restored, because clearSlot itself moves the main bundle
        // to the temporary folder.
        clearSlot();
        Bundle::setMainBundlePath(VELMORAS_BUNDLE_DIR);
    }
    // The slot is emptied through its one door: a found name with no completion.
    void clearSlot() {
        // The process id keeps test processes running side by side from writing the same file.
        auto folder = std::filesystem::temp_directory_path() /
                      ("velmoras-gif-test-bundle-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        auto data = writeTestGif(2, 2, {{0, 0, 2, 2, 0, 10}});
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before the bundle lookup below reads it.
        std::ofstream(folder / "spin.gif", std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<long>(data.size()));
        // The path stays set after SetUp; the completion test relies on it to find "spin".
        Bundle::setMainBundlePath(folder.string());
        UIImage::gif("spin", nullptr);
    }
};

TEST_F(GifTest, DelaysBecomeWeightsRepeatsAndTheDurationTheFileStates) {
    // 0.1, 0.2 and 0.1 s: weights 50, 100, 50, gcd 50, the list A B B C and 0.4 s in all.
    auto data = writeTestGif(4, 4, {{0, 0, 4, 4, 0, 10}, {0, 0, 4, 4, 1, 20}, {0, 0, 4, 4, 2, 10}});
    auto image = UIImage::gif(data);
    ASSERT_TRUE(image);
    auto list = image->images();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(colourOf(list[0]), red);
    EXPECT_EQ(colourOf(list[1]), green);
    // The repeated entry is the very same image object, not a second decode of the frame.
    EXPECT_EQ(list[1], list[2]);
    EXPECT_EQ(colourOf(list[3]), blue);
    // The weights add up to 200, and at 500 to the second that makes 0.4 s.
    EXPECT_DOUBLE_EQ(image->duration(), 0.4);
    EXPECT_EQ(image->size(), CGSize(4, 4));
    EXPECT_EQ(colourOf(image), red);  // the image's own picture is the first frame
}

TEST_F(GifTest, EachFrameDelayFollowsTheRules) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        AnyMap properties;
        // Counted in 1/500 s, so 0.1 s is 50 and 0.3 s is 150.
        int64_t weight;
    };
    auto gif = [](AnyMap dictionary) {
        return AnyMap{{kCGImagePropertyGIFDictionary, dictionary}};
    };
    // Covers the choice between the two delay keys, the 0.1 s floor, truncation (0.123 * 500 =
    // 61.5 gives 61) and values that are no usable number. The cap of 327675 comes to 655.35 s.
    const Case cases[] = {
        {"a short delay counts as 0.1 s", gif({{kCGImagePropertyGIFUnclampedDelayTime, 0.02}}), 50},
        {"unclamped 0 takes the plain 0.05, then 0.1",
         gif({{kCGImagePropertyGIFUnclampedDelayTime, 0}, {kCGImagePropertyGIFDelayTime, 0.05}}),
         50},
        {"unclamped 0 takes the plain 0.3",
         gif({{kCGImagePropertyGIFUnclampedDelayTime, 0.0}, {kCGImagePropertyGIFDelayTime, 0.3}}),
         150},
        {"no unclamped delay: 0.1 s whatever the plain one",
         gif({{kCGImagePropertyGIFDelayTime, 0.5}}), 50},
        {"no GIF dictionary", AnyMap{}, 50},
        {"0.123 s truncates to 61", gif({{kCGImagePropertyGIFUnclampedDelayTime, 0.123}}), 61},
        {"a text is no delay", gif({{kCGImagePropertyGIFUnclampedDelayTime, "0.5"}}), 50},
        {"not a number", gif({{kCGImagePropertyGIFUnclampedDelayTime, nan}}), 50},
        {"an absurd delay is capped", gif({{kCGImagePropertyGIFUnclampedDelayTime, 1e300}}),
         327675},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With a single frame the duration is that frame's delay alone, so it can be turned back
        // into the weight.
        auto source = CGImageSource::withFrames({{CGImage::create(2, 2), c.properties}});
        auto image = UIImage::animatedImageWithSource(source);
        ASSERT_TRUE(image);
        // Rounding absorbs the floating-point error of dividing by 500 and multiplying back.
        EXPECT_EQ(std::llround(image->duration() * 500), c.weight);
    }
}

TEST_F(GifTest, TheImageSourceReportsTheFilesDelays) {
    struct Case {
        std::optional<int> cs;
        std::optional<double> unclamped, plain;
    };
    // The unclamped delay repeats the file's value, while the plain one turns 0 and 0.01 into 0.1
    // and leaves 0.02 as it is. A frame with no delay written has neither key.
    const Case cases[] = {
        {25, 0.25, 0.25}, {2, 0.02, 0.02}, {1, 0.01, 0.1}, {0, 0.0, 0.1}, {std::nullopt, {}, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cs.value_or(-1));
        auto source = CGImageSourceCreateWithData(writeTestGif(2, 2, {{0, 0, 2, 2, 0, c.cs}}));
        ASSERT_EQ(CGImageSourceGetCount(source), 1u);
        auto properties = CGImageSourceCopyPropertiesAtIndex(source, 0);
        ASSERT_TRUE(properties);
        const AnyMap* gif = properties->at(kCGImagePropertyGIFDictionary).asMap();
        ASSERT_TRUE(gif);
        // Keeps a missing key apart from a stored 0, which a plain number could not do.
        auto read = [gif](const char* key) -> std::optional<double> {
            auto it = gif->find(key);
            return it == gif->end() ? std::nullopt : it->second.asReal();
        };
        EXPECT_EQ(read(kCGImagePropertyGIFUnclampedDelayTime), c.unclamped);
        EXPECT_EQ(read(kCGImagePropertyGIFDelayTime), c.plain);
    }
}

TEST_F(GifTest, TheGreatestCommonDivisor) {
    // An empty list gives 1, zeros are passed over and signs are ignored, so none of these lists
    // yields a zero or negative divisor.
    const std::pair<std::vector<int64_t>, int64_t> cases[] = {
        {{}, 1},       {{50}, 50},       {{50, 100, 50}, 50}, {{61, 50}, 1},
        {{0, 50}, 50}, {{150, 100}, 50}, {{-50, 100}, 50},
    };
    for (const auto& [list, g] : cases) EXPECT_EQ(UIImage::gcdForArray(list), g);
}

TEST_F(GifTest, FramesAreComposedOverTheCanvas) {
    // A red canvas, a green corner put back to nothing afterwards, a blue dot.
    auto data = writeTestGif(
        4, 4, {{0, 0, 4, 4, 0, 10}, {2, 2, 2, 2, 1, 10, DISPOSE_BACKGROUND}, {0, 0, 1, 1, 2, 10}});
    auto source = CGImageSourceCreateWithData(data);
    auto second = std::make_shared<UIImage>(CGImageSourceCreateImageAtIndex(source, 1));
    auto third = std::make_shared<UIImage>(CGImageSourceCreateImageAtIndex(source, 2));
    EXPECT_EQ(colourOf(second, 0, 0), red);
    EXPECT_EQ(colourOf(second, 3, 3), green);
    // The green corner was cleared before the third frame was drawn, and the blue dot covers just
    // the point at 0, 0, so nothing fills the corner again.
    EXPECT_EQ(colourOf(third, 3, 3), clear);
    EXPECT_EQ(colourOf(third, 0, 0), blue);
    EXPECT_EQ(colourOf(third, 1, 1), red);
    // Asked for out of order, a frame is still the same picture.
    auto firstAgain = std::make_shared<UIImage>(CGImageSourceCreateImageAtIndex(source, 0));
    EXPECT_EQ(colourOf(firstAgain, 3, 3), red);

    // "Restore to previous" and a transparent colour.
    data = writeTestGif(4, 4,
                        {{0, 0, 4, 4, 0, 10},
                         {2, 2, 2, 2, 1, 10, DISPOSE_PREVIOUS},
                         {0, 0, 4, 4, 2, 10, DISPOSAL_UNSPECIFIED, 2}});
    source = CGImageSourceCreateWithData(data);
    third = std::make_shared<UIImage>(CGImageSourceCreateImageAtIndex(source, 2));
    // The third frame is all blue with blue declared transparent, so it shows what lies beneath:
    // the red that was there before the green corner.
    EXPECT_EQ(colourOf(third, 3, 3), red);
}

TEST_F(GifTest, DamagedAndHostileFilesGiveNoneOrWhatArrivedWhole) {
    auto whole =
        writeTestGif(4, 4, {{0, 0, 4, 4, 0, 10}, {0, 0, 4, 4, 1, 10}, {0, 0, 4, 4, 2, 10}});
    // The frame count of the previous, shorter cut. One more byte may complete a frame but must
    // not lose one.
    size_t last = 0;
    // Runs from an empty file up to and including the whole one, so every possible place to break
    // off is tried.
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(cut));
        auto source = CGImageSourceCreateWithData(part);
        size_t frames = CGImageSourceGetCount(source);
        EXPECT_GE(frames, last) << "cut at " << cut;
        EXPECT_LE(frames, 3u);
        // Each frame that is counted must also decode; a half-arrived one may not be included in
        // the count.
        for (size_t i = 0; i < frames; ++i) EXPECT_TRUE(CGImageSourceCreateImageAtIndex(source, i));
        last = frames;
        auto image = UIImage::gif(part);
        EXPECT_EQ(image != nullptr, frames > 0) << "cut at " << cut;
    }
    EXPECT_EQ(last, 3u);
    EXPECT_TRUE(consoleSays("GIF read in part"));

    EXPECT_FALSE(UIImage::gif(std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'G', 'I', 'F'}));
    EXPECT_FALSE(UIImage::gif(std::vector<uint8_t>{}));
    EXPECT_FALSE(UIImage::gif(writeTestGif(4, 4, {})));  // no frames

    auto huge = writeTestGif(4, 4, {{0, 0, 4, 4, 0, 10}});
    // The width follows the six-byte signature, low byte first, so setting both bytes gives
    // 0xFFFF.
    huge[6] = huge[7] = 0xFF;  // a canvas 65535 points wide
    // The loop above has filled the console; clearing it ties the canvas message to this file.
    Console::clear();
    EXPECT_FALSE(UIImage::gif(huge));
    EXPECT_TRUE(consoleSays("canvas of 65535 x 4"));

    // Frames past the memory budget are left out, not decoded.
    const int side = CGImageSource::maxSide;
    // Each dot covers one point, but a composed frame takes up the full canvas, and that is what
    // the budget is charged for.
    std::vector<GifTestFrame> dots(5, GifTestFrame{0, 0, 1, 1, 0, 10});
    auto many = CGImageSourceCreateWithData(writeTestGif(side, side, dots));
    // The side is widened to 64 bits before multiplying so that the square cannot overflow an int.
    EXPECT_EQ(CGImageSourceGetCount(many),
              static_cast<size_t>(CGImageSource::maxTotalPixels / (int64_t(side) * side)));
}

TEST_F(GifTest, TheCompletionSlotIsSharedAndOnlyAFoundNameChangesIt) {
    int calls = 0;
    // Finding the name stores the completion, and the new image schedules it for the end of its
    // 0.1 s: not yet at 0.099, done at 0.101.
    auto image = UIImage::gif("spin", [&] { ++calls; });
    ASSERT_TRUE(image);
    EXPECT_DOUBLE_EQ(image->duration(), 0.1);
    RunLoop::main().advance(0.099);
    EXPECT_EQ(calls, 0);
    RunLoop::main().advance(0.002);
    EXPECT_EQ(calls, 1);

    // A missing name gives none and keeps the completion.
    EXPECT_FALSE(UIImage::gif("missing", [] { FAIL() << "not stored"; }));
    auto data = writeTestGif(2, 2, {{0, 0, 2, 2, 0, 30}});
    // No completion is passed here, yet the one stored with "spin" runs again, now after this
    // image's 0.3 s.
    EXPECT_TRUE(UIImage::gif(data));
    RunLoop::main().advance(0.299);
    EXPECT_EQ(calls, 1);
    RunLoop::main().advance(0.002);
    EXPECT_EQ(calls, 2);

    // A source without frames still schedules it, at once.
    EXPECT_FALSE(UIImage::animatedImageWithSource(CGImageSource::withFrames({})));
    // Advancing by nothing still runs work that is already due.
    RunLoop::main().advance(0);
    EXPECT_EQ(calls, 3);

    // A found name with a null completion empties the slot, so the image made next has nothing to
    // call and the count stays at 3.
    UIImage::gif("spin", nullptr);
    EXPECT_TRUE(UIImage::gif(data));
    RunLoop::main().advance(1);
    EXPECT_EQ(calls, 3);
}

TEST_F(GifTest, AnImageViewPlaysAtTheImagesPaceOnlyInAWindow) {
    auto image = UIImage::gif(
        writeTestGif(4, 4, {{0, 0, 4, 4, 0, 10}, {0, 0, 4, 4, 1, 20}, {0, 0, 4, 4, 2, 10}}));
    ASSERT_TRUE(image);
    auto view = std::make_shared<UIImageView>(image);
    // Having an animated image is not enough; the view starts once it is added to the window.
    EXPECT_FALSE(view->isAnimating());

    auto window = std::make_shared<UIWindow>(CGRect{0, 0, 100, 100});
    window->makeKeyAndVisible();
    window->addSubview(view);
    EXPECT_TRUE(view->isAnimating());
    // The list A B B C changes picture at 0.1, 0.3 and 0.4 s and then starts over. The samples sit
    // beside those moments, not on them, and the last two fall in the second round.
    const std::pair<double, RGBA8> timeline[] = {{0.05, red},  {0.11, green}, {0.29, green},
                                                 {0.31, blue}, {0.41, red},   {0.51, green}};
    double now = 0;
    for (const auto& [t, colour] : timeline) {
        // The table holds absolute times but advance takes a step, hence the difference from the
        // previous sample.
        RunLoop::main().advance(t - now);
        now = t;
        EXPECT_EQ(colourOf(view->displayedImage()), colour) << "at " << t;
    }
    view->removeFromSuperview();
    EXPECT_FALSE(view->isAnimating());
    // Without an image, going back into the window must not start the animation again.
    view->setImage(nullptr);
    window->addSubview(view);
    EXPECT_FALSE(view->isAnimating());
}

}  // namespace
