#include <gtest/gtest.h>

#include "support/large_stack.h"
#include "support/lgeo_fixture.h"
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
    std::unique_ptr<::Run> run = test::freshRun();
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
    for (const char* name : {"m.dat", "sub.dat", "deeper.dat"}) {
        EXPECT_TRUE(entry(name)->resolving) << name;
        EXPECT_EQ(entry(name)->lines, nullptr) << name;
    }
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

void expectBox(const BoundingBox& box, const Vec3& min, const Vec3& max)
{
    EXPECT_EQ(box.min.x, min.x);
    EXPECT_EQ(box.min.y, min.y);
    EXPECT_EQ(box.min.z, min.z);
    EXPECT_EQ(box.max.x, max.x);
    EXPECT_EQ(box.max.y, max.y);
    EXPECT_EQ(box.max.z, max.z);
}

// A model folder beside a small library, converted into a scene held in memory.
class ConversionResolutionTest : public testing::Test {
protected:
    void SetUp() override
    {
        run->libraries.ldrawDir = dir.file("lib");
        run->pov = scene.file();
    }

    std::string model(const std::string& text) { return dir.write("model/m.dat", text); }
    void library(const std::string& path, const std::string& text) { dir.write("lib/" + path, text); }

    int resolve(const std::string& path)
    {
        test::StdoutCapture capture;
        int status = setModel(*run, path) == 0 ? resolveModel(*run) : -2;
        output = capture.take();
        return status;
    }

    // The objects declared, in the order of the scene (the materials left out).
    std::string declared()
    {
        std::string names, text = scene.text();
        for (size_t at = text.find("#declare "); at != std::string::npos; at = text.find("#declare ", at + 1)) {
            size_t start = at + 9;
            std::string name = text.substr(start, text.find(' ', start) - start);
            if (name.rfind("Color", 0) != 0)
                names += name + " ";
        }
        return names;
    }

    PartEntry& entry(const char* name) { return *findOrAddPart(run->parts, false, name); }

    test::TempDir dir;
    test::MemoryFile scene;
    std::unique_ptr<::Run> run = test::freshRun();
    std::string output;
};

TEST_F(ConversionResolutionTest, SubFilesAreDeclaredOnceBeforeTheFilesThatUseThem)
{
    library("parts/3001.dat", "3 16 0 0 0 1 0 0 0 1 0\n" + placing("stud.dat") + placing("s\\3001s01.dat"));
    library("parts/s/3001s01.dat", "4 16 0 0 0 1 0 0 1 1 0 0 1 0\n");
    std::string text = placing("box.dat", 4);
    for (int i = 0; i < 20; ++i)
        text += placing("3001.dat", 4, 20 * i);
    dir.write("model/box.dat", "3 1 0 0 0 1 0 0 0 1 0\n");

    EXPECT_EQ(resolve(model(text)), 0);
    EXPECT_EQ(output, "");
    EXPECT_EQ(declared(), "box_dot_dat stud_dot_dat s_slash_3001s01_dot_dat _3001_dot_dat m_dot_dat ");
    PartEntry& brick = entry("3001.dat");
    EXPECT_TRUE(brick.written && brick.resolved && brick.fromParts);
    EXPECT_EQ(brick.lines, nullptr);
    EXPECT_EQ(run->parts.slots[0].lines, nullptr);
}

TEST_F(ConversionResolutionTest, PrimitivesAreSubstitutedUnlessDashP)
{
    library("p/4-4cyli.dat", "3 16 0 0 0 5 0 0 0 5 0\n");
    std::string path = model(placing("4-4cyli.dat"));

    EXPECT_EQ(resolve(path), 0);
    PartEntry& cylinder = entry("4-4cyli.dat");
    EXPECT_FALSE(cylinder.fromPrimitives);  // never opened
    EXPECT_EQ(cylinder.box.max.y, 1);
    EXPECT_EQ(run->parts.slots[0].box.max.x, 1);

    auto noSubstitution = test::freshRun();
    noSubstitution->libraries.ldrawDir = dir.file("lib");
    noSubstitution->pov = scene.file();
    noSubstitution->options.substitutePrimitives = false;
    run = std::move(noSubstitution);
    EXPECT_EQ(resolve(path), 0);
    EXPECT_TRUE(entry("4-4cyli.dat").fromPrimitives);
    EXPECT_EQ(entry("4-4cyli.dat").box.max.x, 5);
    EXPECT_EQ(run->parts.slots[0].box.max.x, 5);
}

