// LDraw colour numbers: parsing, what each denotes, and the colours a run uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/vector.h"

struct Diagnostics;

// Decimal digits, or 0x / 0X and hexadecimal digits; -1 for anything else.
int32_t parseColorNumber(std::string_view text);

// The surfaces that get a look of their own.
enum class Finish {
    Plain,
    Rubber,
    BuiltinMetal,  // the built-in metal numbers, drawn silver whatever their number's RGB
    Chrome,
    Pearlescent,
    Metal,
    MatteMetallic,
    Glitter,  // grains of a second colour
    Speckle,  // the same, as a colour's definition calls larger grains
};

struct ColorLook {
    Vec3 rgb{0.5f, 0.5f, 0.5f};  // each 0..1
    bool transparent = false;
    float filter = 0.85f;  // how much light a transparent colour lets through
    Finish finish = Finish::Plain;
    float luminance = 0;  // 0..1, the light the surface gives itself
    // Glitter and speckle.
    Vec3 grainRgb;
    float grainFraction = 0;
    float grainSize = 0;

    bool operator==(const ColorLook&) const = default;
};

// What colour numbers denote, for those who only ask.
class ColorLookup {
public:
    // Nothing when the number denotes no colour (16, 24, an undefined entry...).
    virtual std::optional<ColorLook> look(int32_t color) const = 0;
    bool knows(int32_t color) const { return look(color).has_value(); }

protected:
    ~ColorLookup() = default;
};

// What every colour number denotes: the colours defined for the run (by the
// library's colour file and by the models), then the table of 64 numbers,
// dithers of two of them, and the direct colours whose number holds their RGB.
class Palette final : public ColorLookup {
public:
    std::optional<ColorLook> look(int32_t color) const override;
    // Whether the number has a definition of its own rather than the built-in rules.
    bool defines(int32_t color) const { return definitions_.count(color) != 0; }

    void define(int32_t color, const ColorLook& look) { definitions_[color] = look; }

private:
    std::unordered_map<int32_t, ColorLook> definitions_;
};

struct UsedColor {
    int32_t color;
    bool declared;
};

// The colours of the stored lines, in order of first use.
struct UsedColors {
    std::vector<UsedColor> records;

    bool contains(int32_t color) const;
};

// False after "Out of memory for more colors".
bool registerColor(UsedColors& used, int32_t color, const Diagnostics& diagnostics);
