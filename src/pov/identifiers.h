// The short texts through which the scene names files, colours and points.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/vector.h"

// A result that lives as long as the caller keeps it.
struct ShortText {
    char text[128];
    uint8_t length = 0;

    std::string_view view() const { return {text, length}; }
    // Ends the text where end points.
    void end(char* end)
    {
        *end = '\0';
        length = uint8_t(end - text);
    }
};

ShortText partIdentifier(std::string_view name);
ShortText colorIdentifier(int32_t color);
ShortText materialReference(int32_t color, bool slope);
ShortText vectorText(const Vec3& v);
// n tab characters, 0 <= n <= 8.
std::string_view indentText(int n);
