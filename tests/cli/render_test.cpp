// Every scene Quarn writes must be one that POV-Ray parses and renders: the
// conversion fixtures of the project and the models of the real library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

struct RenderModel {
    std::string testName;
    std::string model;
    std::string ldrawDir;  // empty: the real library, when it is there
};

void PrintTo(const RenderModel& model, std::ostream* out)
{
    *out << model.model;
}

// A fixture's library is the nearest "ldraw" folder beside it or above it;
// files inside such a folder are library files, not models.
void addFixtureModels(std::vector<RenderModel>& models)
{
    const fs::path root = fs::path(QUARN_SOURCE_DIR) / "tests" / "fixtures";
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (it->is_directory() && it->path().filename() == "ldraw") {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || !test::isModelFile(it->path().string()))
            continue;
        std::string ldrawDir;
        for (fs::path dir = it->path().parent_path(); ldrawDir.empty() && dir != root.parent_path();
             dir = dir.parent_path())
            if (fs::is_directory(dir / "ldraw"))
                ldrawDir = (dir / "ldraw").string();
        std::string testName = test::testNameOf("fixture_", fs::relative(it->path(), root).string());
        models.push_back({testName, it->path().string(), ldrawDir});
    }
}

// The real models beside the project, named after their folder and file.
void addSharedModels(std::vector<RenderModel>& models)
{
    std::vector<std::string> shared = test::sharedModels();
    if (shared.empty()) {
        models.push_back({"shared_absent", "", ""});
        return;
    }
    for (const std::string& model : shared) {
        fs::path path(model);
        models.push_back({test::testNameOf(path.parent_path().filename().string() + "_", path.filename()), model, ""});
    }
}

std::vector<RenderModel> renderModels()
{
    std::vector<RenderModel> models;
    addFixtureModels(models);
    addSharedModels(models);
    std::sort(models.begin(), models.end(),
              [](const RenderModel& a, const RenderModel& b) { return a.testName < b.testName; });
    return models;
}

bool povrayAvailable()
{
    return std::system("command -v povray >/dev/null 2>&1") == 0;
}

class Render : public testing::TestWithParam<RenderModel> {};

TEST_P(Render, PovRayRendersTheScene)
{
    const RenderModel& model = GetParam();
    if (model.model.empty())
        GTEST_SKIP() << "the real LDraw library and models (../shared) are absent; they are not rendered";
    if (!povrayAvailable())
        GTEST_SKIP() << "povray is not installed; scenes cannot be rendered";
    std::string ldrawDir = model.ldrawDir.empty() ? test::sharedLdrawDir() : model.ldrawDir;
    if (ldrawDir.empty())
        GTEST_SKIP() << "no LDraw library for " << model.model;

    test::TempDir work;
    test::CliResult conversion = test::runCli({model.model, "scene.pov"}, {{"LDRAWDIR", ldrawDir}}, work.path());
    ASSERT_GE(conversion.exitStatus, 0) << conversion.standardError;
    // Status 1 is a model that failed (its scene holds the markers), not a crash.
    ASSERT_LT(conversion.exitStatus, 2) << "quarn died:\n" << conversion.standardError;
    ASSERT_EQ(conversion.standardError.find("Sanitizer"), std::string::npos) << conversion.standardError;
    ASSERT_TRUE(fs::exists(work.file("scene.pov"))) << conversion.standardError;

    std::string command = "cd '" + work.path() + "' && povray +Iscene.pov +Oscene.png +W80 +H60 -D >render.log 2>&1";
    int status = std::system(command.c_str());
    std::string log = test::readFile(work.file("render.log"));
    EXPECT_EQ(status, 0) << log;
    EXPECT_EQ(log.find("Parse Error"), std::string::npos) << log;
    EXPECT_EQ(log.find("Render Error"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(work.file("scene.png"))) << log;
}

INSTANTIATE_TEST_SUITE_P(Scenes, Render, testing::ValuesIn(renderModels()),
                         [](const testing::TestParamInfo<RenderModel>& p) { return p.param.testName; });

}  // namespace
