#include "pov/scene_output.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "base/number_text.h"
#include "platform/platform.h"

namespace {

// Large writes, but a buffer that stays small beside the model's lines.
constexpr size_t kBufferSize = 256 * 1024;

}  // namespace

SceneOutput::SceneOutput(int fd) : fd_(fd)
{
    buffer_.reserve(kBufferSize);
}

void SceneOutput::reserve(size_t bytes)
{
    if (buffer_.size() + bytes > kBufferSize)
        flush();
}

void SceneOutput::put(std::string_view text)
{
    if (text.size() >= kBufferSize) {
        flush();
        if (error_ == 0)
            error_ = platform::writeAll(fd_, text.data(), text.size());
        written_ += long(text.size());
        return;
    }
    reserve(text.size());
    buffer_.append(text);
}

void SceneOutput::put(char c)
{
    reserve(1);
    buffer_.push_back(c);
}

void SceneOutput::put(std::initializer_list<std::string_view> texts)
{
    for (std::string_view text : texts)
        put(text);
}

void SceneOutput::number(double value)
{
    nonFinite_ |= !std::isfinite(value);
    char text[kGeneralTextMax];
    put(std::string_view(text, size_t(writeGeneral(text, value) - text)));
}

void SceneOutput::components(const Vec3& v)
{
    number(v.x);
    put(',');
    number(v.y);
    put(',');
    number(v.z);
}

void SceneOutput::vector(const Vec3& v)
{
    put('<');
    components(v);
    put('>');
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
    va_start(args, format);
    std::vsnprintf(whole.data(), whole.size() + 1, format, args);
    va_end(args);
    put(whole);
}

bool SceneOutput::flush()
{
    if (error_ == 0 && !buffer_.empty())
        error_ = platform::writeAll(fd_, buffer_.data(), buffer_.size());
    written_ += long(buffer_.size());
    buffer_.clear();
    return error_ == 0;
}

bool SceneOutput::moveTo(long position)
{
    if (!flush() || !platform::seekTo(fd_, position))
        return false;
    written_ = position;
    return true;
}
