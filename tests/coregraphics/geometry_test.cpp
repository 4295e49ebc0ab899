#include <gtest/gtest.h>

#include <cmath>

#include "coregraphics/CGAffineTransform.h"

namespace {

void expectNear(CGPoint a, CGPoint b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
}

TEST(GeometryTest, RectHelpersFollowThePlatformsRules) {
    CGRect r(10, 20, 100, 50);
    EXPECT_EQ(r.maxX(), 110);
    EXPECT_EQ(r.midY(), 45);
    // A negative size is read from its other corner.
    EXPECT_EQ(CGRect(110, 70, -100, -50).standardized(), r);
    EXPECT_EQ(CGRect(110, 70, -100, -50).minX(), 10);
    // Far edges are outside; an empty rectangle contains nothing.
    EXPECT_TRUE(r.contains(CGPoint{10, 20}));
    EXPECT_FALSE(r.contains(CGPoint{110, 30}));
    EXPECT_FALSE(CGRect(0, 0, 0, 10).contains(CGPoint{0, 0}));
    EXPECT_TRUE(CGRect(0, 0, 0, 10).isEmpty());

    EXPECT_EQ(r.insetBy(10, 5), CGRect(20, 25, 80, 40));
    EXPECT_EQ(r.insetBy(-10, 0), CGRect(0, 20, 120, 50));
    EXPECT_TRUE(r.insetBy(60, 0).isEmpty());

    EXPECT_EQ(r.intersection({50, 0, 100, 30}), CGRect(50, 20, 60, 10));
    // Touching edges do not overlap.
    EXPECT_FALSE(r.intersects({110, 20, 5, 5}));
    EXPECT_EQ(r.unionWith({}), r);
}

TEST(GeometryTest, TransformsComposeInApplicationOrderAndInvert) {
    auto t =
        CGAffineTransform::makeScale(2, 3).concatenating(CGAffineTransform::makeTranslation(10, 0));
    expectNear(t.apply(CGPoint{1, 1}), {12, 3});  // scaled first, then moved
    // A quarter turn takes the x axis to the y axis (clockwise on a y-down screen).
    expectNear(CGAffineTransform::makeRotation(M_PI / 2).apply(CGPoint{1, 0}), {0, 1});

    auto m = CGAffineTransform::makeTranslation(3, -4)
                 .concatenating(CGAffineTransform::makeScale(2, 0.5))
                 .concatenating(CGAffineTransform::makeRotation(0.7));
    expectNear(m.inverted().apply(m.apply(CGPoint{7, 9})), {7, 9});
    // A singular transform has no inverse and stays as it is.
    auto flat = CGAffineTransform::makeScale(0, 1);
    EXPECT_EQ(flat.inverted(), flat);

    CGRect box = CGAffineTransform::makeRotation(M_PI / 4).apply(CGRect(-1, -1, 2, 2));
    EXPECT_NEAR(box.width(), 2 * std::sqrt(2.0), 1e-9);
}

}  // namespace
