#include "ldraw/read_ahead.h"

#include <cstdio>

#include "ldraw/diagnostics.h"
#include "ldraw/file_search.h"
#include "ldraw/light_list.h"
#include "ldraw/line_source.h"
#include "ldraw/resolution.h"

AheadReader::AheadReader(const ReadingSettings& settings, const Palette& palette, int16_t warningLevel)
    : settings_(settings), palette_(palette), warningLevel_(warningLevel)
{
}

std::unique_ptr<ReadAhead> AheadReader::read(const std::string& path)
{
    auto ahead = std::make_unique<ReadAhead>();
    ahead->path = path;
    ahead->paletteGeneration = palette_.generation();
    uint64_t size;
    // Anything but a regular file could keep the thread waiting.
    if (!platform::isRegularFile(path, size))
        return ahead;
    platform::FileDescriptor file = platform::openForReading(path);
    platform::MemoryStream shown;
    if (!file || !shown.file())
        return ahead;

    Diagnostics diagnostics;
    diagnostics.out = shown.file();
    diagnostics.warningLevel = warningLevel_;
    FileSearch search{{}, {}, lookup_};
    LightList lights;
    ReadingContext context{settings_, diagnostics, search, ahead->parts, palette_, ahead->usedColors, lights, marks_};
    context.apart = true;
    if (!setModel(context, path))
        return ahead;
    BlockLines lines(file.get(), &ahead->bytes, size);
    ahead->result = readLines(context, lines, ahead->parts.model(), nullptr, true, &ahead->effects);
    ahead->titleSeen = marks_.titleSeen;
    ahead->authorSeen = marks_.authorSeen;
    ahead->messages = diagnostics.fileMessages;
    if (!shown.close(ahead->shown))
        ahead->result = ReadResult::NeedsRun;
    return ahead;
}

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
    releaseLines(entry);
    const PartEntry& model = ahead.parts.model();
    for (const LineRecord& line : model.lines) {
        LineRecord taken = line;
        // The run's entry of the name, as the read would have registered it.
        if (line.type == 1 && !(taken.part = context.parts.findOrAdd(line.part->name, diagnostics)))
            continue;
        if (!appendLine(entry, taken, line.type == 0 ? std::string_view(model.commentOf(line)) : std::string_view())) {
            diagnostics.printMessageFormatted("Out of memory in \"%s\" line %u", diagnostics.fileName.c_str(),
                                              unsigned(diagnostics.lineNumber));
            return ReadResult::OutOfMemory;
        }
    }
    for (const UsedColor& used : ahead.usedColors.records)
        if (!registerColor(context.usedColors, used.color, diagnostics))
            return ReadResult::OutOfMemory;
    context.marks.titleSeen = ahead.titleSeen;
    context.marks.authorSeen = ahead.authorSeen;
    entry.read = true;
    return ReadResult::Complete;
}
