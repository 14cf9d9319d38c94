// The LGEO library's own text lists, lg_elements.lst and lg_colors.lst: how
// their lines are read, which entries become elements, and when the binary
// tables serve instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

#include "lgeo/lgeo_tables.h"
#include "support/lgeo_fixture.h"
#include "support/test_support.h"

namespace {

// The colour list used by tests that are about elements. Its three entries are the "3 colors" in
// their expected summaries, so adding a line here changes those texts.
const char colorList[] = "0\tlg_black\tS\n4\tlg_red\tS\n36\tlg_clear_red\tT\n";

// An LGEO root of its own for each test: include files and lists.
class LgeoListsTest : public testing::Test {
protected:
    // Include files that declare their object with its clear and slope versions.
    void includeFiles(std::initializer_list<std::string> names)
    {
        for (const std::string& name : names) {
            // The object's name is the file name up to its last dot, so lg_3001.INC declares
            // lg_3001.
            std::string object = name.substr(0, name.rfind('.'));
            // The guard tests the file's own object and the declarations stand in its #else
            // branch, so these files parse, balance, and have no foreign guard.
            dir.write(name, "#ifdef (" + object + ")\n#else\n#declare " + object + " = sphere { 0, 1 }\n#declare " +
                                object + "_clear = sphere { 0, 1 }\n#declare " + object +
                                "_slope = sphere { 0, 1 }\n#end\n");
        }
    }
    // Writes both lists, because one alone is not used. Tests about elements can leave out the
    // colours and get the default list.
    void lists(const std::string& elements, const std::string& colors = colorList)
    {
        dir.write("lg_elements.lst", elements);
        dir.write("lg_colors.lst", colors);
    }
    LgeoLoad load() { return loading.load(); }
    std::string messages() { return loading.messages.text(); }

    // The LGEO object and include file a part name finds, or "(none)".
    std::string found(const char* name)
    {
        // The include file is part of the answer because its spelling comes from the disk and can
        // differ from the object's name in letter case.
        const LgeoElement* element = findLgeoElement(loading.tables, name);
        return element ? element->lgeoName + " in " + element->includeFile : "(none)";
    }

