// The fuzz harness's own parts: what it lets an input's option line hand to
// a run, and how it tells a scene's non-finite numbers from words that only
// look like them. A fault here either lets the fuzzer start programs and
// touch paths, or hides the faults it is there to find.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "driver/run_options.h"
#include "fuzz/fuzz_case.h"
#include "fuzz/scene_numbers.h"
#include "ldraw/light_list.h"

namespace {

using namespace std::string_literals;

// The one path an option may carry out of readFuzzCase: it replaces whatever follows -m, so the
// tests can compare against it exactly.
const std::string modelPath = "/scratch/model.ldr";

std::vector<std::string> optionsOf(const std::string& input)
{
    // Only the options are taken. The model is a view into input and must not outlive it, while
    // the options are strings of their own.
    return fuzz::readFuzzCase(input, modelPath).options;
}

TEST(FuzzCase, FirstLineSplitsAtBlanksAndTheRestIsTheModel)
{
    // The \r before the first \n is a blank, so the last option comes out as "-q3" without it.
    // After that \n the text is passed on untouched, with its own \r\n.
    fuzz::FuzzCase fuzzCase = fuzz::readFuzzCase(" -o\t-q3\r\n0 model\r\n1 4 0", modelPath);
    EXPECT_EQ(fuzzCase.options, (std::vector<std::string>{"-o", "-q3"}));
    EXPECT_EQ(fuzzCase.model, "0 model\r\n1 4 0");

    // Without a \n the whole input is the option line and the model is empty. An input of no bytes
    // gives neither options nor a model.
    fuzzCase = fuzz::readFuzzCase("-o -w2", modelPath);
    EXPECT_EQ(fuzzCase.options, (std::vector<std::string>{"-o", "-w2"}));
    EXPECT_EQ(fuzzCase.model, "");
    EXPECT_TRUE(fuzz::readFuzzCase("", modelPath).options.empty());
}

TEST(FuzzCase, FileNamesAreDroppedAndColourFilesBecomeTheModel)
{
    // A token that does not start with '-' is dropped even when it follows -o, so "-o
    // /tmp/out.pov" leaves a bare "-o".
    EXPECT_EQ(optionsOf("../../etc/x.ldr -o /tmp/out.pov -c4\n"), (std::vector<std::string>{"-o", "-c4"}));
    // A bare "-m" is two characters long and names no file, so it stays. The longer ones lose
    // their own path.
    EXPECT_EQ(optionsOf("-m -m/etc/passwd -mLDConfig.ldr\n"),
              (std::vector<std::string>{"-m", "-m" + modelPath, "-m" + modelPath}));
}

// Whatever the first line holds, the program itself must see no program to
// start and no path of the input's choosing.
TEST(FuzzCase, TheProgramSeesNothingToStartAndNoPathOfTheInput)
{
    // The rows mix the blanks that part tokens, NUL among them, with spellings such as "-pox" and
    // "-updx" that match by their first letters alone. "-pp" and "-p" do pass the filter, so the
    // checks below also hold that the program starts nothing for them. The s suffix makes a
    // std::string, to which a NUL can be appended.
    const std::vector<std::string> lines = {
        "-pov -upd",
        "-po -up -pox -updx",
        "-o\t-pov\r-upd",
        "-o"s + '\0' + "-pov" + '\0' + "-upd",
        "-stdout -pov x.ldr",
        "-check /etc -m/dev/zero scene.pov -upd",
        "-lgeo -pp -p -q3 -upd",
    };
    for (const std::string& line : lines) {
        // argv[0] is the program's name, so the options start at index 1, as in a real call.
        std::vector<std::string> arguments = {"quarn"};
        for (const std::string& option : optionsOf(line + "\n0 model\n"))
            arguments.push_back(option);
        std::vector<char*> argv;
        // The pointers are taken only once arguments has stopped growing: a later push_back could
        // move the strings and leave argv dangling.
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        // argv ends with a null pointer, which the count passed below leaves out.
        argv.push_back(nullptr);
        RunOptions options;
        LightList lights;
        CommandLine commandLine = parseCommandLine(int(arguments.size()), argv.data(), options, lights);
        // Other outcomes are accepted, since a line may well be one the program refuses. What
        // counts is that no update check is asked for and no renderer launched.
        EXPECT_NE(commandLine.outcome, CommandLine::UpdateCheck) << line;
        EXPECT_FALSE(options.launchRenderer) << line;
        EXPECT_EQ(options.modelPath, "") << line;
        EXPECT_EQ(options.povPath, "") << line;
        // Either no colour file was named or it is the harness's own; "-m/dev/zero" must arrive as
        // modelPath.
        EXPECT_TRUE(options.colorFilePath.empty() || options.colorFilePath == modelPath) << line;
    }
}

// One scene with the model it is said to come from. The model matters only where a scene line is
// also found in it.
struct SceneCase {
    const char* what;
    std::string scene;
    std::string model;
    std::optional<size_t> line;  // of the number found, none when there is none
};

// GoogleTest finds this by argument-dependent lookup and shows the case by its description instead
// of its raw bytes.
void PrintTo(const SceneCase& sceneCase, std::ostream* out)
{
    *out << sceneCase.what;
}

class NonFiniteNumbers : public testing::TestWithParam<SceneCase> {};

TEST_P(NonFiniteNumbers, AreFoundWhereANumberStands)
{
    const SceneCase& sceneCase = GetParam();
    std::optional<fuzz::NonFiniteNumber> found = fuzz::findNonFiniteNumber(sceneCase.scene, sceneCase.model);
    // Both must be present or both absent. The assertion ends the test otherwise, so the
    // dereference of line below is reached only when it has a value.
    ASSERT_EQ(found.has_value(), sceneCase.line.has_value()) << sceneCase.scene;
    if (found) {
        EXPECT_EQ(found->lineNumber, *sceneCase.line);
    }
}

const char* const model = "0 a model\n";

INSTANTIATE_TEST_SUITE_P(
    Scenes, NonFiniteNumbers,
    testing::Values(
        SceneCase{"in a vector", "#declare A = 1;\nobject { a matrix <1,0,0,0,1,0,0,0,1,nan,0,0> }\n", model, 2},
        SceneCase{"signed", "\tlocation <-inf,-nan,0>\n", model, 1},
        SceneCase{"upper case", "plane { y, -INF }\n", model, 1},
        SceneCase{"after an operator", "scale 1-SW/nan\n", model, 1},
        SceneCase{"after a part named like one", "object { inf matrix <1,0,0,0,inf,0,0,0,1,0,0,0> }\n", model, 1},
        SceneCase{"finite numbers", "<1e+38,-3.40282e+38,0.5> infinite info nan_dot_dat Inf_slope\n", model,
                  std::nullopt},
        SceneCase{"part identifiers",
                  "#declare nan = union {\n\tobject {\n\t\tinf\n\t\tmatrix <1,0,0,0,1,0,0,0,1,0,0,0>\n\t}\n}\n"
                  "#ifndef (inf)\n#undef nan\nobject { nan #if (version >= 3.1) material #else texture #end { "
                  "Color7 } }\n",
                  model, std::nullopt},
        SceneCase{"comments and strings",
                  "// nan\n/* inf\n   /* nested */ nan\n*/ #include \"nan.inc\" // inf\n\"inf", model, std::nullopt},
        SceneCase{"after a comment", "/* a */ <nan>\n", model, 1},
        SceneCase{"the model's own POV-Ray code", "#declare A = 1;\n\tsphere { <0,nan,0>, 1 }\n",
                  "0 QUARN IFPOV\n0 sphere { <0,nan,0>, 1 }\n", std::nullopt},
        SceneCase{"a comment the model opens hides nothing", "/* open\n<nan>\n", "0 QUARN IFPOV\n0 /* open\n",
                  2}));

}  // namespace
