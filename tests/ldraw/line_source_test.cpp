// The block reader against the reader as it was: getline, each line ending at
// its first NUL byte. Both must give the same lines, and the reader fed by
// either the same reports and stored lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ldraw/line_source.h"
#include "support/reader_bench.h"
#include "support/test_support.h"

namespace {

using namespace std::string_literals;

// withNewline: the line's text as the reader got it, with the '\n' that
// the reader took for a trailing blank.
class GetlineLines : public LineSource {
public:
    GetlineLines(const std::string& bytes, bool withNewline) : file_(std::tmpfile()), withNewline_(withNewline)
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file_.get());
        // Going back to the start also makes the switch from writing to reading valid, which C
        // asks for on a stream open for both.
        std::rewind(file_.get());
    }
    // getline allocates the buffer with malloc, so it is released with free and not delete.
    ~GetlineLines() override { std::free(buffer_); }

    LineRead next(char*& text, size_t& size) override
    {
        // getline reuses buffer_ and may move it to grow, so a text handed out holds only until
        // the next call.
        ssize_t length = getline(&buffer_, &capacity_, file_.get());
        if (length < 0)
            return LineRead::End;
        // A line that was read has at least one byte, so length - 1 is a valid index. The last
        // line of a file may lack its newline and is then left alone.
        if (!withNewline_ && buffer_[length - 1] == '\n')
            buffer_[length - 1] = '\0';
        text = buffer_;
        // strlen and not length gives the size, which is what ends a line at its first NUL:
        // "nul\0after\n" has length 10 but gives size 3.
        size = std::strlen(buffer_);
        return LineRead::Read;
    }

private:
    platform::FileHandle file_;
    bool withNewline_;
    char* buffer_ = nullptr;
    size_t capacity_ = 0;
};

// The same bytes as an open file.
class FileOf {
public:
    explicit FileOf(const std::string& bytes) : file_(std::tmpfile())
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file_.get());
        // The reader under test uses the descriptor and not the stream, so bytes still in the
        // stream's buffer would be missing for it.
        std::fflush(file_.get());
        std::rewind(file_.get());
    }
    // file_ keeps ownership and closes the descriptor, so this object must outlive any reader
    // using it.
    int descriptor() const { return fileno(file_.get()); }

private:
    platform::FileHandle file_;
};

// Copies each line before asking for the next, because the source may reuse its memory.
std::vector<std::string> linesOf(LineSource& source)
{
    std::vector<std::string> lines;
    char* text;
    size_t size;
    for (LineRead read; (read = source.next(text, size)) != LineRead::End;) {
        EXPECT_EQ(read, LineRead::Read);
        EXPECT_EQ(text[size], '\0');
        lines.emplace_back(text, size);
        // Overwriting a byte shows whether later lines survive a change to this one. An empty line
        // is skipped because its text[0] is the terminator.
        if (size > 0)
            text[0] = 'X';  // the reader may change the text
    }
    return lines;
}

