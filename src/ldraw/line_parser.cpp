#include "ldraw/line_parser.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "ldraw/color_definition.h"
#include "ldraw/colors.h"
#include "ldraw/diagnostics.h"
#include "ldraw/duplicate_index.h"
#include "ldraw/light_list.h"
#include "ldraw/line_check.h"
#include "ldraw/line_scan.h"
#include "ldraw/part_table.h"
#include "ldraw/reading_context.h"
#include "ldraw/transform_meta.h"

namespace {

enum HeaderState { Start, Comments, Commands, MultiFile };

// Fields a line of each type needs, the type and the colour included.
constexpr int expectedFields[6] = {0, 15, 8, 11, 14, 14};

enum class Outcome { Drop, Keep };

// The state of one call: one physical file.
struct FileReader {
    FileReader(ReadingContext& context_, const char* referencedBy_, bool isTop_)
        : context(context_), diagnostics(context_.diagnostics), referencedBy(referencedBy_), isTop(isTop_)
    {
    }

    ReadingContext& context;
    Diagnostics& diagnostics;
    const char* referencedBy;
    bool isTop;
    int16_t checkLevel = 0;  // the warning level the geometry checks run at
    PartEntry* current = nullptr;
    int openKind = NoBlock;
    HeaderState state = Start;
    bool firstFile = true;
    DuplicateIndexPtr duplicates;

