#include "driver/conversion_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/program_info.h"
#include "driver/check_mode.h"
#include "driver/console.h"
#include "driver/render_files.h"
#include "driver/run_colors.h"
#include "driver/run_state.h"
#include "driver/scene_walk.h"
#include "ldraw/resolution.h"
#include "lgeo/lgeo_tables.h"
#include "platform/platform.h"
#include "pov/camera.h"
#include "pov/preamble.h"
#include "pov/primitives.h"
#include "pov/scene.h"
#include "pov/scene_output.h"

namespace {

const char povEquivsModel[] = "PovEquivs";

bool endsInSeparator(const std::string& path)
{
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

// The scene's name: the model's base name in the given directory (or here),
// ".pov" when it has no extension; empty when the model path names no file.
std::string outputName(const std::string& modelPath, std::string povPath)
{
    if (namesNoFileToKeep(povPath))
        return povPath;
    if (povPath.empty() || endsInSeparator(povPath) || platform::isDirectory(povPath)) {
        std::string baseName = platform::splitPath(modelPath).baseName;
        if (baseName.empty())
            return std::string();
        if (!povPath.empty() && !endsInSeparator(povPath))
            povPath += '/';
        povPath += baseName;
    }
    if (platform::splitPath(povPath).extension.empty())
        povPath += ".pov";
    return povPath;
}

std::string existingFileRefusal(const std::string& path)
{
    return "File '" + path + "' already exists, use option -o to overwrite";
}

// With -o a scene written over the model would destroy it before it is read.
bool isModelFile(const std::string& modelFound, const std::string& povPath)
{
    platform::FileIdentity model, scene;
    return !modelFound.empty() && platform::fileIdentity(modelFound, model) &&
           platform::fileIdentity(povPath, scene) && model == scene;
}

LgeoLoad loadLgeo(Run& run, LgeoTables& tables)
{
    const LgeoSource source{run.libraries.lgeoDir, run.lookup, run.options.debugLevel, run.options.reportStream,
                            run.options.messageStream};
    return loadLgeoTables(tables, source);
}

void printMemoryUsage(Run& run)
{
    sampleMemory(run.memory);
    std::fprintf(run.options.messageStream, "Maximum memory usage: %ld kBytes\n", maximumMemoryUsage(run.memory));
}

long kiloBytes(long bytes)
{
    return (bytes + 1023) / 1024;
}

void printSummary(Run& run, const PartTable& parts, const PartCounters& counters, const std::string& povPath,
                  long sceneBytes, const RenderPlan& render, int steps)
{
    FILE* out = run.options.messageStream;
    std::fprintf(out, "DAT files processed: %d\n", int(parts.slotCount()));
    std::fprintf(out, "From PARTS: %d\n", counters.fromPartsCount);
    if (run.options.useLgeo && counters.fromPartsCount != 0)
        std::fprintf(out, "LGEO parts: %d (%d%%)\n", counters.lgeoPartCount,
                     counters.lgeoPartCount * 100 / counters.fromPartsCount);
    std::fprintf(out, "POV file successfully written: %s  %ld kBytes\n", povPath.c_str(), kiloBytes(sceneBytes));
    if (run.options.launchRenderer) {
        std::fputs("Launching PovRay...\n", out);
        startRenderer(out, render);
    }
    // A scene that went into a stream is not there to be rendered again.
    if (!namesNoFileToKeep(povPath))
        printRenderCommand(out, render, run.options.picture, steps);
}

struct WrittenScene {
    SceneStatus status;
    PartCounters counters;
    int modelSteps;
};

// Why the run may not write path, or an empty text.
std::string refusalToWrite(const RunOptions& options, const std::string& path, const std::string& modelFound)
{
    if (!options.overwrite && platform::pathExists(path) && !namesNoFileToKeep(path))
        return existingFileRefusal(path);
    if (isModelFile(modelFound, path))
        return "'" + path + "' is the model file itself, choose another POV file name";
    return std::string();
}

// The scene, whole in its file, and the .ini beside it (none for an empty
// text) take the place of the old ones; the .ini is whole before either does,
// so that a failure keeps both old ones. 0, or the reason of the failure,
// and failed names the file.
int putInPlace(platform::ReplacingFile& scene, const std::string& povPath, const std::string& settingsPath,
               const std::string& settingsText, bool mayReplace, std::string& failed)
{
    platform::ReplacingFile settings;
    failed = settingsPath;
    if (!settingsText.empty()) {
        int error = settings.open(settingsPath, mayReplace);
        if (error == 0)
            error = platform::writeAll(settings.fd(), settingsText.data(), settingsText.size());
        if (error != 0)
            return error;
    }
    failed = povPath;
    if (int error = scene.commit(); error != 0)
        return error;
    failed = settingsPath;
    return settingsText.empty() ? 0 : settings.commit();
}

// Header, declarations and the scene around them into out; model is the
// model's file, none for the pseudo-model of "-pp", which has nothing to resolve.
WrittenScene writeSceneFile(Run& run, ModelReading& reading, LgeoTables* lgeo, SceneOutput& out,
                            const std::string& povPath, std::optional<FoundFile> model)
{
    const RunOptions& options = run.options;
    SceneWriter writer{out, povPath.c_str(), options.messageStream, options.reportStream, options.scene, run.palette,
                       reading.usedColors, lgeo, options.debugLevel, {}, {}, {}, 0};
    writer.model = &reading.parts.model();
    const std::string inputPath = model ? model->path : std::string();
    writeHeader(writer, {inputPath, reading.search.modelDirectory, run.libraries.ldrawDir, run.libraries.lgeoDir,
                         run.argc, run.argv});
    prepareCamera(writer.camera, options.scene);
    writePreamble(writer);
    SceneWalk walk(writer, run.memory);
    bool resolved = !model || resolveModel(reading.context, walk, std::move(model)) == Resolution::Resolved;
    // A file left out for want of memory leaves a scene without it.
    resolved = resolved && !reading.diagnostics.ranOutOfMemory;
    return {writeScene(writer, reading.parts, run.lights, resolved), writer.counters, writer.modelSteps};
}

// From the model search to the exit status.
int convertModel(Run& run)
{
    const RunOptions& options = run.options;
    // "-pp name" writes the scene of a pseudo-model to name.
    const bool pseudoModel = options.printPrimitives;
    const std::string modelPath = pseudoModel ? povEquivsModel : options.modelPath;

    ModelReading reading(run, options.reading);
    std::optional<FoundFile> model;
    if (!pseudoModel) {
        model = openPartFile(reading.search, modelPath);
        if (!model)
            return refuseRun(options, "Cannot find model file '" + modelPath + "'");
        if (!model->readable)
            return refuseRun(options, "Cannot read model file '" + model->path + "'");
    }
    const std::string modelFound = model ? model->path : std::string();
    const std::string povPath = outputName(modelPath, pseudoModel ? options.modelPath : options.povPath);
    if (povPath.empty())
        return refuseCommandLine(options, "POV filename not specified");

    // The default colour's material is always declared.
    bool modelSet = setModel(reading.context, modelPath) &&
                    registerColor(reading.usedColors, options.scene.defaultColor, reading.diagnostics);
    LgeoTables lgeo;
    LgeoLoad lgeoLoad = !modelSet ? LgeoLoad::Failed : options.useLgeo ? loadLgeo(run, lgeo) : LgeoLoad::Loaded;
    if (lgeoLoad == LgeoLoad::Stopped)
        return 1;
    if (lgeoLoad != LgeoLoad::Loaded) {
        std::fputs("*** Abnormal termination.\n", options.messageStream);
        return 1;
    }
    std::string refusal = refusalToWrite(options, povPath, modelFound);
    RenderPlan render;
    if (refusal.empty())
        refusal = planRender(run, povPath, render);
    if (refusal.empty() && !render.settingsPath.empty())
        refusal = refusalToWrite(options, render.settingsPath, modelFound);
    if (!refusal.empty())
        return refuseRun(options, refusal);
    const bool toStandardOutput = sceneToStandardOutput(povPath);
    platform::ReplacingFile file;
    if (int error = toStandardOutput ? 0 : file.open(povPath, options.overwrite); error != 0)
        return refuseRun(options, "Could not open '" + povPath + "' for writing: " + platform::reasonText(error));
    std::fprintf(options.messageStream, "Processing %s\n", modelFound.c_str());

    SceneOutput out(toStandardOutput ? STDOUT_FILENO : file.fd());
    WrittenScene scene =
        writeSceneFile(run, reading, options.useLgeo ? &lgeo : nullptr, out, povPath, std::move(model));
    // A scene marked as failed is put in place without an .ini.
    std::string failed = povPath;
    int writeError = out.flush() ? 0 : out.error();
    if (writeError == 0 && !toStandardOutput) {
        bool rendered = scene.status == SceneStatus::Written && !render.settingsPath.empty();
        writeError = putInPlace(file, povPath, render.settingsPath,
                                rendered ? renderSettingsFor(render, options.picture, scene.modelSteps) : "",
                                options.overwrite, failed);
    }
    if (writeError == EEXIST)
        return refuseRun(options, existingFileRefusal(failed));
    if (writeError != 0) {
        std::fprintf(options.messageStream, "Could not write '%s': %s\n", failed.c_str(),
                     platform::reasonText(writeError).c_str());
        return 1;
    }
    if (scene.status == SceneStatus::Stopped)
        return 1;
    if (scene.status == SceneStatus::EmptyModel)
        std::fputs("Empty model.\n", options.messageStream);

    printNotices(options.messageStream);
    printMemoryUsage(run);
    if (scene.status != SceneStatus::Written) {
        std::fputs("*** Abnormal termination.\n", options.messageStream);
        return 1;
    }
    printSummary(run, reading.parts, scene.counters, povPath, out.position(), render, scene.modelSteps);
    return 0;
}

// "-upd": the notices and where the browser goes, then the browser.
int openUpdatePage(const RunOptions& options)
{
    FILE* out = options.messageStream;
    printNotices(out);
    std::fprintf(out,
                 "\nQUARN will now launch your Internet Browser with\n %s\nso you can see if there is a newer "
                 "version...\n",
                 versionCheckAddress);
    launchProgramOrSay(out, {"xdg-open", versionCheckAddress});
    return 0;
}

// How to give the program a library root on Linux, and the ldraw.ini it read.
std::string rootAdvice(const char* variable, const char* contents, const char* example, const char* key)
{
    std::string ini = configurationFile();
    return std::string("Environment variable ") + variable + " must be set to directory with " + contents +
           ".\ne.g.  'export " + variable + "=" + example + "'   in your shell or in ~/.profile\nor put " + key +
           "<directory> into the [LDraw] section of " + (ini.empty() ? "$HOME/.config/ldraw.ini" : ini);
}

// The LDraw root and the run's colours; a refusal when the run cannot go on.
std::string findLdrawLibrary(Run& run)
{
    const RunOptions& options = run.options;
    if (!findLdrawRoot(run.libraries, run.lookup))
        return rootAdvice("LDRAWDIR", "P,PARTS,MODELS", "$HOME/ldraw", "BaseDirectory=");
    // A run that reads parts says so when it will find none.
    bool readsParts = options.checkMode || !options.modelPath.empty();
    const std::string& root = run.libraries.ldrawDir;
    if (readsParts && !holdsLdrawLibrary(root, run.lookup))
        std::fprintf(options.messageStream, "Warning: the LDraw library %s %s.\n", root.c_str(),
                     platform::pathExists(root) ? "holds neither P nor PARTS" : "does not exist");
    return loadColorFile(run);
}

// The run the command line asks for.
int runRequested(Run& run, int argc, char** argv)
{
    run.argc = argc;
    run.argv = argv;
    RunOptions& options = run.options;
    // Its lines keep their place among those of standard output in a shared file or pipe.
    run.messages.reset(platform::orderedStream(STDERR_FILENO, stdout));
    if (run.messages)
        options.messageStream = run.messages.get();
    CommandLine commandLine = parseCommandLine(argc, argv, options, run.lights);
    switch (commandLine.outcome) {
    case CommandLine::Accepted:
        break;
    case CommandLine::Help:
        printUsage(stdout);
        return 0;
    case CommandLine::Version:
        std::printf("quarn %s\n%s\n", programVersion, versionBanner);
        return 0;
    case CommandLine::UpdateCheck:
        return openUpdatePage(options);
    case CommandLine::Refused:
        return refuseCommandLine(options, commandLine.refusal);
    case CommandLine::OutOfMemory:
        return 1;
    }
    // Nothing to do is told before anything is looked for.
    if (!options.checkMode && !options.printPrimitives && options.modelPath.empty())
        return refuseCommandLine(options, std::string());
    if (std::string refusal = findLdrawLibrary(run); !refusal.empty())
        return refuseRun(options, refusal);
    // The command line's colours are judged by the run's colours; one they
    // do not know is still a bad argument.
    if (std::string refusal = judgeColors(commandLine, run.palette, options, run.lights); !refusal.empty())
        return refuseCommandLine(options, refusal);
    if (options.useLgeo && !findLgeoRoot(run.libraries))
        return refuseRun(options, rootAdvice("LGEODIR", "LGEO parts", "/usr/share/lgeo", "LgeoDirectory="));
    startMemoryStats(run.memory);

    if (options.checkMode)
        return runCheckMode(run);
    if (options.printPrimitives && options.modelPath.empty()) {
        printPrimitiveList(stdout);
        return 0;
    }
    return convertModel(run);
}

}  // namespace

const char outOfMemoryMessage[] = "Out of memory: the run stops.\n";

int runQuarn(Run& run, int argc, char** argv)
{
    try {
        return runRequested(run, argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs(outOfMemoryMessage, run.options.messageStream);
        return 1;
    }
}
