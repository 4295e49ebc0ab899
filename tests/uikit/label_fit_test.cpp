// A label that adjusts its font to fit: the largest size that fits its bounds with whole
// words, never above the font's own size, never below the minimum scale.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "uikit/UIFont.h"
#include "uikit/UILabel.h"

namespace {

CGSize textSize(const std::string& text, double pointSize, int lines, double width) {
    UILabel l;
    l.setFont(UIFont::named("SFProRounded-Bold", pointSize));
    l.setNumberOfLines(lines);
    l.setText(text);
    return l.sizeThatFits({width, 0});
}

TEST(LabelFitTest, TheFontShrinksUntilTheTextFitsWithWholeWords) {
    struct Case {
        const char* text;
        int lines;
        CGSize box;
        double minimumScale;
        double expectAtMost, expectAtLeast;  // the size drawn
    };
    const Case cases[] = {
        {"Dog", 1, {400, 300}, 0.1, 100, 100},  // fits: the font's own size
        {"Playing Video Games", 1, {200, 100}, 0.1, 30, 5},
        {"Playing Video Games", 2, {200, 100}, 0.1, 40, 10},  // two lines give more
        {"Extinguisher", 2, {120, 400}, 0.1, 25, 5},          // one long word is never split
        {"Playing Video Games", 1, {20, 20}, 0.5, 50, 50},    // the floor holds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.box.width) + "x" +
                     std::to_string(c.box.height));
        UILabel label;
        label.setFont(UIFont::named("SFProRounded-Bold", 100));
        label.setNumberOfLines(c.lines);
        label.setAdjustsFontSizeToFitWidth(true);
        label.setMinimumScaleFactor(c.minimumScale);
        label.setText(c.text);
        const double size = label.fontFitting(c.box)->pointSize();
        EXPECT_LE(size, c.expectAtMost);
        EXPECT_GE(size, c.expectAtLeast);
        if (size > 100 * c.minimumScale) {
            CGSize s = textSize(c.text, size, c.lines == 1 ? 1 : 0, c.box.width);
            EXPECT_LE(s.height, c.box.height + 1);
            std::istringstream words(c.text);
            for (std::string w; words >> w;)
                EXPECT_LE(textSize(w, size, 1, 0).width, c.box.width + 1) << w;
        }
    }
}

TEST(LabelFitTest, WithoutTheFlagOrAScaleTheFontStaysAsGiven) {
    UILabel label;
    label.setFont(UIFont::named("SFProRounded-Bold", 100));
    label.setText("Playing Video Games");
    EXPECT_EQ(label.fontFitting({50, 20})->pointSize(), 100);
    label.setAdjustsFontSizeToFitWidth(true);  // the platform's default minimum scale is 0
    EXPECT_EQ(label.fontFitting({50, 20})->pointSize(), 100);
}

}  // namespace
