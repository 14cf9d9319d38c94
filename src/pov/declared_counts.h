// What each declared file holds, for the declarations that place it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ldraw/part_table.h"

struct DeclaredCounts {
    int16_t objects = 0;  // 0: the file declares nothing
    int16_t nonStudObjects = 0;
    uint16_t studs = 0;
    // A lone object in a colour of its own: a material given where it is
    // placed would cover that colour, so none is given.
    bool keepsOwnColor = false;
    int32_t frameLevelObjects = 0;
};

// The counts of the files declared so far. A file of the part table finds
// its counts by its number in a flat array: a scene declares and places the
// files in about the order the table numbered them, so that the lookups
// walk the array rather than jump around it. An internal entry, which lives
// only until its file is declared, has a small table probed by its address.
class DeclaredTable {
public:
    // Zero for a file not declared.
    DeclaredCounts find(const PartEntry& entry) const
    {
        if (entry.internal)
            return findBlock(entry);
        return entry.number < files_.size() ? files_[entry.number] : DeclaredCounts();
    }
    void set(const PartEntry& entry, const DeclaredCounts& counts);
    // Internal entries only.
    void erase(const PartEntry& block);

private:
    struct Slot {
        const PartEntry* block = nullptr;  // null: free
        DeclaredCounts counts;
    };

    DeclaredCounts findBlock(const PartEntry& block) const;
    // The slot of block, or the free slot where the probe for it ends.
    size_t probe(const PartEntry* block) const;
    void grow();

    std::vector<DeclaredCounts> files_;  // by number
    std::vector<Slot> blocks_;  // a power of two long, never overfilled (see overfills)
    size_t usedBlocks_ = 0;
};
