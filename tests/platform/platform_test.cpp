// The operating-system layer: paths, listings, letter case, identity,
// programs, and files that replace others only once complete.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "support/small_file_system.h"
#include "support/test_support.h"

namespace {

// A path and the three parts expected of it. In the rows below, the parts joined in this order
// give the path back character for character, so splitting loses nothing, not even the separator
// or the dot.
struct SplitCase {
    const char* path;
    const char* directory;
    const char* baseName;
    const char* extension;
};

TEST(SplitPath, DirectoryBaseNameAndExtension)
{
    // Both slash and backslash end a directory, and the last of either kind counts. The extension
    // starts at the last dot after that, so the dot in "dir.v2/scene" belongs to the folder,
    // "archive.tar.gz" keeps "archive.tar" as its base name, and ".dat" is all extension.
    const SplitCase cases[] = {
        {"car.dat", "", "car", ".dat"},
        {"models/car.dat", "models/", "car", ".dat"},
        {"c:\\lego\\car.dat", "c:\\lego\\", "car", ".dat"},
        {"mixed\\dir/verylongname.ldr", "mixed\\dir/", "verylongname", ".ldr"},
        {"dir.v2/scene", "dir.v2/", "scene", ""},
        {"out/", "out/", "", ""},
        {"archive.tar.gz", "", "archive.tar", ".gz"},
        {".dat", "", "", ".dat"},
        {"", "", "", ""},
    };
    for (const SplitCase& c : cases) {
        platform::PathParts parts = platform::splitPath(c.path);
        EXPECT_EQ(parts.directory, c.directory) << c.path;
        EXPECT_EQ(parts.baseName, c.baseName) << c.path;
        EXPECT_EQ(parts.extension, c.extension) << c.path;
    }
}

TEST(ListDirectory, ByteOrderWithoutDotFilesAndWithDirectoryFlags)
{
    test::TempDir dir;
    for (const char* name : {"b.dat", "B.dat", "a", ".hidden", "sub/x.dat", ".git/config"})
        dir.write(name, "0\n");
    // The directory flag follows links: a link to a folder counts as a folder. One that leads
    // nowhere is still listed, but not as a folder.
    std::filesystem::create_directory_symlink(dir.file("sub"), dir.file("link"));
    std::filesystem::create_symlink(dir.file("nothing"), dir.file("dangling"));

    std::vector<platform::DirectoryEntry> entries;
    ASSERT_TRUE(platform::listDirectory(dir.path(), entries));
    std::vector<std::pair<std::string, bool>> listed;
    for (const platform::DirectoryEntry& entry : entries)
        listed.emplace_back(entry.name, entry.isDirectory);
    // Byte order puts capitals before small letters, so "B.dat" (0x42) comes ahead of "a" (0x61).
    // Both names that start with a dot are left out, the folder as well as the file.
    std::vector<std::pair<std::string, bool>> expected = {
        {"B.dat", false}, {"a", false}, {"b.dat", false}, {"dangling", false}, {"link", true}, {"sub", true}};
    EXPECT_EQ(listed, expected);

    // The vector still holds the six entries of the first call here, so a failed listing has to
    // clear what it was given, not just return false.
    EXPECT_FALSE(platform::listDirectory(dir.file("missing"), entries));
    EXPECT_TRUE(entries.empty());
}

TEST(FileIdentity, SameFileUnderAnyName)
{
    test::TempDir dir;
    std::string model = dir.write("car.dat", "0\n");
    // Same bytes as the first file, so that equal contents cannot pass for equal identity.
    std::string other = dir.write("other.dat", "0\n");
    std::filesystem::create_symlink(model, dir.file("alias.dat"));
    platform::FileIdentity a, b, c, d;
    ASSERT_TRUE(platform::fileIdentity(model, a));
    // Two other ways to reach the first file: a detour through "." in the path, and a symbolic
    // link, which is followed to its target.
    ASSERT_TRUE(platform::fileIdentity(dir.path() + "/./car.dat", b));
    ASSERT_TRUE(platform::fileIdentity(dir.file("alias.dat"), c));
    ASSERT_TRUE(platform::fileIdentity(other, d));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_FALSE(a == d);
    EXPECT_FALSE(platform::fileIdentity(dir.file("missing.dat"), a));
}

TEST(PathLookup, ExactSpellingFirstThenFirstCaseFoldedMatch)
{
    test::TempDir dir;
    // "Parts" and "parts" are two separate folders here, which needs a file system that tells
    // letter case apart.
    dir.write("Parts/S/3001S01.DAT", "");
    dir.write("parts/3001.dat", "");
    dir.write("P/stud.dat", "");
    platform::PathLookup lookup;
    const std::string root = dir.path();
    // A second round finds the folders resolved already.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Both folders fold to this name, but the exact spelling wins, although "Parts" comes
        // earlier in byte order.
        EXPECT_EQ(lookup.resolve(root + "/parts/3001.dat"), root + "/parts/3001.dat");
        // "PARTS" matches neither folder exactly. Of the two that fold to it, "Parts" is first in
        // byte order, and the rest of the path is then matched folder by folder inside it.
        EXPECT_EQ(lookup.resolve(root + "/PARTS/s/3001s01.dat"), root + "/Parts/S/3001S01.DAT");
        EXPECT_EQ(lookup.resolve(root + "/p/STUD.DAT"), root + "/P/stud.dat");
        // A trailing slash asks for the folder itself and stays in the result, also when the
        // folder's letter case is corrected.
        EXPECT_EQ(lookup.resolve(root + "/P/"), root + "/P/");
        EXPECT_EQ(lookup.resolve(root + "/p/"), root + "/P/");
        // An empty string means not found, whether the last name or a folder on the way does not
        // exist.
        EXPECT_EQ(lookup.resolve(root + "/parts/3002.dat"), "");
        EXPECT_EQ(lookup.resolve(root + "/nowhere/3001.dat"), "");
        EXPECT_EQ(lookup.resolve(root + "/nowhere/"), "");
        EXPECT_EQ(lookup.resolve("/"), "/");
    }
}

