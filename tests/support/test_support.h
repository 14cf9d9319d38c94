// Helpers shared by the tests: fresh runs, scratch directories, captured output.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "base/vector.h"

struct LineGeometry;

namespace test {

// Whether this build runs under AddressSanitizer, whose allocator keeps its
// own books and which reserves far more address space than any limit allows.
// GCC announces it with __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

// Both corners exactly.
void expectBox(const BoundingBox& box, const Vec3& min, const Vec3& max);

// The identity placement at (x, y, z).
Transform translation(float x, float y, float z);
// A line's placement: rows (a b c x), (d e f y), (g h i z), (0 0 0 1).
Transform placementOf(const LineGeometry& m);

// A directory of its own under the system's temporary folder, removed with
// everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + relative
    std::string file(const std::string& relative) const;
    // Writes a file, creating its directories.
    std::string write(const std::string& relative, const std::string& content) const;

private:
    std::string path_;
};

std::string readFile(const std::string& path);
// text equals the golden file; QUARN_UPDATE_GOLDEN=1 in the test's environment
// writes the file anew first (read every changed one before committing it).
void expectGolden(const std::string& text, const std::string& goldenPath);
// The names of a folder's entries, in byte order.
std::vector<std::string> filesIn(const std::string& folder);
void writeFile(const std::string& path, const std::string& content);

// A FILE* in memory, for the writers.
class MemoryFile {
public:
    MemoryFile();
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    FILE* file() const { return file_; }
    // Everything written so far.
    std::string text();
    // Everything written since the last take, which empties the file.
    std::string take();

private:
    FILE* file_;
};

// The real library beside the project, or an empty text when it is not there.
std::string sharedLdrawDir();
// The real models beside the project: those of the library's models/ folder
// and those of ../shared/omr, as published; none when they are not there.
std::vector<std::string> sharedModels();
// The real LGEO library beside the project, or an empty text.
std::string sharedLgeoDir();
// The real models as their authors published them, or an empty text.
std::string sharedOmrDir();

// A file with the extension of an LDraw model (.dat, .ldr, .mpd, any case).
bool isModelFile(const std::string& path);
// An official file that only says where its content moved to: no model.
bool isRedirection(const std::string& path);
// prefix and the text with everything but letters and digits made "_": a test's name.
std::string testNameOf(const std::string& prefix, const std::string& text);

}  // namespace test
