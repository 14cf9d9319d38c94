/*
 * Checks the material declarations written for colours. writeMaterial chooses a body from the
 * colour number, the finish of its definition, its transparency, the photographic setting and the
 * use of LGEO, and wraps it in a guarded #declare that suits POV-Ray before and after 3.1.
 * declarePendingMaterials does this for the registered colours that are not yet declared. Expected
 * texts are compared whole, or searched line by line where one part of the body matters.
 */
#include "pov/materials.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scene_bench.h"

namespace {

// take empties the scene as it returns the text, so one bench can write several colours and each
// result holds a single material.
std::string materialOf(test::SceneBench& bench, int32_t color)
{
    writeMaterial(bench.writer, color);
    return bench.scene.take();
}

// Shared by the test of a single colour and the one of pending materials. From 3.1 on the texture
// sits inside a material block, so the same version test has to open and close that extra brace,
// or the braces would not balance. The components are bytes over 255: 247 / 255 = 0.968627.
const char* const opaqueRed =
    "#ifndef (Color4)\n"
    "#declare Color4 = #if (version >= 3.1) material { #end texture {\n"
    "\tpigment { rgb <0.968627,0.160784,0.054902> }\n"
    "\tfinish { ambient AMB diffuse DIF }\n"
    "\t#if (QUAL > 1)\n"
    "\t\tfinish { phong 0.5 phong_size 40 reflection 0.08 }\n"
    "\t\t#if (BUMPS) normal { BUMPNORMAL } #end\n"
    "\t#end\n"
    "} #if (version >= 3.1) } #end\n"
    "#end\n\n";

TEST(WriteMaterial, OpaqueColour)
{
    test::SceneBench bench;
    EXPECT_EQ(materialOf(bench, 4), opaqueRed);
}

// The index of refraction appears twice because its place depends on the version: before 3.1 it
// belongs to the finish, later to an interior, which only a material block can hold. Both stand
// under QUAL > 1, as does the filter, so a low quality renders the colour as opaque.
TEST(WriteMaterial, TransparentColourGetsAnInteriorInTheMaterialForm)
{
    test::SceneBench bench;
    EXPECT_EQ(materialOf(bench, 36),
              "#ifndef (Color36)\n"
              "#declare Color36 = #if (version >= 3.1) material { #end texture {\n"
              "\tpigment { rgb <0.968627,0.160784,0.054902> #if (QUAL > 1) filter 0.85 #end }\n"
              "\tfinish { ambient AMB diffuse DIF }\n"
              "\t#if (QUAL > 1)\n"
              "\t\tfinish { phong 0.5 phong_size 40 reflection 0.2 }\n"
              "\t\t#if (version >= 3.1) #else finish { refraction 1 ior 1.25 } #end\n"
              "\t\t#if (BUMPS) normal { BUMPNORMAL } #end\n"
              "\t#end\n"
              "} #if (version >= 3.1) #if (QUAL > 1) interior { ior 1.25 } #end } #end\n"
              "#end\n\n");
}

TEST(WriteMaterial, RubberColour)
{
    test::SceneBench bench;
    EXPECT_EQ(materialOf(bench, 256),
              "#ifndef (Color256)\n"
              "#declare Color256 = #if (version >= 3.1) material { #end texture {\n"
              "\tpigment { rgb <0.301961,0.301961,0.301961> }\n"
              "\tfinish { ambient AMB diffuse DIF }\n"
              "\t#if (QUAL > 1)\n"
              "\t\tfinish { phong 0.1 phong_size 10 reflection 0 }\n"
              "\t\t#if (BUMPS) normal { BUMPNORMAL } #end\n"
              "\t#end\n"
              "} #if (version >= 3.1) } #end\n"
              "#end\n\n");
}

// The pigment is a fixed 0.9 grey, and ambient and diffuse are plain numbers instead of AMB and
// DIF. The bump line follows the closed finish block, outside its quality test, and so has to test
// QUAL itself.
TEST(WriteMaterial, MetalColourIsGreyWhateverItsRgb)
{
    test::SceneBench bench;
    EXPECT_EQ(materialOf(bench, 383),
              "#ifndef (Color383)\n"
              "#declare Color383 = #if (version >= 3.1) material { #end texture {\n"
              "\tpigment { rgb <0.9,0.9,0.9> }\n"
              "\tfinish {\n"
              "\t\tambient 0.25\n"
              "\t\tdiffuse 0.6\n"
              "\t\t#if (QUAL > 1)\n"
              "\t\t\tbrilliance 5\n"
              "\t\t\tmetallic\n"
              "\t\t\tspecular 0.80\n"
              "\t\t\troughness 1/100\n"
              "\t\t\treflection 0.65\n"
              "\t\t#end\n"
              "\t}\n"
              "\t#if (BUMPS & (QUAL>1)) normal { BUMPNORMAL } #end\n"
              "} #if (version >= 3.1) } #end\n"
              "#end\n\n");
}

// The number is looked at first: 375 gets the rubber body, 494 and 503 the metal one. Other
// colours go by transparency, which for direct colours depends on the top byte: 0x03FF0000 gets a
// filter and an interior, while 0x02FF0000 is the same red without them.
TEST(WriteMaterial, ChoosesTheBodyByColourNumberThenTransparency)
{
    test::SceneBench bench;
    const struct {
        int32_t color;
        const char* bodyStart;  // the first line of the body
    } cases[] = {
        {375, "\tpigment { rgb <0.682353,0.682353,0.682353> }\n\tfinish { ambient AMB diffuse DIF }\n"
              "\t#if (QUAL > 1)\n\t\tfinish { phong 0.1 "},
        {494, "\tpigment { rgb <0.9,0.9,0.9> }\n"},
        {503, "\tpigment { rgb <0.9,0.9,0.9> }\n"},
        {0x03FF0000, "\tpigment { rgb <1,0,0> #if (QUAL > 1) filter 0.85 #end }\n"},
        {0x02FF0000, "\tpigment { rgb <1,0,0> }\n\tfinish { ambient AMB diffuse DIF }\n"
                     "\t#if (QUAL > 1)\n\t\tfinish { phong 0.5 phong_size 40 reflection 0.08 }\n"},
        {16, "\tpigment { rgb <0.5,0.5,0.5> }\n"},  // no colour of its own: middle grey
    };
    for (const auto& c : cases) {
        std::string text = materialOf(bench, c.color);
        // The body starts right after "texture {\n", whose ten characters are skipped here.
        size_t body = text.find("texture {\n") + 10;
        EXPECT_EQ(text.compare(body, std::string(c.bodyStart).size(), c.bodyStart), 0) << c.color << "\n" << text;
    }
    EXPECT_NE(materialOf(bench, 0x03FF0000).find("#if (QUAL > 1) interior { ior 1.25 } #end } #end\n"),
              std::string::npos);
}

// A colour of a definition, with the given finish.
ColorLook definedLook(Finish finish, bool transparent = false)
{
    // The three colour components differ, so that a swapped pair shows in the text. The filter is
    // 0.5 for a transparent look and not 0.85, which tells a filter taken from the definition from
    // the one the built-in colours show.
    ColorLook look;
    look.rgb = {1, 0.5f, 0};
    look.finish = finish;
    look.transparent = transparent;
    look.filter = transparent ? 0.5f : 0.85f;
    look.grainRgb = {1, 1, 1};
    // A quarter of the pattern is grain, so the colour map has to change at 1 - 0.25 = 0.75, first
    // in the base colour and then in the grain's white.
    look.grainFraction = 0.25f;
    look.grainSize = 2;
    return look;
}

// The lines are matched as pieces of text, so an entry may be a part of a line, such as
// "reflection 0.2", or span several.
struct BodyCase {
    ColorLook look;
    std::vector<std::string> lines;  // lines of the body, in order
};

// The material of the case's look, which must hold its lines in order.
std::string materialHolding(const BodyCase& c, bool photographic)
{
    test::SceneBench bench;
    bench.settings.photographic = photographic;
    // The number 9000 stands for a colour known through its definition alone; redefining it in a
    // new bench for each case keeps the looks apart.
    bench.palette.define(9000, c.look);
    std::string text = materialOf(bench, 9000);
    size_t at = 0;
    for (const std::string& line : c.lines) {
        // The search goes on from the start of the previous match, not from its end, so order is
        // checked but two entries may match within the same line.
        at = text.find(line, at);
        EXPECT_NE(at, std::string::npos) << line << "\nin\n" << text;
        // After a miss, at is npos and each later search would fail as well, so the loop stops at
        // the first missing line to keep the report short.
        if (at == std::string::npos)
            break;
    }
    return text;
}

TEST(WriteMaterial, EveryFinishHasALookOfItsOwn)
{
    // The pigment line keeps the defined colour even for the metals, unlike the built-in metal
    // with its fixed grey. Glitter carries the filter as the fourth number of rgbf in both halves
    // of its map and has a plain colour after #else; Speckle is opaque and uses rgb.
    const BodyCase cases[] = {
        {definedLook(Finish::Chrome),
         {"\tpigment { rgb <1,0.5,0> }\n", "\t\tambient 0.25\n", "\t\t\tbrilliance 5\n", "\t\t\tmetallic\n",
          "\t\t\treflection 0.65\n", "\t#if (BUMPS & (QUAL>1)) normal { BUMPNORMAL } #end\n"}},
        {definedLook(Finish::Metal), {"\tpigment { rgb <1,0.5,0> }\n", "\t\t\tmetallic\n", "\t\t\treflection 0.35\n"}},
        {definedLook(Finish::MatteMetallic),
         {"\tpigment { rgb <1,0.5,0> }\n", "\t\t\tmetallic\n", "\t\t\troughness 1/10\n", "\t\t\treflection 0.08\n"}},
        {definedLook(Finish::Pearlescent),
         {"\tpigment { rgb <1,0.5,0> }\n", "\tfinish { ambient AMB diffuse DIF }\n",
          "\t\tfinish { phong 0.6 phong_size 20 reflection 0.12 metallic 0.4 brilliance 2 }\n"}},
        {definedLook(Finish::Rubber), {"\tpigment { rgb <1,0.5,0> }\n", "\t\tfinish { phong 0.1 phong_size 10 reflection 0 }\n"}},
        {definedLook(Finish::Plain, true),
         {"\tpigment { rgb <1,0.5,0> #if (QUAL > 1) filter 0.5 #end }\n",
          "} #if (version >= 3.1) #if (QUAL > 1) interior { ior 1.25 } #end } #end\n"}},
        {definedLook(Finish::Glitter, true),
         {"\t\t\tcrackle solid\n",
          "\t\t\tcolor_map { [0 rgbf <1,0.5,0,0.5>] [0.75 rgbf <1,0.5,0,0.5>] [0.75 rgbf <1,1,1,0.5>] [1 rgbf <1,1,1,0.5>] }\n",
          "\t\t\tscale 2\n", "\t\t#else\n\t\t\trgbf <1,0.5,0,0.5>\n", "interior { ior 1.25 }"}},
        {definedLook(Finish::Speckle),
         {"\t\t\tcolor_map { [0 rgb <1,0.5,0>] [0.75 rgb <1,0.5,0>] [0.75 rgb <1,1,1>] [1 rgb <1,1,1>] }\n"}},
    };
    // The returned text is not needed here, since materialHolding has already made the checks.
    for (const BodyCase& c : cases)
        materialHolding(c, false);
}

// The photographic look writes every colour as the sRGB it is; plastic
// keeps its own colour, without mirroring the surroundings, and metals
// mirror them in their own colour and take little light of their own,
// except where the quality leaves out reflection.
TEST(WriteMaterial, PhotographicLookWritesSrgbAndLetsMetalsMirror)
{
    // Plain plastic loses the "reflection 0.08" of the ordinary look, while the transparent one
    // keeps its 0.2. Chrome's diffuse depends on the quality: 0.1 is enough while it mirrors, but
    // without reflection the surface would be almost black, so it takes 0.7 there.
    const BodyCase cases[] = {
        {definedLook(Finish::Plain),
         {"\tpigment { srgb <1,0.5,0> }\n", "\tfinish { ambient AMB diffuse DIF }\n",
          "\t\tfinish { phong 0.5 phong_size 40 }\n"}},
        {definedLook(Finish::Plain, true),
         {"\tpigment { srgb <1,0.5,0> #if (QUAL > 1) filter 0.5 #end }\n", "reflection 0.2",
          "interior { ior 1.25 }"}},
        {definedLook(Finish::Chrome),
         {"\tpigment { srgb <1,0.5,0> }\n", "\t\tambient 0.02\n", "\t\tdiffuse #if (QUAL > 1) 0.1 #else 0.7 #end\n",
          "\t\t\treflection { 0.85 metallic }\n"}},
        {definedLook(Finish::Metal), {"\t\t\treflection { 0.6 metallic }\n"}},
        {definedLook(Finish::MatteMetallic), {"\t\t\treflection { 0.25 metallic }\n"}},
        {definedLook(Finish::Glitter, true),
         {"\t\t\tcolor_map { [0 srgbf <1,0.5,0,0.5>] [0.75 srgbf <1,0.5,0,0.5>] [0.75 srgbf <1,1,1,0.5>] [1 "
          "srgbf <1,1,1,0.5>] }\n",
          "\t\t#else\n\t\t\tsrgbf <1,0.5,0,0.5>\n"}},
        {definedLook(Finish::BuiltinMetal), {"\tpigment { srgb <0.9,0.9,0.9> }\n"}},
    };
    for (const BodyCase& c : cases) {
        std::string text = materialHolding(c, true);
        // Visits the occurrences of "rgb" one by one and expects an "s" before each, which also
        // covers "srgbf". Index rgb - 1 exists because the text opens with "#ifndef". One colour
        // left as plain rgb would render at a different brightness from the rest.
        for (size_t rgb = text.find("rgb"); rgb != std::string::npos; rgb = text.find("rgb", rgb + 1))
            EXPECT_EQ(text[rgb - 1], 's') << "a colour as written:\n" << text;
    }
}

// emission is a finish keyword from POV-Ray 3.7 on, so it needs a version test of its own. The
// line comes after the #end of the quality block, so the colour glows at low quality too.
TEST(WriteMaterial, LuminousColourGlowsFromPovRay37On)
{
    test::SceneBench bench;
    ColorLook glow = definedLook(Finish::Plain);
    glow.luminance = 0.5f;
    bench.palette.define(9000, glow);
    EXPECT_NE(materialOf(bench, 9000).find("\t#end\n\t#if (QnPovVersion >= 3.7) finish { emission 0.5 } #end\n} "),
              std::string::npos);
}

// The guarded plain and "_slope" declarations of one colour with LGEO: the
// same body, and a bump pattern on the slope.
std::string lgeoMaterials(const std::string& identifier, const std::string& body)
{
    // Both declarations sit inside one #ifndef on the plain name, so a scene that already has the
    // colour skips the pair together. The closing text has no interior; a body that needs one has
    // to be spelled out by its test.
    const std::string open = " = #if (version >= 3.1) material { #end texture {\n";
    const std::string close = "} #if (version >= 3.1) } #end\n";
    return "#ifndef (" + identifier + ")\n" +
           "#declare " + identifier + open + body + close +
           "#declare " + identifier + "_slope" + open + body +
           "\t#if (QUAL > 1) normal { bumps 0.3 scale 25*0.02 } #end\n" + close +
           "#end\n\n";
}

class LgeoMaterial : public testing::Test {
protected:
    // Runs before each test, so the LGEO materials are on and each test fills the colour table it
    // needs.
    void SetUp() override { bench.useLgeo(); }
    void addLgeoColor(int16_t color, const char* texture) { bench.lgeo.colors.push_back(LgeoColor{color, texture}); }
    // Empties the console as it reads it, so a later check sees just the messages that came after.
    std::string console() { return bench.console.take(); }

