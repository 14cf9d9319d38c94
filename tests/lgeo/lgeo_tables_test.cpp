/*
 * Writes the three binary tables L2P_ELMT.TAB, L2P_COLR.TAB and L2P_PTRN.TAB into temporary
 * folders, loads them, and checks the lookups, the messages and the debug listing. Loading takes
 * the tables in that order, and a failure at one keeps the later ones from being read. Elements,
 * colours and patterns are looked up by separate functions, but an element lookup also depends on
 * the patterns, since a patterned part is found through its pattern row. Most tests go through the
 * fixture's load(); those that need several folders or raw bytes make a loader for each case.
 */
#include "lgeo/lgeo_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "support/lgeo_fixture.h"
#include "support/test_support.h"

namespace {

using test::LgeoColorEntry;
using test::LgeoElementEntry;
using test::LgeoPatternEntry;
using test::LgeoTableEntries;

using Loading = test::LgeoLoading;

// The LGEO folder is <temp>/lgeo.
class LgeoTablesTest : public testing::Test {
protected:
    std::string lgeoDir() const { return dir.file("lgeo"); }

    // Writes the tables into the LGEO folder and loads them.
    LgeoLoad load(const LgeoTableEntries& entries)
    {
        // The tables must be on disk before the loader runs, so a test that wants one of them
        // absent or altered calls the two steps itself.
        test::writeLgeoTables(lgeoDir(), entries);
        return loading.load();
    }

