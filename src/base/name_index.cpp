#include "base/name_index.h"

#include <cstring>
#include <new>

#include "base/open_addressing.h"

namespace {

uint64_t load64(const char* bytes)
{
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

uint64_t load32(const char* bytes)
{
    uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// A multiplication carries each bit up; the shift brings the high ones
// back down, so that the low 32 bits kept depend on them all.
uint64_t mix(uint64_t word)
{
    word *= 0xD6E8FEB86659FD93u;
    return word ^ (word >> 32);
}

}  // namespace

uint32_t nameHash(std::string_view name)
{
    // Eight bytes a step: names are short, and most of a run's lookups hash one.
    const char* p = name.data();
    size_t left = name.size();
    uint64_t h = 0x9E3779B97F4A7C15u ^ left;
    for (; left > 8; left -= 8, p += 8)
        h = mix(h ^ load64(p));
    // The last one to eight bytes, read as whole words that may overlap.
    uint64_t last = 0;
    if (left >= 4)
        last = load32(p) << 32 | load32(p + left - 4);
    else if (left > 0)
        last = uint64_t(uint8_t(p[0])) << 16 | uint64_t(uint8_t(p[left / 2])) << 8 | uint8_t(p[left - 1]);
    return uint32_t(mix(mix(h ^ last)));
}

void NameList::push_back(std::string_view name, uint32_t hash)
{
    if (name.size() > UINT32_MAX - text_.size())
        throw std::bad_alloc();
    const size_t count = size();
    try {
        ends_.push_back(uint32_t(text_.size() + name.size()));
        hashes_.push_back(hash);
        text_.append(name);
    } catch (const std::bad_alloc&) {
        ends_.resize(count);
        hashes_.resize(count);
        throw;
    }
}

size_t NameIndex::home(uint32_t hash) const
{
    // From the bits a slot keeps, so that a larger array places them again.
    return homeSlot(hash, slots_.size());
}

size_t NameIndex::freeSlot(uint32_t hash) const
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

void NameIndex::add(uint32_t hash, uint32_t number)
{
    reserve(used_ + 1);
    slots_[freeSlot(hash)] = {hash, number};
    ++used_;
}

void NameIndex::remove(uint32_t hash, uint32_t number)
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
