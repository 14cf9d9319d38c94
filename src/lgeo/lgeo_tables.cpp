#include "lgeo/lgeo_tables.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "ldraw/part_table.h"

namespace {

enum LgeoTable { ElementTab, ColorTab, PatternTab };

const char* const tableNames[] = {"L2P_ELMT.TAB", "L2P_COLR.TAB", "L2P_PTRN.TAB"};

// Longest colour and pattern text, with its NUL.
constexpr int textLimit = 100;

}  // namespace

// The folder itself, its parent, its LGEO sub-folder: where installations keep the tables.
static platform::FileHandle openLgeoTable(const LgeoSource& source, LgeoTable which)
{
    static const char* const places[] = {"/", "/../", "/LGEO/"};
    for (const char* place : places) {
        std::string path = source.lookup.resolve(source.lgeoDir + place + tableNames[which]);
        if (path.empty())
            continue;
        platform::FileHandle file(std::fopen(path.c_str(), "rb"));
        if (!file)
            continue;
        if (source.debugLevel > 0)
            std::fprintf(source.out, "Found %s\n", path.c_str());
        return file;
    }
    std::fprintf(source.messages, "Can't open %s/[../][LGEO/]%s\n", source.lgeoDir.c_str(), tableNames[which]);
    return nullptr;
}

// 0 after the NUL, -1 at the end of the file, -2 when limit bytes held no NUL.
static int readTableString(FILE* file, char* buffer, int limit)
{
    for (int stored = 0; stored < limit;) {
        int c = std::getc(file);
        if (c == EOF)
            return -1;
        buffer[stored++] = char(c);
        if (c == 0)
            return 0;
    }
    return -2;
}

static void reportTruncatedEntry(const LgeoSource& source, size_t completeEntries, LgeoTable which)
{
    std::fprintf(source.messages, "*** Unexpected EOF at entry %d in %s\n", int(completeEntries), tableNames[which]);
}

enum class EntryRead { Kept, TableEnd, Unreadable };

static EntryRead readEntry(const LgeoSource& source, FILE* file, std::vector<LgeoElement>& elements)
{
    unsigned char head[5];
    if (std::fread(head, 1, sizeof head, file) < sizeof head)
        return EntryRead::TableEnd;
    LgeoElement element;
    element.partNumber = int32_t(uint32_t(head[0]) << 24 | uint32_t(head[1]) << 16 | uint32_t(head[2]) << 8 | head[3]);
    element.flags = head[4];
    int status = readTableString(file, element.lgeoName, sizeof element.lgeoName);
    if (status == -2) {
        std::fprintf(source.messages, "*** Can only handle 8 char names in L2P_ELMT.TAB\n");
        return EntryRead::Unreadable;
    }
    if (status == -1) {
        reportTruncatedEntry(source, elements.size(), ElementTab);
        return EntryRead::TableEnd;
    }
    elements.push_back(element);
    return EntryRead::Kept;
}

static EntryRead readEntry(const LgeoSource& source, FILE* file, std::vector<LgeoColor>& colors)
{
    unsigned char number[2];
    if (std::fread(number, 1, sizeof number, file) < sizeof number)
        return EntryRead::TableEnd;
    char texture[textLimit];
    if (readTableString(file, texture, textLimit) != 0) {
        reportTruncatedEntry(source, colors.size(), ColorTab);
        return EntryRead::TableEnd;
    }
    colors.push_back({int16_t(uint16_t(number[0] << 8 | number[1])), texture});
    return EntryRead::Kept;
}

static EntryRead readEntry(const LgeoSource& source, FILE* file, std::vector<LgeoPattern>& patterns)
{
    char partText[textLimit];
    if (readTableString(file, partText, textLimit) != 0)
        return EntryRead::TableEnd;
    std::string part = partText;
    normalizeName(part);
    char include[textLimit];
    if (readTableString(file, include, textLimit) != 0) {
        reportTruncatedEntry(source, patterns.size(), PatternTab);
        return EntryRead::TableEnd;
    }
    patterns.push_back({part, include});
    return EntryRead::Kept;
}

// Appends the entries of one table; its array grows by whole steps.
template <typename Entry>
static LgeoLoad readTable(const LgeoSource& source, LgeoTable which, std::vector<Entry>& entries, size_t step,
                          const char* outOfMemory)
{
    platform::FileHandle file = openLgeoTable(source, which);
    if (!file)
        return LgeoLoad::Failed;
    try {
        EntryRead read;
        do {
            if (entries.size() == entries.capacity())
                entries.reserve(entries.capacity() + step);
            read = readEntry(source, file.get(), entries);
        } while (read == EntryRead::Kept);
        return read == EntryRead::Unreadable ? LgeoLoad::Stopped : LgeoLoad::Loaded;
    } catch (const std::bad_alloc&) {
        std::fprintf(source.out, "%s\n", outOfMemory);
        return LgeoLoad::Failed;
    }
}

