#include "base/arena.h"

#include <cstdint>
#include <new>
#include <utility>

namespace {

constexpr size_t kAlignment = Arena::kAlignment;
static_assert(alignof(void*) <= kAlignment && alignof(double) <= kAlignment && alignof(uint64_t) <= kAlignment);
// A page with its link and the allocator's header: small enough to take
// memory the heap has freed (a read's buffers, a sub-model's lines) before
// it touches fresh pages.
constexpr size_t kChunkBytes = 4096 - 32;

size_t aligned(size_t size)
{
    return (size + kAlignment - 1) & ~(kAlignment - 1);
}

}  // namespace

void* Arena::allocate(size_t size)
{
    if (size > kChunkBytes / 4)
        return allocateChunk(size);  // a chunk of its own; the current one goes on
    size = aligned(size);
    if (size_t(end_ - next_) < size) {
        next_ = static_cast<char*>(allocateChunk(kChunkBytes));
        end_ = next_ + kChunkBytes;
    }
    void* record = next_;
    next_ += size;
    return record;
}

void* Arena::allocateChunk(size_t bytes)
{
    static_assert(sizeof(Chunk) % kAlignment == 0);
    if (bytes > size_t(-1) - sizeof(Chunk))
        throw std::bad_alloc();
    auto* chunk = static_cast<Chunk*>(::operator new(sizeof(Chunk) + bytes));
    chunk->previous = chunks_;
    chunks_ = chunk;
    return chunk + 1;
}

void Arena::clear()
{
    while (chunks_)
        ::operator delete(std::exchange(chunks_, chunks_->previous));
    next_ = end_ = nullptr;
}
