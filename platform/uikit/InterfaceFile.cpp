/*
 * Turns interface files in JSON into view trees in two stages. Parsing checks class names, keys,
 * selectors, outlets and constraint lines against the class registry and yields an unchanging list
 * of nodes, which load() caches by path. instantiate() then walks that list as often as wanted,
 * creating views, connecting outlets, actions, gestures and constraints, and waking the objects
 * last. Nodes refer to each other by index and a parent always precedes its children, which the
 * building loop relies on. Faults in either stage throw an InterfaceFileError that gives the place
 * as a JSON pointer.
 */
#include "uikit/InterfaceFile.h"

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "foundation/Bundle.h"
#include "foundation/JSONTree.h"
#include "uikit/ConstraintLineParser.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/NibAwaking.h"
#include "uikit/OutletName.h"
#include "uikit/UICollectionViewCell.h"
#include "uikit/UIControl.h"
#include "uikit/UIGestureRecognizer.h"
#include "uikit/UITableViewCell.h"
#include "uikit/UIView.h"

// Sections: the parsed form · reading and checking (InterfaceFileReader) · constraint lines ·
// loading and the cache · instantiating.

using Json = nlohmann::ordered_json;

// ---- the parsed form ------------------------------------------------------------------------

namespace {

// One property to set on a view or gesture recognizer. The pointer is kept because a setter can
// still refuse the value when the object is made, and that error must name its place too.
struct PropertyEntry {
    std::string key;
    Any value;
    // The owner exists only at instantiation, so value stays empty and the object is put in then.
    bool isOwner = false;  // the value "@owner"
    std::string pointer;
};

struct ActionEntry {
    UIControlEvents events;
    std::string selector;
};

struct GestureEntry {
    std::string className;
    std::string selector;
    std::vector<PropertyEntry> properties;
    std::string pointer;
};

// A constraint's item: a view of the file, or the view a node's subviews went into (its
// "superview"), optionally its safe area.
struct ItemRef {
    // Index into the file's nodes. With container set it is the parent's index, and the item means
    // that parent's container view.
    int node = -1;
    bool container = false;
    bool safeArea = false;
};

struct ConstraintEntry {
    std::string pointer;
    ConstraintLineParser::Line line;
    ItemRef first;
    std::optional<ItemRef> second;
};

// Escapes a key for use as one step of a JSON pointer: "a/b~c" becomes "a~1b~0c". Without it a
// slash in a key would read as two steps.
std::string escapePointer(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string inQuotes(const std::string& s) {
    return "'" + s + "'";
}

Any toAny(const Json& j) {
    switch (j.type()) {
        case Json::value_t::boolean:
            return Any(j.get<bool>());
        case Json::value_t::number_integer:
            return Any(static_cast<long long>(j.get<int64_t>()));
        // The JSON library stores non-negative integers as unsigned. Those that fit become signed
        // integers; larger ones, such as 18446744073709551615, become a double of about 1.8e19
        // rather than wrapping to a negative number.
        case Json::value_t::number_unsigned: {
            auto u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(INT64_MAX)) return Any(static_cast<double>(u));
            return Any(static_cast<long long>(u));
        }
        case Json::value_t::number_float:
            return Any(j.get<double>());
        case Json::value_t::string:
            return Any(j.get<std::string>());
        case Json::value_t::array: {
            AnyList list;
            for (const auto& item : j) list.push_back(toAny(item));
            return Any(list);
        }
        case Json::value_t::object: {
            AnyMap map;
            for (const auto& [k, v] : j.items()) map[k] = toAny(v);
            return Any(map);
        }
        // JSON null ends here and becomes an empty value.
        default:
            return Any();
    }
}

}  // namespace

// One view of the file as read, free of live objects, so a single parsed file can be instantiated
// many times.
struct InterfaceFile::Node {
    std::string pointer;
    std::string className;
    // Index of the parent in the same list, lower than the node's own; -1 for the root.
    int parent = -1;
    std::string outlet;
    std::string id;
    std::vector<PropertyEntry> properties;
    std::vector<ActionEntry> actions;
    std::vector<GestureEntry> gestures;
    // Kept as text until the whole tree is read, since a line may name a view further down; the
    // resolved form goes into constraints.
    std::vector<std::pair<std::string, std::string>> constraintLines;  // text, pointer
    std::vector<ConstraintEntry> constraints;
};

