#include "pov/smooth_normals.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <compare>
#include <new>
#include <utility>

#include "ldraw/part_table.h"

namespace {

struct Direction {
    double x = 0, y = 0, z = 0;
};

Direction difference(const Vec3& a, const Vec3& b)
{
    return {double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z};
}

Direction crossProduct(const Direction& a, const Direction& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double dotProduct(const Direction& a, const Direction& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

void addTo(Direction& sum, const Direction& d, double sign)
{
    sum.x += sign * d.x;
    sum.y += sign * d.y;
    sum.z += sign * d.z;
}

// False, and d untouched, when d has no length.
bool makeUnit(Direction& d)
{
    double length = std::sqrt(dotProduct(d, d));
    if (!(length > 1e-12))
        return false;
    d = {d.x / length, d.y / length, d.z / length};
    return true;
}

// Points closer than this are one vertex, however the file spells them.
constexpr double kPointsPerUnit = 1000;
// Beyond this a point has no whole number of thousandths: its file's faces
// stay flat.
constexpr double kLargestCoordinate = 2e6;

struct PointKey {
    int32_t x, y, z;
    auto operator<=>(const PointKey&) const = default;
};

bool keyOf(const Vec3& p, PointKey& key)
{
    for (float c : {p.x, p.y, p.z})
        if (!(std::fabs(c) < kLargestCoordinate))
            return false;
    key = {int32_t(std::lrint(p.x * kPointsPerUnit)), int32_t(std::lrint(p.y * kPointsPerUnit)),
           int32_t(std::lrint(p.z * kPointsPerUnit))};
    return true;
}

struct Face {
    const LineRecord* line;
    uint32_t index;  // among the file's faces
    uint32_t vertex[4];
    int corners;
    Direction normal;  // of unit length, or none for a face without area
};

// The normal of a polygon by its winding, which holds for one that is not flat.
Direction windingNormal(const LineRecord& line, int corners)
{
    Direction n;
    for (int i = 0; i < corners; ++i) {
        const Vec3& a = line.m.row[i];
        const Vec3& b = line.m.row[(i + 1) % corners];
        n.x += (double(a.y) - b.y) * (double(a.z) + b.z);
        n.y += (double(a.z) - b.z) * (double(a.x) + b.x);
        n.z += (double(a.x) - b.x) * (double(a.y) + b.y);
    }
    if (!makeUnit(n))
        return {};
    return n;
}

constexpr uint32_t kUnmarked = UINT32_MAX;

class SmoothSurface {
public:
    explicit SmoothSurface(const PartEntry& entry) : entry_(entry) {}

    // False when the file marks no join.
    bool build();
    // Finds the normal at every corner of every face.
    void shadeCorners();
    // The faces that may lie along a conditional line; the others are flat.
    const std::vector<Face>& faces() const { return faces_; }
    uint32_t fileFaces() const { return fileFaces_; }
    // In the face's own winding.
    const Vec3& cornerNormal(uint32_t f, int corner) const { return corners_[4 * size_t(f) + size_t(corner)]; }

private:
    // Numbers the conditional lines' ends, then the points of the faces that
    // have two corners or more at those ends, one number for a point however
    // often it comes, and keeps those faces: a face with fewer has no edge
    // along a conditional line. The ends' numbers go to lineEnds, two a
    // conditional line. False for a point of any face or line out of reach.
    bool numberPoints(std::vector<uint32_t>& lineEnds);
    // Finds the faces along every edge a conditional line marks.
    void findJoins(const std::vector<uint32_t>& lineEnds);
    // The normal a face beyond the edge a -> b of face would have, from the
    // conditional line's control point on that side, in face's winding.
    Direction normalBeyond(const LineRecord& joint, const Face& face, const Vec3& a, const Vec3& b) const;
    // The faces joined around vertex v to face f, each once with its winding
    // against f's, and the sum of their normals in f's winding.
    Direction walkAround(uint32_t v, uint32_t f);
    // Across edge e of face g, which runs from its corner e to the next.
    void crossEdge(uint32_t v, uint32_t g, int e, Direction& sum);

    const PartEntry& entry_;
    uint32_t fileFaces_ = 0;
    std::vector<Face> faces_;
    std::vector<const LineRecord*> joints_;  // the conditional lines
    uint32_t vertices_ = 0;
    // Per edge of each face (four a face), the conditional line along it, or
    // kUnmarked; per conditional line, the face edges along it: those of line
    // j from facesAlongFrom_[j] on in facesAlong_, as 4 * face + edge.
    std::vector<uint32_t> jointOf_;
    std::vector<uint32_t> facesAlongFrom_;
    std::vector<uint32_t> facesAlong_;
    // Per vertex, the faces at it: those of vertex v from cornersFrom_[v] on.
    std::vector<uint32_t> cornersFrom_;
    std::vector<uint32_t> facesAt_;
    std::vector<Vec3> corners_;
    // The walk around one vertex: the faces reached, and per face the vertex
    // (plus one) it was last reached around and its winding against the first.
    std::vector<uint32_t> reached_;
    std::vector<uint32_t> reachedAround_;
    std::vector<double> winding_;
};

// The numbers of points by their keys, in the order they first come: an open
// table, at least twice as many slots as points, found in one hash each. It
// grows with the points rather than with the corners, which are several
// times as many, so that a large part's table stays small and fresh.
class PointNumbers {
public:
    // Room for points without growing.
    explicit PointNumbers(size_t points) : slots_(std::bit_ceil(std::max(kFirstSlots, 2 * points)), {{}, kUnmarked}) {}

    // The number of the point at key, kUnmarked when it has none.
    uint32_t find(const PointKey& key) { return slotOf(key).number; }
    // The number of the point at key, the next one when it is new.
    uint32_t numberOf(const PointKey& key)
    {
        Slot& slot = slotOf(key);
        if (slot.number != kUnmarked)
            return slot.number;
        slot = {key, count_};
        if (2 * size_t(++count_) > slots_.size())
            grow();
        return count_ - 1;
    }
    uint32_t count() const { return count_; }

private:
    struct Slot {
        PointKey key;
        uint32_t number;
    };
    static constexpr size_t kFirstSlots = 256;

    static size_t hashOf(const PointKey& key)
    {
        uint64_t h = uint32_t(key.x) * 0x9E3779B97F4A7C15u;
        h ^= uint32_t(key.y) * 0xC2B2AE3D27D4EB4Fu + (h >> 29);
        h ^= uint32_t(key.z) * 0x165667B19E3779F9u + (h >> 31);
        return size_t(h ^ (h >> 32));
    }

    // The slot that holds key, or the free one where it goes.
    Slot& slotOf(const PointKey& key)
    {
        size_t mask = slots_.size() - 1;
        for (size_t at = hashOf(key) & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.number == kUnmarked || slot.key == key)
                return slot;
        }
    }

    void grow()
    {
        std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(2 * slots_.size(), {{}, kUnmarked}));
        for (const Slot& slot : old)
            if (slot.number != kUnmarked)
                slotOf(slot.key) = slot;
    }

    std::vector<Slot> slots_;
    uint32_t count_ = 0;
};

bool SmoothSurface::numberPoints(std::vector<uint32_t>& lineEnds)
{
    // Conditional lines share their ends, about one point a line; the table
    // grows for the faces' other corners.
    PointNumbers numbers(joints_.size());
    PointKey key;
    lineEnds.resize(2 * joints_.size());
    for (uint32_t j = 0; j < joints_.size(); ++j)
        for (uint32_t end = 0; end < 2; ++end) {
            if (!keyOf(joints_[j]->m.row[end], key))
                return false;
            lineEnds[2 * j + end] = numbers.numberOf(key);
        }
    const uint32_t ends = numbers.count();
    uint32_t index = 0;
    for (const LineRecord& line : entry_.lines) {
        if (line.type != 3 && line.type != 4)
            continue;
        PointKey keys[4];
        uint32_t found[4];
        int atEnds = 0;
        for (int i = 0; i < line.type; ++i) {
            if (!keyOf(line.m.row[i], keys[i]))
                return false;
            found[i] = numbers.find(keys[i]);
            atEnds += found[i] < ends;
        }
        if (atEnds >= 2) {
            Face face{&line, index, {}, line.type, windingNormal(line, line.type)};
            for (int i = 0; i < line.type; ++i)
                face.vertex[i] = found[i] != kUnmarked ? found[i] : numbers.numberOf(keys[i]);
            faces_.push_back(face);
        }
        ++index;
    }
    vertices_ = numbers.count();
    return true;
}

// Of the lists of items by a number: list n runs from from[n] to from[n + 1]
// in the items, which count(n) sized and place(n, at) fills.
template <class Count, class Place>
void listByNumber(uint32_t numbers, std::vector<uint32_t>& from, Count count, Place place)
{
    from.assign(numbers + 1, 0);
    count([&](uint32_t n) { ++from[n + 1]; });
    for (uint32_t n = 0; n < numbers; ++n)
        from[n + 1] += from[n];
    std::vector<uint32_t> next(from.begin(), from.end() - 1);
    place([&](uint32_t n) { return next[n]++; });
}

void SmoothSurface::findJoins(const std::vector<uint32_t>& lineEnds)
{
    // The conditional lines by the lower number of their ends.
    std::vector<uint32_t> jointsFrom, jointsAt(joints_.size());
    auto lower = [&](uint32_t j) { return std::min(lineEnds[2 * j], lineEnds[2 * j + 1]); };
    listByNumber(
        vertices_, jointsFrom, [&](auto add) { for (uint32_t j = 0; j < joints_.size(); ++j) add(lower(j)); },
        [&](auto next) { for (uint32_t j = 0; j < joints_.size(); ++j) jointsAt[next(lower(j))] = j; });
    // The first conditional line along each edge of each face.
    jointOf_.assign(4 * faces_.size(), kUnmarked);
    for (uint32_t f = 0; f < faces_.size(); ++f) {
        const Face& face = faces_[f];
        for (int i = 0; i < face.corners; ++i) {
            uint32_t a = face.vertex[i], b = face.vertex[(i + 1) % face.corners];
            if (a == b)
                continue;
            for (uint32_t at = jointsFrom[std::min(a, b)]; at < jointsFrom[std::min(a, b) + 1]; ++at) {
                uint32_t j = jointsAt[at];
                if (std::max(lineEnds[2 * j], lineEnds[2 * j + 1]) == std::max(a, b)) {
                    jointOf_[4 * f + uint32_t(i)] = j;
                    break;
                }
            }
        }
    }
    facesAlong_.resize(4 * faces_.size() - size_t(std::count(jointOf_.begin(), jointOf_.end(), kUnmarked)));
    auto marked = [&](auto visit) {
        for (uint32_t edge = 0; edge < jointOf_.size(); ++edge)
            if (jointOf_[edge] != kUnmarked)
                visit(edge);
    };
    listByNumber(
        uint32_t(joints_.size()), facesAlongFrom_, [&](auto add) { marked([&](uint32_t edge) { add(jointOf_[edge]); }); },
        [&](auto next) { marked([&](uint32_t edge) { facesAlong_[next(jointOf_[edge])] = edge; }); });
}

bool SmoothSurface::build()
{
    for (const LineRecord& line : entry_.lines) {
        if (line.type == 5)
            joints_.push_back(&line);
        fileFaces_ += line.type == 3 || line.type == 4;
    }
    if (joints_.empty() || fileFaces_ == 0)
        return false;
    // Room for every face, so that the list never moves; the pages of a large
    // block that the faces left out would take are never touched.
    faces_.reserve(fileFaces_);
    std::vector<uint32_t> lineEnds;
    if (!numberPoints(lineEnds))
        return false;
    findJoins(lineEnds);
    cornersFrom_.assign(vertices_ + 1, 0);
    for (const Face& face : faces_)
        for (int i = 0; i < face.corners; ++i)
            ++cornersFrom_[face.vertex[i] + 1];
    for (size_t v = 1; v < cornersFrom_.size(); ++v)
        cornersFrom_[v] += cornersFrom_[v - 1];
    facesAt_.resize(cornersFrom_.back());
    std::vector<uint32_t> filled(cornersFrom_.begin(), cornersFrom_.end() - 1);
    for (uint32_t f = 0; f < faces_.size(); ++f)
        for (int i = 0; i < faces_[f].corners; ++i)
            facesAt_[filled[faces_[f].vertex[i]]++] = f;
    return true;
}

Direction SmoothSurface::normalBeyond(const LineRecord& joint, const Face& face, const Vec3& a, const Vec3& b) const
{
    // One control point lies on the face's side, the other beyond the edge:
    // the one farther from the face's plane.
    const Vec3& c1 = joint.m.row[2];
    const Vec3& c2 = joint.m.row[3];
    double d1 = std::fabs(dotProduct(face.normal, difference(c1, a)));
    double d2 = std::fabs(dotProduct(face.normal, difference(c2, a)));
    const Vec3& beyond = d1 > d2 ? c1 : c2;
    // Wound b -> a, as a neighbour wound like the face runs the edge.
    Direction n = crossProduct(difference(a, b), difference(beyond, b));
    if (!makeUnit(n))
        return face.normal;
    return n;
}

void SmoothSurface::crossEdge(uint32_t v, uint32_t g, int e, Direction& sum)
{
    uint32_t joint = jointOf_[4 * size_t(g) + size_t(e)];
    if (joint == kUnmarked)
        return;
    const Face& face = faces_[g];
    int to = (e + 1) % face.corners;
    uint32_t a = face.vertex[e];
    uint32_t b = face.vertex[to];
    bool neighbour = false;
    for (uint32_t at = facesAlongFrom_[joint]; at < facesAlongFrom_[joint + 1]; ++at) {
        uint32_t h = facesAlong_[at] / 4;
        if (h == g)
            continue;
        neighbour = true;
        if (reachedAround_[h] == v + 1)
            continue;
        // A neighbour wound like the face runs the shared edge the other way.
        const Face& other = faces_[h];
        bool sameWay = false;
        for (int i = 0; i < other.corners; ++i)
            if (other.vertex[i] == a && other.vertex[(i + 1) % other.corners] == b)
                sameWay = true;
        reachedAround_[h] = v + 1;
        winding_[h] = sameWay ? -winding_[g] : winding_[g];
        reached_.push_back(h);
    }
    if (!neighbour)
        addTo(sum, normalBeyond(*joints_[joint], face, face.line->m.row[e], face.line->m.row[to]), winding_[g]);
}

Direction SmoothSurface::walkAround(uint32_t v, uint32_t f)
{
    reached_.assign(1, f);
    reachedAround_[f] = v + 1;
    winding_[f] = 1;
    Direction sum;
    for (size_t next = 0; next < reached_.size(); ++next) {
        uint32_t g = reached_[next];
        const Face& around = faces_[g];
        addTo(sum, around.normal, winding_[g]);
        for (int i = 0; i < around.corners; ++i) {
            if (around.vertex[i] != v)
                continue;
            crossEdge(v, g, (i + around.corners - 1) % around.corners, sum);
            crossEdge(v, g, i, sum);
            break;
        }
    }
    return sum;
}

void SmoothSurface::shadeCorners()
{
    corners_.resize(4 * faces_.size());
    reachedAround_.assign(faces_.size(), 0);
    winding_.assign(faces_.size(), 1);
    for (uint32_t v = 0; v + 1 < cornersFrom_.size(); ++v) {
        for (uint32_t at = cornersFrom_[v]; at < cornersFrom_[v + 1]; ++at) {
            uint32_t f = facesAt_[at];
            if (reachedAround_[f] == v + 1)
                continue;
            // Every face of the walk shares its sum, turned to its winding.
            Direction sum = walkAround(v, f);
            bool shared = makeUnit(sum);
            for (uint32_t g : reached_) {
                const Face& face = faces_[g];
                const Direction n = shared ? Direction{winding_[g] * sum.x, winding_[g] * sum.y, winding_[g] * sum.z}
                                           : face.normal;
                for (int i = 0; i < face.corners; ++i)
                    if (face.vertex[i] == v)
                        corners_[4 * size_t(g) + size_t(i)] = {float(n.x), float(n.y), float(n.z)};
            }
        }
    }
}

// Within a tenth of a degree or so of the face's own normal, which a float
// rounds to less.
bool isFaceNormal(const Vec3& n, const Direction& faceNormal)
{
    return n.x * faceNormal.x + n.y * faceNormal.y + n.z * faceNormal.z > 1 - 1e-6;
}

// Whether the f-th face shows the normals of its corners: one of them turns
// from its own.
bool isRounded(const SmoothSurface& surface, uint32_t f)
{
    const Face& face = surface.faces()[f];
    // A face without area shows nothing, rounded or not.
    if (dotProduct(face.normal, face.normal) == 0)
        return false;
    for (int i = 0; i < face.corners; ++i)
        if (!isFaceNormal(surface.cornerNormal(f, i), face.normal))
            return true;
    return false;
}

}  // namespace

