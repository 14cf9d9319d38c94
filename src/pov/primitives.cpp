/*
 * Maps a primitive's file name to an equivalent POV-Ray solid, with its bounding box and object
 * count, and writes that solid's text. A lookup tries a fixed table of named primitives first,
 * with the folders taken off the name, and then the grammar of names, which yields a shape instead
 * of a ready text. The writer tells the two apart by whether namedText is set, so an equivalent
 * goes from lookup to writing as it is. The LGEO studs are a separate table, searched by the exact
 * name.
 */
#include "pov/primitives.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "pov/primitive_solids.h"
#include "pov/scene_output.h"

namespace {

constexpr int16_t aliasRow = -1;

struct PrimitiveRow {
    std::string_view name;  // compared with every file's name: its length is known
    // For stud.dat, 27 is the cylinder and the 26 objects of QnLogo.
    int16_t povObjectCount;  // aliasRow: povText names the row it stands for
    Vec3 boxMin;
    Vec3 boxMax;
    // In the stud tubes the inner cylinder runs 0.01 past both ends of the outer one (0.01 to
    // -4.01 against 0 to -4): end faces in the same plane would leave it open whether the hole is
    // closed there.
    const char* povText;
};

// Searched in this order.
constexpr PrimitiveRow primitiveTable[] = {
    {"stud.dat", 27, {-6, -4, -6}, {6, 0, 6},
     "\n"
     "#if (QUAL <= 2)\n"
     "cylinder { <0,0,0>, <0,-4,0>, 6 }\n"
     "#else\n"
     "union {\n"
     "\tcylinder { <0,0,0>, <0,-4,0>, 6 }\n"
     "\tobject { QnLogo translate <0,-4,0> }\n"
     "}\n"
     "#end"},
    {"stud2.dat", 1, {-6, -4, -6}, {6, 0, 6},
     "difference {\n"
     "\tcylinder { <0,0,0>, <0,-4,0>, 6 }\n"
     "\tcylinder { <0,0.01,0>, <0,-4.01,0>, 4 }\n"
     "}"},
    {"stud3.dat", 1, {-4, -4, -4}, {4, 0, 4},
     "cylinder { <0,0,0>, <0,-4,0>, 4 }"},
    {"stud4.dat", 1, {-8, -4, -8}, {8, 0, 8},
     "difference {\n"
     "\tcylinder { <0,0,0>, <0,-4,0>, 8 }\n"
     "\tcylinder { <0,0.01,0>, <0,-4.01,0>, 6 }\n"
     "}"},
    {"peghole.dat", 2, {-8, 0, -8}, {8, 2, 8},
     "union {\n"
     "\tcylinder { <0,0,0>, <0,2,0>, 8 open }\n"
     "\t#if (version >= 3.1)\n"
     "\t\tdisc { <0,2,0>, <0,1,0>, 8, 6 }\n"
     "\t#else\n"
     "\t\tdifference {\n"
     "\t\t\tcylinder { <0,1.999,0>, <0,2.001,0>, 8 }\n"
     "\t\t\tcylinder { <0,1,0>, <0,3,0>, 6 }\n"
     "\t\t}\n"
     "\t#end\n"
     "}"},
    {"stud4a.dat", aliasRow, {}, {}, "stud4.dat"},
    {"stud2a.dat", aliasRow, {}, {}, "stud2.dat"},
    {"box.dat", 1, {-1, -1, -1}, {1, 1, 1},
     "box { <-1,-1,-1>, <1,1,1> }"},
    {"4-8sphe.dat", 1, {-1, 0, -1}, {1, 1, 1},
     "sphere { <0,0,0>, 1 clipped_by { box { <-1,0,-1>, <2,2,2> } } }"},
    {"stud3a.dat", aliasRow, {}, {}, "stud3.dat"},
    {"2-8sphe.dat", 1, {-1, 0, 0}, {1, 1, 1},
     "sphere { <0,0,0>, 1 clipped_by { box { <-1,0,0>, <2,2,2> } } }"},
    {"8-8sphe.dat", 1, {-1, -1, -1}, {1, 1, 1},
     "sphere { <0,0,0>, 1 }"},
    {"axle.dat", 1, {-6, 0, -6}, {6, 1, 6},
     "intersection {\n"
     "\tcylinder { <0,0,0>, <0,1,0>, 6 }\n"
     "\tunion {\n"
     "\t\tbox { <-7,-1,-2>, <7,2,2> }\n"
     "\t\tbox { <-2,-1,-7>, <2,2,7> }\n"
     "\t}\n"
     "}"},
    {"1-8sphe.dat", 1, {0, 0, 0}, {1, 1, 1},
     "sphere { <0,0,0>, 1 clipped_by { box { <0,0,0>, <2,2,2> } } }"},
};

struct LgeoStud {
    const char* name;
    const char* text;
};

constexpr LgeoStud lgeoStuds[] = {
    {"stud.dat", "lg_knob"},
    {"stud2.dat", "lg_tech_knob"},
    {"stud4.dat", "lg_plate_cylinder scale <1,1,-1> translate <0,0,LG_PLATE_INNER_HEIGHT>"},
};

PrimitiveEquivalent fromRow(const PrimitiveRow& row)
{
    PrimitiveEquivalent equivalent;
    equivalent.name = row.name;
    equivalent.povObjectCount = row.povObjectCount;
    equivalent.box = {row.boxMin, row.boxMax};
    equivalent.namedText = row.povText;
    return equivalent;
}

const PrimitiveRow* findRow(std::string_view name)
{
    for (const PrimitiveRow& row : primitiveTable) {
        if (name != row.name)
            continue;
        // The second search gives an alias the name, box and count of its target, so stud4a.dat
        // yields the row of stud4.dat and its own empty box is never used. The target must be in
        // this table, and aliases must not lead back to one another, or the search would not end.
        if (row.povObjectCount == aliasRow)
            return findRow(row.povText);
        return &row;
    }
    return nullptr;
}

}  // namespace

