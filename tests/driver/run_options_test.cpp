// What the command line leaves in the run's options and lights, and the
// arguments it refuses.
#include "driver/run_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ldraw/colors.h"
#include "ldraw/light_list.h"
#include "platform/platform.h"

namespace {

// Holds all that one command line leaves behind. The options and lights are filled in by reference
// while the result carries the outcome and refusal text, so a test can look at the three together
// after parsed() returns.
struct Parsed {
    RunOptions options;
    LightList lights;
    CommandLine result;
};

// Runs a command line through parsing and then, if it was accepted, through the colour judgement,
// and folds both into one outcome. The arguments come by value because the function adds the
// program name to them and hands out pointers into their characters.
Parsed parsed(std::vector<std::string> arguments)
{
    // The program name takes the place of argv[0]. It has to go in before any pointer is taken:
    // inserting at the front moves the other strings, and short strings keep their characters
    // inside the object, so earlier pointers would no longer hold.
    arguments.insert(arguments.begin(), "quarn");
    std::vector<char*> argv;
    // The loop variable must be a reference. A copy would end with its turn of the loop and leave
    // argv pointing at characters that are gone.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    // As in main, argv ends with a null pointer that the count leaves out: for "-c4" the count is
    // 2 while argv holds 3 pointers.
    argv.push_back(nullptr);
    Parsed run;
    // The count comes from arguments, not from argv, so that the closing null is not taken for an
    // argument.
    run.result = parseCommandLine(int(arguments.size()), argv.data(), run.options, run.lights);
    // The colour numbers are judged as the run does it, by the built-in colours here.
    if (run.result.outcome == CommandLine::Accepted)
        run.result.refusal = judgeColors(run.result, Palette(), run.options, run.lights);
    // A line the parser accepted can still fail on its colours, so a refusal text turns the
    // outcome into Refused here. An outcome such as UpdateCheck passes through unchanged as long
    // as its refusal is empty.
    if (!run.result.refusal.empty())
        run.result.outcome = CommandLine::Refused;
    return run;
}

// Compares component by component with EXPECT_FLOAT_EQ, which allows a few units in the last
// place, so a value reached by arithmetic still matches its literal. The checks are not fatal: a
// wrong x does not hide a wrong y or z.
void expectVec(const Vec3& actual, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
    EXPECT_FLOAT_EQ(actual.z, z);
}

// One row of the accepted tables: the arguments without the program name, and a check to run on
// what they leave. Each lambda has a type of its own, so std::function is what lets the rows share
// one parameter type.
struct AcceptedCase {
    std::vector<std::string> arguments;
    std::function<void(const Parsed&)> expect;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AcceptedCase. Without it a failing row would be shown as raw bytes, as the struct has no printed
// form of its own.
void PrintTo(const AcceptedCase& accepted, std::ostream* out)
{
    // Some rows test the defaults with no arguments at all; the word keeps such a row from
    // printing as nothing.
    if (accepted.arguments.empty())
        *out << "(none)";
    for (const std::string& argument : accepted.arguments)
        *out << argument << ' ';
}

// Carries no state. The tables below that name it all feed the single test body that follows, and
// their prefixes, such as WarningLevels, tell their rows apart in the test names.
class AcceptedArguments : public testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedArguments, SetTheOptions)
{
    Parsed run = parsed(GetParam().arguments);
    // Not fatal, so the row's own check still runs after a wrong outcome. The refusal text is
    // added to the failure to show why the line was turned down.
    EXPECT_EQ(run.result.outcome, CommandLine::Accepted) << run.result.refusal;
    GetParam().expect(run);
}

// Gives the built-in rgb of a colour number. The palette is a temporary that lives to the end of
// the return statement, so the vector must be returned by value. The result of look() is used
// unchecked: pass only numbers the built-in palette knows.
Vec3 rgbOf(int32_t color)
{
    return Palette().look(color)->rgb;
}

// Several rows differ only in order, because -check and -w both set the warning level and the
// later one decides: "-w2 -check" ends at 1, "-check -w2" at 2. The shortened and lengthened
// spellings, such as -de, -di and -chunky, show that these options are recognised by their
// beginnings.
INSTANTIATE_TEST_SUITE_P(
    WarningLevels, AcceptedArguments,
    testing::Values(
        AcceptedCase{{"-w"}, [](const Parsed& r) { EXPECT_EQ(r.options.reading.warningLevel, 1); }},
        AcceptedCase{{"-w3"}, [](const Parsed& r) { EXPECT_EQ(r.options.reading.warningLevel, 3); }},
        AcceptedCase{{"-w-1"}, [](const Parsed& r) { EXPECT_EQ(r.options.reading.warningLevel, -1); }},
        AcceptedCase{{"-w2", "-check"},
                     [](const Parsed& r) {
                         // Being last, -check replaces the 2 from -w2 with 1.
                         EXPECT_TRUE(r.options.checkMode);
                         EXPECT_EQ(r.options.reading.warningLevel, 1);
                     }},
        AcceptedCase{{"-check", "-w2"}, [](const Parsed& r) { EXPECT_EQ(r.options.reading.warningLevel, 2); }},
        AcceptedCase{{"-chunky"}, [](const Parsed& r) { EXPECT_TRUE(r.options.checkMode); }},
        AcceptedCase{{"-check", "-det0.5"},
                     [](const Parsed& r) {
                         // No -w is given, yet the level is 2: asking for a determinant limit
                         // changes it as well, where "-w2 -check" above ends at 1.
                         EXPECT_EQ(r.options.reading.warningLevel, 2);
                         EXPECT_FLOAT_EQ(r.options.reading.quadLimits.determinantLimit, 0.5f);
                     }},
        AcceptedCase{{"-check", "-de0.5"}, [](const Parsed& r) { EXPECT_FLOAT_EQ(r.options.reading.quadLimits.determinantLimit, 0.5f); }},
        AcceptedCase{{"-check", "-dist0.25"},
                     [](const Parsed& r) {
                         // A number after -dist is a limit; it must not switch on the listing that
                         // the letter a asks for.
                         EXPECT_FLOAT_EQ(r.options.reading.quadLimits.distanceLimit, 0.25f);
                         EXPECT_FALSE(r.options.reading.quadLimits.listQuadDistances);
                     }},
        AcceptedCase{{"-check", "-dis2"}, [](const Parsed& r) { EXPECT_FLOAT_EQ(r.options.reading.quadLimits.distanceLimit, 2); }},
        AcceptedCase{{"-check", "-di3"}, [](const Parsed& r) { EXPECT_FLOAT_EQ(r.options.reading.quadLimits.distanceLimit, 3); }},
        AcceptedCase{{"-check", "-dista"},
                     [](const Parsed& r) {
                         // Here the a stands where the number would be: it turns the listing on,
                         // leaves the limit at 0 and puts the level at 2, as -det does.
                         EXPECT_TRUE(r.options.reading.quadLimits.listQuadDistances);
                         EXPECT_EQ(r.options.reading.quadLimits.distanceLimit, 0);
                         EXPECT_EQ(r.options.reading.warningLevel, 2);
                     }},
        AcceptedCase{{"-d", "-d"}, [](const Parsed& r) { EXPECT_EQ(r.options.debugLevel, 2); }}));

// The count is taken whether -j stands before or after -check, 0 is a valid count, and a repeated
// -j replaces the earlier one: 64 and then 2 leaves 2. 64 is also the largest count taken, as -j65
// is among the refusals below.
INSTANTIATE_TEST_SUITE_P(
    ReadingThreads, AcceptedArguments,
    testing::Values(
        AcceptedCase{{"-check", "-j0"}, [](const Parsed& r) { EXPECT_EQ(r.options.readingThreads, 0u); }},
        AcceptedCase{{"-j3", "-check"}, [](const Parsed& r) { EXPECT_EQ(r.options.readingThreads, 3u); }},
        AcceptedCase{{"-j64", "-j2"}, [](const Parsed& r) { EXPECT_EQ(r.options.readingThreads, 2u); }},
        // One fewer than the processors, at most four.
        AcceptedCase{{}, [](const Parsed& r) {
                         // The expected value is worked out from the machine at hand: 1 processor
                         // gives 0, 4 give 3, 16 give 4. The test for more than one comes first
                         // because the count is unsigned: 0 - 1 would wrap to a huge number and
                         // come out as 4.
                         const unsigned processors = platform::processorsAvailable();
                         EXPECT_EQ(r.options.readingThreads, processors > 1 ? std::min(processors - 1, 4u) : 0u);
                     }}));

// A colour may be a decimal number, a hexadecimal one or three components. Components are scaled
// by 255, cut to whole numbers and packed below 0x2000000: 0.5 gives 127.5, then 127, which is
// 0x7F. For "2,-1" the products are 510 (0x1FE) and -255 (0xFFFFFF01), whose low bytes are FE and
// 01. A background given as components keeps them as floats, so its 0.5 stays 0.5.
INSTANTIATE_TEST_SUITE_P(
    Colors, AcceptedArguments,
    testing::Values(
        AcceptedCase{{}, [](const Parsed& r) { EXPECT_EQ(r.options.scene.defaultColor, 7); }},
        AcceptedCase{{"-c4"}, [](const Parsed& r) { EXPECT_EQ(r.options.scene.defaultColor, 4); }},
        AcceptedCase{{"-c0x4"}, [](const Parsed& r) { EXPECT_EQ(r.options.scene.defaultColor, 4); }},
        AcceptedCase{{"-c0x2FF0000"}, [](const Parsed& r) { EXPECT_EQ(r.options.scene.defaultColor, 0x2FF0000); }},
        AcceptedCase{{"-c1,0,0"}, [](const Parsed& r) { EXPECT_EQ(r.options.scene.defaultColor, 0x2FF0000); }},
        AcceptedCase{{"-c0.5,0.5,0.5"}, [](const Parsed& r) { EXPECT_EQ(r.options.scene.defaultColor, 0x27F7F7F); }},
        // Out of range components keep only their low 8 bits, as 32-bit arithmetic does.
        AcceptedCase{{"-c2,-1,1e30"}, [](const Parsed& r) { EXPECT_EQ(r.options.scene.defaultColor, 0x2FE0100); }},
        AcceptedCase{{"-b"}, [](const Parsed& r) { expectVec(r.options.scene.backgroundColor, 0.3f, 0.8f, 1); }},
        AcceptedCase{{"-b1,0,0.5"}, [](const Parsed& r) { expectVec(r.options.scene.backgroundColor, 1, 0, 0.5f); }},
        AcceptedCase{{"-b4"},
                     [](const Parsed& r) {
                         // Taken from the palette, not written as numbers, so the row holds for
                         // whatever rgb the built-in colour 4 has.
                         Vec3 red = rgbOf(4);
                         expectVec(r.options.scene.backgroundColor, red.x, red.y, red.z);
                     }},
        AcceptedCase{{"-bu"},
                     [](const Parsed& r) {
                         // -bu begins like the background option but must not be read as one: it
                         // turns on bumps and leaves the background untouched.
                         EXPECT_TRUE(r.options.scene.bumps);
                         expectVec(r.options.scene.backgroundColor, 0, 0, 0);
                         // The flag is what separates a black nobody asked for from a black given
                         // with -b0 or -b0,0,0; the vector is the same in both cases.
                         EXPECT_FALSE(r.options.scene.backgroundGiven);
                     }},
        // Given as black, the background is still given: the photographic
        // look then shows it instead of its studio.
        AcceptedCase{{"-b0,0,0"}, [](const Parsed& r) { EXPECT_TRUE(r.options.scene.backgroundGiven); }},
        AcceptedCase{{"-b0"}, [](const Parsed& r) { EXPECT_TRUE(r.options.scene.backgroundGiven); }},
        AcceptedCase{{}, [](const Parsed& r) { EXPECT_FALSE(r.options.scene.backgroundGiven); }}));

// A look-at point needs a camera that fits it, but the two may come in either order: -cla before
// -cc is accepted, so that condition can be judged only once the whole line has been read.
INSTANTIATE_TEST_SUITE_P(
    Camera, AcceptedArguments,
    testing::Values(
        AcceptedCase{{"-cg10,20,5", "-cg10,20"},
                     [](const Parsed& r) {
                         // The second -cg replaces the first as a whole. Its missing radius
                         // becomes 0; the earlier 5 does not survive.
                         expectVec(r.options.scene.camera.position, 10, 20, 0);
                         EXPECT_TRUE(r.options.scene.camera.isGlobe);
                     }},
        AcceptedCase{{"-cc1,-2,3"},
                     [](const Parsed& r) {
                         expectVec(r.options.scene.camera.position, 1, -2, 3);
                         // -cc is a plain position, so the globe flag must be off and the negative
                         // y kept as given.
                         EXPECT_FALSE(r.options.scene.camera.isGlobe);
                     }},
        AcceptedCase{{"-cg30,45,500", "-cla1,2,3"},
                     [](const Parsed& r) {
                         expectVec(r.options.scene.camera.lookAt, 1, 2, 3);
                         // A flag is needed because 0,0,0 is itself a valid point to look at, as
                         // the next row shows; the vector alone could not tell whether one was
                         // given.
                         EXPECT_TRUE(r.options.scene.camera.lookAtGiven);
                     }},
        AcceptedCase{{"-cla0,0,0", "-cc100,-100,100"}, [](const Parsed& r) { EXPECT_TRUE(r.options.scene.camera.lookAtGiven); }},
        AcceptedCase{{"-ca30.5"}, [](const Parsed& r) { EXPECT_FLOAT_EQ(r.options.scene.camera.angle, 30.5f); }},
        // 0 is the default angle; the smallest and largest POV-Ray and the camera fit take.
        AcceptedCase{{"-ca0"}, [](const Parsed& r) { EXPECT_EQ(r.options.scene.camera.angle, 0); }},
        AcceptedCase{{"-ca0.001"}, [](const Parsed& r) { EXPECT_FLOAT_EQ(r.options.scene.camera.angle, 0.001f); }},
        AcceptedCase{{"-ca179.99"},
                     [](const Parsed& r) { EXPECT_FLOAT_EQ(r.options.scene.camera.angle, 179.99f); }}));

// After -f come an optional letter for the kind and an optional number for the height, and either
// may be missing. In "-fc12" the letter is c and the height 12; in "-f-24" there is no letter, so
// the kind falls back to g and the rest is the height.
INSTANTIATE_TEST_SUITE_P(
    FloorAndQuality, AcceptedArguments,
    testing::Values(
        AcceptedCase{{"-f"},
                     [](const Parsed& r) {
                         EXPECT_EQ(r.options.scene.floorType, 'g');
                         // Without a number no height is set, and the flag says so; floorY alone
                         // could not, since 0 is a height too.
                         EXPECT_FALSE(r.options.scene.floorYGiven);
                     }},
        AcceptedCase{{"-fc"}, [](const Parsed& r) { EXPECT_EQ(r.options.scene.floorType, 'c'); }},
        AcceptedCase{{"-fx"}, [](const Parsed& r) { EXPECT_EQ(r.options.scene.floorType, 'x'); }},
        AcceptedCase{{"-f-24"},
                     [](const Parsed& r) {
                         EXPECT_EQ(r.options.scene.floorType, 'g');
                         EXPECT_TRUE(r.options.scene.floorYGiven);
                         // The minus sign belongs to the number and is not mistaken for a letter
                         // or a second option.
                         EXPECT_FLOAT_EQ(r.options.scene.floorY, -24);
                     }},
        AcceptedCase{{"-fc12"},
                     [](const Parsed& r) {
                         EXPECT_EQ(r.options.scene.floorType, 'c');
                         EXPECT_FLOAT_EQ(r.options.scene.floorY, 12);
                     }},
        AcceptedCase{{"-fG"},  // only a lower-case letter names a kind; no number follows
                     [](const Parsed& r) {
                         EXPECT_EQ(r.options.scene.floorType, 'g');
                         EXPECT_FALSE(r.options.scene.floorYGiven);
                     }},
        AcceptedCase{{"-q7"}, [](const Parsed& r) { EXPECT_EQ(r.options.scene.qualityLevel, 7); }},
        AcceptedCase{{"-sw0.25"}, [](const Parsed& r) { EXPECT_FLOAT_EQ(r.options.scene.seamWidth, 0.25f); }}));

// Many of these options share their first letters, so the rows guard against a longer one being
// taken for a shorter: -p, -pp and -pov, or -l, -ld and -lgeo. Others, such as -realistic and
// -overwrite, are longer spellings of -r and -o.
INSTANTIATE_TEST_SUITE_P(
    Switches, AcceptedArguments,
    testing::Values(
        AcceptedCase{{"-pp"},
                     [](const Parsed& r) {
                         // -pp does what -p does and prints as well: substitution is off in both
                         // rows, printing is on in this one only.
                         EXPECT_TRUE(r.options.printPrimitives);
                         EXPECT_FALSE(r.options.scene.substitutePrimitives);
                     }},
        AcceptedCase{{"-p"},
                     [](const Parsed& r) {
                         EXPECT_FALSE(r.options.printPrimitives);
                         EXPECT_FALSE(r.options.scene.substitutePrimitives);
                     }},
        AcceptedCase{{"-pov"},
                     [](const Parsed& r) {
                         EXPECT_TRUE(r.options.launchRenderer);
                         // -pov must not be read as -p with letters after it, which would turn the
                         // substitution off.
                         EXPECT_TRUE(r.options.scene.substitutePrimitives);
                     }},
        AcceptedCase{{"-l"}, [](const Parsed& r) { EXPECT_TRUE(r.options.reading.useLightDat); }},
        AcceptedCase{{"-ld"}, [](const Parsed& r) { EXPECT_TRUE(r.options.scene.alwaysDefaultLights); }},
        AcceptedCase{{"-lgeo"},
                     [](const Parsed& r) {
                         EXPECT_TRUE(r.options.useLgeo);
                         // -lgeo begins with the letters of the globe light -lg; the empty list
                         // shows that it was not read as a light.
                         EXPECT_TRUE(r.lights.lights.empty());
                     }},
        AcceptedCase{{"-enp"}, [](const Parsed& r) { EXPECT_TRUE(r.options.scene.excludeNonPov); }},
        AcceptedCase{{}, [](const Parsed& r) { EXPECT_FALSE(r.options.scene.photographic); }},
        AcceptedCase{{"-r"}, [](const Parsed& r) { EXPECT_TRUE(r.options.scene.photographic); }},
        AcceptedCase{{"-realistic"}, [](const Parsed& r) { EXPECT_TRUE(r.options.scene.photographic); }},
        AcceptedCase{{"-sc"}, [](const Parsed& r) { EXPECT_TRUE(r.options.scene.stepClock); }},
        AcceptedCase{{"-overwrite"}, [](const Parsed& r) { EXPECT_TRUE(r.options.overwrite); }},
        AcceptedCase{{"-stdout"}, [](const Parsed& r) { EXPECT_EQ(r.options.messageStream, stdout); }},
        AcceptedCase{{"a.dat", "-stdout"},
                     [](const Parsed& r) {
                         // Alone, -stdout sends the messages to standard output; after a model
                         // name they stay on standard error, as this row expects.
                         EXPECT_EQ(r.options.messageStream, stderr);
                         EXPECT_EQ(r.options.modelPath, "a.dat");
                     }},
        AcceptedCase{{"-o", "a.dat", "-q1", "out"},
                     [](const Parsed& r) {
                         EXPECT_TRUE(r.options.overwrite);
                         // The names are told apart by their order among the names alone: the
                         // first is the model, the second the scene. The -q1 between them does not
                         // count, and the scene name is kept as typed, with no ending added.
                         EXPECT_EQ(r.options.modelPath, "a.dat");
                         EXPECT_EQ(r.options.povPath, "out");
                     }},
        // A lone "-" is a name; as the scene's, standard output, and the
        // reports then go to the message stream.
        AcceptedCase{{"a.dat", "-"},
                     [](const Parsed& r) {
                         EXPECT_EQ(r.options.povPath, "-");
                         // Standard output now carries the scene, and a report written there would
                         // end up inside it. With -check, in the next row, the reports keep
                         // standard output.
                         EXPECT_EQ(r.options.reportStream, r.options.messageStream);
                     }},
        AcceptedCase{{"-check", "a.dat", "-"},
                     [](const Parsed& r) { EXPECT_EQ(r.options.reportStream, stdout); }}));

// The picture's options, and what is left as it was without them.
INSTANTIATE_TEST_SUITE_P(
    Picture, AcceptedArguments,
    testing::Values(
        AcceptedCase{{},
                     [](const Parsed& r) {
                         // The picture has its size and antialiasing even when no picture was
                         // asked for, so pictureGiven, not the numbers, is what tells whether one
                         // was.
                         EXPECT_FALSE(r.options.pictureGiven);
                         EXPECT_FALSE(r.options.scene.stepPictures);
                         EXPECT_EQ(r.options.picture.width, 800);
                         EXPECT_EQ(r.options.picture.height, 600);
                         EXPECT_TRUE(r.options.picture.antialias);
                         EXPECT_FLOAT_EQ(r.options.picture.antialiasThreshold, 0.3f);
                     }},
        AcceptedCase{{"-W1280", "-H720"},
                     [](const Parsed& r) {
                         // Setting a size is itself a request for a picture. The letters are
                         // capitals: the small -w sets the warning level instead.
                         EXPECT_TRUE(r.options.pictureGiven);
                         EXPECT_EQ(r.options.picture.width, 1280);
                         EXPECT_EQ(r.options.picture.height, 720);
                     }},
        AcceptedCase{{"-H1"}, [](const Parsed& r) { EXPECT_EQ(r.options.picture.height, 1); }},
        AcceptedCase{{"-A"},
                     [](const Parsed& r) {
                         // A bare -A switches antialiasing off, yet it still counts as asking for
                         // a picture.
                         EXPECT_TRUE(r.options.pictureGiven);
                         EXPECT_FALSE(r.options.picture.antialias);
                     }},
        AcceptedCase{{"-A", "-A0.1"},
                     [](const Parsed& r) {
                         // A threshold switches antialiasing back on after a bare -A. Even -A0
                         // does so in the next row: what matters is that a number is present, not
                         // that it is above zero.
                         EXPECT_TRUE(r.options.picture.antialias);
                         EXPECT_FLOAT_EQ(r.options.picture.antialiasThreshold, 0.1f);
                     }},
        AcceptedCase{{"-A0"}, [](const Parsed& r) { EXPECT_TRUE(r.options.picture.antialias); }},
        AcceptedCase{{"-instructions"},
                     [](const Parsed& r) {
                         // This is the long spelling of -i. It asks for step pictures only:
                         // neither the step clock, which cannot be combined with it, nor the
                         // picture flag may change.
                         EXPECT_TRUE(r.options.scene.stepPictures);
                         EXPECT_FALSE(r.options.scene.stepClock);
                         EXPECT_FALSE(r.options.pictureGiven);
                     }}));

// One row of the refusal tables: the arguments and the exact message expected. The messages are
// string literals, which last as long as the program, so a bare pointer is enough even though the
// rows are stored long before they run.
struct RefusedCase {
    std::vector<std::string> arguments;
    const char* refusal;
};

// Shows a failing row by its arguments. Unlike the accepted tables these have no row without
// arguments, so no word for an empty list is needed.
void PrintTo(const RefusedCase& refused, std::ostream* out)
{
    for (const std::string& argument : refused.arguments)
        *out << argument << ' ';
}

// A separate fixture is needed because a parameterised fixture is tied to one parameter type, here
// RefusedCase.
class RefusedOptions : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedOptions, StopTheRunWithTheirMessage)
{
    // Refusals by the parser and by the colour judgement arrive here in the same form, as parsed()
    // has already merged them.
    Parsed run = parsed(GetParam().arguments);
    EXPECT_EQ(run.result.outcome, CommandLine::Refused);
    // The whole text is compared, with the argument quoted in it, so any change of wording in a
    // message must be made in the tables too.
    EXPECT_EQ(run.result.refusal, GetParam().refusal);
}

