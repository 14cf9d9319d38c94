// Check mode of the built program: files and trees, the order of the lines,
// the per-folder counts, the library walk and the whole real library.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "support/cli_runner.h"
#include "support/test_support.h"

namespace {

const std::string exampleLibrary = test::exampleLibrary();

const char* const notices = test::noticesText;

// The N stands in for a figure that differs from run to run, so program output has to pass through
// normalizeMemoryFigure before it is compared with this line.
const char memoryLine[] = "Maximum memory usage: N kBytes\n";

// Each test gets its own temporary folder holding a fresh copy of this tree, so a test may add
// files or change modes without touching the others. Tests that check "parts" as a whole depend on
// the exact files written here, as treeReport spells them out.
class CheckMode : public testing::Test {
protected:
    // A folder "parts" whose sub-folder "s" comes first in byte order.
    void SetUp() override
    {
        work.write("parts/s/a.dat", "0 Sub-part a\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 3003.dat\n");
        work.write("parts/s/b.dat", "0 Sub-part b\n4 16 0 0 0 1 0 0 1 0 1 0 0 1\n");
        work.write("parts/x1.dat", "0 One\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3003.dat\n");
        // The colour "red" is not a number, which gives the tree its one faulty line.
        work.write("parts/x2.dat", "0 Two\n3 red 0 0 0 1 0 0 0 0 1\n");
        work.write("parts/x3.dat", "0 Three\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3069.dat\n");
        // A dot-file is left out of the walk: it has no line in treeReport, and the count for
        // parts stays at 3.
        work.write("parts/.hidden.dat", "0 Not checked\n");
    }

    // The program starts inside the temporary folder, so tests pass relative paths and the
    // expected reports can spell them as 'parts/...' without knowing where the folder lies.
    test::CliResult run(std::vector<std::string> arguments)
    {
        return test::runCli(std::move(arguments), {{"LDRAWDIR", exampleLibrary}}, work.path());
    }

