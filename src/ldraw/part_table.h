// The registry of every file a run knows by name, with each file's stored
// lines, and the internal entries of transform blocks.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/vector.h"

struct Diagnostics;
struct PartEntry;

struct LineRecord {
    int16_t type = 0;
    int32_t color = 0;
    Transform m;
    PartEntry* part = nullptr;  // type 1: the referenced file, or the block it places
    uint32_t comment = 0;       // type 0: its text among the file's comments
    bool unitDeterminant = false;
};

struct PartEntry {
    std::string name;  // empty for a free slot
    std::vector<LineRecord> lines;
    std::vector<std::string> comments;
    // The internal entries that the lines place; they live as long as the lines.
    std::vector<std::unique_ptr<PartEntry>> blocks;

    // Filled by the scene writer.
    int16_t objectCount = 0;
    int16_t nonStudObjectCount = 0;
    uint16_t studCount = 0;
    int32_t frameLevelObjects = 0;

    BoundingBox box;

    bool read = false;
    bool fromParts = false;
    bool fromPrimitives = false;
    bool resolved = false;
    bool resolving = false;
    bool empty = false;
    bool written = false;
    bool internal = false;
    bool isStud = false;
    bool hasSlope = false;

    // Internal entries only.
    PartEntry* parent = nullptr;
    int16_t parentBlockKind = 0;

    const std::string& commentOf(const LineRecord& line) const { return comments[line.comment]; }
};

// Appends a copy of record (with text for a comment line); false when memory ran out.
bool appendLine(PartEntry& entry, const LineRecord& record, std::string_view text);
// An internal entry owned by the file whose lines will place it; null after
// "Out of memory for new internal part".
PartEntry* addBlock(PartEntry& owner, std::string_view name, const Diagnostics& diagnostics);
void releaseLines(PartEntry& entry);

class PartTable {
public:
    PartTable() = default;
    PartTable(const PartTable&) = delete;
    PartTable& operator=(const PartTable&) = delete;

    // The entry of a name, registered when new; null after "Name too long
    // '%s'." or an out-of-memory message.
    PartEntry* findOrAdd(std::string_view name, const Diagnostics& diagnostics);
    // Slot 0 holds the model under the name it was given; false when memory ran out.
    bool setModelName(std::string_view name);
    PartEntry& model() { return slots_.front(); }
    const PartEntry& model() const { return slots_.front(); }

    // Slots in use, free ones among them.
    int32_t slotCount() const { return int32_t(slots_.size()); }
    PartEntry& slot(int32_t i) { return slots_[size_t(i)]; }
    const PartEntry& slot(int32_t i) const { return slots_[size_t(i)]; }

    // Frees every slot that does not hold a library file (from P or PARTS),
    // so that the next model reads its own files afresh.
    void releaseModelFiles();

private:
    void index(int32_t slot);
    void unindex(int32_t slot);
    void release(int32_t slot);


    // A deque keeps every entry where it is as the table grows.
    std::deque<PartEntry> slots_;
    // The lowest slot holding each name, so that a lookup scans nothing.
    std::unordered_map<std::string_view, int32_t> index_;
    std::set<int32_t> freeSlots_;
};

// Lower case, "/" becomes "\".
void normalizeName(std::string& name);
void removeTrailingBlanks(std::string& text);
std::string_view skipBlanks(std::string_view text);
// Library roots lose every trailing "\\" and "/".
void removeTrailingSeparators(std::string& text);
