/*
 * Checks how the part table hands out entries by name and how an entry keeps its lines, comments
 * and nested blocks. Registering a name looks for it first and takes a slot only if it is new, the
 * lowest released one before a further one. Entries and lines must keep their addresses while
 * their containers grow, because placing lines point at entries. Releasing the model's files
 * empties their slots without shrinking the table, and releasing an entry's lines takes its blocks
 * along but leaves the entry and its name.
 */
#include <gtest/gtest.h>

#include <string>

#include "ldraw/diagnostics.h"
#include "ldraw/part_table.h"
#include "support/test_support.h"

namespace {

class PartTableTest : public testing::Test {
protected:
    // diagnostics writes into the file of printed, so printed is declared first and destroyed
    // last.
    PartTableTest() { diagnostics.out = printed.file(); }

    PartEntry* add(const std::string& name) { return table.findOrAdd(name, diagnostics); }

    test::MemoryFile printed;
    Diagnostics diagnostics;
    PartTable table;
};

// A line of type 1 that refers to part without owning it; the entry must live elsewhere, in the
// table or among a file's blocks.
LineRecord placing(PartEntry* part)
{
    LineRecord line;
    line.type = 1;
    line.color = 16;
    line.part = part;
    return line;
}

TEST_F(PartTableTest, RegisteringAgainReturnsTheSameEntryUntouched)
{
    PartEntry* first = add("3001.dat");
    ASSERT_NE(first, nullptr);
    // The flag and the line are marks that would be lost if registering the name again reset the
    // entry.
    first->read = true;
    ASSERT_TRUE(appendLine(*first, LineRecord(), "a comment"));
    EXPECT_EQ(add("3001.dat"), first);
    EXPECT_TRUE(first->read);
    ASSERT_EQ(first->lines.size(), 1u);
    EXPECT_EQ(first->commentOf(first->lines[0]), "a comment");
    EXPECT_EQ(table.slotCount(), 1);
}

TEST_F(PartTableTest, NamesAreComparedExactly)
{
    PartEntry* lower = add("stud.dat");
    PartEntry* upper = add("STUD.DAT");
    EXPECT_NE(lower, upper);
    EXPECT_TRUE(lower->isStud);
    EXPECT_FALSE(upper->isStud);
    for (const char* stud : {"stud5.dat", "stu2.dat", "stu22a.dat", "studline.dat", "stu2p01.dat", "studel.dat",
                             "stud4.dat"})
        EXPECT_TRUE(add(stud)->isStud) << stud;
    EXPECT_FALSE(add("stud6.dat")->isStud);
}

TEST_F(PartTableTest, NameLengthLimit)
{
    // 251 letters and ".dat" make 255 characters, the longest name accepted; one more letter makes
    // 256 and is refused.
    std::string longest(251, 'n');
    longest += ".dat";
    EXPECT_NE(add(longest), nullptr);
    std::string tooLong = "n" + longest;
    EXPECT_EQ(add(tooLong), nullptr);
    EXPECT_EQ(printed.take(), "Name too long '" + tooLong + "'.\n");
    // The refused name must not have used up a slot.
    EXPECT_EQ(table.slotCount(), 1);
}

TEST_F(PartTableTest, GrowsAsFarAsNeededAndReusesReleasedSlotsLowestFirst)
{
    constexpr int32_t kSlots = 5000;
    PartEntry* first = add("p0.dat");
    // The first round finds the p0.dat added above, so name and slot number agree from 0 on.
    for (int i = 0; i < kSlots; ++i) {
        PartEntry* entry = add("p" + std::to_string(i) + ".dat");
        ASSERT_EQ(entry, &table.slot(i));
        // Leaves 7, 107, 207 and so on up to 4907 without a flag, 50 slots that the release below
        // will empty.
        entry->fromParts = i % 100 != 7;
    }
    // The entries stay where they are while the table grows.
    EXPECT_EQ(&table.slot(0), first);
    EXPECT_EQ(first->name, "p0.dat");
    EXPECT_EQ(printed.take(), "");

    // Slot 3 changes from one flag to the other, to show that fromPrimitives alone also keeps a
    // file.
    table.slot(3).fromParts = false;
    table.slot(3).fromPrimitives = true;
    table.releaseModelFiles();
    EXPECT_EQ(table.slot(7).name, "");
    EXPECT_EQ(table.slot(807).name, "");
    EXPECT_EQ(table.slot(3).name, "p3.dat");
    // p8.dat is still registered and must be found in its own slot, although slot 7 before it is
    // free.
    EXPECT_EQ(add("p8.dat"), &table.slot(8));
    // Slot 7 is the lowest free one and is taken first, so the next new name goes to 107. Asking
    // for that name again finds it there instead of taking 207.
    EXPECT_EQ(add("p7.dat"), &table.slot(7));
    EXPECT_EQ(table.slot(7).fromParts, false);
    EXPECT_EQ(add("new.dat"), &table.slot(107));
    EXPECT_EQ(add("new.dat"), &table.slot(107));
    EXPECT_EQ(table.slotCount(), kSlots);
}

TEST_F(PartTableTest, BlocksLiveAsLongAsTheLinesOfTheirFile)
{
    // The owner holds each block through a unique_ptr, so the pointer returned stays valid when
    // the vector grows, until the owner's blocks are released.
    auto addBlock = [](PartEntry& owner, const char* name) {
        std::vector<std::unique_ptr<PartEntry>>& blocks = owner.notesToAdd().blocks;
        blocks.push_back(std::make_unique<PartEntry>());
        blocks.back()->name = name;
        blocks.back()->internal = true;
        return blocks.back().get();
    };
    PartEntry* file = add("model.dat");
    PartEntry* outer = addBlock(*file, "QnTransf0");
    ASSERT_TRUE(appendLine(*file, placing(outer), ""));
    PartEntry* inner = addBlock(*outer, "QnTransf1");
    ASSERT_TRUE(appendLine(*outer, placing(inner), ""));
    ASSERT_TRUE(appendLine(*inner, LineRecord(), "deep inside"));
    // A block is no file of the table: its name is free for one.
    EXPECT_EQ(table.slotCount(), 1);
    EXPECT_NE(add("QnTransf0"), outer);

    // Frees outer and, through it, inner, so neither pointer may be used from here on.
    releaseLines(*file);  // the sanitizer build reports what it leaves behind
    EXPECT_TRUE(file->lines.empty());
    EXPECT_TRUE(file->blocks().empty());
    EXPECT_EQ(file->name, "model.dat");
}

TEST_F(PartTableTest, AppendedLinesKeepFileOrderAndTheirComments)
{
    PartEntry* file = add("a.dat");
    // Lengths of 63 and 64 lie on both sides of a power of two, and the empty comment must keep
    // its place between longer ones.
    const std::string comments[] = {std::string(63, 'c'), std::string(64, 'd'), "", std::string(998, 'e')};
    for (const std::string& comment : comments)
        ASSERT_TRUE(appendLine(*file, LineRecord(), comment));
    LineRecord triangle;
    triangle.type = 3;
    triangle.color = 4;
    triangle.m.row[2].z = 5;
    ASSERT_TRUE(appendLine(*file, triangle, "ignored"));

    ASSERT_EQ(file->lines.size(), 5u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(file->commentOf(file->lines[i]), comments[i]);
    const LineRecord& line = file->lines[4];
    EXPECT_EQ(line.type, 3);
    EXPECT_EQ(line.color, 4);
    EXPECT_EQ(line.m.row[2].z, 5);
    // Four for five lines: the empty comment counts, while the text passed with the triangle is
    // not stored.
    EXPECT_EQ(file->notes->comments.size(), 4u);
    releaseLines(*file);
    EXPECT_TRUE(file->lines.empty());
}

// Lines stay where they were put while the file grows, in file order,
// however many chunks they take, also when the entry is moved.
TEST_F(PartTableTest, ManyLinesStayInPlaceAndInOrder)
{
    PartEntry* file = add("big.dat");
    // Colour and coordinate both carry the line's number, so a line that is lost, doubled or out
    // of order shows at once.
    auto triangle = [](int32_t color) {
        LineRecord line;
        line.type = 3;
        line.color = color;
        line.m.row[2].z = float(color);
        return line;
    };
    ASSERT_TRUE(appendLine(*file, triangle(0), ""));
    const LineRecord* first = &file->lines.front();
    constexpr int32_t kLines = 20000;
    for (int32_t i = 1; i < kLines; ++i)
        ASSERT_TRUE(appendLine(*file, triangle(i), ""));
    EXPECT_EQ(&file->lines.front(), first);
    const LineRecord* middle = &file->lines[9999];
    ASSERT_TRUE(appendLine(*file, triangle(kLines), "ignored"));
    EXPECT_EQ(&file->lines[9999], middle);

    // Moving must hand over the stored lines without copying them, so the address taken earlier
    // still fits, and must leave the source empty.
    PartEntry moved = std::move(*file);
    ASSERT_EQ(moved.lines.size(), size_t(kLines + 1));
    int32_t expected = 0;
    for (const LineRecord& line : moved.lines) {
        ASSERT_EQ(line.color, expected);
        ASSERT_EQ(line.m.row[2].z, float(expected));
        ++expected;
    }
    EXPECT_EQ(expected, kLines + 1);
    for (size_t i : {size_t(0), size_t(7), size_t(8), size_t(4095), size_t(12345), size_t(kLines)})
        EXPECT_EQ(moved.lines[i].color, int32_t(i));
    EXPECT_EQ(moved.lines.back().color, kLines);
    EXPECT_EQ(&moved.lines.front(), first);
    EXPECT_TRUE(file->lines.empty());

    releaseLines(moved);
    EXPECT_TRUE(moved.lines.empty());
    EXPECT_EQ(moved.lines.begin(), moved.lines.end());
}

// The model's slot gets its name as typed, also when another file of that
// name already has a slot; lookups take the lowest slot.
TEST_F(PartTableTest, ModelSlotSharesANameWithAnotherFile)
{
    ASSERT_TRUE(table.setModelName("model.dat"));
    PartEntry* library = add("3001.dat");
    // The model has slot 0, so the first other file gets slot 1.
    ASSERT_EQ(library, &table.slot(1));
    library->fromParts = true;
    ASSERT_TRUE(table.setModelName("3001.dat"));
    // Slots 0 and 1 now both bear this name, and the lookup takes the model's.
    EXPECT_EQ(add("3001.dat"), &table.model());
    table.releaseModelFiles();
    // The model had no flag and lost its name, so the same lookup must now reach the library's
    // entry in slot 1.
    EXPECT_EQ(add("3001.dat"), library);
    ASSERT_TRUE(table.setModelName("car.dat"));
    EXPECT_EQ(add("car.dat"), &table.model());
    EXPECT_EQ(add("3001.dat"), library);
    EXPECT_EQ(table.slotCount(), 2);

    // A model from the library keeps its slot while a model's own file of the
    // same name goes; lookups still find the model (the sanitizer build
    // reports a lookup through a name that went).
    const std::string name = "a-name-longer-than-the-inline-storage.dat";
    // Gets its slot before the model takes the same name, so the table has known the name through
    // this entry first.
    PartEntry* own = add(name);
    ASSERT_TRUE(table.setModelName(name));
    // With the flag the model stays and own goes, the reverse of the release above.
    table.model().fromParts = true;
    table.releaseModelFiles();
    EXPECT_EQ(own->name, "");
    EXPECT_EQ(add(name), &table.model());
}

}  // namespace
