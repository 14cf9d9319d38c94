// What the name of a curved primitive of the library says about its shape.
// The library names them by a grammar: "1-4cyli.dat" is a quarter of a
// cylinder, "3-16ring7.dat" three sixteenths of a ring between the radii 7
// and 8, "48\1-4cyli.dat" the same quarter in the folder of primitives of 48
// segments, "t04o1250.dat" a quarter of the outer half of a torus tube.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

// In its own coordinates, every shape turns about the y axis from the x axis
// towards the z axis, and its surface is what the primitive's lines cover.
enum class ShapeFamily : uint8_t {
    Cylinder,              // radius 1, from y = 0 to y = 1
    SlopedCylinder,        // radius 1, from y = 0 up to y = 1 - x
    ConvexSlopedCylinder,  // radius 1, from a quarter turn on, from y = 0 up to y = -x
    Disc,                  // radius 1 in y = 0
    NegativeDisc,          // between the disc and the corners of the square about it
    TruncatedNegativeDisc, // between the disc, x = 1 and the end of the arc
    TangentDisc,           // between the disc and its tangents at the segments' ends
    Chord,                 // between the arc and its chord
    Ring,                  // between the radii size and size + 1 in y = 0
    Cone,                  // from radius size + 1 at y = 0 to radius size at y = 1
    Torus,                 // about the circle of radius 1 in y = 0
    AdapterRing,           // between a circle's polygons of two resolutions: nothing once both are exact
};

enum class TorusTube : uint8_t {
    Outside,  // the upper outer quarter of the tube's circle
    Inside,   // the upper inner quarter
    Whole,    // the whole circle
};

struct PrimitiveShape {
    ShapeFamily family = ShapeFamily::Cylinder;
    // The part of a whole turn the shape takes.
    int numerator = 1;
    int denominator = 1;
    // The segments of a whole circle in the primitive's own lines: 16, or
    // the number of the folder the primitive lives in (48\, 8\).
    int segments = 16;
    int size = 0;  // Ring, Cone
    TorusTube tube = TorusTube::Whole;
    double tubeRadius = 0;  // Torus
};

// The shape a primitive's name (lower case, "\" between folders) gives, or
// none when the name is not one of the grammar's.
std::optional<PrimitiveShape> shapeOfName(std::string_view name);
// The name without its numbered folders ("48\" and the like); segments
// becomes the number of the innermost, when it names one.
std::string_view withoutFolders(std::string_view name, int& segments);
// One "%s\n" line for each pattern of the grammar.
void printShapePatterns(FILE* out);
