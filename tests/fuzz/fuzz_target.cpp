// The libFuzzer target: each input is one whole conversion and then a check
// of its model's folder (which reads the model ahead on threads where the
// machine has more than one processor), in-process through the program's
// own entry with a fresh Run
// each time, in a scratch folder of this process against the small library
// beside this file. It traps on an exit status other than 0 and 1, on a
// descriptor a run leaves open, and on a written scene that holds a number
// POV-Ray refuses (unless QUARN_FUZZ_ALLOW_NONFINITE is set and not empty).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "driver/conversion_run.h"
#include "driver/run_state.h"
#include "fuzz/fuzz_case.h"
#include "fuzz/scene_numbers.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

struct Harness {
    std::string scratch;
    std::string modelFolder;  // the model alone
    std::string modelPath;
    std::string scenePath;
    int reportFd = -1;  // the real standard error, which -close_fd_mask leaves to libFuzzer
    bool checkNumbers = true;
};

// libFuzzer's entry points take no state of their own.
Harness* harness = nullptr;

[[noreturn]] void fault(const std::string& what)
{
    std::string text = "quarn_fuzz: " + what + "\n";
    if (write(harness->reportFd, text.data(), text.size()) < 0) {
        // Nothing better to do: the trap below still marks the input.
    }
    __builtin_trap();
}

const char* variable(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

void removeOnExit()
{
    std::error_code ignored;
    fs::remove_all(harness->scratch, ignored);
}

const char scratchPrefix[] = "quarn-fuzz-";

// A process that crashed, as every input of a minimisation does, could not
// remove its scratch folder ("quarn-fuzz-<pid>-XXXXXX"); a later start does.
void removeFoldersOfEndedProcesses(const std::string& parent)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(parent, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(scratchPrefix))
            continue;
        char* end = nullptr;
        long pid = std::strtol(name.c_str() + std::strlen(scratchPrefix), &end, 10);
        if (pid > 0 && *end == '-' && kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            fs::remove_all(entry.path(), error);
    }
}

// As main runs it, on the fuzzer's own thread.
int runInProcess(std::vector<std::string> texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    auto run = std::make_unique<Run>();
    int status = runQuarn(*run, int(texts.size()), pointers.data());
    std::fflush(stdout);
    return status;
}

int lowestFreeDescriptor()
{
    int fd = dup(0);
    if (fd >= 0)
        close(fd);
    return fd;
}

void clearScratch()
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(harness->scratch, error))
        fs::remove_all(entry.path(), error);
}

void writeModel(std::string_view model)
{
    std::error_code error;
    fs::create_directory(harness->modelFolder, error);
    platform::FileHandle file(std::fopen(harness->modelPath.c_str(), "wb"));
    if (!file || std::fwrite(model.data(), 1, model.size(), file.get()) != model.size())
        fault("cannot write the model to " + harness->modelPath);
}

// Every file the conversion left, wherever the options sent the scene.
void checkScenes(std::string_view model)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(harness->scratch, error)) {
        std::string text;
        if (!entry.is_regular_file() || !platform::readWholeFile(entry.path().string(), text) || text == model)
            continue;
        if (std::optional<fuzz::NonFiniteNumber> number = fuzz::findNonFiniteNumber(text, model))
            fault("a number that is not finite in " + entry.path().filename().string() + " line " +
                  std::to_string(number->lineNumber) + ": " + number->line);
    }
}

void checkStatus(const char* run, int status)
{
    if (status != 0 && status != 1)
        fault(std::string(run) + " ended with status " + std::to_string(status));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    harness = new Harness;
    // Called before libFuzzer closes standard error for -close_fd_mask.
    harness->reportFd = dup(STDERR_FILENO);
    harness->checkNumbers = !variable("QUARN_FUZZ_ALLOW_NONFINITE");
    const char* library = variable("QUARN_FUZZ_LIBRARY");
    const std::string libraryDir = library ? library : QUARN_FUZZ_LIBRARY;

    const std::string parent = variable("TMPDIR") ? variable("TMPDIR") : "/tmp";
    removeFoldersOfEndedProcesses(parent);
    std::string scratch = parent + "/" + scratchPrefix + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(scratch.data()))
        fault("cannot make a scratch folder " + scratch);
    harness->scratch = scratch;
    harness->modelFolder = scratch + "/model";
    harness->modelPath = harness->modelFolder + "/model.ldr";
    harness->scenePath = scratch + "/scene.pov";
    std::atexit(removeOnExit);

    // The library beside this file, and neither the user's ldraw.ini nor any
    // program on PATH.
    setenv("LDRAWDIR", (libraryDir + "/ldraw").c_str(), 1);
    setenv("LGEODIR", (libraryDir + "/lgeo").c_str(), 1);
    setenv("HOME", scratch.c_str(), 1);
    setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
    unsetenv("windir");
    setenv("PATH", "/nonexistent", 1);
    int null = open("/dev/null", O_RDONLY);
    if (null < 0 || dup2(null, STDIN_FILENO) < 0)
        fault("cannot read standard input from /dev/null");
    close(null);
    // As main has it.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const fuzz::FuzzCase fuzzCase = fuzz::readFuzzCase(input, harness->modelPath);
    const int freeBefore = lowestFreeDescriptor();
    clearScratch();
    writeModel(fuzzCase.model);

    std::vector<std::string> conversion = {"quarn"};
    conversion.insert(conversion.end(), fuzzCase.options.begin(), fuzzCase.options.end());
    conversion.insert(conversion.end(), {harness->modelPath, harness->scenePath});
    int status = runInProcess(conversion);
    checkStatus("the conversion", status);
    if (status == 0 && harness->checkNumbers)
        checkScenes(fuzzCase.model);

    std::vector<std::string> check = {"quarn", "-check"};
    check.insert(check.end(), fuzzCase.options.begin(), fuzzCase.options.end());
    check.push_back(harness->modelFolder);
    checkStatus("the check", runInProcess(check));

    if (int freeAfter = lowestFreeDescriptor(); freeAfter != freeBefore)
        fault("a run left descriptor " + std::to_string(freeBefore) + " open");
    return 0;
}
