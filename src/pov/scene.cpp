#include "pov/scene.h"

#include "driver/run_state.h"
#include "pov/camera.h"
#include "pov/identifiers.h"
#include "pov/lights.h"

namespace {

// Each substituted stud carries the 26 objects of QnLogo, drawn at QUAL 3 only.
constexpr long kLogoObjectsPerStud = 26;

void writeModelObject(const Run& run, FILE* out, const PartEntry& model)
{
    int32_t color = run.options.defaultColor;
    ShortText identifier = partIdentifier(model.name.c_str());
    std::fprintf(out, "\nobject { %s %s }\n", identifier.text, materialReference(color, false).text);
    if (model.hasSlope)
        std::fprintf(out, "#if (QUAL > 0)\n\tobject { %s_slope %s }\n#end\n", identifier.text,
                     materialReference(color, true).text);
    std::fprintf(out, "\n\n");
}

// The model's underside (largest y, since -y is up) unless a height was given.
void writeFloor(const RunOptions& options, FILE* out, const PartEntry& model)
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
bool addDefaultLights(LightList& lights)
{
    const Vec3 positions[3] = {{45, 0, 0}, {30, 120, 0}, {60, -120, 0}};
    for (const Vec3& position : positions) {
        LightSource* light = addLight(lights);
        if (!light)
            return false;
        light->position = position;
        light->rgb = Vec3{1, 1, 1};
        light->globe = true;
    }
    return true;
}

void writeStatistics(const Run& run, FILE* out, const PartEntry& model, long frameLevelObjects)
{
    const PartCounters& counters = run.counters;
    std::fprintf(out, "// Number of processed parts: %d\n", int(run.parts.partCount));
    std::fprintf(out, "// From PARTS: %d\n", counters.fromPartsCount);
    if (run.options.useLgeo) {
        if (counters.fromPartsCount != 0)
            std::fprintf(out, "// LGEO parts: %d (%d%%)\n", counters.lgeoPartCount,
                         counters.lgeoPartCount * 100 / counters.fromPartsCount);
    } else {
        std::fprintf(out, "// Frame Level Objects: %ld\n", frameLevelObjects);
        if (run.options.substitutePrimitives)
            frameLevelObjects -= kLogoObjectsPerStud * model.studCount;
        std::fprintf(out, "// Frame Level Objects: %ld (QUAL<3)\n", frameLevelObjects);
    }
    std::fprintf(out, "// stud.dat: %u\n", unsigned(model.studCount));
    std::fprintf(out, "// BoundingBox: %s", vectorText(model.box.min).text);
    std::fprintf(out, " %s\n", vectorText(model.box.max).text);
    std::fprintf(out, "// Center: %s\n", vectorText(run.scene.modelCenter).text);
    Vec3 size;
    subtract(size, model.box.max, model.box.min);
    std::fprintf(out, "// Size: %s\n", vectorText(size).text);
}

void writeWarnings(const Run& run, FILE* out)
{
    for (int slot = 0; slot < run.parts.partCount; ++slot) {
        const PartEntry& entry = run.parts.slots[slot];
        if (entry.name.empty())
            continue;
        const char* name = entry.name.c_str();
        if (!entry.read)
            std::fprintf(out, "// WARNING: %s not read\n", name);
        if (!entry.resolved)
            std::fprintf(out, "// WARNING: %s not resolved\n", name);
        if (!run.options.useLgeo && !entry.written)
            std::fprintf(out, "// WARNING: %s not written to POV file\n", name);
    }
}

}  // namespace

int writeScene(Run& run, FILE* out, int status)
{
    if (status != 0)
        return markFailedScene(run, out, -1);
    const PartEntry& model = run.parts.slots[0];
    if (model.objectCount == 0)
        return markFailedScene(run, out, -2);

    midpoint(run.scene.modelCenter, model.box.min, model.box.max);
    long frameLevelObjects = model.frameLevelObjects;
    writeModelObject(run, out, model);
    if (run.options.floorType != 0) {
        writeFloor(run.options, out, model);
        ++frameLevelObjects;
    }
    std::fprintf(out, "// Background:\nbackground { color rgb %s}\n", vectorText(run.options.backgroundColor).text);
    writeCamera(run, out);
    if (run.lights.lights.empty() || run.options.alwaysDefaultLights)
        if (!addDefaultLights(run.lights))
            return markFailedScene(run, out, -1);
    writeLights(run, out);
    writeStatistics(run, out, model, frameLevelObjects);
    writeWarnings(run, out);
    return 0;
}

int markFailedScene(Run& run, FILE* out, int status)
{
    long end = std::ftell(out);
    if (end < 0 || std::fseek(out, run.scene.sceneTextStart, SEEK_SET) != 0) {
        std::fprintf(run.options.messageStream, "Could not move back in '%s' to mark the failed scene.\n",
                     run.options.povPath.c_str());
        return -1;
    }
    const char* message = status == -2 ? "Empty model" : "Error occurred";
    long position;
    do {
        if (std::fprintf(out, "// %-74s!\n", message) < 0)
            break;
        position = std::ftell(out);
    } while (position >= 0 && position < end);
    return status;
}
