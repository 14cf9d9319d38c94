// Renders scenes made of everything the scene writer declares up front, so
// that a text POV-Ray refuses, or warns about, shows up here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pov/identifiers.h"
#include "pov/materials.h"
#include "pov/preamble.h"
#include "pov/primitives.h"
#include "support/povray_render.h"
#include "support/scene_bench.h"

namespace {

// Every named primitive and every family of the grammar, with fractions
// below and above half a turn.
const char* const primitiveNames[] = {
    "stud.dat",      "stud2.dat",      "stud3.dat",     "stud4.dat",      "peghole.dat",   "stud4a.dat",
    "stud2a.dat",    "box.dat",        "4-8sphe.dat",   "stud3a.dat",     "2-8sphe.dat",   "8-8sphe.dat",
    "axle.dat",      "1-8sphe.dat",    "4-4cyli.dat",   "3-8cyli.dat",    "13-16cylo.dat", "48\\1-12cyli2.dat",
    "4-4cyls.dat",   "3-16cyls.dat",   "1-8cyls2.dat",  "4-4disc.dat",    "7-8disc.dat",   "4-4ndis.dat",
    "5-8ndis.dat",   "1-8tndis.dat",   "3-16tang.dat",  "1-4chrd.dat",    "11-16chrd.dat", "ring7.dat",
    "rin2.dat",      "1-4ring3.dat",   "3-4rin10.dat",  "48\\1-12ri17.dat", "4-4con0.dat", "4-4con12.dat",
    "1-4con3.dat",   "7-16con8.dat",   "t04o1250.dat",  "t01i0702.dat",   "t02q1000.dat",  "48\\r04o1000.dat",
};

// The built-in kinds of colour, and colours 9000 and on of every finish a
// definition can give.
const int32_t plainColors[] = {4, 36, 256, 375, 383, 494, 503, 0x02336699, 0x03FF0000,
                               9000, 9001, 9002, 9003, 9004, 9005, 9006, 9007, 9008, 9009};

// Fills codes 9000 to 9010, which plainColors and lgeoColors name, so it must run before their
// materials are written. Codes follow the order of the array: Chrome, third in it, becomes 9002
// and Glitter 9006, and the lookups below rely on both.
void defineEveryFinish(Palette& palette)
{
    const Finish finishes[] = {Finish::Plain,         Finish::Rubber,  Finish::Chrome,  Finish::Pearlescent,
                               Finish::Metal,         Finish::MatteMetallic, Finish::Glitter, Finish::Speckle};
    // One counter runs through the loop and past it: eight finishes take 9000 to 9007, the
    // glittering glass 9008 and the glow 9009. A ninth finish would push the glow onto 9010, which
    // is set by hand at the end.
    int32_t code = 9000;
    for (Finish finish : finishes) {
        ColorLook look;
        look.rgb = {0.2f, 0.4f, 0.6f};
        look.finish = finish;
        look.grainRgb = {1, 1, 1};
        look.grainFraction = 0.3f;
        look.grainSize = 1.5f;
        palette.define(code++, look);
    }
    ColorLook glitteringGlass = *palette.look(9006);
    glitteringGlass.transparent = true;
    glitteringGlass.filter = 0.5f;
    palette.define(code++, glitteringGlass);
    ColorLook glow = *palette.look(9000);
    glow.luminance = 0.2f;
    palette.define(code++, glow);
    palette.define(9010, *palette.look(9002));  // the chrome again, for the LGEO declarations
}

// Known, known with its opaque hue, and unknown colours (one defined with a
// finish of its own), each with a slope variant.
const int32_t lgeoColors[] = {1, 33, 14, 0x05F00000, 9010};

// POV-Ray reads from top to bottom, so materials and shapes are declared before the union that
// uses them by name.
std::string sceneText(int16_t quality, bool bumps)
{
    test::SceneBench bench;
    SceneOutput& out = bench.scene.output();
    defineEveryFinish(bench.palette);
    bench.settings.qualityLevel = quality;
    bench.settings.bumps = bumps;
    writeHeader(bench.writer, SceneOrigin{});
    writePreamble(bench.writer);

    for (int32_t color : plainColors)
        writeMaterial(bench.writer, color);
    // The preamble was written before LGEO was switched on, so it includes no LGEO files; the
    // textures that the table below names have to be declared by hand.
    out.put("#declare lg_blue = texture { pigment { rgb <0,0,1> } }\n"
            "#declare lg_clear_blue = texture { pigment { rgbf <0,0,1,0.8> } }\n");
    LgeoTables lgeo;
    lgeo.colors.push_back(LgeoColor{1, "lg_blue"});
    lgeo.colors.push_back(LgeoColor{33, "lg_clear_blue"});
    bench.useLgeo(lgeo);
    for (int32_t color : lgeoColors)
        writeMaterial(bench.writer, color);

    // The result of findPrimitive is used unchecked, so primitiveNames may hold only names it
    // knows.
    for (const char* name : primitiveNames) {
        out.format("#declare %s = ", partIdentifier(name).text);
        writePrimitiveText(out, *findPrimitive(name));
        out.put("\n\n");
    }

    out.put("union {\n");
    // Counts on through both loops so that no two objects share a place. The 42 primitives
    // outnumber the 19 plain colours, so each colour is used at least twice: index 19 starts over
    // with colour 4 at x = 380, and the first LGEO stud stands at x = 840.
    int placed = 0;
    for (const char* name : primitiveNames) {
        int32_t color = plainColors[placed % std::size(plainColors)];
        out.format("\tobject { %s %s translate <%d,0,0> }\n", partIdentifier(name).text,
                   materialReference(color, false).text, 20 * placed);
        ++placed;
    }
    for (int32_t color : lgeoColors) {
        out.format("\tobject { %s %s translate <%d,0,0> }\n", partIdentifier("stud.dat").text,
                   materialReference(color, true).text, 20 * placed);
        ++placed;
    }
    out.put("\tscale 0.01\n}\n"
            "camera { location <4,3,-6> look_at <4,0,0> }\n"
            "light_source { <0,10,-10> color rgb 1 }\n");
    return bench.scene.text();
}

void expectRenders(int16_t quality, bool bumps)
{
    test::TempDir dir;
    test::writeFile(dir.file("scene.pov"), sceneText(quality, bumps));

    // Scene, image and log stay together in the temporary directory. Both output streams go to
    // render.log, because the checks below read POV-Ray's messages from it.
    std::string command = "cd '" + dir.path() + "' && povray +Iscene.pov +Oscene.png +W40 +H30 -D >render.log 2>&1";
    int status = std::system(command.c_str());
    std::string log = test::readFile(dir.file("render.log"));
    EXPECT_EQ(status, 0) << "QUAL " << quality << "\n" << log;
    // A warning alone leaves the exit status at 0, so the log has to be searched as well.
    EXPECT_EQ(log.find("Parse Error"), std::string::npos) << log;
    EXPECT_EQ(log.find("Render Error"), std::string::npos) << log;
    EXPECT_EQ(log.find("Parse Warning"), std::string::npos) << log;
    EXPECT_EQ(log.find("Possible Parse Error"), std::string::npos) << log;
}

TEST(PovrayParse, PreambleMaterialsAndPrimitivesRender)
{
    if (!test::povrayAvailable())
        GTEST_SKIP() << "povray is not installed; the scene texts cannot be checked";
    expectRenders(3, true);
    expectRenders(1, false);
}

}  // namespace
