// Controls as a finger and the keyboard use them: target-action from touch tracking, the switch,
// the text inputs with the simulated keyboard, the spinner's frames and scrolling.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Finger.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "support/Printers.h"
#include "uikit/UIActivityIndicatorView.h"
#include "uikit/UIButton.h"
#include "uikit/UIKeyboard.h"
#include "uikit/UIScreen.h"
#include "uikit/UIScrollView.h"
#include "uikit/UISwitch.h"
#include "uikit/UITextField.h"
#include "uikit/UITextView.h"

// Records the selectors it receives, with the sender.
class ActionLog : public NSObject {
public:
    // Goes with the registration block below, which ties each selector string to a method; the
    // tests name actions by those strings.
    VM_CLASS(ActionLog, NSObject)
    void tapped(const Any& sender) { record("tapped", sender); }
    void changed(const Any& sender) { record("changed", sender); }
    void outside(const Any& sender) { record("outside", sender); }
    void keyboard(const std::shared_ptr<Notification>& n) { notes.push_back(n); }
    // Both lists grow together, but the tests clear calls alone, so after that an index into one
    // no longer fits the other. The last entries still belong to the same call.
    void record(const std::string& what, const Any& sender) {
        calls.push_back(what);
        senders.push_back(sender.asObject());
    }
    std::vector<std::string> calls;
    // Strong references: a logged sender lives at least as long as the log.
    std::vector<std::shared_ptr<NSObject>> senders;
    // Kept whole, so that a test can read the name and userInfo after the posting is over.
    std::vector<std::shared_ptr<Notification>> notes;
};

VM_REGISTER_CLASS(ActionLog, NSObject) {
    c.action("tapped:", &ActionLog::tapped);
    c.action("changed:", &ActionLog::changed);
    c.action("outside:", &ActionLog::outside);
    c.action("keyboard:", &ActionLog::keyboard);
}

// A view that answers the action itself, for actions sent up the responder chain.
class ChainEnd : public UIView {
public:
    VM_CLASS(ChainEnd, UIView)
    void tapped(const Any&) { ++hits; }
    int hits = 0;
};

VM_REGISTER_CLASS(ChainEnd, UIView) {
    c.action("tapped:", &ChainEnd::tapped);
}

namespace {

class ControlsTest : public ::testing::Test {
protected:
    // The run loop, the notification centre and the keyboard are shared by the process; without
    // these resets, timers, observers or a shown keyboard from one test would reach the next.
    void SetUp() override {
        RunLoop::main().reset();
        NotificationCenter::defaultCenter().removeAll();
        UIKeyboard::reset();
        root = std::make_shared<UIView>(CGRect(0, 0, 390, 844));
        log = std::make_shared<ActionLog>();
    }
    void TearDown() override {
        // Focus is process-wide as well. It is given up here, while root and log still exist,
        // since the fixture's members are destroyed after TearDown.
        if (auto r = UIResponder::currentFirstResponder()) r->resignFirstResponder();
        // Otherwise fields made by later tests would start with the appearance one test had set.
        UIAppearance<UITextFieldAppearance>::reset();
    }
    // The default frame covers x from 100 to 220 and y from 100 to 144; the touch points in the
    // tests below are chosen against it.
    std::shared_ptr<UIButton> addButton(CGRect frame = {100, 100, 120, 44}) {
        auto b = std::make_shared<UIButton>(frame);
        root->addSubview(b);
        return b;
    }

