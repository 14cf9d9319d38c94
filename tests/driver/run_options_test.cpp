// What accepted arguments leave in the run's options and lights.
#include <gtest/gtest.h>

#include <functional>

#include "support/test_support.h"

namespace {

std::unique_ptr<Run> parsed(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "quarn");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    auto run = test::freshRun();
    parseCommandLine(*run, int(arguments.size()), argv.data());
    return run;
}

void expectVec(const Vec3& actual, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
    EXPECT_FLOAT_EQ(actual.z, z);
}

struct AcceptedCase {
    std::vector<std::string> arguments;
    std::function<void(const Run&)> expect;
};

void PrintTo(const AcceptedCase& accepted, std::ostream* out)
{
    if (accepted.arguments.empty())
        *out << "(none)";
    for (const std::string& argument : accepted.arguments)
        *out << argument << ' ';
}

class AcceptedArguments : public testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedArguments, SetTheOptions)
{
    auto run = parsed(GetParam().arguments);
    GetParam().expect(*run);
}

Vec3 rgbOf(int32_t color)
{
    Vec3 rgb;
    colorToRgb(color, &rgb, nullptr);
    return rgb;
}

INSTANTIATE_TEST_SUITE_P(
    WarningLevels, AcceptedArguments,
    testing::Values(
        AcceptedCase{{"-w"}, [](const Run& r) { EXPECT_EQ(r.diagnostics.warningLevel, 1); }},
        AcceptedCase{{"-w3"}, [](const Run& r) { EXPECT_EQ(r.diagnostics.warningLevel, 3); }},
        AcceptedCase{{"-w-1"}, [](const Run& r) { EXPECT_EQ(r.diagnostics.warningLevel, -1); }},
        AcceptedCase{{"-w2", "-check"},
                     [](const Run& r) {
                         EXPECT_TRUE(r.options.checkMode);
                         EXPECT_EQ(r.diagnostics.warningLevel, 1);
                     }},
        AcceptedCase{{"-check", "-w2"}, [](const Run& r) { EXPECT_EQ(r.diagnostics.warningLevel, 2); }},
        AcceptedCase{{"-chunky"}, [](const Run& r) { EXPECT_TRUE(r.options.checkMode); }},
        AcceptedCase{{"-check", "-det0.5"},
                     [](const Run& r) {
                         EXPECT_EQ(r.diagnostics.warningLevel, 2);
                         EXPECT_FLOAT_EQ(r.options.determinantLimit, 0.5f);
                     }},
        AcceptedCase{{"-check", "-de0.5"}, [](const Run& r) { EXPECT_FLOAT_EQ(r.options.determinantLimit, 0.5f); }},
        AcceptedCase{{"-check", "-dist0.25"},
                     [](const Run& r) {
                         EXPECT_FLOAT_EQ(r.options.distanceLimit, 0.25f);
                         EXPECT_FALSE(r.options.listQuadDistances);
                     }},
        AcceptedCase{{"-check", "-dis2"}, [](const Run& r) { EXPECT_FLOAT_EQ(r.options.distanceLimit, 2); }},
        AcceptedCase{{"-check", "-di3"}, [](const Run& r) { EXPECT_FLOAT_EQ(r.options.distanceLimit, 3); }},
        AcceptedCase{{"-check", "-dista"},
                     [](const Run& r) {
                         EXPECT_TRUE(r.options.listQuadDistances);
                         EXPECT_EQ(r.options.distanceLimit, 0);
                         EXPECT_EQ(r.diagnostics.warningLevel, 2);
                     }},
        AcceptedCase{{"-d", "-d"}, [](const Run& r) { EXPECT_EQ(r.options.debugLevel, 2); }}));

