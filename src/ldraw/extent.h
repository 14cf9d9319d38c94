// How far a file reaches: the points it draws and the boxes of the parts it
// places, each carried through the whole chain of placements down to the
// file, so that a rotated sub-model adds no box around its own box.
#pragma once

struct PartEntry;

// How far the model reaches along a few directions: for each, the least
// product of the direction with a point drawn, rounded to float point by
// point. Whoever fits a view to it sets the directions (each component a
// float's value: the products are then exact) and the least to start from.
struct ModelExtent {
    static constexpr int kDirections = 4;
    bool measured = false;  // false: no point is taken
    double directions[kDirections][3] = {};
    float least[kDirections] = {};
};

// The box of the file's lines, whose sub-files have theirs already (a
// conditional line is never drawn and bounds nothing). With an extent (the
// model's) every sub-model is taken apart, and every point it draws goes to
// the extent. With keepOutline a sub-model keeps what it draws past its
// lines, for the files that place it rotated.
void computeBox(PartEntry& entry, ModelExtent* extent, bool keepOutline);
