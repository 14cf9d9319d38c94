// Files that are not what a run expects: FIFOs where Quarn reads for itself,
// files that are there but cannot be read, crafted LGEO lists.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/test_support.h"

namespace {

const std::string exampleLibrary = test::exampleLibrary();

const char brickModel[] = "0 A red brick\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3003.dat\n";

// A library of the example's folders, whose root the test may fill.
std::string libraryIn(const test::TempDir& work)
{
    std::string root = work.file("library");
    std::filesystem::create_directories(root);
    for (const char* folder : {"p", "parts"})
        std::filesystem::create_directory_symlink(exampleLibrary + "/" + folder, root + "/" + folder);
    return root;
}

void makeFifo(const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_EQ(mkfifo(path.c_str(), 0666), 0) << path;
}

// A run would wait for a writer of the FIFO for ever: each is refused as a
// file that cannot be read. The library's own colours are optional: the run
// goes on with the built-in ones.
TEST(UnusualFiles, FifoWhereQuarnReadsForItselfIsRefusedWithoutWaiting)
{
    test::TempDir work;
    work.write("car.dat", brickModel);
    const std::string library = libraryIn(work);
    const struct {
        const char* fifo;  // in the working folder
        std::vector<std::string> arguments;
        test::Environment environment;
        int status;
        std::string said;  // on the message stream
    } cases[] = {
        {"library/LDConfig.ldr", {"-o", "car.dat"}, {{"LDRAWDIR", library}}, 0,
         "Cannot read '" + library + "/LDConfig.ldr'\nProcessing car.dat\n"},
        {"colors.ldr", {"-o", "-mcolors.ldr", "car.dat"}, {{"LDRAWDIR", library}}, 1,
         "\n*** Cannot read color file 'colors.ldr'.\n"},
        {"config/ldraw.ini", {"-o", "car.dat"}, {{"XDG_CONFIG_HOME", work.file("config")}}, 1,
         "[LDraw] section of " + work.file("config/ldraw.ini") + ".\n"},
        {"lgeo/L2P_ELMT.TAB", {"-o", "-lgeo", "car.dat"}, {{"LDRAWDIR", library}, {"LGEODIR", work.file("lgeo")}}, 1,
         "Can't open " + work.file("lgeo") + "/[../][LGEO/]L2P_ELMT.TAB\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fifo);
        makeFifo(work.file(c.fifo));
        test::CliInvocation invocation;
        invocation.arguments = c.arguments;
        invocation.environment = c.environment;
        invocation.environment.push_back({"HOME", work.path()});
        invocation.workingDirectory = work.path();
        invocation.timeoutSeconds = 30;
        test::CliResult result = test::runCli(invocation);
        EXPECT_EQ(result.exitStatus, c.status) << result.standardError;
        EXPECT_NE(result.standardError.find(c.said), std::string::npos) << result.standardError;
        std::filesystem::remove(work.file(c.fifo));
    }
}

// A file that is there but cannot be read is no missing file: the search
// ends at it, and the message says which file it is.
TEST(UnusualFiles, FileThatCannotBeReadIsToldFromOneThatIsMissing)
{
    if (geteuid() == 0 && !test::nobodyCanRunQuarn())
        GTEST_SKIP() << "the user nobody cannot run this build's quarn";
    test::TempDir work;
    chmod(work.path().c_str(), 0777);
    work.write("car.dat", "1 4 0 0 0 1 0 0 0 1 0 0 0 1 3003.dat\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 locked.dat\n"
                          "1 4 0 0 0 1 0 0 0 1 0 0 0 1 pipe.dat\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 gone.dat\n");
    chmod(work.write("locked.dat", "3 4 0 0 0 1 0 0 0 1 0\n").c_str(), 0);
    makeFifo(work.file("pipe.dat"));
    makeFifo(work.file("fifo.ldr"));
    const std::string found = "Cannot read 'locked.dat'\nCannot read 'pipe.dat'\nCould not find gone.dat referenced by "
                              "car.dat\n";
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string standardOutput;
        const char* said;  // on the message stream
    } cases[] = {
        {{"-o", "car.dat"}, 0, found, "POV file successfully written: car.pov"},
        {{"-check", "car.dat"}, 0, "'car.dat'\n" + found, "Maximum memory usage: N kBytes\n"},
        {{"-check", "fifo.ldr"}, 0, "'fifo.ldr'\nCannot read 'fifo.ldr'\n", "Maximum memory usage: N kBytes\n"},
        {{"-o", "fifo.ldr"}, 1, test::noticesText, "\n*** Cannot read model file 'fifo.ldr'.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back() + " " + c.arguments.front());
        test::CliInvocation invocation;
        invocation.arguments = c.arguments;
        invocation.environment = {{"LDRAWDIR", exampleLibrary}, {"HOME", work.path()}};
        invocation.workingDirectory = work.path();
        invocation.asNobody = true;
        invocation.timeoutSeconds = 30;
        test::CliResult result = test::runCli(invocation);
        EXPECT_EQ(result.exitStatus, c.status) << result.standardError;
        EXPECT_EQ(result.standardOutput, c.standardOutput);
        EXPECT_NE(test::normalizeMemoryFigure(result.standardError).find(c.said), std::string::npos)
            << result.standardError;
    }
}

}  // namespace
