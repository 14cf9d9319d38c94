// Every scene Quarn writes must be one that POV-Ray parses and renders
// without a warning, and its .ini must make the picture it names at the
// size asked for: the conversion fixtures of the project and the models of
// the real library. The real models fill the picture at every shape, and
// nothing of them is cut by its frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/picture.h"
#include "support/povray_render.h"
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

// The conversion of the model into the scene in work, which may have failed
// as its markers tell, but not died.
test::CliResult convert(const RenderModel& model, const std::string& ldrawDir, const test::TempDir& work,
                        std::vector<std::string> arguments, const std::string& scene)
{
    arguments.insert(arguments.end(), {model.model, scene});
    test::CliInvocation invocation;
    invocation.arguments = arguments;
    invocation.environment = {{"LDRAWDIR", ldrawDir}};
    invocation.workingDirectory = work.path();
    invocation.addressSpaceLimit = test::kUserAddressSpaceLimit;
    test::CliResult conversion = test::runCli(invocation);
    EXPECT_GE(conversion.exitStatus, 0) << conversion.standardError;
    // Status 1 is a model that failed (its scene holds the markers), not a crash.
    EXPECT_LT(conversion.exitStatus, 2) << "quarn died:\n" << conversion.standardError;
    EXPECT_EQ(conversion.standardOutput.find("Out of memory"), std::string::npos) << conversion.standardOutput;
    EXPECT_EQ(conversion.standardError.find("Sanitizer"), std::string::npos) << conversion.standardError;
    return conversion;
}

// POV-Ray in work with the arguments, no errors in its log; the picture it made.
test::Picture render(const test::TempDir& work, const std::string& arguments, const std::string& picturePath)
{
    std::string command = "cd '" + work.path() + "' && povray " + arguments + " -D >render.log 2>&1";
    int status = std::system(command.c_str());
    std::string log = test::readFile(work.file("render.log"));
    EXPECT_EQ(status, 0) << arguments << "\n" << log;
    EXPECT_EQ(log.find("Parse Error"), std::string::npos) << log;
    EXPECT_EQ(log.find("Render Error"), std::string::npos) << log;
    test::Picture picture;
    EXPECT_TRUE(test::readPicture(work.file(picturePath), picture)) << picturePath << "\n" << log;
    return picture;
}

class Render : public testing::TestWithParam<RenderModel> {
protected:
    void SetUp() override
    {
        const RenderModel& model = GetParam();
        if (model.model.empty())
            GTEST_SKIP() << "the real LDraw library and models (../shared) are absent; they are not rendered";
        if (!test::povrayAvailable())
            GTEST_SKIP() << "povray is not installed; scenes cannot be rendered";
        ldrawDir = model.ldrawDir.empty() ? test::sharedLdrawDir() : model.ldrawDir;
        if (ldrawDir.empty())
            GTEST_SKIP() << "no LDraw library for " << model.model;
    }

    std::string ldrawDir;
    test::TempDir work;
};

TEST_P(Render, PovRayRendersTheScene)
{
    test::CliResult conversion = convert(GetParam(), ldrawDir, work, {"-W64", "-H36"}, "scene.pov");
    ASSERT_TRUE(fs::exists(work.file("scene.pov"))) << conversion.standardError;

    // A scene marked as failed has no .ini; it must parse all the same.
    test::Picture picture = render(work, conversion.exitStatus == 0 ? "scene.ini" : "+Iscene.pov +Oscene.png +W64 +H36",
                                   "scene.png");
    EXPECT_EQ(picture.width, 64);
    EXPECT_EQ(picture.height, 36);
    // A scene of markers holds no objects, which POV-Ray warns about.
    if (conversion.exitStatus != 0)
        return;
    std::string log = test::readFile(work.file("render.log"));
    EXPECT_EQ(test::firstSceneWarning(log, "scene.pov"), "") << log;

    // The scene's own switch: without studs it parses as well (a part of a
    // colour of its own beside studs is then a union of one, which POV-Ray
    // warns about).
    std::string text = test::readFile(work.file("scene.pov"));
    const std::string studsOn = "#declare STUDS = 1;";
    ASSERT_NE(text.find(studsOn), std::string::npos);
    test::writeFile(work.file("studs_off.pov"), text.replace(text.find(studsOn), studsOn.size(), "#declare STUDS = 0;"));
    test::RenderResult studsOff = test::renderScene(work.file("studs_off.pov"), {}, 8, 6);
    EXPECT_EQ(studsOff.exitStatus, 0) << studsOff.log;
    EXPECT_EQ(test::firstRenderError(studsOff.log), "") << studsOff.log;
}

