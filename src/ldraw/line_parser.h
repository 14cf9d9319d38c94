// Reading one physical LDraw file into the part table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class LineSource;
struct PartEntry;
struct ReadingContext;

// NeedsRun: a read apart stopped (see ReadingContext::apart); nothing it did counts.
enum class ReadResult { Complete, OutOfMemory, NeedsRun };

// What a read of a file below the one being checked does besides storing
// lines, as any read of the file in a check tells it. When such a read only
// registers the names its lines place and their colours, and reports
// nothing, a check may do just that instead of reading the file again.
struct SubFileEffects {
    bool onlyRegisters = true;
    std::string names;            // in order of first use, each followed by a NUL
    std::vector<int32_t> colors;  // in order of first use
    uint32_t lineCount = 0;
};

// Calls visit with each name effects places, in order; false from visit stops.
template <class Visit>
bool forEachNamePlaced(const SubFileEffects& effects, Visit visit)
{
    for (size_t start = 0; start < effects.names.size();) {
        size_t end = effects.names.find('\0', start);
        if (!visit(std::string_view(effects.names.data() + start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

// Reads the lines of the physical file of entry; effects, when not null,
// gets what the read tells of a read as a sub-file.
ReadResult readLines(ReadingContext& context, LineSource& lines, PartEntry& entry, const char* referencedBy,
                     bool isTop, SubFileEffects* effects = nullptr);
// What a check's read of entry's file as a sub-file does, from the effects
// that an earlier read told (with onlyRegisters): the names placed and the
// colours registered, entry holding a type-1 line for each name.
ReadResult replayLines(ReadingContext& context, const SubFileEffects& effects, PartEntry& entry);
