// The command line as a user meets it: refused arguments, the usage text and
// the update check.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "support/cli_runner.h"
#include "support/test_support.h"

namespace {

// The message leaves out the leading "*** " and the closing full stop, which the test adds, so a
// row must not end in one.
struct RefusedCase {
    std::vector<std::string> arguments;
    const char* message;  // as it follows "*** "
};

// googletest finds this overload by its name and the argument's namespace and uses it to show the
// parameter; without it a failing case would be reported as raw bytes.
void PrintTo(const RefusedCase& refused, std::ostream* out)
{
    for (const std::string& argument : refused.arguments)
        *out << argument << ' ';
}

class RefusedArguments : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedArguments, PrintUsageAndMessageAndExitOne)
{
    // A library root that is not set also ends a run with status 1, so LDRAWDIR is given here to
    // leave the arguments as the only reason for refusal.
    test::TempDir library;
    test::CliResult result = test::runCli(GetParam().arguments, {{"LDRAWDIR", library.path()}});
    EXPECT_EQ(result.standardOutput, test::usageText());
    // For "-x" the whole expected text is "\n*** Unknown option '-x'.\n"; comparing for equality
    // also shows that nothing else reaches standard error.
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
    // The order matters: -stdout has to be in force by the time -cx is refused, otherwise the
    // message would go to standard error.
    test::CliResult result =
        test::runCli({"-stdout", "-cx"}, {{"LDRAWDIR", library.path()}});
    EXPECT_EQ(result.standardOutput, test::usageText() + "\n*** Unknown option '-cx'.\n");
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(result.exitStatus, 1);
}

// Also without a library: what is missing first is something to do.
TEST(CommandLine, NoModelPrintsUsageAndNoticesOnly)
{
    test::TempDir library;
    const test::Environment withLibrary = {{"LDRAWDIR", library.path()}};
    // HOME is an empty folder, so neither an ldraw folder nor a .config/ldraw.ini below it can
    // supply a library.
    const test::Environment withoutLibrary = {{"HOME", library.path()}};
    for (const test::Environment& environment : {withLibrary, withoutLibrary}) {
        // Once nothing at all and once options without a file name; the number streamed on
        // failure, 0 or 2, tells the two apart.
        for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"-o", "-q3"}}) {
            test::CliResult result = test::runCli(arguments, environment);
            EXPECT_EQ(result.standardOutput, test::usageText()) << arguments.size();
            EXPECT_EQ(result.standardError, "") << arguments.size();
            EXPECT_EQ(result.exitStatus, 1);
        }
    }
}

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutput)
{
    std::string usage = test::usageText();
    // The usage text ends with the notices, and help prints it without them. The subtraction is
    // unsigned, so the notices must not be longer than the whole text.
    usage.resize(usage.size() - std::strlen(test::noticesText));
    for (const char* help : {"--help", "-h"}) {
        // Help wins over the model before it and the bad option after it, and needs no library, as
        // no variable is given.
        test::CliResult result = test::runCli({"car.dat", help, "-x"}, {});
        EXPECT_EQ(result.standardOutput, usage) << help;
        EXPECT_EQ(result.standardError, "") << help;
        EXPECT_EQ(result.exitStatus, 0) << help;
    }
    test::CliResult version = test::runCli({"--version"}, {});
    // The name and the version first, as packagers' tools read them; then the banner.
    EXPECT_EQ(version.standardOutput, "quarn " QUARN_VERSION "\nQUARN16 v1.3 20010120  (C) The QUARN authors\n");
    EXPECT_EQ(version.exitStatus, 0);
    // Only these words exactly.
    for (const char* other : {"-hx", "--helpme", "--versions"}) {
        test::CliResult result = test::runCli({other}, {});
        EXPECT_EQ(result.exitStatus, 1) << other;
        EXPECT_EQ(result.standardError, std::string("\n*** Unknown option '") + other + "'.\n");
    }
}

// Standard output and the message stream in one file keep the order in
// which they were written.
TEST(CommandLine, BothStreamsInOneFileKeepTheirOrder)
{
    test::TempDir dir;
    // Two folders with one valid triangle each, so that the check writes a file name and a summary
    // for one folder before it turns to the next.
    dir.write("lib/parts/a/one.dat", "3 4 0 0 0 1 0 0 0 1 0\n");
    dir.write("lib/parts/b/two.dat", "3 4 0 0 0 1 0 0 0 1 0\n");
    std::string log = dir.file("log");
    // A shell is needed because runCli returns the two streams as separate strings, which loses
    // their relative order. The redirection to the log must come before 2>&1, or standard error
    // would not follow it into the file.
    std::string command = "LDRAWDIR='" + dir.file("lib") + "' " QUARN_BINARY " -check '" + dir.file("lib/parts") +
                          "' > '" + log + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string text = test::readFile(log);
    std::string a = "1 files in " + dir.file("lib/parts/a") + " checked.\n";
    std::string b = "1 files in " + dir.file("lib/parts/b") + " checked.\n";
    // One search for the joined text proves both order and adjacency: file name, its folder's
    // summary twice, then the same for the second folder. Separate searches would also pass if the
    // lines were mixed up.
    EXPECT_NE(text.find("'" + dir.file("lib/parts/a/one.dat") + "'\n" + a + a + "'" + dir.file("lib/parts/b/two.dat") +
                        "'\n" + b + b),
              std::string::npos)
        << text;
}

