#include "pov/primitive_solids.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "pov/scene_output.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kQuarterTurn = kPi / 2;
// Angles this close to a quarter turn's multiple are on it.
constexpr double kAngleTolerance = 1e-9;

// A point of the plane y = 0: x, and z.
struct Point2 {
    double x = 0, z = 0;
};

// Cosines and sines of the quarter turns' multiples come out exact, so that
// the scene says 0 where it means it.
double exactly(double value)
{
    if (std::fabs(value) < 1e-12)
        return 0;
    if (std::fabs(value - 1) < 1e-12)
        return 1;
    if (std::fabs(value + 1) < 1e-12)
        return -1;
    return value;
}

Point2 along(double angle, double radius)
{
    return {radius * exactly(std::cos(angle)), radius * exactly(std::sin(angle))};
}

double turnOf(const PrimitiveShape& shape)
{
    return 2 * kPi * shape.numerator / shape.denominator;
}

bool isWholeTurn(double angle)
{
    return angle > 2 * kPi - kAngleTolerance;
}

// Where the arc of a fraction starts: a convex sloped cylinder begins at a
// quarter turn.
double startOf(const PrimitiveShape& shape)
{
    return shape.family == ShapeFamily::ConvexSlopedCylinder ? kQuarterTurn : 0;
}

