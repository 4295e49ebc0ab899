#pragma once
// One line of an interface file's constraint list, read into its parts (INTERFACE_FILES.md):
//
//   item.attribute  =|>=|<=  [m *] item.attribute [* m] [+|- c]  [@priority] [@outlet]
//   item.attribute  =|>=|<=  [-]c                                [@priority] [@outlet]
//
// The parser knows no file: the caller says which view and outlet names there are, and turns
// the names into views. The names are asked about as the line is read, so a line is refused
// for its first fault.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "uikit/NSLayoutConstraint.h"

// Why a line is refused: "bad constraint '<line>': <why>".
class ConstraintLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ConstraintLineParser {
public:
    struct Item {
        std::string view;  // a view's name, "self" or "superview"
        bool safeArea = false;
        NSLayoutAttribute attribute = NSLayoutAttribute::notAnAttribute;
    };
    struct Line {
        Item first;
        NSLayoutRelation relation = NSLayoutRelation::equal;
        std::optional<Item> second;
        double multiplier = 1;
        double constant = 0;
        std::optional<float> priority;
        std::string outlet;  // empty without one
    };
    // Why a name is refused, or empty when there is something of that name.
    using NameCheck = std::function<std::string(const std::string& name)>;

    ConstraintLineParser(NameCheck checkView, NameCheck checkOutlet);

    // The parts of the line, or a ConstraintLineError.
    Line parse(const std::string& line) const;

private:
    struct Token {
        enum Kind { name, number, op, end } kind;
        std::string text;
        double value = 0;
    };

    std::vector<Token> tokenize(const std::string& line) const;
    // "name.attribute" or "name.safeArea.attribute".
    Item item(const std::string& path, const std::string& line) const;
    [[noreturn]] static void refuse(const std::string& line, const std::string& why);

    NameCheck checkView_;
    NameCheck checkOutlet_;
};
