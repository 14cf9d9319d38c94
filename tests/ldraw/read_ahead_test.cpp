#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ldraw/ahead_reader.h"
#include "ldraw/line_source.h"
#include "ldraw/read_ahead.h"
#include "support/reader_bench.h"
#include "support/test_support.h"

namespace {

// Takes up files as a test tells it: the later models by path and number,
// anything else below; each once.
class TestAheadFiles : public AheadFiles {
public:
    Take takeBelow(const std::string& path, size_t, size_t& number) override
    {
        if (!taken.insert(path).second || checkedBefore.count(path))
            return Take::No;
        auto later = laterModels.find(path);
        if (later == laterModels.end())
            return Take::Below;
        number = later->second;
        return Take::AsModel;
    }
    void deposit(size_t number, std::unique_ptr<ReadAhead> read) noexcept override
    {
        deposited[number] = std::move(read);
    }

    std::map<std::string, size_t> laterModels;
    std::set<std::string> checkedBefore;
    std::set<std::string> taken;
    std::map<size_t, std::unique_ptr<ReadAhead>> deposited;
};

// The placements among a file's stored lines: all that a check walks.
std::string placementsOf(const PartEntry& entry)
{
    std::istringstream lines(test::storedLines(entry));
    std::string placements;
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("1 "))
            placements += line + "\n";
    return placements;
}

// What a read of a checked model leaves behind, for comparison.
struct ReadTrace {
    ReadResult result;
    std::string output;
    std::string lines;
    std::string colors;
    std::string registered;  // the part table's names, slot by slot
    bool titleSeen;
    bool authorSeen;
};

ReadTrace traceOf(test::ReaderBench& bench, ReadResult result)
{
    ReadTrace trace{result, bench.output(), placementsOf(bench.parts.model()), "", "",
                    bench.marks.titleSeen, bench.marks.authorSeen};
    for (const UsedColor& used : bench.usedColors.records)
        trace.colors += std::to_string(used.color) + " ";
    for (int32_t i = 0; i < bench.parts.slotCount(); ++i)
        trace.registered += bench.parts.slot(i).name + " ";
    return trace;
}

void expectSameRead(const ReadTrace& direct, const ReadTrace& ahead)
{
    EXPECT_EQ(ahead.result, direct.result);
    EXPECT_EQ(ahead.output, direct.output);
    EXPECT_EQ(ahead.lines, direct.lines);
    EXPECT_EQ(ahead.colors, direct.colors);
    EXPECT_EQ(ahead.registered, direct.registered);
    EXPECT_EQ(ahead.titleSeen, direct.titleSeen);
    EXPECT_EQ(ahead.authorSeen, direct.authorSeen);
}

void expectSameEffects(const SubFileEffects& direct, const SubFileEffects& ahead)
{
    EXPECT_EQ(ahead.onlyRegisters, direct.onlyRegisters);
    EXPECT_EQ(ahead.names, direct.names);
    EXPECT_EQ(ahead.colors, direct.colors);
    EXPECT_EQ(ahead.lineCount, direct.lineCount);
}

struct AheadCase {
    const char* what;
    const char* text;
};

class ReadAheadMatchesARead : public testing::TestWithParam<AheadCase> {};

// The checked model read ahead and taken in leaves what reading it in its
// turn leaves: the reports, the placements, the files and colours registered.
TEST_P(ReadAheadMatchesARead, ReportsLinesAndRegistrations)
{
    test::TempDir folder;
    const std::string path = folder.write("parts/model.dat", GetParam().text);

    test::ReaderBench direct;
    direct.enterCheckMode();
    direct.entry("stud.dat");  // known before the model, so that slots are shared
    ASSERT_TRUE(setModel(direct.context, path));
    SubFileEffects directEffects;
    const std::string bytes = test::readFile(path);
    BlockLines lines(bytes);
    ReadResult directResult = readLines(direct.context, lines, direct.parts.model(), nullptr, true, &directEffects);
    const ReadTrace directTrace = traceOf(direct, directResult);

    test::ReaderBench taking;
    taking.enterCheckMode();
    taking.entry("stud.dat");
    TestAheadFiles files;
    AheadReader reader(taking.settings, taking.palette, taking.diagnostics.warningLevel, "", files);
    std::unique_ptr<ReadAhead> ahead = reader.readModel(path, 0);
    ASSERT_TRUE(setModel(taking.context, path));
    ASSERT_EQ(ahead->result, ReadResult::Complete);
    // The check keeps the bytes of a file whose reads do more than register.
    EXPECT_EQ(ahead->bytes, ahead->effects.onlyRegisters ? "" : bytes);
    ReadResult result = adoptReadAhead(taking.context, *ahead, taking.parts.model());

    expectSameRead(directTrace, traceOf(taking, result));
    expectSameEffects(directEffects, ahead->effects);
}

