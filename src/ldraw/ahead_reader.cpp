/*
 * Reads a checked model into tables of its own, with its reports caught in memory, then follows
 * the names it places to read the files below. Files below that the check takes later as models
 * are kept as bytes, and readLaterModels turns them into reads once the caller has deposited what
 * readModel returned. AheadFiles settles between the threads who reads what; a file taken AsModel
 * must end in a deposit, null if need be, because the check may be waiting for it.
 */
#include "ldraw/ahead_reader.h"

#include <optional>
#include <utility>

#include "ldraw/diagnostics.h"
#include "ldraw/file_search.h"
#include "ldraw/light_list.h"
#include "ldraw/line_source.h"
#include "ldraw/resolution.h"

namespace {

// A check walks only the placements of a model it takes in: its other lines
// go at once, and the read waiting for its turn stays small.
void keepPlacements(PartEntry& model)
{
    // Built aside and moved in at the end, so that running out of memory halfway leaves the model
    // with its full list, larger but still right.
    LineList placements;
    try {
        for (const LineRecord& line : model.lines)
            if (line.type == 1)
                placements.push_back(line);
    } catch (const std::bad_alloc&) {
        return;
    }
    model.lines = std::move(placements);
}

// Appends the names that effects places to names.
void addNamesPlaced(const SubFileEffects& effects, std::vector<std::string>& names)
{
    forEachNamePlaced(effects, [&](std::string_view name) {
        // Copied into strings, because names is still in use after the effects the views came from
        // are gone.
        names.emplace_back(name);
        return true;
    });
}

}  // namespace

// settings and files are held by reference and must outlive the reader.
AheadReader::AheadReader(const ReadingSettings& settings, const Palette& palette, int16_t warningLevel,
                         std::string ldrawDir, AheadFiles& files)
    : settings_(settings), palette_(palette), warningLevel_(warningLevel), ldrawDir_(std::move(ldrawDir)),
      files_(files)
{
}

std::unique_ptr<ReadAhead> AheadReader::readModel(const std::string& path, size_t model)
{
    return readAsModel(path, model, nullptr);
}

void AheadReader::readLaterModels()
{
    // Reading one later model can add others through readFilesBelow, so the loop runs until none
    // is left, and each is moved out and popped before its read can grow the vector.
    while (!laterModels_.empty()) {
        LaterModel later = std::move(laterModels_.back());
        laterModels_.pop_back();
        std::unique_ptr<ReadAhead> ahead;
        try {
            ahead = readAsModel(later.path, later.number, &later.bytes);
        } catch (const std::exception&) {
            // A null read: the check reads the file itself.
        }
        // Reached after a failed read too, since the check waits for this number either way.
        files_.deposit(later.number, std::move(ahead));
    }
}

std::unique_ptr<ReadAhead> AheadReader::readAsModel(const std::string& path, size_t model, std::string* bytes)
{
    auto ahead = std::make_unique<ReadAhead>();
    ahead->path = path;
    ahead->paletteGeneration = palette_.generation();
    uint64_t size = 0;
    platform::FileDescriptor file;
    // Anything but a regular file could keep the thread waiting.
    if (!bytes && (!platform::isRegularFile(path, size) || !(file = platform::openForReading(path))))
        return ahead;
    platform::MemoryStream shown;
    if (!shown.file())
        return ahead;

    Diagnostics diagnostics;
    diagnostics.out = shown.file();
    diagnostics.warningLevel = warningLevel_;
    FileSearch search{ldrawDir_, {}, lookup_};
    LightList lights;
    ReadingContext context{settings_, diagnostics, search, ahead->parts, palette_, ahead->usedColors, lights, marks_};
    context.apart = true;
    if (!setModel(context, path))
        return ahead;
    if (bytes) {
        BlockLines lines(*bytes);
        ahead->result = readLines(context, lines, ahead->parts.model(), nullptr, true, &ahead->effects);
        // Moved only now, because the lines above were read from this same string.
        ahead->bytes = std::move(*bytes);
    } else {
        BlockLines lines(file.get(), &ahead->bytes, size);
        ahead->result = readLines(context, lines, ahead->parts.model(), nullptr, true, &ahead->effects);
    }
    // Copied out of marks_, which the reader's next file uses again.
    ahead->titleSeen = marks_.titleSeen;
    ahead->authorSeen = marks_.authorSeen;
    ahead->messages = diagnostics.fileMessages;
    // A read short of memory is left to the check, whose own read then fails the run.
    if (!shown.close(ahead->shown) || diagnostics.ranOutOfMemory)
        ahead->result = ReadResult::NeedsRun;
    // An incomplete read goes back with its lines untrimmed and without a look at the files below.
    if (ahead->result != ReadResult::Complete)
        return ahead;
    keepPlacements(ahead->parts.model());
    // The check keeps the bytes only of a file whose reads do more than register.
    if (ahead->effects.onlyRegisters)
        std::string().swap(ahead->bytes);
    readFilesBelow(context, model, *ahead);
    return ahead;
}

