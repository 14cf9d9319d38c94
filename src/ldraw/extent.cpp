#include "ldraw/extent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/arena.h"
#include "ldraw/part_table.h"

namespace {

// Points a file's box takes from the sub-models it places rotated, beyond
// which a sub-model counts by its box: nesting that places a sub-model
// many times over at every level measures in bounded time.
constexpr uint32_t kPointsTakenApart = 1u << 20;

bool isUnitDeterminant(double d)
{
    return (d > 0.99 && d < 1.01) || (d > -1.01 && d < -0.99);
}

// Rows (a b c x), (d e f y), (g h i z) in double, so that a chain of
// placements rounds once per point.
struct Placement {
    double m[3][4];
};

Placement placementOf(const LineGeometry& g)
{
    const float position[3] = {g.row[3].x, g.row[3].y, g.row[3].z};
    Placement p;
    for (int i = 0; i < 3; ++i) {
        p.m[i][0] = g.row[i].x;
        p.m[i][1] = g.row[i].y;
        p.m[i][2] = g.row[i].z;
        p.m[i][3] = position[i];
    }
    return p;
}

// outer after inner.
Placement compose(const Placement& outer, const LineGeometry& inner)
{
    const Placement b = placementOf(inner);
    Placement p;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = j == 3 ? outer.m[i][3] : 0;
            for (int k = 0; k < 3; ++k)
                sum += outer.m[i][k] * b.m[k][j];
            p.m[i][j] = sum;
        }
    return p;
}

// A point of a sub-model taken apart.
Vec3 apply(const Placement& p, const Vec3& v)
{
    double out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = p.m[i][0] * v.x + p.m[i][1] * v.y + p.m[i][2] * v.z + p.m[i][3];
    return Vec3{float(out[0]), float(out[1]), float(out[2])};
}

// A corner of a box a file places, as files have always placed them: each
// sum starts from zero, which turns a negative zero positive.
Vec3 placedCorner(const Placement& p, const Vec3& v)
{
    double out[3];
    for (int i = 0; i < 3; ++i) {
        double sum = 0;
        sum += p.m[i][0] * v.x;
        sum += p.m[i][1] * v.y;
        sum += p.m[i][2] * v.z;
        sum += p.m[i][3];
        out[i] = sum;
    }
    return Vec3{float(out[0]), float(out[1]), float(out[2])};
}

// How a placement carries a box.
enum class BoxPlaced {
    Turned,   // a coordinate of a placed point follows two of the point's
    Aligned,  // each follows one at most: the corners span the box of what it holds
    Corners,  // and no two follow the same: the placed corners are a box's
};

BoxPlaced boxPlaced(const Placement& p)
{
    unsigned followed[3];  // the coordinates each one follows, as bits
    for (int i = 0; i < 3; ++i) {
        followed[i] = (p.m[i][0] != 0) | (p.m[i][1] != 0) << 1 | (p.m[i][2] != 0) << 2;
        if (followed[i] & (followed[i] - 1))
            return BoxPlaced::Turned;
    }
    const bool shared = followed[0] & followed[1] || (followed[0] | followed[1]) & followed[2];
    return shared ? BoxPlaced::Aligned : BoxPlaced::Corners;
}

// Corner k takes the maxima of the axes whose bits k sets (x 1, y 2, z 4).
std::array<Vec3, 8> cornersOf(const BoundingBox& box)
{
    std::array<Vec3, 8> corners;
    for (int k = 0; k < 8; ++k)
        corners[k] = {k & 1 ? box.max.x : box.min.x, k & 2 ? box.max.y : box.min.y, k & 4 ? box.max.z : box.min.z};
    return corners;
}

void takePoint(ModelExtent& extent, const Vec3& p)
{
    for (int k = 0; k < ModelExtent::kDirections; ++k) {
        const double* d = extent.directions[k];
        extent.least[k] = std::min(extent.least[k], float(d[0] * p.x + d[1] * p.y + d[2] * p.z));
    }
}

// Takes the corners of the box that first and last (both finite) span, as
// taking them one by one would; false, taking none, where it cannot tell.
// Each rounding keeps the order, so a product is least where each
// coordinate gives the least term. A least of zero is left to the corners,
// whose order decides its sign.
bool takeCorners(ModelExtent& extent, const Vec3& first, const Vec3& last)
{
    float least[ModelExtent::kDirections];
    for (int k = 0; k < ModelExtent::kDirections; ++k) {
        const double* d = extent.directions[k];
        least[k] = float(std::min(d[0] * first.x, d[0] * last.x) + std::min(d[1] * first.y, d[1] * last.y) +
                         std::min(d[2] * first.z, d[2] * last.z));
    }
    for (float l : least)
        if (l == 0 || !std::isfinite(l))
            return false;
    for (int k = 0; k < ModelExtent::kDirections; ++k)
        extent.least[k] = std::min(extent.least[k], least[k]);
    return true;
}