INSTANTIATE_TEST_SUITE_P(
    ReadAhead, ReadAheadMatchesARead,
    testing::Values(
        AheadCase{"a plain part",
                  "0 Brick  1 x  1\n0 Author: A. Builder\n0 BFC CERTIFY CCW\n"
                  "1 16 0 0 0 1 0 0 0 1 0 0 0 1 stud.dat\n"
                  "1 4 0 -4 0 1 0 0 0 1 0 0 0 1 S\\Box Side.dat\n"
                  "2 24 0 0 0 1 1 1\n3 16 0 0 0 1 0 0 0 0 1\n4 2 0 0 0 1 0 0 1 0 1 0 0 1\n"
                  "5 24 0 0 0 1 1 1 2 0 0 0 2 0\n"},
        AheadCase{"faults of every kind",
                  "0 Faults\n"
                  "3 16 0 0 0 1 1 1 2 2 2\n"              // collinear
                  "2 16 0 0 0 0 0 0\n"                    // identical vertices, colour 16 on a line
                  "4 24 0 0 0 1 0 0 1 0 1 0 0 1\n"        // colour 24 on a face
                  "3 9999 0 0 0 1 0 0 0 0 1\n"            // unknown colour
                  "1 16 0 0 0 0 0 0 0 0 0 0 0 0 box.dat\n"  // singular
                  "3 16 0 0 0 1 0 0 0 0 1\n3 16 0 0 0 1 0 0 0 0 1\n3 16 1 0 0 0 0 0 0 0 1\n"  // twins
                  "2 24 1 2\n"                            // too few numbers
                  "7 16 1 2 3\n"                          // unknown type
                  "3 16 nan 0 0 1 0 0 0 0 1\n"            // bad number
                  "0Comment without a blank\n"},
        AheadCase{"a moved part", "0 ~Moved to 3002\n0 Name: model.dat\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 3002.dat\n"},
        AheadCase{"no title, lines before any comment", "3 1 0 0 0 1 0 0 0 0 1\n0 Late title\n"},
        AheadCase{"an empty file", ""}),
    [](const testing::TestParamInfo<AheadCase>& p) { return test::testNameOf("", p.param.what); });

// The file at path read ahead as a check at warning level 1 reads it.
std::unique_ptr<ReadAhead> readAhead(const std::string& path, const Palette& palette, bool useLightDat = false)
{
    ReadingSettings settings;
    settings.checking = true;
    settings.useLightDat = useLightDat;
    TestAheadFiles files;
    return AheadReader(settings, palette, 1, "", files).readModel(path, 0);
}

FoundFile fileAt(const std::string& path)
{
    FoundFile found;
    found.path = path;
    return found;
}

struct StopCase {
    const char* what;
    const char* text;
    bool useLightDat;
};

class ReadAheadStops : public testing::TestWithParam<StopCase> {};

// A line whose reading needs the run's state ends a read ahead, which then
// stands for nothing: the check reads the file itself.
TEST_P(ReadAheadStops, AtALineThatNeedsTheRun)
{
    test::TempDir folder;
    const std::string path = folder.write("model.ldr", std::string("0 Title\n") + GetParam().text);
    Palette palette;
    std::unique_ptr<ReadAhead> ahead = readAhead(path, palette, GetParam().useLightDat);
    EXPECT_EQ(ahead->result, ReadResult::NeedsRun);
    EXPECT_FALSE(standsFor(*ahead, fileAt(path), palette));
}

INSTANTIATE_TEST_SUITE_P(
    ReadAhead, ReadAheadStops,
    testing::Values(StopCase{"a section", "0 FILE main.ldr\n1 16 0 0 0 1 0 0 0 1 0 0 0 1 a.dat\n", false},
                    StopCase{"a colour definition", "0 !COLOUR Sand CODE 378 VALUE #A0BCAC EDGE #333333\n", false},
                    StopCase{"a transform block", "0 TRANSLATE 1 2 3\n3 4 0 0 0 1 0 0 0 1 0\n0 END\n", false},
                    StopCase{"a light", "1 15 0 -100 0 1 0 0 0 1 0 0 0 1 light.dat\n", true}),
    [](const testing::TestParamInfo<StopCase>& p) { return test::testNameOf("", p.param.what); });

