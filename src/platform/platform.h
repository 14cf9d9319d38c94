// The operating-system services Quarn needs, as Linux provides them. Where
// memory runs out, even in the system (a folder listing), they throw
// std::bad_alloc as the standard library does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
// A stream that closes itself.
using FileHandle = std::unique_ptr<FILE, FileCloser>;

// A file descriptor that closes itself; empty (-1) when nothing is open.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release()
    {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

// Empty when the file cannot be opened for reading or is no regular file: a
// FIFO or a device, which could keep the run waiting, is not opened.
FileDescriptor openForReading(const std::string& path);
// openForReading, and then the file's size.
FileDescriptor openForReading(const std::string& path, uint64_t& size);
// The same as a stream; null when it cannot be opened.
FileHandle openStreamForReading(const std::string& path);
// Reads up to size bytes into buffer: how many, 0 at the end of the file or
// on a read error.
size_t readSome(int fd, char* buffer, size_t size);

// Null when the variable is not set.
const char* environmentVariable(const char* name);

// Writes all size bytes, resuming after interruptions and short writes; 0,
// or the reason of the failure.
int writeAll(int fd, const char* data, size_t size);
// Moves the file's offset to position; false for a file that cannot seek.
bool seekTo(int fd, long position);

// A line-buffered stream to descriptor fd that flushes before ahead of each
// of its lines: two streams that share a file or a pipe then keep the order
// in which the program wrote them. Null when it cannot be made.
FILE* orderedStream(int fd, FILE* before);

// A stream into memory, for what is written now and shown later.
class MemoryStream {
public:
    MemoryStream();
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;
    ~MemoryStream();

    // Null when the stream could not be made.
    FILE* file() const { return file_; }
    // Closes the stream: the bytes written to it, or nothing when memory ran
    // out for them (false).
    bool close(std::string& written);

private:
    FILE* file_ = nullptr;
    char* buffer_ = nullptr;
    size_t size_ = 0;
};

// Appends the whole file to text; false when it cannot be opened (see
// openForReading) or read.
bool readWholeFile(const std::string& path, std::string& text);

// The path from the root: a relative one after the working directory.
std::string absolutePath(const std::string& path);

// Any directory entry, a symbolic link that leads nowhere included.
bool pathExists(const std::string& path);
bool isDirectory(const std::string& path);
bool isRegularFile(const std::string& path);
// A device, a FIFO or a socket, following symbolic links.
bool isSpecialFile(const std::string& path);
// What a path names, symbolic links followed, found in one look; size is
// set for a regular file.
enum class FileKind { Missing, Directory, Regular, Special };
FileKind fileKind(const std::string& path, uint64_t& size);
// Whether the path names the file that standard output goes to, as
// /dev/stdout does.
bool isStandardOutput(const std::string& path);

// Which file a path names, so that two paths can be told to be the same file.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
// Following symbolic links; false when the path names nothing.
bool fileIdentity(const std::string& path, FileIdentity& identity);

struct PathParts {
    std::string directory;  // up to and including the last "/" or "\"
    std::string baseName;   // the file name without its extension
    std::string extension;  // from the last "." of the file name on, or empty
};
PathParts splitPath(const std::string& path);

struct DirectoryEntry {
    std::string name;
    bool isDirectory = false;  // following symbolic links
};
// Entries in byte order of their names, without those beginning with ".";
// false when the directory cannot be read.
bool listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries);

// The reason ReplacingFile::open gives for a symbolic link it does not follow:
// one in a world-writable sticky folder (such as /tmp) that belongs neither
// to this user nor to the folder's owner, as the kernel's protected-links
// rule has it.
constexpr int kUntrustedLink = -1;
// strerror's text, or the text of a reason above.
std::string reasonText(int error);

// A file written apart from the one it replaces and put in its place once
// complete and closed, so that a failed or killed run leaves the old file as
// it was. The new file is made beside the old one and renamed over it; where
// no file can be made beside it, it is made in the system's temporary folder
// and copied over the old one only once complete. Symbolic links are followed
// (but see kUntrustedLink): the file they lead to is replaced and keeps its
// mode. A file that is not a regular one (a device, a FIFO, a socket, which
// is connected to) is written directly, never replaced.
class ReplacingFile {
public:
    ReplacingFile() = default;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    // An uncommitted file leaves the old one in place.
    ~ReplacingFile();

    // 0, or the reason the file cannot be written. Unless mayReplace, the
    // file is put in place only if no file of its name exists then.
    int open(const std::string& path, bool mayReplace);
    int fd() const { return fd_; }
    // Closes the file and puts it in place: 0, or the reason of the failure,
    // EEXIST for a file that appeared meanwhile and was kept.
    int commit();

private:
    int putInPlace();
    int copyOverTarget();

    int fd_ = -1;
    std::string target_;     // the file written in the end, links followed
    std::string temporary_;  // the file beside the target that is renamed over it
    // The target, held open to be written over once the scene is complete,
    // when the scene is made in the temporary folder; else -1.
    int targetFd_ = -1;
    bool mayReplace_ = true;
};

// The processors this process may run on.
unsigned processorsAvailable();

// Bytes of heap in use by the process.
size_t heapInUse();

// Blocks of 128 kB and more come from the system and go back to it when
// freed, in every thread: the allocator would otherwise raise that bound to
// the largest block freed, and each reading thread's heap keep such blocks.
void returnLargeBlocksToSystem();

// Starts the program arguments[0] with the rest as its arguments, without a
// shell and without waiting. False when it could not be started.
bool launchProgram(const std::vector<std::string>& arguments);

// Finds the spelling on disk of a path whose components may differ in
// letter case: the exact spelling first, else the first entry in byte order
// that equals it without regard to ASCII case. Each directory is listed at
// most once and kept for the life of the object, which threads may share.
class PathLookup {
public:
    // The path as spelled on disk, or an empty text when some component
    // does not exist.
    std::string resolve(const std::string& path);
    // As resolve; regularFile tells whether the lookup saw the last name to
    // be a regular file (in its folder's listing, or in a look at it that
    // does not follow links): a search needs no other look at it then.
    std::string resolve(const std::string& path, bool& regularFile);

private:
    // A folder's names in one text, found through a table of their places:
    // a listing of thousands of names takes a few blocks of memory.
    struct Listing {
        static constexpr size_t kMissing = size_t(-1);

        bool readable = false;
        std::string names;            // each followed by a NUL
        std::vector<uint32_t> table;  // 1 + where a name starts in names, by its hash; 0: free
        std::vector<bool> regularFile;  // by slot of table: listed as a regular file
        // Lower case -> the first name in byte order that has capitals and folds to it.
        std::unordered_map<std::string, std::string> upperCase;

        // The slot of name in table, or kMissing.
        size_t slotOf(std::string_view name) const;
    };
    // Null while the directory has not been listed.
    const Listing* listed(const std::string& directory);
    const Listing& listing(const std::string& directory);
    // resolved: what path resolves to before start; regularFile as resolve's.
    std::string resolveFrom(std::string resolved, size_t start, const std::string& path, bool& regularFile);

    struct ViewHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    std::mutex mutex_;  // for the two maps; a listing does not change once made
    std::unordered_map<std::string, Listing> listings_;
    // Folders through their last "/", and what they resolve to (empty when they do not).
    std::unordered_map<std::string, std::string, ViewHash, std::equal_to<>> folders_;
};

}  // namespace platform
