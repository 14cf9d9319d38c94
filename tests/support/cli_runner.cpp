/*
 * Runs the program under test as a child process and collects its output and exit status. The
 * constructor forks the child with pipes or a file as its outputs; waiting for a message and
 * finishing both read those pipes into one shared result, so what the first has read is still
 * there for the second. Finishing reaps the child, and from then on its process id is left alone.
 * The remaining functions prepare invocations, run other commands or replace the parts of an
 * output that vary between runs.
 */
#include "support/cli_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "support/test_support.h"

namespace test {

namespace {

struct ChildPipes {
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
};

const uid_t kNobody = 65534;

// The program's arguments and environment as execve takes them, made before
// the fork: a child of a process with other threads may not allocate.
struct ChildCommand {
    // Owns the characters that both pointer lists point into, so it must stay unchanged once they
    // are filled.
    std::vector<std::string> texts;  // the environment's, then the arguments
    std::vector<char*> environment;
    std::vector<char*> argv;

    explicit ChildCommand(const CliInvocation& invocation)
    {
        for (const auto& [name, value] : invocation.environment)
            texts.push_back(name + "=" + value);
        texts.push_back("quarn");
        texts.insert(texts.end(), invocation.arguments.begin(), invocation.arguments.end());
        const size_t variables = invocation.environment.size();
        // Pointers are taken only now that texts is complete, since growing it could move the
        // strings. With one variable and two arguments, index 0 goes to environment and indices 1
        // to 3, the program name first, to argv.
        for (size_t i = 0; i < texts.size(); ++i)
            (i < variables ? environment : argv).push_back(texts[i].data());
        environment.push_back(nullptr);
        argv.push_back(nullptr);
    }
};

// Runs between fork and execve and never returns. Each failed check ends in status 127, through
// _exit so that the parent's exit handlers and buffered output are not run or written twice.
[[noreturn]] void runChild(const CliInvocation& invocation, const ChildCommand& command, const ChildPipes& pipes,
                           int outputFile)
{
    if (!invocation.workingDirectory.empty() && chdir(invocation.workingDirectory.c_str()) != 0)
        _exit(127);
    int input = open("/dev/null", O_RDONLY);
    if (input < 0)
        _exit(127);
    dup2(input, STDIN_FILENO);
    // The copies made by dup2 stay open across execve, while the pipe ends themselves carry
    // O_CLOEXEC and close there.
    dup2(outputFile >= 0 ? outputFile : pipes.out[1], STDOUT_FILENO);
    dup2(pipes.err[1], STDERR_FILENO);
    const std::pair<int, long> limits[] = {{RLIMIT_FSIZE, invocation.fileSizeLimit},
                                           {RLIMIT_AS, invocation.addressSpaceLimit}};
    for (auto [resource, value] : limits) {
        // Sets the soft and the hard limit alike; a value of zero or less keeps the inherited
        // limit.
        rlimit limit{rlim_t(value), rlim_t(value)};
        if (value > 0 && setrlimit(resource, &limit) != 0)
            _exit(127);
    }
    // The groups go first, because a process that has given up root may no longer change them.
    // Without root the request is passed over and the child keeps its user.
    if (invocation.asNobody && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
         setresuid(kNobody, kNobody, kNobody) != 0))
        _exit(127);

    execve(QUARN_BINARY, command.argv.data(), command.environment.data());
    _exit(127);
}

// Reads what is there of the pipes (-1: not read) into their texts, until
// done() or their end; false when seconds passed first.
template <class Done>
bool readPipes(int out, int err, int seconds, CliResult& result, Done done)
{
    // poll skips negative descriptors, so a pipe that is not read, or has ended, simply stays in
    // its slot. The order must match that of sinks.
    pollfd fds[2] = {{err, POLLIN, 0}, {out, POLLIN, 0}};
    std::string* sinks[2] = {&result.standardError, &result.standardOutput};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    char buffer[65536];
    while ((fds[0].fd >= 0 || fds[1].fd >= 0) && !done()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        // An interrupted poll is tried again; the deadline above still bounds the loop.
        if (poll(fds, 2, int(left.count())) < 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            // A hang-up also leads to a read, as bytes may still be waiting in the pipe; only a
            // read that yields nothing retires it.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0)
                sinks[i]->append(buffer, size_t(got));
            else
                fds[i].fd = -1;
        }
    }
    return true;
}

}  // namespace

const char noticesText[] =
    "QUARN16 v1.3 20010120  (C) The QUARN authors\n"
    "This is QUARN for Linux; see 'man quarn' or quarn.txt for its manual.\n";

std::string usageText()
{
    return readFile(std::string(QUARN_SOURCE_DIR) + "/tests/fixtures/cli/usage.txt");
}

std::string exampleLibrary()
{
    return std::string(QUARN_SOURCE_DIR) + "/example";
}