// A read ahead holds only for its own file, read against the palette as it
// is: a colour defined since may change what the file's lines report.
TEST(ReadAhead, StandsForItsFileWhileThePaletteIsUnchanged)
{
    test::TempDir folder;
    const std::string path = folder.write("model.dat", "3 378 0 0 0 1 0 0 0 0 1\n");
    Palette palette;
    std::unique_ptr<ReadAhead> ahead = readAhead(path, palette);
    ASSERT_EQ(ahead->result, ReadResult::Complete);

    EXPECT_TRUE(standsFor(*ahead, fileAt(path), palette));
    EXPECT_FALSE(standsFor(*ahead, fileAt(folder.file("other.dat")), palette));
    palette.define(378, ColorLook{});
    EXPECT_FALSE(standsFor(*ahead, fileAt(path), palette));
}

// A file that cannot be read as a file, a folder or one that is not there,
// is left to the check.
TEST(ReadAhead, WhatIsNoRegularFileIsLeftToTheCheck)
{
    test::TempDir folder;
    Palette palette;
    EXPECT_EQ(readAhead(folder.path(), palette)->result, ReadResult::NeedsRun);
    EXPECT_EQ(readAhead(folder.file("missing.dat"), palette)->result, ReadResult::NeedsRun);
}

}  // namespace

// The files below a model are read ahead once in a run where the check has
// no read of them yet, below the model; a later model is then read as that
// model too, from the same bytes. Those whose reads below register and
// report nothing are kept, for the check to replay.
TEST(ReadAhead, FilesBelowAreReadOnceWhereTheCheckHasNoReadOfThem)
{
    test::TempDir library;
    const std::string first = library.write("parts/first.dat", "1 16 0 0 0 1 0 0 0 1 0 0 0 1 s\\sub.dat\n"
                                                               "1 16 0 0 0 1 0 0 0 1 0 0 0 1 early.dat\n"
                                                               "1 16 0 0 0 1 0 0 0 1 0 0 0 1 faulty.dat\n");
    const std::string second = library.write("parts/second.dat", "1 16 0 0 0 1 0 0 0 1 0 0 0 1 s\\sub.dat\n");
    const std::string early = library.write("parts/early.dat", "3 4 0 0 0 1 0 0 0 0 1\n");
    library.write("parts/faulty.dat", "3 4 0 0 0 1 0 0 0 0 1\n2 24 1 2\n");
    const std::string sub = library.write("parts/s/sub.dat", "0 Sub-part\n1 2 0 0 0 1 0 0 0 1 0 0 0 1 p.dat\n");
    library.write("p/p.dat", "2 24 0 0 0 1 1 1\n");

    ReadingSettings settings;
    settings.checking = true;
    settings.keptLineTypes = 62;
    Palette palette;
    TestAheadFiles files;
    files.checkedBefore = {early};
    files.laterModels = {{sub, 7}};
    AheadReader reader(settings, palette, 1, library.path(), files);

    std::unique_ptr<ReadAhead> ahead = reader.readModel(first, 1);
    ASSERT_EQ(ahead->result, ReadResult::Complete);
    std::string below;
    for (const FileBelow& file : ahead->filesBelow)
        below += file.path.substr(library.path().size()) + " ";
    // early.dat has its check already; faulty.dat reports a short line.
    EXPECT_EQ(below, "/parts/s/sub.dat /p/p.dat ");
    ASSERT_EQ(ahead->filesBelow.size(), 2u);
    EXPECT_EQ(ahead->filesBelow[0].effects.names, std::string("p.dat", 6));
    EXPECT_EQ(ahead->filesBelow[0].effects.colors, std::vector<int32_t>{2});
    EXPECT_EQ(ahead->shown, "");

    // The later model is read as that model once the first is handed over,
    // from the bytes its read below kept.
    EXPECT_TRUE(files.deposited.empty());
    library.write("parts/s/sub.dat", "0 Changed on disk\n");
    reader.readLaterModels();
    ASSERT_EQ(files.deposited.size(), 1u);
    ASSERT_NE(files.deposited[7], nullptr);
    EXPECT_EQ(files.deposited[7]->path, sub);
    EXPECT_EQ(files.deposited[7]->shown, "Sub-part\n");
    EXPECT_TRUE(files.deposited[7]->titleSeen);

    EXPECT_TRUE(reader.readModel(second, 2)->filesBelow.empty());
    EXPECT_EQ(files.deposited.size(), 1u);
}