INSTANTIATE_TEST_SUITE_P(
    Colors, AcceptedArguments,
    testing::Values(
        AcceptedCase{{}, [](const Run& r) { EXPECT_EQ(r.options.defaultColor, 7); }},
        AcceptedCase{{"-c4"}, [](const Run& r) { EXPECT_EQ(r.options.defaultColor, 4); }},
        AcceptedCase{{"-c0x4"}, [](const Run& r) { EXPECT_EQ(r.options.defaultColor, 4); }},
        AcceptedCase{{"-c0x2FF0000"}, [](const Run& r) { EXPECT_EQ(r.options.defaultColor, 0x2FF0000); }},
        AcceptedCase{{"-c1,0,0"}, [](const Run& r) { EXPECT_EQ(r.options.defaultColor, 0x2FF0000); }},
        AcceptedCase{{"-c0.5,0.5,0.5"}, [](const Run& r) { EXPECT_EQ(r.options.defaultColor, 0x27F7F7F); }},
        // Out of range components keep only their low 8 bits, as 32-bit arithmetic does.
        AcceptedCase{{"-c2,-1,1e30"}, [](const Run& r) { EXPECT_EQ(r.options.defaultColor, 0x2FE0100); }},
        AcceptedCase{{"-b"}, [](const Run& r) { expectVec(r.options.backgroundColor, 0.3f, 0.8f, 1); }},
        AcceptedCase{{"-b1,0,0.5"}, [](const Run& r) { expectVec(r.options.backgroundColor, 1, 0, 0.5f); }},
        AcceptedCase{{"-b4"},
                     [](const Run& r) {
                         Vec3 red = rgbOf(4);
                         expectVec(r.options.backgroundColor, red.x, red.y, red.z);
                     }},
        AcceptedCase{{"-bu"},
                     [](const Run& r) {
                         EXPECT_TRUE(r.options.bumps);
                         expectVec(r.options.backgroundColor, 0, 0, 0);
                     }}));

INSTANTIATE_TEST_SUITE_P(
    Camera, AcceptedArguments,
    testing::Values(
        AcceptedCase{{"-cg10,20,5", "-cg10,20"},
                     [](const Run& r) {
                         expectVec(r.options.cameraPosition, 10, 20, 0);
                         EXPECT_TRUE(r.options.cameraIsGlobe);
                     }},
        AcceptedCase{{"-cc1,-2,3"},
                     [](const Run& r) {
                         expectVec(r.options.cameraPosition, 1, -2, 3);
                         EXPECT_FALSE(r.options.cameraIsGlobe);
                     }},
        AcceptedCase{{"-cg30,45,500", "-cla1,2,3"},
                     [](const Run& r) {
                         expectVec(r.options.lookAt, 1, 2, 3);
                         EXPECT_TRUE(r.options.lookAtGiven);
                     }},
        AcceptedCase{{"-cla0,0,0", "-cc100,-100,100"}, [](const Run& r) { EXPECT_TRUE(r.options.lookAtGiven); }},
        AcceptedCase{{"-ca30.5"}, [](const Run& r) { EXPECT_FLOAT_EQ(r.options.cameraAngle, 30.5f); }}));

INSTANTIATE_TEST_SUITE_P(
    FloorAndQuality, AcceptedArguments,
    testing::Values(
        AcceptedCase{{"-f"},
                     [](const Run& r) {
                         EXPECT_EQ(r.options.floorType, 'g');
                         EXPECT_FALSE(r.options.floorYGiven);
                     }},
        AcceptedCase{{"-fc"}, [](const Run& r) { EXPECT_EQ(r.options.floorType, 'c'); }},
        AcceptedCase{{"-fx"}, [](const Run& r) { EXPECT_EQ(r.options.floorType, 'x'); }},
        AcceptedCase{{"-f-24"},
                     [](const Run& r) {
                         EXPECT_EQ(r.options.floorType, 'g');
                         EXPECT_TRUE(r.options.floorYGiven);
                         EXPECT_FLOAT_EQ(r.options.floorY, -24);
                     }},
        AcceptedCase{{"-fc12"},
                     [](const Run& r) {
                         EXPECT_EQ(r.options.floorType, 'c');
                         EXPECT_FLOAT_EQ(r.options.floorY, 12);
                     }},
        AcceptedCase{{"-fG"},  // only a lower-case letter names a kind; no number follows
                     [](const Run& r) {
                         EXPECT_EQ(r.options.floorType, 'g');
                         EXPECT_FALSE(r.options.floorYGiven);
                     }},
        AcceptedCase{{"-q7"}, [](const Run& r) { EXPECT_EQ(r.options.qualityLevel, 7); }},
        AcceptedCase{{"-sw0.25"}, [](const Run& r) { EXPECT_FLOAT_EQ(r.options.seamWidth, 0.25f); }}));

