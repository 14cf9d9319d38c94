// -lgeo with the real LGEO library as today's distribution ships it, only its
// include files and its two lists: every real model converts, takes at least
// as many parts from LGEO as with the binary tables, includes only files that
// are there as spelled, and renders with the LGEO folder on POV-Ray's path
// without a warning about the scene (some of LGEO's own files have theirs).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/picture.h"
#include "support/povray_render.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

struct RealModel {
    std::string testName;
    std::string path;  // empty: the shared libraries are not there
};

void PrintTo(const RealModel& model, std::ostream* out)
{
    *out << model.path;
}

std::vector<RealModel> realModels()
{
    std::vector<std::string> shared = test::sharedModels();
    if (shared.empty() || test::sharedLgeoDir().empty())
        return {{"shared_libraries_absent", ""}};
    std::vector<RealModel> models;
    for (const std::string& model : shared) {
        fs::path path(model);
        if (!test::isRedirection(model))
            models.push_back({test::testNameOf(path.parent_path().filename().string() + "_", path.filename()), model});
    }
    return models;
}

bool isListOrTable(const fs::path& file)
{
    std::string extension = file.extension().string();
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".lst" || extension == ".tab";
}

// A folder of links to the real library's files: its includes, its patterns
// folder, and the lists or the binary tables.
void linkLgeoFolder(const std::string& folder, bool lists)
{
    fs::create_directories(folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(test::sharedLgeoDir())) {
        const fs::path& file = entry.path();
        bool wanted = !isListOrTable(file) || (file.extension().string() == ".lst") == lists;
        if (wanted)
            fs::create_symlink(file, folder + "/" + file.filename().string());
    }
}

// The last lines of a long output, where a failed run says why.
std::string ending(const std::string& text)
{
    const size_t kept = 1000;
    return text.size() <= kept ? text : "..." + text.substr(text.size() - kept);
}

std::optional<int> lgeoPartCount(const std::string& messages)
{
    const std::string label = "\nLGEO parts: ";
    size_t at = messages.find(label);
    if (at == std::string::npos)
        return std::nullopt;
    return std::atoi(messages.c_str() + at + label.size());
}

// Every #include of the scene names a file of the LGEO folder, in the same letter case.
void expectIncludesExist(const std::string& scene, const std::string& lgeoDir)
{
    const std::string text = test::readFile(scene);
    const std::string directive = "#include \"";
    int includes = 0;
    for (size_t at = text.find(directive); at != std::string::npos; at = text.find(directive, at + 1)) {
        size_t start = at + directive.size();
        std::string file = text.substr(start, text.find('"', start) - start);
        EXPECT_TRUE(fs::is_regular_file(lgeoDir + "/" + file)) << file;
        ++includes;
    }
    EXPECT_GT(includes, 2) << "the scene includes no LGEO part";
}

class LgeoRealLibrary : public testing::TestWithParam<RealModel> {};

TEST_P(LgeoRealLibrary, ModelConvertsFromTheListsAndRenders)
{
    const RealModel& model = GetParam();
    if (model.path.empty())
        GTEST_SKIP() << "../shared/ldraw or ../shared/lgeo is absent; no real model to convert with LGEO";
    test::TempDir work;
    const std::string listsOnly = work.file("lgeo-lists"), tablesOnly = work.file("lgeo-tables");
    linkLgeoFolder(listsOnly, true);
    linkLgeoFolder(tablesOnly, false);
    auto convert = [&](const std::string& lgeoDir, const std::string& scene) {
        test::CliInvocation invocation;
        invocation.arguments = {"-lgeo", model.path, work.file(scene)};
        invocation.environment = {{"LDRAWDIR", test::sharedLdrawDir()}, {"LGEODIR", lgeoDir}};
        invocation.addressSpaceLimit = test::kUserAddressSpaceLimit;
        return test::runCli(invocation);
    };

    test::CliResult fromTables = convert(tablesOnly, "tables.pov");
    test::CliResult fromLists = convert(listsOnly, "lists.pov");
    ASSERT_EQ(fromLists.exitStatus, 0) << fromLists.standardError << ending(fromLists.standardOutput);
    std::optional<int> listed = lgeoPartCount(fromLists.standardError);
    ASSERT_TRUE(listed) << fromLists.standardError;
    EXPECT_GE(*listed, lgeoPartCount(fromTables.standardError).value_or(0)) << fromTables.standardError;
    expectIncludesExist(work.file("lists.pov"), listsOnly);

    test::RenderResult render = test::renderScene(work.file("lists.pov"), {listsOnly});
    if (!render.started)
        GTEST_SKIP() << "povray could not be started; the scene cannot be rendered";
    EXPECT_EQ(render.exitStatus, 0) << render.log;
    EXPECT_EQ(test::firstRenderError(render.log), "") << render.log;
    EXPECT_EQ(test::firstSceneWarning(render.log, "lists.pov"), "") << render.log;
}

