#include <gtest/gtest.h>

#include "support/large_stack.h"
#include "support/reader_fixture.h"
#include "support/test_support.h"

namespace {

std::string placing(const std::string& name, int color = 16, int x = 0)
{
    return "1 " + std::to_string(color) + " " + std::to_string(x) + " 0 0 1 0 0 0 1 0 0 0 1 " + name + "\n";
}

// A model folder beside a small library, read in check mode.
class CheckResolutionTest : public testing::Test {
protected:
    void SetUp() override
    {
        run->libraries.ldrawDir = dir.file("lib");
        test::enterCheckMode(*run);
    }

    std::string model(const std::string& name, const std::string& text) { return dir.write("model/" + name, text); }
    void part(const std::string& name, const std::string& text) { dir.write("lib/parts/" + name, text); }

    struct Resolved {
        int status;
        std::string output;
    };
    Resolved resolve(const std::string& path)
    {
        test::StdoutCapture capture;
        int status = setModel(*run, path) == 0 ? resolveModel(*run) : -2;
        return {status, capture.take()};
    }

    PartEntry* entry(const char* name) { return findOrAddPart(run->parts, false, name); }

    test::TempDir dir;
    test::ReaderRun run = test::readerRun();
};

TEST_F(CheckResolutionTest, EachFileIsReadOnceAndItsLinesReleased)
{
    std::string text = "0 Car\n";
    for (int i = 0; i < 20; ++i)
        text += placing("3001.DAT", 4, 20 * i);
    std::string path = model("car.dat", text);
    part("3001.dat", "0 Brick\nnot a line\n" + placing("s\\3001s01.dat"));
    dir.write("lib/parts/s/3001s01.dat", "3 16 0 0 0 1 0 0 0 1 0\n");

    Resolved resolved = resolve(path);
    EXPECT_EQ(resolved.status, 0);
    EXPECT_EQ(resolved.output, "Car\nSKIPPING \"3001.dat\" Line 2: Bad line: not a line\n");
    PartEntry& brick = *entry("3001.dat");
    EXPECT_TRUE(brick.resolved);
    EXPECT_TRUE(brick.fromParts);
    EXPECT_EQ(brick.lines, nullptr);
    EXPECT_TRUE(entry("s\\3001s01.dat")->fromParts);
    EXPECT_EQ(run->parts.slots[0].name, "car.dat");
    EXPECT_EQ(run->parts.slots[0].lines, nullptr);
    EXPECT_FALSE(run->parts.slots[0].fromParts);
    EXPECT_EQ(run->search.modelDirectory, dir.file("model/"));
}

TEST_F(CheckResolutionTest, MissingFilesAreReportedOnce)
{
    std::string path = model("m.dat", placing("gone.dat") + placing("sub.dat") + placing("gone.dat", 16, 20));
    part("sub.dat", placing("gone.dat") + placing("other.dat"));
    Resolved resolved = resolve(path);
    EXPECT_EQ(resolved.status, 0);
    EXPECT_EQ(resolved.output,
              "Could not find gone.dat referenced by m.dat\nCould not find other.dat referenced by sub.dat\n");
    PartEntry& gone = *entry("gone.dat");
    EXPECT_TRUE(gone.empty && gone.read && gone.resolved);
    EXPECT_FALSE(gone.resolving);

    EXPECT_EQ(resolve(dir.file("model/none.dat")).status, -1);
}

TEST_F(CheckResolutionTest, MissingModel)
{
    Resolved resolved = resolve(dir.file("model/none.dat"));
    EXPECT_EQ(resolved.status, -1);
    EXPECT_EQ(resolved.output, "Could not find none.dat referenced by *\n");
}

TEST_F(CheckResolutionTest, RecursionIsReportedAlongThePathBackToTheModel)
{
    std::string path = model("m.dat", placing("sub.dat"));
    part("sub.dat", placing("deeper.dat"));
    part("deeper.dat", placing("m.dat"));
    Resolved resolved = resolve(path);
    EXPECT_EQ(resolved.status, -1);
    EXPECT_EQ(resolved.output,
              "Recursive references: m.dat\nreferenced by deeper.dat\nreferenced by sub.dat\nreferenced by m.dat\n");
}

TEST_F(CheckResolutionTest, FileThatIncludesItself)
{
    Resolved resolved = resolve(model("self.dat", placing("self.dat") + placing("self.dat", 16, 20)));
    EXPECT_EQ(resolved.status, -1);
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
    EXPECT_EQ(run->diagnostics.warningLevel, 1);
}

TEST_F(CheckResolutionTest, MultiFileModelResolvesItsSections)
{
    std::string path = model("set.mpd",
                             "0 FILE main.ldr\n" + placing("sub.ldr") + placing("3001.dat") +
                                 "0 FILE sub.ldr\n0 TRANSLATE 0 -24 0\n" + placing("3001.dat") +
                                 "0 TRANSLATE END\n0 FILE unused.ldr\n" + placing("gone.dat"));
    part("3001.dat", "3 16 0 0 0 1 0 0 0 1 0\n");
    Resolved resolved = resolve(path);
    EXPECT_EQ(resolved.status, 0);
    EXPECT_EQ(resolved.output, "");
    EXPECT_TRUE(entry("sub.ldr")->resolved);
    EXPECT_EQ(entry("sub.ldr")->lines, nullptr);
    EXPECT_TRUE(entry("3001.dat")->resolved);
    EXPECT_FALSE(entry("unused.ldr")->resolved);
}

TEST_F(CheckResolutionTest, LibraryFilesStayLoadedFromOneModelToTheNext)
{
    part("3001.dat", "0 Brick\nnot a line\n3 16 0 0 0 1 0 0 0 1 0\n");
    std::string first = model("a.dat", placing("3001.dat") + placing("local.dat"));
    std::string second = model("b.dat", placing("3001.dat") + placing("local.dat"));
    model("local.dat", "0 Local\nnot a line\n");

    Resolved one = resolve(first);
    EXPECT_EQ(one.output,
              "SKIPPING \"3001.dat\" Line 2: Bad line: not a line\nSKIPPING \"local.dat\" Line 2: Bad line: not a line\n");
    Resolved two = resolve(second);
    EXPECT_EQ(two.output, "SKIPPING \"local.dat\" Line 2: Bad line: not a line\n");
    EXPECT_EQ(run->parts.slots[0].name, "b.dat");
}

TEST_F(CheckResolutionTest, DeepChainsAndNestedBlocks)
{
    const int depth = 500;
    for (int i = 0; i < depth; ++i)
        part("c" + std::to_string(i) + ".dat", placing("c" + std::to_string(i + 1) + ".dat"));
    part("c" + std::to_string(depth) + ".dat", "3 16 0 0 0 1 0 0 0 1 0\n");
    std::string blocks;
    for (int i = 0; i < 10000; ++i)
        blocks += "0 ROTATE 1 0 1 0\n";
    blocks += placing("c0.dat");
    for (int i = 0; i < 10000; ++i)
        blocks += "0 ROTATE END\n";
    std::string path = model("deep.dat", blocks);

    test::runOnLargeStack([&] {
        Resolved resolved = resolve(path);
        EXPECT_EQ(resolved.status, 0);
        EXPECT_EQ(resolved.output, "");
        EXPECT_TRUE(entry("c500.dat")->resolved);
    });
}

Transform rows(std::initializer_list<Vec4> given)
{
    Transform m;
    int r = 0;
    for (const Vec4& row : given)
        m.row[r++] = row;
    return m;
}

// The placement with matrix diag(sx, sy, sz) at (x, y, z).
Transform placement(float sx, float sy, float sz, float x, float y, float z)
{
    return rows({{{sx, 0, 0}, x}, {{0, sy, 0}, y}, {{0, 0, sz}, z}, {{0, 0, 0}, 1}});
}

class ComputeBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        brick.fromParts = true;
        brick.box = {{-10, 0, -10}, {10, 24, 10}};
        nothing.empty = true;
        nothing.box = {{1000, 1000, 1000}, {2000, 2000, 2000}};
    }

    LineRecord& add(PartEntry& entry, int type, const Transform& m, PartEntry* part = nullptr)
    {
        LineRecord record;
        record.type = int16_t(type);
        record.m = m;
        record.part = part;
        LineRecord** link = &entry.lines;
        while (*link)
            link = &(*link)->next;
        LineRecord** at = link;
        appendLine(link, record, "");
        return **at;
    }

    test::ReaderRun run = test::readerRun();
    PartEntry brick, nothing, model;
};

