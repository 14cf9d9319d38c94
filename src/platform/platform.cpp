/*
 * Wraps Linux system calls for the rest of the program: opening and reading files, asking about
 * paths, listing folders, buffering output in memory, starting a program, replacing an output file
 * and finding names whatever their letter case. Failures come back as values: -1 or null, false,
 * an empty string, or an errno number with 0 for success. ReplacingFile needs its calls in order:
 * open picks one of three routes to the target, the caller writes to the descriptor, and commit
 * finishes that route. PathLookup keeps folder listings and resolved folder names between calls; a
 * mutex guards both maps, so threads may share one lookup.
 */
#include "platform/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <new>

extern char** environ;

namespace platform {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    // Without this test an assignment to itself would close the descriptor and then keep its dead
    // number.
    if (this != &other) {
        if (fd_ >= 0)
            close(fd_);
        fd_ = other.release();
    }
    return *this;
}

FileDescriptor::~FileDescriptor()
{
    if (fd_ >= 0)
        close(fd_);
}

namespace {

// A descriptor and the file's size, or -1 for anything but a regular file.
// O_NONBLOCK keeps the open of a FIFO from waiting for a writer; a regular
// file's reads ignore it, so it stays.
int openRegularFile(const std::string& path, uint64_t& size)
{
    // The kind is checked on the open descriptor and not on the path, so the answer and the size
    // belong to the very file that will be read. On failure size is left unset.
    int fd;
    do
        fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        fd = -1;
    }
    if (fd >= 0)
        size = uint64_t(st.st_size);
    return fd;
}

}  // namespace

FileDescriptor openForReading(const std::string& path)
{
    uint64_t size;
    return FileDescriptor(openRegularFile(path, size));
}

FileDescriptor openForReading(const std::string& path, uint64_t& size)
{
    return FileDescriptor(openRegularFile(path, size));
}

// On success the stream owns the descriptor and closes it with itself. If fdopen fails nobody owns
// it yet, so it is closed here.
FileHandle openStreamForReading(const std::string& path)
{
    uint64_t size;
    int fd = openRegularFile(path, size);
    FILE* stream = fd >= 0 ? fdopen(fd, "r") : nullptr;
    if (fd >= 0 && !stream)
        close(fd);
    return FileHandle(stream);
}

// One read, which may bring fewer bytes than asked. The end of the file and a read error both give
// 0, so a caller cannot tell them apart.
size_t readSome(int fd, char* buffer, size_t size)
{
    for (;;) {
        ssize_t n = read(fd, buffer, size);
        if (n >= 0)
            return size_t(n);
        if (errno != EINTR)
            return 0;
    }
}

const char* environmentVariable(const char* name)
{
    return std::getenv(name);
}

