#include "pov/scene.h"

#include <cstdio>

#include "ldraw/light_list.h"
#include "ldraw/part_table.h"
#include "pov/camera.h"
#include "pov/identifiers.h"
#include "pov/lights.h"
#include "pov/scene_writer.h"

namespace {

// Each substituted stud carries the 26 objects of QnLogo, drawn at QUAL 3 only.
constexpr long kLogoObjectsPerStud = 26;

void writeModelObject(const SceneWriter& writer, const PartEntry& model)
{
    FILE* out = writer.out;
    int32_t color = writer.settings.defaultColor;
    ShortText identifier = partIdentifier(model.name);
    std::fprintf(out, "\nobject { %s %s }\n", identifier.text, materialReference(color, false).text);
    if (model.hasSlope)
        std::fprintf(out, "#if (QUAL > 0)\n\tobject { %s_slope %s }\n#end\n", identifier.text,
                     materialReference(color, true).text);
    std::fprintf(out, "\n\n");
}

// The model's underside (largest y, since -y is up) unless a height was given.
void writeFloor(const SceneSettings& options, FILE* out, const PartEntry& model)
{
    double height = options.floorYGiven ? options.floorY : model.box.max.y;
    if (options.floorType == 'c')
        std::fprintf(out,
                     "// Floor:\nobject {\n\tplane { y, %g hollow }\n"
                     "\ttexture { pigment { checker color rgb <0.9,0.1,0.1> color rgb <0.8,0.8,0.8> scale 20 } }\n"
                     "}\n\n",
                     height);
    else
        std::fprintf(out,
                     "// Floor:\nobject {\n\tplane { y, %g hollow }\n\ttexture {\n"
                     "\t\tpigment { color rgb <0.8,0.8,0.8> }\n\t\tfinish { ambient 0.4 diffuse 0.4 }\n\t}\n}\n\n",
                     height);
}

// False when memory ran out ("Out of memory for more lights" is printed).
bool addDefaultLights(LightList& lights, FILE* console)
{
    const Vec3 positions[3] = {{45, 0, 0}, {30, 120, 0}, {60, -120, 0}};
    for (const Vec3& position : positions) {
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
    FILE* out = writer.out;
    const PartEntry& model = parts.model();
    const PartCounters& counters = writer.counters;
    std::fprintf(out, "// Number of processed parts: %d\n", int(parts.slotCount()));
    std::fprintf(out, "// From PARTS: %d\n", counters.fromPartsCount);
    if (writer.lgeo) {
        if (counters.fromPartsCount != 0)
            std::fprintf(out, "// LGEO parts: %d (%d%%)\n", counters.lgeoPartCount,
                         counters.lgeoPartCount * 100 / counters.fromPartsCount);
    } else {
        std::fprintf(out, "// Frame Level Objects: %ld\n", frameLevelObjects);
        if (writer.settings.substitutePrimitives)
            frameLevelObjects -= kLogoObjectsPerStud * model.studCount;
        std::fprintf(out, "// Frame Level Objects: %ld (QUAL<3)\n", frameLevelObjects);
    }
    std::fprintf(out, "// stud.dat: %u\n", unsigned(model.studCount));
    std::fprintf(out, "// BoundingBox: %s", vectorText(model.box.min).text);
    std::fprintf(out, " %s\n", vectorText(model.box.max).text);
    std::fprintf(out, "// Center: %s\n", vectorText(writer.modelCenter).text);
    Vec3 size;
    subtract(size, model.box.max, model.box.min);
    std::fprintf(out, "// Size: %s\n", vectorText(size).text);
}

void writeWarnings(const SceneWriter& writer, const PartTable& parts)
{
    FILE* out = writer.out;
    for (int32_t slot = 0; slot < parts.slotCount(); ++slot) {
        const PartEntry& entry = parts.slot(slot);
        if (entry.name.empty())
            continue;
        const char* name = entry.name.c_str();
        if (!entry.read)
            std::fprintf(out, "// WARNING: %s not read\n", name);
        if (!entry.resolved)
            std::fprintf(out, "// WARNING: %s not resolved\n", name);
        if (!writer.lgeo && !entry.written)
            std::fprintf(out, "// WARNING: %s not written to POV file\n", name);
    }
}

}  // namespace

SceneStatus writeScene(SceneWriter& writer, const PartTable& parts, LightList& lights, bool resolved)
{
    if (!resolved)
        return markFailedScene(writer, SceneStatus::Failed);
    const PartEntry& model = parts.model();
    if (model.objectCount == 0)
        return markFailedScene(writer, SceneStatus::EmptyModel);

    FILE* out = writer.out;
    const SceneSettings& settings = writer.settings;
    midpoint(writer.modelCenter, model.box.min, model.box.max);
    long frameLevelObjects = model.frameLevelObjects;
    writeModelObject(writer, model);
    if (settings.floorType != 0) {
        writeFloor(settings, out, model);
        ++frameLevelObjects;
    }
    std::fprintf(out, "// Background:\nbackground { color rgb %s}\n", vectorText(settings.backgroundColor).text);
    if (!writeCamera(writer, model))
        return SceneStatus::Stopped;
    if (lights.lights.empty() || settings.alwaysDefaultLights)
        if (!addDefaultLights(lights, writer.console))
            return markFailedScene(writer, SceneStatus::Failed);
    writeLights(writer, lights);
    writeStatistics(writer, parts, frameLevelObjects);
    writeWarnings(writer, parts);
    return SceneStatus::Written;
}

SceneStatus markFailedScene(SceneWriter& writer, SceneStatus status)
{
    FILE* out = writer.out;
    long end = std::ftell(out);
    if (end < 0 || std::fseek(out, writer.sceneTextStart, SEEK_SET) != 0) {
        std::fprintf(writer.messages, "Could not move back in '%s' to mark the failed scene.\n", writer.scenePath);
        return SceneStatus::Failed;
    }
    const char* message = status == SceneStatus::EmptyModel ? "Empty model" : "Error occurred";
    long position;
    do {
        if (std::fprintf(out, "// %-74s!\n", message) < 0)
            break;
        position = std::ftell(out);
    } while (position >= 0 && position < end);
    return status;
}
