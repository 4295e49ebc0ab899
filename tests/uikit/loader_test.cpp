// The interface-file loader: what a good file connects (outlets, actions, gestures, constraints,
// data sources, cells, scenes), what every kind of broken file reports, and a sample screen
// with a table, a grid, a switch and constraints drawn to a screenshot.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Finger.h"
#include "foundation/Bundle.h"
#include "foundation/RunLoop.h"
#include "kit/GenericButton.h"
#include "kit/TextFieldExtensions.h"
#include "uikit/InterfaceFile.h"
#include "uikit/LayoutSolver.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/NibAwaking.h"
#include "uikit/OutletName.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionView.h"
#include "uikit/UIColor.h"
#include "uikit/UIGestureRecognizer.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UINib.h"
#include "uikit/UISwitch.h"
#include "uikit/UITableView.h"
#include "uikit/UITextField.h"
#include "uikit/ViewRenderer.h"

namespace fs = std::filesystem;

// ---- owners the files name ------------------------------------------------------------------

class TinyOwner : public NSObject {
public:
    VM_CLASS(TinyOwner, NSObject)
    void back(const Any&) {}
    // The string is the name that files and error messages use; the registration below ties the
    // same name to this member.
    Outlet<UILabel> lblTitle{"lblTitle"};
};
VM_REGISTER_CLASS(TinyOwner, NSObject) {
    c.outlet("lblTitle", &TinyOwner::lblTitle);
    // The selector is registered with its colon, and a file has to write it the same way.
    c.action("back:", &TinyOwner::back);
}

class LoaderOwner : public NSObject, public NibAwaking {
public:
    VM_CLASS(LoaderOwner, NSObject)
    void back(const Any& sender) {
        ++backs;
        // Keeps a strong reference to the sender, so the button outlives its view tree until a
        // test lets it go.
        lastSender = sender.asObject();
    }
    // Takes the recognizer itself, where back takes an Any; both kinds of method are registered
    // through the same action call.
    void tapped(const std::shared_ptr<UIGestureRecognizer>&) { ++taps; }
    void awakeFromNib() override {
        ++awakes;
        // True only if all three outlets were filled before awakeFromNib ran, which is the order
        // an owner relies on.
        connectedAtAwake = lblTitle && btnBack && cnBottom;
    }
    Outlet<UILabel> lblTitle{"lblTitle"};
    Outlet<UIButton> btnBack{"btnBack"};
    Outlet<NSLayoutConstraint> cnBottom{"cnBottom"};
    int backs = 0, taps = 0, awakes = 0;
    bool connectedAtAwake = false;
    std::shared_ptr<NSObject> lastSender;
};
VM_REGISTER_CLASS(LoaderOwner, NSObject) {
    c.outlet("lblTitle", &LoaderOwner::lblTitle);
    c.outlet("btnBack", &LoaderOwner::btnBack);
    // Constraints are connected as outlets in the same way as views.
    c.outlet("cnBottom", &LoaderOwner::cnBottom);
    c.action("back:", &LoaderOwner::back);
    c.action("tapped:", &LoaderOwner::tapped);
}

class SampleTileCell : public UICollectionViewCell {
public:
    // The cell holds its own outlet, so each tile built from the file has its own label.
    VM_CLASS(SampleTileCell, UICollectionViewCell)
    Outlet<UILabel> lblName{"lblName"};
};
VM_REGISTER_CLASS(SampleTileCell, UICollectionViewCell) {
    c.outlet("lblName", &SampleTileCell::lblName);
}

