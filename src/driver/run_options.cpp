/*
 * Turns the command line into run options in two stages. parseCommandLine hands the arguments in
 * order to OptionParser, which finds the option in a table of keys and calls its member function;
 * that writes straight into the options and the light list, or answers false and leaves the reason
 * in the result. Colour numbers are only collected there, and judgeColors looks them up once the
 * palette has been loaded. Because arguments act at once, their order counts: -check has to
 * precede the quad limits, -stdout has to be first, and a later value replaces an earlier one.
 */
#include "driver/run_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "ldraw/colors.h"
#include "ldraw/light_list.h"
#include "platform/platform.h"

namespace {

// The "%s" in these texts is a mark that refuse replaces with the argument; they are not used as
// printf formats.
const char unknownOption[] = "Unknown option '%s'";
// More threads than this read no faster.
constexpr unsigned kMostReadingThreads = 64;
const char badArgument[] = "Bad argument '%s'";
const char badArguments[] = "Bad arguments '%s'";

// inf, nan and what overflows a float would reach the scene as words POV-Ray refuses.
bool allFinite(const float* values, int count)
{
    // A count of 0 or -1 skips the loop and passes, so callers still have to test the count
    // itself.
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
    // Only the components that were read are stored: "30,45" gives 2 and leaves v.z as the caller
    // set it. Callers rely on this for optional numbers.
    for (int i = 0; i < count; ++i)
        setComponent(v, i, values[i]);
    return count;
}

bool readFloat(const char* text, float& value)
{
    // Read into a local, so that value keeps what it had when the text is refused. Text after the
    // number is ignored here, unlike in readWhole.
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
    // from_chars skips no leading space, takes no plus sign and, for an unsigned type, no minus
    // sign. Overflow comes back as an error, and value is then unchanged.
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
    // The test is negated so that NaN, which fails every comparison, ends here too. What passes
    // fits an int64_t, so the cast below is defined.
    if (!(std::fabs(scaled) < 0x1p62))
        return 0;
    // Values outside 0..1 wrap instead of being clamped: 1.5 gives 382 and so 126, -1 gives -255
    // and so 1.
    return uint32_t(int64_t(scaled)) & 0xFF;
}

int32_t directColor(const Vec3& rgb)
{
    // The 2 ends up in the top byte after three shifts, with red, green and blue below it: 1,0.5,0
    // becomes 0x2FF7F00.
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
        // A lone "-" is a name: as the scene's, standard output.
        if (argument[0] != '-' || argument[1] == '\0')
            return takeFileName(argument);
        const Option* option = optionOf(argument);
        // An option's value is joined to its key, so each parser gets the whole argument and skips
        // the key itself; none looks at the next one.
        return option ? (this->*option->parse)(argument) : refuse(unknownOption, argument);
    }

    bool checkCombination()
    {
        // These rules tie options together that may come in either order, so they can be judged
        // only after the last argument. A globe position without radius has z at 0: -cg30,45 with
        // -cla is refused, -cg30,45,100 with it is accepted.
        const CameraSettings& camera = options_.scene.camera;
        if (camera.lookAtGiven && camera.isGlobe && !(camera.position.z > 0))
            return refuse("-cla requires -cg with positive radius or -cc", nullptr);
        // Both would guard the model's steps, each its own way.
        if (options_.scene.stepClock && options_.scene.stepPictures)
            return refuse("-sc and -i cannot be used together", nullptr);
        // A check is exempt from this test.
        if (!options_.checkMode && sceneToStandardOutput(scenePath())) {
            if (options_.messageStream == stdout)
                return refuse("-stdout cannot be used with a scene that goes to standard output", nullptr);
            // Diagnostics go where the messages go, as text on standard output would end up in the
            // middle of the scene.
            options_.reportStream = options_.messageStream;
        }
        return true;
    }

    // Every path that answers false sets the outcome here first, so the caller can return this as
    // it is.
    CommandLine result;

