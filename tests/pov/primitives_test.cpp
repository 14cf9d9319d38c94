/*
 * Checks how names of the parts library turn into shapes, bounding boxes and POV-Ray text. Most
 * tests walk a table of names and put the name at hand in the failure message, since one loop
 * serves many cases. A name goes either to shapeOfName, which only reads its grammar, or to
 * findPrimitive, whose result also carries a box and an object count; textOf takes that result on
 * to the writer. The last test feeds the printed list back through both lookups, so the list and
 * the lookups have to be changed together.
 */
#include "pov/primitives.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <sstream>
#include <string>

#include "support/scene_bench.h"
#include "support/test_support.h"

namespace {

// Compares the corners axis by axis. The tolerance of 1e-4 leaves room for expected values rounded
// to six digits, such as 0.707107.
void expectBox(const BoundingBox& actual, const BoundingBox& expected, const std::string& what)
{
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(component(actual.min, k), component(expected.min, k), 1e-4) << what << " min " << k;
        EXPECT_NEAR(component(actual.max, k), component(expected.max, k), 1e-4) << what << " max " << k;
    }
}

// The lookup's result is dereferenced unchecked, so the name must be one that findPrimitive knows.
std::string textOf(const char* name)
{
    test::MemoryScene scene;
    writePrimitiveText(scene.output(), *findPrimitive(name));
    return scene.text();
}

struct NamedCase {
    const char* lookedUp;
    const char* row;  // the row found: an alias gives the row it stands for
    // Expected povObjectCount: 27 for the stud with its logo, 1 for a plain shape.
    int objects;
    BoundingBox box;
};

// A folder prefix is dropped before the lookup, even a doubled one: "8\48\stud2a.dat" loses both
// folders, then the alias leads to the row "stud2.dat".
TEST(FindPrimitive, NamedPrimitivesWithTheirCountsAndBoxesInEveryFolder)
{
    const NamedCase cases[] = {
        {"stud.dat", "stud.dat", 27, {{-6, -4, -6}, {6, 0, 6}}},
        {"stud2.dat", "stud2.dat", 1, {{-6, -4, -6}, {6, 0, 6}}},
        {"stud3.dat", "stud3.dat", 1, {{-4, -4, -4}, {4, 0, 4}}},
        {"stud4.dat", "stud4.dat", 1, {{-8, -4, -8}, {8, 0, 8}}},
        {"peghole.dat", "peghole.dat", 2, {{-8, 0, -8}, {8, 2, 8}}},
        {"stud4a.dat", "stud4.dat", 1, {{-8, -4, -8}, {8, 0, 8}}},
        {"stud2a.dat", "stud2.dat", 1, {{-6, -4, -6}, {6, 0, 6}}},
        {"stud3a.dat", "stud3.dat", 1, {{-4, -4, -4}, {4, 0, 4}}},
        {"box.dat", "box.dat", 1, {{-1, -1, -1}, {1, 1, 1}}},
        {"axle.dat", "axle.dat", 1, {{-6, 0, -6}, {6, 1, 6}}},
        {"1-8sphe.dat", "1-8sphe.dat", 1, {{0, 0, 0}, {1, 1, 1}}},
        {"2-8sphe.dat", "2-8sphe.dat", 1, {{-1, 0, 0}, {1, 1, 1}}},
        {"4-8sphe.dat", "4-8sphe.dat", 1, {{-1, 0, -1}, {1, 1, 1}}},
        {"8-8sphe.dat", "8-8sphe.dat", 1, {{-1, -1, -1}, {1, 1, 1}}},
        // The fast-drawn and the high-resolution folders hold the same shapes.
        {"8\\stud.dat", "stud.dat", 27, {{-6, -4, -6}, {6, 0, 6}}},
        {"48\\1-8sphe.dat", "1-8sphe.dat", 1, {{0, 0, 0}, {1, 1, 1}}},
        {"8\\48\\stud2a.dat", "stud2.dat", 1, {{-6, -4, -6}, {6, 0, 6}}},
    };
    for (const NamedCase& c : cases) {
        auto found = findPrimitive(c.lookedUp);
        // An ASSERT, because the lines below dereference the result; the first unknown name ends
        // the whole test.
        ASSERT_TRUE(found) << c.lookedUp;
        EXPECT_EQ(found->name, c.row) << c.lookedUp;
        EXPECT_EQ(found->povObjectCount, c.objects) << c.lookedUp;
        // A named row carries its own text. Shapes read from the grammar have a null namedText,
        // which a later test checks.
        EXPECT_NE(found->namedText, nullptr) << c.lookedUp;
        expectBox(found->box, c.box, c.lookedUp);
    }
    // Compares the characters, so the alias has to give the same text but need not share the
    // pointer.
    EXPECT_STREQ(findPrimitive("stud2a.dat")->namedText, findPrimitive("stud2.dat")->namedText);
    // The stud's logo shows only above quality 2.
    EXPECT_EQ(textOf("stud.dat"),
              "\n#if (QUAL <= 2)\ncylinder { <0,0,0>, <0,-4,0>, 6 }\n#else\nunion {\n"
              "\tcylinder { <0,0,0>, <0,-4,0>, 6 }\n\tobject { QnLogo translate <0,-4,0> }\n}\n#end");
}

