#pragma once
// The interface-file loader: resources/ui/<Name>.json describes a view tree with its owner's
// outlets, actions, gesture recognizers and constraints; the storyboard "Main" holds several
// such scenes by identifier. The format is documented in INTERFACE_FILES.md beside this file.
//
// load() reads and checks a file once (and keeps it): the JSON, every class, property, outlet,
// selector and constraint line, and that every outlet the owner declares is connected. Every
// fault is an InterfaceFileError whose message names the file, the place in it (a JSON
// pointer, or the line for a syntax error) and the offending name. instantiate() then makes
// the objects; a property value its setter refuses and an outlet of the wrong kind are found
// only there, and are reported the same way.

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/NSObject.h"

class UIView;

class InterfaceFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class InterfaceFile {
public:
    struct Node;  // one view of the tree (defined in the .cpp)

    // The file <name>.json of the main bundle, read once; a later load gives the same object.
    static std::shared_ptr<const InterfaceFile> load(const std::string& name);
    // Reads a file's text; fileName is used in messages.
    static std::shared_ptr<const InterfaceFile> parse(const std::string& text,
                                                      const std::string& fileName);
    // Forgets every file read (between tests that rewrite files).
    static void clearCache();

    const std::string& fileName() const { return fileName_; }
    // Where messages say this file (or scene) sits: "Main.json: /scenes/GameVC".
    std::string place() const { return fileName_ + ": " + pointer_; }

    // ---- a file with one owner (or one scene of a storyboard) -------------------------------
    // The owner's class; empty when the root view is the owner (list cells).
    const std::string& ownerClass() const { return ownerClass_; }
    const std::string& rootClass() const;
    // Makes the tree and connects it to the owner, which must be of the owner class (it is
    // ignored when the root is the owner). Returns the root view.
    std::shared_ptr<UIView> instantiate(const std::shared_ptr<NSObject>& owner) const;

    // ---- a storyboard -----------------------------------------------------------------------
    bool isStoryboard() const { return isStoryboard_; }
    std::vector<std::string> sceneIdentifiers() const;
    std::optional<std::string> initialSceneIdentifier() const { return initialScene_; }
    // An identifier the storyboard does not hold is an InterfaceFileError.
    std::shared_ptr<const InterfaceFile> scene(const std::string& identifier) const;
    // A navigation controller's scene: the identifier of the scene of its root screen; such a
    // scene has no view of its own.
    const std::optional<std::string>& rootScene() const { return rootScene_; }

    InterfaceFile();
    ~InterfaceFile();

private:
    std::string fileName_;
    std::string pointer_;
    std::string ownerClass_;
    std::vector<Node> nodes_;  // the tree in pre-order; nodes_[0] is the root
    bool isStoryboard_ = false;
    std::optional<std::string> initialScene_;
    std::optional<std::string> rootScene_;
    std::map<std::string, std::shared_ptr<const InterfaceFile>> scenes_;

    friend struct InterfaceFileReader;
};
