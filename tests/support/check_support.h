// Line records as the reader builds them, and the line the checks report
// about, for the tests of the checks.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "ldraw/diagnostics.h"
#include "ldraw/part_table.h"

namespace test {

// Type 1 takes the numbers of its LDraw line (x y z a b c d e f g h i) and
// holds them as a placement; types 2 to 5 take their vertices, three numbers
// each, with w left at 0.
LineRecord lineRecord(int type, int32_t color, std::initializer_list<float> numbers);

// Puts the reader at line 7 of "test.dat", whose text is "the line", with the
// warning level at 2.
void placeAtTestLine(Diagnostics& diagnostics);
// What a report about that line prints.
std::string warningLine(const std::string& message);
std::string skippingLine(const std::string& message);

}  // namespace test
