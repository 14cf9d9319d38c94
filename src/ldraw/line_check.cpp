/*
 * Decides for each parsed line whether it may be stored, repairing in place what it can. checkLine
 * judges the shape by line type first and the colour only of lines that survive, so a dropped line
 * raises no colour report and the shape checks see the colour as written. Findings go through the
 * LineChecks methods, which discard those above the warning level; the verdicts do not depend on
 * that level. The name matters only for placements, where it tells whether a singular matrix may
 * be repaired.
 */
#include "ldraw/line_check.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/number_text.h"
#include "ldraw/colors.h"
#include "ldraw/part_table.h"
#include "ldraw/quad_check.h"

// Bounds a squared cross product, so its length must reach about 0.01: sides of 0.1 and 0.05 at a
// right angle give 0.005, squared 0.000025, and count as collinear.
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

// isspace() of the C locale, as "%d" skips it.
static bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// What "%d" reads at the start of name: the rest after the integer, or false.
static bool matchInteger(std::string_view& name)
{
    size_t p = 0;
    while (p < name.size() && isSpace(name[p]))
        ++p;
    if (p < name.size() && (name[p] == '+' || name[p] == '-'))
        ++p;
    if (p == name.size() || !isDigit(name[p]))
        return false;
    while (p < name.size() && isDigit(name[p]))
        ++p;
    name.remove_prefix(p);
    return true;
}

// Walks both texts together: under "%d-%dring%d.da%[t]" the name "4-4ring2.dat" gives up 4, "-",
// 4, "ring", 2 and ".da", then needs a t. name is the function's own view, so the caller can try
// the next pattern from the start.
static bool matchesPattern(std::string_view name, std::string_view pattern)
{
    while (!pattern.empty()) {
        if (pattern.starts_with("%d")) {
            if (!matchInteger(name))
                return false;
            pattern.remove_prefix(2);
        } else if (pattern.starts_with("%[t]")) {
            // The t is tested but not taken from name, which suffices because "%[t]" stands last
            // in each pattern.
            if (!name.starts_with('t'))
                return false;
            pattern.remove_prefix(4);
        } else {
            if (name.empty() || name.front() != pattern.front())
                return false;
            name.remove_prefix(1);
            pattern.remove_prefix(1);
        }
    }
    return true;
}

static bool isFlatPrimitiveFile(std::string_view name)
{
    for (const char* flat : flatPrimitiveNames)
        if (name == flat)
            return true;
    for (const char* pattern : flatPrimitivePatterns)
        if (matchesPattern(name, pattern))
            return true;
    return false;
}

bool isFlatPrimitive(std::string_view name)
{
    // Directory prefixes made of digits (48\, 8\) are passed over.
    for (;;) {
        // Tried before a prefix is removed, since a primitive's own name may start with digits:
        // "48\4-4edge.dat" fails at the "\", loses "48\" and then matches as "4-4edge.dat".
        if (isFlatPrimitiveFile(name))
            return true;
        size_t digits = 0;
        while (digits < name.size() && isDigit(name[digits]))
            ++digits;
        if (digits == name.size() || name[digits] != '\\')
            return false;
        name.remove_prefix(digits + 1);
    }
}

float collinearity(const Vec3& a, const Vec3& b, const Vec3& c)
{
    Vec3 ac, bc, normal;
    subtract(ac, a, c);
    subtract(bc, b, c);
    cross(normal, ac, bc);
    // The cross product is as long as twice the triangle's area, hence the factor four once
    // squared; coinciding points give 0.
    float value = float(dot(normal, normal));
    return value < 0 ? -value : value;
}

static float placementDeterminant(const LineGeometry& m)
{
    return float(determinant3(m.row[0], m.row[1], m.row[2]));
}

static bool isZeroRow(const Vec3& row)
{
    return row.x == 0.0f && row.y == 0.0f && row.z == 0.0f;
}

// A singular placement of a flat primitive gets 1.0 where a zero row or the
// zero Y column leaves a thickness of nothing.
static LineVerdict checkPlacement(const LineChecks& checks, LineRecord& line, std::string_view name)
{
    Vec3* row = line.m.row;
    float d = placementDeterminant(line.m);
    // Only an exact zero counts as singular; a nearly flat matrix passes unchanged.
    if (d != 0.0f)
        return LineVerdict::Keep;
    if (!isFlatPrimitive(name)) {
        checks.report(0, ReportKind::Skipping, "Singular matrix");
        return LineVerdict::Drop;
    }
    for (int i = 0; i < 3; ++i) {
        if (!isZeroRow(row[i]))
            continue;
        // Rows (1,0,0), (0,0,0), (0,0,1) become the identity here and the line is kept. Two zero
        // rows both become (0,1,0), so the determinant stays 0 and the line is dropped below.
        row[i].y = 1.0f;
        d = placementDeterminant(line.m);
        if (d != 0.0f) {
            checks.reportFormatted(2, ReportKind::Warning, "Row %d all zeros", i);
            break;
        }
    }
    // Holds only if no row was all zeros, since the loop above would have set a y. The 1.0 values
    // accumulate: with (0,0,1), (1,0,0), (1,0,0) the first leaves the determinant at 0 and the
    // second makes it nonzero.
    if (d == 0.0f && row[0].y == 0.0f && row[1].y == 0.0f && row[2].y == 0.0f) {
        for (int i = 0; i < 3; ++i) {
            row[i].y = 1.0f;
            d = placementDeterminant(line.m);
            if (d != 0.0f) {
                checks.report(2, ReportKind::Warning, "Y column all zeros");
                break;
            }
        }
    }
    if (d == 0.0f) {
        checks.report(0, ReportKind::Skipping, "Singular matrix (unfixable)");
        return LineVerdict::Drop;
    }
    return LineVerdict::Keep;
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
    // Runs before checkColor turns 24 into 16, so a degenerate face written with 24 is dropped.
    return line.color != mainColor;
}

