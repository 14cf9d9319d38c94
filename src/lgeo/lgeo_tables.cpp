/*
 * Loads the tables that lead from LDraw parts, colours and patterned parts to the names LGEO gives
 * them, and answers lookups in them. loadLgeoTables prefers the library's text lists and falls
 * back on the binary tables, then sorts the elements; the binary search of elementFiledAs needs
 * that order, so loading comes before any lookup. The include file of a listed element is read
 * when a lookup first meets it, which is why element lookups change the tables. Colours and
 * patterns keep their file order and are searched from the end, so the last of several equal
 * entries wins.
 */
#include "lgeo/lgeo_tables.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/text.h"
#include "lgeo/lgeo_include.h"
#include "lgeo/lgeo_lists.h"

namespace {

// The values index tableNames, so the two must keep the same order.
enum LgeoTable { ElementTab, ColorTab, PatternTab };

const char* const tableNames[] = {"L2P_ELMT.TAB", "L2P_COLR.TAB", "L2P_PTRN.TAB"};

// Longest colour and pattern text, with its NUL.
constexpr int textLimit = 100;

// Longest LGEO name of the element table, with its NUL.
constexpr int tableNameLimit = 9;

struct LeadingNumber {
    int32_t number = 0;  // 0 without digits
    // Counts leading zeros too, so that findLgeoElement can cut the name right behind the number.
    size_t digits = 0;
};

// Wraps like the 32-bit number it stands for; a run of digits no part has finds nothing.
LeadingNumber leadingNumber(std::string_view name)
{
    // Unsigned, because signed overflow would be undefined: 4294967297 comes out as 1, with 10
    // digits.
    uint32_t number = 0;
    size_t digits = 0;
    for (; digits < name.size() && name[digits] >= '0' && name[digits] <= '9'; ++digits)
        number = number * 10 + uint32_t(name[digits] - '0');
    return {int32_t(number), digits};
}

}  // namespace

LgeoElement numberedElement(int32_t partNumber, uint8_t flags, std::string lgeoName)
{
    LgeoElement element;
    element.name = std::to_string(partNumber);
    element.partNumber = partNumber;
    element.flags = flags;
    // Built before lgeoName is moved away on the next line.
    element.includeFile = lgeoName + ".inc";
    element.lgeoName = std::move(lgeoName);
    return element;
}

LgeoElement listedElement(std::string name, uint8_t flags, std::string lgeoName, std::string includeFile)
{
    LgeoElement element;
    // The number is taken while name still holds its text. "3039p12" is filed under 3039 but keeps
    // its full name, so it can stand beside plain "3039".
    element.partNumber = leadingNumber(name).number;
    element.name = std::move(name);
    element.flags = flags;
    element.lgeoName = std::move(lgeoName);
    element.includeFile = std::move(includeFile);
    // Makes checkInclude look into the file before a lookup hands the element out.
    element.include = IncludeCheck::Unread;
    return element;
}

// The folder itself, its parent, its LGEO sub-folder: where installations keep the tables.
static platform::FileHandle openLgeoTable(const LgeoSource& source, LgeoTable which)
{
    static const char* const places[] = {"/", "/../", "/LGEO/"};
    for (const char* place : places) {
        std::string path = source.lookup.resolve(source.lgeoDir + place + tableNames[which]);
        if (path.empty())
            continue;
        // A table that resolves but cannot be opened does not end the search; the next place is
        // tried.
        platform::FileHandle file = platform::openStreamForReading(path);
        if (!file)
            continue;
        if (source.debugLevel > 0)
            std::fprintf(source.out, "Found %s\n", path.c_str());
        return file;
    }
    return nullptr;
}

static void reportMissingTable(const LgeoSource& source, LgeoTable which)
{
    std::fprintf(source.messages, "Can't open %s/[../][LGEO/]%s\n", source.lgeoDir.c_str(), tableNames[which]);
}

// 0 after the NUL, -1 at the end of the file, -2 when limit bytes held no NUL.
static int readTableString(FILE* file, char* buffer, int limit)
{
    // Only the result 0 leaves a terminated string in buffer; after -1 or -2 it must not be used
    // as one.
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
    // Since entries count from 0, the number of complete ones is also the index of the broken one.
    std::fprintf(source.messages, "*** Unexpected EOF at entry %d in %s\n", int(completeEntries), tableNames[which]);
}

// TableEnd also stands for a table that breaks off within an entry: what was read before stays and
// the load goes on. Unreadable stops the load.
enum class EntryRead { Kept, TableEnd, Unreadable };

