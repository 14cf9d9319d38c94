/*
 * Converts small LDraw models from a temporary folder and checks what the walk over their files
 * declares, reports and records. A test first writes its model and library files and adjusts the
 * settings or the writer, then calls resolve(), which walks the model and keeps the messages.
 * After that it reads the scene text through declared() and the state of single files through
 * entry(). The reader, writer and scene are shared by the calls within one test, while each test
 * starts with new ones.
 */
#include "driver/scene_walk.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "driver/memory_stats.h"
#include "lgeo/lgeo_tables.h"
#include "pov/scene_writer.h"
#include "support/lgeo_fixture.h"
#include "support/reader_bench.h"
#include "support/scene_bench.h"

namespace {

// Builds an LDraw line of type 1, which places a file: colour, position, an identity matrix and
// the name. placing("box.dat", 4) gives "1 4 0 0 0 1 0 0 0 1 0 0 0 1 box.dat". The default 16 is
// LDraw's number for the colour of whoever places the part.
std::string placing(const std::string& name, int color = 16, int x = 0)
{
    return "1 " + std::to_string(color) + " " + std::to_string(x) + " 0 0 1 0 0 0 1 0 0 0 1 " + name + "\n";
}

// A model folder beside a small library, converted into a scene held in memory.
class SceneWalkTest : public testing::Test {
protected:
    void SetUp() override { reader.search.ldrawDir = dir.file("lib"); }

    // The file name is fixed, which is why the model shows up as m_dot_dat in the scene and as
    // m.dat in the messages. A second call in the same test would write to the same path.
    std::string model(const std::string& text) { return dir.write("model/m.dat", text); }
    void library(const std::string& path, const std::string& text) { dir.write("lib/" + path, text); }

    // Walks the model at the path and returns how that went. The walk is new for each call, but
    // the reader and writer go on from the call before; output is replaced, so it must be checked
    // before the next call.
    Resolution resolve(const std::string& path)
    {
        EXPECT_TRUE(setModel(reader.context, path));
        SceneWalk walk(writer, memory);
        Resolution resolution = resolveModel(reader.context, walk);
        output = reader.output();
        return resolution;
    }

    // The objects declared, in the order of the scene (the materials left out).
    std::string declared()
    {
        std::string names, text = scene.text();
        // The search goes on one character past the last match, otherwise it would find the same
        // declaration forever.
        for (size_t at = text.find("#declare "); at != std::string::npos; at = text.find("#declare ", at + 1)) {
            // 9 is the length of "#declare " with its blank, so start is the first letter of the
            // name, which runs to the next blank.
            size_t start = at + 9;
            std::string name = text.substr(start, text.find(' ', start) - start);
            // rfind with position 0 can match only at the very start, so this tests for a prefix.
            // Each name kept is followed by one blank, the last one too, hence the blank at the
            // end of the expected strings.
            if (name.rfind("Color", 0) != 0)
                names += name + " ";
        }
        return names;
    }

    // The name is spelled as in the line that places the file, backslash included, as in
    // "s\\3001s01.dat".
    PartEntry& entry(const char* name) { return reader.entry(name); }

