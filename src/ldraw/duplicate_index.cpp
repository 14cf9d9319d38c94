#include "ldraw/duplicate_index.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "ldraw/line_check.h"
#include "ldraw/part_table.h"

namespace {

// What a line is compared by: its file, type and name, and a hash of its
// values that the order of interchangeable vertices does not change.
struct LineKey {
    const LineRecord* line = nullptr;
    const PartEntry* file = nullptr;
    uint64_t hash = 0;
};

uint64_t mix(uint64_t h)
{
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9u;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebu;
    return h ^ (h >> 31);
}

// -0.0 equals 0.0, so both get one form; a NaN equals nothing.
bool canonicalValue(float v, float& out)
{
    if (std::isnan(v))
        return false;
    out = v == 0.0f ? 0.0f : v;
    return true;
}

// The bits of a value with -0.0 as 0.0; false for a NaN.
bool canonicalBits(float v, uint32_t& bits)
{
    std::memcpy(&bits, &v, sizeof bits);
    uint32_t magnitude = bits & 0x7fffffffu;
    if (magnitude > 0x7f800000u)
        return false;
    if (magnitude == 0)
        bits = 0;
    return true;
}

// Spread well enough that sums of them rarely meet; the line's hash is mixed at the end.
bool pointHash(const Vec3& p, uint64_t& hash)
{
    uint32_t x, y, z;
    if (!canonicalBits(p.x, x) || !canonicalBits(p.y, y) || !canonicalBits(p.z, z))
        return false;
    uint64_t xy = (uint64_t(x) << 32 | y) * 0x9e3779b97f4a7c15u;
    hash = (xy ^ (xy >> 29)) + uint64_t(z) * 0xc2b2ae3d27d4eb4fu;
    return true;
}

using Point = std::array<float, 3>;

void sortPoints(Point* first, int count)
{
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && first[j] < first[j - 1]; --j)
            std::swap(first[j], first[j - 1]);
}

// The vertices of a line, those whose order does not count sorted among
// themselves (type 5: the end points, and the control points), so that
// identical lines have equal values.
void sortedVertices(const LineRecord& line, float* values)
{
    Point points[4] = {};
    int count = line.type == 5 ? 4 : line.type;
    for (int i = 0; i < count; ++i) {
        const Vec3& row = line.m.row[i];
        canonicalValue(row.x, points[i][0]);
        canonicalValue(row.y, points[i][1]);
        canonicalValue(row.z, points[i][2]);
    }
    if (line.type == 5) {
        sortPoints(points, 2);
        sortPoints(points + 2, 2);
    } else {
        sortPoints(points, count);
    }
    for (int i = 0; i < count; ++i)
        std::copy(points[i].begin(), points[i].end(), values + 3 * i);
}

// The hash of a line whose key it is, and false when the line can equal no
// line: not a line of type 1 to 5, or a NaN.
bool hashLine(const PartEntry& file, const LineRecord& line, uint64_t& hash)
{
    if (line.type < 1 || line.type > 5)
        return false;
    uint64_t points[4];
    int count = line.type == 1 || line.type == 5 ? 4 : line.type;
    for (int i = 0; i < count; ++i)
        if (!pointHash(line.m.row[i], points[i]))
            return false;
    uint64_t h = reinterpret_cast<uintptr_t>(&file) * 0xff51afd7ed558ccdu + uint64_t(line.type);
    if (line.type == 1) {
        for (uint64_t point : points)
            h = (h ^ point) * 0x9e3779b97f4a7c15u;
        h ^= mix(line.name);
    } else if (line.type == 5) {
        h = ((h ^ (points[0] + points[1])) * 0x9e3779b97f4a7c15u) ^ (points[2] + points[3]);
    } else {
        for (int i = 0; i < count; ++i)
            h += points[i];
    }
    hash = mix(h);
    return true;
}

// stored: a line of the key's file and type with the key's hash.
bool sameLine(const LineKey& key, const LineRecord& stored)
{
    const LineRecord& line = *key.line;
    if (line.type == 1) {
        for (int i = 0; i < 4; ++i)
            if (!sameVertex(line.m.row[i], stored.m.row[i]))
                return false;
        return stored.name == line.name;
    }
    float a[12] = {}, b[12] = {};
    sortedVertices(line, a);
    sortedVertices(stored, b);
    return std::memcmp(a, b, sizeof a) == 0;
}

// Open addressing with linear probing, the table at most half full.
constexpr size_t kFirstSlots = 64;
constexpr size_t kKeptSlots = 4096;

}  // namespace

class DuplicateIndex {
public:
    bool contains(const LineKey& key) const;
    void insert(const LineKey& key, const LineRecord& stored);
    void clear();

