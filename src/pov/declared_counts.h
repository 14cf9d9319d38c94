// What each declared file holds, for the declarations that place it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct PartEntry;

struct DeclaredCounts {
    int16_t objects = 0;  // 0: the file declares nothing
    int16_t nonStudObjects = 0;
    uint16_t studs = 0;
    int32_t frameLevelObjects = 0;
    // A lone object in a colour of its own: a material given where it is
    // placed would cover that colour, so none is given.
    bool keepsOwnColor = false;
};

// The counts of the files declared so far, by entry. One flat array probed
// in place: a scene looks up every file wherever it is placed, and a node
// per file cost an allocation and a cache miss each.
class DeclaredTable {
public:
    // Zero for a file not declared.
    DeclaredCounts find(const PartEntry& entry) const;
    void set(const PartEntry& entry, const DeclaredCounts& counts);
    void erase(const PartEntry& entry);

private:
    struct Slot {
        const PartEntry* entry = nullptr;  // null: free
        DeclaredCounts counts;
    };

    // The slot of entry, or the free slot where the probe for it ends.
    size_t probe(const PartEntry* entry) const;
    void grow();

    std::vector<Slot> slots_;  // a power of two long, never overfilled (see overfills)
    size_t used_ = 0;
};
