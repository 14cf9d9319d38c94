// The command line as a user meets it: refused arguments, the usage text and
// the update check.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "support/cli_runner.h"
#include "support/test_support.h"

namespace {

struct RefusedCase {
    std::vector<std::string> arguments;
    const char* message;  // as it follows "*** "
};

void PrintTo(const RefusedCase& refused, std::ostream* out)
{
    for (const std::string& argument : refused.arguments)
        *out << argument << ' ';
}

class RefusedArguments : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedArguments, PrintUsageAndMessageAndExitOne)
{
    test::TempDir library;
    test::CliResult result = test::runCli(GetParam().arguments, {{"LDRAWDIR", library.path()}});
    EXPECT_EQ(result.standardOutput, test::usageText());
    EXPECT_EQ(result.standardError, std::string("\n*** ") + GetParam().message + ".\n");
    EXPECT_EQ(result.exitStatus, 1);
}

// The whole text a user sees; the table of refused arguments is in the unit
// tests of the command line.
INSTANTIATE_TEST_SUITE_P(
    OneOfEachMessage, RefusedArguments,
    testing::Values(RefusedCase{{"-x"}, "Unknown option '-x'"}, RefusedCase{{"-cc1,2"}, "Bad arguments '-cc1,2'"},
                    RefusedCase{{"a.dat", "b.pov", "c"}, "Too many filenames"}));

TEST(CommandLine, StdoutFirstSendsTheMessageToStandardOutputAfterTheUsage)
{
    test::TempDir library;
    test::CliResult result =
        test::runCli({"-stdout", "-cx"}, {{"LDRAWDIR", library.path()}});
    EXPECT_EQ(result.standardOutput, test::usageText() + "\n*** Unknown option '-cx'.\n");
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(result.exitStatus, 1);
}

TEST(CommandLine, NoArgumentsPrintsUsageAndNoticesOnly)
{
    test::TempDir library;
    test::CliResult result = test::runCli({}, {{"LDRAWDIR", library.path()}});
    EXPECT_EQ(result.standardOutput, test::usageText());
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(result.exitStatus, 1);
}

TEST(CommandLine, NoKeyPromptWhenStandardOutputIsAFile)
{
    test::TempDir library;
    test::CliInvocation invocation;
    invocation.environment = {{"LDRAWDIR", library.path()}};
    invocation.standardOutputToFile = true;
    test::CliResult result = test::runCli(invocation);
    std::string expected = test::usageText();
    expected.erase(expected.find("(Press any key to continue) \r"), std::strlen("(Press any key to continue) \r"));
    EXPECT_EQ(result.standardOutput, expected);
    EXPECT_EQ(result.exitStatus, 1);
}

TEST(CommandLine, MissingLibraryRootsAreFatal)
{
    const std::string dosAdvice =
        "'       (don't use long names)\nYou may type the set command at the DOS prompt or put it into "
        "C:\\AUTOEXEC.BAT.\n";
    test::TempDir home;
    test::CliResult noLdraw = test::runCli({"car.dat"}, {{"HOME", home.path()}});
    EXPECT_EQ(noLdraw.standardOutput, test::usageText());
    EXPECT_EQ(noLdraw.standardError,
              "\n*** Environment variable LDRAWDIR must be set to directory with P,PARTS,MODELS.\n"
              "e.g.  'set LDRAWDIR=c:\\Lego\\Ldraw" + dosAdvice);
    EXPECT_EQ(noLdraw.exitStatus, 1);

    test::CliResult noLgeo = test::runCli({"-lgeo", "car.dat"}, {{"HOME", home.path()}, {"LDRAWDIR", home.path()}});
    EXPECT_EQ(noLgeo.standardError,
              "\n*** Environment variable LGEODIR must be set to directory with LGEO parts.\n"
              "e.g.  'set LGEODIR=c:\\Lego\\LGEO" + dosAdvice);
    EXPECT_EQ(noLgeo.exitStatus, 1);
}

// A stand-in for a program that quarn starts: it writes its arguments, one a
// line, to a file named after itself beside it.
std::string writeRecordingProgram(const test::TempDir& dir, const std::string& name)
{
    std::string path = dir.write(name, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$0.tmp\"\n"
                                       "mv \"$0.tmp\" \"$0.args\"\n");
    chmod(path.c_str(), 0755);
    return path + ".args";
}

// The started program is not waited for, so its record may come a little later.
std::string waitForRecord(const std::string& path)
{
    for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return test::readFile(path);
}

TEST(UpdateCheck, OpensTheVersionPageAndStopsAtOnce)
{
    test::TempDir bin;
    std::string record = writeRecordingProgram(bin, "xdg-open");
    test::CliResult result = test::runCli({"-w2", "-upd", "-cx", "a", "b", "c"}, {{"PATH", bin.path() + ":/usr/bin:/bin"}});
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError,
              std::string(test::noticesText) +
              "\nQUARN will now launch your Internet Browser with\n https://quarn.example.org/version?v=1.3\n"
              "so you can see if there is a newer version...\n");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(waitForRecord(record), "https://quarn.example.org/version?v=1.3\n");
}

TEST(UpdateCheck, SaysSoWhenNoBrowserCanBeStarted)
{
    test::TempDir emptyBin;
    test::CliResult result =
        test::runCli({"-stdout", "-upd"}, {{"PATH", emptyBin.path()}});
    EXPECT_TRUE(result.standardOutput.ends_with("newer version...\nCould not start xdg-open.\n"))
        << result.standardOutput;
    EXPECT_EQ(result.exitStatus, 0);
}

}  // namespace
