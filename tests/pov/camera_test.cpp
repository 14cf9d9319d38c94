/*
 * Checks how the camera options become a camera mode and how the camera is written as POV-Ray
 * text. prepareCamera picks the mode, the angle and, for a fit, the directions to measure along;
 * the model is then measured into the camera's extent, and writeCamera places the camera and
 * writes its block. CameraFixture runs these steps in that order. The tests compare the text, or
 * project the corners of the box through the finished camera to see how they fill the picture.
 */
#include "pov/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ldraw/extent.h"
#include "ldraw/part_table.h"
#include "support/scene_bench.h"

namespace {

// The box of a 2x4 brick standing on y = 0.
const BoundingBox kBrickBox{{-40, -24, -20}, {40, 0, 20}};

// The three low bits of i choose between the smaller and larger bound on x, y and z, so 0 to 7
// give the eight combinations. For kBrickBox, i = 5 sets bits 0 and 2 and gives <40,-24,20>.
Vec3 corner(const BoundingBox& box, int i)
{
    return Vec3{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y, (i & 4) ? box.max.z : box.min.z};
}

// A run whose model is the given box, resolved with the camera options set
// by the caller, as the conversion run does it.
struct CameraFixture : test::SceneBench {
    // Both references alias members of the base class: what a test sets through options is what
    // prepareCamera reads from settings, and camera shows what writeCamera left in the writer.
    CameraSettings& options = settings.camera;
    CameraState& camera = writer.camera;

    // With isGlobe set, the x, y and z of position hold latitude, longitude and radius instead of
    // coordinates. A radius of zero or less asks for a fit.
    void globe(float latitude, float longitude, float radius)
    {
        options.isGlobe = true;
        options.position = Vec3{latitude, longitude, radius};
    }

    std::string write(const BoundingBox& box)
    {
        // Has to come before computeBox: it chooses the directions to measure along and sets the
        // extent to its starting values, so calling it later would discard the measurement.
        prepareCamera(camera, settings);
        // A model of one part of that box, measured as the walk measures it.
        PartEntry part;
        part.fromParts = true;
        part.box = box;
        LineRecord placing;
        placing.type = 1;
        placing.part = &part;
        placing.m.row[0].x = placing.m.row[1].y = placing.m.row[2].z = 1;
        PartEntry model;
        EXPECT_TRUE(appendLine(model, placing, ""));
        computeBox(model, &camera.extent, nullptr);
        midpoint(writer.modelCenter, box.min, box.max);
        EXPECT_TRUE(writeCamera(writer, model));
        return scene.text();
    }

