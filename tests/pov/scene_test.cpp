/*
 * Checks the closing part of a scene: the placed model, floor, background, camera, lights and
 * statistics that writeScene adds, and the markers that markFailedScene puts over a scene that
 * went wrong. SceneFixture builds the state just before that step; a test changes settings, flags
 * or counters in it, calls write and compares the text in memory. Changes must come before write,
 * which returns what the scene holds by then. FailedSceneFixture adds a header and filler text, so
 * that the tests can see which bytes are written over and which stay.
 */
#include "pov/scene.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "pov/camera.h"
#include "support/scene_bench.h"

namespace {

// Tied to the fixture's numbers: the camera stands at <0,-12,-100> and looks at the middle of the
// model's box, <0,-12,0>. The vector scaled by PCT is the difference of the two, so a change to
// the box or the camera changes this text.
const std::string kCameraBlock = std::string("\n// Camera\ncamera {\n"
                                             "\t#declare PCT = 0; // Percentage further away\n"
                                             "\t#declare STEREO = 0; // Normal view\n"
                                             "\t//#declare STEREO =  degrees(atan2(1,12))/2; // Left view\n"
                                             "\t//#declare STEREO = -degrees(atan2(1,12))/2; // Right view\n"
                                             "\tlocation vaxis_rotate(<0,-12,-100> + PCT/100.0*<0,0,-100>,\n"
                                             "\t                      <0,-10000,0>,STEREO)\n"
                                             "\tsky      -y\n") +
                                 test::defaultCameraShape +
                                 "\tlook_at  <0,-12,0> // calculated\n"
                                 "\trotate   <0,1e-5,0> // Prevent gap between adjecent quads\n"
                                 "\t//orthographic\n"
                                 "}\n";

// A resolved one-brick model "car.dat" seen from a camera straight in front
// of it, as the run leaves it just before writeScene.
struct SceneFixture : test::SceneBench {
    // Set up before the constructor's body, which already uses it, and after the base class, whose
    // parts it needs.
    PartEntry& model = makeModel();

    // The camera is prepared last, once its settings are filled in.
    SceneFixture()
    {
        settings.camera.isGlobe = false;
        settings.camera.position = Vec3{0, -12, -100};
        // Gives the centre <0,-12,0> and the size <80,24,40> that the statistics are expected to
        // show.
        model.box = BoundingBox{{-40, -24, -20}, {40, 0, 20}};
        // One object keeps the model from counting as empty. The 5 is the base of the expected
        // totals: a floor makes it 6.
        writer.declared.set(model, {.objects = 1, .frameLevelObjects = 5});
        // A flag left false would add a warning line at the end of the scene.
        model.read = model.resolved = model.written = true;
        prepareCamera(writer.camera, settings);
    }

    // The name has to be set before the model's entry can be asked for.
    PartEntry& makeModel()
    {
        EXPECT_TRUE(parts.setModelName("car.dat"));
        return parts.model();
    }

    // Enters the part as fully processed, so it raises the count of parts without a warning; tests
    // then clear the flags they are about.
    PartEntry& addPart(const char* name)
    {
        PartEntry& entry = part(name);
        entry.read = entry.resolved = entry.written = true;
        return entry;
    }

    // A white light that counts as the user's own, so writeScene adds no default lights beside it
    // unless they are asked for.
    void addCoordinateLight(Vec3 position)
    {
        LightSource* light = addLight(lights, console.file());
        light->position = position;
        light->rgb = Vec3{1, 1, 1};
    }

    // Passing true says that the resolution succeeded. Text written earlier is part of the result
    // too, so call it once per fixture.
    std::string write()
    {
        EXPECT_EQ(writeScene(writer, parts, lights, true), SceneStatus::Written);
        return scene.text();
    }

