#include "ldraw/duplicate_index.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "ldraw/line_check.h"
#include "ldraw/part_table.h"

namespace {

uint64_t mix(uint64_t h)
{
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9u;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebu;
    return h ^ (h >> 31);
}

// -0.0 equals 0.0, so both get one form.
float canonicalValue(float v)
{
    return v == 0.0f ? 0.0f : v;
}

// The bits of a value with -0.0 as 0.0.
uint32_t valueBits(float v)
{
    const float canonical = v + 0.0f;  // -0.0 + 0.0 is 0.0
    uint32_t bits;
    std::memcpy(&bits, &canonical, sizeof bits);
    return bits;
}

// Spread well enough that sums of them rarely meet; the line's hash is mixed at the end.
uint64_t pointHash(const Vec3& p)
{
    uint64_t xy = (uint64_t(valueBits(p.x)) << 32 | valueBits(p.y)) * 0x9e3779b97f4a7c15u;
    return (xy ^ (xy >> 29)) + uint64_t(valueBits(p.z)) * 0xc2b2ae3d27d4eb4fu;
}

bool holdsNaN(const Vec3& p)
{
    return (int(std::isnan(p.x)) | int(std::isnan(p.y)) | int(std::isnan(p.z))) != 0;  // no branch a value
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
// identical lines without a NaN have equal values.
void sortedVertices(const LineRecord& line, float* values)
{
    Point points[4] = {};
    int count = line.type == 5 ? 4 : line.type;
    for (int i = 0; i < count; ++i) {
        const Vec3& row = line.m.row[i];
        points[i] = {canonicalValue(row.x), canonicalValue(row.y), canonicalValue(row.z)};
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
// line: not a line of type 1 to 5.
bool hashLine(const PartEntry& file, const LineRecord& line, uint64_t& hash)
{
    if (line.type < 1 || line.type > 5)
        return false;
    const Vec3* p = line.m.row;
    const int count = line.type == 1 || line.type == 5 ? 4 : line.type;
    uint64_t h = reinterpret_cast<uintptr_t>(&file) * 0xff51afd7ed558ccdu + uint64_t(line.type);
    if (line.type == 1) {
        for (int i = 0; i < 4; ++i)
            h = (h ^ pointHash(p[i])) * 0x9e3779b97f4a7c15u;
        h ^= mix(line.name);
    } else if (line.type == 5) {
        h = ((h ^ (pointHash(p[0]) + pointHash(p[1]))) * 0x9e3779b97f4a7c15u) ^ (pointHash(p[2]) + pointHash(p[3]));
    } else {
        for (int i = 0; i < count; ++i)
            h += pointHash(p[i]);
    }
    hash = mix(h);
    return true;
}

// A line's vertex holds a NaN.
bool holdsNaN(const LineRecord& line)
{
    const int count = line.type == 1 || line.type == 5 ? 4 : line.type;
    bool nan = false;
    for (int i = 0; i < count; ++i)
        nan |= holdsNaN(line.m.row[i]);
    return nan;
}

// stored: a line of line's file and type with its hash. Out of line: the
// probes that call it rarely do.
[[gnu::noinline]] bool sameLine(const LineRecord& line, const LineRecord& stored)
{
    if (line.type == 1) {
        for (int i = 0; i < 4; ++i)
            if (!sameVertex(line.m.row[i], stored.m.row[i]))
                return false;
        return stored.name == line.name;
    }
    // A NaN equals nothing, though its bits may.
    if (holdsNaN(line) || holdsNaN(stored))
        return false;
    float a[12] = {}, b[12] = {};
    sortedVertices(line, a);
    sortedVertices(stored, b);
    return std::memcmp(a, b, sizeof a) == 0;
}

// Open addressing in groups of eight slots, probed a group at a time: a
// group's eight control bytes are tested together, so that whether a slot
// is free costs no branch that the data decides. The table is at most half
// full. Each physical file begins with a small part of the table, so that
// the table of a typical file stays within the caches.
constexpr size_t kGroup = 8;
constexpr size_t kFirstSlots = 64;
// The room a large file took is given back: it would stay taken for the
// rest of the run.
constexpr size_t kKeptSlots = 16384;

constexpr uint64_t kLowBits = 0x0101010101010101u;
constexpr uint64_t kHighBits = 0x8080808080808080u;

// The control byte of a slot that holds a line of this hash; a free slot's is 0.
uint8_t controlOf(uint64_t hash)
{
    return uint8_t(0x80 | (hash >> 57));
}

// The eight control bytes at first, the first in the low byte.
uint64_t groupAt(const uint8_t* first)
{
    uint64_t group;
    std::memcpy(&group, first, sizeof group);
    if constexpr (std::endian::native == std::endian::big)
        group = __builtin_bswap64(group);
    return group;
}

// The high bit of each byte of the group that is free.
uint64_t freeBytes(uint64_t group)
{
    return ~group & kHighBits;
}

// The high bit of each byte of the group that holds control; a few bytes
// next to those may be marked too, never a free one.
uint64_t bytesLike(uint64_t group, uint8_t control)
{
    const uint64_t differences = group ^ (kLowBits * control);
    return (differences - kLowBits) & ~differences & kHighBits;
}

// The byte of the lowest mark.
size_t firstMarked(uint64_t marks)
{
    return size_t(std::countr_zero(marks)) / 8;
}

}  // namespace

class DuplicateIndex {
public:
    // Adds line, unless an identical line of file is there: true then.
    bool add(const PartEntry& file, const LineRecord& line);
    void clear();

private:
    // The lines stored, in the order they came.
    struct Stored {
        LineRecord line;
        const PartEntry* file;
    };

    // The slot of a line of file identical to line, or the free slot where it goes.
    size_t findSlot(const PartEntry& file, const LineRecord& line, uint64_t hash) const;
    // The first group of hash's probe.
    size_t homeGroup(uint64_t hash) const { return size_t(hash) & (used_ / kGroup - 1); }
    size_t nextGroup(size_t group) const { return (group + 1) & (used_ / kGroup - 1); }
    bool isFree(size_t slot) const { return control_[slot] == 0; }
    void grow();

    // By slot: its control byte, and the place of its line in stored_.
    std::vector<uint8_t> control_;
    std::vector<uint32_t> storedAt_;
    size_t used_ = 0;  // the slots in use, from the first on: a power of two
    std::vector<Stored> stored_;
    std::vector<uint64_t> hashes_;  // of stored_: the table grows without reading the lines
};

// A line goes into the first free slot of its probe, and no line leaves
// before the table is emptied: a probe ends at the first group with a free
// slot.
size_t DuplicateIndex::findSlot(const PartEntry& file, const LineRecord& line, uint64_t hash) const
{
    const uint8_t control = controlOf(hash);
    for (size_t group = homeGroup(hash);; group = nextGroup(group)) {
        const size_t first = group * kGroup;
        const uint64_t bytes = groupAt(&control_[first]);
        for (uint64_t like = bytesLike(bytes, control); like != 0; like &= like - 1) {
            const size_t slot = first + firstMarked(like);
            const uint32_t k = storedAt_[slot];
            const Stored& stored = stored_[k];
            if (hashes_[k] == hash && stored.file == &file && stored.line.type == line.type &&
                sameLine(line, stored.line))
                return slot;
        }
        if (const uint64_t free = freeBytes(bytes))
            return first + firstMarked(free);
    }
}

bool DuplicateIndex::add(const PartEntry& file, const LineRecord& line)
{
    uint64_t hash;
    if (!hashLine(file, line, hash))
        return false;
    if (2 * (stored_.size() + 1) > used_)
        grow();
    const size_t slot = findSlot(file, line, hash);
    if (!isFree(slot))
        return true;
    // grow made the room: neither throws
    stored_.push_back({line, &file});
    hashes_.push_back(hash);
    control_[slot] = controlOf(hash);
    storedAt_[slot] = uint32_t(stored_.size() - 1);
    return false;
}

void DuplicateIndex::clear()
{
    stored_.clear();
    hashes_.clear();
    if (control_.size() > kKeptSlots) {
        std::vector<uint8_t>().swap(control_);
        std::vector<uint32_t>().swap(storedAt_);
        std::vector<Stored>().swap(stored_);
        std::vector<uint64_t>().swap(hashes_);
    }
    used_ = std::min(kFirstSlots, control_.size());
    std::fill_n(control_.begin(), used_, uint8_t(0));
}

// The lines stored go again into twice the slots.
void DuplicateIndex::grow()
{
    const size_t slots = std::max(kFirstSlots, 2 * used_);
    if (control_.size() < slots) {
        // control_ last: its size tells that both have the room.
        storedAt_.resize(slots);
        control_.resize(slots);
    }
    stored_.reserve(slots / 2);
    hashes_.reserve(slots / 2);
    used_ = slots;
    std::fill_n(control_.begin(), used_, uint8_t(0));
    for (size_t k = 0; k < hashes_.size(); ++k) {
        const uint64_t hash = hashes_[k];
        size_t group = homeGroup(hash);
        uint64_t free;
        while ((free = freeBytes(groupAt(&control_[group * kGroup]))) == 0)
            group = nextGroup(group);
        const size_t slot = group * kGroup + firstMarked(free);
        control_[slot] = controlOf(hash);
        storedAt_[slot] = uint32_t(k);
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

LineAdded addStoredLine(DuplicateIndex& index, const PartEntry& file, const LineRecord& line)
{
    try {
        return index.add(file, line) ? LineAdded::Identical : LineAdded::Added;
    } catch (const std::bad_alloc&) {
        return LineAdded::OutOfMemory;
    }
}
