#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

// A model folder beside a library whose folders are spelled in lower case,
// as users install it.
class FileSearchTest : public testing::Test {
protected:
    void SetUp() override
    {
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
        run->search.modelDirectory = dir.file("model/");
        run->libraries.ldrawDir = dir.file("lib");
    }

    test::TempDir dir;
    std::unique_ptr<::Run> run = test::freshRun();
};

struct Found {
    const char* name;
    const char* path;  // below the scratch folder, as spelled on disk
    bool inP;
    bool inParts;
    const char* content;
};

TEST_F(FileSearchTest, OpensTheFirstOfTheTwelvePlaces)
{
    const Found cases[] = {
        {"both.dat", "model/both.dat", false, false, "model copy"},
        {"prim.dat", "lib/p/prim.dat", true, false, "p copy"},
        {"noext", "lib/models/noext", false, false, "no extension"},
        {"deep", "lib/models/deep.mpd", false, false, "mpd in models"},
        {"s\\sub.dat", "lib/parts/s/sub.dat", false, true, "sub-part"},
        {"upper.dat", "lib/parts/UPPER.DAT", false, true, "upper-case name"},
        {"upper", "lib/parts/UPPER.DAT", false, true, "upper-case name"},
        {"dir.dat", "lib/parts/dir.dat", false, true, "the file"},
    };
    for (const Found& c : cases) {
        SCOPED_TRACE(c.name);
        run->search.foundInP = !c.inP;
        run->search.foundInParts = !c.inParts;
        FILE* file = openPartFile(*run, c.name);
        ASSERT_NE(file, nullptr);
        char text[64] = {};
        EXPECT_TRUE(std::fgets(text, sizeof text, file));
        std::fclose(file);
        EXPECT_STREQ(text, c.content);
        EXPECT_EQ(run->search.path, dir.file(c.path));
        EXPECT_EQ(run->search.foundInP, c.inP);
        EXPECT_EQ(run->search.foundInParts, c.inParts);
    }
}

TEST_F(FileSearchTest, MissingNameLeavesTheLastPathTried)
{
    EXPECT_EQ(openPartFile(*run, "gone.dat"), nullptr);
    EXPECT_EQ(run->search.path, dir.file("lib/MODELS/gone.dat.mpd"));
    EXPECT_FALSE(run->search.foundInP);
    EXPECT_FALSE(run->search.foundInParts);
}

TEST_F(FileSearchTest, PathsLongerThan255CharactersAreNotFound)
{
    std::string prefix = run->search.modelDirectory;
    std::string fits(255 - prefix.size(), 'a');
    std::string tooLong(256 - prefix.size(), 'b');
    dir.write("model/" + fits, "fits");
    dir.write("model/" + tooLong, "too long");

    FILE* file = openLibraryFile(*run, fits.c_str(), "");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(openLibraryFile(*run, tooLong.c_str(), ""), nullptr);
}

TEST_F(FileSearchTest, ModelPathAsTypedWithBackslashes)
{
    dir.write("typed/Car.dat", "car");
    run->search.modelDirectory.clear();
    std::string typed = dir.path() + "\\typed\\car";
    FILE* file = openPartFile(*run, typed.c_str());
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(run->search.path, dir.file("typed/Car.dat"));
}

}  // namespace
