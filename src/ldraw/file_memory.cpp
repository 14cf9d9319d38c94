/*
 * Two maps let a run skip repeated work: one leads from a search to the path it found, the other
 * from a path to what a read of that file left behind. foundBefore joins them, opening the file
 * only when neither its bytes nor, below another file, its effects can stand in for it. remember
 * decides which of the two stays.
 */
#include "ldraw/file_memory.h"

#include <new>
#include <utility>

void FileMemory::expectChecks(std::string folder)
{
    expected_.push_back(std::move(folder));
}

namespace {

std::string searchKey(const FileSearch& search, std::string_view name)
{
    std::string key = search.modelDirectory;
    // No path holds a NUL, so folder "a/" with name "b/c" and folder "a/b/" with name "c" get
    // different keys.
    key.push_back('\0');
    key.append(name);
    return key;
}

}  // namespace

std::optional<FoundFile> FileMemory::foundBefore(const FileSearch& search, std::string_view name, bool isTop) const
{
    auto found = searches_.find(searchKey(search, name));
    if (found == searches_.end())
        return std::nullopt;
    FoundFile file{{}, found->second.path, found->second.place, found->second.size};
    // Effects serve only a read below another file; a read as a model needs the bytes or an open
    // file.
    if (!bytes(file.path) && (isTop || !effects(file.path))) {
        file.file = platform::openForReading(file.path);
        if (!file.file)
            return std::nullopt;
    }
    return file;
}

void FileMemory::rememberFound(const FileSearch& search, std::string_view name, const FoundFile& found)
{
    try {
        searches_.insert_or_assign(searchKey(search, name), Found{found.path, found.place, found.size});
    } catch (const std::bad_alloc&) {
    }
}

const SubFileEffects* FileMemory::effects(const std::string& path) const
{
    auto found = files_.find(path);
    return found != files_.end() && found->second.replayable ? &found->second.effects : nullptr;
}

// The pointer leads into the map's entry, and a later remember of the same path may empty that
// string. An empty file counts as not kept.
const std::string* FileMemory::bytes(const std::string& path) const
{
    auto found = files_.find(path);
    return found != files_.end() && !found->second.bytes.empty() ? &found->second.bytes : nullptr;
}

bool FileMemory::toBeChecked(const std::string& path, const File& file) const
{
    if (file.checked)
        return false;
    for (const std::string& folder : expected_)
        if (path.starts_with(folder))
            return true;
    return false;
}

void FileMemory::remember(const std::string& path, bool isTop, SubFileEffects&& effects, std::string&& bytes)
{
    // Only a help: when memory runs out, files are read again.
    try {
        File& file = files_[path];
        file.checked = file.checked || isTop;
        // A file that reports a colour it does not know may stop doing so once
        // a model defines the colour; the reverse cannot happen.
        if (effects.onlyRegisters && !file.replayable) {
            file.effects = std::move(effects);
            file.replayable = true;
        }
        if (file.replayable && !toBeChecked(path, file)) {
            keptBytes_ -= file.bytes.size();
            // Swapping with a temporary gives the memory back, where clear() would keep the
            // capacity.
            std::string().swap(file.bytes);
        } else if (file.bytes.empty() && !bytes.empty() && keptBytes_ + bytes.size() <= byteLimit_) {
            // keptBytes_ counts sizes, so spare capacity would escape the limit.
            if (bytes.capacity() > bytes.size())
                bytes.shrink_to_fit();
            keptBytes_ += bytes.size();
            file.bytes = std::move(bytes);
        }
    } catch (const std::bad_alloc&) {
    }
}
