// Line records as the reader builds them, and the line the checks report
// about, for the tests of the checks.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "ldraw/colors.h"
#include "ldraw/diagnostics.h"
#include "ldraw/line_check.h"
#include "support/test_support.h"
#include "ldraw/part_table.h"

namespace test {

// Type 1 takes the numbers of its LDraw line (x y z a b c d e f g h i) and
// holds them as a placement; types 2 to 5 take their vertices, three numbers
// each, with w left at 0.
LineRecord lineRecord(int type, int32_t color, std::initializer_list<float> numbers);

// The checks of one line, reporting about line 7 of "test.dat", whose text
// is "the line", into memory, at the warning level that the test sets (2
// unless it changes it).
// The reports kept so far, as a run shows them; they are gone then.
std::string shownReports(Reports& reports);

struct CheckBench {
    CheckBench();
    LineChecks checks() { return {limits, palette, reports, warningLevel}; }
    // The reports kept since the last call, as a run shows them.
    std::string output() { return shownReports(reports); }

    QuadLimits limits;
    Palette palette;
    Reports reports;
    int16_t warningLevel = 2;
};
// What a report about that line prints.
std::string warningLine(const std::string& message);
std::string skippingLine(const std::string& message);

}  // namespace test