// Without the exact spelling, the first in byte order of the spellings that
// fold to the name, whichever the listing gives first; the same from
// threads that share the lookup.
TEST(PathLookup, FirstSpellingInByteOrderAlsoFromThreads)
{
    test::TempDir dir;
    for (const char* name : {"many/stud.dat", "many/Stud.dat", "many/STUD.DAT", "many/sTUD.dat", "low/abc.dat",
                             "mixed/Abc.dat", "mixed/aBC.dat"})
        dir.write(name, "");
    const std::string root = dir.path();
    // What is asked for, and the spelling expected from the disk; an empty one means nothing
    // matches. "stud.DAT" has no exact match among four candidates, and "STUD.DAT" sorts first
    // because 'T' comes before 't'. "Stud.dat" exists as written, so the order plays no part.
    const std::pair<std::string, std::string> cases[] = {
        {"/many/stud.DAT", "/many/STUD.DAT"}, {"/many/Stud.dat", "/many/Stud.dat"}, {"/low/ABC.DAT", "/low/abc.dat"},
        {"/mixed/abc.dat", "/mixed/Abc.dat"}, {"/mixed/abd.dat", ""},
    };
    platform::PathLookup lookup;
    std::vector<std::thread> threads;
    // One slot for each thread, sized before they start, so the threads write their reports
    // without a lock. The slots are read after the joins, and a slot that stays empty means the
    // thread met no wrong answer.
    std::vector<std::string> failures(4);
    // The index is captured by value because the loop goes on changing it while the threads run.
    for (size_t t = 0; t < failures.size(); ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round)
                for (const auto& [path, onDisk] : cases)
                    if (std::string found = lookup.resolve(root + path);
                        found != (onDisk.empty() ? "" : root + onDisk))
                        failures[t] = path + " gave " + found;
        });
    for (std::thread& thread : threads)
        thread.join();
    for (const std::string& failure : failures)
        EXPECT_EQ(failure, "");
}

