// Numbered names found by their text. The names stay with their owner, who
// numbers them; the index keeps only each number with its name's hash, in
// one flat array probed in place, so that a lookup among tens of thousands
// of names costs one cache miss there and a comparison where hashes agree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Every bit of it depends on every byte of the name.
uint32_t nameHash(std::string_view name);

class NameIndex {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // The number of name, or kNone; nameOf(number) gives the name of a number.
    template <class NameOf>
    uint32_t find(std::string_view name, uint32_t hash, const NameOf& nameOf) const
    {
        if (slots_.empty())
            return kNone;
        const size_t mask = slots_.size() - 1;
        for (size_t i = home(hash); slots_[i].number != kNone; i = (i + 1) & mask)
            if (slots_[i].hash == hash && nameOf(slots_[i].number) == name)
                return slots_[i].number;
        return kNone;
    }

    // A number whose name the index does not hold yet; throws std::bad_alloc.
    void add(uint32_t hash, uint32_t number);
    // Room for names in all, made at once; throws std::bad_alloc.
    void reserve(size_t names);
    size_t size() const { return used_; }
    // Takes out a number added with this hash.
    void remove(uint32_t hash, uint32_t number);

private:
    struct Slot {
        uint32_t hash = 0;
        uint32_t number = kNone;
    };

    size_t home(uint32_t hash) const;
    size_t freeSlot(uint32_t hash) const;
    void rehash(size_t slots);

    std::vector<Slot> slots_;  // a power of two long, never overfilled (see overfills)
    size_t used_ = 0;
};
