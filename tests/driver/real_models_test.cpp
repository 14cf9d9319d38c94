#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "driver/memory_stats.h"
#include "driver/scene_walk.h"
#include "pov/camera.h"
#include "pov/scene_writer.h"
#include "support/large_stack.h"
#include "support/reader_bench.h"

namespace {

struct ModelRun {
    std::unique_ptr<test::ReaderBench> reader = std::make_unique<test::ReaderBench>();
    Resolution status = Resolution::NotRead;
    std::string output;
};

// Reads and resolves one model of the shared library with walk.
void resolveShared(ModelRun& run, const std::string& model, WalkClient& walk)
{
    test::runOnLargeStack([&] {
        if (setModel(run.reader->context, run.reader->search.ldrawDir + "/models/" + model))
            run.status = resolveModel(run.reader->context, walk);
        run.output = run.reader->output();
    });
}

ModelRun checkModel(const std::string& library, const std::string& model)
{
    ModelRun checked;
    checked.reader->search.ldrawDir = library;
    checked.reader->enterCheckMode();
    test::RecordingWalk walk;
    resolveShared(checked, model, walk);
    return checked;
}

// The declarations go to sceneText.
ModelRun convertModel(const std::string& library, const std::string& model, std::string& sceneText)
{
    ModelRun converted;
    test::ReaderBench& reader = *converted.reader;
    reader.search.ldrawDir = library;
    test::MemoryFile scene, messages;
    SceneSettings settings;
    SceneWriter writer{scene.file(), "test.pov", messages.file(), reader.printed.file(), settings, reader.palette,
                       reader.usedColors, nullptr, 0, {}, {}, {}, 0};
    prepareCamera(writer.camera, settings.camera);
    MemoryStats memory;
    SceneWalk walk(writer, memory);
    resolveShared(converted, model, walk);
    sceneText = scene.text();
    return converted;
}

class RealModels : public testing::Test {
protected:
    void SetUp() override
    {
        library = test::sharedLdrawDir();
        if (library.empty())
            GTEST_SKIP() << "the shared LDraw library is not beside the project";
    }

    std::string library;
};

// The "Could not find" lines of a model, in order.
std::string missingFiles(const std::string& output)
{
    std::string missing;
    for (size_t at = output.find("Could not find "); at != std::string::npos;
         at = output.find("Could not find ", at + 1))
        missing += output.substr(at, output.find('\n', at) + 1 - at);
    return missing;
}

struct KnownModel {
    const char* name;
    const char* missing;  // the references the library subset lacks
};

TEST_F(RealModels, EveryModelIsReadAndResolvedInCheckMode)
{
    const KnownModel models[] = {
        {"10029-lunar-lander.ldr", ""},
        {"10179-millennium-falcon.mpd", ""},
        {"1713 shipwrecked pirate.mpd", ""},
        {"1788-treasure-chest.ldr",
         "Could not find 3334h.dat referenced by 1788-treasure-chest.ldr\n"
         "Could not find 6029b.dat referenced by 1788-treasure-chest.ldr\n"},
        {"21109-exo-suit.ldr", "Could not find fig_ncs-gr_standing.ldr referenced by 21109-exo-suit.ldr\n"},
        {"6080-kings-castle.mpd", ""},
        {"6246-crocodile-cage.ldr", ""},
        {"6285-black-seas-barracuda.mpd", ""},
        {"car.dat", "Could not find car.ldr referenced by car.dat\n"},
        {"pyramid.dat", "Could not find pyramid.ldr referenced by pyramid.dat\n"},
    };
    size_t count = 0;
    for (const auto& file : std::filesystem::directory_iterator(library + "/models"))
        count += file.is_regular_file();
    EXPECT_EQ(count, std::size(models));

    for (const KnownModel& known : models) {
        SCOPED_TRACE(known.name);
        ModelRun checked = checkModel(library, known.name);
        EXPECT_EQ(checked.status, Resolution::Resolved);
        EXPECT_EQ(missingFiles(checked.output), known.missing);
        EXPECT_EQ(checked.output.find("Recursive references"), std::string::npos);
        const PartTable& parts = checked.reader->parts;
        EXPECT_EQ(parts.model().name, known.name);
        EXPECT_TRUE(parts.model().resolved);
        // Nothing stays in memory of what was checked.
        for (int32_t i = 0; i < parts.slotCount(); ++i)
            EXPECT_TRUE(!parts.slot(i).resolved || parts.slot(i).lines.empty()) << parts.slot(i).name;
    }
}

TEST_F(RealModels, EveryModelIsConvertedWithEachFileDeclaredOnce)
{
    for (const auto& file : std::filesystem::directory_iterator(library + "/models")) {
        std::string name = file.path().filename().string();
        SCOPED_TRACE(name);
        std::string scene;
        ModelRun converted = convertModel(library, name, scene);
        EXPECT_EQ(converted.status, Resolution::Resolved);
        EXPECT_EQ(converted.output.find("Recursive references"), std::string::npos);
        std::set<std::string> declared;
        for (size_t at = scene.find("#declare "); at != std::string::npos; at = scene.find("#declare ", at + 1)) {
            size_t end = scene.find(' ', at + 9);
            EXPECT_TRUE(declared.insert(scene.substr(at + 9, end - at - 9)).second) << scene.substr(at, end - at);
        }
        const PartTable& parts = converted.reader->parts;
        EXPECT_TRUE(parts.model().written);
        for (int32_t i = 0; i < parts.slotCount(); ++i)
            EXPECT_TRUE(!parts.slot(i).written || parts.slot(i).lines.empty()) << parts.slot(i).name;
    }
}

TEST_F(RealModels, MillenniumFalconNeedsMoreThan880Parts)
{
    ModelRun checked = checkModel(library, "10179-millennium-falcon.mpd");
    EXPECT_NE(checked.output.find("Sorry, max 880 parts.\n"), std::string::npos);
    EXPECT_EQ(checked.reader->parts.slotCount(), 880);

    std::string scene;
    ModelRun converted = convertModel(library, "10179-millennium-falcon.mpd", scene);
    EXPECT_NE(converted.output.find("Sorry, max 880 parts.\n"), std::string::npos);
}

TEST_F(RealModels, SubFileNamesWithBlanksAreTheirFirstWord)
{
    ModelRun checked = checkModel(library, "1713 shipwrecked pirate.mpd");
    EXPECT_NE(checked.output.find("SKIPPING \"1713 shipwrecked pirate.mpd\" Line 42: FILE 1713 already read: "
                                  "0 FILE 1713 - Pirate.ldr\n"),
              std::string::npos);
    EXPECT_TRUE(checked.reader->entry("1713").resolved);
}

}  // namespace