void expectBox(const BoundingBox& box, const Vec3& min, const Vec3& max)
{
    EXPECT_EQ(box.min.x, min.x);
    EXPECT_EQ(box.min.y, min.y);
    EXPECT_EQ(box.min.z, min.z);
    EXPECT_EQ(box.max.x, max.x);
    EXPECT_EQ(box.max.y, max.y);
    EXPECT_EQ(box.max.z, max.z);
}

TEST_F(ComputeBoxTest, VerticesAndTheCornersOfPlacedBoxes)
{
    LineRecord& mirrored = add(model, 1, placement(-1, 1, 1, 100, 0, 0), &brick);
    LineRecord& scaled = add(model, 1, placement(2, 2, 2, 0, 0, 0), &brick);
    add(model, 1, placement(1, 1, 1, 0, 0, 0), &nothing);
    add(model, 5, rows({{{0, -5, 0}, 0}, {{0, -6, 0}, 0}, {{500, 500, 500}, 0}, {{-500, -500, -500}, 0}}));
    add(model, 2, rows({{{0, 0, -30}, 0}, {{1, 1, 1}, 0}}));
    add(model, 0, Transform());

    computeBox(*run, model, false);
    EXPECT_FALSE(model.empty);
    expectBox(model.box, {-20, -6, -30}, {110, 48, 20});
    EXPECT_TRUE(mirrored.unitDeterminant);
    EXPECT_FALSE(scaled.unitDeterminant);
    releaseLines(model);
}