struct ShapeCase {
    const char* name;
    ShapeFamily family;
    // The fraction is kept as written, so 4-4 stays 4 and 4 and is not reduced to 1 and 1. The
    // segments are those of a whole circle: 16 without a folder, 48 or 8 with one. A size of 0
    // stands both for a name without a size and for a written 0, as in "2-4ring0.dat".
    int numerator, denominator, segments, size;
};

// The family word gets shorter as the digits around it grow: ring7, rin12 and ri78 are one family,
// as are con0, con12 and co24. For "48\1-12ri78.dat" the folder gives 48 segments, the fraction 1
// and 12, the word Ring and the rest size 78.
TEST(ShapeOfName, ReadsTheGrammarOfTheLibrarysNames)
{
    // A ring without a fraction counts as a whole turn, written 1 and 1, while "4-4ring3.dat"
    // keeps its 4 and 4.
    const ShapeCase cases[] = {
        {"1-4cyli.dat", ShapeFamily::Cylinder, 1, 4, 16, 0},
        {"3-16cyli2.dat", ShapeFamily::Cylinder, 3, 16, 16, 0},
        {"48\\11-48cylo.dat", ShapeFamily::Cylinder, 11, 48, 48, 0},
        {"8\\3-8cyli.dat", ShapeFamily::Cylinder, 3, 8, 8, 0},
        {"4-4cyls.dat", ShapeFamily::SlopedCylinder, 4, 4, 16, 0},
        {"1-8cyls2.dat", ShapeFamily::ConvexSlopedCylinder, 1, 8, 16, 0},
        {"3-16cys2.dat", ShapeFamily::ConvexSlopedCylinder, 3, 16, 16, 0},
        {"7-16disc.dat", ShapeFamily::Disc, 7, 16, 16, 0},
        {"3-4ndis.dat", ShapeFamily::NegativeDisc, 3, 4, 16, 0},
        {"1-8tndis.dat", ShapeFamily::TruncatedNegativeDisc, 1, 8, 16, 0},
        {"3-16tang.dat", ShapeFamily::TangentDisc, 3, 16, 16, 0},
        {"48\\1-16tang.dat", ShapeFamily::TangentDisc, 1, 16, 48, 0},
        {"13-16chrd.dat", ShapeFamily::Chord, 13, 16, 16, 0},
        {"48\\19-48chr.dat", ShapeFamily::Chord, 19, 48, 48, 0},
        {"ring7.dat", ShapeFamily::Ring, 1, 1, 16, 7},
        {"rin12.dat", ShapeFamily::Ring, 1, 1, 16, 12},
        {"4-4ring3.dat", ShapeFamily::Ring, 4, 4, 16, 3},
        {"1-8rin18.dat", ShapeFamily::Ring, 1, 8, 16, 18},
        {"48\\1-12ri78.dat", ShapeFamily::Ring, 1, 12, 48, 78},
        {"2-4ring0.dat", ShapeFamily::Ring, 2, 4, 16, 0},
        {"4-4con0.dat", ShapeFamily::Cone, 4, 4, 16, 0},
        {"4-4con12.dat", ShapeFamily::Cone, 4, 4, 16, 12},
        {"48\\1-16co24.dat", ShapeFamily::Cone, 1, 16, 48, 24},
        {"48\\1-4aring.dat", ShapeFamily::AdapterRing, 1, 4, 48, 0},
    };
    for (const ShapeCase& c : cases) {
        std::optional<PrimitiveShape> shape = shapeOfName(c.name);
        ASSERT_TRUE(shape) << c.name;
        EXPECT_EQ(shape->family, c.family) << c.name;
        EXPECT_EQ(shape->numerator, c.numerator) << c.name;
        EXPECT_EQ(shape->denominator, c.denominator) << c.name;
        EXPECT_EQ(shape->segments, c.segments) << c.name;
        EXPECT_EQ(shape->size, c.size) << c.name;
    }
}