    // One option: the arguments it takes are those that begin with its key
    // (or are its key alone, when whole) and with no longer key of another.
    struct Option {
        const char* key;
        bool whole;
        bool (OptionParser::*parse)(const char* argument);
        const char* usage;  // its lines of the usage, in the usage's order
    };
    // Ends with an entry whose key is null; the loops over the table stop there and need no count.
    static const Option table[];

private:
    // The longest matching key wins, wherever it stands in the table. "-lgeo" fits both -lg and
    // -lge and goes to -lge, while "-lx" fits none, as -l has to be the whole argument. Null means
    // no option matched.
    static const Option* optionOf(const char* argument)
    {
        const Option* best = nullptr;
        size_t bestLength = 0;
        for (const Option* option = table; option->key; ++option) {
            const size_t length = std::strlen(option->key);
            const bool matches = option->whole ? std::strcmp(argument, option->key) == 0
                                               : std::strncmp(argument, option->key, length) == 0;
            if (matches && length > bestLength) {
                best = option;
                bestLength = length;
            }
        }
        return best;
    }

    // The message is one of the program's own, with at most one "%s".
    bool refuse(const char* message, const char* argument)
    {
        // Answers false in every case, so that a parser can refuse and stop in one return
        // statement.
        result.outcome = CommandLine::Refused;
        result.refusal = message;
        size_t slot = result.refusal.find("%s");
        // Only the first mark is replaced, so a "%s" typed by the user stays as it is. Messages
        // without a mark ignore the argument, which may then be null.
        if (slot != std::string::npos)
            result.refusal.replace(slot, 2, argument ? argument : "");
        return false;
    }

    // A later argument sets what an earlier colour number of the command line would.
    void supersede(PendingColor::Target target)
    {
        // The entries are marked and not erased, because judgeColors still has to look up their
        // numbers. Lights are not superseded: each -lc or -lg adds one of its own.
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
        // The argument is kept beside the number so that judgeColors can name it in a refusal. The
        // light index counts only for the Light target.
        result.colors.push_back({target, argument, color, light});
        return true;
    }

    bool parseBackground(const char* argument)
    {
        SceneSettings& scene = options_.scene;
        const char* rest = argument + 2;
        supersede(PendingColor::Background);
        scene.backgroundGiven = true;
        // Three forms are tried in turn: nothing, a triple, a colour number. "-b4" reads as one
        // number of a triple, not three, and so falls through to takeColor; the local rgb keeps
        // such a partial read out of the scene.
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
        // A triple is packed into a single number and takes effect now, as it needs no palette to
        // be formed. A colour number such as the 4 of "-c4" waits for judgeColors.
        if (Vec3 rgb; readTriple(rest, rgb) == 3) {
            options_.scene.defaultColor = directColor(rgb);
            return true;
        }
        return takeColor(rest, argument, unknownOption, PendingColor::DefaultColor);
    }

    bool parseCameraAngle(const char* argument)
    {
        CameraSettings& camera = options_.scene.camera;
        if (!readFloat(argument + 3, camera.angle) || !isCameraAngle(camera.angle))
            return refuse(badArgument, argument);
        return true;
    }

    bool parseCameraCoordinates(const char* argument)
    {
        CameraSettings& camera = options_.scene.camera;
        camera.position.z = 0;
        if (readTriple(argument + 3, camera.position) < 3)
            return refuse(badArguments, argument);
        // Both kinds of position share the same three numbers, so the last of -cc and -cg decides
        // the values and how they are meant.
        camera.isGlobe = false;
        return true;
    }

    bool parseCameraGlobe(const char* argument)
    {
        CameraSettings& camera = options_.scene.camera;
        camera.position.z = 0;  // a globe position without radius is as close as possible
        // Two numbers are enough, since the radius may be left out. Without the reset above,
        // "-cg30,45" would keep the radius of an earlier -cg.
        if (readTriple(argument + 3, camera.position) < 2)
            return refuse(badArguments, argument);
        camera.isGlobe = true;
        return true;
    }

    bool parseLookAt(const char* argument)
    {
        CameraSettings& camera = options_.scene.camera;
        // The key is only -cl, so the "a" is tested here; after a bare "-cl" this reads the
        // terminating NUL and refuses.
        if (argument[3] != 'a')
            return refuse(badArgument, argument);
        if (readTriple(argument + 4, camera.lookAt) < 3)
            return refuse(badArguments, argument);
        camera.lookAtGiven = true;
        return true;
    }