    test::TempDir work;
};

// The folder s is reported before x1.dat because its name sorts first. A count line follows the
// last file of its folder and covers the files directly in it: 3 for parts, not 5 with those of
// parts/s.
const char treeReport[] =
    "'parts/s/a.dat'\nSub-part a\n"
    "'parts/s/b.dat'\nSub-part b\n"
    "2 files in parts/s checked.\n"
    "'parts/x1.dat'\nOne\n"
    "'parts/x2.dat'\nTwo\n"
    "SKIPPING \"x2.dat\" Line 2: Bad color: 3 red 0 0 0 1 0 0 0 0 1\n"
    "'parts/x3.dat'\nThree\n"
    "3 files in parts checked.\n";

// The count lines go to standard error as well as into the report, where they come before the
// notices and the memory figure.
const char treeMessages[] = "2 files in parts/s checked.\n3 files in parts checked.\n";

TEST_F(CheckMode, TreeIsWalkedSubFoldersFirstInByteOrderWithCountsPerFolder)
{
    // A trailing slash must not show: both spellings give 'parts/x1.dat', with a single separator.
    for (const char* path : {"parts", "parts/"}) {
        test::CliResult result = run({"-check", path});
        EXPECT_EQ(result.standardOutput, treeReport) << path;
        EXPECT_EQ(test::normalizeMemoryFigure(result.standardError), std::string(treeMessages) + notices + memoryLine)
            << path;
        EXPECT_EQ(result.exitStatus, 0);
    }
}

TEST_F(CheckMode, StdoutFirstWritesTheCountLinesTwice)
{
    // With -stdout the messages join the report on standard output. The count line therefore
    // appears once as part of the report and once as a message, and standard error stays empty.
    test::CliResult result = run({"-stdout", "-check", "parts/s"});
    EXPECT_EQ(test::normalizeMemoryFigure(result.standardOutput),
              std::string("'parts/s/a.dat'\nSub-part a\n'parts/s/b.dat'\nSub-part b\n2 files in parts/s checked.\n"
                          "2 files in parts/s checked.\n") +
                  notices + memoryLine);
    EXPECT_EQ(result.standardError, "");
}

TEST_F(CheckMode, OneFileHasNoCountLine)
{
    test::CliResult result = run({"-check", "parts/x2.dat"});
    EXPECT_EQ(result.standardOutput,
              "'parts/x2.dat'\nTwo\nSKIPPING \"x2.dat\" Line 2: Bad color: 3 red 0 0 0 1 0 0 0 0 1\n");
    EXPECT_EQ(test::normalizeMemoryFigure(result.standardError), std::string(notices) + memoryLine);
    EXPECT_EQ(result.exitStatus, 0);

    // A path that leads to no file is reported under its bare file name, with * in place of a
    // referring file, and the run still ends with status 0.
    test::CliResult missing = run({"-check", "parts/nothere.dat"});
    EXPECT_EQ(missing.standardOutput, "'parts/nothere.dat'\nCould not find nothere.dat referenced by *\n");
    EXPECT_EQ(missing.exitStatus, 0);
}

// Today's library has a quadrilateral of 1,154 characters (numbers written
// with long fractions); it is one good line, not pieces of bad ones.
TEST_F(CheckMode, LineOfMoreThan999CharactersIsOneLine)
{
    // Each number takes 92 characters, a digit, a point and 90 zeros. Twelve of them with a blank
    // before each, after "4 16", make 4 + 12 * 93 = 1120 characters.
    auto longNumber = [](char digit) { return std::string(1, digit) + "." + std::string(90, '0'); };
    std::string quad = "4 16";
    // The three digits of a corner are its x, y and z, so the four corners form a flat unit
    // square, which is a quadrilateral without faults.
    for (const char* corner : {"000", "100", "101", "001"})
        for (const char* digit = corner; *digit; ++digit)
            quad += " " + longNumber(*digit);
    ASSERT_GT(quad.size(), 999u);
    work.write("parts/long.dat", "0 Long\n" + quad + "\n");
    test::CliResult result = run({"-check", "parts/long.dat"});
    EXPECT_EQ(result.standardOutput, "'parts/long.dat'\nLong\n");
    EXPECT_EQ(result.exitStatus, 0);
}

TEST_F(CheckMode, DebugListsWhatEachFileAddedToTheTable)
{
    // Library parts stay known from file to file, so each is listed once.
    std::string expected = treeReport;
    // The entries a.dat added are listed after its title and so before the next file's name. It
    // places 3003.dat, which brings in box5.dat and stud.dat. Later x1.dat places 3003.dat again
    // and adds nothing, so the next number, 4, goes to 3069.dat from x3.dat.
    expected.insert(expected.find("'parts/s/b.dat'"), "Cache#1 3003.dat\nCache#2 box5.dat\nCache#3 stud.dat\n");
    expected.insert(expected.find("3 files in parts checked."), "Cache#4 3069.dat\n");
    EXPECT_EQ(run({"-check", "-d", "parts"}).standardOutput, expected);
}

// A file placed from the checked file's folder is read again for each file
// that places it, and shows then what it shows that time: its faults, the
// file that placed it, a colour defined meanwhile; and the files it places.
TEST_F(CheckMode, FilesBelowShowTheirReportsEachTimeTheyArePlaced)
{
    // A placement at the origin in colour 16 with the identity matrix, complete but for the file
    // name that is appended.
    const std::string place = "1 16 0 0 0 1 0 0 0 1 0 0 0 1 ";
    work.write("tree/a.dat", "0 A\n" + place + "sub.dat\n" + place + "bad.dat\n" + place + "moved.dat\n" + place +
                                 "pure.dat\n");
    // The colour is defined before sub.dat is placed and stays defined for the files checked after
    // b.dat. Of the four reports in which sub.dat is read, only the one for a.dat warns about
    // colour 777.
    work.write("tree/b.dat", "0 B\n0 !COLOUR Sand CODE 777 VALUE #A0BCAC EDGE #333333\n" + place + "sub.dat\n" +
                                 place + "moved.dat\n");
    work.write("tree/c.dat", "0 C\n" + place + "pure.dat\n" + place + "sub.dat\n" + place + "bad.dat\n" + place +
                                 "moved.dat\n");
    work.write("tree/moved.dat", "0 ~Moved to x\n");
    // Nothing provides deep.dat, so the report that it could not be found comes back under a.dat,
    // c.dat and pure.dat itself.
    work.write("tree/pure.dat", "0 Pure\n" + place + "deep.dat\n3 4 0 0 0 1 0 0 0 1 0\n");
    work.write("tree/sub.dat", "0 Sub\n3 777 0 0 0 1 0 0 0 1 0\n");
    work.write("tree/bad.dat", "0 Bad\nfoo\n");
    test::CliResult result = run({"-check", "tree"});
    // Here b.dat comes before bad.dat because the point sorts before the letter a. Checked on its
    // own, moved.dat is noted by line number and its title is shown; placed by another file, it is
    // noted with the name of that file.
    EXPECT_EQ(result.standardOutput,
              "'tree/a.dat'\nA\n"
              "WARNING \"sub.dat\" Line 2: Unknown color, using 7: 3 777 0 0 0 1 0 0 0 1 0\n"
              "SKIPPING \"bad.dat\" Line 2: Bad line: foo\n"
              "NOTABENE \"moved.dat\" referenced by \"a.dat\": Moved to x\n"
              "Could not find deep.dat referenced by pure.dat\n"
              "'tree/b.dat'\nB\n"
              "NOTABENE \"moved.dat\" referenced by \"b.dat\": Moved to x\n"
              "'tree/bad.dat'\nBad\n"
              "SKIPPING \"bad.dat\" Line 2: Bad line: foo\n"
              "'tree/c.dat'\nC\n"
              "Could not find deep.dat referenced by pure.dat\n"
              "SKIPPING \"bad.dat\" Line 2: Bad line: foo\n"
              "NOTABENE \"moved.dat\" referenced by \"c.dat\": Moved to x\n"
              "'tree/moved.dat'\n"
              "NOTABENE \"moved.dat\" Line 1: 0 ~Moved to x\n~Moved to x\n"
              "'tree/pure.dat'\nPure\n"
              "Could not find deep.dat referenced by pure.dat\n"
              "'tree/sub.dat'\nSub\n"
              "7 files in tree checked.\n");
    EXPECT_EQ(result.exitStatus, 0);
}

// Reads made ahead on threads are taken only where the run answers as it
// did for them: colours defined and used since, sections read since, the
// file that placed a moved part. The report is the same with none.
TEST_F(CheckMode, ReportIsTheSameWithAnyNumberOfThreads)
{
    const std::string place = "1 16 0 0 0 1 0 0 0 1 0 0 0 1 ";
    const std::string sand = "0 !COLOUR Sand CODE 900 VALUE #A0BCAC EDGE #333333\n";
    // Colour 900 is still undefined when a.dat is checked, so both a.dat and sub.dat warn about
    // it. Once b.dat has defined it, sub.dat must read without that warning, so a result made
    // ahead of time for the earlier state would be wrong here.
    work.write("deps/a.dat", "0 A\n" + place + "sub.dat\n3 900 0 0 0 1 0 0 0 1 0\n");
    work.write("deps/b.dat", "0 B\n" + sand + place + "sub.dat\n" + place + "moved.dat\n");
    // By the time c.mpd is checked, a.dat has already brought in the library's 3001.dat through
    // sub.dat, so the section of that name is reported as already read. The part placed between
    // the two ROTATE lines is reported as referenced by QnTransf0, not by d.dat.
    work.write("deps/c.mpd", "0 FILE c.mpd\n" + place + "3001.dat\n" + place + "d.dat\n0 FILE 3001.dat\n" +
                                 "3 4 0 0 0 1 0 0 0 1 0\n0 FILE d.dat\n0 ROTATE 90 0 1 0\n" + place + "moved.dat\n" +
                                 "0 ROTATE END\n");
    work.write("deps/d.dat", "0 D\n" + sand + "3 900 0 0 0 1 0 0 0 1 0\n" + place + "inner.dat\n");
    work.write("deps/inner.dat", "0 Inner\n" + place + "moved.dat\n" + place + "sub.dat\n");
    // Colour 901 is defined in z.dat alone, the last file of the folder. Its report must end with
    // the note about the moved part and no colour warning.
    work.write("deps/moved.dat", "0 ~Moved to x\n3 901 0 0 0 1 0 0 0 1 0\n");
    work.write("deps/sub.dat", "0 Sub\n3 900 0 0 0 1 0 0 0 1 0\n" + place + "3001.dat\n");
    work.write("deps/z.dat", "0 Z\n0 !COLOUR Dark CODE 901 VALUE #101010 EDGE #333333\n" + place + "moved.dat\n");
    std::vector<std::string> folders = {work.path() + "/deps", work.path() + "/parts", exampleLibrary};
    // Each entry of the fixtures folder is checked too, so a fixture added there is covered
    // without a change here.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QUARN_SOURCE_DIR) + "/tests/fixtures"))
        folders.push_back(entry.path().string());
    for (const std::string& folder : folders)
        for (const char* level : {"-w1", "-w3"}) {
            SCOPED_TRACE(folder + " " + level);
            // The run without threads is the reference for the others. It must succeed first,
            // since two runs that failed alike would also compare equal.
            test::CliResult alone = run({"-check", folder, level, "-j0"});
            ASSERT_EQ(alone.exitStatus, 0);
            for (const char* threads : {"-j1", "-j3", "-j8"}) {
                test::CliResult read = run({"-check", folder, level, threads});
                EXPECT_EQ(read.standardOutput, alone.standardOutput) << threads;
                EXPECT_EQ(test::normalizeMemoryFigure(read.standardError),
                          test::normalizeMemoryFigure(alone.standardError))
                    << threads;
            }
        }
    // The dependencies show in the report.
    const std::string report = run({"-check", "deps", "-j3"}).standardOutput;
    for (const char* shown : {
             "'deps/a.dat'\nA\nWARNING \"a.dat\" Line 3: Unknown color, using 7: 3 900 0 0 0 1 0 0 0 1 0\n"
             "WARNING \"sub.dat\" Line 2: Unknown color, using 7: 3 900 0 0 0 1 0 0 0 1 0\n'deps/b.dat'\nB\n"
             "NOTABENE \"moved.dat\" referenced by \"b.dat\": Moved to x\n",
             "'deps/c.mpd'\nSKIPPING \"c.mpd\" Line 4: FILE 3001.dat already read: 0 FILE 3001.dat\n"
             "NOTABENE \"moved.dat\" referenced by \"QnTransf0\": Moved to x\n",
             "'deps/sub.dat'\nSub\n'deps/z.dat'\nZ\nNOTABENE \"moved.dat\" referenced by \"z.dat\": Moved to x\n8 files",
         })
        EXPECT_NE(report.find(shown), std::string::npos) << shown << "\nin\n" << report;
}

// A file of the tree that a model places, before or after its own turn, is
// read once for both: below, it shows what a read below shows, at every
// warning level, as in a check of each model alone.
TEST_F(CheckMode, FilesPlacedInTheTreeShowBelowWhatTheyShowAlone)
{
    const std::string place = "1 16 0 0 0 1 0 0 0 1 0 0 0 1 ";
    // Faults of several kinds: a line whose ends coincide, a triangle with its corners in a row,
    // the undefined colour 777, the same line given twice and a colour that is not a number.
    const std::string faults = "0 Author: Someone\n2 24 1 1 1 1 1 1\n3 4 0 0 0 1 0 0 2 0 0\n3 777 0 0 0 1 0 0 0 1 0\n"
                               "2 16 0 0 0 1 1 1\n2 16 0 0 0 1 1 1\n3 red 0 0 0 1 0 0 0 0 1\n";
    // The files a.dat places are met here before their own turn, except 4-4disc.dat, which sorts
    // ahead of it. The disc's matrix has a zero y column, so its determinant is zero: the
    // placement is singular.
    work.write("tree/a.dat", "0 A\n" + place + "faults.dat\n" + place + "sections.dat\n" + place + "moved.dat\n" +
                                 place + "sub\\open.dat\n1 16 0 0 0 0 0 0 1 0 0 0 0 1 4-4disc.dat\n");
    work.write("tree/faults.dat", "0 Faults\n" + faults);
    work.write("tree/sections.dat", "0 FILE sections.dat\n" + place + "inner.dat\n" + faults +
                                        "0 FILE inner.dat\n" + faults);
    work.write("tree/moved.dat", "0 ~Moved to faults\n" + faults);
    // The ROTATE is not closed by a ROTATE END before the file ends.
    work.write("tree/sub/open.dat", "0 Open\n0 ROTATE 90 0 1 0\n" + faults);
    work.write("tree/4-4disc.dat", "0 Disc\n" + faults);
    // By the turn of z.dat the files it places have been checked themselves. It also reaches
    // faults.dat and open.dat a second time through a.dat.
    work.write("tree/z.dat", "0 Z\n" + place + "faults.dat\n" + place + "sub\\open.dat\n" + place + "a.dat\n");
    // The order is that of the tree walk, where a folder takes its place by name among the files:
    // sub falls between sections.dat and z.dat. Another order would make the joined reports differ
    // from the tree's.
    const char* const models[] = {"4-4disc.dat", "a.dat",        "faults.dat", "moved.dat",
                                  "sections.dat", "sub/open.dat", "z.dat"};
    for (const char* level : {"-w0", "-w1", "-w2", "-w3"}) {
        SCOPED_TRACE(level);
        std::string alone;
        for (const char* model : models) {
            test::CliResult result = run({"-check", std::string("tree/") + model, level});
            ASSERT_EQ(result.exitStatus, 0);
            alone += result.standardOutput;
        }
        // A check of a single file writes no count line, so the one for tree/sub is put in by hand
        // where the walk leaves that folder.
        alone.insert(alone.find("'tree/z.dat'"), "1 files in tree/sub checked.\n");
        // The closing count is 6 for the seven models, as open.dat was counted in tree/sub.
        test::CliResult tree = run({"-check", "tree", level, "-j0"});
        EXPECT_EQ(tree.standardOutput, alone + "6 files in tree checked.\n");
    }
}

TEST_F(CheckMode, LinkBackIntoTheTreeIsSkipped)
{
    // The link target is relative to parts/s, so back leads to parts. The walk goes through it and
    // lists x1.dat to x3.dat under the longer path, but stops at back/s, which is the folder it is
    // already inside. The files below the link do not add to the count of parts/s, which stays at
    // 2.
    std::filesystem::create_directory_symlink("..", work.file("parts/s/back"));
    test::CliResult looped = run({"-check", "parts/s"});
    EXPECT_EQ(looped.standardOutput,
              "'parts/s/a.dat'\nSub-part a\n'parts/s/b.dat'\nSub-part b\n"
              "Directory parts/s/back/s leads back into itself, skipped.\n"
              "'parts/s/back/x1.dat'\nOne\n"
              "'parts/s/back/x2.dat'\nTwo\n"
              "SKIPPING \"x2.dat\" Line 2: Bad color: 3 red 0 0 0 1 0 0 0 0 1\n"
              "'parts/s/back/x3.dat'\nThree\n"
              "3 files in parts/s/back checked.\n"
              "2 files in parts/s checked.\n");
    EXPECT_EQ(looped.exitStatus, 0);
}

TEST_F(CheckMode, UnreadableFolderIsSkipped)
{
    // Permission bits do not keep root out, so as root the test makes sense only if the program
    // can be run as another user.
    if (geteuid() == 0 && !test::nobodyCanRunQuarn())
        GTEST_SKIP() << "every folder is readable to root, and the user nobody cannot run this build's quarn";
    // The other user needs to enter the temporary folder to reach parts at all; then only parts/s
    // is closed.
    chmod(work.path().c_str(), 0755);
    chmod(work.file("parts/s").c_str(), 0);
    test::CliInvocation invocation;
    invocation.arguments = {"-check", "parts"};
    invocation.environment = {{"LDRAWDIR", exampleLibrary}};
    invocation.workingDirectory = work.path();
    invocation.asNobody = true;
    test::CliResult unreadable = test::runCli(invocation);
    // The mode is put back before the result is judged, so a failed expectation leaves no closed
    // folder behind.
    chmod(work.file("parts/s").c_str(), 0755);
    // A search backwards from position 0 can match only at the start, so this compares the
    // beginning of the report and leaves the rest open. The skipped folder gets no count line, and
    // the walk goes on with x1.dat.
    EXPECT_EQ(unreadable.standardOutput.rfind("Cannot read directory parts/s, skipped.\n'parts/x1.dat'\nOne\n", 0), 0u)
        << unreadable.standardOutput;
}

TEST_F(CheckMode, WithoutPathWalksTheLibrarysPAndPartsFolders)
{
    test::CliResult result = run({"-check"});
    const std::string root = exampleLibrary;
    // In check mode each file's title and author are shown under its name.
    auto checked = [&](const char* file, const char* title) {
        return "'" + root + "/" + file + "'\n" + title + "\nAuthor: Quarn example library\n";
    };
    // The folder p is walked before parts, and within parts the sub-folder s comes after the
    // numbered files, since digits sort before letters.
    EXPECT_EQ(result.standardOutput, checked("p/box5.dat", "Box with five faces, open at the bottom") +
                                         checked("p/stud.dat", "Stud, drawn as an eight-sided prism") +
                                         "2 files in " + root + "/p checked.\n" +
                                         checked("parts/3001.dat", "Brick  2 x  4") +
                                         checked("parts/3003.dat", "Brick  2 x  2") +
                                         checked("parts/3069.dat", "Tile  1 x  2") +
                                         checked("parts/s/3001s01.dat", "~Brick  2 x  4 without studs") +
                                         "1 files in " + root + "/parts/s checked.\n" + "3 files in " + root +
                                         "/parts checked.\n");
    EXPECT_EQ(result.exitStatus, 0);
}

TEST(CheckModeLibrary, FoldersAreShownAsSpelledOnDisk)
{
    test::TempDir library;
    library.write("P/ring1.dat", "0 Ring\n");
    library.write("Parts/3001.dat", "0 Brick\n");
    library.write("models/car.dat", "0 Not checked\n");
    // The root is given with a trailing slash, yet the report shows single separators. The folders
    // keep the spelling P and Parts, and models is not walked.
    test::CliResult result = test::runCli({"-check"}, {{"LDRAWDIR", library.path() + "/"}});
    const std::string root = library.path();
    EXPECT_EQ(result.standardOutput, "'" + root + "/P/ring1.dat'\nRing\n1 files in " + root + "/P checked.\n'" + root +
                                         "/Parts/3001.dat'\nBrick\n1 files in " + root + "/Parts checked.\n");
}

// The files a check of the tree below root goes through: dot-files and
// dot-folders are left out.
int visibleFiles(const std::string& root)
{
    int count = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(root); it != decltype(it)(); ++it) {
        if (it->path().filename().string()[0] == '.') {
            // Without this call the next increment would step into the dot-folder and count the
            // files below it, whose own names need not start with a dot.
            if (it->is_directory())
                it.disable_recursion_pending();
            continue;
        }
        // Folders and other entries that are not regular files add 0.
        count += it->is_regular_file();
    }
    return count;
}

