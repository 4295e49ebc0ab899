/*
 * Posts keyboard notifications to the default center and checks which delegate calls the shared
 * manager makes from them. The fixture registers the manager and gives it a recording delegate,
 * and each call is logged as a short string such as "show 336", so one comparison covers kind,
 * order and height. Manager and center outlive a single test, so registrations have to be removed
 * again or later tests would see extra calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/NotificationCenter.h"
#include "kit/RQKeyboardManager.h"
#include "uikit/UIKeyboard.h"

namespace {

// Records every call the manager makes; the optional member only when it claims it.
class RecordingDelegate : public RQKeyboardManagerDelegate {
public:
    explicit RecordingDelegate(bool withChangeFrame) : withChangeFrame_(withChangeFrame) {}
    void keyboardWillShow(const std::shared_ptr<Notification>&, double height) override {
        // The cast drops any fraction, so a height of 336.0 is recorded as "show 336".
        calls.push_back("show " + std::to_string(static_cast<int>(height)));
    }
    void keyboardWillHide(const std::shared_ptr<Notification>&) override {
        calls.push_back("hide");
    }
    bool implementsKeyboardWillChangeFrame() const override { return withChangeFrame_; }
    void keyboardWillChangeFrame(const std::shared_ptr<Notification>&, double height) override {
        calls.push_back("change " + std::to_string(static_cast<int>(height)));
    }
    std::vector<std::string> calls;

private:
    bool withChangeFrame_;
};

// Rectangles are x, y, width, height, so the height a delegate should receive is the fourth number
// of the end frame.
AnyMap frames(AnyRect begin, AnyRect end) {
    return {{UIKeyboardFrameBeginUserInfoKey, begin}, {UIKeyboardFrameEndUserInfoKey, end}};
}

class KeyboardManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registrations add up, so one left on the shared manager would double the recorded calls.
        // Removing first gives each test exactly one set.
        manager.removeKeyboardNotifications();
        delegate = std::make_shared<RecordingDelegate>(true);
        // The manager holds the delegate weakly; the fixture's shared pointer is what keeps it
        // alive during a test.
        manager.delegate = delegate;
        manager.registerKeyboardNotifications();
    }
    void TearDown() override {
        manager.removeKeyboardNotifications();
        manager.delegate.reset();
    }
    // Delivery is synchronous: the delegate has been called by the time this returns, so tests
    // compare the calls at once, without waiting.
    void post(const std::string& name, const Any& userInfo) {
        NotificationCenter::defaultCenter().post(name, nullptr, userInfo);
    }

    RQKeyboardManager& manager = RQKeyboardManager::shared();
    std::shared_ptr<RecordingDelegate> delegate;
};

TEST_F(KeyboardManagerTest, ShowAndChangeFramePassTheEndFramesHeight) {
    // The keyboard slides up from y 844 to 508. The begin height is 0 and the end height 336, so
    // "show 336" proves which frame was read.
    post(UIKeyboardWillShowNotification, frames({0, 844, 390, 0}, {0, 508, 390, 336}));
    post(UIKeyboardWillChangeFrameNotification, frames({0, 508, 390, 336}, {0, 553, 390, 291}));
    post(UIKeyboardWillHideNotification, frames({0, 553, 390, 291}, {0, 844, 390, 0}));
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"show 336", "change 291", "hide"}));
}

TEST_F(KeyboardManagerTest, UserInformationWithoutAnEndFrameReachesOnlyWillHide) {
    struct Case {
        const char* what;
        Any userInfo;
    };
    const Case cases[] = {
        {"no user information", Any()},
        {"no end frame", AnyMap{{UIKeyboardFrameBeginUserInfoKey, AnyRect{0, 0, 390, 300}}}},
        {"end frame of another kind", AnyMap{{UIKeyboardFrameEndUserInfoKey, 300}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        delegate->calls.clear();
        post(UIKeyboardWillShowNotification, c.userInfo);
        post(UIKeyboardWillChangeFrameNotification, c.userInfo);
        post(UIKeyboardWillHideNotification, c.userInfo);
        // Show and change need a height and are dropped without one. Hide passes no height on, so
        // it arrives in all three cases.
        EXPECT_EQ(delegate->calls, std::vector<std::string>{"hide"});
    }
}

TEST_F(KeyboardManagerTest, ADelegateWithoutTheOptionalMemberGetsNothingForAFrameChange) {
    auto required = std::make_shared<RecordingDelegate>(false);
    manager.delegate = required;
    // The end frame is valid, so the silence comes from the delegate's answer that it lacks the
    // member, not from missing user information.
    post(UIKeyboardWillChangeFrameNotification, frames({}, {0, 500, 390, 344}));
    EXPECT_TRUE(required->calls.empty());
}

TEST_F(KeyboardManagerTest, ADestroyedDelegateIsNotCalled) {
    std::weak_ptr<RecordingDelegate> gone = delegate;
    delegate.reset();
    ASSERT_TRUE(gone.expired());  // the manager does not keep it alive
    // A usable end frame is posted so that the missing delegate, not a missing height, is what
    // stops the call.
    post(UIKeyboardWillShowNotification, frames({}, {0, 500, 390, 344}));
    post(UIKeyboardWillHideNotification, Any());
    EXPECT_TRUE(manager.delegate.expired());
}

TEST_F(KeyboardManagerTest, RegistrationsAreNotCountedAndOneRemovalTakesThemAll) {
    auto& center = NotificationCenter::defaultCenter();
    // Another registration of the manager, which removal must leave alone.
    center.addObserver(manager.self(), "keyboardWillHideWithNotification:", "someOtherName");
    // This comes on top of the registration in SetUp, so a single post gives two hides.
    manager.registerKeyboardNotifications();
    post(UIKeyboardWillHideNotification, Any());
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"hide", "hide"}));

    manager.removeKeyboardNotifications();
    delegate->calls.clear();
    post(UIKeyboardWillHideNotification, Any());
    EXPECT_TRUE(delegate->calls.empty());
    post("someOtherName", Any());
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"hide"});
    // Removing the keyboard notifications leaves this registration in place, as just shown, so
    // TearDown would not clear it and it has to be taken away by name.
    center.removeObserver(&manager, "someOtherName");
}

}  // namespace
