// The LGEO tables: LDraw parts, colours and patterns to LGEO names.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

struct LgeoElement {
    int32_t partNumber = 0;
    uint8_t flags = 0;
    char lgeoName[9] = {};
};

inline bool slopeVariant(const LgeoElement& element) { return element.flags & 1; }
inline bool coversVariantA(const LgeoElement& element) { return element.flags & 2; }

struct LgeoColor {
    int16_t color = 0;
    std::string texture;
};

struct LgeoPattern {
    std::string patternPart;
    std::string patternInclude;
};

struct LgeoTables {
    std::vector<LgeoElement> elements;  // sorted by partNumber
    std::vector<LgeoColor> colors;
    std::vector<LgeoPattern> patterns;
};

// Where the tables are and where their reading is reported.
struct LgeoSource {
    const std::string& lgeoDir;  // without a trailing separator
    platform::PathLookup& lookup;
    int16_t debugLevel;
    FILE* out;       // standard output: the listing, "Found" lines, exhausted memory
    FILE* messages;  // the message stream: the summary and faults of the tables
};

enum class LgeoLoad {
    Loaded,
    Failed,   // a table is missing or memory ran out: the conversion ends
    Stopped,  // a table the program cannot read: the run ends at once, status 1
};

LgeoLoad loadLgeoTables(LgeoTables& tables, const LgeoSource& source);
const LgeoElement* findLgeoElement(const LgeoTables& tables, std::string_view name);
const LgeoPattern* findLgeoPattern(const LgeoTables& tables, std::string_view name);
// The texture text, or null.
const char* findLgeoColor(const LgeoTables& tables, int32_t color);