    // The order of these members matters: the writer is built from the scene, settings, messages
    // and reader, so they must be declared before it, and they also outlive it.
    test::TempDir dir;
    test::ReaderBench reader;
    // Tests change this after the writer has been built, so the writer must see later changes, not
    // the values of its construction.
    SceneSettings settings;
    test::MemoryScene scene;
    test::MemoryFile messages;
    MemoryStats memory;
    LgeoTables lgeo;
    // Standard output is the reader's, as in the program.
    SceneWriter writer{scene.output(), "test.pov", messages.file(), reader.printed.file(), settings, reader.palette,
                       reader.usedColors, nullptr, 0, {}, {}, {}, 0};
    std::string output;
};

TEST_F(SceneWalkTest, SubFilesAreDeclaredOnceBeforeTheFilesThatUseThem)
{
    // stud.dat is placed but never written to the library. It still has to be declared without a
    // message, because it is a primitive that gets substituted.
    library("parts/3001.dat", "3 16 0 0 0 1 0 0 0 1 0\n" + placing("stud.dat") + placing("s\\3001s01.dat"));
    library("parts/s/3001s01.dat", "4 16 0 0 0 1 0 0 1 1 0 0 1 0\n");
    std::string text = placing("box.dat", 4);
    // Twenty placements of the same brick must lead to a single declaration.
    for (int i = 0; i < 20; ++i)
        text += placing("3001.dat", 4, 20 * i);
    dir.write("model/box.dat", "3 1 0 0 0 1 0 0 0 1 0\n");

    EXPECT_EQ(resolve(model(text)), Resolution::Resolved);
    EXPECT_EQ(output, "");
    // Follows the order of use: the box is placed first, then the brick's two sub-files, the
    // brick, and the model last. In the names a dot becomes _dot_, a backslash _slash_, and a
    // leading digit gets an underscore.
    EXPECT_EQ(declared(), "box_dot_dat stud_dot_dat s_slash_3001s01_dot_dat _3001_dot_dat m_dot_dat ");
    PartEntry& brick = entry("3001.dat");
    EXPECT_TRUE(brick.written && brick.resolved && brick.fromParts);
    // Once a file is written its lines are no longer held, for the model as well as for its parts.
    EXPECT_TRUE(brick.lines.empty());
    EXPECT_TRUE(reader.parts.model().lines.empty());
}

TEST_F(SceneWalkTest, PrimitivesAreSubstitutedUnlessDashP)
{
    // The library file reaches out to 5 where the substituted cylinder has 1, so the box shows
    // which of the two was used.
    library("p/4-4cyli.dat", "3 16 0 0 0 5 0 0 0 5 0\n");
    std::string path = model(placing("4-4cyli.dat"));

    EXPECT_EQ(resolve(path), Resolution::Resolved);
    PartEntry& cylinder = entry("4-4cyli.dat");
    EXPECT_FALSE(cylinder.fromPrimitives);  // never opened
    EXPECT_EQ(cylinder.box.max.y, 1);
    EXPECT_EQ(reader.parts.model().box.max.x, 1);
}

TEST_F(SceneWalkTest, PrimitivesAreReadWithDashP)
{
    library("p/4-4cyli.dat", "3 16 0 0 0 5 0 0 0 5 0\n");
    // Has to be set before resolve(), which decides during the walk whether the file is opened.
    settings.substitutePrimitives = false;
    EXPECT_EQ(resolve(model(placing("4-4cyli.dat"))), Resolution::Resolved);
    EXPECT_TRUE(entry("4-4cyli.dat").fromPrimitives);
    EXPECT_EQ(entry("4-4cyli.dat").box.max.x, 5);
    EXPECT_EQ(reader.parts.model().box.max.x, 5);
}

TEST_F(SceneWalkTest, NeverReadFilesAddNothing)
{
    // The line is 1000 long, so the model's box would show at once if the edge file were read.
    library("p/4-4edge.dat", "2 24 0 0 0 1000 0 0\n");
    library("parts/onlyedges.dat", placing("4-4edge.dat") + placing("studline.dat"));
    std::string path = model("3 4 0 0 0 1 0 0 0 1 0\n" + placing("4-4edge.dat") + placing("onlyedges.dat"));

    EXPECT_EQ(resolve(path), Resolution::Resolved);
    EXPECT_EQ(output, "");
    PartEntry& edge = entry("4-4edge.dat");
    // Marked as read and resolved although it was not opened, so that no later reference tries to
    // load it.
    EXPECT_TRUE(edge.empty && edge.read && edge.resolved);
    EXPECT_FALSE(edge.fromPrimitives);
    EXPECT_TRUE(entry("onlyedges.dat").empty);
    // Just the model's own triangle. onlyedges.dat holds nothing but edge files, so it counts as
    // empty too and gets no declaration.
    test::expectBox(reader.parts.model().box, {0, 0, 0}, {1, 1, 0});
    EXPECT_EQ(declared(), "m_dot_dat ");
}

TEST_F(SceneWalkTest, MissingFileIsReportedOnceAndTheRestConverted)
{
    // gone.dat is placed three times, twice by the model and once by sub.dat, yet a single message
    // is expected, and it names the model.
    library("parts/sub.dat", placing("gone.dat") + "3 4 0 0 0 1 0 0 0 1 0\n");
    std::string path = model(placing("gone.dat") + placing("sub.dat") + placing("gone.dat", 16, 20));
    EXPECT_EQ(resolve(path), Resolution::Resolved);
    EXPECT_EQ(output, "Could not find gone.dat referenced by m.dat\n");
    EXPECT_EQ(declared(), "sub_dot_dat m_dot_dat ");

    // Now the model itself is missing. Nothing refers to it, so the message has * in that place.
    EXPECT_EQ(resolve(dir.file("model/none.dat")), Resolution::NotRead);
    EXPECT_EQ(output, "Could not find none.dat referenced by *\n");
}

TEST_F(SceneWalkTest, TheCameraSeesTheModelAndItsBlocksOnly)
{
    CameraState& camera = writer.camera;
    // Direction 0 measures x and direction 1 measures -y. The least values start far too high so
    // that the first point seen lowers them.
    camera.extent.measured = true;
    camera.extent.directions[0][0] = 1;
    camera.extent.directions[1][1] = -1;
    camera.extent.least[0] = camera.extent.least[1] = 1e6f;
    library("parts/sub.dat", "3 4 0 0 0 1 0 0 0 1 0\n");
    std::string path = model("1 4 1000 0 0 1 0 0 0 1 0 0 0 1 sub.dat\n0 TRANSLATE 100 -50 0\n3 4 500 0 0 501 0 0 500 1 0\n"
                             "0 TRANSLATE END\n");
    EXPECT_EQ(resolve(path), Resolution::Resolved);
    // A block's own points count as they stand in the block.
    EXPECT_EQ(camera.extent.least[0], 500);
    // The highest y is 1, and along -y that is -1.
    EXPECT_EQ(camera.extent.least[1], -1);
    // The box, unlike the extent, does count the block as moved: its x starts at 500 + 100 = 600
    // and its y at -50. The far side, 1001, comes from sub.dat placed at 1000.
    test::expectBox(reader.parts.model().box, {600, -50, 0}, {1001, 1, 0});
}

TEST_F(SceneWalkTest, SubFilesOfAnLgeoPartAreResolvedButNotDeclared)
{
    library("parts/3001.dat", placing("s\\3001s01.dat") + "3 16 0 0 0 1 0 0 0 1 0\n");
    library("parts/s/3001s01.dat", "3 16 0 0 0 5 0 0 0 5 0\n");
    dir.write("model/box.dat", "3 1 0 0 0 1 0 0 0 1 0\n");
    // 3002.dat is known to LGEO but missing from the library.
    std::string path = model(placing("3002.dat") + placing("3001.dat", 4) + placing("box.dat"));
    const std::string lgeoDir = dir.file("lgeo");
    test::writeLgeoTables(lgeoDir, {{{3001, 0, "lg_3001"}, {3002, 0, "lg_3002"}}, {}, {}});
    ASSERT_EQ(loadLgeoTables(lgeo, {lgeoDir, reader.lookup, 0, reader.printed.file(), messages.file()}),
              LgeoLoad::Loaded);
    // Must follow the loading and precede resolve(), as the walk asks the writer whether a part
    // comes from LGEO.
    writer.lgeo = &lgeo;

    EXPECT_EQ(resolve(path), Resolution::Resolved);
    // Compares the first line alone, so further messages do not disturb the test.
    EXPECT_EQ(output.substr(0, output.find('\n') + 1), "Could not find 3002.dat referenced by m.dat\n");
    // box.dat is declared as it is resolved; the model declares 3002.dat itself.
    EXPECT_EQ(declared(), "_3001_dot_dat _3001_dot_dat_clear box_dot_dat _3002_dot_dat _3002_dot_dat_clear m_dot_dat ");
    // Resolved because the box of 3001.dat needs it, not written because the LGEO part replaces
    // its geometry. The 5 checked below comes from this file; the brick's own triangle reaches
    // only 1.
    PartEntry& sub = entry("s\\3001s01.dat");
    EXPECT_TRUE(sub.resolved);
    EXPECT_FALSE(sub.written);
    EXPECT_EQ(entry("3001.dat").box.max.x, 5);
}

// Sections named with blanks that begin with the same word are files of
// their own: each is declared once and placed as often as the model places it.
TEST_F(SceneWalkTest, SectionsThatShareTheirFirstWordAreEachTheirOwn)
{
    // One file with three sections. The first is the model and is declared under the file's name,
    // m.dat, not as Pirate.
    std::string path = model("0 FILE 1713 - Pirate.ldr\n" + placing("1713 - Raft.ldr") +
                             placing("1713 - Palm.ldr", 16, 40) + "0 FILE 1713 - Raft.ldr\n" +
                             "3 4 0 0 0 1 0 0 0 1 0\n0 FILE 1713 - Palm.ldr\n3 2 0 0 0 1 0 0 0 1 0\n");
    EXPECT_EQ(resolve(path), Resolution::Resolved);
    EXPECT_EQ(output, "");
    // Blanks and dashes are spelled out and capitals made small, so the whole name, not its first
    // word, keeps the two apart.
    const std::string raft = "_1713_space__dash__space_raft_dot_ldr";
    const std::string palm = "_1713_space__dash__space_palm_dot_ldr";
    EXPECT_EQ(declared(), raft + " " + palm + " m_dot_dat ");
    std::string text = scene.text();
    // The last three numbers are the position, 0 here and 40 along x for the palm.
    EXPECT_NE(text.find("\tobject { " + raft + " matrix <1,0,0,0,1,0,0,0,1,0,0,0> }\n"), std::string::npos);
    EXPECT_NE(text.find("\tobject { " + palm + " matrix <1,0,0,0,1,0,0,0,1,40,0,0> }\n"), std::string::npos);
}

// No fixed limit stands between a model and its files.
TEST_F(SceneWalkTest, TwoThousandDistinctSubFilesAreEachDeclaredOnce)
{
    constexpr int kFiles = 2000;
    std::string main = "0 FILE main.ldr\n", sections;
    for (int i = 0; i < kFiles; ++i) {
        std::string name = "sub " + std::to_string(i) + ".ldr";
        main += placing(name, 16, i);
        sections += "0 FILE " + name + "\n3 4 0 0 0 1 0 0 0 1 " + std::to_string(i) + "\n";
    }
    EXPECT_EQ(resolve(model(main + sections)), Resolution::Resolved);
    EXPECT_EQ(output, "");
    std::string names = declared();
    EXPECT_NE(names.find("sub_space_0_dot_ldr "), std::string::npos);
    EXPECT_NE(names.find("sub_space_1999_dot_ldr "), std::string::npos);
    // A blank inside a name is written as _space_, so the blanks left are the ones declared()
    // adds, one for each name: 2000 files and the model.
    EXPECT_EQ(size_t(std::count(names.begin(), names.end(), ' ')), size_t(kFiles + 1));
    EXPECT_EQ(reader.parts.slotCount(), kFiles + 1);
}

TEST_F(SceneWalkTest, RecursionFailsTheModel)
{
    // Closes a ring: the model places sub.dat, which places the model again.
    library("parts/sub.dat", placing("m.dat"));
    EXPECT_EQ(resolve(model(placing("sub.dat"))), Resolution::Recursion);
    // The chain is told backwards, from the file met a second time through its callers to its
    // first appearance.
    EXPECT_EQ(output, "Recursive references: m.dat\nreferenced by sub.dat\nreferenced by m.dat\n");
}


}  // namespace
