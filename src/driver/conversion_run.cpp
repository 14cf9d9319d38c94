#include "driver/conversion_run.h"

#include <cstdlib>
#include <cstring>

#include "driver/program_info.h"
#include "driver/run_state.h"
#include "platform/platform.h"
#include "pov/preamble.h"
#include "pov/primitives.h"

namespace {

const char povEquivsModel[] = "PovEquivs";

long kiloBytes(long bytes)
{
    return (bytes + 1023) / 1024;
}

long maximumMemoryUsage(const MemoryStats& memory)
{
    return kiloBytes(long(memory.peakInUse - memory.startInUse));
}

void printMemoryUsage(const Run& run)
{
    std::fprintf(run.options.messageStream, "Maximum memory usage: %ld kBytes\n", maximumMemoryUsage(run.memory));
}

// Check mode: a file, a tree, or the library's own P and PARTS folders.
int runCheckMode(Run& run)
{
    const std::string& target = run.options.modelPath;
    if (!target.empty() && platform::isDirectory(target)) {
        checkDirectory(run, target);
    } else if (!target.empty()) {
        checkFile(run, target);
    } else {
        for (const char* folder : {"/P", "/PARTS"}) {
            std::string typed = run.libraries.ldrawDir + folder;
            std::string onDisk = run.search.lookup.resolve(typed);
            checkDirectory(run, (onDisk.empty() ? typed : onDisk) + "/");
        }
    }
    printNotices(run.options.messageStream);
    printMemoryUsage(run);
    return 0;
}

bool endsInSeparator(const std::string& path)
{
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

// The scene's name: the model's base name in the given directory (or here),
// ".pov" when it has no extension.
void deriveOutputName(Run& run)
{
    std::string& povPath = run.options.povPath;
    if (povPath.empty() || platform::isDirectory(povPath)) {
        std::string baseName = platform::splitPath(run.options.modelPath).baseName;
        if (baseName.empty())
            fatalError(run, "POV filename not specified", nullptr);
        if (!povPath.empty() && !endsInSeparator(povPath))
            povPath += '/';
        povPath += baseName;
    }
    if (platform::splitPath(povPath).extension.empty())
        povPath += ".pov";
}

// With -o a scene written over the model would destroy it before it is read.
void refuseToOverwriteModel(const Run& run, const std::string& modelFound, const std::string& povPath)
{
    platform::FileIdentity model, scene;
    if (!modelFound.empty() && platform::fileIdentity(modelFound, model) && platform::fileIdentity(povPath, scene) &&
        model == scene)
        fatalError(run, "'%s' is the model file itself, choose another POV file name", povPath.c_str());
}

void writeCommandLine(const Run& run, FILE* out)
{
    std::fputs("// Commandline:", out);
    for (int i = 0; i < run.argc; ++i)
        std::fprintf(out, " %s", run.argv[i]);
    std::fputs("\n", out);
}

// Header, resolution and scene into the open file; the status of the scene.
int writeSceneFile(Run& run, FILE* out, const std::string& modelFound, bool pseudoModel)
{
    writeHeader(run, out, versionBanner, modelFound.c_str());
    writeCommandLine(run, out);
    writePreamble(run, out);
    int status = pseudoModel ? 0 : resolveModel(run);
    status = writeScene(run, out, status);
    if (status == -2)
        std::fputs("Empty model.\n", run.options.messageStream);
    return status;
}

void printSummary(const Run& run, const std::string& povPath, long sceneBytes)
{
    FILE* out = run.options.messageStream;
    const PartCounters& counters = run.counters;
    std::fprintf(out, "DAT files processed: %d\n", int(run.parts.partCount));
    std::fprintf(out, "From PARTS: %d\n", counters.fromPartsCount);
    if (run.options.useLgeo && counters.fromPartsCount != 0)
        std::fprintf(out, "LGEO parts: %d (%d%%)\n", counters.lgeoPartCount,
                     counters.lgeoPartCount * 100 / counters.fromPartsCount);
    std::fprintf(out, "POV file successfully written: %s  %ld kBytes\n", povPath.c_str(), kiloBytes(sceneBytes));
    if (run.options.launchRenderer) {
        std::fputs("Launching PovRay...\n", out);
        launchProgramOrSay(out, "povray", povPath.c_str());
    }
}

// From the model search to the exit status.
int convertModel(Run& run)
{
    RunOptions& options = run.options;
    bool pseudoModel = options.printPrimitives;
    if (pseudoModel) {
        options.povPath = options.modelPath;
        options.modelPath = povEquivsModel;
    } else if (options.modelPath.empty()) {
        fatalError(run, nullptr, nullptr);
    }

    std::string modelFound;
    if (!pseudoModel) {
        FILE* model = openPartFile(run, options.modelPath.c_str());
        if (!model)
            fatalError(run, "Cannot find model file '%s'", options.modelPath.c_str());
        std::fclose(model);
        modelFound = run.search.path;
    }
    deriveOutputName(run);
    const std::string& povPath = options.povPath;

    if (setModel(run, options.modelPath) != 0 || loadLgeoTables(run) != 0) {
        std::fputs("*** Abnormal termination.\n", options.messageStream);
        return 1;
    }
    if (!options.overwrite && platform::pathExists(povPath))
        fatalError(run, "File '%s' already exists, use option -o to overwrite", povPath.c_str());
    refuseToOverwriteModel(run, modelFound, povPath);
    FILE* out = std::fopen(povPath.c_str(), "w");
    if (!out)
        fatalError(run, "Could not open '%s' for writing", povPath.c_str());
    run.pov = out;
    std::fprintf(options.messageStream, "Processing %s\n", modelFound.c_str());

    int status = writeSceneFile(run, out, modelFound, pseudoModel);
    long sceneBytes = std::ftell(out);
    std::fclose(out);
    run.pov = nullptr;

    printNotices(options.messageStream);
    printMemoryUsage(run);
    if (status != 0) {
        std::fputs("*** Abnormal termination.\n", options.messageStream);
        return 1;
    }
    printSummary(run, povPath, sceneBytes < 0 ? 0 : sceneBytes);
    return 0;
}

}  // namespace

int runQuarn(Run& run, int argc, char** argv)
{
    run.argc = argc;
    run.argv = argv;
    parseCommandLine(run, argc, argv);
    if (!findLdrawRoot(run.libraries))
        fatalError(run,
                   "Environment variable LDRAWDIR must be set to directory with P,PARTS,MODELS.\n"
                   "e.g.  'set LDRAWDIR=c:\\Lego\\Ldraw'       (don't use long names)\n"
                   "You may type the set command at the DOS prompt or put it into C:\\AUTOEXEC.BAT",
                   nullptr);
    if (run.options.useLgeo && !findLgeoRoot(run.libraries))
        fatalError(run,
                   "Environment variable LGEODIR must be set to directory with LGEO parts.\n"
                   "e.g.  'set LGEODIR=c:\\Lego\\LGEO'       (don't use long names)\n"
                   "You may type the set command at the DOS prompt or put it into C:\\AUTOEXEC.BAT",
                   nullptr);
    run.memory.startInUse = run.memory.peakInUse = platform::heapInUse();

    if (run.options.checkMode)
        return runCheckMode(run);
    if (run.options.printPrimitives && run.options.modelPath.empty()) {
        printPrimitiveList(stdout);
        return 0;
    }
    return convertModel(run);
}

void fatalError(const Run& run, const char* message, const char* argument)
{
    printUsageBlockOne(stdout);
    waitForKey(run.options);
    printUsageBlockTwo(stdout);
    printNotices(stdout);
    if (message) {
        // The message is one of the program's own, with at most one "%s".
        const char* slot = std::strstr(message, "%s");
        FILE* out = run.options.messageStream;
        if (slot)
            std::fprintf(out, "\n*** %.*s%s%s.\n", int(slot - message), message, argument ? argument : "", slot + 2);
        else
            std::fprintf(out, "\n*** %s.\n", message);
    }
    std::exit(1);
}

void waitForKey(const RunOptions& options)
{
    if (options.pauseSuppressed)
        return;
    std::fputs("(Press any key to continue) ", stdout);
    std::fflush(stdout);
    platform::waitForKeyPress();
    std::fputs("\r", stdout);
}

void printNotices(FILE* out)
{
    std::fprintf(out, "%s\n", versionBanner);
    std::fprintf(out,
                 "This is the DOS version of QUARN. Consider using the WIN32 version with greater\n"
                 "capacity available at %s\n",
                 homePageAddress);
}

void sampleFreeMemory(Run& run)
{
    size_t inUse = platform::heapInUse();
    if (inUse > run.memory.peakInUse)
        run.memory.peakInUse = inUse;
}

void launchProgramOrSay(FILE* messages, const char* program, const char* argument)
{
    if (!platform::launchProgram(program, argument))
        std::fprintf(messages, "Could not start %s.\n", program);
}