static LgeoLoad readElementTable(LgeoTables& tables, const LgeoSource& source)
{
    std::vector<LgeoElement>& elements = tables.elements;
    LgeoLoad load = readTable(source, ElementTab, elements, 100, "Out of memory for more Lgeo Elmts");
    if (load != LgeoLoad::Loaded)
        return load;
    if (elements.empty())
        return LgeoLoad::Failed;
    // Equal numbers keep their file order, so the first of them is the one found.
    std::stable_sort(elements.begin(), elements.end(),
                     [](const LgeoElement& a, const LgeoElement& b) { return a.partNumber < b.partNumber; });
    return LgeoLoad::Loaded;
}

static void printFlagBits(FILE* out, uint8_t flags)
{
    for (int bit = 7; bit >= 0; --bit)
        std::fputc(flags >> bit & 1 ? 'X' : '.', out);
}

static void listLgeoTables(FILE* out, const LgeoTables& tables)
{
    std::fprintf(out, "%s  %d\n", tableNames[ElementTab], int(tables.elements.size()));
    uint8_t allFlags = 0;
    for (const LgeoElement& element : tables.elements) {
        std::fprintf(out, "%6ld ", long(element.partNumber));
        printFlagBits(out, element.flags);
        std::fprintf(out, " %s\n", element.lgeoName);
        allFlags |= element.flags;
    }
    std::fputs("       ", out);
    printFlagBits(out, allFlags);
    std::fputs("\n\n", out);

    std::fprintf(out, "%s  %d\n", tableNames[ColorTab], int(tables.colors.size()));
    for (const LgeoColor& color : tables.colors)
        std::fprintf(out, "%6d %s\n", color.color, color.texture.c_str());
    std::fputs("\n", out);

    std::fprintf(out, "%s  %d\n", tableNames[PatternTab], int(tables.patterns.size()));
    for (const LgeoPattern& pattern : tables.patterns)
        std::fprintf(out, "%8s %s\n", pattern.patternPart.c_str(), pattern.patternInclude.c_str());
    std::fputs("\n", out);
}

LgeoLoad loadLgeoTables(LgeoTables& tables, const LgeoSource& source)
{
    LgeoLoad load = readElementTable(tables, source);
    if (load == LgeoLoad::Loaded)
        load = readTable(source, ColorTab, tables.colors, 10, "Out of memory for more Lgeo Colrs");
    if (load == LgeoLoad::Loaded)
        load = readTable(source, PatternTab, tables.patterns, 10, "Out of memory for more Lgeo Ptrns");
    if (load != LgeoLoad::Loaded)
        return load;
    if (source.debugLevel > 0)
        listLgeoTables(source.out, tables);
    std::fprintf(source.messages, "Using LGEO: %d parts, %d colors, %d patterns\n", int(tables.elements.size()),
                 int(tables.colors.size()), int(tables.patterns.size()));
    return LgeoLoad::Loaded;
}

const LgeoElement* findLgeoElement(const LgeoTables& tables, std::string_view name)
{
    // Wraps like the 32-bit number it stands for; a run of digits no part has finds nothing.
    uint32_t number = 0;
    size_t digits = 0;
    for (; digits < name.size() && name[digits] >= '0' && name[digits] <= '9'; ++digits)
        number = number * 10 + uint32_t(name[digits] - '0');
    int32_t partNumber = int32_t(number);
    if (partNumber == 0)
        return nullptr;
    auto found = std::lower_bound(tables.elements.begin(), tables.elements.end(), partNumber,
                                  [](const LgeoElement& element, int32_t n) { return element.partNumber < n; });
    if (found == tables.elements.end() || found->partNumber != partNumber)
        return nullptr;
    std::string_view rest = name.substr(digits);
    if (rest.starts_with('.') || findLgeoPattern(tables, name))
        return &*found;
    if (coversVariantA(*found) && rest.starts_with("a."))
        return &*found;
    return nullptr;
}

const LgeoPattern* findLgeoPattern(const LgeoTables& tables, std::string_view name)
{
    for (auto pattern = tables.patterns.rbegin(); pattern != tables.patterns.rend(); ++pattern) {
        std::string_view part = pattern->patternPart;
        part.remove_prefix(std::min(part.find_first_not_of('0'), part.size()));
        if (name.starts_with(part) && name.substr(part.size()).starts_with('.'))
            return &*pattern;
    }
    return nullptr;
}

const char* findLgeoColor(const LgeoTables& tables, int32_t color)
{
    if (color < INT16_MIN || color > INT16_MAX)
        return nullptr;
    int32_t c = color;
    // A dithered colour, 256 + 16 * first + second, may be in the table the other way round.
    int tries = c >= 256 && c <= 511 ? 2 : 1;
    for (int attempt = 0; attempt < tries; ++attempt) {
        for (auto entry = tables.colors.rbegin(); entry != tables.colors.rend(); ++entry)
            if (entry->color == c)
                return entry->texture.c_str();
        c = 256 + 16 * (c % 16) + (c / 16) % 16;
    }
    return nullptr;
}
