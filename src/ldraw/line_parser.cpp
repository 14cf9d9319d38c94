#include "ldraw/line_parser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_set>

#include "ldraw/color_definition.h"
#include "ldraw/colors.h"
#include "ldraw/diagnostics.h"
#include "ldraw/duplicate_index.h"
#include "ldraw/light_list.h"
#include "ldraw/line_check.h"
#include "ldraw/line_source.h"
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
    bool needsRun = false;  // a read apart met a line it cannot read
    DuplicateIndex* duplicates = nullptr;  // while the duplicate scan runs
    SubFileEffects* effects = nullptr;  // null when nobody asks for them
    std::unordered_set<std::string> placedNames;  // those already in effects

    // The line being read, trailing blanks removed; a NUL follows it.
    std::string_view line;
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
    r.work.type = int16_t(fields.type);
    r.work.color = color;
    // x y z a b c d e f g h i: the position comes first.
    const int first = fields.type == 1 ? 1 : 0;
    for (int k = 0; k < 4; ++k) {
        const float* n = &fields.numbers[3 * ((k + first) % 4)];
        r.work.m.row[k] = {n[0], n[1], n[2]};
    }
    if (fields.type == 1)
        takeName(r, fields.name);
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
    const int numbers = fields.type == 1 ? 12 : expected - 2;  // a placement's name follows its numbers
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

// Stops a read apart at a line that needs the run's state; true then.
bool needsRun(FileReader& r)
{
    r.needsRun = r.context.apart;
    return r.needsRun;
}

// The read does more than a replay of its effects would.
void doesMore(FileReader& r)
{
    if (r.effects)
        r.effects->onlyRegisters = false;
}

