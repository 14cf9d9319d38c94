// Finding a referenced file next to the model or in the library.
#pragma once

#include <cstdio>
#include <string>

#include "platform/platform.h"

struct Run;

struct FileSearch {
    std::string modelDirectory;  // with its trailing separator, or empty
    std::string path;            // the path last tried, as opened (spelled as on disk)
    bool foundInP = false;
    bool foundInParts = false;
    platform::PathLookup lookup;
};

// name is a normalised name (lower case, "\" separators) or a path as typed.
// The extensions "", ".dat", ".mpd" in turn, each over the four places.
FILE* openPartFile(Run& run, const char* name);
FILE* openLibraryFile(Run& run, const char* name, const char* extension);
