#include "pov/declared_counts.h"

#include <bit>
#include <cstdint>

size_t DeclaredTable::home(const PartEntry* entry) const
{
    // Fibonacci hashing spreads entries that lie at even steps in memory.
    const uint64_t key = uint64_t(reinterpret_cast<uintptr_t>(entry)) * 0x9E3779B97F4A7C15u;
    return size_t(key >> (64 - std::countr_zero(slots_.size())));
}

size_t DeclaredTable::probe(const PartEntry* entry) const
{
    const size_t mask = slots_.size() - 1;
    size_t i = home(entry);
    while (slots_[i].entry && slots_[i].entry != entry)
        i = (i + 1) & mask;
    return i;
}

DeclaredCounts DeclaredTable::find(const PartEntry& entry) const
{
    if (slots_.empty())
        return {};
    const Slot& slot = slots_[probe(&entry)];
    return slot.entry ? slot.counts : DeclaredCounts();
}

void DeclaredTable::set(const PartEntry& entry, const DeclaredCounts& counts)
{
    if (2 * (used_ + 1) > slots_.size())
        grow();
    Slot& slot = slots_[probe(&entry)];
    if (!slot.entry) {
        slot.entry = &entry;
        ++used_;
    }
    slot.counts = counts;
}

void DeclaredTable::erase(const PartEntry& entry)
{
    if (slots_.empty())
        return;
    const size_t mask = slots_.size() - 1;
    size_t hole = probe(&entry);
    if (!slots_[hole].entry)
        return;
    // Moves back each later entry of the run whose probe passes the hole,
    // so that no probe stops short at it.
    for (size_t next = (hole + 1) & mask; slots_[next].entry; next = (next + 1) & mask) {
        const size_t wanted = home(slots_[next].entry);
        if (((next - wanted) & mask) >= ((next - hole) & mask)) {
            slots_[hole] = slots_[next];
            hole = next;
        }
    }
    slots_[hole] = Slot();
    --used_;
}

void DeclaredTable::grow()
{
    std::vector<Slot> old(slots_.empty() ? 32 : 2 * slots_.size());
    old.swap(slots_);
    for (const Slot& slot : old)
        if (slot.entry)
            slots_[probe(slot.entry)] = slot;
}
