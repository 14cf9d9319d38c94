#include "lgeo/lgeo_tables.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "driver/run_state.h"
#include "ldraw/diagnostics.h"
#include "ldraw/part_table.h"

namespace {

enum LgeoTable { ElementTab, ColorTab, PatternTab };

const char* const tableNames[] = {"L2P_ELMT.TAB", "L2P_COLR.TAB", "L2P_PTRN.TAB"};

// Longest colour and pattern text, with its NUL.
constexpr int textLimit = 100;

}  // namespace

// The folder itself, its parent, its LGEO sub-folder: where installations keep the tables.
static FILE* openLgeoTable(Run& run, LgeoTable which)
{
    static const char* const places[] = {"/", "/../", "/LGEO/"};
    const std::string& lgeoDir = run.libraries.lgeoDir;
    for (const char* place : places) {
        std::string path = run.search.lookup.resolve(lgeoDir + place + tableNames[which]);
        if (path.empty())
            continue;
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file)
            continue;
        if (run.options.debugLevel > 0)
            std::printf("Found %s\n", path.c_str());
        return file;
    }
    std::fprintf(run.options.messageStream, "Can't open %s/[../][LGEO/]%s\n", lgeoDir.c_str(), tableNames[which]);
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

static void reportTruncatedEntry(const Run& run, size_t completeEntries, LgeoTable which)
{
    std::fprintf(run.options.messageStream, "*** Unexpected EOF at entry %d in %s\n", int(completeEntries),
                 tableNames[which]);
}

enum EntryRead { EntryKept, TableEnd };

static EntryRead readEntry(Run& run, FILE* file, std::vector<LgeoElement>& elements)
{
    unsigned char head[5];
    if (std::fread(head, 1, sizeof head, file) < sizeof head)
        return TableEnd;
    LgeoElement element;
    element.partNumber = int32_t(uint32_t(head[0]) << 24 | uint32_t(head[1]) << 16 | uint32_t(head[2]) << 8 | head[3]);
    element.flags = head[4];
    int status = readTableString(file, element.lgeoName, sizeof element.lgeoName);
    if (status == -2) {
        std::fprintf(run.options.messageStream, "*** Can only handle 8 char names in L2P_ELMT.TAB\n");
        std::exit(1);
    }
    if (status == -1) {
        reportTruncatedEntry(run, elements.size(), ElementTab);
        return TableEnd;
    }
    elements.push_back(element);
    return EntryKept;
}

static EntryRead readEntry(Run& run, FILE* file, std::vector<LgeoColor>& colors)
{
    unsigned char number[2];
    if (std::fread(number, 1, sizeof number, file) < sizeof number)
        return TableEnd;
    char texture[textLimit];
    if (readTableString(file, texture, textLimit) != 0) {
        reportTruncatedEntry(run, colors.size(), ColorTab);
        return TableEnd;
    }
    colors.push_back({int16_t(uint16_t(number[0] << 8 | number[1])), texture});
    return EntryKept;
}

static EntryRead readEntry(Run& run, FILE* file, std::vector<LgeoPattern>& patterns)
{
    char part[textLimit];
    if (readTableString(file, part, textLimit) != 0)
        return TableEnd;
    normalizeName(part);
    char include[textLimit];
    if (readTableString(file, include, textLimit) != 0) {
        reportTruncatedEntry(run, patterns.size(), PatternTab);
        return TableEnd;
    }
    patterns.push_back({part, include});
    return EntryKept;
}

// Appends the entries of one table; its array grows by whole steps. 0 or -1.
template <typename Entry>
static int readTable(Run& run, LgeoTable which, std::vector<Entry>& entries, size_t step, const char* outOfMemory)
{
    FILE* file = openLgeoTable(run, which);
    if (!file)
        return -1;
    int result = 0;
    try {
        do {
            if (entries.size() == entries.capacity())
                entries.reserve(entries.capacity() + step);
        } while (readEntry(run, file, entries) == EntryKept);
    } catch (const std::bad_alloc&) {
        printMessage(outOfMemory);
        result = -1;
    }
    std::fclose(file);
    return result;
}

