#include <gtest/gtest.h>

#include <string>

#include "ldraw/file_memory.h"
#include "support/test_support.h"

namespace {

SubFileEffects onlyRegistering(std::string names)
{
    SubFileEffects effects;
    effects.names = std::move(names);
    return effects;
}

SubFileEffects doingMore()
{
    SubFileEffects effects;
    effects.onlyRegisters = false;
    return effects;
}

// A file to be checked as a model keeps its bytes until it is; then only a
// file whose reads below do more keeps them.
TEST(FileMemory, BytesStayWhileTheyWillBeReadAgain)
{
    FileMemory memory(1000);
    memory.expectChecks("lib/p/");
    memory.remember("lib/p/a.dat", false, onlyRegistering("b.dat"), "bytes of a");
    ASSERT_NE(memory.bytes("lib/p/a.dat"), nullptr);
    EXPECT_EQ(*memory.bytes("lib/p/a.dat"), "bytes of a");
    ASSERT_NE(memory.effects("lib/p/a.dat"), nullptr);
    EXPECT_EQ(memory.effects("lib/p/a.dat")->names, "b.dat");

    memory.remember("lib/p/a.dat", true, onlyRegistering("b.dat"), "");
    EXPECT_EQ(memory.bytes("lib/p/a.dat"), nullptr);
    EXPECT_NE(memory.effects("lib/p/a.dat"), nullptr);
    EXPECT_EQ(memory.keptBytes(), 0u);

    // Outside the folders to be checked only what the reads tell is kept.
    memory.remember("lib/parts/c.dat", false, onlyRegistering(""), "bytes of c");
    EXPECT_EQ(memory.bytes("lib/parts/c.dat"), nullptr);
    EXPECT_NE(memory.effects("lib/parts/c.dat"), nullptr);

    memory.remember("lib/parts/d.dat", true, doingMore(), "bytes of d");
    EXPECT_NE(memory.bytes("lib/parts/d.dat"), nullptr);
    EXPECT_EQ(memory.effects("lib/parts/d.dat"), nullptr);
    EXPECT_EQ(memory.effects("lib/parts/unknown.dat"), nullptr);
    EXPECT_EQ(memory.bytes("lib/parts/unknown.dat"), nullptr);
}

// A file that reported a colour it did not know reads quietly once a model
// has defined the colour.
TEST(FileMemory, LaterReadsThatOnlyRegisterAreReplayed)
{
    FileMemory memory(1000);
    memory.remember("m/sub.dat", false, doingMore(), "3 777 0 0 0 1 0 0 0 1 0\n");
    EXPECT_EQ(memory.effects("m/sub.dat"), nullptr);
    EXPECT_NE(memory.bytes("m/sub.dat"), nullptr);
    memory.remember("m/sub.dat", false, onlyRegistering(""), "");
    EXPECT_NE(memory.effects("m/sub.dat"), nullptr);
    EXPECT_EQ(memory.bytes("m/sub.dat"), nullptr);
    EXPECT_EQ(memory.keptBytes(), 0u);
}

// A search made before is not made again; the file is opened only when the
// memory cannot stand in for reading it.
TEST(FileMemory, SearchesAreMadeOnce)
{
    test::TempDir dir;
    dir.write("model/sub.dat", "0 Sub\n");
    platform::PathLookup lookup;
    FileSearch search{dir.file("lib"), dir.file("model/"), lookup};
    FileMemory memory(1000);
    EXPECT_FALSE(memory.foundBefore(search, "sub.dat", false));

    std::optional<FoundFile> found = openPartFile(search, "sub.dat");
    ASSERT_TRUE(found);
    memory.rememberFound(search, "sub.dat", *found);
    std::optional<FoundFile> again = memory.foundBefore(search, "sub.dat", false);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->path, found->path);
    EXPECT_EQ(again->place, LibraryPlace::ModelFolder);
    EXPECT_TRUE(again->file);

    memory.remember(found->path, false, onlyRegistering(""), "");
    EXPECT_FALSE(memory.foundBefore(search, "sub.dat", false)->file);
    EXPECT_TRUE(memory.foundBefore(search, "sub.dat", true)->file);
    // Another folder's search is another search.
    search.modelDirectory = dir.file("other/");
    EXPECT_FALSE(memory.foundBefore(search, "sub.dat", false));
}

TEST(FileMemory, KeepsNoMoreBytesThanItsLimit)
{
    FileMemory memory(10);
    memory.remember("a.dat", false, doingMore(), "123456");
    memory.remember("b.dat", false, doingMore(), "123456");
    memory.remember("c.dat", false, doingMore(), "1234");
    EXPECT_NE(memory.bytes("a.dat"), nullptr);
    EXPECT_EQ(memory.bytes("b.dat"), nullptr);
    EXPECT_NE(memory.bytes("c.dat"), nullptr);
    EXPECT_EQ(memory.keptBytes(), 10u);
}

}  // namespace