// Whether the lookup saw a name to be a regular file, with its folder listed
// (a name found in another letter case lists it) and not yet listed.
TEST(PathLookup, TellsARegularFileOnlyWhereItSawOne)
{
    test::TempDir dir;
    for (const char* folder : {"listed/", "unlisted/"}) {
        dir.write(std::string(folder) + "file.dat", "");
        dir.write(std::string(folder) + "Upper.dat", "");
        dir.write(std::string(folder) + "folder.dat/inside.dat", "");
        // A link to a regular file resolves to a path, yet is not reported as a regular file.
        std::filesystem::create_symlink(dir.file(std::string(folder) + "file.dat"),
                                        dir.file(std::string(folder) + "link.dat"));
        ASSERT_EQ(mkfifo(dir.file(std::string(folder) + "fifo.dat").c_str(), 0600), 0);
    }
    const std::string root = dir.path();
    platform::PathLookup lookup;
    // The wrong letter case forces a listing of the first folder before the cases run. The second
    // folder is left alone, so its first names are looked up without one.
    ASSERT_EQ(lookup.resolve(root + "/listed/upper.dat"), root + "/listed/Upper.dat");
    // The order matters for the unlisted folder: the names before the last are spelled exactly as
    // on disk, and the last one is found by folding.
    const std::pair<const char*, bool> cases[] = {
        {"file.dat", true}, {"link.dat", false}, {"fifo.dat", false}, {"folder.dat", false}, {"folder.dat/", false},
        {"upper.dat", true},  // last: it lists the folder
    };
    for (const char* folder : {"/listed/", "/unlisted/"})
        for (const auto& [name, regular] : cases) {
            SCOPED_TRACE(std::string(folder) + name);
            // Starts as the opposite of the expected answer, so a lookup that leaves the flag
            // untouched fails.
            bool regularFile = !regular;
            EXPECT_NE(lookup.resolve(root + folder + name, regularFile), "");
            EXPECT_EQ(regularFile, regular);
        }
}

TEST(PathLookup, RelativePathsStartHere)
{
    test::TempDir dir;
    dir.write("Models/Car.DAT", "");
    // The working folder belongs to the whole process. The answers are therefore collected first
    // and compared after the old folder is back, so a wrong answer does not leave later tests
    // elsewhere.
    std::string saved = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    platform::PathLookup lookup;
    std::string found = lookup.resolve("models/car.dat");
    // "." and ".." stay in the result as written; just the names between them get the spelling
    // found on disk.
    std::string foundDotted = lookup.resolve("./models/../Models/car.dat");
    std::string folder = lookup.resolve("models");
    ASSERT_EQ(chdir(saved.c_str()), 0);
    EXPECT_EQ(found, "Models/Car.DAT");
    EXPECT_EQ(foundDotted, "./Models/../Models/Car.DAT");
    EXPECT_EQ(folder, "Models");
}

