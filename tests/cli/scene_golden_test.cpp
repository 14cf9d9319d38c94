// Whole scenes of small models, compared with the files under tests/golden/scenes
// (QUARN_UPDATE_GOLDEN=1 writes them anew).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/test_support.h"

namespace {

// Runs the command-line program once for each row of a table and compares the scene it writes with
// a stored file. A row gives the model, the options and the exit status to expect, and its name
// picks the golden file. The conversion happens in a temporary folder, and the scene text comes
// back to the test body for the comparison. Rows that expect status 1 are compared too, so they
// also need a golden file.
struct GoldenScene {
    const char* name;
    const char* model;
    std::vector<std::string> options;
    int exitStatus;
};

// googletest finds this by argument-dependent lookup; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const GoldenScene& scene, std::ostream* out)
{
    *out << scene.name;
}

// A name is also the suffix of the test's name, so it must be unique and hold only letters, digits
// and underscores.
const GoldenScene kScenes[] = {
    {"default", "tower.ldr", {}, 0},
    {"floor", "tower.ldr", {"-f"}, 0},
    {"floor_checkered", "tower.ldr", {"-fc"}, 0},
    {"floor_at", "tower.ldr", {"-f-24"}, 0},
    {"camera_radius", "tower.ldr", {"-cg30,45,500"}, 0},
    {"camera_further", "tower.ldr", {"-cg30,45,-50"}, 0},
    {"camera_coordinates", "tower.ldr", {"-cc0,-500,-500"}, 0},
    {"camera_look_at", "tower.ldr", {"-cla0,0,0", "-cg30,45,500"}, 0},
    {"camera_from_above", "tower.ldr", {"-cg90,0"}, 0},
    {"camera_angle", "tower.ldr", {"-ca40"}, 0},
    {"camera_debug", "tower.ldr", {"-d", "-d"}, 0},
    {"lights_coordinates", "tower.ldr", {"-lc0,-1000,0,4"}, 0},
    {"lights_globe", "tower.ldr", {"-lg45,0,100", "-lg45,0,-100"}, 0},
    {"lights_and_default", "tower.ldr", {"-lc0,-1000,0", "-ld"}, 0},
    {"light_dat", "lamp.ldr", {"-l"}, 0},
    {"photographic", "tower.ldr", {"-r"}, 0},
    {"photographic_on_background", "tower.ldr", {"-r", "-b0,1,0", "-fc", "-lc0,-1000,0,4", "-ld"}, 0},
    {"unused_section", "spare.mpd", {}, 0},
    {"empty_model", "empty.ldr", {}, 1},
    {"recursion", "loop.mpd", {}, 1},
};

const std::string kFixtures = std::string(QUARN_SOURCE_DIR) + "/tests/fixtures/scenes";
// Ends in a slash because the scene's name is appended to it directly.
const std::string kGolden = std::string(QUARN_SOURCE_DIR) + "/tests/golden/scenes/";

// The scene of one case, made in a scratch copy of the fixtures so that every
// path in the header is relative and the same on every machine.
std::string convert(const GoldenScene& scene)
{
    test::TempDir work;
    std::filesystem::copy(kFixtures, work.path(), std::filesystem::copy_options::recursive);
    std::vector<std::string> arguments{scene.model};
    arguments.insert(arguments.end(), scene.options.begin(), scene.options.end());
    test::CliResult result = test::runCli(arguments, {{"LDRAWDIR", "ldraw"}}, work.path());
    EXPECT_EQ(result.exitStatus, scene.exitStatus) << result.standardError;
    // A sanitizer's report fails the case even where status 1 is expected and the exit status
    // alone would not show it.
    EXPECT_EQ(result.standardError.find("Sanitizer"), std::string::npos) << result.standardError;
    // The scene is expected beside the model with the extension replaced: spare.mpd gives
    // spare.pov.
    std::string pov = std::filesystem::path(scene.model).replace_extension(".pov").string();
    return test::readSceneFile(work.file(pov));
}

class SceneGolden : public testing::TestWithParam<GoldenScene> {};

TEST_P(SceneGolden, MatchesTheGoldenFile)
{
    const GoldenScene& scene = GetParam();
    test::expectGolden(convert(scene), kGolden + scene.name + ".pov");
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneGolden, testing::ValuesIn(kScenes),
                         [](const testing::TestParamInfo<GoldenScene>& p) { return std::string(p.param.name); });

}  // namespace
