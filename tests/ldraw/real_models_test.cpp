/*
 * Runs the reader over the models of a shared LDraw library and checks the exit status, the
 * captured output and the part table left behind. Check runs and conversions both go through
 * resolveShared, which differs only in whether a scene file is given. The Run is handed back with
 * the result, so a test can look into its tables after the walk has ended. Where no shared library
 * is found, the fixture skips the tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "support/large_stack.h"
#include "support/reader_fixture.h"
#include "support/test_support.h"

namespace {

struct ModelRun {
    std::unique_ptr<::Run> run;
    int status;
    std::string output;
};

// Reads and resolves one model of the shared library: in check mode, or
// converted with its declarations going to scene.
ModelRun resolveShared(const std::string& library, const std::string& model, FILE* scene)
{
    // The status of -2 survives when setModel fails, so a model that cannot be set never passes
    // for one that resolved with 0.
    ModelRun result{test::freshRun(), -2, ""};
    Run& run = *result.run;
    run.libraries.ldrawDir = library;
    if (scene) {
        prepareCamera(run);
        run.pov = scene;
    } else {
        test::enterCheckMode(run);
    }
    // The walk runs inside the lambda and writes to result by reference. The capture lives only as
    // long as the lambda, so its text has to be taken before the lambda ends.
    test::runOnLargeStack([&] {
        test::StdoutCapture capture;
        if (setModel(run, library + "/models/" + model) == 0)
            result.status = resolveModel(run);
        // Taken whether or not the model could be set, so that the messages of a failed start
        // reach the test too.
        result.output = capture.take();
    });
    return result;
}

ModelRun checkModel(const std::string& library, const std::string& model)
{
    return resolveShared(library, model, nullptr);
}

ModelRun convertModel(const std::string& library, const std::string& model, std::string& sceneText)
{
    test::MemoryFile scene;
    ModelRun converted = resolveShared(library, model, scene.file());
    // The text is copied out while scene still exists. The returned Run outlives scene, so its pov
    // pointer is cleared below rather than left dangling.
    sceneText = scene.text();
    converted.run->pov = nullptr;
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
    // The newline is part of the piece taken: a message starting at 5 with its newline at 40 gives
    // 40 + 1 - 5 = 36 characters. The results can thus be compared with whole lines.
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
    // Counts the files in the folder against the table, so a model added to the library without a
    // row here fails the test instead of going unchecked.
    size_t count = 0;
    for (const auto& file : std::filesystem::directory_iterator(library + "/models"))
        count += file.is_regular_file();
    EXPECT_EQ(count, std::size(models));

    for (const KnownModel& known : models) {
        SCOPED_TRACE(known.name);
        ModelRun checked = checkModel(library, known.name);
        EXPECT_EQ(checked.status, 0);
        EXPECT_EQ(missingFiles(checked.output), known.missing);
        EXPECT_EQ(checked.output.find("Recursive references"), std::string::npos);
        const PartTable& parts = checked.run->parts;
        // Slot 0 holds the model itself, under its file name without the folder.
        EXPECT_EQ(parts.slots[0].name, known.name);
        EXPECT_TRUE(parts.slots[0].resolved);
        // Nothing stays in memory of what was checked.
        for (int i = 0; i < parts.partCount; ++i)
            EXPECT_TRUE(!parts.slots[i].resolved || !parts.slots[i].lines) << parts.slots[i].name;
    }
}

TEST_F(RealModels, EveryModelIsConvertedWithEachFileDeclaredOnce)
{
    // Takes the names from the folder, not from a table, so a new model is converted without a
    // change here.
    for (const auto& file : std::filesystem::directory_iterator(library + "/models")) {
        std::string name = file.path().filename().string();
        SCOPED_TRACE(name);
        std::string scene;
        ModelRun converted = convertModel(library, name, scene);
        EXPECT_EQ(converted.status, 0);
        EXPECT_EQ(converted.output.find("Recursive references"), std::string::npos);
        std::set<std::string> declared;
        // "#declare " is 9 characters long, so the declared name runs from at + 9 to the next
        // blank. The insert reports false for a name already in the set, which is how a second
        // declaration shows.
        for (size_t at = scene.find("#declare "); at != std::string::npos; at = scene.find("#declare ", at + 1)) {
            size_t end = scene.find(' ', at + 9);
            EXPECT_TRUE(declared.insert(scene.substr(at + 9, end - at - 9)).second) << scene.substr(at, end - at);
        }
        const PartTable& parts = converted.run->parts;
        EXPECT_TRUE(parts.slots[0].written);
        for (int i = 0; i < parts.partCount; ++i)
            EXPECT_TRUE(!parts.slots[i].written || !parts.slots[i].lines) << parts.slots[i].name;
    }
}

// At the limit partCount stays at 880 and the walk goes on: the tests above expect status 0 for
// this same model.
TEST_F(RealModels, MillenniumFalconNeedsMoreThan880Parts)
{
    ModelRun checked = checkModel(library, "10179-millennium-falcon.mpd");
    EXPECT_NE(checked.output.find("Sorry, max 880 parts.\n"), std::string::npos);
    EXPECT_EQ(checked.run->parts.partCount, 880);

    std::string scene;
    ModelRun converted = convertModel(library, "10179-millennium-falcon.mpd", scene);
    EXPECT_NE(converted.output.find("Sorry, max 880 parts.\n"), std::string::npos);
}

TEST_F(RealModels, SubFileNamesWithBlanksAreTheirFirstWord)
{
    ModelRun checked = checkModel(library, "1713 shipwrecked pirate.mpd");
    // The name in "0 FILE 1713 - Pirate.ldr" ends at its first blank. That leaves "1713", which an
    // earlier section has taken, so this one is skipped as already read.
    EXPECT_NE(checked.output.find("SKIPPING \"1713 shipwrecked pirate.mpd\" Line 42: FILE 1713 already read: "
                                  "0 FILE 1713 - Pirate.ldr\n"),
              std::string::npos);
    const PartEntry* section = findOrAddPart(checked.run->parts, false, "1713");
    EXPECT_TRUE(section->resolved);
}

}  // namespace
