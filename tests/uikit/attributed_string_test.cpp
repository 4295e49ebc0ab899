#include <gtest/gtest.h>

#include "uikit/NSMutableAttributedString.h"
#include "uikit/NSMutableParagraphStyle.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"

namespace {

using Key = NSAttributedString::Key;

// "A🐶B" + a private-use symbol + "C": the emoji and the symbol are two UTF-16 units each.
const std::string kText =
    "A\xF0\x9F\x90\xB6"
    "B\xF4\x80\x8C\x87"
    "C";

TEST(AttributedStringTest, LengthsAndRangesCountUtf16Units) {
    NSMutableAttributedString s(kText);
    EXPECT_EQ(s.length(), 7u);
    EXPECT_EQ(utf16Length("\xE2\x80\x99"), 1u);  // a curly apostrophe is one unit
    auto red = UIColor::systemRed();
    s.addAttribute(Key::foregroundColor, red, {1, 2});  // exactly the emoji
    NSRange range;
    EXPECT_FALSE(s.attributes(0, &range).count(Key::foregroundColor));
    EXPECT_EQ(range, (NSRange{0, 1}));
    EXPECT_EQ(s.attributes(2, &range).at(Key::foregroundColor).as<UIColor>(), red);
    EXPECT_EQ(range, (NSRange{1, 2}));
    EXPECT_FALSE(s.attributes(3).count(Key::foregroundColor));
    // UTF-16 indices map to the bytes of whole characters.
    EXPECT_EQ(s.utf8Offset(1), 1u);
    EXPECT_EQ(s.utf8Offset(3), 5u);
    EXPECT_EQ(s.utf8Offset(4), 6u);
    EXPECT_EQ(s.utf8Offset(6), 10u);
    EXPECT_EQ(s.attributedSubstring({4, 2})->string(), "\xF4\x80\x8C\x87");
}

TEST(AttributedStringTest, AddSetAndRemoveSplitAndMergeRuns) {
    auto font = UIFont::systemFont(12);
    NSMutableAttributedString s(kText, {{Key::font, font}});
    s.addAttribute(Key::strikethroughStyle, 1, {3, 3});
    ASSERT_EQ(s.runs().size(), 3u);
    EXPECT_EQ(s.attributes(4).at(Key::font).as<UIFont>(), font);  // add keeps the others
    // The effective range of one attribute spans runs that differ in others.
    NSRange fontRange;
    s.attribute(Key::font, 4, &fontRange);
    EXPECT_EQ(fontRange, (NSRange{0, 7}));

    s.setAttributes({}, {4, 3});  // set replaces everything
    EXPECT_TRUE(s.attributes(5).empty());
    s.removeAttribute(Key::strikethroughStyle, {0, 7});
    s.addAttribute(Key::font, font, {4, 3});
    EXPECT_EQ(s.runs().size(), 1u);  // equal neighbours merge again
    EXPECT_EQ(s.runs().front().rangeUtf16, (NSRange{0, 7}));
}

TEST(AttributedStringTest, AppendAndReplaceKeepRangesInUnits) {
    auto style = std::make_shared<NSMutableParagraphStyle>();
    style->setLineSpacing(6);
    style->setAlignment(NSTextAlignment::center);
    NSMutableAttributedString s("\xF0\x9F\x90\xB6", {{Key::paragraphStyle, style}});
    s.append(NSAttributedString("xy", {{Key::strikethroughStyle, 1}}));
    EXPECT_EQ(s.length(), 4u);
    NSRange r;
    s.attributes(2, &r);
    EXPECT_EQ(r, (NSRange{2, 2}));
    // A value-equal paragraph style counts as the same attribute.
    auto same = std::make_shared<NSMutableParagraphStyle>();
    same->setLineSpacing(6);
    same->setAlignment(NSTextAlignment::center);
    EXPECT_TRUE(attributeValuesEqual(Any(style), Any(same)));

    // Replacing takes the attributes of the first character replaced.
    s.replaceCharacters({2, 1}, "\xF4\x80\x8A\xB5");
    EXPECT_EQ(s.string(), "\xF0\x9F\x90\xB6\xF4\x80\x8A\xB5y");
    EXPECT_EQ(s.length(), 5u);
    EXPECT_EQ(s.attributes(2, &r).count(Key::strikethroughStyle), 1u);
    EXPECT_EQ(r, (NSRange{2, 3}));

    NSMutableAttributedString empty("");
    EXPECT_EQ(empty.length(), 0u);
    empty.addAttribute(Key::paragraphStyle, style, {0, 0});  // a whole empty text is fine
    EXPECT_TRUE(empty.runs().empty());
}

TEST(AttributedStringDeathTest, ARangePastTheEndIsAProgramFault) {
    NSMutableAttributedString s(kText);
    EXPECT_DEATH(s.addAttribute(Key::strikethroughStyle, 1, {5, 3}), "out of bounds; length 7");
    EXPECT_DEATH(s.attributes(7), "out of bounds");
}

}  // namespace
