// Every primitive of the real library that Quarn draws as a shape of its own,
// held in POV-Ray against the primitive's own lines: the points of its faces
// lie on the shape (within 0.01 LDU), and rays through its box meet the shape
// only inside the lines' box and near the lines' faces, so that the shape
// covers what the lines cover and no more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "pov/primitives.h"
#include "support/library_faces.h"
#include "support/scene_bench.h"
#include "support/test_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The measure of a point on the surface.
constexpr double kOnSurface = 0.01;
// The library writes the directions of its circles' points in four decimals,
// which puts the points of a large circle farther than that from it.
constexpr double kLibraryPrecision = 1e-4;
constexpr int kRaysAcross = 12;

// The primitives traced in one run of POV-Ray: of some families, of the
// folder of 48 segments or of the others.
struct Shard {
    const char* name;
    bool (*takes)(const PrimitiveEquivalent&);
    bool fine;
};

bool named(const PrimitiveEquivalent& e)
{
    return e.namedText != nullptr;
}

template <ShapeFamily... families>
bool ofFamily(const PrimitiveEquivalent& e)
{
    return !e.namedText && ((e.shape.family == families) || ...);
}

constexpr auto cylinders = ofFamily<ShapeFamily::Cylinder, ShapeFamily::SlopedCylinder,
                                   ShapeFamily::ConvexSlopedCylinder>;
constexpr auto discs = ofFamily<ShapeFamily::Disc, ShapeFamily::Chord, ShapeFamily::NegativeDisc,
                               ShapeFamily::TruncatedNegativeDisc, ShapeFamily::TangentDisc>;

const Shard shards[] = {
    {"Named", named, false},
    {"Named48", named, true},
    {"Cylinders", cylinders, false},
    {"Cylinders48", cylinders, true},
    {"Discs", discs, false},
    {"Discs48", discs, true},
    {"Rings", ofFamily<ShapeFamily::Ring>, false},
    {"Rings48", ofFamily<ShapeFamily::Ring>, true},
    {"Cones", ofFamily<ShapeFamily::Cone>, false},
    {"Cones48", ofFamily<ShapeFamily::Cone>, true},
    {"Tori", ofFamily<ShapeFamily::Torus>, false},
    {"Tori48", ofFamily<ShapeFamily::Torus>, true},
};

void PrintTo(const Shard& shard, std::ostream* out)
{
    *out << shard.name;
}

struct Checked {
    std::string name;
    PrimitiveEquivalent equivalent;
    std::vector<test::LibraryFace> faces;
    BoundingBox box;  // of the faces
    double largestRadius = 0;
    int segments = 16;

    double onSurface() const { return std::max(kOnSurface, kLibraryPrecision * largestRadius); }
};

Vec3 difference(const Vec3& a, const Vec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

double distanceToTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c)
{
    // The closest point of the triangle, by the regions of its corners and edges.
    Vec3 ab = difference(b, a), ac = difference(c, a), ap = difference(p, a);
    double d1 = dot(ab, ap), d2 = dot(ac, ap);
    auto at = [&](double u, double v) {
        Vec3 q{float(a.x + u * ab.x + v * ac.x), float(a.y + u * ab.y + v * ac.y), float(a.z + u * ab.z + v * ac.z)};
        return length(difference(p, q));
    };
    if (d1 <= 0 && d2 <= 0)
        return at(0, 0);
    Vec3 bp = difference(p, b);
    double d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return at(1, 0);
    double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return at(d1 / (d1 - d3), 0);
    Vec3 cp = difference(p, c);
    double d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return at(0, 1);
    double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return at(0, d2 / (d2 - d6));
    double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
        double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        return at(1 - w, w);
    }
    double denominator = 1 / (va + vb + vc);
    return at(vb * denominator, vc * denominator);
}

