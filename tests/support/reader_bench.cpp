/*
 * Sets up a whole reader whose reports go to memory and drives it in two steps: readFile parses
 * the lines, then applyRead puts the result into the entry. Both steps may print, and the caller
 * gets that text along with the outcome.
 */
#include "support/reader_bench.h"

#include "ldraw/line_source.h"

namespace test {

// Members are built in the order they are declared, so context, the last, receives pieces that
// already exist.
ReaderBench::ReaderBench()
    : search{std::string(), std::string(), lookup},
      context{settings, diagnostics, search, parts, palette, usedColors, lights, marks}
{
    diagnostics.out = printed.file();
}

PartEntry& ReaderBench::entry(std::string_view name)
{
    PartEntry* found = parts.findOrAdd(name, diagnostics);
    if (!found)
        throw std::runtime_error("the part table refused " + std::string(name));
    return *found;
}

ReadOutcome ReaderBench::read(PartEntry& entry, const std::string& text, const char* referencedBy, bool isTop)
{
    BlockLines lines(text);
    return readFrom(entry, lines, referencedBy, isTop);
}

ReadOutcome ReaderBench::readFrom(PartEntry& entry, LineSource& lines, const char* referencedBy, bool isTop)
{
    FileRead read = readFile(settings, context.lookups(), marks.scratch, {entry.name, referencedBy, isTop}, lines);
    // Applied before output() is called, so that the returned text includes what this step prints.
    bool complete = applyRead(context, std::move(read), entry);
    return {complete, output()};
}

void ReaderBench::enterCheckMode()
{
    settings.checking = true;
    settings.keptLineTypes = 62;
    settings.storedLineTypes = 2;
    settings.warningLevel = 1;
}

std::string storedLines(const PartEntry& entry)
{
    std::string text;
    for (const LineRecord& line : entry.lines) {
        text += std::to_string(line.type);
        if (line.type == 0)
            text += " " + entry.commentOf(line);
        else
            text += " " + std::to_string(line.color);
        // Only a type 1 record is asked for its part, whose name is added after the colour.
        if (line.type == 1)
            text += " " + line.part->name;
        text += "\n";
    }
    return text;
}

}  // namespace test