class SampleControlsOwner : public NSObject,
                            public UITableViewDataSource,
                            public UITableViewDelegate,
                            public UICollectionViewDataSource,
                            public UICollectionViewDelegateFlowLayout {
public:
    VM_CLASS(SampleControlsOwner, NSObject)
    void setCollTiles(const std::shared_ptr<UICollectionView>& grid) {
        // This outlet is registered as a setter instead of a member, so the owner can act at the
        // moment the grid is connected.
        collTiles = grid;
        // Registering here means the tile's file is known before the first layout asks for items.
        // The identifier must be the one cellForItemAt dequeues.
        grid->registerNib(UINib::nibWithName("SampleTile"), "SampleTile");
    }
    // Does nothing when called; it gives files a method behind the selector "switchChanged:".
    void switchChanged(const Any&) {}
    void go(const Any&) {}

    int64_t numberOfRowsInSection(UITableView&, int64_t) override { return 12; }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& table,
                                                  const IndexPath& ip) override {
        // "Word" has to be registered on the table before its first layout. The sample screen's
        // test does that once the outlet is filled.
        auto cell = table.dequeueReusableCell("Word", ip);
        // There are more rows than words, so the index wraps: row 7 gives 7 % 6 = 1, "Penguin".
        cell->textLabel()->setText(words[static_cast<size_t>(ip.row) % words.size()]);
        return cell;
    }
    // Must not exceed the number of words, because cellForItemAt indexes them without wrapping.
    int64_t numberOfItemsInSection(UICollectionView&, int64_t) override { return 6; }
    std::shared_ptr<UICollectionViewCell> cellForItemAt(UICollectionView& grid,
                                                        const IndexPath& ip) override {
        // The grid hands back the base cell type, and the cast is what reaches lblName.
        auto cell =
            std::dynamic_pointer_cast<SampleTileCell>(grid.dequeueReusableCell("SampleTile", ip));
        // If the cell is of another class, a plain cell is returned, so the grid still gets one
        // and no null label is touched.
        if (!cell) return std::make_shared<UICollectionViewCell>();
        cell->lblName->setText(words[static_cast<size_t>(ip.item())]);
        return cell;
    }

    Outlet<UIImageView> imgPicture{"imgPicture"};
    Outlet<UILabel> lblTitle{"lblTitle"};
    Outlet<UISwitch> switchSound{"switchSound"};
    Outlet<UITextField> txtName{"txtName"};
    Outlet<UITableView> tblWords{"tblWords"};
    Outlet<UICollectionView> collTiles{"collTiles"};
    Outlet<UIButton> btnGo{"btnGo"};
    // Held so that the test can change the table's height after loading and see the layout follow.
    Outlet<NSLayoutConstraint> heightOfTbl{"heightOfTbl"};
    Outlet<NSLayoutConstraint> cnBottomOfButton{"cnBottomOfButton"};
    const std::vector<std::string> words{"Lion",    "Penguin", "Giraffe",
                                         "Dolphin", "Owl",     "Kangaroo"};
};
VM_REGISTER_CLASS(SampleControlsOwner, NSObject) {
    c.outlet("imgPicture", &SampleControlsOwner::imgPicture);
    c.outlet("lblTitle", &SampleControlsOwner::lblTitle);
    c.outlet("switchSound", &SampleControlsOwner::switchSound);
    c.outlet("txtName", &SampleControlsOwner::txtName);
    c.outlet("tblWords", &SampleControlsOwner::tblWords);
    // Names the setter, not the member; registering the member would fill the outlet but skip
    // registerNib.
    c.outlet("collTiles", &SampleControlsOwner::setCollTiles);
    c.outlet("btnGo", &SampleControlsOwner::btnGo);
    c.outlet("heightOfTbl", &SampleControlsOwner::heightOfTbl);
    c.outlet("cnBottomOfButton", &SampleControlsOwner::cnBottomOfButton);
    c.action("switchChanged:", &SampleControlsOwner::switchChanged);
    // The selector is "btnGo:" although the method is go. The outlet "btnGo" differs from it only
    // by the colon.
    c.action("btnGo:", &SampleControlsOwner::go);
}