static LineVerdict checkTriangleCorners(const LineChecks& checks, const LineRecord& line)
{
    const Vec3* p = line.m.row;
    float c = collinearity(p[0], p[1], p[2]);
    if (c >= collinearityLimit)
        return LineVerdict::Keep;
    checks.reportNumber(1, ReportKind::Warning, {"Collinear vertices ("}, double(c), ")");
    return dropsFace(line) ? LineVerdict::Drop : LineVerdict::Keep;
}

static LineVerdict checkQuadCorners(const LineChecks& checks, LineRecord& line)
{
    static const char* const triples[] = {"012", "013", "023", "123"};
    const Vec3* p = line.m.row;
    for (const char* triple : triples) {
        // Each digit is a corner index, and the same text names the corners in the report.
        float c = collinearity(p[triple[0] - '0'], p[triple[1] - '0'], p[triple[2] - '0']);
        if (c < collinearityLimit) {
            checks.reportNumber(1, ReportKind::Warning, {"Collinear vertices ", triple, " ("}, double(c), ")");
            // A face in the main colour goes on, so it may report several triples and still
            // reaches checkQuadShape.
            if (dropsFace(line))
                return LineVerdict::Drop;
        }
    }
    checkQuadShape(checks, line);
    return LineVerdict::Keep;
}

// A triangle or quadrilateral with identical vertices skips the other checks
// of its corners.
static LineVerdict checkFace(const LineChecks& checks, LineRecord& line, int corners)
{
    if (hasIdenticalVertices(line, corners)) {
        checks.report(1, ReportKind::Warning, "Identical vertices");
        return dropsFace(line) ? LineVerdict::Drop : LineVerdict::Keep;
    }
    return corners == 3 ? checkTriangleCorners(checks, line) : checkQuadCorners(checks, line);
}

static LineVerdict checkShape(const LineChecks& checks, LineRecord& line, std::string_view name)
{
    const Vec3* p = line.m.row;
    switch (line.type) {
    case 1:
        return checkPlacement(checks, line, name);
    case 2:
        if (sameVertex(p[0], p[1]))
            checks.report(1, ReportKind::Warning, "Identical vertices");
        return LineVerdict::Keep;
    case 3:
    case 4:
        // For these two types the type number is also the number of corners.
        return checkFace(checks, line, line.type);
    case 5:
        // p[0] and p[1] are the ends, p[2] and p[3] the control points. If either pair coincides
        // the line is dropped whatever its colour, while a type 2 line without length is only
        // reported.
        if (sameVertex(p[0], p[1]) || sameVertex(p[2], p[3])) {
            checks.report(1, ReportKind::Warning, "Identical vertices");
            return LineVerdict::Drop;
        }
        return LineVerdict::Keep;
    default:
        return LineVerdict::Keep;
    }
}

static bool isEdgeLine(const LineRecord& line)
{
    return line.type == 2 || line.type == 5;
}

static void checkColor(const LineChecks& checks, LineRecord& line)
{
    if (line.color == mainColor) {
        if (isEdgeLine(line))
            checks.report(1, ReportKind::Warning, "Lines should not use color 16");
    } else if (line.color == edgeColor) {
        // Edge lines keep 24; on other types it is replaced, so the stored line takes the main
        // colour instead.
        if (!isEdgeLine(line)) {
            checks.report(0, ReportKind::Warning, "Color 24 illegal for this line type, using 16");
            line.color = mainColor;
        }
    } else if (!checks.colors.knows(line.color)) {
        checks.report(0, ReportKind::Warning, "Unknown color, using 7");
        line.color = fallbackColor;
    }
}

void LineChecks::report(int level, ReportKind kind, std::string_view text) const
{
    // The levels used here start at 0, so a negative warning level silences them all.
    if (level <= warningLevel)
        reports.keepCheck(level, kind, text);
}

void LineChecks::reportNumber(int level, ReportKind kind, std::initializer_list<std::string_view> before,
                              double value, std::string_view after) const
{
    if (level > warningLevel)
        return;
    // As printf's "%g" writes it, within the 199 characters of a formatted report.
    char text[199];
    size_t size = 0;
    auto append = [&](std::string_view part) {
        // size never exceeds the buffer, so the subtraction cannot wrap; what does not fit is cut
        // off, and a full buffer takes nothing more.
        const size_t taken = std::min(part.size(), sizeof text - size);
        std::memcpy(text + size, part.data(), taken);
        size += taken;
    };
    // The pieces "Collinear vertices ", "012" and " (" with 0.000025 and ")" give "Collinear
    // vertices 012 (2.5e-05)".
    for (std::string_view piece : before)
        append(piece);
    char number[kGeneralTextRoom];
    append(std::string_view(number, writeGeneral(number, value)));
    append(after);
    reports.keepCheck(level, kind, std::string_view(text, size));
}

void LineChecks::reportFormatted(int level, ReportKind kind, const char* format, ...) const
{
    if (level > warningLevel)
        return;
    char text[200];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 199 characters and the NUL, the length reportNumber keeps to as well.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    reports.keepCheck(level, kind, text);
}

LineVerdict checkLine(const LineChecks& checks, LineRecord& line, std::string_view name)
{
    if (line.type == 0)
        return LineVerdict::Keep;
    // A dropped placement may already carry 1.0 values from repairs that failed, so the caller
    // must not store it.
    if (checkShape(checks, line, name) == LineVerdict::Drop)
        return LineVerdict::Drop;
    checkColor(checks, line);
    return LineVerdict::Keep;
}
