/*
 * Turns a line such as "a.top = b.bottom + 8 @750" into two items, a relation, a multiplier, a
 * constant, a priority and an outlet name. The text is first split into tokens, which are then
 * walked once from left to right; dotted names are resolved on the way, with the caller's checks
 * deciding whether a view or outlet name will do. Last, the two attributes are tested against each
 * other. A refused line throws with the line and the reason in its message, so no half-filled
 * result is returned.
 */
#include "uikit/ConstraintLineParser.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <system_error>
#include <utility>

namespace {
std::string inQuotes(const std::string& s) {
    return "'" + s + "'";
}
}  // namespace

// A check returns an empty string to accept a name, or the reason for refusing it.
ConstraintLineParser::ConstraintLineParser(NameCheck checkView, NameCheck checkOutlet)
    : checkView_(std::move(checkView)), checkOutlet_(std::move(checkOutlet)) {}

// Always throws. Callers rely on that: item(), for one, dereferences the attribute right after
// refusing a missing one.
void ConstraintLineParser::refuse(const std::string& line, const std::string& why) {
    throw ConstraintLineError("bad constraint " + inQuotes(line) + ": " + why);
}

std::vector<ConstraintLineParser::Token> ConstraintLineParser::tokenize(
    const std::string& line) const {
    std::vector<Token> out;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            // Dots belong to the name, so "box.safeArea.top" is one token, split later by item().
            size_t j = i;
            while (j < line.size() && (std::isalnum(static_cast<unsigned char>(line[j])) ||
                                       line[j] == '_' || line[j] == '.'))
                ++j;
            out.push_back({Token::name, line.substr(i, j - i)});
            i = j;
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < line.size() &&
                    std::isdigit(static_cast<unsigned char>(line[i + 1])))) {
            // Takes the whole run of digits and dots, so "1.2.3" is refused as one bad number
            // instead of being read as 1.2 and .3. A minus is never part of a number; parse()
            // applies it.
            size_t j = i;
            while (j < line.size() &&
                   (std::isdigit(static_cast<unsigned char>(line[j])) || line[j] == '.'))
                ++j;
            std::string digits = line.substr(i, j - i);
            // Not a string stream: making one costs more than the rest of the line's reading.
            double v = 0;
            auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
            if (error != std::errc() || end != digits.data() + digits.size())
                refuse(line, "bad number " + inQuotes(digits));
            out.push_back({Token::number, digits, v});
            i = j;
        } else if ((c == '=' || c == '>' || c == '<') && i + 1 < line.size() &&
                   line[i + 1] == '=') {
            // Two-character operators are tried before single ones, or ">=" would fail at ">",
            // which means nothing alone.
            out.push_back({Token::op, line.substr(i, 2)});
            i += 2;
        } else if (c == '=' || c == '*' || c == '+' || c == '-' || c == '@') {
            out.push_back({Token::op, std::string(1, c)});
            ++i;
        } else {
            refuse(line, "unexpected " + inQuotes(std::string(1, c)));
        }
    }
    // The end token gives peek() something to return once the line is used up.
    out.push_back({Token::end, ""});
    return out;
}

ConstraintLineParser::Item ConstraintLineParser::item(const std::string& path,
                                                      const std::string& line) const {
    // The parts between the dots; a dot at the end starts no part.
    std::vector<std::string> parts;
    for (size_t start = 0; start < path.size();) {
        size_t dot = std::min(path.find('.', start), path.size());
        parts.push_back(path.substr(start, dot - start));
        start = dot + 1;
    }
    // "box.top" has two parts and "box.safeArea.top" three. "box..top" also gives three, but its
    // empty middle part is refused.
    if (parts.size() < 2 || parts.size() > 3 || (parts.size() == 3 && parts[1] != "safeArea"))
        refuse(line, inQuotes(path) + " is not view.attribute or view.safeArea.attribute");
    auto attribute = layoutAttributeFromName(parts.back());
    if (!attribute) refuse(line, "unknown attribute " + inQuotes(parts.back()));
    if (std::string why = checkView_(parts[0]); !why.empty()) refuse(line, why);
    return {parts[0], parts.size() == 3, *attribute};
}

