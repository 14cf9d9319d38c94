/*
 * Writes one POV-Ray light_source block per light in the list, either at its given position or,
 * for a globe light, at one worked out from the model's centre.
 */
#include "pov/lights.h"

#include <cstdio>

#include "ldraw/light_list.h"
#include "pov/identifiers.h"
#include "pov/scene_writer.h"

namespace {

// A globe light stands around the model's centre; a radius that is not
// positive is a percentage further away than the camera.
void writeGlobePosition(SceneOutput& out, const LightSource& light, const Vec3& modelCenter, float cameraDistance)
{
    float latitude = light.position.x;
    float longitude = light.position.y;
    float radius = light.position.z;
    // Zero gives exactly the camera's distance; -50 at a camera distance of 1000 gives (1 + 0.5) *
    // 1000 = 1500.
    if (!(radius > 0))
        radius = float((1 - radius / 100.0) * cameraDistance);
    Vec3 direction, position;
    globeDirection(latitude, longitude, direction);
    addScaled(position, modelCenter, -radius, direction);
    out.vector(position);
    out.put("  // Latitude,Longitude,Radius: ");
    // The radius shown is the resolved distance, not the percentage.
    out.components(Vec3{latitude, longitude, radius});
}

}  // namespace

void writeLights(const SceneWriter& writer, const LightList& lights)
{
    SceneOutput& out = writer.out;
    Vec3 sight;
    subtract(sight, writer.camera.cameraLookAt, writer.camera.cameraLocation);
    float cameraDistance = float(length(sight));
    out.put("\n// Lights:\n");
    for (const LightSource& light : lights.lights) {
        out.put("light_source {\n\t");
        if (light.globe)
            writeGlobePosition(out, light, writer.modelCenter, cameraDistance);
        else
            out.vector(light.position);
        // The leading newline also ends the comment a globe position leaves open; without it the
        // colour would be commented out.
        out.format("\n\tcolor %s ", colorKeyword(writer.settings));
        out.vector(light.rgb);
        out.put("\n}\n");
    }
    out.put('\n');
}
