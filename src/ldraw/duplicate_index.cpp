#include "ldraw/duplicate_index.h"

#include <algorithm>
#include <utility>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "ldraw/part_table.h"

namespace {

// What makes two lines identical, in one canonical form: vertices that may
// come in any order are sorted, so identical lines have equal keys.
struct LineKey {
    const PartEntry* file;
    const std::string* name;  // type 1: the interned referenced name
    int type;
    float values[12];

    bool operator==(const LineKey& other) const
    {
        return file == other.file && name == other.name && type == other.type &&
               std::memcmp(values, other.values, sizeof values) == 0;
    }
};

struct LineKeyHash {
    size_t operator()(const LineKey& key) const
    {
        uint64_t h = 1469598103934665603u;
        auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211u; };
        mix(reinterpret_cast<uintptr_t>(key.file));
        mix(reinterpret_cast<uintptr_t>(key.name));
        mix(uint64_t(key.type));
        for (float v : key.values) {
            uint32_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            mix(bits);
        }
        return size_t(h ^ (h >> 29));
    }
};

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};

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

// False when the line can equal no line: not a line of type 1 to 5, or a NaN.
bool makeKey(const PartEntry& file, const LineRecord& line, const std::string* name, LineKey& key)
{
    key = LineKey{&file, name, line.type, {}};
    if (line.type == 1)
        return placementValues(line, key.values);
    if (line.type >= 2 && line.type <= 5)
        return vertexValues(line, key.values);
    return false;
}

}  // namespace

class DuplicateIndex {
public:
    // Each referenced name once, so that keys compare names by address.
    std::unordered_set<std::string, NameHash, std::equal_to<>> names;
    // How many stored lines have each key.
    std::unordered_map<LineKey, int, LineKeyHash> counts;
};

void DuplicateIndexDeleter::operator()(DuplicateIndex* index) const
{
    delete index;
}

DuplicateIndexPtr createDuplicateIndex()
{
    return DuplicateIndexPtr(new (std::nothrow) DuplicateIndex());
}

int countIdenticalLines(const DuplicateIndex& index, const PartEntry& file, const LineRecord& line,
                        std::string_view name)
{
    const std::string* interned = nullptr;
    if (line.type == 1) {
        auto found = index.names.find(name);
        if (found == index.names.end())
            return 0;
        interned = &*found;
    }
    LineKey key;
    if (!makeKey(file, line, interned, key))
        return 0;
    auto found = index.counts.find(key);
    return found == index.counts.end() ? 0 : found->second;
}

bool addStoredLine(DuplicateIndex& index, const PartEntry& file, const LineRecord& line, std::string_view name)
{
    try {
        const std::string* interned = nullptr;
        if (line.type == 1)
            interned = &*index.names.emplace(name).first;
        LineKey key;
        if (makeKey(file, line, interned, key))
            ++index.counts[key];
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
