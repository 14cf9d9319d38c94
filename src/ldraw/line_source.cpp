#include "ldraw/line_source.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/platform.h"

namespace {

// Most files fit in one block; a longer line makes the buffer grow.
constexpr size_t kBlock = 64 * 1024;

// The text of the line at begin: up to its first NUL, which it gets when it had none.
void takeLine(char* begin, size_t length, char*& text, size_t& size)
{
    const void* nul = std::memchr(begin, '\0', length);
    size = nul ? size_t(static_cast<const char*>(nul) - begin) : length;
    begin[size] = '\0';
    text = begin;
}

}  // namespace

BlockLines::BlockLines(int descriptor, std::string* copy) : descriptor_(descriptor), copy_(copy)
{
    if (copy_)
        copy_->clear();
}

BlockLines::BlockLines(std::string_view text) : text_(text) {}

LineRead BlockLines::next(char*& text, size_t& size)
{
    for (;;) {
        char* begin = buffer_.get() + start_;
        size_t available = end_ - start_;
        if (available > scanned_) {
            if (const void* newline = std::memchr(begin + scanned_, '\n', available - scanned_)) {
                size_t length = size_t(static_cast<const char*>(newline) - begin);
                start_ += length + 1;
                scanned_ = 0;
                takeLine(begin, length, text, size);
                return LineRead::Read;
            }
            scanned_ = available;
        }
        if (atEnd_) {
            if (available == 0)
                return LineRead::End;
            start_ = end_;
            scanned_ = 0;
            takeLine(begin, available, text, size);  // makeRoom left a byte for the NUL
            return LineRead::Read;
        }
        if (descriptor_ < 0 && text_.empty()) {
            atEnd_ = true;
            continue;
        }
        if (!makeRoom())
            return LineRead::OutOfMemory;
        atEnd_ = !fill();
    }
}

bool BlockLines::fill()
{
    char* at = buffer_.get() + end_;
    size_t room = capacity_ - end_ - 1;
    size_t taken;
    if (descriptor_ >= 0) {
        taken = platform::readSome(descriptor_, at, room);
        if (copy_) {
            try {
                copy_->append(at, taken);
            } catch (const std::bad_alloc&) {
                std::string().swap(*copy_);
                copy_ = nullptr;
            }
        }
    } else {
        taken = std::min(room, text_.size());
        std::memcpy(at, text_.data(), taken);
        text_.remove_prefix(taken);
    }
    end_ += taken;
    return taken != 0;
}

bool BlockLines::makeRoom()
{
    // What is left of a line that the next bytes go on.
    size_t kept = end_ - start_;
    if (start_ != 0) {
        std::memmove(buffer_.get(), buffer_.get() + start_, kept);
        start_ = 0;
        end_ = kept;
    }
    if (capacity_ - end_ >= 2)
        return true;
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
