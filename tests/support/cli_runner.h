// Runs the built quarn program as a user would, for black-box tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace test {

// The whole environment of the program, PATH included: nothing is inherited.
using Environment = std::vector<std::pair<std::string, std::string>>;

struct CliInvocation {
    std::vector<std::string> arguments;  // after the program name, which is "quarn"
    Environment environment;
    std::string workingDirectory;  // empty: the test's own
    // Standard output into a regular file instead of a pipe, as when a user
    // redirects it to a file.
    bool standardOutputToFile = false;
    // Standard output into this file, such as /dev/full, when not empty.
    std::string standardOutputPath;
    // Standard output and error into pipes that no one reads, closed before
    // the program starts (as "| head -1" is once it has its line): every
    // write to them fails.
    bool outputsClosed = false;
    // The largest file the program may write, as "ulimit -f" sets it; 0: no limit.
    long fileSizeLimit = 0;
    // The most address space the program may take, in bytes, as "ulimit -v"
    // sets it in kilobytes; 0: no limit.
    long addressSpaceLimit = 0;
    // How long the program may take before it is stopped as hanging.
    int timeoutSeconds = 600;
    // As the user nobody when the test runs as root, so that permissions
    // bite as they do for a user (see nobodyCanRunQuarn).
    bool asNobody = false;
};

struct CliResult {
    std::string standardOutput;
    std::string standardError;
    // The exit status; 128 + the signal when a signal ended the program,
    // -1 when it could not be started or had to be stopped as hanging.
    int exitStatus = -1;
};

// The notices that end most runs.
extern const char noticesText[];
// Standard output, a pipe, before a fatal message: both usage blocks around
// the key prompt, then the notices.
std::string usageText();
// The example library of the project, a tiny LDraw root.
std::string exampleLibrary();

// A run that goes on while the test acts on it. Its standard output (unless
// it goes to a file) is read only by finish(): a run that writes more than a
// pipe holds waits there, at a point the test knows, until then.
class RunningCli {
public:
    // Standard input is /dev/null.
    explicit RunningCli(const CliInvocation& invocation);
    // Stops a run that was not finished.
    ~RunningCli();
    RunningCli(const RunningCli&) = delete;
    RunningCli& operator=(const RunningCli&) = delete;

    // Reads the message stream until it holds text; false when the run
    // closed it or its time ran out first.
    bool waitForMessage(const std::string& text);
    void signal(int number);
    // Reads both streams to their end and waits for the program's end.
    CliResult finish();

private:
    CliInvocation invocation_;
    TempDir outputDir_;       // standard output's file, when it goes to one
    int out_ = -1;            // the read ends of the pipes
    int err_ = -1;
    int child_ = -1;
    bool finished_ = false;
    CliResult result_;
};

// Standard input is /dev/null.
CliResult runCli(const CliInvocation& invocation);
CliResult runCli(std::vector<std::string> arguments, Environment environment, std::string workingDirectory = {});

// The program in folder, as its home too, with the example library as the
// LDraw root and extra added to that environment.
CliInvocation onExample(std::vector<std::string> arguments, const std::string& folder, Environment extra = {});
CliResult runOnExample(std::vector<std::string> arguments, const std::string& folder, Environment extra = {});

// The address space a user may give a run ("ulimit -v 524288"), which every
// real model and the check of the real library stay within; no limit (0)
// under AddressSanitizer, which reserves far more.
constexpr long kUserAddressSpaceLimit = kAddressSanitizer ? 0 : 512L << 20;

// Whether the program runs as the user nobody here (asNobody): not when its
// build folder is closed to other users.
bool nobodyCanRunQuarn();

// Runs command[0], found on PATH, with the rest as its arguments, without a
// shell, in workingDirectory, its output written to outputPath: its exit
// status, or -1.
int runProgram(const std::vector<std::string>& command, const std::string& workingDirectory,
               const std::string& outputPath = "/dev/null");

// A written file's text with its "// Date: " line reading "// Date: <date>".
std::string readSceneFile(const std::string& path);
std::string normalizeSceneDate(std::string text);

// "Maximum memory usage: %ld kBytes" with its figure replaced by "N".
std::string normalizeMemoryFigure(std::string text);

}  // namespace test
