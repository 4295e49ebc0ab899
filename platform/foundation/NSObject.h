#pragma once
// The root object: shared/weak ownership, a class registry (name to factory), selector tables
// (name to virtual member) and associated objects.
//
// A class declares itself with VM_CLASS(Name, Super) in its public section and registers its
// selectors, outlets and loader properties once, in its .cpp, with VM_REGISTER_CLASS. The
// registry is what interface files, timers and notification observers go through, so an
// action named in a file reaches the most derived override of the member.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/Any.h"

class NSObject;

// Stops the program with a message: for faults of the program or of its interface files,
// never for conditions a user can cause.
[[noreturn]] void fatalProgramError(const std::string& message);

struct ClassInfo {
    using Selector = std::function<void(NSObject&, const Any&)>;
    using OutletSetter = std::function<bool(NSObject&, const std::shared_ptr<NSObject>&)>;
    using PropertySetter = std::function<bool(NSObject&, const Any&)>;
    // What a property's value kind can judge of a value before any object is made (a colour
    // name that nobody registered): why the value is refused, or empty.
    using PropertyCheck = std::function<std::string(const Any&)>;

    std::string name;
    const ClassInfo* superclass = nullptr;
    std::function<std::shared_ptr<NSObject>()> factory;  // empty for abstract classes
    std::map<std::string, Selector> selectors;
    std::map<std::string, OutletSetter> outlets;
    std::map<std::string, PropertySetter> properties;
    std::map<std::string, PropertyCheck> propertyChecks;  // by property, where the kind has one

    // Look-ups walk up the superclass chain, so a subclass inherits what its bases declare.
    const Selector* findSelector(const std::string& selector) const;
    const OutletSetter* findOutlet(const std::string& outlet) const;
    const PropertySetter* findProperty(const std::string& property) const;
    // The check of the class that sets the property (a subclass's setter replaces its base's
    // check too); null when it has none.
    const PropertyCheck* findPropertyCheck(const std::string& property) const;
    bool isSubclassOf(const std::string& className) const;
    // Outlet names declared by this class and its bases.
    std::vector<std::string> allOutletNames() const;
};

class ClassRegistry {
public:
    static void add(const ClassInfo& info);
    static const ClassInfo* find(const std::string& name);
    // A new object of the named class, or null for an unknown or abstract class.
    static std::shared_ptr<NSObject> create(const std::string& name);
    template <class T>
    static std::shared_ptr<T> create(const std::string& name) {
        return std::dynamic_pointer_cast<T>(create(name));
    }
};

enum class AssociationPolicy : unsigned {
    assign = 0,
    retainNonatomic = 1,
    copyNonatomic = 3,
    retain = 769,
    copy = 771,
};

class NSObject : public std::enable_shared_from_this<NSObject> {
public:
    NSObject() = default;
    NSObject(const NSObject&) = delete;
    NSObject& operator=(const NSObject&) = delete;
    virtual ~NSObject() = default;

    static ClassInfo& staticClassInfo();
    virtual const ClassInfo& classInfo() const { return staticClassInfo(); }
    std::string className() const { return classInfo().name; }
    bool isKindOf(const std::string& className) const {
        return classInfo().isSubclassOf(className);
    }

    bool respondsToSelector(const std::string& selector) const {
        return classInfo().findSelector(selector) != nullptr;
    }
    // Calls the member registered for the selector; false when the class has none.
    bool perform(const std::string& selector, const Any& argument = Any());

    // Associated objects are keyed by the address of the key; assign keeps an object weakly.
    void setAssociatedObject(const void* key, const Any& value, AssociationPolicy policy);
    Any associatedObject(const void* key) const;

    template <class T = NSObject>
    std::shared_ptr<T> self() {
        return std::static_pointer_cast<T>(shared_from_this());
    }
    template <class T = NSObject>
    std::weak_ptr<T> weakSelf() {
        return self<T>();
    }

private:
    struct Association {
        Any strong;
        std::weak_ptr<NSObject> weak;
        bool isWeak = false;
    };
    std::map<const void*, Association> associations_;
};

// A weakly held reference to a view or control made by an interface file. Using one that is not
// connected is a fault of the interface file and stops the program naming the outlet.
template <class T>
class Outlet {
public:
    explicit Outlet(const char* name = "") : name_(name) {}
    Outlet& operator=(const std::shared_ptr<T>& value) {
        ptr_ = value;
        return *this;
    }
    T* operator->() const { return &require(); }
    T& operator*() const { return require(); }
    std::shared_ptr<T> get() const { return ptr_.lock(); }
    explicit operator bool() const { return !ptr_.expired(); }
    const char* name() const { return name_; }

private:
    T& require() const {
        auto p = ptr_.lock();
        if (!p) fatalProgramError(std::string("outlet '") + name_ + "' is not connected");
        return *p;
    }
    std::weak_ptr<T> ptr_;
    const char* name_;
};

