#include "ldraw/ahead_reader.h"

#include <optional>
#include <utility>

#include "ldraw/diagnostics.h"
#include "ldraw/file_search.h"
#include "ldraw/light_list.h"
#include "ldraw/line_source.h"
#include "ldraw/resolution.h"

FilesBelowTaken::FilesBelowTaken(const std::vector<std::string>& checked)
{
    for (size_t k = 0; k < checked.size(); ++k)
        checkedAt_.emplace(checked[k], k);
}

bool FilesBelowTaken::take(const std::string& path, size_t model)
{
    auto checked = checkedAt_.find(path);
    if (checked != checkedAt_.end() && checked->second < model)
        return false;
    std::lock_guard lock(mutex_);
    return taken_.insert(path).second;
}

AheadReader::AheadReader(const ReadingSettings& settings, const Palette& palette, int16_t warningLevel,
                         std::string ldrawDir, FilesBelowTaken& filesBelow)
    : settings_(settings), palette_(palette), warningLevel_(warningLevel), ldrawDir_(std::move(ldrawDir)),
      filesBelow_(filesBelow)
{
}

std::unique_ptr<ReadAhead> AheadReader::readModel(const std::string& path, size_t model)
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
    FileSearch search{ldrawDir_, {}, lookup_};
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
    if (ahead->result == ReadResult::Complete)
        readFilesBelow(context, model, *ahead);
    return ahead;
}

namespace {

// Appends the names that effects places to names.
void addNamesPlaced(const SubFileEffects& effects, std::vector<std::string>& names)
{
    for (size_t start = 0; start < effects.names.size();) {
        size_t end = effects.names.find('\0', start);
        names.emplace_back(effects.names, start, end - start);
        start = end + 1;
    }
}

}  // namespace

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
    PartTable parts;
    UsedColors usedColors;
    LightList lights;
    ReaderMarks marks;
    ReadingContext context{settings_, diagnostics, model.search, parts, palette_, usedColors, lights, marks};
    context.apart = true;
    const std::string& modelName = ahead.parts.model().name;
    std::vector<std::string> names;
    addNamesPlaced(ahead.effects, names);
    while (!names.empty()) {
        std::string name = std::move(names.back());
        names.pop_back();
        std::optional<FoundFile> found = locatePartFile(context.search, name);
        if (!found || !filesBelow_.take(found->path, modelNumber) ||
            !(found->file = platform::openForReading(found->path)))
            continue;
        PartEntry* entry = parts.findOrAdd(name, diagnostics);
        if (!entry)
            continue;
        SubFileEffects effects;
        BlockLines lines(found->file.get(), nullptr, found->size);
        if (readLines(context, lines, *entry, modelName.c_str(), false, &effects) == ReadResult::Complete &&
            effects.onlyRegisters) {
            addNamesPlaced(effects, names);
            ahead.filesBelow.push_back({found->path, std::move(effects)});
        }
        releaseLines(*entry);
    }
}
