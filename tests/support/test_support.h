// Helpers shared by the tests: fresh runs, scratch directories, captured output.
#pragma once

#include <memory>
#include <string>

#include "driver/run_state.h"

namespace test {

// A run with every default, as the program starts it.
std::unique_ptr<Run> freshRun();

// The identity placement at (x, y, z).
Transform translation(float x, float y, float z);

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
void writeFile(const std::string& path, const std::string& content);

// Everything written to standard output while the object lives.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    std::string take();

private:
    bool taken_ = false;
};

// A FILE* in memory, for the writers.
class MemoryFile {
public:
    MemoryFile();
    ~MemoryFile();
    FILE* file() const { return file_; }
    std::string text();

private:
    FILE* file_;
};

// The real library beside the project, or an empty text when it is not there.
std::string sharedLdrawDir();

}  // namespace test