// The two digits after the first letters say into how many parts the turn is cut, so "t04" is a
// quarter. The last digits are the tube's radius: ten-thousandths after "t", where 1250 gives
// 0.125, and thousandths after "r", where 1333 gives 1.333.
TEST(ShapeOfName, ReadsATorusByItsTurnTubeAndRadius)
{
    struct {
        const char* name;
        int turnParts;
        TorusTube tube;
        double radius;
    } cases[] = {
        {"t04o1250.dat", 4, TorusTube::Outside, 0.125},
        {"t01i0702.dat", 1, TorusTube::Inside, 0.0702},
        {"t16q5000.dat", 16, TorusTube::Whole, 0.5},
        {"48\\tm08q0435.dat", 8, TorusTube::Whole, 0.0435},
        // "r" writes radii of 1 and more, in thousandths.
        {"r04o1333.dat", 4, TorusTube::Outside, 1.333},
        {"48\\r08o11000.dat", 8, TorusTube::Outside, 11},
        {"48\\rm04o2000.dat", 4, TorusTube::Outside, 2},
    };
    for (const auto& c : cases) {
        std::optional<PrimitiveShape> shape = shapeOfName(c.name);
        ASSERT_TRUE(shape) << c.name;
        EXPECT_EQ(shape->family, ShapeFamily::Torus) << c.name;
        // A torus name has no numerator of its own; the shape is one part out of turnParts.
        EXPECT_EQ(shape->numerator, 1) << c.name;
        EXPECT_EQ(shape->denominator, c.turnParts) << c.name;
        EXPECT_EQ(shape->tube, c.tube) << c.name;
        // Allows the last few bits to differ, as a radius got by division need not equal the
        // literal exactly.
        EXPECT_DOUBLE_EQ(shape->tubeRadius, c.radius) << c.name;
    }
}

TEST(ShapeOfName, NamesOutsideTheGrammarOrBeyondAShapeHaveNone)
{
    const char* const names[] = {
        "ring3.da", "ring7.datx", "ring.dat", "ring-3.dat", "ring+7.dat", "ring 7.dat",  // not a number as written
        "ring12345.dat", "1234-4000cyli.dat",                                         // too many digits
        "5-4cyli.dat", "0-4disc.dat", "1-0disc.dat",                                  // no fraction of a turn
        "1-4cylh.dat", "1-4cylc.dat", "4-4cylj1x1e.dat", "1-8sphc.dat", "1-4edge.dat",  // other shapes
        "3-8cyls2.dat", "3-8tndis.dat",  // more than the quarter turn these shapes have
        "1-3tang.dat",                    // not whole segments of the tangents
        "4-4chrd.dat",                    // a whole circle has no chord
        "t04i10000.dat", "t4o1250.dat", "t04x1250.dat", "t04o0000.dat",
        "r04i1000.dat",  // an inner half past the axis
        "t04ounit.dat", "3001.dat", "s\\3001s01.dat", "48\\3001.dat", "48x\\stud.dat", "48\\", "",
        "STUD.DAT",  // names arrive in lower case
    };
    for (const char* name : names) {
        EXPECT_FALSE(shapeOfName(name)) << name;
        // findPrimitive has to refuse the name as well, since it also knows names outside the
        // grammar, such as "stud.dat", and must not match them loosely.
        EXPECT_FALSE(findPrimitive(name)) << name;
    }
}

