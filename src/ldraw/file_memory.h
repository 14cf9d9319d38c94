// What a check of many files keeps of the files it has read, so that it
// reads each file once, wherever it was found.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ldraw/file_search.h"
#include "ldraw/line_parser.h"

// Files read below another are released when the next checked file begins
// (if found beside the model) and read again when placed again; every file
// is also read as a model when its turn comes. A read below another that only
// places sub-files and registers colours is replayed from its effects; the
// bytes of any other file, and of a file still to be checked as a model, are
// kept to be read again from memory, up to a limit. The files stay as they
// are during the run, as the folders' listings do: a search found once is
// not made again.
class FileMemory {
public:
    explicit FileMemory(size_t byteLimit) : byteLimit_(byteLimit) {}

    // The files below folder (a path with its trailing "/") will be checked
    // as models, in the course of the run.
    void expectChecks(std::string folder);
    // The file that a search for name from the model's folder found before,
    // open unless the memory holds what reading it as a model (isTop) or
    // below another needs; none when there was no such search, or when the
    // file cannot be opened now.
    std::optional<FoundFile> foundBefore(const FileSearch& search, std::string_view name, bool isTop) const;
    void rememberFound(const FileSearch& search, std::string_view name, const FoundFile& found);
    // The effects of reading the file below another, when a replay of them is
    // all such a read does; null otherwise.
    const SubFileEffects* effects(const std::string& path) const;
    // The file's bytes, when they were kept; null otherwise.
    const std::string* bytes(const std::string& path) const;
    // What a complete read of the file told, as a model (isTop) or below
    // another; bytes: what it read, or empty when it came from bytes().
    void remember(const std::string& path, bool isTop, SubFileEffects&& effects, std::string&& bytes);

    size_t keptBytes() const { return keptBytes_; }

private:
    struct File {
        bool checked = false;  // read as a model
        bool replayable = false;
        SubFileEffects effects;
        std::string bytes;
    };

    bool toBeChecked(const std::string& path, const File& file) const;

    struct Found {
        std::string path;
        LibraryPlace place;
        uint64_t size;
    };
    // By the model's folder and the name, with a NUL between them.
    std::unordered_map<std::string, Found> searches_;
    std::unordered_map<std::string, File> files_;
    std::vector<std::string> expected_;
    size_t byteLimit_;
    size_t keptBytes_ = 0;
};
