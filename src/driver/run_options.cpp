#include "driver/run_options.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "driver/program_info.h"
#include "driver/run_state.h"
#include "platform/platform.h"

namespace {

const char unknownOption[] = "Unknown option '%s'";
const char badArgument[] = "Bad argument '%s'";
const char badArguments[] = "Bad arguments '%s'";
const char badColor[] = "Bad color '%s'";

// The numbers of a "%f,%f,%f" list: how many were read, -1 (EOF) for none.
int readTriple(const char* text, Vec3& v)
{
    return std::sscanf(text, "%f,%f,%f", &v.x, &v.y, &v.z);
}

bool readFloat(const char* text, float& value)
{
    return std::sscanf(text, "%f", &value) == 1;
}

// A colour number that denotes a colour; unreadable stops the run with the
// given message.
int32_t knownColor(const Run& run, const char* text, const char* argument, const char* unreadable, Vec3* rgb)
{
    int32_t color = parseColorNumber(text);
    if (color == -1)
        fatalError(run, unreadable, argument);
    if (colorToRgb(color, rgb, nullptr) < 0)
        fatalError(run, badColor, argument);
    return color;
}

// The low 8 bits of the integer part of component * 255, as 32-bit integer
// arithmetic gives them; huge or undefined products have none left.
uint32_t colorByte(float component)
{
    double scaled = std::trunc(double(component * 255.0f));
    if (!(std::fabs(scaled) < 0x1p62))
        return 0;
    return uint32_t(int64_t(scaled)) & 0xFF;
}

int32_t directColor(const Vec3& rgb)
{
    uint32_t color = 2;
    for (float component : {rgb.x, rgb.y, rgb.z})
        color = (color << 8) + colorByte(component);
    return int32_t(color);
}

void parseBackground(Run& run, const char* argument)
{
    RunOptions& options = run.options;
    const char* rest = argument + 2;
    if (*rest == '\0')
        options.backgroundColor = {0.3f, 0.8f, 1};
    else if (*rest == 'u')
        options.bumps = true;
    else if (Vec3 rgb; readTriple(rest, rgb) == 3)
        options.backgroundColor = rgb;
    else
        knownColor(run, rest, argument, unknownOption, &options.backgroundColor);
}

void parseDefaultColor(Run& run, const char* argument)
{
    const char* rest = argument + 2;
    if (Vec3 rgb; readTriple(rest, rgb) == 3) {
        run.options.defaultColor = directColor(rgb);
        return;
    }
    run.options.defaultColor = knownColor(run, rest, argument, unknownOption, nullptr);
}

void parseCamera(Run& run, const char* argument)
{
    RunOptions& options = run.options;
    switch (argument[2]) {
    case 'a':
        if (!readFloat(argument + 3, options.cameraAngle))
            fatalError(run, badArgument, argument);
        break;
    case 'c':
        options.cameraPosition.z = 0;
        if (readTriple(argument + 3, options.cameraPosition) < 3)
            fatalError(run, badArguments, argument);
        options.cameraIsGlobe = false;
        break;
    case 'g':
        options.cameraPosition.z = 0;  // a globe position without radius is as close as possible
        if (readTriple(argument + 3, options.cameraPosition) < 2)
            fatalError(run, badArguments, argument);
        options.cameraIsGlobe = true;
        break;
    case 'h':
        options.checkMode = true;
        run.diagnostics.warningLevel = 1;
        break;
    case 'l':
        if (argument[3] != 'a')
            fatalError(run, badArgument, argument);
        if (readTriple(argument + 4, options.lookAt) < 3)
            fatalError(run, badArguments, argument);
        options.lookAtGiven = true;
        break;
    default:
        parseDefaultColor(run, argument);
    }
}

// "-det<d>" and "-dist<d>" or "-dista", each with optional letters.
void parseLimit(Run& run, const char* argument)
{
    RunOptions& options = run.options;
    const bool determinant = argument[2] == 'e';
    if (!options.checkMode)
        fatalError(run, determinant ? "-check must precede -det<d>" : "-check must precede -dist<d>", nullptr);
    run.diagnostics.warningLevel = 2;
    const char* rest = argument + 3;
    if (determinant) {
        if (*rest == 't')
            ++rest;
        if (!readFloat(rest, options.determinantLimit))
            fatalError(run, badArgument, argument);
        return;
    }
    if (*rest == 's' && *++rest == 't')
        ++rest;
    if (*rest == 'a')
        options.listQuadDistances = true;
    else if (!readFloat(rest, options.distanceLimit))
        fatalError(run, badArgument, argument);
}

void parseDebug(Run& run, const char* argument)
{
    switch (argument[2]) {
    case '\0':
        ++run.options.debugLevel;
        break;
    case 'e':
    case 'i':
        parseLimit(run, argument);
        break;
    default:
        fatalError(run, unknownOption, argument);
    }
}

void parseFloor(RunOptions& options, const char* argument)
{
    const char* rest = argument + 2;
    options.floorType = 'g';
    if (*rest >= 'a' && *rest <= 'z')
        options.floorType = *rest++;
    if (readFloat(rest, options.floorY))
        options.floorYGiven = true;
}

// "-lc" and "-lg": position, then either an RGB triple or a colour number.
void parseLight(Run& run, const char* argument, bool globe)
{
    LightSource* light = addLight(run.lights);
    if (!light)
        std::exit(1);  // addLight has said why
    light->globe = globe;
    const char* rest = argument + 3;
    int count = std::sscanf(rest, "%f,%f,%f,%f,%f,%f", &light->position.x, &light->position.y,
                            &light->position.z, &light->rgb.x, &light->rgb.y, &light->rgb.z);
    if (count == 6)
        return;
    if (count == 3) {
        light->rgb = {1, 1, 1};
        return;
    }
    if (count < 3)
        fatalError(run, badArguments, argument);
    const char* colorText = rest;
    for (int commas = 0; commas < 3; ++commas) {
        colorText = std::strchr(colorText, ',');
        if (!colorText)
            fatalError(run, badArguments, argument);
        ++colorText;
    }
    knownColor(run, colorText, argument, badArguments, &light->rgb);
}

void parseLights(Run& run, const char* argument)
{
    RunOptions& options = run.options;
    switch (argument[2]) {
    case '\0':
        options.useLightDat = true;
        break;
    case 'c':
        parseLight(run, argument, false);
        break;
    case 'd':
        options.alwaysDefaultLights = true;
        break;
    case 'g':
        if (argument[3] == 'e')
            options.useLgeo = true;
        else
            parseLight(run, argument, true);
        break;
    default:
        fatalError(run, unknownOption, argument);
    }
}

void parsePrimitives(RunOptions& options, const char* argument)
{
    if (argument[2] == 'o') {
        options.launchRenderer = true;
        return;
    }
    if (argument[2] == 'p')
        options.printPrimitives = true;
    options.substitutePrimitives = false;
}

void parseQuality(Run& run, const char* argument)
{
    int level;
    if (std::sscanf(argument + 2, "%d", &level) != 1)
        fatalError(run, badArgument, argument);
    run.options.qualityLevel = int16_t(level);
}

void parseS(Run& run, const char* argument)
{
    switch (argument[2]) {
    case 'c':
        run.options.stepClock = true;
        break;
    case 't':  // "-stdout" has done its work before the loop, if it is first
        break;
    case 'w':
        if (!readFloat(argument + 3, run.options.seamWidth))
            fatalError(run, badArgument, argument);
        break;
    default:
        fatalError(run, unknownOption, argument);
    }
}

// Acts at once: nothing after "-upd" is looked at.
void parseUpdate(const Run& run, const char* argument)
{
    if (argument[2] != 'p')
        fatalError(run, unknownOption, argument);
    FILE* out = run.options.messageStream;
    printNotices(out);
    std::fprintf(out,
                 "\nQUARN will now launch your Internet Browser with\n %s\nso you can see if there is a newer "
                 "version...\n",
                 versionCheckAddress);
    launchProgramOrSay(out, "xdg-open", versionCheckAddress);
    std::exit(0);
}

void parseWarningLevel(Run& run, const char* argument)
{
    int level;
    run.diagnostics.warningLevel = int16_t(std::sscanf(argument + 2, "%d", &level) == 1 ? level : 1);
}

void parseOption(Run& run, const char* argument)
{
    RunOptions& options = run.options;
    switch (argument[1]) {
    case 'b':
        parseBackground(run, argument);
        break;
    case 'c':
        parseCamera(run, argument);
        break;
    case 'd':
        parseDebug(run, argument);
        break;
    case 'e':
        options.excludeNonPov = true;
        break;
    case 'f':
        parseFloor(options, argument);
        break;
    case 'l':
        parseLights(run, argument);
        break;
    case 'o':
        options.overwrite = true;
        break;
    case 'p':
        parsePrimitives(options, argument);
        break;
    case 'q':
        parseQuality(run, argument);
        break;
    case 's':
        parseS(run, argument);
        break;
    case 'u':
        parseUpdate(run, argument);
        break;
    case 'w':
        parseWarningLevel(run, argument);
        break;
    default:
        fatalError(run, unknownOption, argument);
    }
}

void takeFileName(Run& run, const char* argument)
{
    RunOptions& options = run.options;
    if (options.modelPath.empty())
        options.modelPath = argument;
    else if (options.povPath.empty())
        options.povPath = argument;
    else
        fatalError(run, "Too many filenames", nullptr);
}

}  // namespace

