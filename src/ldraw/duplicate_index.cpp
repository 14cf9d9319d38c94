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
    const Vec3* p = line.m.row;
    const int count = line.type == 1 || line.type == 5 ? 4 : line.type;
    bool nan = false;
    for (int i = 0; i < count; ++i)
        nan |= holdsNaN(p[i]);
    if (nan)
        return false;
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

// stored: a line of line's file and type with its hash.
bool sameLine(const LineRecord& line, const LineRecord& stored)
{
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

// Open addressing with linear probing, the table at most half full. Each
// physical file begins with a small part of the table, so that the table of
// a typical file stays within the caches.
constexpr size_t kFirstSlots = 64;
// The room a large file took is given back: it would stay taken for the
// rest of the run.
constexpr size_t kKeptSlots = 16384;

}  // namespace

class DuplicateIndex {
public:
    bool contains(const PartEntry& file, const LineRecord& line) const;
    void insert(const PartEntry& file, const LineRecord& stored);
    void clear();

private:
    // The lines stored, in the order they came.
    struct Stored {
        LineRecord line;
        const PartEntry* file;
    };
    // Slots of another generation are free, so that emptying the table takes
    // no time.
    struct Slot {
        uint32_t tag;  // the hash's high half
        uint32_t generation;
        uint32_t stored;
    };

    static constexpr size_t kUnknown = size_t(-1);
    // The last line looked at: a line checked and then stored is hashed and
    // looked for once.
    struct Looked {
        bool valid = false;
        bool hashable = false;
        const PartEntry* file = nullptr;
        int16_t type = 0;
        LineGeometry m;
        uint32_t name = 0;
        uint64_t hash = 0;
        // The slot of a line identical to it, or the free slot where it goes;
        // kUnknown until it is looked for, and again after the table grows.
        size_t slot = kUnknown;
    };

    // The memory of the last line, made for line.
    const Looked& look(const PartEntry& file, const LineRecord& line) const;
    // The slot of a line identical to the one looked at, or the free slot where it goes.
    size_t findSlot(const LineRecord& line) const;
    bool isFree(const Slot& slot) const { return slot.generation != generation_; }
    // Frees every slot.
    void newGeneration();
    void grow();

    std::vector<Slot> slots_;
    size_t used_ = 0;  // the slots in use, from the first on: a power of two
    std::vector<Stored> stored_;
    std::vector<uint64_t> hashes_;  // of stored_: the table grows without reading the lines
    uint32_t generation_ = 1;
    mutable Looked last_;
};

const DuplicateIndex::Looked& DuplicateIndex::look(const PartEntry& file, const LineRecord& line) const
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
        last_.slot = kUnknown;
    }
    if (last_.hashable && last_.slot == kUnknown && used_ != 0)
        last_.slot = findSlot(line);
    return last_;
}

size_t DuplicateIndex::findSlot(const LineRecord& line) const
{
    const uint64_t hash = last_.hash;
    size_t mask = used_ - 1;
    uint32_t tag = uint32_t(hash >> 32);
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (isFree(slot))
            return i;
        if (slot.tag == tag) {
            const Stored& stored = stored_[slot.stored];
            if (hashes_[slot.stored] == hash && stored.file == last_.file && stored.line.type == line.type &&
                sameLine(line, stored.line))
                return i;
        }
    }
}

bool DuplicateIndex::contains(const PartEntry& file, const LineRecord& line) const
{
    const Looked& looked = look(file, line);
    return looked.slot != kUnknown && !isFree(slots_[looked.slot]);
}

void DuplicateIndex::insert(const PartEntry& file, const LineRecord& stored)
{
    if (!look(file, stored).hashable)
        return;
    if (2 * (stored_.size() + 1) > used_) {
        grow();
        look(file, stored);
    }
    Slot& slot = slots_[last_.slot];
    if (isFree(slot)) {
        // grow made the room: neither throws
        stored_.push_back({stored, &file});
        hashes_.push_back(last_.hash);
        slot = {uint32_t(last_.hash >> 32), generation_, uint32_t(stored_.size() - 1)};
    }
}

void DuplicateIndex::clear()
{
    last_.valid = false;
    stored_.clear();
    hashes_.clear();
    if (slots_.size() > kKeptSlots) {
        std::vector<Slot>().swap(slots_);
        std::vector<Stored>().swap(stored_);
        std::vector<uint64_t>().swap(hashes_);
    }
    used_ = std::min(kFirstSlots, slots_.size());
    newGeneration();
}

void DuplicateIndex::newGeneration()
{
    if (++generation_ == 0) {
        // After four billion, a slot's generation could come round again.
        std::fill(slots_.begin(), slots_.end(), Slot{0, 0, 0});
        generation_ = 1;
    }
}

// The lines stored go again into twice the slots.
void DuplicateIndex::grow()
{
    used_ = std::max(kFirstSlots, 2 * used_);
    if (slots_.size() < used_)
        slots_.assign(used_, Slot{0, 0, 0});  // every line goes in again: nothing to copy
    stored_.reserve(used_ / 2);
    hashes_.reserve(used_ / 2);
    newGeneration();
    size_t mask = used_ - 1;
    for (size_t k = 0; k < hashes_.size(); ++k) {
        size_t i = size_t(hashes_[k]) & mask;
        while (!isFree(slots_[i]))
            i = (i + 1) & mask;
        slots_[i] = {uint32_t(hashes_[k] >> 32), generation_, uint32_t(k)};
    }
    last_.slot = kUnknown;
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
    return index.contains(file, line);
}

bool addStoredLine(DuplicateIndex& index, const PartEntry& file, const LineRecord& line)
{
    try {
        index.insert(file, line);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
