#include "pov/smooth_normals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "ldraw/part_table.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A half cylinder of radius 10 and height 10 in four quadrilaterals, with a
// flat cap over it; point(k, y) is the k-th point of its rim at height y.
class HalfCylinder : public testing::Test {
protected:
    static Vec3 point(int k, float y)
    {
        double angle = kPi * k / 4;
        return {float(10 * std::cos(angle)), y, float(10 * std::sin(angle))};
    }

    void add(int type, std::initializer_list<Vec3> points)
    {
        LineRecord record;
        record.type = int16_t(type);
        record.color = 16;
        int row = 0;
        for (const Vec3& p : points)
            record.m.row[row++] = p;
        ASSERT_TRUE(appendLine(entry, record, ""));
    }
    // The quadrilateral between rim points k and k + 1, reversed: wound the other way.
    void side(int k, bool reversed = false)
    {
        if (reversed)
            add(4, {point(k, 10), point(k + 1, 10), point(k + 1, 0), point(k, 0)});
        else
            add(4, {point(k, 0), point(k + 1, 0), point(k + 1, 10), point(k, 10)});
    }
    // The conditional line up rim point k, its control points on the rim beside it.
    void joint(int k) { add(5, {point(k, 0), point(k, 10), point(k - 1, 0), point(k + 1, 0)}); }
    void cap() { add(3, {point(0, 10), point(2, 10), point(4, 10)}); }
    void sides(std::initializer_list<int> reversed = {})
    {
        for (int k = 0; k < 4; ++k)
            side(k, std::find(reversed.begin(), reversed.end(), k) != reversed.end());
    }

    PartEntry entry;
};

void expectRadial(const Vec3& normal, int k, const char* what)
{
    double angle = kPi * k / 4;
    double along = normal.x * std::cos(angle) + normal.z * std::sin(angle);
    EXPECT_NEAR(std::fabs(along), 1, 1e-6) << what << " at rim point " << k;
    EXPECT_NEAR(normal.y, 0, 1e-6) << what;
}

void expectSame(const Vec3& a, const Vec3& b, double sign, const char* what)
{
    EXPECT_NEAR(a.x, sign * b.x, 1e-6) << what;
    EXPECT_NEAR(a.y, sign * b.y, 1e-6) << what;
    EXPECT_NEAR(a.z, sign * b.z, 1e-6) << what;
}

TEST_F(HalfCylinder, FacesJoinedByAConditionalLineShareTheNormalOfTheCurve)
{
    sides();
    joint(1);
    joint(2);
    joint(3);
    cap();
    SmoothNormals smooth(entry);

    for (size_t face = 0; face < 4; ++face)
        ASSERT_NE(smooth.cornerNormals(face), nullptr) << face;
    // Corners 1 and 2 of side k lie on rim point k + 1, corners 0 and 3 on rim point k.
    for (int k = 1; k < 4; ++k) {
        const Vec3* before = smooth.cornerNormals(size_t(k - 1));
        const Vec3* after = smooth.cornerNormals(size_t(k));
        expectRadial(before[1], k, "the side before");
        expectSame(before[1], after[0], 1, "both sides, below");
        expectSame(before[2], after[3], 1, "both sides, above");
    }
    // The cap meets the sides where no conditional line runs: a sharp edge.
    EXPECT_EQ(smooth.cornerNormals(4), nullptr);
    // Where the half cylinder ends, nothing is joined: the face's own normal,
    // halfway between rim points 0 and 1.
    const Vec3* first = smooth.cornerNormals(0);
    EXPECT_NEAR(std::fabs(first[0].x * std::cos(kPi / 8) + first[0].z * std::sin(kPi / 8)), 1, 1e-6);
    expectSame(first[0], first[3], 1, "the end");
}

TEST_F(HalfCylinder, FileWithoutConditionalLinesIsFlat)
{
    sides();
    cap();
    SmoothNormals smooth(entry);
    for (size_t face = 0; face < 5; ++face)
        EXPECT_EQ(smooth.cornerNormals(face), nullptr) << face;
}