uint32_t saturatedSum(uint32_t a, uint32_t b)
{
    return b > std::numeric_limits<uint32_t>::max() - a ? std::numeric_limits<uint32_t>::max() : a + b;
}

// Points the part adds when it is taken apart.
uint32_t pointsOf(const PartEntry& part)
{
    return part.outline ? part.outline->pointCount : 8;
}

// The points of one file's box, to the box and to the extent. The extent
// takes every sub-model apart, down to its parts, so that the camera fits
// what is drawn; the box takes apart only what is placed rotated and keeps
// the corners of the rest, which span the same box.
class Measure {
public:
    Measure(PartEntry& entry, ModelExtent* extent)
        : entry_(entry), extent_(extent), measured_(extent && extent->measured)
    {
    }

    void point(const Vec3& p, bool toBox = true, bool toExtent = true)
    {
        if (toBox)
            extendBox(p, entry_.box);
        if (measured_ && toExtent)
            takePoint(*extent_, p);
    }

    void placed(const PartEntry& part, const LineGeometry& m)
    {
        const Placement placement = placementOf(m);
        const BoxPlaced placed = boxPlaced(placement);
        const bool aligned = placed != BoxPlaced::Turned;
        const bool takenApart =
            part.outline && (extent_ || !aligned) && part.outline->pointCount <= allowance_;
        if (takenApart) {
            allowance_ -= part.outline->pointCount;
            takeApart(*part.outline, placement, !aligned);
        }
        if (takenApart && !aligned)
            return;
        // As every file was measured before its sub-models were taken apart.
        const auto place = [&placement](const Vec3& corner) { return placedCorner(placement, corner); };
        if (aligned) {
            const Vec3 first = place(part.box.min);
            const Vec3 last = place(part.box.max);
            // Then each coordinate of every placed corner is computed from
            // one coordinate of the corner, bit for bit as for the first or
            // the last corner: those two span the box of all eight.
            if (isFinite(first) && isFinite(last)) {
                point(first, true, false);
                point(last, true, false);
                if (!takenApart)
                    cornersToExtent(part.box, placed, first, last, place);
                return;
            }
        }
        everyCorner(part.box, place, true, !takenApart);
    }

private:
    void takeApart(const DrawnOutline& outline, const Placement& placement, bool toBox)
    {
        takeLevel(outline, placement, toBox);
        while (!levels_.empty()) {
            const Level level = levels_.back();
            levels_.pop_back();
            takeLevel(*level.outline, level.placement, toBox);
        }
    }

    // One outline's points and parts; the outlines it places wait their turn.
    void takeLevel(const DrawnOutline& outline, const Placement& placement, bool toBox)
    {
        for (const Vec3& p : outline.points())
            point(apply(placement, p), toBox);
        for (const DrawnOutline::Placed& placed : outline.placed()) {
            const Placement inner = compose(placement, placed.m);
            if (placed.outline) {
                levels_.push_back({placed.outline, inner});
                continue;
            }
            const BoundingBox& box = placed.part->box;
            const auto place = [&inner](const Vec3& corner) { return apply(inner, corner); };
            if (toBox)
                everyCorner(box, place, true, true);
            else
                cornersToExtent(box, boxPlaced(inner), place(box.min), place(box.max), place);
        }
    }

    // The corners of a box to the extent, first and last placed already:
    // from those two alone where the placed corners are a box's. Where
    // neither is infinite or NaN, nor is any corner of the box, and a zero
    // placed times one of its coordinates is zero.
    template <class Place>
    void cornersToExtent(const BoundingBox& box, BoxPlaced placed, const Vec3& first, const Vec3& last,
                         const Place& place)
    {
        if (!measured_)
            return;
        if (placed == BoxPlaced::Corners && isFinite(first) && isFinite(last) && takeCorners(*extent_, first, last))
            return;
        everyCorner(box, place, false, true);
    }

    // Out of line: the shortcuts above are the common way.
    template <class Place>
    [[gnu::noinline]] void everyCorner(const BoundingBox& box, const Place& place, bool toBox, bool toExtent)
    {
        for (const Vec3& corner : cornersOf(box))
            point(place(corner), toBox, toExtent);
    }

    struct Level {
        const DrawnOutline* outline;
        Placement placement;
    };

    PartEntry& entry_;
    ModelExtent* extent_;
    const bool measured_;
    uint32_t allowance_ = kPointsTakenApart;
    std::vector<Level> levels_;  // takeApart's outlines to come, kept from one placement to the next
};

// A file of P or PARTS counts by its box wherever it is placed.
bool isSubModel(const PartEntry& entry)
{
    const PartEntry* file = &entry;
    while (file->internal && file->parent)
        file = file->parent;
    return !file->fromParts && !file->fromPrimitives;
}

