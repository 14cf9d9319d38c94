#include "ldraw/line_parser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/name_index.h"
#include "base/text.h"
#include "ldraw/color_definition.h"
#include "ldraw/colors.h"
#include "ldraw/diagnostics.h"
#include "ldraw/duplicate_index.h"
#include "ldraw/line_check.h"
#include "ldraw/line_scan.h"
#include "ldraw/line_source.h"
#include "ldraw/part_table.h"
#include "ldraw/reading_context.h"
#include "ldraw/transform_meta.h"

namespace {

enum HeaderState { Start, Comments, Commands, MultiFile };

// Fields a line of each type needs, the type and the colour included.
constexpr int expectedFields[6] = {0, 15, 8, 11, 14, 14};

// Names read from files are held to this length, as the part table holds them.
constexpr size_t kLongestName = 255;

// The number of a name that no stored line places yet.
constexpr uint32_t kNewName = kPlacesBlock - 1;
// In place of a section's name: the lines being read are the file's own.
constexpr uint32_t kOwnLines = kPlacesBlock - 2;

enum class Outcome { Drop, Keep };

// The colours as the run has them, with what this read defined and used
// itself; every question put to the run is kept with its answer.
class ReadColors final : public ColorLookup {
public:
    ReadColors(const RunLookups& run, FileRead& read) : run_(run), read_(read) {}

    std::optional<ColorLook> look(int32_t color) const override
    {
        // Most lines have the colour of the line before them.
        if (last_ && last_->color == color)
            return last_->look;
        auto defined = defined_.find(color);
        if (defined != defined_.end())
            return defined->second;
        auto [asked, first] = looked_.try_emplace(color, read_.looks.size());
        if (first)
            read_.looks.push_back({color, run_.palette.look(color)});
        last_ = read_.looks[asked->second];
        return last_->look;
    }

    bool used(int32_t color)
    {
        if (usedHere_.count(color))
            return true;
        auto [asked, first] = usedInRun_.try_emplace(color, false);
        if (first) {
            asked->second = run_.usedColors.contains(color);
            read_.uses.push_back({color, asked->second});
        }
        return asked->second;
    }

    void define(int32_t color, const ColorLook& look)
    {
        last_.reset();
        defined_[color] = look;
        read_.colorDefinitions.push_back({color, look});
    }

    void use(int32_t color)
    {
        // Most lines have the colour of the line before them.
        if (color == lastUsed_)
            return;
        if (usedHere_.insert(color).second)
            read_.colors.push_back(color);
        lastUsed_ = color;
    }

private:
    const RunLookups& run_;
    FileRead& read_;
    std::unordered_map<int32_t, ColorLook> defined_;
    mutable std::unordered_map<int32_t, size_t> looked_;  // in read_.looks
    mutable std::optional<FileRead::LookAnswer> last_;  // the run's answer looked up last
    std::unordered_map<int32_t, bool> usedInRun_;
    std::unordered_set<int32_t> usedHere_;
    std::optional<int32_t> lastUsed_;
};

// The state of one read: one physical file.
struct FileReader {
    FileReader(const ReadingSettings& settings_, const RunLookups& run_, FileRead& read_, const FileToRead& file_)
        : settings(settings_), run(run_), read(read_), reports(read_.reports), colors(run_, read_), file(file_)
    {
    }

    const ReadingSettings& settings;
    const RunLookups& run;
    FileRead& read;
    Reports& reports;
    ReadColors colors;
    const FileToRead& file;
    int16_t checkLevel = 0;  // the warning level the geometry checks run at
    PartEntry* current = nullptr;
    int openKind = NoBlock;
    HeaderState state = Start;
    bool firstFile = true;
    bool titleSeen = false;
    bool authorSeen = false;
    DuplicateIndex* duplicates = nullptr;  // while the duplicate scan runs
    // The file's own lines, and then each section's, are read into one entry
    // (checks and blocks know the file of a line by its entry) and go to
    // their place in the read when the file or the section ends.
    PartEntry reading;
    uint32_t section = kOwnLines;  // the name of the section being read
    NameIndex numbers;  // of read.names
    // By the number of a name, what the read knows of its file: whether
    // the read took it for a section, or what the run answered whether it
    // read the file.
    enum class FileKnown : uint8_t { Nothing, ReadInRun, NotReadInRun, TakenHere };
    std::vector<FileKnown> known;
    uint32_t lastPlaced = NameIndex::kNone;  // the number of the name placed last

