// The button closure and the view and text-field properties the interface files set.

#include <gtest/gtest.h>

#include "kit/ButtonExtensions.h"
#include "kit/TextFieldExtensions.h"
#include "kit/ViewExtensions.h"
#include "uikit/NSAttributedString.h"
#include "uikit/UIButton.h"
#include "uikit/UIColor.h"
#include "uikit/UITextField.h"
#include "uikit/UITouch.h"

namespace {

// Taps the button as the platform would after a touch ends inside it.
void tap(UIButton& button) {
    // Sends the event straight to the registered targets, with no touch or hit test. The actions
    // have run when this returns, so tests can check their counters on the next line.
    button.sendActions(UIControlEvents::touchUpInside);
}

// Adding a handler twice must swap the stored closure and leave a single registered action. With
// two actions, one tap would run the second closure twice and the count would be 2.
TEST(ButtonClosureTest, ASecondClosureReplacesTheFirstAndRunsOncePerTap) {
    auto button = std::make_shared<UIButton>(CGRect(0, 0, 100, 40));
    int first = 0, second = 0;
    std::shared_ptr<UIButton> received;
    // The first closure holds a copy of this pointer. Once the test drops its own, the weak
    // pointer expires exactly when that closure is destroyed, which tells a real release from a
    // closure that is merely no longer called.
    auto guard = std::make_shared<int>(0);
    std::weak_ptr<int> firstsCapture = guard;
    addTouchUpInsideHandler(*button,
                            [&first, guard](const std::shared_ptr<UIButton>&) { ++first; });
    guard.reset();
    addTouchUpInsideHandler(*button, [&](const std::shared_ptr<UIButton>& sender) {
        ++second;
        received = sender;
    });
    EXPECT_TRUE(firstsCapture.expired());  // the replaced closure was released

    tap(*button);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(received, button);
    EXPECT_EQ(button->actions(button.get(), UIControlEvents::touchUpInside),
              std::vector<std::string>{"handleButtonTouchEventWithSender:"});
}

TEST(ButtonClosureTest, TheActionWithoutAClosureDoesNothing) {
    auto button = std::make_shared<UIButton>(CGRect(0, 0, 100, 40));
    // The action is registered by hand with the button as its own target, so it runs although no
    // closure was stored.
    button->addTarget(button, "handleButtonTouchEventWithSender:", UIControlEvents::touchUpInside);
    EXPECT_TRUE(button->respondsToSelector("handleButtonTouchEventWithSender:"));
    tap(*button);  // nothing to run, nothing breaks
    // Something else stored under the key is no closure either.
    button->setAssociatedObject(&genericTouchUpInsideHandler, Any("not a closure"),
                                AssociationPolicy::retain);
    // There is no expectation here: the test passes if the action returns normally after finding a
    // string where the closure would be.
    tap(*button);
}

TEST(ButtonClosureTest, TheClosureLivesWithTheButton) {
    auto button = std::make_shared<UIButton>();
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    addTouchUpInsideHandler(*button, [captured](const std::shared_ptr<UIButton>&) { ++*captured; });
    // From here the stored closure is the sole owner of the integer. Its expiry after
    // button.reset() shows that the closure goes with the button and that no ownership cycle keeps
    // the two alive.
    captured.reset();
    EXPECT_FALSE(watch.expired());
    button.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(ViewPropertiesTest, CornerRadiusClipsAndBorderColourCanBeRemoved) {
    UIView view(CGRect(0, 0, 50, 50));
    setCornerRadius(view, 8);
    EXPECT_EQ(cornerRadius(view), 8);
    EXPECT_TRUE(view.clipsToBounds());
    // A radius of 0 does not switch clipping off again, so a view that had rounded corners goes on
    // clipping its subviews.
    setCornerRadius(view, 0);
    EXPECT_TRUE(view.clipsToBounds());

    setBorderWidth(view, 2);
    EXPECT_EQ(borderWidth(view), 2);
    // These are the components of #247BA0, used below: 0x24 is 36, 0x7B is 123 and 0xA0 is 160.
    // Both routes must therefore give equal colours.
    auto teal = std::make_shared<UIColor>(36 / 255.0, 123 / 255.0, 160 / 255.0, 1);
    setBorderColorApp(view, teal);
    ASSERT_TRUE(borderColorApp(view));
    EXPECT_TRUE(borderColorApp(view)->isEqual(*teal));
    setBorderColorApp(view, nullptr);
    EXPECT_FALSE(view.layer().borderColor());
    EXPECT_FALSE(borderColorApp(view));

    // The loader knows the border colour by its name.
    const auto* setter = UIView::staticClassInfo().findProperty("borderColorApp");
    ASSERT_TRUE(setter);
    EXPECT_TRUE((*setter)(view, Any("#247BA0")));
    EXPECT_TRUE(borderColorApp(view)->isEqual(*teal));
}

TEST(PlaceholderColourTest, TheColourRoundTripsAndAPlainPlaceholderResetsIt) {
    UITextField field;
    EXPECT_FALSE(placeholderColor(field));
    field.setPlaceholder("Your name");
    auto magenta = UIColor::fromHex("#A20C79");
    // The text is set before the colour because the colour is carried by the attributed
    // placeholder. Setting a plain placeholder afterwards, as done further down, puts the default
    // colour back.
    setPlaceholderColor(field, magenta);
    ASSERT_TRUE(placeholderColor(field));
    EXPECT_TRUE(placeholderColor(field)->isEqual(*magenta));
    EXPECT_EQ(field.attributedPlaceholder()->string(), "Your name");

    setPlaceholderColor(field, nullptr);  // none changes nothing
    EXPECT_TRUE(placeholderColor(field)->isEqual(*magenta));

    field.setPlaceholder("Another");  // back to the default styling
    ASSERT_TRUE(placeholderColor(field));
    EXPECT_FALSE(placeholderColor(field)->isEqual(*magenta));
    EXPECT_TRUE(placeholderColor(field)->isEqual(*UITextField::defaultPlaceholderColor()));

    UITextField bare;
    // Without text the field gets an attributed placeholder of length 0. No character can carry
    // the colour, so reading it back gives none.
    setPlaceholderColor(bare, magenta);
    ASSERT_TRUE(bare.attributedPlaceholder());
    EXPECT_EQ(bare.attributedPlaceholder()->length(), 0u);
    EXPECT_FALSE(placeholderColor(bare));
}

}  // namespace