RunningCli::RunningCli(const CliInvocation& invocation) : invocation_(invocation)
{
    int outputFile = -1;
    if (invocation.standardOutputToFile || !invocation.standardOutputPath.empty()) {
        std::string path = invocation.standardOutputToFile ? outputDir_.file("stdout") : invocation.standardOutputPath;
        // Opened before the fork, so a relative path starts from the caller's directory and not
        // from the child's working directory.
        outputFile = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (outputFile < 0)
            return;
    }
    ChildPipes pipes;
    // O_CLOEXEC keeps the write ends out of other programs started meanwhile, which would
    // otherwise hold the pipes open after this child has ended.
    if (pipe2(pipes.out, O_CLOEXEC) != 0 || pipe2(pipes.err, O_CLOEXEC) != 0)
        return;
    ChildCommand command(invocation);
    child_ = fork();
    if (child_ == 0)
        runChild(invocation, command, pipes, outputFile);
    // While the parent held a write end, its own reads would never see the end of the pipe.
    close(pipes.out[1]);
    close(pipes.err[1]);
    if (outputFile >= 0)
        close(outputFile);
    // With outputsClosed the read ends go away, so the child's writes to the pipes fail. With a
    // file there is nothing to read from the output pipe.
    if (invocation.outputsClosed || outputFile >= 0)
        close(pipes.out[0]);
    else
        out_ = pipes.out[0];
    if (invocation.outputsClosed)
        close(pipes.err[0]);
    else
        err_ = pipes.err[0];
}

RunningCli::~RunningCli()
{
    // A child that was never finished is killed and reaped here, so that no process outlives the
    // test.
    if (child_ > 0 && !finished_) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    for (int fd : {out_, err_})
        if (fd >= 0)
            close(fd);
}

bool RunningCli::waitForMessage(const std::string& text)
{
    auto seen = [&] { return result_.standardError.find(text) != std::string::npos; };
    // Text read earlier counts, as seen is asked before the first poll. It is asked again because
    // readPipes also returns true when the pipe ends without the message.
    return readPipes(-1, err_, invocation_.timeoutSeconds, result_, seen) && seen();
}

void RunningCli::signal(int number)
{
    // Once reaped, the process id may belong to another process.
    if (child_ > 0 && !finished_)
        kill(child_, number);
}

CliResult RunningCli::finish()
{
    if (child_ <= 0 || finished_)
        return result_;
    // Reads until both pipes end, as the condition never holds. A later call returns the same
    // result again.
    bool ended = readPipes(out_, err_, invocation_.timeoutSeconds, result_, [] { return false; });
    // Without the kill, waitpid could wait forever for a child that has run out of time.
    if (!ended)
        kill(child_, SIGKILL);
    int status = 0;
    waitpid(child_, &status, 0);
    finished_ = true;
    // A timeout gives -1, and death by a signal gives 128 plus its number, so SIGTERM (15) shows
    // as 143.
    result_.exitStatus = !ended ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (invocation_.standardOutputToFile)
        result_.standardOutput = readFile(outputDir_.file("stdout"));
    return result_;
}

CliResult runCli(const CliInvocation& invocation)
{
    return RunningCli(invocation).finish();
}

bool nobodyCanRunQuarn()
{
    // Fails with status 127 if that user cannot reach or execute the binary.
    CliInvocation probe;
    probe.arguments = {"--version"};
    probe.asNobody = true;
    return runCli(probe).exitStatus == 0;
}

CliInvocation onExample(std::vector<std::string> arguments, const std::string& folder, Environment extra)
{
    CliInvocation invocation;
    invocation.arguments = std::move(arguments);
    invocation.environment = {{"LDRAWDIR", exampleLibrary()}, {"HOME", folder}};
    // The extra variables are appended, not merged: a second HOME would stand beside the first.
    invocation.environment.insert(invocation.environment.end(), extra.begin(), extra.end());
    invocation.workingDirectory = folder;
    return invocation;
}

CliResult runOnExample(std::vector<std::string> arguments, const std::string& folder, Environment extra)
{
    return runCli(onExample(std::move(arguments), folder, std::move(extra)));
}

// Returns the exit status, or -1 if the fork fails or a signal ends the command; 127 also stands
// for a command that could not be started. Both outputs share one open file, so they land in it in
// the order written.
int runProgram(const std::vector<std::string>& command, const std::string& workingDirectory,
               const std::string& outputPath)
{
    std::vector<char*> argv;
    for (const std::string& argument : command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int sink = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (sink < 0 || chdir(workingDirectory.c_str()) != 0)
            _exit(127);
        dup2(sink, STDOUT_FILENO);
        dup2(sink, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Replaces what follows prefix on each line where it stands, up to the line's end
// or to the first character that is not in keep.
static std::string replaceAfter(std::string text, const std::string& prefix, const char* keep,
                                const std::string& replacement)
{
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at)) {
        size_t begin = at + prefix.size();
        // Without keep the newline itself stays. With digits to keep, "1234 K" turns into "N K".
        size_t end = keep ? text.find_first_not_of(keep, begin) : text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        text.replace(begin, end - begin, replacement);
        // Searching on behind the replacement keeps the loop from finding its own text again.
        at = begin + replacement.size();
    }
    return text;
}

CliResult runCli(std::vector<std::string> arguments, Environment environment, std::string workingDirectory)
{
    CliInvocation invocation;
    invocation.arguments = std::move(arguments);
    invocation.environment = std::move(environment);
    invocation.workingDirectory = std::move(workingDirectory);
    return runCli(invocation);
}

std::string normalizeSceneDate(std::string text)
{
    return replaceAfter(std::move(text), "// Date: ", nullptr, "<date>");
}

std::string readSceneFile(const std::string& path)
{
    return normalizeSceneDate(readFile(path));
}

std::string normalizeMemoryFigure(std::string text)
{
    return replaceAfter(std::move(text), "Maximum memory usage: ", "-0123456789", "N");
}

}  // namespace test