// Defined here, where Node is a complete type, as destroying the list of nodes needs it.
InterfaceFile::InterfaceFile() = default;
InterfaceFile::~InterfaceFile() = default;

// Empty for a storyboard and for a scene with a root screen, which hold no nodes. The static
// string keeps the returned reference valid.
const std::string& InterfaceFile::rootClass() const {
    static const std::string none;
    return nodes_.empty() ? none : nodes_[0].className;
}

// ---- reading and checking -------------------------------------------------------------------

struct InterfaceFileReader {
    std::string fileName;
    // Set once the file proves to be a storyboard; only then may a scene have the key
    // "rootViewController".
    bool storyboard_ = false;

    // Every fault found while reading ends here and never returns. An empty pointer means the top
    // and prints as "/", giving for example "Main.json: /view/class: unknown class 'Foo'".
    [[noreturn]] void fail(const std::string& pointer, const std::string& message) const {
        throw InterfaceFileError(fileName + ": " + (pointer.empty() ? "/" : pointer) + ": " +
                                 message);
    }

    // The result points into the JSON tree and lives as long as it does. Null comes back only for
    // an absent optional key, so callers asking for a required one dereference at once.
    const std::string* text(const Json& j, const std::string& key, const std::string& pointer,
                            bool required) const {
        auto it = j.find(key);
        if (it == j.end()) {
            if (required) fail(pointer, "missing " + inQuotes(key));
            return nullptr;
        }
        if (!it->is_string())
            fail(pointer + "/" + escapePointer(key), inQuotes(key) + " must be text");
        return it->get_ptr<const std::string*>();
    }

    // The key "scenes" alone decides the form: with it the file is a storyboard, a set of scenes
    // that are each an InterfaceFile; without it the whole object is read as a single scene.
    std::shared_ptr<InterfaceFile> readTop(const Json& top) {
        auto file = std::make_shared<InterfaceFile>();
        file->fileName_ = fileName;
        if (!top.is_object()) fail("", "the file must hold a JSON object");
        if (top.contains("scenes")) {
            file->isStoryboard_ = true;
            for (const auto& [key, value] : top.items()) {
                if (key != "scenes" && key != "initialScene")
                    fail("/" + escapePointer(key), "unknown key " + inQuotes(key));
            }
            const Json& scenes = top["scenes"];
            if (!scenes.is_object() || scenes.empty())
                fail("/scenes", "'scenes' must be an object of scenes by identifier");
            storyboard_ = true;
            for (const auto& [id, scene] : scenes.items()) {
                std::string pointer = "/scenes/" + escapePointer(id);
                file->scenes_[id] = readScene(scene, pointer);
            }
            // A second pass, because a scene may name one that comes later in the file.
            for (const auto& [id, scene] : file->scenes_) {
                if (scene->rootScene_ && !file->scenes_.count(*scene->rootScene_))
                    fail("/scenes/" + escapePointer(id) + "/rootViewController",
                         "no scene " + inQuotes(*scene->rootScene_));
                // Root screens go one level deep. This also rules out cycles: a scene that names
                // itself has a root scene and is refused here.
                if (scene->rootScene_ && file->scenes_.at(*scene->rootScene_)->rootScene_)
                    fail("/scenes/" + escapePointer(id) + "/rootViewController",
                         "the root screen's scene " + inQuotes(*scene->rootScene_) +
                             " is itself a navigation controller's");
            }
            if (auto initial = text(top, "initialScene", "", false)) {
                if (!file->scenes_.count(*initial))
                    fail("/initialScene", "no scene " + inQuotes(*initial));
                file->initialScene_ = *initial;
            }
            return file;
        }
        return readScene(top, "");
    }

