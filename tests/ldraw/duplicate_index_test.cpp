#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ldraw/duplicate_index.h"
#include "ldraw/line_check.h"
#include "ldraw/part_table.h"

namespace {

struct StoredLine {
    const PartEntry* file;
    LineRecord line;
    std::string name;
};

bool samePair(const Vec3* a, const Vec3* b)
{
    return (sameVertex(a[0], b[0]) && sameVertex(a[1], b[1])) || (sameVertex(a[0], b[1]) && sameVertex(a[1], b[0]));
}

// Every vertex of one line matches a distinct vertex of the other.
bool sameVertexSet(const Vec3* a, const Vec3* b, int count)
{
    int order[4] = {0, 1, 2, 3};
    do {
        bool all = true;
        for (int i = 0; i < count; ++i)
            all = all && sameVertex(a[i], b[order[i]]);
        if (all)
            return true;
    } while (std::next_permutation(order, order + count));
    return false;
}

// The comparison with one earlier line, as the pairwise scan makes it.
bool identical(const StoredLine& earlier, const PartEntry& file, const LineRecord& line, const std::string& name)
{
    if (earlier.file != &file || earlier.line.type != line.type)
        return false;
    const Vec3* a = line.m.row;
    const Vec3* b = earlier.line.m.row;
    switch (line.type) {
    case 1:
        return sameVertex(a[0], b[0]) && sameVertex(a[1], b[1]) && sameVertex(a[2], b[2]) &&
               sameVertex(a[3], b[3]) && earlier.name == name;
    case 2: return samePair(a, b);
    case 3: return sameVertexSet(a, b, 3);
    case 4: return sameVertexSet(a, b, 4);
    case 5: return samePair(a, b) && samePair(a + 2, b + 2);
    default: return false;
    }
}

class LineSource {
public:
    explicit LineSource(const PartEntry* files) : files_(files) {}

    StoredLine next(const std::vector<StoredLine>& stored)
    {
        StoredLine line = stored.empty() || pick(2) == 0 ? fresh() : variant(stored[size_t(pick(int(stored.size())))]);
        line.line.color = pick(3) == 0 ? 16 : 4;
        return line;
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    float value()
    {
        static const float values[] = {0.0f, -0.0f, 1.0f, 2.0f};
        return pick(200) == 0 ? std::nanf("") : values[pick(4)];
    }

    // Mostly two names, and enough others for the names to need room.
    StoredLine fresh()
    {
        static const char* const names[] = {"a.dat", "b.dat"};
        std::string name = pick(4) == 0 ? "n" + std::to_string(pick(300)) + ".dat" : names[pick(2)];
        StoredLine line{&files_[pick(2)], LineRecord(), name};
        line.line.type = int16_t(1 + pick(5));
        for (Vec3& row : line.line.m.row)
            row = {value(), value(), value()};
        name_(line);
        return line;
    }

    // An earlier line with its rows shuffled, zeros of either sign, and at
    // times another file or name.
    StoredLine variant(StoredLine line)
    {
        Vec3* rows = line.line.m.row;
        int count = line.line.type == 1 ? 0 : line.line.type == 5 ? 4 : line.line.type;
        if (pick(4) != 0)
            std::shuffle(rows, rows + count, random_);
        for (Vec3& row : line.line.m.row)
            if (row.x == 0 && pick(2) == 0)
                row.x = -row.x;
        if (pick(10) == 0)
            line.file = &files_[pick(2)];
        if (pick(10) == 0)
            line.name = line.name == "a.dat" ? "b.dat" : "a.dat";
        name_(line);
        return line;
    }

    // A placement names its part by the number of the name, as in a read.
    void name_(StoredLine& line)
    {
        if (line.line.type == 1)
            line.line.name = numbers_.emplace(line.name, uint32_t(numbers_.size())).first->second;
    }

    const PartEntry* files_;
    std::map<std::string, uint32_t> numbers_;
    std::mt19937 random_{880};
};

TEST(DuplicateIndex, FindsWhatThePairwiseScanFinds)
{
    PartEntry files[2];
    DuplicateIndexPtr index = createDuplicateIndex();
    ASSERT_NE(index, nullptr);
    LineSource source(files);
    std::vector<StoredLine> stored;
    int found = 0;
    for (int i = 0; i < 3000; ++i) {
        StoredLine line = source.next(stored);
        bool expected = false;
        for (const StoredLine& earlier : stored)
            expected = expected || identical(earlier, *line.file, line.line, line.name);
        // The index keeps its own copy: the record added goes away.
        ASSERT_EQ(addStoredLine(*index, *line.file, line.line), expected ? LineAdded::Identical : LineAdded::Added)
            << "line " << i << " of type " << line.line.type;
        found += expected;
        stored.push_back(line);
    }
    // The lines repeat often enough for the comparison to mean something.
    EXPECT_GT(found, 1000);
}

// The index serves one physical file after another, small ones in the room
// a large one left and after a very large one gave its room back.
TEST(DuplicateIndex, ClearingForgetsEveryLine)
{
    PartEntry file;
    DuplicateIndexPtr index = createDuplicateIndex();
    const int fileLines[] = {1000, 1000, 10, 20000, 40, 1000};
    for (int round = 0; round < int(std::size(fileLines)); ++round) {
        for (int i = 0; i < fileLines[round]; ++i) {
            LineRecord edge;
            edge.type = 2;
            edge.m.row[1].x = float(i);
            ASSERT_EQ(addStoredLine(*index, file, edge), LineAdded::Added) << "round " << round << " line " << i;
            ASSERT_EQ(addStoredLine(*index, file, edge), LineAdded::Identical);
        }
        clearDuplicateIndex(*index);
    }
}

TEST(DuplicateIndex, CommentsAreNeverIdentical)
{
    PartEntry file;
    DuplicateIndexPtr index = createDuplicateIndex();
    LineRecord comment;
    ASSERT_EQ(addStoredLine(*index, file, comment), LineAdded::Added);
    EXPECT_EQ(addStoredLine(*index, file, comment), LineAdded::Added);
}

}  // namespace