    // The line being read.
    std::string line;
    LineRecord work;
    std::string_view commentText;
    std::string name;  // type 1: the referenced name, normalised
};

void receiveLines(FileReader& r, PartEntry& entry)
{
    releaseLines(entry);  // what an earlier read left when memory ran out
    r.current = &entry;
}

void leaveBlock(FileReader& r)
{
    PartEntry& block = *r.current;
    block.read = true;
    r.openKind = block.parentBlockKind;
    r.current = block.parent;
}

// A line that does not parse is a comment before the first valid line.
Outcome takeAsComment(FileReader& r, const char* message)
{
    if (r.state != Start) {
        r.diagnostics.report(0, ReportKind::Skipping, message);
        return Outcome::Drop;
    }
    r.commentText = r.line;
    return Outcome::Keep;
}

void takeName(FileReader& r, std::string_view name)
{
    r.name = name;
    normalizeName(r.name);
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
    takeName(r, fields.name);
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
    if (fields.type < 1 || fields.type > 5)
        return takeAsComment(r, "Unknown line type");
    int expected = expectedFields[fields.type];
    if (count != expected) {
        char message[32];
        std::snprintf(message, sizeof message, "%d arguments expected", expected);
        return takeAsComment(r, message);
    }
    // inf, nan and what overflows a float would reach the scene as words POV-Ray refuses.
    // A placement's fields end with its file's name, not a number.
    const int numbers = expected - 2 - (fields.type == 1 ? 1 : 0);
    for (int k = 0; k < numbers; ++k)
        if (!std::isfinite(fields.numbers[k]))
            return takeAsComment(r, "Bad number");
    int32_t color = parseColorNumber(fields.color);
    if (color == -1) {
        r.diagnostics.report(0, ReportKind::Skipping, "Bad color");
        return Outcome::Drop;
    }
    if (r.state != MultiFile)
        r.state = Commands;
    fillGeometry(r, fields, color);
    return Outcome::Keep;
}

Outcome startSection(FileReader& r, std::string_view section)
{
    Diagnostics& diagnostics = r.diagnostics;
    if (r.firstFile) {
        if (r.state == Commands)
            diagnostics.report(0, ReportKind::Warning, "LDraw command(s) preceded this line");
        r.firstFile = false;
        r.state = MultiFile;
        return Outcome::Keep;
    }
    while (r.current->internal) {
        diagnostics.reportFormatted(0, ReportKind::Warning, "%s END expected", blockKeyword(r.openKind));
        leaveBlock(r);
    }
    r.current->read = true;
    takeName(r, section);
    PartEntry* entry = r.context.parts.findOrAdd(r.name, diagnostics);
    if (!entry)
        return Outcome::Drop;
    if (entry->read) {
        diagnostics.reportFormatted(0, ReportKind::Skipping, "FILE %s already read", r.name.c_str());
        return Outcome::Drop;
    }
    entry->fromPrimitives = r.current->fromPrimitives;
    entry->fromParts = r.current->fromParts;
    receiveLines(r, *entry);
    return Outcome::Drop;
}

Outcome endBlock(FileReader& r, int kind)
{
    if (r.openKind == NoBlock) {
        r.diagnostics.report(0, ReportKind::Skipping, "END not expected");
        return Outcome::Drop;
    }
    if (kind != r.openKind) {
        r.diagnostics.reportFormatted(0, ReportKind::Skipping, "%s END expected", blockKeyword(r.openKind));
        return Outcome::Drop;
    }
    leaveBlock(r);
    return Outcome::Keep;
}

void showInCheck(FileReader& r, std::string_view command)
{
    if (r.context.settings.checking)
        r.diagnostics.report(0, ReportKind::Plain, command);
}

// The notice of a moved part, the model's author and its title.
void noteComment(FileReader& r, std::string_view command)
{
    Diagnostics& diagnostics = r.diagnostics;
    if (command.starts_with("~Moved to ")) {
        std::string_view notice = command.substr(1);
        if (r.referencedBy)
            diagnostics.reportFormatted(0, ReportKind::Plain, "NOTABENE \"%s\" referenced by \"%s\": %.*s",
                                        diagnostics.fileName.c_str(), r.referencedBy, int(notice.size()),
                                        notice.data());
        else
            diagnostics.reportFormatted(0, ReportKind::Plain, "NOTABENE \"%s\" Line %u: %s",
                                        diagnostics.fileName.c_str(), unsigned(diagnostics.lineNumber), r.line.c_str());
    }
    if (!r.isTop)
        return;
    ReaderMarks& marks = r.context.marks;
    if (command.starts_with("Author:") && !marks.authorSeen) {
        showInCheck(r, command);
        marks.authorSeen = !skipBlanks(command.substr(7)).empty();
    } else if (!marks.titleSeen && !command.starts_with("QUARN ") && !command.starts_with("STEP ") &&
               !command.starts_with("ROTATION ")) {
        showInCheck(r, command);
        marks.titleSeen = !command.empty();
    }
}

// A colour is defined from its line on; one that is in use already keeps the
// look its material has.
void defineColor(FileReader& r, std::string_view command)
{
    std::optional<ColorDefinition> definition = parseColorDefinition(command);
    if (!definition) {
        r.diagnostics.report(0, ReportKind::Skipping, badColorDefinition);
        return;
    }
    if (isReservedColor(definition->code))
        return;
    Palette& palette = r.context.palette;
    if (!r.context.usedColors.contains(definition->code)) {
        palette.define(definition->code, definition->look);
        return;
    }
    if (palette.look(definition->code) != definition->look)
        r.diagnostics.reportFormatted(0, ReportKind::Warning, "Color %d is in use already, this definition is ignored",
                                      int(definition->code));
}

// blockKind: the kind of the block the line opens, or NoBlock.
Outcome readComment(FileReader& r, int& blockKind)
{
    // A type number written as 0 always has a "0"; one that only wrapped to 0 may not.
    size_t zero = r.line.find('0');
    std::string_view text = zero == std::string::npos ? std::string_view() : std::string_view(r.line).substr(zero + 1);
    if (text.starts_with(' ') || text.starts_with('\t'))
        text.remove_prefix(1);
    else if (!text.empty())
        r.diagnostics.report(3, ReportKind::Warning, "Comment lines should have space after 0");
    r.commentText = text;
    std::string_view command = skipBlanks(text);

    // The section's name is the rest of the line, blanks inside it kept.
    std::string_view section;
    if (command.starts_with("FILE") && ScanCursor(command.data() + 4).readRest(&section))
        return startSection(r, section);

    BlockLine block = parseTransformMeta(r.line, r.diagnostics, r.work);
    if (block.action != BlockLine::None && r.state != MultiFile)
        r.state = Commands;
    if (block.action == BlockLine::Opens) {
        blockKind = block.kind;
        return Outcome::Keep;
    }
    if (block.action == BlockLine::Closes)
        return endBlock(r, block.kind);
    if (r.state == Start)
        r.state = Comments;
    if (isColorDefinition(command))
        defineColor(r, command);
    noteComment(r, command);
    return Outcome::Keep;
}

void addLightSource(FileReader& r, LightSource& light)
{
    const Palette& palette = r.context.palette;
    const Transform& m = r.work.m;
    light.globe = false;
    light.position = {m.row[0].w, m.row[1].w, m.row[2].w};
    int32_t color = r.work.color;
    if (color == 16 || color == 24) {
        r.diagnostics.reportFormatted(0, ReportKind::Warning, "Sorry, cannot handle color %d, using 15", int(color));
        color = 15;
    }
    std::optional<ColorLook> look = palette.look(color);
    if (!look) {
        r.diagnostics.report(0, ReportKind::Warning, "Unknown color, using 15");
        look = palette.look(15);
    }
    light.rgb = look->rgb;
}

// False when memory ran out.
bool appendWorkLine(FileReader& r, std::string_view text)
{
    if (!appendLine(*r.current, r.work, text) ||
        (r.duplicates && !addStoredLine(*r.duplicates, *r.current, r.current->lines.back(), r.name))) {
        r.diagnostics.printMessageFormatted("Out of memory in \"%s\" line %u", r.diagnostics.fileName.c_str(),
                                            unsigned(r.diagnostics.lineNumber));
        return false;
    }
    return true;
}

// The line that places the block's internal entry; the following lines go
// into it. False when memory ran out.
bool openBlock(FileReader& r, int kind)
{
    char name[32];
    ReaderMarks& marks = r.context.marks;
    std::snprintf(name, sizeof name, "QnTransf%d", int(marks.transformCounter));
    ++marks.transformCounter;
    PartEntry& owner = *r.current;
    PartEntry* block = addBlock(owner, name, r.diagnostics);
    if (!block)
        return true;
    r.work.type = 1;
    r.work.color = 16;
    r.work.part = block;
    r.name = name;
    if (!appendWorkLine(r, "")) {
        owner.blocks.pop_back();
        return false;
    }
    block->parentBlockKind = int16_t(r.openKind);
    block->parent = r.current;
    r.current = block;
    r.openKind = kind;
    return true;
}

bool isLightReference(const FileReader& r)
{
    return r.work.type == 1 && r.context.settings.useLightDat && r.name == "light.dat";
}

// Checks, registers and stores the work line; false when memory ran out.
bool storeLine(FileReader& r)
{
    ReadingContext& context = r.context;
    LineRecord& work = r.work;
    if (isLightReference(r)) {
        LightSource* light = addLight(context.lights, r.diagnostics.out);
        if (!light)
            return false;
        addLightSource(r, *light);
        return true;
    }
    const LineChecks checks{context.settings.quadLimits, context.palette, r.diagnostics, r.checkLevel};
    if (checkLine(checks, work, r.name, *r.current, r.duplicates.get()) == LineVerdict::Drop)
        return true;
    if (work.type == 1) {
        work.part = context.parts.findOrAdd(r.name, r.diagnostics);
        if (!work.part)
            return true;
    }
    if (!(context.settings.keptLineTypes & (1u << work.type)))
        return true;
    if (work.type != 0 && work.color != 16 && work.color != 24 &&
        !registerColor(context.usedColors, work.color, r.diagnostics))
        return false;
    return appendWorkLine(r, r.commentText);
}

// False when memory ran out.
bool readLine(FileReader& r)
{
    Diagnostics& diagnostics = r.diagnostics;
    ++diagnostics.lineNumber;
    removeTrailingBlanks(r.line);
    diagnostics.line = r.line;
    if (r.line.empty())
        return true;
    r.work = LineRecord();
    r.name.clear();
    bool comment = skipBlanks(r.line).starts_with('0');
    ScannedLine fields;
    int count = 1;
    if (!comment) {
        count = scanLine(r.line.c_str(), fields);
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
    if (outcome == Outcome::Drop)
        return true;
    if (!storeLine(r))
        return false;
    return blockKind == NoBlock || openBlock(r, blockKind);
}

enum class LineRead { Read, End, OutOfMemory };

// The next line, whole however long; it ends at a NUL byte, as the text a C
// string holds.
LineRead nextLine(FILE* file, std::string& line)
{
    char* text = nullptr;
    size_t capacity = 0;
    errno = 0;
    ssize_t length = getline(&text, &capacity, file);
    LineRead read = length >= 0 ? LineRead::Read : errno == ENOMEM ? LineRead::OutOfMemory : LineRead::End;
    try {
        if (read == LineRead::Read)
            line.assign(text, std::strlen(text));
    } catch (const std::bad_alloc&) {
        read = LineRead::OutOfMemory;
    }
    std::free(text);
    return read;
}

}  // namespace

ReadResult readFile(ReadingContext& context, FILE* file, PartEntry& entry, const char* referencedBy, bool isTop)
{
    Diagnostics& diagnostics = context.diagnostics;
    diagnostics.fileName = entry.name;
    diagnostics.lineNumber = 0;
    FileReader r(context, referencedBy, isTop);
    // Files below the one being checked are checked silently.
    r.checkLevel = context.settings.checking && !isTop ? 0 : diagnostics.warningLevel;
    receiveLines(r, entry);
    if (r.checkLevel >= 1)
        r.duplicates = createDuplicateIndex();

    bool complete = true;
    for (LineRead read; complete && (read = nextLine(file, r.line)) != LineRead::End;) {
        if (read == LineRead::OutOfMemory) {
            ++diagnostics.lineNumber;
            diagnostics.printMessageFormatted("Out of memory in \"%s\" line %u", diagnostics.fileName.c_str(),
                                              unsigned(diagnostics.lineNumber));
            complete = false;
        } else {
            complete = readLine(r);
        }
    }
    diagnostics.line = {};
    if (!complete)
        return ReadResult::OutOfMemory;
    while (r.current->internal) {
        diagnostics.reportFormatted(0, ReportKind::Plain, "WARNING \"%s\": End-Of-File, %s END expected",
                                    diagnostics.fileName.c_str(), blockKeyword(r.openKind));
        leaveBlock(r);
    }
    r.current->read = true;
    return ReadResult::Complete;
}