static EntryRead readEntry(const LgeoSource& source, FILE* file, std::vector<LgeoElement>& elements)
{
    // Four bytes of part number, highest first, then the flags: 0, 0, 11, 223 make 11 * 256 + 223
    // = 3039. The name follows, up to its NUL.
    unsigned char head[5];
    if (std::fread(head, 1, sizeof head, file) < sizeof head)
        return EntryRead::TableEnd;
    int32_t partNumber = int32_t(uint32_t(head[0]) << 24 | uint32_t(head[1]) << 16 | uint32_t(head[2]) << 8 | head[3]);
    char lgeoName[tableNameLimit];
    int status = readTableString(file, lgeoName, tableNameLimit);
    // The end of an overlong name is not looked for, so where the next entry starts is unknown and
    // reading cannot go on.
    if (status == -2) {
        std::fprintf(source.messages, "*** Can only handle 8 char names in L2P_ELMT.TAB\n");
        return EntryRead::Unreadable;
    }
    if (status == -1) {
        reportTruncatedEntry(source, elements.size(), ElementTab);
        return EntryRead::TableEnd;
    }
    elements.push_back(numberedElement(partNumber, head[4], lgeoName));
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
    // The two bytes form a signed 16-bit number, highest byte first, so 255, 254 is -2. No kinds
    // are given here, and while they are empty findLgeoTransparency has no answer for the colour.
    colors.push_back({int16_t(uint16_t(number[0] << 8 | number[1])), texture});
    return EntryRead::Kept;
}

static EntryRead readEntry(const LgeoSource& source, FILE* file, std::vector<LgeoPattern>& patterns)
{
    char partText[textLimit];
    // An entry starts with text of open length, so a missing or unfinished part name simply ends
    // the table, without a message.
    if (readTableString(file, partText, textLimit) != 0)
        return EntryRead::TableEnd;
    std::string part = partText;
    // Normalised once here, because findLgeoPattern compares the stored text as it stands.
    normalizeName(part);
    char include[textLimit];
    if (readTableString(file, include, textLimit) != 0) {
        reportTruncatedEntry(source, patterns.size(), PatternTab);
        return EntryRead::TableEnd;
    }
    patterns.push_back({part, include});
    return EntryRead::Kept;
}

// Appends the entries of one open table; its array grows by whole steps.
template <typename Entry>
static LgeoLoad readEntries(const LgeoSource& source, FILE* file, std::vector<Entry>& entries, size_t step,
                            const char* outOfMemory)
{
    try {
        EntryRead read;
        do {
            // Room is made before each read, so push_back never has to grow the array by its own
            // rule. Which readEntry runs follows from the type of entries.
            if (entries.size() == entries.capacity())
                entries.reserve(entries.capacity() + step);
            read = readEntry(source, file, entries);
        } while (read == EntryRead::Kept);
        // Entries read before a stop stay in the array; the result tells the caller not to go on
        // with them.
        return read == EntryRead::Unreadable ? LgeoLoad::Stopped : LgeoLoad::Loaded;
    } catch (const std::bad_alloc&) {
        std::fprintf(source.out, "%s\n", outOfMemory);
        return LgeoLoad::Failed;
    }
}

template <typename Entry>
static LgeoLoad readTable(const LgeoSource& source, LgeoTable which, std::vector<Entry>& entries, size_t step,
                          const char* outOfMemory)
{
    platform::FileHandle file = openLgeoTable(source, which);
    if (!file) {
        // A table read through here is required: its absence is reported and fails the load.
        reportMissingTable(source, which);
        return LgeoLoad::Failed;
    }
    return readEntries(source, file.get(), entries, step, outOfMemory);
}

static const char patternsOutOfMemory[] = "Out of memory for more Lgeo Ptrns";

// Beside the lists the pattern table is welcome but not needed.
static LgeoLoad readPatternTableWhenPresent(LgeoTables& tables, const LgeoSource& source)
{
    platform::FileHandle file = openLgeoTable(source, PatternTab);
    return file ? readEntries(source, file.get(), tables.patterns, 10, patternsOutOfMemory) : LgeoLoad::Loaded;
}

static LgeoLoad readBinaryTables(LgeoTables& tables, const LgeoSource& source)
{
    LgeoLoad load = readTable(source, ElementTab, tables.elements, 100, "Out of memory for more Lgeo Elmts");
    // An element table without entries fails the load, while an empty colour or pattern table does
    // not.
    if (load == LgeoLoad::Loaded && tables.elements.empty())
        return LgeoLoad::Failed;
    if (load == LgeoLoad::Loaded)
        load = readTable(source, ColorTab, tables.colors, 10, "Out of memory for more Lgeo Colrs");
    if (load == LgeoLoad::Loaded)
        load = readTable(source, PatternTab, tables.patterns, 10, patternsOutOfMemory);
    return load;
}

