// Whole -lgeo conversions of small models against a stand-in LGEO library:
// the scenes written (QUARN_UPDATE_GOLDEN=1 writes them anew), the notices on
// the console, and a POV-Ray render.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/lgeo_fixture.h"
#include "support/povray_render.h"
#include "support/test_support.h"

namespace {

const std::string sourceDir = QUARN_SOURCE_DIR;
const std::string modelsDir = sourceDir + "/tests/fixtures/lgeo_models";
const std::string standInLgeoDir = sourceDir + "/tests/fixtures/lgeo";

// What the stand-in library holds: a plain brick, a slope with its _slope
// object, a head whose face is a pattern; colour 14 is missing on purpose.
const test::LgeoTableEntries standInTables = {
    {{3039, 0x01, "lg_3039"}, {3626, 0, "lg_3626"}, {3001, 0, "lg_3001"}},
    {{0, "lg_black"}, {4, "lg_red"}, {7, "lg_grey"}, {36, "lg_clear_red"}},
    {{"3626p01", "lg_smile"}},
};

struct GoldenCase {
    std::string model;  // file of the model in the fixtures; its golden scene has its base name
    const char* standardOutput;             // all of it: the notices about parts and colours
    std::vector<std::string> messageLines;  // expected among the lines on standard error
};

void PrintTo(const GoldenCase& golden, std::ostream* out)
{
    *out << golden.model;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string baseName(const GoldenCase& golden)
{
    return golden.model.substr(0, golden.model.rfind('.'));
}

std::string scenePath(const test::TempDir& work, const GoldenCase& golden)
{
    return work.file(baseName(golden) + ".pov");
}

// The stand-in library as today's LGEO ships it: the same entries as lists
// beside its include files, one of them spelled with an upper-case extension,
// and the pattern table.
void writeListedLibrary(const std::string& folder)
{
    std::filesystem::copy(standInLgeoDir, folder, std::filesystem::copy_options::recursive);
    std::filesystem::rename(folder + "/lg_3001.inc", folder + "/lg_3001.INC");
    std::string elements = "; LDraw\tLGEO\tFlags\r\n";
    for (const test::LgeoElementEntry& element : standInTables.elements)
        elements += std::to_string(element.partNumber) + "\t" + element.lgeoName.substr(3) +
                    (element.flags & 1 ? "\tLS\r\n" : "\tL\r\n");
    std::string colors;
    for (const test::LgeoColorEntry& color : standInTables.colors)
        colors += std::to_string(color.color) + " " + color.texture +
                  (color.texture.starts_with("lg_clear") ? " T\n" : " S\n");
    test::writeFile(folder + "/lg_elements.lst", elements);
    test::writeFile(folder + "/lg_colors.lst", colors);
    test::writeFile(folder + "/L2P_PTRN.TAB", test::patternTableBytes(standInTables.patterns));
}

enum class LgeoKind { Tables, Lists };

// Converts one model with -lgeo and the options given, the LGEO folder at
// work/lgeo; the scene lands in work.
test::CliResult convert(const test::TempDir& work, const GoldenCase& golden, std::vector<std::string> options = {},
                        LgeoKind kind = LgeoKind::Tables)
{
    if (kind == LgeoKind::Tables)
        test::writeLgeoTables(work.file("lgeo"), standInTables);
    else
        writeListedLibrary(work.file("lgeo"));
    options.insert(options.end(), {"-lgeo", modelsDir + "/" + golden.model, scenePath(work, golden)});
    return test::runCli(options, {{"LDRAWDIR", modelsDir + "/ldraw"}, {"LGEODIR", work.file("lgeo")}});
}

bool hasLine(const std::string& text, const std::string& line)
{
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (text.compare(start, end - start, line) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// False when povray could not be started.
bool expectRenders(const std::string& scene, const std::string& context,
                   const std::string& lgeoDir = standInLgeoDir)
{
    test::RenderResult render = test::renderScene(scene, {lgeoDir});
    if (!render.started)
        return false;
    EXPECT_EQ(render.exitStatus, 0) << context << "\n" << render.log;
    EXPECT_EQ(test::firstRenderError(render.log), "") << context << "\n" << render.log;
    return true;
}

const char* const noPovray = "povray could not be started; the scene cannot be rendered";

class LgeoGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(LgeoGolden, SceneMatchesItsGoldenFile)
{
    const GoldenCase& golden = GetParam();
    test::TempDir work;
    test::CliResult result = convert(work, golden);
    ASSERT_EQ(result.exitStatus, 0) << result.standardOutput << result.standardError;

    std::string scene = test::readSceneFile(scenePath(work, golden));
    scene = replaceAll(replaceAll(scene, work.path(), "<work>"), sourceDir, "<source>");
    test::expectGolden(scene, sourceDir + "/tests/golden/lgeo/" + baseName(golden) + ".pov");

    EXPECT_EQ(result.standardOutput, golden.standardOutput);
    for (const std::string& line : golden.messageLines)
        EXPECT_TRUE(hasLine(result.standardError, line)) << "missing: " << line << "\n" << result.standardError;
}

// The lists give the scene of the tables; only the include file is named as
// it is spelled on disk, which POV-Ray needs to find it.
TEST_P(LgeoGolden, ListsGiveTheSameSceneWithIncludesAsSpelledOnDisk)
{
    const GoldenCase& golden = GetParam();
    test::TempDir work;
    test::CliResult result = convert(work, golden, {}, LgeoKind::Lists);
    ASSERT_EQ(result.exitStatus, 0) << result.standardOutput << result.standardError;

    std::string scene = test::readSceneFile(scenePath(work, golden));
    scene = replaceAll(replaceAll(scene, work.path(), "<work>"), sourceDir, "<source>");
    std::string expected = test::readFile(sourceDir + "/tests/golden/lgeo/" + baseName(golden) + ".pov");
    EXPECT_EQ(scene, replaceAll(expected, "#include \"lg_3001.inc\"", "#include \"lg_3001.INC\""));
    EXPECT_EQ(result.standardOutput, golden.standardOutput);
    for (const std::string& line : golden.messageLines)
        EXPECT_TRUE(hasLine(result.standardError, line)) << "missing: " << line << "\n" << result.standardError;

    if (!expectRenders(scenePath(work, golden), "lists", work.file("lgeo")))
        GTEST_SKIP() << noPovray;
}

// Quality 0 shows bounding boxes, 1 the opaque hue of clear colours, 3 the stud logos.
TEST_P(LgeoGolden, SceneRendersWithPovrayAtEveryQuality)
{
    const GoldenCase& golden = GetParam();
    for (const char* quality : {"-q0", "-q1", "-q2", "-q3"}) {
        test::TempDir work;
        test::CliResult result = convert(work, golden, {quality});
        ASSERT_EQ(result.exitStatus, 0) << quality << "\n" << result.standardOutput << result.standardError;

        if (!expectRenders(scenePath(work, golden), quality))
            GTEST_SKIP() << noPovray;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Models, LgeoGolden,
    testing::Values(
        GoldenCase{"lgeo_brick.ldr", "", {"Using LGEO: 3 parts, 4 colors, 1 patterns", "LGEO parts: 1 (100%)"}},
        GoldenCase{"lgeo_pattern.ldr", "", {"LGEO parts: 1 (100%)"}},
        GoldenCase{"lgeo_slope.ldr", "", {"LGEO parts: 1 (100%)"}},
        GoldenCase{"lgeo_stud.ldr", "Not in LGEO: 3003.dat Brick  2 x  2\n", {"LGEO parts: 0 (0%)"}},
        // The studs below the LGEO brick are declared only when the other brick needs them.
        GoldenCase{"lgeo_shared_studs.ldr", "Not in LGEO: 3003.dat Brick  2 x  2\n", {"LGEO parts: 1 (50%)"}},
        // Slopes in the model's colour inside a sub-model carry their slope versions up to the model.
        GoldenCase{"lgeo_slope_submodel.mpd", "", {"LGEO parts: 1 (100%)"}},
        // A direct colour is not reported: only numbers below 512 are LGEO's to know.
        GoldenCase{"lgeo_missing_color.ldr", "Color 14 not defined in lg_color.inc\n", {"LGEO parts: 1 (100%)"}}),
    [](const testing::TestParamInfo<GoldenCase>& param) { return baseName(param.param); });

// The slope versions the model places follow its steps: every step's picture
// parses, the first with no slope at all.
TEST(LgeoSteps, EveryStepsPictureRenders)
{
    test::TempDir work;
    const GoldenCase model{"lgeo_slope_steps.ldr", "", {}};
    test::CliResult result = convert(work, model, {"-i", "-W16", "-H12"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    ASSERT_TRUE(hasLine(result.standardError, "Render its 3 steps with: povray " + work.file("lgeo_slope_steps.ini")))
        << result.standardError;
    std::string scene = test::readFile(scenePath(work, model));
    size_t slopeVersion = scene.find("#declare lgeo__slope__steps_dot_ldr_slope = union {\n#if (QnStep >= 2)\n");
    EXPECT_NE(slopeVersion, std::string::npos) << scene;

    std::string log = work.file("render.log");
    std::string command = "povray '" + work.file("lgeo_slope_steps.ini") + "' +L" + standInLgeoDir + " -D >" + log +
                          " 2>&1";
    if (std::system("command -v povray >/dev/null 2>&1") != 0)
        GTEST_SKIP() << noPovray;
    EXPECT_EQ(std::system(command.c_str()), 0) << test::readFile(log);
    EXPECT_EQ(test::firstRenderError(test::readFile(log)), "") << test::readFile(log);
    EXPECT_EQ(test::filesIn(work.path()),
              (std::vector<std::string>{"lgeo", "lgeo_slope_steps.ini", "lgeo_slope_steps.pov", "lgeo_slope_steps1.png",
                                        "lgeo_slope_steps2.png", "lgeo_slope_steps3.png", "render.log"}));
}

// Real models, whose bricks and slopes the stand-in library replaces among
// parts it lacks, convert and render at the highest quality.
TEST(LgeoRealModels, ConvertAndRenderWithPovray)
{
    std::string ldrawDir = test::sharedLdrawDir();
    if (ldrawDir.empty())
        GTEST_SKIP() << "the shared LDraw library is not there; no real model to convert";
    for (const char* model : {"10029-lunar-lander.ldr", "6080-kings-castle.mpd"}) {
        test::TempDir work;
        test::writeLgeoTables(work.file("lgeo"), standInTables);
        test::CliResult result = test::runCli({"-q3", "-lgeo", ldrawDir + "/models/" + model, work.file("scene.pov")},
                                              {{"LDRAWDIR", ldrawDir}, {"LGEODIR", work.file("lgeo")}});
        ASSERT_EQ(result.exitStatus, 0) << model << "\n" << result.standardError;
        EXPECT_TRUE(hasLine(result.standardError, "LGEO parts: 2 (1%)")) << model << "\n" << result.standardError;

        if (!expectRenders(work.file("scene.pov"), model))
            GTEST_SKIP() << noPovray;
    }
}

// A table fault either stops the run before the scene file exists or only
// shortens its table.
TEST(LgeoTableFaults, StopTheRunOrShortenTheTable)
{
    const std::string elements = test::elementTableBytes(standInTables.elements);
    const std::string colors = test::colorTableBytes(standInTables.colors);
    const std::string patterns = test::patternTableBytes(standInTables.patterns);
    const struct {
        const char* what;
        std::string elementBytes, colorBytes;
        bool colorTablePresent;
        int exitStatus;
        std::string messages;  // the first lines on standard error, <work> for the folder
    } cases[] = {
        {"missing colour table", elements, colors, false, 1,
         "Can't open <work>/lgeo/[../][LGEO/]L2P_COLR.TAB\n*** Abnormal termination.\n"},
        {"empty element table", "", colors, true, 1, "*** Abnormal termination.\n"},
        {"nine-character name", elements + test::elementTableBytes({{3003, 0, "lg_3003xx"}}), colors, true, 1,
         "*** Can only handle 8 char names in L2P_ELMT.TAB\n"},
        {"last colour cut short", elements, colors.substr(0, colors.size() - 1), true, 0,
         "*** Unexpected EOF at entry 3 in L2P_COLR.TAB\nUsing LGEO: 3 parts, 3 colors, 1 patterns\n"},
    };
    for (const auto& c : cases) {
        test::TempDir work;
        work.write("lgeo/L2P_ELMT.TAB", c.elementBytes);
        if (c.colorTablePresent)
            work.write("lgeo/L2P_COLR.TAB", c.colorBytes);
        work.write("lgeo/L2P_PTRN.TAB", patterns);
        std::string scene = work.file("scene.pov");
        test::CliResult result = test::runCli({"-lgeo", modelsDir + "/lgeo_brick.ldr", scene},
                                              {{"LDRAWDIR", modelsDir + "/ldraw"}, {"LGEODIR", work.file("lgeo")}});
        EXPECT_EQ(result.exitStatus, c.exitStatus) << c.what;
        std::string messages = replaceAll(result.standardError, work.path(), "<work>");
        EXPECT_EQ(messages.substr(0, c.messages.size()), c.messages) << c.what;
        EXPECT_EQ(std::filesystem::exists(scene), c.exitStatus == 0) << c.what;
    }
}

}  // namespace
