// The settings of one run, as the command line gives them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ldraw/reading_context.h"
#include "pov/render_settings.h"
#include "pov/scene_writer.h"

class Palette;
struct LightList;

struct RunOptions {
    bool checkMode = false;
    ReadingSettings reading;
    // The threads that read a check's files ahead of its turn (-j<n>).
    unsigned readingThreads = 0;
    SceneSettings scene;
    bool useLgeo = false;
    int16_t debugLevel = 0;
    // Where the colour definitions come from: the library's LDConfig.ldr,
    // the file of -m<path>, or none (-m alone).
    enum class ColorFile { Library, Given, None } colorFile = ColorFile::Library;
    std::string colorFilePath;

    std::string modelPath;
    std::string povPath;
    FILE* messageStream = stderr;
    // Where reports, the usage and the notices go: standard output, unless
    // the scene goes there (see sceneToStandardOutput).
    FILE* reportStream = stdout;
    bool overwrite = false;
    bool printPrimitives = false;
    bool launchRenderer = false;
    PictureSettings picture;
    // -W, -H or -A: the picture is asked for, and an .ini says how to make it.
    bool pictureGiven = false;
};

// A colour number of the command line, judged once the run's colours are
// known, in the order of the arguments.
struct PendingColor {
    enum Target { Background, DefaultColor, Light } target;
    std::string argument;
    int32_t color;
    size_t light;  // Light: its place in the light list
    bool superseded = false;  // a later argument set the same thing
};

struct CommandLine {
    enum Outcome {
        Accepted,
        Help,         // "--help" or "-h": the usage on standard output, status 0
        Version,      // "--version": the version line on standard output, status 0
        UpdateCheck,  // "-upd": the update page is to be opened, nothing after it was looked at
        Refused,      // the usage, then the refusal unless it is empty; status 1
        OutOfMemory,  // said so already; status 1
    } outcome = Accepted;
    std::string refusal;
    std::vector<PendingColor> colors;
};

// The options' lines of the usage, in their order.
void writeOptionUsage(FILE* out);

// Fills options and appends the command-line lights to lights.
CommandLine parseCommandLine(int argc, char** argv, RunOptions& options, LightList& lights);

// Whether a conversion's scene at povPath goes to standard output: "-", or a
// path that names standard output's file (/dev/stdout).
bool sceneToStandardOutput(const std::string& povPath);
// Standard output, a device, a FIFO or a socket (or a link to one): the scene
// is written into it as named, and there is no old scene that -o would be
// needed to replace, nor a file for an .ini to render.
bool namesNoFileToKeep(const std::string& povPath);
// Gives the colour numbers of the command line their place; the refusal of
// the first that palette does not know, or an empty text.
std::string judgeColors(const CommandLine& commandLine, const Palette& palette, RunOptions& options,
                        LightList& lights);
