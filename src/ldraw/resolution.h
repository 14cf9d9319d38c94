// Walking the model tree: every file read once, boxes computed, each file
// declared when it and its sub-files are complete.
#pragma once

#include <string>

struct Run;
struct PartEntry;

struct ResolutionState {
    bool insideLgeoPart = false;
};

// Registers the model in slot 0; 0 or -1.
int setModel(Run& run, const std::string& path);
// 0, or -1 when the model was not read or a recursion was found.
int resolveModel(Run& run);
// 0 resolved, 1 not read, 2 recursion.
int resolvePart(Run& run, PartEntry& entry, bool isTop, const char* referencedBy);
void computeBox(Run& run, PartEntry& entry, bool feedCamera);
