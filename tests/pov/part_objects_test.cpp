/*
 * Exercises the writer that turns a parsed part file into POV-Ray declarations, comparing the
 * scene text it produces and the counts it leaves behind. LineList fills an entry with lines,
 * declare() writes the entry and hands back the whole scene so far, and declaredCounts() shows
 * what a parent will later be told about it. Sub-files can be marked as already written with
 * chosen counts, so a parent's text is checked without the sub-file's own. The state belongs to
 * one bench per test, which table-driven tests replace for each row. A second fixture loads LGEO
 * tables before each of its tests, and a plain test covers the meta command words.
 */
#include "pov/part_objects.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "pov/lgeo_texts.h"
#include "pov/materials.h"
#include "pov/primitives.h"
#include "support/scene_bench.h"

namespace {

// Appends stored lines to an entry, as the reader would.
class LineList {
public:
    // Keeps only a reference, so a temporary LineList may die at the end of its statement while
    // the lines stay in the entry. A later LineList on the same entry goes on adding after them.
    explicit LineList(PartEntry& entry) : entry_(entry) {}

    // The record stays at its defaults and the text alone carries the content, which is how STEP
    // and the QUARN words get in as well.
    LineList& comment(const char* text)
    {
        LineRecord record;
        return append(record, text);
    }
    // The end points are arbitrary: the expected texts in this file have no output for an edge, so
    // just its presence between other lines matters.
    LineList& edge(int32_t color)
    {
        return face(color, {{0, 0, 0}, {1, 1, 1}}, 2);
    }
    LineList& triangle(int32_t color, std::initializer_list<Vec3> corners)
    {
        return face(color, corners, 3);
    }
    LineList& quad(int32_t color, std::initializer_list<Vec3> corners)
    {
        return face(color, corners, 4);
    }
    // unitDeterminant is set by the caller and not derived from m. The expected texts depend on
    // it: without LGEO, a placement with the flag gets a seam matrix and the same placement
    // without it does not.
    LineList& ref(int32_t color, PartEntry& child, const Transform& m, bool unitDeterminant = false)
    {
        LineRecord record;
        record.type = 1;
        record.color = color;
        // Transform keeps the translation in the w of its three rows, while the record wants it as
        // a fourth row, so the three w values are gathered there. For translation(-30, 0, -10)
        // that row becomes -30, 0, -10.
        record.m = {{m.row[0], m.row[1], m.row[2], {m.row[0].w, m.row[1].w, m.row[2].w}}};
        record.part = &child;
        record.unitDeterminant = unitDeterminant;
        return append(record, "");
    }

private:
    // Corners fill the matrix rows from the top, with w set to 1 as for points. The count is not
    // compared with the type, so the caller must pass two, three or four corners for types 2, 3
    // and 4; rows left over keep their defaults.
    LineList& face(int32_t color, std::initializer_list<Vec3> corners, int16_t type)
    {
        LineRecord record;
        record.type = type;
        record.color = color;
        int row = 0;
        for (const Vec3& corner : corners)
            record.m.row[row++] = Vec4{corner, 1};
        return append(record, "");
    }
    // A refused line fails the test through EXPECT_TRUE but does not stop it, so the chain of
    // calls carries on and the text comparison that follows may fail too.
    LineList& append(const LineRecord& record, const char* text)
    {
        EXPECT_TRUE(appendLine(entry_, record, text));
        return *this;
    }

    PartEntry& entry_;
};

// The shared triangle reads "<0,0,0>, <1,0,0>, <0,1,0>" in the expected texts. Tests use it
// wherever the shape is irrelevant and just the colour or the position among the lines counts.
const Vec3 triangleP{0, 0, 0}, triangleQ{1, 0, 0}, triangleR{0, 1, 0};

// GoogleTest builds a new fixture object for each test, so every test starts with its own bench
// and no scene text, counts or settings carry over.
class PartObjects : public testing::Test {
protected:
    PartEntry& part(const char* name) { return bench->part(name); }

    // A sub-file whose declaration is already written.
    PartEntry& declared(const char* name, int16_t objects, int16_t nonStudObjects, int32_t frameLevelObjects = 1,
                        BoundingBox box = {})
    {
        PartEntry& entry = part(name);
        // Marks the declaration as done, so a parent refers to the name without writing this entry
        // first. The expected texts can then begin with the parent's own declaration.
        entry.written = true;
        // Parents take their numbers from here, since the entry has no lines to count. A
        // nonStudObjects of 0 makes the file a stud file in their eyes, whatever its name is.
        bench->writer.declared.set(
            entry, {.objects = objects, .nonStudObjects = nonStudObjects, .frameLevelObjects = frameLevelObjects});
        entry.box = box;
        return entry;
    }

    // Changes the one field and writes the rest back, so declared() must run first: it sets a
    // whole new record and would wipe a stud count stored before it.
    void setStuds(const PartEntry& entry, uint16_t studs)
    {
        DeclaredCounts counts = declaredCounts(bench->writer, entry);
        counts.studs = studs;
        bench->writer.declared.set(entry, counts);
    }

    // Everything the scene holds after the declaration of entry.
    std::string declare(PartEntry& entry)
    {
        // The scene is cumulative. A second call returns the earlier text as well, and tests that
        // want just the new part cut off the length they had before.
        writePartDeclaration(bench->writer, entry);
        return bench->scene.text();
    }

    // A fresh writer for the cases of a table.
    void restart() { bench = std::make_unique<test::SceneBench>(); }

