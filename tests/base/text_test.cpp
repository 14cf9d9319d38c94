/*
 * Checks the text helpers on short strings with results written out by hand, and normalizeName
 * again against a plain rule applied to one character at a time. The helpers change their string
 * in place, apart from skipBlanks, whose return value is compared.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/text.h"

namespace {

TEST(TextHelpers, NormalizeName)
{
    std::string name = "Parts/S\\3001S01.DAT";
    normalizeName(name);
    EXPECT_EQ(name, "parts\\s\\3001s01.dat");
    // Bytes just outside A to Z stay: @ precedes A, [ follows Z, and 0xC4 is D with the top bit
    // set.
    std::string other = "\xc4@[Z]";
    normalizeName(other);
    EXPECT_EQ(other, "\xc4@[z]");
}

// Every byte at every place of names of every length up to three words,
// against the rule applied a character at a time.
TEST(TextHelpers, NormalizeNameChangesEachByteByTheRule)
{
    auto normalized = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c == '/' ? '\\' : c; };
    const std::string around = "A/z\\\xaf@[Z`{\xc1";  // bounds of the rule next to the byte
    for (size_t length = 1; length <= 24; ++length) {
        for (size_t at = 0; at < length; ++at) {
            for (int value = 0; value < 256; ++value) {
                std::string name;
                // The filler's start depends on value, so the tested byte meets other neighbours
                // from one value to the next.
                for (size_t k = 0; k < length; ++k)
                    name += k == at ? char(value) : around[(k + size_t(value)) % around.size()];
                std::string expected = name;
                for (char& c : expected)
                    c = normalized(c);
                normalizeName(name);
                ASSERT_EQ(name, expected) << "length " << length << ", byte " << value << " at " << at;
            }
        }
    }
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
        removeTrailingBlanks(text);
        EXPECT_EQ(text, c.trimmed) << '"' << c.text << '"';
    }
}

TEST(TextHelpers, SkipBlanksAndTrailingSeparators)
{
    EXPECT_EQ(skipBlanks(" \t 0 comment"), "0 comment");
    // A carriage return stops skipBlanks, though removeTrailingBlanks takes it off.
    EXPECT_EQ(skipBlanks("\r0"), "\r0");
    EXPECT_EQ(skipBlanks(" \t"), "");

    std::string root = "C:\\LDRAW\\/\\";
    removeTrailingSeparators(root);
    EXPECT_EQ(root, "C:\\LDRAW");
    // A name made of separators alone ends up empty.
    std::string slash = "/";
    removeTrailingSeparators(slash);
    EXPECT_EQ(slash, "");
}

}  // namespace
