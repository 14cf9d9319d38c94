#include "pov/smooth_normals.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>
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

struct PointKey {
    double x, y, z;
    bool operator==(const PointKey&) const = default;
};

struct PointKeyHash {
    size_t operator()(const PointKey& key) const
    {
        uint64_t bits[3];
        std::memcpy(bits, &key, sizeof bits);
        return size_t((bits[0] * 0x9E3779B97F4A7C15u) ^ (bits[1] * 0xC2B2AE3D27D4EB4Fu) ^ (bits[2] * 0x165667B19E3779F9u));
    }
};

PointKey keyOf(const Vec3& p)
{
    // Adding 0 makes -0 the same key as 0.
    return {std::nearbyint(p.x * kPointsPerUnit) + 0.0, std::nearbyint(p.y * kPointsPerUnit) + 0.0,
            std::nearbyint(p.z * kPointsPerUnit) + 0.0};
}

struct Face {
    const LineRecord* line;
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

uint64_t edgeKey(uint32_t a, uint32_t b)
{
    return a < b ? uint64_t(a) << 32 | b : uint64_t(b) << 32 | a;
}

class SmoothSurface {
public:
    explicit SmoothSurface(const PartEntry& entry) : entry_(entry) {}

    // False when the file marks no join.
    bool build();
    // Finds the normal at every corner of every face.
    void shadeCorners();
    const std::vector<Face>& faces() const { return faces_; }
    // In the face's own winding.
    const Direction& cornerNormal(uint32_t f, int corner) const { return corners_[4 * size_t(f) + size_t(corner)]; }

private:
    uint32_t vertexOf(const Vec3& p);
    // The normal a face beyond the edge a -> b of face would have, from the
    // conditional line's control point on that side, in face's winding.
    Direction normalBeyond(const LineRecord& joint, const Face& face, const Vec3& a, const Vec3& b) const;
    // The faces joined around vertex v to face f, each once with its winding
    // against f's, and the sum of their normals in f's winding.
    Direction walkAround(uint32_t v, uint32_t f);
    // Across edge e of face g, which runs from its corner e to the next.
    void crossEdge(uint32_t v, uint32_t g, int e, Direction& sum);

