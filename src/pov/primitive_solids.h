// The POV-Ray shapes of the primitives the grammar of names knows.
//
// Each covers exactly what the primitive's lines cover, round where they are
// polygons. The flat shapes (discs, rings and what lies about them) are exact
// POV-Ray solids, cut to their part of a turn by one clipping object. A
// curved surface of a whole turn is POV-Ray's own cylinder or cone; a part of
// one, a sloped cylinder and a torus are fine meshes with the surface's own
// normals: POV-Ray copies a clipped solid, and its clipping object, for
// every placement, and shares one mesh between them all.
#pragma once

#include "base/vector.h"
#include "pov/primitive_names.h"

class SceneOutput;

// The box of the shape, as the primitive's lines span it.
BoundingBox shapeBox(const PrimitiveShape& shape);
// The POV-Ray text of the shape, as it follows "#declare <name> = ".
void writeShape(SceneOutput& out, const PrimitiveShape& shape);
