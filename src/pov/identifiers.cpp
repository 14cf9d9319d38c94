#include "pov/identifiers.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t maxIdentifierLength = 125;
constexpr size_t cutLength = 119;

struct Replacement {
    char character;
    const char* text;
};

constexpr Replacement identifierReplacements[] = {
    {'-', "_dash_"},  {'.', "_dot_"},   {'&', "_and_"},   {':', "_colon_"},
    {'/', "_slash_"}, {'\\', "_slash_"}, {'~', "_tilde_"}, {'#', "_crosshatch_"},
    {' ', "_space_"}, {'_', "__"},
};

bool isAsciiLetterOrDigit(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

const char* replacementOf(char c)
{
    for (const Replacement& r : identifierReplacements)
        if (r.character == c)
            return r.text;
    return nullptr;
}

}  // namespace

ShortText partIdentifier(std::string_view name)
{
    // Room for a full identifier plus the longest text one character adds.
    char work[maxIdentifierLength + 16];
    size_t length = 0;
    if (!name.empty() && name[0] >= '0' && name[0] <= '9')
        work[length++] = '_';
    for (char character : name) {
        unsigned char c = static_cast<unsigned char>(character);
        if (isAsciiLetterOrDigit(c)) {
            work[length++] = char(c);
        } else if (const char* text = replacementOf(char(c))) {
            size_t n = std::strlen(text);
            std::memcpy(work + length, text, n);
            length += n;
        } else {
            std::snprintf(work + length, sizeof work - length, "_%02X_", unsigned(c));
            length += 4;
        }
        if (length > maxIdentifierLength) {
            std::memcpy(work + cutLength, "MAX125", 6);
            length = maxIdentifierLength;
            break;
        }
    }
    ShortText result;
    std::memcpy(result.text, work, length);
    result.text[length] = '\0';
    return result;
}

namespace {

char* append(char* out, std::string_view text)
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// "Color" and the number, or for a direct colour "Color0x" and its eight
// hexadecimal digits in capitals; the end of what it wrote, at most 15 bytes.
// A scene names a colour at every placement: no printf here.
char* appendColorIdentifier(char* out, int32_t color)
{
    const uint32_t bits = static_cast<uint32_t>(color);
    if ((bits & 0xFF000000u) == 0)
        return std::to_chars(append(out, "Color"), out + 15, bits).ptr;
    out = append(out, "Color0x");
    for (int shift = 28; shift >= 0; shift -= 4)
        *out++ = "0123456789ABCDEF"[(bits >> shift) & 0xF];
    return out;
}

}  // namespace

ShortText colorIdentifier(int32_t color)
{
    ShortText result;
    *appendColorIdentifier(result.text, color) = '\0';
    return result;
}

ShortText materialReference(int32_t color, bool slope)
{
    ShortText result;
    char* end = appendColorIdentifier(append(result.text, "#if (version >= 3.1) material #else texture #end { "), color);
    *append(end, slope ? "_slope }" : " }") = '\0';
    return result;
}

ShortText vectorText(const Vec3& v)
{
    ShortText result;
    std::snprintf(result.text, sizeof result.text, "<%g,%g,%g>", double(v.x), double(v.y), double(v.z));
    return result;
}

const char* indentText(int n)
{
    static constexpr char tabs[] = "\t\t\t\t\t\t\t\t";
    constexpr int most = int(sizeof tabs) - 1;
    if (n < 0)
        n = 0;
    if (n > most)
        n = most;
    return tabs + (most - n);
}