    // Reads one scene in a fixed order: owner, then the tree of views, then constraints, then the
    // check of outlets. Each step uses what the earlier ones collected.
    std::shared_ptr<InterfaceFile> readScene(const Json& scene, const std::string& pointer) {
        auto file = std::make_shared<InterfaceFile>();
        file->fileName_ = fileName;
        file->pointer_ = pointer.empty() ? "/" : pointer;
        if (!scene.is_object()) fail(pointer, "a scene must be an object");
        for (const auto& [key, value] : scene.items()) {
            if (key != "owner" && key != "view" && !(key == "rootViewController" && storyboard_))
                fail(pointer + "/" + escapePointer(key), "unknown key " + inQuotes(key));
        }
        // Stays null while the nodes are read when the scene names no owner; the root view then
        // plays that part.
        const ClassInfo* owner = nullptr;
        if (auto name = text(scene, "owner", pointer, false)) {
            owner = ClassRegistry::find(*name);
            if (!owner) fail(pointer + "/owner", "unknown class " + inQuotes(*name));
            file->ownerClass_ = *name;
        }
        // A navigation controller's scene names the scene of its root screen in place of a view.
        if (auto root = text(scene, "rootViewController", pointer, false)) {
            if (!owner || !owner->isSubclassOf("UINavigationController"))
                fail(pointer + "/rootViewController",
                     "only a navigation controller's scene has a root screen");
            if (scene.contains("view"))
                fail(pointer + "/view", "a scene with a root screen takes its view from it");
            file->rootScene_ = *root;
            // Such a scene holds no nodes, only the owner's class and the name of the other scene.
            return file;
        }
        if (!scene.contains("view") || !scene["view"].is_object())
            fail(pointer, "missing the object 'view'");
        // Names are unique within a scene, so two scenes of a storyboard may use the same ones.
        names_.clear();
        readNode(*file, scene["view"], pointer + "/view", -1, owner);
        // readNode has added at least the root by now, so index 0 exists.
        if (!owner) owner = ClassRegistry::find(file->nodes_[0].className);
        // Comes after the whole tree, so lines can name any view of it, and before the outlet
        // check, which also counts outlets connected by constraints.
        resolveConstraints(*file, *owner);
        checkOutletsConnected(*file, *owner, file->pointer_);
        return file;
    }

    // Appends the node, then its subviews depth first. A root with subviews A and B, where A holds
    // C, is stored as root, A, C, B with parents -1, 0, 1, 0.
    void readNode(InterfaceFile& file, const Json& j, const std::string& pointer, int parent,
                  const ClassInfo* owner) {
        if (!j.is_object()) fail(pointer, "a view must be an object");
        const std::string& className = *text(j, "class", pointer, true);
        const ClassInfo* info = ClassRegistry::find(className);
        if (!info) fail(pointer + "/class", "unknown class " + inQuotes(className));
        // A class without a factory is known to the registry but cannot be created from a file.
        if (!info->isSubclassOf("UIView") || !info->factory)
            fail(pointer + "/class", "the class " + inQuotes(className) + " is not a view");
        // The root of a file without an owner is the owner.
        const ClassInfo* outletsOn =
            owner ? owner : (parent < 0 ? info : ClassRegistry::find(file.nodes_[0].className));

        // The index identifies the node from here on; references into the list do not survive the
        // growth caused by subviews.
        int index = static_cast<int>(file.nodes_.size());
        file.nodes_.push_back({});
        {
            auto& node = file.nodes_.back();
            node.pointer = pointer;
            node.className = className;
            node.parent = parent;
        }
        // Subviews wait until all keys of this node are handled. Reading them inside the loop
        // would grow the node list while a reference to this node is still in use.
        std::vector<std::pair<const Json*, std::string>> subviews;
        for (const auto& [key, value] : j.items()) {
            std::string at = pointer + "/" + escapePointer(key);
            auto& node = file.nodes_[index];
            if (key == "class") continue;
            if (key == "outlet" || key == "id") {
                if (!value.is_string() || value.get<std::string>().empty())
                    fail(at, inQuotes(key) + " must be a name");
                std::string name = value.get<std::string>();
                if (key == "outlet") {
                    if (!owner && parent < 0)
                        fail(
                            at,
                            "the root of a file without an owner is the owner and takes no outlet");
                    if (!outletsOn->findOutlet(name))
                        fail(at, "unknown outlet " + inQuotes(name) + " on " + outletsOn->name);
                    node.outlet = name;
                } else {
                    node.id = name;
                }
                if (name == "self" || name == "superview")
                    fail(at, "the name " + inQuotes(name) + " is reserved");
                // Outlets and ids share one set of names, since constraint lines refer to views by
                // either. A view with both is found under both, so the two must differ.
                if (!names_.emplace(name, index).second)
                    fail(at, "the name " + inQuotes(name) + " is used twice");
            } else if (key == "subviews") {
                if (!value.is_array()) fail(at, "'subviews' must be a list of views");
                for (size_t i = 0; i < value.size(); ++i)
                    subviews.push_back({&value[i], at + "/" + std::to_string(i)});
            } else if (key == "actions") {
                // Checked against the class now, so instantiate() can expect a control wherever it
                // finds actions.
                if (!info->isSubclassOf("UIControl"))
                    fail(at, "actions need a control, and " + inQuotes(className) + " is none");
                if (!value.is_array()) fail(at, "'actions' must be a list");
                for (size_t i = 0; i < value.size(); ++i)
                    node.actions.push_back(
                        readAction(value[i], at + "/" + std::to_string(i), *outletsOn));
            } else if (key == "gestures") {
                if (!value.is_array()) fail(at, "'gestures' must be a list");
                for (size_t i = 0; i < value.size(); ++i)
                    node.gestures.push_back(
                        readGesture(value[i], at + "/" + std::to_string(i), *outletsOn));
            } else if (key == "constraints") {
                if (!value.is_array()) fail(at, "'constraints' must be a list of lines");
                for (size_t i = 0; i < value.size(); ++i) {
                    std::string lineAt = at + "/" + std::to_string(i);
                    if (!value[i].is_string())
                        fail(lineAt, "a constraint must be one line of text");
                    node.constraintLines.push_back({value[i].get<std::string>(), lineAt});
                }
            } else {
                // Any key not handled above is taken for a property, so a misspelt key is reported
                // as an unknown property of the class.
                node.properties.push_back(readProperty(*info, key, value, at));
            }
        }
        for (const auto& [child, at] : subviews) readNode(file, *child, at, index, owner);
    }