// Gives 0 or an errno number. A write may take part of the data: of 10 bytes with 4 taken, the
// next call passes data + 4 and 6 bytes.
int writeAll(int fd, const char* data, size_t size)
{
    for (size_t written = 0; written < size;) {
        ssize_t n = write(fd, data + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // A write that takes nothing sets no errno and would keep the loop turning forever, so it
        // counts as an I/O error.
        if (n == 0)
            return EIO;
        written += size_t(n);
    }
    return 0;
}

bool seekTo(int fd, long position)
{
    return lseek(fd, off_t(position), SEEK_SET) == off_t(position);
}

namespace {

// The cookie behind an ordered stream. It borrows both members: closing the stream frees the
// cookie but leaves the descriptor open.
struct OrderedStream {
    int fd;
    FILE* before;
};

ssize_t writeOrdered(void* cookie, const char* data, size_t size)
{
    auto* stream = static_cast<OrderedStream*>(cookie);
    // What waits in the other stream's buffer goes out first, so where both lead to the same place
    // the text appears in the order it was printed.
    std::fflush(stream->before);
    return writeAll(stream->fd, data, size) == 0 ? ssize_t(size) : -1;
}

int closeOrdered(void* cookie)
{
    delete static_cast<OrderedStream*>(cookie);
    return 0;
}

}  // namespace

// The stream before must stay open as long as this one is used, since it is flushed at every
// write. From fopencookie's success on, fclose frees the cookie through closeOrdered; until then
// it has to be deleted here.
FILE* orderedStream(int fd, FILE* before)
{
    auto* cookie = new OrderedStream{fd, before};
    cookie_io_functions_t functions{};
    functions.write = writeOrdered;
    functions.close = closeOrdered;
    FILE* stream = fopencookie(cookie, "w", functions);
    if (!stream) {
        delete cookie;
        return nullptr;
    }
    // Line buffering hands over each finished line at once; with full buffering, lines would reach
    // writeOrdered late and the order between the two streams would be lost.
    setvbuf(stream, nullptr, _IOLBF, BUFSIZ);
    return stream;
}

// Appends to text without clearing it. After a read error the result is false, but the bytes read
// so far stay in text.
bool readWholeFile(const std::string& path, std::string& text)
{
    FileDescriptor file = openForReading(path);
    if (!file)
        return false;
    char buffer[65536];
    for (;;) {
        ssize_t n = read(file.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        text.append(buffer, size_t(n));
    }
}

std::string absolutePath(const std::string& path)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

// lstat looks at the link itself, so a symbolic link that leads nowhere still counts as existing.
bool pathExists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Links are followed, so a dangling link is Missing, as is a path that stat cannot reach for
// another reason. size is set for a regular file alone.
FileKind fileKind(const std::string& path, uint64_t& size)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return FileKind::Missing;
    if (S_ISDIR(st.st_mode))
        return FileKind::Directory;
    if (!S_ISREG(st.st_mode))
        return FileKind::Special;
    size = uint64_t(st.st_size);
    return FileKind::Regular;
}

namespace {

FileKind kindOf(const std::string& path)
{
    uint64_t size;
    return fileKind(path, size);
}

}  // namespace

bool isDirectory(const std::string& path)
{
    return kindOf(path) == FileKind::Directory;
}

bool isRegularFile(const std::string& path)
{
    return kindOf(path) == FileKind::Regular;
}

bool isSpecialFile(const std::string& path)
{
    return kindOf(path) == FileKind::Special;
}

// Device and inode together identify a file, so this also recognises another name or a link for
// the file that standard output was redirected to.
bool isStandardOutput(const std::string& path)
{
    struct stat named, output;
    return stat(path.c_str(), &named) == 0 && fstat(STDOUT_FILENO, &output) == 0 && named.st_dev == output.st_dev &&
           named.st_ino == output.st_ino;
}

bool fileIdentity(const std::string& path, FileIdentity& identity)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return false;
    identity = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
    return true;
}

// Both separators count, and the directory keeps its last one. The extension starts at the last
// dot and includes it: "a/b.c.dat" gives "a/", "b.c" and ".dat", while "a/.dat" gives an empty
// base name. Joining the three parts gives the path back.
PathParts splitPath(const std::string& path)
{
    PathParts parts;
    size_t slash = path.find_last_of("/\\");
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    parts.directory = path.substr(0, nameStart);
    std::string name = path.substr(nameStart);
    size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) {
        parts.baseName = name;
    } else {
        parts.baseName = name.substr(0, dot);
        parts.extension = name.substr(dot);
    }
    return parts;
}

// A folder that memory does not suffice to read is no unreadable folder.
static DIR* openDirectory(const std::string& path)
{
    // An empty path means the current folder, which opendir would not accept as "".
    DIR* dir = opendir(path.empty() ? "." : path.c_str());
    if (!dir && errno == ENOMEM)
        throw std::bad_alloc();
    return dir;
}

// Leaves out every name that starts with a dot, among them "." and "..". entries is emptied even
// when the folder cannot be opened.
bool listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries)
{
    entries.clear();
    DIR* dir = openDirectory(path);
    if (!dir)
        return false;
    std::string prefix = path;
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    while (struct dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        DirectoryEntry entry;
        entry.name = e->d_name;
        // The entry type saves a stat per name. Links, and file systems that report no type, need
        // isDirectory, which follows the link.
        if (e->d_type == DT_DIR)
            entry.isDirectory = true;
        else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN)
            entry.isDirectory = isDirectory(prefix + entry.name);
        entries.push_back(std::move(entry));
    }
    closedir(dir);
    // readdir promises no order; sorting by bytes makes the result the same on every run.
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return true;
}

MemoryStream::MemoryStream() : file_(open_memstream(&buffer_, &size_)) {}

MemoryStream::~MemoryStream()
{
    std::string unused;
    close(unused);
}