// The real library has many faults a check reports; what matters is that the
// whole of it goes through, each file once, in both builds, and within the
// address space a user may give it.
TEST(CheckRealLibrary, EveryFileIsCheckedAndTheRunEndsCleanly)
{
    const std::string library = test::sharedLdrawDir();
    if (library.empty())
        GTEST_SKIP() << "no shared LDraw library beside the project";
    test::CliInvocation invocation;
    invocation.arguments = {"-check", library};
    invocation.environment = {{"LDRAWDIR", library}};
    // The limit covers the first run and, as the same invocation is used again, the runs with -j0
    // and -j4 below.
    invocation.addressSpaceLimit = test::kUserAddressSpaceLimit;
    test::CliResult result = test::runCli(invocation);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError.substr(0, 4000);

    std::istringstream lines(result.standardOutput);
    std::string line, countLines;
    int fileLines = 0, counted = 0;
    while (std::getline(lines, line)) {
        // A file's line is its quoted path, so it must begin with the quoted library path and end
        // with the closing quote. Titles and fault reports fail one of these tests.
        if (line.size() > library.size() + 2 && line.starts_with("'" + library + "/") && line.back() == '\'') {
            // The result of sscanf counts converted numbers and is 1 even where the words after
            // the number differ, so the end of the line is tested as well.
            ++fileLines;
        } else if (int n; std::sscanf(line.c_str(), "%d files in ", &n) == 1 && line.ends_with(" checked.")) {
            counted += n;
            countLines += line + "\n";
        }
    }
    const int files = visibleFiles(library);
    EXPECT_EQ(fileLines, files);
    // The sum over the folders' count lines must agree with the number of file lines and with the
    // separate walk of the disk, so a file checked twice or left out shows up.
    EXPECT_EQ(counted, files);
    // Standard error repeats the count lines in the order of the report, followed by the notices
    // and the memory figure, and holds nothing else.
    EXPECT_EQ(test::normalizeMemoryFigure(result.standardError), countLines + notices + memoryLine);

    // Without threads and with several, the same report.
    for (const char* threads : {"-j0", "-j4"}) {
        invocation.arguments = {"-check", library, threads};
        test::CliResult again = test::runCli(invocation);
        EXPECT_EQ(again.exitStatus, 0) << threads;
        // A plain truth test keeps a failure message short, where EXPECT_EQ would print both
        // reports of the whole library.
        EXPECT_TRUE(again.standardOutput == result.standardOutput) << threads << " reports otherwise";
        EXPECT_EQ(test::normalizeMemoryFigure(again.standardError), countLines + notices + memoryLine) << threads;
    }
}

}  // namespace
