#include "ldraw/resolution.h"

#include <vector>

#include "ldraw/diagnostics.h"
#include "ldraw/extent.h"
#include "ldraw/file_memory.h"
#include "ldraw/line_parser.h"
#include "ldraw/line_source.h"
#include "ldraw/part_table.h"
#include "ldraw/read_ahead.h"
#include "ldraw/reading_context.h"

namespace {

// Settled without lines: nothing to read, walk, box or declare again.
void settleEmpty(PartEntry& entry)
{
    entry.empty = true;
    entry.read = true;
    entry.resolved = true;
    entry.resolving = false;
}

// A read through the check's memory of the files: a replay of what a read
// below another did, or a read of the bytes kept, or of the file, which the
// memory is told about.
ReadResult readRemembered(ReadingContext& context, const FoundFile& found, PartEntry& entry, bool isTop,
                          const char* referencedBy)
{
    FileMemory& memory = *context.files;
    if (!isTop)
        if (const SubFileEffects* effects = memory.effects(found.path))
            return replayLines(context, *effects, entry);
    SubFileEffects effects;
    std::string bytes;
    ReadResult result;
    if (const std::string* kept = memory.bytes(found.path)) {
        BlockLines lines(*kept);
        result = readLines(context, lines, entry, referencedBy, isTop, &effects);
    } else {
        try {
            bytes.reserve(found.size);  // as the file was when found; the copy grows if it grew since
        } catch (const std::bad_alloc&) {
        }
        BlockLines lines(found.file.get(), &bytes, found.size);
        result = readLines(context, lines, entry, referencedBy, isTop, &effects);
    }
    if (result == ReadResult::Complete)
        memory.remember(found.path, isTop, std::move(effects), std::move(bytes));
    return result;
}

// Whether the checked model's read ahead stands for the file its search
// finds; found then names that file, which need not be opened.
bool readAheadStands(ReadingContext& context, const PartEntry& entry, std::optional<FoundFile>& found)
{
    if (!context.ahead)
        return false;
    found = locatePartFile(context.search, entry.name);
    if (found && standsFor(*context.ahead, *found, context.palette))
        return true;
    found.reset();
    return false;
}

ReadResult takeReadAhead(ReadingContext& context, const FoundFile& found, PartEntry& entry)
{
    ReadAhead& ahead = *context.ahead;
    ReadResult result = adoptReadAhead(context, ahead, entry);
    if (result == ReadResult::Complete && context.files) {
        context.files->remember(found.path, true, std::move(ahead.effects), std::move(ahead.bytes));
        for (FileBelow& below : ahead.filesBelow)
            context.files->remember(below.path, false, std::move(below.effects), {});
    }
    return result;
}

// Reads an entry that is not in memory yet, from the file found for it or
// from the one the search finds.
bool readPart(ReadingContext& context, WalkClient& client, PartEntry& entry, bool isTop, const char* referencedBy,
              std::optional<FoundFile>& found)
{
    const bool readAhead = isTop && !found && readAheadStands(context, entry, found);
    if (!found && context.files)
        found = context.files->foundBefore(context.search, entry.name, isTop);
    if (!found) {
        found = openPartFile(context.search, entry.name);
        if (found && found->readable && context.files)
            context.files->rememberFound(context.search, entry.name, *found);
    }
    if (!found || !found->readable) {
        if (found)
            context.diagnostics.printMessageFormatted("Cannot read '%s'", found->path.c_str());
        else
            context.diagnostics.printMessageFormatted("Could not find %s referenced by %s", entry.name.c_str(),
                                                      referencedBy ? referencedBy : "*");
        settleEmpty(entry);
        client.fileUnread(entry, UnreadReason::NotFound);
        return false;
    }
    entry.fromPrimitives = found->place == LibraryPlace::P;
    entry.fromParts = found->place == LibraryPlace::Parts;
    ReadResult result;
    if (readAhead) {
        result = takeReadAhead(context, *found, entry);
    } else if (context.files) {
        result = readRemembered(context, *found, entry, isTop, referencedBy);
    } else {
        BlockLines lines(found->file.get(), nullptr, found->size);
        result = readLines(context, lines, entry, referencedBy, isTop);
    }
    found.reset();
    if (result == ReadResult::OutOfMemory) {
        settleEmpty(entry);
        client.fileUnread(entry, UnreadReason::OutOfMemory);
        return false;
    }
    client.fileRead(entry);
    return true;
}

enum class Entered { Settled, NotRead, Recursion, Walk };

void completeEntry(WalkClient& client, PartEntry& entry)
{
    if (client.fileComplete(entry))
        releaseLines(entry);
    entry.resolved = true;
    entry.resolving = false;
}

// Settles the entry by its stand-in or reads it: Walk when its sub-files
// are to be walked next.
Entered enterEntry(ReadingContext& context, WalkClient& client, PartEntry& entry, bool isTop,
                   const char* referencedBy, std::optional<FoundFile>& found)
{
    if (entry.resolving) {
        context.diagnostics.reportFormatted(0, ReportKind::Plain, "Recursive references: %s", entry.name.c_str());
        return Entered::Recursion;
    }
    entry.resolving = true;
    StandIn standIn = client.standIn(entry);
    if (standIn.kind == StandIn::Nothing) {
        settleEmpty(entry);
        return Entered::Settled;
    }
    if (standIn.kind == StandIn::Equivalent) {
        entry.box = standIn.box;
        entry.empty = false;
        entry.read = true;
        completeEntry(client, entry);
        return Entered::Settled;
    }
    if (!entry.read && !readPart(context, client, entry, isTop, referencedBy, found))
        return Entered::NotRead;
    return Entered::Walk;
}

// A file whose sub-files are being walked; next is the line to go on with.
struct WalkFrame {
    PartEntry* entry;
    bool isTop;
    size_t next;
};

// Depth first, on a stack of its own: a file may nest a million deep.
Resolution resolveEntry(ReadingContext& context, WalkClient& client, PartEntry& entry, bool isTop,
                        const char* referencedBy, std::optional<FoundFile>& found)
{
    switch (enterEntry(context, client, entry, isTop, referencedBy, found)) {
    case Entered::Settled:
        return Resolution::Resolved;
    case Entered::NotRead:
        return Resolution::NotRead;
    case Entered::Recursion:
        return Resolution::Recursion;
    case Entered::Walk:
        break;
    }
    std::vector<WalkFrame> frames{{&entry, isTop, 0}};
    while (!frames.empty()) {
        WalkFrame& frame = frames.back();
        PartEntry& current = *frame.entry;
        if (frame.next == current.lines.size()) {
            // The model is placed by nothing: only what it places needs an outline.
            if (client.measures())
                computeBox(current, frame.isTop ? &client : nullptr, !frame.isTop);
            completeEntry(client, current);
            frames.pop_back();
            continue;
        }
        const LineRecord& line = current.lines[frame.next++];
        if (line.type != 1 || line.part->resolved)
            continue;
        PartEntry& part = *line.part;
        const bool partIsTop = part.internal && frame.isTop;
        std::optional<FoundFile> search;
        Entered entered = enterEntry(context, client, part, partIsTop, current.name.c_str(), search);
        if (entered == Entered::Walk) {
            frames.push_back({&part, partIsTop, 0});
        } else if (entered == Entered::Recursion) {
            // The walk has failed; nothing reads these files' lines again.
            for (auto open = frames.rbegin(); open != frames.rend(); ++open) {
                context.diagnostics.reportFormatted(0, ReportKind::Plain, "referenced by %s",
                                                    open->entry->name.c_str());
                releaseLines(*open->entry);
            }
            return Resolution::Recursion;
        }
    }
    return Resolution::Resolved;
}

}  // namespace

bool setModel(ReadingContext& context, const std::string& path)
{
    size_t nameStart = path.find_last_of("/\\") + 1;  // 0 when there is no separator
    context.search.modelDirectory = path.substr(0, nameStart);
    context.parts.releaseModelFiles();
    context.marks.titleSeen = false;
    context.marks.authorSeen = false;
    if (!context.parts.setModelName(std::string_view(path).substr(nameStart))) {
        context.diagnostics.printOutOfMemory("for model name");
        return false;
    }
    return true;
}

Resolution resolveModel(ReadingContext& context, WalkClient& client, std::optional<FoundFile> model)
{
    return resolveEntry(context, client, context.parts.model(), true, nullptr, model);
}
