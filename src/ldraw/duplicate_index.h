// Tells whether a file has a stored line identical to a new line, as a
// comparison with every stored line would, without comparing every pair.
#pragma once

#include <memory>

struct LineRecord;
struct PartEntry;

class DuplicateIndex;  // defined in duplicate_index.cpp

struct DuplicateIndexDeleter {
    void operator()(DuplicateIndex* index) const;
};
using DuplicateIndexPtr = std::unique_ptr<DuplicateIndex, DuplicateIndexDeleter>;

// The reader keeps one index, emptied for each physical file while the
// duplicate scan runs. Null when memory ran out.
DuplicateIndexPtr createDuplicateIndex();
// Forgets every line, keeping the room they took.
void clearDuplicateIndex(DuplicateIndex& index);
enum class LineAdded { Added, Identical, OutOfMemory };
// Records a line stored in file, unless an identical line of file is there
// already. The lines are those of a read: a type-1 line names its part by
// the number of its name. The index keeps a copy of the line: a read need
// not keep the line itself.
LineAdded addStoredLine(DuplicateIndex& index, const PartEntry& file, const LineRecord& line);