namespace {

// A bundle of its own for each test: the files written here, the real bundle's fonts.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().reset();
        // mkdtemp writes the final name over the six X characters, so the template must be a
        // writable string and not a temporary path.
        std::string tmpl = (fs::temp_directory_path() / "velmoras-ui-XXXXXX").string();
        // mkdtemp returns null on failure; the assertion then ends SetUp before any path is built
        // on a directory that does not exist.
        ASSERT_TRUE(mkdtemp(tmpl.data()));
        dir = tmpl;
        // A link gives the tests the real fonts without copying them. Removing the directory later
        // deletes the link and leaves the fonts alone.
        fs::create_symlink(fs::path(VELMORAS_BUNDLE_DIR) / "fonts", dir / "fonts");
        Bundle::setMainBundlePath(dir.string());
        // Loaded files are kept by name, and several tests reuse a name, so an earlier test's
        // "Good" must not answer for this one.
        InterfaceFile::clearCache();
        // Saved before any test replaces it, because the provider is shared by the whole program.
        windowInsets = LayoutSolver::rootSafeAreaInsetsProvider();
    }
    void TearDown() override {
        InterfaceFile::clearCache();
        LayoutSolver::setRootSafeAreaInsetsProvider(windowInsets);
        Bundle::setMainBundlePath(VELMORAS_BUNDLE_DIR);
        // The error code form keeps a failed removal from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Takes the name without its extension, as InterfaceFile::load does, and replaces a file of
    // that name.
    void write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so it is closed and its text written out at the end of this
        // statement, before the bundle looks at the directory.
        std::ofstream(dir / (name + ".json")) << text;
        Bundle::setMainBundlePath(dir.string());  // index the new file
    }
    void copyFixture(const std::string& name) {
        // Throws if the fixture is missing or a file of that name is already in the directory.
        fs::copy_file(fs::path(VELMORAS_SOURCE_DIR) / "tests/uikit/fixtures" / (name + ".json"),
                      dir / (name + ".json"));
        Bundle::setMainBundlePath(dir.string());
    }
    fs::path dir;
    LayoutSolver::RootSafeAreaInsets windowInsets;  // the program's, put back after each test
};

// Holds one of each kind of connection. The name after @ ties a constraint to the owner's outlet,
// so "- 30 @cnBottom" can be changed later through cnBottom.
const char* kGoodFile = R"({
  "owner": "LoaderOwner",
  "view": {
    "class": "UIView", "frame": [0, 0, 320, 480],
    "subviews": [
      {"class": "UILabel", "outlet": "lblTitle", "text": "Hello", "userInteractionEnabled": true,
       "gestures": [{"class": "UITapGestureRecognizer", "selector": "tapped:"}],
       "constraints": ["self.top = superview.top + 20", "self.leading = superview.leading + 16"]},
      {"class": "UIButton", "outlet": "btnBack", "title": "Back",
       "actions": [{"event": "touchUpInside", "selector": "back:"}],
       "constraints": ["self.bottom = superview.bottom - 30 @cnBottom", "self.height = 44",
                       "self.width = 0.5 * superview.width", "self.centerX = superview.centerX"]}
    ]
  }
})";

TEST_F(LoaderTest, AGoodFileConnectsOutletsActionsGesturesAndConstraints) {
    write("Good", kGoodFile);
    auto owner = std::make_shared<LoaderOwner>();
    auto root = InterfaceFile::load("Good")->instantiate(owner);
    ASSERT_TRUE(root);
    EXPECT_EQ(owner->awakes, 1);
    EXPECT_TRUE(owner->connectedAtAwake);
    EXPECT_EQ(owner->lblTitle->text(), "Hello");
    // The view remembers the outlet name it was given in the file.
    EXPECT_EQ(outletName(*owner->btnBack.get()), "btnBack");
    // The name after @ becomes the constraint's identifier as well as the outlet it fills.
    EXPECT_EQ(owner->cnBottom->identifier(), "cnBottom");

    root->layoutIfNeeded();
    // Half of 320 is 160 wide, centred at x 80; the bottom is 480 - 30 = 450, and a height of 44
    // puts the top at 406.
    EXPECT_EQ(owner->btnBack->frame(), CGRect(80, 406, 160, 44));
    EXPECT_DOUBLE_EQ(owner->lblTitle->frame().minX(), 16);
    EXPECT_DOUBLE_EQ(owner->lblTitle->frame().minY(), 20);
    // The constant carries the sign, so "- 30" in the file is -30 here, and -100 moves the bottom
    // to 480 - 100 = 380.
    owner->cnBottom->setConstant(-100);
    root->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(owner->btnBack->frame().maxY(), 380);

    // After the move the button spans 336 to 380, so y 360 hits it; at its first place it would
    // have been missed.
    Finger(root).tap({150, 360});
    EXPECT_EQ(owner->backs, 1);
    EXPECT_EQ(owner->lastSender, owner->btnBack.get());
    // The label starts at (16, 20), so this point falls just inside its corner. The file switches
    // on its user interaction and gives it the tap recognizer.
    Finger(root).tap({20, 25});
    EXPECT_EQ(owner->taps, 1);

    // The outlets are weak: the tree goes with its root.
    owner->lastSender.reset();
    // lastSender had to be cleared first, since it held the button. With root gone nothing in the
    // test keeps the views, and the outlets read as empty.
    root.reset();
    EXPECT_FALSE(owner->lblTitle);
    EXPECT_FALSE(owner->cnBottom);
}