double distanceToFaces(const Vec3& p, const std::vector<test::LibraryFace>& faces)
{
    double best = 1e30;
    for (const test::LibraryFace& face : faces) {
        const std::vector<Vec3>& c = face.corners;
        best = std::min(best, distanceToTriangle(p, c[0], c[1], c[2]));
        if (c.size() == 4)
            best = std::min(best, distanceToTriangle(p, c[2], c[3], c[0]));
    }
    return best;
}

Vec3 faceNormal(const test::LibraryFace& face)
{
    Vec3 n;
    cross(n, difference(face.corners[1], face.corners[0]), difference(face.corners[2], face.corners[0]));
    Vec3 unit;
    if (normalize(unit, n) != 0)
        return {0, 1, 0};
    return unit;
}

Vec3 unitTowards(const Vec3& to, const Vec3& from)
{
    Vec3 unit;
    if (normalize(unit, difference(to, from)) != 0)
        return {};
    return unit;
}

// Across the edge along e from corner p, into the face.
Vec3 into(const Vec3& normal, const Vec3& e, const Vec3& center, const Vec3& p)
{
    Vec3 across, unit;
    cross(across, normal, e);
    if (normalize(unit, across) != 0)
        return {};
    if (dot(unit, difference(center, p)) < 0)
        unit = {-unit.x, -unit.y, -unit.z};
    return unit;
}

std::string point(const Vec3& p)
{
    std::ostringstream text;
    text.precision(9);
    text << '<' << p.x << ',' << p.y << ',' << p.z << '>';
    return text.str();
}

// The SDL that traces one primitive's shape and reports on the debug stream.
std::string tracingScene(const Checked& c, int index)
{
    test::MemoryScene text;
    writePrimitiveText(text.output(), c.equivalent);
    std::ostringstream scene;
    scene << "#declare S = " << text.text() << "\n";
    scene << "#debug \"BEGIN " << index << "\\n\"\n#declare Worst = 0;\n#declare WorstAt = <0,0,0>;\n";
    for (const test::LibraryFace& face : c.faces) {
        const std::vector<Vec3>& corners = face.corners;
        Vec3 center;
        for (const Vec3& p : corners)
            center = {center.x + p.x / corners.size(), center.y + p.y / corners.size(), center.z + p.z / corners.size()};
        Vec3 n = faceNormal(face), u, v, side;
        cross(side, n, std::fabs(n.x) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0});
        normalize(u, side);
        cross(v, n, u);
        for (size_t k = 0; k < corners.size(); ++k) {
            const Vec3& p = corners[k];
            Vec3 e = unitTowards(corners[(k + 1) % corners.size()], p);
            Vec3 f = unitTowards(corners[(k + corners.size() - 1) % corners.size()], p);
            scene << "OnShape(" << point(p) << ", " << point(n) << ", " << point(u) << ", " << point(v) << ", "
                  << point(e) << ", " << point(into(n, e, center, p)) << ", " << point(f) << ", "
                  << point(into(n, f, center, p)) << ", " << c.onSurface() << ")\n";
        }
    }
    scene << "#debug concat(\"POINTS \", str(Worst, 0, 6), \" \", vstr(3, WorstAt, \" \", 0, 4), \"\\n\")\n";
    for (int axis = 0; axis < 3; ++axis) {
        int u = (axis + 1) % 3, v = (axis + 2) % 3;
        double margin = 0.05 + 0.05 * c.largestRadius;
        double from = component(c.box.min, axis) - margin - 1;
        double span = component(c.box.max, axis) - component(c.box.min, axis) + 2 * margin + 2;
        for (int i = 0; i < kRaysAcross; ++i)
            for (int j = 0; j < kRaysAcross; ++j) {
                Vec3 start, direction;
                auto across = [&](int k, int step) {
                    double low = component(c.box.min, k) - margin, high = component(c.box.max, k) + margin;
                    return float(low + (high - low) * (step + 0.5) / kRaysAcross);
                };
                setComponent(start, axis, float(from));
                setComponent(start, u, across(u, i));
                setComponent(start, v, across(v, j));
                setComponent(direction, axis, 1);
                scene << "Across(" << point(start) << ", " << point(direction) << ", " << span << ")\n";
            }
    }
    return scene.str();
}

