/*
 * Checks what the shape check does to a quadrilateral and what it reports. A line goes in by
 * reference, so a test looks at both the printed text and the order of the vertices left in it.
 * The remaining tests take one square with a lifted corner and vary the limits, the warning level
 * and the listing around its known values.
 */
#include <gtest/gtest.h>

#include <string>

#include "ldraw/quad_check.h"
#include "support/check_support.h"
#include "support/test_support.h"

namespace {

using test::lineRecord;
using test::warningLine;

struct Corner {
    float x, y, z;
};

LineRecord quad(const Corner (&p)[4])
{
    return lineRecord(4, 4, {p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z, p[2].x, p[2].y, p[2].z, p[3].x, p[3].y,
                             p[3].z});
}

class QuadCheck : public testing::Test {
protected:
    // May reorder the vertices of line in place. The loops below rely on the result holding only
    // the report of this call.
    std::string checkShape(LineRecord& line)
    {
        checkQuadShape(bench.checks(), line);
        return bench.output();
    }

    test::CheckBench bench;
};

TEST_F(QuadCheck, VertexOrderFollowsTheFacingOfItsTriangles)
{
    const std::string none;
    // The digits name the given vertices in their new order: 0312 puts the given vertex 3 second,
    // so (0,0) (1,1) (0,1) (1,0) becomes (0,0) (1,0) (1,1) (0,1).
    const std::string use0132 = warningLine("Bad vertex sequence, 0132 used");
    const std::string use0312 = warningLine("Bad vertex sequence, 0312 used");
    // The first two cases are one square in both directions, and neither may be changed. A silent
    // rotation gives 1230, which brings a concave corner from p1 to place 0 or from p3 to place 2.
    struct Case {
        Corner given[4];
        std::string output;
        Corner result[4];
    } cases[] = {
        {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, none, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
        {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, none, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, use0132, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
        {{{0, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}}, use0312, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
        // Concave at p1 or p3: rotated silently; concave at p0 or p2: kept.
        {{{0, 0, 0}, {1, 0.5f, 0}, {2, 0, 0}, {1, 2, 0}}, none, {{1, 0.5f, 0}, {2, 0, 0}, {1, 2, 0}, {0, 0, 0}}},
        {{{0, 0, 0}, {1, 2, 0}, {2, 0, 0}, {1, 0.5f, 0}}, none, {{1, 2, 0}, {2, 0, 0}, {1, 0.5f, 0}, {0, 0, 0}}},
        {{{1, 0.5f, 0}, {2, 0, 0}, {1, 2, 0}, {0, 0, 0}}, none, {{1, 0.5f, 0}, {2, 0, 0}, {1, 2, 0}, {0, 0, 0}}},
        {{{1, 2, 0}, {0, 0, 0}, {1, 0.5f, 0}, {2, 0, 0}}, none, {{1, 2, 0}, {0, 0, 0}, {1, 0.5f, 0}, {2, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(&c - cases));
        LineRecord line = quad(c.given);
        EXPECT_EQ(checkShape(line), c.output);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(line.m.row[i].x, c.result[i].x) << "vertex " << i;
            EXPECT_EQ(line.m.row[i].y, c.result[i].y) << "vertex " << i;
            EXPECT_EQ(line.m.row[i].z, c.result[i].z) << "vertex " << i;
        }
    }
}

TEST(ReorderQuad, MovesWholeRows)
{
    LineRecord line;
    for (int i = 0; i < 4; ++i)
        line.m.row[i] = {float(i), float(10 + i), float(20 + i)};
    // Row k receives the old row from[k]. This order moves all four rows in one cycle, so a row
    // overwritten before it was copied would show: row 2 must end as 3, 13, 23.
    reorderQuad(line, 2, 0, 3, 1);
    const int from[4] = {2, 0, 3, 1};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(line.m.row[k].x, from[k]);
        EXPECT_EQ(line.m.row[k].y, 10 + from[k]);
        EXPECT_EQ(line.m.row[k].z, 20 + from[k]);
    }
}

// One corner lifted by 1 over a 20 by 20 square: a determinant of 400 and
// a largest distance of 1.
const Corner lifted[4] = {{0, 0, 0}, {20, 0, 0}, {20, 0, 20}, {0, 1, 20}};
// The edges from the first corner are (20,0,0), (20,0,20) and (0,1,20), whose determinant is 400
// in size. The other three corners lie in the plane y = 0, from which the lifted one is 1 away.
const std::string notCoplanar400 = warningLine("Vertices not coplanar (400)");
const std::string notCoplanar1 = warningLine("Vertices not coplanar (1)");

TEST_F(QuadCheck, CoplanarityLimits)
{
    // A limit of 0 turns its test off, and a value equal to its limit still passes, as 400 and 1
    // do here. With both exceeded the determinant is reported first, and at warning level 1
    // neither is.
    struct Case {
        float determinantLimit, distanceLimit;
        int warningLevel;
        std::string output;
    } cases[] = {
        {0, 0, 2, ""},
        {100, 0, 2, notCoplanar400},
        {400, 0, 2, ""},
        {0, 0.5f, 2, notCoplanar1},
        {0, 1, 2, ""},
        {100, 0.5f, 2, notCoplanar400 + notCoplanar1},
        {100, 0.5f, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(&c - cases));
        bench.limits.determinantLimit = c.determinantLimit;
        bench.limits.distanceLimit = c.distanceLimit;
        bench.warningLevel = int16_t(c.warningLevel);
        LineRecord line = quad(lifted);
        EXPECT_EQ(checkShape(line), c.output);
    }
}

TEST_F(QuadCheck, ListingShowsAreasAndDistancesOfQuadrilateralsThatAreNotFlat)
{
    bench.limits.listQuadDistances = true;
    // The listing must appear even at a level this low, since it does not count as a warning.
    bench.warningLevel = -1;
    LineRecord line = quad(lifted);
    // Both rows begin with the determinant. Each distance is 400 divided by the area above it: 400
    // / 400.4997 gives 0.99875 and 400 / 400 gives 1, the largest distance.
    EXPECT_EQ(checkShape(line),
              "400.00000000000 400.49969482 400.00000000 400.49969482 400.99874878 \"test.dat\" Line   7: the line\n"
              "400.00000000000   0.99875232   1.00000000   0.99875232   0.99750935 \"test.dat\" Line   7: the line\n"
              "\n");

    // A flat quadrilateral adds nothing to the listing, not even the empty line.
    LineRecord square = quad({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    EXPECT_EQ(checkShape(square), "");
}

}  // namespace