    float distanceToCenter() const
    {
        Vec3 apart;
        subtract(apart, camera.cameraLocation, writer.modelCenter);
        return float(length(apart));
    }
};

// Coordinates give mode 1, a globe position with a positive radius mode 2, and one with a zero or
// negative radius mode 3, the fit. Latitudes of exactly 90 and -90 are pulled in by 0.001 degree,
// which keeps the view off the vertical; 120 passes unchanged, so this is no clamp to a range.
TEST(PrepareCamera, ChoosesTheModeFromTheCameraOptions)
{
    struct Case {
        bool globe;
        Vec3 position;
        int16_t mode;
        float latitudeAfter;
    };
    const Case cases[] = {
        {true, {30, 45, 0}, 3, 30},          {true, {30, 45, -50}, 3, 30},  {true, {30, 45, 500}, 2, 30},
        {false, {0, -500, -500}, 1, 0},      {true, {90, 0, 0}, 3, 89.999f}, {true, {-90, 0, 0}, 3, -89.999f},
        {true, {120, 0, 0}, 3, 120},         {false, {90, 0, 0}, 1, 90},
    };
    for (const Case& c : cases) {
        SceneSettings scene;
        scene.camera.isGlobe = c.globe;
        scene.camera.position = c.position;
        CameraState camera;
        prepareCamera(camera, scene);
        EXPECT_EQ(camera.cameraMode, c.mode) << c.position.x << "," << c.position.z;
        if (c.globe) {
            EXPECT_EQ(camera.latitude, c.latitudeAfter);
        }
    }
}

// The photographic look's lens is narrower; -ca sets the angle in either look.
TEST(PrepareCamera, DefaultAngleIsTheLooksOwn)
{
    // One CameraState serves all the calls, so each prepareCamera has to replace the angle left by
    // the one before: 67.380135, then 35, then 40.
    SceneSettings scene;
    CameraState camera;
    prepareCamera(camera, scene);
    EXPECT_EQ(camera.angle, 67.380135f);
    scene.photographic = true;
    prepareCamera(camera, scene);
    EXPECT_EQ(camera.angle, 35);

    for (bool photographic : {false, true}) {
        scene.photographic = photographic;
        scene.camera.angle = 40;
        prepareCamera(camera, scene);
        EXPECT_EQ(camera.angle, 40);
    }
}

TEST(PrepareCamera, MeasuresTheExtentAlongTheFrustumNormalsOnlyWhenFitting)
{
    SceneSettings scene;
    CameraState camera;
    prepareCamera(camera, scene);
    ASSERT_EQ(camera.cameraMode, 3);
    EXPECT_TRUE(camera.extent.measured);
    for (int k = 0; k < ModelExtent::kDirections; ++k) {
        const double* d = camera.extent.directions[k];
        const Vec3 direction{float(d[0]), float(d[1]), float(d[2])};
        EXPECT_EQ(direction, camera.frustumNormals[k]);
        EXPECT_EQ(camera.extent.least[k], 1000000.0f);
    }

    // The same state is prepared again, so measured has to be switched off here and not merely
    // left unset.
    scene.camera.position.z = 500;
    prepareCamera(camera, scene);
    EXPECT_EQ(camera.cameraMode, 2);
    EXPECT_FALSE(camera.extent.measured);
}

// Every corner inside the 4:3 picture with a margin of 3% of its half
// width and height, and both sides of one pair at that margin: what the fit
// touches does not fill the outermost pixels.
void expectFitted(const CameraState& camera, const BoundingBox& box, const char* what)
{
    const Vec3& location = camera.cameraLocation;
    const Vec3& d = camera.viewDirection;
    Vec3 scratch, right, up;
    // Builds the picture's own axes from the viewing direction. Up in the model is -y, hence
    // <0,-1,0>; this product would vanish for an exactly vertical view, which the latitude of
    // 89.999 avoids.
    cross(scratch, d, Vec3{0, -1, 0});
    normalize(right, scratch);
    cross(scratch, right, d);
    normalize(up, scratch);
    // Half the picture's size at distance 1. Dividing the full angle by 360 both halves it and,
    // with pi, turns it into radians: 67.38 degrees gives tan(33.69) = 0.667 across and, at 4:3,
    // 0.5 up.
    const double halfWidth = std::tan(camera.angle * M_PI / 360), halfHeight = halfWidth * 3 / 4;
    double lowest[2] = {1e30, 1e30}, highest[2] = {-1e30, -1e30};
    for (int i = 0; i < 8; ++i) {
        Vec3 toCorner;
        subtract(toCorner, corner(box, i), location);
        // Dividing by the depth projects the corner, and dividing by the half size puts the
        // picture's edges at -1 and 1 on both axes, whatever the angle.
        const double depth = dot(toCorner, d);
        const double across[2] = {dot(toCorner, right) / depth / halfWidth, dot(toCorner, up) / depth / halfHeight};
        for (int a = 0; a < 2; ++a) {
            lowest[a] = std::fmin(lowest[a], across[a]);
            highest[a] = std::fmax(highest[a], across[a]);
        }
    }
    for (int a = 0; a < 2; ++a) {
        EXPECT_GT(lowest[a], -0.9701) << what << ": axis " << a;
        EXPECT_LT(highest[a], 0.9701) << what << ": axis " << a;
    }
    // One axis has to touch at both ends. If it touched at one end only, the camera could shift
    // sideways and then move closer. The other axis may have room to spare.
    auto touches = [&](int a) { return lowest[a] < -0.9699 && highest[a] > 0.9699; };
    EXPECT_TRUE(touches(0) || touches(1)) << what << ": " << lowest[0] << ".." << highest[0] << ", " << lowest[1]
                                          << ".." << highest[1];

    // The look-at point is on the viewing axis, nearest to the centre.
    Vec3 sight, across;
    subtract(sight, camera.cameraLookAt, location);
    cross(across, sight, camera.viewDirection);
    EXPECT_LT(length(across), 1e-3 * length(sight)) << what;
}

TEST(WriteCamera, FitsTheModelFromEveryDirection)
{
    // Directions with zero components take each choice of the parallel rows.
    struct Direction {
        float latitude, longitude;
    };
    const Direction directions[] = {{30, 45}, {0, 0}, {30, 0}, {0, 90}, {-60, -135}, {90, 0}, {10, 200}};
    // The second box lies away from the origin on all three axes, which catches a fit that takes
    // the model as centred; the third has no height, so its corners coincide in pairs.
    const BoundingBox boxes[] = {kBrickBox, {{-200, -500, 100}, {-100, -20, 900}}, {{-40, 0, -20}, {40, 0, 20}}};
    for (const BoundingBox& box : boxes)
        for (const Direction& direction : directions) {
            CameraFixture fixture;
            fixture.globe(direction.latitude, direction.longitude, 0);
            fixture.write(box);
            std::string what = std::to_string(direction.latitude) + "," + std::to_string(direction.longitude) +
                               " box " + std::to_string(box.min.x);
            expectFitted(fixture.camera, box, what.c_str());
        }
}

TEST(WriteCamera, DefaultCameraIsFittedAndCalculated)
{
    CameraFixture fixture;
    std::string text = fixture.write(kBrickBox);
    EXPECT_EQ(text.find("\n// Camera (Latitude,Longitude,Radius = 30,45,0)\ncamera {\n"), 0u) << text;
    EXPECT_NE(text.find("\t#declare PCT = 0; // Percentage further away\n"), std::string::npos);
    EXPECT_NE(text.find("\t#declare ANGLE = 67.3801; // Across a 4:3 picture\n"), std::string::npos);
    EXPECT_NE(text.find(" // calculated\n"), std::string::npos);
    EXPECT_EQ(text.find("sphere"), std::string::npos);
}

TEST(WriteCamera, NarrowerAngleStandsFurtherAway)
{
    CameraFixture wide, narrow;
    wide.write(kBrickBox);
    narrow.options.angle = 40;
    std::string text = narrow.write(kBrickBox);
    EXPECT_NE(text.find("\t#declare ANGLE = 40; // Across a 4:3 picture\n"), std::string::npos);
    // The distance goes roughly with the inverse tangent ratio of the half angles, 0.667 / 0.364 =
    // 1.83 between 67.38 and 40 degrees. The depth of the box shifts that, so the bound is 1.5.
    EXPECT_GT(narrow.distanceToCenter(), wide.distanceToCenter() * 1.5f);
    expectFitted(narrow.camera, kBrickBox, "-ca40");
}

// A radius of -50 fits just as radius 0 does and goes into the scene as PCT = 50, which the scene
// applies itself. The location computed here must equal the plain fit's exactly, or the percentage
// would count twice.
TEST(WriteCamera, NegativeRadiusIsAPercentageOnTheFittedLocation)
{
    CameraFixture fitted, further;
    fitted.write(kBrickBox);
    further.globe(30, 45, -50);
    std::string text = further.write(kBrickBox);
    EXPECT_NE(text.find("(Latitude,Longitude,Radius = 30,45,-50)"), std::string::npos);
    EXPECT_NE(text.find("\t#declare PCT = 50; // Percentage further away\n"), std::string::npos);
    EXPECT_EQ(further.camera.cameraLocation.x, fitted.camera.cameraLocation.x);
    EXPECT_EQ(further.camera.cameraLocation.y, fitted.camera.cameraLocation.y);
    EXPECT_EQ(further.camera.cameraLocation.z, fitted.camera.cameraLocation.z);
}

TEST(WriteCamera, StraightDownFromLatitudeNinety)
{
    CameraFixture fixture;
    fixture.globe(90, 0, 0);
    std::string text = fixture.write(kBrickBox);
    EXPECT_NE(text.find("(Latitude,Longitude,Radius = 89.999,0,0)"), std::string::npos);
    const Vec3& location = fixture.camera.cameraLocation;
    const Vec3& center = fixture.writer.modelCenter;
    EXPECT_NEAR(location.x, center.x, 0.1);
    EXPECT_NEAR(location.z, center.z, 0.1);
    // y points down, so above the model means a smaller y, here less than -24 - 50 = -74.
    EXPECT_LT(location.y, kBrickBox.min.y - 50);
}

TEST(WriteCamera, GlobeRadiusPlacesTheCameraFromTheLookAtPoint)
{
    struct Case {
        bool lookAtGiven;
        const char* label;
    };
    for (Case c : {Case{false, "calculated"}, Case{true, "-cla"}}) {
        CameraFixture fixture;
        fixture.globe(30, 45, 500);
        fixture.options.lookAtGiven = c.lookAtGiven;
        std::string text = fixture.write(kBrickBox);
        // The two cases aim at different points, so a mix-up shows in the distance: the brick's
        // centre is <0,-12,0>, while the look-at option keeps its default of <0,0,0>.
        const Vec3& expectedLookAt = c.lookAtGiven ? fixture.options.lookAt : fixture.writer.modelCenter;
        const CameraState& camera = fixture.camera;
        EXPECT_EQ(camera.cameraMode, 2);
        Vec3 apart, expected;
        subtract(apart, camera.cameraLocation, expectedLookAt);
        EXPECT_NEAR(length(apart), 500, 1e-3);
        addScaled(expected, expectedLookAt, -500, camera.viewDirection);
        EXPECT_NEAR(camera.cameraLocation.x, expected.x, 1e-3);
        EXPECT_NEAR(camera.cameraLocation.y, expected.y, 1e-3);
        EXPECT_NEAR(camera.cameraLocation.z, expected.z, 1e-3);
        EXPECT_NE(text.find(std::string(" // ") + c.label + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("(Latitude,Longitude,Radius = 30,45,500)"), std::string::npos);
    }
}

TEST(WriteCamera, CoordinatesGiveTheWholeBlock)
{
    CameraFixture fixture;
    fixture.options.isGlobe = false;
    fixture.options.position = Vec3{0, -500, -500};
    fixture.options.lookAtGiven = true;
    // The exact text also fixes the order of the statements. The rotation axis is at right angles
    // to the location, since -500 * -250000 + -500 * 250000 = 0, so a STEREO angle swings the
    // camera sideways around the look-at point at the origin.
    EXPECT_EQ(fixture.write(kBrickBox),
              "\n// Camera\ncamera {\n"
              "\t#declare PCT = 0; // Percentage further away\n"
              "\t#declare STEREO = 0; // Normal view\n"
              "\t//#declare STEREO =  degrees(atan2(1,12))/2; // Left view\n"
              "\t//#declare STEREO = -degrees(atan2(1,12))/2; // Right view\n"
              "\tlocation vaxis_rotate(<0,-500,-500> + PCT/100.0*<0,-500,-500>,\n"
              "\t                      <0,-250000,250000>,STEREO)\n"
              "\tsky      -y\n" +
                  std::string(test::defaultCameraShape) +
                  "\tlook_at  <0,0,0> // -cla\n"
              "\trotate   <0,1e-5,0> // Prevent gap between adjecent quads\n"
              "\t//orthographic\n"
              "}\n");
}

TEST(WriteCamera, LookAtLabelStaysCalculatedWhenFitting)
{
    CameraFixture fixture;
    fixture.options.lookAtGiven = true;
    fixture.options.lookAt = Vec3{1000, 1000, 1000};
    std::string text = fixture.write(kBrickBox);
    EXPECT_NE(text.find(" // calculated\n"), std::string::npos);
    expectFitted(fixture.camera, kBrickBox, "-cla while fitting");
}

// Level 1 puts a sphere of radius 10 on the corners of the box, ahead of the camera block and with
// x changing fastest, as in corner. Level 2 adds the working of the fit as comments: four normals
// and a direction before the spheres, the OTHER location after them.
TEST(WriteCamera, DebugLevelsMarkTheBoxAndTheFit)
{
    CameraFixture one;
    one.writer.debugLevel = 1;
    std::string text = one.write(kBrickBox);
    EXPECT_EQ(text.find("sphere { <-40,-24,-20>,10 texture { pigment { color rgb <1,0,0> } } }\n"
                        "sphere { <40,-24,-20>,10 texture { pigment { color rgb <1,0,0> } } }\n"
                        "sphere { <-40,0,-20>,10 "),
              0u)
        << text;
    EXPECT_NE(text.find("sphere { <40,0,20>,10 texture { pigment { color rgb <1,0,0> } } }\n\n// Camera"),
              std::string::npos);
    EXPECT_EQ(text.find("// Normal <"), std::string::npos);
    EXPECT_EQ(text.find("//OTHER"), std::string::npos);

    CameraFixture two;
    two.writer.debugLevel = 2;
    text = two.write(kBrickBox);
    EXPECT_EQ(text.find("// Normal <"), 0u);
    size_t normals = 0;
    for (size_t at = text.find("// Normal <"); at != std::string::npos; at = text.find("// Normal <", at + 1))
        ++normals;
    EXPECT_EQ(normals, 4u);
    size_t direction = text.find("//Dir1 <");
    size_t firstSphere = text.find("sphere {");
    size_t other = text.find("//OTHER location <");
    size_t camera = text.find("\n// Camera");
    EXPECT_LT(direction, firstSphere);
    EXPECT_LT(firstSphere, other);
    EXPECT_LT(other, camera);
    // npos is the largest size_t, so this check and the rising chain above together prove that all
    // four texts were found.
    EXPECT_NE(camera, std::string::npos);
}

TEST(WriteCamera, DegenerateDirectionStopsWithTheSingularMatrixMessage)
{
    // The plain bench is used because CameraFixture::write calls prepareCamera, which would supply
    // a direction.
    test::SceneBench bench;
    bench.writer.camera.cameraMode = 3;  // a fit with no viewing direction at all
    EXPECT_FALSE(writeCamera(bench.writer, PartEntry()));
    EXPECT_EQ(bench.messages.text(),
              "Singular matrix when calculating camera position.\n"
              "Please mail your dat-file and QUARN options to quarn@example.org.\n"
              "To proceed specify Radius or use -cc option.\n");
    // The failure is noticed before anything is written, so the scene holds no half-finished
    // block.
    EXPECT_EQ(bench.scene.text(), "");
}

}  // namespace