// A box covers just the part of the turn that is there, starting at the x axis and going towards
// z. For 3-8 the turn ends at 135 degrees, so x runs from -0.707 to 1, while z reaches 1 on the
// way, at 90 degrees. For 1-12 it ends at 30 degrees, giving x from 0.866 and z up to 0.5.
TEST(FindPrimitive, ShapesOfTheGrammarSpanTheBoxesOfTheirLines)
{
    // Sine and cosine of 45 degrees, where an eighth of a turn ends.
    const float h = 0.707107f;
    struct {
        const char* name;
        BoundingBox box;
    } cases[] = {
        {"4-4cyli.dat", {{-1, 0, -1}, {1, 1, 1}}},
        {"3-8cyli.dat", {{-h, 0, 0}, {1, 1, 1}}},
        {"48\\1-12cyli.dat", {{0.866025f, 0, 0}, {1, 1, 0.5f}}},
        {"3-8cyls.dat", {{-h, 0, 0}, {1, 1 + h, 1}}},
        {"1-4cyls2.dat", {{-1, 0, 0}, {0, 1, 1}}},
        {"3-4disc.dat", {{-1, 0, -1}, {1, 0, 1}}},
        {"1-8ndis.dat", {{h, 0, 0}, {1, 0, 1}}},
        {"3-16tndis.dat", {{0.382683f, 0, 0}, {1, 0, 0.92388f}}},
        {"1-8tang.dat", {{h, 0, 0}, {1, 0, h}}},
        {"1-4chrd.dat", {{0, 0, 0}, {1, 0, 1}}},
        {"ring7.dat", {{-8, 0, -8}, {8, 0, 8}}},
        {"1-4rin12.dat", {{0, 0, 0}, {13, 0, 13}}},
        {"4-4con12.dat", {{-13, 0, -13}, {13, 1, 13}}},
        {"1-4con0.dat", {{0, 0, 0}, {1, 1, 1}}},
        {"t04o1250.dat", {{0, 0, 0}, {1.125f, 0.125f, 1.125f}}},
        {"t02q1000.dat", {{-1.1f, -0.1f, 0}, {1.1f, 0.1f, 1.1f}}},
    };
    for (const auto& c : cases) {
        auto found = findPrimitive(c.name);
        ASSERT_TRUE(found) << c.name;
        // The name comes back as it was asked for, folder included, because the folder sets the
        // segments. Named rows instead give the row's name.
        EXPECT_EQ(found->name, c.name);
        EXPECT_EQ(found->povObjectCount, 1) << c.name;
        EXPECT_EQ(found->namedText, nullptr) << c.name;
        expectBox(found->box, c.box, c.name);
    }
}

// No "-0" and no exponent: what a turn's exact quarters write.
void expectPlainNumbers(const char* name, const std::string& text)
{
    // The delimiter after the zero lets true negatives such as -0.5 pass.
    EXPECT_EQ(text.find("-0,"), std::string::npos) << name << "\n" << text;
    EXPECT_EQ(text.find("-0>"), std::string::npos) << name << "\n" << text;
    // Words such as "cone" and "mesh" hold an "e" too, so it counts as an exponent only between a
    // digit and a sign, as in 1e-05.
    for (size_t e = text.find('e'); e != std::string::npos; e = text.find('e', e + 1))
        EXPECT_FALSE(e > 0 && std::isdigit(static_cast<unsigned char>(text[e - 1])) && e + 1 < text.size() &&
                     (text[e + 1] == '-' || text[e + 1] == '+'))
            << name << "\n" << text;
}