    // The text between the first occurrence of from and the next of to.
    std::string section(const std::string& text, const char* from, const char* to)
    {
        size_t start = text.find(from);
        if (start == std::string::npos)
            return std::string();
        // The result begins with from and stops before to. If to is missing, the subtraction still
        // leaves a huge length and the section runs to the end of the text.
        return text.substr(start, text.find(to, start) - start);
    }
};

// Compares the whole text, so a changed blank line anywhere in the scene shows here. The given
// light keeps the three default lights out, and the floor raises the 5 declared objects to 6.
// Without studs both object counts are equal.
TEST(WriteScene, WritesEverySectionInOrder)
{
    SceneFixture fixture;
    fixture.settings.floorType = 'g';
    fixture.addCoordinateLight({0, -1000, 0});
    EXPECT_EQ(fixture.write(),
              std::string("\nobject { car_dot_dat #if (version >= 3.1) material #else texture #end { Color7 } }\n"
                          "\n\n"
                          "// Floor:\nobject {\n\tplane { y, 0 hollow }\n\ttexture {\n"
                          "\t\tpigment { color rgb <0.8,0.8,0.8> }\n\t\tfinish { ambient 0.4 diffuse 0.4 }\n\t}\n}\n\n"
                          "// Background:\nbackground { color rgb <0,0,0>}\n") +
                  kCameraBlock +
                  "\n// Lights:\n"
                  "light_source {\n\t<0,-1000,0>\n\tcolor rgb <1,1,1>\n}\n"
                  "\n"
                  "// Number of processed parts: 1\n"
                  "// From PARTS: 0\n"
                  "// Frame Level Objects: 6\n"
                  "// Frame Level Objects: 6 (QUAL<3)\n"
                  "// stud.dat: 0\n"
                  "// BoundingBox: <-40,-24,-20> <40,0,20>\n"
                  "// Center: <0,-12,0>\n"
                  "// Size: <80,24,40>\n");
}

TEST(WriteScene, SlopeVersionOfTheModelOnlyAboveQualityZero)
{
    SceneFixture fixture;
    fixture.model.hasSlope = true;
    fixture.settings.defaultColor = 4;
    std::string text = fixture.write();
    // Position 0 means that the scene starts with these lines: the plain model comes first, and
    // the slope version follows under its own quality test, with the slope form of the same
    // colour.
    EXPECT_EQ(text.find("\nobject { car_dot_dat #if (version >= 3.1) material #else texture #end { Color4 } }\n"
                        "#if (QUAL > 0)\n"
                        "\tobject { car_dot_dat_slope #if (version >= 3.1) material #else texture #end { Color4_slope } }\n"
                        "#end\n\n\n// Background:"),
              0u)
        << text;
}

// A model of one object in a colour of its own keeps it: a material around
// it would cover the colour.
TEST(WriteScene, ModelThatKeepsItsOwnColourIsPlacedWithoutMaterial)
{
    SceneFixture fixture;
    // The braces make a fresh record, so the 5 frame level objects have to be given again.
    fixture.writer.declared.set(fixture.model, {.objects = 1, .keepsOwnColor = true, .frameLevelObjects = 5});
    std::string text = fixture.write();
    EXPECT_EQ(text.find("\nobject { car_dot_dat }\n\n\n// Background:"), 0u) << text;
}

// The height comes as text because it is compared with the number as printed.
std::string floorText(bool checkered, const std::string& height)
{
    std::string text = "// Floor:\nobject {\n\tplane { y, " + height + " hollow }\n";
    if (checkered)
        return text +
               "\ttexture { pigment { checker color rgb <0.9,0.1,0.1> color rgb <0.8,0.8,0.8> scale 20 } }\n}\n\n";
    return text + "\ttexture {\n\t\tpigment { color rgb <0.8,0.8,0.8> }\n\t\tfinish { ambient 0.4 diffuse 0.4 }\n\t}\n}\n\n";
}

// Without a given height the floor lies at the model's largest y, which is its lowest point as y
// grows downwards. A given height wins even where it cuts the model, as -24 does here. A letter
// other than 'c', such as 'x', gives the plain floor.
TEST(WriteScene, FloorKindAndHeight)
{
    struct Case {
        int16_t type;
        bool yGiven;
        float y;
        bool checkered;
        const char* height;
    };
    const Case cases[] = {
        {'g', false, 0, false, "8.5"}, {'c', false, 0, true, "8.5"},    {'x', false, 0, false, "8.5"},
        {'g', true, -24, false, "-24"}, {'c', true, 0.25f, true, "0.25"},
    };
    for (const Case& c : cases) {
        SceneFixture fixture;
        // Moved away from 0, so that a floor at the model's foot cannot be mistaken for one at the
        // default height.
        fixture.model.box.max.y = 8.5f;
        fixture.settings.floorType = c.type;
        fixture.settings.floorYGiven = c.yGiven;
        fixture.settings.floorY = c.y;
        std::string text = fixture.write();
        EXPECT_EQ(fixture.section(text, "// Floor:", "// Background:"), floorText(c.checkered, c.height))
            << char(c.type);
        // The 5 declared objects and the floor.
        EXPECT_NE(text.find("// Frame Level Objects: 6\n"), std::string::npos) << "the floor is an object";
    }

    // With floorType left alone, neither the section nor the extra object may appear.
    SceneFixture none;
    std::string text = none.write();
    EXPECT_EQ(text.find("Floor"), std::string::npos);
    EXPECT_NE(text.find("// Frame Level Objects: 5\n"), std::string::npos);
}

TEST(WriteScene, BackgroundColour)
{
    SceneFixture fixture;
    fixture.settings.backgroundColor = Vec3{0.3f, 0.8f, 1};
    EXPECT_NE(fixture.write().find("\n\n// Background:\nbackground { color rgb <0.3,0.8,1>}\n\n// Camera\n"),
              std::string::npos);
}

TEST(WriteScene, DefaultLightsWhenNoneOrAlwaysAsked)
{
    struct Case {
        bool givenLight;
        bool alwaysDefault;
        // Expected length of the list after writing: the given light, if there is one, and three
        // defaults where they apply, so 1 + 3 = 4 when both do.
        size_t lights;
    };
    for (Case c : {Case{false, false, 3}, Case{true, false, 1}, Case{true, true, 4}, Case{false, true, 3}}) {
        SceneFixture fixture;
        fixture.settings.alwaysDefaultLights = c.alwaysDefault;
        if (c.givenLight)
            fixture.addCoordinateLight({0, -1000, 0});
        std::string lights = fixture.section(fixture.write(), "\n// Lights:\n", "// Number of");
        // Read after write, because writeScene appends the default lights to the caller's list;
        // list and text have to agree.
        const std::vector<LightSource>& list = fixture.lights.lights;
        ASSERT_EQ(list.size(), c.lights);
        size_t written = 0;
        for (size_t at = lights.find("light_source {"); at != std::string::npos;
             at = lights.find("light_source {", at + 1))
            ++written;
        EXPECT_EQ(written, c.lights);
        if (c.givenLight) {
            // The user's light comes before the defaults.
            EXPECT_EQ(lights.find("\n// Lights:\nlight_source {\n\t<0,-1000,0>\n"), 0u);
        }
        if (c.lights >= 3) {
            // The defaults are the last three entries: from index 1 when a light was given, from 0
            // otherwise.
            size_t first = list.size() - 3;
            const float expected[3][2] = {{45, 0}, {30, 120}, {60, -120}};
            for (int i = 0; i < 3; ++i) {
                const LightSource& light = list[first + i];
                EXPECT_TRUE(light.globe);
                EXPECT_EQ(light.position.x, expected[i][0]);
                EXPECT_EQ(light.position.y, expected[i][1]);
                EXPECT_EQ(light.position.z, 0);
                // The three parts of a white light add up to 3.
                EXPECT_EQ(light.rgb.x + light.rgb.y + light.rgb.z, 3);
            }
        }
    }
}

// The photographic look stands the model on the ground in its studio,
// unless a background is given: then the model stands alone on that colour
// (the surroundings only in its reflections), on a floor only when asked.
// The studio's lamps light it unless the user brought lights of his own.
TEST(WriteScene, PhotographicLookStandsTheModelInItsStudio)
{
    struct Case {
        bool background;
        int16_t floorType;
        bool givenLight;
        bool alwaysDefault;
        bool floor, surroundingsSeen, studioLights, lights;
        // The 5 declared objects, one for the surroundings and one for the floor if there is one.
        // A background without a floor therefore gives 6, and lights do not count.
        long frameLevelObjects;
    };
    const Case cases[] = {
        {false, 0, false, false, true, true, true, false, 7},   {true, 0, false, false, false, false, true, false, 6},
        {true, 'g', false, false, true, false, true, false, 7}, {false, 'c', false, false, true, true, true, false, 7},
        {false, 0, true, false, true, true, false, true, 7},    {false, 0, true, true, true, true, true, true, 7},
    };
    for (const Case& c : cases) {
        SceneFixture fixture;
        fixture.settings.photographic = true;
        fixture.settings.backgroundGiven = c.background;
        fixture.settings.backgroundColor = Vec3{0, 1, 0};
        fixture.settings.floorType = c.floorType;
        fixture.settings.alwaysDefaultLights = c.alwaysDefault;
        if (c.givenLight)
            fixture.addCoordinateLight({0, -1000, 0});
        std::string text = fixture.write();
        // The case's index in the table; this needs c to be a reference, as a copy would have an
        // address outside the array.
        std::string label = std::to_string(&c - cases);
        EXPECT_EQ(text.find("// Floor:") != std::string::npos, c.floor) << label;
        // Under the photographic look colours are written as srgb, not rgb as in the plain scene.
        EXPECT_EQ(text.find("background { color srgb <0,1,0>}") != std::string::npos, c.background) << label;
        std::string surroundings = fixture.section(text, "// Surroundings:", "\n}\n");
        // Has to hold before the next check: in an empty section "no_image" would not be found,
        // and the surroundings would pass as seen.
        ASSERT_NE(surroundings, "") << label;
        EXPECT_EQ(surroundings.find("no_image") == std::string::npos, c.surroundingsSeen) << label;
        EXPECT_EQ(text.find("// Studio lights:") != std::string::npos, c.studioLights) << label;
        EXPECT_EQ(text.find("// Lights:") != std::string::npos, c.lights) << label;
        // Studio lights go straight into the text and leave the list alone. Asking for the default
        // lights adds none here either.
        EXPECT_TRUE(fixture.lights.lights.size() == (c.givenLight ? 1u : 0u)) << label;
        EXPECT_NE(text.find("// Frame Level Objects: " + std::to_string(c.frameLevelObjects) + "\n"),
                  std::string::npos)
            << label;
        if (c.floorType == 'c') {
            EXPECT_NE(text.find("checker color srgb"), std::string::npos) << text;
        }
    }
}

// The key light stands above the model on the camera's side, a little to
// one side of it, and the fill on the other side, wherever the camera is.
TEST(WriteScene, StudioLightsTurnWithTheCamera)
{
    // In front, to the right, diagonally behind, and below the model: y grows downwards, so 50
    // lies under a box that ends at 0.
    const Vec3 cameras[] = {{0, -12, -100}, {100, -60, 0}, {-70, -30, 70}, {0, 50, 300}};
    for (const Vec3& camera : cameras) {
        SceneFixture fixture;
        fixture.settings.photographic = true;
        fixture.settings.camera.position = camera;
        std::string text = fixture.write();
        Vec3 toCamera;
        subtract(toCamera, camera, fixture.writer.modelCenter);
        Vec3 lamps[2];
        size_t at = 0;
        // The key light is written before the fill, and the pairing below rests on that order.
        for (Vec3& lamp : lamps) {
            at = text.find("light_source {\n\t<", at);
            ASSERT_NE(at, std::string::npos) << text;
            // The length of the text just found. It puts the position on the first number, and the
            // next search starts beyond this lamp.
            at += 17;
            ASSERT_EQ(std::sscanf(text.c_str() + at, "%f,%f,%f", &lamp.x, &lamp.y, &lamp.z), 3);
            // Makes the lamp's position relative to the model's centre, like toCamera, so that
            // directions can be compared.
            subtract(lamp, lamp, fixture.writer.modelCenter);
        }
        const Vec3& key = lamps[0];
        const Vec3& fill = lamps[1];
        // Up is negative y; more than half the length means that the key stands over 30 degrees
        // above the horizon.
        EXPECT_LT(key.y, -0.5 * length(key)) << "above, " << camera.x << "," << camera.z;
        // Seen from above, the key is on one side of the camera and the fill on the other.
        auto side = [&](const Vec3& lamp) { return lamp.x * toCamera.z - lamp.z * toCamera.x; };
        // A dot product in the ground plane, positive on the camera's half of the scene. side is
        // the matching cross product: its sign tells left from right.
        auto facing = [&](const Vec3& lamp) { return lamp.x * toCamera.x + lamp.z * toCamera.z; };
        EXPECT_GT(facing(key), 0) << camera.x << "," << camera.z;
        EXPECT_GT(facing(fill), 0) << camera.x << "," << camera.z;
        // Opposite signs give a negative product, whichever of the two lamps is on the left.
        EXPECT_LT(side(key) * side(fill), 0) << camera.x << "," << camera.z;
    }
}

TEST(WriteScene, StatisticsCountObjectsOrLgeoParts)
{
    struct Case {
        bool lgeo;
        bool substitute;
        int fromParts;
        int lgeoParts;
        const char* lines;
    };
    // Below quality 3 a substituted stud is one cylinder and not 27 objects, so two studs take 2 *
    // 26 = 52 off the 100 and leave 48. Without substitution both counts stay at 100. With LGEO
    // the share of its parts replaces the object counts: 2 of 3 is cut down to 66%, and with 0
    // parts the line is left out, as there is nothing to divide by.
    const Case cases[] = {
        {false, true, 2, 0,
         "// From PARTS: 2\n// Frame Level Objects: 100\n// Frame Level Objects: 48 (QUAL<3)\n// stud.dat: 2\n"},
        {false, false, 2, 0,
         "// From PARTS: 2\n// Frame Level Objects: 100\n// Frame Level Objects: 100 (QUAL<3)\n// stud.dat: 2\n"},
        {true, true, 3, 2, "// From PARTS: 3\n// LGEO parts: 2 (66%)\n// stud.dat: 2\n"},
        {true, true, 0, 0, "// From PARTS: 0\n// stud.dat: 2\n"},
    };
    for (const Case& c : cases) {
        SceneFixture fixture;
        fixture.writer.declared.set(fixture.model, {.objects = 1, .studs = 2, .frameLevelObjects = 100});
        if (c.lgeo)
            fixture.useLgeo();
        fixture.settings.substitutePrimitives = c.substitute;
        fixture.writer.counters.fromPartsCount = c.fromParts;
        fixture.writer.counters.lgeoPartCount = c.lgeoParts;
        // Makes two processed parts together with the model.
        fixture.addPart("3001.dat");
        std::string text = fixture.write();
        EXPECT_EQ(fixture.section(text, "// From PARTS", "// BoundingBox"), c.lines);
        EXPECT_NE(text.find("// Number of processed parts: 2\n// From PARTS"), std::string::npos);
    }
}

// A part's warnings come in the order read, resolved, written, one line for each flag that is
// false, and the parts come in the order they were added.
TEST(WriteScene, WarnsAboutEveryFileLeftBehind)
{
    SceneFixture fixture;
    fixture.model.written = false;
    fixture.addPart("3001.dat");
    PartEntry& unreferenced = fixture.addPart("wheel.ldr");
    unreferenced.resolved = unreferenced.written = false;
    PartEntry& unread = fixture.addPart("big.dat");
    unread.read = unread.resolved = false;
    // A free slot: the files of an earlier model, gone as a model's files go.
    fixture.addPart("free.dat");
    // Marks the other files as library parts, so that releasing the model's files frees the slot
    // of "free.dat" alone. That slot must then be passed over without a warning, though the loop
    // over the slots still meets it.
    for (int32_t i = 0; i < fixture.parts.slotCount(); ++i)
        fixture.parts.slot(i).fromParts = fixture.parts.slot(i).name != "free.dat";
    fixture.parts.releaseModelFiles();
    // "big.dat" gets no third line, because its written flag is still true.
    std::string warnings = "// WARNING: car.dat not written to POV file\n"
                           "// WARNING: wheel.ldr not resolved\n"
                           "// WARNING: wheel.ldr not written to POV file\n"
                           "// WARNING: big.dat not read\n"
                           "// WARNING: big.dat not resolved\n";
    std::string text = fixture.write();
    // The warnings are the last thing in the scene, with nothing after them.
    EXPECT_EQ(text.substr(text.size() - warnings.size()), warnings);
    EXPECT_NE(text.find("// Size: <80,24,40>\n// WARNING: car.dat"), std::string::npos);

    // With LGEO a part that was not written gets no warning, while one that was not read still
    // does.
    SceneFixture lgeo;
    lgeo.useLgeo();
    lgeo.model.written = false;
    PartEntry& lgeoUnread = lgeo.addPart("big.dat");
    lgeoUnread.read = false;
    text = lgeo.write();
    EXPECT_EQ(text.find("not written"), std::string::npos);
    EXPECT_NE(text.find("// Size: <80,24,40>\n// WARNING: big.dat not read\n"), std::string::npos);
}

// The file as the run leaves it: header, then scene text from sceneTextStart.
struct FailedSceneFixture : SceneFixture {
    // Marking starts behind the header, so these lines have to survive unchanged.
    std::string header = "// Generated by a test\n// Commandline: quarn car.dat\n\n";

