/*
 * Checks text from font lookup to label size against the fonts shipped in the bundle. Lookups go
 * through one shared font library that follows the main bundle path, so the test that swaps the
 * bundle must put the shipped one back for the others. The label tests then compare sizes with the
 * font's own line height instead of fixed numbers, and look at how plain and attributed text
 * replace each other. The last one sets label properties by name, as a loader would, including
 * values that must be refused.
 */
#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "uikit/FontLibrary.h"
#include "uikit/NSMutableAttributedString.h"
#include "uikit/NSMutableParagraphStyle.h"
#include "uikit/TextLayout.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"

namespace {

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        UIScreen::setMain(390, 844, 3);
        // Stops a test early when the fonts did not load cleanly. The message is built only on
        // failure, so front() is not called on an empty list.
        ASSERT_TRUE(FontLibrary::shared().problems().empty())
            << FontLibrary::shared().problems().front();
    }
};

TEST_F(TextTest, FontsAreTheBundlesFacesOrAliasesAndNothingElse) {
    struct Case {
        const char* name;
        bool exists;
        // Read only for names that exist; the loop moves on before using it for the others.
        int weight;
    } cases[] = {
        {"SFProRounded-Regular", true, 400},
        {"SFProRounded-Semibold", true, 600},
        {"SFProRounded-Bold", true, 700},
        {"Comfortaa-Bold", true, 700},
        {"FontAwesome", true, 400},
        {"SFProRounded-Heavy", false, 0},
        {"DejaVu Sans", false, 0},  // a family name is not a face name
        {"", false, 0},
    };
    for (const auto& c : cases) {
        auto font = UIFont::named(c.name, 17);
        ASSERT_EQ(font != nullptr, c.exists) << c.name;
        if (!font) continue;
        // The font keeps the name it was asked for, even when that is an alias for another face,
        // and withSize carries the name over.
        EXPECT_EQ(font->fontName(), c.name);
        EXPECT_EQ(font->weight(), c.weight) << c.name;
        EXPECT_EQ(font->withSize(19)->pointSize(), 19);
        EXPECT_EQ(font->withSize(19)->fontName(), c.name);
    }
    // The alias shows in the family name: the font answers to the requested name but draws with
    // Comfortaa.
    EXPECT_EQ(UIFont::named("SFProRounded-Bold", 17)->familyName(), "Comfortaa");
    // The system fonts can be looked up again by their names, as screen-size rescaling does.
    for (auto font : {UIFont::systemFont(17), UIFont::boldSystemFont(17)}) {
        // Whatever name a system font reports must be accepted by the lookup, or rescaling by name
        // would lose the font.
        auto again = UIFont::named(font->fontName(), 14);
        ASSERT_TRUE(again) << font->fontName();
        EXPECT_EQ(again->familyName(), font->familyName());
    }
    EXPECT_GT(UIFont::systemFont(17)->lineHeight(), 17);
}

// A bundle whose rounded face is missing: the aliases for it draw with the sans font, and the
// console says so once for each, rather than the text going without a font. A damaged font file
// beside the others is named once and costs them nothing.
TEST(FontFallbackTest, AFaceMissingFromTheBundleDrawsWithTheSansFont) {
    namespace fs = std::filesystem;
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's way.
    const fs::path bundle =
        fs::temp_directory_path() / ("velmoras-fonts-" + std::to_string(::getpid()));
    fs::create_directories(bundle / "fonts");
    const fs::path shipped = fs::path(VELMORAS_BUNDLE_DIR) / "fonts";
    // Comfortaa-Bold.ttf is left out on purpose while the alias file that refers to it is copied.
    for (const char* file :
         {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "Comfortaa-Regular.ttf", "aliases.json"})
        fs::copy_file(shipped / file, bundle / "fonts" / file,
                      fs::copy_options::overwrite_existing);
    {
        // The inner block closes the stream, so the file is completely written before the bundle
        // is read.
        std::ofstream damaged(bundle / "fonts" / "Damaged.ttf", std::ios::binary);
        damaged << "not a font at all";
    }
    // Leaves only lines from this test to be counted below.
    Console::clear();
    Bundle::setMainBundlePath(bundle.string());
    // Both names are aliases of the absent bold face, hence two console lines. The regular alias
    // below has its own face and is unaffected.
    for (const char* name : {"SFProRounded-Bold", "SFProRounded-Semibold"}) {
        auto font = UIFont::named(name, 17);
        ASSERT_TRUE(font) << name;
        EXPECT_EQ(font->familyName(), "DejaVu Sans") << name;
    }
    EXPECT_EQ(UIFont::named("SFProRounded-Regular", 17)->familyName(), "Comfortaa");
    size_t said = 0;
    for (const auto& line : Console::lines())
        if (line.line.find("Comfortaa-Bold.ttf is not in the bundle; it draws with DejaVu Sans") !=
            std::string::npos)
            ++said;
    EXPECT_EQ(said, 2u) << "one line for each alias of the missing face";
    const auto& problems = FontLibrary::shared().problems();
    EXPECT_EQ(std::count_if(problems.begin(), problems.end(),
                            [](const std::string& p) {
                                return p.find("Damaged.ttf: not a usable font file") !=
                                       std::string::npos;
                            }),
              1);
    // Back to the shipped bundle, its fonts read ahead on another thread as a launch does.
    Bundle::setMainBundlePath(VELMORAS_BUNDLE_DIR);
    // The lookup follows at once without waiting, so it must give the right font whether or not
    // the background read has finished.
    FontLibrary::shared().prepareInBackground();
    EXPECT_EQ(UIFont::named("SFProRounded-Bold", 17)->familyName(), "Comfortaa");
    EXPECT_TRUE(FontLibrary::shared().problems().empty());
    // Removed only after the main bundle points back to the shipped one.
    fs::remove_all(bundle);
}