TEST_F(LoaderTest, LoadingReadsAFileOnceAndTheOwnerMustBeOfItsClass) {
    write("Good", kGoodFile);
    auto file = InterfaceFile::load("Good");
    // Compares the pointers: the second load returns the same object, not an equal one.
    EXPECT_EQ(InterfaceFile::load("Good"), file);
    EXPECT_EQ(file->ownerClass(), "LoaderOwner");
    // TinyOwner has a lblTitle and a back: action, but the file names LoaderOwner, so the class
    // itself is what is refused.
    EXPECT_THROW(file->instantiate(std::make_shared<TinyOwner>()), InterfaceFileError);
    EXPECT_THROW(file->instantiate(nullptr), InterfaceFileError);
    // Two instances are two trees.
    auto a = std::make_shared<LoaderOwner>(), b = std::make_shared<LoaderOwner>();
    // Both roots must be kept in variables. The outlets are weak, so without them both labels
    // would be gone and the two pointers compared would be equal nulls.
    auto ra = file->instantiate(a), rb = file->instantiate(b);
    EXPECT_NE(a->lblTitle.get(), b->lblTitle.get());
}

class WordCell : public UITableViewCell {
public:
    VM_CLASS(WordCell, UITableViewCell)
    void awakeFromNib() override { awakeWithLabel = static_cast<bool>(lblTitle); }
    // Filled from the cell's own file, with the cell itself as the owner.
    Outlet<UILabel> lblTitle{"lblTitle"};
    bool awakeWithLabel = false;
};

}  // namespace

// Stands at global scope like the other registrations here; a class in the unnamed namespace can
// still be named from the rest of the file.
VM_REGISTER_CLASS(WordCell, UITableViewCell) {
    c.outlet("lblTitle", &WordCell::lblTitle);
}

namespace {

TEST_F(LoaderTest, ACellFileIsItsOwnOwnerAndPutsItsViewsInTheContentView) {
    // The file names no owner, so the outlet is looked up on the root view, which is the cell.
    write("WordCell", R"({"view": {"class": "WordCell", "subviews": [
        {"class": "UILabel", "outlet": "lblTitle",
         "constraints": ["self.leading = superview.leading + 12", "self.centerY = superview.centerY"]}]}})");
    auto table = std::make_shared<UITableView>(CGRect(0, 0, 320, 400));
    table->registerNib(UINib::nibWithName("WordCell"), "WordCell");
    // No used cell is waiting, so the table builds one from the registered file. The cast shows
    // that the class named in the file was created.
    auto cell = std::dynamic_pointer_cast<WordCell>(table->dequeueReusableCell("WordCell"));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->awakeWithLabel);
    // The identifier comes from the registration; the file does not mention it.
    EXPECT_EQ(cell->reuseIdentifier(), "WordCell");
    // Subviews listed under the cell go into its content view, not directly into the cell.
    EXPECT_EQ(cell->lblTitle->superview(), cell->contentView());
}

