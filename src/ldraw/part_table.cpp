#include "ldraw/part_table.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "ldraw/diagnostics.h"

static const char* const studNames[] = {
    "stud5.dat",  "stu2.dat",   "stu22.dat",    "stu22a.dat",  "stu23.dat",   "stu23a.dat", "stu24.dat",
    "stu24a.dat", "stud2.dat",  "stud2a.dat",   "stud3a.dat",  "stud4a.dat",  "studline.dat",
    "stu2p01.dat", "studp01.dat", "studel.dat", "stud.dat",    "stud3.dat",   "stud4.dat",
};

static bool isStudName(const char* name)
{
    for (const char* stud : studNames)
        if (std::strcmp(stud, name) == 0)
            return true;
    return false;
}

static int16_t slotNumber(const PartTable& table, const PartEntry& slot)
{
    return int16_t(&slot - table.slots);
}

static void indexSlot(PartTable& table, PartEntry& slot)
{
    auto [it, added] = table.index.emplace(slot.name, slotNumber(table, slot));
    if (!added && it->second > slotNumber(table, slot))
        it->second = slotNumber(table, slot);
}

static void unindexSlot(PartTable& table, PartEntry& slot)
{
    auto it = table.index.find(slot.name);
    if (it == table.index.end() || it->second != slotNumber(table, slot))
        return;
    table.index.erase(it);
    // Another slot may hold the same name (the model's slot 0 can); it takes over.
    for (int16_t i = slotNumber(table, slot) + 1; i < table.partCount; ++i)
        if (table.slots[i].name == slot.name) {
            table.index.emplace(table.slots[i].name, i);
            break;
        }
}

static void clearEntry(PartEntry& entry, bool internal)
{
    entry = PartEntry();
    entry.internal = internal;
}

PartEntry* findOrAddPart(PartTable& table, bool internal, const char* name)
{
    if (std::strlen(name) >= 256) {
        printMessageFormatted("Name too long '%s'.", name);
        return nullptr;
    }
    PartEntry* entry;
    if (internal) {
        entry = new (std::nothrow) PartEntry();
        if (!entry) {
            printMessage("Out of memory for new internal part");
            return nullptr;
        }
    } else {
        auto found = table.index.find(name);
        if (found != table.index.end())
            return &table.slots[found->second];
        if (!table.freeSlots.empty()) {
            entry = &table.slots[*table.freeSlots.begin()];
            table.freeSlots.erase(table.freeSlots.begin());
        } else if (table.partCount >= kPartTableCapacity) {
            printMessageFormatted("Sorry, max %d parts.", kPartTableCapacity);
            return nullptr;
        } else {
            entry = &table.slots[table.partCount++];
        }
    }
    clearEntry(*entry, internal);
    try {
        entry->name = name;
    } catch (const std::bad_alloc&) {
        printMessage("Out of memory for new part name");
        if (internal)
            delete entry;
        else
            table.freeSlots.insert(slotNumber(table, *entry));
        return nullptr;
    }
    entry->isStud = isStudName(name);
    if (!internal)
        indexSlot(table, *entry);
    return entry;
}

int setSlotName(PartTable& table, PartEntry& slot, const char* name)
{
    if (!slot.name.empty())
        unindexSlot(table, slot);
    table.freeSlots.erase(slotNumber(table, slot));
    try {
        slot.name = name;
        indexSlot(table, slot);
    } catch (const std::bad_alloc&) {
        slot.name.clear();
        table.freeSlots.insert(slotNumber(table, slot));
        return -1;
    }
    return 0;
}

int appendLine(LineRecord**& link, const LineRecord& record, const char* text)
{
    size_t textSize = record.type == 0 ? std::strlen(text) + 1 : 0;
    void* block = std::malloc(sizeof(LineRecord) + textSize);
    if (!block)
        return 1;
    LineRecord* copy = new (block) LineRecord(record);
    copy->next = nullptr;
    if (record.type == 0) {
        char* storedText = static_cast<char*>(block) + sizeof(LineRecord);
        std::memcpy(storedText, text, textSize);
        copy->text = storedText;
    } else {
        copy->text = "";
    }
    *link = copy;
    link = &copy->next;
    return 0;
}

static void releaseInternalEntry(PartEntry* entry)
{
    releaseLines(*entry);
    delete entry;
}

void releaseLines(PartEntry& entry)
{
    LineRecord* line = entry.lines;
    entry.lines = nullptr;
    while (line) {
        LineRecord* next = line->next;
        if (line->type == 1 && line->part && line->part->internal)
            releaseInternalEntry(line->part);
        line->~LineRecord();
        std::free(line);
        line = next;
    }
}

void releaseEntry(PartTable& table, PartEntry& entry)
{
    if (entry.name.empty())
        return;
    if (entry.internal) {
        releaseInternalEntry(&entry);
        return;
    }
    unindexSlot(table, entry);
    releaseLines(entry);
    clearEntry(entry, false);
    table.freeSlots.insert(slotNumber(table, entry));
}

PartTable::~PartTable()
{
    for (int16_t i = 0; i < partCount; ++i)
        releaseLines(slots[i]);
}

void releaseModelFiles(PartTable& table)
{
    for (int16_t i = 0; i < table.partCount; ++i) {
        PartEntry& slot = table.slots[i];
        if (!slot.name.empty() && !slot.fromParts && !slot.fromPrimitives)
            releaseEntry(table, slot);
    }
}

void normalizeName(char* name)
{
    for (; *name; ++name) {
        if (*name >= 'A' && *name <= 'Z')
            *name = char(*name - 'A' + 'a');
        else if (*name == '/')
            *name = '\\';
    }
}

void removeTrailingBlanks(char* text)
{
    size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == '\t' || text[n - 1] == ' '))
        --n;
    text[n] = '\0';
}

const char* skipBlanks(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    return text;
}

void removeTrailingSeparators(std::string& text)
{
    while (!text.empty() && (text.back() == '\\' || text.back() == '/'))
        text.pop_back();
}