ConstraintLineParser::Line ConstraintLineParser::parse(const std::string& line) const {
    auto bad = [&](const std::string& why) { refuse(line, why); };
    auto tokens = tokenize(line);
    size_t i = 0;
    auto peek = [&](size_t k = 0) -> const Token& {
        // Looking past the last token gives the end token again, so the checks below need no
        // bounds tests of their own.
        return tokens[std::min(i + k, tokens.size() - 1)];
    };
    auto isOp = [&](const Token& t, const char* op) { return t.kind == Token::op && t.text == op; };

    Line c;
    if (peek().kind != Token::name) bad("it must start with view.attribute");
    c.first = item(peek().text, line);
    ++i;
    const Token& rel = peek();
    if (isOp(rel, "=") || isOp(rel, "=="))
        c.relation = NSLayoutRelation::equal;
    else if (isOp(rel, ">="))
        c.relation = NSLayoutRelation::greaterThanOrEqual;
    else if (isOp(rel, "<="))
        c.relation = NSLayoutRelation::lessThanOrEqual;
    else
        bad("expected =, >= or <= after the first item");
    ++i;

    // The right-hand side: [m *] item.attribute [* m] [+|- c], or a number alone.
    double sign = 1;
    // The minus is taken as a sign only directly before a number: "a.width = -8" gives the
    // constant -8.
    if (isOp(peek(), "-") && peek(1).kind == Token::number) {
        sign = -1;
        ++i;
    }
    // The token after the number decides: "44" alone is a constant, while in "2 * b.width" the 2
    // is a multiplier.
    if (peek().kind == Token::number && !isOp(peek(1), "*")) {
        c.constant = sign * peek().value;
        ++i;
    } else {
        if (sign < 0)
            bad("a negative multiplier needs parentheses we do not read; use a positive one");
        if (peek().kind == Token::number) {
            c.multiplier = peek().value;
            i += 2;
        }
        if (peek().kind != Token::name)
            bad("expected view.attribute or a number after the relation");
        c.second = item(peek().text, line);
        ++i;
        if (isOp(peek(), "*")) {
            if (peek(1).kind != Token::number) bad("expected a number after '*'");
            c.multiplier = peek(1).value;
            i += 2;
        }
        // One constant is read. In "b.top + 8 - 2" the "- 2" stays behind and is refused as
        // unexpected below.
        if (isOp(peek(), "+") || isOp(peek(), "-")) {
            double s = peek().text == "-" ? -1 : 1;
            if (peek(1).kind != Token::number)
                bad("expected a number after " + inQuotes(peek().text));
            c.constant = s * peek(1).value;
            i += 2;
        }
    }
    // Priority and outlet may come in either order, as in "@750 @gap" or "@gap @750"; a later one
    // of the same kind replaces the earlier.
    while (isOp(peek(), "@")) {
        const Token& what = peek(1);
        if (what.kind == Token::number) {
            c.priority = static_cast<float>(what.value);
        } else if (what.kind == Token::name && what.text.find('.') == std::string::npos) {
            if (std::string why = checkOutlet_(what.text); !why.empty()) bad(why);
            c.outlet = what.text;
        } else {
            bad("expected an outlet name or a priority after '@'");
        }
        i += 2;
    }
    if (peek().kind != Token::end) bad("unexpected " + inQuotes(peek().text));

    // Grammar alone lets through relations that make no sense. "a.top = 20" lacks a second item,
    // "a.width = b.top" mixes a size with a position, and "a.left = b.top" mixes the two axes.
    // Widths and heights may be related to each other, so the axis test skips sizes.
    const NSLayoutAttribute first = c.first.attribute;
    if (!c.second) {
        if (!isDimension(first)) bad("only a width or a height can equal a number");
    } else if (isDimension(first) != isDimension(c.second->attribute)) {
        bad("a size and a position cannot be related");
    } else if (!isDimension(first) && isHorizontal(first) != isHorizontal(c.second->attribute)) {
        bad("a horizontal and a vertical position cannot be related");
    }
    return c;
}