INSTANTIATE_TEST_SUITE_P(Models, LgeoRealLibrary, testing::ValuesIn(realModels()),
                         [](const testing::TestParamInfo<RealModel>& p) { return p.param.testName; });

// The mean colour of the model's pixels as users see it: the pixels are
// those not green in a render on green, their colour that of a render on
// the scene's own background, which the bricks reflect. Nothing when a
// conversion or a render failed.
std::optional<test::Lab> meanColourOfModel(const std::string& model, const std::vector<std::string>& options)
{
    test::TempDir work;
    test::RenderResult renders[2];
    for (int green = 0; green < 2; ++green) {
        std::vector<std::string> arguments = options;
        if (green)
            arguments.push_back("-b0,1,0");
        arguments.insert(arguments.end(), {model, work.file("scene.pov"), "-o"});
        test::CliResult conversion = test::runCli(
            arguments, {{"LDRAWDIR", test::sharedLdrawDir()}, {"LGEODIR", test::sharedLgeoDir()}});
        if (conversion.exitStatus != 0)
            return std::nullopt;
        renders[green] = test::renderScene(work.file("scene.pov"), {test::sharedLgeoDir()});
    }
    const test::Picture &mask = renders[1].picture, &seen = renders[0].picture;
    if (mask.rgb.empty() || seen.rgb.size() != mask.rgb.size())
        return std::nullopt;
    double sum[3] = {};
    long pixels = 0;
    for (size_t at = 0; at + 2 < mask.rgb.size(); at += 3) {
        if (mask.rgb[at] == 0 && mask.rgb[at + 1] == 255 && mask.rgb[at + 2] == 0)
            continue;
        for (size_t i = 0; i < 3; ++i)
            sum[i] += seen.rgb[at + i];
        ++pixels;
    }
    if (pixels == 0)
        return std::nullopt;
    for (double& s : sum)
        s /= double(pixels);
    return test::labOf(sum);
}

// With -lgeo a colour looks as it does without: two stacked 2x4 bricks in
// one colour, the default camera and lights, the mean colour of their
// pixels with and without -lgeo at most 10 apart in CIELAB (CIE76).
TEST(LgeoColours, LookAsTheyDoWithoutLgeo)
{
    if (test::sharedLdrawDir().empty() || test::sharedLgeoDir().empty())
        GTEST_SKIP() << "../shared/ldraw or ../shared/lgeo is absent; no colours to compare";
    if (!test::povrayAvailable())
        GTEST_SKIP() << "povray is not installed; no colours to compare";
    test::TempDir work;
    const int colours[] = {0, 1, 2, 4, 14, 15, 19, 25, 28, 70, 71, 72, 73, 288, 308, 320};
    std::vector<std::future<std::optional<double>>> differences;
    for (int colour : colours) {
        std::string c = std::to_string(colour);
        std::string model = work.write("bricks" + c + ".ldr", "1 " + c + " 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n1 " + c +
                                                                 " 0 -24 0 1 0 0 0 1 0 0 0 1 3001.dat\n");
        differences.push_back(std::async(std::launch::async, [model]() -> std::optional<double> {
            std::optional<test::Lab> plain = meanColourOfModel(model, {});
            std::optional<test::Lab> lgeo = meanColourOfModel(model, {"-lgeo"});
            if (!plain || !lgeo)
                return std::nullopt;
            return test::deltaE(*plain, *lgeo);
        }));
    }
    std::string figures;
    for (size_t i = 0; i < differences.size(); ++i) {
        std::optional<double> difference = differences[i].get();
        ASSERT_TRUE(difference) << "colour " << colours[i] << " was not rendered";
        char figure[32];
        std::snprintf(figure, sizeof figure, " %d:%.1f", colours[i], *difference);
        figures += figure;
        EXPECT_LE(*difference, 10) << "colour " << colours[i];
    }
    std::printf("Delta E of -lgeo by colour:%s\n", figures.c_str());
}

}  // namespace