// The photographic look parses and renders for every model as well.
TEST_P(Render, PhotographicLookRenders)
{
    test::CliResult conversion = convert(GetParam(), ldrawDir, work, {"-r", "-W64", "-H36"}, "photo.pov");
    if (conversion.exitStatus != 0)
        return;  // a scene of markers, as in the default look
    test::Picture picture = render(work, "photo.ini", "photo.png");
    EXPECT_EQ(picture.width, 64);
    std::string log = test::readFile(work.file("render.log"));
    EXPECT_EQ(test::firstSceneWarning(log, "photo.pov"), "") << log;
}

// The first, a middle and the last step's picture of a model with steps: none
// holds fewer model pixels than the one before, and the last is the whole
// model's picture.
TEST_P(Render, StepPicturesGrowToTheWholeModel)
{
    const std::vector<std::string> picture = {"-W32", "-H24", "-b0,1,0"};
    std::vector<std::string> steps = picture;
    steps.push_back("-i");
    if (convert(GetParam(), ldrawDir, work, steps, "steps.pov").exitStatus != 0)
        return;
    std::string ini = test::readFile(work.file("steps.ini"));
    size_t last = ini.find("Final_Frame=");
    if (last == std::string::npos)
        return;  // one step, one picture
    int count = std::stoi(ini.substr(last + std::strlen("Final_Frame=")));
    ASSERT_EQ(convert(GetParam(), ldrawDir, work, picture, "whole.pov").exitStatus, 0);
    test::Picture whole = render(work, "whole.ini", "whole.png");

    int digits = int(std::to_string(count).size());
    long before = 0;
    test::Picture step;
    for (int frame : {1, (count + 1) / 2, count}) {
        std::string number = std::to_string(frame);
        std::string name = "steps" + std::string(size_t(digits) - number.size(), '0') + number + ".png";
        step = render(work, "steps.ini +SF" + number + " +EF" + number, name);
        std::string log = test::readFile(work.file("render.log"));
        EXPECT_EQ(test::firstSceneWarning(log, "steps.pov"), "") << name << "\n" << log;
        long pixels = test::modelPixels(step);
        EXPECT_GE(pixels, before) << name;
        before = pixels;
    }
    EXPECT_TRUE(step.rgb == whole.rgb) << "the last of " << count << " steps";
}

INSTANTIATE_TEST_SUITE_P(Scenes, Render, testing::ValuesIn(renderModels()),
                         [](const testing::TestParamInfo<RenderModel>& p) { return p.param.testName; });

