// The constraint-line reader on its own: every form of a line a file may hold, read into its
// parts, and the first fault of each broken line, named.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "uikit/ConstraintLineParser.h"

namespace {
using A = NSLayoutAttribute;
using R = NSLayoutRelation;

// Builds a parser that knows three views and one outlet. Each lookup answers with an empty string
// for a known name, or with the reason, which becomes the text of the error the parser throws.
ConstraintLineParser parser() {
    return ConstraintLineParser(
        [](const std::string& name) -> std::string {
            if (name == "self" || name == "superview" || name == "lblTitle") return {};
            return "no view named '" + name + "'";
        },
        [](const std::string& name) -> std::string {
            return name == "cnHeight" ? "" : "unknown outlet '" + name + "'";
        });
}
}  // namespace

// The table covers both spellings of equality, all three relations, the safe area on either side,
// a multiplier before or after the view, and lines with stray or missing spaces.
TEST(ConstraintLineTest, EachFormReadsIntoItsParts) {
    struct Case {
        const char* line;
        const char* firstView;
        bool firstSafeArea;
        A first;
        R relation;
        const char* secondView;  // null for a number alone
        bool secondSafeArea;
        // Not compared when secondView is null; such rows hold notAnAttribute as a filler.
        A second;
        // A line that leaves them out reads as multiplier 1 and constant 0. A subtraction is kept
        // as a negative constant, so "- 16" gives -16, and a number alone lands in the constant
        // too.
        double multiplier, constant;
        // Empty when the line gives no priority, which is different from any number. Priority and
        // outlet both follow an '@': "@750" is read as the first and "@cnHeight" as the second.
        std::optional<float> priority;
        const char* outlet;
    };
    const std::vector<Case> cases = {
        {"self.height = 50",
         "self",
         false,
         A::height,
         R::equal,
         nullptr,
         false,
         A::notAnAttribute,
         1,
         50,
         {},
         ""},
        {"self.width == -4",
         "self",
         false,
         A::width,
         R::equal,
         nullptr,
         false,
         A::notAnAttribute,
         1,
         -4,
         {},
         ""},
        {"self.top = superview.safeArea.top + 24",
         "self",
         false,
         A::top,
         R::equal,
         "superview",
         true,
         A::top,
         1,
         24,
         {},
         ""},
        {"self.top >= lblTitle.bottom - 16",
         "self",
         false,
         A::top,
         R::greaterThanOrEqual,
         "lblTitle",
         false,
         A::bottom,
         1,
         -16,
         {},
         ""},
        {"self.width <= 0.6 * superview.width",
         "self",
         false,
         A::width,
         R::lessThanOrEqual,
         "superview",
         false,
         A::width,
         0.6,
         0,
         {},
         ""},
        {"self.height = superview.width * .5 + 2",
         "self",
         false,
         A::height,
         R::equal,
         "superview",
         false,
         A::width,
         0.5,
         2,
         {},
         ""},
        {"superview.safeArea.bottom = self.bottom + 30 @750 @cnHeight", "superview", true,
         A::bottom, R::equal, "self", false, A::bottom, 1, 30, 750.0f, "cnHeight"},
        {"  self.centerX=lblTitle.centerX  ",
         "self",
         false,
         A::centerX,
         R::equal,
         "lblTitle",
         false,
         A::centerX,
         1,
         0,
         {},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto line = parser().parse(c.line);
        EXPECT_EQ(line.first.view, c.firstView);
        EXPECT_EQ(line.first.safeArea, c.firstSafeArea);
        EXPECT_EQ(line.first.attribute, c.first);
        EXPECT_EQ(line.relation, c.relation);
        // Asserted rather than expected: if the parser returned a second item where the case has
        // none, the comparisons below would use a null secondView.
        ASSERT_EQ(line.second.has_value(), c.secondView != nullptr);
        if (line.second) {
            EXPECT_EQ(line.second->view, c.secondView);
            EXPECT_EQ(line.second->safeArea, c.secondSafeArea);
            EXPECT_EQ(line.second->attribute, c.second);
        }
        EXPECT_DOUBLE_EQ(line.multiplier, c.multiplier);
        EXPECT_DOUBLE_EQ(line.constant, c.constant);
        EXPECT_EQ(line.priority, c.priority);
        EXPECT_EQ(line.outlet, c.outlet);
    }
}

// Parsing stops at the first fault, so each line gives one reason. The later rows are well-formed
// lines whose meaning is refused: a position set to a number, a size tied to a position, or the
// two axes mixed.
TEST(ConstraintLineTest, ABrokenLineNamesItselfAndItsFirstFault) {
    // Each pair is the line and the reason expected. The 400 nines are all digits but exceed the
    // range of a double (about 1.8e308), so they count as a bad number. A sign left hanging
    // depends on what stands before it: after a number alone it is unexpected, after a view's
    // attribute a number is missing.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "it must start with view.attribute"},
        {"50 = self.height", "it must start with view.attribute"},
        {"self.height 50", "expected =, >= or <= after the first item"},
        {"self.height = 1.2.3", "bad number '1.2.3'"},
        {"self.height = " + std::string(400, '9'), "bad number '" + std::string(400, '9') + "'"},
        {"self.height = 50 % 2", "unexpected '%'"},
        {"self = 50", "'self' is not view.attribute or view.safeArea.attribute"},
        {"self.margins.top = superview.top",
         "'self.margins.top' is not view.attribute or view.safeArea.attribute"},
        {"self.middle = superview.top", "unknown attribute 'middle'"},
        // The name is asked about where it stands, before a later fault of the line.
        {"self.top = imgNope.bottom +", "no view named 'imgNope'"},
        {"self.height = 50 +", "unexpected '+'"},
        {"self.height = superview.height -", "expected a number after '-'"},
        {"self.height = superview.height *", "expected a number after '*'"},
        {"self.width = -2 * superview.width",
         "a negative multiplier needs parentheses we do not read; use a positive one"},
        {"self.height = 50 @cnNowhere", "unknown outlet 'cnNowhere'"},
        {"self.height = 50 @self.top", "expected an outlet name or a priority after '@'"},
        {"self.height = 50 60", "unexpected '60'"},
        {"self.top = 16", "only a width or a height can equal a number"},
        {"self.width = superview.left", "a size and a position cannot be related"},
        {"self.left = superview.top", "a horizontal and a vertical position cannot be related"},
    };
    for (const auto& [line, why] : cases) {
        SCOPED_TRACE(line);
        try {
            parser().parse(line);
            // Reached when parse returned normally; without it a broken line that was accepted
            // would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const ConstraintLineError& e) {
            // The whole message is compared, including the line quoted as it was given, so a
            // change of wording in the parser has to be made here too.
            EXPECT_EQ(std::string(e.what()), "bad constraint '" + line + "': " + why) << e.what();
        }
    }
}
