// Finds the stored lines of a file that are identical to a new line, as a
// comparison with every stored line would, without comparing every pair.
#pragma once

struct LineRecord;
struct PartEntry;

class DuplicateIndex;  // defined in duplicate_index.cpp

// The reader owns one index per physical file while the duplicate scan runs.
// Null when memory ran out.
DuplicateIndex* createDuplicateIndex();
void destroyDuplicateIndex(DuplicateIndex* index);
// How many lines stored in file are identical to line (name: the
// referenced name of a type-1 line).
int countIdenticalLines(const DuplicateIndex& index, const PartEntry& file, const LineRecord& line,
                        const char* name);
// Records a line just stored in file; 0, or 1 when memory ran out.
int addStoredLine(DuplicateIndex& index, const PartEntry& file, const LineRecord& line, const char* name);
