// The colours of today's libraries: the library's own colour file, a model's
// definitions, the file -m names, and the command line's colours judged by them.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/cli_runner.h"
#include "support/test_support.h"

namespace {

const char colorFile[] =
    "0 LDraw.org Configuration File\n"
    "0 !COLOUR Light_Bluish_Grey CODE 71 VALUE #A0A5A9 EDGE #333333\n"
    "0 !COLOUR Chrome_Gold CODE 600 VALUE #DFC176 EDGE #C2982E CHROME\n"
    "0 !COLOUR Broken CODE 72\n";

std::string placing(int color, int x)
{
    return "1 " + std::to_string(color) + " " + std::to_string(x) + " 0 0 1 0 0 0 1 0 0 0 1 3024.dat\n";
}

// A library with a colour file, and a folder to work in.
class LibraryColors : public testing::Test {
protected:
    void SetUp() override
    {
        // The part's single quad is in colour 16, which in LDraw means the colour of the
        // placement, so the part brings no colour of its own into the scene.
        dir.write("lib/parts/3024.dat", "0 Plate 1 x 1\n4 16 -10 0 -10 10 0 -10 10 0 10 -10 0 10\n");
        dir.write("lib/LDConfig.ldr", colorFile);
        dir.write("work/model.ldr", "0 Colours\n"
                                    "0 !COLOUR Own CODE 9000 VALUE #102030 EDGE #000000\n" +
                                        placing(71, 0) + placing(600, 20) + placing(9000, 40) + placing(9999, 60));
    }

    // Runs in the work folder, so bare names such as model.ldr and dark.ldr are found there.
    // LDRAWDIR and HOME both lie inside the temporary folder.
    test::CliResult run(std::vector<std::string> arguments)
    {
        return test::runCli(std::move(arguments), {{"LDRAWDIR", dir.file("lib")}, {"HOME", dir.path()}},
                            dir.file("work"));
    }

    // Reads the scene of a run that names no output file. A run that names one, such as scene.pov,
    // has to be read directly.
    std::string scene() { return test::readSceneFile(dir.file("work/model.pov")); }

