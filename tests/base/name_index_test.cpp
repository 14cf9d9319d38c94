#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/name_index.h"

namespace {

// An index over names whose hashes the test chooses, held against a map.
struct IndexedNames {
    std::vector<std::string> names;
    std::vector<size_t> hashes;
    NameIndex index;
    std::map<std::string, uint32_t> expected;

    void add(const std::string& name, size_t hash)
    {
        names.push_back(name);
        hashes.push_back(hash);
        index.add(hash, uint32_t(names.size() - 1));
        expected[name] = uint32_t(names.size() - 1);
    }
    void remove(uint32_t number)
    {
        index.remove(hashes[number], number);
        expected.erase(names[number]);
    }
    uint32_t find(const std::string& name, size_t hash) const
    {
        return index.find(name, hash, [this](uint32_t k) -> const std::string& { return names[k]; });
    }
    void expectAllFound() const
    {
        for (uint32_t k = 0; k < names.size(); ++k) {
            auto it = expected.find(names[k]);
            EXPECT_EQ(find(names[k], hashes[k]), it == expected.end() ? NameIndex::kNone : it->second) << names[k];
        }
    }
};

TEST(NameIndex, FindsWhatWasAddedAcrossGrowth)
{
    IndexedNames t;
    EXPECT_EQ(t.find("a.dat", nameHash("a.dat")), NameIndex::kNone);
    for (int k = 0; k < 1000; ++k) {
        const std::string name = "sub" + std::to_string(k) + ".ldr";
        t.add(name, nameHash(name));
    }
    t.expectAllFound();
    EXPECT_EQ(t.find("sub1000.ldr", nameHash("sub1000.ldr")), NameIndex::kNone);
}

TEST(NameIndex, RoomReservedKeepsTheNamesHeldAndTakesMore)
{
    IndexedNames t;
    auto addNames = [&t](int from, int to) {
        for (int k = from; k < to; ++k) {
            const std::string name = "sub" + std::to_string(k) + ".ldr";
            t.add(name, nameHash(name));
        }
    };
    t.index.reserve(0);
    addNames(0, 20);
    t.index.reserve(5000);
    t.expectAllFound();
    addNames(20, 6000);  // past the room reserved, too
    t.index.reserve(10);
    EXPECT_EQ(t.index.size(), 6000u);
    t.expectAllFound();
}

TEST(NameIndex, EqualHashesAreToldApartByTheirNames)
{
    // Every name on the same few homes: probes run long, and a removal in
    // the middle of a run must leave the later names findable.
    IndexedNames t;
    for (int k = 0; k < 200; ++k)
        t.add("n" + std::to_string(k), size_t(k % 3));
    for (uint32_t k : {0u, 1u, 100u, 150u, 199u})
        t.remove(k);
    t.expectAllFound();
    t.add("n0", 0);  // taken again under a new number
    t.expectAllFound();
}

TEST(NameIndex, RemovalsWithRandomHashesKeepTheRest)
{
    IndexedNames t;
    uint64_t state = 12345;
    for (int k = 0; k < 3000; ++k) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        t.add("f" + std::to_string(k), size_t(state >> 16));
    }
    for (uint32_t k = 0; k < 3000; k += 3)
        t.remove(k);
    t.remove(1);
    t.remove(1);  // twice: the second finds nothing to take out
    t.expectAllFound();
}

TEST(NameList, KeepsEachNameWithItsHashInOrder)
{
    const std::string names[] = {"a.dat", "", "s\\3001s01.dat", std::string(255, 'x'), "a.dat", "b"};
    NameList list;
    for (const std::string& name : names)
        list.push_back(name, nameHash(name) ^ 1u);
    ASSERT_EQ(list.size(), std::size(names));
    for (size_t k = 0; k < list.size(); ++k) {
        EXPECT_EQ(list[k], names[k]) << k;
        EXPECT_EQ(list.hash(k), nameHash(names[k]) ^ 1u) << k;
    }
}

// A hash that missed a byte would send names that differ there to one home.
TEST(NameIndex, EveryByteOfANameChangesItsHash)
{
    for (size_t length = 1; length <= 40; ++length) {
        std::string name(length, 'a');
        for (size_t k = 0; k < length; ++k)
            name[k] = char('a' + k % 26);
        const uint32_t hash = nameHash(name);
        for (size_t k = 0; k < length; ++k) {
            std::string changed = name;
            changed[k] ^= 1;
            EXPECT_NE(nameHash(changed), hash) << name << " at " << k;
        }
        EXPECT_NE(nameHash(name + '\0'), hash) << name;  // the length counts too
    }
}

}  // namespace
