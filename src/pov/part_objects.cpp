#include "pov/part_objects.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "ldraw/colors.h"
#include "ldraw/part_table.h"
#include "lgeo/lgeo_tables.h"
#include "pov/identifiers.h"
#include "pov/lgeo_texts.h"
#include "pov/materials.h"
#include "pov/primitives.h"
#include "pov/scene_writer.h"
#include "pov/smooth_normals.h"

namespace {

constexpr int32_t inheritedColor = 16;

// Where the walk stands with respect to the QUARN meta-commands.
enum PovBlockState : int16_t {
    outsideBlock = 0,
    insideIfPov = 1,
    insideIfNotPov = 2,
    afterStrayElse = 3,  // an ELSEPOV met outside any block
};

constexpr int metaElsePov = 3;

PovBlockState nextBlockState(PovBlockState state, int metaCommand)
{
    return PovBlockState(metaCommand == metaElsePov ? 3 - state : metaCommand);
}

bool isStep(const SceneSettings& settings, const std::string& text)
{
    return settings.stepClock && text == "STEP";
}

// ROTSTEP ends a step too, and turns the view for the next, which the
// pictures of the steps leave as it is.
bool endsBuildingStep(const std::string& text)
{
    return text == "STEP" || text == "ROTSTEP" || text.starts_with("ROTSTEP ");
}

bool guardsBuildingSteps(const SceneWriter& writer, const PartEntry& entry)
{
    return writer.settings.stepPictures && &entry == writer.model;
}

// The model's own building steps, a picture for each: a step is what lies
// between step lines and draws something, so that empty steps and a closing
// STEP make no picture of their own. Lines inside the QUARN blocks are
// another program's or POV-Ray's own and count for neither. A file that is
// not guarded has one step.
class BuildingSteps {
public:
    explicit BuildingSteps(bool guarded) : guarded_(guarded) {}