    // The line being read, trailing blanks removed; a NUL follows it.
    std::string_view line;
    // Its fields, if it has them; kept from line to line, since a line uses
    // only the fields it converted.
    ScannedLine fields;
    LineRecord work;
    std::string_view commentText;
    std::string name;  // type 1: the referenced name, normalised
    uint32_t nameHash = 0;  // of name
};

// The number of the name taken last.
uint32_t numberOf(const FileReader& r)
{
    const uint32_t number =
        r.numbers.find(r.name, r.nameHash, [&r](uint32_t k) { return r.read.names[k]; });
    return number == NameIndex::kNone ? kNewName : number;
}

// The number of the name taken last when numberOf does not know it; the
// run registers names in this order.
uint32_t addName(FileReader& r)
{
    const uint32_t number = uint32_t(r.read.names.size());
    r.read.names.push_back(r.name, r.nameHash);
    r.numbers.add(r.nameHash, number);
    r.known.push_back(FileReader::FileKnown::Nothing);
    return number;
}

// The number of the name a placement takes, or kNewName. Placements of a
// name often follow each other (the studs of a part, say), and a lookup in
// the index waits for memory more often than not.
uint32_t placedNumber(FileReader& r)
{
    if (r.lastPlaced < r.read.names.size() && r.read.names[r.lastPlaced] == r.name)
        return r.lastPlaced;
    const uint32_t number = numberOf(r);
    if (number != kNewName)
        r.lastPlaced = number;
    return number;
}

uint32_t registerName(FileReader& r)
{
    const uint32_t number = numberOf(r);
    return number == kNewName ? addName(r) : number;
}

// Whether the file of the name taken last counts as read where a section
// takes it (the file being read, a section it took, or a file the run read);
// the name is registered then, as the run registers a section's name.
bool fileRead(FileReader& r, uint32_t& number)
{
    const std::string& name = r.name;
    if (name == r.file.name || (!r.read.modelSection.empty() && name == r.read.modelSection))
        return true;
    number = registerName(r);
    using Known = FileReader::FileKnown;
    Known& known = r.known[number];
    if (known == Known::Nothing) {
        const PartEntry* entry = r.run.parts.find(name, r.nameHash);
        known = entry && entry->read ? Known::ReadInRun : Known::NotReadInRun;
        r.read.readFiles.push_back({number, known == Known::ReadInRun});
    }
    return known != Known::NotReadInRun;
}

// Moves what the entry holds to the read, which leaves the entry empty.
void storeReadLines(FileReader& r)
{
    StoredLines lines{std::move(r.reading.lines), std::move(r.reading.notes)};
    if (r.section == kOwnLines)
        r.read.lines = std::move(lines);
    else
        r.read.sections.push_back({r.section, std::move(lines)});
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
        r.reports.report(0, ReportKind::Skipping, message);
        return Outcome::Drop;
    }
    r.commentText = r.line;
    return Outcome::Keep;
}

void takeName(FileReader& r, std::string_view name)
{
    r.name = name;
    normalizeName(r.name);
    r.nameHash = nameHash(r.name);
}

