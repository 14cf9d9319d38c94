// The checks and repairs every line gets before it is stored.
#pragma once

#include "base/vector.h"

struct Diagnostics;
struct LineRecord;
struct PartEntry;
struct RunOptions;
class DuplicateIndex;

// 0 keep (the line may have been repaired), 1 drop. name: the normalised
// sub-file name of a type-1 line. duplicates: the index of file's stored
// lines, or null when no duplicate scan runs.
int checkLine(const RunOptions& options, const Diagnostics& diagnostics, LineRecord& line, const char* name,
              const PartEntry& file, const DuplicateIndex* duplicates);

bool isFlatPrimitive(const char* name);

// Four times the squared area of the triangle a b c, never negative.
float collinearity(const Vec3& a, const Vec3& b, const Vec3& c);
// x, y and z exactly equal.
bool sameVertex(const Vec3& a, const Vec3& b);
