#include "ldraw/file_search.h"

#include <climits>

namespace {

struct LibraryFolder {
    const char* folder;
    LibraryPlace place;
};
constexpr LibraryFolder libraryFolders[] = {
    {"/P/", LibraryPlace::P}, {"/PARTS/", LibraryPlace::Parts}, {"/MODELS/", LibraryPlace::Models}};
constexpr const char* extensions[] = {"", ".dat", ".mpd"};

// Names read from files are held to 255 characters by the part table; a path
// put together from a typed path or a library root only to the system's limit.
constexpr size_t kMaxPathLength = PATH_MAX - 1;

// Opens path (with "/" separators) in any letter case, or only finds it; a
// directory or a path that is too long is not a file.
std::optional<FoundFile> tryOpen(const FileSearch& search, std::string path, LibraryPlace place, bool open)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    if (path.size() > kMaxPathLength)
        return std::nullopt;
    bool regularFile;
    std::string onDisk = search.lookup.resolve(path, regularFile);
    if (onDisk.empty())
        return std::nullopt;
    FoundFile found{{}, std::move(onDisk), place, 0, true};
    // A library's files open at the first try: no look before.
    if (open && (found.file = platform::openForReading(found.path, found.size)))
        return found;
    // Found by a lookup that saw it to be a regular file: no other look.
    if (!open && regularFile)
        return found;
    uint64_t size;
    const platform::FileKind kind = platform::fileKind(found.path, size);
    if (kind == platform::FileKind::Directory)
        return std::nullopt;
    // A link that leads nowhere, or a file that would not open, ends the search too.
    found.readable = kind == platform::FileKind::Regular && !open;
    return found;
}

// One extension over the model's folder and the three library folders.
std::optional<FoundFile> openLibraryFile(const FileSearch& search, std::string_view name, const char* extension,
                                         bool open)
{
    std::string relative = std::string(name) + extension;
    if (auto found = tryOpen(search, search.modelDirectory + relative, LibraryPlace::ModelFolder, open))
        return found;
    for (const LibraryFolder& library : libraryFolders)
        if (auto found = tryOpen(search, search.ldrawDir + library.folder + relative, library.place, open))
            return found;
    return std::nullopt;
}

std::optional<FoundFile> searchPartFile(const FileSearch& search, std::string_view name, bool open)
{
    for (const char* extension : extensions)
        if (auto found = openLibraryFile(search, name, extension, open))
            return found;
    return std::nullopt;
}

}  // namespace

std::optional<FoundFile> openPartFile(const FileSearch& search, std::string_view name)
{
    return searchPartFile(search, name, true);
}

std::optional<FoundFile> locatePartFile(const FileSearch& search, std::string_view name)
{
    return searchPartFile(search, name, false);
}
