#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "ldraw/part_table.h"
#include "support/test_support.h"

namespace {

class PartTableTest : public testing::Test {
protected:
    PartEntry* add(const std::string& name, bool internal = false)
    {
        return findOrAddPart(table, internal, name.c_str());
    }

    std::unique_ptr<PartTable> tablePointer = std::make_unique<PartTable>();
    PartTable& table = *tablePointer;
};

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
    first->read = true;
    LineRecord** link = &first->lines;
    ASSERT_EQ(appendLine(link, LineRecord(), "a comment"), 0);
    EXPECT_EQ(add("3001.dat"), first);
    EXPECT_TRUE(first->read);
    ASSERT_NE(first->lines, nullptr);
    EXPECT_STREQ(first->lines->text, "a comment");
    EXPECT_EQ(table.partCount, 1);
    releaseLines(*first);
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
    std::string longest(251, 'n');
    longest += ".dat";
    EXPECT_NE(add(longest), nullptr);
    test::StdoutCapture capture;
    std::string tooLong = "n" + longest;
    EXPECT_EQ(add(tooLong), nullptr);
    EXPECT_EQ(add(tooLong, true), nullptr);
    std::string message = "Name too long '" + tooLong + "'.\n";
    EXPECT_EQ(capture.take(), message + message);
    EXPECT_EQ(table.partCount, 1);
}

TEST_F(PartTableTest, FullTableRefusesAndReleasedSlotsAreReusedLowestFirst)
{
    for (int i = 0; i < kPartTableCapacity; ++i) {
        PartEntry* entry = add("p" + std::to_string(i) + ".dat");
        ASSERT_EQ(entry, &table.slots[i]);
        entry->fromParts = i % 100 != 7;
    }
    {
        test::StdoutCapture capture;
        EXPECT_EQ(add("one.more"), nullptr);
        EXPECT_EQ(capture.take(), "Sorry, max 880 parts.\n");
    }
    table.slots[3].fromParts = false;
    table.slots[3].fromPrimitives = true;
    releaseModelFiles(table);
    EXPECT_EQ(table.slots[7].name, "");
    EXPECT_EQ(table.slots[807].name, "");
    EXPECT_EQ(table.slots[3].name, "p3.dat");
    EXPECT_EQ(add("p8.dat"), &table.slots[8]);
    EXPECT_EQ(add("p7.dat"), &table.slots[7]);
    EXPECT_EQ(table.slots[7].fromParts, false);
    EXPECT_EQ(add("new.dat"), &table.slots[107]);
    EXPECT_EQ(add("new.dat"), &table.slots[107]);
    EXPECT_EQ(table.partCount, kPartTableCapacity);
}

TEST_F(PartTableTest, InternalEntriesStayOutsideTheTable)
{
    PartEntry* internal = add("QnTransf0", true);
    ASSERT_NE(internal, nullptr);
    EXPECT_TRUE(internal->internal);
    EXPECT_EQ(table.partCount, 0);
    PartEntry* named = add("QnTransf0");
    EXPECT_EQ(named, &table.slots[0]);
    EXPECT_FALSE(named->internal);
    releaseEntry(table, *internal);
}

TEST_F(PartTableTest, ReleasingAFileFreesItsNestedTransformBlocks)
{
    PartEntry* file = add("model.dat");
    PartEntry* outer = add("QnTransf0", true);
    PartEntry* inner = add("QnTransf1", true);
    LineRecord** link = &file->lines;
    ASSERT_EQ(appendLine(link, placing(outer), nullptr), 0);
    LineRecord** outerLink = &outer->lines;
    ASSERT_EQ(appendLine(outerLink, placing(inner), nullptr), 0);
    LineRecord** innerLink = &inner->lines;
    ASSERT_EQ(appendLine(innerLink, LineRecord(), "deep inside"), 0);

    releaseEntry(table, *file);  // the sanitizer build reports what it leaves behind
    EXPECT_EQ(file->name, "");
    EXPECT_EQ(file->lines, nullptr);
    EXPECT_EQ(add("other.dat"), file);
    EXPECT_EQ(table.partCount, 1);
}

