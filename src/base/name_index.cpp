#include "base/name_index.h"

#include <functional>

#include "base/open_addressing.h"

size_t nameHash(std::string_view name)
{
    return std::hash<std::string_view>{}(name);
}

size_t NameIndex::home(size_t hash) const
{
    // From the bits a slot keeps, so that a larger array places them again.
    return homeSlot(uint32_t(hash), slots_.size());
}

size_t NameIndex::freeSlot(size_t hash) const
{
    const size_t mask = slots_.size() - 1;
    size_t i = home(hash);
    while (slots_[i].number != kNone)
        i = (i + 1) & mask;
    return i;
}

void NameIndex::reserve(size_t names)
{
    if (!overfills(names, slots_.size()))
        return;
    size_t slots = slots_.empty() ? 32 : slots_.size();
    while (overfills(names, slots))
        slots *= 2;
    rehash(slots);
}

void NameIndex::add(size_t hash, uint32_t number)
{
    reserve(used_ + 1);
    slots_[freeSlot(hash)] = {uint32_t(hash), number};
    ++used_;
}

void NameIndex::remove(size_t hash, uint32_t number)
{
    if (slots_.empty())
        return;
    const size_t mask = slots_.size() - 1;
    size_t hole = home(hash);
    for (; slots_[hole].number != number; hole = (hole + 1) & mask)
        if (slots_[hole].number == kNone)
            return;
    eraseSlot(
        slots_, hole, [](const Slot& slot) { return slot.number == kNone; },
        [this](const Slot& slot) { return home(slot.hash); });
    --used_;
}

void NameIndex::rehash(size_t slots)
{
    std::vector<Slot> old(slots);
    old.swap(slots_);
    for (const Slot& slot : old)
        if (slot.number != kNone)
            slots_[freeSlot(slot.hash)] = slot;
}