TEST_F(LoaderTest, AStoryboardGivesItsScenesByIdentifier) {
    // The two scenes cover both places for an outlet: on a subview in "Tiny" and on the root view
    // itself in "Other".
    write("Main", R"({"initialScene": "Tiny", "scenes": {
        "Tiny": {"owner": "TinyOwner", "view": {"class": "UIView", "subviews": [{"class": "UILabel", "outlet": "lblTitle"}]}},
        "Other": {"owner": "TinyOwner", "view": {"class": "UILabel", "outlet": "lblTitle"}}}})");
    auto board = InterfaceFile::load("Main");
    EXPECT_TRUE(board->isStoryboard());
    EXPECT_EQ(board->initialSceneIdentifier(), "Tiny");
    // The file writes "Tiny" first, yet "Other" leads the list, so the order is by name and not by
    // position in the file.
    EXPECT_EQ(board->sceneIdentifiers(), (std::vector<std::string>{"Other", "Tiny"}));
    auto owner = std::make_shared<TinyOwner>();
    // A scene is instantiated like a file of its own, with its own owner.
    auto root = board->scene("Tiny")->instantiate(owner);
    EXPECT_EQ(owner->lblTitle->superview(), root);
    // The place is the file name followed by the path to the element, the same form the error
    // messages below begin with.
    EXPECT_EQ(board->scene("Tiny")->place(), "Main.json: /scenes/Tiny");
    try {
        // Must throw; the line after it records a failure if the call returns.
        board->scene("Missing");
        ADD_FAILURE() << "no error";
    } catch (const InterfaceFileError& e) {
        EXPECT_NE(std::string(e.what()).find("'Missing'"), std::string::npos) << e.what();
    }
}