TEST(LaunchProgram, StartsWithoutWaitingAndTellsWhenItCannot)
{
    test::TempDir dir;
    // The script writes its arguments in brackets, one to a line, into a temporary name and then
    // renames it. The ".args" file thus appears complete, and waiting for it to exist is enough.
    std::string script = dir.write("recorder", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"$0.tmp\"\n"
                                               "mv \"$0.tmp\" \"$0.args\"\n");
    chmod(script.c_str(), 0755);
    // Each argument arrives whole: no shell splits it or reads its quotes.
    EXPECT_TRUE(platform::launchProgram({script, "+L/lib/lgeo", "scene file.pov", "it's \"$HOME\""}));
    // The launch does not wait for the program, so the test polls for the result, for about five
    // seconds at most (500 times 10 ms).
    for (int i = 0; i < 500 && !std::filesystem::exists(script + ".args"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(test::readFile(script + ".args"), "[+L/lib/lgeo]\n[scene file.pov]\n[it's \"$HOME\"]\n");

    // A program that cannot be started is reported by the call itself, although the call does not
    // wait for one that can.
    EXPECT_FALSE(platform::launchProgram({dir.file("no-such-program"), "x"}));
}


// Returns void because the ASSERT macros need it. A failure here marks the test as failed but
// leaves just this helper; the calling test goes on.
void writeText(platform::ReplacingFile& file, const std::string& text)
{
    ASSERT_EQ(platform::writeAll(file.fd(), text.data(), text.size()), 0);
}

// Also for a name near the system's limit, which leaves no room for the
// longer hidden name beside it.
TEST(ReplacingFile, TakesThePlaceOfTheOldFileOnlyWhenCommitted)
{
    // The second name is 250 bytes long (246 + 4), five short of the usual limit of 255.
    for (const std::string& name : {std::string("scene.pov"), std::string(246, 'n') + ".pov"}) {
        SCOPED_TRACE(name.size());
        test::TempDir dir;
        std::string path = dir.write(name, "old\n");
        // An unusual mode, which a newly made file would hardly get by default, so finding it
        // after the commit shows that it was carried over from the old file.
        chmod(path.c_str(), 0604);
        {
            // Goes out of scope without a commit: the half-written text has to vanish, the old
            // file stays, and no temporary file is left beside it.
            platform::ReplacingFile file;
            ASSERT_EQ(file.open(path, true), 0);
            writeText(file, "half");
            EXPECT_EQ(test::readFile(path), "old\n");
        }
        EXPECT_EQ(test::readFile(path), "old\n");
        EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{name});

        platform::ReplacingFile file;
        ASSERT_EQ(file.open(path, true), 0);
        writeText(file, "new\n");
        EXPECT_EQ(file.commit(), 0);
        EXPECT_EQ(test::readFile(path), "new\n");
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0604u);
        EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{name});
    }
}

// Unless the file may replace another, one that appeared while it was
// written is kept and the new one goes.
TEST(ReplacingFile, FileThatAppearedMeanwhileIsKeptUnlessReplacing)
{
    // Whether the file may replace another, whether one appears between open and commit, what
    // commit then returns, and the text that remains at the path.
    const struct {
        bool mayReplace;
        bool appears;
        int error;
        const char* left;
    } cases[] = {
        {false, true, EEXIST, "theirs\n"},
        {false, false, 0, "mine\n"},
        {true, true, 0, "mine\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mayReplace) + std::to_string(c.appears));
        test::TempDir dir;
        std::string path = dir.file("scene.pov");
        {
            platform::ReplacingFile file;
            ASSERT_EQ(file.open(path, c.mayReplace), 0);
            writeText(file, "mine\n");
            // Made after the open has succeeded, so the clash can come to light no earlier than
            // the commit.
            if (c.appears)
                test::writeFile(path, "theirs\n");
            EXPECT_EQ(file.commit(), c.error);
        }
        // Checked after the object is gone, so that the listing also shows whether a refused
        // commit cleaned up its own file.
        EXPECT_EQ(test::readFile(path), c.left);
        EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"scene.pov"});
    }
}

// The inode number tells a file rewritten in place from one that was renamed over it. Zero stands
// for a path that cannot be examined.
ino_t inodeOf(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Where no file can be made beside the old one (no inode is left), the new
// one is made in the temporary folder and copied over the old one once
// complete: the old file keeps its bytes until then, and its inode and mode.
TEST(ReplacingFile, FileSystemWithoutRoomForAnotherFileGetsTheNewFileCopiedOver)
{
    // Two inodes: the root folder takes one and scene.pov the other, so nothing further can be
    // created here.
    test::SmallFileSystem small("size=1m,nr_inodes=2");
    if (small.path().empty())
        GTEST_SKIP() << small.why();
    const std::string path = small.path() + "/scene.pov";
    const std::string old(5000, 'o');
    test::writeFile(path, old);
    chmod(path.c_str(), 0604);
    const ino_t inode = inodeOf(path);
    {
        platform::ReplacingFile file;
        ASSERT_EQ(file.open(path, true), 0);
        writeText(file, "half");
        EXPECT_EQ(test::readFile(path), old);
    }
    EXPECT_EQ(test::readFile(path), old);

    // One text is shorter than the old 5000 bytes and one longer than what it follows: the copy
    // has to cut off the old tail as well as grow the file.
    for (const std::string& text : {std::string("shorter\n"), std::string(20000, 'l')}) {
        platform::ReplacingFile file;
        ASSERT_EQ(file.open(path, true), 0);
        writeText(file, text);
        EXPECT_EQ(file.commit(), 0);
        EXPECT_EQ(test::readFile(path), text);
        // The same inode shows that the old file was overwritten in place; a rename would have
        // brought in another one.
        EXPECT_EQ(inodeOf(path), inode);
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0604u);
    }
    EXPECT_EQ(test::filesIn(small.path()), std::vector<std::string>{"scene.pov"});

    platform::ReplacingFile another;
    // Without an old file to copy over, the detour through the temporary folder is no help, and
    // open itself gives the error.
    EXPECT_EQ(another.open(small.path() + "/new.pov", true), ENOSPC);
}

