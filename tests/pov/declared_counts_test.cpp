#include "pov/declared_counts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ldraw/part_table.h"

namespace {

// Entries enough for the table to grow several times, picked at uneven
// steps so that probes collide and runs wrap, every third one erased again.
TEST(DeclaredTable, FindsEveryFileSetAndNoneErased)
{
    std::vector<PartEntry> pool(20000);
    std::vector<const PartEntry*> entries;
    for (uint32_t i = 0, step = 1; i < pool.size(); i += 1 + step % 17, step = step * 1103515245u + 12345u)
        entries.push_back(&pool[i]);
    DeclaredTable table;
    for (size_t i = 0; i < entries.size(); ++i)
        table.set(*entries[i], {.objects = int16_t(i + 1), .frameLevelObjects = int32_t(i)});
    for (size_t i = 0; i < entries.size(); i += 3)
        table.erase(*entries[i]);
    table.erase(*entries[0]);
    for (size_t i = 0; i < entries.size(); ++i) {
        const DeclaredCounts counts = table.find(*entries[i]);
        EXPECT_EQ(counts.objects, i % 3 == 0 ? 0 : int16_t(i + 1)) << i;
        EXPECT_EQ(counts.frameLevelObjects, i % 3 == 0 ? 0 : int32_t(i)) << i;
    }
}

TEST(DeclaredTable, SetTwiceKeepsTheLastCounts)
{
    PartEntry entry;
    DeclaredTable table;
    EXPECT_EQ(table.find(entry).objects, 0);
    table.erase(entry);
    table.set(entry, {.objects = 1});
    table.set(entry, {.objects = 2, .keepsOwnColor = true});
    EXPECT_EQ(table.find(entry).objects, 2);
    EXPECT_TRUE(table.find(entry).keepsOwnColor);
}

}  // namespace