    test::SceneBench bench;
};

// LGEO's texture keeps its finish but takes the run's colour, and the light
// of the colour's own look: LGEO's colour values are older than the
// library's, and its finishes were made for dimmer lights than the scene's.
TEST_F(LgeoMaterial, LgeoTextureInTheRunsColourAndLight)
{
    // An LGEO texture is written by name, and the pigment and finish after it override its own.
    // Colour 36 needs the entry for colour 4, its opaque hue, to have a fallback below quality 2;
    // the second part of the test drops that entry and expects lg_clear_red without a condition.
    addLgeoColor(4, "lg_old_red");
    addLgeoColor(4, "lg_red");  // the later entry wins
    addLgeoColor(36, "lg_clear_red");
    addLgeoColor(383, "lg_chrome");
    const std::string red = "\tpigment { rgb <0.968627,0.160784,0.054902> #if (QUAL > 1) filter 0.85 #end }\n";
    struct Case {
        int32_t color;
        std::string body;
    };
    const Case cases[] = {
        {4, "\tlg_red\n\tpigment { rgb <0.968627,0.160784,0.054902> }\n\tfinish { ambient AMB diffuse DIF }\n"},
        // Below quality 2 a transparent colour shows as the opaque one of its hue.
        {36, "\t#if (QUAL > 1) lg_clear_red #else lg_red #end\n" + red + "\tfinish { ambient AMB diffuse DIF }\n"},
        // The metals keep their own light, and the built-in ones their silver.
        {383, "\tlg_chrome\n\tpigment { rgb <0.9,0.9,0.9> }\n\tfinish { ambient 0.25 diffuse 0.6 }\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(materialOf(bench, c.color), lgeoMaterials("Color" + std::to_string(c.color), c.body));
    bench.lgeo.colors = {LgeoColor{36, "lg_clear_red"}};  // without the opaque hue
    EXPECT_EQ(materialOf(bench, 36),
              lgeoMaterials("Color36", "\tlg_clear_red\n" + red + "\tfinish { ambient AMB diffuse DIF }\n"));
    // All these colours had an entry, so no message may have been printed.
    EXPECT_EQ(console(), "");
}

TEST_F(LgeoMaterial, UnknownLdrawColourIsToldOnceAndMadeFromItsRgb)
{
    // The body is written twice, for the plain and the slope material, yet the message below
    // appears once. The colour comes from the palette: 231 / 255 = 0.905882 and 54 / 255 =
    // 0.211765.
    EXPECT_EQ(materialOf(bench, 14), lgeoMaterials("Color14",
                                                  "\t// Color not in lg_color.inc; however use same texture\n"
                                                  "\tpigment { rgb <1,0.905882,0.211765> }\n"
                                                  "\tfinish {\n"
                                                  "\t\tambient AMB\n"
                                                  "\t\tdiffuse DIF\n"
                                                  "\t\t#if (QUAL > 1)\n"
                                                  "\t\t\tphong 0.3\n"
                                                  "\t\t\tphong_size 20\n"
                                                  "\t\t#end\n"
                                                  "\t}\n"));
    EXPECT_EQ(console(), "Color 14 not defined in lg_color.inc\n");
}

TEST_F(LgeoMaterial, UnknownDirectColourIsNotTold)
{
    const std::string body = "\tpigment { rgb <1,0,0> #if (QUAL > 1) filter 0.9 #end }\n"
                             "\tfinish {\n"
                             "\t\tambient AMB\n"
                             "\t\tdiffuse DIF\n"
                             "\t\t#if (QUAL > 1)\n"
                             "\t\t\treflection 0.25\n"
                             "\t\t\t#if (version >= 3.1) #else refraction 1 ior 1.5 #end\n"
                             "\t\t\tphong 0.3\n"
                             "\t\t\tphong_size 60\n"
                             "\t\t#end\n"
                             "\t}\n";
    // The index of refraction goes to the interior, where POV-Ray 3.1 and
    // later want it.
    const std::string close = "} #if (version >= 3.1) #if (QUAL > 1) interior { ior 1.5 } #end } #end\n";
    // The text is spelled out because lgeoMaterials closes without an interior, and here both the
    // plain and the slope material need one.
    EXPECT_EQ(materialOf(bench, 0x03FF0000),
              "#ifndef (Color0x03FF0000)\n"
              "#declare Color0x03FF0000 = #if (version >= 3.1) material { #end texture {\n" + body + close +
                  "#declare Color0x03FF0000_slope = #if (version >= 3.1) material { #end texture {\n" + body +
                  "\t#if (QUAL > 1) normal { bumps 0.3 scale 25*0.02 } #end\n" + close + "#end\n\n");
    EXPECT_EQ(console(), "");

    // 511 is the last number reported as missing and 512 the first that is not. The console is
    // read after both, so it must hold the message for 511 alone.
    EXPECT_NE(materialOf(bench, 511).find("\t// Color not in lg_color.inc"), std::string::npos);
    EXPECT_EQ(materialOf(bench, 512).find("\t// Color not in lg_color.inc"), std::string::npos);
    EXPECT_EQ(console(), "Color 511 not defined in lg_color.inc\n");
}

TEST_F(LgeoMaterial, ColourLgeoLacksTakesTheFinishOfItsDefinition)
{
    // With no LGEO entry for 9000, the finish of the definition decides: Chrome brings its
    // metallic line, where a fixed fallback body would have none.
    bench.palette.define(9000, definedLook(Finish::Chrome));
    std::string text = materialOf(bench, 9000);
    EXPECT_NE(text.find("\t\t\tmetallic\n"), std::string::npos) << text;
    // A plain one looks as LGEO's textures do, in the scene's light.
    bench.palette.define(9001, definedLook(Finish::Plain));
    EXPECT_NE(materialOf(bench, 9001).find("\tfinish {\n\t\tambient AMB\n\t\tdiffuse DIF\n"), std::string::npos);
}

TEST(DeclarePendingMaterials, DeclaresEachUsedColourOnceInOrderOfFirstUse)
{
    test::SceneBench bench;
    // The second registration of 4 must neither add a declaration nor move the colour behind 1.
    registerColor(bench.usedColors, 4, bench.diagnostics);
    registerColor(bench.usedColors, 1, bench.diagnostics);
    registerColor(bench.usedColors, 4, bench.diagnostics);

    declarePendingMaterials(bench.writer);
    std::string text = bench.scene.take();
    EXPECT_EQ(text.compare(0, std::string(opaqueRed).size(), opaqueRed), 0);
    // "#ifndef (Color1)\n" has 17 characters. The search below starts one past its beginning, so a
    // hit there would mean a third material.
    EXPECT_EQ(text.substr(std::string(opaqueRed).size(), 17), "#ifndef (Color1)\n");
    EXPECT_EQ(text.find("#ifndef", std::string(opaqueRed).size() + 1), std::string::npos);

    // The first call marked its colours as declared, so a second call writes nothing, and after
    // colour 2 is registered only that one is still pending. Material declarations can thus be
    // written in several goes as the scene meets new colours.
    declarePendingMaterials(bench.writer);
    EXPECT_EQ(bench.scene.take(), "");

    registerColor(bench.usedColors, 2, bench.diagnostics);
    declarePendingMaterials(bench.writer);
    EXPECT_EQ(bench.scene.take().substr(0, 17), "#ifndef (Color2)\n");
    for (const UsedColor& used : bench.usedColors.records)
        EXPECT_TRUE(used.declared) << used.color;
}

}  // namespace