    bool parseCheck(const char*)
    {
        options_.checkMode = true;
        // Replaces the level of a -w given before -check; a -w after it still has its say.
        options_.reading.warningLevel = 1;
        return true;
    }

    // "-det<d>" and "-dist<d>" or "-dista", each with optional letters.
    bool parseDeterminantLimit(const char* argument)
    {
        if (!options_.checkMode)
            return refuse("-check must precede -det<d>", nullptr);
        // Replaces any level set so far, including the 1 that -check has just set.
        options_.reading.warningLevel = 2;
        // The key is -de, so the "t" may be missing: "-de0.1" and "-det0.1" both give 0.1.
        const char* rest = argument + 3;
        if (*rest == 't')
            ++rest;
        if (!readFloat(rest, options_.reading.quadLimits.determinantLimit))
            return refuse(badArgument, argument);
        return true;
    }

    bool parseDistanceLimit(const char* argument)
    {
        QuadLimits& limits = options_.reading.quadLimits;
        if (!options_.checkMode)
            return refuse("-check must precede -dist<d>", nullptr);
        options_.reading.warningLevel = 2;
        const char* rest = argument + 3;
        // The increment inside the test steps over the "s" even when no "t" follows, so "-di5",
        // "-dis5" and "-dist5" all read 5.
        if (*rest == 's' && *++rest == 't')
            ++rest;
        // The "a" form sets its flag and leaves distanceLimit as it was.
        if (*rest == 'a')
            limits.listQuadDistances = true;
        else if (!readFloat(rest, limits.distanceLimit))
            return refuse(badArgument, argument);
        return true;
    }

    bool parseReadingThreads(const char* argument)
    {
        // A bare "-j", "-j-1" and "-j65" are refused; "-j0" is accepted and means no threads.
        unsigned threads;
        if (!readWhole(argument + 2, threads) || threads > kMostReadingThreads)
            return refuse(badArgument, argument);
        options_.readingThreads = threads;
        return true;
    }

    bool parseDebug(const char*)
    {
        // The level grows by repeating the argument: "-d -d" adds 2, while "-dd" is an unknown
        // option because the key has to match whole.
        ++options_.debugLevel;
        return true;
    }

    bool parseColorFile(const char* argument)
    {
        const char* path = argument + 2;
        // The last -m decides: a bare one after "-mfile" goes back to None, and loadColorFile then
        // reads no file at all.
        options_.colorFile = *path ? RunOptions::ColorFile::Given : RunOptions::ColorFile::None;
        options_.colorFilePath = path;
        return true;
    }

    bool parseFloor(const char* argument)
    {
        SceneSettings& scene = options_.scene;
        const char* rest = argument + 2;
        // A bare -f gives type g. The letter is optional before a height: "-f24" is type g at 24,
        // "-fa24" is type a at 24.
        scene.floorType = 'g';
        if (*rest >= 'a' && *rest <= 'z')
            scene.floorType = *rest++;
        float y;
        // A missing height is no error: floorY and floorYGiven then stay as they were.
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
        // The light joins the list before its numbers are read and is filled in place. Null means
        // that memory ran out, which gets an outcome of its own, as no argument is to blame.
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
        // The first three values are the position, the rest go to rgb. With four, the colour
        // number lands in rgb.x for the moment; judgeColors later replaces the whole rgb.
        for (int i = 0; i < count; ++i)
            setComponent(i < 3 ? light->position : light->rgb, i % 3, values[i]);
        // Six numbers are a position and a triple, three a position alone, which gives white
        // light. Four or five leave the text after the third comma to be read as a colour number.
        if (count == 6)
            return true;
        if (count == 3) {
            light->rgb = {1, 1, 1};
            return true;
        }
        if (count < 3)
            return refuse(badArguments, argument);
        // The colour is read again from its text and not taken from values[3]: a float holds every
        // integer only up to 16777216, and the numbers directColor makes begin at 33554432.
        const char* colorText = rest;
        for (int commas = 0; commas < 3; ++commas) {
            colorText = std::strchr(colorText, ',');
            if (!colorText)
                return refuse(badArguments, argument);
            ++colorText;
        }
        // The light just added is the last in the list; its index is what judgeColors will use to
        // find it.
        return takeColor(colorText, argument, badArguments, PendingColor::Light, lights_.lights.size() - 1);
    }

