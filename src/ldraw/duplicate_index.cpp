#include "ldraw/duplicate_index.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <string_view>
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
    std::string_view name;  // type 1: the referenced name
    uint64_t hash = 0;
};

uint64_t mix(uint64_t h)
{
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9u;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebu;
    return h ^ (h >> 31);
}

uint64_t mix(uint64_t h, uint64_t v)
{
    return mix(h ^ (v + 0x9e3779b97f4a7c15u + (h << 6) + (h >> 2)));
}

// -0.0 equals 0.0, so both get one form; a NaN equals nothing.
bool canonicalValue(float v, float& out)
{
    if (std::isnan(v))
        return false;
    out = v == 0.0f ? 0.0f : v;
    return true;
}

// The bits of a value with -0.0 as 0.0, which it equals; false for a NaN,
// which equals nothing.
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

bool pointHash(const Vec3& p, uint64_t& hash)
{
    uint32_t x, y, z;
    if (!canonicalBits(p.x, x) || !canonicalBits(p.y, y) || !canonicalBits(p.z, z))
        return false;
    hash = mix((uint64_t(x) << 32 | y) ^ (uint64_t(z) * 0xc2b2ae3d27d4eb4fu));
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

// False when the line can equal no line: not a line of type 1 to 5, or a NaN.
bool makeKey(const PartEntry& file, const LineRecord& line, std::string_view name, LineKey& key)
{
    if (line.type < 1 || line.type > 5)
        return false;
    uint64_t points[4];
    int count = line.type == 1 || line.type == 5 ? 4 : line.type;
    for (int i = 0; i < count; ++i)
        if (!pointHash(line.m.row[i], points[i]))
            return false;
    uint64_t h = mix(reinterpret_cast<uintptr_t>(&file), uint64_t(line.type));
    if (line.type == 1) {
        for (uint64_t point : points)
            h = mix(h, point);
        h = mix(h, std::hash<std::string_view>()(name));
    } else if (line.type == 5) {
        h = mix(mix(h, points[0] + points[1]), points[2] + points[3]);
    } else {
        uint64_t sum = 0;
        for (int i = 0; i < count; ++i)
            sum += points[i];
        h = mix(h, sum);
    }
    key = {&line, &file, line.type == 1 ? name : std::string_view(), h};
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
        return stored.part->name == key.name;
    }
    float a[12] = {}, b[12] = {};
    sortedVertices(line, a);
    sortedVertices(stored, b);
    return std::memcmp(a, b, sizeof a) == 0;
}

// Open addressing with linear probing, the table at most half full.
constexpr size_t kFirstSlots = 64;

}  // namespace

class DuplicateIndex {
public:
    bool contains(const LineKey& key) const;
    void insert(const LineKey& key, const LineRecord& stored);

private:
    struct Slot {
        const LineRecord* line = nullptr;  // null for a free slot
        const PartEntry* file = nullptr;
        uint64_t hash = 0;
    };

    // The slot of a line identical to key's, or the free slot where it goes.
    size_t findSlot(const LineKey& key) const;
    void grow();

    std::vector<Slot> slots_;
    size_t used_ = 0;
};

size_t DuplicateIndex::findSlot(const LineKey& key) const
{
    size_t mask = slots_.size() - 1;
    size_t i = size_t(key.hash) & mask;
    for (;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (!slot.line || (slot.hash == key.hash && slot.file == key.file && slot.line->type == key.line->type &&
                           sameLine(key, *slot.line)))
            return i;
    }
}

bool DuplicateIndex::contains(const LineKey& key) const
{
    return !slots_.empty() && slots_[findSlot(key)].line;
}

void DuplicateIndex::insert(const LineKey& key, const LineRecord& stored)
{
    if (2 * (used_ + 1) > slots_.size())
        grow();
    Slot& slot = slots_[findSlot(key)];
    if (!slot.line) {
        slot = {&stored, key.file, key.hash};
        ++used_;
    }
}

void DuplicateIndex::grow()
{
    std::vector<Slot> slots(std::max(kFirstSlots, 2 * slots_.size()));
    slots.swap(slots_);
    size_t mask = slots_.size() - 1;
    for (const Slot& slot : slots) {
        if (!slot.line)
            continue;
        size_t i = size_t(slot.hash) & mask;
        while (slots_[i].line)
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

bool hasIdenticalLine(const DuplicateIndex& index, const PartEntry& file, const LineRecord& line,
                      std::string_view name)
{
    LineKey key;
    return makeKey(file, line, name, key) && index.contains(key);
}

bool addStoredLine(DuplicateIndex& index, const PartEntry& file, const LineRecord& line, std::string_view name)
{
    try {
        LineKey key;
        if (makeKey(file, line, name, key))
            index.insert(key, line);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
