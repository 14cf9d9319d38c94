/*
 * Checks the table that keeps declared counts for part entries, both files numbered by a PartTable
 * and internal entries known by their address alone. Counts go in with set, come back by value
 * from find and leave with erase; an entry that was never set or has been erased reads as zeros.
 */
#include "pov/declared_counts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ldraw/diagnostics.h"
#include "ldraw/part_table.h"

namespace {

// Files of a table declared out of the order it numbered them, beside
// internal entries enough for their table to grow several times, picked at
// uneven steps so that probes collide and runs wrap, every third one erased
// again: no entry finds another's counts.
TEST(DeclaredTable, FindsEveryFileSetAndNoBlockErased)
{
    Diagnostics diagnostics;
    PartTable parts;
    std::vector<const PartEntry*> files;
    for (int i = 0; i < 300; ++i)
        files.push_back(parts.findOrAdd("file" + std::to_string(i) + ".dat", diagnostics));
    std::vector<PartEntry> pool(20000);
    std::vector<const PartEntry*> blocks;
    // Each step moves on by 1 to 17 entries, taken from the old value of step before the generator
    // advances; its unsigned overflow wraps by definition. The first step is 1 + 1 % 17 = 2.
    for (uint32_t i = 0, step = 1; i < pool.size(); i += 1 + step % 17, step = step * 1103515245u + 12345u) {
        pool[i].internal = true;
        blocks.push_back(&pool[i]);
    }
    DeclaredTable table;
    // Runs from 299 down to 0 and sets the even files only, so the odd ones must still read as
    // zeros between set neighbours.
    for (size_t i = files.size(); i-- > 0;)
        if (i % 2 == 0)
            table.set(*files[i], {.objects = int16_t(i + 1), .frameLevelObjects = int32_t(i)});
    for (size_t i = 0; i < blocks.size(); ++i)
        table.set(*blocks[i], {.objects = int16_t(i + 1), .frameLevelObjects = int32_t(i)});
    for (size_t i = 0; i < blocks.size(); i += 3)
        table.erase(*blocks[i]);
    // The loop has already erased this entry at i = 0; a second erase must change nothing.
    table.erase(*blocks[0]);
    for (size_t i = 0; i < files.size(); ++i) {
        const DeclaredCounts counts = table.find(*files[i]);
        EXPECT_EQ(counts.objects, i % 2 == 0 ? int16_t(i + 1) : 0) << i;
        EXPECT_EQ(counts.frameLevelObjects, i % 2 == 0 ? int32_t(i) : 0) << i;
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        const DeclaredCounts counts = table.find(*blocks[i]);
        EXPECT_EQ(counts.objects, i % 3 == 0 ? 0 : int16_t(i + 1)) << i;
        EXPECT_EQ(counts.frameLevelObjects, i % 3 == 0 ? 0 : int32_t(i)) << i;
    }
}

TEST(DeclaredTable, SetTwiceKeepsTheLastCounts)
{
    Diagnostics diagnostics;
    PartTable parts;
    PartEntry block;
    block.internal = true;
    for (const PartEntry* entry : {static_cast<const PartEntry*>(parts.findOrAdd("a.dat", diagnostics)),
                                   static_cast<const PartEntry*>(&block)}) {
        // A new table for each entry, so that the first find meets an empty one.
        DeclaredTable table;
        EXPECT_EQ(table.find(*entry).objects, 0);
        table.set(*entry, {.objects = 1});
        table.set(*entry, {.objects = 2, .keepsOwnColor = true});
        EXPECT_EQ(table.find(*entry).objects, 2);
        EXPECT_TRUE(table.find(*entry).keepsOwnColor);
    }
}

}  // namespace