    bool parseLightCoordinates(const char* argument) { return parseLight(argument, false); }
    bool parseLightGlobe(const char* argument) { return parseLight(argument, true); }

    bool parsePrintPrimitives(const char*)
    {
        options_.printPrimitives = true;
        options_.scene.substitutePrimitives = false;
        return true;
    }

    bool parseWidth(const char* argument) { return parsePictureSize(argument, options_.picture.width); }
    bool parseHeight(const char* argument) { return parsePictureSize(argument, options_.picture.height); }

    // "-W<width>", "-H<height>": whole numbers of pixels.
    bool parsePictureSize(const char* argument, int& size)
    {
        // from_chars accepts a minus sign for an int, so "-W-5" is a number like "-W0" and only
        // the range test refuses them.
        if (!readWhole(argument + 2, size) || size < 1)
            return refuse(badArgument, argument);
        // This is what makes wantsRenderSettings ask for an .ini, even when the size given equals
        // the default.
        options_.pictureGiven = true;
        return true;
    }

    // "-A" alone switches anti-aliasing off, as POV-Ray's own -A does.
    bool parseAntialias(const char* argument)
    {
        PictureSettings& picture = options_.picture;
        options_.pictureGiven = true;
        picture.antialias = argument[2] != '\0';
        // A bare "-A" skips the reading and keeps the threshold as it was. from_chars accepts
        // "inf" and "nan", hence the test for a finite value; 0 is allowed.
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

    bool parseSeamWidth(const char* argument)
    {
        if (!readFloat(argument + 3, options_.scene.seamWidth))
            return refuse(badArgument, argument);
        return true;
    }

    bool parseWarningLevel(const char* argument)
    {
        int level;
        // A -w without a readable number means level 1, not the level that holds when -w is
        // absent.
        options_.reading.warningLevel = int16_t(std::sscanf(argument + 2, "%d", &level) == 1 ? level : 1);
        return true;
    }

    // "-stdout" has done its work before the loop, if it is first.
    bool takeStdout(const char*) { return true; }

    // Nothing after the argument is looked at.
    bool stopWith(CommandLine::Outcome outcome)
    {
        // Answers false as a refusal does, though nothing is wrong, to end the walk. Arguments
        // before it have already been judged: with an unknown option ahead of -h, the run is
        // refused and no help is asked for.
        result.outcome = outcome;
        return false;
    }
    bool askForHelp(const char*) { return stopWith(CommandLine::Help); }
    bool askForVersion(const char*) { return stopWith(CommandLine::Version); }
    bool askForUpdate(const char*) { return stopWith(CommandLine::UpdateCheck); }

    // Options that only switch something on or off.
    template <bool RunOptions::*flag>
    bool switchOn(const char*)
    {
        // The member is a template argument, so each flag gets a function of its own with the
        // signature that Option::parse needs.
        options_.*flag = true;
        return true;
    }
    template <bool SceneSettings::*flag>
    bool switchOnInScene(const char*)
    {
        options_.scene.*flag = true;
        return true;
    }
    bool useLightDat(const char*)
    {
        // Written out because this flag lies in the reading settings, which neither template
        // reaches.
        options_.reading.useLightDat = true;
        return true;
    }
    bool keepPrimitives(const char*)
    {
        // Written out because it clears its flag, where the templates set theirs.
        options_.scene.substitutePrimitives = false;
        return true;
    }

    // "-pp name" writes the scene of its pseudo-model to name.
    const std::string& scenePath() const { return options_.printPrimitives ? options_.modelPath : options_.povPath; }

    bool takeFileName(const char* argument)
    {
        // The first name is the model's and the second the scene's, whatever options stand between
        // them. An empty argument leaves its place free for the next name.
        if (options_.modelPath.empty())
            options_.modelPath = argument;
        else if (options_.povPath.empty())
            options_.povPath = argument;
        else
            return refuse("Too many filenames", nullptr);
        return true;
    }

    // The caller's own objects, written while parsing: what was read before a refusal stays in
    // them.
    RunOptions& options_;
    LightList& lights_;
};

using P = OptionParser;
// The order here is that of the printed usage and has no effect on matching. A key may be shorter
// than the spelling in its usage, as -po is for -pov, and then accepts anything that begins with
// it. A new key takes arguments away from any shorter one it begins with, as -pp does from -p. An
// empty usage prints nothing.
const OptionParser::Option OptionParser::table[] = {
    {"-b", false, &P::parseBackground, "  -b[<color>] background color, default color is 0, -b gives 0.3,0.8,1\n"},
    {"-c", false, &P::parseDefaultColor, "  -c<color> default part color, default color is 7\n"},
    {"-bu", false, &P::switchOnInScene<&SceneSettings::bumps>, "  -bu bumps\n"},
    {"-sw", false, &P::parseSeamWidth, "  -sw<w> seam width, default is 0.5\n"},
    {"-f", false, &P::parseFloor, "  -f[<type>][<y>] floor at <y>, default y is just below model\n"},
    {"-cg", false, &P::parseCameraGlobe, "  -cg<la>,<lo>[,<r>] camera globe position, default is 30,45,0\n"},
    {"-cc", false, &P::parseCameraCoordinates, "  -cc<x>,<y>,<z> camera coordinates (location)\n"},
    {"-cl", false, &P::parseLookAt, "  -cla<x>,<y>,<z> camera look_at coordinates\n"},
    {"-ca", false, &P::parseCameraAngle, "  -ca<a> camera angle, default is 67.38 degrees, 35 with -r\n"},
    {"-lg", false, &P::parseLightGlobe,
     "  -lg<la>,<lo>,<r>[,<color>] lightsource globe position, default color is 15\n"},
    {"-lc", false, &P::parseLightCoordinates,
     "  -lc<x>,<y>,<z>[,<color>] lightsource coordinates, default color is 15\n"},
    {"-ld", false, &P::switchOnInScene<&SceneSettings::alwaysDefaultLights>,
     "  -ld always use default lightsources\n"},
    {"-l", true, &P::useLightDat, "  -l use positions and colors of light.dat files as lightsources\n"},
    {"-lge", false, &P::switchOn<&RunOptions::useLgeo>, "  -lgeo use LGEO parts wherever possible\n"},
    {"-m", false, &P::parseColorFile,
     "  -m[<file>] color definitions from <file>, -m alone uses built-in colors only\n"},
    {"-p", false, &P::keepPrimitives,
     "  -p don't substitute any primitives in the P directory with POV equivalents\n"},
    {"-q", false, &P::parseQuality, "  -q<n> quality level 0..3, default is 2\n"},
    {"-r", false, &P::switchOnInScene<&SceneSettings::photographic>,
     "  -r photographic look: sRGB colours, soft light, reflections, a 35 degree lens\n"},
    {"-w", false, &P::parseWarningLevel, "  -w<n> set warning level 0..3, default is 0\n"},
    {"-sc", false, &P::switchOnInScene<&SceneSettings::stepClock>,
     "  -sc StepClock, add \"#if (clock > n)\" at steps\n"},
    {"-e", false, &P::switchOnInScene<&SceneSettings::excludeNonPov>,
     "  -enp exclude non-POV code generation (QUARN IFNOTPOV)\n"},
    {"-W", false, &P::parseWidth, "  -W<width> -H<height> picture size in pixels, default is 800x600\n"},
    {"-H", false, &P::parseHeight, ""},
    {"-A", false, &P::parseAntialias, "  -A[<t>] anti-aliasing threshold, default is 0.3; -A alone turns it off\n"},
    {"-i", false, &P::switchOnInScene<&SceneSettings::stepPictures>,
     "  -i a picture for every step of the model, as building instructions\n"
     "     with -W, -H, -A, -i or -pov, an .ini beside the POV file renders it\n"},
    {"-po", false, &P::switchOn<&RunOptions::launchRenderer>,
     "  -pov Launch PovRay upon successful writing of POV file\n"},
    {"-o", false, &P::switchOn<&RunOptions::overwrite>, "  -o overwrite POV file if it already exists\n"},
    {"-ch", false, &P::parseCheck,
     "  -check check modelpath for errors, Warning level is default 1.\n"
     "         modelpath may be a directory, which is checked recursively.\n"
     "         If no modelpath given all files in P and PARTS are checked.\n"},
    {"-di", false, &P::parseDistanceLimit,
     "  -dist<d> warn about non-coplanar quads with distance greater than <d>\n"},
    {"-de", false, &P::parseDeterminantLimit,
     "  -det<d> warn about non-coplanar quads with determinant greater than <d>\n"},
    {"-j", false, &P::parseReadingThreads,
     "  -j<n> threads that read a check's files ahead, 0 for none; default is one\n"
     "        fewer than the processors, at most 4\n"},
    {"-st", false, &P::takeStdout, "  -stdout redirect stderr to stdout, must be first argument\n"},
    {"-pp", false, &P::parsePrintPrimitives,
     "  -pp print primitives, prints a list of the primitives having POV equivalents\n"},
    {"-up", false, &P::askForUpdate, "  -upd Check QUARN's homepage for newer version\n"},
    {"--help", true, &P::askForHelp, "  --help, -h print this text; --version print the version\n"},
    {"-h", true, &P::askForHelp, ""},
    {"--version", true, &P::askForVersion, ""},
    {"-d", true, &P::parseDebug, ""},
    {nullptr, false, nullptr, nullptr},
};

}  // namespace

