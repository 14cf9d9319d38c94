/*
 * Checks how colour numbers are read, how they look and how those in use are collected.
 * parseColorNumber turns a token into a number or -1, Palette::look turns a number into a colour,
 * transparency and finish or into nothing, and registerColor adds numbers to a UsedColors list.
 * The first two are tested by tables of rules and border values, the last by looking at the
 * records left in a list that starts empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "ldraw/colors.h"
#include "ldraw/diagnostics.h"

namespace {

TEST(ParseColorNumber, DecimalAndHexadecimalTokens)
{
    // Anything but plain digits, or 0x with hexadecimal digits, gives -1, even a sign or a leading
    // space. Larger values keep their low 32 bits: 0x100000010 is 2^32 + 16 and gives 16.
    struct Case {
        const char* text;
        int32_t number;
    } cases[] = {
        {"7", 7},
        {"0", 0},
        {"007", 7},
        {"16", 16},
        {"0X1f", 31},
        {"0x2FF0000", 0x2FF0000},
        {"0x0", 0},
        {"4294967297", 1},  // wraps in 32 bits
        {"0x100000010", 16},
        {"", -1},
        {"0x", -1},
        {"0X", -1},
        {"12a", -1},
        {"-1", -1},
        {"+1", -1},
        {" 7", -1},
        {"0xg", -1},
        {"0x1.5", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseColorNumber(c.text), c.number) << '"' << c.text << '"';
}

TEST(Palette, ColoursOfEveryForm)
{
    // Numbers from 256 to 511 mix two basic colours half and half: 272 - 256 = 16 = 1 * 16 + 0, so
    // each channel is the mean of colours 1 and 0, hence the divisor 510. 0x4123456 likewise
    // averages the 4-bit channels 123 and 456.
    struct Case {
        int32_t color;
        int result;
        Vec3 rgb;
        int16_t transparent;
    } cases[] = {
        {7, 0, {174 / 255.0f, 174 / 255.0f, 174 / 255.0f}, 0},
        {39, 0, {174 / 255.0f, 174 / 255.0f, 174 / 255.0f}, 1},
        {0, 0, {77 / 255.0f, 77 / 255.0f, 77 / 255.0f}, 0},
        {28, 0, {204 / 255.0f, 170 / 255.0f, 102 / 255.0f}, 0},
        {57, 0, {1, 102 / 255.0f, 0}, 1},
        {16, -1, {0.5f, 0.5f, 0.5f}, 0},
        {24, -1, {0.5f, 0.5f, 0.5f}, 0},
        {29, -1, {0.5f, 0.5f, 0.5f}, 0},
        {63, -1, {0.5f, 0.5f, 0.5f}, 0},
        {64, -1, {0.5f, 0.5f, 0.5f}, 0},
        {255, -1, {0.5f, 0.5f, 0.5f}, 0},
        {-1, -1, {0.5f, 0.5f, 0.5f}, 0},
        {272, 0, {(77 + 21) / 510.0f, (77 + 96) / 510.0f, (77 + 249) / 510.0f}, 0},
        {511, 0, {1, 1, 1}, 0},
        {512, -1, {0.5f, 0.5f, 0.5f}, 0},
        {0x2FF0000, 0, {1, 0, 0}, 0},
        {0x3FF0000, 0, {1, 0, 0}, 1},
        {0x2123456, 0, {0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f}, 0},
        {0x4F00F00, 0, {1, 0, 0}, 0},
        {0x4123456, 0, {(1 + 4) / 30.0f, (2 + 5) / 30.0f, (3 + 6) / 30.0f}, 0},
        {0x5F00000, 0, {1, 0, 0}, 1},
        {0x5123456, 0, {1 / 15.0f, 2 / 15.0f, 3 / 15.0f}, 1},
        {0x6000F00, 0, {1, 0, 0}, 1},
        {0x6123456, 0, {4 / 15.0f, 5 / 15.0f, 6 / 15.0f}, 1},
        {0x7000000, 0, {0, 0, 0}, 0},
        {0x7FFFFFF, 0, {0, 0, 0}, 0},
        {0x8000000, -1, {0.5f, 0.5f, 0.5f}, 0},
        {0x1FFFFFF, -1, {0.5f, 0.5f, 0.5f}, 0},
        {int32_t(0x82FF0000u), -1, {0.5f, 0.5f, 0.5f}, 0},
    };
    const Palette palette;
    for (const Case& c : cases) {
        SCOPED_TRACE("colour " + std::to_string(c.color));
        std::optional<ColorLook> look = palette.look(c.color);
        ASSERT_EQ(look.has_value(), c.result == 0);
        EXPECT_EQ(palette.knows(c.color), c.result == 0);
        // A refused number has no look to compare, so the grey in those rows is never read.
        if (!look)
            continue;
        EXPECT_FLOAT_EQ(look->rgb.x, c.rgb.x);
        EXPECT_FLOAT_EQ(look->rgb.y, c.rgb.y);
        EXPECT_FLOAT_EQ(look->rgb.z, c.rgb.z);
        EXPECT_EQ(look->transparent, c.transparent != 0);
    }
}

TEST(Palette, RubberAndMetalAreDithersWithALookOfTheirOwn)
{
    const Palette palette;
    // 375 - 256 = 119 = 7 * 16 + 7, which is colour 7 mixed with itself.
    for (int32_t rubber : {256, 375})
        EXPECT_EQ(palette.look(rubber)->finish, Finish::Rubber) << rubber;
    for (int32_t metal : {383, 494, 503})
        EXPECT_EQ(palette.look(metal)->finish, Finish::BuiltinMetal) << metal;
    for (int32_t plain : {0, 36, 257, 382, 511, 0x2FF0000})
        EXPECT_EQ(palette.look(plain)->finish, Finish::Plain) << plain;
}

TEST(RegisterColor, KeepsOrderOfFirstUse)
{
    const Diagnostics diagnostics;
    UsedColors used;
    EXPECT_TRUE(registerColor(used, 4, diagnostics));
    EXPECT_TRUE(registerColor(used, 4, diagnostics));
    EXPECT_TRUE(registerColor(used, 1, diagnostics));
    ASSERT_EQ(used.records.size(), 2u);
    EXPECT_EQ(used.records[0].color, 4);
    EXPECT_EQ(used.records[1].color, 1);
    EXPECT_FALSE(used.records[0].declared);
}

TEST(RegisterColor, GrowingKeepsTheRecords)
{
    const Diagnostics diagnostics;
    UsedColors used;
    // Descending numbers tell the order of first use from a sorted one. The second pass must add
    // nothing and must leave the flag on record 3, colour 997, as it is.
    for (int32_t color = 0; color < 125; ++color)
        ASSERT_TRUE(registerColor(used, 1000 - color, diagnostics));
    used.records[3].declared = true;
    for (int32_t color = 0; color < 125; ++color)
        ASSERT_TRUE(registerColor(used, 1000 - color, diagnostics));
    ASSERT_EQ(used.records.size(), 125u);
    for (int32_t i = 0; i < 125; ++i)
        EXPECT_EQ(used.records[size_t(i)].color, 1000 - i);
    EXPECT_TRUE(used.records[3].declared);
}

}  // namespace