TEST(CommandLine, MissingLibraryRootsAreFatalWithAdviceForLinux)
{
    test::TempDir home;
    // This file is never created; its path only appears in the advice that both runs print.
    const std::string ini = home.file(".config/ldraw.ini");
    test::CliResult noLdraw = test::runCli({"car.dat"}, {{"HOME", home.path()}});
    // The command line is not at fault: no usage.
    EXPECT_EQ(noLdraw.standardOutput, test::noticesText);
    EXPECT_EQ(noLdraw.standardError,
              "\n*** Environment variable LDRAWDIR must be set to directory with P,PARTS,MODELS.\n"
              "e.g.  'export LDRAWDIR=$HOME/ldraw'   in your shell or in ~/.profile\n"
              "or put BaseDirectory=<directory> into the [LDraw] section of " + ini + ".\n");
    EXPECT_EQ(noLdraw.exitStatus, 1);

    // A PARTS folder is enough of a library to get past the LDRAWDIR check, so the run reaches the
    // one for LGEODIR. The model car.dat does not exist, yet the root is what gets reported.
    home.write("lib/PARTS/3001.dat", "0 Brick\n");
    test::CliResult noLgeo = test::runCli({"-lgeo", "car.dat"}, {{"HOME", home.path()}, {"LDRAWDIR", home.file("lib")}});
    EXPECT_EQ(noLgeo.standardOutput, test::noticesText);
    EXPECT_EQ(noLgeo.standardError,
              "\n*** Environment variable LGEODIR must be set to directory with LGEO parts.\n"
              "e.g.  'export LGEODIR=/usr/share/lgeo'   in your shell or in ~/.profile\n"
              "or put LgeoDirectory=<directory> into the [LDraw] section of " + ini + ".\n");
    EXPECT_EQ(noLgeo.exitStatus, 1);
}

TEST(CommandLine, LibraryInTheHomeFolderAndRootsThatHoldNoParts)
{
    test::TempDir home;
    home.write("work/car.dat", "1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n");
    home.write("ldraw/Parts/3001.dat", "3 16 0 0 0 1 0 0 0 1 0\n");
    // The last argument is the folder to run in: car.dat is found there and car.pov is written
    // beside it. With LDRAWDIR unset, the library is found as ldraw below HOME.
    test::CliResult found = test::runCli({"car.dat"}, {{"HOME", home.path()}}, home.file("work"));
    EXPECT_EQ(found.exitStatus, 0) << found.standardError;
    EXPECT_NE(test::readSceneFile(home.file("work/car.pov")).find("// LDRAWDIR: " + home.file("ldraw") + "\n"),
              std::string::npos);

    // LDRAWDIR takes precedence even when it holds no parts: the warning names it although HOME
    // still has a usable ldraw folder. The scene gets a new name because car.pov exists from the
    // run above.
    test::CliResult empty =
        test::runCli({"car.dat", "other.pov"}, {{"HOME", home.path()}, {"LDRAWDIR", home.file("work")}}, home.file("work"));
    EXPECT_TRUE(empty.standardError.starts_with("Warning: the LDraw library " + home.file("work") +
                                                " holds neither P nor PARTS.\nProcessing "))
        << empty.standardError;

    test::CliResult missing = test::runCli({"-o", "car.dat", "other.pov"},
                                           {{"HOME", home.path()}, {"LDRAWDIR", home.file("nowhere")}}, home.file("work"));
    EXPECT_TRUE(missing.standardError.starts_with("Warning: the LDraw library " + home.file("nowhere") +
                                                  " does not exist.\nProcessing "))
        << missing.standardError;
}

// A stand-in for a program that quarn starts: it writes its arguments, one a
// line, to a file named after itself beside it.
std::string writeRecordingProgram(const test::TempDir& dir, const std::string& name)
{
    // The record is written under a temporary name and then renamed, so whoever sees the .args
    // file sees it complete.
    std::string path = dir.write(name, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$0.tmp\"\n"
                                       "mv \"$0.tmp\" \"$0.args\"\n");
    chmod(path.c_str(), 0755);
    // The caller gets the path of the record, not of the program.
    return path + ".args";
}

// The started program is not waited for, so its record may come a little later.
std::string waitForRecord(const std::string& path)
{
    // Waits at most 500 times 10 ms, about five seconds, then reads the path whether or not the
    // file has appeared.
    for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return test::readFile(path);
}

TEST(UpdateCheck, OpensTheVersionPageAndStopsAtOnce)
{
    test::TempDir bin;
    // The name must be xdg-open, the program that quarn looks for on PATH.
    std::string record = writeRecordingProgram(bin, "xdg-open");
    test::CliResult result = test::runCli({"-w2", "-upd", "-cx", "a", "b", "c"}, {{"PATH", bin.path() + ":/usr/bin:/bin"}});
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError,
              std::string(test::noticesText) +
              "\nQUARN will now launch your Internet Browser with\n https://quarn.example.org/version?v=1.3\n"
              "so you can see if there is a newer version...\n");
    EXPECT_EQ(result.exitStatus, 0);
    // The record has one line for each argument, so equality also shows that the address was the
    // only one.
    EXPECT_EQ(waitForRecord(record), "https://quarn.example.org/version?v=1.3\n");
}

TEST(UpdateCheck, SaysSoWhenNoBrowserCanBeStarted)
{
    // With an empty folder as the whole PATH, no xdg-open can be found, not even an installed one.
    test::TempDir emptyBin;
    test::CliResult result =
        test::runCli({"-stdout", "-upd"}, {{"PATH", emptyBin.path()}});
    EXPECT_TRUE(result.standardOutput.ends_with("newer version...\nCould not start xdg-open.\n"))
        << result.standardOutput;
    // A browser that cannot be started is only reported; the run still counts as a success.
    EXPECT_EQ(result.exitStatus, 0);
}

}  // namespace