Outcome startSection(FileReader& r, std::string_view section)
{
    Diagnostics& diagnostics = r.diagnostics;
    if (needsRun(r))
        return Outcome::Drop;
    doesMore(r);
    if (r.firstFile) {
        if (r.state == Commands)
            diagnostics.report(0, ReportKind::Warning, "LDraw command(s) preceded this line");
        r.firstFile = false;
        r.state = MultiFile;
        // The model's other sections may place its first one by its name.
        if (r.current == &r.context.parts.model()) {
            std::string name(section);
            normalizeName(name);
            r.context.parts.nameModelSection(name);
        }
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

// Shown for the checked file alone, so that a read below shows nothing of it.
void showInCheck(FileReader& r, std::string_view command)
{
    if (r.context.settings.checking && r.diagnostics.warningLevel >= 0)
        r.diagnostics.show(ReportKind::Plain, command);
}

// The notice of a moved part, the model's author and its title.
void noteComment(FileReader& r, std::string_view command)
{
    Diagnostics& diagnostics = r.diagnostics;
    if (command.starts_with("~Moved to ")) {
        doesMore(r);  // the notice names the file that placed it
        std::string_view notice = command.substr(1);
        if (r.referencedBy)
            diagnostics.reportFormatted(0, ReportKind::Plain, "NOTABENE \"%s\" referenced by \"%s\": %.*s",
                                        diagnostics.fileName.c_str(), r.referencedBy, int(notice.size()),
                                        notice.data());
        else
            diagnostics.reportFormatted(0, ReportKind::Plain, "NOTABENE \"%s\" Line %u: %s",
                                        diagnostics.fileName.c_str(), unsigned(diagnostics.lineNumber), r.line.data());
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
    if (needsRun(r))
        return;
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
    std::string_view text = zero == std::string_view::npos ? std::string_view() : r.line.substr(zero + 1);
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

    BlockLine block = parseTransformMeta(r.line.data(), r.diagnostics, r.work);
    if (block.action != BlockLine::None)
        doesMore(r);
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
    if (isColorDefinition(command)) {
        doesMore(r);
        defineColor(r, command);
    }
    noteComment(r, command);
    return Outcome::Keep;
}

void addLightSource(FileReader& r, LightSource& light)
{
    const Palette& palette = r.context.palette;
    light.globe = false;
    light.position = r.work.m.row[3];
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
        r.diagnostics.printOutOfMemoryAtLine();
        return false;
    }
    return true;
}

// The line that places the block's internal entry; the following lines go
// into it. False when memory ran out.
bool openBlock(FileReader& r, int kind)
{
    if (needsRun(r))
        return true;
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
        if (needsRun(r))
            return true;
        doesMore(r);
        LightSource* light = addLight(context.lights, r.diagnostics.out);
        if (!light)
            return false;
        addLightSource(r, *light);
        return true;
    }
    bool reportsBelow = false;
    const LineChecks checks{context.settings.quadLimits, context.palette, r.diagnostics, r.checkLevel,
                            r.effects ? &reportsBelow : nullptr};
    LineVerdict verdict = checkLine(checks, work, r.name, *r.current, r.duplicates);
    if (reportsBelow)
        doesMore(r);
    if (verdict == LineVerdict::Drop)
        return true;
    if (work.type == 1) {
        work.part = context.parts.findOrAdd(r.name, r.diagnostics);
        if (!work.part)
            return true;
        if (r.effects && r.placedNames.insert(r.name).second)
            r.effects->names.append(r.name).push_back('\0');
    }
    if (!(context.settings.keptLineTypes & (1u << work.type)))
        return true;
    // A conditional line is never drawn, so its colour needs no material.
    if (work.type != 0 && work.type != 5 && work.color != 16 && work.color != 24) {
        if (!registerColor(context.usedColors, work.color, r.diagnostics))
            return false;
        if (r.effects && std::find(r.effects->colors.begin(), r.effects->colors.end(), work.color) ==
                             r.effects->colors.end())
            r.effects->colors.push_back(work.color);
    }
    return appendWorkLine(r, r.commentText);
}

// The line at text, size bytes with a NUL after them; false when memory ran out.
bool readLine(FileReader& r, char* text, size_t size)
{
    Diagnostics& diagnostics = r.diagnostics;
    ++diagnostics.lineNumber;
    while (size > 0 && (text[size - 1] == '\n' || text[size - 1] == '\r' || text[size - 1] == '\t' ||
                        text[size - 1] == ' '))
        --size;
    text[size] = '\0';
    r.line = std::string_view(text, size);
    diagnostics.line = r.line;
    if (r.line.empty())
        return true;
    r.work = LineRecord();
    r.name.clear();
    bool comment = skipBlanks(r.line).starts_with('0');
    ScannedLine fields;
    int count = 1;
    if (!comment) {
        count = scanLine(text, fields);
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

}  // namespace

ReadResult readLines(ReadingContext& context, LineSource& lines, PartEntry& entry, const char* referencedBy,
                     bool isTop, SubFileEffects* effects)
{
    Diagnostics& diagnostics = context.diagnostics;
    diagnostics.fileName = entry.name;
    diagnostics.lineNumber = 0;
    const uint32_t messagesBefore = diagnostics.fileMessages;
    FileReader r(context, referencedBy, isTop);
    r.effects = effects;
    if (effects)
        *effects = SubFileEffects();
    // Files below the one being checked are checked silently.
    r.checkLevel = context.settings.checking && !isTop ? 0 : diagnostics.warningLevel;
    receiveLines(r, entry);
    if (r.checkLevel >= 1) {
        DuplicateIndexPtr& index = context.marks.duplicates;
        if (!index)
            index = createDuplicateIndex();
        if (index)
            clearDuplicateIndex(*index);
        r.duplicates = index.get();
    }

    bool complete = true;
    char* text;
    size_t size;
    for (LineRead read; complete && !r.needsRun && (read = lines.next(text, size)) != LineRead::End;) {
        if (read == LineRead::OutOfMemory) {
            ++diagnostics.lineNumber;
            diagnostics.printOutOfMemoryAtLine();
            complete = false;
        } else {
            complete = readLine(r, text, size);
        }
    }
    diagnostics.line = {};
    if (r.needsRun)
        return ReadResult::NeedsRun;
    if (!complete) {
        doesMore(r);
        return ReadResult::OutOfMemory;
    }
    while (r.current->internal) {
        diagnostics.reportFormatted(0, ReportKind::Plain, "WARNING \"%s\": End-Of-File, %s END expected",
                                    diagnostics.fileName.c_str(), blockKeyword(r.openKind));
        leaveBlock(r);
    }
    r.current->read = true;
    if (effects) {
        effects->lineCount = diagnostics.lineNumber;
        if (diagnostics.fileMessages != messagesBefore)
            doesMore(r);
    }
    return ReadResult::Complete;
}

ReadResult replayLines(ReadingContext& context, const SubFileEffects& effects, PartEntry& entry)
{
    Diagnostics& diagnostics = context.diagnostics;
    diagnostics.fileName = entry.name;
    diagnostics.lineNumber = effects.lineCount;
    releaseLines(entry);
    const bool placed = forEachNamePlaced(effects, [&](std::string_view name) {
        LineRecord line;
        line.type = 1;
        line.color = 16;
        line.part = context.parts.findOrAdd(name, diagnostics);
        return !line.part || appendLine(entry, line, {});
    });
    if (!placed) {
        diagnostics.printOutOfMemoryAtLine();
        return ReadResult::OutOfMemory;
    }
    for (int32_t color : effects.colors)
        if (!registerColor(context.usedColors, color, diagnostics))
            return ReadResult::OutOfMemory;
    entry.read = true;
    return ReadResult::Complete;
}
