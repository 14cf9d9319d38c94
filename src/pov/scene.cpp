/*
 * Writes what follows the declarations in a scene file: the model's object, floor, background,
 * camera, lights, and closing comments with statistics and warnings. The steps share the writer,
 * whose output remembers any number that was not finite; the scene is checked for one between
 * steps. A run that fails on the way goes back to the start of the scene text and covers it with
 * marker lines, so that no half scene is left to render. The object count grows along the way and
 * ends in the statistics and in a warning about very large scenes.
 */
#include "pov/scene.h"

#include <cstdint>
#include <cstdio>

#include "ldraw/light_list.h"
#include "ldraw/part_table.h"
#include "pov/camera.h"
#include "pov/identifiers.h"
#include "pov/lights.h"
#include "pov/scene_writer.h"
#include "pov/studio.h"

namespace {

// Each substituted stud carries the 26 objects of QnLogo, drawn at QUAL 3 only.
constexpr long kLogoObjectsPerStud = 26;

// POV-Ray builds every object as it parses the scene: beyond this many the
// parse needs more memory than most machines have.
constexpr long kManyObjects = 100000000;

// The part of the frame-level count that exists at QUAL 3 only: 100 studs give 2600. Without
// substituted primitives no logo is drawn, so nothing has to come off.
long logoObjects(const SceneWriter& writer, const PartEntry& model)
{
    return writer.settings.substitutePrimitives ? kLogoObjectsPerStud * declaredCounts(writer, model).studs : 0;
}

// The count stops at the largest 32-bit number.
void warnOfManyObjects(const SceneWriter& writer, const PartEntry& model, long frameLevelObjects)
{
    // The count passed in includes the logos, so they come off for a quality that leaves them out.
    long built = writer.settings.qualityLevel >= 3 ? frameLevelObjects : frameLevelObjects - logoObjects(writer, model);
    if (built <= kManyObjects)
        return;
    std::fprintf(writer.messages,
                 "Warning: POV-Ray will build %s%ld objects for this scene; it may need more memory and time than "
                 "the machine has.\n",
                 declaredCounts(writer, model).frameLevelObjects == INT32_MAX ? "at least " : "", built);
}

void writeModelObject(const SceneWriter& writer, const PartEntry& model)
{
    SceneOutput& out = writer.out;
    int32_t color = writer.settings.defaultColor;
    ShortText identifier = partIdentifier(model.name);
    // A material given here would be applied over the whole model, so a model that keeps its own
    // colour is placed without one.
    if (declaredCounts(writer, model).keepsOwnColor)
        out.format("\nobject { %s }\n", identifier.text);
    else
        out.format("\nobject { %s %s }\n", identifier.text, materialReference(color, false).text);
    // The sloped surfaces are an object of their own with their own material, left out at QUAL 0.
    if (model.hasSlope)
        out.format("#if (QUAL > 0)\n\tobject { %s_slope %s }\n#end\n", identifier.text,
                     materialReference(color, true).text);
    out.format("\n\n");
}

// The photographic look stands the model on the ground unless the
// background is given: on a plain colour it stands alone.
bool hasFloor(const SceneSettings& settings)
{
    return settings.floorType != 0 || (settings.photographic && !settings.backgroundGiven);
}

// The model's underside (largest y, since -y is up) unless a height was given.
void writeFloor(const SceneSettings& options, SceneOutput& out, const PartEntry& model)
{
    double height = options.floorYGiven ? options.floorY : model.box.max.y;
    // The plane's normal is +y, which points down here, so its inside is the half-space where the
    // model stands. Without hollow, POV-Ray would take that whole space for solid matter, and fog
    // or media would not show in it.
    out.put("// Floor:\nobject {\n\tplane { y, ");
    out.number(height);
    out.put(" hollow }\n");
    if (options.photographic)
        writeGroundTexture(out, options.floorType == 'c');
    else if (options.floorType == 'c')
        out.put("\ttexture { pigment { checker color rgb <0.9,0.1,0.1> color rgb <0.8,0.8,0.8> scale 20 } }\n");
    else
        out.put("\ttexture {\n\t\tpigment { color rgb <0.8,0.8,0.8> }\n\t\tfinish { ambient 0.4 diffuse 0.4 }\n\t}\n");
    out.put("}\n\n");
}

// False when memory ran out ("Out of memory for more lights" is printed).
bool addDefaultLights(LightList& lights, FILE* console)
{
    const Vec3 positions[3] = {{45, 0, 0}, {30, 120, 0}, {60, -120, 0}};
    for (const Vec3& position : positions) {
        // Each light is filled in before the next is added. If one cannot be added, those before
        // it stay in the list.
        LightSource* light = addLight(lights, console);
        if (!light)
            return false;
        light->position = position;
        light->rgb = Vec3{1, 1, 1};
        light->globe = true;
    }
    return true;
}

void writeStatistics(const SceneWriter& writer, const PartTable& parts, long frameLevelObjects)
{
    SceneOutput& out = writer.out;
    const PartEntry& model = parts.model();
    const PartCounters& counters = writer.counters;
    out.format("// Number of processed parts: %d\n", int(parts.slotCount()));
    out.format("// From PARTS: %d\n", counters.fromPartsCount);
    if (writer.lgeo) {
        // No percentage exists without parts from PARTS, and dividing by zero must not happen. The
        // division drops the fraction: 3 of 8 prints 37%.
        if (counters.fromPartsCount != 0)
            out.format("// LGEO parts: %d (%d%%)\n", counters.lgeoPartCount,
                         counters.lgeoPartCount * 100 / counters.fromPartsCount);
    } else {
        out.format("// Frame Level Objects: %ld\n", frameLevelObjects);
        // Both counts are printed because QUAL is chosen when POV-Ray runs, after this file is
        // written.
        out.format("// Frame Level Objects: %ld (QUAL<3)\n", frameLevelObjects - logoObjects(writer, model));
    }
    out.format("// stud.dat: %u\n", unsigned(declaredCounts(writer, model).studs));
    out.put("// BoundingBox: ");
    out.vector(model.box.min);
    out.put(' ');
    out.vector(model.box.max);
    out.put("\n// Center: ");
    out.vector(writer.modelCenter);
    Vec3 size;
    subtract(size, model.box.max, model.box.min);
    out.put("\n// Size: ");
    out.vector(size);
    out.put('\n');
}

void writeWarnings(const SceneWriter& writer, const PartTable& parts)
{
    SceneOutput& out = writer.out;
    for (int32_t slot = 0; slot < parts.slotCount(); ++slot) {
        const PartEntry& entry = parts.slot(slot);
        // A slot without a name holds no part to report.
        if (entry.name.empty())
            continue;
        const char* name = entry.name.c_str();
        if (!entry.read)
            out.format("// WARNING: %s not read\n", name);
        if (!entry.resolved)
            out.format("// WARNING: %s not resolved\n", name);
        // With LGEO a part may be left undeclared here, so only the other mode reports it.
        if (!writer.lgeo && !entry.written)
            out.format("// WARNING: %s not written to POV file\n", name);
    }
}

// POV-Ray refuses "inf" and "nan": a scene that needed them is no scene.
SceneStatus markOverflow(SceneWriter& writer, const char* what)
{
    std::fprintf(writer.messages, "%s overflows: its numbers are too large for the scene.\n", what);
    return markFailedScene(writer, SceneStatus::Failed);
}

}  // namespace