    // Works for views and gesture recognizers alike. The value "@owner" is only marked, without a
    // value check, because there is no object to judge yet.
    PropertyEntry readProperty(const ClassInfo& info, const std::string& key, const Json& value,
                               const std::string& at) const {
        if (!info.findProperty(key))
            fail(at, "unknown property " + inQuotes(key) + " of " + info.name);
        PropertyEntry p;
        p.key = key;
        p.pointer = at;
        p.isOwner = value.is_string() && value.get<std::string>() == "@owner";
        if (p.isOwner) return p;
        p.value = toAny(value);
        // What the value's kind can judge without an object (a colour name) is found now.
        if (const auto* check = info.findPropertyCheck(key))
            if (std::string why = (*check)(p.value); !why.empty()) fail(at, why);
        return p;
    }

    // The selector is looked up on the owner, not on the control, because the owner will be the
    // target.
    ActionEntry readAction(const Json& j, const std::string& at, const ClassInfo& owner) const {
        if (!j.is_object()) fail(at, "an action must be an object with 'event' and 'selector'");
        for (const auto& [key, value] : j.items())
            if (key != "event" && key != "selector")
                fail(at + "/" + escapePointer(key), "unknown key " + inQuotes(key));
        const std::string& event = *text(j, "event", at, true);
        const std::string& selector = *text(j, "selector", at, true);
        auto events = controlEventsFromName(event);
        if (!events) fail(at + "/event", "unknown control event " + inQuotes(event));
        if (!owner.findSelector(selector))
            fail(at + "/selector", "unknown selector " + inQuotes(selector) + " on " + owner.name);
        return {*events, selector};
    }

    // Takes class and selector first, whatever their order in the file; the remaining keys are
    // properties of the recognizer and are checked against its class.
    GestureEntry readGesture(const Json& j, const std::string& at, const ClassInfo& owner) const {
        if (!j.is_object()) fail(at, "a gesture recognizer must be an object");
        GestureEntry g;
        g.pointer = at;
        g.className = *text(j, "class", at, true);
        g.selector = *text(j, "selector", at, true);
        const ClassInfo* info = ClassRegistry::find(g.className);
        if (!info) fail(at + "/class", "unknown class " + inQuotes(g.className));
        if (!info->isSubclassOf("UIGestureRecognizer") || !info->factory)
            fail(at + "/class",
                 "the class " + inQuotes(g.className) + " is not a gesture recognizer");
        if (!owner.findSelector(g.selector))
            fail(at + "/selector",
                 "unknown selector " + inQuotes(g.selector) + " on " + owner.name);
        for (const auto& [key, value] : j.items()) {
            if (key == "class" || key == "selector") continue;
            g.properties.push_back(readProperty(*info, key, value, at + "/" + escapePointer(key)));
        }
        return g;
    }