void writeOptionUsage(FILE* out)
{
    for (const OptionParser::Option* option = OptionParser::table; option->key; ++option)
        std::fputs(option->usage, out);
}

unsigned defaultReadingThreads()
{
    // Enough threads that a check seldom waits for a read; each more costs a
    // heap of its own for less.
    const unsigned processors = platform::processorsAvailable();
    // One processor gives 0, two give 1, eight give 4. The comparison comes first because 0 - 1
    // would wrap to a huge unsigned number.
    return processors > 1 ? std::min(processors - 1, 4u) : 0;
}

CommandLine parseCommandLine(int argc, char** argv, RunOptions& options, LightList& lights)
{
    // Done ahead of the loop, so that the stream is settled before any argument can be refused.
    // Elsewhere on the command line, -stdout is accepted without effect.
    if (argc >= 2 && std::strcmp(argv[1], "-stdout") == 0)
        options.messageStream = stdout;
    // Set before the loop so that a -j can replace it.
    options.readingThreads = defaultReadingThreads();

    OptionParser parser(options, lights);
    for (int i = 1; i < argc; ++i)
        if (!parser.takeArgument(argv[i]))
            return parser.result;
    // The answer can be dropped: a refusal is already in the result, which is returned either way.
    parser.checkCombination();
    return parser.result;
}

