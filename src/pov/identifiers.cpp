#include "pov/identifiers.h"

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

// "Color" and at most "0x" and eight digits.
using ColorIdentifierText = char[16];

void formatColorIdentifier(ColorIdentifierText& out, int32_t color)
{
    uint32_t bits = static_cast<uint32_t>(color);
    if ((bits & 0xFF000000u) == 0)
        std::snprintf(out, sizeof out, "Color%ld", long(color));
    else
        std::snprintf(out, sizeof out, "Color0x%08lX", static_cast<unsigned long>(bits));
}

}  // namespace

ShortText colorIdentifier(int32_t color)
{
    ColorIdentifierText identifier;
    formatColorIdentifier(identifier, color);
    ShortText result;
    std::snprintf(result.text, sizeof result.text, "%s", identifier);
    return result;
}

ShortText materialReference(int32_t color, bool slope)
{
    ColorIdentifierText identifier;
    formatColorIdentifier(identifier, color);
    ShortText result;
    std::snprintf(result.text, sizeof result.text, "#if (version >= 3.1) material #else texture #end { %s%s }",
                  identifier, slope ? "_slope" : "");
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