// Used inside VM_REGISTER_CLASS to describe a class to the registry.
template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class M>
    ClassBuilder& action(const std::string& selector, void (M::*member)()) {
        info_.selectors[selector] = [member](NSObject& o, const Any&) {
            (static_cast<T&>(o).*member)();
        };
        return *this;
    }
    template <class M>
    ClassBuilder& action(const std::string& selector, void (M::*member)(const Any&)) {
        info_.selectors[selector] = [member](NSObject& o, const Any& a) {
            (static_cast<T&>(o).*member)(a);
        };
        return *this;
    }
    template <class M, class U>
    ClassBuilder& action(const std::string& selector,
                         void (M::*member)(const std::shared_ptr<U>&)) {
        info_.selectors[selector] = [member](NSObject& o, const Any& a) {
            (static_cast<T&>(o).*member)(a.as<U>());
        };
        return *this;
    }
    template <class M, class U>
    ClassBuilder& action(const std::string& selector, void (M::*member)(std::shared_ptr<U>)) {
        info_.selectors[selector] = [member](NSObject& o, const Any& a) {
            (static_cast<T&>(o).*member)(a.as<U>());
        };
        return *this;
    }

    template <class M, class U>
    ClassBuilder& outlet(const std::string& name, Outlet<U> M::*member) {
        info_.outlets[name] = [member](NSObject& o, const std::shared_ptr<NSObject>& v) {
            auto typed = std::dynamic_pointer_cast<U>(v);
            if (!typed) return false;
            static_cast<T&>(o).*member = typed;
            return true;
        };
        return *this;
    }
    // An outlet connected through a setter, for owners that react to the connection.
    template <class M, class U>
    ClassBuilder& outlet(const std::string& name, void (M::*setter)(const std::shared_ptr<U>&)) {
        info_.outlets[name] = [setter](NSObject& o, const std::shared_ptr<NSObject>& v) {
            auto typed = std::dynamic_pointer_cast<U>(v);
            if (!typed) return false;
            (static_cast<T&>(o).*setter)(typed);
            return true;
        };
        return *this;
    }

    ClassBuilder& property(const std::string& name, ClassInfo::PropertySetter setter) {
        info_.properties[name] = std::move(setter);
        info_.propertyChecks.erase(name);
        return *this;
    }
    // A property read by a value kind and handed to a setter, in one line:
    //   c.property("textColor", &UILabel::setTextColor, ValueKind::color);
    // The kind is a callable from the loader value to an optional of what the setter takes
    // (none refuses the value; the kinds are in uikit/PropertyValues.h); a kind with a member
    // check(value) is asked at load as well. The setter is a member of T or of a base, or a
    // callable taking (T&, value); one that answers bool refuses the value by answering false.
    template <class Setter, class Kind>
    ClassBuilder& property(const std::string& name, Setter setter, Kind kind) {
        info_.properties[name] = [setter, kind](NSObject& o, const Any& v) {
            auto value = kind(v);
            if (!value) return false;
            using Result = std::invoke_result_t<Setter, T&, decltype(std::move(*value))>;
            if constexpr (std::is_same_v<Result, bool>) {
                return std::invoke(setter, static_cast<T&>(o), std::move(*value));
            } else {
                std::invoke(setter, static_cast<T&>(o), std::move(*value));
                return true;
            }
        };
        if constexpr (requires(const Kind& k, const Any& v) { k.check(v); })
            info_.propertyChecks[name] = [kind](const Any& v) { return kind.check(v); };
        else
            info_.propertyChecks.erase(name);
        return *this;
    }

private:
    ClassInfo& info_;
};

template <class T, class Describe>
ClassInfo makeClassInfo(const char* name, const ClassInfo* superclass, Describe describe) {
    ClassInfo info;
    info.name = name;
    info.superclass = superclass;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        info.factory = [] { return std::static_pointer_cast<NSObject>(std::make_shared<T>()); };
    }
    ClassBuilder<T> builder(info);
    describe(builder);
    return info;
}

#define VM_CLASS(Name, Super)                     \
    using super = Super;                          \
    static ClassInfo& staticClassInfo();          \
    const ClassInfo& classInfo() const override { \
        return staticClassInfo();                 \
    }

// VM_REGISTER_CLASS(Name, Super) { c.action(...); c.outlet(...); }
#define VM_REGISTER_CLASS(Name, Super)                                                \
    static void vmDescribe_##Name(ClassBuilder<Name>& c);                             \
    ClassInfo& Name::staticClassInfo() {                                              \
        static ClassInfo info =                                                       \
            makeClassInfo<Name>(#Name, &Super::staticClassInfo(),                     \
                                [](ClassBuilder<Name>& b) { vmDescribe_##Name(b); }); \
        return info;                                                                  \
    }                                                                                 \
    [[maybe_unused]] static const bool vmRegistered_##Name =                          \
        (ClassRegistry::add(Name::staticClassInfo()), true);                          \
    static void vmDescribe_##Name([[maybe_unused]] ClassBuilder<Name>& c)
