// Whole scenes of small models, each showing one feature that shapes the part
// declarations, compared with their golden files (QUARN_UPDATE_GOLDEN=1 writes
// them anew) and parsed by POV-Ray.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/povray_render.h"
#include "support/lgeo_fixture.h"
#include "support/test_support.h"

namespace {

const std::string sourceDir = QUARN_SOURCE_DIR;

struct GoldenCase {
    const char* golden;  // tests/golden/parts/<golden>.pov
    const char* model;   // in tests/fixtures/parts
    std::vector<std::string> options;
    bool lgeo;
    const char* message;  // expected on standard error, or empty
};

void PrintTo(const GoldenCase& c, std::ostream* out)
{
    *out << c.golden;
}

// The slope part has a slope version; the brick is not in LGEO, so it keeps
// its meshes and gets LGEO studs.
const test::LgeoTableEntries lgeoTables = {
    {{3039, 1, "lg_3039"}},
    {{4, "lg_red"}, {7, "lg_grey"}, {36, "lg_clear_red"}},
    {},
};

class PartGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(PartGolden, SceneMatchesItsGoldenFileAndParses)
{
    const GoldenCase& c = GetParam();
    test::TempDir work;
    std::filesystem::copy(sourceDir + "/tests/fixtures/parts", work.path(), std::filesystem::copy_options::recursive);
    test::Environment environment = {{"LDRAWDIR", "ldraw"}};
    if (c.lgeo) {
        test::writeLgeoTables(work.file("lgeo"), lgeoTables);
        environment.push_back({"LGEODIR", "lgeo"});
    }
    std::vector<std::string> arguments = c.options;
    arguments.push_back(c.model);

    test::CliResult result = test::runCli(arguments, environment, work.path());
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_NE(result.standardError.find(c.message), std::string::npos) << result.standardError;

    std::string scene = work.file(std::filesystem::path(c.model).stem().string() + ".pov");
    test::expectGolden(test::readSceneFile(scene), sourceDir + "/tests/golden/parts/" + c.golden + ".pov");

    if (!test::povrayAvailable())
        GTEST_SKIP() << "povray is not installed; the scene was not parsed";
    std::string command = "povray +W80 +H60 -D +L" + sourceDir + "/tests/fixtures/lgeo +O" +
                          work.file("render.png") + " " + scene + " >" + work.file("povray.log") + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << test::readFile(work.file("povray.log"));
}

INSTANTIATE_TEST_SUITE_P(
    Features, PartGolden,
    testing::Values(GoldenCase{"meshes", "meshes.ldr", {}, false, ""},
                    GoldenCase{"studs", "studs.ldr", {}, false, ""},
                    GoldenCase{"seams", "seams.ldr", {}, false, ""},
                    GoldenCase{"steps", "steps.ldr", {"-sc"}, false, "Number of steps: 4\n"},
                    GoldenCase{"smooth", "smooth.ldr", {}, false, ""},
                    GoldenCase{"meta", "meta.ldr", {}, false, ""},
                    GoldenCase{"meta_enp", "meta.ldr", {"-enp"}, false, ""},
                    GoldenCase{"slope", "slope.ldr", {"-lgeo"}, true, ""}),
    [](const testing::TestParamInfo<GoldenCase>& param) { return std::string(param.param.golden); });

}  // namespace
