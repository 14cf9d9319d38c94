/*
 * Works out what a colour number denotes and keeps the list of colours used. Text becomes a 32-bit
 * value, and Palette::look tries the run's definitions first, then the built-in rules by range:
 * the table for 0 to 63, a mean of two table entries for 256 to 511, and colours packed into the
 * number, told apart by its top byte. What fits none of these gives nothing. registerColor stands
 * apart: it lists a number once without asking whether it denotes a colour.
 */
#include "ldraw/colors.h"

#include <new>

#include "ldraw/diagnostics.h"

namespace {

// An undefined entry holds zeros, which would otherwise read as black; defined tells the two
// apart.
struct ColorEntry {
    uint8_t red, green, blue;
    bool defined;
};

// Numbers 32 to 47 are the transparent versions of 0 to 15, 57 that of 25.
const ColorEntry colorTable[64] = {
    {77, 77, 77, true},    {21, 96, 249, true},   {30, 160, 58, true},   {0, 167, 160, true},
    {247, 41, 14, true},   {160, 80, 127, true},  {144, 86, 47, true},   {174, 174, 174, true},
    {121, 121, 115, true}, {80, 80, 255, true},   {220, 255, 10, true},  {166, 242, 255, true},
    {255, 154, 33, true},  {255, 167, 207, true}, {255, 231, 54, true},  {255, 255, 255, true},
    {0, 0, 0, false},      {102, 240, 153, true}, {255, 255, 128, true}, {204, 170, 102, true},
    {224, 204, 240, true}, {224, 255, 176, true}, {153, 51, 153, true},  {76, 0, 204, true},
    {0, 0, 0, false},      {255, 102, 0, true},   {255, 51, 153, true},  {173, 221, 80, true},
    {204, 170, 102, true}, {0, 0, 0, false},      {0, 0, 0, false},      {0, 0, 0, false},
    {77, 77, 77, true},    {21, 96, 249, true},   {30, 160, 58, true},   {0, 167, 160, true},
    {247, 41, 14, true},   {160, 80, 127, true},  {144, 86, 47, true},   {174, 174, 174, true},
    {121, 121, 115, true}, {80, 80, 255, true},   {220, 255, 10, true},  {166, 242, 255, true},
    {255, 154, 33, true},  {255, 167, 207, true}, {255, 231, 54, true},  {255, 255, 255, true},
    {0, 0, 0, false},      {0, 0, 0, false},      {0, 0, 0, false},      {0, 0, 0, false},
    {0, 0, 0, false},      {0, 0, 0, false},      {0, 0, 0, false},      {0, 0, 0, false},
    {0, 0, 0, false},      {255, 102, 0, true},   {0, 0, 0, false},      {0, 0, 0, false},
    {0, 0, 0, false},      {0, 0, 0, false},      {0, 0, 0, false},      {0, 0, 0, false},
};

constexpr int32_t firstTransparentEntry = 32;

unsigned nibble(uint32_t n, int lowBit)
{
    // With n = 0x05ABC000, lowBit 20 gives 0xA and lowBit 12 gives 0xC.
    return (n >> lowBit) & 15u;
}

Vec3 rgbOf(double red, double green, double blue)
{
    return Vec3{float(red), float(green), float(blue)};
}

Finish builtinFinishOf(int32_t color)
{
    // These numbers all lie in the dither range, so look() gives them a mixed RGB along with the
    // finish.
    switch (color) {
    case 256:
    case 375:
        return Finish::Rubber;
    case 383:
    case 494:
    case 503:
        return Finish::BuiltinMetal;
    default:
        return Finish::Plain;
    }
}

}  // namespace