static bool precedes(const LgeoElement& element, int32_t partNumber, std::string_view name)
{
    // Orders by number first and by name within a number, so "3039" comes before "3039p12".
    // Sorting and searching share this rule and must go on doing so.
    return element.partNumber < partNumber || (element.partNumber == partNumber && element.name < name);
}

// Equal names keep their file order, so the first of them is the one found.
static void sortElements(std::vector<LgeoElement>& elements)
{
    std::stable_sort(elements.begin(), elements.end(), [](const LgeoElement& a, const LgeoElement& b) {
        return precedes(a, b.partNumber, b.name);
    });
}

static void printFlagBits(FILE* out, uint8_t flags)
{
    // Highest bit first: flags of 5 print as ".....X.X".
    for (int bit = 7; bit >= 0; --bit)
        std::fputc(flags >> bit & 1 ? 'X' : '.', out);
}

// The files the elements and the colours came from, as the listing names them.
struct SourceNames {
    const char* elements;
    const char* colors;
};

static void listLgeoTables(FILE* out, const LgeoTables& tables, SourceNames names)
{
    std::fprintf(out, "%s  %d\n", names.elements, int(tables.elements.size()));
    uint8_t allFlags = 0;
    for (const LgeoElement& element : tables.elements) {
        std::fprintf(out, "%6s ", element.name.c_str());
        printFlagBits(out, element.flags);
        std::fprintf(out, " %s\n", element.lgeoName.c_str());
        allFlags |= element.flags;
    }
    // Seven blanks match the width of the name column, so the combined flags stand below those of
    // the elements.
    std::fputs("       ", out);
    printFlagBits(out, allFlags);
    std::fputs("\n\n", out);

    std::fprintf(out, "%s  %d\n", names.colors, int(tables.colors.size()));
    for (const LgeoColor& color : tables.colors)
        std::fprintf(out, "%6d %s\n", int(color.color), color.texture.c_str());
    std::fputs("\n", out);

    // Patterns come from the binary table in either case, so their name is not part of
    // SourceNames.
    std::fprintf(out, "%s  %d\n", tableNames[PatternTab], int(tables.patterns.size()));
    for (const LgeoPattern& pattern : tables.patterns)
        std::fprintf(out, "%8s %s\n", pattern.patternPart.c_str(), pattern.patternInclude.c_str());
    std::fputs("\n", out);
}

LgeoLoad loadLgeoTables(LgeoTables& tables, const LgeoSource& source)
{
    LgeoLists lists = readLgeoLists(tables, source);
    // Running out of memory is final; only absent lists lead to the binary tables.
    if (lists == LgeoLists::OutOfMemory)
        return LgeoLoad::Failed;
    bool listed = lists == LgeoLists::Read;
    LgeoLoad load = listed ? readPatternTableWhenPresent(tables, source) : readBinaryTables(tables, source);
    // The elements are still unsorted at this point, so no element may be looked up after a load
    // that ends here.
    if (load != LgeoLoad::Loaded)
        return load;
    sortElements(tables.elements);
    if (source.debugLevel > 0)
        listLgeoTables(source.out, tables,
                       listed ? SourceNames{"lg_elements.lst", "lg_colors.lst"}
                              : SourceNames{tableNames[ElementTab], tableNames[ColorTab]});
    std::fprintf(source.messages, "Using LGEO: %d parts, %d colors, %d patterns\n", int(tables.elements.size()),
                 int(tables.colors.size()), int(tables.patterns.size()));
    return LgeoLoad::Loaded;
}

// Reads the include file of a listed element the first time it is asked for.
static void checkInclude(const LgeoTables& tables, LgeoElement& element)
{
    // The outcome is kept in the element, a failure included, so each file is read at most once.
    if (element.include != IncludeCheck::Unread)
        return;
    LgeoIncludeFacts facts = inspectLgeoInclude(tables.includeFolder + "/" + element.includeFile, element.lgeoName);
    element.include = facts.usable ? IncludeCheck::Usable : IncludeCheck::Unusable;
    element.hasClearVersion = facts.declaresClear;
    // The file can only take the slope flag away, never add it: the list's promise holds only when
    // the "_slope" object is really declared.
    if (!facts.declaresSlope)
        element.flags &= uint8_t(~slopeFlag);
    element.foreignGuard = std::move(facts.foreignGuard);
}

static const LgeoElement* elementFiledAs(LgeoTables& tables, int32_t partNumber, std::string_view name)
{
    auto found = std::lower_bound(tables.elements.begin(), tables.elements.end(), name,
                                  [partNumber](const LgeoElement& element, std::string_view n) {
                                      return precedes(element, partNumber, n);
                                  });
    // lower_bound gives the first element that does not come before the one wanted, which may be a
    // different one or the end.
    if (found == tables.elements.end() || found->partNumber != partNumber || found->name != name)
        return nullptr;
    // Changing the element in place is possible because the check leaves its number and name, the
    // sort key, alone. An element whose file is unusable counts as not listed.
    checkInclude(tables, *found);
    return found->include == IncludeCheck::Usable ? &*found : nullptr;
}

