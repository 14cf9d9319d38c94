// -lgeo with the real LGEO library as today's distribution ships it, only its
// include files and its two lists: every real model converts, takes at least
// as many parts from LGEO as with the binary tables, includes only files that
// are there as spelled, and renders with the LGEO folder on POV-Ray's path
// without a warning about the scene (some of LGEO's own files have theirs).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/cli_runner.h"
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

}  // namespace
