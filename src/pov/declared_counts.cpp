/*
 * Keeps the counts of declared files in two stores: a flat array by file number, and for internal
 * entries an open-addressed table keyed by address. Lookup, set and erase share probe, which stops
 * at the block or at the first free slot, so one slot must always stay free. An entry has to be
 * erased before its address is used again.
 */
#include "pov/declared_counts.h"

#include <cstdint>

#include "base/open_addressing.h"

static size_t blockHome(const PartEntry* block, size_t slotCount)
{
    return homeSlot(reinterpret_cast<uintptr_t>(block), slotCount);
}

// Needs a table that is not empty; the mask wraps the last slot to 0.
size_t DeclaredTable::probe(const PartEntry* block) const
{
    const size_t mask = blocks_.size() - 1;
    size_t i = blockHome(block, blocks_.size());
    while (blocks_[i].block && blocks_[i].block != block)
        i = (i + 1) & mask;
    return i;
}

DeclaredCounts DeclaredTable::findBlock(const PartEntry& block) const
{
    if (blocks_.empty())
        return {};
    const Slot& slot = blocks_[probe(&block)];
    return slot.block ? slot.counts : DeclaredCounts();
}

void DeclaredTable::set(const PartEntry& entry, const DeclaredCounts& counts)
{
    if (!entry.internal) {
        if (entry.number >= files_.size())
            files_.resize(size_t(entry.number) + 1);
        files_[entry.number] = counts;
        return;
    }
    // Grows before probing, since growing moves every slot.
    if (overfills(usedBlocks_ + 1, blocks_.size()))
        grow();
    Slot& slot = blocks_[probe(&entry)];
    if (!slot.block) {
        slot.block = &entry;
        ++usedBlocks_;
    }
    slot.counts = counts;
}

void DeclaredTable::erase(const PartEntry& block)
{
    if (blocks_.empty())
        return;
    const size_t hole = probe(&block);
    if (!blocks_[hole].block)
        return;
    eraseSlot(
        blocks_, hole, [](const Slot& slot) { return !slot.block; },
        [this](const Slot& slot) { return blockHome(slot.block, blocks_.size()); });
    --usedBlocks_;
}

void DeclaredTable::grow()
{
    // Homes depend on the table's size, so each block is placed anew.
    std::vector<Slot> old(blocks_.empty() ? 32 : 2 * blocks_.size());
    old.swap(blocks_);
    for (const Slot& slot : old)
        if (slot.block)
            blocks_[probe(slot.block)] = slot;
}
