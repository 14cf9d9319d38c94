#include "ldraw/colors.h"

#include <new>

#include "ldraw/diagnostics.h"

const ColorEntry ColorTable[64] = {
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

int32_t parseColorNumber(const char* text)
{
    uint32_t base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    if (*text == '\0')
        return -1;
    uint32_t value = 0;  // unsigned, so that a number that wraps wraps as in 32-bit arithmetic
    for (; *text; ++text) {
        char c = *text;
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
    return int32_t(value);
}

static void setRgb(Vec3* rgb, double red, double green, double blue)
{
    if (!rgb)
        return;
    rgb->x = float(red);
    rgb->y = float(green);
    rgb->z = float(blue);
}

static void setTransparent(int16_t* transparent)
{
    if (transparent)
        *transparent = 1;
}

static unsigned nibble(uint32_t n, int lowBit)
{
    return (n >> lowBit) & 15u;
}

int colorToRgb(int32_t color, Vec3* rgb, int16_t* transparent)
{
    setRgb(rgb, 0.5, 0.5, 0.5);
    if (transparent)
        *transparent = 0;

    if (color >= 0 && color <= 63 && ColorTable[color].defined) {
        const ColorEntry& e = ColorTable[color];
        setRgb(rgb, e.red / 255.0, e.green / 255.0, e.blue / 255.0);
        if (color >= 32)
            setTransparent(transparent);
        return 0;
    }
    if (color >= 256 && color <= 511) {
        const ColorEntry& l = ColorTable[color & 15];
        const ColorEntry& h = ColorTable[(color >> 4) & 15];
        setRgb(rgb, (l.red + h.red) / 510.0, (l.green + h.green) / 510.0, (l.blue + h.blue) / 510.0);
        return 0;
    }
    uint32_t n = uint32_t(color);
    switch ((n >> 24) & 255u) {
    case 2:
    case 3:
        setRgb(rgb, ((n >> 16) & 255u) / 255.0, ((n >> 8) & 255u) / 255.0, (n & 255u) / 255.0);
        if (((n >> 24) & 255u) == 3)
            setTransparent(transparent);
        return 0;
    case 4:
        setRgb(rgb, (nibble(n, 20) + nibble(n, 8)) / 30.0, (nibble(n, 16) + nibble(n, 4)) / 30.0,
               (nibble(n, 12) + nibble(n, 0)) / 30.0);
        return 0;
    case 5:
        setRgb(rgb, nibble(n, 20) / 15.0, nibble(n, 16) / 15.0, nibble(n, 12) / 15.0);
        setTransparent(transparent);
        return 0;
    case 6:
        setRgb(rgb, nibble(n, 8) / 15.0, nibble(n, 4) / 15.0, nibble(n, 0) / 15.0);
        setTransparent(transparent);
        return 0;
    case 7:
        setRgb(rgb, 0, 0, 0);
        return 0;
    default:
        return -1;
    }
}

int registerColor(UsedColors& used, int32_t color)
{
    for (auto it = used.records.rbegin(); it != used.records.rend(); ++it)
        if (it->color == color)
            return 0;
    if (used.records.size() == used.records.capacity()) {
        size_t grown = used.records.empty() ? 50 : used.records.capacity() + 10;
        try {
            used.records.reserve(grown);
        } catch (const std::bad_alloc&) {
            printMessage("Out of memory for more colors");
            return -1;
        }
    }
    used.records.push_back({color, false});
    return 0;
}
