#include "driver/run_options.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "ldraw/colors.h"
#include "ldraw/light_list.h"
#include "platform/platform.h"

namespace {

const char unknownOption[] = "Unknown option '%s'";
const char badArgument[] = "Bad argument '%s'";
const char badArguments[] = "Bad arguments '%s'";

// inf, nan and what overflows a float would reach the scene as words POV-Ray refuses.
bool allFinite(const float* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

// The numbers of a "%f,%f,%f" list: how many were read, -1 (EOF) for none,
// 0 when one of them is not finite.
int readTriple(const char* text, Vec3& v)
{
    float values[3];
    int count = std::sscanf(text, "%f,%f,%f", &values[0], &values[1], &values[2]);
    if (!allFinite(values, count))
        return 0;
    for (int i = 0; i < count; ++i)
        setComponent(v, i, values[i]);
    return count;
}

bool readFloat(const char* text, float& value)
{
    float read;
    if (std::sscanf(text, "%f", &read) != 1 || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

// The whole text is the number: "-W640x480" must not pass for a width of 640.
template <typename Number>
bool readWhole(const char* text, Number& value)
{
    const char* end = text + std::strlen(text);
    auto [stop, error] = std::from_chars(text, end, value);
    return error == std::errc() && stop == end && text != end;
}

// POV-Ray takes angles below 180 degrees; below a thousandth of a degree the
// camera fit, in single precision, no longer finds the model. 0 is the default.
bool isCameraAngle(float angle)
{
    return angle == 0 || (angle >= 0.001f && angle < 180);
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

// Reads the arguments one by one; each step answers false when the run
// cannot go on, and result then says why.
class OptionParser {
public:
    OptionParser(RunOptions& options, LightList& lights) : options_(options), lights_(lights) {}

    bool takeArgument(const char* argument)
    {
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0)
            return stopWith(CommandLine::Help);
        if (std::strcmp(argument, "--version") == 0)
            return stopWith(CommandLine::Version);
        // A lone "-" is a name: as the scene's, standard output.
        return argument[0] == '-' && argument[1] != '\0' ? parseOption(argument) : takeFileName(argument);
    }

    bool checkCombination()
    {
        const CameraSettings& camera = options_.scene.camera;
        if (camera.lookAtGiven && camera.isGlobe && !(camera.position.z > 0))
            return refuse("-cla requires -cg with positive radius or -cc", nullptr);
        // Both would guard the model's steps, each its own way.
        if (options_.scene.stepClock && options_.scene.stepPictures)
            return refuse("-sc and -i cannot be used together", nullptr);
        if (!options_.checkMode && sceneToStandardOutput(scenePath())) {
            if (options_.messageStream == stdout)
                return refuse("-stdout cannot be used with a scene that goes to standard output", nullptr);
            options_.reportStream = options_.messageStream;
        }
        return true;
    }

    CommandLine result;

private:
    // The message is one of the program's own, with at most one "%s".
    bool refuse(const char* message, const char* argument)
    {
        result.outcome = CommandLine::Refused;
        result.refusal = message;
        size_t slot = result.refusal.find("%s");
        if (slot != std::string::npos)
            result.refusal.replace(slot, 2, argument ? argument : "");
        return false;
    }

    // A later argument sets what an earlier colour number of the command line would.
    void supersede(PendingColor::Target target)
    {
        for (PendingColor& pending : result.colors)
            if (pending.target == target)
                pending.superseded = true;
    }

    // A colour number, judged once the run's colours are known.
    bool takeColor(const char* text, const char* argument, const char* unreadable, PendingColor::Target target,
                   size_t light = 0)
    {
        int32_t color = parseColorNumber(text);
        if (color == -1)
            return refuse(unreadable, argument);
        result.colors.push_back({target, argument, color, light});
        return true;
    }

    bool parseBackground(const char* argument)
    {
        SceneSettings& scene = options_.scene;
        const char* rest = argument + 2;
        if (*rest == 'u') {
            scene.bumps = true;
            return true;
        }
        supersede(PendingColor::Background);
        if (*rest == '\0')
            scene.backgroundColor = {0.3f, 0.8f, 1};
        else if (Vec3 rgb; readTriple(rest, rgb) == 3)
            scene.backgroundColor = rgb;
        else
            return takeColor(rest, argument, unknownOption, PendingColor::Background);
        return true;
    }

    bool parseDefaultColor(const char* argument)
    {
        const char* rest = argument + 2;
        supersede(PendingColor::DefaultColor);
        if (Vec3 rgb; readTriple(rest, rgb) == 3) {
            options_.scene.defaultColor = directColor(rgb);
            return true;
        }
        return takeColor(rest, argument, unknownOption, PendingColor::DefaultColor);
    }

    bool parseCamera(const char* argument)
    {
        CameraSettings& camera = options_.scene.camera;
        switch (argument[2]) {
        case 'a':
            if (!readFloat(argument + 3, camera.angle) || !isCameraAngle(camera.angle))
                return refuse(badArgument, argument);
            return true;
        case 'c':
            camera.position.z = 0;
            if (readTriple(argument + 3, camera.position) < 3)
                return refuse(badArguments, argument);
            camera.isGlobe = false;
            return true;
        case 'g':
            camera.position.z = 0;  // a globe position without radius is as close as possible
            if (readTriple(argument + 3, camera.position) < 2)
                return refuse(badArguments, argument);
            camera.isGlobe = true;
            return true;
        case 'h':
            options_.checkMode = true;
            options_.warningLevel = 1;
            return true;
        case 'l':
            if (argument[3] != 'a')
                return refuse(badArgument, argument);
            if (readTriple(argument + 4, camera.lookAt) < 3)
                return refuse(badArguments, argument);
            camera.lookAtGiven = true;
            return true;
        default:
            return parseDefaultColor(argument);
        }
    }

    // "-det<d>" and "-dist<d>" or "-dista", each with optional letters.
    bool parseLimit(const char* argument)
    {
        QuadLimits& limits = options_.reading.quadLimits;
        const bool determinant = argument[2] == 'e';
        if (!options_.checkMode)
            return refuse(determinant ? "-check must precede -det<d>" : "-check must precede -dist<d>", nullptr);
        options_.warningLevel = 2;
        const char* rest = argument + 3;
        if (determinant) {
            if (*rest == 't')
                ++rest;
            if (!readFloat(rest, limits.determinantLimit))
                return refuse(badArgument, argument);
            return true;
        }
        if (*rest == 's' && *++rest == 't')
            ++rest;
        if (*rest == 'a')
            limits.listQuadDistances = true;
        else if (!readFloat(rest, limits.distanceLimit))
            return refuse(badArgument, argument);
        return true;
    }

    bool parseDebug(const char* argument)
    {
        switch (argument[2]) {
        case '\0':
            ++options_.debugLevel;
            return true;
        case 'e':
        case 'i':
            return parseLimit(argument);
        default:
            return refuse(unknownOption, argument);
        }
    }

    void parseColorFile(const char* argument)
    {
        const char* path = argument + 2;
        options_.colorFile = *path ? RunOptions::ColorFile::Given : RunOptions::ColorFile::None;
        options_.colorFilePath = path;
    }

    bool parseFloor(const char* argument)
    {
        SceneSettings& scene = options_.scene;
        const char* rest = argument + 2;
        scene.floorType = 'g';
        if (*rest >= 'a' && *rest <= 'z')
            scene.floorType = *rest++;
        float y;
        if (std::sscanf(rest, "%f", &y) != 1)
            return true;
        if (!std::isfinite(y))
            return refuse(badArgument, argument);
        scene.floorY = y;
        scene.floorYGiven = true;
        return true;
    }

    // "-lc" and "-lg": position, then either an RGB triple or a colour number.
    bool parseLight(const char* argument, bool globe)
    {
        LightSource* light = addLight(lights_, stdout);
        if (!light) {
            result.outcome = CommandLine::OutOfMemory;
            return false;
        }
        light->globe = globe;
        const char* rest = argument + 3;
        float values[6];
        int count = std::sscanf(rest, "%f,%f,%f,%f,%f,%f", &values[0], &values[1], &values[2], &values[3],
                                &values[4], &values[5]);
        if (!allFinite(values, count))
            return refuse(badArguments, argument);
        for (int i = 0; i < count; ++i)
            setComponent(i < 3 ? light->position : light->rgb, i % 3, values[i]);
        if (count == 6)
            return true;
        if (count == 3) {
            light->rgb = {1, 1, 1};
            return true;
        }
        if (count < 3)
            return refuse(badArguments, argument);
        const char* colorText = rest;
        for (int commas = 0; commas < 3; ++commas) {
            colorText = std::strchr(colorText, ',');
            if (!colorText)
                return refuse(badArguments, argument);
            ++colorText;
        }
        return takeColor(colorText, argument, badArguments, PendingColor::Light, lights_.lights.size() - 1);
    }

    bool parseLights(const char* argument)
    {
        switch (argument[2]) {
        case '\0':
            options_.reading.useLightDat = true;
            return true;
        case 'c':
            return parseLight(argument, false);
        case 'd':
            options_.scene.alwaysDefaultLights = true;
            return true;
        case 'g':
            if (argument[3] != 'e')
                return parseLight(argument, true);
            options_.useLgeo = true;
            return true;
        default:
            return refuse(unknownOption, argument);
        }
    }

    void parsePrimitives(const char* argument)
    {
        if (argument[2] == 'o') {
            options_.launchRenderer = true;
            return;
        }
        if (argument[2] == 'p')
            options_.printPrimitives = true;
        options_.scene.substitutePrimitives = false;
    }

    // "-W<width>", "-H<height>": whole numbers of pixels.
    bool parsePictureSize(const char* argument, int& size)
    {
        if (!readWhole(argument + 2, size) || size < 1)
            return refuse(badArgument, argument);
        options_.pictureGiven = true;
        return true;
    }

    // "-A" alone switches anti-aliasing off, as POV-Ray's own -A does.
    bool parseAntialias(const char* argument)
    {
        PictureSettings& picture = options_.picture;
        options_.pictureGiven = true;
        picture.antialias = argument[2] != '\0';
        if (picture.antialias && (!readWhole(argument + 2, picture.antialiasThreshold) ||
                                  !std::isfinite(picture.antialiasThreshold) || picture.antialiasThreshold < 0))
            return refuse(badArgument, argument);
        return true;
    }

    bool parseQuality(const char* argument)
    {
        int level;
        if (std::sscanf(argument + 2, "%d", &level) != 1)
            return refuse(badArgument, argument);
        options_.scene.qualityLevel = int16_t(level);
        return true;
    }

    bool parseS(const char* argument)
    {
        switch (argument[2]) {
        case 'c':
            options_.scene.stepClock = true;
            return true;
        case 't':  // "-stdout" has done its work before the loop, if it is first
            return true;
        case 'w':
            if (!readFloat(argument + 3, options_.scene.seamWidth))
                return refuse(badArgument, argument);
            return true;
        default:
            return refuse(unknownOption, argument);
        }
    }

    // Nothing after the argument is looked at.
    bool stopWith(CommandLine::Outcome outcome)
    {
        result.outcome = outcome;
        return false;
    }

    bool parseUpdate(const char* argument)
    {
        if (argument[2] != 'p')
            return refuse(unknownOption, argument);
        return stopWith(CommandLine::UpdateCheck);
    }

    void parseWarningLevel(const char* argument)
    {
        int level;
        options_.warningLevel = int16_t(std::sscanf(argument + 2, "%d", &level) == 1 ? level : 1);
    }

    bool parseOption(const char* argument)
    {
        switch (argument[1]) {
        case 'A':
            return parseAntialias(argument);
        case 'H':
            return parsePictureSize(argument, options_.picture.height);
        case 'W':
            return parsePictureSize(argument, options_.picture.width);
        case 'b':
            return parseBackground(argument);
        case 'c':
            return parseCamera(argument);
        case 'd':
            return parseDebug(argument);
        case 'e':
            options_.scene.excludeNonPov = true;
            return true;
        case 'f':
            return parseFloor(argument);
        case 'i':
            options_.scene.stepPictures = true;
            return true;
        case 'l':
            return parseLights(argument);
        case 'm':
            parseColorFile(argument);
            return true;
        case 'o':
            options_.overwrite = true;
            return true;
        case 'p':
            parsePrimitives(argument);
            return true;
        case 'q':
            return parseQuality(argument);
        case 's':
            return parseS(argument);
        case 'u':
            return parseUpdate(argument);
        case 'w':
            parseWarningLevel(argument);
            return true;
        default:
            return refuse(unknownOption, argument);
        }
    }

    // "-pp name" writes the scene of its pseudo-model to name.
    const std::string& scenePath() const { return options_.printPrimitives ? options_.modelPath : options_.povPath; }

    bool takeFileName(const char* argument)
    {
        if (options_.modelPath.empty())
            options_.modelPath = argument;
        else if (options_.povPath.empty())
            options_.povPath = argument;
        else
            return refuse("Too many filenames", nullptr);
        return true;
    }

    RunOptions& options_;
    LightList& lights_;
};

}  // namespace

CommandLine parseCommandLine(int argc, char** argv, RunOptions& options, LightList& lights)
{
    if (argc >= 2 && std::strcmp(argv[1], "-stdout") == 0)
        options.messageStream = stdout;

    OptionParser parser(options, lights);
    for (int i = 1; i < argc; ++i)
        if (!parser.takeArgument(argv[i]))
            return parser.result;
    parser.checkCombination();
    return parser.result;
}

bool sceneToStandardOutput(const std::string& povPath)
{
    return povPath == "-" || (!povPath.empty() && platform::isStandardOutput(povPath));
}

bool namesNoFileToKeep(const std::string& povPath)
{
    return sceneToStandardOutput(povPath) || (!povPath.empty() && platform::isSpecialFile(povPath));
}

std::string judgeColors(const CommandLine& commandLine, const Palette& palette, RunOptions& options,
                        LightList& lights)
{
    for (const PendingColor& pending : commandLine.colors) {
        std::optional<ColorLook> look = palette.look(pending.color);
        if (!look)
            return "Bad color '" + pending.argument + "'";
        if (pending.superseded)
            continue;
        switch (pending.target) {
        case PendingColor::Background:
            options.scene.backgroundColor = look->rgb;
            break;
        case PendingColor::DefaultColor:
            options.scene.defaultColor = pending.color;
            break;
        case PendingColor::Light:
            lights.lights[pending.light].rgb = look->rgb;
            break;
        }
    }
    return std::string();
}