    // Must stay declared before loading, whose initializer takes the path from it. Members are
    // built in this order and destroyed in reverse, so the folder also outlives the loader.
    test::TempDir dir;
    test::LgeoLoading loading{dir.path()};
};

TEST_F(LgeoListsTest, LinesWithCommentsTabsBlanksAndCrlfEndings)
{
    includeFiles({"lg_0013.inc", "lg_0013a.inc", "lg_x589.inc", "lg_3626bp01.inc", "lg_3039.inc", "lg_3001.INC"});
    // Fields are separated by any run of blanks and tabs, and blanks at either end of a line do
    // not count. The second field gives the object: 0013 becomes lg_0013. The last element line
    // has no line ending and must still be read.
    lists("; LGEO Elements List\r\n"
          ";\r\n"
          "\r\n"
          "13\t0013\tL\r\n"
          "13a\t0013a\tL\r\n"
          "  x589   x589 L\r\n"
          "3626BP01\t3626bp01\tL\r\n"
          "3039 \t 3039\tLS\r\n"
          "3001\t3001\tL",
          "; LGEO Colors List\r\n\r\n4\tlg_red\tS\r\n  36 lg_clear_red T  \r\n");

    ASSERT_EQ(load(), LgeoLoad::Loaded);
    // Comments and empty lines are passed over without a message, so the summary is the whole
    // output: six element lines and two colour lines.
    EXPECT_EQ(messages(), "Using LGEO: 6 parts, 2 colors, 0 patterns\n");
    const struct {
        const char* name;
        const char* found;
    } cases[] = {
        {"13.dat", "lg_0013 in lg_0013.inc"},
        {"13a.dat", "lg_0013a in lg_0013a.inc"},
        {"x589.dat", "lg_x589 in lg_x589.inc"},
        {"3626bp01.dat", "lg_3626bp01 in lg_3626bp01.inc"},
        // The include file is named as it is spelled on disk.
        {"3001.dat", "lg_3001 in lg_3001.INC"},
        {"3039.dat", "lg_3039 in lg_3039.inc"},
        // A name matches whole: no prefix, no letter variant, no sub-folder.
        {"13b.dat", "(none)"},
        {"x58.dat", "(none)"},
        {"x5890.dat", "(none)"},
        {"s\\13a.dat", "(none)"},
        {"13a", "(none)"},
        {"3626.dat", "(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(found(c.name), c.found) << c.name;
    // The flags of 3039 are LS and its include file declares lg_3039_slope. The file for 3001
    // declares a slope version too, but its flag is only L, so the list has to ask for the variant
    // as well.
    EXPECT_TRUE(slopeVariant(*findLgeoElement(loading.tables, "3039.dat")));
    EXPECT_FALSE(slopeVariant(*findLgeoElement(loading.tables, "3001.dat")));
    EXPECT_STREQ(findLgeoColor(loading.tables, 36), "lg_clear_red");
}

// So that a scene never includes a file that is not there.
TEST_F(LgeoListsTest, EntryWhoseIncludeFileIsMissingIsNoElement)
{
    includeFiles({"lg_3001.inc", "lg_4719.inc"});
    // All four lines are well formed, and only two have an include file in the folder. The flag A
    // instead of L makes no difference to that rule.
    lists("3001\t3001\tL\n"
          "3002\t3002\tL\n"
          // Parts of a companion library count where their files are installed.
          "4719\t4719\tA\n"
          "4720\t4720\tA\n");

    ASSERT_EQ(load(), LgeoLoad::Loaded);
    // The two dropped entries are left out of the count and get no message of their own.
    EXPECT_EQ(messages(), "Using LGEO: 2 parts, 3 colors, 0 patterns\n");
    EXPECT_EQ(found("3001.dat"), "lg_3001 in lg_3001.inc");
    EXPECT_EQ(found("3002.dat"), "(none)");
    EXPECT_EQ(found("4719.dat"), "lg_4719 in lg_4719.inc");
    EXPECT_EQ(found("4720.dat"), "(none)");
}

// Today's library has include files that declare no object of their name,
// do not parse, lack a version their list promises, or guard themselves with
// another part's name. The scene must never name what the file lacks.
TEST_F(LgeoListsTest, IncludeFileIsReadForWhatItReallyDeclares)
{
    const char plain[] = "#declare lg_3001 = box { 0, 1 }\n";
    const char clear[] = "#declare lg_3001_clear = box { 0, 1 }\n";
    // Each row is one text for lg_3001.inc and what must be learned from it. The columns
    // clearVersion and foreignGuard are compared only where found is true. The text with braces in
    // comments and strings would be unbalanced if those braces were counted. In the last row the
    // #ifdef is closed before the declaration, so it does not guard it and foreignGuard stays
    // empty.
    const struct {
        const char* what;
        std::string text;
        bool found;
        bool clearVersion;
        const char* foreignGuard;
    } cases[] = {
        {"plain and clear", std::string("#ifdef(lg_3001)\n#else\n") + plain + clear + "#end\n", true, true, ""},
        {"no clear version", plain, true, false, ""},
        {"another object only", "#declare lg_2958x = lg_2723\n", false, false, ""},
        {"object named in a comment only", "// #declare lg_3001 = box { 0, 1 }\n", false, false, ""},
        {"a longer name only", "#declare lg_30010 = box { 0, 1 }\n", false, false, ""},
        {"a brace too many", std::string(plain) + "#declare lg_3001_clear =\nmerge\n box { 0, 1 }\n}\n", false,
         true, ""},
        {"a brace missing", "#declare lg_3001 = union { box { 0, 1 }\n", false, false, ""},
        {"braces in comments and strings",
         std::string(plain) + "/* { */ // }}\n#include \"{\"\n" + clear, true, true, ""},
        {"guarded by another part", std::string("#include \"lg_3626b.inc\"\n#ifdef (lg_3626b)\n#else\n") + plain +
                                        clear + "#end\n",
         true, true, "lg_3626b"},
        {"option tested first", std::string("#ifdef (LG_OPTION) #end\n") + plain, true, false, ""},
    };
    for (const auto& c : cases) {
        // Each case gets a folder and a loader of its own, because all of them write the same file
        // names and must not see what an earlier case loaded.
        test::TempDir root;
        root.write("lg_3001.inc", c.text);
        root.write("lg_elements.lst", "3001 3001 L\n");
        root.write("lg_colors.lst", colorList);
        test::LgeoLoading lists(root.path());
        // The load succeeds even where the only element turns out to be unusable; that shows in
        // the lookup, which then gives null.
        ASSERT_EQ(lists.load(), LgeoLoad::Loaded) << c.what;
        const LgeoElement* element = findLgeoElement(lists.tables, "3001.dat");
        ASSERT_EQ(element != nullptr, c.found) << c.what;
        // Asking again must give the same pointer, or null again, so the answer may not depend on
        // whether the part was looked up before.
        EXPECT_EQ(findLgeoElement(lists.tables, "3001.dat"), element) << c.what;
        // With no element there is nothing to read the flags from, and the lookup itself has been
        // checked above.
        if (!element)
            continue;
        EXPECT_EQ(element->hasClearVersion, c.clearVersion) << c.what;
        EXPECT_EQ(element->foreignGuard, c.foreignGuard) << c.what;
    }
}

TEST_F(LgeoListsTest, SlopeFlagCountsOnlyWithASlopeVersionInTheFile)
{
    // Written by hand because includeFiles() would add the slope version. Both parts carry the
    // flags LS, so the contents of the include files are the only difference between them.
    dir.write("lg_3039.inc", "#declare lg_3039 = box { 0, 1 }\n#declare lg_3039_clear = box { 0, 1 }\n");
    includeFiles({"lg_3040.inc"});
    lists("3039 3039 LS\n3040 3040 LS\n");
    ASSERT_EQ(load(), LgeoLoad::Loaded);
    EXPECT_FALSE(slopeVariant(*findLgeoElement(loading.tables, "3039.dat")));
    EXPECT_TRUE(slopeVariant(*findLgeoElement(loading.tables, "3040.dat")));
}

TEST_F(LgeoListsTest, UnreadableLinesAreNamedAndSkipped)
{
    // Both lengths are the longest accepted. The lists below also hold names of 256 and 100
    // characters, one more than each limit, to pin down the boundary from both sides.
    const std::string ldrawName255(255, 'n'), lgeoName99(99, 'g');
    // Names the scene would write as they stand, and POV-Ray then refuse,
    // are skipped even where their include file is there.
    includeFiles({"lg_3001.inc", "lg_0001.inc", "lg_" + lgeoName99 + ".inc", "lg_30}}03.inc", "lg_a-b.inc"});
    lists("; the longest names still fit\n" +
              ldrawName255 + " 0001 L\n" +
              "3001 " + lgeoName99 + " L\n" +
              "3001 3001\n" +
              std::string(256, 'n') + " 0001 L\n" +
              "3002 " + std::string(100, 'g') + " L\n" +
              "3003 30}}03 L\n" +
              "3004 a-b L\n" +
              "3005 \x01\xff L\n",
          "0 lg_black S\n"
          "65535 lg_last S\n"
          "4 lg_red\n"
          "abc lg_red S\n"
          "65536 lg_red S\n"
          "-1 lg_red S\n"
          "+4 lg_red S\n"
          "5 " + std::string(100, 't') + " S\n"
          "4 lg_red}} S\n"
          "6 7brown S\n"
          "7 lg_gr\xe9y S\n");

    ASSERT_EQ(load(), LgeoLoad::Loaded);
    EXPECT_EQ(messages(),
              "Skipping lg_elements.lst line 4: fewer than 3 fields\n"
              "Skipping lg_elements.lst line 5: LDraw name over 255 characters\n"
              "Skipping lg_elements.lst line 6: LGEO name over 99 characters\n"
              "Skipping lg_elements.lst line 7: LGEO name is no POV-Ray identifier\n"
              "Skipping lg_elements.lst line 8: LGEO name is no POV-Ray identifier\n"
              "Skipping lg_elements.lst line 9: LGEO name is no POV-Ray identifier\n"
              "Skipping lg_colors.lst line 3: fewer than 3 fields\n"
              "Skipping lg_colors.lst line 4: color number not within 0..65535\n"
              "Skipping lg_colors.lst line 5: color number not within 0..65535\n"
              "Skipping lg_colors.lst line 6: color number not within 0..65535\n"
              "Skipping lg_colors.lst line 7: color number not within 0..65535\n"
              "Skipping lg_colors.lst line 8: texture name over 99 characters\n"
              "Skipping lg_colors.lst line 9: texture name is no POV-Ray identifier\n"
              "Skipping lg_colors.lst line 10: texture name is no POV-Ray identifier\n"
              "Skipping lg_colors.lst line 11: texture name is no POV-Ray identifier\n"
              "Using LGEO: 2 parts, 2 colors, 0 patterns\n");
    EXPECT_EQ(found((ldrawName255 + ".dat").c_str()), "lg_0001 in lg_0001.inc");
    EXPECT_EQ(found("3001.dat"), "lg_" + lgeoName99 + " in lg_" + lgeoName99 + ".inc");
    // Beyond the 16 bits of the binary table.
    EXPECT_STREQ(findLgeoColor(loading.tables, 65535), "lg_last");
    // Each of the three lines meant for colour 4 is skipped: one lacks a field, one has a sign,
    // and one has braces in its texture name. None of them may leave an entry behind.
    EXPECT_EQ(findLgeoColor(loading.tables, 4), nullptr);
}

TEST_F(LgeoListsTest, ColourFlagsTellTransparencyOnlyWhereTheListKnowsTheColour)
{
    includeFiles({"lg_3001.inc"});
    // A T anywhere among the flags means transparent, so ST counts as well as T. S, SC and the
    // lower-case sc mean opaque.
    lists("3001 3001 L\n", "4 lg_red S\n36 lg_clear_red T\n47 lg_clear ST\n383 lg_chrome SC\n334 lg_gold_chrome sc\n");
    ASSERT_EQ(load(), LgeoLoad::Loaded);
    // Three answers are possible: true, false, and no value for a colour that is not in the list,
    // such as 1. A caller must not take the last for opaque.
    const struct {
        int32_t color;
        std::optional<bool> transparent;
    } cases[] = {{4, false}, {36, true}, {47, true}, {383, false}, {334, false}, {1, std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(findLgeoTransparency(loading.tables, c.color), c.transparent) << c.color;

    // The binary tables hold no such flag. Colour 36 therefore has no answer here, although its
    // texture has the same name as in the list above.
    test::TempDir tablesOnly;
    test::writeLgeoTables(tablesOnly.path(), {{{3001, 0, "lg_3001"}}, {{36, "lg_clear_red"}}, {}});
    test::LgeoLoading binary(tablesOnly.path());
    ASSERT_EQ(binary.load(), LgeoLoad::Loaded);
    EXPECT_EQ(findLgeoTransparency(binary.tables, 36), std::nullopt);
}

TEST_F(LgeoListsTest, ListsWinOverTheTablesWhoseFoldersPatternTableStillServes)
{
    includeFiles({"lg_3626.inc", "lg_3626bp01.inc"});
    lists("3626 3626 L\n3626bp01 3626bp01 L\n");
    // The tables go into the same folder as the lists. Part 3001 is only in the element table, so
    // finding it would show that the table had been read in place of the list.
    test::writeLgeoTables(dir.path(), {{{3001, 0, "lg_3001"}},
                                       {{4, "lg_red"}},
                                       {{"3626p01", "lg_smile"}, {"3626bp01", "lg_grin"}}});

    ASSERT_EQ(load(), LgeoLoad::Loaded);
    // The 2 parts and 3 colors come from the lists, where the tables have one of each. Only the 2
    // patterns come from a table.
    EXPECT_EQ(messages(), "Using LGEO: 2 parts, 3 colors, 2 patterns\n");
    EXPECT_EQ(found("3001.dat"), "(none)");
    // A patterned part without an entry of its own borrows the element of
    // its number and wears the pattern; one with an entry has no pattern.
    const LgeoElement* borrowed = findLgeoElement(loading.tables, "3626p01.dat");
    ASSERT_NE(borrowed, nullptr);
    EXPECT_EQ(borrowed->lgeoName, "lg_3626");
    // The pattern is asked for with the element and the name together, because the element found
    // is that of plain 3626 and does not tell which pattern was meant.
    ASSERT_NE(findLgeoPatternOn(loading.tables, *borrowed, "3626p01.dat"), nullptr);
    EXPECT_EQ(findLgeoPatternOn(loading.tables, *borrowed, "3626p01.dat")->patternInclude, "lg_smile");
    const LgeoElement* own = findLgeoElement(loading.tables, "3626bp01.dat");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->lgeoName, "lg_3626bp01");
    // The pattern table has a row for 3626bp01 as well. It is passed over since lg_3626bp01 is the
    // element for the whole name; applying it would put a pattern on a part that has its own.
    EXPECT_EQ(findLgeoPatternOn(loading.tables, *own, "3626bp01.dat"), nullptr);
    // No entry and no pattern has this name, so the element of 3626 is not borrowed.
    EXPECT_EQ(findLgeoElement(loading.tables, "3626p02.dat"), nullptr);
}

TEST_F(LgeoListsTest, WithoutThePatternTableNoPatternIsUsed)
{
    includeFiles({"lg_3626.inc"});
    lists("3626 3626 L\n");
    ASSERT_EQ(load(), LgeoLoad::Loaded);
    EXPECT_EQ(messages(), "Using LGEO: 1 parts, 3 colors, 0 patterns\n");
    // The number 3626 has an element, but without a pattern row for 3626p01 the name must not fall
    // back on the plain part, which would lose the print without notice.
    EXPECT_EQ(findLgeoElement(loading.tables, "3626p01.dat"), nullptr);
}

// A missing or empty list leaves the binary tables to serve, as before there were lists.
TEST_F(LgeoListsTest, BothListsWithEntriesAreNeeded)
{
    // A list counts as usable when at least one entry comes out of it. Comments, an empty file, or
    // a line with two fields all leave it without entries, just like a file that is not there.
    const struct {
        const char* what;
        const char* elements;  // null: no such file
        const char* colors;
    } cases[] = {
        {"no colour list", "3001 3001 L\n", nullptr},
        {"no element list", nullptr, colorList},
        {"colour list of comments", "3001 3001 L\n", "; LGEO Colors List\n\n"},
        {"empty element list", "", colorList},
        {"element list of bad lines", "3001 3001\n", colorList},
    };
    for (const auto& c : cases) {
        test::TempDir root;
        root.write("lg_3001.inc", "");
        if (c.elements)
            root.write("lg_elements.lst", c.elements);
        if (c.colors)
            root.write("lg_colors.lst", c.colors);
        // The tables are written after the loader is made, which works because the search for
        // files happens in load().
        test::LgeoLoading withTables(root.path());
        test::writeLgeoTables(root.path(), {{{3002, 0, "lg_3002"}}, {}, {}});
        ASSERT_EQ(withTables.load(), LgeoLoad::Loaded) << c.what;
        ASSERT_EQ(withTables.tables.elements.size(), 1u) << c.what;
        // The lists name 3001 and the table names 3002, so this name tells which of the two
        // sources was used.
        EXPECT_EQ(withTables.tables.elements[0].lgeoName, "lg_3002") << c.what;

        // Takes away the last source of elements. The load must now fail and not go on with the
        // half that the lists could offer.
        std::filesystem::remove(root.file("L2P_ELMT.TAB"));
        test::LgeoLoading withoutTables(root.path());
        EXPECT_EQ(withoutTables.load(), LgeoLoad::Failed) << c.what;
        // Only the end is compared, since messages about the lists may come before it.
        EXPECT_TRUE(withoutTables.messages.text().ends_with("Can't open " + root.path() +
                                                            "/[../][LGEO/]L2P_ELMT.TAB\n"))
            << c.what << ": " << withoutTables.messages.text();
    }
}

TEST_F(LgeoListsTest, ListsAreFoundInAnyLetterCaseAndNamedAsOnDisk)
{
    includeFiles({"lg_3001.inc"});
    // Each list holds one good and one bad line. The messages for the bad ones show that the file
    // name is printed as found on disk, not as the program spells it.
    dir.write("LG_Elements.LST", "3001 3001 L\n3002\n");
    dir.write("LG_COLORS.LST", "x lg_red S\n4 lg_red S\n");
    ASSERT_EQ(load(), LgeoLoad::Loaded);
    EXPECT_EQ(messages(),
              "Skipping LG_Elements.LST line 2: fewer than 3 fields\n"
              "Skipping LG_COLORS.LST line 1: color number not within 0..65535\n"
              "Using LGEO: 1 parts, 1 colors, 0 patterns\n");
}

// The element's name stands where the binary table's number stood.
TEST_F(LgeoListsTest, DebugListingNamesTheListsAndTheirElements)
{
    includeFiles({"lg_3001.inc", "lg_0013a.inc", "lg_x589.inc", "lg_3039.inc"});
    lists("3039 3039 LS\nx589 x589 L\n3001 3001 L\n13a 0013a L\n", "4 lg_red S\n36 lg_clear_red T\n");
    // Has to be set before load(), which prints the listing as it goes.
    loading.debug = 1;
    ASSERT_EQ(load(), LgeoLoad::Loaded);
    // The elements come out as x589, 13a, 3001, 3039, which is not their order in the list. The X
    // in the last flag column belongs to the S of 3039, and the line without a name joins the
    // flags of all entries. The pattern table is listed with 0 entries although the folder has
    // none.
    EXPECT_EQ(loading.out.text(), "Found " + dir.file("lg_elements.lst") + "\n"
                                  "Found " + dir.file("lg_colors.lst") + "\n"
                                  "lg_elements.lst  4\n"
                                  "  x589 ........ lg_x589\n"
                                  "   13a ........ lg_0013a\n"
                                  "  3001 ........ lg_3001\n"
                                  "  3039 .......X lg_3039\n"
                                  "       .......X\n"
                                  "\n"
                                  "lg_colors.lst  2\n"
                                  "     4 lg_red\n"
                                  "    36 lg_clear_red\n"
                                  "\n"
                                  "L2P_PTRN.TAB  0\n"
                                  "\n");
}

}  // namespace
