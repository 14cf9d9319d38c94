#include "ldraw/resolution.h"

#include "driver/run_state.h"
#include "pov/primitives.h"

// Files that add nothing to a model and are not worth reading.
static const char* const neverReadNames[] = {
    "1-4edge.dat", "1-8edge.dat", "2-4edge.dat",  "3-4edge.dat",  "3-8edge.dat",
    "4-4edge.dat", "axlehol2.dat", "axlehol3.dat", "studline.dat",
};

static bool isNeverRead(const std::string& name)
{
    for (const char* neverRead : neverReadNames)
        if (name == neverRead)
            return true;
    return false;
}

// Settled without lines: nothing to read, walk, box or declare again.
static void settleEmpty(PartEntry& entry)
{
    entry.empty = true;
    entry.read = true;
    entry.resolved = true;
    entry.resolving = false;
}

int setModel(Run& run, const std::string& path)
{
    if (run.libraries.ldrawDir.empty() && !findLdrawRoot(run.libraries))
        return -1;
    size_t nameStart = path.find_last_of("/\\") + 1;  // 0 when there is no separator
    run.search.modelDirectory = path.substr(0, nameStart);
    releaseModelFiles(run.parts);
    run.reader.titleSeen = false;
    run.reader.authorSeen = false;
    PartTable& table = run.parts;
    if (table.partCount == 0)
        table.partCount = 1;
    PartEntry& model = table.slots[0];
    if (setSlotName(table, model, path.c_str() + nameStart) != 0) {
        printMessage("Out of memory for model name");
        return -1;
    }
    releaseLines(model);
    return registerColor(run.usedColors, run.options.defaultColor);
}

int resolveModel(Run& run)
{
    return resolvePart(run, run.parts.slots[0], true, nullptr) == 0 ? 0 : -1;
}

// Opens and reads an entry that is not in memory yet; 1 when it could not be read.
static int readPart(Run& run, PartEntry& entry, bool isTop, const char* referencedBy)
{
    FILE* file = openPartFile(run, entry.name.c_str());
    if (!file) {
        printMessageFormatted("Could not find %s referenced by %s", entry.name.c_str(),
                              referencedBy ? referencedBy : "*");
        settleEmpty(entry);
        return 1;
    }
    entry.fromPrimitives = run.search.foundInP;
    entry.fromParts = run.search.foundInParts;
    if (readFile(run, file, entry, referencedBy, isTop) == 0) {
        sampleFreeMemory(run);
        settleEmpty(entry);
        return 1;
    }
    return 0;
}

int resolvePart(Run& run, PartEntry& entry, bool isTop, const char* referencedBy)
{
    Diagnostics& diagnostics = run.diagnostics;
    if (entry.resolving) {
        reportFormatted(diagnostics, 0, Plain, "Recursive references: %s", entry.name.c_str());
        return 2;
    }
    entry.resolving = true;
    const RunOptions& options = run.options;
    bool substituted = false;
    bool lgeoReplaced = false;
    if (!options.checkMode) {
        if (isNeverRead(entry.name)) {
            settleEmpty(entry);
            return 0;
        }
        if (options.substitutePrimitives) {
            if (std::optional<PrimitiveEquivalent> equivalent = findPrimitive(entry.name.c_str())) {
                entry.box = equivalent->box;
                entry.empty = false;
                entry.read = true;
                entry.resolved = true;
                substituted = true;
            }
        }
        if (options.useLgeo && !run.resolution.insideLgeoPart &&
            findLgeoElement(run.lgeo, entry.name.c_str())) {
            run.resolution.insideLgeoPart = true;
            lgeoReplaced = true;
        }
    }
    if (!substituted) {
        if (!entry.read && readPart(run, entry, isTop, referencedBy) != 0) {
            if (lgeoReplaced)
                run.resolution.insideLgeoPart = false;
            return 1;
        }
        for (LineRecord* line = entry.lines; line; line = line->next) {
            if (line->type != 1 || line->part->resolved)
                continue;
            PartEntry& part = *line->part;
            if (resolvePart(run, part, part.internal && isTop, entry.name.c_str()) == 2) {
                reportFormatted(diagnostics, 0, Plain, "referenced by %s", entry.name.c_str());
                // The walk has failed; nothing reads these lines again.
                releaseLines(entry);
                return 2;
            }
        }
        if (!options.checkMode)
            computeBox(run, entry, isTop);
    }
    sampleFreeMemory(run);
    if (!options.checkMode) {
        if (lgeoReplaced)
            run.resolution.insideLgeoPart = false;
        if (!run.resolution.insideLgeoPart)
            writePartDeclaration(run, run.pov, entry);
    }
    // Checking a whole library keeps no lines: nothing reads them again.
    if (entry.written || options.checkMode)
        releaseLines(entry);
    entry.resolved = true;
    entry.resolving = false;
    return 0;
}

static void extendModelBox(Run& run, PartEntry& entry, const Vec3& point, bool feedCamera)
{
    extendBox(point, entry.box);
    if (feedCamera)
        trackCameraExtent(run.camera, point);
}

static bool isUnitDeterminant(double d)
{
    return (d > 0.99 && d < 1.01) || (d > -1.01 && d < -0.99);
}

static void addPlacedBox(Run& run, PartEntry& entry, LineRecord& line, bool feedCamera)
{
    const PartEntry& part = *line.part;
    // A whole library part placed by a model or sub-model.
    if (part.fromParts && !entry.fromParts && isUnitDeterminant(determinant3(line.m)))
        line.unitDeterminant = true;
    for (int k = 0; k < 8; ++k) {
        Vec4 corner;
        corner.x = k & 1 ? part.box.max.x : part.box.min.x;
        corner.y = k & 2 ? part.box.max.y : part.box.min.y;
        corner.z = k & 4 ? part.box.max.z : part.box.min.z;
        corner.w = 1;
        Vec4 placed;
        transformPoint(placed, line.m, corner);
        extendModelBox(run, entry, placed, feedCamera);
    }
}

void computeBox(Run& run, PartEntry& entry, bool feedCamera)
{
    entry.box.min = {1e16f, 1e16f, 1e16f};
    entry.box.max = {-1e16f, -1e16f, -1e16f};
    entry.empty = true;
    for (LineRecord* line = entry.lines; line; line = line->next) {
        int vertices = 0;
        switch (line->type) {
        case 1:
            if (line->part->empty)
                continue;
            entry.empty = false;
            addPlacedBox(run, entry, *line, feedCamera);
            continue;
        case 2:
        case 5:  // the end points; the control points do not bound the line
            vertices = 2;
            break;
        case 3:
            vertices = 3;
            break;
        case 4:
            vertices = 4;
            break;
        default:
            continue;
        }
        entry.empty = false;
        for (int k = 0; k < vertices; ++k)
            extendModelBox(run, entry, line->m.row[k], feedCamera);
    }
}
