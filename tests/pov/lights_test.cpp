#include "pov/lights.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

// A camera 100 units in front of a model centred at the origin.
std::unique_ptr<Run> runWithCamera()
{
    auto run = test::freshRun();
    run->camera.cameraLocation = Vec3{0, 0, -100};
    run->camera.cameraLookAt = Vec3{0, 0, 0};
    return run;
}

void addLightAt(Run& run, Vec3 position, bool globe, Vec3 rgb = Vec3{1, 1, 1})
{
    LightSource* light = addLight(run.lights);
    ASSERT_NE(light, nullptr);
    light->position = position;
    light->rgb = rgb;
    light->globe = globe;
}

std::string lightsText(Run& run)
{
    test::MemoryFile out;
    writeLights(run, out.file());
    return out.text();
}

TEST(WriteLights, WritesEveryLightInListOrder)
{
    auto run = runWithCamera();
    addLightAt(*run, {0, -1000, 0}, false);
    addLightAt(*run, {0, 0, 0}, true, {0.5f, 0, 1});
    EXPECT_EQ(lightsText(*run),
              "\n// Lights:\n"
              "light_source {\n\t<0,-1000,0>\n\tcolor rgb <1,1,1>\n}\n"
              "light_source {\n\t<0,0,-100>  // Latitude,Longitude,Radius: 0,0,100\n\tcolor rgb <0.5,0,1>\n}\n"
              "\n");
}

TEST(WriteLights, GlobeRadiusFollowsTheCameraDistanceUnlessPositive)
{
    struct Case {
        float radius;
        const char* line;
    };
    const Case cases[] = {
        {0, "\t<0,0,-100>  // Latitude,Longitude,Radius: 0,0,100\n"},
        {-100, "\t<0,0,-200>  // Latitude,Longitude,Radius: 0,0,200\n"},
        {-50, "\t<0,0,-150>  // Latitude,Longitude,Radius: 0,0,150\n"},
        {100, "\t<0,0,-100>  // Latitude,Longitude,Radius: 0,0,100\n"},
        {30, "\t<0,0,-30>  // Latitude,Longitude,Radius: 0,0,30\n"},
    };
    for (const Case& c : cases) {
        auto run = runWithCamera();
        addLightAt(*run, {0, 0, c.radius}, true);
        EXPECT_NE(lightsText(*run).find(c.line), std::string::npos) << c.radius;
    }
}

TEST(WriteLights, GlobeLightsStandAroundTheModelCentre)
{
    auto run = runWithCamera();
    run->scene.modelCenter = Vec3{10, 20, 30};
    // Latitude 90 is above the model and is taken as given, unlike the
    // camera's; longitude 90 is toward +x.
    addLightAt(*run, {90, 0, 100}, true);
    addLightAt(*run, {0, 90, 50}, true);
    std::string text = lightsText(*run);
    EXPECT_NE(text.find("\t<10,-80,30>  // Latitude,Longitude,Radius: 90,0,100\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\t<60,20,30>  // Latitude,Longitude,Radius: 0,90,50\n"), std::string::npos) << text;
}

TEST(WriteLights, DefaultLightsStandAtTheCameraDistance)
{
    auto run = runWithCamera();
    run->camera.cameraLocation = Vec3{30, -40, 0};  // 50 from the look-at point
    const Vec3 defaults[] = {{45, 0, 0}, {30, 120, 0}, {60, -120, 0}};
    for (const Vec3& position : defaults)
        addLightAt(*run, position, true);
    std::string text = lightsText(*run);
    EXPECT_NE(text.find("// Latitude,Longitude,Radius: 45,0,50\n"), std::string::npos) << text;
    EXPECT_NE(text.find("// Latitude,Longitude,Radius: 30,120,50\n"), std::string::npos) << text;
    EXPECT_NE(text.find("// Latitude,Longitude,Radius: 60,-120,50\n"), std::string::npos) << text;
}

}  // namespace
