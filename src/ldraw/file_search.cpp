#include "ldraw/file_search.h"

#include "driver/run_state.h"

static const char* const libraryPlaces[] = {"/P/", "/PARTS/", "/MODELS/"};
static const char* const extensions[] = {"", ".dat", ".mpd"};

constexpr size_t kMaxPathLength = 255;

// Opens path (with "/" separators) in any letter case; a directory, a device
// or a path that is too long is not a file. run.search.path keeps the path as
// opened, or as composed when nothing opened.
static FILE* tryOpen(FileSearch& search, std::string& path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    search.path = path;
    if (path.size() > kMaxPathLength)
        return nullptr;
    std::string onDisk = search.lookup.resolve(path);
    if (onDisk.empty() || !platform::isRegularFile(onDisk))
        return nullptr;
    FILE* file = std::fopen(onDisk.c_str(), "r");
    if (file)
        search.path = std::move(onDisk);
    return file;
}

FILE* openLibraryFile(Run& run, const char* name, const char* extension)
{
    FileSearch& search = run.search;
    search.foundInP = false;
    search.foundInParts = false;
    std::string path = search.modelDirectory + name + extension;
    if (FILE* file = tryOpen(search, path))
        return file;
    for (const char* place : libraryPlaces) {
        search.foundInP = place == libraryPlaces[0];
        search.foundInParts = place == libraryPlaces[1];
        path = run.libraries.ldrawDir + place + name + extension;
        if (FILE* file = tryOpen(search, path))
            return file;
    }
    return nullptr;
}

FILE* openPartFile(Run& run, const char* name)
{
    for (const char* extension : extensions)
        if (FILE* file = openLibraryFile(run, name, extension))
            return file;
    return nullptr;
}