    // restart() swaps this object, so settings and declared sub-files must be set up again after
    // it, and entry references obtained from the old bench must not be used any more.
    std::unique_ptr<test::SceneBench> bench = std::make_unique<test::SceneBench>();
};

const std::string color1 = "#if (version >= 3.1) material #else texture #end { Color1 }";
const std::string color4 = "#if (version >= 3.1) material #else texture #end { Color4 }";
// Slope surfaces wear a separate material whose name adds "_slope" to that of the colour.
const std::string color4Slope = "#if (version >= 3.1) material #else texture #end { Color4_slope }";

// A comment or an edge between faces does not end a run, but a change of colour does, and
// returning to an earlier colour starts a new mesh instead of reopening the old one. The colours
// 4, 4, 1, 4 therefore give three meshes.
TEST_F(PartObjects, OneMeshPerRunOfFacesOfOneColour)
{
    PartEntry& model = part("runs.ldr");
    LineList(model)
        .triangle(4, {triangleP, triangleQ, triangleR})
        .comment("inside the mesh")
        .edge(24)
        .quad(4, {{0, 0, 0}, {2.5f, 0, 0}, {2.5f, -1, 0}, {0, -1, 0}})
        .triangle(1, {triangleP, triangleQ, triangleR})
        .triangle(4, {triangleP, triangleQ, triangleR});

    // The quad is split along the diagonal from its third corner to its first: corners 1, 2, 3 and
    // then 3, 4, 1. Both triangles keep the winding of the quad. The material comes last in the
    // mesh, once for the whole run.
    EXPECT_EQ(declare(model),
              "#declare runs_dot_ldr = union {\n"
              "\tmesh {\n"
              "\t\ttriangle { <0,0,0>, <1,0,0>, <0,1,0> }\n"
              "// inside the mesh\n"
              "\t\ttriangle { <0,0,0>, <2.5,0,0>, <2.5,-1,0> }\n"
              "\t\ttriangle { <2.5,-1,0>, <0,-1,0>, <0,0,0> }\n"
              "\t\t" + color4 + "\n"
              "\t}\n"
              "\tmesh {\n"
              "\t\ttriangle { <0,0,0>, <1,0,0>, <0,1,0> }\n"
              "\t\t" + color1 + "\n"
              "\t}\n"
              "\tmesh {\n"
              "\t\ttriangle { <0,0,0>, <1,0,0>, <0,1,0> }\n"
              "\t\t" + color4 + "\n"
              "\t}\n"
              "}\n\n");
    EXPECT_EQ(declaredCounts(bench->writer, model).objects, 3);
    EXPECT_EQ(declaredCounts(bench->writer, model).nonStudObjects, 3);
    // A mesh counts as one frame-level object however many triangles it holds, so three meshes
    // give 3 although four face lines went in.
    EXPECT_EQ(declaredCounts(bench->writer, model).frameLevelObjects, 3);
    EXPECT_EQ(declaredCounts(bench->writer, model).studs, 0);
}

// Colour 16 means the colour of whoever places the file, so the mesh gets no material and can take
// the parent's. With a single object inside, the declaration is an object, not a union. The tiny
// coordinate checks that small values come out in exponent form and are not rounded to 0.
TEST_F(PartObjects, SingleMeshOfInheritedColourIsAnObjectWithoutMaterial)
{
    PartEntry& quad = part("quad.dat");
    LineList(quad).quad(16, {{0, 0, 0}, {1e-06f, 0, 0}, {0.5f, 0, -3}, {0, 0, -3}});

    EXPECT_EQ(declare(quad),
              "#declare quad_dot_dat = object {\n"
              "\tmesh {\n"
              "\t\ttriangle { <0,0,0>, <1e-06,0,0>, <0.5,0,-3> }\n"
              "\t\ttriangle { <0.5,0,-3>, <0,0,-3>, <0,0,0> }\n"
              "\t}\n"
              "}\n\n");
    EXPECT_EQ(declaredCounts(bench->writer, quad).objects, 1);
    EXPECT_EQ(declaredCounts(bench->writer, quad).frameLevelObjects, 1);
}

TEST_F(PartObjects, StudsOfABrickGoInsideOneStudsBlockAndTheBrickHasItsQualityBox)
{
    // One object, no non-stud objects and 27 frame-level objects describe a stud. Its stud count
    // is set separately because parents add it up.
    PartEntry& stud = declared("stud.dat", 1, 0, 27);
    setStuds(stud, 1);
    PartEntry& brick = part("3001.dat");
    // Being built from parts is what brings the bounding box for QUAL = 0 and what raises
    // fromPartsCount; model files in the other tests get neither.
    brick.fromParts = true;
    brick.box = {{-40, -4, -20}, {40, 24, 20}};
    LineList(brick)
        .quad(16, {{-40, 0, -20}, {40, 0, -20}, {40, 0, 20}, {-40, 0, 20}})
        .ref(16, stud, test::translation(-30, 0, -10))
        .ref(16, stud, test::translation(-10, 0, -10))
        .ref(16, stud, test::translation(10, 0, -10))
        .ref(16, stud, test::translation(30, 0, -10));

    // With STUDS off just the mesh remains, and a POV-Ray union is meant for several objects, so
    // the keyword itself depends on STUDS. The four studs share one block instead of having a
    // condition each. The last "#end" closes the QUAL choice.
    EXPECT_EQ(declare(brick),
              "#declare _3001_dot_dat = #if (QUAL = 0) box { <-40,-4,-20>, <40,24,20> } #else "
              "#if (STUDS) union #else object #end {\n"
              "\tmesh {\n"
              "\t\ttriangle { <-40,0,-20>, <40,0,-20>, <40,0,20> }\n"
              "\t\ttriangle { <40,0,20>, <-40,0,20>, <-40,0,-20> }\n"
              "\t}\n"
              "\t#if (STUDS)\n"
              "\t\tobject { stud_dot_dat matrix <1,0,0,0,1,0,0,0,1,-30,0,-10> }\n"
              "\t\tobject { stud_dot_dat matrix <1,0,0,0,1,0,0,0,1,-10,0,-10> }\n"
              "\t\tobject { stud_dot_dat matrix <1,0,0,0,1,0,0,0,1,10,0,-10> }\n"
              "\t\tobject { stud_dot_dat matrix <1,0,0,0,1,0,0,0,1,30,0,-10> }\n"
              "\t#end\n"
              "}\n#end\n\n");
    // One mesh plus four studs make 5 objects, of which 1 is left without studs. That pair of
    // counts is what decides between union and object in the header.
    EXPECT_EQ(declaredCounts(bench->writer, brick).objects, 5);
    EXPECT_EQ(declaredCounts(bench->writer, brick).nonStudObjects, 1);
    EXPECT_EQ(declaredCounts(bench->writer, brick).studs, 4);
    // Frame-level objects are the sub-file's count added once per placement: 1 for the mesh and 4
    // * 27 for the studs, 109 in all.
    EXPECT_EQ(declaredCounts(bench->writer, brick).frameLevelObjects, 1 + 4 * 27);
    EXPECT_EQ(bench->writer.counters.fromPartsCount, 1);
}

TEST_F(PartObjects, FileOfOnlyStudsIsAStudToItsParents)
{
    PartEntry& stud = declared("stud.dat", 1, 0, 27);
    setStuds(stud, 1);
    // The backslash of the path becomes "_slash_" and the dot "_dot_", since a POV-Ray identifier
    // can hold neither.
    PartEntry& studs = part("s\\studs.dat");
    LineList(studs).ref(16, stud, test::translation(0, 0, 0)).ref(16, stud, test::translation(20, 0, 0));
    PartEntry& model = part("model.ldr");
    LineList(model).ref(4, studs, test::translation(0, -8, 0)).triangle(16, {triangleP, triangleQ, triangleR});

    // The sub-file consists of studs throughout, so it has no STUDS condition of its own, and the
    // model puts the placement as a whole inside one. The block opens before the mesh here because
    // blocks follow the order of the lines.
    EXPECT_EQ(declare(model),
              "#declare s_slash_studs_dot_dat = union {\n"
              "\tobject { stud_dot_dat matrix <1,0,0,0,1,0,0,0,1,0,0,0> }\n"
              "\tobject { stud_dot_dat matrix <1,0,0,0,1,0,0,0,1,20,0,0> }\n"
              "}\n\n"
              "#declare model_dot_ldr = #if (STUDS) union #else object #end {\n"
              "\t#if (STUDS)\n"
              "\t\tobject { s_slash_studs_dot_dat matrix <1,0,0,0,1,0,0,0,1,0,-8,0> " + color4 + " }\n"
              "\t#end\n"
              "\tmesh {\n"
              "\t\ttriangle { <0,0,0>, <1,0,0>, <0,1,0> }\n"
              "\t}\n"
              "}\n\n");
    EXPECT_EQ(declaredCounts(bench->writer, studs).nonStudObjects, 0);
    EXPECT_EQ(declaredCounts(bench->writer, studs).studs, 2);
    // The stud count passes through the intermediate file: two studs there and one placement of it
    // give 2. The frame-level count works the same way, 2 * 27 for the studs and 1 for the mesh.
    EXPECT_EQ(declaredCounts(bench->writer, model).studs, 2);
    EXPECT_EQ(declaredCounts(bench->writer, model).frameLevelObjects, 2 * 27 + 1);
}

// A file that only places a file of studs is itself a file of studs: its
// parents switch it off with STUDS, and it has no STUDS block of its own,
// which would leave it an empty object with STUDS = 0.
TEST_F(PartObjects, FileThatPlacesOnlyStudFilesHasNoStudsBlockOfItsOwn)
{
    // No stud count is set for this file, so it is its nonStudObjects of 0 that has to make it a
    // stud file. The alias must come out with the same 0, or the brick would not put it under
    // STUDS.
    PartEntry& group = declared("stug-2x2.dat", 4, 0, 4 * 27);
    PartEntry& alias = part("stug2.dat");
    LineList(alias).ref(16, group, test::translation(0, 0, 0));
    PartEntry& brick = part("brick.dat");
    LineList(brick).triangle(16, {triangleP, triangleQ, triangleR}).ref(16, alias, test::translation(0, -4, 0));

    EXPECT_EQ(declare(brick),
              "#declare stug2_dot_dat = object {\n"
              "\tobject { stug_dash_2x2_dot_dat matrix <1,0,0,0,1,0,0,0,1,0,0,0> }\n"
              "}\n\n"
              "#declare brick_dot_dat = #if (STUDS) union #else object #end {\n"
              "\tmesh {\n"
              "\t\ttriangle { <0,0,0>, <1,0,0>, <0,1,0> }\n"
              "\t}\n"
              "\t#if (STUDS)\n"
              "\t\tobject { stug2_dot_dat matrix <1,0,0,0,1,0,0,0,1,0,-4,0> }\n"
              "\t#end\n"
              "}\n\n");
    EXPECT_EQ(declaredCounts(bench->writer, alias).nonStudObjects, 0);
    EXPECT_EQ(declaredCounts(bench->writer, brick).nonStudObjects, 1);
}

// POV-Ray lets the material of an object replace that of the one object
// inside it; only inside a union does an inner colour stay. A lone object in
// a colour of its own is therefore placed without a material of its parent.
TEST_F(PartObjects, LoneObjectInAColourOfItsOwnKeepsIt)
{
    // A row describes the lines of the middle file sub.ldr, which the model then places in colour
    // 1. keeps says whether that placement must go without a material.
    struct Line {
        int32_t color;
        const char* child;  // null: a triangle
    };
    struct Case {
        const char* what;
        std::vector<Line> lines;
        bool keeps;
    };
    const Case cases[] = {
        {"a placement in colour 4", {{4, "3001.dat"}}, true},
        {"a mesh in colour 4", {{4, nullptr}}, true},
        {"an inherited placement of a file that keeps its colour", {{16, "inner.ldr"}}, true},
        {"an inherited placement", {{16, "3001.dat"}}, false},
        {"two placements in colour 4", {{4, "3001.dat"}, {4, "3001.dat"}}, false},
    };
    for (const Case& c : cases) {
        // The rows reuse the same file names, so each needs a bench on which none of them has been
        // written.
        restart();
        declared("3001.dat", 1, 1);
        // The inner declared() runs first, as an argument, and marks the file as written. The
        // outer set() then replaces its counts with the same numbers plus keepsOwnColor, as if
        // inner.ldr had already been found to hold one coloured object.
        bench->writer.declared.set(declared("inner.ldr", 1, 1),
                                   {.objects = 1, .nonStudObjects = 1, .keepsOwnColor = true, .frameLevelObjects = 1});
        PartEntry& file = part("sub.ldr");
        for (const Line& line : c.lines) {
            if (line.child)
                LineList(file).ref(line.color, part(line.child), test::translation(0, 0, 0));
            else
                LineList(file).triangle(line.color, {triangleP, triangleQ, triangleR});
        }
        PartEntry& model = part("model.ldr");
        LineList(model).ref(1, file, test::translation(0, 0, 0));
        std::string text = declare(model);
        // The flag has to pass upwards: a file that merely places inner.ldr in an inherited colour
        // keeps the colour too. With two placements the file is a union, whose inner colours stay
        // anyway, so the flag is off and the parent's material is written.
        EXPECT_EQ(declaredCounts(bench->writer, file).keepsOwnColor, c.keeps) << c.what;
        // The text stops before the closing brace, so that what follows tells the two outcomes
        // apart: " }" at once for a file that keeps its colour, or the material of colour 1 first.
        const std::string placement = "\tobject { sub_dot_ldr matrix <1,0,0,0,1,0,0,0,1,0,0,0>";
        EXPECT_NE(text.find(placement + (c.keeps ? " }" : " " + color1 + " }")), std::string::npos)
            << c.what << "\n" << text;
    }
}

// With STUDS = 0 the one part beside the studs would stand alone in an
// object, and lose its colour: such a file is a union whatever STUDS says.
TEST_F(PartObjects, LonePartOfItsOwnColourBesideStudsIsAUnion)
{
    PartEntry& stud = declared("stud.dat", 1, 0, 27);
    PartEntry& plate = part("plate.ldr");
    LineList(plate).triangle(4, {triangleP, triangleQ, triangleR}).ref(16, stud, test::translation(0, 0, 0));
    // Position 0 shows both that the header is a plain union without a STUDS choice and that
    // nothing was written before it. The full text is printed when the comparison fails.
    EXPECT_EQ(declare(plate).find("#declare plate_dot_ldr = union {\n"), 0u) << bench->scene.text();
    // Inside a union the colour 4 mesh is not replaced by a parent's material, so the parent may
    // write one and the flag stays off.
    EXPECT_FALSE(declaredCounts(bench->writer, plate).keepsOwnColor);
}

TEST_F(PartObjects, WholePartsPlacedInAModelShrinkBySeamWidthAboutTheirCentre)
{
    // The box measures 80 by 28 by 40 with its centre at y = 10. These sizes are the divisors in
    // the seam matrix expected below.
    PartEntry& brick = declared("3001.dat", 5, 1, 109, {{-40, -4, -20}, {40, 24, 20}});
    // Zero height, and a centre off the origin along x and z.
    PartEntry& tile = declared("flat.dat", 1, 1, 1, {{0, 0, 10}, {20, 0, 30}});
    PartEntry& model = part("model.ldr");
    // The w of each row is the translation, and the printed matrix has rows and columns exchanged:
    // rows (0,0,1), (0,1,0), (-1,0,0) appear as 0,0,-1, 0,1,0, 1,0,0, followed by 5,-8,2.5.
    Transform turned;
    turned.row[0] = {{0, 0, 1}, 5};
    turned.row[1] = {{0, 1, 0}, -8};
    turned.row[2] = {{-1, 0, 0}, 2.5f};
    LineList(model)
        .ref(16, brick, test::translation(0, 0, 0), true)
        .ref(4, tile, turned, true)
        .ref(16, brick, test::translation(0, -24, 0));

    // Each axis scales by 1-SW/size, and the translation centre*SW/size keeps the centre in place:
    // 10*SW/28 is written SW/2.8, and for the tile 10*SW/20 is SW/2 and 20*SW/20 is SW/1. The tile
    // has no height, so y keeps a scale of 1 instead of a division by zero. The seam matrix
    // precedes the placement because POV-Ray applies transformations in order and the shrink is in
    // the part's own coordinates. The third placement lacks the unit determinant flag and is not
    // shrunk.
    EXPECT_EQ(declare(model),
              "#declare model_dot_ldr = union {\n"
              "\tobject {\n"
              "\t\t_3001_dot_dat\n"
              "\t\tmatrix <1-SW/80,0,0,0,1-SW/28,0,0,0,1-SW/40,0,SW/2.8,0>\n"
              "\t\tmatrix <1,0,0,0,1,0,0,0,1,0,0,0>\n"
              "\t}\n"
              "\tobject {\n"
              "\t\tflat_dot_dat\n"
              "\t\tmatrix <1-SW/20,0,0,0,1,0,0,0,1-SW/20,SW/2,0,SW/1>\n"
              "\t\tmatrix <0,0,-1,0,1,0,1,0,0,5,-8,2.5>\n"
              "\t\t" + color4 + "\n"
              "\t}\n"
              "\tobject { _3001_dot_dat matrix <1,0,0,0,1,0,0,0,1,0,-24,0> }\n"
              "}\n\n");
    EXPECT_EQ(declaredCounts(bench->writer, model).frameLevelObjects, 109 + 1 + 109);
}

TEST_F(PartObjects, SlopeVersionTravelsUpThroughInheritedColourAndIsInlineInAnExplicitOne)
{
    // A cube of 20 with its centre at y = 10, which gives a seam of SW/20 on each axis and a shift
    // of 10*SW/20 = SW/2.
    PartEntry& slope = declared("slopey.dat", 1, 1, 1, {{-10, 0, -10}, {10, 20, 10}});
    slope.hasSlope = true;
    PartEntry& model = part("model.ldr");
    // The two colours take different routes. Under colour 16 the slope material is not known yet,
    // so the slope version is left for a declaration of the model's own; under colour 4 it is
    // known and the slope object is written beside the plain one.
    LineList(model).ref(16, slope, test::translation(0, 0, 0)).ref(4, slope, test::translation(0, -20, 0), true);

    const std::string seam = "matrix <1-SW/20,0,0,0,1-SW/20,0,0,0,1-SW/20,0,SW/2,0>\n";
    // The inline slope object repeats both matrices of the plain one, as the two have to coincide.
    // The trailing slope declaration holds just the inherited placement, because the colour 4 one
    // has already been written in the union.
    EXPECT_EQ(declare(model),
              "#declare model_dot_ldr = union {\n"
              "\tobject {\n"
              "\t\tslopey_dot_dat\n"
              "\t\tmatrix <1,0,0,0,1,0,0,0,1,0,0,0>\n"
              "\t}\n"
              "\tobject {\n"
              "\t\tslopey_dot_dat\n"
              "\t\t" + seam +
              "\t\tmatrix <1,0,0,0,1,0,0,0,1,0,-20,0>\n"
              "\t\t" + color4 + "\n"
              "\t}\n"
              "\t#if (QUAL > 0)\n"
              "\t\tobject {\n"
              "\t\t\tslopey_dot_dat_slope\n"
              "\t\t\t" + seam +
              "\t\t\tmatrix <1,0,0,0,1,0,0,0,1,0,-20,0>\n"
              "\t\t\t" + color4Slope + "\n"
              "\t\t}\n"
              "\t#end\n"
              "}\n\n"
              "#if (QUAL > 0)\n"
              "#declare model_dot_ldr_slope = object {\n"
              "\tobject { slopey_dot_dat_slope matrix <1,0,0,0,1,0,0,0,1,0,0,0> }\n"
              "}\n#end\n\n");
    // Tells whoever places the model that a "_slope" declaration exists and must be placed along
    // with it.
    EXPECT_TRUE(model.hasSlope);
}

// A single reference still produces two objects, the part and its slope version, so the header
// must be a union. Nothing inherits its colour here, so the model passes no slope version on and
// hasSlope stays false.
TEST_F(PartObjects, ExplicitColourReferenceToASlopeVersionAloneMakesAUnion)
{
    PartEntry& slope = declared("slopey.dat", 1, 1, 1, {{-10, 0, -10}, {10, 20, 10}});
    slope.hasSlope = true;
    PartEntry& model = part("model.ldr");
    LineList(model).ref(4, slope, test::translation(0, 0, 0));

    std::string text = declare(model);
    // Cuts out the first line, newline included, since the header is the point of interest.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "#declare model_dot_ldr = union {\n");
    EXPECT_EQ(declaredCounts(bench->writer, model).objects, 2);
    EXPECT_FALSE(model.hasSlope);
}

// One setting of stepClock with the scene text and the message expected from the same model.
struct StepCase {
    bool stepClock;
    std::string expected;
    std::string message;
};

// The three triangles have one colour, so the steps alone can separate them. With stepClock each
// STEP closes the mesh, since a mesh could not be split by a condition; without it STEP is an
// ordinary comment and the mesh runs on.
TEST_F(PartObjects, StepsEndTheMeshAndBecomeClockConditionsOnlyWithStepClock)
{
    const StepCase cases[] = {
        {true,
         "#declare steps_dot_ldr = union {\n"
         "\tmesh {\n"
         "\t\ttriangle { <0,0,0>, <1,0,0>, <0,1,0> }\n"
         "\t}\n"
         "// STEP\n"
         "#if (clock > 1)\n"
         "\tmesh {\n"
         "\t\ttriangle { <0,0,0>, <1,0,0>, <0,1,0> }\n"
         "\t}\n"
         "#end\n"
         "// STEP\n"
         "#if (clock > 2)\n"
         "\tmesh {\n"
         "\t\ttriangle { <0,0,0>, <1,0,0>, <0,1,0> }\n"
         "\t}\n"
         "#end // if clock\n"
         "}\n\n",
         "Number of steps: 3\n"},
        {false,
         "#declare steps_dot_ldr = object {\n"
         "\tmesh {\n"
         "\t\ttriangle { <0,0,0>, <1,0,0>, <0,1,0> }\n"
         "// STEP\n"
         "\t\ttriangle { <0,0,0>, <1,0,0>, <0,1,0> }\n"
         "// STEP\n"
         "\t\ttriangle { <0,0,0>, <1,0,0>, <0,1,0> }\n"
         "\t}\n"
         "}\n\n",
         ""},
    };
    for (const StepCase& c : cases) {
        restart();
        // Must follow restart(), which would replace the bench together with its settings.
        bench->settings.stepClock = c.stepClock;
        PartEntry& model = part("steps.ldr");
        LineList(model)
            .triangle(16, {triangleP, triangleQ, triangleR})
            .comment("STEP")
            .triangle(16, {triangleP, triangleQ, triangleR})
            .comment("STEP")
            .triangle(16, {triangleP, triangleQ, triangleR});
        EXPECT_EQ(declare(model), c.expected) << "stepClock " << c.stepClock;
        EXPECT_EQ(bench->messages.text(), c.message) << "stepClock " << c.stepClock;
        releaseLines(model);
    }
}

// One object would normally be written inside an object, but this one is missing while clock is 1
// or less, and an object block needs something in it. The leading STEP counts as well, so the file
// has two steps though the first is empty.
TEST_F(PartObjects, AnObjectThatTheClockMayHideStillOpensAUnion)
{
    bench->settings.stepClock = true;
    PartEntry& sub = declared("part.dat", 1, 1);
    PartEntry& model = part("steps.ldr");
    LineList(model).comment("STEP").ref(16, sub, test::translation(0, 0, 0));

    EXPECT_EQ(declare(model),
              "#declare steps_dot_ldr = union {\n"
              "// STEP\n"
              "#if (clock > 1)\n"
              "\tobject { part_dot_dat matrix <1,0,0,0,1,0,0,0,1,0,0,0> }\n"
              "#end // if clock\n"
              "}\n\n");
    EXPECT_EQ(bench->messages.text(), "Number of steps: 2\n");
}

// One setting of excludeNonPov with the scene text expected from the same list of lines.
struct MetaCase {
    bool excludeNonPov;
    std::string expected;
};

// The block words turn into POV-Ray conditions: IFPOV into "#if (1)", ELSEPOV into "#else",
// IFNOTPOV into "#if (0)" and ENDPOV into "#end". Comments in the IFPOV branch are written as
// code, without slashes. With excludeNonPov that code is all that remains of the blocks, and the
// block words themselves disappear.
TEST_F(PartObjects, MetaCommandsWriteBothBranchesOrOnlyThePovCode)
{
    const MetaCase cases[] = {
        {false,
         "#declare meta_dot_ldr = union {\n"
         "\tmesh {\n"
         "\t\ttriangle { <0,0,0>, <1,0,0>, <0,1,0> }\n"
         "\t}\n"
         "// QUARN IFPOV\n"
         "#if (1)\n"
         "#declare Qn_Test = 1;\n"
         "// QUARN ELSEPOV\n"
         "#else\n"
         "// stands in for the POV-Ray code\n"
         "\tmesh {\n"
         "\t\ttriangle { <0,0,0>, <1,0,0>, <0,1,0> }\n"
         "\t\t" + color4 + "\n"
         "\t}\n"
         "\tobject { part_dot_dat matrix <1,0,0,0,1,0,0,0,1,0,0,0> }\n"
         "// QUARN ENDPOV\n"
         "#end\n"
         "// QUARN IFNOTPOV\n"
         "#if (0)\n"
         "\tobject { part_dot_dat matrix <1,0,0,0,1,0,0,0,1,0,0,0> }\n"
         "// QUARN ENDPOV\n"
         "#end\n"
         "\tobject { part_dot_dat matrix <1,0,0,0,1,0,0,0,1,0,8,0> }\n"
         "}\n\n"},
        {true,
         "#declare meta_dot_ldr = union {\n"
         "\tmesh {\n"
         "\t\ttriangle { <0,0,0>, <1,0,0>, <0,1,0> }\n"
         "\t}\n"
         "#declare Qn_Test = 1;\n"
         "\tobject { part_dot_dat matrix <1,0,0,0,1,0,0,0,1,0,8,0> }\n"
         "}\n\n"},
    };
    for (const MetaCase& c : cases) {
        restart();
        bench->settings.excludeNonPov = c.excludeNonPov;
        PartEntry& sub = declared("part.dat", 1, 1);
        PartEntry& model = part("meta.ldr");
        LineList(model)
            .triangle(16, {triangleP, triangleQ, triangleR})
            .comment("QUARN IFPOV")
            .comment("#declare Qn_Test = 1;")
            .comment("QUARN ELSEPOV")
            .comment("stands in for the POV-Ray code")
            .triangle(4, {triangleP, triangleQ, triangleR})
            .ref(16, sub, test::translation(0, 0, 0))
            .comment("QUARN ENDPOV")
            .comment("QUARN IFNOTPOV")
            .ref(16, sub, test::translation(0, 0, 0))
            .comment("QUARN ENDPOV")
            .ref(16, sub, test::translation(0, 8, 0));
        EXPECT_EQ(declare(model), c.expected) << "excludeNonPov " << c.excludeNonPov;
        // Only what lies outside the blocks counts.
        EXPECT_EQ(declaredCounts(bench->writer, model).objects, 3);
        // Counts what the text really holds: two meshes and three placements when both branches
        // are written, and the first mesh and the last placement when the blocks are reduced to
        // their POV-Ray code.
        EXPECT_EQ(declaredCounts(bench->writer, model).frameLevelObjects, c.excludeNonPov ? 2 : 5);
        releaseLines(model);
    }
}

// The slope declaration goes over the lines separately, so it must skip the same blocks as the
// main one. Otherwise the placement at y = -8 would have a slope surface without the part it
// belongs to.
TEST_F(PartObjects, SlopeVersionLeavesOutWhatExcludeNonPovLeavesOut)
{
    bench->settings.excludeNonPov = true;
    PartEntry& slope = declared("slopey.dat", 1, 1);
    slope.hasSlope = true;
    PartEntry& model = part("model.ldr");
    LineList(model)
        .ref(16, slope, test::translation(0, 0, 0))
        .comment("QUARN IFNOTPOV")
        .ref(16, slope, test::translation(0, -8, 0))
        .comment("QUARN ENDPOV");

    std::string text = declare(model);
    // Both placements inherit their colour, so the main declaration has no QUAL condition and the
    // first match is the start of the slope declaration.
    EXPECT_EQ(text.substr(text.find("#if (QUAL > 0)\n")),
              "#if (QUAL > 0)\n"
              "#declare model_dot_ldr_slope = object {\n"
              "\tobject { slopey_dot_dat_slope matrix <1,0,0,0,1,0,0,0,1,0,0,0> }\n"
              "}\n#end\n\n");
}

// With no IFPOV before it, ELSEPOV still begins a part that excludeNonPov drops. No ENDPOV
// follows, so the part reaches to the end of the file and takes both the triangle and the comment
// with it.
TEST_F(PartObjects, ElsePovOutsideABlockPutsTheRestInsideOne)
{
    bench->settings.excludeNonPov = true;
    PartEntry& model = part("stray.ldr");
    LineList(model)
        .triangle(16, {triangleP, triangleQ, triangleR})
        .comment("QUARN ELSEPOV")
        .triangle(4, {triangleP, triangleQ, triangleR})
        .comment("left out");

    EXPECT_EQ(declare(model),
              "#declare stray_dot_ldr = union {\n"
              "\tmesh {\n"
              "\t\ttriangle { <0,0,0>, <1,0,0>, <0,1,0> }\n"
              "\t}\n"
              "}\n\n");
    // The triangle that was left out is still in this count, which is why the one mesh written
    // stands in a union.
    EXPECT_EQ(declaredCounts(bench->writer, model).objects, 2);
}

TEST_F(PartObjects, FileOfCommentsAndEdgesDeclaresNothingAndIsLeftOutOfItsParents)
{
    // Neither fromParts nor the unit determinant flag of its placement makes a difference: with no
    // objects there is no quality box, no declaration and no seam matrix.
    PartEntry& empty = part("empty.dat");
    empty.fromParts = true;
    LineList(empty).comment("Nothing to see").edge(24);
    PartEntry& model = part("model.ldr");
    LineList(model)
        .triangle(4, {triangleP, triangleQ, triangleR})
        .ref(16, empty, test::translation(0, 0, 0), true)
        .triangle(4, {triangleP, triangleQ, triangleR});

    // The counting pass ends the run at the reference, so the one written mesh
    // opens a union.
    EXPECT_EQ(declare(model),
              "#declare model_dot_ldr = union {\n"
              "\tmesh {\n"
              "\t\ttriangle { <0,0,0>, <1,0,0>, <0,1,0> }\n"
              "\t\ttriangle { <0,0,0>, <1,0,0>, <0,1,0> }\n"
              "\t\t" + color4 + "\n"
              "\t}\n"
              "}\n\n");
    // The file counts as done even though it produced no text, and its zero counts are what tell
    // parents to drop their references to it.
    EXPECT_TRUE(empty.written);
    EXPECT_EQ(declaredCounts(bench->writer, empty).objects, 0);
    EXPECT_EQ(declaredCounts(bench->writer, empty).frameLevelObjects, 0);
    EXPECT_EQ(declaredCounts(bench->writer, model).objects, 2);
    EXPECT_EQ(declaredCounts(bench->writer, model).frameLevelObjects, 1);
}

// The writer declares a sub-file when it first meets a reference to it, ahead of the model's own
// text because POV-Ray needs a name declared before its use. The second reference finds it written
// and just places it.
TEST_F(PartObjects, UndeclaredSubFileIsDeclaredFirstAndOnce)
{
    PartEntry& sub = part("sub.ldr");
    LineList(sub).triangle(16, {triangleP, triangleQ, triangleR});
    PartEntry& model = part("model.ldr");
    LineList(model).ref(16, sub, test::translation(0, 0, 0)).ref(1, sub, test::translation(0, -8, 0));

    EXPECT_EQ(declare(model),
              "#declare sub_dot_ldr = object {\n"
              "\tmesh {\n"
              "\t\ttriangle { <0,0,0>, <1,0,0>, <0,1,0> }\n"
              "\t}\n"
              "}\n\n"
              "#declare model_dot_ldr = union {\n"
              "\tobject { sub_dot_ldr matrix <1,0,0,0,1,0,0,0,1,0,0,0> }\n"
              "\tobject { sub_dot_ldr matrix <1,0,0,0,1,0,0,0,1,0,-8,0> " + color1 + " }\n"
              "}\n\n");
    EXPECT_TRUE(sub.written);
    // The lines of a sub-file declared on demand are released once written, so its text cannot be
    // produced from them a second time.
    EXPECT_TRUE(sub.lines.empty());

    // Calls for entries already written must add nothing. Since declare() returns the whole scene,
    // unchanged text proves it.
    std::string before = bench->scene.text();
    EXPECT_EQ(declare(model), before);
    EXPECT_EQ(declare(sub), before);
}

// The two files refer to each other. The resolving flag on the model breaks the circle: its
// reference is dropped from sub.ldr, leaving one mesh in an object, and the model stays unwritten
// with its lines kept for its own turn.
TEST_F(PartObjects, FileStillBeingResolvedIsNotDeclaredOnDemand)
{
    PartEntry& model = part("model.ldr");
    model.resolving = true;
    PartEntry& sub = part("sub.ldr");
    LineList(sub).triangle(16, {triangleP, triangleQ, triangleR}).ref(16, model, test::translation(0, 0, 0));
    LineList(model).ref(16, sub, test::translation(0, 0, 0));

    EXPECT_EQ(declare(sub),
              "#declare sub_dot_ldr = object {\n"
              "\tmesh {\n"
              "\t\ttriangle { <0,0,0>, <1,0,0>, <0,1,0> }\n"
              "\t}\n"
              "}\n\n");
    EXPECT_FALSE(model.written);
    EXPECT_FALSE(model.lines.empty());
}

TEST_F(PartObjects, PendingMaterialsComeFirst)
{
    ASSERT_TRUE(registerColor(bench->usedColors, 4, bench->diagnostics));
    // A second bench writes the material by itself, which gives the exact text to expect without
    // marking the colour as declared on the bench under test.
    test::SceneBench alone;
    writeMaterial(alone.writer, 4);
    const std::string material = alone.scene.text();
    PartEntry& model = part("model.ldr");
    LineList(model).triangle(16, {triangleP, triangleQ, triangleR});
    PartEntry& other = part("other.ldr");
    LineList(other).triangle(16, {triangleP, triangleQ, triangleR});

    std::string text = declare(model);
    EXPECT_EQ(text.substr(0, material.size()), material);
    EXPECT_EQ(text.substr(material.size(), 9), "#declare ");
    // The material was written as a side effect of declaring the model, and this mark keeps later
    // declarations from repeating it. The second file's text therefore begins with a declaration
    // right where the first one ended.
    EXPECT_TRUE(bench->usedColors.records[0].declared);
    EXPECT_EQ(declare(other).substr(text.size(), 9), "#declare ");
}

TEST_F(PartObjects, PrimitivesBecomeTheirSolidsOrLgeoStuds)
{
    // The entry gets no lines: the name is enough to find the ready text in the primitives table,
    // and the counts come with it. Zero non-stud objects let parents put it under STUDS.
    PartEntry& stud = part("stud.dat");
    EXPECT_EQ(declare(stud), "#declare stud_dot_dat = " + std::string(findPrimitive("stud.dat")->namedText) + "\n\n");
    EXPECT_EQ(declaredCounts(bench->writer, stud).objects, 1);
    EXPECT_EQ(declaredCounts(bench->writer, stud).nonStudObjects, 0);
    EXPECT_EQ(declaredCounts(bench->writer, stud).studs, 1);
    EXPECT_EQ(declaredCounts(bench->writer, stud).frameLevelObjects, 27);

    restart();
    bench->useLgeo();
    PartEntry& alias = part("stud2a.dat");
    // With LGEO the name leads to a library object plus the standard placement. It still has no
    // non-stud objects, but unlike the plain stud it adds nothing to the stud count.
    EXPECT_EQ(declare(alias), std::string("#declare stud2a_dot_dat = object {\n\tlg_tech_knob\n") + lgeoPlacement + "}\n\n");
    EXPECT_EQ(declaredCounts(bench->writer, alias).nonStudObjects, 0);
    EXPECT_EQ(declaredCounts(bench->writer, alias).studs, 0);

    // With -p the same file is read and written as a mesh.
    restart();
    bench->settings.substitutePrimitives = false;
    PartEntry& cylinder = part("4-4cyli.dat");
    LineList(cylinder).triangle(16, {triangleP, triangleQ, triangleR});
    // The length of 41 is that of the expected start. The name shows two more rules for
    // identifiers: a leading digit gets an underscore before it, and a hyphen becomes "_dash_".
    EXPECT_EQ(declare(cylinder).substr(0, 41), "#declare _4_dash_4cyli_dot_dat = object {");
    releaseLines(cylinder);
}

class LgeoObjects : public PartObjects {
protected:
    // The inherited bench already exists when this runs. A restart() in one of these tests would
    // lose the tables again, so none of them calls it.
    void SetUp() override
    {
        LgeoTables tables;
        // The second argument is 1 for 3039 alone, and that is the element whose declaration gains
        // a "_slope" version below; the others stop at plain and clear.
        tables.elements = {numberedElement(973, 0, "lg_973"), numberedElement(3001, 0, "lg_3001"),
                           numberedElement(3039, 1, "lg_3039"), numberedElement(3626, 0, "lg_3626")};
        tables.patterns = {{"3626p01", "3626p01"}, {"973p01", "973p01"}};
        bench->useLgeo(tables);
    }