const char* const kMacros =
    // What the named primitives' texts ask of the preamble.
    "#declare QUAL = 2;\n"
    "#declare Normal = <0,0,0>;\n"
    "#declare Best = 0;\n"
    // The point P of a face with the face's normal D, two directions U, V
    // along the face, the directions E, F of its edges from P and EI, FI
    // across them into the face: how near P the shape is, within R, found
    // along D from P, from points around it, and from points along its edges
    // moved in by a little, where a shape that narrows to P still lies.
    "#macro Near(P, Q, D)\n"
    "  #local H = trace(S, Q + 0.02 * D, -D, Normal);\n"
    "  #if (vlength(Normal) > 0) #declare Best = min(Best, vlength(H - P)); #end\n"
    "  #local H = trace(S, Q - 0.02 * D, D, Normal);\n"
    "  #if (vlength(Normal) > 0) #declare Best = min(Best, vlength(H - P)); #end\n"
    "#end\n"
    "#macro OnShape(P, D, U, V, E, EI, F, FI, R)\n"
    "  #declare Best = 1e9;\n"
    "  Near(P, P, D)\n"
    "  #if (Best > R)\n"
    "    #for (K, 0, 7)\n"
    "      Near(P, P + 0.9 * R * (cos(K * pi / 4) * U + sin(K * pi / 4) * V), D)\n"
    "    #end\n"
    "  #end\n"
    "  #if (Best > R)\n"
    "    #for (K, 1, 4)\n"
    "      #for (L, 1, 3)\n"
    "        Near(P, P + 0.2 * K * R * (E + pow(10, -L) * EI), D)\n"
    "        Near(P, P + 0.2 * K * R * (F + pow(10, -L) * FI), D)\n"
    "      #end\n"
    "    #end\n"
    "  #end\n"
    // Where a flat shape ends in a point between a line and a circle that
    // touch, it is narrower near P than the library's four decimals are
    // precise: across the edges, step by step.
    "  #if (Best > R)\n"
    "    #for (T, 0.5, 1, 0.25)\n"
    "      #for (A, -10, 10)\n"
    "        Near(P, P + T * R * E + A * 1e-5 * EI, D)\n"
    "        Near(P, P + T * R * F + A * 1e-5 * FI, D)\n"
    "      #end\n"
    "    #end\n"
    "  #end\n"
    "  #if (Best > Worst) #declare Worst = Best; #declare WorstAt = P; #end\n"
    "#end\n"
    // Every point where the ray from Start along D meets the shape within Length.
    "#macro Across(Start, D, Length)\n"
    "  #local From = Start;\n"
    "  #local Hits = 0;\n"
    "  #while (Hits < 32)\n"
    "    #local H = trace(S, From, D, Normal);\n"
    "    #if (vlength(Normal) = 0 | vdot(H - Start, D) > Length)\n"
    "      #local Hits = 32;\n"
    "    #else\n"
    "      #debug concat(\"HIT \", vstr(3, H, \" \", 0, 6), \"\\n\")\n"
    "      #local From = H + 0.001 * D;\n"
    "      #local Hits = Hits + 1;\n"
    "    #end\n"
    "  #end\n"
    "#end\n";

