#include "pov/declared_counts.h"

#include <cstdint>

#include "base/open_addressing.h"

static size_t entryHome(const PartEntry* entry, size_t slotCount)
{
    return homeSlot(reinterpret_cast<uintptr_t>(entry), slotCount);
}

size_t DeclaredTable::probe(const PartEntry* entry) const
{
    const size_t mask = slots_.size() - 1;
    size_t i = entryHome(entry, slots_.size());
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
    if (overfills(used_ + 1, slots_.size()))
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
    const size_t hole = probe(&entry);
    if (!slots_[hole].entry)
        return;
    eraseSlot(
        slots_, hole, [](const Slot& slot) { return !slot.entry; },
        [this](const Slot& slot) { return entryHome(slot.entry, slots_.size()); });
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