// The wording depends on what failed. "-bblue" is an unknown option because no colour can be read
// from it, while "-b99" reads well but names no colour. Options that take one number say "Bad
// argument", those that take a list "Bad arguments". A light takes 3, 4 or 6 numbers, so the 5 in
// "-lg45,0,0,1,0.5" are refused. The last camera counts for -cla: "-cc1,2,3" followed by
// "-cg30,45" leaves a radius of 0 and is refused.
INSTANTIATE_TEST_SUITE_P(
    OptionTable, RefusedOptions,
    testing::Values(
        RefusedCase{{"-stdout", "a.dat", "-"}, "-stdout cannot be used with a scene that goes to standard output"},
        RefusedCase{{"-x"}, "Unknown option '-x'"},
        RefusedCase{{"-j"}, "Bad argument '-j'"},
        RefusedCase{{"-j-1"}, "Bad argument '-j-1'"},
        RefusedCase{{"-j65"}, "Bad argument '-j65'"},
        RefusedCase{{"-j2x"}, "Bad argument '-j2x'"},
        RefusedCase{{"-dx"}, "Unknown option '-dx'"},
        RefusedCase{{"-lx"}, "Unknown option '-lx'"},
        RefusedCase{{"-sx"}, "Unknown option '-sx'"},
        RefusedCase{{"-ux"}, "Unknown option '-ux'"},
        RefusedCase{{"-B"}, "Unknown option '-B'"},
        RefusedCase{{"-bblue"}, "Unknown option '-bblue'"},
        RefusedCase{{"-b99"}, "Bad color '-b99'"},
        RefusedCase{{"-b1,0"}, "Unknown option '-b1,0'"},
        RefusedCase{{"-c"}, "Unknown option '-c'"},
        RefusedCase{{"-cx"}, "Unknown option '-cx'"},
        RefusedCase{{"-c29"}, "Bad color '-c29'"},
        RefusedCase{{"-c0x8000000"}, "Bad color '-c0x8000000'"},
        RefusedCase{{"-ca"}, "Bad argument '-ca'"},
        RefusedCase{{"-cawide"}, "Bad argument '-cawide'"},
        RefusedCase{{"-cc1,2"}, "Bad arguments '-cc1,2'"},
        RefusedCase{{"-cg10"}, "Bad arguments '-cg10'"},
        RefusedCase{{"-clx1,2,3"}, "Bad argument '-clx1,2,3'"},
        RefusedCase{{"-cla1,2"}, "Bad arguments '-cla1,2'"},
        RefusedCase{{"-det0.5"}, "-check must precede -det<d>"},
        RefusedCase{{"-dist1", "-check"}, "-check must precede -dist<d>"},
        RefusedCase{{"-dista"}, "-check must precede -dist<d>"},
        RefusedCase{{"-check", "-detx"}, "Bad argument '-detx'"},
        RefusedCase{{"-check", "-dist"}, "Bad argument '-dist'"},
        RefusedCase{{"-q"}, "Bad argument '-q'"},
        RefusedCase{{"-qhigh"}, "Bad argument '-qhigh'"},
        RefusedCase{{"-sw"}, "Bad argument '-sw'"},
        RefusedCase{{"-lc"}, "Bad arguments '-lc'"},
        RefusedCase{{"-lc0,-500"}, "Bad arguments '-lc0,-500'"},
        RefusedCase{{"-lc0,-500,0,4,"}, "Bad arguments '-lc0,-500,0,4,'"},
        RefusedCase{{"-lg45,0,0,1,0.5"}, "Bad arguments '-lg45,0,0,1,0.5'"},
        RefusedCase{{"-lc0,-500,0,99"}, "Bad color '-lc0,-500,0,99'"},
        RefusedCase{{"a.dat", "b.pov", "c"}, "Too many filenames"},
        RefusedCase{{"-cla0,0,0"}, "-cla requires -cg with positive radius or -cc"},
        RefusedCase{{"-cg30,45,-10", "-cla0,0,0"}, "-cla requires -cg with positive radius or -cc"},
        RefusedCase{{"-cc1,2,3", "-cg30,45", "-cla0,0,0"}, "-cla requires -cg with positive radius or -cc"},
        // A picture's numbers are whole: "-W640x480" is no width of 640.
        RefusedCase{{"-W"}, "Bad argument '-W'"},
        RefusedCase{{"-W0"}, "Bad argument '-W0'"},
        RefusedCase{{"-H-600"}, "Bad argument '-H-600'"},
        RefusedCase{{"-W640x480"}, "Bad argument '-W640x480'"},
        RefusedCase{{"-W+640"}, "Bad argument '-W+640'"},
        RefusedCase{{"-H99999999999"}, "Bad argument '-H99999999999'"},
        RefusedCase{{"-Aon"}, "Bad argument '-Aon'"},
        RefusedCase{{"-A-0.3"}, "Bad argument '-A-0.3'"},
        RefusedCase{{"-Ainf"}, "Bad argument '-Ainf'"},
        RefusedCase{{"-A0.3x"}, "Bad argument '-A0.3x'"},
        RefusedCase{{"-sc", "-i"}, "-sc and -i cannot be used together"},
        RefusedCase{{"-i", "-scene"}, "-sc and -i cannot be used together"},
        // Arguments are taken in order: the first refused one speaks.
        RefusedCase{{"-q", "-cx"}, "Bad argument '-q'"},
        RefusedCase{{"-cx", "-stdout"}, "Unknown option '-cx'"}));

