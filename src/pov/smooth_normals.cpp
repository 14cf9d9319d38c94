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

uint64_t edgeKey(uint32_t a, uint32_t b)
{
    return a < b ? uint64_t(a) << 32 | b : uint64_t(b) << 32 | a;
}

class SmoothSurface {
public:
    explicit SmoothSurface(const PartEntry& entry) : entry_(entry) {}

    // False when the file marks no join.
    bool build();
    // The normal at corner of face f, in the face's own winding.
    Direction cornerNormal(uint32_t f, int corner);
    const std::vector<Face>& faces() const { return faces_; }

private:
    uint32_t vertexOf(const Vec3& p);
    // The normal a face beyond the edge a -> b of face would have, from the
    // conditional line's control point on that side, in face's winding.
    Direction normalBeyond(const LineRecord& joint, const Face& face, const Vec3& a, const Vec3& b) const;
    void visitEdge(uint32_t g, double sign, int from, int to, Direction& sum);

    const PartEntry& entry_;
    std::unordered_map<PointKey, uint32_t, PointKeyHash> vertices_;
    std::vector<Face> faces_;
    // Every edge a conditional line marks, with that line.
    std::unordered_map<uint64_t, const LineRecord*> joints_;
    // The faces along each marked edge, by the edge.
    std::vector<std::pair<uint64_t, uint32_t>> facesAlong_;
    // The faces reached around one corner, with their winding against the first.
    std::vector<std::pair<uint32_t, double>> reached_;
};

uint32_t SmoothSurface::vertexOf(const Vec3& p)
{
    auto [it, added] = vertices_.try_emplace(keyOf(p), uint32_t(vertices_.size()));
    return it->second;
}

bool SmoothSurface::build()
{
    size_t joints = 0;
    for (const LineRecord& line : entry_.lines) {
        if (line.type == 3 || line.type == 4) {
            Face face{&line, {}, line.type, windingNormal(line, line.type)};
            for (int i = 0; i < face.corners; ++i)
                face.vertex[i] = vertexOf(line.m.row[i]);
            faces_.push_back(face);
        } else if (line.type == 5) {
            ++joints;
        }
    }
    if (joints == 0 || faces_.empty())
        return false;
    for (const LineRecord& line : entry_.lines) {
        if (line.type != 5)
            continue;
        auto a = vertices_.find(keyOf(line.m.row[0]));
        auto b = vertices_.find(keyOf(line.m.row[1]));
        if (a != vertices_.end() && b != vertices_.end() && a->second != b->second)
            joints_.emplace(edgeKey(a->second, b->second), &line);
    }
    for (uint32_t f = 0; f < faces_.size(); ++f) {
        const Face& face = faces_[f];
        for (int i = 0; i < face.corners; ++i) {
            uint64_t key = edgeKey(face.vertex[i], face.vertex[(i + 1) % face.corners]);
            if (joints_.count(key))
                facesAlong_.emplace_back(key, f);
        }
    }
    std::sort(facesAlong_.begin(), facesAlong_.end());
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

void SmoothSurface::visitEdge(uint32_t g, double sign, int from, int to, Direction& sum)
{
    const Face& face = faces_[g];
    uint32_t a = face.vertex[from];
    uint32_t b = face.vertex[to];
    uint64_t key = edgeKey(a, b);
    auto joint = joints_.find(key);
    if (joint == joints_.end())
        return;
    auto range = std::equal_range(facesAlong_.begin(), facesAlong_.end(), std::pair<uint64_t, uint32_t>(key, 0),
                                  [](const auto& x, const auto& y) { return x.first < y.first; });
    bool neighbour = false;
    for (auto it = range.first; it != range.second; ++it) {
        uint32_t h = it->second;
        if (h == g)
            continue;
        neighbour = true;
        if (std::any_of(reached_.begin(), reached_.end(), [h](const auto& r) { return r.first == h; }))
            continue;
        // A neighbour wound like the face runs the shared edge the other way.
        const Face& other = faces_[h];
        bool sameWay = false;
        for (int i = 0; i < other.corners; ++i)
            if (other.vertex[i] == a && other.vertex[(i + 1) % other.corners] == b)
                sameWay = true;
        reached_.emplace_back(h, sameWay ? -sign : sign);
    }
    if (!neighbour)
        addTo(sum, normalBeyond(*joint->second, face, face.line->m.row[from], face.line->m.row[to]), sign);
}

Direction SmoothSurface::cornerNormal(uint32_t f, int corner)
{
    const Face& face = faces_[f];
    const uint32_t vertex = face.vertex[corner];
    reached_.clear();
    reached_.emplace_back(f, 1.0);
    Direction sum;
    for (size_t next = 0; next < reached_.size(); ++next) {
        auto [g, sign] = reached_[next];
        const Face& around = faces_[g];
        addTo(sum, around.normal, sign);
        for (int i = 0; i < around.corners; ++i) {
            if (around.vertex[i] != vertex)
                continue;
            int before = (i + around.corners - 1) % around.corners;
            int after = (i + 1) % around.corners;
            visitEdge(g, sign, before, i, sum);
            visitEdge(g, sign, i, after, sum);
            break;
        }
    }
    if (!makeUnit(sum))
        return face.normal;
    return sum;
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
