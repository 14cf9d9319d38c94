// Vertex order and coplanarity of quadrilaterals.
#pragma once

struct LineChecks;
struct LineRecord;

void checkQuadShape(const LineChecks& checks, LineRecord& line);
// New row k = old row ik.
void reorderQuad(LineRecord& line, int i0, int i1, int i2, int i3);