// A new file that the disk has no room for leaves the old one as it was.
TEST(ReplacingFile, CopyThatDoesNotFitLeavesTheOldFile)
{
    test::SmallFileSystem small("size=64k,nr_inodes=2");
    if (small.path().empty())
        GTEST_SKIP() << small.why();
    const std::string path = small.path() + "/scene.pov";
    test::writeFile(path, "old\n");
    platform::ReplacingFile file;
    ASSERT_EQ(file.open(path, true), 0);
    // The 200000 bytes are written elsewhere without error but exceed the 64k (65536 bytes) here,
    // so the lack of room shows at commit. It must be noticed before the old bytes are touched.
    writeText(file, std::string(200000, 'n'));
    EXPECT_EQ(file.commit(), ENOSPC);
    EXPECT_EQ(test::readFile(path), "old\n");
}

TEST(ReplacingFile, NewFileTakesTheModeTheUmaskAllows)
{
    test::TempDir dir;
    // With mask 027 a new file gets 0666 less the masked bits, which is 0640. The mask is
    // process-wide, so it is put back once the file is committed.
    mode_t mask = umask(027);
    platform::ReplacingFile file;
    ASSERT_EQ(file.open(dir.file("new.pov"), true), 0);
    writeText(file, "x");
    EXPECT_EQ(file.commit(), 0);
    umask(mask);
    struct stat st;
    ASSERT_EQ(stat(dir.file("new.pov").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Links are followed, also chains of them and one that leads to a file yet
// to be made; the links stay links.
TEST(ReplacingFile, LinksLeadToTheFileThatIsReplaced)
{
    test::TempDir dir;
    std::string real = dir.write("real/scene.pov", "old\n");
    // A relative target counts from the folder that holds the link, not from the working folder.
    // The chain mixes both kinds: second.pov leads by a full path to first.pov, which leads by a
    // relative one to the real file.
    std::filesystem::create_symlink("real/scene.pov", dir.file("first.pov"));
    std::filesystem::create_symlink(dir.file("first.pov"), dir.file("second.pov"));
    std::filesystem::create_symlink("real/later.pov", dir.file("dangling.pov"));
    for (const char* link : {"second.pov", "dangling.pov"}) {
        platform::ReplacingFile file;
        ASSERT_EQ(file.open(dir.file(link), true), 0) << link;
        // The link's own name serves as the text, so the contents tell afterwards which link a
        // file was written through.
        writeText(file, link);
        EXPECT_EQ(file.commit(), 0) << link;
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file(link))) << link;
        EXPECT_EQ(test::readFile(dir.file(link)), link);
    }
    EXPECT_EQ(test::readFile(real), "second.pov");
    EXPECT_EQ(test::filesIn(dir.file("real")), (std::vector<std::string>{"later.pov", "scene.pov"}));
}

// A device or a FIFO is written directly, never replaced by a file.
TEST(ReplacingFile, FileThatIsNoRegularOneIsWrittenDirectly)
{
    test::TempDir dir;
    std::string fifo = dir.file("scene.pov");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Held open for reading and writing, the FIFO takes a writer without blocking.
    int reader = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    platform::ReplacingFile file;
    ASSERT_EQ(file.open(fifo, true), 0);
    writeText(file, "through");
    EXPECT_EQ(file.commit(), 0);
    char text[16] = {};
    // The seven bytes of "through" arrive in the FIFO itself. The zeroed buffer leaves them
    // terminated for the comparison below.
    EXPECT_EQ(read(reader, text, sizeof text), 7);
    EXPECT_STREQ(text, "through");
    close(reader);
    struct stat st;
    // lstat looks at the name itself without following a link, so this shows that the FIFO is
    // still in its place.
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    std::filesystem::create_symlink("/dev/full", dir.file("full.pov"));
    platform::ReplacingFile full;
    ASSERT_EQ(full.open(dir.file("full.pov"), true), 0);
    // Writes to /dev/full fail with ENOSPC. With direct writing the error comes from the write,
    // and the commit below still returns 0, so a caller has to check both.
    EXPECT_EQ(platform::writeAll(full.fd(), "x", 1), ENOSPC);
    EXPECT_EQ(full.commit(), 0);
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("full.pov")));
}

