// The short texts through which the scene names files, colours and points.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The same appended at at, which holds the room named here (the identifier
// is written in blocks that may reach past its end); they return the end.
inline constexpr size_t kPartIdentifierRoom = 141;
char* appendPartIdentifier(char* at, std::string_view name);
inline constexpr size_t kMaterialReferenceRoom = 74;
char* appendMaterialReference(char* at, int32_t color, bool slope);
// n tab characters, 0 <= n <= 8, in a room of 8.
inline char* appendIndent(char* at, int n)
{
    std::memcpy(at, "\t\t\t\t\t\t\t\t", 8);
    return at + std::clamp(n, 0, 8);
}
ShortText vectorText(const Vec3& v);