TEST_F(ConversionResolutionTest, NeverReadFilesAddNothing)
{
    library("p/4-4edge.dat", "2 24 0 0 0 1000 0 0\n");
    library("parts/onlyedges.dat", placing("4-4edge.dat") + placing("studline.dat"));
    std::string path = model("3 4 0 0 0 1 0 0 0 1 0\n" + placing("4-4edge.dat") + placing("onlyedges.dat"));

    EXPECT_EQ(resolve(path), 0);
    EXPECT_EQ(output, "");
    PartEntry& edge = entry("4-4edge.dat");
    EXPECT_TRUE(edge.empty && edge.read && edge.resolved);
    EXPECT_FALSE(edge.fromPrimitives);
    EXPECT_TRUE(entry("onlyedges.dat").empty);
    expectBox(run->parts.slots[0].box, {0, 0, 0}, {1, 1, 0});
    EXPECT_EQ(declared(), "m_dot_dat ");
}

TEST_F(ConversionResolutionTest, MissingFileIsReportedOnceAndTheRestConverted)
{
    library("parts/sub.dat", placing("gone.dat") + "3 4 0 0 0 1 0 0 0 1 0\n");
    std::string path = model(placing("gone.dat") + placing("sub.dat") + placing("gone.dat", 16, 20));
    EXPECT_EQ(resolve(path), 0);
    EXPECT_EQ(output, "Could not find gone.dat referenced by m.dat\n");
    EXPECT_EQ(declared(), "sub_dot_dat m_dot_dat ");

    EXPECT_EQ(resolve(dir.file("model/none.dat")), -1);
    EXPECT_EQ(output, "Could not find none.dat referenced by *\n");
}

TEST_F(ConversionResolutionTest, TheCameraSeesTheModelAndItsBlocksOnly)
{
    CameraState& camera = run->camera;
    camera.cameraMode = 3;
    camera.frustumNormals[0] = {1, 0, 0};
    camera.frustumNormals[1] = {0, -1, 0};
    camera.frustumMinima[0] = camera.frustumMinima[1] = 1e6f;
    library("parts/sub.dat", "3 4 0 0 0 1 0 0 0 1 0\n");
    std::string path = model("1 4 1000 0 0 1 0 0 0 1 0 0 0 1 sub.dat\n0 TRANSLATE 100 -50 0\n3 4 500 0 0 501 0 0 500 1 0\n"
                             "0 TRANSLATE END\n");
    EXPECT_EQ(resolve(path), 0);
    // A block's own points count as they stand in the block.
    EXPECT_EQ(camera.frustumMinima[0], 500);
    EXPECT_EQ(camera.frustumMinima[1], -1);
    expectBox(run->parts.slots[0].box, {600, -50, 0}, {1001, 1, 0});
}

TEST_F(ConversionResolutionTest, SubFilesOfAnLgeoPartAreResolvedButNotDeclared)
{
    library("parts/3001.dat", placing("s\\3001s01.dat") + "3 16 0 0 0 1 0 0 0 1 0\n");
    library("parts/s/3001s01.dat", "3 16 0 0 0 5 0 0 0 5 0\n");
    dir.write("model/box.dat", "3 1 0 0 0 1 0 0 0 1 0\n");
    // 3002.dat is known to LGEO but missing from the library.
    std::string path = model(placing("3002.dat") + placing("3001.dat", 4) + placing("box.dat"));
    test::MemoryFile messages;
    run->options.messageStream = messages.file();
    run->options.useLgeo = true;
    run->libraries.lgeoDir = dir.file("lgeo");
    test::writeLgeoTables(dir.file("lgeo"), {{{3001, 0, "lg_3001"}, {3002, 0, "lg_3002"}}, {}, {}});
    ASSERT_EQ(loadLgeoTables(*run), 0);

    EXPECT_EQ(resolve(path), 0);
    EXPECT_EQ(output.substr(0, output.find('\n') + 1), "Could not find 3002.dat referenced by m.dat\n");
    // box.dat is declared as it is resolved; the model declares 3002.dat itself.
    EXPECT_EQ(declared(), "_3001_dot_dat _3001_dot_dat_clear box_dot_dat _3002_dot_dat _3002_dot_dat_clear m_dot_dat ");
    PartEntry& sub = entry("s\\3001s01.dat");
    EXPECT_TRUE(sub.resolved);
    EXPECT_FALSE(sub.written);
    EXPECT_EQ(entry("3001.dat").box.max.x, 5);
    EXPECT_FALSE(run->resolution.insideLgeoPart);
}

TEST_F(ConversionResolutionTest, RecursionFailsTheModel)
{
    library("parts/sub.dat", placing("m.dat"));
    EXPECT_EQ(resolve(model(placing("sub.dat"))), -1);
    EXPECT_EQ(output, "Recursive references: m.dat\nreferenced by sub.dat\nreferenced by m.dat\n");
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

    std::unique_ptr<::Run> run = test::freshRun();
    PartEntry brick, nothing, model;
};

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
