// The registry of every file a run knows by name, with each file's stored
// lines, and the internal entries of transform blocks.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/vector.h"

struct PartEntry;

struct LineRecord {
    int16_t type = 0;
    int32_t color = 0;
    Transform m;
    LineRecord* next = nullptr;
    PartEntry* part = nullptr;   // type 1: the referenced file
    const char* text = "";       // type 0: the comment, stored with the record
    bool unitDeterminant = false;
};

struct PartEntry {
    std::string name;  // empty for a free slot
    LineRecord* lines = nullptr;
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
    LineRecord** resumeLink = nullptr;
    int16_t parentBlockKind = 0;
};

constexpr int kPartTableCapacity = 880;

struct PartTable {
    PartTable() = default;
    PartTable(const PartTable&) = delete;
    PartTable& operator=(const PartTable&) = delete;
    // The table owns the lines its slots still hold.
    ~PartTable();

    PartEntry slots[kPartTableCapacity];
    int16_t partCount = 0;

    // Beside the slots, so that a lookup gives the lowest slot holding a name
    // without scanning them.
    std::unordered_map<std::string_view, int16_t> index;
    std::set<int16_t> freeSlots;
};

// The entry of a name, registered when new; nothing after "Name too long '%s'.",
// "Sorry, max %d parts." or an out-of-memory message.
PartEntry* findOrAddPart(PartTable& table, bool internal, const char* name);

// Gives a slot a name outside findOrAddPart (the model's slot 0); 0, or -1 when
// memory ran out.
int setSlotName(PartTable& table, PartEntry& slot, const char* name);

// Appends an owned copy of record (with text for type 0) where link points and
// moves link to the copy's next; 1 when memory ran out.
int appendLine(LineRecord**& link, const LineRecord& record, const char* text);

void releaseLines(PartEntry& entry);
void releaseEntry(PartTable& table, PartEntry& entry);
// Frees every slot that does not hold a library file (from P or PARTS).
void releaseModelFiles(PartTable& table);

// Lower case, "/" becomes "\".
void normalizeName(char* name);
void removeTrailingBlanks(char* text);
const char* skipBlanks(const char* text);
// Library roots lose every trailing "\\" and "/".
void removeTrailingSeparators(std::string& text);
