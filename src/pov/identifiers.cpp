#include "pov/identifiers.h"

#include <algorithm>
#include <array>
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

constexpr bool isAsciiLetterOrDigit(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// What a character becomes in an identifier, padded so that it is copied
// as one block: a scene names a file at every placement.
struct CharacterText {
    char text[16];
    size_t length;
};

constexpr CharacterText characterTextOf(unsigned char c)
{
    CharacterText result{};
    if (isAsciiLetterOrDigit(c)) {
        result.text[0] = char(c);
        result.length = 1;
        return result;
    }
    for (const Replacement& r : identifierReplacements) {
        if (r.character != char(c))
            continue;
        for (; r.text[result.length]; ++result.length)
            result.text[result.length] = r.text[result.length];
        return result;
    }
    constexpr char hexDigits[] = "0123456789ABCDEF";
    result.text[0] = '_';
    result.text[1] = hexDigits[c >> 4];
    result.text[2] = hexDigits[c & 0xF];
    result.text[3] = '_';
    result.length = 4;
    return result;
}

constexpr auto characterTexts = [] {
    std::array<CharacterText, 256> texts{};
    for (size_t c = 0; c < texts.size(); ++c)
        texts[c] = characterTextOf((unsigned char)c);
    return texts;
}();

}  // namespace

ShortText partIdentifier(std::string_view name)
{
    // Room for a full identifier plus the longest block one character adds.
    char work[maxIdentifierLength + sizeof(CharacterText::text) + 1];
    size_t length = 0;
    if (!name.empty() && name[0] >= '0' && name[0] <= '9')
        work[length++] = '_';
    for (char character : name) {
        const CharacterText& text = characterTexts[static_cast<unsigned char>(character)];
        std::memcpy(work + length, text.text, sizeof text.text);
        length += text.length;
        if (length > maxIdentifierLength) {
            std::memcpy(work + cutLength, "MAX125", 6);
            length = maxIdentifierLength;
            break;
        }
    }
    ShortText result;
    std::memcpy(result.text, work, length);
    result.end(result.text + length);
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
    result.end(appendColorIdentifier(result.text, color));
    return result;
}

ShortText materialReference(int32_t color, bool slope)
{
    ShortText result;
    char* end = appendColorIdentifier(append(result.text, "#if (version >= 3.1) material #else texture #end { "), color);
    result.end(append(end, slope ? "_slope }" : " }"));
    return result;
}

ShortText vectorText(const Vec3& v)
{
    ShortText result;
    int length =
        std::snprintf(result.text, sizeof result.text, "<%g,%g,%g>", double(v.x), double(v.y), double(v.z));
    result.end(result.text + length);
    return result;
}

std::string_view indentText(int n)
{
    constexpr std::string_view tabs = "\t\t\t\t\t\t\t\t";
    return tabs.substr(0, size_t(std::clamp(n, 0, int(tabs.size()))));
}