SmoothNormals::SmoothNormals(const PartEntry& entry)
{
    // Most files of a model, its sub-models among them, mark no join: a
    // look at the line types is all they cost.
    if (std::none_of(entry.lines.begin(), entry.lines.end(), [](const LineRecord& line) { return line.type == 5; }))
        return;
    try {
        SmoothSurface surface(entry);
        if (!surface.build())
            return;
        surface.shadeCorners();
        const std::vector<Face>& faces = surface.faces();
        first_.assign(surface.fileFaces(), kFlat);
        // Counted first, so that the normals take one block of their size.
        uint32_t normals = 0;
        for (uint32_t f = 0; f < faces.size(); ++f)
            if (isRounded(surface, f)) {
                first_[faces[f].index] = normals;
                normals += uint32_t(faces[f].corners);
            }
        normals_.reserve(normals);
        for (uint32_t f = 0; f < faces.size(); ++f)
            if (first_[faces[f].index] != kFlat)
                for (int i = 0; i < faces[f].corners; ++i)
                    normals_.push_back(surface.cornerNormal(f, i));
    } catch (const std::bad_alloc&) {
        // Without the room to find the joins, every face stays flat.
        std::vector<uint32_t>().swap(first_);
        std::vector<Vec3>().swap(normals_);
    }
}