TEST(WritePrimitiveText, ClipsAFlatFractionWithOneObjectAndMeshesACurvedOne)
{
    // A whole cylinder or cone needs neither clipping nor a mesh: the open primitive is already
    // the exact shape.
    EXPECT_EQ(textOf("4-4cyli.dat"), "cylinder { <0,0,0>, <0,1,0>, 1 open }");
    EXPECT_EQ(textOf("4-4con1.dat"), "cone { <0,0,0>, 2, <0,1,0>, 1 open }");
    // The prism's polygon reaches out to 2 so that its slanted edges miss the disc: the edge from
    // <2,0> to <0,2> passes the centre at 1.41, beyond the radius 1. What it cuts off is the half
    // with negative z. The fifth point repeats the first to close the outline.
    EXPECT_EQ(textOf("2-4disc.dat"),
              "#if (version >= 3.1)\n"
              "\tdisc { <0,0,0>, <0,1,0>, 1 clipped_by { prism { linear_spline -1, 1, 5, <0,0>, <2,0>, <0,2>, "
              "<-2,0>, <0,0> } } }\n"
              "#else\n"
              "\tcylinder { <0,-0.001,0>, <0,0.001,0>, 1 clipped_by { prism { linear_spline -1, 1, 5, <0,0>, <2,0>, "
              "<0,2>, <-2,0>, <0,0> } } }\n"
              "#end");
    // Size 7 is the inner radius and the outer is one more. In the older syntax the subtracted
    // cylinder is the taller one, 0.002 against 0.001, so that no faces coincide where the hole is
    // cut.
    EXPECT_EQ(textOf("ring7.dat"),
              "#if (version >= 3.1)\n"
              "\tdisc { <0,0,0>, <0,1,0>, 8, 7 }\n"
              "#else\n"
              "\tdifference { cylinder { <0,-0.001,0>, <0,0.001,0>, 8 } cylinder { <0,-0.002,0>, <0,0.002,0>, 7 } }\n"
              "#end");
    // A flat fraction is one shape and one clipping object, a curved one a
    // mesh, with no "-0" and no exponent in its numbers.
    for (const char* name : {"48\\5-48disc.dat", "7-8ndis.dat", "1-4tang.dat", "11-16chrd.dat", "3-16ring12.dat"}) {
        std::string text = textOf(name);
        // The shape is written once for each version branch with its clipping object, so counting
        // past "#else" would count the clip twice.
        std::string beforeElse = text.substr(0, text.find("#else"));
        size_t clips = 0;
        for (const char* clip : {"plane {", "prism {"})
            for (size_t at = beforeElse.find(clip); at != std::string::npos; at = beforeElse.find(clip, at + 1))
                ++clips;
        EXPECT_EQ(clips, 1u) << name << "\n" << text;
        expectPlainNumbers(name, text);
    }
    for (const char* name : {"1-16cyli.dat", "13-16cyli.dat", "1-8cyls.dat", "4-4cyls.dat", "3-8con4.dat"}) {
        std::string text = textOf(name);
        // Asking rfind for position 0 tests the beginning of the text. "4-4cyls.dat" is here
        // although its turn is whole: its sloped end makes it a mesh too.
        EXPECT_EQ(text.rfind("mesh {\n\tsmooth_triangle { ", 0), 0u) << name << "\n" << text;
        expectPlainNumbers(name, text);
    }
}

TEST(WritePrimitiveText, TorusIsAMeshOfSmoothTrianglesOnTheTorus)
{
    std::string text = textOf("t04o1250.dat");
    ASSERT_EQ(text.rfind("mesh {\n", 0), 0u);
    // A quarter turn of 32 segments, a quarter of the tube: 8 by 8 quadrilaterals.
    size_t triangles = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("\tsmooth_triangle { ", 0) != 0)
            continue;
        ++triangles;
        // Three points and their normals, each point on the torus of radii 1
        // and 0.125 and its normal pointing away from the tube's middle.
        std::istringstream numbers(line.substr(line.find('{') + 1));
        for (int corner = 0; corner < 3; ++corner) {
            double p[3], n[3];
            char c;
            // Reads "<x,y,z>, <x,y,z>" and the character after it. Three separators stand between
            // point and normal, and two follow the normal, which leaves the stream at the next
            // corner.
            numbers >> c >> p[0] >> c >> p[1] >> c >> p[2] >> c >> c >> c >> n[0] >> c >> n[1] >> c >> n[2] >> c >> c;
            double ring = std::hypot(p[0], p[2]);
            // ring is the distance from the y axis, so ring - 1 and y together give the distance
            // from the circle in the tube's middle.
            EXPECT_NEAR(std::hypot(ring - 1, p[1]), 0.125, 1e-5) << line;
            // p divided by ring is the tube's middle at this angle, and a unit normal times the
            // tube's radius leads from there to the point: 1 + 0.125 = 1.125 at the outer rim.
            EXPECT_NEAR(n[0] * 0.125 + p[0] / ring, p[0], 1e-5) << line;
            EXPECT_NEAR(n[1] * 0.125, p[1], 1e-5) << line;
        }
    }
    // Two triangles for each quadrilateral, 128 in all.
    EXPECT_EQ(triangles, 8u * 8u * 2u);
}