    std::shared_ptr<UIView> root;
    std::shared_ptr<ActionLog> log;
};

TEST_F(ControlsTest, TouchUpInsideOnlyWhenTheTouchEndsInsideTheBounds) {
    struct Case {
        const char* name;
        std::vector<CGPoint> path;  // down, moves..., up
        const char* expected;
    };
    // Against the button's frame, (160, 200) is below it and (300, 122) is to its right. The far
    // edge does not belong to the bounds, so lifting at x = 220 counts as outside, while (200,
    // 140) is inside again.
    const Case cases[] = {
        {"tap in the middle", {{160, 122}, {160, 122}}, "tapped"},
        {"slides out and lifts", {{160, 122}, {160, 200}, {160, 200}}, "outside"},
        {"slides out and back", {{160, 122}, {300, 122}, {200, 140}, {200, 140}}, "tapped"},
        {"lifts exactly on the far edge", {{160, 122}, {220, 122}}, "outside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = addButton();
        log->calls.clear();
        button->addTarget(log, "tapped:", UIControlEvents::touchUpInside);
        button->addTarget(log, "outside:", UIControlEvents::touchUpOutside);
        Finger finger(root);
        // Asserted because the rest of the path means nothing if the touch went to another view.
        ASSERT_EQ(finger.down(c.path.front()), button);
        // Only the points between the first and the last are moves; a path of two points has none.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) finger.move(c.path[i]);
        finger.up(c.path.back());
        // Exactly one call: inside and outside must never both fire for a touch.
        EXPECT_EQ(log->calls, std::vector<std::string>{c.expected});
        EXPECT_FALSE(button->isHighlighted());
        // Leaves the next case's button alone at this place.
        button->removeFromSuperview();
    }
}

TEST_F(ControlsTest, HighlightFollowsTheFingerInAndOut) {
    auto button = addButton();
    Finger finger(root);
    finger.down({110, 110});
    EXPECT_TRUE(button->isHighlighted());
    // y = 300 is well below the bottom edge at 144. The touch goes on being tracked out there,
    // which is why coming back lights the button again.
    finger.move({110, 300});
    EXPECT_FALSE(button->isHighlighted());
    finger.move({115, 115});
    EXPECT_TRUE(button->isHighlighted());
    finger.up();
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ControlsTest, OneTargetAndActionRegisteredTwiceRunsOnceAndWeakTargetsDrop) {
    auto button = addButton();
    button->addTarget(log, "tapped:", UIControlEvents::touchUpInside);
    button->addTarget(log, "tapped:", UIControlEvents::touchUpInside);
    // Overlaps the two registrations above in touchUpInside and adds touchDown.
    button->addTarget(log, "tapped:", UIControlEvents::touchUpInside | UIControlEvents::touchDown);
    Finger(root).tap({150, 120});
    // Once for touch-down, once for touch-up-inside: the repeated registration added nothing.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"tapped", "tapped"}));
    EXPECT_EQ(log->senders.back(), button);

    // Takes away touchDown alone; the same target and action stay registered for touchUpInside.
    button->removeTarget(log.get(), "tapped:", UIControlEvents::touchDown);
    log->calls.clear();
    Finger(root).tap({150, 120});
    EXPECT_EQ(log->calls, std::vector<std::string>{"tapped"});

    // Targets are held weakly: a target that has gone is skipped.
    std::weak_ptr<ActionLog> gone = log;
    // The fixture held the last strong reference, which the next line proves. From here on log is
    // null and must not be used in this test.
    log.reset();
    EXPECT_TRUE(gone.expired());
    Finger(root).tap({150, 120});
    // A registration whose target has gone no longer counts as an action.
    EXPECT_FALSE(button->hasActions(UIControlEvents::touchUpInside));
}

TEST_F(ControlsTest, ANullTargetSendsTheActionUpTheResponderChain) {
    auto end = std::make_shared<ChainEnd>();
    end->setFrame(root->bounds());
    root->addSubview(end);
    auto button = std::make_shared<UIButton>(CGRect(10, 10, 80, 40));
    end->addSubview(button);
    // With no target, the search climbs from the button to its superview, the nearest view here
    // that registers this selector.
    button->addTarget(nullptr, "tapped:", UIControlEvents::touchUpInside);
    Finger(root).tap({20, 20});
    EXPECT_EQ(end->hits, 1);
}

TEST_F(ControlsTest, ASwitchTapTogglesAndReportsTheChangeBeforeTheTouchUp) {
    auto sw = std::make_shared<UISwitch>();
    sw->setFrame({20, 20, 51, 31});
    root->addSubview(sw);
    sw->addTarget(log, "changed:", UIControlEvents::valueChanged);
    sw->addTarget(log, "tapped:", UIControlEvents::touchUpInside);

    Finger(root).tap({40, 30});
    EXPECT_TRUE(sw->isOn());
    // The order matters: a handler of the touch-up may already rely on the new value having been
    // reported.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"changed", "tapped"}));

    // From code the state changes quietly.
    log->calls.clear();
    sw->setOn(false, true);
    EXPECT_FALSE(sw->isOn());
    EXPECT_TRUE(log->calls.empty());

    // A tap that slides off does not toggle.
    Finger finger(root);
    finger.down({40, 30});
    finger.move({200, 200});
    finger.up();
    // The switch was off before this touch, so a toggle would have left it on.
    EXPECT_FALSE(sw->isOn());
}

TEST_F(ControlsTest, EditingAnnouncesTheKeyboardAndFocusMovesWithoutAHide) {
    auto& center = NotificationCenter::defaultCenter();
    // One selector for all three names, so notes keeps the order in which they were posted.
    for (const char* name : {UIKeyboardWillShowNotification, UIKeyboardWillHideNotification,
                             UIKeyboardWillChangeFrameNotification})
        center.addObserver(log, "keyboard:", name);
    auto first = std::make_shared<UITextField>(CGRect(20, 100, 300, 40));
    auto second = std::make_shared<UITextField>(CGRect(20, 160, 300, 40));
    root->addSubview(first);
    root->addSubview(second);

    Finger(root).tap({50, 120});
    ASSERT_TRUE(first->isFirstResponder());
    // Asserted, because the lines below index into notes.
    ASSERT_EQ(log->notes.size(), 2u);
    EXPECT_EQ(log->notes[0]->name, UIKeyboardWillShowNotification);
    EXPECT_EQ(log->notes[1]->name, UIKeyboardWillChangeFrameNotification);
    // Not in a window: the keyboard covers the bottom 40 % of the main screen.
    CGRect screen = UIScreen::main()->bounds();
    auto end = log->notes[0]->userInfo[UIKeyboardFrameEndUserInfoKey].asRect();
    ASSERT_TRUE(end);
    // Worked from the current screen, as this fixture sets no size of its own. On a screen 844
    // high the keyboard would be 337.6 high with its top at 506.4.
    EXPECT_DOUBLE_EQ(end->height, screen.height() * 0.4);
    EXPECT_DOUBLE_EQ(end->y + end->height, screen.height());
    EXPECT_DOUBLE_EQ(end->width, screen.width());
    EXPECT_TRUE(log->notes[0]->userInfo[UIKeyboardFrameBeginUserInfoKey].asRect());

    log->notes.clear();
    // The first field is not told to resign; taking focus for the second must do that.
    ASSERT_TRUE(second->becomeFirstResponder());
    EXPECT_FALSE(first->isFirstResponder());
    // Rules out a hide and nothing more: it holds as well if moving the focus posts no
    // notification.
    for (const auto& n : log->notes) EXPECT_NE(n->name, UIKeyboardWillHideNotification);

    log->notes.clear();
    ASSERT_TRUE(second->resignFirstResponder());
    ASSERT_EQ(log->notes.size(), 2u);
    EXPECT_EQ(log->notes[0]->name, UIKeyboardWillHideNotification);
    EXPECT_EQ(log->notes[1]->name, UIKeyboardWillChangeFrameNotification);
    EXPECT_FALSE(UIKeyboard::isVisible());
}

class ReturnCounter : public NSObject, public UITextFieldDelegate {
public:
    // Answers true, yet the test below expects the text to stay as it was: a single-line field
    // takes no line break from Return.
    bool textFieldShouldReturn(UITextField&) override {
        ++returns;
        return true;
    }
    int returns = 0;
};

TEST_F(ControlsTest, TypingGoesToTheFieldAndReturnAsksTheDelegate) {
    auto field = std::make_shared<UITextField>(CGRect(20, 100, 300, 40));
    root->addSubview(field);
    auto delegate = std::make_shared<ReturnCounter>();
    field->setDelegate(delegate);
    field->addTarget(log, "changed:", UIControlEvents::editingChanged);
    ASSERT_TRUE(field->becomeFirstResponder());

    // Ten bytes for six characters: the accented letter takes two and the emoji four, so a
    // deletion by bytes would leave broken UTF-8.
    EventDispatch::deliverText("Caf\xC3\xA9 \xF0\x9F\x90\xB6");  // "Café 🐶"
    EXPECT_EQ(field->text(), "Caf\xC3\xA9 \xF0\x9F\x90\xB6");
    EventDispatch::deliverKey("Backspace");  // the whole emoji, not one byte of it
    EXPECT_EQ(field->text(), "Caf\xC3\xA9 ");
    EventDispatch::deliverKey("Return");
    EXPECT_EQ(field->text(), "Caf\xC3\xA9 ");
    EXPECT_EQ(delegate->returns, 1);
    // The delivered text counts as one change however many characters it has, and Return adds
    // none.
    EXPECT_EQ(log->calls.size(), 2u);  // the text and the deletion

    // Deleting from empty text changes nothing and reports nothing.
    field->setText("");
    // Cleared after setText, so that anything it might report is not mistaken for the deletion's.
    log->calls.clear();
    field->deleteBackward();
    EXPECT_TRUE(log->calls.empty());
}

TEST_F(ControlsTest, ATextViewTakesLineBreaksAndGrowsItsContent) {
    auto view = std::make_shared<UITextView>(CGRect(0, 0, 200, 60));
    root->addSubview(view);
    root->layoutIfNeeded();
    // The height for empty text. Layout has to run before each reading, here and after typing.
    CGFloat oneLine = view->contentSize().height;
    ASSERT_TRUE(view->becomeFirstResponder());
    EventDispatch::deliverText("one");
    // Return becomes a line break in a text view, unlike in the field above.
    EventDispatch::deliverKey("Return");
    EventDispatch::deliverText("two");
    EXPECT_EQ(view->text(), "one\ntwo");
    root->layoutIfNeeded();
    EXPECT_GT(view->contentSize().height, oneLine);
}

TEST_F(ControlsTest, TheAppearanceProxyReachesFieldsMadeAfterIt) {
    auto before = std::make_shared<UITextField>();
    // Set between the two constructions: a field takes the value when it is made, so the earlier
    // one keeps its default.
    UITextField::appearance().keyboardAppearance = UIKeyboardAppearance::light;
    auto after = std::make_shared<UITextField>();
    EXPECT_EQ(before->keyboardAppearance(), UIKeyboardAppearance::defaultAppearance);
    EXPECT_EQ(after->keyboardAppearance(), UIKeyboardAppearance::light);
}

TEST_F(ControlsTest, TheSpinnerTurnsOnlyWhileItAnimates) {
    auto spinner = std::make_shared<UIActivityIndicatorView>();
    root->addSubview(spinner);
    EXPECT_TRUE(spinner->isHidden());
    // A spinner at rest must leave no task behind, or the run loop would never become idle.
    EXPECT_FALSE(RunLoop::main().hasPendingTasks());

    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    // Simulated time, so the test does not wait a second. The range below leaves room for a frame
    // more or less at the ends.
    RunLoop::main().advance(1.0);
    // About thirty frames a second.
    EXPECT_GE(spinner->framesTurned(), 28);
    EXPECT_LE(spinner->framesTurned(), 31);
    EXPECT_TRUE(spinner->isAnimating());

    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_FALSE(RunLoop::main().hasPendingTasks());
    auto stopped = spinner->framesTurned();
    // A second more with no turn shows that the frames ended with the animation.
    RunLoop::main().advance(1.0);
    EXPECT_EQ(spinner->framesTurned(), stopped);

    // A spinner that stays visible when stopped.
    spinner->setHidesWhenStopped(false);
    // The spinner is already stopped here, so the setting must take effect at once and not at the
    // next stop.
    EXPECT_FALSE(spinner->isHidden());
}

TEST_F(ControlsTest, DraggingAndTheWheelScrollWithinTheContent) {
    auto scroll = std::make_shared<UIScrollView>(CGRect(0, 0, 390, 400));
    scroll->setContentSize({390, 1000});
    root->addSubview(scroll);

    // The content follows the finger: 200 points up the screen moves the offset down by 200.
    Finger(root).drag({200, 300}, {200, 100});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 200);
    Finger(root).drag({200, 380}, {200, 0});
    // Together the two drags ask for 200 + 380 + 380 = 960, well past the limit.
    Finger(root).drag({200, 380}, {200, 0});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 600);  // 1000 - 400: no further

    EXPECT_TRUE(UIScrollView::deliverWheel(*root, {100, 100}, 0, 50));
    // A positive wheel delta scrolls back towards the top: 600 - 50 = 550.
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 550);
    // Outside the scroll view the wheel finds nothing to scroll.
    EXPECT_FALSE(UIScrollView::deliverWheel(*root, {100, 600}, 0, 50));

    // Insets add room before the content; a view resting at the top stays at the new top.
    scroll->setContentOffset({0, 0});
    // 10 above the content and 200 below it. The top is now at -10 and the furthest offset is 1000
    // + 200 - 400 = 800.
    scroll->setContentInset({10, 0, 200, 0});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -10);
    EXPECT_DOUBLE_EQ(scroll->maximumContentOffset().y, 800);

    // A short touch that hardly moves is no drag.
    Finger finger(root);
    finger.down({100, 100});
    finger.move({100, 104});
    finger.up();
    // Four points of movement stay under the distance that starts a drag, so the offset must not
    // shift at all.
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -10);
}

}  // namespace