    void atStepLine()
    {
        if (guarded_ && drawn_)
            ended_ = true;
    }
    // At a line that draws, outside the QUARN blocks: whether it begins the next step.
    bool beginsStep()
    {
        drawn_ = true;
        if (!ended_)
            return false;
        ended_ = false;
        ++count_;
        return true;
    }
    int count() const { return count_; }

private:
    bool guarded_;
    bool drawn_ = false;
    bool ended_ = false;
    int count_ = 1;
};

const LgeoElement* lgeoElementOf(const SceneWriter& writer, const PartEntry& part)
{
    return writer.lgeo ? findLgeoElement(*writer.lgeo, part.name) : nullptr;
}

// Whether a reference to an LGEO element takes its "_clear" version: as the
// LGEO colour list says where it knows the colour, else as the colour is.
bool isLgeoTransparent(const SceneWriter& writer, int32_t color)
{
    if (std::optional<bool> listed = findLgeoTransparency(*writer.lgeo, color))
        return *listed;
    std::optional<ColorLook> look = writer.palette.look(color);
    return look && look->transparent;
}

bool hasSlopeVersion(const PartEntry& child, const LgeoElement* element)
{
    return child.hasSlope || (element && slopeVariant(*element));
}

// The file's first line when it is a comment, else null.
const char* firstComment(const PartEntry& entry)
{
    if (entry.lines.empty() || entry.lines.front().type != 0)
        return nullptr;
    return entry.commentOf(entry.lines.front()).c_str();
}

int16_t countField(int count)
{
    return int16_t(count > INT16_MAX ? INT16_MAX : count);
}

void addFrameLevelObjects(DeclaredCounts& counts, int32_t count)
{
    int64_t sum = int64_t(counts.frameLevelObjects) + count;
    counts.frameLevelObjects = int32_t(sum > INT32_MAX ? INT32_MAX : sum);
}

void writeQualityBox(SceneOutput& out, const BoundingBox& box)
{
    out.put("#if (QUAL = 0) box { ");
    out.vector(box.min);
    out.put(", ");
    out.vector(box.max);
    out.put(" } #else ");
}

void writeCommentLine(SceneOutput& out, const char* comment)
{
    if (!comment)
        return;
    out.put("// ");
    out.put(comment);
    out.put('\n');
}

constexpr size_t kPlacementRoom = SceneOutput::kColumnsRoom + SceneOutput::kComponentsRoom + 2;

// Appends the POV-Ray matrix of a placement: its columns, position last.
char* appendPlacement(SceneOutput& out, char* at, const LineGeometry& m)
{
    at = out.appendColumns(at, m.row);
    *at++ = ',';
    at = out.appendComponents(at, m.row[3]);
    *at++ = '>';
    return at;
}

void writePrimitiveBody(SceneWriter& writer, const PartEntry& entry, const PrimitiveEquivalent& equivalent,
                        DeclaredCounts& counts)
{
    SceneOutput& out = writer.out;
    out.format("#declare %s = ", partIdentifier(entry.name).text);
    const char* lgeoStud = writer.lgeo ? lgeoStudText(equivalent.name.c_str()) : nullptr;
    if (lgeoStud) {
        out.format("object {\n\t%s\n%s}\n\n", lgeoStud, lgeoPlacement);
    } else {
        writePrimitiveText(out, equivalent);
        out.put("\n\n");
    }
    counts.objects = 1;
    counts.nonStudObjects = entry.isStud ? 0 : 1;
    counts.frameLevelObjects = equivalent.povObjectCount;
}

void writeLgeoBody(SceneWriter& writer, const PartEntry& entry, const LgeoElement& element, DeclaredCounts& counts)
{
    SceneOutput& out = writer.out;
    const LgeoPattern* pattern = findLgeoPatternOn(*writer.lgeo, element, entry.name);
    if (entry.fromParts)
        ++writer.counters.lgeoPartCount;

    const char* lgeoName = element.lgeoName.c_str();
    out.format("%s#if (QUAL > 0)\n\t#ifndef (%s)\n", lgeoVersionOpen, lgeoName);
    // A file guarded by another part's name would declare nothing once that part is in.
    if (const char* guard = element.foreignGuard.c_str(); *guard)
        out.format("\t\t#ifdef (%s) #undef %s #end\n", guard, guard);
    out.format("\t\t#include \"%s\"\n\t#end\n", element.includeFile.c_str());
    if (pattern)
        out.format("\t#include \"patterns/%s.inc\"\n", pattern->patternInclude.c_str());
    out.format("#end\n%s", lgeoVersionClose);

    ShortText identifier = partIdentifier(entry.name);
    const char* comment = firstComment(entry);
    for (const char* version : {"", "_clear"}) {
        out.format("#declare %s%s = ", identifier.text, version);
        // Without a clear version of its own the part is clear in the plain one.
        const char* suffix = element.hasClearVersion ? version : "";
        if (entry.fromParts)
            writeQualityBox(out, entry.box);
        out.put(pattern ? "union {\n" : "object {\n");
        writeCommentLine(out, comment);
        if (pattern) {
            out.format("\tobject { %s%s }\n", lgeoName, suffix);
            // The minifig head's face is printed on a black pattern part.
            out.format("\tobject { lg_%s %s}\n", pattern->patternPart.c_str(),
                         pattern->patternPart == "3626p01" ? "texture {lg_black} " : "");
        } else {
            out.format("\t%s%s\n", lgeoName, suffix);
        }
        out.format("%s%s", lgeoPlacement, entry.fromParts ? "}\n#end\n" : "}\n");
    }
    if (slopeVariant(element)) {
        out.format("#if (QUAL > 0)\n#declare %s_slope = object {\n", identifier.text);
        writeCommentLine(out, comment);
        out.format("\t%s_slope\n%s}\n#end\n", lgeoName, lgeoPlacement);
    }
    out.put("\n");

    counts.objects = 1;
    counts.nonStudObjects = 1;
    counts.frameLevelObjects = 1;
}

struct ObjectCounts {
    int objects = 0;
    int nonStudObjects = 0;
    int buildingSteps = 1;
    int firstStepObjects = 0;  // counted once a second step begins
    // Whether the last object counted, and the last one that is no stud,
    // has a colour of its own: for a lone object, whether it keeps it.
    bool lastColored = false;
    bool lastNonStudColored = false;
};

// A file of studs only is switched off with them.
bool isStudFile(const PartEntry& child, const DeclaredCounts& counts)
{
    return child.isStud || counts.nonStudObjects == 0;
}

// Whether the placed file is drawn in the colour of the line.
bool takesLineColor(const LineRecord& line, const DeclaredCounts& child)
{
    return line.color != inheritedColor && !child.keepsOwnColor;
}

void countObject(ObjectCounts& counts, int weight, bool stud, bool colored)
{
    counts.objects += weight;
    counts.lastColored = colored;
    if (!stud) {
        counts.nonStudObjects += weight;
        counts.lastNonStudColored = colored;
    }
}

// How many objects a written reference of line stands for: two when it carries
// a slope version inline beside the plain one.
int referenceObjects(const SceneWriter& writer, const LineRecord& line)
{
    return line.color != inheritedColor && hasSlopeVersion(*line.part, lgeoElementOf(writer, *line.part)) ? 2 : 1;
}

// A sub-file that no one declared yet (one first met below a part that LGEO
// replaces, or one left unread) is declared before its first user; its lines
// are then needed no more. A file still on the resolution path is declared
// by the resolution later, and its lines are still walked there.
void declareOnDemand(SceneWriter& writer, PartEntry& child)
{
    if (child.written || child.resolving)
        return;
    writePartDeclaration(writer, child);
    releaseLines(child);
}

// Decides how the declaration opens, and declares on demand the sub-files
// that are still undeclared.
ObjectCounts countObjects(SceneWriter& writer, const PartEntry& entry)
{
    ObjectCounts counts;
    bool meshOpen = false;
    int32_t meshColor = 0;
    PovBlockState state = outsideBlock;
    // An object behind a clock or step condition may vanish, so it counts as
    // two: the declaration becomes a union, which may be empty.
    int stepWeight = 1;
    BuildingSteps steps(guardsBuildingSteps(writer, entry));
    auto drawnLine = [&] {
        if (steps.beginsStep()) {
            if (steps.count() == 2)
                counts.firstStepObjects = counts.objects;
            meshOpen = false;
            stepWeight = 2;
        }
    };
    for (const LineRecord& line : entry.lines) {
        switch (line.type) {
        case 0:
            if (int k = metaCommandIndex(entry.commentOf(line)); k >= 0) {
                meshOpen = false;
                if (counts.objects < 2)
                    counts.objects = counts.nonStudObjects = 2;
                state = nextBlockState(state, k);
            } else if (isStep(writer.settings, entry.commentOf(line))) {
                meshOpen = false;
                stepWeight = 2;
            }
            if (state == outsideBlock && endsBuildingStep(entry.commentOf(line)))
                steps.atStepLine();
            break;
        case 1:
            if (state != outsideBlock)
                break;
            meshOpen = false;
            declareOnDemand(writer, *line.part);
            if (const DeclaredCounts child = declaredCounts(writer, *line.part); child.objects != 0) {
                drawnLine();
                countObject(counts, std::max(stepWeight, referenceObjects(writer, line)), isStudFile(*line.part, child),
                            line.color != inheritedColor || child.keepsOwnColor);
            }
            break;
        case 3:
        case 4:
            if (state != outsideBlock)
                break;
            drawnLine();
            if (meshOpen && line.color != meshColor)
                meshOpen = false;
            if (!meshOpen) {
                countObject(counts, stepWeight, false, line.color != inheritedColor);
                meshColor = line.color;
                meshOpen = true;
            }
            break;
        default:
            break;
        }
    }
    counts.buildingSteps = steps.count();
    return counts;
}

// One walk over the lines that writes the main declaration (pass 0) or its
// "_slope" version (pass 1).
struct Pass {
    SceneWriter& writer;
    SceneOutput& out;
    PartEntry& entry;
    DeclaredCounts& declared;  // the entry's, as the passes count them
    int number;
    ObjectCounts counts;
    int& slopeReferences;  // colour-16 references to slope versions, counted in pass 0
    const SmoothNormals& smooth;
    size_t faces = 0;  // the faces walked so far
    bool meshOpen = false;
    int32_t meshColor = 0;
    bool studsOpen = false;
    PovBlockState blockState = outsideBlock;
    int steps = 0;
    BuildingSteps buildingSteps{guardsBuildingSteps(writer, entry)};
};

bool leftOutByBlock(const Pass& pass)
{
    return pass.writer.settings.excludeNonPov && pass.blockState != outsideBlock;
}

void closeMesh(Pass& pass)
{
    if (!pass.meshOpen)
        return;
    char* at = pass.out.room(16 + kMaterialReferenceRoom);
    if (pass.meshColor != inheritedColor)
        at = append(appendMaterialReference(append(at, "\t\t"), pass.meshColor, false), "\n");
    pass.out.took(append(at, "\t}\n"));
    pass.meshOpen = false;
}

void closeStuds(Pass& pass)
{
    if (!pass.studsOpen)
        return;
    pass.out.put("\t#end\n");
    pass.studsOpen = false;
}

// Without an animation (frame 0) every step is shown.
void writeBuildingStepCount(SceneOutput& out, int steps)
{
    out.format("// The model's %d steps: QnStep of them are drawn, in an animation as many as the frame's number\n"
               "#declare QnStep = %d;\n"
               "#if (version >= 3.5) #if (frame_number > 0) #declare QnStep = frame_number; #end #end\n",
               steps, steps);
}

// Before a line that draws: the condition of the step it begins, if it begins one.
void enterBuildingStep(Pass& pass)
{
    if (pass.blockState != outsideBlock || !pass.buildingSteps.beginsStep())
        return;
    closeMesh(pass);
    closeStuds(pass);
    int step = pass.buildingSteps.count();
    if (step > 2)
        pass.out.put("#end\n");
    pass.out.format("#if (QnStep >= %d)\n", step);
}

void writePassHead(Pass& pass)
{
    if (pass.number == 0 && pass.counts.buildingSteps > 1)
        writeBuildingStepCount(pass.out, pass.counts.buildingSteps);
    if (pass.number == 1) {
        pass.out.put("#if (QUAL > 0)\n");
        // Behind the conditions of the steps, even one reference may vanish.
        int objects = pass.counts.buildingSteps > 1 ? std::max(pass.slopeReferences, 2) : pass.slopeReferences;
        pass.counts.objects = pass.counts.nonStudObjects = objects;
    }
    char* at = append(pass.out.room(32 + kPartIdentifierRoom), "#declare ");
    at = appendPartIdentifier(at, pass.entry.name);
    if (pass.number == 1)
        at = append(at, "_slope");
    pass.out.took(append(at, " = "));
    if (pass.number == 0 && pass.entry.fromParts)
        writeQualityBox(pass.out, pass.entry.box);
    // Only inside a union does a part keep a colour of its own where the
    // declaration is placed in another; a lone object is an object.
    if (pass.counts.objects == 1)
        pass.out.put("object {\n");
    else if (pass.counts.nonStudObjects == 1 && !pass.counts.lastNonStudColored)
        pass.out.put("#if (STUDS) union #else object #end {\n");
    else
        pass.out.put("union {\n");
}

void writePassEnd(Pass& pass)
{
    closeStuds(pass);
    closeMesh(pass);
    if (pass.buildingSteps.count() > 1)
        pass.out.put("#end\n");
    // The picture of a first step of one object would be a union of one,
    // which POV-Ray warns about: an unseen second object completes it.
    if (pass.counts.buildingSteps > 1 && pass.counts.firstStepObjects == 1)
        pass.out.put("#if (QnStep < 2) sphere { 0, 0.001 no_image no_shadow no_reflection } #end\n");
    if (pass.steps > 0) {
        pass.out.put("#end // if clock\n");
        std::fprintf(pass.writer.messages, "Number of steps: %d\n", pass.steps + 1);
    }
    pass.out.put(pass.entry.fromParts || pass.number == 1 ? "}\n#end\n\n" : "}\n\n");
}

const char* metaDirective(int metaCommand)
{
    static constexpr const char* directives[] = {"end", "if (1)", "if (0)", "else"};
    return directives[metaCommand];
}

void writeComment(Pass& pass, const std::string& text)
{
    int k = metaCommandIndex(text);
    if (pass.blockState == outsideBlock && endsBuildingStep(text))
        pass.buildingSteps.atStepLine();
    // The slope version writes no comments but follows the blocks, so that
    // -enp leaves out the same references as in the main declaration.
    if (pass.number == 1) {
        if (k >= 0)
            pass.blockState = nextBlockState(pass.blockState, k);
        return;
    }
    bool step = isStep(pass.writer.settings, text);
    if (step || k >= 0) {
        closeMesh(pass);
        closeStuds(pass);
    }
    if (step) {
        if (pass.steps > 0)
            pass.out.put("#end\n");
        ++pass.steps;
        pass.out.format("// STEP\n#if (clock > %d)\n", pass.steps);
    } else if (k >= 0) {
        if (!pass.writer.settings.excludeNonPov)
            pass.out.format("// %s\n#%s\n", text.c_str(), metaDirective(k));
        pass.blockState = nextBlockState(pass.blockState, k);
    } else if (pass.blockState == insideIfPov) {
        pass.out.put(text);  // POV-Ray code
        pass.out.put('\n');
    } else if (!leftOutByBlock(pass)) {
        writeCommentLine(pass.out, text.c_str());
    }
}

void writeShortReference(SceneOutput& out, const LineRecord& line, const DeclaredCounts& child, bool slope)
{
    char* at = append(out.room(32 + kPartIdentifierRoom + kPlacementRoom + kMaterialReferenceRoom), "\tobject { ");
    at = appendPartIdentifier(at, line.part->name);
    if (slope)
        at = append(at, "_slope");
    at = appendPlacement(out, append(at, " matrix <"), line.m);
    if (takesLineColor(line, child))
        at = appendMaterialReference(append(at, " "), line.color, false);
    out.took(append(at, " }\n"));
}

// Ends the line at at and indents the next by level tabs.
char* appendLineBreak(char* at, int level)
{
    *at++ = '\n';
    return appendIndent(at, level);
}

// The pieces of a full reference beside its indents of at most 8 tabs.
constexpr size_t kFullReferenceRoom =
    128 + kPartIdentifierRoom + RecentSeams::kSeamRoom + kPlacementRoom + kMaterialReferenceRoom;

// A colour-16 reference to a slope version makes the whole entry slope-capable;
// the "_slope" declaration then places the child's slope version.
void takeSlopeReference(Pass& pass, int& variants)
{
    pass.entry.hasSlope = true;
    variants = 1;
    ++pass.slopeReferences;
}

void writeFullReference(Pass& pass, const LineRecord& line, const DeclaredCounts& childCounts,
                        const LgeoElement* element)
{
    const PartEntry& child = *line.part;
    SceneOutput& out = pass.out;
    int level = 1;
    int variants = 1;
    if (child.hasSlope) {
        variants = 2;
        if (line.color == inheritedColor)
            takeSlopeReference(pass, variants);
    }
    bool transparent = false;
    bool merged = false;
    if (element) {
        transparent = isLgeoTransparent(pass.writer, line.color);
        if (slopeVariant(*element)) {
            variants = 2;
            if (line.color == inheritedColor) {
                takeSlopeReference(pass, variants);
            } else if (transparent) {
                out.put("\t#if (QUAL > 0) merge #else object #end {\n");
                level = 2;
                merged = true;
            }
        }
    }
    const std::string_view shrink = element ? (transparent ? "0.01" : "") : (line.unitDeterminant ? "SW" : "");
    for (int v = 0; v < variants; ++v) {
        if (v == 1)
            out.took(append(appendIndent(out.room(32), level++), "#if (QUAL > 0)\n"));
        char* at = append(appendIndent(out.room(kFullReferenceRoom), level), "object {");
        at = appendPartIdentifier(append(appendLineBreak(at, level), "\t"), child.name);
        if (v == 1)
            at = append(at, "_slope");
        else if (element && transparent)
            at = append(at, "_clear");
        at = append(appendLineBreak(at, level), "\tmatrix <");
        if (!shrink.empty())
            at = append(appendLineBreak(pass.writer.seams.appendSeam(out, at, shrink, child.box), level), "\tmatrix <");
        at = appendPlacement(out, at, line.m);
        if (takesLineColor(line, childCounts))
            at = appendMaterialReference(append(appendLineBreak(at, level), "\t"), line.color, v == 1);
        out.took(append(appendLineBreak(at, level), "}\n"));
        if (v == 1)
            out.took(append(appendIndent(out.room(32), --level), "#end\n"));
    }
    if (merged)
        out.put("\t}\n");
}

void writeReference(Pass& pass, const LineRecord& line)
{
    if (leftOutByBlock(pass))
        return;
    const PartEntry& child = *line.part;
    const DeclaredCounts childCounts = declaredCounts(pass.writer, child);
    if (childCounts.objects == 0)
        return;
    enterBuildingStep(pass);
    const LgeoElement* element = lgeoElementOf(pass.writer, child);
    if (pass.number == 1) {
        if (line.color == inheritedColor && hasSlopeVersion(child, element))
            writeShortReference(pass.out, line, childCounts, true);
        return;
    }
    addFrameLevelObjects(pass.declared, childCounts.frameLevelObjects);
    pass.declared.studs = uint16_t(pass.declared.studs + childCounts.studs);
    closeMesh(pass);
    if (pass.counts.nonStudObjects != 0) {
        bool stud = isStudFile(child, childCounts);
        if (stud && !pass.studsOpen) {
            pass.out.put("\t#if (STUDS)\n");
            pass.studsOpen = true;
        } else if (!stud) {
            closeStuds(pass);
        }
    }
    if (pass.studsOpen)
        pass.out.put("\t");
    if (element || line.unitDeterminant || child.hasSlope)
        writeFullReference(pass, line, childCounts, element);
    else
        writeShortReference(pass.out, line, childCounts, false);
}

// One mesh triangle from the vertex rows first, first + 1, first + 2 (modulo
// 4), with the normals at those corners when the face is part of a smooth
// surface.
void writeTriangle(SceneOutput& out, const LineRecord& line, int first, const Vec3* cornerNormals)
{
    char* at = out.room(32 + 6 * (SceneOutput::kComponentsRoom + 4));
    at = cornerNormals ? append(at, "\t\tsmooth_triangle {") : append(at, "\t\ttriangle {");
    for (int i = 0; i < 3; ++i) {
        int corner = (first + i) % 4;
        *at++ = ' ';
        at = out.appendVector(at, line.m.row[corner]);
        if (cornerNormals)
            at = out.appendVector(append(at, ", "), cornerNormals[corner]);
        *at++ = i < 2 ? ',' : ' ';
    }
    out.took(append(at, "}\n"));
}

void writeFace(Pass& pass, const LineRecord& line)
{
    size_t face = pass.faces++;
    if (leftOutByBlock(pass))
        return;
    enterBuildingStep(pass);
    if (pass.number == 1)
        return;
    closeStuds(pass);
    if (pass.meshOpen && line.color != pass.meshColor)
        closeMesh(pass);
    if (!pass.meshOpen) {
        addFrameLevelObjects(pass.declared, 1);
        pass.out.put("\tmesh {\n");
        pass.meshOpen = true;
        pass.meshColor = line.color;
    }
    const Vec3* normals = pass.smooth.cornerNormals(face);
    writeTriangle(pass.out, line, 0, normals);
    if (line.type == 4)
        writeTriangle(pass.out, line, 2, normals);
}

void writeDeclarationPasses(SceneWriter& writer, PartEntry& entry, DeclaredCounts& declared, ObjectCounts counts)
{
    int slopeReferences = 0;
    const SmoothNormals smooth(entry);
    // Pass 0 may set hasSlope, which adds pass 1.
    for (int number = 0; number < (entry.hasSlope ? 2 : 1); ++number) {
        Pass pass{writer, writer.out, entry, declared, number, counts, slopeReferences, smooth};
        writePassHead(pass);
        for (const LineRecord& line : entry.lines) {
            switch (line.type) {
            case 0:
                writeComment(pass, entry.commentOf(line));
                break;
            case 1:
                writeReference(pass, line);
                break;
            case 3:
            case 4:
                writeFace(pass, line);
                break;
            default:
                break;
            }
        }
        writePassEnd(pass);
    }
}

// The declaration of a file that is read, its sub-files declared on demand before it.
void writeFileBody(SceneWriter& writer, PartEntry& entry, DeclaredCounts& declared)
{
    if (writer.lgeo && entry.fromParts) {
        const char* comment = firstComment(entry);
        std::fprintf(writer.console, "Not in LGEO: %s %s\n", entry.name.c_str(), comment ? comment : "");
    }
    ObjectCounts counts = countObjects(writer, entry);
    if (guardsBuildingSteps(writer, entry))
        writer.modelSteps = counts.buildingSteps;
    declared.objects = countField(counts.objects);
    declared.nonStudObjects = countField(counts.nonStudObjects);
    declared.keepsOwnColor = counts.objects == 1 && counts.lastColored;
    if (counts.objects != 0)
        writeDeclarationPasses(writer, entry, declared, counts);
    // Only the file places its blocks, and they go with its lines.
    for (const std::unique_ptr<PartEntry>& block : entry.blocks())
        writer.declared.erase(*block);
}

}  // namespace

