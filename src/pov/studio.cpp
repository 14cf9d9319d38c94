#include "pov/studio.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ldraw/part_table.h"
#include "pov/scene_writer.h"

namespace {

// Lamps stand around the model's centre, turned with the camera so that
// the faces it sees are lit whichever side it looks from: the key above
// and to one side, the fill lower on the other.
struct Lamp {
    const char* name;
    float latitude;
    float longitudeFromCamera;
    const char* color;
};
constexpr Lamp kKeyLight{"Key light", 50, -45, "rgb 1.1"};
constexpr Lamp kFillLight{"Fill light", 15, 70, "rgb 0.22"};
// The lamps stand twice as far from the model as the camera; the key is a
// round lamp of 8 degrees: shadows soft at their edges and dark where parts
// meet. A wider lamp leaves more of a model in half shadow, where each
// point takes every sample.
constexpr double kLampDistance = 2;
constexpr double kKeyLampWidth = 0.15;

// The camera's longitude on the globe around the model's centre, as given
// or as its coordinates have it.
float cameraLongitude(const SceneWriter& writer)
{
    const CameraSettings& camera = writer.settings.camera;
    if (camera.isGlobe)
        return camera.position.y;
    Vec3 fromCenter;
    subtract(fromCenter, writer.camera.cameraLocation, writer.modelCenter);
    return float(std::atan2(double(fromCenter.x), -double(fromCenter.z)) * 180 / std::numbers::pi);
}

// How far the lamps stand from the model's centre: twice as far as the
// camera, and never inside the model, wherever the camera is.
double lampDistance(const SceneWriter& writer, const PartEntry& model)
{
    Vec3 fromCenter, size;
    subtract(fromCenter, writer.camera.cameraLocation, writer.modelCenter);
    subtract(size, model.box.max, model.box.min);
    return kLampDistance * std::max(length(fromCenter), std::max(length(size), 1.0));
}

void writeLampPosition(const SceneWriter& writer, const Lamp& lamp, float cameraLongitude, double radius)
{
    SceneOutput& out = writer.out;
    float longitude = cameraLongitude + lamp.longitudeFromCamera;
    Vec3 direction, position;
    globeDirection(lamp.latitude, longitude, direction);
    addScaled(position, writer.modelCenter, -radius, direction);
    out.put("light_source {\n\t");
    out.vector(position);
    out.format("  // %s, Latitude,Longitude,Radius: ", lamp.name);
    out.components(Vec3{lamp.latitude, longitude, float(radius)});
    out.format("\n\tcolor %s\n", lamp.color);
}

}  // namespace

void writeStudioShading(SceneOutput& out)
{
    out.put("#declare AMB = 0.12;\n#declare DIF = 0.95;\n");
}

void writeGroundTexture(SceneOutput& out, bool checkered)
{
    out.put(checkered ? "\ttexture {\n\t\tpigment { checker color srgb <0.9,0.1,0.1> color srgb <0.8,0.8,0.8> scale 20 }\n"
                      : "\ttexture {\n\t\tpigment { color srgb <0.8,0.8,0.8> }\n");
    out.put("\t\tfinish { ambient AMB diffuse DIF }\n\t}\n");
}

void writeSurroundings(const SceneWriter& writer, const PartEntry& model)
{
    SceneOutput& out = writer.out;
    // Far enough around camera, model and lamps to look the same from anywhere inside.
    double radius = 10 * lampDistance(writer, model);
    out.put("\n// Surroundings:\nsphere {\n\t<0,0,0>, 1\n"
            "\ttexture {\n"
            "\t\tpigment {\n"
            "\t\t\tgradient y scale 2 translate -y // 0 above the model, 0.5 level with it, 1 below\n"
            "\t\t\tcolor_map { [0 rgb 0.8] [0.5 rgb 0.3] [0.52 rgb 0.08] [1 rgb 0.03] }\n"
            "\t\t}\n"
            "\t\tfinish { ambient 0 diffuse 0 emission 1 }\n"
            "\t}\n"
            "\tscale ");
    out.number(radius);
    out.put("\n\ttranslate ");
    out.vector(writer.modelCenter);
    out.put("\n\thollow no_shadow");
    if (writer.settings.backgroundGiven)
        out.put(" no_image");
    out.put("\n}\n\n");
}

void writeStudioLights(const SceneWriter& writer, const PartEntry& model)
{
    SceneOutput& out = writer.out;
    const float longitude = cameraLongitude(writer);
    const double radius = lampDistance(writer, model);
    out.put("\n// Studio lights:\n");
    writeLampPosition(writer, kKeyLight, longitude, radius);
    const double width = kKeyLampWidth * radius;
    out.put("\t#if (QUAL > 1)\n\t\tarea_light ");
    out.vector(Vec3{float(width), 0, 0});
    out.put(", ");
    out.vector(Vec3{0, 0, float(width)});
    out.put(", #if (QUAL > 2) 9, 9 adaptive 1 #else 5, 5 adaptive 0 #end jitter circular orient\n"
            "\t#end\n}\n");
    writeLampPosition(writer, kFillLight, longitude, radius);
    out.put("\tshadowless\n}\n");
    out.put("#if (QUAL > 2)\n"
            "\tglobal_settings { radiosity { pretrace_start 0.08 pretrace_end 0.02 count 60 nearest_count 5\n"
            "\t\terror_bound 1 recursion_limit 1 brightness 0.2 } }\n"
            "#end\n");
}
