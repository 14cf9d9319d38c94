/*
 * Writes the matrix that shrinks a part about its box's centre, through a table of 64 slots. The
 * box's bits pick one slot; a match copies its text, a miss formats the numbers into the output
 * and overwrites the slot.
 */
#include "pov/seams.h"

#include <bit>
#include <cstring>

#include "pov/scene_output.h"

namespace {

char* writeSeam(SceneOutput& out, char* at, std::string_view shrink, const BoundingBox& box)
{
    Vec3 middle, extent;
    midpoint(middle, box.min, box.max);
    subtract(extent, box.max, box.min);
    const float size[3] = {extent.x, extent.y, extent.z};
    const float center[3] = {middle.x, middle.y, middle.z};
    for (int j = 0; j < 3; ++j) {
        float s = size[j];
        // A flat axis keeps scale 1, as dividing by its extent would fail.
        if (s == 0)
            *at++ = '1';
        else
            at = out.appendNumber(append(at, "1-", shrink, "/"), s);
        if (j < 2)
            at = append(at, ",0,0,0,");
    }
    for (int j = 0; j < 3; ++j) {
        float s = size[j];
        float c = center[j];
        // For x from 2 to 12 and shrink 0.5, the scale is 1-0.5/10 = 0.95 and the offset
        // 0.5/(10/7) = 0.35, so the centre 7 stays put.
        if (s == 0 || c == 0)
            at = append(at, ",0");
        else
            at = out.appendNumber(append(at, ",", shrink, "/"), s / c);
    }
    return append(at, ">");
}

bool sameBits(const BoundingBox& a, const BoundingBox& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

RecentSeams::RecentSeams() : seams_(std::make_unique<Seam[]>(size_t(1) << kSeamBits)) {}

char* RecentSeams::appendSeam(SceneOutput& out, char* at, std::string_view shrink, const BoundingBox& box)
{
    uint32_t words[6];
    std::memcpy(words, &box, sizeof words);
    uint64_t mixed = 0;
    for (uint32_t word : words)
        mixed = (mixed ^ word) * 0x9E3779B97F4A7C15u;
    Seam& seam = seams_[mixed >> (64 - kSeamBits)];
    if (seam.shrink == shrink && sameBits(seam.box, box)) {
        // The whole text in one copy of a size known here.
        std::memcpy(at, seam.text, sizeof seam.text);
        // The copy fills all of kSeamRoom; bytes past length are leftovers.
        return at + seam.length;
    }
    char* end = writeSeam(out, at, shrink, box);
    // Taken again, a number that is not finite would not be recorded.
    if (!out.holdsNonFiniteNumber()) {
        seam.box = box;
        // Only the view is kept, so the caller's characters must outlive the slot.
        seam.shrink = shrink;
        seam.length = uint8_t(end - at);
        std::memcpy(seam.text, at, seam.length);
    }
    return end;
}