// As the kernel's protected-links rule has it: in a world-writable sticky
// folder only the user's own links and those of the folder's owner are
// followed, so that nobody can plant one there for another to write through.
TEST(ReplacingFile, LinkPlantedInASharedFolderIsNotFollowed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a link that belongs to another user takes root to make";
    const uid_t other = 65534;  // nobody
    // A folder's mode and owner, the owner of the link in it, and whether open follows that link.
    // As the test runs as root, owner 0 is the user's own.
    const struct {
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    } cases[] = {
        {01777, 0, other, false},     {01777, 0, 0, true},  {01777, other, other, true},
        {0777, 0, other, true},       {01755, 0, other, true},
    };
    for (const auto& c : cases) {
        // The mode is printed in decimal: 01777 shows up as 1023.
        SCOPED_TRACE(std::to_string(c.folderMode) + " " + std::to_string(c.folderOwner) + " " +
                     std::to_string(c.linkOwner));
        test::TempDir dir;
        std::string victim = dir.write("victim.pov", "old\n");
        std::string shared = dir.file("shared");
        ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
        ASSERT_EQ(chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
        // Set separately because the umask can take bits away from the mode given to mkdir, but
        // not from chmod.
        ASSERT_EQ(chmod(shared.c_str(), c.folderMode), 0);
        std::string link = shared + "/scene.pov";
        ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
        // Changes the owner of the link itself; chown would follow it and change the victim file.
        ASSERT_EQ(lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        platform::ReplacingFile file;
        if (c.followed) {
            ASSERT_EQ(file.open(link, true), 0);
            writeText(file, "new\n");
            EXPECT_EQ(file.commit(), 0);
            EXPECT_EQ(test::readFile(victim), "new\n");
        } else {
            // The refusal comes from open, before there is anything to write to, and has its own
            // code apart from the system's errors.
            EXPECT_EQ(file.open(link, true), platform::kUntrustedLink);
            EXPECT_EQ(test::readFile(victim), "old\n");
        }
        EXPECT_EQ(test::filesIn(dir.path()), (std::vector<std::string>{"shared", "victim.pov"}));
    }
}

TEST(ReplacingFile, FolderThatCannotBeWrittenIsTheReason)
{
    test::TempDir dir;
    platform::ReplacingFile file;
    // The system's own error for the missing folder comes back from open; the folders on the way
    // are not created.
    EXPECT_EQ(file.open(dir.file("no/such/folder/scene.pov"), true), ENOENT);
}

TEST(HeapInUse, FollowsAllocations)
{
    if (test::kAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator keeps its own books";
    size_t before = platform::heapInUse();
    // 8 << 20 is 8388608 bytes, large enough to stand out from small allocations made in between.
    auto block = std::make_unique<char[]>(8 << 20);
    block[0] = 1;
    size_t during = platform::heapInUse();
    block.reset();
    // At least the block's size, as the allocator may add to it. After the release the figure has
    // to fall, but need not return exactly to where it began.
    EXPECT_GE(during, before + (8 << 20));
    EXPECT_LT(platform::heapInUse(), during);
}

}  // namespace
