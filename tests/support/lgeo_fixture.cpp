/*
 * Turns test entries into the bytes of the three LGEO tables and writes them to a folder. Numbers
 * are stored high byte first, strings end in a zero byte, and records follow one another without a
 * count, separator or padding. An empty list therefore gives an empty file.
 */
#include "support/lgeo_fixture.h"

#include <filesystem>

#include "support/test_support.h"

namespace test {

static void appendString(std::string& bytes, const std::string& text)
{
    bytes += text;
    bytes += '\0';
}

std::string elementTableBytes(const std::vector<LgeoElementEntry>& elements)
{
    std::string bytes;
    for (const LgeoElementEntry& element : elements) {
        // Part 3001, which is 0x0BB9, goes out as 00 00 0B B9; a negative number goes out as its
        // two's complement.
        uint32_t number = uint32_t(element.partNumber);
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += char(number >> shift & 0xFF);
        bytes += char(element.flags);
        appendString(bytes, element.lgeoName);
    }
    return bytes;
}

std::string colorTableBytes(const std::vector<LgeoColorEntry>& colors)
{
    std::string bytes;
    for (const LgeoColorEntry& color : colors) {
        // Two bytes here, against four for a part number: colour 16 becomes 00 10.
        uint16_t number = uint16_t(color.color);
        bytes += char(number >> 8);
        bytes += char(number & 0xFF);
        appendString(bytes, color.texture);
    }
    return bytes;
}

std::string patternTableBytes(const std::vector<LgeoPatternEntry>& patterns)
{
    std::string bytes;
    for (const LgeoPatternEntry& pattern : patterns) {
        appendString(bytes, pattern.patternPart);
        appendString(bytes, pattern.patternInclude);
    }
    return bytes;
}

void writeLgeoTables(const std::string& directory, const LgeoTableEntries& entries)
{
    std::filesystem::create_directories(directory);
    writeFile(directory + "/L2P_ELMT.TAB", elementTableBytes(entries.elements));
    writeFile(directory + "/L2P_COLR.TAB", colorTableBytes(entries.colors));
    writeFile(directory + "/L2P_PTRN.TAB", patternTableBytes(entries.patterns));
}

}  // namespace test
