#pragma once
// JSONReader's bounds for the readers that work on nlohmann's own tree (interface files keep
// their key order): the same depth limit, enforced while parsing, and the same errors.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/JSONReader.h"

namespace json_tree_detail {

template <class Json>
class BoundedDomParser : public nlohmann::detail::json_sax_dom_parser<Json> {
    using Base = nlohmann::detail::json_sax_dom_parser<Json>;

public:
    BoundedDomParser(Json& result, std::string& lastKey) : Base(result, false), lastKey_(lastKey) {}

    bool start_object(std::size_t n) { return deeper() && Base::start_object(n); }
    bool start_array(std::size_t n) { return deeper() && Base::start_array(n); }
    bool end_object() {
        --depth_;
        return Base::end_object();
    }
    bool end_array() {
        --depth_;
        return Base::end_array();
    }
    bool key(typename Json::string_t& k) {
        lastKey_ = k;
        return Base::key(k);
    }
    template <class Exception>
    bool parse_error(std::size_t at, const std::string&, const Exception& e) {
        // The parser stands just past the character where it stopped.
        failedAt = at > 0 ? at - 1 : 0;
        message = e.what();
        return false;
    }

    bool tooDeep = false;
    std::optional<std::size_t> failedAt;
    std::string message;

private:
    bool deeper() {
        if (++depth_ > JSONReader::maxDepth) tooDeep = true;
        return !tooDeep;
    }
    std::size_t depth_ = 0;
    std::string& lastKey_;
};

}  // namespace json_tree_detail

// The tree of the whole text, or none with the error filled in. lastKey (when given) is the
// last object key read before the fault, which helps find it in a long file.
template <class Json>
std::optional<Json> readJSONTree(std::string_view text, const std::string& source,
                                 JSONReadError& error, std::string* lastKey = nullptr) {
    Json root;
    std::string key;
    json_tree_detail::BoundedDomParser<Json> parser(root, key);
    bool ok = Json::sax_parse(text.begin(), text.end(), &parser);
    if (lastKey) *lastKey = key;
    if (ok && !parser.tooDeep && !parser.failedAt) return root;
    if (parser.tooDeep) {
        error = JSONReader::errorAt(text, JSONReader::tooDeepAt(text).value_or(0), source,
                                    JSONReader::tooDeepReason());
    } else {
        error = JSONReader::errorAt(text, parser.failedAt.value_or(text.size()), source,
                                    JSONReader::reasonOf(parser.message));
    }
    return std::nullopt;
}
