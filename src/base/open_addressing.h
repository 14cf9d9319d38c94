// What the flat hash tables share: linear probing in a power-of-two array
// of slots, and deletion without tombstones.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

// Where a key's probe starts among slotCount slots, a power of two.
// Fibonacci hashing takes the high bits of the product, which mix them all,
// so keys at even steps (addresses, say) spread too.
inline size_t homeSlot(uint64_t key, size_t slotCount)
{
    return size_t((key * 0x9E3779B97F4A7C15u) >> (64 - std::countr_zero(slotCount)));
}

// Whether count keys overfill slotCount slots. Three quarters full, a probe
// still ends within a cache line or two, and a table of tens of thousands
// of keys takes half the pages that a half-full one takes.
inline bool overfills(size_t count, size_t slotCount)
{
    return 4 * count > 3 * slotCount;
}

// Frees slots[hole]: moves back each later slot of its run whose probe
// passes the hole, so that no probe stops short at it. isFree(slot) and
// home(slot), the slot its key's probe starts at, are the table's own.
template <class Slot, class IsFree, class Home>
void eraseSlot(std::vector<Slot>& slots, size_t hole, const IsFree& isFree, const Home& home)
{
    const size_t mask = slots.size() - 1;
    for (size_t next = (hole + 1) & mask; !isFree(slots[next]); next = (next + 1) & mask) {
        const size_t wanted = home(slots[next]);
        if (((next - wanted) & mask) >= ((next - hole) & mask)) {
            slots[hole] = slots[next];
            hole = next;
        }
    }
    slots[hole] = Slot();
}
