#include <gtest/gtest.h>

#include <string>

#include "base/text.h"

namespace {

TEST(TextHelpers, NormalizeName)
{
    std::string name = "Parts/S\\3001S01.DAT";
    normalizeName(name);
    EXPECT_EQ(name, "parts\\s\\3001s01.dat");
    std::string other = "\xc4@[Z]";
    normalizeName(other);
    EXPECT_EQ(other, "\xc4@[z]");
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
    EXPECT_EQ(skipBlanks("\r0"), "\r0");
    EXPECT_EQ(skipBlanks(" \t"), "");

    std::string root = "C:\\LDRAW\\/\\";
    removeTrailingSeparators(root);
    EXPECT_EQ(root, "C:\\LDRAW");
    std::string slash = "/";
    removeTrailingSeparators(slash);
    EXPECT_EQ(slash, "");
}

}  // namespace
