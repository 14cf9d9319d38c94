/*
 * Feeds text to the reader through a temporary stdio file and turns the records linked to the
 * entry back into text that a test can compare.
 */
#include "support/reader_fixture.h"

#include <cstdio>

#include "support/test_support.h"

namespace test {

ReadOutcome readText(Run& run, PartEntry& entry, const std::string& text, const char* referencedBy, bool isTop)
{
    FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    // Writing leaves the position at the end, so the reader would find nothing without this.
    std::rewind(file);
    StdoutCapture capture;
    int status = ::readFile(run, file, entry, referencedBy, isTop);
    return {status, capture.take()};
}

std::string storedLines(const PartEntry& entry)
{
    std::string text;
    for (const LineRecord* line = entry.lines; line; line = line->next) {
        text += std::to_string(line->type);
        if (line->type == 0)
            text += std::string(" ") + line->text;
        else
            text += " " + std::to_string(line->color);
        if (line->type == 1)
            text += " " + line->part->name;
        text += "\n";
    }
    return text;
}

void enterCheckMode(Run& run)
{
    run.options.checkMode = true;
    // Bits 1 to 5 are set: 2 + 4 + 8 + 16 + 32 = 62. Bit 0 stays clear.
    run.options.keptLineTypes = 62;
    run.diagnostics.warningLevel = 1;
}

}  // namespace test
