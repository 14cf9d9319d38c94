/*
 * Works out where the scene's camera stands and writes the POV-Ray camera block. prepareCamera
 * runs first: it picks one of three modes, the angle and the viewing direction, and for a fitted
 * camera gives the extent the four directions to measure the model along. writeCamera needs the
 * least values measured there. In the fitted mode it solves a six-by-six linear system for two
 * apexes and takes the one further back; in the other modes it uses the user's position or radius.
 * CameraState carries everything between the two calls.
 */
#include "pov/camera.h"

#include <cmath>
#include <numbers>

#include "base/program_info.h"
#include "ldraw/part_table.h"
#include "pov/identifiers.h"
#include "pov/scene_writer.h"

namespace {

// 2·atan(2/3) in degrees: a picture as wide as 4/3 of the distance to what
// it shows.
constexpr float kDefaultCameraAngle = 67.380135f;
// The photographic look's lens, about that of a 50 mm lens on 35 mm film:
// from further back the nearest parts are not enlarged out of proportion.
constexpr float kPhotographicCameraAngle = 35;
// Where each running minimum in the extent starts; a projection of the model has to be smaller to
// replace it.
constexpr float kNoExtentYet = 1000000.0f;
// The fitted model fills this much of the picture's half width or height:
// what touches the frame would otherwise fill its outermost pixels.
constexpr double kFilledFraction = 0.97;
const Vec3 kSky{0, -1, 0};

// Makes the inward normals of the four picture edges: 0 and 1 bound top and bottom, 2 and 3 right
// and left. A point at offset v from the apex is inside while its dot product with each normal is
// not negative, so the least product over the model tells where the plane touches it. The view
// direction must be set and not be parallel to kSky, or right has no direction.
void setUpFrustum(CameraState& camera, float cameraAngle)
{
    const Vec3& d = camera.viewDirection;
    Vec3 scratch, right, up;
    cross(scratch, d, kSky);
    normalize(right, scratch);
    cross(scratch, right, d);
    normalize(up, scratch);

    // Dividing by 360 instead of 180 halves the angle. At the default angle the tangent is 2/3, so
    // t is 1.5 / 0.97, about 1.546: a point 100 ahead may lie up to 64.7 to the side. The 4/3
    // below lowers that to 48.5 for up and down, the shape of a 4:3 picture.
    double t = 1.0 / (kFilledFraction * std::tan(cameraAngle * std::numbers::pi / 360.0));
    addScaled(camera.frustumNormals[2], d, -t, right);
    addScaled(camera.frustumNormals[3], d, t, right);
    t = t * 4 / 3;
    addScaled(camera.frustumNormals[0], d, -t, up);
    addScaled(camera.frustumNormals[1], d, t, up);
    ModelExtent& extent = camera.extent;
    extent.measured = true;
    for (int k = 0; k < ModelExtent::kDirections; ++k) {
        const Vec3& normal = camera.frustumNormals[k];
        extent.directions[k][0] = normal.x;
        extent.directions[k][1] = normal.y;
        extent.directions[k][2] = normal.z;
        extent.least[k] = kNoExtentYet;
    }
}

constexpr int kUnknowns = 6;
using FitMatrix = float[kUnknowns][kUnknowns];

// Only the fitted camera solves a system, so a positive radius avoids this failure altogether.
void reportSingularMatrix(FILE* messages)
{
    std::fprintf(messages, "Singular matrix when calculating camera position.\n");
    std::fprintf(messages, "Please mail your dat-file and QUARN options to %s.\n", contactAddress);
    std::fprintf(messages, "To proceed specify Radius or use -cc option.\n");
}

// Crout's LU decomposition with implicit partial pivoting, in place; the
// row order goes to order. False when a row is all zero.
bool decompose(FitMatrix a, int order[kUnknowns])
{
    // The reciprocal of each row's largest coefficient makes pivots comparable between rows: a 2
    // in a row whose largest is 4 counts 0.5 and loses to a 1 in a row whose largest is 1.
    float scale[kUnknowns];
    for (int i = 0; i < kUnknowns; ++i) {
        float largest = 0;
        for (int j = 0; j < kUnknowns; ++j)
            if (std::fabs(a[i][j]) > largest)
                largest = std::fabs(a[i][j]);
        if (largest == 0)
            return false;
        scale[i] = 1 / largest;
    }
    for (int j = 0; j < kUnknowns; ++j) {
        for (int i = 0; i < j; ++i) {
            float sum = a[i][j];
            for (int k = 0; k < i; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
        }
        float largest = 0;
        int pivotRow = j;
        for (int i = j; i < kUnknowns; ++i) {
            float sum = a[i][j];
            for (int k = 0; k < j; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
            float merit = scale[i] * std::fabs(sum);
            // A tie goes to the later row.
            if (merit >= largest) {
                largest = merit;
                pivotRow = i;
            }
        }
        if (pivotRow != j) {
            for (int k = 0; k < kUnknowns; ++k) {
                float swapped = a[pivotRow][k];
                a[pivotRow][k] = a[j][k];
                a[j][k] = swapped;
            }
            // Row j now lies at pivotRow and takes its scale along; scale[j] is not read again,
            // since later columns look only at rows below j.
            scale[pivotRow] = scale[j];
        }
        // This records a swap, not a finished permutation: substitute has to replay the swaps in
        // the same order.
        order[j] = pivotRow;
        // A zero pivot becomes tiny so that the divisions here and in substitute stay defined.
        if (a[j][j] == 0)
            a[j][j] = 1.0e-20f;
        if (j != kUnknowns - 1) {
            float reciprocal = 1 / a[j][j];
            for (int i = j + 1; i < kUnknowns; ++i)
                a[i][j] *= reciprocal;
        }
    }
    return true;
}

// Forward and back substitution; b becomes the solution.
void substitute(FitMatrix a, const int order[kUnknowns], float b[kUnknowns])
{
    // Leading zeros of b add nothing to the sums, so the forward pass starts them at the first
    // nonzero element.
    int firstNonZero = -1;
    for (int i = 0; i < kUnknowns; ++i) {
        // Undoes the row swaps as it goes: with order[0] = 2, the old b[2] is worked on as element
        // 0 and the old b[0] moves to place 2.
        int row = order[i];
        float sum = b[row];
        b[row] = b[i];
        if (firstNonZero >= 0)
            for (int j = firstNonZero; j < i; ++j)
                sum -= a[i][j] * b[j];
        else if (sum != 0)
            firstNonZero = i;
        b[i] = sum;
    }
    for (int i = kUnknowns - 1; i >= 0; --i) {
        float sum = b[i];
        for (int j = i + 1; j < kUnknowns; ++j)
            sum -= a[i][j] * b[j];
        b[i] = sum / a[i][i];
    }
}

// One equation of the system: the first three unknowns are P, the last three Q.
void setRow(FitMatrix a, int row, const Vec3& forP, const Vec3& forQ)
{
    const float coefficients[kUnknowns] = {forP.x, forP.y, forP.z, forQ.x, forQ.y, forQ.z};
    for (int j = 0; j < kUnknowns; ++j)
        a[row][j] = coefficients[j];
}

// The component of (P - Q) x d that row "axis" sets to zero, as coefficients
// c with c . (P - Q) = 0.
Vec3 parallelRow(int axis, const Vec3& d)
{
    switch (axis) {
    case 0: return Vec3{0, d.z, -d.y};
    case 1: return Vec3{-d.z, 0, d.x};
    default: return Vec3{d.y, -d.x, 0};
    }
}

// The two apexes P (top and bottom planes touching) and Q (left and right
// planes touching), with P - Q parallel to the viewing direction; false when
// the system has no solution.
bool solveApexes(const CameraState& camera, Vec3& p, Vec3& q)
{
    const Vec3& d = camera.viewDirection;
    const Vec3 none{0, 0, 0};
    FitMatrix a;
    const float* least = camera.extent.least;
    float b[kUnknowns] = {least[0], least[1], least[2], least[3], 0, 0};
    setRow(a, 0, camera.frustumNormals[0], none);
    setRow(a, 1, camera.frustumNormals[1], none);
    setRow(a, 2, none, camera.frustumNormals[2]);
    setRow(a, 3, none, camera.frustumNormals[3]);

    // The three components of the cross product depend on each other, so two independent ones are
    // chosen by which parts of d are zero. For d = (0,0,1), axes 0 and 1 give (0,1,0) and
    // (-1,0,0), which make P and Q agree in y and x; axis 2 would give an all-zero row, and
    // decompose would fail.
    int first, second;
    if (d.x == 0) {
        first = 0;
        second = d.y == 0 ? 1 : 2;
    } else {
        first = 1;
        second = d.y == 0 && d.z != 0 ? 0 : 2;
    }
    const int axes[2] = {first, second};
    // c . P - c . Q = 0, hence the same coefficients negated for Q.
    for (int k = 0; k < 2; ++k) {
        Vec3 c = parallelRow(axes[k], d);
        Vec3 negated{-c.x, -c.y, -c.z};
        setRow(a, 4 + k, c, negated);
    }

    int order[kUnknowns];
    if (!decompose(a, order))
        return false;
    substitute(a, order, b);
    p = Vec3{b[0], b[1], b[2]};
    q = Vec3{b[3], b[4], b[5]};
    return true;
}

// A debug line: label and the point.
void writeComment(SceneOutput& out, const char* label, const Vec3& point)
{
    out.put(label);
    out.vector(point);
    out.put('\n');
}

// Level 1 marks the corners of the model's box with red spheres; level 2 and above also lists the
// frustum normals and the viewing direction as comments.
void writeDebugMarks(const SceneWriter& writer, const BoundingBox& box)
{
    SceneOutput& out = writer.out;
    const CameraState& camera = writer.camera;
    if (writer.debugLevel > 1) {
        for (const Vec3& normal : camera.frustumNormals)
            writeComment(out, "// Normal ", normal);
        writeComment(out, "//Dir1 ", camera.viewDirection);
    }
    if (writer.debugLevel == 0)
        return;
    // The bits of i choose the larger side on x, y and z: 5 is max.x, min.y, max.z.
    for (int i = 0; i < 8; ++i) {
        Vec3 corner{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                    (i & 4) ? box.max.z : box.min.z};
        out.put("sphere { ");
        out.vector(corner);
        out.put(",10 texture { pigment { color rgb <1,0,0> } } }\n");
    }
}

// Replaces both the location and the look-at point that writeCamera set. False leaves the location
// unset by the fit.
bool fitCamera(SceneWriter& writer, const BoundingBox& modelBox)
{
    CameraState& camera = writer.camera;
    const Vec3& d = camera.viewDirection;
    writeDebugMarks(writer, modelBox);

    Vec3 p, q, apart;
    if (!solveApexes(camera, p, q)) {
        reportSingularMatrix(writer.messages);
        return false;
    }
    // The apex further back keeps the model inside both pairs of planes, since moving back along d
    // only widens the view. With d = (0,0,1), P at z = -500 and Q at z = -300, apart . d is 200
    // and P is taken.
    subtract(apart, q, p);
    bool pIsFurtherBack = dot(apart, d) > 0;
    camera.cameraLocation = pIsFurtherBack ? p : q;
    if (writer.debugLevel > 1)
        writeComment(writer.out, "//OTHER location ", pIsFurtherBack ? q : p);

    // Looks at the point of the view line nearest the model's center. The fit holds only for a
    // view along d, so a look-at point the user gave is not used here. The projection needs d to
    // be of unit length.
    Vec3 toCenter;
    subtract(toCenter, writer.modelCenter, camera.cameraLocation);
    addScaled(camera.cameraLookAt, camera.cameraLocation, dot(toCenter, d), d);
    return true;
}

// Shows the latitude as used, so 90 appears as 89.999, beside the longitude and radius as given.
void writeCameraBlock(const SceneWriter& writer)
{
    SceneOutput& out = writer.out;
    const CameraSettings& settings = writer.settings.camera;
    const CameraState& camera = writer.camera;
    out.put("\n// Camera");
    if (settings.isGlobe) {
        out.put(" (Latitude,Longitude,Radius = ");
        out.components(Vec3{camera.latitude, settings.position.y, settings.position.z});
        out.put(')');
    }

    Vec3 v, a, b;
    subtract(v, camera.cameraLocation, camera.cameraLookAt);
    // A negative radius asks for a fitted camera moved back by that percentage: -20 gives PCT =
    // 20, and the scene adds a fifth of v, the way from the look-at point to the camera.
    float pct = camera.cameraMode == 3 && camera.cameraRadius < 0 ? -camera.cameraRadius : 0;
    out.put("\ncamera {\n\t#declare PCT = ");
    out.number(pct);
    out.put("; // Percentage further away\n"
            "\t#declare STEREO = 0; // Normal view\n"
            "\t//#declare STEREO =  degrees(atan2(1,12))/2; // Left view\n"
            "\t//#declare STEREO = -degrees(atan2(1,12))/2; // Right view\n"
            "\tlocation vaxis_rotate(");
    out.vector(camera.cameraLocation);
    out.put(" + PCT/100.0*");
    out.vector(v);
    out.put(",\n");
    // (v x sky) x v is the part of the sky vector at right angles to v, so the stereo views turn
    // about the picture's upright axis.
    cross(a, v, kSky);
    cross(b, a, v);
    out.put("\t                      ");
    out.vector(b);
    out.put(",STEREO)\n");

    // The fitted mode computes its own look-at point even when one was given.
    const char* label = settings.lookAtGiven && camera.cameraMode != 3 ? "-cla" : "calculated";
    // The negative right vector turns POV-Ray's left-handed view into a right-handed one. At 4:3
    // the angle formula gives back ANGLE; at 16:9 the default 67.38 becomes about 83.3 degrees,
    // with the same height in view.
    out.put("\tsky      -y\n"
            "\t#declare ANGLE = ");
    out.number(camera.angle);
    out.put("; // Across a 4:3 picture\n"
            "\t#if (version >= 3.5) // A wider picture sees more at the sides, a taller one more above and below\n"
            "\t\t#declare WIDTH = max(image_width/image_height, 4/3);\n"
            "\t\tright -WIDTH*x\n"
            "\t\tup    WIDTH*image_height/image_width*y\n"
            "\t\tangle degrees(2*atan(WIDTH*3/4*tan(radians(ANGLE/2))))\n"
            "\t#else\n"
            "\t\tright -4/3*x\n"
            "\t\tangle ANGLE\n"
            "\t#end\n"
            "\tlook_at  ");
    out.vector(camera.cameraLookAt);
    out.format(" // %s\n", label);
    out.put("\trotate   <0,1e-5,0> // Prevent gap between adjecent quads\n\t//orthographic\n}\n");
}

}  // namespace

// Has to run before the model is measured, because the fitted mode sets the directions to measure
// along.
void prepareCamera(CameraState& camera, const SceneSettings& scene)
{
    const CameraSettings& settings = scene.camera;
    camera.extent = ModelExtent();
    if (settings.angle != 0)
        camera.angle = settings.angle;
    else
        camera.angle = scene.photographic ? kPhotographicCameraAngle : kDefaultCameraAngle;
    if (!settings.isGlobe) {
        camera.cameraMode = 1;
        return;
    }
    // Straight up or down the sky vector would leave the view without a side.
    camera.latitude = settings.position.x;
    if (camera.latitude == 90)
        camera.latitude = 89.999f;
    else if (camera.latitude == -90)
        camera.latitude = -89.999f;
    globeDirection(camera.latitude, settings.position.y, camera.viewDirection);
    camera.cameraRadius = settings.position.z;
    // A positive radius is the distance itself; zero or less has the camera fitted.
    if (camera.cameraRadius > 0) {
        camera.cameraMode = 2;
        return;
    }
    camera.cameraMode = 3;
    setUpFrustum(camera, camera.angle);
}

// When this returns false no camera block has been written, though debug marks may have been.
bool writeCamera(SceneWriter& writer, const PartEntry& model)
{
    const CameraSettings& settings = writer.settings.camera;
    CameraState& camera = writer.camera;
    // Set before the switch because mode 2 steps back from this point.
    camera.cameraLookAt = settings.lookAtGiven ? settings.lookAt : writer.modelCenter;
    switch (camera.cameraMode) {
    case 1:
        camera.cameraLocation = settings.position;
        break;
    case 2:
        addScaled(camera.cameraLocation, camera.cameraLookAt, -camera.cameraRadius, camera.viewDirection);
        break;
    default:
        if (!fitCamera(writer, model.box))
            return false;
        break;
    }
    writeCameraBlock(writer);
    return true;
}