// How an outline takes what a line places. A block goes with the file's
// lines: the first line to place it takes its outline, and without one the
// corners of its box.
enum class Taken { Placed, Block, Corners };

Taken takenBy(const PartEntry& part)
{
    if (!part.internal)
        return Taken::Placed;
    return part.outline ? Taken::Block : Taken::Corners;
}

// Room for what the lines add to the outline, made at once: a sub-model
// adds a few points and placements. A block's outline goes with the line
// that places it first, with room for its corners should another line place
// it again.
struct OutlineRoom {
    size_t points = 0;
    size_t placed = 0;
};

int verticesOf(const LineRecord& line)
{
    // A conditional line is never drawn, and bounds nothing.
    switch (line.type) {
    case 2:
        return 2;
    case 3:
        return 3;
    case 4:
        return 4;
    default:
        return 0;
    }
}

OutlineRoom roomFor(const PartEntry& entry)
{
    OutlineRoom room;
    for (const LineRecord& line : entry.lines) {
        if (line.type != 1) {
            room.points += size_t(verticesOf(line));
            continue;
        }
        if (line.part->empty)
            continue;
        switch (takenBy(*line.part)) {
        case Taken::Placed:
            ++room.placed;
            break;
        case Taken::Block:
            ++room.placed;
            room.points += 8;
            break;
        case Taken::Corners:
            room.points += 8;
            break;
        }
    }
    return room;
}

// The outline with its room for placements and points after it.
DrawnOutline* makeOutline(Arena& outlines, const OutlineRoom& room)
{
    using Placed = DrawnOutline::Placed;
    static_assert(std::is_trivially_destructible_v<DrawnOutline> && std::is_trivially_destructible_v<Placed>);
    static_assert(alignof(Placed) <= Arena::kAlignment && sizeof(DrawnOutline) % alignof(Placed) == 0);
    static_assert(alignof(Placed) >= alignof(Vec3) && sizeof(Placed) % alignof(Vec3) == 0);
    if (room.placed > UINT32_MAX || room.points > UINT32_MAX)
        throw std::bad_alloc();
    void* memory = outlines.allocate(sizeof(DrawnOutline) + room.placed * sizeof(Placed) + room.points * sizeof(Vec3));
    auto* outline = new (memory) DrawnOutline();
    outline->placedRoom = uint32_t(room.placed);
    return outline;
}

void addPlaced(DrawnOutline& outline, const DrawnOutline::Placed& placed)
{
    outline.placedBegin()[outline.placedSize++] = placed;
}

void addPoint(DrawnOutline& outline, const Vec3& point)
{
    outline.pointsBegin()[outline.pointsSize++] = point;
}

// What the file draws.
void addToOutline(DrawnOutline& outline, const LineRecord& line)
{
    PartEntry& part = *line.part;
    outline.pointCount = saturatedSum(outline.pointCount, pointsOf(part));
    switch (takenBy(part)) {
    case Taken::Placed:
        addPlaced(outline, {&part, part.outline, line.m});
        return;
    case Taken::Block:
        addPlaced(outline, {nullptr, std::exchange(part.outline, nullptr), line.m});
        return;
    case Taken::Corners:
        break;
    }
    const Placement placement = placementOf(line.m);
    for (const Vec3& corner : cornersOf(part.box))
        addPoint(outline, apply(placement, corner));
}

void addPointsToOutline(DrawnOutline& outline, const LineRecord& line, int vertices)
{
    for (int k = 0; k < vertices; ++k)
        addPoint(outline, line.m.row[k]);
    outline.pointCount = saturatedSum(outline.pointCount, uint32_t(vertices));
}

}  // namespace

void computeBox(PartEntry& entry, ModelExtent* extent, Arena* outlines)
{
    entry.box.min = {1e16f, 1e16f, 1e16f};
    entry.box.max = {-1e16f, -1e16f, -1e16f};
    entry.empty = true;
    DrawnOutline* outline = outlines && isSubModel(entry) ? makeOutline(*outlines, roomFor(entry)) : nullptr;
    Measure measure(entry, extent);
    for (LineRecord& line : entry.lines) {
        if (line.type == 1) {
            const PartEntry& part = *line.part;
            if (part.empty)
                continue;
            entry.empty = false;
            // A whole library part placed by a model or sub-model.
            if (part.fromParts && !entry.fromParts &&
                isUnitDeterminant(determinant3(line.m.row[0], line.m.row[1], line.m.row[2])))
                line.unitDeterminant = true;
            measure.placed(part, line.m);
            if (outline)
                addToOutline(*outline, line);
            continue;
        }
        int vertices = verticesOf(line);
        if (vertices == 0)
            continue;
        entry.empty = false;
        for (int k = 0; k < vertices; ++k)
            measure.point(line.m.row[k]);
        if (outline)
            addPointsToOutline(*outline, line, vertices);
    }
    entry.outline = outline;
}
