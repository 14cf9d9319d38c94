// Memory for many small records that live and die together: handed out in
// order from large chunks and given back all at once, so that a record costs
// no allocator header and follows the one made before it.
#pragma once

#include <cstddef>

class Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() { clear(); }

    // Enough for pointers and numbers.
    static constexpr size_t kAlignment = 8;

    // size bytes aligned to kAlignment; throws std::bad_alloc.
    void* allocate(size_t size);
    // Gives every record's memory back.
    void clear();

private:
    struct Chunk {
        Chunk* previous;
    };

    void* allocateChunk(size_t bytes);

    Chunk* chunks_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
};