// Each broken file, and what its message must name.
TEST_F(LoaderTest, EveryFaultOfAFileIsReportedWithTheFileThePlaceAndTheName) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::string> expected;
    };
    // A correct label that connects TinyOwner's only outlet. Without it, a case could fail for the
    // unconnected outlet instead of the fault it is meant to show.
    const std::string label = R"({"class": "UILabel", "outlet": "lblTitle"})";
    // Puts the good label at index 0, so whatever a case adds is reported under /view/subviews/1.
    // The extra text has to begin with a comma.
    auto file = [&](const std::string& extra) {
        return R"({"owner": "TinyOwner", "view": {"class": "UIView", "subviews": [)" + label +
               extra + "]}}";
    };
    // Each pair is a file's text and the parts its message must contain. In the first, column 39
    // is the end of "subviews", the string found where a comma was due. In the third, the 257th
    // bracket opens one level more than the 256 allowed. In the scene named "A~B/C" the path
    // writes ~ as ~0 and / as ~1, as JSON Pointer does, so a slash inside a name cannot be taken
    // for a step.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"{\n  \"owner\": \"TinyOwner\",\n  \"view\": {\"class\": \"UIView\" \"subviews\": []}\n}",
         {"Broken.json: line 3, column 39:", "after the key 'class'"}},
        {"{\"owner\": \"TinyOwner\",\n \"view\": {\"class\": \"UIView\", \"alpha\": 1e999}}",
         {"Broken.json: line 2, column", "number overflow", "1e999", "after the key 'alpha'"}},
        {std::string(300, '[') + std::string(300, ']'),
         {"Broken.json: line 1, column 257:", "nested deeper than 256 levels"}},
        {file(R"(, {"class": "UILabe"})"),
         {"Broken.json: /view/subviews/1/class:", "unknown class 'UILabe'"}},
        {file(R"(, {"class": "UILabel", "txet": "hi"})"),
         {"Broken.json: /view/subviews/1/txet:", "unknown property 'txet' of UILabel"}},
        {file(R"(, {"class": "UILabel", "textColor": "appPink"})"),
         {"Broken.json: /view/subviews/1/textColor:", "unknown colour name 'appPink'"}},
        {file(R"(, {"class": "GenericButton", "backgroundColor": "teal"})"),
         {"Broken.json: /view/subviews/1/backgroundColor:", "unknown colour name 'teal'"}},
        {file(R"(, {"class": "UILabel", "outlet": "lblMissing"})"),
         {"/view/subviews/1/outlet:", "unknown outlet 'lblMissing' on TinyOwner"}},
        {file(
             R"(, {"class": "UIButton", "actions": [{"event": "touchUpInside", "selector": "nothing:"}]})"),
         {"/view/subviews/1/actions/0/selector:", "unknown selector 'nothing:' on TinyOwner"}},
        {file(
             R"(, {"class": "UIButton", "actions": [{"event": "touchedSomehow", "selector": "back:"}]})"),
         {"/view/subviews/1/actions/0/event:", "unknown control event 'touchedSomehow'"}},
        {file(
             R"(, {"class": "UILabel", "actions": [{"event": "touchUpInside", "selector": "back:"}]})"),
         {"/view/subviews/1/actions:", "'UILabel'"}},
        {R"({"owner": "TinyOwner", "view": {"class": "UIView"}})",
         {"Broken.json: /:", "the outlet 'lblTitle' of TinyOwner is not connected"}},
        {R"({"owner": "NoSuchOwner", "view": {"class": "UIView"}})",
         {"/owner:", "unknown class 'NoSuchOwner'"}},
        {file(R"(, {"class": "UIView", "constraints": ["self.top = imgNope.bottom + 16"]})"),
         {"/view/subviews/1/constraints/0:", "no view named 'imgNope'"}},
        {file(R"(, {"class": "UIView", "constraints": ["self.top = 16"]})"),
         {"/view/subviews/1/constraints/0:", "'self.top = 16'", "only a width or a height"}},
        {file(R"(, {"class": "UIView", "constraints": ["self.left = superview.top"]})"),
         {"/view/subviews/1/constraints/0:", "horizontal and a vertical"}},
        {file(R"(, {"class": "UIView", "constraints": ["self.height = 50 +"]})"),
         {"/view/subviews/1/constraints/0:", "'self.height = 50 +'"}},
        {file(R"(, {"class": "UIView", "constraints": ["self.height = 50 @cnNowhere"]})"),
         {"/view/subviews/1/constraints/0:", "unknown outlet 'cnNowhere' on TinyOwner"}},
        {file(R"(, {"class": "UIView", "constraints": ["self.middle = superview.top"]})"),
         {"/view/subviews/1/constraints/0:", "unknown attribute 'middle'"}},
        {R"({"owner": "TinyOwner", "view": {"class": "UIView", "constraints": ["self.top = superview.top"]}})",
         {"/view/constraints/0:", "the root view has no superview"}},
        {file(R"(, {"class": "UIView", "gestures": [{"class": "UILabel", "selector": "back:"}]})"),
         {"/view/subviews/1/gestures/0/class:", "'UILabel' is not a gesture recognizer"}},
        {R"({"initialScene": "Gone", "scenes": {"A": {"owner": "TinyOwner", "view": {"class": "UILabel", "outlet": "lblTitle"}}}})",
         {"/initialScene:", "no scene 'Gone'"}},
        {R"({"scenes": {"A~B/C": {"owner": "TinyOwner", "view": {"class": "UILabl"}}}})",
         {"/scenes/A~0B~1C/view/class:", "unknown class 'UILabl'"}},
        {"[1, 2]", {"Broken.json: /:", "must hold a JSON object"}},
    };
    for (const auto& [text, expected] : cases) {
        // Adds the file's text to any failure, since all the cases run through the same lines.
        SCOPED_TRACE(text);
        // Every case is written under the same name, so without this the loader could answer with
        // a file it had kept from before.
        InterfaceFile::clearCache();
        write("Broken", text);
        try {
            // Loading alone must report each of these faults: no owner is made and nothing is
            // instantiated.
            InterfaceFile::load("Broken");
            ADD_FAILURE() << "no error";
        } catch (const InterfaceFileError& e) {
            std::string message = e.what();
            // All the parts are looked for, each anywhere in the message, so the wording between
            // them is free to change.
            for (const auto& part : expected)
                EXPECT_NE(message.find(part), std::string::npos) << message;
        }
    }
}

