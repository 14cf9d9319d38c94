#include "lgeo/lgeo_lists.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"

namespace {

constexpr size_t ldrawNameLimit = 255;
constexpr size_t lgeoNameLimit = 99;
constexpr long colorNumberLimit = 65535;

struct ListFile {
    std::string path;  // as spelled on disk
    std::string name;  // its file name, for the messages
};

using Fields = std::vector<std::string_view>;

std::optional<ListFile> findList(const LgeoSource& source, const char* name)
{
    std::string path = source.lookup.resolve(source.lgeoDir + "/" + name);
    if (path.empty() || !platform::isRegularFile(path))
        return std::nullopt;
    return ListFile{path, path.substr(path.size() - std::strlen(name))};
}

// Blanks, tabs and the carriage return of a CRLF line part the fields.
Fields splitFields(std::string_view line)
{
    static constexpr const char* separators = " \t\r";
    Fields fields;
    for (size_t start = line.find_first_not_of(separators); start != std::string_view::npos;) {
        size_t end = std::min(line.find_first_of(separators, start), line.size());
        fields.push_back(line.substr(start, end - start));
        start = line.find_first_not_of(separators, end);
    }
    return fields;
}

// Hands the fields of every line that is neither blank nor a comment to
// take, which answers the line's fault or null; faulty lines are named on
// the message stream. Returns the number of lines taken, or nothing when
// the list cannot be read.
template <typename Take>
std::optional<int> readEntries(const LgeoSource& source, const ListFile& list, Take take)
{
    std::string text;
    if (!platform::readWholeFile(list.path, text))
        return std::nullopt;
    if (source.debugLevel > 0)
        std::fprintf(source.out, "Found %s\n", list.path.c_str());
    int taken = 0;
    int lineNumber = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = std::min(text.find('\n', start), text.size());
        Fields fields = splitFields(std::string_view(text).substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (fields.empty() || fields[0].starts_with(';'))
            continue;
        if (const char* fault = take(fields)) {
            std::fprintf(source.messages, "Skipping %s line %d: %s\n", list.name.c_str(), lineNumber, fault);
            continue;
        }
        ++taken;
    }
    return taken;
}

const char fewerThanThreeFields[] = "fewer than 3 fields";

bool isIdentifierCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A name the scene writes as it stands must be one POV-Ray reads as a name:
// letters, digits and underscores, not starting with a digit. An element's
// name follows "lg_", so a digit may start it.
bool isIdentifier(std::string_view name, bool afterPrefix)
{
    return !name.empty() && (afterPrefix || !(name[0] >= '0' && name[0] <= '9')) &&
           std::all_of(name.begin(), name.end(), isIdentifierCharacter);
}

std::string upperCase(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return upper;
}

// The include file of an LGEO object as the scene names it, spelled as on
// disk since POV-Ray's lookup heeds letter case; empty when the folder lacks it.
std::string includeFileOf(const LgeoSource& source, std::string_view lgeoName)
{
    std::string file = "lg_" + std::string(lgeoName) + ".inc";
    std::string found = source.lookup.resolve(source.lgeoDir + "/" + file);
    if (found.empty() || !platform::isRegularFile(found))
        return std::string();
    return found.substr(found.size() - file.size());
}

// Lines "<LDraw name> <LGEO name> <flags>". An entry whose include file the
// folder lacks (flag A marks those of a companion library) is no element.
std::optional<int> readElementList(const LgeoSource& source, const ListFile& list,
                                   std::vector<LgeoElement>& elements)
{
    return readEntries(source, list, [&](const Fields& fields) -> const char* {
        if (fields.size() < 3)
            return fewerThanThreeFields;
        if (fields[0].size() > ldrawNameLimit)
            return "LDraw name over 255 characters";
        if (fields[1].size() > lgeoNameLimit)
            return "LGEO name over 99 characters";
        if (!isIdentifier(fields[1], true))
            return "LGEO name is no POV-Ray identifier";
        std::string includeFile = includeFileOf(source, fields[1]);
        if (includeFile.empty())
            return nullptr;
        std::string name(fields[0]);
        normalizeName(name);
        uint8_t flags = upperCase(fields[2]).find('S') != std::string::npos ? slopeFlag : 0;
        elements.push_back(listedElement(std::move(name), flags, "lg_" + std::string(fields[1]), includeFile));
        return nullptr;
    });
}

std::optional<int32_t> colorNumber(std::string_view text)
{
    long number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
        if (number > colorNumberLimit)
            return std::nullopt;
    }
    return text.empty() ? std::nullopt : std::optional<int32_t>(int32_t(number));
}

// Lines "<colour number> <texture name> <flags>".
std::optional<int> readColorList(const LgeoSource& source, const ListFile& list, std::vector<LgeoColor>& colors)
{
    return readEntries(source, list, [&](const Fields& fields) -> const char* {
        if (fields.size() < 3)
            return fewerThanThreeFields;
        std::optional<int32_t> color = colorNumber(fields[0]);
        if (!color)
            return "color number not within 0..65535";
        if (fields[1].size() > lgeoNameLimit)
            return "texture name over 99 characters";
        if (!isIdentifier(fields[1], false))
            return "texture name is no POV-Ray identifier";
        colors.push_back({*color, std::string(fields[1]), upperCase(fields[2])});
        return nullptr;
    });
}

}  // namespace

LgeoLists readLgeoLists(LgeoTables& tables, const LgeoSource& source)
{
    std::optional<ListFile> elementList = findList(source, "lg_elements.lst");
    std::optional<ListFile> colorList = findList(source, "lg_colors.lst");
    if (!elementList || !colorList)
        return LgeoLists::Absent;
    const char* outOfMemory = "Out of memory for more Lgeo Elmts";
    try {
        std::optional<int> elementEntries = readElementList(source, *elementList, tables.elements);
        outOfMemory = "Out of memory for more Lgeo Colrs";
        std::optional<int> colorEntries =
            elementEntries.value_or(0) > 0 ? readColorList(source, *colorList, tables.colors) : std::nullopt;
        if (colorEntries.value_or(0) > 0) {
            tables.includeFolder = source.lgeoDir;
            return LgeoLists::Read;
        }
    } catch (const std::bad_alloc&) {
        std::fprintf(source.out, "%s\n", outOfMemory);
        return LgeoLists::OutOfMemory;
    }
    tables.elements.clear();
    tables.colors.clear();
    return LgeoLists::Absent;
}
