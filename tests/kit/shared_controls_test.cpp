// The shared controls of the interface files: the screen-size font rule, the label's line
// spacing and the teal pill button.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/Bundle.h"
#include "kit/AppColors.h"
#include "kit/DeviceValues.h"
#include "kit/GenericButton.h"
#include "kit/GenericLabel.h"
#include "kit/GenericTextField.h"
#include "kit/GenericTextView.h"
#include "kit/ScreenFonts.h"
#include "uikit/InterfaceFile.h"
#include "uikit/NSParagraphStyle.h"
#include "uikit/UIFont.h"
#include "uikit/UIScreen.h"

namespace fs = std::filesystem;

// The owner that the interface file in the loading test is instantiated for. Loading fills these
// outlets, through which the test reaches the controls.
class FontsOwner : public NSObject {
public:
    VM_CLASS(FontsOwner, NSObject)
    Outlet<GenericLabel> lblTitle{"lblTitle"};
    Outlet<GenericButton> btnGo{"btnGo"};
    Outlet<GenericTextField> txtName{"txtName"};
    Outlet<GenericTextView> txtNotes{"txtNotes"};
};
VM_REGISTER_CLASS(FontsOwner, NSObject) {
    // The text is the name an "outlet" entry in the interface file uses, and the member pointer
    // says where the control is stored. A name changed here must change in the JSON below too.
    c.outlet("lblTitle", &FontsOwner::lblTitle);
    c.outlet("btnGo", &FontsOwner::btnGo);
    c.outlet("txtName", &FontsOwner::txtName);
    c.outlet("txtNotes", &FontsOwner::txtNotes);
}

namespace {

// The second argument is fixed at true, so the tests vary nothing but the height.
ScreenHeightFlags phoneOf(CGFloat height) {
    return screenHeightFlags(height, true);
}

TEST(ScreenFontsTest, SizesFollowTheScreenHeight) {
    // From a base of 17, 568 takes off 3 and gives 14, while 736 and 896 add 2 and give 19. The
    // other heights leave 17. The row with 567 shows that heights are matched exactly: one point
    // under 568 already means no change.
    const struct {
        CGFloat height;
        CGFloat size;
    } cases[] = {{568, 14}, {667, 17}, {736, 19},  {812, 17},
                 {844, 17}, {896, 19}, {1024, 17}, {567, 17}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(adjustedPointSize(17, phoneOf(c.height)), c.size);
        auto font =
            adjustedFontForScreen(*UIFont::named("SFProRounded-Bold", 17), phoneOf(c.height));
        ASSERT_TRUE(font);
        // The font is made again by its own name, so only the size may differ.
        EXPECT_EQ(font->fontName(), "SFProRounded-Bold");
        EXPECT_EQ(font->pointSize(), c.size);
    }
}

TEST(ScreenFontsTest, AFontTheBundleDoesNotKnowByNameGivesNone) {
    auto system = UIFont::systemFont(17);
    EXPECT_TRUE(adjustedFontForScreen(*system, phoneOf(568)));  // the system font has a name too
    // A font we can only come by from the registry, with a name nothing answers to.
    auto stray = ClassRegistry::create<UIFont>("UIFont");
    ASSERT_TRUE(stray);
    // At 736 the size would become 19, but no font answers to the name, so there is nothing to
    // return.
    EXPECT_FALSE(adjustedFontForScreen(*stray, phoneOf(736)));

    // A control given such a font ends up with its default one when it is loaded.
    GenericLabel label;
    label.setFont(stray);
    // Called by hand to stand in for loading from an interface file, which is when a control
    // adjusts its font.
    label.awakeFromNib();
    EXPECT_EQ(label.font()->fontName(), UIFont::systemFont(17)->fontName());
    EXPECT_EQ(label.font()->pointSize(), 17);
}

// Loaded on a 568-point phone, each control shrinks its font by 3 points; a font the bundle
// cannot find falls back to the control's default.
TEST(GenericControlsTest, LoadingOnASmallPhoneShrinksEveryControlsFont) {
    // The screen is set first and the remembered device values are dropped after it, so that the
    // next reader works them out from 568 points.
    UIScreen::setMain(320, 568, 2);
    DeviceValuesTestApi::forgetValues();
    std::string tmpl = (fs::temp_directory_path() / "velmoras-kit-XXXXXX").string();
    // mkdtemp writes the real name over the six X characters in place, so it needs a writable
    // buffer, and the path may be built from tmpl only afterwards.
    ASSERT_TRUE(mkdtemp(tmpl.data()));
    fs::path dir = tmpl;
    // The temporary bundle needs the real fonts to find them by name; a link saves copying them.
    fs::create_symlink(fs::path(VELMORAS_BUNDLE_DIR) / "fonts", dir / "fonts");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the bundle reads it.
    std::ofstream(dir / "Fonts.json")
        << R"({"owner": "FontsOwner", "view": {"class": "UIView", "subviews": [
        {"class": "GenericLabel", "outlet": "lblTitle", "text": "Hi", "font": {"name": "SFProRounded-Bold", "size": 17}},
        {"class": "GenericButton", "outlet": "btnGo", "title": "Go", "font": {"name": "SFProRounded-Semibold", "size": 20}},
        {"class": "GenericTextField", "outlet": "txtName", "font": {"name": "SFProRounded-Regular", "size": 16}},
        {"class": "GenericTextView", "outlet": "txtNotes"}]}})";
    // The cache is cleared after the switch, so that "Fonts" is looked up in the new folder.
    Bundle::setMainBundlePath(dir.string());
    InterfaceFile::clearCache();

    auto owner = std::make_shared<FontsOwner>();
    auto root = InterfaceFile::load("Fonts")->instantiate(owner);
    // With 3 points off, 17 becomes 14, the button's 20 becomes 17, the text field's 16 becomes 13
    // and the text view's 12 becomes 9.
    EXPECT_EQ(owner->lblTitle->font()->pointSize(), 14);
    EXPECT_EQ(owner->lblTitle->font()->fontName(), "SFProRounded-Bold");
    EXPECT_EQ(owner->btnGo->titleLabel()->font()->pointSize(), 17);
    EXPECT_EQ(owner->txtName->font()->pointSize(), 13);
    EXPECT_EQ(owner->txtNotes->font()->pointSize(), 9);  // the text view's default 12

    // Made in code, nothing is rescaled.
    GenericLabel inCode;
    EXPECT_EQ(inCode.font()->pointSize(), 17);

    // Bundle, screen and device values are shared by the process, so they are put back for the
    // tests that follow, and the cache is emptied of the temporary file.
    InterfaceFile::clearCache();
    Bundle::setMainBundlePath(VELMORAS_BUNDLE_DIR);
    UIScreen::setMain(390, 844, 3);
    DeviceValuesTestApi::forgetValues();
    std::error_code ec;
    // Removes the link to the fonts, not the fonts it points to, since remove_all does not follow
    // symbolic links. The error code keeps a failed clean-up from throwing.
    fs::remove_all(dir, ec);
}

