/*
 * Tests how a model's placed files are found, read and resolved, and how boxes and extents are
 * measured from their lines. One group writes small LDraw files to a temporary folder, resolves a
 * model there and checks the messages, the part entries and the order recorded by the walk. The
 * other builds part entries in memory and calls computeBox directly. There a sub-model has to be
 * computed before the file that places it, because the outer file is measured from the box and
 * outline the inner one already has.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/arena.h"
#include "ldraw/extent.h"
#include "ldraw/resolution.h"
#include "support/reader_bench.h"
#include "support/test_support.h"

namespace {

// Builds a type 1 line with an identity matrix, moved along x only: placing("a.dat", 4, 20) gives
// "1 4 20 0 0 1 0 0 0 1 0 0 0 1 a.dat" and a newline.
std::string placing(const std::string& name, int color = 16, int x = 0)
{
    return "1 " + std::to_string(color) + " " + std::to_string(x) + " 0 0 1 0 0 0 1 0 0 0 1 " + name + "\n";
}

using Directions = std::array<Vec3, ModelExtent::kDirections>;

// The least along x, -x, y and -y are the least x, the greatest x negated,
// the least y and the greatest y negated.
constexpr Directions kAxes = {{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}}};

ModelExtent along(const Directions& directions)
{
    ModelExtent extent;
    extent.measured = true;
    for (int k = 0; k < ModelExtent::kDirections; ++k) {
        extent.directions[k][0] = directions[k].x;
        extent.directions[k][1] = directions[k].y;
        extent.directions[k][2] = directions[k].z;
        // A start far above any reach measured in the tests, so the first point replaces it. A
        // value still at 1e6 means that nothing was measured.
        extent.least[k] = 1e6f;
    }
    return extent;
}

void expectLeast(const ModelExtent& extent, const std::array<float, ModelExtent::kDirections>& least)
{
    for (int k = 0; k < ModelExtent::kDirections; ++k)
        EXPECT_NEAR(extent.least[k], least[k], 1e-3) << "direction " << k;
}

// A model folder beside a small library, read in check mode.
class CheckResolutionTest : public testing::Test {
protected:
    void SetUp() override
    {
        reader.search.ldrawDir = dir.file("lib");
        reader.enterCheckMode();
    }

    // Returns the path to pass to resolve. Files written by part go to the library folder instead
    // and are reached only through a placement.
    std::string model(const std::string& name, const std::string& text) { return dir.write("model/" + name, text); }
    void part(const std::string& name, const std::string& text) { dir.write("lib/parts/" + name, text); }

    struct Resolved {
        Resolution status;
        std::string output;
    };
    Resolved resolve(const std::string& path)
    {
        // Setting a model succeeds even when its file does not exist; that shows only in the
        // status from resolveModel. The reader and walk are shared by the calls within a test, so
        // entries and recorded names carry over, while the output is that of the latest call.
        EXPECT_TRUE(setModel(reader.context, path));
        Resolution status = resolveModel(reader.context, walk);
        return {status, reader.output()};
    }

    PartEntry* entry(const char* name) { return &reader.entry(name); }

    test::TempDir dir;
    test::ReaderBench reader;
    // Collects file names in the order the walk reports them, with a blank after each, so
    // comparing one string checks both order and repetition.
    test::RecordingWalk walk;
};

TEST_F(CheckResolutionTest, EachFileIsReadOnceAndItsLinesReleased)
{
    std::string text = "0 Car\n";
    // Twenty placements in upper case lead to one entry under the lower case name. Its bad line is
    // therefore reported once, not twenty times.
    for (int i = 0; i < 20; ++i)
        text += placing("3001.DAT", 4, 20 * i);
    std::string path = model("car.dat", text);
    part("3001.dat", "0 Brick\nnot a line\n" + placing("s\\3001s01.dat"));
    dir.write("lib/parts/s/3001s01.dat", "3 16 0 0 0 1 0 0 0 1 0\n");

    Resolved resolved = resolve(path);
    EXPECT_EQ(resolved.status, Resolution::Resolved);
    EXPECT_EQ(resolved.output, "Car\nSKIPPING \"3001.dat\" Line 2: Bad line: not a line\n");
    PartEntry& brick = *entry("3001.dat");
    EXPECT_TRUE(brick.resolved);
    EXPECT_TRUE(brick.fromParts);
    EXPECT_TRUE(brick.lines.empty());
    // The backslash in the reference leads to the file in the s folder, while the entry keeps the
    // name as it was written.
    EXPECT_TRUE(entry("s\\3001s01.dat")->fromParts);
    EXPECT_EQ(reader.parts.model().name, "car.dat");
    EXPECT_TRUE(reader.parts.model().lines.empty());
    EXPECT_FALSE(reader.parts.model().fromParts);
    EXPECT_EQ(reader.search.modelDirectory, dir.file("model/"));
    // Deepest first, each once.
    EXPECT_EQ(walk.completed, "s\\3001s01.dat 3001.dat car.dat ");
}

TEST_F(CheckResolutionTest, MissingFilesAreReportedOnce)
{
    std::string path = model("m.dat", placing("gone.dat") + placing("sub.dat") + placing("gone.dat", 16, 20));
    part("sub.dat", placing("gone.dat") + placing("other.dat"));
    Resolved resolved = resolve(path);
    EXPECT_EQ(resolved.status, Resolution::Resolved);
    // gone.dat is placed three times, twice by m.dat and once by sub.dat, but only the first
    // reference is reported.
    EXPECT_EQ(resolved.output,
              "Could not find gone.dat referenced by m.dat\nCould not find other.dat referenced by sub.dat\n");
    PartEntry& gone = *entry("gone.dat");
    // A missing file is settled as read, resolved and empty, so later references find a finished
    // entry. If resolving stayed set, the next placement would look like a recursion.
    EXPECT_TRUE(gone.empty && gone.read && gone.resolved);
    EXPECT_FALSE(gone.resolving);

    EXPECT_EQ(walk.unread, "gone.dat other.dat ");
    EXPECT_EQ(resolve(dir.file("model/none.dat")).status, Resolution::NotRead);
}

TEST_F(CheckResolutionTest, MissingModel)
{
    Resolved resolved = resolve(dir.file("model/none.dat"));
    EXPECT_EQ(resolved.status, Resolution::NotRead);
    // The model has no file that refers to it, so the message names "*" in that place.
    EXPECT_EQ(resolved.output, "Could not find none.dat referenced by *\n");
}

TEST_F(CheckResolutionTest, RecursionIsReportedAlongThePathBackToTheModel)
{
    std::string path = model("m.dat", placing("sub.dat"));
    part("sub.dat", placing("deeper.dat"));
    part("deeper.dat", placing("m.dat"));
    Resolved resolved = resolve(path);
    EXPECT_EQ(resolved.status, Resolution::Recursion);
    // The first line names the file met again, and the others climb from the file that placed it
    // back to the model: deeper.dat, sub.dat, m.dat.
    EXPECT_EQ(resolved.output,
              "Recursive references: m.dat\nreferenced by deeper.dat\nreferenced by sub.dat\nreferenced by m.dat\n");
    for (const char* name : {"m.dat", "sub.dat", "deeper.dat"}) {
        // The walk stops at the loop, so the files on its path stay marked as resolving. Their
        // lines are released all the same, and none of them is reported as completed.
        EXPECT_TRUE(entry(name)->resolving) << name;
        EXPECT_TRUE(entry(name)->lines.empty()) << name;
    }
    EXPECT_EQ(walk.completed, "");
}

// The first section of a model is the model itself: a section that places
// it by its FILE name (in any letter case) loops back to the model.
TEST_F(CheckResolutionTest, FirstSectionIsFoundByItsName)
{
    std::string path = model("m.mpd", "0 FILE Main.LDR\n" + placing("sub.ldr") + "0 FILE sub.ldr\n" +
                                          placing("main.ldr") + "0 FILE main.ldr\n");
    Resolved resolved = resolve(path);
    EXPECT_EQ(resolved.status, Resolution::Recursion);
    EXPECT_EQ(resolved.output, "SKIPPING \"m.mpd\" Line 5: FILE main.ldr already read: 0 FILE main.ldr\n"
                               "Recursive references: m.mpd\nreferenced by sub.ldr\nreferenced by m.mpd\n");
    // Forgotten with the model.
    std::string next = model("n.ldr", placing("main.ldr"));
    EXPECT_EQ(resolve(next).output, "Could not find main.ldr referenced by n.ldr\n");
}

TEST_F(CheckResolutionTest, FileThatIncludesItself)
{
    // The first placement already ends the walk, so the second adds no further report.
    Resolved resolved = resolve(model("self.dat", placing("self.dat") + placing("self.dat", 16, 20)));
    EXPECT_EQ(resolved.status, Resolution::Recursion);
    EXPECT_EQ(resolved.output, "Recursive references: self.dat\nreferenced by self.dat\n");
}

TEST_F(CheckResolutionTest, FilesBelowTheModelAreCheckedSilently)
{
    const std::string faults = "0 Title\n3 4 0 0 0 0 0 0 1 1 1\n3 16 0 0 0 1 0 0 0 1 0\n3 16 0 0 0 1 0 0 0 1 0\n";
    part("faulty.dat", faults);
    std::string path = model("m.dat", faults + placing("faulty.dat"));
    Resolved resolved = resolve(path);
    EXPECT_EQ(resolved.output,
              "Title\n"
              "WARNING \"m.dat\" Line 2: Identical vertices: 3 4 0 0 0 0 0 0 1 1 1\n"
              "WARNING \"m.dat\" Line 4: Identical to a previous line: 3 16 0 0 0 1 0 0 0 1 0\n");
    // Silence for the files below the model must not outlast the walk, or the next model would
    // lose its warnings.
    EXPECT_EQ(reader.settings.warningLevel, 1);
}

TEST_F(CheckResolutionTest, MultiFileModelResolvesItsSections)
{
    // Nothing places unused.ldr, so that section stays unresolved and the missing gone.dat inside
    // it is not reported. The part inside the TRANSLATE block of sub.ldr is still followed.
    std::string path = model("set.mpd",
                             "0 FILE main.ldr\n" + placing("sub.ldr") + placing("3001.dat") +
                                 "0 FILE sub.ldr\n0 TRANSLATE 0 -24 0\n" + placing("3001.dat") +
                                 "0 TRANSLATE END\n0 FILE unused.ldr\n" + placing("gone.dat"));
    part("3001.dat", "3 16 0 0 0 1 0 0 0 1 0\n");
    Resolved resolved = resolve(path);
    EXPECT_EQ(resolved.status, Resolution::Resolved);
    EXPECT_EQ(resolved.output, "");
    EXPECT_TRUE(entry("sub.ldr")->resolved);
    EXPECT_TRUE(entry("sub.ldr")->lines.empty());
    EXPECT_TRUE(entry("3001.dat")->resolved);
    EXPECT_FALSE(entry("unused.ldr")->resolved);
}

TEST_F(CheckResolutionTest, LibraryFilesStayLoadedFromOneModelToTheNext)
{
    part("3001.dat", "0 Brick\nnot a line\n3 16 0 0 0 1 0 0 0 1 0\n");
    std::string first = model("a.dat", placing("3001.dat") + placing("local.dat"));
    std::string second = model("b.dat", placing("3001.dat") + placing("local.dat"));
    // Written beside the models, not in the library, so it is read again for the second model and
    // its bad line reported again. The library's 3001.dat stays loaded and is silent the second
    // time.
    model("local.dat", "0 Local\nnot a line\n");

    Resolved one = resolve(first);
    EXPECT_EQ(one.output,
              "SKIPPING \"3001.dat\" Line 2: Bad line: not a line\nSKIPPING \"local.dat\" Line 2: Bad line: not a line\n");
    Resolved two = resolve(second);
    EXPECT_EQ(two.output, "SKIPPING \"local.dat\" Line 2: Bad line: not a line\n");
    EXPECT_EQ(reader.parts.model().name, "b.dat");
}

// The walk keeps a stack of its own: 200,000 sections that each place the
// next, and blocks nested as deep, need no more than the thread's stack.
TEST_F(CheckResolutionTest, DeepChainsAndNestedBlocks)
{
    // A chain of separate library files, c0.dat to c500.dat, where each one places the next and
    // the last holds a triangle.
    const int depth = 500;
    for (int i = 0; i < depth; ++i)
        part("c" + std::to_string(i) + ".dat", placing("c" + std::to_string(i + 1) + ".dat"));
    part("c" + std::to_string(depth) + ".dat", "3 16 0 0 0 1 0 0 0 1 0\n");
    const int sections = 200000;
    std::string text;
    for (int i = 0; i < sections; ++i)
        text += "0 FILE s" + std::to_string(i) + ".ldr\n" + placing("s" + std::to_string(i + 1) + ".ldr");
    // The last section wraps its placement of c0.dat in 200,000 open blocks, so the walk has to go
    // through the sections, then the blocks, then the files before anything can complete.
    text += "0 FILE s" + std::to_string(sections) + ".ldr\n";
    for (int i = 0; i < sections; ++i)
        text += "0 ROTATE 1 0 1 0\n";
    text += placing("c0.dat");
    for (int i = 0; i < sections; ++i)
        text += "0 ROTATE END\n";
    std::string path = model("deep.mpd", text);

    Resolved resolved = resolve(path);
    EXPECT_EQ(resolved.status, Resolution::Resolved);
    EXPECT_EQ(resolved.output, "");
    EXPECT_TRUE(entry("c500.dat")->resolved);
    // The model is s0, so the last section being resolved shows that the walk went down the whole
    // chain.
    EXPECT_TRUE(entry(("s" + std::to_string(sections) + ".ldr").c_str())->resolved);
}

// What stands in for a file settles it without reading; boxes and the
// extent of the model are measured only for a user that asks for them.
TEST_F(CheckResolutionTest, StandInsBoxesAndExtent)
{
    part("plain.dat", "3 4 0 0 0 1 0 0 0 1 0\n");
    part("nothing.dat", "3 4 0 0 0 1000 0 0 0 1000 0\n");
    part("known.dat", "3 4 0 0 0 1000 0 0 0 1000 0\n");
    std::string path = model("m.dat", placing("plain.dat") + placing("nothing.dat") + placing("known.dat", 16, 50) +
                                          "0 TRANSLATE 0 -10 0\n2 24 0 0 0 1 0 0\n0 TRANSLATE END\n");
    walk.standIns["nothing.dat"] = {StandIn::Nothing, {}};
    walk.standIns["known.dat"] = {StandIn::Equivalent, {{-1, -2, -3}, {1, 2, 3}}};
    walk.measuring = true;
    walk.modelExtent = along(kAxes);
    reader.settings.storedLineTypes = reader.settings.keptLineTypes;  // the faces it measures

    EXPECT_EQ(resolve(path).status, Resolution::Resolved);
    EXPECT_TRUE(entry("nothing.dat")->empty && entry("nothing.dat")->read);
    EXPECT_FALSE(entry("known.dat")->fromParts);  // never opened
    EXPECT_EQ(entry("known.dat")->box.max.z, 3);
    const BoundingBox& box = reader.parts.model().box;
    EXPECT_EQ(box.min.x, 0);
    EXPECT_EQ(box.max.x, 51);
    EXPECT_EQ(box.min.y, -10);
    // The corners of the three boxes the model places, the block's moved.
    expectLeast(walk.modelExtent, {0, -51, -10, -2});
    // A block completes like a file, under a name of its own and before the file that holds it. A
    // file replaced by nothing is not reported as completed.
    EXPECT_EQ(walk.completed, "plain.dat known.dat QnTransf0 m.dat ");
}

// Fills the rows from the top, at most four. For a drawn line they are its points; for a
// placement, rows 0 to 2 are the matrix and row 3 is the position.
LineGeometry vertices(std::initializer_list<Vec3> given)
{
    LineGeometry m;
    int r = 0;
    for (const Vec3& row : given)
        m.row[r++] = row;
    return m;
}

// The placement with matrix diag(sx, sy, sz) at (x, y, z).
LineGeometry placement(float sx, float sy, float sz, float x, float y, float z)
{
    return vertices({{sx, 0, 0}, {0, sy, 0}, {0, 0, sz}, {x, y, z}});
}

class ComputeBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        brick.fromParts = true;
        brick.box = {{-10, 0, -10}, {10, 24, 10}};
        nothing.empty = true;
        // A box far from everything else on an entry marked empty: if empty parts were counted,
        // the results would jump to 1000 or more.
        nothing.box = {{1000, 1000, 1000}, {2000, 2000, 2000}};
    }

    // Index of the line added; a reference to it would not last the next add.
    size_t add(PartEntry& entry, int type, const LineGeometry& m, PartEntry* part = nullptr)
    {
        LineRecord record;
        record.type = int16_t(type);
        record.m = m;
        // Only a placement refers to another entry, so the part is set for type 1 alone.
        if (type == 1)
            record.part = part;
        EXPECT_TRUE(appendLine(entry, record, ""));
        return entry.lines.size() - 1;
    }

    // Given to computeBox, this lets a sub-model keep an outline; with null none is kept. It is
    // declared before the entries and so destroyed after them.
    Arena outlines;
    PartEntry brick, nothing, model;
};

TEST_F(ComputeBoxTest, VerticesAndTheCornersOfPlacedBoxes)
{
    size_t mirrored = add(model, 1, placement(-1, 1, 1, 100, 0, 0), &brick);
    size_t scaled = add(model, 1, placement(2, 2, 2, 0, 0, 0), &brick);
    add(model, 1, placement(1, 1, 1, 0, 0, 0), &nothing);
    // A conditional line is never drawn: neither its end points nor its
    // control points bound the file.
    add(model, 5, vertices({{0, -5, 0}, {0, -6, 0}, {500, 500, 500}, {-500, -500, -500}}));
    add(model, 2, vertices({{0, 0, -30}, {1, 1, 1}}));
    add(model, 0, LineGeometry());

    computeBox(model, nullptr, &outlines);
    EXPECT_FALSE(model.empty);
    // The mirrored brick spans x from 100 - 10 = 90 to 110, the doubled one x from -20 to 20 and y
    // from 0 to 48, and the plain line gives z = -30.
    test::expectBox(model.box, {-20, 0, -30}, {110, 48, 20});
    // A mirrored placement has determinant -1 and still counts as unit, since its size is
    // unchanged. Doubling the three axes gives 8, which does not.
    EXPECT_TRUE(model.lines[mirrored].unitDeterminant);
    EXPECT_FALSE(model.lines[scaled].unitDeterminant);
}

TEST_F(ComputeBoxTest, UnitDeterminantOnlyForLibraryPartsPlacedOutsideTheLibrary)
{
    // The two determinants, 1.005 and 1.0101, lie on either side of the tolerance, so a change of
    // the limit beyond either value fails here.
    const LineGeometry nearlyUnit = placement(1.005f, 1, 1, 0, 0, 0);
    const LineGeometry justOutside = placement(1.0101f, 1, 1, 0, 0, 0);
    PartEntry library;
    library.fromParts = true;
    size_t inLibrary = add(library, 1, nearlyUnit, &brick);
    size_t near = add(model, 1, nearlyUnit, &brick);
    size_t outside = add(model, 1, justOutside, &brick);
    PartEntry subModel;
    size_t notAPart = add(model, 1, nearlyUnit, &subModel);

    computeBox(library, nullptr, &outlines);
    computeBox(model, nullptr, &outlines);
    EXPECT_FALSE(library.lines[inLibrary].unitDeterminant);
    EXPECT_TRUE(model.lines[near].unitDeterminant);
    EXPECT_FALSE(model.lines[outside].unitDeterminant);
    EXPECT_FALSE(model.lines[notAPart].unitDeterminant);
}

TEST_F(ComputeBoxTest, FileOfEmptyPlacementsCommentsAndConditionalLinesIsEmpty)
{
    add(model, 0, LineGeometry());
    add(model, 1, placement(1, 1, 1, 0, 0, 0), &nothing);
    add(model, 5, vertices({{0, -5, 0}, {0, -6, 0}, {1, 0, 0}, {-1, 0, 0}}));
    // An old box is left in place to show that computeBox starts afresh. The empty result has its
    // least above its greatest, so any point added to it would replace both.
    model.box = brick.box;
    computeBox(model, nullptr, &outlines);
    EXPECT_TRUE(model.empty);
    test::expectBox(model.box, {1e16f, 1e16f, 1e16f}, {-1e16f, -1e16f, -1e16f});
}

TEST_F(ComputeBoxTest, EveryPointOfTheBoxGoesToTheExtent)
{
    add(model, 1, placement(1, 1, 1, 100, 0, 0), &brick);
    add(model, 3, vertices({{0, -5, 0}, {1, 0, 0}, {0, 0, -3}}));
    ModelExtent extent = along(kAxes);
    computeBox(model, &extent, &outlines);
    // The brick reaches furthest along x and y, the triangle the other ways.
    expectLeast(extent, {0, -110, -5, -24});

    ModelExtent unmeasured = along(kAxes);
    // With measured off, the extent must keep its starting values although the box is still
    // computed.
    unmeasured.measured = false;
    computeBox(model, &unmeasured, &outlines);
    expectLeast(unmeasured, {1e6f, 1e6f, 1e6f, 1e6f});
}

// Every placed corner of a box, one by one, as the box and the extent once
// took them; the shortcuts for aligned placements must come out bit for bit
// the same.
struct EveryCorner {
    BoundingBox box{{1e16f, 1e16f, 1e16f}, {-1e16f, -1e16f, -1e16f}};
    float least[ModelExtent::kDirections] = {1e6f, 1e6f, 1e6f, 1e6f};

    EveryCorner(const BoundingBox& placedBox, const LineGeometry& m, const Directions& directions)
    {
        // The bits of k pick the greatest or the least on x, y and z: k = 5 takes the greatest x,
        // the least y and the greatest z. The order matters for zeros, because std::min keeps its
        // first argument when 0 meets -0, so the corner that comes first decides the sign.
        for (int k = 0; k < 8; ++k) {
            Vec4 corner{{k & 1 ? placedBox.max.x : placedBox.min.x, k & 2 ? placedBox.max.y : placedBox.min.y,
                         k & 4 ? placedBox.max.z : placedBox.min.z},
                        1};
            Vec4 p;
            transformPoint(p, test::placementOf(m), corner);
            extendBox(p, box);
            for (int d = 0; d < ModelExtent::kDirections; ++d)
                least[d] = std::min(least[d], float(dot(directions[d], p)));
        }
    }
};

// Comparing bits tells -0 from 0, which == treats as equal, and lets a NaN match an identical NaN,
// which == never does.
uint32_t bitsOf(float f)
{
    return std::bit_cast<uint32_t>(f);
}

void expectSameBits(const BoundingBox& box, const BoundingBox& expected)
{
    const Vec3* corners[2][2] = {{&box.min, &expected.min}, {&box.max, &expected.max}};
    for (const auto& corner : corners)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(bitsOf(component(*corner[0], i)), bitsOf(component(*corner[1], i))) << "axis " << i;
}

TEST_F(ComputeBoxTest, AlignedPlacementsMeasureAsEveryCorner)
{
    // Covers the cases where a shortcut could stray from the full calculation: zeros with a sign,
    // swapped or collapsed axes, and products too small or too large for a float. The turned
    // placement is not aligned and has to give the same result as well.
    const struct {
        const char* what;
        LineGeometry m;
    } placements[] = {
        {"moved", placement(1, 1, 1, 30, -8, 5)},
        {"mirrored at -0", vertices({{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-0.0f, 0, 0}})},
        {"axes swapped, scaled", vertices({{0, 0, 2.5f}, {-1, 0, 0}, {0, -4, 0}, {10, 20, 30}})},
        {"flattened", vertices({{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 7, 0}})},
        {"two axes follow x", vertices({{1, 0, 0}, {-2, 0, 0}, {0, 0, 1}, {0, 0, 0}})},
        {"turned", vertices({{0.707107f, 0, 0.707107f}, {0, 1, 0}, {-0.707107f, 0, 0.707107f}, {3, 4, 5}})},
        {"tiny", placement(1e-25f, 1e-25f, -1e-25f, 0, 0, 0)},
        {"beyond float", placement(1e30f, 1, 1, 0, 0, 0)},
    };
    // Combined with the placements above, these reach the limits of float: 1e-25 times 1e-25
    // rounds to a zero that may carry a sign, and 1e30 times 1e20 overflows.
    const BoundingBox boxes[] = {
        {{-10, 0, -10}, {10, 24, 10}},
        {{-1e-25f, -1e-25f, 0}, {1e-25f, 0, 1e-25f}},  // placed tiny, some round to -0
        {{0, 0, 0}, {0, 0, 0}},
        {{-0.0f, -5, -0.0f}, {0, -0.0f, 3}},
        {{-1e20f, 0, 0}, {1e20f, 1, 1}},
    };
    const Directions directionSets[] = {
        kAxes,
        {{{0.5f, -0.25f, 0.8f}, {-0.3f, 0.6f, 0.1f}, {0.2f, 0.9f, -0.7f}, {-0.6f, -0.6f, -0.6f}}},
        {{{0, 0, 1}, {0, 0, -1}, {1, 1, 0}, {-1, 0, 1}}},
    };
    for (const auto& placed : placements)
        for (const BoundingBox& placedBox : boxes)
            for (const Directions& directions : directionSets) {
                SCOPED_TRACE(placed.what);
                PartEntry part, file;
                part.fromParts = true;
                part.box = placedBox;
                add(file, 1, placed.m, &part);
                ModelExtent extent = along(directions);
                // Nothing places this file, so it needs no outline and gets no arena.
                computeBox(file, &extent, nullptr);

                const EveryCorner expected(placedBox, placed.m, directions);
                expectSameBits(file.box, expected.box);
                for (int k = 0; k < ModelExtent::kDirections; ++k)
                    EXPECT_EQ(bitsOf(extent.least[k]), bitsOf(expected.least[k])) << "direction " << k;
            }
}

// Taken apart, the sub-model's parts reach the extent as if the model placed
// them itself (by placements that round nothing).
TEST_F(ComputeBoxTest, AlignedSubModelsTakenApartReachAsTheirParts)
{
    const LineGeometry inSubModel[] = {
        placement(1, 1, 1, 30, -8, 5),
        vertices({{0, 0, 2.5f}, {-1, 0, 0}, {0, -4, 0}, {10, 20, 30}}),
        vertices({{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 7, 0}}),
        vertices({{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, -24, 0}}),  // touches x = 0 and y = 0
    };
    // These factors, like the numbers in the placements above, are exact in binary. The two ways
    // of measuring can therefore be compared with EXPECT_EQ and no tolerance.
    const Directions directions = {{{0.5f, -0.25f, 0.75f}, {1, 0, 0}, {0, 1, 0}, {-1, -1, -1}}};
    for (const LineGeometry& m : inSubModel) {
        PartEntry subModel, file, direct;
        add(subModel, 1, m, &brick);
        // Has to come before the computeBox of file, which takes the sub-model apart through the
        // outline made here.
        computeBox(subModel, nullptr, &outlines);
        add(file, 1, placement(1, 1, 1, -10, 0, 0), &subModel);
        ModelExtent extent = along(directions);
        computeBox(file, &extent, nullptr);

        LineGeometry moved = m;
        // Joins both placements into one by adding the positions: a part at x = 30 in a sub-model
        // placed at x = -10 ends up at x = 20.
        moved.row[3].x -= 10;
        add(direct, 1, moved, &brick);
        ModelExtent expected = along(directions);
        computeBox(direct, &expected, nullptr);
        for (int k = 0; k < ModelExtent::kDirections; ++k)
            EXPECT_EQ(extent.least[k], expected.least[k]) << "direction " << k;
        test::expectBox(file.box, direct.box.min, direct.box.max);
    }
}

// Turned by 45 degrees about the vertical axis, at (x, y, z).
LineGeometry turned45(float x, float y, float z)
{
    const float c = 0.707107f;
    return vertices({{c, 0, c}, {0, 1, 0}, {-c, 0, c}, {x, y, z}});
}

// A sub-model is measured by the parts inside it, through every placement
// down to the file that places it, not by a box around its box.
class DrawnExtentTest : public ComputeBoxTest {
protected:
    void SetUp() override
    {
        ComputeBoxTest::SetUp();
        // Unequal sides in x and z make a quarter turn visible. With a square brick the swapped
        // sides would measure the same.
        brick.box = {{-40, 0, -20}, {40, 24, 20}};
        add(subModel, 1, turned45(0, 0, 0), &brick);
        computeBox(subModel, nullptr, &outlines);
        // The outline has to exist before the lines go, so this comes after computeBox. It also
        // proves that the tests below do not rely on the lines.
        releaseLines(subModel);  // the outline is what remains of it
    }

    PartEntry subModel;
};

TEST_F(DrawnExtentTest, RotatedSubModelIsMeasuredByItsParts)
{
    // The sub-model's box is that of its part's box, turned.
    EXPECT_NEAR(subModel.box.max.x, 42.4264, 1e-3);
    EXPECT_NEAR(subModel.box.max.z, 42.4264, 1e-3);

    add(model, 1, turned45(0, 0, 0), &subModel);
    ModelExtent extent = along({{{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}}});
    computeBox(model, &extent, nullptr);
    // Turned twice the brick lies across: a box around the turned box would
    // reach 60 on both axes.
    EXPECT_NEAR(model.box.min.x, -20, 1e-3);
    EXPECT_NEAR(model.box.max.x, 20, 1e-3);
    EXPECT_NEAR(model.box.min.z, -40, 1e-3);
    EXPECT_NEAR(model.box.max.z, 40, 1e-3);
    EXPECT_EQ(model.box.max.y, 24);
    expectLeast(extent, {-20, -20, -40, -40});  // as far as the brick's corners
}

TEST_F(DrawnExtentTest, AlignedSubModelKeepsItsBoxAndTheExtentTakesItsParts)
{
    add(model, 1, vertices({{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {100, 0, 0}}), &subModel);
    ModelExtent extent = along({{{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {-1, -1, 0}}});
    computeBox(model, &extent, nullptr);
    // Mirrored, the y and z axes swapped: the corners of the sub-model's box
    // span the box of what it holds, exactly as they always have.
    const BoundingBox& inner = subModel.box;
    const BoundingBox& box = model.box;
    test::expectBox(box, {100 - inner.max.x, inner.min.z, inner.min.y}, {100 - inner.min.x, inner.max.z, inner.max.y});
    // The camera fits the brick's corners, which touch the sides of the box
    // but none of its corners.
    EXPECT_NEAR(extent.least[0], box.min.x, 1e-3);
    EXPECT_NEAR(extent.least[1], box.min.y, 1e-3);
    // The corner of the box would give 100 - 42.4264 - 42.4264, about 15.15, along this diagonal.
    // Staying more than 10 above it shows that the brick's own corners were measured.
    EXPECT_GT(extent.least[2], box.min.x + box.min.y + 10);
    EXPECT_GT(extent.least[3], -box.max.x - box.max.y + 10);
}

TEST_F(DrawnExtentTest, SubModelBeyondTheAllowanceCountsByItsBox)
{
    // A count this large puts the outline over what the model may take apart, so computeBox has to
    // fall back on the sub-model's box.
    subModel.outline->pointCount = std::numeric_limits<uint32_t>::max();
    add(model, 1, turned45(0, 0, 0), &subModel);
    ModelExtent extent = along(kAxes);
    computeBox(model, &extent, nullptr);
    // The box that already reaches 42.4264 is turned again as a box: 0.707107 * (42.4264 +
    // 42.4264) = 60, where the brick itself would reach 20 in x and 40 in z.
    EXPECT_NEAR(model.box.max.x, 60, 1e-3);
    EXPECT_NEAR(model.box.max.z, 60, 1e-3);
    expectLeast(extent, {-60, -60, 0, -24});  // the corners of the sub-model's box
}

TEST_F(DrawnExtentTest, OnlySubModelsKeepAnOutline)
{
    PartEntry library, primitive, placedModel;
    library.fromParts = true;
    primitive.fromPrimitives = true;
    // The three entries hold the same line and get the same arena, so only the flags can decide
    // which of them keeps an outline.
    for (PartEntry* entry : {&library, &primitive, &placedModel}) {
        add(*entry, 1, turned45(0, 0, 0), &brick);
        computeBox(*entry, nullptr, &outlines);
    }
    add(model, 1, turned45(0, 0, 0), &brick);
    computeBox(model, nullptr, nullptr);  // as the model, which nothing places
    EXPECT_FALSE(library.outline);
    EXPECT_FALSE(primitive.outline);
    EXPECT_TRUE(placedModel.outline);
    EXPECT_FALSE(model.outline);
}

// A transform block goes with the lines of the sub-model that holds it; its
// outline stays with the sub-model's.
TEST_F(CheckResolutionTest, BlockInARotatedSubModelIsMeasuredAfterItsLinesAreGone)
{
    part("brick.dat", "4 16 -40 0 -20 40 0 -20 40 24 20 -40 24 20\n");
    // Written to the model folder, so it counts as a sub-model and keeps an outline, unlike
    // brick.dat from the library.
    model("inner.ldr", "0 TRANSLATE 0 -100 0\n" + placing("brick.dat") + "0 TRANSLATE END\n");
    std::string path = model("m.ldr", "1 16 0 0 0 0.707107 0 0.707107 0 1 0 -0.707107 0 0.707107 inner.ldr\n");
    walk.measuring = true;
    reader.settings.storedLineTypes = reader.settings.keptLineTypes;  // the faces it measures

    EXPECT_EQ(resolve(path).status, Resolution::Resolved);
    PartEntry& inner = *entry("inner.ldr");
    EXPECT_TRUE(inner.lines.empty());
    // These are ASSERTs because the lines after them go through the pointer and take the first
    // element.
    ASSERT_TRUE(inner.outline);
    ASSERT_EQ(inner.outline->placed().size(), 1u);
    // The one thing placed in inner.ldr is its block, which must have kept an outline of its own
    // for the brick inside it to be measured.
    EXPECT_TRUE(inner.outline->placed()[0].outline);
    const BoundingBox& box = reader.parts.model().box;
    // The brick spans y from 0 to 24, and the block moves it by -100, giving -100 to -76. The turn
    // about the vertical axis leaves these heights alone.
    EXPECT_NEAR(box.min.y, -100, 1e-3);
    EXPECT_NEAR(box.max.y, -76, 1e-3);
    EXPECT_NEAR(box.max.x, 42.4264, 1e-3);
}

}  // namespace