TEST_F(PartTableTest, ReleasingAFreeSlotDoesNothing)
{
    PartEntry* entry = add("a.dat");
    releaseEntry(table, *entry);
    releaseEntry(table, *entry);
    EXPECT_EQ(add("b.dat"), entry);
    EXPECT_EQ(add("c.dat"), &table.slots[1]);
}

TEST_F(PartTableTest, AppendedLinesKeepFileOrderAndTheirComments)
{
    PartEntry* file = add("a.dat");
    const std::string comments[] = {std::string(63, 'c'), std::string(64, 'd'), "", std::string(998, 'e')};
    LineRecord** link = &file->lines;
    for (const std::string& comment : comments)
        ASSERT_EQ(appendLine(link, LineRecord(), comment.c_str()), 0);
    LineRecord triangle;
    triangle.type = 3;
    triangle.color = 4;
    triangle.m.row[2].z = 5;
    ASSERT_EQ(appendLine(link, triangle, "ignored"), 0);

    const LineRecord* line = file->lines;
    for (const std::string& comment : comments) {
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text, comment);
        line = line->next;
    }
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->type, 3);
    EXPECT_EQ(line->color, 4);
    EXPECT_EQ(line->m.row[2].z, 5);
    EXPECT_STREQ(line->text, "");
    EXPECT_EQ(line->next, nullptr);
    EXPECT_EQ(link, &line->next);
    releaseLines(*file);
    EXPECT_EQ(file->lines, nullptr);
}

// The model's slot gets its name as typed, also when a library file of that
// name already has a slot; lookups take the lowest slot.
TEST_F(PartTableTest, ModelSlotSharesANameWithALibraryFile)
{
    table.partCount = 1;
    PartEntry* library = add("3001.dat");
    ASSERT_EQ(library, &table.slots[1]);
    library->fromParts = true;
    ASSERT_EQ(setSlotName(table, table.slots[0], "3001.dat"), 0);
    EXPECT_EQ(add("3001.dat"), &table.slots[0]);
    releaseModelFiles(table);
    EXPECT_EQ(add("3001.dat"), library);
    ASSERT_EQ(setSlotName(table, table.slots[0], "car.dat"), 0);
    EXPECT_EQ(add("car.dat"), &table.slots[0]);
    EXPECT_EQ(add("3001.dat"), library);
    EXPECT_EQ(table.partCount, 2);
}

TEST(TextHelpers, NormalizeName)
{
    char name[] = "Parts/S\\3001S01.DAT";
    normalizeName(name);
    EXPECT_STREQ(name, "parts\\s\\3001s01.dat");
    char other[] = "\xc4@[Z]";
    normalizeName(other);
    EXPECT_STREQ(other, "\xc4@[z]");
}

TEST(TextHelpers, RemoveTrailingBlanks)
{
    struct Case {
        const char* text;
        const char* trimmed;
    } cases[] = {
        {"1 16 a.dat \t\r\n", "1 16 a.dat"}, {" \t\r\n", ""}, {"", ""}, {"x\v", "x\v"}, {" x", " x"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        removeTrailingBlanks(text.data());
        EXPECT_STREQ(text.c_str(), c.trimmed) << '"' << c.text << '"';
    }
}

TEST(TextHelpers, SkipBlanksAndTrailingSeparators)
{
    const char text[] = " \t 0 comment";
    EXPECT_EQ(skipBlanks(text), text + 3);
    EXPECT_STREQ(skipBlanks("\r0"), "\r0");

    std::string root = "C:\\LDRAW\\/\\";
    removeTrailingSeparators(root);
    EXPECT_EQ(root, "C:\\LDRAW");
    std::string slash = "/";
    removeTrailingSeparators(slash);
    EXPECT_EQ(slash, "");
}

}  // namespace