    void writeSceneText(size_t bytes)
    {
        scene.output().put(header);
        // Taken after the header and before the filler; markFailedScene goes back to this
        // position.
        writer.sceneTextStart = scene.output().position();
        // Lines of 50 bytes, unlike the 79 of a marker, so filler left standing would show in the
        // comparison.
        for (size_t i = 0; i < bytes; ++i)
            scene.output().put(i % 50 == 49 ? '\n' : 'x');
    }

    // Builds the expected file: the header, then lines padded to 77 characters, with "!" and the
    // line break making 79.
    std::string markers(const char* message, size_t lines)
    {
        std::string line = "// ";
        line += message;
        line.resize(77, ' ');
        line += "!\n";
        std::string all = header;
        for (size_t i = 0; i < lines; ++i)
            all += line;
        return all;
    }
};

// The number of lines is rounded up so that the last marker reaches past the old text: 80 bytes
// take 2 lines, and 5000 take 64, which is 5056 bytes. Even without scene text one marker is
// written.
TEST(MarkFailedScene, MarkersCoverAllSceneTextAfterTheHeader)
{
    struct Case {
        size_t sceneBytes;
        size_t markerLines;
    };
    // A marker line is 79 bytes long.
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{79, 1}, Case{80, 2}, Case{5000, 64}}) {
        FailedSceneFixture fixture;
        fixture.writeSceneText(c.sceneBytes);
        // The status handed in comes back when the marking worked.
        EXPECT_EQ(markFailedScene(fixture.writer, SceneStatus::Failed), SceneStatus::Failed);
        EXPECT_EQ(fixture.scene.text(), fixture.markers("Error occurred", c.markerLines)) << c.sceneBytes;
    }
}