std::optional<PrimitiveEquivalent> findPrimitive(const char* name)
{
    // Most files of a model are no primitive; every primitive is a .dat file.
    static_assert(std::ranges::all_of(primitiveTable, [](const PrimitiveRow& row) { return row.name.ends_with(".dat"); }));
    if (!std::string_view(name).ends_with(".dat"))
        return std::nullopt;
    // High-resolution and fast-drawn primitives live in numbered folders of
    // P, such as 48\; a named one is the same in every folder.
    int segments = 0;
    if (const PrimitiveRow* row = findRow(withoutFolders(name, segments)))
        return fromRow(*row);
    // Unlike the table, the grammar gets the name with its folders.
    std::optional<PrimitiveShape> shape = shapeOfName(name);
    // An adapter ring fits the grammar but has no solid; isAdapterRing tells it from a name that
    // is no primitive at all.
    if (!shape || shape->family == ShapeFamily::AdapterRing)
        return std::nullopt;
    PrimitiveEquivalent equivalent;
    equivalent.name = name;
    equivalent.povObjectCount = 1;
    equivalent.box = shapeBox(*shape);
    equivalent.shape = *shape;
    return equivalent;
}

void writePrimitiveText(SceneOutput& out, const PrimitiveEquivalent& equivalent)
{
    if (equivalent.namedText)
        out.put(equivalent.namedText);
    else
        writeShape(out, equivalent.shape);
}

bool isAdapterRing(const char* name)
{
    std::optional<PrimitiveShape> shape = shapeOfName(name);
    return shape && shape->family == ShapeFamily::AdapterRing;
}

// Resolves neither folders nor aliases: stud4a.dat gives null here, while the name findPrimitive
// returns for it, stud4.dat, is found.
const char* lgeoStudText(const char* name)
{
    for (const LgeoStud& stud : lgeoStuds)
        if (std::strcmp(stud.name, name) == 0)
            return stud.text;
    return nullptr;
}

void printPrimitiveList(FILE* out)
{
    // Aliases are listed under their own names. The precision bounds each print by the view's
    // length, as "%s" alone would rely on a closing null.
    for (const PrimitiveRow& row : primitiveTable)
        std::fprintf(out, "%.*s\n", int(row.name.size()), row.name.data());
    printShapePatterns(out);
    // The same in a numbered folder of P.
    std::fputs("N\\...\n", out);
}
