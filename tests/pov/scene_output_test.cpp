// The scene's output: what it writes, where it goes on after a move, and
// what it records of failed writes and numbers POV-Ray cannot read.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "pov/scene_output.h"
#include "support/scene_bench.h"

namespace {

TEST(SceneOutput, TextsNumbersAndVectorsAsPrintfWritesThem)
{
    test::MemoryScene scene;
    SceneOutput& out = scene.output();
    out.put("a");
    out.put(' ');
    out.number(0.1f);
    out.put(' ');
    out.number(-0.0);
    out.put(' ');
    out.vector(Vec3{1, -2.5f, 1e-5f});
    out.put(' ');
    out.components(Vec3{123456789.0f, 0, 3});
    out.format(" %s=%d", "x", 42);
    EXPECT_EQ(scene.text(), "a 0.1 -0 <1,-2.5,1e-05> 1.23457e+08,0,3 x=42");
    EXPECT_EQ(out.position(), 44);
    EXPECT_FALSE(out.holdsNonFiniteNumber());
}

// Vectors come again and again in a mesh, between others that share their
// slots of the recent texts: each is written as printf writes it, signed
// zeros apart, the zero vector first of all, a vector of floats as the
// same vector of doubles.
TEST(SceneOutput, VectorsThatComeAgainAreWrittenAsBefore)
{
    std::vector<Vec3> floats = {{}, {-0.0f, 0, 0}, {0, 0, -0.0f}, {1e-5f, -1e7f, 0.1f}};
    for (int k = 1; k < 2000; ++k)
        floats.push_back({float(k) / 7, -float(k % 13), float(k * k) * 1e-3f});
    std::vector<std::array<double, 3>> doubles = {{0.1, 0.0, -0.0}};
    for (int k = 1; k < 2000; ++k)
        doubles.push_back({double(k) / 7, std::sin(k), 1234567.0 / k});
    test::MemoryScene scene;
    SceneOutput& out = scene.output();
    std::string expected;
    char text[128];
    auto expect = [&](double x, double y, double z) {
        expected += std::string(text, size_t(std::snprintf(text, sizeof text, "<%g,%g,%g> ", x, y, z)));
    };
    uint32_t state = 1;
    for (int k = 0; k < 30000; ++k) {
        state = state * 1664525u + 1013904223u;
        if (k < 4 || state % 2 == 0) {
            const Vec3& v = floats[k < 4 ? size_t(k) : (state >> 8) % floats.size()];
            out.vector(v);
            expect(v.x, v.y, v.z);
        } else {
            const std::array<double, 3>& v = doubles[(state >> 8) % doubles.size()];
            out.vector(v[0], v[1], v[2]);
            expect(v[0], v[1], v[2]);
        }
        out.put(' ');
    }
    // The float and the double nearest to a tenth are two keys of one text.
    out.vector(Vec3{0.1f, 0, 0});
    out.vector(0.1, 0, 0);
    expected += "<0.1,0,0><0.1,0,0>";
    EXPECT_EQ(scene.text(), expected);
    EXPECT_FALSE(out.holdsNonFiniteNumber());
}

// The rotations of placements come again and again, between others that
// share their slots of the recent texts: each is written column by column
// as printf writes it, signed zeros apart.
TEST(SceneOutput, ColumnsThatComeAgainAreWrittenAsBefore)
{
    std::vector<std::array<Vec3, 3>> rotations = {
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}},
        {{{-0.0f, 0, 1}, {0, -1, 0}, {1, 0, -0.0f}}},
    };
    for (int k = 1; k < 1000; ++k)
        rotations.push_back({{{float(k) / 7, 0, -1}, {0, float(k % 5), 0}, {1e-5f * float(k), 0, 0.5f}}});
    test::MemoryScene scene;
    SceneOutput& out = scene.output();
    std::string expected;
    char text[256];
    uint32_t state = 1;
    for (int k = 0; k < 20000; ++k) {
        state = state * 1664525u + 1013904223u;
        const std::array<Vec3, 3>& r = rotations[state % 4 == 0 ? (state >> 8) % rotations.size() : (state >> 8) % 3];
        out.took(out.appendColumns(out.room(SceneOutput::kColumnsRoom), r.data()));
        out.put(' ');
        expected += std::string(text, size_t(std::snprintf(text, sizeof text, "%g,%g,%g,%g,%g,%g,%g,%g,%g ", r[0].x,
                                                            r[1].x, r[2].x, r[0].y, r[1].y, r[2].y, r[0].z, r[1].z,
                                                            r[2].z)));
    }
    EXPECT_EQ(scene.text(), expected);
    EXPECT_FALSE(out.holdsNonFiniteNumber());
}

// A text longer than the buffer, and formatted texts longer than a line.
TEST(SceneOutput, LongTextsArriveWhole)
{
    test::MemoryScene scene;
    SceneOutput& out = scene.output();
    const std::string huge(1 << 20, 'h');
    const std::string line(5000, 'l');
    out.put("<");
    out.put(huge);
    out.format("%s>", line.c_str());
    EXPECT_EQ(scene.text(), "<" + huge + line + ">");
    EXPECT_EQ(out.position(), long(huge.size() + line.size() + 2));
}

TEST(SceneOutput, RecordsEveryNumberThatIsNotFinite)
{
    for (double value : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::nan("")}) {
        test::MemoryScene scene;
        scene.output().number(1);
        scene.output().vector(Vec3{0, float(value), 0});
        EXPECT_TRUE(scene.output().holdsNonFiniteNumber()) << value;
        test::MemoryScene columns;
        SceneOutput& out = columns.output();
        const Vec3 rows[3] = {{1, 0, 0}, {0, 1, 0}, {0, float(value), 1}};
        out.took(out.appendColumns(out.room(SceneOutput::kColumnsRoom), rows));
        EXPECT_TRUE(out.holdsNonFiniteNumber()) << value;
    }
}

TEST(SceneOutput, MovesBackAndWritesOver)
{
    test::MemoryScene scene;
    SceneOutput& out = scene.output();
    out.put("header|first text");
    EXPECT_TRUE(out.moveTo(7));
    out.put("XXXX");
    EXPECT_EQ(out.position(), 11);
    EXPECT_EQ(scene.text(), "header|XXXXt text");
}

TEST(SceneOutput, FirstFailedWriteIsKeptAndNothingAfterIt)
{
    int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    SceneOutput out(full);
    out.put("scene");
    EXPECT_EQ(out.error(), 0);  // still in the buffer
    EXPECT_FALSE(out.flush());
    EXPECT_EQ(out.error(), ENOSPC);
    out.put(std::string(1 << 20, 'x'));
    EXPECT_FALSE(out.flush());
    EXPECT_EQ(out.error(), ENOSPC);
    close(full);

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    SceneOutput pipeOut(ends[1]);
    pipeOut.put("text");
    EXPECT_FALSE(pipeOut.moveTo(0));
    EXPECT_EQ(pipeOut.error(), 0);
    close(ends[0]);
    close(ends[1]);
}

}  // namespace
