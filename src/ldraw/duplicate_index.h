// Finds the stored lines of a file that are identical to a new line, as a
// comparison with every stored line would, without comparing every pair.
#pragma once

#include <memory>
#include <string_view>

struct LineRecord;
struct PartEntry;

class DuplicateIndex;  // defined in duplicate_index.cpp

struct DuplicateIndexDeleter {
    void operator()(DuplicateIndex* index) const;
};
using DuplicateIndexPtr = std::unique_ptr<DuplicateIndex, DuplicateIndexDeleter>;

// The reader keeps one index per physical file while the duplicate scan runs.
// Null when memory ran out.
DuplicateIndexPtr createDuplicateIndex();
// How many lines stored in file are identical to line (name: the
// referenced name of a type-1 line).
int countIdenticalLines(const DuplicateIndex& index, const PartEntry& file, const LineRecord& line,
                        std::string_view name);
// Records a line just stored in file; false when memory ran out.
bool addStoredLine(DuplicateIndex& index, const PartEntry& file, const LineRecord& line, std::string_view name);
