/*
 * Feeds single LDraw comment lines to parseTransformMeta and checks what comes back: the block
 * action with its kind, the matrix in the record, and the text of the reports. parse() makes the
 * call and folds action and kind into one signed number, so that a case table can state the result
 * as a plain integer. expectMatrix() then compares the record's geometry as three rows of four.
 * The last test calls the parser directly, because it needs a record of another type.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ldraw/diagnostics.h"
#include "ldraw/part_table.h"
#include "ldraw/transform_meta.h"
#include "support/check_support.h"
#include "support/test_support.h"

namespace {

struct Parsed {
    int kind;
    LineRecord record;
    std::string output;
};

// k for a line that opens a block of kind k, -k for one that closes it, 0 otherwise.
int signedKind(BlockLine block)
{
    switch (block.action) {
    case BlockLine::Opens: return block.kind;
    case BlockLine::Closes: return -block.kind;
    default: return 0;
    }
}

Parsed parse(const std::string& line)
{
    // The expected messages quote this file name, line number and text, so they must agree with
    // the strings in the tests below.
    Reports reports;
    reports.fileName = "blocks.dat";
    reports.lineNumber = 4;
    reports.line = line;
    Parsed parsed;
    parsed.kind = signedKind(parseTransformMeta(line.c_str(), reports, parsed.record));
    parsed.output = test::shownReports(reports);
    return parsed;
}

// Rows a b c x / d e f y / g h i z.
using Rows = float[3][4];

// Compares with a tolerance, since the entries of a rotation come from floating-point sines and
// cosines.
void expectMatrix(const LineGeometry& geometry, const Rows& rows)
{
    const Transform m = test::placementOf(geometry);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(component(m.row[r], c), rows[r][c], 1e-6) << "row " << r << " column " << c;
}

struct Opening {
    const char* line;
    int kind;
    Rows rows;
};

TEST(TransformMeta, OpeningLinesBuildTheirMatrix)
{
    // In the TRANSFORM case with 13 numbers, 1 2 3 become the last column, 4 to 12 fill the rows
    // from left to right, and 13 is ignored. The axis 0 2 0 gives the same matrix as 0 1 0, so its
    // length does not matter.
    const Opening cases[] = {
        {"0 TRANSLATE 10 -24 0", TranslateBlock, {{1, 0, 0, 10}, {0, 1, 0, -24}, {0, 0, 1, 0}}},
        {"0 ROTATE 90 0 1 0", RotateBlock, {{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}}},
        {"0 ROTATE 90 0 2 0", RotateBlock, {{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}}},
        {"0 ROTATE 90 0 0 1", RotateBlock, {{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}}},
        {"0 SCALE 2", ScaleBlock, {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}}},
        {"0 TRANSFORM 0 0 0 1 0 0 0 1 0 0 0 1", TransformBlock, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}},
        {"0 TRANSFORM 1 2 3 4 5 6 7 8 9 10 11 12 13", TransformBlock, {{4, 5, 6, 1}, {7, 8, 9, 2}, {10, 11, 12, 3}}},
        {"0TRANSLATE 1 2 3", TranslateBlock, {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}}},
    };
    for (const Opening& c : cases) {
        SCOPED_TRACE(c.line);
        Parsed parsed = parse(c.line);
        EXPECT_EQ(parsed.kind, c.kind);
        expectMatrix(parsed.record.m, c.rows);
        EXPECT_EQ(parsed.record.type, 0);
        EXPECT_EQ(parsed.output, "");
    }
}

TEST(TransformMeta, ZeroAxisIsReportedAndScalesByTheCosine)
{
    Parsed parsed = parse("0 ROTATE 60 0 0 0");
    EXPECT_EQ(parsed.kind, RotateBlock);
    // With no axis the off-diagonal terms vanish and the cosine stays on the diagonal, about 0.5
    // for 60 degrees. The block still opens despite the warning.
    float cs = float(std::cos(float(60 * 3.141592653589793 / 180)));
    Rows rows = {{cs, 0, 0, 0}, {0, cs, 0, 0}, {0, 0, cs, 0}};
    expectMatrix(parsed.record.m, rows);
    EXPECT_EQ(parsed.output, "WARNING \"blocks.dat\" Line 4: Zero vector: 0 ROTATE 60 0 0 0\n");
}

struct Other {
    const char* line;
    int kind;
    const char* output;
};

TEST(TransformMeta, EndsMalformedLinesAndPlainComments)
{
    // A refused line gives kind 0 with a SKIPPING message; a line that is no block command gives
    // kind 0 silently. Keywords match whole and in capitals. 1e39 is refused because a float ends
    // near 3.4e38.
    const Other cases[] = {
        {"0 TRANSLATE END", -TranslateBlock, ""},
        {"0 ROTATE END", -RotateBlock, ""},
        {"0 SCALE   END  ", -ScaleBlock, ""},
        {"0 TRANSFORM END", -TransformBlock, ""},
        {"0 SCALE", 0, "SKIPPING \"blocks.dat\" Line 4: Illegal syntax: 0 SCALE\n"},
        {"0 SCALE 2 2", 0, "SKIPPING \"blocks.dat\" Line 4: Illegal syntax: 0 SCALE 2 2\n"},
        {"0 TRANSLATE 1 2", 0, "SKIPPING \"blocks.dat\" Line 4: Illegal syntax: 0 TRANSLATE 1 2\n"},
        {"0 ROTATE 90 x 1 0", 0, "SKIPPING \"blocks.dat\" Line 4: Illegal syntax: 0 ROTATE 90 x 1 0\n"},
        {"0 TRANSFORM 1 0 0 1 0 0 0 1 0 0 0", 0,
         "SKIPPING \"blocks.dat\" Line 4: Illegal syntax: 0 TRANSFORM 1 0 0 1 0 0 0 1 0 0 0\n"},
        // Numbers that are not finite floats would reach the scene as words POV-Ray refuses.
        {"0 TRANSLATE nan 0 0", 0, "SKIPPING \"blocks.dat\" Line 4: Illegal syntax: 0 TRANSLATE nan 0 0\n"},
        {"0 SCALE inf", 0, "SKIPPING \"blocks.dat\" Line 4: Illegal syntax: 0 SCALE inf\n"},
        {"0 ROTATE 90 0 1e39 0", 0, "SKIPPING \"blocks.dat\" Line 4: Illegal syntax: 0 ROTATE 90 0 1e39 0\n"},
        {"0 translate 1 2 3", 0, ""},
        {"0 TRANSLATED 1 2 3", 0, ""},
        {"0 END", 0, ""},
        {"0", 0, ""},
        {"0 Brick 2 x 4", 0, ""},
    };
    for (const Other& c : cases) {
        SCOPED_TRACE(c.line);
        Parsed parsed = parse(c.line);
        EXPECT_EQ(parsed.kind, c.kind);
        EXPECT_EQ(parsed.output, c.output);
    }
}

TEST(TransformMeta, OnlyCommentRecordsAreExamined)
{
    Reports reports;
    LineRecord record;
    // The same text opens a block in a comment record, so only the type can be the reason for
    // None.
    record.type = 1;
    EXPECT_EQ(parseTransformMeta("0 TRANSLATE 1 2 3", reports, record).action, BlockLine::None);
}

}  // namespace
