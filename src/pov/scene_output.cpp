/*
 * Buffers the scene text and writes it out in large pieces, keeping the first write error and
 * going silent after it. Vectors and rotation matrices pass through small tables of recent texts,
 * indexed by a hash of their bits, so a repeated one is copied instead of formatted.
 */
#include "pov/scene_output.h"

#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"

SceneOutput::SceneOutput(int fd)
    : fd_(fd),
      buffer_(new char[kBufferSize]),
      recent_(new RecentComponents[size_t(1) << kRecentBits]),
      recentColumns_(new RecentColumns[size_t(1) << kRecentColumnsBits])
{
    // Every slot starts as the text of zeros, so that none is empty.
    for (size_t slot = 0; slot < size_t(1) << kRecentBits; ++slot)
        recent_[slot] = {{0, 0, 0}, 5, "0,0,0"};
    for (size_t slot = 0; slot < size_t(1) << kRecentColumnsBits; ++slot)
        recentColumns_[slot] = {{}, 17, "0,0,0,0,0,0,0,0,0"};
}

void SceneOutput::putLarge(std::string_view text)
{
    flush();
    // The buffer is empty now, so a shorter text fits and put cannot come back here.
    if (text.size() < kBufferSize)
        return put(text);
    if (error_ == 0)
        error_ = platform::writeAll(fd_, text.data(), text.size());
    written_ += long(text.size());
}

void SceneOutput::writeRecent(RecentComponents& recent, const uint64_t (&bits)[3], double x, double y, double z)
{
    // Recorded only when a text is made: a later hit has the same bits, and the record is never
    // cleared.
    nonFinite_ |= !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z);
    char* end = writeGeneral(recent.text, x);
    *end++ = ',';
    end = writeGeneral(end, y);
    *end++ = ',';
    end = writeGeneral(end, z);
    std::copy(bits, bits + 3, recent.bits);
    recent.length = uint8_t(end - recent.text);
}

char* SceneOutput::appendColumns(char* at, const Vec3* rows)
{
    static_assert(sizeof(Vec3) == 3 * sizeof(float));
    uint64_t words[5] = {};
    // Nine floats fill 36 of the 40 bytes; the rest stays zero, so equal rows hash alike.
    std::memcpy(words, rows, sizeof RecentColumns::bits);
    uint64_t mixed = words[4];
    for (int i = 0; i < 4; ++i)
        mixed = (mixed ^ words[i]) * 0x9E3779B97F4A7C15u;
    RecentColumns& recent = recentColumns_[mixed >> (64 - kRecentColumnsBits)];
    if (std::memcmp(recent.bits, rows, sizeof recent.bits) != 0) {
        // Rows (1 2 3), (4 5 6), (7 8 9) become "1,4,7,2,5,8,3,6,9". Each call copies a full-size
        // array, so the pieces must be written left to right.
        char* end = appendComponents(recent.text, rows[0].x, rows[1].x, rows[2].x);
        *end++ = ',';
        end = appendComponents(end, rows[0].y, rows[1].y, rows[2].y);
        *end++ = ',';
        end = appendComponents(end, rows[0].z, rows[1].z, rows[2].z);
        std::memcpy(recent.bits, rows, sizeof recent.bits);
        recent.length = uint8_t(end - recent.text);
    }
    std::memcpy(at, recent.text, sizeof recent.text);
    return at + recent.length;
}

// Out of line: inlined into the camera's writing, GCC dropped the rounding to
// float of a vector that overflows one, and its infinity went unrecorded.
void SceneOutput::components(double x, double y, double z)
{
    took(appendComponents(room(kComponentsRoom), x, y, z));
}

void SceneOutput::format(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (length < 0)
        return;
    if (size_t(length) < sizeof text) {
        put(std::string_view(text, size_t(length)));
        return;
    }
    std::string whole(size_t(length), '\0');
    // The first vsnprintf used up args, so they are started afresh.
    va_start(args, format);
    std::vsnprintf(whole.data(), whole.size() + 1, format, args);
    va_end(args);
    put(whole);
}

bool SceneOutput::flush()
{
    if (error_ == 0 && used_ > 0)
        error_ = platform::writeAll(fd_, buffer_.get(), used_);
    // Counted and emptied even after a failure, so that put has room again.
    written_ += long(used_);
    used_ = 0;
    return error_ == 0;
}

bool SceneOutput::moveTo(long position)
{
    // Flushing first keeps buffered text from landing at the new position.
    if (!flush() || !platform::seekTo(fd_, position))
        return false;
    written_ = position;
    return true;
}