// inf, nan and numbers beyond a float would reach the scene as words POV-Ray
// refuses; so would a camera angle POV-Ray or the camera fit cannot take.
INSTANTIATE_TEST_SUITE_P(
    NumbersTheSceneCannotHold, RefusedOptions,
    testing::Values(RefusedCase{{"-ccnan,nan,nan"}, "Bad arguments '-ccnan,nan,nan'"},
                    RefusedCase{{"-cc1e400,0,0"}, "Bad arguments '-cc1e400,0,0'"},
                    RefusedCase{{"-cg30,45,nan"}, "Bad arguments '-cg30,45,nan'"},
                    RefusedCase{{"-cginf,45"}, "Bad arguments '-cginf,45'"},
                    RefusedCase{{"-clanan,0,0"}, "Bad arguments '-clanan,0,0'"},
                    RefusedCase{{"-swinf"}, "Bad argument '-swinf'"},
                    RefusedCase{{"-f1e400"}, "Bad argument '-f1e400'"},
                    RefusedCase{{"-fcnan"}, "Bad argument '-fcnan'"},
                    RefusedCase{{"-lg10,20,nan"}, "Bad arguments '-lg10,20,nan'"},
                    RefusedCase{{"-lc1e400,0,0"}, "Bad arguments '-lc1e400,0,0'"},
                    RefusedCase{{"-lc0,0,0,1,inf,0"}, "Bad arguments '-lc0,0,0,1,inf,0'"},
                    RefusedCase{{"-bnan,0,0"}, "Unknown option '-bnan,0,0'"},
                    RefusedCase{{"-c1,inf,0"}, "Unknown option '-c1,inf,0'"},
                    RefusedCase{{"-check", "-detnan"}, "Bad argument '-detnan'"},
                    RefusedCase{{"-check", "-distinf"}, "Bad argument '-distinf'"},
                    RefusedCase{{"-canan"}, "Bad argument '-canan'"},
                    RefusedCase{{"-ca180"}, "Bad argument '-ca180'"},
                    RefusedCase{{"-ca-5"}, "Bad argument '-ca-5'"},
                    RefusedCase{{"-ca1e-30"}, "Bad argument '-ca1e-30'"},
                    RefusedCase{{"-ca0.0009"}, "Bad argument '-ca0.0009'"}));