    // Requires each outlet the owner declares to be connected by a view or a constraint, so an
    // outlet forgotten in the file fails at parsing rather than staying null on a screen.
    void checkOutletsConnected(const InterfaceFile& file, const ClassInfo& owner,
                               const std::string& pointer) const {
        std::set<std::string> connected;
        for (const auto& n : file.nodes_) {
            if (!n.outlet.empty()) connected.insert(n.outlet);
            for (const auto& c : n.constraints)
                if (!c.line.outlet.empty()) connected.insert(c.line.outlet);
        }
        for (const auto& name : owner.allOutletNames()) {
            if (!connected.count(name))
                fail(pointer,
                     "the outlet " + inQuotes(name) + " of " + owner.name + " is not connected");
        }
    }

    // ---- constraint lines -------------------------------------------------------------------

    void resolveConstraints(InterfaceFile& file, const ClassInfo& owner) {
        // Outlets taken by constraints so far, across all nodes of the scene.
        std::set<std::string> constraintOutlets;
        for (size_t i = 0; i < file.nodes_.size(); ++i) {
            auto& node = file.nodes_[i];
            for (const auto& [line, at] : node.constraintLines) {
                ConstraintEntry c = parseConstraint(file, static_cast<int>(i), line, at, owner);
                const std::string& outlet = c.line.outlet;
                if (!outlet.empty()) {
                    // A constraint's outlet may repeat neither another constraint's nor any name
                    // of a view, ids included. The insert does the test and the recording in one
                    // step.
                    if (names_.count(outlet) || !constraintOutlets.insert(outlet).second)
                        fail(at, "the outlet " + inQuotes(outlet) + " is connected twice");
                }
                node.constraints.push_back(std::move(c));
            }
        }
    }

    // Parses one line and replaces its names by node indices. The parser calls back for each name,
    // and an empty answer means the name is known, so nothing unresolved gets past it.
    ConstraintEntry parseConstraint(const InterfaceFile& file, int nodeIndex,
                                    const std::string& line, const std::string& at,
                                    const ClassInfo& owner) const {
        const int parent = file.nodes_[nodeIndex].parent;
        ConstraintLineParser parser(
            [&](const std::string& name) -> std::string {
                if (name == "self") return {};
                // The root may well get a superview when it is shown, but that view is no node
                // here and has no index to refer to.
                if (name == "superview")
                    return parent < 0 ? "the root view has no superview in its file" : "";
                return names_.count(name) ? "" : "no view named " + inQuotes(name);
            },
            [&](const std::string& name) -> std::string {
                if (owner.findOutlet(name)) return {};
                return "unknown outlet " + inQuotes(name) + " on " + owner.name;
            });
        ConstraintEntry c;
        c.pointer = at;
        try {
            c.line = parser.parse(line);
        } catch (const ConstraintLineError& e) {
            fail(at, e.what());
        }
        // Runs only after the parser has accepted the names, so the lookup cannot miss and a
        // "superview" always has a valid parent index.
        auto ref = [&](const ConstraintLineParser::Item& item) {
            ItemRef r;
            r.safeArea = item.safeArea;
            if (item.view == "self") {
                r.node = nodeIndex;
            } else if (item.view == "superview") {
                r.node = parent;
                r.container = true;
            } else {
                r.node = names_.at(item.view);
            }
            return r;
        };
        c.first = ref(c.line.first);
        if (c.line.second) c.second = ref(*c.line.second);
        return c;
    }

    std::map<std::string, int> names_;  // outlet and id names of the scene being read
};

// ---- loading and the cache ------------------------------------------------------------------

namespace {
// Guards the cache. Function-local statics are made at first use, so loading works even during the
// start-up of other static objects.
std::mutex& cacheMutex() {
    static std::mutex m;
    return m;
}
// Keyed by the full path, so files of the same name in two bundles do not get mixed up.
std::map<std::string, std::shared_ptr<const InterfaceFile>>& cache() {
    static std::map<std::string, std::shared_ptr<const InterfaceFile>> files;
    return files;
}
}  // namespace

// Reads from text without touching the cache. When the JSON itself is broken, the last key met is
// added to the message, as the place of the syntax error is often only its aftermath.
std::shared_ptr<const InterfaceFile> InterfaceFile::parse(const std::string& text,
                                                          const std::string& fileName) {
    std::string lastKey;
    JSONReadError error;
    auto top = readJSONTree<Json>(text, fileName, error, &lastKey);
    if (!top) {
        std::string message = error.description();
        if (!lastKey.empty()) message += " (after the key '" + lastKey + "')";
        throw InterfaceFileError(message);
    }
    InterfaceFileReader reader{fileName, {}};
    return reader.readTop(*top);
}

