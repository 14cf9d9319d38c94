#include "ldraw/read_apply.h"

#include <cstdio>
#include <new>
#include <utility>
#include <vector>

#include "ldraw/colors.h"
#include "ldraw/diagnostics.h"
#include "ldraw/light_list.h"
#include "ldraw/part_table.h"

namespace {

// The run's entry of each name, in the read's order; false when memory ran out.
bool registerNames(ReadingContext& context, const FileRead& read, std::vector<PartEntry*>& parts)
{
    parts.reserve(read.names.size());
    context.parts.reserve(read.names.size());
    for (size_t i = 0; i <= read.names.size(); ++i) {
        if (i == read.modelSectionAt && !read.modelSection.empty())
            context.parts.nameModelSection(read.modelSection);
        if (i == read.names.size())
            break;
        PartEntry* part = context.parts.findOrAdd(read.names[i], read.names.hash(i), context.diagnostics);
        if (!part)
            return false;
        parts.push_back(part);
    }
    return true;
}

bool registerColors(ReadingContext& context, const FileRead& read)
{
    for (const ColorDefinition& definition : read.colorDefinitions)
        context.palette.define(definition.code, definition.look);
    for (int32_t color : read.colors)
        if (!registerColor(context.usedColors, color, context.diagnostics))
            return false;
    for (const LightSource& source : read.lights) {
        LightSource* light = addLight(context.lights, context.diagnostics.out);
        if (!light)
            return false;
        *light = source;
    }
    return true;
}

// Gives entry the lines in place of those it held, and points its
// placements and those of its blocks at the run's entries; blocks are
// named in the order they were opened.
void giveLines(ReadingContext& context, StoredLines&& lines, const std::vector<PartEntry*>& parts, PartEntry& entry)
{
    entry.lines = std::move(lines.lines);
    entry.notes = std::move(lines.notes);
    entry.read = true;
    if (entry.blocks().empty()) {
        for (LineRecord& line : entry.lines)
            if (line.type == 1)
                line.part = parts[line.name];
        return;
    }
    // On a stack of its own: blocks may nest a million deep.
    struct Open {
        PartEntry* entry;
        LineList::iterator next;
        size_t nextBlock;
    };
    std::vector<Open> open{{&entry, entry.lines.begin(), 0}};
    while (!open.empty()) {
        Open& top = open.back();
        if (top.next == top.entry->lines.end()) {
            open.pop_back();
            continue;
        }
        LineRecord& line = *top.next++;
        if (line.type != 1)
            continue;
        if (line.name != kPlacesBlock) {
            line.part = parts[line.name];
            continue;
        }
        PartEntry& block = *top.entry->notes->blocks[top.nextBlock++];
        char name[32];
        std::snprintf(name, sizeof name, "QnTransf%d", int(context.marks.transformCounter));
        ++context.marks.transformCounter;
        block.name = name;
        block.parent = top.entry;
        line.part = &block;
        open.push_back({&block, block.lines.begin(), 0});
    }
}

}  // namespace

bool applyRead(ReadingContext& context, FileRead&& read, PartEntry& entry)
{
    Diagnostics& diagnostics = context.diagnostics;
    diagnostics.show(read.fileName, read.reports);
    if (read.reports.ranOutOfMemory)
        diagnostics.ranOutOfMemory = true;
    if (!read.complete)
        return false;
    // What the read looked up is of no more use: given back before the
    // run's entries for its names are made.
    std::vector<FileRead::LookAnswer>().swap(read.looks);
    std::vector<FileRead::UseAnswer>().swap(read.uses);
    std::vector<FileRead::ReadAnswer>().swap(read.readFiles);
    std::vector<PartEntry*> parts;
    try {
        if (!registerNames(context, read, parts) || !registerColors(context, read))
            return false;
        giveLines(context, std::move(read.lines), parts, entry);
        for (size_t k = 0; k < read.sections.size(); ++k) {
            PartEntry& taken = *parts[read.sections[k].name];
            taken.fromPrimitives = entry.fromPrimitives;
            taken.fromParts = entry.fromParts;
            giveLines(context, std::move(read.sections[k].content), parts, taken);
        }
    } catch (const std::bad_alloc&) {
        diagnostics.printOutOfMemory("for more parts");
        return false;
    }
    return true;
}
