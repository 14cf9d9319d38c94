// The checks and repairs every line gets before it is stored.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "base/vector.h"
#include "ldraw/diagnostics.h"

class ColorLookup;
struct LineRecord;

// The coplanarity figures of quadrilaterals that check mode can ask for.
struct QuadLimits {
    float determinantLimit = 0;  // 0: off
    float distanceLimit = 0;     // 0: off
    bool listQuadDistances = false;
};

// What the checks of one line report into, at a warning level of their
// own: the files below a checked file are checked silently.
struct LineChecks {
    const QuadLimits& limits;
    const ColorLookup& colors;
    Reports& reports;
    int16_t warningLevel;

    void report(int level, ReportKind kind, std::string_view text) const;
    void reportFormatted(int level, ReportKind kind, const char* format, ...) const
        __attribute__((format(printf, 4, 5)));
    // The pieces before, value as "%g" writes it, after: without the cost of printf.
    void reportNumber(int level, ReportKind kind, std::initializer_list<std::string_view> before, double value,
                      std::string_view after) const;
};

enum class LineVerdict { Keep, Drop };

// The line may have been repaired when it is kept. name: the normalised
// sub-file name of a type-1 line. Whether a line is identical to another,
// the reader tells when it stores the line (see duplicate_index.h).
LineVerdict checkLine(const LineChecks& checks, LineRecord& line, std::string_view name);

bool isFlatPrimitive(std::string_view name);

// Four times the squared area of the triangle a b c, never negative.
float collinearity(const Vec3& a, const Vec3& b, const Vec3& c);
// x, y and z exactly equal; inline, since the checks compare every pair of
// a face's corners.
inline bool sameVertex(const Vec3& a, const Vec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
