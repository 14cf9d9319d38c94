// Every real model beside the project, read and converted as the program
// does it: what must hold for any published model with today's library.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "base/text.h"
#include "driver/memory_stats.h"
#include "driver/scene_walk.h"
#include "ldraw/color_definition.h"
#include "pov/camera.h"
#include "pov/identifiers.h"
#include "pov/scene_writer.h"
#include "ldraw/line_scan.h"
#include "support/reader_bench.h"
#include "support/scene_bench.h"

namespace fs = std::filesystem;

namespace {

struct ModelRun {
    std::unique_ptr<test::ReaderBench> reader = std::make_unique<test::ReaderBench>();
    Resolution status = Resolution::NotRead;
    std::string output;
};

// A reader of the shared library, with the library's own colours.
ModelRun readerOf(const std::string& library)
{
    ModelRun run;
    run.reader->search.ldrawDir = library;
    EXPECT_TRUE(readColorFile(library + "/LDConfig.ldr", "LDConfig.ldr", run.reader->palette,
                              run.reader->diagnostics, 0));
    EXPECT_EQ(run.reader->output(), "");
    return run;
}

void resolveShared(ModelRun& run, const std::string& path, WalkClient& walk)
{
    if (setModel(run.reader->context, path))
        run.status = resolveModel(run.reader->context, walk);
    run.output = run.reader->output();
}

ModelRun checkModel(const std::string& library, const std::string& path)
{
    ModelRun checked = readerOf(library);
    checked.reader->enterCheckMode();
    test::RecordingWalk walk;
    resolveShared(checked, path, walk);
    return checked;
}

// The declarations go to sceneText.
ModelRun convertModel(const std::string& library, const std::string& path, std::string& sceneText)
{
    ModelRun converted = readerOf(library);
    test::ReaderBench& reader = *converted.reader;
    test::MemoryScene scene;
    test::MemoryFile messages;
    SceneSettings settings;
    SceneWriter writer{scene.output(), "test.pov", messages.file(), reader.printed.file(), settings, reader.palette,
                       reader.usedColors, nullptr, 0, {}, {}, {}, 0};
    prepareCamera(writer.camera, settings);
    MemoryStats memory;
    SceneWalk walk(writer, memory);
    resolveShared(converted, path, walk);
    sceneText = scene.text();
    return converted;
}

class RealModels : public testing::Test {
protected:
    void SetUp() override
    {
        library = test::sharedLdrawDir();
        models = test::sharedModels();
        if (library.empty() || models.empty())
            GTEST_SKIP() << "the shared LDraw library and its models are not beside the project";
    }

