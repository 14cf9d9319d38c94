// Whole -lgeo conversions of small models against a stand-in LGEO library:
// the scenes written, the notices on the console, and a POV-Ray render.
#include <gtest/gtest.h>

#include <algorithm>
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
    const char* model;  // base name of the model in the fixtures and of its golden scene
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

std::string scenePath(const test::TempDir& work, const GoldenCase& golden)
{
    return work.file(std::string(golden.model) + ".pov");
}

// Converts one model with -lgeo and the options given; the scene lands in work.
test::CliResult convert(const test::TempDir& work, const GoldenCase& golden, std::vector<std::string> options = {})
{
    test::writeLgeoTables(work.file("lgeo"), standInTables);
    options.insert(options.end(), {"-lgeo", modelsDir + "/" + golden.model + ".ldr", scenePath(work, golden)});
    return test::runCli(options, {{"LDRAWDIR", modelsDir + "/ldraw"}, {"LGEODIR", work.file("lgeo")}});
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

class LgeoGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(LgeoGolden, SceneMatchesItsGoldenFile)
{
    const GoldenCase& golden = GetParam();
    test::TempDir work;
    test::CliResult result = convert(work, golden);
    ASSERT_EQ(result.exitStatus, 0) << result.standardOutput << result.standardError;

    std::string scene = test::readSceneFile(scenePath(work, golden));
    scene = replaceAll(replaceAll(scene, work.path(), "<work>"), sourceDir, "<source>");
    std::string expected = test::readFile(sourceDir + "/tests/golden/lgeo/" + golden.model + ".pov");
    EXPECT_EQ(scene, expected);

    EXPECT_EQ(result.standardOutput, golden.standardOutput);
    std::vector<std::string> messages = linesOf(result.standardError);
    for (const std::string& line : golden.messageLines)
        EXPECT_NE(std::find(messages.begin(), messages.end(), line), messages.end())
            << "missing: " << line << "\n" << result.standardError;
}

// The bounding boxes of quality 0, the default quality, and the stud logos of quality 3.
TEST_P(LgeoGolden, SceneRendersWithPovrayAtEveryQuality)
{
    const GoldenCase& golden = GetParam();
    for (const char* quality : {"-q0", "-q2", "-q3"}) {
        test::TempDir work;
        test::CliResult result = convert(work, golden, {quality});
        ASSERT_EQ(result.exitStatus, 0) << quality << "\n" << result.standardOutput << result.standardError;

        test::RenderResult render = test::renderScene(scenePath(work, golden), {standInLgeoDir});
        if (!render.started)
            GTEST_SKIP() << "povray could not be started; the scene cannot be rendered";
        EXPECT_EQ(render.exitStatus, 0) << quality << "\n" << render.log;
        EXPECT_EQ(test::firstRenderError(render.log), "") << quality << "\n" << render.log;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Models, LgeoGolden,
    testing::Values(
        GoldenCase{"lgeo_brick", "", {"Using LGEO: 3 parts, 4 colors, 1 patterns", "LGEO parts: 1 (100%)"}},
        GoldenCase{"lgeo_pattern", "", {"LGEO parts: 1 (100%)"}},
        GoldenCase{"lgeo_slope", "", {"LGEO parts: 1 (100%)"}},
        GoldenCase{"lgeo_stud", "Not in LGEO: 3003.dat Brick  2 x  2\n", {"LGEO parts: 0 (0%)"}},
        // The studs below the LGEO brick are declared only when the other brick needs them.
        GoldenCase{"lgeo_shared_studs", "Not in LGEO: 3003.dat Brick  2 x  2\n", {"LGEO parts: 1 (50%)"}},
        // A direct colour is not reported: only numbers below 512 are LGEO's to know.
        GoldenCase{"lgeo_missing_color", "Color 14 not defined in lg_color.inc\n", {"LGEO parts: 1 (100%)"}}),
    [](const testing::TestParamInfo<GoldenCase>& param) { return std::string(param.param.model); });

}  // namespace