void fillGeometry(FileReader& r, const ScannedLine& fields, int32_t color)
{
    r.work.type = int16_t(fields.type);
    r.work.color = color;
    const float* n = fields.numbers;
    Vec3* rows = r.work.m.row;
    if (fields.type == 1) {
        // x y z a b c d e f g h i: the position comes first.
        rows[0] = {n[3], n[4], n[5]};
        rows[1] = {n[6], n[7], n[8]};
        rows[2] = {n[9], n[10], n[11]};
        rows[3] = {n[0], n[1], n[2]};
        takeName(r, fields.name);
    } else {
        for (int k = 0; k < 4; ++k)
            rows[k] = {n[3 * k], n[3 * k + 1], n[3 * k + 2]};
    }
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
    int finite = 1;  // tested whole rather than value by value: hardly a line has another
    for (int k = 0; k < numbers; ++k)
        finite &= int(std::isfinite(fields.numbers[k]));
    if (!finite)
        return takeAsComment(r, "Bad number");
    int32_t color = parseColorNumber(fields.color);
    if (color == -1) {
        r.reports.report(0, ReportKind::Skipping, "Bad color");
        return Outcome::Drop;
    }
    if (r.state != MultiFile)
        r.state = Commands;
    fillGeometry(r, fields, color);
    return Outcome::Keep;
}

// Names beyond the limit take no entry: the line that gives one is dropped.
bool nameFits(FileReader& r, const std::string& name)
{
    if (name.size() <= kLongestName)
        return true;
    r.reports.keepFormatted("Name too long '%s'.", name.c_str());
    return false;
}

Outcome startSection(FileReader& r, std::string_view section)
{
    Reports& reports = r.reports;
    // The model's read alone takes its first section by its name.
    r.read.servesBelow = false;
    if (r.firstFile) {
        if (r.state == Commands)
            reports.report(0, ReportKind::Warning, "LDraw command(s) preceded this line");
        r.firstFile = false;
        r.state = MultiFile;
        // The model's other sections may place its first one by its name.
        if (r.file.isTop && r.current == &r.reading) {
            takeName(r, section);
            r.read.modelSection = r.name;
            r.read.modelSectionAt = r.read.names.size();
        }
        return Outcome::Keep;
    }
    while (r.current->internal) {
        reports.reportFormatted(0, ReportKind::Warning, "%s END expected", blockKeyword(r.openKind));
        leaveBlock(r);
    }
    r.current->read = true;
    takeName(r, section);
    if (!nameFits(r, r.name))
        return Outcome::Drop;
    uint32_t number;
    if (fileRead(r, number)) {
        reports.reportFormatted(0, ReportKind::Skipping, "FILE %s already read", r.name.c_str());
        return Outcome::Drop;
    }
    storeReadLines(r);
    r.section = number;
    r.known[number] = FileReader::FileKnown::TakenHere;
    // The entry's lines are of another file now, which none of those before equals.
    if (r.duplicates)
        clearDuplicateIndex(*r.duplicates);
    return Outcome::Drop;
}

Outcome endBlock(FileReader& r, int kind)
{
    if (r.openKind == NoBlock) {
        r.reports.report(0, ReportKind::Skipping, "END not expected");
        return Outcome::Drop;
    }
    if (kind != r.openKind) {
        r.reports.reportFormatted(0, ReportKind::Skipping, "%s END expected", blockKeyword(r.openKind));
        return Outcome::Drop;
    }
    leaveBlock(r);
    return Outcome::Keep;
}

// Shown for the checked file alone, so that a read below shows nothing of it.
void showInCheck(FileReader& r, std::string_view command)
{
    if (r.settings.checking && r.settings.warningLevel >= 0)
        r.reports.keepModelNote(command);
}

// The notice of a moved part, the model's author and its title.
void noteComment(FileReader& r, std::string_view command)
{
    Reports& reports = r.reports;
    if (command.starts_with("~Moved to ")) {
        std::string_view notice = command.substr(1);
        r.read.servesBelow = false;  // the notice names the placing file
        if (r.file.referencedBy) {
            r.read.namesPlacer = true;
            r.read.placer = r.file.referencedBy;
            reports.reportFormatted(0, ReportKind::Plain, "NOTABENE \"%s\" referenced by \"%s\": %.*s",
                                    reports.fileName.c_str(), r.file.referencedBy, int(notice.size()), notice.data());
        } else {
            reports.reportFormatted(0, ReportKind::Plain, "NOTABENE \"%s\" Line %u: %s", reports.fileName.c_str(),
                                    unsigned(reports.lineNumber), r.line.data());
        }
    }
    if (!r.file.isTop)
        return;
    if (command.starts_with("Author:") && !r.authorSeen) {
        showInCheck(r, command);
        r.authorSeen = !skipBlanks(command.substr(7)).empty();
    } else if (!r.titleSeen && !command.starts_with("QUARN ") && !command.starts_with("STEP ") &&
               !command.starts_with("ROTATION ")) {
        showInCheck(r, command);
        r.titleSeen = !command.empty();
    }
}