    test::TempDir dir;
    Loading loading{lgeoDir()};
    // This reference and the next are bound to members of loading, so loading has to be declared
    // before them. They show the state after a load without being renewed.
    LgeoTables& tables = loading.tables;
    test::MemoryFile& messages = loading.messages;
};

const LgeoTableEntries oneOfEach = {
    {{3001, 0, "lg_3001"}},
    {{4, "texture { lg_red }"}},
    {{"3626p01", "lg_3626p01"}},
};

TEST_F(LgeoTablesTest, FindsTablesInTheFolderItsParentOrItsLgeoSubFolder)
{
    // The loader is always given <temp>/lgeo. The empty folder name therefore puts the tables into
    // its parent, and the message shows that path with the /../ in it.
    const struct {
        const char* folder;  // below the temporary directory
        const char* elementFile;
        std::string found;  // the path printed after "Found ", below the temporary directory
    } cases[] = {
        {"lgeo", "L2P_ELMT.TAB", "lgeo/L2P_ELMT.TAB"},
        {"", "L2P_ELMT.TAB", "lgeo/../L2P_ELMT.TAB"},
        {"lgeo/LGEO", "L2P_ELMT.TAB", "lgeo/LGEO/L2P_ELMT.TAB"},
        // Letter case does not matter, and the message shows the names as they are on disk.
        {"lgeo/lgeo", "l2p_elmt.tab", "lgeo/lgeo/l2p_elmt.tab"},
    };
    for (const auto& c : cases) {
        test::TempDir place;
        // The second argument turns on the debug listing, which is where the "Found" lines are
        // printed.
        Loading fresh(place.file("lgeo"), 1);
        std::string folder = place.file(c.folder);
        test::writeLgeoTables(folder, oneOfEach);
        // Renaming changes something only in the last case, where the file gets a lower-case name;
        // in the others both names are equal.
        std::rename((folder + "/L2P_ELMT.TAB").c_str(), (folder + "/" + c.elementFile).c_str());
        // In the case of the parent folder nothing has made lgeo yet, and a path through lgeo/..
        // does not resolve on POSIX systems unless lgeo exists.
        std::filesystem::create_directories(place.file("lgeo"));

        ASSERT_EQ(fresh.load(), LgeoLoad::Loaded) << c.folder;
        std::string listing = fresh.out.text();
        // Only the first line is compared, the one for the element table; the text is cut just
        // after the first line break.
        EXPECT_EQ(listing.substr(0, listing.find('\n') + 1), "Found " + place.file(c.found) + "\n") << c.folder;
        EXPECT_EQ(fresh.messages.text(), "Using LGEO: 1 parts, 1 colors, 1 patterns\n") << c.folder;
    }
}

TEST_F(LgeoTablesTest, MissingTableIsNamedWithThePlacesTriedAndFailsTheLoad)
{
    // The element table is there and good, so the failure comes from the colour table alone. No
    // summary follows it.
    test::writeLgeoTables(lgeoDir(), oneOfEach);
    std::remove((lgeoDir() + "/L2P_COLR.TAB").c_str());

    EXPECT_EQ(loading.load(), LgeoLoad::Failed);
    EXPECT_EQ(messages.text(), "Can't open " + lgeoDir() + "/[../][LGEO/]L2P_COLR.TAB\n");
}

TEST_F(LgeoTablesTest, NoTableAtAllStopsAtTheElementTable)
{
    EXPECT_EQ(loading.load(), LgeoLoad::Failed);
    // One message and not three: the search ends with the first table that cannot be opened.
    EXPECT_EQ(messages.text(), "Can't open " + lgeoDir() + "/[../][LGEO/]L2P_ELMT.TAB\n");
}

TEST_F(LgeoTablesTest, DebugListingShowsEveryEntryAndTheFlagsOfAll)
{
    loading.debug = 1;
    // The flags print as eight columns from the highest bit down: 0x82 is X.....X. and 0x01 is
    // .......X, and the line without a name is their union, 0x83. Elements are listed by number,
    // 3001 before 3039, while colours keep the order of the file. The pattern part is shown in
    // lower case.
    ASSERT_EQ(load({
                  {{3039, 0x01, "lg_3039"}, {3001, 0x82, "lg_3001"}},
                  {{4, "texture { lg_red }"}, {-1, ""}},
                  {{"3626P01", "lg_3626p01"}},
              }),
              LgeoLoad::Loaded);
    std::string found = "Found " + lgeoDir() + "/";
    EXPECT_EQ(loading.out.text(), found + "L2P_ELMT.TAB\n" + found + "L2P_COLR.TAB\n" + found +
                                     "L2P_PTRN.TAB\n"
                                     "L2P_ELMT.TAB  2\n"
                                     "  3001 X.....X. lg_3001\n"
                                     "  3039 .......X lg_3039\n"
                                     "       X.....XX\n"
                                     "\n"
                                     "L2P_COLR.TAB  2\n"
                                     "     4 texture { lg_red }\n"
                                     "    -1 \n"
                                     "\n"
                                     "L2P_PTRN.TAB  1\n"
                                     " 3626p01 lg_3626p01\n"
                                     "\n");
}

TEST_F(LgeoTablesTest, WithoutDebugNothingGoesToStandardOutput)
{
    ASSERT_EQ(load(oneOfEach), LgeoLoad::Loaded);
    EXPECT_EQ(loading.out.text(), "");
}

// Null stands for "none", so that a table of cases can compare texts.
std::string shown(const char* text)
{
    return text ? text : "(none)";
}

std::string shown(const LgeoElement* element)
{
    // Both arms make a const char*, so this calls the overload for texts and not itself.
    return shown(element ? element->lgeoName.c_str() : nullptr);
}

std::string shown(const LgeoPattern* pattern)
{
    return shown(pattern ? pattern->patternInclude.c_str() : nullptr);
}

struct ElementCase {
    const char* name;
    const char* lgeoName;  // null: none
};

// Compares texts and not pointers, so a failed case prints the element it got, or "(none)", beside
// the name that was looked up.
void expectElements(LgeoTables& tables, std::initializer_list<ElementCase> cases)
{
    for (const ElementCase& c : cases)
        EXPECT_EQ(shown(findLgeoElement(tables, c.name)), shown(c.lgeoName)) << c.name;
}

TEST_F(LgeoTablesTest, ElementStandsForThePlainPartAndTheVariantsItCovers)
{
    // The flag 0x02 on 3002 covers the variant with the letter a, so 3002a.dat is found and
    // 3002b.dat is not. The flag 0x01 on 3039 covers no letter. 3626p01.dat is found only because
    // the pattern table names it; 3626p02.dat is not there and finds nothing.
    ASSERT_EQ(load({
                  {{3001, 0, "lg_3001"}, {3002, 0x02, "lg_3002"}, {3626, 0, "lg_3626"}, {3039, 0x01, "lg_3039"}},
                  {},
                  {{"3626p01", "lg_3626p01"}},
              }),
              LgeoLoad::Loaded);
    expectElements(tables, {
                                  {"3001.dat", "lg_3001"},
                                  {"03001.dat", "lg_3001"},
                                  {"3001a.dat", nullptr},
                                  {"3001b.dat", nullptr},
                                  {"s\\3001s01.dat", nullptr},
                                  {"3001", nullptr},
                                  {"3002a.dat", "lg_3002"},
                                  {"3002a", nullptr},
                                  {"3002ab.dat", nullptr},
                                  {"3002b.dat", nullptr},
                                  {"3039.dat", "lg_3039"},
                                  {"3039a.dat", nullptr},
                                  {"3626p01.dat", "lg_3626"},
                                  {"3626p02.dat", nullptr},
                                  {"3003.dat", nullptr},
                                  {"0.dat", nullptr},
                                  {"stud.dat", nullptr},
                                  {"", nullptr},
                                  // Far beyond 32 bits: wraps, finds nothing, no overflow.
                                  {"99999999999999999999999.dat", nullptr},
                              });
}

TEST_F(LgeoTablesTest, PatternedPartUsesTheElementWhateverTheLeadingZerosOfThePattern)
{
    // Zeros and capitals in the table's part name must not matter: 003626P01 still serves
    // 3626p01.dat, for the element as well as for the pattern.
    for (const char* patternPart : {"3626p01", "03626p01", "003626P01"}) {
        test::TempDir place;
        Loading fresh(place.path());
        test::writeLgeoTables(place.path(), {{{3626, 0, "lg_3626"}}, {}, {{patternPart, "lg_3626p01"}}});
        ASSERT_EQ(fresh.load(), LgeoLoad::Loaded);
        EXPECT_EQ(shown(findLgeoElement(fresh.tables, "3626p01.dat")), "lg_3626") << patternPart;
        EXPECT_EQ(shown(findLgeoPattern(fresh.tables, "3626p01.dat")), "lg_3626p01") << patternPart;
    }
}

TEST_F(LgeoTablesTest, PatternMustEndWhereTheNameReachesItsExtension)
{
    ASSERT_EQ(load({
                  {{3626, 0, "lg_3626"}},
                  {},
                  {{"3626p01", "first"}, {"973p1", "torso"}, {"3626p01", "later"}},
              }),
              LgeoLoad::Loaded);
    // The pattern's name has to be followed directly by the dot, so a longer name, a shorter one
    // and one without an extension all fail, while "973p1." passes. A leading zero in the name
    // looked up is not skipped here, unlike one in the table.
    const struct {
        const char* name;
        const char* include;  // null: none
    } cases[] = {
        {"3626p01.dat", "later"},  // the later entry wins
        {"3626p01", nullptr},
        {"3626p01b.dat", nullptr},
        {"3626p0.dat", nullptr},
        {"03626p01.dat", nullptr},
        {"973p1.dat", "torso"},
        {"973p1.", "torso"},
        {"", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(findLgeoPattern(tables, c.name)), shown(c.include)) << c.name;
    // A patterned part without an element of its own number stays unreplaced.
    EXPECT_EQ(findLgeoElement(tables, "973p1.dat"), nullptr);
}

TEST_F(LgeoTablesTest, ManyElementsInAnyOrderAreAllFound)
{
    // More than two growth steps, written in descending order, with negative numbers
    // that only a signed order keeps in place.
    LgeoTableEntries entries;
    // The numbers are multiples of 37, so adding 1 never hits another entry. The loop below uses
    // that to ask for a number just beside each one that exists.
    for (int32_t n = 250; n >= 1; --n)
        entries.elements.push_back({n * 37, 0, "lg_" + std::to_string(n)});
    entries.elements.push_back({-5, 0, "lg_neg"});
    // The smallest 32-bit number, which the name 2147483648.dat reaches by wrapping, as that is 2
    // to the power of 31. It must sort before -5 for the search to find both.
    entries.elements.push_back({INT32_MIN, 0, "lg_min"});
    ASSERT_EQ(load(entries), LgeoLoad::Loaded);
    ASSERT_EQ(tables.elements.size(), 252u);
    for (int32_t n = 1; n <= 250; ++n) {
        std::string name = std::to_string(n * 37) + ".dat";
        EXPECT_EQ(shown(findLgeoElement(tables, name.c_str())), "lg_" + std::to_string(n));
        std::string missing = std::to_string(n * 37 + 1) + ".dat";
        EXPECT_EQ(findLgeoElement(tables, missing.c_str()), nullptr) << missing;
    }
    // 4294967291 wraps to -5.
    expectElements(tables, {{"4294967291.dat", "lg_neg"}, {"2147483648.dat", "lg_min"}});
}

TEST_F(LgeoTablesTest, EqualPartNumbersGiveTheFirstInFileOrder)
{
    // The names are neither in rising nor in falling order, so a sort that moved equal numbers or
    // compared names could not give lg_b by design. Colours and patterns follow the opposite rule,
    // where the later entry wins.
    ASSERT_EQ(load({{{3001, 0, "lg_b"}, {3001, 0, "lg_a"}, {3001, 0, "lg_c"}}, {}, {}}), LgeoLoad::Loaded);
    expectElements(tables, {{"3001.dat", "lg_b"}});
}

TEST_F(LgeoTablesTest, ColorLookupTakesTheLaterEntryAndTriesADitherBothWays)
{
    // A dither of colours a and b has the number 256 + 16 * a + b: 6 and 0 give 352, 0 and 6 give
    // 262. Colour 4 is entered twice to show that the later text replaces the earlier.
    ASSERT_EQ(load({
                  {{3001, 0, "lg_3001"}},
                  {
                      {4, "lg_red first"},
                      {0, "lg_black"},
                      {4, "lg_red"},
                      {352, "dither 6 0"},
                      {257, "dither 0 1"},
                      {-1, "minus one"},
                      {272, "dither 1 0"},
                      {511, "dither 15 15"},
                  },
                  {},
              }),
              LgeoLoad::Loaded);
    // A number is tried as it stands first, then with its two dither colours swapped. So 262 finds
    // the entry for 352, while 272 and 257 are each other's swap and both keep their own text. 256
    // is 0 with 0, has no entry, and its swap is itself.
    const struct {
        int32_t color;
        const char* texture;  // null: none
    } cases[] = {
        {4, "lg_red"},
        {0, "lg_black"},
        {1, nullptr},
        {262, "dither 6 0"},   // as 262, then as 352
        {352, "dither 6 0"},
        {272, "dither 1 0"},   // its own entry before the swapped 257
        {257, "dither 0 1"},
        {511, "dither 15 15"},
        {256, nullptr},
        {-1, "minus one"},
        {65535, nullptr},      // does not fit in 16 bits, even though it reads as -1 there
        {70000, nullptr},
        {32768, nullptr},
        {0x02FF0000, nullptr},
        {INT32_MIN, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(findLgeoColor(tables, c.color)), shown(c.texture)) << c.color;
}

TEST_F(LgeoTablesTest, ColorNumbersAreSigned16BitBigEndian)
{
    // The two bytes of 0x0123 differ, so reading them in the wrong order would give 0x2301 and the
    // lookup would fail. The other two are the ends of the signed range.
    ASSERT_EQ(load({{{3001, 0, "lg_3001"}}, {{0x0123, "a"}, {-32768, "b"}, {32767, "c"}}, {}}), LgeoLoad::Loaded);
    EXPECT_STREQ(findLgeoColor(tables, 0x0123), "a");
    EXPECT_STREQ(findLgeoColor(tables, -32768), "b");
    EXPECT_STREQ(findLgeoColor(tables, 32767), "c");
}

// Each truncated table keeps the entries before the fault and the load goes on.
TEST_F(LgeoTablesTest, TruncatedEntryEndsItsTableWithAMessage)
{
    // Each table has two good entries. Cutting bytes off the end damages the second and must leave
    // the first alone.
    const std::string elements = test::elementTableBytes({{3001, 0, "lg_3001"}, {3039, 1, "lg_3039"}});
    const std::string colors = test::colorTableBytes({{4, "lg_red"}, {0, "lg_black"}});
    const std::string patterns = test::patternTableBytes({{"3626p01", "lg_3626p01"}, {"973p1", "lg_973p1"}});
    // Whether a message appears depends on where the data stops. An end inside the first field of
    // an entry is taken as the end of the table, without a message; an end after that field is
    // reported. Entries are numbered from 0, so the second is "entry 1". For the colours, 2 bytes
    // of number and the 7 of lg_red with its NUL make 9, so 11 bytes end right after the second
    // number.
    const struct {
        const char* what;
        std::string elementBytes, colorBytes, patternBytes;
        size_t elementCount, colorCount, patternCount;
        std::string message;
    } cases[] = {
        {"element name without NUL", elements.substr(0, elements.size() - 1), colors, patterns, 1, 2, 2,
         "*** Unexpected EOF at entry 1 in L2P_ELMT.TAB\n"},
        {"element number and flags only", elements.substr(0, elements.size() - 8), colors, patterns, 1, 2, 2,
         "*** Unexpected EOF at entry 1 in L2P_ELMT.TAB\n"},
        {"element head cut short", elements + std::string("\0\0\x0b", 3), colors, patterns, 2, 2, 2, ""},
        {"colour text without NUL", elements, colors.substr(0, colors.size() - 1), patterns, 2, 1, 2,
         "*** Unexpected EOF at entry 1 in L2P_COLR.TAB\n"},
        {"colour number only", elements, colors.substr(0, 11), patterns, 2, 1, 2,
         "*** Unexpected EOF at entry 1 in L2P_COLR.TAB\n"},
        {"colour number cut short", elements, colors + std::string("\0", 1), patterns, 2, 2, 2, ""},
        {"pattern include without NUL", elements, colors, patterns.substr(0, patterns.size() - 1), 2, 2, 1,
         "*** Unexpected EOF at entry 1 in L2P_PTRN.TAB\n"},
        {"pattern part only", elements, colors, patterns.substr(0, patterns.size() - 9), 2, 2, 1,
         "*** Unexpected EOF at entry 1 in L2P_PTRN.TAB\n"},
        {"pattern part without NUL", elements, colors, patterns + "3001p", 2, 2, 2, ""},
    };
    for (const auto& c : cases) {
        test::TempDir place;
        Loading fresh(place.path());
        // The bytes are written directly, because writeLgeoTables() makes whole tables from
        // entries.
        test::writeFile(place.file("L2P_ELMT.TAB"), c.elementBytes);
        test::writeFile(place.file("L2P_COLR.TAB"), c.colorBytes);
        test::writeFile(place.file("L2P_PTRN.TAB"), c.patternBytes);

        EXPECT_EQ(fresh.load(), LgeoLoad::Loaded) << c.what;
        EXPECT_EQ(fresh.tables.elements.size(), c.elementCount) << c.what;
        EXPECT_EQ(fresh.tables.colors.size(), c.colorCount) << c.what;
        EXPECT_EQ(fresh.tables.patterns.size(), c.patternCount) << c.what;
        char summary[100];
        // The counts are cast because %d expects an int and size_t is a different type.
        std::snprintf(summary, sizeof summary, "Using LGEO: %d parts, %d colors, %d patterns\n",
                      int(c.elementCount), int(c.colorCount), int(c.patternCount));
        EXPECT_EQ(fresh.messages.text(), c.message + summary) << c.what;
    }
}

TEST_F(LgeoTablesTest, TextsUpTo99CharactersAreKeptLongerOnesEndTheTable)
{
    const std::string longest(99, 'x');
    const std::string tooLong(100, 'y');
    // An element name may have 8 characters, and 12345678 has exactly that. In the other two
    // tables the second entry is one character too long, and the third shows that reading does not
    // resume after it.
    ASSERT_EQ(load({
                  {{3001, 0, "lg_3001"}, {3002, 0, "12345678"}},
                  {{1, longest}, {2, tooLong}, {3, "never read"}},
                  {{longest, longest}, {"3626p01", tooLong}, {"973p1", "never read"}},
              }),
              LgeoLoad::Loaded);
    expectElements(tables, {{"3002.dat", "12345678"}});
    ASSERT_EQ(tables.colors.size(), 1u);
    EXPECT_EQ(tables.colors[0].texture, longest);
    ASSERT_EQ(tables.patterns.size(), 1u);
    EXPECT_EQ(tables.patterns[0].patternInclude, longest);
    // A text that is too long gives the same message as one cut off by the end of the file, so the
    // words do not tell the two apart.
    EXPECT_EQ(messages.text(), "*** Unexpected EOF at entry 1 in L2P_COLR.TAB\n"
                               "*** Unexpected EOF at entry 1 in L2P_PTRN.TAB\n"
                               "Using LGEO: 2 parts, 1 colors, 1 patterns\n");
}

TEST_F(LgeoTablesTest, PatternPartLongerThan99CharactersEndsTheTableQuietly)
{
    // The part name is the first field of a pattern entry, and a fault there ends the table
    // without a message. The same excess in the include name, the second field, is reported.
    ASSERT_EQ(load({{{3001, 0, "lg_3001"}}, {}, {{"3626p01", "a"}, {std::string(100, 'p'), "b"}}}), LgeoLoad::Loaded);
    EXPECT_EQ(tables.patterns.size(), 1u);
    EXPECT_EQ(messages.text(), "Using LGEO: 1 parts, 0 colors, 1 patterns\n");
}

TEST_F(LgeoTablesTest, EmptyElementTableFailsWithoutAMessageOfItsOwn)
{
    // Differs from a table that is not there: this one is opened and read, but without elements
    // there is nothing to replace, so the load fails.
    EXPECT_EQ(load({{}, {{4, "lg_red"}}, {}}), LgeoLoad::Failed);
    EXPECT_EQ(messages.text(), "");
    EXPECT_TRUE(tables.colors.empty());  // the other tables are not read
}

TEST_F(LgeoTablesTest, EmptyColorAndPatternTablesAreFine)
{
    // Only the elements are required. The lookups must cope with empty tables and give null.
    EXPECT_EQ(load({{{3001, 0, "lg_3001"}}, {}, {}}), LgeoLoad::Loaded);
    EXPECT_EQ(messages.text(), "Using LGEO: 1 parts, 0 colors, 0 patterns\n");
    EXPECT_EQ(findLgeoColor(tables, 4), nullptr);
    EXPECT_EQ(findLgeoPattern(tables, "3626p01.dat"), nullptr);
}

TEST_F(LgeoTablesTest, ElementNameOverEightCharactersStopsTheRun)
{
    // Nine characters are one too many. The result is Stopped and not Failed, so a caller can tell
    // this apart from tables that are merely unusable, and neither the later tables nor the
    // summary follow.
    EXPECT_EQ(load({{{3001, 0, "lg_3001"}, {3002, 0, "123456789"}}, {{4, "lg_red"}}, {}}), LgeoLoad::Stopped);
    EXPECT_EQ(messages.text(), "*** Can only handle 8 char names in L2P_ELMT.TAB\n");
    EXPECT_TRUE(tables.colors.empty());
}

}  // namespace