void writePartDeclaration(SceneWriter& writer, PartEntry& entry)
{
    if (entry.written)
        return;
    entry.written = true;
    // Counted aside: declaring the sub-files on demand adds to the table.
    DeclaredCounts declared = {.studs = uint16_t(entry.name == "stud.dat" ? 1 : 0)};
    if (entry.fromParts)
        ++writer.counters.fromPartsCount;
    declarePendingMaterials(writer);

    std::optional<PrimitiveEquivalent> equivalent;
    if (writer.settings.substitutePrimitives)
        equivalent = findPrimitive(entry.name.c_str());
    const LgeoElement* element = writer.lgeo && !equivalent ? findLgeoElement(*writer.lgeo, entry.name) : nullptr;
    if (equivalent)
        writePrimitiveBody(writer, entry, *equivalent, declared);
    else if (element)
        writeLgeoBody(writer, entry, *element, declared);
    else
        writeFileBody(writer, entry, declared);
    writer.declared.set(entry, declared);
}

int metaCommandIndex(std::string_view text)
{
    static constexpr const char* words[] = {"ENDPOV", "IFPOV", "IFNOTPOV", "ELSEPOV"};
    static constexpr std::string_view keyword = "QUARN ";
    if (!text.starts_with(keyword))
        return -1;
    text.remove_prefix(keyword.size());
    for (int k = 0; k < 4; ++k)
        if (text == words[k])
            return k;
    return -1;
}
