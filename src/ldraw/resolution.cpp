#include "ldraw/resolution.h"

#include <vector>

#include "ldraw/diagnostics.h"
#include "ldraw/extent.h"
#include "ldraw/line_parser.h"
#include "ldraw/line_source.h"
#include "ldraw/part_table.h"
#include "ldraw/read_apply.h"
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

// Reads an entry that is not in memory yet, from the file found for it or
// from the one the search finds.
bool readPart(ReadingContext& context, WalkClient& client, PartEntry& entry, bool isTop, const char* referencedBy,
              std::optional<FoundFile>& found)
{
    FoundRead file = client.readFile(context, {entry.name, referencedBy, isTop}, found);
    // Lets go of the found file before its sub-files are walked; the model's would otherwise be
    // held for the whole walk.
    found.reset();
    if (file.outcome != FoundRead::Read) {
        if (file.outcome == FoundRead::Unreadable)
            context.diagnostics.printMessageFormatted("Cannot read '%s'", file.path.c_str());
        else
            context.diagnostics.printMessageFormatted("Could not find %s referenced by %s", entry.name.c_str(),
                                                      referencedBy ? referencedBy : "*");
        // Settling marks the entry resolved, so later placements of the same file pass it by and
        // the message is printed once. The walk itself goes on.
        settleEmpty(entry);
        client.fileUnread(entry, UnreadReason::NotFound);
        return false;
    }
    entry.fromPrimitives = file.place == LibraryPlace::P;
    entry.fromParts = file.place == LibraryPlace::Parts;
    if (!applyRead(context, std::move(file.read), entry)) {
        settleEmpty(entry);
        client.fileUnread(entry, UnreadReason::OutOfMemory);
        return false;
    }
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
    // The flag is still set only while the file is open, so meeting it again means the file places
    // itself, directly or through others.
    if (entry.resolving) {
        if (context.settings.warningLevel >= 0)
            context.diagnostics.printMessageFormatted("Recursive references: %s", entry.name.c_str());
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
    // Points into the entry's lines, so they must stay as they are until the file is finished;
    // completeEntry may release them just before the frame is popped.
    LineList::iterator next;
};

// Depth first, on a stack of its own: a file may nest a million deep.
Resolution resolveEntry(ReadingContext& context, WalkClient& client, PartEntry& entry, bool isTop,
                        const char* referencedBy, std::optional<FoundFile>& found)
{
    // For the starting file NotRead ends the walk, while a sub-file that cannot be read is passed
    // over in the loop below.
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
    std::vector<WalkFrame> frames{{&entry, isTop, entry.lines.begin()}};
    while (!frames.empty()) {
        WalkFrame& frame = frames.back();
        PartEntry& current = *frame.entry;
        // With no line left, everything this file places is settled, so the boxes that its own box
        // is built from are known.
        if (frame.next == current.lines.end()) {
            // The model is placed by nothing: only what it places needs an outline.
            if (client.measures())
                computeBox(current, frame.isTop ? client.extent() : nullptr,
                           frame.isTop ? nullptr : &context.parts.outlines());
            completeEntry(client, current);
            frames.pop_back();
            continue;
        }
        // Steps on before anything is pushed: push_back may move the frames and leave this
        // reference dangling, and the file must resume after this placement.
        const LineRecord& line = *frame.next++;
        if (line.type != 1 || line.part->resolved)
            continue;
        PartEntry& part = *line.part;
        // Being top is handed down: a part counts only when it is internal and the file placing it
        // is top as well.
        const bool partIsTop = part.internal && frame.isTop;
        std::optional<FoundFile> search;
        Entered entered = enterEntry(context, client, part, partIsTop, current.name.c_str(), search);
        if (entered == Entered::Walk) {
            frames.push_back({&part, partIsTop, part.lines.begin()});
        } else if (entered == Entered::Recursion) {
            // The walk has failed; nothing reads these files' lines again.
            for (auto open = frames.rbegin(); open != frames.rend(); ++open) {
                // Names the open files from the innermost outwards. When A places B and B places
                // A, the lines read: recursive A, referenced by B, referenced by A.
                if (context.settings.warningLevel >= 0)
                    context.diagnostics.printMessageFormatted("referenced by %s", open->entry->name.c_str());
                releaseLines(*open->entry);
            }
            return Resolution::Recursion;
        }
    }
    return Resolution::Resolved;
}

}  // namespace

FoundRead searchAndRead(ReadingContext& context, const FileToRead& file, std::optional<FoundFile>& found)
{
    if (!found)
        found = openPartFile(context.search, file.name);
    if (!found)
        return {};
    if (!found->readable)
        return {FoundRead::Unreadable, found->path, found->place, {}};
    BlockLines lines(found->file.get(), nullptr, found->size);
    return {FoundRead::Read, found->path, found->place,
            readFile(context.settings, context.lookups(), context.marks.scratch, file, lines)};
}

// Takes either kind of slash: "models/car.ldr" gives 7, and setModel keeps "models/" as the
// folder, separator included.
size_t modelNameStart(std::string_view path)
{
    return path.find_last_of("/\\") + 1;  // 0 when there is no separator
}

bool setModel(ReadingContext& context, const std::string& path)
{
    const size_t nameStart = modelNameStart(path);
    context.search.modelDirectory = path.substr(0, nameStart);
    context.parts.releaseModelFiles();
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
