/*
 * Reads short LDraw texts and compares the messages and stored lines with exact strings. The table
 * tests go through expectCases, which gives each text a fresh bench, while the fixture keeps one
 * bench for a whole test, so that settings, entries, colours and the block counter carry over from
 * read to read. The ReadStands and CopiedRead tests call readFile, copyRead, applyRead and
 * readStands themselves, because they look at a read before it is applied to the run. The expected
 * strings quote line numbers, so inserting a line into a test text shifts the numbers in its
 * messages.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "ldraw/line_source.h"
#include "ldraw/transform_meta.h"
#include "support/reader_bench.h"

namespace {

using namespace std::string_literals;

// Fifteen fields, as a type 1 line needs: type, colour, three numbers of position, nine of matrix,
// here the identity, and the name.
const char kBrick[] = "1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n";
// Eleven fields, as a type 3 line needs: type, colour and the corners (0,0,0), (1,0,0) and
// (0,1,0). They are distinct, so the face is not dropped for identical vertices.
const char kTriangle[] = "3 4 0 0 0 1 0 0 0 1 0\n";

// GoogleTest builds a new fixture object for each TEST_F, so nothing in the bench passes from one
// test to another.
class LineParserTest : public testing::Test {
protected:
    // Tests use this both to get the entry that a read fills and to look up the entries that
    // sections of the text made. They pass lower-case names because names taken from the text are
    // stored in lower case.
    PartEntry& entry(const char* name) { return reader.entry(name); }

    // The default name is the one that appears in most expected messages. Lines go into the entry
    // of that name, so a test that reads several texts gives each its own name or releases the
    // entry's lines in between.
    test::ReadOutcome read(const std::string& text, const char* name = "model.dat")
    {
        return reader.read(entry(name), text);
    }

    test::ReaderBench reader;
};

// The text is a std::string so that it can hold a zero byte. The two expected strings are borrowed
// pointers and must stay valid until expectCases returns.
struct Case {
    std::string text;
    const char* output;
    const char* stored;
};

// Runs each text as a file named model.dat at the given warning level. Output and stored lines are
// compared whole, so an extra message fails a case just as a missing one does.
void expectCases(const std::vector<Case>& cases, int warningLevel = 0)
{
    for (const Case& c : cases) {
        // The checks below are the same source lines for each case; the trace tells which text
        // failed.
        SCOPED_TRACE(c.text);
        // A new bench for each case keeps colours in use, files read and block numbers of one case
        // out of the next.
        test::ReaderBench reader;
        reader.settings.warningLevel = int16_t(warningLevel);
        PartEntry& model = reader.entry("model.dat");
        test::ReadOutcome outcome = reader.read(model, c.text);
        EXPECT_TRUE(outcome.complete);
        EXPECT_EQ(outcome.output, c.output);
        // The stored form shows a face as type and colour and a placement as type, colour and
        // name. Coordinates do not appear in it, so a test that cares about them must look into
        // the line records.
        EXPECT_EQ(test::storedLines(model), c.stored);
        // The entry counts as read even when some of its lines were skipped.
        EXPECT_TRUE(model.read);
    }
}

TEST(LineParser, UnparseableLinesAreCommentsOnlyBeforeTheFirstValidLine)
{
    expectCases({
        {"Car model by someone\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n", "",
         "0 Car model by someone\n1 4 3001.dat\n"},
        {"0 title\nCar model by someone\n", "SKIPPING \"model.dat\" Line 2: Bad line: Car model by someone\n",
         "0 title\n"},
        {"1 16 0 0\n7 1 2 3\n-2 x\n0 title\n1 16 0 0\n7 1 2\n-2 x\n",
         "SKIPPING \"model.dat\" Line 5: 15 arguments expected: 1 16 0 0\n"
         "SKIPPING \"model.dat\" Line 6: Unknown line type: 7 1 2\n"
         "SKIPPING \"model.dat\" Line 7: Unknown line type: -2 x\n",
         "0 1 16 0 0\n0 7 1 2 3\n0 -2 x\n0 title\n"},
        {"3 4 0 0 0 1 0 0 0 1 0\nCar model\n", "SKIPPING \"model.dat\" Line 2: Bad line: Car model\n", "3 4\n"},
    });
}

// Each text starts with "0 x" because a faulty line ahead of the first valid one would become a
// comment and give no message.
TEST(LineParser, WrongFieldCountsAndColours)
{
    // The count must match exactly: the first faulty line has 14 fields for 15, as its name is
    // missing, and the type 2 line has 9 for 8. A colour may be hexadecimal and is stored as its
    // value: 0x2FF0000 is 33554432 + 16711680 = 50266112.
    expectCases({
        {"0 x\n1 16 0 0 0 1 0 0 0 1 0 0 0 1\n",
         "SKIPPING \"model.dat\" Line 2: 15 arguments expected: 1 16 0 0 0 1 0 0 0 1 0 0 0 1\n", "0 x\n"},
        {"0 x\n3 16 0 0 0 1 0 0 0 1\n", "SKIPPING \"model.dat\" Line 2: 11 arguments expected: 3 16 0 0 0 1 0 0 0 1\n",
         "0 x\n"},
        {"0 x\n2 24 0 0 0 1 1 1 5\n", "SKIPPING \"model.dat\" Line 2: 8 arguments expected: 2 24 0 0 0 1 1 1 5\n",
         "0 x\n"},
        {"0 x\n3 abc 0 0 0 1 0 0 0 1 0\n", "SKIPPING \"model.dat\" Line 2: Bad color: 3 abc 0 0 0 1 0 0 0 1 0\n",
         "0 x\n"},
        {"0 x\n4 -1 0 0 0 1 0 0 1 1 0 0 1 0\n",
         "SKIPPING \"model.dat\" Line 2: Bad color: 4 -1 0 0 0 1 0 0 1 1 0 0 1 0\n", "0 x\n"},
        {"0 x\n3 0x2FF0000 0 0 0 1 0 0 0 1 0\n", "", "0 x\n3 50266112\n"},
    });
}

TEST(LineParser, CommentsAndNames)
{
    expectCases({
        {"0\n0comment\n0 \t spaced\n", "", "0 \n0 comment\n0 \t spaced\n"},
        {"0 x\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 my part.dat\n", "", "0 x\n1 16 my part.dat\n"},
        {"0 x\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 \t 10182 - Main  MODEL.ldr \t\r\n", "", "0 x\n1 16 10182 - main  model.ldr\n"},
        {"0 x\r\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 S/3001S01.DAT \t\r\n", "", "0 x\n1 4 s\\3001s01.dat\n"},
        {"+0 signed type\n", "", "0 signed type\n"},
        {"4294967296 wraps to type 0\n", "", "0 \n"},
        {"0 x\n\n   \t\nfoo\n", "SKIPPING \"model.dat\" Line 4: Bad line: foo\n", "0 x\n"},
        {"0 x\n1 4\0junk\nfoo\n"s,
         "SKIPPING \"model.dat\" Line 2: 15 arguments expected: 1 4\n"
         "SKIPPING \"model.dat\" Line 3: Bad line: foo\n",
         "0 x\n"},
    });
    // The same "0comment" line passes silently at level 0 above; at level 3 it is reported, and
    // stored in the same way.
    expectCases({{"0comment\n", "WARNING \"model.dat\" Line 1: Comment lines should have space after 0: 0comment\n",
                  "0 comment\n"}},
                3);
}

TEST(LineParser, FileSections)
{
    // The first FILE line names the file being read, so its lines stay in model.dat, whatever name
    // it gives. The second case warns because a placement came before that line; the title in the
    // third does not count as a command. Lines from the second FILE line on belong to other
    // entries, which is why b.dat and c.dat do not show up here.
    expectCases({
        {"0 FILE a.dat\n3 4 0 0 0 1 0 0 0 1 0\n", "", "0 FILE a.dat\n3 4\n"},
        {"1 4 0 0 0 1 0 0 0 1 0 0 0 1 x.dat\n0 FILE a.dat\n0 FILE b.dat\n0 FILE c.dat\n",
         "WARNING \"model.dat\" Line 2: LDraw command(s) preceded this line: 0 FILE a.dat\n",
         "1 4 x.dat\n0 FILE a.dat\n"},
        {"0 Title\n0 FILE a.dat\n", "", "0 Title\n0 FILE a.dat\n"},
    });
}

// Today's multi-file models name their sections with blanks, and several
// of them begin with the same word.
TEST_F(LineParserTest, SectionNamesAreTheWholeRestOfTheLine)
{
    // The placement and the section spell the name with different blanks around it, but both come
    // to "10182 - cafe  floor.ldr", with the double blank inside kept. A name cut at its first
    // blank would make all three sections "10182".
    test::ReadOutcome outcome = read(
        "0 FILE 10182 - Main Model.ldr\r\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 10182 - Cafe  Floor.ldr\r\n"
        "0 FILE \t10182 - Cafe  Floor.ldr \r\n3 4 0 0 0 1 0 0 0 1 0\r\n"
        "0 FILE 10182 - Roof.ldr\r\n4 4 0 0 0 1 0 0 1 1 0 0 1 0\r\n",
        "10182 - cafe corner.mpd");
    EXPECT_EQ(outcome.output, "");
    // The first section is stored under the name of the file, not under the name in its FILE line.
    EXPECT_EQ(test::storedLines(entry("10182 - cafe corner.mpd")),
              "0 FILE 10182 - Main Model.ldr\n1 16 10182 - cafe  floor.ldr\n");
    EXPECT_EQ(test::storedLines(entry("10182 - cafe  floor.ldr")), "3 4\n");
    EXPECT_EQ(test::storedLines(entry("10182 - roof.ldr")), "4 4\n");
}

TEST_F(LineParserTest, ColoursAreDefinedFromTheirLineOnUnlessInUse)
{
    test::ReadOutcome outcome = read(
        "0 !COLOUR Sand_Green CODE 378 VALUE #A0BCAC EDGE #333333\n"
        "3 378 0 0 0 1 0 0 0 1 0\n"
        "0 !COLOUR Same CODE 378 VALUE #A0BCAC EDGE #333333\n"
        "0 !COLOUR Other CODE 378 VALUE #000000 EDGE #333333\n"
        "0 !COLOUR Broken CODE 379\n"
        "0 !COLOUR Later CODE 380 VALUE #000000 EDGE #333333\n"
        "0 !COLOUR Later CODE 380 VALUE #FFFFFF EDGE #333333\n"
        "0 !COLOUR Main CODE 16 VALUE #FFFFFF EDGE #333333\n"
        "3 380 0 0 0 1 0 0 0 1 1\n");
    EXPECT_EQ(outcome.output,
              "WARNING \"model.dat\" Line 4: Color 378 is in use already, this definition is ignored: "
              "0 !COLOUR Other CODE 378 VALUE #000000 EDGE #333333\n"
              "SKIPPING \"model.dat\" Line 5: Bad color definition: 0 !COLOUR Broken CODE 379\n");
    // The red part comes from A0 in #A0BCAC, which is 160, so this is the first definition and not
    // the black one.
    EXPECT_FLOAT_EQ(reader.palette.look(378)->rgb.x, 160 / 255.0f);
    EXPECT_EQ(reader.palette.look(380)->rgb, (Vec3{1, 1, 1}));
    EXPECT_FALSE(reader.palette.knows(16));
    // The lines keep their colours: each is known.
    EXPECT_EQ(test::storedLines(entry("model.dat")).find("3 7\n"), std::string::npos);
}

TEST_F(LineParserTest, LaterFileLinesStartSectionsOfTheirOwn)
{
    test::ReadOutcome outcome = read(
        "0 FILE A.DAT\n0 Name: a\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 B.DAT\n"
        "0 FILE B.DAT\n3 4 0 0 0 1 0 0 0 1 0\n"
        "0 FILE a.dat\n4 4 0 0 0 1 0 0 1 1 0 0 1 0\n",
        "a.dat");
    EXPECT_EQ(outcome.output, "SKIPPING \"a.dat\" Line 6: FILE a.dat already read: 0 FILE a.dat\n");
    EXPECT_EQ(test::storedLines(entry("a.dat")), "0 FILE A.DAT\n0 Name: a\n1 16 b.dat\n");
    PartEntry& b = entry("b.dat");
    EXPECT_EQ(test::storedLines(b), "3 4\n4 4\n");
    EXPECT_TRUE(b.read);
    EXPECT_TRUE(entry("a.dat").read);
}

TEST_F(LineParserTest, SectionsInheritWhereTheirFileWasFound)
{
    PartEntry& mpd = entry("library.mpd");
    // The flag has to be set before the read, since the entry of s.dat gets it while the sections
    // are stored.
    mpd.fromParts = true;
    reader.read(mpd, "0 FILE library.mpd\n0 FILE s.dat\n3 4 0 0 0 1 0 0 0 1 0\n");
    EXPECT_TRUE(entry("s.dat").fromParts);
    EXPECT_FALSE(entry("s.dat").fromPrimitives);
}

TEST_F(LineParserTest, FileLineClosesOpenBlocks)
{
    test::ReadOutcome outcome = read(
        "0 FILE m.dat\n0 TRANSLATE 1 2 3\n0 SCALE 2\n3 4 0 0 0 1 0 0 0 1 0\n"
        "0 FILE b.dat\n3 4 0 0 0 1 0 0 0 1 1\n");
    EXPECT_EQ(outcome.output,
              "WARNING \"model.dat\" Line 5: SCALE END expected: 0 FILE b.dat\n"
              "WARNING \"model.dat\" Line 5: TRANSLATE END expected: 0 FILE b.dat\n");
    // The block is placed although its END never came, and no END line is stored in its stead.
    EXPECT_EQ(test::storedLines(entry("model.dat")), "0 FILE m.dat\n0 TRANSLATE 1 2 3\n1 16 QnTransf0\n");
    EXPECT_EQ(test::storedLines(entry("b.dat")), "3 4\n");
}

TEST_F(LineParserTest, SectionAlreadyReadAfterOpenBlocksKeepsLinesInTheSection)
{
    // The FILE line closes the TRANSLATE block before it is found to name a file already read. The
    // triangle after it therefore goes to b.dat itself, behind the block's placement, and not into
    // the block.
    read("0 FILE m.dat\n0 FILE b.dat\n0 TRANSLATE 1 2 3\n0 FILE m.dat\n3 4 0 0 0 1 0 0 0 1 0\n", "m.dat");
    EXPECT_EQ(test::storedLines(entry("b.dat")), "0 TRANSLATE 1 2 3\n1 16 QnTransf0\n3 4\n");
}

TEST_F(LineParserTest, TransformBlockBecomesAnInternalPart)
{
    test::ReadOutcome outcome = read(
        "0 TRANSLATE 0 -24 0\n3 4 0 0 0 1 0 0 0 1 0\n0 ROTATE END\n0 TRANSLATE END\n"
        "0 TRANSLATE END\n0 SCALE 3\n0 SCALE END\n0 ROTATE 90 0 1 0\n");
    EXPECT_EQ(outcome.output,
              "SKIPPING \"model.dat\" Line 3: TRANSLATE END expected: 0 ROTATE END\n"
              "SKIPPING \"model.dat\" Line 5: END not expected: 0 TRANSLATE END\n"
              "WARNING \"model.dat\": End-Of-File, ROTATE END expected\n");
    PartEntry& model = entry("model.dat");
    // A block leaves three lines behind: its opening line as a comment, a placement of the
    // internal part in colour 16, and its END line if there was one.
    EXPECT_EQ(test::storedLines(model),
              "0 TRANSLATE 0 -24 0\n1 16 QnTransf0\n0 TRANSLATE END\n0 SCALE 3\n1 16 QnTransf1\n0 SCALE END\n"
              "0 ROTATE 90 0 1 0\n1 16 QnTransf2\n");
    // The model's first line is the TRANSLATE comment, so the placement of its block has index 1;
    // by the same count that of the SCALE block has index 4.
    const LineRecord& placing = model.lines[1];
    PartEntry& block = *placing.part;
    EXPECT_TRUE(block.internal);
    EXPECT_TRUE(block.read);
    EXPECT_EQ(block.parent, &model);
    EXPECT_EQ(test::storedLines(block), "3 4\n");
    // The move is in the fourth row of the placement's matrix, and the lines within the block keep
    // the coordinates they were written with.
    EXPECT_EQ(placing.m.row[3].y, -24);
    EXPECT_EQ(placing.m.row[0].x, 1);
    // An empty block is placed too and uses up a number.
    EXPECT_EQ(test::storedLines(*model.lines[4].part), "");
    // The counter holds the next free number, 3 after QnTransf0 to QnTransf2.
    EXPECT_EQ(reader.marks.transformCounter, 3);
}

TEST_F(LineParserTest, BlocksNestAndTheCounterOutlivesTheFile)
{
    // Blocks are numbered as they open, so the outer one is 0 and the inner one 1, although the
    // inner one is closed first.
    read("0 TRANSLATE 1 2 3\n0 SCALE 2\n3 4 0 0 0 1 0 0 0 1 0\n0 SCALE END\n0 TRANSLATE END\n");
    PartEntry& outer = *entry("model.dat").lines[1].part;
    EXPECT_EQ(test::storedLines(outer), "0 SCALE 2\n1 16 QnTransf1\n0 SCALE END\n");
    PartEntry& inner = *outer.lines[1].part;
    EXPECT_EQ(inner.parent, &outer);
    // This is the kind of the block around the inner one, not its own kind, which is SCALE.
    EXPECT_EQ(inner.parentBlockKind, TranslateBlock);
    EXPECT_EQ(test::storedLines(inner), "3 4\n");

    // The counter belongs to the run. Were it to start again with each file, two blocks of one run
    // would have the same name.
    read("0 SCALE 2\n0 SCALE END\n", "other.dat");
    EXPECT_EQ(test::storedLines(entry("other.dat")), "0 SCALE 2\n1 16 QnTransf2\n0 SCALE END\n");
}

TEST_F(LineParserTest, IllegalBlockLineIsAPlainComment)
{
    // SCALE without a factor is reported but kept as a comment, and it opens no block. That is why
    // its END is unexpected; the END line itself is dropped.
    test::ReadOutcome outcome = read("0 SCALE\n0 SCALE END\n");
    EXPECT_EQ(outcome.output,
              "SKIPPING \"model.dat\" Line 1: Illegal syntax: 0 SCALE\n"
              "SKIPPING \"model.dat\" Line 2: END not expected: 0 SCALE END\n");
    EXPECT_EQ(test::storedLines(entry("model.dat")), "0 SCALE\n");
}

// A check stores only the placements its walk follows; the other lines
// still count, edges among them: a repeated edge is found.
TEST_F(LineParserTest, ConversionKeepsConditionalLinesAndCheckModeOnlyPlacements)
{
    const std::string text = "0 x\n2 24 0 0 0 1 1 1\n3 4 0 0 0 1 0 0 0 1 0\n5 24 0 0 0 1 1 1 0 1 0 1 0 0\n"
                             "1 4 0 0 0 1 0 0 0 1 0 0 0 1 b.dat\n";
    // A conversion drops the edge and keeps the conditional line.
    read(text);
    EXPECT_EQ(test::storedLines(entry("model.dat")), "0 x\n3 4\n5 24\n1 4 b.dat\n");

    reader.enterCheckMode();
    EXPECT_EQ(reader.read(entry("check.dat"), text + "2 24 1 1 1 0 0 0\n", nullptr, true).output,
              "x\nWARNING \"check.dat\" Line 6: Identical to a previous line: 2 24 1 1 1 0 0 0\n");
    EXPECT_EQ(test::storedLines(entry("check.dat")), "1 4 b.dat\n");
}

TEST_F(LineParserTest, CheckModeChecksFilesBelowTheTopSilently)
{
    const std::string text = "0 x\n3 16 0 0 0 0 0 0 1 1 1\n3 4 0 0 0 1 0 0 0 1 0\n3 1 0 1 0 0 0 0 1 0 0\n";
    reader.enterCheckMode();
    // The arguments after the text are the file that places this one and whether it is the top
    // one. The same text gives two warnings below, so the empty output comes from the position of
    // the file alone.
    EXPECT_EQ(reader.read(entry("sub.dat"), text, "top.dat", false).output, "");
    // The silent read must leave the level as it was, or the read of top.dat after it would stay
    // silent as well.
    EXPECT_EQ(reader.settings.warningLevel, 1);
    EXPECT_EQ(reader.read(entry("top.dat"), text, nullptr, true).output,
              "x\n"
              "WARNING \"top.dat\" Line 2: Identical vertices: 3 16 0 0 0 0 0 0 1 1 1\n"
              "WARNING \"top.dat\" Line 4: Identical to a previous line: 3 1 0 1 0 0 0 0 1 0 0\n");
}

// A line with identical ones before it is reported once, however many they
// are, so that the reports grow with the file and not with its square.
TEST(LineParser, IdenticalLinesAmongThoseStored)
{
    const std::string place = " 0 0 0 1 0 0 0 1 0 0 0 1 ";
    const std::string corners = "3 2 1 0 0 0 1 0 0 0 0\n";
    // The text has to end with its newline, since the message quotes the line and ends with it.
    const auto identical = [](int line, const std::string& text) {
        return "WARNING \"model.dat\" Line " + std::to_string(line) + ": Identical to a previous line: " + text;
    };
    expectCases(
        {
            // Corners in any order and any colour; a quadrilateral over them is another line.
            {"3 4 0 0 0 1 0 0 0 1 0\n3 1 0 1 0 0 0 0 1 0 0\n" + corners + corners + "4 4 0 0 0 1 0 0 1 1 0 0 1 0\n",
             (identical(2, "3 1 0 1 0 0 0 0 1 0 0\n") + identical(3, corners) + identical(4, corners)).c_str(),
             "3 4\n3 1\n3 2\n3 2\n4 4\n"},
            // A placement counts its position, matrix and name.
            {"1 4" + place + "3001.dat\n1 4 0 8 0 1 0 0 0 1 0 0 0 1 3001.dat\n1 4" + place + "3002.dat\n1 15" + place +
                 "3001.DAT\n",
             identical(4, "1 15" + place + "3001.DAT\n").c_str(), "1 4 3001.dat\n1 4 3001.dat\n1 4 3002.dat\n1 15 3001.dat\n"},
            // Dropped faces and unkept edges are never compared.
            {"3 4 0 0 0 0 0 0 0 1 0\n3 4 0 0 0 0 0 0 0 1 0\n2 24 0 0 0 1 1 1\n2 24 0 0 0 1 1 1\n",
             "WARNING \"model.dat\" Line 1: Identical vertices: 3 4 0 0 0 0 0 0 0 1 0\n"
             "WARNING \"model.dat\" Line 2: Identical vertices: 3 4 0 0 0 0 0 0 0 1 0\n",
             ""},
        },
        1);
}

TEST_F(LineParserTest, DuplicatesAreFoundInConversionsFromWarningLevelOne)
{
    const std::string text = "3 4 0 0 0 1 0 0 0 1 0\n3 1 0 1 0 0 0 0 1 0 0\n";
    EXPECT_EQ(read(text, "quiet.dat").output, "");
    reader.settings.warningLevel = 1;
    EXPECT_EQ(read(text, "loud.dat").output,
              "WARNING \"loud.dat\" Line 2: Identical to a previous line: 3 1 0 1 0 0 0 0 1 0 0\n");
}

// Every section's lines are read into the same entry, one section after
// the other: a line is a duplicate within its own section only, and each
// section, its blocks with it, keeps its own lines.
TEST_F(LineParserTest, SectionsKeepTheirOwnLinesAndDuplicates)
{
    reader.settings.warningLevel = 1;
    const std::string triangle = "3 4 0 0 0 1 0 0 0 1 0\n";
    test::ReadOutcome outcome = read("0 FILE m.dat\n" + triangle + "1 16 0 0 0 1 0 0 0 1 0 0 0 1 a.dat\n" +
                                     "0 FILE a.dat\n" + triangle + "0 TRANSLATE 1 2 3\n" + triangle +
                                     "0 TRANSLATE END\n" + triangle + "0 FILE b.dat\n4 4 0 0 0 1 0 0 1 1 0 0 1 0\n" +
                                     triangle + triangle);
    EXPECT_EQ(outcome.output, "WARNING \"model.dat\" Line 9: Identical to a previous line: 3 4 0 0 0 1 0 0 0 1 0\n"
                              "WARNING \"model.dat\" Line 13: Identical to a previous line: 3 4 0 0 0 1 0 0 0 1 0\n");
    EXPECT_EQ(test::storedLines(entry("model.dat")), "0 FILE m.dat\n3 4\n1 16 a.dat\n");
    PartEntry& a = entry("a.dat");
    EXPECT_EQ(test::storedLines(a), "3 4\n0 TRANSLATE 1 2 3\n1 16 QnTransf0\n0 TRANSLATE END\n3 4\n");
    // An assertion that ends the test, because the next lines index the first block.
    ASSERT_EQ(a.blocks().size(), 1u);
    EXPECT_EQ(a.blocks()[0]->parent, &a);
    EXPECT_EQ(test::storedLines(*a.blocks()[0]), "3 4\n");
    EXPECT_EQ(test::storedLines(entry("b.dat")), "4 4\n3 4\n3 4\n");
}

TEST_F(LineParserTest, TitleAndAuthorOfTheModelInCheckMode)
{
    reader.enterCheckMode();
    // The bare "0" is the title and shows as an empty line. Both Author lines are shown, the
    // ROTATION CENTER and QUARN IFPOV lines are passed over, and STEP appears without its trailing
    // blank. Brick and Later, coming after it, do not.
    const std::string text =
        "0\n0 Author:\n0 Author: Someone\n0 ROTATION CENTER 0 0 0\n0 QUARN IFPOV\n0 STEP \n0 Brick\n0 Later\n";
    EXPECT_EQ(reader.read(entry("sub.dat"), text, "top.dat", false).output, "");
    EXPECT_EQ(reader.read(entry("top.dat"), text).output, "\nAuthor:\nAuthor: Someone\nSTEP\n");
    // Each model shows its own.
    EXPECT_EQ(reader.read(entry("next.dat"), "0 Next\n0 Author: Other\n").output, "Next\nAuthor: Other\n");
}

TEST_F(LineParserTest, MovedPartNotice)
{
    // On the first line of a placed file the notice names the file that placed it instead of a
    // line number.
    EXPECT_EQ(reader.read(entry("3001old.dat"), "0 ~Moved to 3001\n", "car.dat", false).output,
              "NOTABENE \"3001old.dat\" referenced by \"car.dat\": Moved to 3001\n");
    EXPECT_EQ(read("0 x\n0   ~Moved to 3001\n0 ~moved to 3001\n").output,
              "NOTABENE \"model.dat\" Line 2: 0   ~Moved to 3001\n");
}

TEST_F(LineParserTest, LightDatBecomesALightWithDashL)
{
    // The setting has to be on before the read, as it decides whether a placement of light.dat
    // becomes a light or a stored line.
    reader.settings.useLightDat = true;
    test::ReadOutcome outcome = read(
        "0 x\n1 4 0 -100 0 1 0 0 0 1 0 0 0 1 light.dat\n1 16 1 2 3 1 0 0 0 1 0 0 0 1 LIGHT.DAT\n"
        "1 29 0 0 0 1 0 0 0 1 0 0 0 1 light.dat\n");
    // A light needs a colour of its own. 16 gives none and 29 is not known, so both fall back to
    // 15; the texts of the two warnings differ.
    EXPECT_EQ(outcome.output,
              "WARNING \"model.dat\" Line 3: Sorry, cannot handle color 16, using 15: "
              "1 16 1 2 3 1 0 0 0 1 0 0 0 1 LIGHT.DAT\n"
              "WARNING \"model.dat\" Line 4: Unknown color, using 15: 1 29 0 0 0 1 0 0 0 1 0 0 0 1 light.dat\n");
    EXPECT_EQ(test::storedLines(entry("model.dat")), "0 x\n");
    const auto& lights = reader.lights.lights;
    // The three placements are gone from the stored lines and appear here in file order, LIGHT.DAT
    // included. The position comes from the placement, the light's colour from the palette entry
    // of its colour number.
    ASSERT_EQ(lights.size(), 3u);
    EXPECT_FALSE(lights[0].globe);
    EXPECT_EQ(lights[0].position.y, -100);
    EXPECT_FLOAT_EQ(lights[0].rgb.x, 247 / 255.0f);
    EXPECT_FLOAT_EQ(lights[0].rgb.z, 14 / 255.0f);
    EXPECT_EQ(lights[1].position.z, 3);
    EXPECT_EQ(lights[1].rgb.y, 1);
    EXPECT_EQ(lights[2].rgb.x, 1);
}

TEST_F(LineParserTest, LightDatIsAPartWithoutDashL)
{
    read("1 4 0 -100 0 1 0 0 0 1 0 0 0 1 light.dat\n");
    EXPECT_EQ(test::storedLines(entry("model.dat")), "1 4 light.dat\n");
    EXPECT_TRUE(reader.lights.lights.empty());
}

TEST_F(LineParserTest, UsedColoursOfStoredLines)
{
    // Edges are not stored and conditional lines are never drawn: neither
    // needs a material.
    read("3 4 0 0 0 1 0 0 0 1 0\n3 16 0 0 0 1 0 0 0 1 1\n2 1 0 0 0 1 1 1\n3 4 0 0 0 1 0 0 0 1 2\n"
         "5 5 0 0 0 1 1 1 0 1 0 1 0 0\n3 2 0 0 0 1 0 0 0 1 3\n");
    // Colours stand in order of first use, and each once: 4 is used by two faces and has one
    // record. Colour 16 gets none, nor do 1 of the edge and 5 of the conditional line.
    const auto& used = reader.usedColors.records;
    ASSERT_EQ(used.size(), 2u);
    EXPECT_EQ(used[0].color, 4);
    EXPECT_EQ(used[1].color, 2);
}

// A read asks the run what colours mean and are in use and which files it
// has read; it stands for a read now while every answer is the same, and
// names the file that placed it only where its reports do.
TEST(ReadStands, WhileTheRunAnswersAsItDid)
{
    const std::string place = "1 16 0 0 0 1 0 0 0 1 0 0 0 1 ";
    // A named step that alters the bench between two questions to readStands; the name appears
    // only in the trace of a failure.
    struct Change {
        const char* what;
        std::function<void(test::ReaderBench&)> make;
    };
    const Change defines99{"99 defined", [](test::ReaderBench& run) { run.palette.define(99, ColorLook()); }};
    const Change uses4{"4 in use", [](test::ReaderBench& run) { registerColor(run.usedColors, 4, run.diagnostics); }};
    const Change readsB{"b.dat read", [](test::ReaderBench& run) { run.entry("b.dat").read = true; }};
    const Change nothing{"nothing", [](test::ReaderBench&) {}};
    // The change is held by reference, so the named changes above must outlive the table. A read
    // stops standing only where its text asked about what changed: a face or light in colour 99
    // asks whether 99 is known, a definition of colour 4 whether 4 is in use, and a FILE line for
    // b.dat whether that file is read. A mere placement of b.dat does not ask that.
    struct Answered {
        std::string text;
        const Change& change;
        bool stands;
    } cases[] = {
        {"0 t\n3 99 0 0 0 1 0 0 0 1 0\n", defines99, false},
        {"0 t\n3 4 0 0 0 1 0 0 0 1 0\n", defines99, true},
        {"0 t\n3 4 0 0 0 1 0 0 0 1 0\n", uses4, true},
        {"0 !COLOUR Sand CODE 4 VALUE #A0BCAC EDGE #333333\n", uses4, false},
        {"0 !COLOUR Sand CODE 4 VALUE #A0BCAC EDGE #333333\n3 4 0 0 0 1 0 0 0 1 0\n", defines99, true},
        {"0 FILE a.dat\n" + place + "b.dat\n0 FILE b.dat\n", readsB, false},
        {"0 FILE a.dat\n" + place + "b.dat\n", readsB, true},
        {"1 99 0 0 0 1 0 0 0 1 0 0 0 1 light.dat\n", defines99, false},
        {"0 t\n3 4 0 0 0 1 0 0 0 1 0\n", nothing, true},
    };
    for (const Answered& c : cases) {
        SCOPED_TRACE(c.text + " with " + c.change.what);
        test::ReaderBench run;
        run.enterCheckMode();
        run.settings.useLightDat = true;
        BlockLines lines(c.text);
        const FileToRead file{"f.dat", "m.dat", false};
        // readFile gets only the lookups of the run and no entry to fill; its result would change
        // the run only through applyRead, which this test leaves out.
        const FileRead read = readFile(run.settings, run.context.lookups(), run.marks.scratch, file, lines);
        // Asked before the change as well, so that a later "no" can only come from the change.
        EXPECT_TRUE(readStands(read, run.context.lookups(), file));
        c.change.make(run);
        EXPECT_EQ(readStands(read, run.context.lookups(), file), c.stands);
        // The read is tied to its file name and to its place below the top: neither another name
        // nor the same file as a top model can use it.
        EXPECT_FALSE(readStands(read, run.context.lookups(), {"g.dat", "m.dat", false}));
        EXPECT_FALSE(readStands(read, run.context.lookups(), {"f.dat", nullptr, true}));
    }

    test::ReaderBench run;
    for (const char* text : {"0 ~Moved to 3002\n", "0 Moved to 3002\n"}) {
        BlockLines lines(text);
        const FileRead read = readFile(run.settings, run.context.lookups(), run.marks.scratch,
                                       {"old.dat", "m.dat", false}, lines);
        EXPECT_TRUE(readStands(read, run.context.lookups(), {"old.dat", "m.dat", false}));
        // The character after "0 " tells the two texts apart. With the tilde the read reports
        // which file placed it, so it does not stand for one placed by n.dat; without it the
        // placing file does not matter.
        EXPECT_EQ(readStands(read, run.context.lookups(), {"old.dat", "n.dat", false}), text[2] != '~');
    }
}

// A check applies one read of a file below its models again for each model
// that places it: a copy registers the same, and a check's read stores only
// the placements.
TEST(CopiedRead, AppliesAsTheReadDid)
{
    const std::string place = " 0 0 0 1 0 0 0 1 0 0 0 1 ";
    // The text mixes what a read registers: names placed twice and in capitals, a block with
    // placements of its own, an edge, and faces in a known and an unknown colour.
    const std::string text = "0 Title\n1 4" + place + "b.dat\n1 16" + place + "A.DAT\n3 2 0 0 0 1 0 0 0 1 0\n"
                             "0 ROTATE 90 0 1 0\n1 4" + place + "b.dat\n1 5" + place + "d.dat\n0 ROTATE END\n"
                             "2 24 0 0 0 1 1 1\n3 99 0 0 0 1 0 0 0 1 0\n1 1" + place + "c.dat\n";
    test::ReaderBench original, copied;
    original.enterCheckMode();
    copied.enterCheckMode();
    BlockLines lines(text);
    const FileToRead file{"f.dat", "m.dat", false};
    FileRead read = readFile(original.settings, original.context.lookups(), original.marks.scratch, file, lines);
    // Copies have to be taken before applyRead, which is handed the read by move. The second is a
    // copy of a copy, to show that nothing is lost on the way.
    FileRead copy = copyRead(read);
    FileRead again = copyRead(copy);
    ASSERT_TRUE(applyRead(original.context, std::move(read), original.entry("f.dat")));
    ASSERT_TRUE(applyRead(copied.context, std::move(copy), copied.entry("f.dat")));
    // The entry g.dat is asked for only now, after the first application. Made earlier, it would
    // shift the slots that are compared one by one below.
    ASSERT_TRUE(applyRead(copied.context, std::move(again), copied.entry("g.dat")));
    const std::string shown = original.output();
    // Without this the comparison below could hold with both outputs empty.
    EXPECT_NE(shown, "");
    EXPECT_EQ(copied.output(), shown + shown);

    // Lists for each placement the stored lines of the part it places and then that part's name,
    // so a block that lost its contents shows up too.
    auto placed = [](const PartEntry& entry) {
        std::string names;
        for (const LineRecord& line : entry.lines)
            if (line.type == 1)
                names += test::storedLines(*line.part) + line.part->name + " | ";
        return names;
    };
    EXPECT_EQ(placed(copied.entry("f.dat")), placed(original.entry("f.dat")));
    // Only the placements are kept, and each application names its blocks anew.
    const PartEntry& g = copied.entry("g.dat");
    // QnTransf0 went to the block of f.dat in the same run, so the block of g.dat is number 1.
    EXPECT_EQ(test::storedLines(g), "1 4 b.dat\n1 16 a.dat\n1 16 QnTransf1\n1 1 c.dat\n");
    EXPECT_EQ(test::storedLines(*g.lines[2].part), "1 4 b.dat\n1 5 d.dat\n");
    // The one slot more is g.dat; the blocks take none, or the difference would be larger.
    ASSERT_EQ(copied.parts.slotCount(), original.parts.slotCount() + 1);
    for (int32_t i = 0; i < original.parts.slotCount(); ++i)
        EXPECT_EQ(copied.parts.slot(i).name, original.parts.slot(i).name);
    // The second application registers the same colours again and must not add records.
    ASSERT_EQ(copied.usedColors.records.size(), original.usedColors.records.size());
    for (size_t i = 0; i < original.usedColors.records.size(); ++i)
        EXPECT_EQ(copied.usedColors.records[i].color, original.usedColors.records[i].color);
}

// A read keeps the comments and blocks of all its sections together: each
// section, the original's or a copy's, gets its own back.
TEST(CopiedRead, SectionsGetTheirOwnCommentsAndBlocks)
{
    const std::string place = " 0 0 0 1 0 0 0 1 0 0 0 1 ";
    const std::string triangle = "3 4 0 0 0 1 0 0 0 1 0\n";
    // The sections differ on purpose: comments on both sides of a block in a.ldr, neither comment
    // nor block in b.ldr, a block within a block in c.ldr and a lone comment in d.ldr. Comments or
    // blocks handed out with a wrong offset would end up in a neighbour.
    const std::string text = "0 FILE m.ldr\n0 m\n1 16" + place + "a.ldr\n1 16" + place + "c.ldr\n"
                             "0 FILE a.ldr\n0 a1\n0 TRANSLATE 1 0 0\n" + triangle + "0 TRANSLATE END\n0 a2\n"
                             "0 FILE b.ldr\n" + triangle +
                             "0 FILE c.ldr\n0 SCALE 2\n0 c1\n0 ROTATE 90 0 1 0\n" + triangle +
                             "0 ROTATE END\n0 SCALE END\n0 FILE d.ldr\n0 d1\n";
    const char* const names[] = {"m.ldr", "a.ldr", "b.ldr", "c.ldr", "d.ldr"};
    // Each entry's lines, and those of the blocks they place.
    auto stored = [](const PartEntry& entry) {
        std::string shown;
        std::vector<const PartEntry*> open{&entry};
        while (!open.empty()) {
            const PartEntry* next = open.back();
            open.pop_back();
            shown += test::storedLines(*next) + "|";
            for (const LineRecord& line : next->lines)
                if (line.type == 1 && line.part->internal)
                    open.push_back(line.part);
        }
        return shown;
    };
    test::ReaderBench original, copied;
    BlockLines lines(text);
    const FileToRead file{"m.ldr", nullptr, true};
    FileRead read = readFile(original.settings, original.context.lookups(), original.marks.scratch, file, lines);
    FileRead copy = copyRead(read);
    ASSERT_TRUE(applyRead(original.context, std::move(read), original.entry("m.ldr")));
    ASSERT_TRUE(applyRead(copied.context, std::move(copy), copied.entry("m.ldr")));
    // The original is checked against a written-out result first, since the loop below only shows
    // that both runs agree.
    EXPECT_EQ(stored(original.entry("a.ldr")), "0 a1\n0 TRANSLATE 1 0 0\n1 16 QnTransf0\n0 TRANSLATE END\n0 a2\n|3 4\n|");
    EXPECT_EQ(stored(original.entry("d.ldr")), "0 d1\n|");
    for (const char* name : names)
        EXPECT_EQ(stored(copied.entry(name)), stored(original.entry(name))) << name;
}

// Today's library has lines of more than 999 characters: a line is one
// line however long, and line numbers count on past 65,535.
// inf, nan and numbers beyond a float's range are no numbers of a line: the
// line is skipped as one that cannot be read, before the first valid line
// taken as a comment like such a line.
TEST_F(LineParserTest, LinesWithNumbersThatAreNotFiniteFloatsAreSkipped)
{
    // Each line has the right number of fields, so that the value and not the count is at fault.
    // 1e39 would fit a double but is above the largest float, about 3.4e38.
    const char* const lines[] = {
        "1 4 nan 0 0 1 0 0 0 1 0 0 0 1 3001.dat", "1 4 0 0 0 1 0 0 0 1 0 0 0 inf 3001.dat",
        "1 4 1e400 0 0 1 0 0 0 1 0 0 0 1 3001.dat", "2 24 0 0 0 -1e39 0 0",
        "3 16 0 0 0 1 0 0 0 NAN 0", "4 16 0 0 0 1 0 0 1 0 1 0 0 -INFINITY",
        "5 24 0 0 0 1 0 0 0 1 0 0 0 nan",
    };
    for (const char* line : lines) {
        // "0 t" makes the faulty line come after the first valid one, and the triangle behind it
        // shows that reading goes on.
        test::ReadOutcome outcome = read(std::string("0 t\n") + line + "\n" + kTriangle, "skipped.dat");
        EXPECT_EQ(outcome.output, "SKIPPING \"skipped.dat\" Line 2: Bad number: " + std::string(line) + "\n");
        EXPECT_EQ(test::storedLines(entry("skipped.dat")), "0 t\n3 4\n") << line;
        // The same entry is filled again in the next round, which has to start without lines.
        releaseLines(entry("skipped.dat"));
    }
    // The largest floats are numbers still; their products are the scene's concern.
    EXPECT_EQ(read("0 t\n1 4 3e38 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n", "large.dat").output, "");
}

TEST_F(LineParserTest, LongLinesAreReadWhole)
{
    std::string longComment = "0 " + std::string(1200, 'a');
    test::ReadOutcome outcome = read("0 t\n" + longComment + "\nfoo\n");
    EXPECT_EQ(outcome.output, "SKIPPING \"model.dat\" Line 3: Bad line: foo\n");
    EXPECT_EQ(test::storedLines(entry("model.dat")), "0 t\n" + longComment + "\n");

    // A placement whose name runs past character 999 is read as one line.
    std::string placement = "1 4 0 0 0 1 0 0 0 1 0 0 0 1 " + std::string(990, ' ') + "3001.dat";
    outcome = read("0 t\n" + placement + "\n", "placing.dat");
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(test::storedLines(entry("placing.dat")), "0 t\n1 4 3001.dat\n");

    std::string lines = "0 t\n";
    for (int i = 0; i < 70000; ++i)
        lines += "0 x\n";
    outcome = read(lines + "foo\n", "many.dat");
    EXPECT_EQ(outcome.output, "SKIPPING \"many.dat\" Line 70002: Bad line: foo\n");
}

TEST_F(LineParserTest, HugeLinesAndBinaryGarbage)
{
    test::ReadOutcome outcome = read("0 t\n" + std::string(100000, 'x') + "\n");
    EXPECT_TRUE(outcome.complete);
    EXPECT_EQ(outcome.output, "SKIPPING \"model.dat\" Line 2: Bad line: " + std::string(100000, 'x') + "\n");

    // The fixed seed gives the same bytes in each run. They include zero bytes and newlines, so
    // the messages are not compared; the read only has to come to its end.
    std::mt19937 random(7);
    std::string garbage(200000, '\0');
    for (char& c : garbage)
        c = char(random());
    EXPECT_TRUE(read(garbage, "garbage.dat").complete);
    EXPECT_TRUE(entry("garbage.dat").read);
}

TEST_F(LineParserTest, TenThousandNestedBlocks)
{
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += "0 TRANSLATE 1 0 0\n";
    text += kTriangle;
    // Copied before the END lines are added: text keeps its 10,000 blocks open for the second
    // read.
    std::string closed = text;
    for (int i = 0; i < 10000; ++i)
        closed += "0 TRANSLATE END\n";
    closed += kBrick;

    EXPECT_EQ(read(closed).output, "");
    PartEntry& model = entry("model.dat");
    // The model holds only the outermost block, and the other 9,999 hang below it one within the
    // other. The brick after the last END is back at the level of the model.
    EXPECT_EQ(test::storedLines(model), "0 TRANSLATE 1 0 0\n1 16 QnTransf0\n0 TRANSLATE END\n1 4 3001.dat\n");
    // Releasing has to cope with the same depth as reading.
    releaseLines(model);

    test::ReadOutcome open = read(text, "open.dat");
    // One warning for each open block. They are all TRANSLATE blocks and the message has no line
    // number, so the messages have equal length and the total size stands for their count.
    EXPECT_EQ(open.output.size(), 10000 * std::string("WARNING \"open.dat\": End-Of-File, TRANSLATE END expected\n").size());
    releaseLines(entry("open.dat"));
}

}  // namespace
