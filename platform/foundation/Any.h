#pragma once
// A dynamic value of the kinds a property list holds, plus a rectangle and an object
// reference. A flag and a whole number are distinct kinds: stored settings depend on it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class NSObject;
class Any;

using AnyList = std::vector<Any>;
using AnyMap = std::map<std::string, Any>;

// Geometry carried by a dynamic value (the keyboard's end frame, for one).
struct AnyRect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const AnyRect&) const = default;
};

class Any {
public:
    enum class Kind { None, Flag, Integer, Real, Text, List, Map, Rect, Object };

    Any() = default;
    Any(std::nullptr_t) {}
    Any(bool v) : value_(v) {}
    Any(int v) : value_(static_cast<int64_t>(v)) {}
    Any(long v) : value_(static_cast<int64_t>(v)) {}
    Any(long long v) : value_(static_cast<int64_t>(v)) {}
    Any(unsigned v) : value_(static_cast<int64_t>(v)) {}
    Any(double v) : value_(v) {}
    Any(const char* v) : value_(std::string(v)) {}
    Any(std::string v) : value_(std::move(v)) {}
    Any(AnyList v) : value_(std::make_shared<AnyList>(std::move(v))) {}
    Any(AnyMap v) : value_(std::make_shared<AnyMap>(std::move(v))) {}
    Any(AnyRect v) : value_(v) {}
    Any(std::shared_ptr<NSObject> v) : value_(std::move(v)) {}
    template <class T, class = std::enable_if_t<std::is_base_of_v<NSObject, T>>>
    Any(std::shared_ptr<T> v) : value_(std::static_pointer_cast<NSObject>(std::move(v))) {}

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isNone() const { return kind() == Kind::None; }
    bool isFlag() const { return kind() == Kind::Flag; }
    bool isInteger() const { return kind() == Kind::Integer; }
    bool isReal() const { return kind() == Kind::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isText() const { return kind() == Kind::Text; }
    bool isList() const { return kind() == Kind::List; }
    bool isMap() const { return kind() == Kind::Map; }
    bool isObject() const { return kind() == Kind::Object; }

    // Typed reads: none when the value is of another kind (no conversions between kinds).
    std::optional<bool> asFlag() const;
    std::optional<int64_t> asInteger() const;
    std::optional<double> asReal() const;  // a whole number reads as a real too
    const std::string* asText() const;
    const AnyList* asList() const;
    const AnyMap* asMap() const;
    std::optional<AnyRect> asRect() const;
    std::shared_ptr<NSObject> asObject() const;
    template <class T>
    std::shared_ptr<T> as() const {
        return std::dynamic_pointer_cast<T>(asObject());
    }

    // Member of a map value, or none. The reference stays valid while this value lives.
    const Any& operator[](const std::string& key) const;

    // The textual description: text as it is, numbers and flags as the platform prints them
    // ("12", "1.5", "1" for true), lists and maps as JSON.
    std::string description() const;

    // JSON conversion. Objects and rectangles have no JSON form: objects become null,
    // rectangles a four-number list. fromJSON goes through JSONReader (its depth limit
    // included); a reader that can say where its text came from calls JSONReader itself.
    std::string toJSON(bool pretty = false) const;
    static std::optional<Any> fromJSON(const std::string& text);

    // Two values are equal when they are of one kind and hold equal contents
    // (lists and maps compare deeply, objects by identity).
    bool operator==(const Any& other) const;

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, std::shared_ptr<AnyList>,
                 std::shared_ptr<AnyMap>, AnyRect, std::shared_ptr<NSObject>>
        value_;
};