    // Builds the expected include block. The "#ifndef" on the object name keeps an element file
    // from being read twice, while a pattern file is included without such a guard. QUAL = 0 skips
    // both. An empty file name means the object name with ".inc" added.
    static std::string includes(const std::string& name, const std::string& pattern = "",
                                const std::string& file = "")
    {
        return std::string(lgeoVersionOpen) + "#if (QUAL > 0)\n\t#ifndef (" + name + ")\n\t\t#include \"" +
               (file.empty() ? name + ".inc" : file) + "\"\n\t#end\n" +
               (pattern.empty() ? "" : "\t#include \"patterns/" + pattern + ".inc\"\n") + "#end\n" + lgeoVersionClose;
    }
};

// The library object replaces the file's own geometry, so the triangle never appears in the text,
// but the comment is repeated in both versions. Each version has its own quality box, because a
// model may refer to either one.
TEST_F(LgeoObjects, PartFromPartsHasPlainAndClearVersionsInItsQualityBox)
{
    PartEntry& brick = part("3001.dat");
    brick.fromParts = true;
    brick.box = {{-40, -4, -20}, {40, 24, 20}};
    LineList(brick).comment("Brick  2 x  4").triangle(16, {triangleP, triangleQ, triangleR});

    EXPECT_EQ(declare(brick), includes("lg_3001") +
                                  "#declare _3001_dot_dat = #if (QUAL = 0) box { <-40,-4,-20>, <40,24,20> } #else "
                                  "object {\n// Brick  2 x  4\n\tlg_3001\n" +
                                  lgeoPlacement +
                                  "}\n#end\n"
                                  "#declare _3001_dot_dat_clear = #if (QUAL = 0) box { <-40,-4,-20>, <40,24,20> } "
                                  "#else object {\n// Brick  2 x  4\n\tlg_3001_clear\n" +
                                  lgeoPlacement + "}\n#end\n\n");
    EXPECT_EQ(declaredCounts(bench->writer, brick).objects, 1);
    EXPECT_EQ(declaredCounts(bench->writer, brick).nonStudObjects, 1);
    EXPECT_EQ(declaredCounts(bench->writer, brick).frameLevelObjects, 1);
    EXPECT_FALSE(brick.hasSlope);
    EXPECT_EQ(bench->writer.counters.fromPartsCount, 1);
    // Counts library objects used for files built from parts. The slope element in the next test
    // is not marked as such and leaves the counter at 0.
    EXPECT_EQ(bench->writer.counters.lgeoPartCount, 1);
}

TEST_F(LgeoObjects, SlopeElementAddsItsSlopeDeclaration)
{
    PartEntry& slope = part("3039.dat");
    EXPECT_EQ(declare(slope), includes("lg_3039") + "#declare _3039_dot_dat = object {\n\tlg_3039\n" + lgeoPlacement +
                                  "}\n#declare _3039_dot_dat_clear = object {\n\tlg_3039_clear\n" + lgeoPlacement +
                                  "}\n#if (QUAL > 0)\n#declare _3039_dot_dat_slope = object {\n\tlg_3039_slope\n" +
                                  lgeoPlacement + "}\n#end\n\n");
    // The flag stays false although a "_slope" version was declared. For library elements the
    // slope is known from the table, and references find it there without the flag.
    EXPECT_FALSE(slope.hasSlope);
    EXPECT_EQ(bench->writer.counters.lgeoPartCount, 0);
}

// The part number names the element and the suffix its pattern, so 3626p01 becomes lg_3626 with
// lg_3626p01 laid over it, and two objects require a union. The clear version uses a clear base
// but the same pattern object. The head's pattern is given a texture and the torso's is not.
TEST_F(LgeoObjects, PatternPartsAddTheirPatternObject)
{
    PartEntry& head = part("3626p01.dat");
    LineList(head).comment("Minifig Head with Standard Grin");
    PartEntry& torso = part("973p01.dat");

    EXPECT_EQ(declare(head), includes("lg_3626", "3626p01") +
                                 "#declare _3626p01_dot_dat = union {\n// Minifig Head with Standard Grin\n"
                                 "\tobject { lg_3626 }\n\tobject { lg_3626p01 texture {lg_black} }\n" +
                                 lgeoPlacement +
                                 "}\n#declare _3626p01_dot_dat_clear = union {\n// Minifig Head with Standard Grin\n"
                                 "\tobject { lg_3626_clear }\n\tobject { lg_3626p01 texture {lg_black} }\n" +
                                 lgeoPlacement + "}\n\n");
    std::string before = bench->scene.text();
    EXPECT_EQ(declare(torso).substr(before.size()),
              includes("lg_973", "973p01") + "#declare _973p01_dot_dat = union {\n\tobject { lg_973 }\n"
                                             "\tobject { lg_973p01 }\n" +
                  lgeoPlacement +
                  "}\n#declare _973p01_dot_dat_clear = union {\n\tobject { lg_973_clear }\n\tobject { lg_973p01 }\n" +
                  lgeoPlacement + "}\n\n");
}

// POV-Ray finds include files only in the letter case they have on disk.
TEST_F(LgeoObjects, ListedElementIsIncludedAsSpelledOnDiskAndWearsNoBorrowedPattern)
{
    // Here the name, pattern suffix included, is a library element in its own right, with the file
    // name spelled as the expected include must repeat it.
    LgeoElement listed = listedElement("3626bp01", 0, "lg_3626bp01", "lg_3626bp01.INC");
    listed.include = IncludeCheck::Usable;
    bench->lgeo.elements.push_back(listed);
    // A matching pattern is offered on purpose. The element already includes its decoration, so
    // the declaration must stay a single object without a pattern include.
    bench->lgeo.patterns.push_back({"3626bp01", "3626bp01"});
    PartEntry& head = part("3626bp01.dat");

    EXPECT_EQ(declare(head), includes("lg_3626bp01", "", "lg_3626bp01.INC") +
                                 "#declare _3626bp01_dot_dat = object {\n\tlg_3626bp01\n" + lgeoPlacement +
                                 "}\n#declare _3626bp01_dot_dat_clear = object {\n\tlg_3626bp01_clear\n" +
                                 lgeoPlacement + "}\n\n");
}

// Mends for faulty library files: a clear part without a clear version of its
// own is the plain object, and a file guarded by another part's name gets
// that name forgotten first, so that it declares its object.
TEST_F(LgeoObjects, ElementWithoutClearVersionOrWithAForeignGuard)
{
    LgeoElement head = listedElement("3626bp01", 0, "lg_3626bp01", "lg_3626bp01.inc");
    head.include = IncludeCheck::Usable;
    // Without a clear version, "_clear" is still declared, so references to it resolve, but with
    // the plain object inside.
    head.hasClearVersion = false;
    // The undef stands inside the "#ifndef" and before the include, so the other name is dropped
    // just when the file is about to be read.
    head.foreignGuard = "lg_3626b";
    bench->lgeo.elements.push_back(head);

    EXPECT_EQ(declare(part("3626bp01.dat")),
              std::string(lgeoVersionOpen) +
                  "#if (QUAL > 0)\n\t#ifndef (lg_3626bp01)\n\t\t#ifdef (lg_3626b) #undef lg_3626b #end\n"
                  "\t\t#include \"lg_3626bp01.inc\"\n\t#end\n#end\n" +
                  lgeoVersionClose + "#declare _3626bp01_dot_dat = object {\n\tlg_3626bp01\n" + lgeoPlacement +
                  "}\n#declare _3626bp01_dot_dat_clear = object {\n\tlg_3626bp01\n" + lgeoPlacement + "}\n\n");
}

TEST_F(LgeoObjects, TransparentReferenceToASlopeElementMergesClearAndSlopeVersions)
{
    // hasSlope is not set, so the slope version below comes from the element table. The box of 40
    // by 24 by 40 has its centre at y = 12 and z = 10, hence the shifts 12*0.01/24 = 0.01/2 and
    // 10*0.01/40 = 0.01/4.
    PartEntry& slope = declared("3039.dat", 1, 1, 1, {{-20, 0, -10}, {20, 24, 30}});
    PartEntry& model = part("model.ldr");
    LineList(model).ref(36, slope, test::translation(0, -24, 0));

    const std::string shrink = "matrix <1-0.01/40,0,0,0,1-0.01/24,0,0,0,1-0.01/40,0,0.01/2,0.01/4>\n";
    // A merge drops the surfaces inside, which would show through a transparent colour in a union.
    // With QUAL = 0 the slope object is gone and one object is left, so the keyword changes too.
    // The gap is a fixed 0.01 instead of SW, and it is applied although the reference does not
    // have the unit determinant flag.
    EXPECT_EQ(declare(model),
              "#declare model_dot_ldr = union {\n"
              "\t#if (QUAL > 0) merge #else object #end {\n"
              "\t\tobject {\n"
              "\t\t\t_3039_dot_dat_clear\n"
              "\t\t\t" + shrink +
              "\t\t\tmatrix <1,0,0,0,1,0,0,0,1,0,-24,0>\n"
              "\t\t\t#if (version >= 3.1) material #else texture #end { Color36 }\n"
              "\t\t}\n"
              "\t\t#if (QUAL > 0)\n"
              "\t\t\tobject {\n"
              "\t\t\t\t_3039_dot_dat_slope\n"
              "\t\t\t\t" + shrink +
              "\t\t\t\tmatrix <1,0,0,0,1,0,0,0,1,0,-24,0>\n"
              "\t\t\t\t#if (version >= 3.1) material #else texture #end { Color36_slope }\n"
              "\t\t\t}\n"
              "\t\t#end\n"
              "\t}\n"
              "}\n\n");
    EXPECT_FALSE(model.hasSlope);
}

// The list's T flag, not the colour's own kind, picks the "_clear" version
// and its seam; a colour the list lacks keeps its own kind.
TEST_F(LgeoObjects, ColourListDecidesWhichReferencesAreClear)
{
    // The list is set against the colours' own kinds: 4 is flagged T and 36 is flagged S. Colour
    // 33 is absent and shows the fallback.
    bench->lgeo.colors = {{4, "lg_red", "T"}, {36, "lg_clear_red", "S"}};
    PartEntry& brick = declared("3001.dat", 1, 1, 1, {{-40, -4, -20}, {40, 24, 20}});
    PartEntry& model = part("model.ldr");
    LineList(model).ref(4, brick, test::translation(0, 0, 0)).ref(36, brick, test::translation(0, 0, 0))
        .ref(33, brick, test::translation(0, 0, 0));

    // The part of a clear placement that colours 4 and 33 share: the "_clear" name and the 0.01
    // seam, with 10*0.01/28 written as 0.01/2.8. Colour 36 has neither, because its flag is not T.
    const std::string clear = "\tobject {\n"
                              "\t\t_3001_dot_dat_clear\n"
                              "\t\tmatrix <1-0.01/80,0,0,0,1-0.01/28,0,0,0,1-0.01/40,0,0.01/2.8,0>\n"
                              "\t\tmatrix <1,0,0,0,1,0,0,0,1,0,0,0>\n";
    EXPECT_EQ(declare(model), "#declare model_dot_ldr = union {\n" + clear +
                                  "\t\t#if (version >= 3.1) material #else texture #end { Color4 }\n"
                                  "\t}\n"
                                  "\tobject {\n"
                                  "\t\t_3001_dot_dat\n"
                                  "\t\tmatrix <1,0,0,0,1,0,0,0,1,0,0,0>\n"
                                  "\t\t#if (version >= 3.1) material #else texture #end { Color36 }\n"
                                  "\t}\n" +
                                  clear +
                                  "\t\t#if (version >= 3.1) material #else texture #end { Color33 }\n"
                                  "\t}\n"
                                  "}\n\n");
}

// Both references have the unit determinant flag, yet with LGEO the opaque placements get no seam
// matrix. The slope element inherits its colour, so its slope version moves to a declaration of
// the model, while the brick in colour 4 has none to contribute.
TEST_F(LgeoObjects, InheritedColourReferenceToASlopeElementGivesTheModelASlopeVersion)
{
    PartEntry& slope = declared("3039.dat", 1, 1, 1, {{-20, 0, -10}, {20, 24, 30}});
    PartEntry& brick = declared("3001.dat", 1, 1, 1, {{-40, -4, -20}, {40, 24, 20}});
    PartEntry& model = part("model.ldr");
    LineList(model).ref(16, slope, test::translation(0, 0, 0), true).ref(4, brick, test::translation(0, 24, 0), true);

    EXPECT_EQ(declare(model),
              "#declare model_dot_ldr = union {\n"
              "\tobject {\n"
              "\t\t_3039_dot_dat\n"
              "\t\tmatrix <1,0,0,0,1,0,0,0,1,0,0,0>\n"
              "\t}\n"
              "\tobject {\n"
              "\t\t_3001_dot_dat\n"
              "\t\tmatrix <1,0,0,0,1,0,0,0,1,0,24,0>\n"
              "\t\t" + color4 + "\n"
              "\t}\n"
              "}\n\n"
              "#if (QUAL > 0)\n"
              "#declare model_dot_ldr_slope = object {\n"
              "\tobject { _3039_dot_dat_slope matrix <1,0,0,0,1,0,0,0,1,0,0,0> }\n"
              "}\n#end\n\n");
    EXPECT_TRUE(model.hasSlope);
}

TEST_F(LgeoObjects, PartsFromPartsThatLgeoLacksAreNamedOnStandardOutput)
{
    PartEntry& described = part("3002.dat");
    described.fromParts = true;
    LineList(described).comment("Brick  2 x  3").triangle(16, {triangleP, triangleQ, triangleR});
    PartEntry& bare = part("3003.dat");
    bare.fromParts = true;
    LineList(bare).triangle(16, {triangleP, triangleQ, triangleR});
    PartEntry& model = part("model.ldr");
    LineList(model).comment("Not a part").triangle(16, {triangleP, triangleQ, triangleR});

    declare(described);
    declare(bare);
    declare(model);
    // The first comment of a file serves as its description. A file without one still gets its
    // name and the separating blank. The model is not built from parts, so it is neither named nor
    // counted.
    EXPECT_EQ(bench->console.text(), "Not in LGEO: 3002.dat Brick  2 x  3\nNot in LGEO: 3003.dat \n");
    EXPECT_EQ(bench->writer.counters.fromPartsCount, 2);
    EXPECT_EQ(bench->writer.counters.lgeoPartCount, 0);
}

// The index is the position in the list ENDPOV, IFPOV, IFNOTPOV, ELSEPOV, and -1 means an ordinary
// comment. The match is exact: another letter case, a doubled or missing blank or a trailing one
// is enough to fail it.
TEST(MetaCommandIndex, RecognisesTheFourWordsExactly)
{
    const struct {
        const char* text;
        int index;
    } cases[] = {
        {"QUARN ENDPOV", 0},   {"QUARN IFPOV", 1},    {"QUARN IFNOTPOV", 2}, {"QUARN ELSEPOV", 3},
        {"QUARN ifpov", -1},   {"QUARN  IFPOV", -1},  {"QUARNIFPOV", -1},    {"QUARN IFPOV ", -1},
        {"quarn IFPOV", -1},   {"QUARN ", -1},        {"STEP", -1},          {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(metaCommandIndex(c.text), c.index) << '"' << c.text << '"';
}

}  // namespace
