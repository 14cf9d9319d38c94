#include "ldraw/line_check.h"

#include <cctype>
#include <cstring>

#include "driver/run_options.h"
#include "ldraw/duplicate_index.h"
#include "ldraw/quad_check.h"
#include "ldraw/colors.h"
#include "ldraw/diagnostics.h"
#include "ldraw/part_table.h"

static const double collinearityLimit = 0.0001;
static const int32_t mainColor = 16;
static const int32_t edgeColor = 24;
static const int32_t fallbackColor = 7;

static const char* const flatPrimitiveNames[] = {"axlehol2.dat", "axlehol3.dat", "rect.dat"};

// Read as scanf reads them: "%d" an optional sign and digits, "%[t]" a run of
// t (what follows it is not looked at), anything else literally.
static const char* const flatPrimitivePatterns[] = {
    "ring%d.da%[t]",   "rin%d.da%[t]",    "%d-%dring%d.da%[t]", "%d-%drin%d.da%[t]",
    "%d-%ddisc.da%[t]", "%d-%dndis.da%[t]", "%d-%dedge.da%[t]",
};

static bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The end of the integer that "%d" reads at p, or null.
static const char* matchInteger(const char* p)
{
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    if (*p == '+' || *p == '-')
        ++p;
    if (!isDigit(*p))
        return nullptr;
    while (isDigit(*p))
        ++p;
    return p;
}

static bool matchesPattern(const char* name, const char* pattern)
{
    while (*pattern != '\0') {
        if (std::strncmp(pattern, "%d", 2) == 0) {
            name = matchInteger(name);
            if (!name)
                return false;
            pattern += 2;
        } else if (std::strncmp(pattern, "%[t]", 4) == 0) {
            if (*name != 't')
                return false;
            pattern += 4;
        } else if (*name++ != *pattern++) {
            return false;
        }
    }
    return true;
}

static bool isFlatPrimitiveFile(const char* name)
{
    for (const char* flat : flatPrimitiveNames)
        if (std::strcmp(name, flat) == 0)
            return true;
    for (const char* pattern : flatPrimitivePatterns)
        if (matchesPattern(name, pattern))
            return true;
    return false;
}

bool isFlatPrimitive(const char* name)
{
    // Directory prefixes made of digits (48\, 8\) are passed over.
    for (;;) {
        if (isFlatPrimitiveFile(name))
            return true;
        while (isDigit(*name))
            ++name;
        if (*name != '\\')
            return false;
        ++name;
    }
}

float collinearity(const Vec3& a, const Vec3& b, const Vec3& c)
{
    Vec3 ac, bc, normal;
    subtract(ac, a, c);
    subtract(bc, b, c);
    cross(normal, ac, bc);
    float value = float(dot(normal, normal));
    return value < 0 ? -value : value;
}