TEST_F(LoaderTest, AValueAPropertyRefusesAndAMissingFileAreReportedToo) {
    write("BadValue", R"({"owner": "TinyOwner", "view": {"class": "UIView", "subviews": [
        {"class": "UILabel", "outlet": "lblTitle", "numberOfLines": "many"}]}})");
    // Stands outside the try block: this load has to succeed, and an exception here fails the
    // test.
    auto file = InterfaceFile::load("BadValue");  // the value is for the label to judge
    try {
        // The refused value shows up when the label is built and set, and the message still gives
        // the place in the file.
        file->instantiate(std::make_shared<TinyOwner>());
        ADD_FAILURE() << "no error";
    } catch (const InterfaceFileError& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("BadValue.json: /view/subviews/0/numberOfLines:"), std::string::npos)
            << message;
        EXPECT_NE(message.find("'numberOfLines' of UILabel"), std::string::npos) << message;
    }
    // The outlet name exists on TinyOwner, but it holds a UILabel and the file connects a UIButton
    // to it.
    write("WrongKind", R"({"owner": "TinyOwner", "view": {"class": "UIView", "subviews": [
        {"class": "UIButton", "outlet": "lblTitle"}]}})");
    try {
        InterfaceFile::load("WrongKind")->instantiate(std::make_shared<TinyOwner>());
        ADD_FAILURE() << "no error";
    } catch (const InterfaceFileError& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "the outlet 'lblTitle' of TinyOwner does not take a UIButton"),
                  std::string::npos)
            << e.what();
    }
    // A file that is not there gives the same error type as a broken one, so a caller needs one
    // handler for both.
    EXPECT_THROW(InterfaceFile::load("NoSuchFile"), InterfaceFileError);
}

