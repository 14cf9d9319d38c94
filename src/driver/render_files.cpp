#include "driver/render_files.h"

#include <initializer_list>
#include <vector>

#include "driver/console.h"
#include "driver/run_state.h"
#include "platform/platform.h"

namespace {

// The file of the scene's name with another extension, beside it.
std::string besideScene(const std::string& povPath, const char* extension)
{
    platform::PathParts parts = platform::splitPath(povPath);
    return parts.directory + parts.baseName + extension;
}

// The LGEO root and its patterns folder, as spelled on disk, hold what the
// scene includes.
std::vector<std::string> lgeoLibraryPaths(Run& run)
{
    if (!run.options.useLgeo)
        return {};
    const std::string& lgeoDir = run.libraries.lgeoDir;
    std::vector<std::string> paths = {lgeoDir};
    std::string patterns = run.lookup.resolve(lgeoDir + "/patterns");
    if (!patterns.empty() && platform::isDirectory(patterns))
        paths.push_back(patterns);
    return paths;
}

// An .ini read from anywhere finds what it names.
RenderJob absoluteJob(RenderJob job)
{
    job.scene = platform::absolutePath(job.scene);
    job.picture = platform::absolutePath(job.picture);
    for (std::string& path : job.libraryPaths)
        path = platform::absolutePath(path);
    return job;
}

// Why the first of the paths cannot be handed to POV-Ray, or an empty text.
std::string unquotablePath(const RenderJob& job, const std::string& more)
{
    std::vector<const std::string*> paths = {&job.scene, &job.picture};
    for (const std::string& path : job.libraryPaths)
        paths.push_back(&path);
    if (!more.empty())
        paths.push_back(&more);
    for (const std::string* path : paths)
        if (const char* reason = unquotableIn(*path))
            return "Cannot hand '" + *path + "' to POV-Ray: its name holds " + reason;
    return std::string();
}

// The word as a shell reads it back: bare when nothing in it is special.
std::string shellWord(const std::string& word)
{
    for (char c : word)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              std::string_view("+-_./=,:@%").find(c) != std::string_view::npos)) {
            std::string quoted = "'";
            for (char q : word)
                quoted += q == '\'' ? std::string("'\\''") : std::string(1, q);
            return quoted + "'";
        }
    return word;
}

}  // namespace

bool wantsRenderSettings(const RunOptions& options)
{
    return options.pictureGiven || options.scene.stepPictures || options.launchRenderer;
}

std::string planRender(Run& run, const std::string& povPath, RenderPlan& plan)
{
    plan.job = {povPath, besideScene(povPath, ".png"), lgeoLibraryPaths(run), 1};
    if (!wantsRenderSettings(run.options))
        return std::string();
    if (namesNoFileToKeep(povPath))
        return "'" + povPath + "' is not a file: -W, -H, -A, -i and -pov need a scene file for the .ini beside it";
    plan.settingsPath = besideScene(povPath, ".ini");
    // POV-Ray would write the picture over the scene, or read settings from it.
    if (plan.settingsPath == povPath || plan.job.picture == povPath)
        return "'" + povPath + "' is the name of its own .ini or picture, choose another POV file name";
    return unquotablePath(absoluteJob(plan.job), platform::absolutePath(plan.settingsPath));
}

std::string renderSettingsFor(const RenderPlan& plan, const PictureSettings& picture, int steps)
{
    RenderJob job = absoluteJob(plan.job);
    job.frames = steps;
    return renderSettingsText(picture, job);
}

void printRenderCommand(FILE* messages, const RenderPlan& plan, const PictureSettings& picture, int steps)
{
    std::string command = "povray";
    if (!plan.settingsPath.empty()) {
        command += " " + shellWord(commandLinePath(plan.settingsPath));
    } else if (std::string refusal = unquotablePath(plan.job, std::string()); !refusal.empty()) {
        std::fprintf(messages, "%s.\n", refusal.c_str());
        return;
    } else {
        for (const std::string& option : renderOptions(picture, plan.job))
            command += " " + shellWord(option);
    }
    if (steps > 1)
        std::fprintf(messages, "Render its %d steps with: %s\n", steps, command.c_str());
    else
        std::fprintf(messages, "Render it with: %s\n", command.c_str());
}

void startRenderer(FILE* messages, const RenderPlan& plan)
{
    launchProgramOrSay(messages, {"povray", commandLinePath(platform::absolutePath(plan.settingsPath))});
}
