// The scene on its way to its file: one buffer and plain writes, every write
// checked, numbers written as "%g" writes them, and a record of any number
// that is not finite, since POV-Ray refuses "nan" and "inf".
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "base/number_text.h"
#include "base/vector.h"

// Appends text at at, for SceneOutput::room(); returns the end.
inline char* appendText(char* at, std::string_view text)
{
    return std::copy(text.begin(), text.end(), at);
}

// The texts one after another.
template <class... Texts>
char* append(char* at, const Texts&... texts)
{
    ((at = appendText(at, texts)), ...);
    return at;
}

class SceneOutput {
public:
    // fd stays the caller's to close.
    explicit SceneOutput(int fd);
    SceneOutput(const SceneOutput&) = delete;
    SceneOutput& operator=(const SceneOutput&) = delete;

    void put(std::string_view text)
    {
        if (text.size() > kBufferSize - used_)
            return putLarge(text);
        std::copy(text.begin(), text.end(), buffer_.get() + used_);
        used_ += text.size();
    }
    void put(char c)
    {
        if (used_ == kBufferSize)
            flush();
        buffer_[used_++] = c;
    }
    // The texts one after another.
    void put(std::initializer_list<std::string_view> texts)
    {
        for (std::string_view text : texts)
            put(text);
    }
    void number(double value) { took(appendNumber(room(kGeneralTextRoom), value)); }
    // "x,y,z".
    void components(double x, double y, double z);
    void components(const Vec3& v) { components(v.x, v.y, v.z); }
    // "<x,y,z>".
    void vector(double x, double y, double z)
    {
        put('<');
        components(x, y, z);
        put('>');
    }
    void vector(const Vec3& v) { vector(v.x, v.y, v.z); }
    // Texts and integers; numbers with a fraction go through number().
    void format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // A text of many small pieces, at most size bytes long, is appended
    // straight at room(size), with no check of room per piece, and ends with
    // took(its end); nothing else is put between the two. A reference takes
    // a dozen pieces, and a scene holds hundreds of thousands of references.
    char* room(size_t size)
    {
        if (kBufferSize - used_ < size)
            flush();
        return buffer_.get() + used_;
    }
    void took(const char* end) { used_ = size_t(end - buffer_.get()); }
    // The longest text of appendComponents, and the room it takes.
    static constexpr size_t kComponentsTextMax = 3 * kGeneralTextMax + 2;
    static constexpr size_t kComponentsRoom = 2 * (kGeneralTextMax + 1) + kGeneralTextRoom;
    // Appends "x,y,z" at at; returns the end.
    char* appendComponents(char* at, double x, double y, double z)
    {
        const uint64_t bits[3] = {std::bit_cast<uint64_t>(x), std::bit_cast<uint64_t>(y), std::bit_cast<uint64_t>(z)};
        uint64_t mixed = (bits[0] ^ bits[1] * 0x9E3779B97F4A7C15u ^ bits[2] * 0x165667B19E3779F9u) * 0xC2B2AE3D27D4EB4Fu;
        RecentComponents& recent = recent_[mixed >> (64 - kRecentBits)];
        if (!std::equal(bits, bits + 3, recent.bits))
            writeRecent(recent, bits, x, y, z);
        // The whole array in one copy of a size known here, which the compiler
        // writes as a few moves; the text is its start.
        std::memcpy(at, recent.text, sizeof recent.text);
        return at + recent.length;
    }
    char* appendComponents(char* at, const Vec3& v) { return appendComponents(at, v.x, v.y, v.z); }
    // The room appendColumns takes.
    static constexpr size_t kColumnsRoom = 2 * (kComponentsTextMax + 1) + kComponentsRoom;
    // Appends "a,d,g,b,e,h,c,f,i" for the three rows (a b c), (d e f) and
    // (g h i) from rows on: the matrix as POV-Ray reads it, column by
    // column; returns the end.
    char* appendColumns(char* at, const Vec3* rows);
    // "<x,y,z>", in the room of kComponentsRoom + 2.
    char* appendVector(char* at, const Vec3& v)
    {
        *at++ = '<';
        at = appendComponents(at, v);
        *at++ = '>';
        return at;
    }
    // A number, in kGeneralTextRoom.
    char* appendNumber(char* at, double value)
    {
        nonFinite_ |= !std::isfinite(value);
        return writeGeneral(at, value);
    }

    // Writes what the buffer holds; false once any write has failed.
    bool flush();
    // Goes on writing at position, as a seek of the file does; false when the
    // file cannot be moved in (a pipe) or a write failed.
    bool moveTo(long position);

    // The bytes put so far, up to the current place.
    long position() const { return written_ + long(used_); }
    // The reason of the first failed write, 0 while none failed.
    int error() const { return error_; }
    bool holdsNonFiniteNumber() const { return nonFinite_; }

private:
    // Large writes, but a buffer that stays small beside the model's lines.
    static constexpr size_t kBufferSize = 256 * 1024;

    // A mesh names each vertex, and a curved surface each normal, in several
    // triangles: the texts of recent vectors are kept by the bits of their
    // components as doubles (a float widens exactly), so that most of a
    // mesh's vectors are copied rather than written again.
    struct RecentComponents {
        uint64_t bits[3];
        uint8_t length;
        char text[kComponentsRoom];  // room for writeGeneral
    };
    static constexpr int kRecentBits = 10;
    // The same for the rotations of placements, which a model repeats over
    // and over: one text for three rows, by the bits of their floats.
    struct RecentColumns {
        float bits[9];
        uint8_t length;
        char text[kColumnsRoom];
    };
    static constexpr int kRecentColumnsBits = 7;

    void putLarge(std::string_view text);
    // Makes recent the text of x, y and z, whose bits are bits; out of line,
    // so that a text found costs no call.
    [[gnu::noinline]] void writeRecent(RecentComponents& recent, const uint64_t (&bits)[3], double x, double y, double z);

    int fd_;
    std::unique_ptr<char[]> buffer_;
    std::unique_ptr<RecentComponents[]> recent_;
    std::unique_ptr<RecentColumns[]> recentColumns_;
    size_t used_ = 0;
    long written_ = 0;
    int error_ = 0;
    bool nonFinite_ = false;
};