void parseCommandLine(Run& run, int argc, char** argv)
{
    RunOptions& options = run.options;
    if (argc >= 2 && std::strcmp(argv[1], "-stdout") == 0)
        options.messageStream = stdout;
    options.pauseSuppressed = platform::standardOutputIsRegularFile();
    options.checkMode = false;
    options.overwrite = false;
    options.printPrimitives = false;
    options.launchRenderer = false;
    options.modelPath.clear();
    options.povPath.clear();

    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-')
            parseOption(run, argv[i]);
        else
            takeFileName(run, argv[i]);
    }

    if (options.lookAtGiven && options.cameraIsGlobe && !(options.cameraPosition.z > 0))
        fatalError(run, "-cla requires -cg with positive radius or -cc", nullptr);
}

void printUsageBlockOne(FILE* out)
{
    std::fprintf(out, "%s\nUsage: quarn [options] modelpath [povpath] [options]\n", versionBanner);
    std::fputs("  -b[<color>] background color, default color is 0, -b gives 0.3,0.8,1\n"
               "  -c<color> default part color, default color is 7\n"
               "  -bu bumps\n"
               "  -sw<w> seam width, default is 0.5\n"
               "  -f[<type>][<y>] floor at <y>, default y is just below model\n"
               "  -cg<la>,<lo>[,<r>] camera globe position, default is 30,45,0\n"
               "  -cc<x>,<y>,<z> camera coordinates (location)\n"
               "  -cla<x>,<y>,<z> camera look_at coordinates\n"
               "  -ca<a> camera angle, default is 67.38 degrees\n"
               "  -lg<la>,<lo>,<r>[,<color>] lightsource globe position, default color is 15\n"
               "  -lc<x>,<y>,<z>[,<color>] lightsource coordinates, default color is 15\n"
               "  -ld always use default lightsources\n"
               "  -l use positions and colors of light.dat files as lightsources\n"
               "  -lgeo use LGEO parts wherever possible\n"
               "  -p don't substitute any primitives in the P directory with POV equivalents\n"
               "  -q<n> quality level 0..3, default is 2\n"
               "  -w<n> set warning level 0..3, default is 0\n"
               "  -sc StepClock, add \"#if (clock > n)\" at steps\n"
               "  -enp exclude non-POV code generation (QUARN IFNOTPOV)\n"
               "  -pov Launch PovRay upon successful writing of POV file\n"
               "  -o overwrite POV file if it already exists\n",
               out);
}

