#include "ldraw/line_parser.h"

#include <cstring>

#include "driver/run_state.h"
#include "ldraw/duplicate_index.h"
#include "ldraw/line_check.h"
#include "ldraw/line_scan.h"
#include "ldraw/transform_meta.h"

namespace {

enum HeaderState { Start, Comments, Commands, MultiFile };

// Fields a line of each type needs, the type and the colour included.
constexpr int expectedFields[6] = {0, 15, 8, 11, 14, 14};

constexpr size_t kLineBuffer = sizeof(Diagnostics::currentLine);

// The state of one call: one physical file.
struct FileReader {
    FileReader(Run& run_, const char* referencedBy_, bool isTop_)
        : run(run_), referencedBy(referencedBy_), isTop(isTop_)
    {
    }

    Run& run;
    const char* referencedBy;
    bool isTop;
    int16_t checkLevel = 0;  // the warning level the geometry checks run at
    PartEntry* current = nullptr;
    LineRecord** link = nullptr;
    int openKind = NoBlock;
    HeaderState state = Start;
    bool firstFile = true;
    DuplicateIndex* duplicates = nullptr;

    // The line being read.
    LineRecord work;
    const char* commentText = "";
    char name[kLineBuffer] = {};
};

enum Outcome { Drop, Keep };

bool startsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

void copyToken(char* destination, std::string_view token)
{
    std::memcpy(destination, token.data(), token.size());
    destination[token.size()] = '\0';
}

void receiveLines(FileReader& r, PartEntry& entry)
{
    releaseLines(entry);  // what an earlier read left when memory ran out
    r.current = &entry;
    r.link = &entry.lines;
}

void leaveBlock(FileReader& r)
{
    PartEntry& block = *r.current;
    block.read = true;
    r.openKind = block.parentBlockKind;
    r.link = block.resumeLink;
    r.current = block.parent;
}

// A line that does not parse is a comment before the first valid line.
Outcome takeAsComment(FileReader& r, const char* message)
{
    if (r.state != Start) {
        report(r.run.diagnostics, 0, Skipping, message);
        return Drop;
    }
    r.commentText = r.run.diagnostics.currentLine;
    return Keep;
}

void fillGeometry(FileReader& r, const ScannedLine& fields, int32_t color)
{
    Transform& m = r.work.m;
    r.work.type = int16_t(fields.type);
    r.work.color = color;
    for (int k = 0; k < 4; ++k)
        m.row[k] = {{fields.numbers[3 * k], fields.numbers[3 * k + 1], fields.numbers[3 * k + 2]}, 0};
    if (fields.type != 1)
        return;
    copyToken(r.name, fields.name);
    normalizeName(r.name);
    // x y z a b c d e f g h i, as scanned into four rows, become the placement.
    Transform placement;
    placement.row[0] = {m.row[1], m.row[0].x};
    placement.row[1] = {m.row[2], m.row[0].y};
    placement.row[2] = {m.row[3], m.row[0].z};
    placement.row[3] = {{0, 0, 0}, 1};
    m = placement;
}

Outcome readTypedLine(FileReader& r, const ScannedLine& fields, int count)
{
    Diagnostics& diagnostics = r.run.diagnostics;
    if (fields.type < 1 || fields.type > 5)
        return takeAsComment(r, "Unknown line type");
    int expected = expectedFields[fields.type];
    if (count != expected) {
        char message[32];
        std::snprintf(message, sizeof message, "%d arguments expected", expected);
        return takeAsComment(r, message);
    }
    char colorText[kLineBuffer];
    copyToken(colorText, fields.color);
    int32_t color = parseColorNumber(colorText);
    if (color == -1) {
        report(diagnostics, 0, Skipping, "Bad color");
        return Drop;
    }
    if (r.state != MultiFile)
        r.state = Commands;
    fillGeometry(r, fields, color);
    return Keep;
}

Outcome startSection(FileReader& r, std::string_view section)
{
    Diagnostics& diagnostics = r.run.diagnostics;
    if (r.firstFile) {
        if (r.state == Commands)
            report(diagnostics, 0, Warning, "LDraw command(s) preceded this line");
        r.firstFile = false;
        r.state = MultiFile;
        return Keep;
    }
    while (r.current->internal) {
        reportFormatted(diagnostics, 0, Warning, "%s END expected", blockKeyword(r.openKind));
        leaveBlock(r);
    }
    r.current->read = true;
    copyToken(r.name, section);
    normalizeName(r.name);
    PartEntry* entry = findOrAddPart(r.run.parts, false, r.name);
    if (!entry)
        return Drop;
    if (entry->read) {
        reportFormatted(diagnostics, 0, Skipping, "FILE %s already read", r.name);
        return Drop;
    }
    entry->fromPrimitives = r.current->fromPrimitives;
    entry->fromParts = r.current->fromParts;
    receiveLines(r, *entry);
    return Drop;
}

Outcome endBlock(FileReader& r, int kind)
{
    Diagnostics& diagnostics = r.run.diagnostics;
    if (r.openKind == NoBlock) {
        report(diagnostics, 0, Skipping, "END not expected");
        return Drop;
    }
    if (kind != r.openKind) {
        reportFormatted(diagnostics, 0, Skipping, "%s END expected", blockKeyword(r.openKind));
        return Drop;
    }
    leaveBlock(r);
    return Keep;
}

// The notice of a moved part, the model's author and its title.
void noteComment(FileReader& r, const char* command)
{
    Diagnostics& diagnostics = r.run.diagnostics;
    if (startsWith(command, "~Moved to ")) {
        if (r.referencedBy)
            reportFormatted(diagnostics, 0, Plain, "NOTABENE \"%s\" referenced by \"%s\": %s",
                            diagnostics.currentFileName.c_str(), r.referencedBy, command + 1);
        else
            reportFormatted(diagnostics, 0, Plain, "NOTABENE \"%s\" Line %u: %s", diagnostics.currentFileName.c_str(),
                            unsigned(diagnostics.currentLineNumber), diagnostics.currentLine);
    }
    if (!r.isTop)
        return;
    ReaderState& reader = r.run.reader;
    bool checkMode = r.run.options.checkMode;
    if (startsWith(command, "Author:") && !reader.authorSeen) {
        if (checkMode)
            report(diagnostics, 0, Plain, command);
        reader.authorSeen = *skipBlanks(command + 7) != '\0';
    } else if (!reader.titleSeen && !startsWith(command, "QUARN ") && !startsWith(command, "STEP ") &&
               !startsWith(command, "ROTATION ")) {
        if (checkMode)
            report(diagnostics, 0, Plain, command);
        reader.titleSeen = *command != '\0';
    }
}

// blockKind: the kind of the block the line opens, or 0.
Outcome readComment(FileReader& r, int& blockKind)
{
    Diagnostics& diagnostics = r.run.diagnostics;
    // A type number written as 0 always has a "0"; one that only wrapped to 0 may not.
    const char* zero = std::strchr(diagnostics.currentLine, '0');
    const char* text = zero ? zero + 1 : "";
    if (*text == ' ' || *text == '\t')
        ++text;
    else if (*text)
        report(diagnostics, 3, Warning, "Comment lines should have space after 0");
    r.commentText = text;
    const char* command = skipBlanks(text);

    std::string_view section;
    if (startsWith(command, "FILE") && ScanCursor(command + 4).readWord(&section))
        return startSection(r, section);

    int kind = parseTransformMeta(diagnostics, r.work);
    if (kind != NoBlock && r.state != MultiFile)
        r.state = Commands;
    if (kind > 0) {
        blockKind = kind;
        return Keep;
    }
    if (kind < 0)
        return endBlock(r, -kind);
    if (r.state == Start)
        r.state = Comments;
    noteComment(r, command);
    return Keep;
}

void addLightSource(FileReader& r, LightSource& light)
{
    Diagnostics& diagnostics = r.run.diagnostics;
    const Transform& m = r.work.m;
    light.globe = false;
    light.position = {m.row[0].w, m.row[1].w, m.row[2].w};
    int32_t color = r.work.color;
    if (color == 16 || color == 24) {
        reportFormatted(diagnostics, 0, Warning, "Sorry, cannot handle color %d, using 15", int(color));
        color = 15;
    }
    if (colorToRgb(color, &light.rgb, nullptr) != 0) {
        report(diagnostics, 0, Warning, "Unknown color, using 15");
        colorToRgb(15, &light.rgb, nullptr);
    }
}

// 1 when memory ran out.
int appendWorkLine(FileReader& r, const char* text, const char* name)
{
    LineRecord** at = r.link;
    if (appendLine(r.link, r.work, text) != 0 ||
        (r.duplicates && addStoredLine(*r.duplicates, *r.current, **at, name) != 0)) {
        printMessageFormatted("Out of memory in \"%s\" line %u", r.run.diagnostics.currentFileName.c_str(),
                              unsigned(r.run.diagnostics.currentLineNumber));
        return 1;
    }
    return 0;
}

// The line that places the block's internal entry; the following lines go into it.
int openBlock(FileReader& r, int kind)
{
    char name[32];
    std::snprintf(name, sizeof name, "QnTransf%d", int(r.run.reader.transformCounter));
    ++r.run.reader.transformCounter;
    PartEntry* block = findOrAddPart(r.run.parts, true, name);
    if (!block)
        return 0;
    r.work.type = 1;
    r.work.color = 16;
    r.work.part = block;
    if (appendWorkLine(r, "", name) != 0) {
        releaseEntry(r.run.parts, *block);
        return 1;
    }
    block->parentBlockKind = int16_t(r.openKind);
    block->resumeLink = r.link;
    block->parent = r.current;
    r.current = block;
    r.link = &block->lines;
    r.openKind = kind;
    return 0;
}

// Checks, registers and stores the work line; 1 when memory ran out.
int storeLine(FileReader& r)
{
    Run& run = r.run;
    LineRecord& work = r.work;
    if (work.type == 1 && run.options.useLightDat && std::strcmp(r.name, "light.dat") == 0) {
        LightSource* light = addLight(run.lights);
        if (!light)
            return 1;
        addLightSource(r, *light);
        return 0;
    }
    Diagnostics& diagnostics = run.diagnostics;
    int16_t level = diagnostics.warningLevel;
    diagnostics.warningLevel = r.checkLevel;
    int drop = checkLine(run.options, diagnostics, work, r.name, *r.current, r.duplicates);
    diagnostics.warningLevel = level;
    if (drop)
        return 0;
    if (work.type == 1) {
        work.part = findOrAddPart(run.parts, false, r.name);
        if (!work.part)
            return 0;
    }
    if (!(run.options.keptLineTypes & (1u << work.type)))
        return 0;
    if (work.type != 0 && work.color != 16 && work.color != 24 && registerColor(run.usedColors, work.color) != 0)
        return 1;
    return appendWorkLine(r, r.commentText, r.name);
}

// 1 when memory ran out.
int readLine(FileReader& r)
{
    Diagnostics& diagnostics = r.run.diagnostics;
    char* line = diagnostics.currentLine;
    ++diagnostics.currentLineNumber;
    removeTrailingBlanks(line);
    if (!*line)
        return 0;
    r.work = LineRecord();
    r.name[0] = '\0';
    bool comment = *skipBlanks(line) == '0';
    ScannedLine fields;
    int count = 1;
    if (!comment) {
        count = scanLine(line, fields);
        comment = count >= 1 && fields.type == 0;
    }
    int blockKind = NoBlock;
    Outcome outcome;
    if (count < 1)
        outcome = takeAsComment(r, "Bad line");
    else if (comment)
        outcome = readComment(r, blockKind);
    else
        outcome = readTypedLine(r, fields, count);
    if (outcome == Drop)
        return 0;
    if (storeLine(r) != 0)
        return 1;
    return blockKind > 0 ? openBlock(r, blockKind) : 0;
}

}  // namespace

int readFile(Run& run, FILE* file, PartEntry& entry, const char* referencedBy, bool isTop)
{
    Diagnostics& diagnostics = run.diagnostics;
    diagnostics.currentFileName = entry.name;
    diagnostics.currentLineNumber = 0;
    FileReader r(run, referencedBy, isTop);
    // Files below the one being checked are checked silently.
    r.checkLevel = run.options.checkMode && !isTop ? 0 : diagnostics.warningLevel;
    receiveLines(r, entry);
    if (r.checkLevel >= 1)
        r.duplicates = createDuplicateIndex();

    int complete = 1;
    while (std::fgets(diagnostics.currentLine, kLineBuffer, file)) {
        if (readLine(r) != 0) {
            complete = 0;
            break;
        }
    }
    std::fclose(file);
    if (r.duplicates)
        destroyDuplicateIndex(r.duplicates);
    if (!complete)
        return 0;
    while (r.current->internal) {
        reportFormatted(diagnostics, 0, Plain, "WARNING \"%s\": End-Of-File, %s END expected",
                        diagnostics.currentFileName.c_str(), blockKeyword(r.openKind));
        leaveBlock(r);
    }
    r.current->read = true;
    return 1;
}