// -upd ends the parsing where it stands. What came before it has taken effect, and what follows is
// not even looked at: neither the unknown -cx nor the three names, one too many, cause a refusal.
TEST(ParseCommandLine, UpdateCheckStopsAtOnce)
{
    Parsed run = parsed({"-w2", "-upd", "-cx", "a", "b", "c"});
    EXPECT_EQ(run.result.outcome, CommandLine::UpdateCheck);
    EXPECT_EQ(run.options.reading.warningLevel, 2);
    // "a" comes after -upd, so it never becomes the model.
    EXPECT_EQ(run.options.modelPath, "");
}

// Lights are added in the order of the command line, globe and plain ones mixed. Between them the
// five cover a position alone, a colour number, three components, a direct hexadecimal colour and
// a fourth field that is no number.
TEST(CommandLineLights, KeepTheirOrderAndColours)
{
    Parsed run = parsed({"-lg45,0,0", "-lc0,-500,0,4", "-lc1,2,3,1,0.5,0.25", "-lg10,20,30,0x2FF0000",
                         "-lc0,-500,0,x"});
    const std::vector<LightSource>& lights = run.lights.lights;
    // Fatal, unlike the checks after it: the elements are reached by index, and a shorter list
    // would be read past its end.
    ASSERT_EQ(lights.size(), 5u);

    EXPECT_TRUE(lights[0].globe);
    expectVec(lights[0].position, 45, 0, 0);
    // With no colour given the light is white.
    expectVec(lights[0].rgb, 1, 1, 1);

    EXPECT_FALSE(lights[1].globe);
    expectVec(lights[1].position, 0, -500, 0);
    // The light must end up with the rgb of colour 4, not just its number, so the palette's own
    // value is what it is compared with.
    Vec3 red = rgbOf(4);
    expectVec(lights[1].rgb, red.x, red.y, red.z);

    expectVec(lights[2].position, 1, 2, 3);
    expectVec(lights[2].rgb, 1, 0.5f, 0.25f);

    EXPECT_TRUE(lights[3].globe);
    // 0x2FF0000 holds its components as bytes: FF, 00 and 00 become 1, 0 and 0.
    expectVec(lights[3].rgb, 1, 0, 0);

    // Three numbers and then no fourth one: a white light, as with three alone.
    expectVec(lights[4].rgb, 1, 1, 1);
}

}  // namespace