bool sameVertex(const Vec3& a, const Vec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

static float placementDeterminant(const Transform& m)
{
    return float(determinant3(m));
}

static bool isZeroRow(const Vec4& row)
{
    return row.x == 0.0f && row.y == 0.0f && row.z == 0.0f;
}

// A singular placement of a flat primitive gets 1.0 where a zero row or the
// zero Y column leaves a thickness of nothing. 0 keep, 1 drop.
static int checkPlacement(const Diagnostics& diagnostics, LineRecord& line, const char* name)
{
    Vec4* row = line.m.row;
    float d = placementDeterminant(line.m);
    if (d != 0.0f)
        return 0;
    if (!isFlatPrimitive(name)) {
        report(diagnostics, 0, Skipping, "Singular matrix");
        return 1;
    }
    for (int i = 0; i < 3; ++i) {
        if (!isZeroRow(row[i]))
            continue;
        row[i].y = 1.0f;
        d = placementDeterminant(line.m);
        if (d != 0.0f) {
            reportFormatted(diagnostics, 2, Warning, "Row %d all zeros", i);
            break;
        }
    }
    if (d == 0.0f && row[0].y == 0.0f && row[1].y == 0.0f && row[2].y == 0.0f) {
        for (int i = 0; i < 3; ++i) {
            row[i].y = 1.0f;
            d = placementDeterminant(line.m);
            if (d != 0.0f) {
                report(diagnostics, 2, Warning, "Y column all zeros");
                break;
            }
        }
    }
    if (d == 0.0f) {
        report(diagnostics, 0, Skipping, "Singular matrix (unfixable)");
        return 1;
    }
    return 0;
}

static void markPoints(LineRecord& line, int count)
{
    for (int i = 0; i < count; ++i)
        line.m.row[i].w = 1.0f;
}

static bool hasIdenticalVertices(const LineRecord& line, int count)
{
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (sameVertex(line.m.row[i], line.m.row[j]))
                return true;
    return false;
}

// A face in the main colour is kept whatever its shape, since the placing
// line may give it one.
static bool dropsFace(const LineRecord& line)
{
    return line.color != mainColor;
}

// 0 keep, 1 drop.
static int checkTriangleCorners(const Diagnostics& diagnostics, const LineRecord& line)
{
    const Vec4* p = line.m.row;
    float c = collinearity(p[0], p[1], p[2]);
    if (c >= collinearityLimit)
        return 0;
    reportFormatted(diagnostics, 1, Warning, "Collinear vertices (%g)", double(c));
    return dropsFace(line) ? 1 : 0;
}

static int checkQuadCorners(const RunOptions& options, const Diagnostics& diagnostics, LineRecord& line)
{
    static const char* const triples[] = {"012", "013", "023", "123"};
    const Vec4* p = line.m.row;
    for (const char* triple : triples) {
        float c = collinearity(p[triple[0] - '0'], p[triple[1] - '0'], p[triple[2] - '0']);
        if (c < collinearityLimit) {
            reportFormatted(diagnostics, 1, Warning, "Collinear vertices %s (%g)", triple, double(c));
            if (dropsFace(line))
                return 1;
        }
    }
    checkQuadShape(options, diagnostics, line);
    return 0;
}

// A triangle or quadrilateral with identical vertices skips the other checks
// of its corners. 0 keep, 1 drop.
static int checkFace(const RunOptions& options, const Diagnostics& diagnostics, LineRecord& line, int corners)
{
    if (hasIdenticalVertices(line, corners)) {
        report(diagnostics, 1, Warning, "Identical vertices");
        if (dropsFace(line))
            return 1;
    } else if (corners == 3 ? checkTriangleCorners(diagnostics, line) : checkQuadCorners(options, diagnostics, line)) {
        return 1;
    }
    markPoints(line, corners);
    return 0;
}

// 0 keep, 1 drop.
static int checkShape(const RunOptions& options, const Diagnostics& diagnostics, LineRecord& line, const char* name)
{
    const Vec4* p = line.m.row;
    switch (line.type) {
    case 1:
        return checkPlacement(diagnostics, line, name);
    case 2:
        if (sameVertex(p[0], p[1]))
            report(diagnostics, 1, Warning, "Identical vertices");
        markPoints(line, 2);
        return 0;
    case 3:
    case 4:
        return checkFace(options, diagnostics, line, line.type);
    case 5:
        if (sameVertex(p[0], p[1]) || sameVertex(p[2], p[3])) {
            report(diagnostics, 1, Warning, "Identical vertices");
            return 1;
        }
        markPoints(line, 4);
        return 0;
    default:
        return 0;
    }
}

static bool isEdgeLine(const LineRecord& line)
{
    return line.type == 2 || line.type == 5;
}

static void checkColor(const Diagnostics& diagnostics, LineRecord& line)
{
    if (line.color == mainColor) {
        if (isEdgeLine(line))
            report(diagnostics, 1, Warning, "Lines should not use color 16");
    } else if (line.color == edgeColor) {
        if (!isEdgeLine(line)) {
            report(diagnostics, 0, Warning, "Color 24 illegal for this line type, using 16");
            line.color = mainColor;
        }
    } else if (colorToRgb(line.color, nullptr, nullptr) < 0) {
        report(diagnostics, 0, Warning, "Unknown color, using 7");
        line.color = fallbackColor;
    }
}

int checkLine(const RunOptions& options, const Diagnostics& diagnostics, LineRecord& line, const char* name,
              const PartEntry& file, const DuplicateIndex* duplicates)
{
    if (line.type == 0)
        return 0;
    if (checkShape(options, diagnostics, line, name) != 0)
        return 1;
    checkColor(diagnostics, line);
    if (duplicates && diagnostics.warningLevel >= 1)
        for (int n = countIdenticalLines(*duplicates, file, line, name); n > 0; --n)
            report(diagnostics, 1, Warning, "Identical to a previous line");
    return 0;
}
