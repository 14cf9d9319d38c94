// Vertex order and coplanarity of quadrilaterals.
#pragma once

struct Diagnostics;
struct LineRecord;
struct RunOptions;

void checkQuadShape(const RunOptions& options, const Diagnostics& diagnostics, LineRecord& line);
// New row k = old row ik.
void reorderQuad(LineRecord& line, int i0, int i1, int i2, int i3);
