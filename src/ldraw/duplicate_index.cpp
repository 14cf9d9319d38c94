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

#include "ldraw/part_table.h"

namespace {

// What makes two lines identical, in one canonical form: vertices that may
// come in any order are sorted, so identical lines have equal keys, and equal
// keys have equal bytes.
struct LineKey {
    float values[12];
    const PartEntry* file;
    uint32_t name;  // type 1: the number of the referenced name
    int32_t type;   // 0 in a free slot
};
static_assert(sizeof(LineKey) == 64);  // no padding bytes to compare

bool sameKey(const LineKey& a, const LineKey& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

uint64_t mix(uint64_t h, uint64_t v)
{
    h = (h ^ v) * 0x9e3779b97f4a7c15u;
    return h ^ (h >> 29);
}

size_t hashKey(const LineKey& key)
{
    uint64_t words[8];
    std::memcpy(words, &key, sizeof words);
    uint64_t h = 0;
    for (uint64_t word : words)
        h = mix(h, word);
    return size_t(h);
}

using Point = std::array<float, 3>;

// -0.0 equals 0.0, so both get one form; a NaN equals nothing.
bool canonicalValue(float v, float& out)
{
    if (std::isnan(v))
        return false;
    out = v == 0.0f ? 0.0f : v;
    return true;
}

void sortPoints(Point* first, int count)
{
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && first[j] < first[j - 1]; --j)
            std::swap(first[j], first[j - 1]);
}

// The vertices of a line in its key: those whose order does not count are
// sorted among themselves (type 5: the end points, and the control points).
bool vertexValues(const LineRecord& line, float* values)
{
    Point points[4] = {};
    int count = line.type == 5 ? 4 : line.type;
    for (int i = 0; i < count; ++i) {
        const Vec3& row = line.m.row[i];
        if (!canonicalValue(row.x, points[i][0]) || !canonicalValue(row.y, points[i][1]) ||
            !canonicalValue(row.z, points[i][2]))
            return false;
    }
    if (line.type == 5) {
        sortPoints(points, 2);
        sortPoints(points + 2, 2);
    } else {
        sortPoints(points, count);
    }
    for (int i = 0; i < count; ++i)
        std::copy(points[i].begin(), points[i].end(), values + 3 * i);
    return true;
}

// The placement's rows and its position.
bool placementValues(const LineRecord& line, float* values)
{
    for (int i = 0; i < 4; ++i) {
        const Vec3& row = line.m.row[i];
        if (!canonicalValue(row.x, values[3 * i]) || !canonicalValue(row.y, values[3 * i + 1]) ||
            !canonicalValue(row.z, values[3 * i + 2]))
            return false;
    }
    return true;
}

// Open addressing with linear probing, the tables at most half full.
constexpr size_t kFirstSlots = 64;

}  // namespace

class DuplicateIndex {
public:
    // The number of a referenced name, from 1 on; 0 when it is not there.
    uint32_t findName(std::string_view name) const;
    uint32_t addName(std::string_view name);
    bool contains(const LineKey& key) const;
    void insert(const LineKey& key);

private:
    size_t findSlot(const LineKey& key) const;
    void growKeys();
    void growNames();

    std::vector<LineKey> keys_;
    size_t keyCount_ = 0;
    std::vector<std::string> names_;
    std::vector<uint32_t> nameSlots_;  // a name's number, 0 for a free slot
};

uint32_t DuplicateIndex::findName(std::string_view name) const
{
    if (nameSlots_.empty())
        return 0;
    size_t mask = nameSlots_.size() - 1;
    size_t i = std::hash<std::string_view>()(name) & mask;
    while (nameSlots_[i] != 0 && names_[nameSlots_[i] - 1] != name)
        i = (i + 1) & mask;
    return nameSlots_[i];
}

uint32_t DuplicateIndex::addName(std::string_view name)
{
    if (uint32_t number = findName(name))
        return number;
    if (2 * (names_.size() + 1) > nameSlots_.size())
        growNames();
    names_.emplace_back(name);
    size_t mask = nameSlots_.size() - 1;
    size_t i = std::hash<std::string_view>()(name) & mask;
    while (nameSlots_[i] != 0)
        i = (i + 1) & mask;
    nameSlots_[i] = uint32_t(names_.size());
    return nameSlots_[i];
}

void DuplicateIndex::growNames()
{
    std::vector<uint32_t> slots(std::max(kFirstSlots, 2 * nameSlots_.size()), 0);
    size_t mask = slots.size() - 1;
    for (uint32_t number = 1; number <= names_.size(); ++number) {
        size_t i = std::hash<std::string_view>()(names_[number - 1]) & mask;
        while (slots[i] != 0)
            i = (i + 1) & mask;
        slots[i] = number;
    }
    nameSlots_.swap(slots);
}

size_t DuplicateIndex::findSlot(const LineKey& key) const
{
    size_t mask = keys_.size() - 1;
    size_t i = hashKey(key) & mask;
    while (keys_[i].type != 0 && !sameKey(keys_[i], key))
        i = (i + 1) & mask;
    return i;
}

bool DuplicateIndex::contains(const LineKey& key) const
{
    return !keys_.empty() && keys_[findSlot(key)].type != 0;
}

void DuplicateIndex::insert(const LineKey& key)
{
    if (2 * (keyCount_ + 1) > keys_.size())
        growKeys();
    LineKey& slot = keys_[findSlot(key)];
    if (slot.type == 0) {
        slot = key;
        ++keyCount_;
    }
}

void DuplicateIndex::growKeys()
{
    std::vector<LineKey> keys(std::max(kFirstSlots, 2 * keys_.size()), LineKey{});
    keys.swap(keys_);
    for (const LineKey& key : keys)
        if (key.type != 0)
            keys_[findSlot(key)] = key;
}

namespace {

// False when the line can equal no line: not a line of type 1 to 5, or a NaN.
bool makeKey(const PartEntry& file, const LineRecord& line, uint32_t name, LineKey& key)
{
    key = LineKey{{}, &file, name, line.type};
    if (line.type == 1)
        return placementValues(line, key.values);
    if (line.type >= 2 && line.type <= 5)
        return vertexValues(line, key.values);
    return false;
}

}  // namespace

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
    uint32_t number = 0;
    if (line.type == 1) {
        number = index.findName(name);
        if (number == 0)
            return false;  // no stored line places that name
    }
    LineKey key;
    return makeKey(file, line, number, key) && index.contains(key);
}

bool addStoredLine(DuplicateIndex& index, const PartEntry& file, const LineRecord& line, std::string_view name)
{
    try {
        uint32_t number = line.type == 1 ? index.addName(name) : 0;
        LineKey key;
        if (makeKey(file, line, number, key))
            index.insert(key);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