// Works once: a second call finds no stream and gives false, which lets the destructor call it
// whether or not the owner has closed the stream. The same holds when open_memstream failed.
bool MemoryStream::close(std::string& written)
{
    if (!file_)
        return false;
    bool whole = std::ferror(file_) == 0;
    // fclose stands first in the condition so that it runs even after an earlier write error. It
    // must also precede the copy, because buffer_ and size_ are only brought up to date by a flush
    // or close.
    whole = std::fclose(file_) == 0 && whole;
    file_ = nullptr;
    if (whole) {
        try {
            written.assign(buffer_, size_);
        } catch (const std::bad_alloc&) {
            whole = false;
        }
    }
    // The buffer comes from open_memstream, which leaves it to the caller to release with free,
    // after the stream is closed.
    std::free(buffer_);
    buffer_ = nullptr;
    return whole;
}

// Counts the processors this process may run on, which can be fewer than the machine has; 1 when
// the system does not say.
unsigned processorsAvailable()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return unsigned(CPU_COUNT(&set));
}

size_t heapInUse()
{
    struct mallinfo2 info = mallinfo2();
    // Blocks that malloc took straight from mmap are counted apart from the heap's, hence the sum.
    return info.uordblks + info.hblkhd;
}

void returnLargeBlocksToSystem()
{
    // Blocks from this size up are mapped singly and go back to the system when freed. Setting the
    // threshold, even to glibc's starting value, also stops glibc from raising it as large blocks
    // are freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

// The first argument names the program, looked up in PATH, so the list must not be empty. The
// pointers borrow the caller's strings, which therefore stay untouched until the spawn returns.
// The result tells whether the program started, not how it ended.
bool launchProgram(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // The program gets the signals' usual handling whatever this one ignores.
    posix_spawnattr_t attributes;
    sigset_t defaults;
    sigfillset(&defaults);
    posix_spawnattr_init(&attributes);
    // A signal that is ignored stays ignored in a started program unless it is reset here.
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid;
    bool started = posix_spawnp(&pid, argv[0], nullptr, &attributes, argv.data(), environ) == 0;
    posix_spawnattr_destroy(&attributes);
    return started;
}

std::string reasonText(int error)
{
    // kUntrustedLink is this program's own code among the errno numbers, so it is sorted out
    // before strerror sees it.
    if (error == kUntrustedLink)
        return "a symbolic link in a shared folder that belongs to another user is not followed";
    return std::strerror(error);
}

namespace {

// Keeps the slash, so that folder plus name is a valid path in either case: "/x/a.pov" gives
// "/x/", and "a.pov" gives an empty string.
std::string folderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// In a world-writable sticky folder anyone may plant a link for another user
// to write through: only the user's own links and the folder owner's count.
bool mayFollow(const std::string& linkPath, const struct stat& link)
{
    std::string folder = folderOf(linkPath);
    struct stat st;
    if (stat(folder.empty() ? "." : folder.c_str(), &st) != 0)
        return false;
    // Both bits are needed: a folder of mode 1777 is shared, one of mode 0755 is not, and there
    // links are followed whoever owns them.
    bool shared = (st.st_mode & S_ISVTX) && (st.st_mode & S_IWOTH);
    return !shared || link.st_uid == geteuid() || link.st_uid == st.st_uid;
}

// The file a path leads to through symbolic links; the path itself when it
// is no link or names nothing yet.
std::string followLinks(std::string path, int& error)
{
    // The limit ends a ring of links, which would otherwise be followed forever; it gives ELOOP.
    // error is written only on failure, so the caller sets it to 0 first.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        if (!mayFollow(path, st)) {
            error = kUntrustedLink;
            return path;
        }
        // Some links, such as those under /proc, report a size of 0; they get the longest path's
        // room.
        std::string destination(size_t(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
        ssize_t length = readlink(path.c_str(), destination.data(), destination.size());
        if (length < 0) {
            error = errno;
            return path;
        }
        destination.resize(size_t(length));
        // A relative destination counts from the link's own folder: "/x/a" leading to "b" becomes
        // "/x/b".
        path = destination.starts_with('/') ? destination : folderOf(path) + destination;
    }
    error = ELOOP;
    return path;
}

mode_t creationMode()
{
    // The mask can only be read by setting it, so it is put back at once. With a mask of 022 the
    // result is 0644.
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A hidden file beside path, or -1 with errno. A name near the system's
// limit leaves no room for the longer pattern.
int makeFileBeside(const std::string& path, std::string& made)
{
    // The same folder means the same file system, without which the later rename would fail. For
    // "x/a.pov" the pattern is "x/.a.pov.quarn-XXXXXX"; mkostemp puts the real letters into made.
    std::string folder = folderOf(path);
    made = folder + "." + path.substr(folder.size()) + ".quarn-XXXXXX";
    int fd = mkostemp(made.data(), O_CLOEXEC);
    if (fd < 0 && errno == ENAMETOOLONG) {
        made = folder + ".quarn-XXXXXX";
        fd = mkostemp(made.data(), O_CLOEXEC);
    }
    // An empty name tells the destructor and commit that there is no file to remove or rename.
    if (fd < 0)
        made.clear();
    return fd;
}

// A file without a name in the system's temporary folder, or -1 with errno.
int makeUnnamedFile()
{
    const char* folder = environmentVariable("TMPDIR");
    std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/.quarn-XXXXXX";
    int fd = mkostemp(pattern.data(), O_CLOEXEC);
    // Once unlinked, the file lives on until its descriptor is closed, so nothing is left behind
    // however the program ends.
    if (fd >= 0)
        unlink(pattern.c_str());
    return fd;
}

// A stream connection to the socket at path, or -1 with errno.
int connectToSocket(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path as long as the field is refused too, because the zeroed address must keep a byte for
    // the ending null.
    if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    path.copy(address.sun_path, path.size());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // close may change errno, so connect's reason is kept across it.
        int error = errno;
        close(fd);
        errno = error;
        fd = -1;
    }
    return fd;
}

// A rename that leaves a file of the new name alone: EEXIST then. File
// systems that cannot rename so get a link and an unlink.
int renameWithoutReplacing(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // These two say that the file system or the kernel does not know the flag; other errors,
    // EEXIST among them, are final. link also refuses an existing name, so the fallback keeps the
    // promise.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (link(from.c_str(), to.c_str()) != 0)
        return errno;
    unlink(from.c_str());
    return 0;
}

// Signals that would end the program while the old file is written over are held until
// it is done.
class HeldSignals {
public:
    // Remembers the thread's earlier mask, which the destructor restores; a signal that arrived
    // meanwhile takes effect then. A copy would restore the mask a second time, hence no copying.
    HeldSignals()
    {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &before_);
    }
    ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t before_;
};

}  // namespace