// A file of one placement in a colour of its own shows that colour, however
// it is placed and however deep: two of them are a union, which keeps the
// colour, and one alone is an object, whose material its parent's replaced.
TEST(OnePlacement, KeepsItsColourAtAnyDepth)
{
    if (!test::povrayAvailable())
        GTEST_SKIP() << "povray is not installed; scenes cannot be rendered";
    const struct {
        const char* what;
        const char* model;
    } cases[] = {
        {"the model", "1 4 0 0 0 1 0 0 0 1 0 0 0 1 3005.dat\n"},
        {"a sub-model placed in the model's colour",
         "0 FILE m.mpd\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 sub.ldr\n"
         "0 FILE sub.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3005.dat\n"},
        {"a sub-model in a blue one",
         "0 FILE m.mpd\n1 1 0 0 0 1 0 0 0 1 0 0 0 1 inner.ldr\n"
         "0 FILE inner.ldr\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 sub.ldr\n"
         "0 FILE sub.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3005.dat\n"},
    };
    const std::string library = std::string(QUARN_SOURCE_DIR) + "/tests/fixtures/scenes/ldraw";
    for (const auto& c : cases) {
        test::TempDir work;
        work.write("m.mpd", c.model);
        test::CliResult conversion = test::runCli({"-b0,1,0", "m.mpd"}, {{"LDRAWDIR", library}}, work.path());
        ASSERT_EQ(conversion.exitStatus, 0) << conversion.standardError;
        test::RenderResult render = test::renderScene(work.file("m.pov"), {});
        const std::vector<uint8_t>& rgb = render.picture.rgb;
        ASSERT_FALSE(rgb.empty()) << render.log;
        double sum[3] = {};
        for (size_t at = 0; at + 2 < rgb.size(); at += 3)
            if (!(rgb[at] == 0 && rgb[at + 1] == 255 && rgb[at + 2] == 0))
                for (size_t i = 0; i < 3; ++i)
                    sum[i] += rgb[at + i];
        EXPECT_GT(sum[0], 2 * std::max(sum[1], sum[2])) << c.what << ": " << sum[0] << "," << sum[1] << "," << sum[2];
    }
}

std::vector<RenderModel> sharedRenderModels()
{
    std::vector<RenderModel> models;
    addSharedModels(models);
    std::erase_if(models, [](const RenderModel& model) { return !model.model.empty() && test::isRedirection(model.model); });
    return models;
}

class Framing : public testing::TestWithParam<RenderModel> {};

// On a green background every pixel that is not green is the model's: none
// of them on the outermost rows or columns, and the model across at least
// half of the picture's width or height, at 4:3, 16:9, 1:1 and 3:4, with
// the default look's lens and the photographic look's narrower one.
TEST_P(Framing, DefaultCameraShowsTheWholeModelAtEveryShape)
{
    const RenderModel& model = GetParam();
    if (model.model.empty())
        GTEST_SKIP() << "the real LDraw library and models (../shared) are absent; no framing is measured";
    if (!test::povrayAvailable())
        GTEST_SKIP() << "povray is not installed; scenes cannot be rendered";

    test::TempDir work;
    for (const char* look : {"", "-r"}) {
        SCOPED_TRACE(look);
        std::vector<std::string> arguments = {"-o", "-b0,1,0", model.model, "scene.pov"};
        if (*look)
            arguments.push_back(look);
        test::CliResult conversion = test::runCli(arguments, {{"LDRAWDIR", test::sharedLdrawDir()}}, work.path());
        ASSERT_EQ(conversion.exitStatus, 0) << conversion.standardError;
        const struct {
            int width, height;
        } sizes[] = {{160, 120}, {192, 108}, {120, 120}, {90, 120}};
        for (const auto& size : sizes) {
            test::RenderResult render = test::renderScene(work.file("scene.pov"), {}, size.width, size.height);
            ASSERT_EQ(render.picture.width, size.width) << render.log;
            test::Covered covered = test::coveredByModel(render.picture);
            const double across = double(covered.right - covered.left + 1) / size.width;
            const double down = double(covered.bottom - covered.top + 1) / size.height;
            EXPECT_FALSE(covered.touchesFrame) << size.width << "x" << size.height;
            EXPECT_GE(std::max(across, down), 0.5)
                << size.width << "x" << size.height << ": " << across << " across, " << down << " down";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SharedModels, Framing, testing::ValuesIn(sharedRenderModels()),
                         [](const testing::TestParamInfo<RenderModel>& p) { return p.param.testName; });

}  // namespace