std::vector<Checked> primitivesOf(const Shard& shard, const test::LibraryFiles& files)
{
    std::vector<Checked> checked;
    for (const std::string& name : files.primitiveNames()) {
        // Drawn about a circle of radius 11, as its own header says, where its
        // name and every other torus of the library have 1; no part places it.
        if (name == "48\\tm04o2727.dat")
            continue;
        std::optional<PrimitiveEquivalent> equivalent = findPrimitive(name.c_str());
        if (!equivalent || !shard.takes(*equivalent) || name.starts_with("48\\") != shard.fine)
            continue;
        Checked c{name, *equivalent, files.facesOf(name), {}, 0, 16};
        if (c.faces.empty())
            continue;  // a file that moved and left only its name behind, or edges
        c.box = {{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
        for (const test::LibraryFace& face : c.faces)
            for (const Vec3& p : face.corners) {
                extendBox(p, c.box);
                c.largestRadius = std::max(c.largestRadius, length(p));
            }
        std::string_view file = withoutFolders(name, c.segments);
        // The mixed tori of 48\ go round their tube in 16 segments.
        if (file.starts_with("tm") || file.starts_with("rm"))
            c.segments = 16;
        checked.push_back(std::move(c));
    }
    return checked;
}

bool inside(const Vec3& p, const BoundingBox& box, double tolerance)
{
    for (int k = 0; k < 3; ++k)
        if (component(p, k) < component(box.min, k) - tolerance || component(p, k) > component(box.max, k) + tolerance)
            return false;
    return true;
}

class PrimitiveShapes : public testing::TestWithParam<Shard> {};

TEST_P(PrimitiveShapes, CoverWhatTheLibrarysLinesCover)
{
    std::string library = test::sharedLdrawDir();
    if (library.empty())
        GTEST_SKIP() << "no shared LDraw library beside the project; the shapes were not held against its lines";
    if (std::system("command -v povray >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "povray is not installed; the shapes were not traced";
    test::LibraryFiles files(library);
    std::vector<Checked> checked = primitivesOf(GetParam(), files);
    ASSERT_FALSE(checked.empty());

    test::TempDir work;
    std::string scene = kMacros;
    for (size_t i = 0; i < checked.size(); ++i)
        scene += tracingScene(checked[i], int(i));
    test::writeFile(work.file("trace.pov"), scene);
    std::string command = "cd '" + work.path() + "' && povray +Itrace.pov -D +W1 +H1 +GD -GR -GS -GW " +
                          "-Otrace.png >trace.log 2>&1";
    if (std::system(command.c_str()) != 0) {
        std::string log = test::readFile(work.file("trace.log"));
        FAIL() << "POV-Ray did not trace the shapes:\n" << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    }

    std::istringstream log(test::readFile(work.file("trace.log")));
    std::string word;
    const Checked* current = nullptr;
    double tolerance = 0;
    int begun = 0;
    std::string line;
    while (std::getline(log, line)) {
        std::istringstream words(line);
        if (!(words >> word))
            continue;
        if (word == "BEGIN") {
            int index = -1;
            words >> index;
            ASSERT_EQ(index, begun) << "the trace stopped early";
            current = &checked[size_t(index)];
            ++begun;
            // The lines are polygons inside the shape's circles, by as much as
            // the middle of a segment lies inside its arc, once for each way
            // a face curves.
            tolerance = current->onSurface() + 2 * current->largestRadius * (1 - std::cos(kPi / current->segments));
        } else if (word == "POINTS" && current) {
            double worst = 0;
            words >> worst;
            EXPECT_LE(worst, current->onSurface()) << current->name << ": a point of its lines is off the shape: " << line;
        } else if (word == "HIT" && current) {
            Vec3 hit;
            words >> hit.x >> hit.y >> hit.z;
            EXPECT_TRUE(inside(hit, current->box, current->onSurface()))
                << current->name << ": the shape reaches out of the lines' box at " << point(hit);
            // A named primitive is a solid, closed where its lines are open.
            if (!current->equivalent.namedText) {
                double off = distanceToFaces(hit, current->faces);
                EXPECT_LE(off, tolerance) << current->name << ": the shape covers what its lines do not, at "
                                          << point(hit) << ", " << off << " from them";
            }
        }
    }
    EXPECT_EQ(begun, int(checked.size())) << "the trace stopped early";
}

INSTANTIATE_TEST_SUITE_P(Library, PrimitiveShapes, testing::ValuesIn(shards),
                         [](const testing::TestParamInfo<Shard>& p) { return std::string(p.param.name); });

}  // namespace