// 200 bytes of scene text take 3 markers. False for the resolution gives Failed, and a model with
// no objects gives EmptyModel although its resolution succeeded.
TEST(WriteScene, FailedResolutionAndEmptyModelLeaveOnlyMarkers)
{
    FailedSceneFixture failed;
    failed.writeSceneText(200);
    EXPECT_EQ(writeScene(failed.writer, failed.parts, failed.lights, false), SceneStatus::Failed);
    EXPECT_EQ(failed.scene.text(), failed.markers("Error occurred", 3));

    FailedSceneFixture empty;
    empty.writer.declared.set(empty.model, {.objects = 0, .frameLevelObjects = 5});
    empty.writeSceneText(200);
    EXPECT_EQ(writeScene(empty.writer, empty.parts, empty.lights, true), SceneStatus::EmptyModel);
    EXPECT_EQ(empty.scene.text(), empty.markers("Empty model", 3));
    // An empty model is turned away before default lights are added to the caller's list.
    EXPECT_TRUE(empty.lights.lights.empty());
}

TEST(MarkFailedScene, UnseekableOutputIsReportedAndFails)
{
    // A pipe takes writes but cannot move back, which is what marking needs.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    SceneOutput pipeOut(ends[1]);
    test::SceneBench bench;
    // Built by position, with the pipe in place of the bench's own output; the other streams stay
    // on the bench so that the message can be read.
    SceneWriter writer{pipeOut,         "scene.pov", bench.messages.file(), bench.console.file(), bench.settings,
                       bench.palette,   bench.usedColors, nullptr, 0, {}, {}, {}, 0};
    pipeOut.put("// header\n");
    // EmptyModel goes in and Failed comes out: a scene that could not be marked counts as the
    // graver outcome.
    EXPECT_EQ(markFailedScene(writer, SceneStatus::EmptyModel), SceneStatus::Failed);
    EXPECT_EQ(bench.messages.text(), "Could not move back in 'scene.pov' to mark the failed scene.\n");
    close(ends[1]);
    close(ends[0]);
}

}  // namespace