TEST_F(TextTest, OnlyTheBundlesFontsAreVisible) {
    PangoFontFamily** families = nullptr;
    int n = 0;
    pango_font_map_list_families(FontLibrary::shared().fontMap(), &families, &n);
    std::set<std::string> names;
    // Pango allocates the array and the caller frees it, while the families belong to the font
    // map. The names are copied into strings before the array goes.
    for (int i = 0; i < n; ++i) names.insert(pango_font_family_get_name(families[i]));
    g_free(families);
    // Pango lists its generic names too; they resolve to the faces above.
    for (const char* generic : {"Sans", "Serif", "Monospace", "System-ui"}) names.erase(generic);
    // The whole set is compared, so a font picked up from the machine would fail the test. Alias
    // names are not families and don't appear.
    EXPECT_EQ(names, (std::set<std::string>{"Comfortaa", "DejaVu Sans", "FontAwesome",
                                            "Noto Color Emoji"}));
}

// The replacement happens in the layout, one symbol for one, with spaces and ordinary letters
// kept. The label still returns exactly what was set, so code reading the text back does not see
// the icon font's characters.
TEST_F(TextTest, SymbolsDrawWithTheIconFontButTheTextStaysAsWritten) {
    const std::string text = "\xF4\x80\x8C\x87 \xF4\x80\x86\x89 \xF4\x80\x8A\xB5 ok";
    auto label = std::make_shared<UILabel>();
    label->setText(text);
    EXPECT_EQ(label->text(), text);
    TextLayout layout(*label->attributedText(), {});
    EXPECT_EQ(layout.layoutText(),
              "\xEF\x80\x93 \xEF\x81\x93 \xEF\x80\x84 ok");  // U+F013, U+F053, U+F004
}

TEST_F(TextTest, LabelIntrinsicSizeFollowsLinesAndSpacing) {
    auto font = UIFont::named("SFProRounded-Regular", 20);
    auto label = std::make_shared<UILabel>();
    label->setFont(font);
    EXPECT_EQ(label->intrinsicContentSize(), (CGSize{0, 0}));  // no text

    label->setText("Guess");
    // The height of one line, kept as the measure for the later checks.
    CGSize one = label->intrinsicContentSize();
    EXPECT_GT(one.width, 30);
    EXPECT_NEAR(one.height, font->lineHeight(), 1);
    // Whole pixels at the screen's scale.
    EXPECT_DOUBLE_EQ(std::round(one.width * 3), one.width * 3);

    label->setText("Guess\nthe\nword");
    EXPECT_NEAR(label->intrinsicContentSize().height, one.height, 0.5);  // one line shows
    // Zero means no limit, so the three lines count. Before this the label showed a single line
    // despite the breaks in its text.
    label->setNumberOfLines(0);
    CGSize three = label->intrinsicContentSize();
    EXPECT_NEAR(three.height, 3 * font->lineHeight(), 1.5);
    label->setNumberOfLines(2);
    EXPECT_NEAR(label->intrinsicContentSize().height, 2 * font->lineHeight(), 1);

    // Line spacing goes between lines, not after the last.
    auto style = std::make_shared<NSMutableParagraphStyle>();
    // Three lines have two gaps, so 6 points of spacing add 12 to the height, not 18.
    style->setLineSpacing(6);
    auto spaced = std::make_shared<NSMutableAttributedString>("Guess\nthe\nword");
    spaced->addAttribute(NSAttributedString::Key::paragraphStyle, style, {0, spaced->length()});
    // Undoes the limit of two lines from above, which would otherwise hide the third line and one
    // gap.
    label->setNumberOfLines(0);
    label->setAttributedText(spaced);
    EXPECT_NEAR(label->intrinsicContentSize().height, three.height + 12, 1);

    // A long line wraps at the preferred width.
    label->setText("the quick brown fox jumps over the lazy dog");
    label->setPreferredMaxLayoutWidth(120);
    CGSize wrapped = label->intrinsicContentSize();
    EXPECT_LE(wrapped.width, 120);
    // More than two and a half lines high means the text has wrapped onto at least three.
    EXPECT_GT(wrapped.height, 2.5 * font->lineHeight());
    // The width passed in wins over the preferred 120, so the sentence fits on one line again. The
    // height of 0 does not cut it off.
    EXPECT_EQ(label->sizeThatFits({1000, 0}).height, one.height);
}

