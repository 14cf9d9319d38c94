/*
 * Tests whether a stored read still fits the file and palette, and copies such a read into the
 * run's own entry. The test has to come first, since the copying looks at neither result, path nor
 * palette.
 */
#include "ldraw/read_ahead.h"

#include <cstdio>

#include "ldraw/diagnostics.h"

bool standsFor(const ReadAhead& ahead, const FoundFile& found, const Palette& palette)
{
    return ahead.result == ReadResult::Complete && ahead.path == found.path &&
           ahead.paletteGeneration == palette.generation();
}

ReadResult adoptReadAhead(ReadingContext& context, ReadAhead& ahead, PartEntry& entry)
{
    Diagnostics& diagnostics = context.diagnostics;
    diagnostics.fileName = entry.name;
    diagnostics.lineNumber = ahead.effects.lineCount;
    diagnostics.fileMessages += ahead.messages;
    std::fwrite(ahead.shown.data(), 1, ahead.shown.size(), diagnostics.out);
    // appendLine only adds, so lines the entry already held would otherwise stay in front.
    releaseLines(entry);
    // A check keeps no comments: the lines need no texts of their own.
    for (const LineRecord& line : ahead.parts.model().lines) {
        // A copy, because part points into the table of ahead and is exchanged here; a placement
        // for which findOrAdd gives null is left out.
        LineRecord taken = line;
        // The run's entry of the name, as the read would have registered it.
        if (line.type == 1 && !(taken.part = context.parts.findOrAdd(line.part->name, diagnostics)))
            continue;
        if (!appendLine(entry, taken, {})) {
            diagnostics.printOutOfMemoryAtLine();
            return ReadResult::OutOfMemory;
        }
    }
    for (const UsedColor& used : ahead.usedColors.records)
        if (!registerColor(context.usedColors, used.color, diagnostics))
            return ReadResult::OutOfMemory;
    context.marks.titleSeen = ahead.titleSeen;
    context.marks.authorSeen = ahead.authorSeen;
    // Set only at the end: a return for want of memory leaves the flag as it was, though entry may
    // hold some lines by then.
    entry.read = true;
    return ReadResult::Complete;
}
