// The LGEO tables: LDraw parts, colours and patterns to LGEO names, read from
// the library's text lists or from its older binary tables.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

// How far an element's include file is known. The binary tables' files are
// taken on trust; a listed file is read when its element is first looked up.
enum class IncludeCheck : uint8_t { Unread, Usable, Unusable };

struct LgeoElement {
    std::string name;        // the LDraw name without extension; the binary table's number as text
    int32_t partNumber = 0;  // the number the name begins with, 0 for none: the order of the elements
    uint8_t flags = 0;
    std::string lgeoName;     // the LGEO object
    std::string includeFile;  // the file that declares the object, as the scene names it
    IncludeCheck include = IncludeCheck::Usable;
    bool hasClearVersion = true;
    std::string foreignGuard;  // the name the include file's guard tests instead of lgeoName
};

inline constexpr uint8_t slopeFlag = 1;
inline constexpr uint8_t variantAFlag = 2;

inline bool slopeVariant(const LgeoElement& element) { return element.flags & slopeFlag; }
inline bool coversVariantA(const LgeoElement& element) { return element.flags & variantAFlag; }

// An entry of the binary element table: its name is the number's text.
LgeoElement numberedElement(int32_t partNumber, uint8_t flags, std::string lgeoName);
// An entry of the element list; name is normalised, includeFile as on disk.
LgeoElement listedElement(std::string name, uint8_t flags, std::string lgeoName, std::string includeFile);

struct LgeoColor {
    int32_t color = 0;
    std::string texture;
    std::string kinds = {};  // the colour list's letters (T transparent, ...); the binary table has none
};

struct LgeoPattern {
    std::string patternPart;
    std::string patternInclude;
};

struct LgeoTables {
    std::string includeFolder;          // where the listed elements' include files are
    std::vector<LgeoElement> elements;  // sorted by partNumber, then name
    std::vector<LgeoColor> colors;
    std::vector<LgeoPattern> patterns;
};

// Where the tables are and where their reading is reported.
struct LgeoSource {
    const std::string& lgeoDir;  // without a trailing separator
    platform::PathLookup& lookup;
    int16_t debugLevel;
    FILE* out;       // standard output: the listing, "Found" lines, exhausted memory
    FILE* messages;  // the message stream: the summary, faults of the tables, skipped list lines
};

enum class LgeoLoad {
    Loaded,
    Failed,   // a table is missing or memory ran out: the conversion ends
    Stopped,  // a table the program cannot read: the run ends at once, status 1
};

LgeoLoad loadLgeoTables(LgeoTables& tables, const LgeoSource& source);
// An element whose include file turns out unusable is none.
const LgeoElement* findLgeoElement(LgeoTables& tables, std::string_view name);
const LgeoPattern* findLgeoPattern(const LgeoTables& tables, std::string_view name);
// The pattern drawn onto the element of a part that borrows the element of
// its base number; none for a part that has an element of its own.
const LgeoPattern* findLgeoPatternOn(LgeoTables& tables, const LgeoElement& element, std::string_view name);
// The texture text, or null.
const char* findLgeoColor(const LgeoTables& tables, int32_t color);
// Whether the colour list calls the colour transparent; nothing when it does
// not know the colour or the colours came from the binary table.
std::optional<bool> findLgeoTransparency(const LgeoTables& tables, int32_t color);
