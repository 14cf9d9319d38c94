// LGEO tables written from entries a test gives, in the byte layout the
// program reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct LgeoElementEntry {
    int32_t partNumber;
    uint8_t flags;
    std::string lgeoName;
};

struct LgeoColorEntry {
    int16_t color;
    std::string texture;
};

struct LgeoPatternEntry {
    std::string patternPart;
    std::string patternInclude;
};

struct LgeoTableEntries {
    std::vector<LgeoElementEntry> elements;
    std::vector<LgeoColorEntry> colors;
    std::vector<LgeoPatternEntry> patterns;
};

std::string elementTableBytes(const std::vector<LgeoElementEntry>& elements);
std::string colorTableBytes(const std::vector<LgeoColorEntry>& colors);
std::string patternTableBytes(const std::vector<LgeoPatternEntry>& patterns);

// L2P_ELMT.TAB, L2P_COLR.TAB and L2P_PTRN.TAB in directory, which is created.
void writeLgeoTables(const std::string& directory, const LgeoTableEntries& entries);

}  // namespace test
