#include "base/arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Records of every size, small ones side by side and large ones apart, keep
// what was written into them until the arena is cleared.
TEST(Arena, RecordsAreAlignedApartAndKept)
{
    Arena arena;
    struct Record {
        unsigned char* memory;
        size_t size;
    };
    std::vector<Record> records;
    const size_t sizes[] = {1, 7, 8, 12, 116, 4000, 20000, 100000, 3};
    for (int round = 0; round < 40; ++round)
        for (size_t size : sizes) {
            auto* memory = static_cast<unsigned char*>(arena.allocate(size));
            EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % 8, 0u) << size;
            std::memset(memory, int(records.size() % 251), size);
            records.push_back({memory, size});
        }
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& record = records[i];
        for (size_t k = 0; k < record.size; ++k)
            ASSERT_EQ(record.memory[k], i % 251) << "record " << i;
    }
    arena.clear();
    void* again = arena.allocate(16);
    std::memset(again, 1, 16);
}

}  // namespace