    std::string library;
    std::vector<std::string> models;
};

// The names of the "Could not find" lines of a model.
std::vector<std::string> missingFiles(const std::string& output)
{
    std::vector<std::string> missing;
    const std::string mark = "Could not find ";
    for (size_t at = output.find(mark); at != std::string::npos; at = output.find(mark, at + 1)) {
        size_t start = at + mark.size();
        missing.push_back(output.substr(start, output.find(" referenced by ", start) - start));
    }
    return missing;
}

// A file no place of the library holds, under any name the search tries.
bool libraryLacks(const std::string& library, const std::string& name)
{
    platform::PathLookup lookup;
    return !openPartFile(FileSearch{library, std::string(), lookup}, name);
}

TEST_F(RealModels, EveryModelIsReadAndResolvedInCheckMode)
{
    for (const std::string& model : models) {
        SCOPED_TRACE(model);
        ModelRun checked = checkModel(library, model);
        EXPECT_EQ(checked.status, Resolution::Resolved);
        EXPECT_EQ(checked.output.find("Recursive references"), std::string::npos);
        for (const std::string& missing : missingFiles(checked.output))
            EXPECT_TRUE(libraryLacks(library, missing)) << missing << " is in the library";
        const PartTable& parts = checked.reader->parts;
        EXPECT_TRUE(parts.model().resolved);
        // Nothing stays in memory of what was checked.
        for (int32_t i = 0; i < parts.slotCount(); ++i)
            EXPECT_TRUE(!parts.slot(i).resolved || parts.slot(i).lines.empty()) << parts.slot(i).name;
    }
}

// How often the scene places each declared object: the short references
// ("object { <id> matrix") and the full ones ("object {\n\t\t<id>\n").
std::map<std::string, int> placementsInScene(const std::string& scene)
{
    std::map<std::string, int> placed;
    for (const char* mark : {"\tobject { ", "object {\n\t\t"}) {
        const size_t length = std::string(mark).size();
        for (size_t at = scene.find(mark); at != std::string::npos; at = scene.find(mark, at + 1)) {
            size_t start = at + length;
            size_t end = scene.find_first_of(" \n", start);
            ++placed[scene.substr(start, end - start)];
        }
    }
    return placed;
}

// The sub-files of a multi-file model that the model uses (its sections
// after the first, reached from the first) and how often the sections that
// are drawn place each, by the names the reader gives them.
std::map<std::string, int> sectionPlacements(const std::string& path)
{
    std::vector<std::string> names;                       // in file order
    std::map<std::string, std::vector<std::string>> uses;  // the names each section's lines place
    std::istringstream text(test::readFile(path));
    std::string line;
    while (std::getline(text, line)) {
        ScannedLine fields;
        std::string_view command = skipBlanks(line), section;
        if (command.starts_with("0 FILE ") && ScanCursor(command.data() + 7).readRest(&section)) {
            names.emplace_back(section);
            normalizeName(names.back());
            uses[names.back()];
        } else if (!names.empty() && scanLine(line.c_str(), fields) == 15 && fields.type == 1) {
            std::string name(fields.name);
            normalizeName(name);
            uses[names.back()].push_back(name);
        }
    }
    std::map<std::string, int> placed;
    if (names.empty())
        return placed;
    std::set<std::string> drawn = {names.front()};
    std::vector<std::string> pending = {names.front()};
    while (!pending.empty()) {
        std::string section = pending.back();
        pending.pop_back();
        for (const std::string& name : uses[section]) {
            if (!uses.count(name))
                continue;  // a part of the library
            ++placed[name];
            if (drawn.insert(name).second)
                pending.push_back(name);
        }
    }
    return placed;
}

TEST_F(RealModels, EveryModelIsConvertedWithEachFileDeclaredOnceAndPlacedAsOftenAsTheModelPlacesIt)
{
    for (const std::string& model : models) {
        SCOPED_TRACE(model);
        std::string scene;
        ModelRun converted = convertModel(library, model, scene);
        EXPECT_EQ(converted.status, Resolution::Resolved);
        EXPECT_EQ(converted.output.find("Recursive references"), std::string::npos);
        EXPECT_EQ(converted.output.find("Unknown color"), std::string::npos);
        std::set<std::string> declared;
        for (size_t at = scene.find("#declare "); at != std::string::npos; at = scene.find("#declare ", at + 1)) {
            size_t end = scene.find(' ', at + 9);
            EXPECT_TRUE(declared.insert(scene.substr(at + 9, end - at - 9)).second) << scene.substr(at, end - at);
        }
        const PartTable& parts = converted.reader->parts;
        EXPECT_TRUE(parts.model().written);
        for (int32_t i = 0; i < parts.slotCount(); ++i)
            EXPECT_TRUE(!parts.slot(i).written || parts.slot(i).lines.empty()) << parts.slot(i).name;

        std::map<std::string, int> placed = placementsInScene(scene);
        for (const auto& [section, times] : sectionPlacements(model)) {
            std::string identifier = partIdentifier(section).text;
            EXPECT_TRUE(declared.count(identifier)) << section;
            EXPECT_EQ(placed[identifier], times) << section;
        }
    }
}

// The colour codes a scene declares a material for, with the pigment of each.
std::map<int32_t, std::string> declaredPigments(const std::string& scene)
{
    std::map<int32_t, std::string> pigments;
    const std::string mark = "#declare Color";
    for (size_t at = scene.find(mark); at != std::string::npos; at = scene.find(mark, at + 1)) {
        size_t start = at + mark.size();
        size_t pigment = scene.find("pigment {", start);
        size_t end = scene.find('\n', pigment);
        pigments[int32_t(std::stoul(scene.substr(start), nullptr, 0))] = scene.substr(pigment, end - pigment);
    }
    return pigments;
}

// Every colour the model uses that the library defines is drawn with the
// library's RGB, unless the model defines it itself before it uses it.
TEST_F(RealModels, LibraryColoursAreDrawnWithTheLibrarysValues)
{
    Palette libraryColors;
    test::MemoryFile ignored;
    Diagnostics diagnostics;
    diagnostics.out = ignored.file();
    ASSERT_TRUE(readColorFile(library + "/LDConfig.ldr", "LDConfig.ldr", libraryColors, diagnostics, 0));
    size_t checked = 0;
    for (const std::string& model : models) {
        SCOPED_TRACE(model);
        std::string scene;
        ModelRun converted = convertModel(library, model, scene);
        std::string text = test::readFile(model);
        for (const auto& [color, pigment] : declaredPigments(scene)) {
            if (!libraryColors.defines(color) || text.find("CODE " + std::to_string(color) + " ") != std::string::npos)
                continue;
            const ColorLook look = *libraryColors.look(color);
            char rgb[100];
            std::snprintf(rgb, sizeof rgb, "%g,%g,%g", double(look.rgb.x), double(look.rgb.y), double(look.rgb.z));
            EXPECT_NE(pigment.find(rgb), std::string::npos) << "colour " << color << ": " << pigment;
            ++checked;
        }
    }
    EXPECT_GT(checked, 100u);
}

TEST_F(RealModels, ModelsOfAThousandFilesAreReadWhole)
{
    ModelRun checked = checkModel(library, library + "/models/10179-millennium-falcon.mpd");
    EXPECT_EQ(checked.output.find("Sorry"), std::string::npos);
    EXPECT_GT(checked.reader->parts.slotCount(), 880);
}

}  // namespace
