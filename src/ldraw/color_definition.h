// Colour definitions, "0 !COLOUR <name> CODE <n> VALUE #RRGGBB EDGE ...",
// as the library's colour file and the models give them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ldraw/colors.h"

struct Diagnostics;

struct ColorDefinition {
    int32_t code;
    ColorLook look;
};

// Whether a comment's command text is a colour definition, well formed or not.
bool isColorDefinition(std::string_view command);
// The definition of a command text "!COLOUR ...", or nothing when it is malformed.
std::optional<ColorDefinition> parseColorDefinition(std::string_view command);

// 16 and 24 keep their meaning whatever a definition says.
bool isReservedColor(int32_t code);

// Reads the definitions of a colour file into palette; a malformed one is
// reported through diagnostics (at warningLevel), which names the file by
// shownName. False when the file cannot be read.
bool readColorFile(const std::string& path, const std::string& shownName, Palette& palette,
                   const Diagnostics& diagnostics, int16_t warningLevel);

// The report of a malformed definition.
inline constexpr const char badColorDefinition[] = "Bad color definition";