TEST_F(HalfCylinder, FacesWoundEitherWayShareOneNormal)
{
    sides({1, 2});
    joint(1);
    joint(2);
    joint(3);
    SmoothNormals smooth(entry);
    // Side 1 is reversed: its corner 3 lies on rim point 1 below, corner 2 on rim point 2 below.
    const Vec3* plain = smooth.cornerNormals(0);
    const Vec3* reversed = smooth.cornerNormals(1);
    ASSERT_TRUE(plain && reversed);
    expectRadial(plain[1], 1, "plain");
    expectSame(reversed[3], plain[1], -1, "the reversed side, wound the other way");
    const Vec3* alsoReversed = smooth.cornerNormals(2);
    expectSame(alsoReversed[3], reversed[2], 1, "two reversed sides");
}

TEST_F(HalfCylinder, ControlPointStandsForTheFaceBeyondTheFile)
{
    // The curve goes on in another file, past rim point 4: the conditional
    // line there has its second control point on that face.
    sides();
    joint(1);
    joint(2);
    joint(3);
    joint(4);
    SmoothNormals smooth(entry);
    const Vec3* last = smooth.cornerNormals(3);
    ASSERT_TRUE(last);
    expectRadial(last[1], 4, "the last side");
    expectRadial(last[2], 4, "the last side");
}

TEST_F(HalfCylinder, PointsSpelledApartByLessThanAThousandthMeet)
{
    side(0);
    LineRecord record;
    record.type = 4;
    Vec3 nudged = point(1, 0);
    nudged.x += 0.0002f;
    record.m.row[0] = nudged;
    record.m.row[1] = point(2, 0);
    record.m.row[2] = point(2, 10);
    record.m.row[3] = point(1, 10);
    ASSERT_TRUE(appendLine(entry, record, ""));
    joint(1);
    SmoothNormals smooth(entry);
    ASSERT_TRUE(smooth.cornerNormals(0) && smooth.cornerNormals(1));
    expectSame(smooth.cornerNormals(0)[1], smooth.cornerNormals(1)[0], 1, "the joined corners");
}

TEST_F(HalfCylinder, FaceWithoutAreaStaysFlat)
{
    side(0);
    add(3, {point(1, 0), point(1, 10), point(1, 5)});
    add(5, {point(1, 0), point(1, 10), point(0, 0), point(2, 0)});
    SmoothNormals smooth(entry);
    EXPECT_EQ(smooth.cornerNormals(1), nullptr);
}

}  // namespace

// Thousandths of a coordinate beyond about two million do not fit the keys
// of the points: the whole file stays flat, however far from its joins.
TEST_F(HalfCylinder, PointOutOfReachLeavesTheFileFlat)
{
    sides();
    joint(1);
    add(3, {{3e6f, 0, 0}, {3e6f, 1, 0}, {3e6f, 0, 1}});
    SmoothNormals smooth(entry);
    for (size_t face = 0; face < 5; ++face)
        EXPECT_EQ(smooth.cornerNormals(face), nullptr) << face;
}

// A whole cylinder of many sides, whose thousands of points outgrow any
// small table of them: every corner still meets its neighbours.
TEST(SmoothNormals, ManySidedCylinderIsRoundAllAround)
{
    constexpr int sides = 1500;
    auto rim = [](int k, float y) {
        double angle = 2 * kPi * (k % sides) / sides;
        return Vec3{float(100 * std::cos(angle)), y, float(100 * std::sin(angle))};
    };
    PartEntry entry;
    for (int k = 0; k < sides; ++k)
        for (int type : {4, 5}) {
            LineRecord record;
            record.type = int16_t(type);
            record.color = 16;
            if (type == 4)
                record.m = {{{rim(k, 0)}, {rim(k + 1, 0)}, {rim(k + 1, 10)}, {rim(k, 10)}}};
            else
                record.m = {{{rim(k, 0)}, {rim(k, 10)}, {rim(k + sides - 1, 0)}, {rim(k + 1, 0)}}};
            ASSERT_TRUE(appendLine(entry, record, ""));
        }
    SmoothNormals smooth(entry);
    for (int k = 0; k < sides; ++k) {
        const Vec3* corners = smooth.cornerNormals(size_t(k));
        ASSERT_NE(corners, nullptr) << k;
        const Vec3* next = smooth.cornerNormals(size_t((k + 1) % sides));
        ASSERT_NE(next, nullptr) << k;
        Vec3 outward = rim(k + 1, 0);
        EXPECT_NEAR(std::fabs(corners[1].x * outward.x + corners[1].z * outward.z) / 100, 1, 1e-6) << k;
        expectSame(corners[1], next[0], 1, "neighbours");
        expectSame(corners[2], next[3], 1, "neighbours, above");
    }
}
