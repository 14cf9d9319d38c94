/*
 * Checks which file a part name leads to when the model's folder and several library folders could
 * supply it. The fixture writes a small tree into a scratch folder and points a FileSearch at it;
 * the tests then compare the path, place and content that openPartFile and locatePartFile give
 * back. Texts differ between copies of a name, so the content tells which copy was opened. Tests
 * that pass a whole path as the name clear the model folder first.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <filesystem>

#include "ldraw/file_search.h"
#include "support/test_support.h"

namespace {

// A model folder beside a library whose folders are spelled in lower case,
// as users install it.
class FileSearchTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Each name is planted where a wrong order would show. The model folder wins for both.dat
        // and p wins over parts for prim.dat. For "noext" the bare name in lib/models must win
        // over model/noext.dat, so a name is tried as given in the folders before an extension is
        // added.
        dir.write("model/both.dat", "model copy");
        dir.write("lib/parts/both.dat", "parts copy");
        dir.write("lib/p/prim.dat", "p copy");
        dir.write("lib/parts/prim.dat", "parts copy");
        dir.write("lib/models/noext", "no extension");
        dir.write("model/noext.dat", "with extension");
        dir.write("lib/models/deep.mpd", "mpd in models");
        dir.write("lib/parts/s/sub.dat", "sub-part");
        dir.write("lib/parts/UPPER.DAT", "upper-case name");
        dir.write("model/dir.dat/inside", "a directory named like a file");
        dir.write("lib/parts/dir.dat", "the file");
        search.modelDirectory = dir.file("model/");
        search.ldrawDir = dir.file("lib");
    }

    test::TempDir dir;
    platform::PathLookup lookup;
    // Initialised from lookup, so it has to be declared after it.
    FileSearch search{std::string(), std::string(), lookup};
};

struct Found {
    const char* name;
    const char* path;  // below the scratch folder, as spelled on disk
    LibraryPlace place;
    const char* content;
};

// The planted texts are shorter than the buffer and have no line break, so one read gives the
// whole content.
std::string firstLine(const platform::FileDescriptor& file)
{
    char text[64];
    return std::string(text, platform::readSome(file.get(), text, sizeof text));
}

TEST_F(FileSearchTest, OpensTheFirstOfTheTwelvePlaces)
{
    const Found cases[] = {
        {"both.dat", "model/both.dat", LibraryPlace::ModelFolder, "model copy"},
        {"prim.dat", "lib/p/prim.dat", LibraryPlace::P, "p copy"},
        {"noext", "lib/models/noext", LibraryPlace::Models, "no extension"},
        {"deep", "lib/models/deep.mpd", LibraryPlace::Models, "mpd in models"},
        {"s\\sub.dat", "lib/parts/s/sub.dat", LibraryPlace::Parts, "sub-part"},
        {"upper.dat", "lib/parts/UPPER.DAT", LibraryPlace::Parts, "upper-case name"},
        {"upper", "lib/parts/UPPER.DAT", LibraryPlace::Parts, "upper-case name"},
        {"dir.dat", "lib/parts/dir.dat", LibraryPlace::Parts, "the file"},
    };
    // Case and separators follow the disk, not the name asked for: "upper" gains its extension and
    // comes back as UPPER.DAT. The directory model/dir.dat is passed over in favour of the real
    // file in parts.
    for (const Found& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<FoundFile> found = openPartFile(search, c.name);
        ASSERT_TRUE(found);
        EXPECT_EQ(firstLine(found->file), c.content);
        EXPECT_EQ(found->path, dir.file(c.path));
        EXPECT_EQ(found->place, c.place);
    }
    EXPECT_FALSE(openPartFile(search, "gone.dat"));
}

// The 255 characters of a name hold for names read from files (the part
// table's concern), not for the paths a search puts together.
TEST_F(FileSearchTest, PathsUpToTheSystemLimitAreFound)
{
    std::string folder = "model";
    // Each folder name has 200 characters, short enough for one path component, while three of
    // them take the whole path past 600.
    for (int i = 0; i < 3; ++i)
        folder += "/" + std::string(200, char('a' + i));
    dir.write(folder + "/car.dat", "deep");
    search.modelDirectory.clear();
    std::string deep = dir.file(folder + "/car.dat");
    ASSERT_GT(deep.size(), 600u);
    std::optional<FoundFile> found = openPartFile(search, deep);
    ASSERT_TRUE(found);
    EXPECT_EQ(firstLine(found->file), "deep");

    // PATH_MAX counts the terminating null, so a name of that many characters cannot fit.
    EXPECT_FALSE(openPartFile(search, std::string(PATH_MAX, 'x')));
}

// Found in the model's folder but not to be read there: the search ends at
// it, whether it opens the file or only finds it; the size is an opened file's.
TEST_F(FileSearchTest, FileThatIsThereButCannotBeReadEndsTheSearch)
{
    // These copies would be found if the search went on past the model folder.
    dir.write("lib/parts/link.dat", "parts copy");
    dir.write("lib/parts/fifo.dat", "parts copy");
    std::filesystem::create_symlink(dir.file("model/nothing.dat"), dir.file("model/link.dat"));
    // A plain blocking open of a FIFO waits for a writer, and there is none here, so the search
    // must not open it that way.
    ASSERT_EQ(mkfifo(dir.file("model/fifo.dat").c_str(), 0600), 0);
    for (const char* name : {"link.dat", "fifo.dat"}) {
        SCOPED_TRACE(name);
        for (bool open : {true, false}) {
            std::optional<FoundFile> found = open ? openPartFile(search, name) : locatePartFile(search, name);
            ASSERT_TRUE(found);
            EXPECT_EQ(found->path, dir.file(std::string("model/") + name));
            EXPECT_FALSE(found->readable);
            EXPECT_FALSE(found->file);
        }
    }
    std::optional<FoundFile> located = locatePartFile(search, "both.dat");
    ASSERT_TRUE(located);
    EXPECT_TRUE(located->readable);
    EXPECT_FALSE(located->file);
    std::optional<FoundFile> opened = openPartFile(search, "both.dat");
    ASSERT_TRUE(opened);
    // "model copy" has 10 bytes.
    EXPECT_EQ(opened->size, 10u);
}

TEST_F(FileSearchTest, ModelPathAsTypedWithBackslashes)
{
    dir.write("typed/Car.dat", "car");
    search.modelDirectory.clear();
    std::string typed = dir.path() + "\\typed\\car";
    std::optional<FoundFile> found = openPartFile(search, typed);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, dir.file("typed/Car.dat"));
}

}  // namespace
