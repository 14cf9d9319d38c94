// LDraw colour numbers: parsing, RGB values, and the colours a run uses.
#pragma once

#include <cstdint>
#include <vector>

#include "base/vector.h"

struct ColorEntry {
    uint8_t red, green, blue;
    bool defined;
};

extern const ColorEntry ColorTable[64];

// Decimal digits, or 0x / 0X and hexadecimal digits; -1 for anything else.
int32_t parseColorNumber(const char* text);
// -1 when the number denotes no colour. rgb and transparent may be null.
int colorToRgb(int32_t color, Vec3* rgb, int16_t* transparent);

struct UsedColor {
    int32_t color;
    bool declared;
};

// In order of first use.
struct UsedColors {
    std::vector<UsedColor> records;
};

// 0, or -1 after "Out of memory for more colors".
int registerColor(UsedColors& used, int32_t color);
