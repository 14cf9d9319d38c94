#include "pov/primitives.h"

#include <cstring>

namespace {

constexpr int16_t aliasRow = -1;

struct PrimitiveRow {
    const char* name;
    int16_t povObjectCount;  // aliasRow: povText names the row it stands for
    Vec3 boxMin;
    Vec3 boxMax;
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
    {"stud6.dat", 1, {-6, -4, -6}, {6, 0, 6},
     "intersection {\n"
     "\tdifference {\n"
     "\t\tcylinder { <0,0,0>, <0,-4,0>, 6 }\n"
     "\t\tcylinder { <0,0.01,0>, <0,-4.01,0>, 4 }\n"
     "\t}\n"
     "\tcylinder { <-10,0.01,-10>, <-10,-4.01,-10>, 20 open}\n"
     "}"},
    {"4-4cyli.dat", 1, {-1, 0, -1}, {1, 1, 1},
     "cylinder { <0,0,0>, <0,1,0>, 1 open }"},
    {"2-4cyli.dat", 1, {-1, 0, 0}, {1, 1, 1},
     "cylinder { <0,0,0>, <0,1,0>, 1 open clipped_by { box { <-2,-1,0>,<2,2,2> } } }"},
    {"1-4cyli.dat", 1, {0, 0, 0}, {1, 1, 1},
     "cylinder { <0,0,0>, <0,1,0>, 1 open clipped_by { box { <0,-1,0>,<2,2,2> } } }"},
    {"4-4disc.dat", 1, {-1, 0, -1}, {1, 0, 1},
     "#if (version >= 3.1)\n"
     "\tdisc { <0,0,0>, <0,1,0>, 1 }\n"
     "#else\n"
     "\tcylinder { <0,-0.001,0>, <0,0.001,0>, 1 }\n"
     "#end"},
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
    {"1-4disc.dat", 1, {0, 0, 0}, {1, 0, 1},
     "#if (version >= 3.1)\n"
     "\tdisc {\n"
     "\t\t<0,0,0>, <0,1,0>, 1\n"
     "\t\tclipped_by { box { <0,-1,0>, <2,1,2> } }\n"
     "\t}\n"
     "#else\n"
     "\tcylinder {\n"
     "\t\t<0,-0.001,0>, <0,0.001,0>, 1\n"
     "\t\tclipped_by { box { <0,-1,0>, <2,1,2> } }\n"
     "\t}\n"
     "#end"},
    {"4-4ndis.dat", 1, {-1, 0, -1}, {1, 0, 1},
     "#if (version >= 3.1)\n"
     "\tdisc {\n"
     "\t\t<0,0,0>, <0,1,0>, 2, 1\n"
     "\t\tclipped_by { box { <-1,-1,-1>, <1,1,1> } }\n"
     "\t}\n"
     "#else\n"
     "\tdifference {\n"
     "\t\tbox { <-1,-0.001,-1>, <1,0.001,1> }\n"
     "\t\tcylinder { <0,-1,0>, <0,1,0>, 1 }\n"
     "\t}\n"
     "#end"},
    {"2-4disc.dat", 1, {-1, 0, 0}, {1, 0, 1},
     "#if (version >= 3.1)\n"
     "\tdisc {\n"
     "\t\t<0,0,0>, <0,1,0>, 1\n"
     "\t\tclipped_by { box { <-2,-1,0>, <2,1,2> } }\n"
     "\t}\n"
     "#else\n"
     "\tcylinder {\n"
     "\t\t<0,-0.001,0>, <0,0.001,0>, 1\n"
     "\t\tclipped_by { box { <-2,-1,0>, <2,1,2> } }\n"
     "\t}\n"
     "#end"},
    {"2-4ndis.dat", 1, {-1, 0, 0}, {1, 0, 1},
     "#if (version >= 3.1)\n"
     "\tdisc {\n"
     "\t\t<0,0,0>, <0,1,0>, 2, 1\n"
     "\t\tclipped_by { box { <-1,-1,0>, <1,1,1> } }\n"
     "\t}\n"
     "#else\n"
     "\tdifference {\n"
     "\t\tbox { <-1,-0.001,0>, <1,0.001,1> }\n"
     "\t\tcylinder { <0,-1,0>, <0,1,0>, 1 }\n"
     "\t}\n"
     "#end"},
    {"1-4ndis.dat", 1, {0, 0, 0}, {1, 0, 1},
     "#if (version >= 3.1)\n"
     "\tdisc {\n"
     "\t\t<0,0,0>, <0,1,0>, 2, 1\n"
     "\t\tclipped_by { box { <0,-1,0>, <1,1,1> } }\n"
     "\t}\n"
     "#else\n"
     "\tdifference {\n"
     "\t\tbox { <0,-0.001,0>, <1,0.001,1> }\n"
     "\t\tcylinder { <0,-1,0>, <0,1,0>, 1 }\n"
     "\t}\n"
     "#end"},
    {"1-4cyls.dat", 1, {0, 0, 0}, {1, 1, 1},
     "cylinder { <0,0,0>, <0,1,0>, 1 open\n"
     "\tclipped_by { plane { <-1,0,-1>,-O7071 } plane { <1,1,0>,O7071 } } }"},
    {"1-4cyls2.dat", 1, {-1, 0, 0}, {0, 1, 1},
     "cylinder { <0,0,0>, <0,1,0>, 1 open\n"
     "\tclipped_by { plane { <1,0,-1>,-O7071 } plane { <1,1,0>,0 } } }"},
    {"2-4cyls.dat", 1, {-1, 0, 0}, {1, 2, 1},
     "cylinder { <0,0,0>, <0,2,0>, 1 open\n"
     "\tclipped_by { plane { <0,0,-1>,0 } plane { <1,1,0>,O7071 } } }"},
    {"3-8cyls.dat", 1, {-0.7071f, 0, 0}, {1, 1.7071f, 1},
     "cylinder { <0,0,0>, <0,2,0>, 1 open clipped_by {\n"
     "\tplane { <-O7071,0,-1-O7071>,-1/sqrt(4+sqrt(8)) }\n"
     "\tplane { <1,1,0>,O7071 }\n"
     "} }"},
    {"stud4a.dat", aliasRow, {}, {}, "stud4.dat"},
    {"1-8cyli.dat", 1, {0.7071f, 0, 0}, {1, 1, 0.7071f},
     "cylinder {\n"
     "\t<0,0,0>, <0,1,0>, 1 open\n"
     "\tclipped_by { box { <O7071,0,0>, <1,1,O7071> } }\n"
     "}"},
    {"stud2a.dat", aliasRow, {}, {}, "stud2.dat"},
    {"box.dat", 1, {-1, -1, -1}, {1, 1, 1},
     "box { <-1,-1,-1>, <1,1,1> }"},
    {"4-8sphe.dat", 1, {-1, 0, -1}, {1, 1, 1},
     "sphere { <0,0,0>, 1 clipped_by { box { <-1,0,-1>, <2,2,2> } } }"},
    {"3-4cyli.dat", 1, {-1, 0, -1}, {1, 1, 1},
     "cylinder {\n"
     "\t<0,0,0>, <0,1,0>, 1 open\n"
     "\tclipped_by { plane { <1,0,-1>, O7071 } }\n"
     "}"},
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
    {"1-8disc.dat", 1, {0, 0, 0}, {1, 0, 0.7071f},
     "#if (version >= 3.1)\n"
     "\tdisc {\n"
     "\t\t<0,0,0>, <0,1,0>, 1\n"
     "\t\tclipped_by { plane { <0,0,-1>,0 } plane { <-1,0,1>,0 } }\n"
     "\t}\n"
     "#else\n"
     "\tcylinder {\n"
     "\t\t<0,-0.001,0>, <0,0.001,0>, 1\n"
     "\t\tclipped_by { plane { <0,0,-1>,0 } plane { <-1,0,1>,0 } }\n"
     "\t}\n"
     "#end"},
    {"1-8sphe.dat", 1, {0, 0, 0}, {1, 1, 1},
     "sphere { <0,0,0>, 1 clipped_by { box { <0,0,0>, <2,2,2> } } }"},
    {"4-4con1.dat", 1, {-2, 0, -2}, {2, 1, 2},
     "cone { <0,0,0>, 2, <0,1,0>, 1 open }"},
    {"4-4con12.dat", aliasRow, {}, {}, "4-4con1.dat"},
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

// Wide enough that n + 2 cannot overflow for any n that "%d" reads.
using Radius = long long;

PrimitiveEquivalent generated(const char* name, const BoundingBox& box, const char* text)
{
    PrimitiveEquivalent equivalent;
    equivalent.name = name;
    equivalent.povObjectCount = 1;
    equivalent.box = box;
    equivalent.povText = text;
    return equivalent;
}

// Every text below is well under this.
using GeneratedText = char[768];

PrimitiveEquivalent ring(const char* name, Radius n)
{
    GeneratedText text;
    std::snprintf(text, sizeof text,
                  "#if (version >= 3.1)\n"
                  "\tdisc { <0,0,0>, <0,1,0>, %lld, %lld }\n"
                  "#else\n"
                  "\tdifference {\n"
                  "\t\tcylinder { <0,-0.001,0>, <0,0.001,0>, %lld }\n"
                  "\t\tcylinder { <0,-0.002,0>, <0,0.002,0>, %lld }\n"
                  "\t}\n"
                  "#end",
                  n + 1, n, n + 1, n);
    float r = float(n + 1);
    return generated(name, {{-r, 0, -r}, {r, 0, r}}, text);
}

// The quarter ring is clipped at x = 0, the half ring at x = -(n + 2).
PrimitiveEquivalent fractionRing(const char* name, Radius n, bool half)
{
    char clipMinX[24] = "0";
    if (half)
        std::snprintf(clipMinX, sizeof clipMinX, "-%lld", n + 2);
    GeneratedText text;
    std::snprintf(text, sizeof text,
                  "#if (version >= 3.1)\n"
                  "\tdisc {\n"
                  "\t\t<0,0,0>, <0,1,0>, %lld, %lld\n"
                  "\t\tclipped_by { box { <%s,-1,0>, <%lld,1,%lld> } }\n"
                  "\t}\n"
                  "#else\n"
                  "\tdifference {\n"
                  "\t\tcylinder { <0,-0.001,0>, <0,0.001,0>, %lld }\n"
                  "\t\tcylinder { <0,-0.002,0>, <0,0.002,0>, %lld }\n"
                  "\t\tclipped_by { box { <%s,-0.01,0>, <%lld,0.01,%lld> } }\n"
                  "\t}\n"
                  "#end",
                  n + 1, n, clipMinX, n + 2, n + 2, n + 1, n, clipMinX, n + 2, n + 2);
    float r = float(n + 1);
    return generated(name, {{half ? -r : 0, 0, 0}, {r, 0, r}}, text);
}

PrimitiveEquivalent quarterCone(const char* name, Radius n)
{
    GeneratedText text;
    std::snprintf(text, sizeof text,
                  "cone { <0,0,0>, %lld, <0,1,0>, %lld open clipped_by { box { <0,-1,0>,<%lld,2,%lld> } } }",
                  n + 1, n, n + 2, n + 2);
    float r = float(n + 1);
    return generated(name, {{0, 0, 0}, {r, 1, r}}, text);
}

PrimitiveEquivalent fromRow(const PrimitiveRow& row)
{
    PrimitiveEquivalent equivalent;
    equivalent.name = row.name;
    equivalent.povObjectCount = row.povObjectCount;
    equivalent.box = {row.boxMin, row.boxMax};
    equivalent.povText = row.povText;
    return equivalent;
}

// The patterns end in "%1[t]": it succeeds exactly when "%[t]" does (one
// letter t at least) and cannot overrun its buffer.
bool matchesRing(const char* name, int& n)
{
    char t[2];
    return std::sscanf(name, "ring%d.da%1[t]", &n, t) == 2 || std::sscanf(name, "rin%d.da%1[t]", &n, t) == 2;
}

bool matchesFractionRing(const char* name, int& a, int& b, int& n)
{
    char t[2];
    return std::sscanf(name, "%d-%dring%d.da%1[t]", &a, &b, &n, t) == 4 ||
           std::sscanf(name, "%d-%drin%d.da%1[t]", &a, &b, &n, t) == 4;
}

bool matchesFractionCone(const char* name, int& a, int& b, int& n)
{
    char t[2];
    return std::sscanf(name, "%d-%dcon%d.da%1[t]", &a, &b, &n, t) == 4;
}

}  // namespace

std::optional<PrimitiveEquivalent> findPrimitive(const char* name)
{
    for (const PrimitiveRow& row : primitiveTable) {
        if (std::strcmp(row.name, name) != 0)
            continue;
        if (row.povObjectCount == aliasRow)
            return findPrimitive(row.povText);
        return fromRow(row);
    }

    int a = 0, b = 0, n = 0;
    if (matchesRing(name, n))
        return ring(name, n);
    if (matchesFractionRing(name, a, b, n)) {
        if (a == 1 && b == 4)
            return fractionRing(name, n, false);
        if (a == 2 && b == 4)
            return fractionRing(name, n, true);
    }
    if (matchesFractionCone(name, a, b, n) && a == 1 && b == 4)
        return quarterCone(name, n);

    // High-resolution primitives live in numbered folders of P, such as 48\.
    const char* rest = name;
    while (*rest >= '0' && *rest <= '9')
        ++rest;
    if (*rest == '\\')
        return findPrimitive(rest + 1);
    return std::nullopt;
}

const char* lgeoStudText(const char* name)
{
    for (const LgeoStud& stud : lgeoStuds)
        if (std::strcmp(stud.name, name) == 0)
            return stud.text;
    return nullptr;
}

void printPrimitiveList(FILE* out)
{
    for (const PrimitiveRow& row : primitiveTable)
        std::fprintf(out, "%s\n", row.name);
    std::fputs("ringN.dat\nrinN.dat\n1-4ringN.dat\n1-4rinN.dat\n2-4ringN.dat\n2-4rinN.dat\n1-4conN.dat\n", out);
}
