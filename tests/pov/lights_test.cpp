/*
 * Checks how light sources are written to the scene. Lights given by coordinates go out as they
 * are; globe lights are turned from latitude, longitude and radius into a point around the model's
 * centre, with a radius that may depend on the camera's distance from its look-at point. The
 * camera therefore has to be placed before writeLights runs, which the fixture's constructor does.
 */
#include "pov/lights.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scene_bench.h"

namespace {

// A camera 100 units in front of a model centred at the origin.
class Lights : public test::SceneBench {
public:
    Lights()
    {
        writer.camera.cameraLocation = Vec3{0, 0, -100};
        writer.camera.cameraLookAt = Vec3{0, 0, 0};
    }

    void addLightAt(Vec3 position, bool globe, Vec3 rgb = Vec3{1, 1, 1})
    {
        LightSource* light = addLight(lights, console.file());
        // A failed ASSERT leaves only this function, which must return void for it; the calling
        // test goes on without the light.
        ASSERT_NE(light, nullptr);
        light->position = position;
        light->rgb = rgb;
        light->globe = globe;
    }

    std::string text()
    {
        writeLights(writer, lights);
        return scene.take();
    }
};

TEST(WriteLights, WritesEveryLightInListOrder)
{
    Lights run;
    run.addLightAt({0, -1000, 0}, false);
    run.addLightAt({0, 0, 0}, true, {0.5f, 0, 1});
    EXPECT_EQ(run.text(),
              "\n// Lights:\n"
              "light_source {\n\t<0,-1000,0>\n\tcolor rgb <1,1,1>\n}\n"
              "light_source {\n\t<0,0,-100>  // Latitude,Longitude,Radius: 0,0,100\n\tcolor rgb <0.5,0,1>\n}\n"
              "\n");
}

// A radius r of zero or less becomes the camera distance times 1 - r / 100: at distance 100, r =
// -50 gives 150 and r = -100 gives 200. A positive radius is used as it stands, so 30 stays 30.
// The trailing comment shows the resolved radius, not the one given.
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
        Lights run;
        run.addLightAt({0, 0, c.radius}, true);
        EXPECT_NE(run.text().find(c.line), std::string::npos) << c.radius;
    }
}

TEST(WriteLights, GlobeLightsStandAroundTheModelCentre)
{
    Lights run;
    run.writer.modelCenter = Vec3{10, 20, 30};
    // Latitude 90 is above the model and is taken as given, unlike the
    // camera's; longitude 90 is toward +x.
    run.addLightAt({90, 0, 100}, true);
    // Longitude 90 moves the light along x alone: 10 + 50 = 60. For the light above, y points
    // down, so 20 - 100 = -80.
    run.addLightAt({0, 90, 50}, true);
    std::string text = run.text();
    EXPECT_NE(text.find("\t<10,-80,30>  // Latitude,Longitude,Radius: 90,0,100\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\t<60,20,30>  // Latitude,Longitude,Radius: 0,90,50\n"), std::string::npos) << text;
}

TEST(WriteLights, DefaultLightsStandAtTheCameraDistance)
{
    Lights run;
    // The sides 30 and 40 make a distance of 50, unlike the constructor's 100, so the radius must
    // come from the camera's current location.
    run.writer.camera.cameraLocation = Vec3{30, -40, 0};  // 50 from the look-at point
    const Vec3 defaults[] = {{45, 0, 0}, {30, 120, 0}, {60, -120, 0}};
    for (const Vec3& position : defaults)
        run.addLightAt(position, true);
    std::string text = run.text();
    EXPECT_NE(text.find("// Latitude,Longitude,Radius: 45,0,50\n"), std::string::npos) << text;
    EXPECT_NE(text.find("// Latitude,Longitude,Radius: 30,120,50\n"), std::string::npos) << text;
    EXPECT_NE(text.find("// Latitude,Longitude,Radius: 60,-120,50\n"), std::string::npos) << text;
}

}  // namespace
