#include "support/povray_render.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "support/test_support.h"

extern char** environ;

namespace test {

RenderResult renderScene(const std::string& scene, const std::vector<std::string>& includeFolders)
{
    RenderResult result;
    TempDir scratch;
    std::string logPath = scratch.file("render.log");
    std::vector<std::string> arguments = {"povray", "+I" + scene, "+O" + scratch.file("image.png"), "+W80", "+H60",
                                          "-D"};
    for (const std::string& folder : includeFolders)
        arguments.push_back("+L" + folder);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = 0;
    int spawned = posix_spawnp(&child, "povray", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return result;
    result.started = true;
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.log = readFile(logPath);
    return result;
}

std::string firstRenderError(const std::string& log)
{
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        bool warningOnly = line.find("Possible Parse Error") != std::string::npos;
        if (!warningOnly && (line.find("Parse Error") != std::string::npos ||
                             line.find("Render Error") != std::string::npos ||
                             line.find("Fatal error") != std::string::npos || line.find("Render failed") != std::string::npos))
            return line;
    }
    return std::string();
}

}  // namespace test