bool sceneToStandardOutput(const std::string& povPath)
{
    // "-" counts by its spelling, other names by what the platform says of them. An empty name
    // means that no scene was named and is not passed on.
    return povPath == "-" || (!povPath.empty() && platform::isStandardOutput(povPath));
}

bool namesNoFileToKeep(const std::string& povPath)
{
    // Wider than sceneToStandardOutput, as special files count too. planRender uses it to refuse
    // an .ini where no scene file will lie beside it.
    return sceneToStandardOutput(povPath) || (!povPath.empty() && platform::isSpecialFile(povPath));
}

std::string judgeColors(const CommandLine& commandLine, const Palette& palette, RunOptions& options,
                        LightList& lights)
{
    // The palette has to be loaded by now. The numbers are taken in command-line order, and the
    // first one it does not know ends the judging, with those before it already applied.
    for (const PendingColor& pending : commandLine.colors) {
        std::optional<ColorLook> look = palette.look(pending.color);
        if (!look)
            return "Bad color '" + pending.argument + "'";
        // Skipped only after the lookup, so that a bad number is refused even when a later
        // argument has replaced it.
        if (pending.superseded)
            continue;
        switch (pending.target) {
        case PendingColor::Background:
            options.scene.backgroundColor = look->rgb;
            break;
        case PendingColor::DefaultColor:
            // The default colour stays a number, whereas the background and the lights take the
            // RGB found for theirs.
            options.scene.defaultColor = pending.color;
            break;
        case PendingColor::Light:
            // The index was noted while parsing, so lights must not be removed or reordered
            // between the two stages.
            lights.lights[pending.light].rgb = look->rgb;
            break;
        }
    }
    return std::string();
}
