/*
 * Turns file names, colours and vectors into the text a POV-Ray scene uses for them. Each kind of
 * name has an append function that writes into the caller's buffer and returns the end, and a
 * wrapper that returns a ShortText. Part names go through a table built at compile time, one entry
 * for each byte value.
 */
#include "pov/identifiers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "pov/scene_output.h"

namespace {

constexpr size_t maxIdentifierLength = 125;
// The six letters of MAX125 bring a cut name to exactly 125.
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

// Letters and digits stay, listed characters become words, and the rest become their hexadecimal
// code: "+" gives _2B_.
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

// A full identifier plus the longest block one character adds.
static_assert(kPartIdentifierRoom == maxIdentifierLength + sizeof(CharacterText::text));

// Needs kPartIdentifierRoom bytes at at and writes no NUL. An identifier cannot begin with a
// digit, so 3001.dat becomes _3001_dot_dat.
char* appendPartIdentifier(char* at, std::string_view name)
{
    char* const start = at;
    if (!name.empty() && name[0] >= '0' && name[0] <= '9')
        *at++ = '_';
    for (char character : name) {
        const CharacterText& text = characterTexts[static_cast<unsigned char>(character)];
        // Copies all 16 bytes but advances by the real length; the next copy overwrites the
        // padding. Starting at 125 at the latest, it ends within the room of 141.
        std::memcpy(at, text.text, sizeof text.text);
        at += text.length;
        if (size_t(at - start) > maxIdentifierLength) {
            std::memcpy(start + cutLength, "MAX125", 6);
            return start + maxIdentifierLength;
        }
    }
    return at;
}

ShortText partIdentifier(std::string_view name)
{
    // The scratch buffer takes the padding, so only the identifier itself has to fit in result.
    char work[kPartIdentifierRoom];
    const size_t length = size_t(appendPartIdentifier(work, name) - work);
    ShortText result;
    std::memcpy(result.text, work, length);
    result.end(result.text + length);
    return result;
}

namespace {

// "Color" and the number, or for a direct colour "Color0x" and its eight
// hexadecimal digits in capitals; the end of what it wrote, at most 15 bytes.
// A scene names a colour at every placement: no printf here.
char* appendColorIdentifier(char* out, int32_t color)
{
    const uint32_t bits = static_cast<uint32_t>(color);
    // Below 0x01000000 the number has at most eight digits, so to_chars has room enough. A
    // negative colour takes the other form: -1 is Color0xFFFFFFFF.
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

// Colour 4 with slope ends in "{ Color4_slope }"; the scene itself tests the version.
char* appendMaterialReference(char* at, int32_t color, bool slope)
{
    at = appendColorIdentifier(append(at, "#if (version >= 3.1) material #else texture #end { "), color);
    return append(at, slope ? "_slope }" : " }");
}

ShortText materialReference(int32_t color, bool slope)
{
    ShortText result;
    result.end(appendMaterialReference(result.text, color, slope));
    return result;
}

// %g keeps six significant digits, so a float takes at most 12 characters and the whole text 40.
ShortText vectorText(const Vec3& v)
{
    ShortText result;
    int length =
        std::snprintf(result.text, sizeof result.text, "<%g,%g,%g>", double(v.x), double(v.y), double(v.z));
    result.end(result.text + length);
    return result;
}

