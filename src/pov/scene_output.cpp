#include "pov/scene_output.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "base/number_text.h"
#include "platform/platform.h"

SceneOutput::SceneOutput(int fd) : fd_(fd), buffer_(new char[kBufferSize]) {}

void SceneOutput::putLarge(std::string_view text)
{
    flush();
    if (text.size() < kBufferSize)
        return put(text);
    if (error_ == 0)
        error_ = platform::writeAll(fd_, text.data(), text.size());
    written_ += long(text.size());
}

void SceneOutput::put(std::initializer_list<std::string_view> texts)
{
    for (std::string_view text : texts)
        put(text);
}

void SceneOutput::number(double value)
{
    nonFinite_ |= !std::isfinite(value);
    if (kBufferSize - used_ < size_t(kGeneralTextRoom))
        flush();
    used_ = size_t(writeGeneral(buffer_.get() + used_, value) - buffer_.get());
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
    if (error_ == 0 && used_ > 0)
        error_ = platform::writeAll(fd_, buffer_.get(), used_);
    written_ += long(used_);
    used_ = 0;
    return error_ == 0;
}

bool SceneOutput::moveTo(long position)
{
    if (!flush() || !platform::seekTo(fd_, position))
        return false;
    written_ = position;
    return true;
}