// The element listed under the file's own name: never one for a file in a
// sub-folder or a name without an extension.
static const LgeoElement* ownElement(LgeoTables& tables, std::string_view name)
{
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || name.find('\\') != std::string_view::npos)
        return nullptr;
    // "3039p12.dat" is looked up as "3039p12". "03039.dat" finds nothing here, as its stem differs
    // from "3039"; findLgeoElement deals with the zeros.
    std::string_view stem = name.substr(0, dot);
    return elementFiledAs(tables, leadingNumber(stem).number, stem);
}

// Tries the file's own element first, then the one filed under its leading number alone. The
// result points into the tables and holds only as long as their elements are not moved or
// reloaded.
const LgeoElement* findLgeoElement(LgeoTables& tables, std::string_view name)
{
    if (const LgeoElement* own = ownElement(tables, name))
        return own;
    LeadingNumber base = leadingNumber(name);
    if (base.number == 0)
        return nullptr;
    // The longest 32-bit number takes 11 characters with its sign, so the conversion cannot run
    // out of room.
    char text[16];
    char* end = std::to_chars(text, text + sizeof text, base.number).ptr;
    const LgeoElement* element = elementFiledAs(tables, base.number, std::string_view(text, size_t(end - text)));
    if (!element)
        return nullptr;
    // Leading zeros, or a patterned version of the part.
    std::string_view rest = name.substr(base.digits);
    // "03039.dat" leaves ".dat" and is the plain part. "3039p12.dat" leaves "p12.dat" and is
    // accepted only when the pattern table knows it, since the plain element would otherwise lack
    // its print.
    if (rest.starts_with('.') || findLgeoPattern(tables, name))
        return element;
    if (coversVariantA(*element) && rest.starts_with("a."))
        return element;
    return nullptr;
}

const LgeoPattern* findLgeoPattern(const LgeoTables& tables, std::string_view name)
{
    for (auto pattern = tables.patterns.rbegin(); pattern != tables.patterns.rend(); ++pattern) {
        std::string_view part = pattern->patternPart;
        // Zeros are dropped from the table's part only, not from name. The minimum covers a part
        // that is empty or all zeros, where the search finds no position to cut at.
        part.remove_prefix(std::min(part.find_first_not_of('0'), part.size()));
        // The dot must follow at once, or an entry for "3039p1" would also match "3039p12.dat".
        if (name.starts_with(part) && name.substr(part.size()).starts_with('.'))
            return &*pattern;
    }
    return nullptr;
}

const LgeoPattern* findLgeoPatternOn(LgeoTables& tables, const LgeoElement& element, std::string_view name)
{
    // An element listed under the file's own name already stands for the patterned part, so it
    // gets no pattern on top. The comparison is by address: element must come from these same
    // tables.
    return ownElement(tables, name) == &element ? nullptr : findLgeoPattern(tables, name);
}

static const LgeoColor* findColorEntry(const LgeoTables& tables, int32_t color)
{
    int32_t c = color;
    // A dithered colour, 256 + 16 * first + second, may be in the table the other way round.
    int tries = c >= 256 && c <= 511 ? 2 : 1;
    // The whole table is searched for the number as given before the swapped one is tried.
    for (int attempt = 0; attempt < tries; ++attempt) {
        for (auto entry = tables.colors.rbegin(); entry != tables.colors.rend(); ++entry)
            if (entry->color == c)
                return &*entry;
        // Swaps the two halves: 276 is 256 + 16 * 1 + 4 and becomes 256 + 16 * 4 + 1 = 321.
        c = 256 + 16 * (c % 16) + (c / 16) % 16;
    }
    return nullptr;
}

const char* findLgeoColor(const LgeoTables& tables, int32_t color)
{
    const LgeoColor* entry = findColorEntry(tables, color);
    // The text belongs to the table entry, so the pointer lasts no longer than the entry does.
    return entry ? entry->texture.c_str() : nullptr;
}

std::optional<bool> findLgeoTransparency(const LgeoTables& tables, int32_t color)
{
    const LgeoColor* entry = findColorEntry(tables, color);
    // No answer means the tables do not say, which differs from false: the colour is missing or
    // came without kinds.
    if (!entry || entry->kinds.empty())
        return std::nullopt;
    // A capital T is enough to look for, because readColorList turns the flags into capitals.
    return entry->kinds.find('T') != std::string::npos;
}
