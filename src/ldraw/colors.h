// LDraw colour numbers: parsing, what each denotes, and the colours a run uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/vector.h"

struct Diagnostics;

// Decimal digits, or 0x / 0X and hexadecimal digits; -1 for anything else.
int32_t parseColorNumber(std::string_view text);

// The surfaces that get a look of their own.
enum class Finish { Plain, Rubber, Metal };

struct ColorLook {
    Vec3 rgb{0.5f, 0.5f, 0.5f};  // each 0..1
    bool transparent = false;
    Finish finish = Finish::Plain;
};

// What every colour number denotes: the table of 64 numbers, dithers of two
// of them, and the direct colours whose number holds their RGB.
class Palette {
public:
    // Nothing when the number denotes no colour (16, 24, an undefined entry...).
    std::optional<ColorLook> look(int32_t color) const;
    bool knows(int32_t color) const { return look(color).has_value(); }
};

struct UsedColor {
    int32_t color;
    bool declared;
};

// The colours of the stored lines, in order of first use.
struct UsedColors {
    std::vector<UsedColor> records;
};

// False after "Out of memory for more colors".
bool registerColor(UsedColors& used, int32_t color, const Diagnostics& diagnostics);
