// LGEO tables written from entries a test gives, in the byte layout the
// program reads, and loaded as a run loads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lgeo/lgeo_tables.h"
#include "platform/platform.h"
#include "support/test_support.h"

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

// Tables loaded from one LGEO folder, with the listing and the messages
// kept in memory.
struct LgeoLoading {
    explicit LgeoLoading(std::string lgeoDir, int16_t debugLevel = 0) : folder(std::move(lgeoDir)), debug(debugLevel)
    {
    }

    LgeoLoad load() { return loadLgeoTables(tables, {folder, lookup, debug, out.file(), messages.file()}); }

    std::string folder;
    int16_t debug;
    platform::PathLookup lookup;
    MemoryFile out;       // standard output
    MemoryFile messages;  // the message stream
    LgeoTables tables;
};

}  // namespace test