// A registered name reads as its colour wherever a colour is taken, the control's own
// properties and the kit's alike; malformed hex is still for the setter to judge.
TEST_F(LoaderTest, ColourNamesAnApplicationRegistersReadAsTheirColours) {
    auto ink = std::make_shared<UIColor>(0.1, 0.2, 0.3, 1);
    // TearDown does not take the name back, so it stays registered for later tests and must not
    // clash with a name they use.
    UIColor::registerName("loaderTestInk", ink);
    write("Named", R"({"owner": "TinyOwner", "view": {"class": "UIView",
        "backgroundColor": "loaderTestInk", "subviews": [
        {"class": "UILabel", "outlet": "lblTitle", "textColor": "loaderTestInk",
         "borderColorApp": "systemRed"}]}})");
    auto owner = std::make_shared<TinyOwner>();
    auto root = InterfaceFile::load("Named")->instantiate(owner);
    // Compares pointers, so the view must hold the registered colour object itself and not a copy
    // with equal parts.
    EXPECT_EQ(root->backgroundColor(), ink);
    EXPECT_EQ(owner->lblTitle->textColor(), ink);
    // Stops the test before the next line if no border colour was set.
    ASSERT_TRUE(owner->lblTitle->layer().borderColor());
    // The layer does not hold a UIColor, so its colour is wrapped in one and compared by value
    // instead of by pointer.
    EXPECT_TRUE(UIColor(owner->lblTitle->layer().borderColor()).isEqual(*UIColor::systemRed()));

    write("BadHex", R"({"owner": "TinyOwner", "view": {"class": "UIView", "subviews": [
        {"class": "UILabel", "outlet": "lblTitle", "textColor": "#12345"}]}})");
    // Five hex digits pass the load, unlike an unknown colour name, which the cases above show
    // failing there.
    auto file = InterfaceFile::load("BadHex");
    try {
        file->instantiate(std::make_shared<TinyOwner>());
        ADD_FAILURE() << "no error";
    } catch (const InterfaceFileError& e) {
        EXPECT_NE(std::string(e.what()).find("BadHex.json: /view/subviews/0/textColor: the "
                                             "property 'textColor' of UILabel does not take"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(LoaderTest, TheSampleScreenLoadsLaysOutAndDraws) {
    copyFixture("SampleControls");
    // Needed although the test does not load it by name: connecting the grid registers it for the
    // tiles.
    copyFixture("SampleTile");
    fs::copy_file(fs::path(VELMORAS_BUNDLE_DIR) / "images/categories/ANIMALS@3x.png",
                  dir / "ANIMALS@3x.png");
    // The image was copied after copyFixture last set the path, so the bundle has to look at the
    // directory again to find it.
    Bundle::setMainBundlePath(dir.string());
    // Fixed insets, 47 at the top and 34 at the bottom, so the expected positions do not depend on
    // the program's own provider. TearDown puts that one back.
    LayoutSolver::setRootSafeAreaInsetsProvider([](const UIView&) {
        return UIEdgeInsets{47, 0, 34, 0};
    });

    auto owner = std::make_shared<SampleControlsOwner>();
    auto root = InterfaceFile::load("SampleControls")->instantiate(owner);
    // Can come no earlier, as the outlet is empty until instantiate, and no later, as the layout
    // below dequeues "Word" cells.
    owner->tblWords->registerClass<UITableViewCell>("Word");
    root->layoutIfNeeded();

    EXPECT_TRUE(owner->switchSound->isOn());
    // The picture sits 16 points below the top safe area inset.
    EXPECT_DOUBLE_EQ(owner->imgPicture->frame().minY(), 47 + 16);
    EXPECT_EQ(owner->tblWords->visibleCells().size(), 5u);  // 200 / 40
    EXPECT_EQ(owner->collTiles->visibleCells().size(), 6u);
    // The button's bottom is worked out from the root's height of 844, less the inset of 34 and a
    // margin of 20, which gives 790.
    EXPECT_DOUBLE_EQ(owner->btnGo->frame().maxY(), 844 - 34 - 20);
    EXPECT_DOUBLE_EQ(owner->btnGo->layer().cornerRadius(), 25);  // the pill
    // The grid ends 16 points above the button.
    EXPECT_DOUBLE_EQ(owner->collTiles->frame().maxY(), owner->btnGo->frame().minY() - 16);
    EXPECT_TRUE(placeholderColor(*owner->txtName.get()));
    // Item 1 takes the second word, which shows that the tile was built from its file with its
    // label connected.
    auto tile = std::dynamic_pointer_cast<SampleTileCell>(owner->collTiles->cellForItem({1, 0}));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->lblName->text(), "Penguin");

    // At 40 points a row, 120 points show 3 rows.
    owner->heightOfTbl->setConstant(120);
    root->layoutIfNeeded();
    EXPECT_EQ(owner->tblWords->visibleCells().size(), 3u);
    // The grid's top follows the shorter table and keeps its gap of 16, so the change reaches the
    // views below it.
    EXPECT_DOUBLE_EQ(owner->collTiles->frame().minY(), owner->tblWords->frame().maxY() + 16);

    // Typing, focus and a selected row are set up before drawing, so the picture shows the
    // controls in use.
    owner->txtName->becomeFirstResponder();
    owner->txtName->insertText("Sam");
    owner->tblWords->selectRow(IndexPath(1, 0), false, UITableViewScrollPosition::none);
    // Does nothing if the directory is already there, so the test can be run again.
    fs::create_directories(VELMORAS_TEST_OUTPUT_DIR);
    std::string error;
    // On failure the renderer's reason in error is printed with the result.
    EXPECT_TRUE(renderViewToPNG(
        *root, std::string(VELMORAS_TEST_OUTPUT_DIR) + "/sample-controls.png", 2, &error))
        << error;
    // Gives up the focus, so the field is not left as first responder when the test ends.
    owner->txtName->resignFirstResponder();
}

}  // namespace