// Gives the cached file or reads and stores it. A file that fails throws before it is stored, so a
// later call tries again.
std::shared_ptr<const InterfaceFile> InterfaceFile::load(const std::string& name) {
    auto path = Bundle::main().path(name, "json");
    if (!path) throw InterfaceFileError(name + ".json: no such interface file in the bundle");
    {
        // Held for the lookup only, so a slow read does not block other threads. Two threads may
        // then parse the same file; the second replaces the first in the cache, and both results
        // are valid since a parsed file is never changed.
        std::lock_guard<std::mutex> lock(cacheMutex());
        if (auto it = cache().find(*path); it != cache().end()) return it->second;
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in) throw InterfaceFileError(name + ".json: cannot be read");
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto file = parse(buffer.str(), name + ".json");
    std::lock_guard<std::mutex> lock(cacheMutex());
    cache()[*path] = file;
    return file;
}

// Callers that still hold a file keep it; only later loads read from the bundle again.
void InterfaceFile::clearCache() {
    std::lock_guard<std::mutex> lock(cacheMutex());
    cache().clear();
}

std::vector<std::string> InterfaceFile::sceneIdentifiers() const {
    std::vector<std::string> ids;
    for (const auto& [id, scene] : scenes_) ids.push_back(id);
    return ids;
}

// Throws for an unknown identifier, which includes any identifier asked of a file that is no
// storyboard.
std::shared_ptr<const InterfaceFile> InterfaceFile::scene(const std::string& identifier) const {
    auto it = scenes_.find(identifier);
    if (it == scenes_.end())
        throw InterfaceFileError(fileName_ + ": /scenes: no scene with the identifier '" +
                                 identifier + "'");
    return it->second;
}

// ---- instantiating --------------------------------------------------------------------------

namespace {
// Where a view's subviews go: a cell's content view, else the view itself.
std::shared_ptr<UIView> containerOf(const std::shared_ptr<UIView>& view) {
    if (auto cell = std::dynamic_pointer_cast<UITableViewCell>(view)) return cell->contentView();
    if (auto cell = std::dynamic_pointer_cast<UICollectionViewCell>(view))
        return cell->contentView();
    return view;
}
}  // namespace