// A colour is defined from its line on; one that is in use already keeps the
// look its material has.
void defineColor(FileReader& r, std::string_view command)
{
    std::optional<ColorDefinition> definition = parseColorDefinition(command);
    if (!definition) {
        r.reports.report(0, ReportKind::Skipping, badColorDefinition);
        return;
    }
    if (isReservedColor(definition->code))
        return;
    if (!r.colors.used(definition->code)) {
        r.colors.define(definition->code, definition->look);
        return;
    }
    if (r.colors.look(definition->code) != definition->look)
        r.reports.reportFormatted(0, ReportKind::Warning, "Color %d is in use already, this definition is ignored",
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
        r.reports.report(3, ReportKind::Warning, "Comment lines should have space after 0");
    r.commentText = text;
    std::string_view command = skipBlanks(text);

    // The section's name is the rest of the line, blanks inside it kept.
    std::string_view section;
    if (command.starts_with("FILE") && ScanCursor(command.data() + 4).readRest(&section))
        return startSection(r, section);

    BlockLine block = parseTransformMeta(r.line.data(), r.reports, r.work);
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

void addLightSource(FileReader& r)
{
    LightSource light;
    light.position = r.work.m.row[3];
    int32_t color = r.work.color;
    if (color == 16 || color == 24) {
        r.reports.reportFormatted(0, ReportKind::Warning, "Sorry, cannot handle color %d, using 15", int(color));
        color = 15;
    }
    std::optional<ColorLook> look = r.colors.look(color);
    if (!look) {
        r.reports.report(0, ReportKind::Warning, "Unknown color, using 15");
        look = r.colors.look(15);
    }
    light.rgb = look->rgb;
    r.read.lights.push_back(light);
}

// False when memory ran out.
bool appendWorkLine(FileReader& r, std::string_view text)
{
    if (!(r.settings.storedLineTypes & (1u << r.work.type)) || appendLine(*r.current, r.work, text))
        return true;
    r.reports.keepOutOfMemoryAtLine();
    return false;
}

// Gives the work line, about to be stored, to the search for identical
// lines: a line with an identical one before it is reported once however
// many they are, so that the output grows with the file, not its square. A
// line that is not stored is identical to none. False when memory ran out.
bool indexWorkLine(FileReader& r, const LineChecks& checks)
{
    switch (addStoredLine(*r.duplicates, *r.current, r.work)) {
    case LineAdded::Added:
        return true;
    case LineAdded::Identical:
        checks.report(1, ReportKind::Warning, "Identical to a previous line");
        return true;
    case LineAdded::OutOfMemory:
        break;
    }
    r.reports.keepOutOfMemoryAtLine();
    return false;
}

// The line that places the block's internal entry; the following lines go
// into it. False when memory ran out.
bool openBlock(FileReader& r, int kind)
{
    PartEntry& owner = *r.current;
    PartEntry* block;
    try {
        std::vector<std::unique_ptr<PartEntry>>& blocks = owner.notesToAdd().blocks;
        blocks.push_back(std::make_unique<PartEntry>());
        block = blocks.back().get();
        block->internal = true;
    } catch (const std::bad_alloc&) {
        r.reports.keep(ReportKind::Plain, "Out of memory for new internal part");
        r.reports.ranOutOfMemory = true;
        return true;
    }
    r.work.type = 1;
    r.work.color = 16;
    r.work.name = kPlacesBlock;
    if (!appendWorkLine(r, "")) {
        owner.notes->blocks.pop_back();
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
    return r.work.type == 1 && r.settings.useLightDat && r.name == "light.dat";
}

// Checks, registers and stores the work line; false when memory ran out.
bool storeLine(FileReader& r)
{
    LineRecord& work = r.work;
    if (isLightReference(r)) {
        addLightSource(r);
        return true;
    }
    if (work.type == 1)
        work.name = placedNumber(r);
    const LineChecks checks{r.settings.quadLimits, r.colors, r.reports, r.checkLevel};
    LineVerdict verdict = checkLine(checks, work, r.name);
    if (verdict == LineVerdict::Drop)
        return true;
    if (work.type == 1) {
        if (!nameFits(r, r.name))
            return true;
        if (work.name == kNewName)
            r.lastPlaced = work.name = addName(r);
    }
    if (!(r.settings.keptLineTypes & (1u << work.type)))
        return true;
    // A conditional line is never drawn, so its colour needs no material.
    if (work.type != 0 && work.type != 5 && work.color != 16 && work.color != 24)
        r.colors.use(work.color);
    if (r.duplicates && !indexWorkLine(r, checks))
        return false;
    return appendWorkLine(r, r.commentText);
}

// The line at text, size bytes with a NUL after them; false when memory ran out.
bool readLine(FileReader& r, char* text, size_t size)
{
    Reports& reports = r.reports;
    ++reports.lineNumber;
    while (size > 0 && (text[size - 1] == '\n' || text[size - 1] == '\r' || text[size - 1] == '\t' ||
                        text[size - 1] == ' '))
        --size;
    text[size] = '\0';
    r.line = std::string_view(text, size);
    // Made again, not copied from r.line: a load of the view just stored
    // would wait for the store on every line.
    reports.line = std::string_view(text, size);
    if (r.line.empty())
        return true;
    r.work = LineRecord();
    r.name.clear();
    bool comment = skipBlanks(r.line).starts_with('0');
    ScannedLine& fields = r.fields;
    int count = 1;
    if (!comment) {
        count = scanLine(text, size, fields);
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

// False when memory ran out.
bool readAllLines(FileReader& r, ReaderScratch& scratch, LineSource& lines)
{
    Reports& reports = r.reports;
    if (r.checkLevel >= 1) {
        if (!scratch.duplicates)
            scratch.duplicates = createDuplicateIndex();
        if (scratch.duplicates)
            clearDuplicateIndex(*scratch.duplicates);
        r.duplicates = scratch.duplicates.get();
    }
    char* text;
    size_t size;
    for (LineRead read; (read = lines.next(text, size)) != LineRead::End;) {
        if (read == LineRead::OutOfMemory) {
            ++reports.lineNumber;
            reports.keepOutOfMemoryAtLine();
            return false;
        }
        if (!readLine(r, text, size))
            return false;
    }
    reports.line = {};
    while (r.current->internal) {
        r.read.servesBelow = false;  // the report names the file as the placing line does
        reports.reportFormatted(0, ReportKind::Plain, "WARNING \"%s\": End-Of-File, %s END expected",
                                reports.fileName.c_str(), blockKeyword(r.openKind));
        leaveBlock(r);
    }
    storeReadLines(r);
    // The room a model's sections grew into, given back before the run's
    // entries for them are made.
    r.read.sections.shrink_to_fit();
    return true;
}

}  // namespace

FileRead readFile(const ReadingSettings& settings, const RunLookups& run, ReaderScratch& scratch,
                  const FileToRead& file, LineSource& lines)
{
    FileRead read;
    try {
        read.fileName = file.name;
        read.isTop = file.isTop;
        read.reports.fileName = file.name;
        read.reports.warningLevel = settings.warningLevel;
        // Lists of quadrilaterals name the file as the placing line does.
        read.servesBelow = settings.checking && file.isTop && settings.warningLevel >= 0 &&
                           !settings.quadLimits.listQuadDistances;
        FileReader r(settings, run, read, file);
        // Files below the one being checked are checked silently.
        r.checkLevel = settings.checking && !file.isTop ? 0 : settings.warningLevel;
        r.current = &r.reading;
        read.complete = readAllLines(r, scratch, lines);
    } catch (const std::bad_alloc&) {
        read.complete = false;
        read.reports.ranOutOfMemory = true;
    }
    read.reports.line = {};
    if (!read.complete)
        read.reports.ranOutOfMemory = true;
    if (read.reports.ranOutOfMemory)
        read.servesBelow = false;
    return read;
}

bool readStands(const FileRead& read, const RunLookups& run, const FileToRead& file)
{
    if (read.fileName != file.name || read.isTop != file.isTop)
        return false;
    if (read.namesPlacer && read.placer != (file.referencedBy ? file.referencedBy : ""))
        return false;
    for (const FileRead::LookAnswer& answer : read.looks)
        if (run.palette.look(answer.color) != answer.look)
            return false;
    for (const FileRead::UseAnswer& answer : read.uses)
        if (run.usedColors.contains(answer.color) != answer.used)
            return false;
    for (const FileRead::ReadAnswer& answer : read.readFiles) {
        const PartEntry* entry = run.parts.find(read.names[answer.name], read.names.hash(answer.name));
        if ((entry && entry->read) != answer.read)
            return false;
    }
    return true;
}

namespace {

// On a stack of its own: blocks may nest a million deep.
void copyStoredLines(const StoredLines& file, StoredLines& fileCopy)
{
    std::vector<std::pair<const StoredLines*, StoredLines*>> entries{{&file, &fileCopy}};
    while (!entries.empty()) {
        auto [from, to] = entries.back();
        entries.pop_back();
        for (const LineRecord& line : from->lines)
            to->lines.push_back(line);
        if (!from->notes)
            continue;
        to->notes = std::make_unique<LineNotes>();
        to->notes->comments = from->notes->comments;
        for (const std::unique_ptr<PartEntry>& block : from->notes->blocks) {
            to->notes->blocks.push_back(std::make_unique<PartEntry>());
            PartEntry& copy = *to->notes->blocks.back();
            copy.internal = true;
            copy.read = block->read;
            copy.parentBlockKind = block->parentBlockKind;
            entries.push_back({block.get(), &copy});
        }
    }
}

}  // namespace

FileRead copyRead(const FileRead& read)
{
    FileRead copy;
    copy.complete = read.complete;
    copy.fileName = read.fileName;
    copy.isTop = read.isTop;
    copy.names = read.names;
    copy.modelSection = read.modelSection;
    copy.modelSectionAt = read.modelSectionAt;
    copyStoredLines(read.lines, copy.lines);
    copy.sections.reserve(read.sections.size());
    for (const ReadSection& section : read.sections) {
        copy.sections.push_back({section.name, {}});
        copyStoredLines(section.content, copy.sections.back().content);
    }
    copy.colorDefinitions = read.colorDefinitions;
    copy.colors = read.colors;
    copy.lights = read.lights;
    copy.reports.fileName = read.reports.fileName;
    copy.reports.records = read.reports.records;
    copy.reports.texts = read.reports.texts;
    copy.reports.ranOutOfMemory = read.reports.ranOutOfMemory;
    copy.looks = read.looks;
    copy.uses = read.uses;
    copy.readFiles = read.readFiles;
    copy.namesPlacer = read.namesPlacer;
    copy.placer = read.placer;
    copy.servesBelow = read.servesBelow;
    return copy;
}

FileRead readBelow(const FileRead& model, const FileToRead& file)
{
    FileRead read = copyRead(model);
    read.fileName = file.name;
    read.isTop = false;
    read.servesBelow = false;
    read.reports.fileName = file.name;
    std::erase_if(read.reports.records,
                  [](const Report& report) { return report.checkLevel > 0 || report.modelOnly; });
    return read;
}
