/*
 * Checks vector, box and placement arithmetic on small inputs with known results. The functions
 * return a number or write through an argument, whose fields are then read back. Results that are
 * exact in binary are compared exactly, rounded ones with a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/vector.h"
#include "support/test_support.h"

namespace {

TEST(Vector, NormalizeLeavesDestinationAloneForZeroLength)
{
    // The return value is 1 for a zero length and 0 for success; the odd start values show that a
    // failed call writes nothing.
    Vec3 dst{7, 8, 9};
    EXPECT_EQ(normalize(dst, Vec3{0, 0, 0}), 1);
    EXPECT_EQ(dst.x, 7);
    EXPECT_EQ(dst.y, 8);
    EXPECT_EQ(dst.z, 9);

    EXPECT_EQ(normalize(dst, Vec3{3, 0, 4}), 0);
    EXPECT_FLOAT_EQ(dst.x, 0.6f);
    EXPECT_EQ(dst.y, 0);
    EXPECT_FLOAT_EQ(dst.z, 0.8f);
}

TEST(Vector, DeterminantOfPlacements)
{
    EXPECT_EQ(determinant3(test::translation(5, 6, 7)), 1.0);
    Transform flat = test::translation(0, 0, 0);
    flat.row[1].y = 0;  // a flat primitive scaled to zero height
    EXPECT_EQ(determinant3(flat), 0.0);
    Transform mirrored = test::translation(0, 0, 0);
    mirrored.row[0].x = -1;
    EXPECT_EQ(determinant3(mirrored), -1.0);
}

TEST(Vector, TransformPointPlacesAndKeepsW)
{
    Vec4 p{{1, 2, 3}, 1};
    Vec4 out;
    transformPoint(out, test::translation(10, 20, 30), p);
    EXPECT_EQ(out.x, 11);
    EXPECT_EQ(out.y, 22);
    EXPECT_EQ(out.z, 33);
    EXPECT_EQ(out.w, 1);
}

TEST(Vector, ExtendBoxFromTheStartBox)
{
    // The start box is inside out, so the first point replaces both bounds: x = 1 is below 1e16
    // and above -1e16.
    BoundingBox box{{1e16f, 1e16f, 1e16f}, {-1e16f, -1e16f, -1e16f}};
    extendBox(Vec3{1, 2, 3}, box);
    EXPECT_EQ(box.min.x, 1);
    EXPECT_EQ(box.max.x, 1);
    EXPECT_EQ(box.min.z, 3);
    EXPECT_EQ(box.max.z, 3);
    extendBox(Vec3{0, 5, 3}, box);
    EXPECT_EQ(box.min.x, 0);
    EXPECT_EQ(box.min.y, 2);
    EXPECT_EQ(box.max.x, 1);
    EXPECT_EQ(box.max.y, 5);
    EXPECT_EQ(box.max.z, 3);

    // A NaN extends nothing, and a zero of the other sign leaves a zero
    // bound as it was.
    extendBox(Vec3{std::nanf(""), -0.0f, 0}, box);
    EXPECT_EQ(box.min.x, 0);
    EXPECT_EQ(box.max.x, 1);
    EXPECT_FALSE(std::signbit(box.min.x));
    EXPECT_EQ(box.min.y, -0.0f);
    // Equality cannot tell -0 from +0, so signbit does: min.y fell from 2 to -0, while min.x kept
    // its earlier +0.
    EXPECT_TRUE(std::signbit(box.min.y));
    extendBox(Vec3{-0.0f, 0, 0}, box);
    EXPECT_FALSE(std::signbit(box.min.x));
}

TEST(Vector, GlobeDirections)
{
    struct Case {
        float latitude, longitude;
        Vec3 expected;
    } cases[] = {
        {90, 0, {0, 1, 0}},
        {0, 0, {0, 0, 1}},
        {0, 90, {-1, 0, 0}},
        {30, 45, {-0.6123724f, 0.5f, 0.6123724f}},
    };
    // The last case works out as x = -cos 30 * sin 45 = -0.612, y = sin 30 = 0.5, z = cos 30 * cos
    // 45 = 0.612.
    for (const Case& c : cases) {
        Vec3 d;
        globeDirection(c.latitude, c.longitude, d);
        EXPECT_NEAR(d.x, c.expected.x, 1e-6) << c.latitude << "," << c.longitude;
        EXPECT_NEAR(d.y, c.expected.y, 1e-6) << c.latitude << "," << c.longitude;
        EXPECT_NEAR(d.z, c.expected.z, 1e-6) << c.latitude << "," << c.longitude;
    }
}

TEST(Vector, CrossAndOperandAliasing)
{
    Vec3 c;
    cross(c, Vec3{1, 0, 0}, Vec3{0, 1, 0});
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.y, 0);
    EXPECT_EQ(c.z, 1);

    Vec3 a{1, 2, 3};
    // The destination is also an operand: (1, 2, 3) becomes (0, 1, 2), then (2, 1, 2), then (1,
    // 0.5, 1).
    subtract(a, a, Vec3{1, 1, 1});
    addScaled(a, a, 2.0, Vec3{1, 0, 0});
    midpoint(a, a, Vec3{0, 0, 0});
    EXPECT_EQ(a.x, 1);
    EXPECT_EQ(a.y, 0.5f);
    EXPECT_EQ(a.z, 1);
}

TEST(Vector, ArithmeticIsDoneInDouble)
{
    // The squares overflow a float but not a double.
    Vec3 unit;
    ASSERT_EQ(normalize(unit, Vec3{3e20f, 4e20f, 0}), 0);
    EXPECT_FLOAT_EQ(unit.x, 0.6f);
    EXPECT_FLOAT_EQ(unit.y, 0.8f);
    // Floats near 3e20 lie about 3.5e13 apart, so the rounding of the inputs alone calls for a
    // tolerance of this order.
    EXPECT_NEAR(length(Vec3{3e20f, 4e20f, 0}), 5e20, 1e14);
}

}  // namespace