void printUsageBlockTwo(FILE* out)
{
    std::fputs("  -check check modelpath for errors, Warning level is default 1.\n"
               "         modelpath may be a directory, which is checked recursively.\n"
               "         If no modelpath given all files in P and PARTS are checked.\n"
               "  -dist<d> warn about non-coplanar quads with distance greater than <d>\n"
               "  -det<d> warn about non-coplanar quads with determinant greater than <d>\n"
               "  -stdout redirect stderr to stdout, must be first argument\n"
               "  -pp print primitives, prints a list of the primitives having POV equivalents\n"
               "  -upd Check QUARN's homepage for newer version\n"
               "<la> latitude, 90=N=-y, -90=S=+y. <lo> longitude in xz, 0=-z, 90=E=+x, -90=W=-x\n"
               "<r> is radius. If not specified for camera it will be as close to model as\n"
               "possible, if negative then camera will be -<r>% further away. If zero for\n"
               "lightsource, the camera distance is used. You can specify many -lc/lg options.\n"
               "<color> is an LDraw color (including extended colors) or <r>,<g>,<b>.\n"
               "If povpath is not specified or is a directory, it will be modelfilename + .pov\n",
               out);
    std::fprintf(out, "See also quarn.txt and %s\n(or %s)\n", homePageAddress, downloadPageAddress);
}