    const PartEntry& entry_;
    std::unordered_map<PointKey, uint32_t, PointKeyHash> vertices_;
    std::vector<Face> faces_;
    // Every edge a conditional line marks, with that line.
    std::unordered_map<uint64_t, const LineRecord*> joints_;
    // The faces along the marked edges, the faces of each edge side by side.
    struct Along {
        uint64_t edge;
        uint32_t faceEdge;  // 4 * face + the face's edge
        const LineRecord* joint;
        bool operator<(const Along& other) const
        {
            return edge < other.edge || (edge == other.edge && faceEdge < other.faceEdge);
        }
    };
    std::vector<Along> facesAlong_;
    // Per edge of each face (four a face), where the faces along it start in
    // facesAlong_, or kUnmarked.
    std::vector<uint32_t> alongFrom_;
    // Per vertex, the faces at it: those of vertex v from cornersFrom_[v] on.
    std::vector<uint32_t> cornersFrom_;
    std::vector<uint32_t> facesAt_;
    std::vector<Direction> corners_;
    // The walk around one vertex: the faces reached, and per face the vertex
    // (plus one) it was last reached around and its winding against the first.
    std::vector<uint32_t> reached_;
    std::vector<uint32_t> reachedAround_;
    std::vector<double> winding_;
};

uint32_t SmoothSurface::vertexOf(const Vec3& p)
{
    auto [it, added] = vertices_.try_emplace(keyOf(p), uint32_t(vertices_.size()));
    return it->second;
}

bool SmoothSurface::build()
{
    size_t joints = 0, faces = 0;
    for (const LineRecord& line : entry_.lines) {
        joints += line.type == 5;
        faces += line.type == 3 || line.type == 4;
    }
    if (joints == 0 || faces == 0)
        return false;
    faces_.reserve(faces);
    vertices_.reserve(faces + joints);
    joints_.reserve(joints);
    for (const LineRecord& line : entry_.lines) {
        if (line.type != 3 && line.type != 4)
            continue;
        Face face{&line, {}, line.type, windingNormal(line, line.type)};
        for (int i = 0; i < face.corners; ++i)
            face.vertex[i] = vertexOf(line.m.row[i]);
        faces_.push_back(face);
    }
    for (const LineRecord& line : entry_.lines) {
        if (line.type != 5)
            continue;
        auto a = vertices_.find(keyOf(line.m.row[0]));
        auto b = vertices_.find(keyOf(line.m.row[1]));
        if (a != vertices_.end() && b != vertices_.end() && a->second != b->second)
            joints_.emplace(edgeKey(a->second, b->second), &line);
    }
    cornersFrom_.assign(vertices_.size() + 1, 0);
    for (uint32_t f = 0; f < faces_.size(); ++f) {
        const Face& face = faces_[f];
        for (int i = 0; i < face.corners; ++i) {
            ++cornersFrom_[face.vertex[i] + 1];
            uint64_t key = edgeKey(face.vertex[i], face.vertex[(i + 1) % face.corners]);
            auto joint = joints_.find(key);
            if (joint != joints_.end())
                facesAlong_.push_back({key, 4 * f + uint32_t(i), joint->second});
        }
    }
    std::sort(facesAlong_.begin(), facesAlong_.end());
    alongFrom_.assign(4 * faces_.size(), kUnmarked);
    for (uint32_t at = 0, from = 0; at < facesAlong_.size(); ++at) {
        if (facesAlong_[at].edge != facesAlong_[from].edge)
            from = at;
        alongFrom_[facesAlong_[at].faceEdge] = from;
    }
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
    uint32_t from = alongFrom_[4 * size_t(g) + size_t(e)];
    if (from == kUnmarked)
        return;
    const Face& face = faces_[g];
    int to = (e + 1) % face.corners;
    uint32_t a = face.vertex[e];
    uint32_t b = face.vertex[to];
    bool neighbour = false;
    for (uint32_t at = from; at < facesAlong_.size() && facesAlong_[at].edge == facesAlong_[from].edge; ++at) {
        uint32_t h = facesAlong_[at].faceEdge / 4;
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
        addTo(sum, normalBeyond(*facesAlong_[from].joint, face, face.line->m.row[e], face.line->m.row[to]), winding_[g]);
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
                for (int i = 0; i < face.corners; ++i)
                    if (face.vertex[i] == v)
                        corners_[4 * size_t(g) + size_t(i)] =
                            shared ? Direction{winding_[g] * sum.x, winding_[g] * sum.y, winding_[g] * sum.z}
                                   : face.normal;
            }
        }
    }
}

bool isFaceNormal(const Direction& n, const Direction& faceNormal)
{
    return dotProduct(n, faceNormal) > 1 - 1e-9;
}

}  // namespace

SmoothNormals::SmoothNormals(const PartEntry& entry)
{
    try {
        SmoothSurface surface(entry);
        if (!surface.build())
            return;
        surface.shadeCorners();
        const std::vector<Face>& faces = surface.faces();
        first_.assign(faces.size(), kFlat);
        for (uint32_t f = 0; f < faces.size(); ++f) {
            const Face& face = faces[f];
            Direction corners[4];
            // A face without area shows nothing, rounded or not.
            bool flat = true;
            if (dotProduct(face.normal, face.normal) == 0)
                continue;
            for (int i = 0; i < face.corners; ++i) {
                corners[i] = surface.cornerNormal(f, i);
                flat = flat && isFaceNormal(corners[i], face.normal);
            }
            if (flat)
                continue;
            first_[f] = uint32_t(normals_.size());
            for (int i = 0; i < face.corners; ++i)
                normals_.push_back({float(corners[i].x), float(corners[i].y), float(corners[i].z)});
        }
    } catch (const std::bad_alloc&) {
        // Without the room to find the joins, every face stays flat.
        std::vector<uint32_t>().swap(first_);
        std::vector<Vec3>().swap(normals_);
    }
}