// Works in passes over the nodes: create and nest views with their properties, connect outlets,
// attach actions and gestures, activate constraints, wake the objects. Each pass may rely on the
// earlier ones being complete for the whole tree. Any refusal throws and the half-built tree is
// not returned.
std::shared_ptr<UIView> InterfaceFile::instantiate(
    const std::shared_ptr<NSObject>& ownerArgument) const {
    auto fault = [this](const std::string& pointer, const std::string& message) {
        throw InterfaceFileError(fileName_ + ": " + pointer + ": " + message);
    };
    if (isStoryboard_) fault("/", "a storyboard is made scene by scene");
    std::shared_ptr<NSObject> owner;
    // Without an owner class the argument is ignored and the root view becomes the owner in the
    // loop below.
    if (!ownerClass_.empty()) {
        if (!ownerArgument) fault(pointer_, "the owner " + ownerClass_ + " is missing");
        if (!ownerArgument->isKindOf(ownerClass_))
            fault(pointer_,
                  "the owner must be a " + ownerClass_ + ", not a " + ownerArgument->className());
        owner = ownerArgument;
    }

    // Both run parallel to the nodes. An entry of containers differs from the view itself only for
    // cells, whose subviews belong in the content view.
    std::vector<std::shared_ptr<UIView>> views(nodes_.size()), containers(nodes_.size());
    // Looks the setter up on the object's actual class. A setter that returns false has refused
    // the value, for instance text where a number is needed, and that becomes a fault at the
    // property's place.
    auto applyProperty = [&](NSObject& object, const PropertyEntry& p) {
        const auto* setter = object.classInfo().findProperty(p.key);
        Any value = p.isOwner ? Any(owner) : p.value;
        if (!setter || !(*setter)(object, value))
            fault(p.pointer, "the property '" + p.key + "' of " + object.className() +
                                 " does not take " +
                                 (p.isOwner ? std::string("the owner") : value.toJSON()));
    };

    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        auto view = std::dynamic_pointer_cast<UIView>(ClassRegistry::create(n.className));
        if (!view) fault(n.pointer, "the class '" + n.className + "' makes no view");
        views[i] = view;
        containers[i] = containerOf(view);
        // Set before the root's properties are applied, so "@owner" already works on the root
        // itself.
        if (i == 0 && ownerClass_.empty()) owner = view;
        // The view carries one name, and the outlet goes before the id when it has both.
        if (!n.outlet.empty())
            setOutletName(*view, n.outlet);
        else if (!n.id.empty())
            setOutletName(*view, n.id);
        // The parent has a lower index, so its container is already there. Subviews are added in
        // file order, and a view is in its parent before its own properties are set.
        if (n.parent >= 0) containers[n.parent]->addSubview(view);
        for (const auto& p : n.properties) applyProperty(*view, p);
    }

    // Serves views and constraints. The outlet's name was checked at parsing, but only the setter
    // can tell whether the object has the right type.
    auto connect = [&](const std::string& outlet, const std::shared_ptr<NSObject>& object,
                       const std::string& pointer) {
        const auto* setter = owner->classInfo().findOutlet(outlet);
        if (!setter || !(*setter)(*owner, object))
            fault(pointer, "the outlet '" + outlet + "' of " + owner->className() +
                               " does not take a " + object->className());
    };
    // A pass of its own, so an outlet's setter finds the complete tree with its properties set,
    // not just the views made so far.
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (!nodes_[i].outlet.empty())
            connect(nodes_[i].outlet, views[i], nodes_[i].pointer + "/outlet");

    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        if (!n.actions.empty()) {
            auto control = std::dynamic_pointer_cast<UIControl>(views[i]);
            if (!control) fault(n.pointer, "actions need a control");
            for (const auto& a : n.actions) control->addTarget(owner, a.selector, a.events);
        }
        for (const auto& g : n.gestures) {
            auto recognizer =
                std::dynamic_pointer_cast<UIGestureRecognizer>(ClassRegistry::create(g.className));
            if (!recognizer)
                fault(g.pointer, "the class '" + g.className + "' makes no gesture recognizer");
            // Applied before the recognizer gets its target and its view, so it is fully set up
            // when it can first receive touches.
            for (const auto& p : g.properties) applyProperty(*recognizer, p);
            recognizer->addTarget(owner, g.selector);
            addGestureRecognizer(*views[i], recognizer);
        }
    }

    // "superview" gives the parent's container: for a view directly inside a table cell that is
    // the content view, not the cell.
    auto itemView = [&](const ItemRef& r) {
        return r.container ? containers[r.node] : views[r.node];
    };
    for (const auto& n : nodes_) {
        for (const auto& c : n.constraints) {
            const ConstraintLineParser::Line& line = c.line;
            // Stays empty for a line that only compares with a number, such as a fixed width.
            std::optional<NSLayoutAnchor> second;
            if (c.second)
                second =
                    NSLayoutAnchor{itemView(*c.second), line.second->attribute, c.second->safeArea};
            // For "title.leading = superview.leading + 8" the first anchor is the title's leading
            // edge, the second that of the parent's container, the multiplier 1 and the constant
            // 8.
            auto constraint = NSLayoutConstraint::make(
                NSLayoutAnchor{itemView(c.first), line.first.attribute, c.first.safeArea},
                line.relation, second, line.multiplier, line.constant);
            if (line.priority) constraint->setPriority(*line.priority);
            constraint->setIdentifier(line.outlet);
            // Comes after the priority, so the constraint never takes part in layout with a
            // default one. Both of its views are in the tree by now.
            constraint->setActive(true);
            if (!line.outlet.empty()) connect(line.outlet, constraint, c.pointer);
        }
    }

    // Last of all, so awakeFromNib() finds outlets, actions and constraints in place. The order is
    // that of the nodes, a parent before its subviews.
    for (const auto& v : views)
        if (auto* awaking = dynamic_cast<NibAwaking*>(v.get())) awaking->awakeFromNib();
    // An owner that is the root view was woken in the loop above and must not be woken twice. A
    // separate owner comes after all its views.
    if (owner != views[0])
        if (auto* awaking = dynamic_cast<NibAwaking*>(owner.get())) awaking->awakeFromNib();
    return views[0];
}
