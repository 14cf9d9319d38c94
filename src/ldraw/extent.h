// How far a file reaches: the points it draws and the boxes of the parts it
// places, each carried through the whole chain of placements down to the
// file, so that a rotated sub-model adds no box around its own box.
#pragma once

#include <cstdint>
#include <span>

#include "ldraw/part_table.h"

class Arena;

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

// What a sub-model draws, kept past its lines: a file that places it
// rotated measures the parts inside it rather than a box around them. Its
// placements and then its points follow it in the table's outlines, made to
// measure: a model of thousands of sub-models keeps an outline of each.
struct DrawnOutline {
    struct Placed {
        const PartEntry* part;        // a file of the table; null for a block
        const DrawnOutline* outline;  // what it draws when it is no part, else null
        LineGeometry m;
    };

    // The points of the outline taken apart down to its parts; saturates,
    // so that nesting cannot overflow it.
    uint32_t pointCount = 0;
    uint32_t placedRoom = 0;  // the points begin after it
    uint32_t placedSize = 0;
    uint32_t pointsSize = 0;

    Placed* placedBegin() { return reinterpret_cast<Placed*>(this + 1); }
    Vec3* pointsBegin() { return reinterpret_cast<Vec3*>(placedBegin() + placedRoom); }
    std::span<const Placed> placed() const { return {const_cast<DrawnOutline*>(this)->placedBegin(), placedSize}; }
    std::span<const Vec3> points() const { return {const_cast<DrawnOutline*>(this)->pointsBegin(), pointsSize}; }
};

// The box of the file's lines, whose sub-files have theirs already (a
// conditional line is never drawn and bounds nothing). With an extent (the
// model's) every sub-model is taken apart, and every point it draws goes to
// the extent. With outlines a sub-model keeps what it draws there, past its
// lines, for the files that place it rotated (the model needs none:
// nothing places it).
void computeBox(PartEntry& entry, ModelExtent* extent, Arena* outlines);