class BoxBuilder {
public:
    void add(double x, double y, double z)
    {
        extendBox({float(x), float(y), float(z)}, box_);
    }
    void add(const Point2& p, double y) { add(p.x, y, p.z); }
    // The arc at radius from angle from over turn: its ends and the quarter
    // turns it passes, where it reaches farthest along an axis.
    void addArc(double radius, double y, double from, double turn)
    {
        add(along(from, radius), y);
        add(along(from + turn, radius), y);
        for (int q = int(std::ceil((from + kAngleTolerance) / kQuarterTurn));
             q * kQuarterTurn < from + turn - kAngleTolerance; ++q)
            add(along(q * kQuarterTurn, radius), y);
    }
    const BoundingBox& box() const { return box_; }

private:
    BoundingBox box_{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
};

// A plane of POV-Ray, whose inside is where normal . p <= distance; the
// normal is of unit length, so that no reading of its length matters.
struct Plane {
    double x, y, z, distance;
};

// Keeps the arc from angle from over turn at radius radius, and what lies
// beyond its chord: the points p with p . m >= radius cos(turn / 2), m the
// arc's middle.
Plane chordPlane(double from, double turn, double radius)
{
    Point2 middle = along(from + turn / 2, 1);
    return {-middle.x, 0, -middle.z, -radius * exactly(std::cos(turn / 2))};
}

// What cuts a shape to its part: nothing, a plane, or a prism of y from -1
// to 1 over a polygon.
struct Clip {
    std::optional<Plane> plane;
    std::vector<Point2> polygon;
};

// The polygon of the points at angles 0 .. turn from the origin out to
// radius and beyond, in pieces of a quarter turn at the most.
std::vector<Point2> sectorPolygon(double turn, double radius)
{
    int pieces = int(std::ceil(turn / kQuarterTurn - kAngleTolerance));
    // The chord of a quarter turn at twice the radius passes outside it.
    std::vector<Point2> points{{0, 0}};
    for (int k = 0; k <= pieces; ++k)
        points.push_back(along(turn * k / pieces, 2 * radius));
    return points;
}

Clip sectorClip(double turn, double radius)
{
    if (isWholeTurn(turn))
        return {};
    return {{}, sectorPolygon(turn, radius)};
}

// Out from the unit disc to the corners of the square about it: each quarter
// turn fans from its corner of the square to the arc, to where the arc ends.
std::vector<Point2> squareCornersPolygon(double turn)
{
    const Point2 corners[] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    if (isWholeTurn(turn))
        return {corners, corners + 4};
    std::vector<Point2> points{{0, 0}, {1, 0}};
    for (int q = 0; q < 4; ++q) {
        points.push_back(corners[q]);
        double end = (q + 1) * kQuarterTurn;
        if (turn < end + kAngleTolerance) {
            points.push_back(along(std::min(turn, end), 1));
            break;
        }
    }
    return points;
}

// The polygon of the tangents at the ends of the segments of the arc: of 16
// segments, or of fewer where the folder has fewer; the high-resolution
// ones fill from their finer arc out to the same tangents.
std::vector<Point2> tangentPolygon(double turn, int segments)
{
    double segment = 2 * kPi / std::min(segments, 16);
    int count = int(std::lround(turn / segment));
    std::vector<Point2> points{{0, 0}, {1, 0}};
    for (int i = 0; i < count; ++i)
        points.push_back(along((i + 0.5) * segment, 1 / std::cos(segment / 2)));
    points.push_back(along(turn, 1));
    return points;
}

// Adding 0 writes a negative zero as 0, here and in writePoint.
void writeNumber(SceneOutput& out, double value)
{
    out.number(value + 0.0);
}

// A swept mesh's points come in up to six triangles each: as vectors their
// texts are mostly copied.
void writePoint(SceneOutput& out, double x, double y, double z)
{
    out.vector(x + 0.0, y + 0.0, z + 0.0);
}

void writeClip(SceneOutput& out, const Clip& clip)
{
    if (!clip.plane && clip.polygon.empty())
        return;
    out.put(" clipped_by {");
    if (const std::optional<Plane>& plane = clip.plane) {
        out.put(" plane { ");
        writePoint(out, plane->x, plane->y, plane->z);
        out.put(", ");
        writeNumber(out, plane->distance);
        out.put(" }");
    }
    if (!clip.polygon.empty()) {
        out.format(" prism { linear_spline -1, 1, %d", int(clip.polygon.size()) + 1);
        for (size_t i = 0; i <= clip.polygon.size(); ++i) {
            const Point2& p = clip.polygon[i % clip.polygon.size()];
            out.put(", <");
            writeNumber(out, p.x);
            out.put(',');
            writeNumber(out, p.z);
            out.put('>');
        }
        out.put(" }");
    }
    out.put(" }");
}

// A flat shape in y = 0 between two radii (inner 0: a disc), cut by clip.
// POV-Ray before 3.1 has no disc: a thin cylinder stands for it.
void writeFlatRing(SceneOutput& out, double outer, double inner, const Clip& clip)
{
    out.put("#if (version >= 3.1)\n\tdisc { <0,0,0>, <0,1,0>, ");
    writeNumber(out, outer);
    if (inner > 0) {
        out.put(", ");
        writeNumber(out, inner);
    }
    writeClip(out, clip);
    out.put(" }\n#else\n\t");
    if (inner > 0) {
        out.put("difference { cylinder { <0,-0.001,0>, <0,0.001,0>, ");
        writeNumber(out, outer);
        out.put(" } cylinder { <0,-0.002,0>, <0,0.002,0>, ");
        writeNumber(out, inner);
        out.put(" }");
    } else {
        out.put("cylinder { <0,-0.001,0>, <0,0.001,0>, ");
        writeNumber(out, outer);
    }
    writeClip(out, clip);
    out.put(" }\n#end");
}

// A point of a curved surface and its normal there.
struct SurfacePoint {
    double x, y, z;
    double nx, ny, nz;
};

bool samePlace(const SurfacePoint& a, const SurfacePoint& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

void writeSurfacePoint(SceneOutput& out, const SurfacePoint& p)
{
    writePoint(out, p.x, p.y, p.z);
    out.put(", ");
    writePoint(out, p.nx, p.ny, p.nz);
}

// The surface that turns about the y axis from angle 0 over turn, with t
// from 0 to 1 along it at each angle, as a mesh of smooth triangles: sweeps
// steps round, profiles steps along. at(angle, t) gives its points.
template <class At>
void writeSweptMesh(SceneOutput& out, double turn, int sweeps, int profiles, At at)
{
    out.put("mesh {\n");
    for (int j = 0; j < sweeps; ++j) {
        double a0 = turn * j / sweeps, a1 = turn * (j + 1) / sweeps;
        for (int k = 0; k < profiles; ++k) {
            double t0 = double(k) / profiles, t1 = double(k + 1) / profiles;
            const SurfacePoint quad[4] = {at(a0, t0), at(a1, t0), at(a1, t1), at(a0, t1)};
            for (int first : {0, 2}) {
                const SurfacePoint& p = quad[first];
                const SurfacePoint& q = quad[first + 1];
                const SurfacePoint& r = quad[(first + 2) % 4];
                // Where a sloped cylinder starts at height 0, two corners meet.
                if (samePlace(p, q) || samePlace(q, r) || samePlace(r, p))
                    continue;
                out.put("\tsmooth_triangle { ");
                writeSurfacePoint(out, p);
                out.put(", ");
                writeSurfacePoint(out, q);
                out.put(", ");
                writeSurfacePoint(out, r);
                out.put(" }\n");
            }
        }
    }
    out.put("}");
}

// The segments of a whole circle in a mesh: so many that no facet shows, and
// a multiple of the library's own, so that every point of its lines is a
// point of the mesh. A torus curves two ways, and is as fine with fewer.
int meshSegments(const PrimitiveShape& shape, int atLeast)
{
    int segments = std::max(shape.segments, 1);
    return segments * ((atLeast + segments - 1) / segments);
}

int sweepsOf(double turn, int segments)
{
    return std::max(1, int(std::ceil(segments * turn / (2 * kPi) - kAngleTolerance)));
}

// A cylinder of the whole turn is POV-Ray's own, as cheap as a mesh; a part
// of one, cut by a clipping object, would be two objects for every
// placement, and is a fine mesh with the cylinder's normals.
void writeCylinder(SceneOutput& out, const PrimitiveShape& shape)
{
    double turn = turnOf(shape);
    if (isWholeTurn(turn)) {
        out.put("cylinder { <0,0,0>, <0,1,0>, 1 open }");
        return;
    }
    writeSweptMesh(out, turn, sweepsOf(turn, meshSegments(shape, 64)), 1, [](double a, double t) {
        Point2 p = along(a, 1);
        return SurfacePoint{p.x, t, p.z, p.x, 0, p.z};
    });
}

// The greatest height of a sloped cylinder, where its arc is farthest from
// the slope's foot.
double slopedHeight(const PrimitiveShape& shape)
{
    BoxBuilder arc;
    arc.addArc(1, 0, startOf(shape), turnOf(shape));
    return shape.family == ShapeFamily::SlopedCylinder ? 1 - arc.box().min.x : -arc.box().min.x;
}

// Up to y = 1 - x, or y = -x for the convex one from a quarter turn on.
void writeSlopedCylinder(SceneOutput& out, const PrimitiveShape& shape)
{
    double turn = turnOf(shape);
    double from = startOf(shape);
    double foot = shape.family == ShapeFamily::SlopedCylinder ? 1 : 0;
    writeSweptMesh(out, turn, sweepsOf(turn, meshSegments(shape, 64)), 1, [&](double a, double t) {
        Point2 p = along(from + a, 1);
        return SurfacePoint{p.x, t * (foot - p.x), p.z, p.x, 0, p.z};
    });
}

// From radius size + 1 at y = 0 to size at y = 1: its normal leans up by
// half a right angle.
void writeCone(SceneOutput& out, const PrimitiveShape& shape)
{
    double turn = turnOf(shape);
    double bottom = shape.size + 1;
    if (isWholeTurn(turn)) {
        out.put("cone { <0,0,0>, ");
        writeNumber(out, bottom);
        out.put(", <0,1,0>, ");
        writeNumber(out, shape.size);
        out.put(" open }");
        return;
    }
    double lean = std::sqrt(0.5);
    writeSweptMesh(out, turn, sweepsOf(turn, meshSegments(shape, 64)), 1, [&](double a, double t) {
        Point2 p = along(a, 1);
        double r = bottom - t;
        return SurfacePoint{r * p.x, t, r * p.z, lean * p.x, lean, lean * p.z};
    });
}

// The range of the tube's angle, from the outer equator up over the top.
void tubeRange(TorusTube tube, double& from, double& to)
{
    switch (tube) {
    case TorusTube::Outside:
        from = 0, to = kQuarterTurn;
        break;
    case TorusTube::Inside:
        from = kQuarterTurn, to = kPi;
        break;
    case TorusTube::Whole:
        from = 0, to = 2 * kPi;
        break;
    }
}

void writeTorus(SceneOutput& out, const PrimitiveShape& shape)
{
    double turn = turnOf(shape);
    double tubeFrom = 0, tubeTo = 0;
    tubeRange(shape.tube, tubeFrom, tubeTo);
    int segments = meshSegments(shape, 32);
    double r = shape.tubeRadius;
    writeSweptMesh(out, turn, sweepsOf(turn, segments), sweepsOf(tubeTo - tubeFrom, segments),
                   [&](double a, double t) {
                       double tube = tubeFrom + (tubeTo - tubeFrom) * t;
                       double c = exactly(std::cos(tube)), s = exactly(std::sin(tube));
                       Point2 p = along(a, 1);
                       return SurfacePoint{(1 + r * c) * p.x, r * s, (1 + r * c) * p.z, c * p.x, s, c * p.z};
                   });
}

void addTorusBox(BoxBuilder& box, const PrimitiveShape& shape)
{
    double r = shape.tubeRadius;
    double turn = turnOf(shape);
    double inner = shape.tube == TorusTube::Outside ? 1 : 1 - r;
    double outer = shape.tube == TorusTube::Inside ? 1 : 1 + r;
    double low = shape.tube == TorusTube::Whole ? -r : 0;
    for (double y : {low, r}) {
        box.addArc(inner, y, 0, turn);
        box.addArc(outer, y, 0, turn);
    }
}

// The radius out to which a flat shape about the unit disc reaches.
double outerRadius(const std::vector<Point2>& polygon)
{
    double farthest = 0;
    for (const Point2& p : polygon)
        farthest = std::max(farthest, std::hypot(p.x, p.z));
    return farthest * 1.01;
}

std::vector<Point2> outsidePolygon(const PrimitiveShape& shape)
{
    double turn = turnOf(shape);
    switch (shape.family) {
    case ShapeFamily::NegativeDisc:
        return squareCornersPolygon(turn);
    case ShapeFamily::TruncatedNegativeDisc:
        return {{0, 0}, {1, 0}, {1, exactly(std::sin(turn))}, along(turn, 1)};
    default:
        return tangentPolygon(turn, shape.segments);
    }
}

}  // namespace

BoundingBox shapeBox(const PrimitiveShape& shape)
{
    BoxBuilder box;
    double turn = turnOf(shape);
    double from = startOf(shape);
    switch (shape.family) {
    case ShapeFamily::Cylinder:
        box.addArc(1, 0, 0, turn);
        box.addArc(1, 1, 0, turn);
        break;
    case ShapeFamily::SlopedCylinder:
    case ShapeFamily::ConvexSlopedCylinder:
        box.addArc(1, 0, from, turn);
        box.addArc(1, slopedHeight(shape), from, turn);
        break;
    case ShapeFamily::Disc:
        box.addArc(1, 0, 0, turn);
        box.add(0, 0, 0);
        break;
    case ShapeFamily::NegativeDisc:
    case ShapeFamily::TruncatedNegativeDisc:
    case ShapeFamily::TangentDisc:
        box.addArc(1, 0, 0, turn);
        for (const Point2& p : outsidePolygon(shape))
            if (p.x != 0 || p.z != 0)
                box.add(p, 0);
        break;
    case ShapeFamily::Chord:
        box.addArc(1, 0, 0, turn);
        break;
    case ShapeFamily::Ring:
        box.addArc(shape.size, 0, 0, turn);
        box.addArc(shape.size + 1, 0, 0, turn);
        break;
    case ShapeFamily::Cone:
        box.addArc(shape.size + 1, 0, 0, turn);
        box.addArc(shape.size, 1, 0, turn);
        break;
    case ShapeFamily::Torus:
        addTorusBox(box, shape);
        break;
    case ShapeFamily::AdapterRing:
        break;
    }
    return box.box();
}

void writeShape(SceneOutput& out, const PrimitiveShape& shape)
{
    double turn = turnOf(shape);
    switch (shape.family) {
    case ShapeFamily::Cylinder:
        writeCylinder(out, shape);
        break;
    case ShapeFamily::SlopedCylinder:
    case ShapeFamily::ConvexSlopedCylinder:
        writeSlopedCylinder(out, shape);
        break;
    case ShapeFamily::Disc:
        writeFlatRing(out, 1, 0, sectorClip(turn, 1));
        break;
    case ShapeFamily::NegativeDisc:
    case ShapeFamily::TruncatedNegativeDisc:
    case ShapeFamily::TangentDisc: {
        std::vector<Point2> polygon = outsidePolygon(shape);
        writeFlatRing(out, outerRadius(polygon), 1, {{}, polygon});
        break;
    }
    case ShapeFamily::Chord:
        writeFlatRing(out, 1, 0, {chordPlane(0, turn, 1), {}});
        break;
    case ShapeFamily::Ring:
        writeFlatRing(out, shape.size + 1, shape.size, sectorClip(turn, shape.size + 1));
        break;
    case ShapeFamily::Cone:
        writeCone(out, shape);
        break;
    case ShapeFamily::Torus:
        writeTorus(out, shape);
        break;
    case ShapeFamily::AdapterRing:
        break;
    }
}
