// The LGEO tables: LDraw parts, colours and patterns to LGEO names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Run;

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
    bool loaded = false;
};

// Resets the part counters; reads the tables once when useLgeo. 0 or -1.
int loadLgeoTables(Run& run);
const LgeoElement* findLgeoElement(const LgeoTables& tables, const char* name);
const LgeoPattern* findLgeoPattern(const LgeoTables& tables, const char* name);
// The texture text, or null.
const char* findLgeoColor(const LgeoTables& tables, int32_t color);