TEST(GenericLabelTest, SpaceRebuildsTheTextWithLineSpacingUntilThePlainTextIsSetAgain) {
    auto label = std::make_shared<GenericLabel>(CGRect(0, 0, 200, 80));
    label->setNumberOfLines(0);
    label->setTextAlignment(NSTextAlignment::center);
    label->setText("First line\nSecond line");
    // Set last, after the text and the alignment, because the rebuilt text takes both: the style
    // below carries the spacing of 6 together with the centring.
    label->setSpace(6);

    auto text = label->attributedText();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), "First line\nSecond line");
    ASSERT_EQ(text->runs().size(), 1u);  // one style over the whole text, nothing else
    EXPECT_EQ(text->runs()[0].attributes.size(), 1u);
    auto style = text->attribute(NSAttributedString::Key::paragraphStyle, 0).as<NSParagraphStyle>();
    ASSERT_TRUE(style);
    EXPECT_EQ(style->lineSpacing(), 6);
    EXPECT_EQ(style->alignment(), NSTextAlignment::center);
    EXPECT_EQ(label->space(), 6);

    label->setText("Replaced");
    style = label->attributedText()
                ->attribute(NSAttributedString::Key::paragraphStyle, 0)
                .as<NSParagraphStyle>();
    // The new plain text still has a paragraph style, but its spacing is back to 0.
    EXPECT_EQ(style->lineSpacing(), 0);
    // Setting the same value again still rebuilds.
    label->setSpace(6);
    style = label->attributedText()
                ->attribute(NSAttributedString::Key::paragraphStyle, 0)
                .as<NSParagraphStyle>();
    EXPECT_EQ(style->lineSpacing(), 6);

    auto empty = std::make_shared<GenericLabel>();
    empty->setSpace(4);
    // A label without text still gets an attributed text, of length 0, rather than none.
    ASSERT_TRUE(empty->attributedText());
    EXPECT_EQ(empty->attributedText()->length(), 0u);
}

TEST(GenericButtonTest, Tag101MakesATealPillWhoseRadiusFollowsTheHeight) {
    auto button = std::make_shared<GenericButton>(CGRect(0, 0, 200, 44));
    button->setTag(GenericButton::pillTag);
    button->layoutIfNeeded();
    // Half the height: 44 gives 22, and the 50 further down gives 25.
    EXPECT_EQ(button->layer().cornerRadius(), 22);
    EXPECT_TRUE(button->layer().masksToBounds());
    EXPECT_EQ(button->backgroundColor(), appTeal());

    button->setFrame({0, 0, 200, 50});
    // The radius is worked out during layout, so a new frame shows in it only after this call.
    button->layoutIfNeeded();
    EXPECT_EQ(button->layer().cornerRadius(), 25);

    // Without the tag, layout leaves a radius set by someone else alone and gives no background
    // colour.
    auto plain = std::make_shared<GenericButton>(CGRect(0, 0, 200, 44));
    plain->layer().setCornerRadius(4);
    plain->layoutIfNeeded();
    EXPECT_EQ(plain->layer().cornerRadius(), 4);
    EXPECT_FALSE(plain->backgroundColor());
}

}  // namespace
