// The POV-Ray shapes of the primitives the grammar of names knows.
//
// Each covers exactly what the primitive's lines cover, round where they are
// polygons. Cylinders, cones, discs and the flat shapes about them are exact
// POV-Ray solids, cut to their part of a turn by one clipping object, so that
// every placement costs POV-Ray two objects at most (a sloped cylinder
// three); tori are fine meshes with the torus's own normals, which POV-Ray
// shares between placements instead of copying a clipped quartic for each.
#pragma once

#include "base/vector.h"
#include "pov/primitive_names.h"

class SceneOutput;

// The box of the shape, as the primitive's lines span it.
BoundingBox shapeBox(const PrimitiveShape& shape);
// The POV-Ray text of the shape, as it follows "#declare <name> = ".
void writeShape(SceneOutput& out, const PrimitiveShape& shape);