    // The hash of a line as hashLine gives it, kept for the last line so that
    // a line checked and then stored is hashed once.
    bool hashOf(const PartEntry& file, const LineRecord& line, uint64_t& hash) const;

private:
    // The lines stored, in the order they came.
    struct Stored {
        const LineRecord* line;
        const PartEntry* file;
        uint64_t hash;
    };
    // Small, so that the table of a file of thousands of lines stays within
    // the caches; slots of another generation are free, so that clearing
    // takes no time.
    struct Slot {
        uint32_t tag;  // the hash's high half
        uint32_t generation;
        uint32_t stored;
    };

    // The slot of a line identical to key's, or the free slot where it goes.
    size_t findSlot(const LineKey& key) const;
    bool isFree(const Slot& slot) const { return slot.generation != generation_; }
    void grow();

    std::vector<Slot> slots_;
    std::vector<Stored> stored_;
    uint32_t generation_ = 1;

    // The last line hashed, and its hash.
    struct Hashed {
        bool valid = false;
        bool hashable = false;
        const PartEntry* file = nullptr;
        int16_t type = 0;
        LineGeometry m;
        uint32_t name = 0;
        uint64_t hash = 0;
    };
    mutable Hashed last_;
};

bool DuplicateIndex::hashOf(const PartEntry& file, const LineRecord& line, uint64_t& hash) const
{
    const uint32_t placed = line.type == 1 ? line.name : 0;
    if (!last_.valid || last_.file != &file || last_.type != line.type ||
        std::memcmp(&last_.m, &line.m, sizeof line.m) != 0 || last_.name != placed) {
        last_.hashable = hashLine(file, line, last_.hash);
        last_.file = &file;
        last_.type = line.type;
        last_.m = line.m;
        last_.name = placed;
        last_.valid = true;
    }
    hash = last_.hash;
    return last_.hashable;
}

size_t DuplicateIndex::findSlot(const LineKey& key) const
{
    size_t mask = slots_.size() - 1;
    uint32_t tag = uint32_t(key.hash >> 32);
    for (size_t i = size_t(key.hash) & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (isFree(slot))
            return i;
        if (slot.tag == tag) {
            const Stored& stored = stored_[slot.stored];
            if (stored.hash == key.hash && stored.file == key.file && stored.line->type == key.line->type &&
                sameLine(key, *stored.line))
                return i;
        }
    }
}

bool DuplicateIndex::contains(const LineKey& key) const
{
    return !slots_.empty() && !isFree(slots_[findSlot(key)]);
}

void DuplicateIndex::insert(const LineKey& key, const LineRecord& stored)
{
    if (2 * (stored_.size() + 1) > slots_.size())
        grow();
    Slot& slot = slots_[findSlot(key)];
    if (isFree(slot)) {
        stored_.push_back({&stored, key.file, key.hash});
        slot = {uint32_t(key.hash >> 32), generation_, uint32_t(stored_.size() - 1)};
    }
}

void DuplicateIndex::clear()
{
    last_.valid = false;
    // The room a large file took would scatter a small file's lines over
    // more memory than the caches hold.
    if (slots_.size() > kKeptSlots) {
        std::vector<Slot>().swap(slots_);
        std::vector<Stored>().swap(stored_);
        return;
    }
    stored_.clear();
    if (++generation_ == 0) {
        // After four billion files, a slot's generation could come round again.
        std::fill(slots_.begin(), slots_.end(), Slot{0, 0, 0});
        generation_ = 1;
    }
}

void DuplicateIndex::grow()
{
    stored_.reserve(std::max(kFirstSlots, 2 * slots_.size()) / 2);
    std::vector<Slot> slots(std::max(kFirstSlots, 2 * slots_.size()), Slot{0, 0, 0});
    slots.swap(slots_);
    size_t mask = slots_.size() - 1;
    for (const Slot& slot : slots) {
        if (isFree(slot))
            continue;
        size_t i = size_t(stored_[slot.stored].hash) & mask;
        while (!isFree(slots_[i]))
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

void DuplicateIndexDeleter::operator()(DuplicateIndex* index) const
{
    delete index;
}

DuplicateIndexPtr createDuplicateIndex()
{
    return DuplicateIndexPtr(new (std::nothrow) DuplicateIndex());
}

void clearDuplicateIndex(DuplicateIndex& index)
{
    index.clear();
}

bool hasIdenticalLine(const DuplicateIndex& index, const PartEntry& file, const LineRecord& line)
{
    uint64_t hash;
    if (!index.hashOf(file, line, hash))
        return false;
    return index.contains(LineKey{&line, &file, hash});
}

bool addStoredLine(DuplicateIndex& index, const PartEntry& file, const LineRecord& line)
{
    try {
        uint64_t hash;
        if (index.hashOf(file, line, hash))
            index.insert(LineKey{&line, &file, hash}, line);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