// A temporary name still set here means that commit did not succeed or was not called: the
// unfinished file goes and the target keeps its old content.
ReplacingFile::~ReplacingFile()
{
    for (int fd : {fd_, targetFd_})
        if (fd >= 0)
            close(fd);
    if (!temporary_.empty())
        unlink(temporary_.c_str());
}

// Three routes: a target that is no regular file is written directly, the usual one gets a new
// file beside it, and an existing one in a folder that takes no new file is written over from an
// unnamed copy. Which members are set tells commit the route.
int ReplacingFile::open(const std::string& path, bool mayReplace)
{
    mayReplace_ = mayReplace;
    int error = 0;
    target_ = followLinks(path, error);
    if (error != 0)
        return error;
    struct stat st;
    bool exists = stat(target_.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or pipe must stay what it is, so it is not replaced by a renamed file. With
        // temporary_ empty and targetFd_ unset, commit merely closes it.
        fd_ = S_ISSOCK(st.st_mode) ? connectToSocket(target_) : ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        return fd_ >= 0 ? 0 : errno;
    }
    fd_ = makeFileBeside(target_, temporary_);
    if (fd_ >= 0) {
        if (exists) {
            // Only root may give the file back to its owner; for another owner no set-id bits.
            bool sameOwner = fchown(fd_, st.st_uid, st.st_gid) == 0;
            // Comes after fchown, which may clear the set-id bits. If the owner could not be kept,
            // a mode of 04755 becomes 0755.
            fchmod(fd_, st.st_mode & (sameOwner ? 07777 : 0777));
        } else {
            // mkostemp creates files as 0600; a new file should get the mode an ordinary open
            // would give.
            fchmod(fd_, creationMode());
        }
        return 0;
    }
    // No new file beside it, and so no new scene where there is none yet.
    if (!exists)
        return errno;
    // Opened now so that a target without write permission is reported before any work is done,
    // and without O_TRUNC so that the old content stays until the copy. Links were already
    // followed, so one found here is refused.
    targetFd_ = ::open(target_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (targetFd_ < 0)
        return errno;
    fd_ = makeUnnamedFile();
    return fd_ >= 0 ? 0 : errno;
}

// Needs a successful open and everything written to the descriptor. The copy reads from fd_ and so
// comes before its close; close can report a late write error, and then the rename is skipped and
// the old file stays.
int ReplacingFile::commit()
{
    int error = targetFd_ >= 0 ? copyOverTarget() : 0;
    if (close(fd_) != 0 && error == 0)
        error = errno;
    fd_ = -1;
    if (error == 0 && !temporary_.empty())
        error = putInPlace();
    return error;
}

int ReplacingFile::putInPlace()
{
    // rename swaps the name in one step: whoever opens the target gets the old file or the whole
    // new one.
    int error = mayReplace_ ? (rename(temporary_.c_str(), target_.c_str()) == 0 ? 0 : errno)
                            : renameWithoutReplacing(temporary_, target_);
    if (error == 0)
        temporary_.clear();
    return error;
}

// Room for the whole file is taken before its first byte is written, so
// that a full disk leaves the old file as it was.
int ReplacingFile::copyOverTarget()
{
    struct stat st;
    if (fstat(fd_, &st) != 0)
        return errno;
    const off_t size = st.st_size;
    const int target = targetFd_;
    // KEEP_SIZE reserves the blocks without changing the file's length. fallocate refuses a length
    // of 0, hence the test, and a file system that cannot reserve is written to without it.
    if (size > 0 && fallocate(target, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP)
        return errno;
    HeldSignals held;
    char buffer[65536];
    for (off_t offset = 0; offset < size;) {
        // Explicit offsets, because the descriptor's own position stands wherever the writing left
        // it. A size of 150000 takes blocks of 65536, 65536 and 18928 bytes.
        ssize_t n = pread(fd_, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR)
            continue;
        // A read of 0 bytes before size is reached means the copy became shorter than measured;
        // looping on would never end.
        if (n <= 0)
            return n < 0 ? errno : EIO;
        for (ssize_t put = 0; put < n;) {
            ssize_t m = pwrite(target, buffer + put, size_t(n - put), offset + put);
            if (m < 0 && errno == EINTR)
                continue;
            if (m <= 0)
                return m < 0 ? errno : EIO;
            put += m;
        }
        offset += n;
    }
    // Cuts off what remains of a longer old file, and only after the new bytes are all in place.
    if (ftruncate(target, size) != 0)
        return errno;
    // Cleared before the close, so that the destructor does not close the same number again.
    targetFd_ = -1;
    return close(target) == 0 ? 0 : errno;
}

// Folds ASCII letters alone, whatever the locale; the bytes of UTF-8 characters pass unchanged.
static std::string foldCase(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return folded;
}

namespace {

size_t nameHash(std::string_view name)
{
    return std::hash<std::string_view>()(name);
}

}  // namespace

// Linear probing over a table whose size is a power of two. A slot holds the name's offset in
// names plus 1, as 0 marks a free slot. The search ends at a free slot, which the half-empty table
// guarantees. The slot found also indexes regularFile.
size_t PathLookup::Listing::slotOf(std::string_view name) const
{
    if (table.empty())
        return kMissing;
    const size_t mask = table.size() - 1;
    for (size_t i = nameHash(name) & mask; table[i] != 0; i = (i + 1) & mask)
        if (name == names.c_str() + (table[i] - 1))
            return i;
    return kMissing;
}

const PathLookup::Listing* PathLookup::listed(const std::string& directory)
{
    std::lock_guard lock(mutex_);
    auto found = listings_.find(directory);
    return found == listings_.end() ? nullptr : &found->second;
}

// The folder is read without the lock, so two threads may read the same one; emplace then keeps
// the first listing and both get that. A folder that cannot be opened is remembered as unreadable.
// Files created after the reading are not seen.
const PathLookup::Listing& PathLookup::listing(const std::string& directory)
{
    if (const Listing* known = listed(directory))
        return *known;
    // Made apart and then published whole, so that other threads read only
    // complete listings; nodes of the map stay where they are.
    Listing listing;
    if (DIR* dir = openDirectory(directory)) {
        listing.readable = true;
        std::vector<uint32_t> starts;
        std::vector<bool> regular;
        while (struct dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            std::string folded = foldCase(name);
            if (folded != name) {
                // Only names with capitals are entered, under their folded form. Of "3001.DAT" and
                // "3001.Dat" the first is kept, since "A" sorts before "a".
                auto [first, added] = listing.upperCase.emplace(std::move(folded), name);
                if (!added && name < first->second)
                    first->second = name;  // the first in byte order
            }
            starts.push_back(uint32_t(listing.names.size()));
            listing.names.append(name).push_back('\0');
            // Links and entries of unknown type count as not regular, so true is certain while
            // false leaves the question open.
            regular.push_back(e->d_type == DT_REG);
        }
        closedir(dir);
        // At most half full, so that a search ends soon.
        listing.table.assign(std::bit_ceil(2 * starts.size() + 1), 0);
        listing.regularFile.assign(listing.table.size(), false);
        const size_t mask = listing.table.size() - 1;
        for (size_t k = 0; k < starts.size(); ++k) {
            size_t i = nameHash(listing.names.c_str() + starts[k]) & mask;
            while (listing.table[i] != 0)
                i = (i + 1) & mask;
            listing.table[i] = starts[k] + 1;
            listing.regularFile[i] = regular[k];
        }
    }
    std::lock_guard lock(mutex_);
    return listings_.emplace(directory, std::move(listing)).first->second;
}

std::string PathLookup::resolve(const std::string& path)
{
    bool regularFile;
    return resolve(path, regularFile);
}

// Gives the path as spelled on disk, or an empty string when a component matches nothing. Example:
// for "/lib/parts/3001.dat" the folder "/lib/parts/" is looked up in folders_, and only "3001.dat"
// is searched for anew.
std::string PathLookup::resolve(const std::string& path, bool& regularFile)
{
    regularFile = false;
    // The folder part of a path (through its last "/") is resolved once.
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return resolveFrom(std::string(), 0, path, regularFile);
    std::string folder;
    bool known = false;
    {
        std::lock_guard lock(mutex_);
        auto found = folders_.find(std::string_view(path.data(), slash + 1));
        if ((known = found != folders_.end()))
            folder = found->second;
    }
    if (!known) {
        // The lock is not held here because resolveFrom takes it itself. A folder that was not
        // found is stored too, as an empty string, so later paths into it fail at once.
        bool folderIsFile;
        folder = resolveFrom(std::string(), 0, path.substr(0, slash + 1), folderIsFile);
        std::lock_guard lock(mutex_);
        folders_.emplace(path.substr(0, slash + 1), folder);
    }
    if (folder.empty())
        return std::string();
    return resolveFrom(std::move(folder), slash + 1, path, regularFile);
}

// Extends resolved by the components of path from start on. resolved is empty or ends in a slash,
// so a component can be appended directly.
std::string PathLookup::resolveFrom(std::string resolved, size_t start, const std::string& path, bool& regularFile)
{
    regularFile = false;
    if (start == 0 && !path.empty() && path[0] == '/') {
        resolved = "/";
        start = 1;
    }
    // The equal case handles a trailing slash: "a/" yields "a" and then an empty component, which
    // leaves "a/" as the result.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string component = path.substr(start, end - start);
        bool last = end == path.size();
        regularFile = false;
        struct stat st;
        if (component.empty() || component == "." || component == "..") {
            resolved += component;
        } else {
            std::string directory = resolved.empty() ? "." : resolved;
            size_t slot;
            // A name as written is found without listing its folder, which
            // for a library's parts holds thousands of names.
            if (!listed(directory) && lstat((resolved + component).c_str(), &st) == 0) {
                resolved += component;
                regularFile = S_ISREG(st.st_mode);
            } else if (const Listing& entries = listing(directory); !entries.readable) {
                // A folder may allow access to its files without letting itself be listed, so the
                // name is taken as written and its existence remains unproved.
                resolved += component;
            } else if ((slot = entries.slotOf(component)) != Listing::kMissing) {
                resolved += component;
                regularFile = entries.regularFile[slot];
            } else {
                // Capitals come before small letters in byte order.
                std::string folded = foldCase(component);
                // The exact spelling was tried before. Now a spelling with capitals wins over the
                // all-small one: asked for "3001.Dat" in a folder with "3001.DAT" and "3001.dat",
                // this picks "3001.DAT".
                auto upper = entries.upperCase.find(folded);
                const std::string& onDisk = upper != entries.upperCase.end() ? upper->second : folded;
                if ((slot = entries.slotOf(onDisk)) == Listing::kMissing)
                    return std::string();
                resolved += onDisk;
                regularFile = entries.regularFile[slot];
            }
        }
        if (!last)
            resolved += '/';
        start = end + 1;
    }
    return resolved;
}

}  // namespace platform