// The order of the steps matters. The output's record of a non-finite number is never cleared, so
// each check blames what was written since the check before; a step moved across a check would be
// reported under the wrong name.
SceneStatus writeScene(SceneWriter& writer, const PartTable& parts, LightList& lights, bool resolved)
{
    if (!resolved)
        return markFailedScene(writer, SceneStatus::Failed);
    const PartEntry& model = parts.model();
    const DeclaredCounts counts = declaredCounts(writer, model);
    if (counts.objects == 0)
        return markFailedScene(writer, SceneStatus::EmptyModel);

    SceneOutput& out = writer.out;
    const SceneSettings& settings = writer.settings;
    // Set before the steps that get the writer, since the statistics print it.
    midpoint(writer.modelCenter, model.box.min, model.box.max);
    long frameLevelObjects = counts.frameLevelObjects;
    writeModelObject(writer, model);
    // The output's record also covers numbers written before this call, such as those of the
    // declarations.
    if (!isFinite(model.box) || out.holdsNonFiniteNumber())
        return markOverflow(writer, "The model's extent");
    if (hasFloor(settings)) {
        writeFloor(settings, out, model);
        ++frameLevelObjects;
    }
    // The photographic look has its own surroundings, so it gets a plain background only when one
    // was asked for.
    if (!settings.photographic || settings.backgroundGiven) {
        out.format("// Background:\nbackground { color %s ", colorKeyword(settings));
        out.vector(settings.backgroundColor);
        out.put("}\n");
    }
    // The one early return that leaves the text standing: no markers are written over it.
    if (!writeCamera(writer, model))
        return SceneStatus::Stopped;
    if (out.holdsNonFiniteNumber())
        return markOverflow(writer, "The camera position");
    // The default lights stand in for missing ones, or join the model's own when always wanted. In
    // the photographic look they are written directly by writeStudioLights; otherwise they are
    // added to the caller's list and written with it.
    const bool ownLights = lights.lights.empty() || settings.alwaysDefaultLights;
    if (settings.photographic) {
        writeSurroundings(writer, model);
        ++frameLevelObjects;
        if (ownLights)
            writeStudioLights(writer, model);
        if (!lights.lights.empty())
            writeLights(writer, lights);
    } else {
        if (ownLights && !addDefaultLights(lights, writer.console))
            return markFailedScene(writer, SceneStatus::Failed);
        writeLights(writer, lights);
    }
    if (out.holdsNonFiniteNumber())
        return markOverflow(writer, "A light's position");
    writeStatistics(writer, parts, frameLevelObjects);
    warnOfManyObjects(writer, model, frameLevelObjects);
    // The size of a box of finite corners may overflow all the same.
    if (out.holdsNonFiniteNumber())
        return markOverflow(writer, "The model's extent");
    writeWarnings(writer, parts);
    return SceneStatus::Written;
}

SceneStatus markFailedScene(SceneWriter& writer, SceneStatus status)
{
    SceneOutput& out = writer.out;
    // Taken before moving back, as position() then starts again from sceneTextStart.
    long end = out.position();
    if (!out.moveTo(writer.sceneTextStart)) {
        // A failed write is reported by the run; only a file that cannot seek is news here.
        if (out.error() == 0)
            std::fprintf(writer.messages, "Could not move back in '%s' to mark the failed scene.\n",
                         writer.scenePath);
        return SceneStatus::Failed;
    }
    const char* message = status == SceneStatus::EmptyModel ? "Empty model" : "Error occurred";
    // The file is not shortened, so the markers must cover all the old text. Each line is 79 bytes
    // ("// ", 74 padded characters, "!" and the line end): 200 old bytes take three lines, 237
    // bytes. At least one line is written even when there was no text, and a failed write ends the
    // loop.
    do
        out.format("// %-74s!\n", message);
    while (out.error() == 0 && out.position() < end);
    return status;
}
