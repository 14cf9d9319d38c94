/*
 * Checks what checkLine does with a single record: whether it is kept or dropped, what it reports
 * and how it changes the record. The fixture's check method passes a copy through a CheckBench and
 * returns verdict, changed record and output together, so a test can compare all three. Placements
 * are tested for singular matrices and their repair, shapes for bad vertices and colours. The
 * helpers behind these decisions, isFlatPrimitive, collinearity and sameVertex, are also tested by
 * themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ldraw/line_check.h"
#include "support/check_support.h"
#include "support/test_support.h"

namespace {

using test::lineRecord;
using test::skippingLine;
using test::warningLine;

constexpr LineVerdict Keep = LineVerdict::Keep;
constexpr LineVerdict Drop = LineVerdict::Drop;

struct Outcome {
    LineVerdict result;
    LineRecord line;
    std::string output;
};

class LineCheck : public testing::Test {
protected:
    // The record is taken by value, so repairs land in the copy that goes back in the Outcome and
    // a table row stays as written. The tables compare each output whole, which relies on output()
    // giving only what was reported since the call before.
    Outcome check(LineRecord line, const char* name = "")
    {
        LineVerdict result = checkLine(bench.checks(), line, name);
        return {result, line, bench.output()};
    }

    test::CheckBench bench;
};

// The position 10, 20, 30 comes first here, as in a line of text, but ends up in row 3 of the
// record, behind the matrix in rows 0 to 2.
LineRecord placement(const float (&matrix)[9])
{
    const float* a = matrix;
    return lineRecord(1, 4, {10, 20, 30, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]});
}

TEST_F(LineCheck, SingularPlacementsOfFlatPrimitivesAreRepaired)
{
    // A zero row gets 1.0 as its Y element. A zero Y column is filled from the top only until the
    // matrix stops being singular: {1,0,0, 0,0,1, 1,0,1} needs one 1.0, {1,0,0, 0,0,2, 0,0,1}
    // needs two, and {1,0,1, 2,0,2, 3,0,3} stays singular after three because its X and Z columns
    // are equal. A dropped line keeps the attempted repair, and its one message is the skip. Other
    // parts, such as 3001.dat, are dropped with their matrix untouched.
    struct Case {
        const char* name;
        float matrix[9];
        LineVerdict result;
        std::string output;
        float repaired[9];
    } cases[] = {
        {"4-4disc.dat", {1, 0, 0, 0, 0, 0, 0, 0, 1}, Keep, warningLine("Row 1 all zeros"), {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"48\\4-4disc.dat", {1, 0, 0, 0, 0, 0, 0, 0, 1}, Keep, warningLine("Row 1 all zeros"), {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"4-4disc.dat", {1, 0, 0, -0.0f, 0, -0.0f, 0, 0, 1}, Keep, warningLine("Row 1 all zeros"), {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"3001.dat", {1, 0, 0, 0, 0, 0, 0, 0, 1}, Drop, skippingLine("Singular matrix"), {1, 0, 0, 0, 0, 0, 0, 0, 1}},
        // Rows 1 and 2 both get their 1.0 and are then equal.
        {"ring2.dat", {2, 0, 0, 0, 0, 0, 0, 0, 0}, Drop, skippingLine("Singular matrix (unfixable)"), {2, 0, 0, 0, 1, 0, 0, 1, 0}},
        {"1-4edge.dat", {0, 0, 0, 0, 0, 0, 0, 0, 0}, Drop, skippingLine("Singular matrix (unfixable)"), {0, 1, 0, 0, 1, 0, 0, 1, 0}},
        {"rect.dat", {1, 0, 0, 0, 0, 1, 1, 0, 1}, Keep, warningLine("Y column all zeros"), {1, 1, 0, 0, 0, 1, 1, 0, 1}},
        {"rect.dat", {1, 0, 0, 0, 0, 2, 0, 0, 1}, Keep, warningLine("Y column all zeros"), {1, 1, 0, 0, 1, 2, 0, 0, 1}},
        {"rect.dat", {1, 0, 1, 2, 0, 2, 3, 0, 3}, Drop, skippingLine("Singular matrix (unfixable)"), {1, 1, 1, 2, 1, 2, 3, 1, 3}},
        {"3001.dat", {1, 0, 0, 0, 0, 1, 0, -1, 0}, Keep, "", {1, 0, 0, 0, 0, 1, 0, -1, 0}},
    };
    for (const Case& c : cases) {
        // Names repeat in the table, so the row index is added. The inner parentheses make a
        // std::string first; two character pointers cannot be added.
        SCOPED_TRACE(c.name + (" " + std::to_string(&c - cases)));
        Outcome outcome = check(placement(c.matrix), c.name);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.output, c.output);
        const LineGeometry& m = outcome.line.m;
        const float got[9] = {m.row[0].x, m.row[0].y, m.row[0].z, m.row[1].x, m.row[1].y,
                              m.row[1].z, m.row[2].x, m.row[2].y, m.row[2].z};
        // Exact comparison works because the repairs write whole numbers, and a -0.0 left in place
        // equals 0.
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(got[i], c.repaired[i]) << "element " << i;
        EXPECT_EQ(m.row[3].x, 10);
        EXPECT_EQ(m.row[3].z, 30);
    }
}

TEST_F(LineCheck, RepairsHappenAlsoWhenTheirMessageIsHidden)
{
    bench.warningLevel = 1;
    Outcome outcome = check(placement({1, 0, 0, 0, 0, 0, 0, 0, 1}), "4-4disc.dat");
    EXPECT_EQ(outcome.result, Keep);
    EXPECT_EQ(outcome.line.m.row[1].y, 1);
    EXPECT_EQ(outcome.output, "");
}

TEST(FlatPrimitive, NamesAndFamilies)
{
    // The rows fix the limits of the match. Text after ".dat" does not matter, but a ring needs
    // its number and a disc or edge its fraction, so ring.dat and 4disc.dat fail. Leading folders
    // are passed over when they are numeric or empty, as in 48\8\, while one named s makes the
    // part an ordinary one.
    struct Case {
        const char* name;
        bool flat;
    } cases[] = {
        {"rect.dat", true},        {"axlehol2.dat", true},  {"axlehol3.dat", true},  {"ring4.dat", true},
        {"rin10.dat", true},       {"4-4ring3.dat", true},  {"1-4rin10.dat", true},  {"4-4disc.dat", true},
        {"2-4ndis.dat", true},     {"1-4edge.dat", true},   {"ring4.dattt", true},   {"ring-4.datx", true},
        {"48\\4-4disc.dat", true}, {"48\\8\\ring3.dat", true}, {"\\rect.dat", true},
        {"3001.dat", false},       {"rect2.dat", false},    {"rect.da", false},      {"ring.dat", false},
        {"ring4.da", false},       {"ring4.dar", false},    {"4-4cyli.dat", false},  {"4disc.dat", false},
        {"s\\4-4disc.dat", false}, {"48\\s\\rect.dat", false}, {"48rect.dat", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isFlatPrimitive(c.name), c.flat) << c.name;
}

TEST(Collinearity, IsFourTimesTheSquaredArea)
{
    // The result is the squared length of the cross product of two edges. Here that is (1 *
    // 0.0078125)^2 = (1/128)^2 = 1/16384, which a float holds exactly; the next triangle has area
    // 3 and gives 4 * 9 = 36.
    EXPECT_EQ(collinearity({0, 0, 0}, {1, 0, 0}, {2, 0.0078125f, 0}), 0.00006103515625f);
    EXPECT_EQ(collinearity({0, 0, 0}, {2, 0, 0}, {0, 3, 0}), 36);
    EXPECT_EQ(collinearity({0, 0, 0}, {1, 1, 1}, {2, 2, 2}), 0);
}

TEST(SameVertex, ComparesCoordinatesExactlyButNotW)
{
    Vec4 a{{1, -0.0f, 3}, 0};
    Vec4 b{{1, 0.0f, 3}, 1};
    EXPECT_TRUE(sameVertex(a, b));
    // 3.0000002f is the next float above 3, so there is no tolerance at all. NaN equals nothing,
    // not even itself, so a vertex holding one never matches.
    EXPECT_FALSE(sameVertex(Vec3{1, 2, 3}, Vec3{1, 2, 3.0000002f}));
    float nan = std::nanf("");
    EXPECT_FALSE(sameVertex(Vec3{nan, 0, 0}, Vec3{nan, 0, 0}));
}

// Vertices, results, messages and colours of lines of types 2 to 5.
TEST_F(LineCheck, VerticesAndColoursOfShapes)
{
    // Bad vertices drop a triangle or quadrilateral unless its colour is 16, where they are only
    // reported. Type 2 is kept with equal ends, and type 5 is dropped for equal ends or equal
    // control points even in colour 16. A dropped quadrilateral stops at its first collinear
    // triple, while a kept one reports all four. Colours are judged after the vertices: a line
    // dropped for its vertices gives no colour message. An unknown colour becomes 7, and 24
    // becomes 16 in types 3 and 4 only.
    struct Case {
        LineRecord line;
        LineVerdict result;
        std::string output;
        int32_t color;
    } cases[] = {
        {lineRecord(2, 24, {1, 2, 3, 1, 2, 3}), Keep, warningLine("Identical vertices"), 24},
        {lineRecord(2, 24, {1, 2, 3, 4, 5, 6}), Keep, "", 24},
        {lineRecord(2, 16, {1, 2, 3, 4, 5, 6}), Keep, warningLine("Lines should not use color 16"), 16},
        {lineRecord(2, 99, {1, 2, 3, 4, 5, 6}), Keep, warningLine("Unknown color, using 7"), 7},
        {lineRecord(3, 4, {0, 0, 0, 1, 0, 0, 0, 0, 0}), Drop, warningLine("Identical vertices"), 4},
        {lineRecord(3, 16, {0, 0, 0, 1, 0, 0, 0, 0, 0}), Keep, warningLine("Identical vertices"), 16},
        {lineRecord(3, 4, {0, 0, 0, 1, 0, 0, 2, 0.0078125f, 0}), Drop, warningLine("Collinear vertices (6.10352e-05)"), 4},
        {lineRecord(3, 16, {0, 0, 0, 1, 0, 0, 2, 0.0078125f, 0}), Keep, warningLine("Collinear vertices (6.10352e-05)"), 16},
        {lineRecord(3, 29, {0, 0, 0, 1, 0, 0, 0, 1, 0}), Keep, warningLine("Unknown color, using 7"), 7},
        {lineRecord(3, 24, {0, 0, 0, 1, 0, 0, 0, 1, 0}), Keep, warningLine("Color 24 illegal for this line type, using 16"), 16},
        {lineRecord(3, 0x2FF0000, {0, 0, 0, 1, 0, 0, 0, 1, 0}), Keep, "", 0x2FF0000},
        {lineRecord(4, 24, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}), Keep,
         warningLine("Color 24 illegal for this line type, using 16"), 16},
        // Identical vertices in the main colour skip the collinearity checks.
        {lineRecord(4, 16, {0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0}), Keep, warningLine("Identical vertices"), 16},
        {lineRecord(4, 4, {0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0}), Drop, warningLine("Identical vertices"), 4},
        {lineRecord(4, 4, {0, 0, 0, 1, 0, 0, 2, 0, 0, 1, 1, 0}), Drop, warningLine("Collinear vertices 012 (0)"), 4},
        {lineRecord(4, 4, {0, 0, 0, 1, 1, 0, 1, 0, 0, 2, 2, 0}), Drop, warningLine("Collinear vertices 013 (0)"), 4},
        {lineRecord(4, 16, {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}), Keep,
         warningLine("Collinear vertices 012 (0)") + warningLine("Collinear vertices 013 (0)") +
             warningLine("Collinear vertices 023 (0)") + warningLine("Collinear vertices 123 (0)"),
         16},
        {lineRecord(5, 24, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0}), Keep, "", 24},
        {lineRecord(5, 16, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0}), Keep, warningLine("Lines should not use color 16"), 16},
        {lineRecord(5, 16, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0}), Drop, warningLine("Identical vertices"), 16},
        {lineRecord(5, 24, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0}), Drop, warningLine("Identical vertices"), 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(&c - cases));
        Outcome outcome = check(c.line);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.output, c.output);
        EXPECT_EQ(outcome.line.color, c.color);
    }
}

TEST_F(LineCheck, HiddenMessagesHaveTheSameOutcome)
{
    // Level 0 silences the vertex warning but not the one about colour 24, which needs -1. Verdict
    // and recolouring must not depend on either.
    bench.warningLevel = 0;
    Outcome dropped = check(lineRecord(3, 4, {0, 0, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(dropped.result, Drop);
    EXPECT_EQ(dropped.output, "");
    Outcome recoloured = check(lineRecord(3, 24, {0, 0, 0, 1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(recoloured.line.color, 16);
    EXPECT_EQ(recoloured.output, warningLine("Color 24 illegal for this line type, using 16"));

    bench.warningLevel = -1;
    EXPECT_EQ(check(lineRecord(3, 24, {0, 0, 0, 1, 0, 0, 0, 1, 0})).output, "");
}

TEST_F(LineCheck, CommentsPassUntouched)
{
    // The colour field of a comment is not examined, so 12345 comes back as it was and without a
    // message.
    LineRecord comment = lineRecord(0, 12345, {});
    Outcome outcome = check(comment);
    EXPECT_EQ(outcome.result, Keep);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(outcome.line.color, 12345);
}

TEST_F(LineCheck, CrossedQuadrilateralIsReordered)
{
    // In the order given, the side from (1,0) to (0,1) crosses the one from (1,1) back to (0,0).
    // Swapping the last two vertices gives the square (0,0), (1,0), (1,1), (0,1), so the line is
    // mended and kept, not dropped.
    Outcome outcome = check(lineRecord(4, 4, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}));
    EXPECT_EQ(outcome.result, Keep);
    EXPECT_EQ(outcome.output, warningLine("Bad vertex sequence, 0132 used"));
    EXPECT_EQ(outcome.line.m.row[2].x, 1);
    EXPECT_EQ(outcome.line.m.row[2].y, 1);
    EXPECT_EQ(outcome.line.m.row[3].x, 0);
    EXPECT_EQ(outcome.line.m.row[3].y, 1);
}

}  // namespace