static int readElementTable(Run& run)
{
    std::vector<LgeoElement>& elements = run.lgeo.elements;
    if (readTable(run, ElementTab, elements, 100, "Out of memory for more Lgeo Elmts") != 0 || elements.empty())
        return -1;
    // Equal numbers keep their file order, so the first of them is the one found.
    std::stable_sort(elements.begin(), elements.end(),
                     [](const LgeoElement& a, const LgeoElement& b) { return a.partNumber < b.partNumber; });
    return 0;
}

static void printFlagBits(uint8_t flags)
{
    for (int bit = 7; bit >= 0; --bit)
        std::putchar(flags >> bit & 1 ? 'X' : '.');
}

static void listLgeoTables(const LgeoTables& tables)
{
    std::printf("%s  %d\n", tableNames[ElementTab], int(tables.elements.size()));
    uint8_t allFlags = 0;
    for (const LgeoElement& element : tables.elements) {
        std::printf("%6ld ", long(element.partNumber));
        printFlagBits(element.flags);
        std::printf(" %s\n", element.lgeoName);
        allFlags |= element.flags;
    }
    std::printf("       ");
    printFlagBits(allFlags);
    std::printf("\n\n");

    std::printf("%s  %d\n", tableNames[ColorTab], int(tables.colors.size()));
    for (const LgeoColor& color : tables.colors)
        std::printf("%6d %s\n", color.color, color.texture.c_str());
    std::printf("\n");

    std::printf("%s  %d\n", tableNames[PatternTab], int(tables.patterns.size()));
    for (const LgeoPattern& pattern : tables.patterns)
        std::printf("%8s %s\n", pattern.patternPart.c_str(), pattern.patternInclude.c_str());
    std::printf("\n");
}

int loadLgeoTables(Run& run)
{
    run.counters.fromPartsCount = 0;
    run.counters.lgeoPartCount = 0;
    if (!run.options.useLgeo || run.lgeo.loaded)
        return 0;
    if (readElementTable(run) != 0 ||
        readTable(run, ColorTab, run.lgeo.colors, 10, "Out of memory for more Lgeo Colrs") != 0 ||
        readTable(run, PatternTab, run.lgeo.patterns, 10, "Out of memory for more Lgeo Ptrns") != 0)
        return -1;
    if (run.options.debugLevel > 0)
        listLgeoTables(run.lgeo);
    std::fprintf(run.options.messageStream, "Using LGEO: %d parts, %d colors, %d patterns\n",
                 int(run.lgeo.elements.size()), int(run.lgeo.colors.size()), int(run.lgeo.patterns.size()));
    run.lgeo.loaded = true;
    return 0;
}

const LgeoElement* findLgeoElement(const LgeoTables& tables, const char* name)
{
    // Wraps like the 32-bit number it stands for; a run of digits no part has finds nothing.
    uint32_t number = 0;
    const char* rest = name;
    for (; *rest >= '0' && *rest <= '9'; ++rest)
        number = number * 10 + uint32_t(*rest - '0');
    int32_t partNumber = int32_t(number);
    if (partNumber == 0)
        return nullptr;
    auto found = std::lower_bound(tables.elements.begin(), tables.elements.end(), partNumber,
                                  [](const LgeoElement& element, int32_t n) { return element.partNumber < n; });
    if (found == tables.elements.end() || found->partNumber != partNumber)
        return nullptr;
    if (*rest == '.' || findLgeoPattern(tables, name))
        return &*found;
    if (coversVariantA(*found) && rest[0] == 'a' && rest[1] == '.')
        return &*found;
    return nullptr;
}

const LgeoPattern* findLgeoPattern(const LgeoTables& tables, const char* name)
{
    for (auto pattern = tables.patterns.rbegin(); pattern != tables.patterns.rend(); ++pattern) {
        const char* part = pattern->patternPart.c_str();
        while (*part == '0')
            ++part;
        size_t length = std::strlen(part);
        if (std::strncmp(part, name, length) == 0 && name[length] == '.')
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