// Files made of the pieces that split lines, end their text or fill a block:
// CR LF, lone CRs, NULs, empty lines, lines far longer than a block, binary
// bytes, and a last line with or without its newline.
class NastyFiles {
public:
    std::string file()
    {
        std::string text;
        // A quarter of the files get 0 to 2 lines, so empty files occur too; the others get 1 to
        // 40.
        for (int n = pick(4) == 0 ? pick(3) : 1 + pick(40); n > 0; --n)
            text += line();
        // Only the '\n' goes, so a last line that ended in CR LF now ends in a lone CR.
        if (pick(3) == 0 && !text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

private:
    // Gives 0 to n - 1, both included, so n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    std::string line()
    {
        static const char* const lines[] = {
            "0 Title",
            "0 Name: x.dat",
            "0comment",
            "1 16 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat",
            "1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat",
            "1 4 1 2 3 0 0 1 0 1 0 -1 0 0 S\\3001S01.DAT",
            "1 4 0 0 0 0 0 0 0 0 0 0 0 0 4-4disc.dat",
            "2 24 0 0 0 1 1 1",
            "2 24 0 0 0 0 0 0",
            "3 16 0 0 0 1 0 0 0 1 0",
            "3 4 0 0 0 1 0 0 2 0 0",
            "4 16 0 0 0 1 0 0 1 1 0 0 1 0",
            "5 24 0 0 0 1 0 0 0 1 0 0 -1 0",
            "3 99 0 0 0 1 0 0 0 1 0",
            "3 red 0 0 0 1 0 0 0 1 0",
            "1 4 nan 0 0 1 0 0 0 1 0 0 0 1 3001.dat",
            "0 FILE sub.ldr",
            "0 FILE other.ldr",
            "0 TRANSLATE 1 2 3",
            "0 TRANSLATE END",
            "0 ROTATE 90 0 1 0",
            "0 ROTATE END",
            "0 !COLOUR Sand CODE 378 VALUE #A0BCAC EDGE #333333",
            "0 ~Moved to 3002",
            "foo",
            "",
            " \t ",
        };
        std::string text = lines[pick(int(std::size(lines)))];
        // Cases 0 to 4 spoil the line, the other seven of twelve leave it as picked. The insert
        // positions run up to text.size(), so a NUL or CR can also land at the very end.
        switch (pick(12)) {
        case 0: text.insert(size_t(pick(int(text.size()) + 1)), 1, '\0'); break;
        case 1: text.insert(size_t(pick(int(text.size()) + 1)), 1, '\r'); break;
        case 2: text += " \t\r"; break;
        // One time in three 70000 to 139999 blanks follow, otherwise up to 2999. The final x keeps
        // them from being trailing blanks.
        case 3: text += std::string(size_t(pick(3) == 0 ? 70000 + pick(70000) : pick(3000)), ' ') + "x"; break;
        case 4: text = garbage(); break;
        default: break;
        }
        return text + (pick(4) == 0 ? "\r\n" : "\n");
    }

    std::string garbage()
    {
        // Up to 199 bytes of any value, newlines included, so a single piece may split into
        // several lines.
        std::string text(size_t(pick(200)), '\0');
        for (char& c : text)
            c = char(pick(256));
        return text;
    }

    // The fixed seed repeats the same files in each run with the same standard library, so the
    // number in a failure's trace is enough to find its file again.
    std::mt19937 random_{10182};
};

// Everything the reader stored, in every file and block it filled.
std::string storedEverything(const PartTable& parts)
{
    std::string text;
    // A lambda cannot name itself, so it gets itself as self to descend into nested blocks. The
    // explicit void is needed because the call to self comes before a return type could be
    // deduced.
    auto dump = [&text](const PartEntry& entry, auto& self) -> void {
        text += "[" + entry.name + (entry.read ? " read" : "") + "]\n" + test::storedLines(entry);
        for (const LineRecord& line : entry.lines)
            for (const Vec3& row : line.m.row) {
                char numbers[64];
                // %a writes the exact value in hexadecimal, so numbers that differ only in their
                // last bit, or in the sign of a zero, compare as different.
                std::snprintf(numbers, sizeof numbers, " %a %a %a", double(row.x), double(row.y), double(row.z));
                text += numbers;
            }
        text += "\n";
        for (const auto& block : entry.blocks())
            self(*block, self);
    };
    // Going slot by slot makes the order in which files were registered part of the comparison.
    for (int32_t i = 0; i < parts.slotCount(); ++i)
        dump(parts.slot(i), dump);
    return text;
}

struct Reading {
    bool complete;
    std::string output;
    std::string stored;
};

// A fresh reader of the given warning level reads source as model.mpd.
Reading readWith(LineSource& source, int warningLevel, bool checking)
{
    // Each reading gets its own bench, so that no part, setting or report of an earlier one can
    // affect it.
    test::ReaderBench reader;
    if (checking)
        reader.enterCheckMode();
    reader.settings.warningLevel = int16_t(warningLevel);
    test::ReadOutcome outcome = reader.readFrom(reader.entry("model.mpd"), source);
    return {outcome.complete, outcome.output, storedEverything(reader.parts)};
}

// Reads the same bytes three times, through getline, from memory and from a descriptor, and holds
// the last two against the first.
void expectSameReading(const std::string& bytes, int warningLevel, bool checking)
{
    GetlineLines reference(bytes, true);
    Reading expected = readWith(reference, warningLevel, checking);
    BlockLines fromMemory(bytes);
    Reading inMemory = readWith(fromMemory, warningLevel, checking);
    FileOf file(bytes);
    BlockLines fromFile(file.descriptor());
    Reading onDisk = readWith(fromFile, warningLevel, checking);
    for (const Reading* reading : {&inMemory, &onDisk}) {
        EXPECT_EQ(reading->complete, expected.complete);
        EXPECT_EQ(reading->output, expected.output);
        EXPECT_EQ(reading->stored, expected.stored);
    }
}

TEST(BlockLines, SplitsAsGetlineDoes)
{
    // The long entries put line ends on and beside multiples of 65536: 65535 letters and a newline
    // fill exactly 65536 bytes, while in the next entry the second newline is the byte after that.
    // The s suffix keeps the bytes behind a NUL, which a plain literal would lose.
    const std::string files[] = {
        "",
        "\n",
        "\n\n\n",
        "no newline",
        "a\nb",
        "a\r\nb\r\n",
        "lone\rcr\r",
        "nul\0after\nnext\n"s,
        "\0\n\0"s,
        std::string(65535, 'a') + "\n" + std::string(65536, 'b') + "\nc",
        std::string(65534, 'a') + "\n\n",
        std::string(200000, 'x'),
        std::string(65536, '\n'),
    };
    for (const std::string& bytes : files) {
        SCOPED_TRACE(bytes.size());
        GetlineLines reference(bytes, false);
        std::vector<std::string> expected = linesOf(reference);
        BlockLines fromMemory(bytes);
        EXPECT_EQ(linesOf(fromMemory), expected);
        FileOf file(bytes);
        BlockLines fromFile(file.descriptor());
        EXPECT_EQ(linesOf(fromFile), expected);
        // The size the search saw ends the reading early; a file that grew
        // or shrank since is read to its end all the same.
        for (uint64_t size : {uint64_t(bytes.size()), uint64_t(bytes.size() / 2), uint64_t(bytes.size() + 10)}) {
            // Reading moves the file's offset to its end, so each size needs a new file. For
            // "a\nb" the sizes given are 3, 1 and 13, and all must yield both lines.
            FileOf sized(bytes);
            BlockLines fromSized(sized.descriptor(), nullptr, size);
            EXPECT_EQ(linesOf(fromSized), expected) << size;
        }
    }
}

TEST(BlockLines, NastyFilesSplitAndReadAsWithGetline)
{
    NastyFiles nasty;
    for (int i = 0; i < 300; ++i) {
        std::string bytes = nasty.file();
        SCOPED_TRACE("file " + std::to_string(i));
        GetlineLines reference(bytes, false);
        std::vector<std::string> expected = linesOf(reference);
        FileOf file(bytes);
        BlockLines fromFile(file.descriptor());
        ASSERT_EQ(linesOf(fromFile), expected);
        expectSameReading(bytes, 3, false);
        expectSameReading(bytes, 1, true);
        // The expectations in expectSameReading do not end the test, so this stops at the first
        // file that differs instead of reporting hundreds.
        if (testing::Test::HasFailure())
            return;
    }
}

TEST(BlockLines, LibraryFilesReadAsWithGetline)
{
    std::string library = test::sharedLdrawDir();
    if (library.empty())
        GTEST_SKIP() << "the shared LDraw library is not there";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(library)) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        SCOPED_TRACE(entry.path().string());
        expectSameReading(test::readFile(entry.path().string()), 1, true);
        if (testing::Test::HasFailure())
            return;
    }
    // Guards against passing on a folder that is there but nearly empty.
    EXPECT_GT(files, 5000);
}

}  // namespace