int32_t parseColorNumber(std::string_view text)
{
    uint32_t base = 10;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // "0x" with no digits ends here too.
    if (text.empty())
        return -1;
    uint32_t value = 0;  // unsigned, so that a number that wraps wraps as in 32-bit arithmetic
    for (char c : text) {
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = uint32_t(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = uint32_t(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = uint32_t(c - 'A' + 10);
        else
            return -1;
        value = value * base + digit;
    }
    // 4294967312 wraps to 16, and 0x80000000 and above come out negative, so a caller that tests
    // for less than 0 refuses those as well.
    return int32_t(value);
}

std::optional<ColorLook> Palette::look(int32_t color) const
{
    // Searched first, so a definition replaces the built-in look of its number.
    auto defined = definitions_.find(color);
    if (defined != definitions_.end())
        return defined->second;
    ColorLook look;
    look.finish = builtinFinishOf(color);
    // An undefined entry falls through: 16 is below the dithers and its top byte is 0, so it ends
    // as nothing.
    if (color >= 0 && color <= 63 && colorTable[color].defined) {
        const ColorEntry& e = colorTable[color];
        look.rgb = rgbOf(e.red / 255.0, e.green / 255.0, e.blue / 255.0);
        look.transparent = color >= firstTransparentEntry;
        return look;
    }
    if (color >= 256 && color <= 511) {
        // Both halves of a dither count whether or not they are defined.
        const ColorEntry& l = colorTable[color & 15];
        const ColorEntry& h = colorTable[(color >> 4) & 15];
        // Dividing by 510, twice 255, takes the mean of the halves. 375 is 0x177, so both are
        // entry 7 and each channel is (174 + 174) / 510, about 0.682.
        look.rgb = rgbOf((l.red + h.red) / 510.0, (l.green + h.green) / 510.0, (l.blue + h.blue) / 510.0);
        return look;
    }
    // Unsigned, so that the shifts and masks also work on the bits of a negative number.
    uint32_t n = uint32_t(color);
    switch ((n >> 24) & 255u) {
    case 2:
    case 3:
        look.rgb = rgbOf(((n >> 16) & 255u) / 255.0, ((n >> 8) & 255u) / 255.0, (n & 255u) / 255.0);
        look.transparent = ((n >> 24) & 255u) == 3;
        return look;
    case 4:
        // Two colours of four bits a channel, averaged by dividing by 30, twice 15. 0x4F0000F
        // mixes red and blue to 0.5, 0, 0.5.
        look.rgb = rgbOf((nibble(n, 20) + nibble(n, 8)) / 30.0, (nibble(n, 16) + nibble(n, 4)) / 30.0,
                         (nibble(n, 12) + nibble(n, 0)) / 30.0);
        return look;
    // 5 and 6 use only the upper or only the lower of the two colours that 4 averages, and make it
    // transparent.
    case 5:
        look.rgb = rgbOf(nibble(n, 20) / 15.0, nibble(n, 16) / 15.0, nibble(n, 12) / 15.0);
        look.transparent = true;
        return look;
    case 6:
        look.rgb = rgbOf(nibble(n, 8) / 15.0, nibble(n, 4) / 15.0, nibble(n, 0) / 15.0);
        look.transparent = true;
        return look;
    case 7:
        look.rgb = Vec3{0, 0, 0};
        return look;
    default:
        return std::nullopt;
    }
}

bool UsedColors::contains(int32_t color) const
{
    // From the back, where a colour registered lately is found soonest.
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (it->color == color)
            return true;
    return false;
}

bool registerColor(UsedColors& used, int32_t color, const Diagnostics& diagnostics)
{
    if (used.contains(color))
        return true;
    // The room is made here, inside the try, so that the push_back below never has to allocate.
    // The requests go from 50 up in steps of 10.
    if (used.records.size() == used.records.capacity()) {
        size_t grown = used.records.empty() ? 50 : used.records.capacity() + 10;
        try {
            used.records.reserve(grown);
        } catch (const std::bad_alloc&) {
            diagnostics.printOutOfMemory("for more colors");
            return false;
        }
    }
    used.records.push_back({color, false});
    return true;
}
