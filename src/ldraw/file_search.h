// Finding a referenced file next to the model or in the library.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

enum class LibraryPlace { ModelFolder, P, Parts, Models };

struct FoundFile {
    platform::FileDescriptor file;
    std::string path;  // as opened, spelled as on disk
    LibraryPlace place = LibraryPlace::ModelFolder;
    uint64_t size = 0;  // when it was opened
    // False for a file that is there but cannot be read (no permission, a
    // FIFO or a device): the search ends at it all the same.
    bool readable = true;
};

struct FileSearch {
    std::string ldrawDir;        // the library root, without a trailing separator
    std::string modelDirectory;  // with its trailing separator, or empty
    platform::PathLookup& lookup;
};

// name is a normalised name (lower case, "\" separators) or a path as typed.
// The extensions "", ".dat", ".mpd" in turn, each over the four places.
// Nothing when no place holds the file; folders are not files.
std::optional<FoundFile> openPartFile(const FileSearch& search, std::string_view name);
// Where the search finds the file, without opening it (file stays empty, and
// size unknown).
std::optional<FoundFile> locatePartFile(const FileSearch& search, std::string_view name);
