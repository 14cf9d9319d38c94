/*
 * Recognises the comment lines that open or close a transform block and turns the numbers of an
 * opening line into a placement. scanNumbers stores them as if they were a full matrix,
 * translation first, so the numbers of the shorter commands land in slots that are not theirs;
 * parseTransformMeta then rearranges them by kind.
 */
#include "ldraw/transform_meta.h"

#include <cmath>

#include "ldraw/diagnostics.h"
#include "ldraw/line_scan.h"
#include "ldraw/part_table.h"

// Both tables are indexed by kind - 1 and must keep the order of BlockKind.
static const char* const keywords[] = {"TRANSLATE", "ROTATE", "SCALE", "TRANSFORM"};
// How many numbers follow the keyword of each kind.
static const int numberCounts[] = {3, 4, 1, 12};

const char* blockKeyword(int kind)
{
    return keywords[kind - 1];
}

static BlockKind keywordKind(std::string_view word)
{
    for (int kind = TransformBlock; kind >= TranslateBlock; --kind)
        if (word == keywords[kind - 1])
            return BlockKind(kind);
    return NoBlock;
}

// Up to twelve numbers after the keyword: translation x y z, then a..i by
// rows. A number that is not finite ends them.
static int scanNumbers(ScanCursor cursor, LineGeometry& m)
{
    float* targets[12] = {&m.row[3].x, &m.row[3].y, &m.row[3].z, &m.row[0].x, &m.row[0].y, &m.row[0].z,
                          &m.row[1].x, &m.row[1].y, &m.row[1].z, &m.row[2].x, &m.row[2].y, &m.row[2].z};
    int count = 0;
    while (count < 12 && cursor.readFloat(targets[count]) && std::isfinite(*targets[count]))
        ++count;
    return count;
}

// Right-handed rotation by the angle in the translation's x about the axis
// held in the rest of the translation and a.
static void buildRotation(Reports& reports, LineGeometry& m)
{
    float angle = float(m.row[3].x * 3.141592653589793 / 180);
    float cs = float(std::cos(angle));
    float sn = float(std::sin(angle));
    float t = float(1 - cs);
    // Copied out first, because the rows that hold the axis are overwritten below.
    Vec3 axis{m.row[3].y, m.row[3].z, m.row[0].x};
    if (normalize(axis, axis) != 0)
        reports.report(0, ReportKind::Warning, "Zero vector");
    double x = axis.x, y = axis.y, z = axis.z;
    // ROTATE 90 0 1 0 has cs 0, sn 1 and t 1, which gives the rows 0 0 1, 0 1 0 and -1 0 0, but
    // for rounding.
    m.row[0] = {float(t * x * x + cs), float(t * x * y - sn * z), float(t * x * z + sn * y)};
    m.row[1] = {float(t * x * y + sn * z), float(t * y * y + cs), float(t * y * z - sn * x)};
    m.row[2] = {float(t * x * z - sn * y), float(t * y * z + sn * x), float(t * z * z + cs)};
    // The angle and part of the axis still stand here and would shift the block.
    m.row[3] = {};
}

BlockLine parseTransformMeta(const char* line, Reports& reports, LineRecord& record)
{
    if (record.type != 0)
        return {};
    ScanCursor cursor(line);
    std::string_view word;
    if (!cursor.readInt(nullptr) || !cursor.readWord(&word))
        return {};
    BlockKind kind = keywordKind(word);
    if (kind == NoBlock)
        return {};
    // Kept because the test for END reads one word further, and that word may be the first number.
    const ScanCursor afterKeyword = cursor;
    std::string_view second;
    if (cursor.readWord(&second) && second == "END")
        return {BlockLine::Closes, kind};

    // TRANSLATE and SCALE set only the diagonal below, so the other slots must come from a fresh
    // record.
    record = LineRecord();
    LineGeometry& m = record.m;
    // The count must match exactly: TRANSLATE with two or four numbers is refused.
    if (scanNumbers(afterKeyword, m) != numberCounts[kind - 1]) {
        reports.report(0, ReportKind::Skipping, "Illegal syntax");
        return {};
    }
    switch (kind) {
    case TranslateBlock:
        m.row[0].x = m.row[1].y = m.row[2].z = 1;
        break;
    case RotateBlock:
        buildRotation(reports, m);
        break;
    case ScaleBlock:
        // SCALE 2 has left its 2 in the translation's x; it moves to the diagonal and is then
        // cleared there.
        m.row[0].x = m.row[1].y = m.row[2].z = m.row[3].x;
        m.row[3].x = 0;
        break;
    default:
        break;
    }
    return {BlockLine::Opens, kind};
}