// The label's own settings and those inside an attributed string are kept apart. Setting plain
// text builds a new string from the label's settings alone, so the centre alignment survives and
// the spacing does not.
TEST_F(TextTest, PlainTextReplacesAttributedText) {
    auto label = std::make_shared<UILabel>();
    label->setTextAlignment(NSTextAlignment::center);
    auto style = std::make_shared<NSMutableParagraphStyle>();
    style->setLineSpacing(6);
    auto attributed = std::make_shared<NSMutableAttributedString>("two\nlines");
    attributed->addAttribute(NSAttributedString::Key::paragraphStyle, style,
                             {0, attributed->length()});
    label->setAttributedText(attributed);
    // The very object that was set comes back, as the pointers are compared.
    EXPECT_EQ(label->attributedText(), attributed);
    EXPECT_EQ(label->text(), "two\nlines");

    label->setText("other");
    auto now = label->attributedText();
    ASSERT_TRUE(now);
    EXPECT_NE(now, attributed);
    auto p = now->attribute(NSAttributedString::Key::paragraphStyle, 0).as<NSParagraphStyle>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->lineSpacing(), 0);  // the spacing went with the attributed text
    EXPECT_EQ(p->alignment(), NSTextAlignment::center);
    label->setText("");
    // Empty text leaves no attributed string at all, so callers must expect null here.
    EXPECT_EQ(label->attributedText(), nullptr);
    // Null stands for the default: the font goes back to 17 points and the colour to black, and
    // neither getter returns null.
    label->setFont(nullptr);
    label->setTextColor(nullptr);
    EXPECT_EQ(label->font()->pointSize(), 17);
    EXPECT_TRUE(label->textColor()->isEqual(*UIColor::black()));
}

TEST_F(TextTest, LoaderPropertiesTakeTextValues) {
    auto label = std::make_shared<UILabel>();
    const auto& info = label->classInfo();
    // Finds the setter by name and returns whether it accepted the value. The result of the lookup
    // is used unchecked, so the name must be a registered property.
    auto set = [&](const char* name, const Any& v) {
        return (*info.findProperty(name))(*label, v);
    };
    EXPECT_TRUE(set("text", "Hi"));
    EXPECT_TRUE(set("font", AnyMap{{"name", "SFProRounded-Bold"}, {"size", 22}}));
    // Six digits get full opacity, as the "ff" at the end of the description shows; the eight
    // digits further down carry their own alpha.
    EXPECT_TRUE(set("textColor", "#A20C79"));
    EXPECT_TRUE(set("textAlignment", "center"));
    EXPECT_TRUE(set("numberOfLines", 0));
    EXPECT_TRUE(set("backgroundColor", "#ffffff80"));  // inherited from UIView
    EXPECT_EQ(label->font()->fontName(), "SFProRounded-Bold");
    EXPECT_EQ(label->font()->pointSize(), 22);
    EXPECT_EQ(label->textColor()->hexDescription(), "#a20c79ff");
    EXPECT_EQ(label->backgroundColor()->hexDescription(), "#ffffff80");
    EXPECT_EQ(label->textAlignment(), NSTextAlignment::center);
    // Values that cannot be read are refused, and leave the label as it was.
    EXPECT_FALSE(set("font", AnyMap{{"name", "NoSuchFace"}, {"size", 22}}));
    // Five digits fit neither colour form. The two lines below refuse an unknown alignment word
    // and a number given as text.
    EXPECT_FALSE(set("textColor", "#12345"));
    EXPECT_FALSE(set("textAlignment", "middle"));
    EXPECT_FALSE(set("text", 3));
    // The refused font named another face, so the old name shows that the failed call changed
    // nothing.
    EXPECT_EQ(label->font()->fontName(), "SFProRounded-Bold");
}

}  // namespace
