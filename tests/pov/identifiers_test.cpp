/*
 * Checks the functions that turn part names, colours, vectors and indents into POV-Ray text. They
 * share no state: each result comes from its arguments alone, so the tests are tables of inputs
 * with the exact text expected.
 */
#include "pov/identifiers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct NameCase {
    std::string name;
    std::string identifier;
};

TEST(PartIdentifier, ReplacesCharactersByTheirTexts)
{
    // A leading digit or "_" gets a "_" put before it. Characters without a word of their own
    // become their two-digit hexadecimal code: "%" is 0x25 and gives "_25_". The \xE9 case needs
    // the byte taken as unsigned, since a negative char would print more digits.
    const NameCase cases[] = {
        {"3001.dat", "_3001_dot_dat"},
        {"4-4cyli.dat", "_4_dash_4cyli_dot_dat"},
        {"s\\3001s01.dat", "s_slash_3001s01_dot_dat"},
        {"a/b", "a_slash_b"},
        {"_x.dat", "__x_dot_dat"},
        {"Ab&c:d~e", "Ab_and_c_colon_d_tilde_e"},
        {"my part#2.ldr", "my_space_part_crosshatch_2_dot_ldr"},
        {"100%", "_100_25_"},
        {"\xE9t\x01", "_E9_t_01_"},
        {"", ""},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(partIdentifier(c.name.c_str()).text, c.identifier) << c.name;
}

TEST(PartIdentifier, CutsLongNamesToExactly125Characters)
{
    // A cut keeps 119 characters and adds the six of "MAX125", which makes 125 again. Exactly 125
    // characters stay whole. In the later case of 124 letters and "#", the 12 characters of
    // "_crosshatch_" bring the text to 136 before it is cut.
    std::string letters(130, 'a');
    EXPECT_EQ(partIdentifier(letters.c_str()).text, std::string(119, 'a') + "MAX125");

    // The cut happens once the identifier passes 125, even in the middle of a replacement text.
    std::string hashes = std::string(120, 'b') + "#####";
    EXPECT_EQ(partIdentifier(hashes.c_str()).text, std::string(119, 'b') + "MAX125");

    // The longest replacement, begun just short of the limit, stays in the room of appendPartIdentifier.
    std::string late = std::string(124, 'd') + "#";
    EXPECT_EQ(partIdentifier(late.c_str()).text, std::string(119, 'd') + "MAX125");

    std::string exact(125, 'c');
    EXPECT_EQ(partIdentifier(exact.c_str()).text, exact);

    // The leading "_" of a digit counts toward the limit.
    std::string digits(125, '7');
    EXPECT_EQ(partIdentifier(digits.c_str()).text, "_" + std::string(118, '7') + "MAX125");
}

// 16777215 is 0x00FFFFFF, the last value with an empty top byte; one more switches to eight
// hexadecimal digits. Negative colours print as their unsigned bits.
TEST(ColorIdentifier, DecimalBelowTheTopByteElseHexadecimal)
{
    const struct {
        int32_t color;
        const char* identifier;
    } cases[] = {
        {0, "Color0"},
        {4, "Color4"},
        {256, "Color256"},
        {16777215, "Color16777215"},
        {16777216, "Color0x01000000"},
        {0x02FFAA00, "Color0x02FFAA00"},
        {-1, "Color0xFFFFFFFF"},
        {INT32_MIN, "Color0x80000000"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(colorIdentifier(c.color).text, c.identifier) << c.color;
}

TEST(MaterialReference, NamesThePlainOrSlopeMaterial)
{
    EXPECT_STREQ(materialReference(4, false).text,
                 "#if (version >= 3.1) material #else texture #end { Color4 }");
    EXPECT_STREQ(materialReference(0x03123456, true).text,
                 "#if (version >= 3.1) material #else texture #end { Color0x03123456_slope }");
}

TEST(VectorText, WritesEachComponentWithPercentG)
{
    EXPECT_STREQ(vectorText(Vec3{0.5f, 1e-6f, -20}).text, "<0.5,1e-06,-20>");
    EXPECT_STREQ(vectorText(Vec3{0.1f, 123456789.0f, 0}).text, "<0.1,1.23457e+08,0>");
    EXPECT_STREQ(vectorText(Vec3{-3.4e38f, 1.0f / 3, -0.0f}).text, "<-3.4e+38,0.333333,-0>");
}

TEST(AppendIndent, GivesThatManyTabs)
{
    for (int n = 0; n <= 8; ++n) {
        // There is no room for a terminator at n = 8, so the string is built from what
        // appendIndent returns, and the function must write tabs and nothing after them.
        char text[8];
        EXPECT_EQ(std::string(text, appendIndent(text, n)), std::string(size_t(n), '\t'));
    }
}

}  // namespace
