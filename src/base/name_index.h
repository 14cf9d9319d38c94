// Numbered names found by their text. The names stay with their owner, who
// numbers them; the index keeps only each number with its name's hash, in
// one flat array probed in place, so that a lookup among tens of thousands
// of names costs one cache miss there and a comparison where hashes agree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Every bit of it depends on every byte of the name.
uint32_t nameHash(std::string_view name);

// Names numbered in the order they came, in one text: a file may name tens
// of thousands of sub-models. Each keeps its nameHash, so that whoever
// registers them hashes none again.
class NameList {
public:
    size_t size() const { return ends_.size(); }
    std::string_view operator[](size_t k) const
    {
        const uint32_t begin = k == 0 ? 0 : ends_[k - 1];
        return {text_.data() + begin, ends_[k] - begin};
    }
    uint32_t hash(size_t k) const { return hashes_[k]; }
    // The bytes it holds, about.
    size_t bytes() const { return text_.size() + 2 * sizeof(uint32_t) * size(); }

    // Throws std::bad_alloc, and then the list is as it was.
    void push_back(std::string_view name, uint32_t hash);

private:
    std::string text_;
    std::vector<uint32_t> ends_;  // of each name in text_
    std::vector<uint32_t> hashes_;
};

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
