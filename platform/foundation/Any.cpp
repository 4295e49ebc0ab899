/*
 * Reads, prints, compares and converts a dynamic value held in one variant whose alternative index
 * is its kind. The typed reads give nothing on a mismatch, and the switches rely on that: a case
 * dereferences only the read its kind guarantees. Lists and maps sit behind shared pointers, so
 * copies of a value share their contents, while conversion and comparison go through the pointer
 * and recurse. JSON is written by nlohmann's library but read by JSONReader.
 */
#include "foundation/Any.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "foundation/JSONReader.h"
#include "foundation/NSObject.h"

namespace {

// Recurses through lists and maps. None and an object both become null, so the JSON cannot tell
// them apart.
nlohmann::json toJson(const Any& v) {
    switch (v.kind()) {
        case Any::Kind::None:
        case Any::Kind::Object:
            return nullptr;
        case Any::Kind::Flag:
            return *v.asFlag();
        case Any::Kind::Integer:
            return *v.asInteger();
        case Any::Kind::Real:
            // A NaN or an infinity stays a number in the tree, but the library writes it as null.
            return *v.asReal();
        case Any::Kind::Text:
            return *v.asText();
        case Any::Kind::Rect: {
            auto r = *v.asRect();
            return nlohmann::json::array({r.x, r.y, r.width, r.height});
        }
        case Any::Kind::List: {
            auto out = nlohmann::json::array();
            for (const auto& item : *v.asList()) out.push_back(toJson(item));
            return out;
        }
        case Any::Kind::Map: {
            auto out = nlohmann::json::object();
            for (const auto& [k, item] : *v.asMap()) out[k] = toJson(item);
            return out;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<bool> Any::asFlag() const {
    if (auto p = std::get_if<bool>(&value_)) return *p;
    return std::nullopt;
}
std::optional<int64_t> Any::asInteger() const {
    if (auto p = std::get_if<int64_t>(&value_)) return *p;
    return std::nullopt;
}
std::optional<double> Any::asReal() const {
    if (auto p = std::get_if<double>(&value_)) return *p;
    // Whole numbers beyond 2^53 may be rounded here, so exact ones should be read with asInteger.
    if (auto p = std::get_if<int64_t>(&value_)) return static_cast<double>(*p);
    return std::nullopt;
}
const std::string* Any::asText() const {
    return std::get_if<std::string>(&value_);
}
const AnyList* Any::asList() const {
    if (auto p = std::get_if<std::shared_ptr<AnyList>>(&value_)) return p->get();
    return nullptr;
}
const AnyMap* Any::asMap() const {
    if (auto p = std::get_if<std::shared_ptr<AnyMap>>(&value_)) return p->get();
    return nullptr;
}
std::optional<AnyRect> Any::asRect() const {
    if (auto p = std::get_if<AnyRect>(&value_)) return *p;
    return std::nullopt;
}
std::shared_ptr<NSObject> Any::asObject() const {
    if (auto p = std::get_if<std::shared_ptr<NSObject>>(&value_)) return *p;
    return nullptr;
}

// A missing key and a value that is not a map both give the shared static none, so chained
// look-ups such as v["a"]["b"] need no checks between steps, and nothing is inserted into the map.
const Any& Any::operator[](const std::string& key) const {
    static const Any none;
    if (auto m = asMap()) {
        auto it = m->find(key);
        if (it != m->end()) return it->second;
    }
    return none;
}

std::string Any::description() const {
    switch (kind()) {
        case Kind::None:
            return "nil";
        case Kind::Flag:
            return *asFlag() ? "1" : "0";
        case Kind::Integer:
            return std::to_string(*asInteger());
        case Kind::Real: {
            double d = *asReal();
            // Whole reals print without a fraction: 12.0 gives "12". The finite test and the 1e15
            // bound come before the cast, which is undefined for values that do not fit a long
            // long.
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
                return std::to_string(static_cast<long long>(d));
            }
            std::ostringstream s;
            // Fifteen digits hide binary rounding: 0.1 prints as "0.1", where seventeen would give
            // 0.10000000000000001.
            s.precision(15);
            s << d;
            return s.str();
        }
        case Kind::Text:
            return *asText();
        case Kind::Object: {
            auto o = asObject();
            if (!o) return "nil";
            // Appending rather than "<" + className() keeps GCC 12's false -Wrestrict quiet at -O2.
            std::string name = "<";
            name += o->className();
            name += '>';
            return name;
        }
        // Lists, maps and rectangles. Reals inside them follow the JSON spelling, so 12.0 shows as
        // 12.0 there but as 12 on its own.
        default:
            return toJSON();
    }
}

std::string Any::toJSON(bool pretty) const {
    // Text that is not valid UTF-8 must not take the program down; it is written with U+FFFD.
    return toJson(*this).dump(pretty ? 2 : -1, ' ', false,
                              nlohmann::json::error_handler_t::replace);
}

std::optional<Any> Any::fromJSON(const std::string& text) {
    return JSONReader::read(text, "JSON");
}

bool Any::operator==(const Any& other) const {
    if (kind() != other.kind()) return false;
    switch (kind()) {
        case Kind::List:
            // Compares the contents; comparing the variants would compare the shared pointers, and
            // two equal lists built separately would differ.
            return *asList() == *other.asList();
        case Kind::Map:
            return *asMap() == *other.asMap();
        default:
            return value_ == other.value_;
    }
}
