// The seam between parts that touch: each part placed is shrunk a little
// about the centre of its box, so that POV-Ray draws a fine gap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/number_text.h"
#include "base/vector.h"

class SceneOutput;

// The matrix texts of the seams of recent boxes. A part placed again and
// again takes the same seam each time, and its six numbers would cost more
// to write than the rest of the reference.
class RecentSeams {
public:
    // The room appendSeam takes, for a shrink of at most 4 characters.
    static constexpr size_t kSeamRoom = 6 * (kGeneralTextRoom + 8) + 32;

    RecentSeams();

    // Appends at at, in out's room of kSeamRoom, the matrix that scales a
    // part with box about the centre of the box so that its extent along
    // each axis shrinks by shrink; returns the end.
    char* appendSeam(SceneOutput& out, char* at, std::string_view shrink, const BoundingBox& box);

private:
    struct Seam {
        BoundingBox box;
        std::string_view shrink;  // empty: no seam kept
        uint8_t length = 0;
        char text[kSeamRoom];
    };
    static constexpr int kSeamBits = 6;

    std::unique_ptr<Seam[]> seams_;
};
