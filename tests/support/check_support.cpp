/*
 * Builds line records from plain lists of numbers and turns kept reports into text that a test can
 * compare. The bench's constructor fixes the file name, line number and line text that the two
 * expected-line functions spell out again, so these must change together.
 */
#include "support/check_support.h"


namespace test {

LineRecord lineRecord(int type, int32_t color, std::initializer_list<float> numbers)
{
    LineRecord line;
    line.type = int16_t(type);
    line.color = color;
    const float* n = numbers.begin();
    if (type == 1 && numbers.size() == 12) {
        // The list opens with the position, which goes to row 3; the matrix follows, so row 1
        // takes n[6], n[7] and n[8].
        for (int r = 0; r < 3; ++r)
            line.m.row[r] = {n[3 + 3 * r], n[4 + 3 * r], n[5 + 3 * r]};
        line.m.row[3] = {n[0], n[1], n[2]};
        return line;
    }
    for (size_t i = 0; i + 2 < numbers.size() && i / 3 < 4; i += 3)
        line.m.row[i / 3] = {n[i], n[i + 1], n[i + 2]};
    return line;
}

CheckBench::CheckBench()
{
    reports.fileName = "test.dat";
    reports.lineNumber = 7;
    reports.line = "the line";
}

std::string shownReports(Reports& reports)
{
    MemoryFile printed;
    Diagnostics diagnostics;
    diagnostics.out = printed.file();
    diagnostics.show(reports.fileName, reports);
    reports.records.clear();
    reports.texts.clear();
    return printed.take();
}

std::string warningLine(const std::string& message)
{
    return "WARNING \"test.dat\" Line 7: " + message + ": the line\n";
}

std::string skippingLine(const std::string& message)
{
    return "SKIPPING \"test.dat\" Line 7: " + message + ": the line\n";
}

}  // namespace test