TEST_F(ComputeBoxTest, UnitDeterminantOnlyForLibraryPartsPlacedOutsideTheLibrary)
{
    const Transform nearlyUnit = placement(1.005f, 1, 1, 0, 0, 0);
    const Transform justOutside = placement(1.0101f, 1, 1, 0, 0, 0);
    PartEntry library;
    library.fromParts = true;
    LineRecord& inLibrary = add(library, 1, nearlyUnit, &brick);
    LineRecord& near = add(model, 1, nearlyUnit, &brick);
    LineRecord& outside = add(model, 1, justOutside, &brick);
    PartEntry subModel;
    LineRecord& notAPart = add(model, 1, nearlyUnit, &subModel);

    computeBox(*run, library, false);
    computeBox(*run, model, false);
    EXPECT_FALSE(inLibrary.unitDeterminant);
    EXPECT_TRUE(near.unitDeterminant);
    EXPECT_FALSE(outside.unitDeterminant);
    EXPECT_FALSE(notAPart.unitDeterminant);
    releaseLines(library);
    releaseLines(model);
}

TEST_F(ComputeBoxTest, FileOfEmptyPlacementsAndCommentsIsEmpty)
{
    add(model, 0, Transform());
    add(model, 1, placement(1, 1, 1, 0, 0, 0), &nothing);
    model.box = brick.box;
    computeBox(*run, model, false);
    EXPECT_TRUE(model.empty);
    expectBox(model.box, {1e16f, 1e16f, 1e16f}, {-1e16f, -1e16f, -1e16f});
    releaseLines(model);
}

TEST_F(ComputeBoxTest, OnlyTheModelFeedsTheCamera)
{
    CameraState& camera = run->camera;
    camera.cameraMode = 3;
    camera.frustumNormals[0] = {1, 0, 0};
    camera.frustumNormals[1] = {0, 1, 0};
    camera.frustumNormals[2] = {0, 0, 1};
    camera.frustumNormals[3] = {-1, 0, 0};
    for (float& minimum : camera.frustumMinima)
        minimum = 1e6f;
    add(model, 1, placement(1, 1, 1, 100, 0, 0), &brick);
    add(model, 3, rows({{{0, -5, 0}, 0}, {{1, 0, 0}, 0}, {{0, 0, -3}, 0}}));

    computeBox(*run, model, false);
    EXPECT_EQ(camera.frustumMinima[0], 1e6f);
    computeBox(*run, model, true);
    EXPECT_EQ(camera.frustumMinima[0], 0);
    EXPECT_EQ(camera.frustumMinima[1], -5);
    EXPECT_EQ(camera.frustumMinima[2], -10);
    EXPECT_EQ(camera.frustumMinima[3], -110);
    releaseLines(model);
}

}  // namespace
