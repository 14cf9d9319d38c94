/*
 * Cuts a stream of bytes into lines inside one buffer and hands out pointers into it, not copies.
 * next() looks for a newline in the bytes it holds; when there is none, makeRoom() shifts or
 * enlarges the buffer, appendNext() fills it, and the search goes on. The pending line is marked
 * by offsets, not pointers, so the marks outlast a change of buffer.
 */
#include "ldraw/line_source.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/platform.h"

namespace {

// Most files fit in one block; a longer line makes the buffer grow.
constexpr size_t kBlock = 64 * 1024;

}  // namespace

BlockLines::BlockLines(int descriptor, std::string* copy, uint64_t size)
    : descriptor_(descriptor), copy_(copy), size_(size)
{
    if (copy_)
        copy_->clear();
}

BlockLines::BlockLines(std::string_view text) : text_(text) {}

void BlockLines::takeLine(size_t length, size_t newline, char*& text, size_t& size)
{
    text = buffer_.get() + start_;
    // kNone is the largest size_t, so with no NUL pending length stands. For "ab\0cd" size is 2,
    // yet start_ still passes all five bytes and the newline.
    size = nul_ < start_ + length ? nul_ - start_ : length;
    text[size] = '\0';
    start_ += length + newline;
    scanned_ = 0;
    // Most files hold no NUL: the next one is looked for only past the one taken.
    if (nul_ < start_) {
        const void* next = std::memchr(buffer_.get() + start_, '\0', end_ - start_);
        nul_ = next ? size_t(static_cast<const char*>(next) - buffer_.get()) : kNone;
    }
}

LineRead BlockLines::next(char*& text, size_t& size)
{
    for (;;) {
        size_t available = end_ - start_;
        if (available > scanned_) {
            const char* begin = buffer_.get() + start_;
            if (const void* newline = std::memchr(begin + scanned_, '\n', available - scanned_)) {
                takeLine(size_t(static_cast<const char*>(newline) - begin), 1, text, size);
                return LineRead::Read;
            }
            // Keeps a long line from being searched again from its start after each block.
            scanned_ = available;
        }
        if (atEnd_) {
            if (available == 0)
                return LineRead::End;
            takeLine(available, 0, text, size);  // makeRoom left a byte for the NUL
            return LineRead::Read;
        }
        // Ends a used-up text here, before makeRoom() could enlarge a full buffer for nothing.
        if (descriptor_ < 0 && text_.empty()) {
            atEnd_ = true;
            continue;
        }
        if (!makeRoom())
            return LineRead::OutOfMemory;
        size_t room = capacity_ - end_ - 1;
        size_t taken = appendNext();
        // A regular file's read comes short only at its end.
        atEnd_ = taken == 0 || (taken < room && read_ == size_);
    }
}

size_t BlockLines::appendNext()
{
    char* at = buffer_.get() + end_;
    size_t room = capacity_ - end_ - 1;
    size_t taken;
    if (descriptor_ >= 0) {
        taken = platform::readSome(descriptor_, at, room);
        read_ += taken;
        if (copy_) {
            try {
                copy_->append(at, taken);
            } catch (const std::bad_alloc&) {
                // The swap gives the partial copy's memory back, which clear() need not do;
                // reading goes on without a copy.
                std::string().swap(*copy_);
                copy_ = nullptr;
            }
        }
    } else {
        taken = std::min(room, text_.size());
        std::memcpy(at, text_.data(), taken);
        text_.remove_prefix(taken);
    }
    // A NUL already pending comes before these bytes and stays the first; takeLine() searches on
    // once it is passed.
    if (nul_ == kNone)
        if (const void* nul = std::memchr(at, '\0', taken))
            nul_ = size_t(static_cast<const char*>(nul) - buffer_.get());
    end_ += taken;
    return taken;
}

bool BlockLines::makeRoom()
{
    // What is left of a line that the next bytes go on.
    size_t kept = end_ - start_;
    if (start_ != 0) {
        std::memmove(buffer_.get(), buffer_.get() + start_, kept);
        // scanned_ counts from start_, so it needs no such shift.
        if (nul_ != kNone)
            nul_ -= start_;
        start_ = 0;
        end_ = kept;
    }
    if (capacity_ - end_ >= 2)
        return true;
    // A text of 5 bytes gets 6: one append takes it whole and leaves the NUL its byte.
    size_t first = descriptor_ >= 0 ? kBlock : std::min(text_.size() + 1, kBlock);
    size_t capacity = capacity_ == 0 ? std::max<size_t>(first, 2) : 2 * capacity_;
    char* grown = new (std::nothrow) char[capacity];
    if (!grown)
        return false;
    if (kept != 0)
        std::memcpy(grown, buffer_.get(), kept);
    buffer_.reset(grown);
    capacity_ = capacity;
    return true;
}
