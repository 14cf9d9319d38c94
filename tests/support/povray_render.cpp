/*
 * Runs povray as a child process on a scene, collects its exit status, log and picture, and offers
 * checks on the last two. Each render works in its own scratch folder, where the log and the image
 * are written and then read back before the function returns. The log checks go by the wording of
 * POV-Ray's messages, and the picture check by the exact green of the background.
 */
#include "support/povray_render.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/test_support.h"

extern char** environ;

namespace test {

bool povrayAvailable()
{
    // The shell's own lookup answers with status 0 only when it finds the command.
    return std::system("command -v povray >/dev/null 2>&1") == 0;
}

RenderResult renderScene(const std::string& scene, const std::vector<std::string>& includeFolders, int width,
                         int height, const std::vector<std::string>& options)
{
    RenderResult result;
    TempDir scratch;
    std::string logPath = scratch.file("render.log");
    std::vector<std::string> arguments = {"povray", "+I" + scene, "+O" + scratch.file("image.png"),
                                          "+W" + std::to_string(width), "+H" + std::to_string(height), "-D"};
    for (const std::string& folder : includeFolders)
        arguments.push_back("+L" + folder);
    arguments.insert(arguments.end(), options.begin(), options.end());
    // These pointers lead into the strings of arguments, which must not change from here until the
    // spawn.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Comes after the open of standard output, as it copies that descriptor: both streams then
    // share one log and one file position.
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
    // A run ended by signal 9 is reported as 137, as a shell would.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.log = readFile(logPath);
    // A failed read may already have set the size, so the picture is put back to empty.
    if (!readPicture(scratch.file("image.png"), result.picture))
        result.picture = Picture();
    return result;
}

std::string firstRenderError(const std::string& log)
{
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        // "Possible Parse Error" contains "Parse Error" and would otherwise count as an error,
        // though it is only a warning.
        bool warningOnly = line.find("Possible Parse Error") != std::string::npos;
        if (!warningOnly && (line.find("Parse Error") != std::string::npos ||
                             line.find("Render Error") != std::string::npos ||
                             line.find("Fatal error") != std::string::npos || line.find("Render failed") != std::string::npos))
            return line;
    }
    return std::string();
}

std::string firstSceneWarning(const std::string& log, const std::string& scene)
{
    std::istringstream lines(log);
    std::string line;
    const std::string sceneName = std::filesystem::path(scene).filename().string();
    while (std::getline(lines, line)) {
        size_t warning = line.find("Warning:");
        if (warning == std::string::npos)
            warning = line.find("Possible Parse Error");
        if (warning == std::string::npos)
            continue;
        // "File '<path>' line <n>: Parse Warning: ..." names where it is.
        if (line.starts_with("File '")) {
            std::string file = line.substr(6, line.find('\'', 6) - 6);
            if (std::filesystem::path(file).filename().string() != sceneName)
                continue;
        }
        return line;
    }
    return std::string();
}

Covered coveredByModel(const Picture& picture)
{
    // Left and top start past the far edges and right and bottom before the near ones, so the
    // first model pixel sets all four. An 80 by 60 picture without one keeps left 80 and right -1.
    Covered covered{picture.width, picture.height, -1, -1, false};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = &picture.rgb[(size_t(y) * size_t(picture.width) + size_t(x)) * 3];
            if (p[0] == 0 && p[1] == 255 && p[2] == 0)
                continue;
            covered.left = std::min(covered.left, x);
            covered.right = std::max(covered.right, x);
            covered.top = std::min(covered.top, y);
            covered.bottom = std::max(covered.bottom, y);
            if (x == 0 || y == 0 || x == picture.width - 1 || y == picture.height - 1)
                covered.touchesFrame = true;
        }
    return covered;
}

}  // namespace test