INSTANTIATE_TEST_SUITE_P(
    Switches, AcceptedArguments,
    testing::Values(
        AcceptedCase{{"-pp"},
                     [](const Run& r) {
                         EXPECT_TRUE(r.options.printPrimitives);
                         EXPECT_FALSE(r.options.substitutePrimitives);
                     }},
        AcceptedCase{{"-p"},
                     [](const Run& r) {
                         EXPECT_FALSE(r.options.printPrimitives);
                         EXPECT_FALSE(r.options.substitutePrimitives);
                     }},
        AcceptedCase{{"-pov"},
                     [](const Run& r) {
                         EXPECT_TRUE(r.options.launchRenderer);
                         EXPECT_TRUE(r.options.substitutePrimitives);
                     }},
        AcceptedCase{{"-l"}, [](const Run& r) { EXPECT_TRUE(r.options.useLightDat); }},
        AcceptedCase{{"-ld"}, [](const Run& r) { EXPECT_TRUE(r.options.alwaysDefaultLights); }},
        AcceptedCase{{"-lgeo"},
                     [](const Run& r) {
                         EXPECT_TRUE(r.options.useLgeo);
                         EXPECT_TRUE(r.lights.lights.empty());
                     }},
        AcceptedCase{{"-enp"}, [](const Run& r) { EXPECT_TRUE(r.options.excludeNonPov); }},
        AcceptedCase{{"-sc"}, [](const Run& r) { EXPECT_TRUE(r.options.stepClock); }},
        AcceptedCase{{"-overwrite"}, [](const Run& r) { EXPECT_TRUE(r.options.overwrite); }},
        AcceptedCase{{"-stdout"}, [](const Run& r) { EXPECT_EQ(r.options.messageStream, stdout); }},
        AcceptedCase{{"a.dat", "-stdout"},
                     [](const Run& r) {
                         EXPECT_EQ(r.options.messageStream, stderr);
                         EXPECT_EQ(r.options.modelPath, "a.dat");
                     }},
        AcceptedCase{{"-o", "a.dat", "-q1", "out"},
                     [](const Run& r) {
                         EXPECT_TRUE(r.options.overwrite);
                         EXPECT_EQ(r.options.modelPath, "a.dat");
                         EXPECT_EQ(r.options.povPath, "out");
                     }}));

TEST(CommandLineLights, KeepTheirOrderAndColours)
{
    auto run = parsed({"-lg45,0,0", "-lc0,-500,0,4", "-lc1,2,3,1,0.5,0.25", "-lg10,20,30,0x2FF0000",
                       "-lc0,-500,0,x"});
    const std::vector<LightSource>& lights = run->lights.lights;
    ASSERT_EQ(lights.size(), 5u);

    EXPECT_TRUE(lights[0].globe);
    expectVec(lights[0].position, 45, 0, 0);
    expectVec(lights[0].rgb, 1, 1, 1);

    EXPECT_FALSE(lights[1].globe);
    expectVec(lights[1].position, 0, -500, 0);
    Vec3 red = rgbOf(4);
    expectVec(lights[1].rgb, red.x, red.y, red.z);

    expectVec(lights[2].position, 1, 2, 3);
    expectVec(lights[2].rgb, 1, 0.5f, 0.25f);

    EXPECT_TRUE(lights[3].globe);
    expectVec(lights[3].rgb, 1, 0, 0);

    // Three numbers and then no fourth one: a white light, as with three alone.
    expectVec(lights[4].rgb, 1, 1, 1);
}

}  // namespace