void AheadReader::readFilesBelow(ReadingContext& model, size_t modelNumber, ReadAhead& ahead)
{
    // What these reads report is not kept: a read that reports anything is
    // one the check makes itself.
    platform::MemoryStream discarded;
    if (!discarded.file())
        return;
    Diagnostics diagnostics;
    diagnostics.out = discarded.file();
    diagnostics.warningLevel = warningLevel_;
    // Parts, colours and lights of the files below go into tables that end with this call, apart
    // from the model's own. What is carried out is the path and effects in ahead.filesBelow, and
    // the bytes of later models.
    PartTable parts;
    UsedColors usedColors;
    LightList lights;
    ReaderMarks marks;
    ReadingContext context{settings_, diagnostics, model.search, parts, palette_, usedColors, lights, marks};
    context.apart = true;
    std::vector<std::string> names;
    addNamesPlaced(ahead.effects, names);
    // names is a work list: readBelow adds what each file places, so deeper files are reached
    // without recursion. A file placed twice, or one that leads back to itself, stops at
    // takeBelow, which answers No the second time.
    while (!names.empty()) {
        std::string name = std::move(names.back());
        names.pop_back();
        std::optional<FoundFile> found = locatePartFile(context.search, name);
        if (!found || !found->readable)
            continue;
        size_t number = 0;
        AheadFiles::Take take = files_.takeBelow(found->path, modelNumber, number);
        if (take == AheadFiles::Take::No)
            continue;
        const bool later = take == AheadFiles::Take::AsModel;
        std::string bytes;
        bool whole = false;
        try {
            whole = readBelow(context, name, *found, ahead, names, later ? &bytes : nullptr);
        } catch (const std::bad_alloc&) {
        }
        // Runs after a failed read or a lack of memory as well, since takeBelow has already
        // claimed the number. If the file was found with 900 bytes and 870 were read, asFound is
        // false and a null read is deposited.
        if (later) {
            // A file that changed since it was found is left to the check.
            const bool asFound = whole && bytes.size() == found->size;
            keepLaterModel(found->path, number, std::move(bytes), asFound);
        }
    }
}

bool AheadReader::readBelow(ReadingContext& context, const std::string& name, const FoundFile& found,
                            ReadAhead& ahead, std::vector<std::string>& names, std::string* bytes)
{
    platform::FileDescriptor file = platform::openForReading(found.path);
    // No entry is added for a file that cannot be opened.
    PartEntry* entry = file ? context.parts.findOrAdd(name, context.diagnostics) : nullptr;
    if (!entry)
        return false;
    SubFileEffects effects;
    BlockLines lines(file.get(), bytes, found.size);
    ReadResult result = readLines(context, lines, *entry, ahead.parts.model().name.c_str(), false, &effects);
    // From here on only effects is needed, not the entry's lines.
    releaseLines(*entry);
    if (result != ReadResult::Complete)
        return false;
    // A file that does more than register is not recorded and its names are not followed, yet the
    // result is still true: its bytes are whole and can serve a later model.
    if (effects.onlyRegisters) {
        // Must come before the move below, which empties effects.
        addNamesPlaced(effects, names);
        ahead.filesBelow.push_back({found.path, std::move(effects)});
    }
    return true;
}

void AheadReader::keepLaterModel(const std::string& path, size_t number, std::string bytes, bool whole)
{
    try {
        if (whole) {
            // If this runs out of memory nothing was queued, so the null deposit below is the only
            // one for this number.
            laterModels_.push_back({path, number, std::move(bytes)});
            return;
        }
    } catch (const std::bad_alloc&) {
    }
    files_.deposit(number, nullptr);
}