    test::TempDir dir;
};

// Each channel is the byte of the VALUE divided by 255: #A0A5A9 is 160, 165, 169, which gives
// 0.627451, 0.647059, 0.662745.
const char grey71[] = "#declare Color71 = #if (version >= 3.1) material { #end texture {\n"
                      "\tpigment { rgb <0.627451,0.647059,0.662745> }\n";

TEST_F(LibraryColors, TheLibrarysTheModelsAndTheBuiltInColours)
{
    test::CliResult result = run({"model.ldr"});
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    // The whole output is compared, so the order counts: the colour file's report comes before the
    // model's. Neither a skipped definition nor an unknown colour changes the exit status from 0.
    EXPECT_EQ(result.standardOutput,
              "SKIPPING \"" + dir.file("lib/LDConfig.ldr") +
                  "\" Line 4: Bad color definition: 0 !COLOUR Broken CODE 72\n"
                  "WARNING \"model.ldr\" Line 6: Unknown color, using 7: 1 9999 60 0 0 1 0 0 0 1 0 0 0 1 3024.dat\n");
    std::string text = scene();
    EXPECT_NE(text.find(grey71), std::string::npos);
    // The CHROME keyword shows in the finish that follows the pigment.
    EXPECT_NE(text.find("#declare Color600 = #if (version >= 3.1) material { #end texture {\n"
                        "\tpigment { rgb <0.87451,0.756863,0.462745> }\n\tfinish {\n\t\tambient 0.25\n"),
              std::string::npos);
    EXPECT_NE(text.find("#declare Color9000 = #if (version >= 3.1) material { #end texture {\n"
                        "\tpigment { rgb <0.0627451,0.12549,0.188235> }\n"),
              std::string::npos);
    // Colour 9999 was replaced by 7, so its number must not reach the scene.
    EXPECT_EQ(text.find("Color9999"), std::string::npos);
}

TEST_F(LibraryColors, DashMNamesAnotherColourFileOrNone)
{
    // Redefines 71 as black and leaves out 600. If the library's file were still read, its broken
    // line would be reported and 600 would be known.
    dir.write("work/dark.ldr", "0 !COLOUR Dark CODE 71 VALUE #000000 EDGE #333333\n");
    test::CliResult given = run({"-mdark.ldr", "model.ldr"});
    EXPECT_EQ(given.exitStatus, 0) << given.standardError;
    EXPECT_NE(scene().find("#declare Color71 = #if (version >= 3.1) material { #end texture {\n"
                           "\tpigment { rgb <0,0,0> }\n"),
              std::string::npos);
    EXPECT_EQ(given.standardOutput.find("Broken"), std::string::npos);
    EXPECT_NE(given.standardOutput.find("Unknown color, using 7: 1 600 "), std::string::npos);

    // A bare -m stands for no colour file, so 71 and 600 both become unknown.
    test::CliResult none = run({"-o", "model.ldr", "-m"});
    EXPECT_EQ(none.exitStatus, 0) << none.standardError;
    for (const char* unknown : {"Unknown color, using 7: 1 71 ", "Unknown color, using 7: 1 600 "})
        EXPECT_NE(none.standardOutput.find(unknown), std::string::npos) << unknown;
    // The model's own definition counts whatever the colour file.
    EXPECT_NE(scene().find("#declare Color9000"), std::string::npos);

    test::CliResult missing = run({"-mnone.ldr", "model.ldr"});
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_EQ(missing.standardOutput, test::noticesText);
    EXPECT_EQ(missing.standardError, "\n*** Cannot read color file 'none.ldr'.\n");
}

TEST_F(LibraryColors, TheCommandLinesColoursAreJudgedByTheRunsColours)
{
    std::filesystem::rename(dir.file("lib/LDConfig.ldr"), dir.file("lib/ldconfig.LDR"));  // any letter case
    // All three options use numbers that only the library's file defines, so they are accepted
    // only if the renamed file is found.
    test::CliResult known = run({"-c71", "-b600", "-lc0,-500,0,71", "model.ldr", "scene.pov"});
    EXPECT_EQ(known.exitStatus, 0) << known.standardError;
    std::string text = test::readSceneFile(dir.file("work/scene.pov"));
    EXPECT_NE(text.find("background { color rgb <0.87451,0.756863,0.462745>}"), std::string::npos);
    EXPECT_NE(text.find("\tcolor rgb <0.627451,0.647059,0.662745>\n"), std::string::npos);
    EXPECT_NE(text.find("object { model_dot_ldr #if (version >= 3.1) material #else texture #end { Color71 } }"),
              std::string::npos);

    // With -m the library's 71 and 600 are gone and are refused. In the last case the later -b
    // does not save the unknown 9998 before it.
    const struct {
        std::vector<std::string> arguments;
        const char* refusal;
    } refused[] = {
        {{"-m", "-c71", "model.ldr"}, "Bad color '-c71'"},
        {{"-m", "-lc0,-500,0,600", "model.ldr"}, "Bad color '-lc0,-500,0,600'"},
        // The options are read first, then the colours are judged in their order.
        {{"-c9999", "-x", "model.ldr"}, "Unknown option '-x'"},
        {{"-c9999", "-b9998", "model.ldr"}, "Bad color '-c9999'"},
        {{"-b9998", "-b", "model.ldr"}, "Bad color '-b9998'"},
    };
    for (const auto& c : refused) {
        test::CliResult result = run(c.arguments);
        EXPECT_EQ(result.exitStatus, 1) << c.refusal;
        // A colour the run does not know is a fault of the command line (after
        // the reports on the colour file).
        EXPECT_TRUE(result.standardOutput.ends_with(test::usageText())) << c.refusal;
        EXPECT_EQ(result.standardError, std::string("\n*** ") + c.refusal + ".\n");
    }
}

TEST_F(LibraryColors, ALaterArgumentSetsWhatAnEarlierColourWould)
{
    // Both earlier colours are known here, so nothing is refused and the later option of each pair
    // decides: background 1,0,0 over 600, and colour 4 over 71.
    test::CliResult result = run({"-b600", "-b1,0,0", "-c71", "-c4", "model.ldr"});
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    std::string text = scene();
    EXPECT_NE(text.find("background { color rgb <1,0,0>}"), std::string::npos);
    EXPECT_NE(text.find("object { model_dot_ldr #if (version >= 3.1) material #else texture #end { Color4 } }"),
              std::string::npos);
}

}  // namespace