TEST(IsAdapterRing, OnlyTheAdaptersBetweenResolutions)
{
    EXPECT_TRUE(isAdapterRing("48\\1-4aring.dat"));
    EXPECT_TRUE(isAdapterRing("48\\4-4aring.dat"));
    // The grammar reads this name as an AdapterRing, yet there is no primitive for it, so a caller
    // has to ask isAdapterRing separately.
    EXPECT_FALSE(findPrimitive("48\\1-4aring.dat"));
    EXPECT_FALSE(isAdapterRing("1-4ering.dat"));  // made of chords, which are exact
    EXPECT_FALSE(isAdapterRing("1-4ring3.dat"));
}

TEST(LgeoStudText, KnowsTheThreeStudsByExactName)
{
    EXPECT_STREQ(lgeoStudText("stud.dat"), "lg_knob");
    EXPECT_STREQ(lgeoStudText("stud2.dat"), "lg_tech_knob");
    EXPECT_STREQ(lgeoStudText("stud4.dat"),
                 "lg_plate_cylinder scale <1,1,-1> translate <0,0,LG_PLATE_INNER_HEIGHT>");
    // Aliases are not resolved here: the name has to go through findPrimitive first, which turns
    // "stud2a.dat" into "stud2.dat".
    EXPECT_STREQ(lgeoStudText(findPrimitive("stud2a.dat")->name.c_str()), "lg_tech_knob");
    EXPECT_EQ(lgeoStudText("stud3.dat"), nullptr);
    EXPECT_EQ(lgeoStudText("stud2a.dat"), nullptr);
    EXPECT_EQ(lgeoStudText("48\\stud.dat"), nullptr);
}

// What the list says is what is substituted: each pattern, its letters made
// numbers, names a primitive that has its shape.
TEST(PrintPrimitiveList, ListsTheNamedPrimitivesThenPatternsThatAreSubstituted)
{
    test::MemoryFile out;
    printPrimitiveList(out.file());
    std::istringstream lines(out.text());
    std::string line;
    std::vector<std::string> listed;
    while (std::getline(lines, line))
        listed.push_back(line);
    // Stops before front and back are called on an empty list.
    ASSERT_GE(listed.size(), 30u);
    EXPECT_EQ(listed.front(), "stud.dat");
    EXPECT_EQ(listed.back(), "N\\...");
    bool patterns = false;
    // Leaves out the last line, which is no name but stands for the folders.
    for (size_t i = 0; i + 1 < listed.size(); ++i) {
        std::string name = listed[i];
        // Stays set once the first fraction pattern is met, so later patterns that begin
        // otherwise, as those of the torus do, are treated as patterns too.
        if (name.rfind("n-d", 0) == 0)
            patterns = true;
        if (!patterns) {
            EXPECT_TRUE(findPrimitive(name.c_str())) << name;
            continue;
        }
        // The order matters: "NN" has to be replaced before "N", which would otherwise match its
        // first letter. The first occurrence of each is replaced, so "tNNoRRRR.dat" would become
        // "t04o0500.dat".
        for (auto [letters, digits] : {std::pair{"n-d", "1-4"}, {"NN", "04"}, {"RRRR", "0500"}, {"N", "3"}})
            if (size_t at = name.find(letters); at != std::string::npos)
                name.replace(at, std::string(letters).size(), digits);
        std::optional<PrimitiveShape> shape = shapeOfName(name);
        EXPECT_TRUE(shape) << listed[i] << " as " << name;
        // Adapter rings may be listed although findPrimitive does not return them.
        EXPECT_TRUE(findPrimitive(name.c_str()) || isAdapterRing(name.c_str())) << listed[i];
        EXPECT_TRUE(shapeOfName("48\\" + name)) << listed[i];
    }
    // Without this the test would pass on a list that holds no patterns.
    EXPECT_TRUE(patterns);
}

}  // namespace
