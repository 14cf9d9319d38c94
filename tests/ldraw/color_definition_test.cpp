/*
 * Checks how colour definitions are read, from a single command up to a whole file and the palette
 * it fills. The first tests hand a command's text straight to the parser and compare the resulting
 * look, or expect nothing for a malformed one. The later ones read a file from a temporary folder,
 * with the diagnostics caught in memory, and then ask the palette which codes it defines or knows
 * and how they look.
 */
#include "ldraw/color_definition.h"

#include <gtest/gtest.h>

#include <string>

#include "ldraw/diagnostics.h"
#include "support/test_support.h"

namespace {

TEST(ColorDefinition, WellFormedDefinitionsGiveTheirLook)
{
    // The expected values come from the text of each command. Two hex digits make one channel over
    // 255, so #A0A5A9 is 160, 165 and 169. ALPHA turns into its complement: 128 gives a filter of
    // (255 - 128) / 255 = 127 / 255, and 250 gives 5 / 255. An ALPHA of 255 leaves the colour
    // opaque, with the same 0.85 as a colour without ALPHA. LUMINANCE 15 is 15 / 255.
    struct Case {
        const char* command;
        int32_t code;
        Vec3 rgb;
        bool transparent;
        float filter;
        Finish finish;
        float luminance;
    } cases[] = {
        {"!COLOUR Light_Bluish_Grey CODE 71 VALUE #A0A5A9 EDGE #333333", 71, {160 / 255.0f, 165 / 255.0f, 169 / 255.0f},
         false, 0.85f, Finish::Plain, 0},
        {"!COLOUR Trans_Red   CODE  36   VALUE #C91A09   EDGE #660D05   ALPHA 128", 36,
         {201 / 255.0f, 26 / 255.0f, 9 / 255.0f}, true, 127 / 255.0f, Finish::Plain, 0},
        {"!COLOUR Chrome_Gold CODE 334 VALUE #DFC176 EDGE #C2982E CHROME", 334, {223 / 255.0f, 193 / 255.0f, 118 / 255.0f},
         false, 0.85f, Finish::Chrome, 0},
        {"!COLOUR Pearl_White CODE 183 VALUE #F6F2DF EDGE #333333 PEARLESCENT", 183,
         {246 / 255.0f, 242 / 255.0f, 223 / 255.0f}, false, 0.85f, Finish::Pearlescent, 0},
        {"!COLOUR Rubber_Black CODE 256 VALUE #1B2A34 EDGE #808080 RUBBER", 256, {27 / 255.0f, 42 / 255.0f, 52 / 255.0f},
         false, 0.85f, Finish::Rubber, 0},
        {"!COLOUR Metallic_Gold CODE 82 VALUE #DBAC34 EDGE #333333 METAL", 82, {219 / 255.0f, 172 / 255.0f, 52 / 255.0f},
         false, 0.85f, Finish::Metal, 0},
        {"!COLOUR Matte CODE 9000 VALUE #102030 EDGE 0 MATTE_METALLIC", 9000, {16 / 255.0f, 32 / 255.0f, 48 / 255.0f},
         false, 0.85f, Finish::MatteMetallic, 0},
        {"!COLOUR Glow CODE 21 VALUE #E0FFB0 EDGE #A4C374 ALPHA 250 LUMINANCE 15", 21,
         {224 / 255.0f, 1, 176 / 255.0f}, true, 5 / 255.0f, Finish::Plain, 15 / 255.0f},
        // Keys may come in any order, a model's own files write them so.
        {"!COLOUR SandBlue EDGE 0 ALPHA 255 VALUE #88A2B5 CODE 64", 64, {136 / 255.0f, 162 / 255.0f, 181 / 255.0f},
         false, 0.85f, Finish::Plain, 0},
    };
    for (const Case& c : cases) {
        // Names the command in each failure below, as the rows share the same lines.
        SCOPED_TRACE(c.command);
        std::optional<ColorDefinition> definition = parseColorDefinition(c.command);
        // Ends the whole test, not just this row, since the checks that follow dereference the
        // definition.
        ASSERT_TRUE(definition);
        EXPECT_EQ(definition->code, c.code);
        const ColorLook& look = definition->look;
        EXPECT_FLOAT_EQ(look.rgb.x, c.rgb.x);
        EXPECT_FLOAT_EQ(look.rgb.y, c.rgb.y);
        EXPECT_FLOAT_EQ(look.rgb.z, c.rgb.z);
        EXPECT_EQ(look.transparent, c.transparent);
        EXPECT_FLOAT_EQ(look.filter, c.filter);
        EXPECT_EQ(look.finish, c.finish);
        EXPECT_FLOAT_EQ(look.luminance, c.luminance);
    }
}

TEST(ColorDefinition, GrainsOfGlitterAndSpeckle)
{
    // The command has two VALUE keys: the one before MATERIAL is the colour's own, the one after
    // it the grain's. VFRACTION is accepted, but grainFraction comes from FRACTION, 0.08 and not
    // 0.1.
    std::optional<ColorDefinition> glitter =
        parseColorDefinition("!COLOUR Glitter_Trans_Clear CODE 117 VALUE #EEEEEE EDGE #BABABA ALPHA 128 "
                             "MATERIAL GLITTER VALUE #FFFFFF FRACTION 0.08 VFRACTION 0.1 SIZE 1");
    ASSERT_TRUE(glitter);
    EXPECT_EQ(glitter->look.finish, Finish::Glitter);
    EXPECT_TRUE(glitter->look.transparent);
    EXPECT_EQ(glitter->look.grainRgb, (Vec3{1, 1, 1}));
    EXPECT_FLOAT_EQ(glitter->look.grainFraction, 0.08f);
    EXPECT_FLOAT_EQ(glitter->look.grainSize, 1);

    std::optional<ColorDefinition> speckle =
        parseColorDefinition("!COLOUR Speckle_Black_Gold CODE 133 VALUE #000000 EDGE #DBAC34 "
                             "MATERIAL SPECKLE VALUE #DBAC34 FRACTION 0.4 MINSIZE 1 MAXSIZE 3");
    ASSERT_TRUE(speckle);
    EXPECT_EQ(speckle->look.finish, Finish::Speckle);
    // No ALPHA here, so speckle is opaque where the glitter above is transparent.
    EXPECT_FALSE(speckle->look.transparent);
    EXPECT_FLOAT_EQ(speckle->look.grainFraction, 0.4f);
    // A range of sizes is reduced to its middle: MINSIZE 1 and MAXSIZE 3 give (1 + 3) / 2 = 2.
    EXPECT_FLOAT_EQ(speckle->look.grainSize, 2);
}

TEST(ColorDefinition, MalformedDefinitionsGiveNothing)
{
    // After the first two, each row is close to a valid definition and spoils it in one respect: a
    // key missing, repeated or unknown, a number that is malformed or out of range, a second
    // finish, or a material that is unknown or incomplete. A speckle with MINSIZE needs MAXSIZE as
    // well, and words left over after a complete material are refused too.
    const char* const malformed[] = {
        "!COLOUR",
        "!COLOUR Name",
        "!COLOUR Name VALUE #A0A5A9 EDGE #333333",                    // no code
        "!COLOUR Name CODE 71 EDGE #333333",                          // no value
        "!COLOUR Name CODE 71 VALUE #A0A5A9",                         // no edge
        "!COLOUR Name CODE x71 VALUE #A0A5A9 EDGE #333333",
        "!COLOUR Name CODE -1 VALUE #A0A5A9 EDGE #333333",
        "!COLOUR Name CODE 71 VALUE A0A5A9 EDGE #333333",
        "!COLOUR Name CODE 71 VALUE #A0A5 EDGE #333333",
        "!COLOUR Name CODE 71 VALUE #A0A5AZ EDGE #333333",
        "!COLOUR Name CODE 71 VALUE #A0A5A9 EDGE grey",
        "!COLOUR Name CODE 71 CODE 72 VALUE #A0A5A9 EDGE #333333",
        "!COLOUR Name CODE 71 VALUE #A0A5A9 EDGE #333333 ALPHA 256",
        "!COLOUR Name CODE 71 VALUE #A0A5A9 EDGE #333333 ALPHA",
        "!COLOUR Name CODE 71 VALUE #A0A5A9 EDGE #333333 LUMINANCE -1",
        "!COLOUR Name CODE 71 VALUE #A0A5A9 EDGE #333333 SHINY",
        "!COLOUR Name CODE 71 VALUE #A0A5A9 EDGE #333333 CHROME METAL",
        "!COLOUR Name CODE 71 VALUE #A0A5A9 EDGE #333333 MATERIAL FABRIC",
        "!COLOUR Name CODE 71 VALUE #A0A5A9 EDGE #333333 MATERIAL GLITTER VALUE #FFFFFF SIZE 1",
        "!COLOUR Name CODE 71 VALUE #A0A5A9 EDGE #333333 MATERIAL GLITTER VALUE #FFFFFF FRACTION 2 SIZE 1",
        "!COLOUR Name CODE 71 VALUE #A0A5A9 EDGE #333333 MATERIAL GLITTER VALUE #FFFFFF FRACTION 0.1",
        "!COLOUR Name CODE 71 VALUE #A0A5A9 EDGE #333333 MATERIAL SPECKLE VALUE #FFFFFF FRACTION 0.1 MINSIZE 1",
        "!COLOUR Name CODE 71 VALUE #A0A5A9 EDGE #333333 MATERIAL GLITTER VALUE #FFFFFF FRACTION 0.1 SIZE nan",
        "!COLOUR Name CODE 71 VALUE #A0A5A9 EDGE #333333 MATERIAL GLITTER VALUE #FFFFFF FRACTION 0.1 SIZE 1 X",
    };
    // The command is printed with a failure, and the loop goes on, so one run shows every row that
    // is wrongly accepted.
    for (const char* command : malformed)
        EXPECT_FALSE(parseColorDefinition(command)) << command;
}

TEST(ColorDefinition, OnlyTheKeywordStartsADefinition)
{
    // Only the first word is looked at, not whether the rest is valid: this command has no VALUE
    // or EDGE, and the bare "!COLOUR" is one that parseColorDefinition refuses. That lets a reader
    // tell a broken definition, which it should report, from a line that is none. The keyword must
    // match as a whole word, hence the "!COLOURS" below.
    EXPECT_TRUE(isColorDefinition("!COLOUR Name CODE 1"));
    EXPECT_TRUE(isColorDefinition("!COLOUR"));
    EXPECT_FALSE(isColorDefinition("!COLOURS Name"));
    EXPECT_FALSE(isColorDefinition("!COLOR Name CODE 1"));
    EXPECT_FALSE(isColorDefinition("Name: !COLOUR"));
}

TEST(ReadColorFile, DefinesTheFileColoursAndReportsTheMalformedOnes)
{
    test::TempDir dir;
    // The lines end in \r\n and one is blank, to show that neither disturbs the reading or the
    // count of lines. The last line has the keyword at the end of a part reference, where it
    // defines nothing and is not reported.
    std::string path = dir.write("LDConfig.ldr",
                                 "0 LDraw.org Configuration File\r\n"
                                 "0 !COLOUR Light_Bluish_Grey CODE 71 VALUE #A0A5A9 EDGE #333333\r\n"
                                 "\r\n"
                                 "0 !COLOUR Broken CODE 72 VALUE #6C6E68\r\n"
                                 "0 !COLOUR Main_Colour CODE 16 VALUE #FFFF80 EDGE #333333\r\n"
                                 "0 !COLOUR Edge_Colour CODE 24 VALUE #7F7F7F EDGE #333333\r\n"
                                 "  0   !COLOUR Red CODE 4 VALUE #C91A09 EDGE #333333\r\n"
                                 "0 !COLOUR Later CODE 71 VALUE #000000 EDGE #333333\r\n"
                                 "1 16 0 0 0 1 0 0 0 1 0 0 0 1 !COLOUR\r\n");
    test::MemoryFile printed;
    Diagnostics diagnostics;
    // Sends the messages to memory, where the test can compare them word for word.
    diagnostics.out = printed.file();
    Palette palette;
    // The file is opened by its real path, but messages use the second name, so the expected text
    // does not depend on the temporary folder.
    ASSERT_TRUE(readColorFile(path, "lib/LDConfig.ldr", palette, diagnostics, 0));
    EXPECT_EQ(printed.text(),
              "SKIPPING \"lib/LDConfig.ldr\" Line 4: Bad color definition: 0 !COLOUR Broken CODE 72 VALUE #6C6E68\n");
    // The later definition of a code counts; 16 and 24 keep their meaning.
    EXPECT_EQ(palette.look(71)->rgb, (Vec3{0, 0, 0}));
    EXPECT_FLOAT_EQ(palette.look(4)->rgb.x, 201 / 255.0f);
    EXPECT_FALSE(palette.knows(16));
    EXPECT_FALSE(palette.knows(24));
    // The malformed definition leaves no trace in the palette.
    EXPECT_FALSE(palette.knows(72));

    // A file that cannot be read is told by the return value; a malformed line, as above, still
    // gives true.
    EXPECT_FALSE(readColorFile(dir.file("none.ldr"), "none.ldr", palette, diagnostics, 0));
}

TEST(Palette, DefinitionsComeBeforeTheBuiltInRules)
{
    Palette palette;
    ColorLook sandGreen;
    sandGreen.rgb = {160 / 255.0f, 188 / 255.0f, 172 / 255.0f};
    // Code 378 lies in the range of the dithered numbers, as its neighbour 379 below does, so this
    // shows that a definition takes precedence over the rule.
    palette.define(378, sandGreen);
    EXPECT_TRUE(palette.defines(378));
    // The whole look is compared, not just its colour, so nothing of the built-in rule may be
    // mixed in.
    EXPECT_EQ(*palette.look(378), sandGreen);
    // Numbers without a definition follow the built-in rules: 379 stays a dither.
    EXPECT_FALSE(palette.defines(379));
    // A dither is the mean of two colours. Their red parts are 166 and 174 of 255, so the result
    // is (166 + 174) / (2 * 255), about 0.667. defines is false for this code although look has an
    // answer.
    EXPECT_FLOAT_EQ(palette.look(379)->rgb.x, (166 + 174) / 510.0f);
    // 1000071 has no definition and no built-in rule covers it. Its last digits, those of code 71,
    // do not count.
    EXPECT_FALSE(palette.knows(71 + 1000000));
}

}  // namespace
