// The scene on its way to its file: one buffer and plain writes, every write
// checked, numbers written as "%g" writes them, and a record of any number
// that is not finite, since POV-Ray refuses "nan" and "inf".
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "base/number_text.h"
#include "base/vector.h"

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
    void number(double value);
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
        char text[2 * (kGeneralTextMax + 1) + kGeneralTextRoom];  // room for writeGeneral
    };
    static constexpr int kRecentBits = 10;

    void putLarge(std::string_view text);
    // Makes recent the text of x, y and z, whose bits are bits; out of line,
    // so that a text found costs no call.
    [[gnu::noinline]] void writeRecent(RecentComponents& recent, const uint64_t (&bits)[3], double x, double y, double z);

    int fd_;
    std::unique_ptr<char[]> buffer_;
    std::unique_ptr<RecentComponents[]> recent_;
    size_t used_ = 0;
    long written_ = 0;
    int error_ = 0;
    bool nonFinite_ = false;
};
