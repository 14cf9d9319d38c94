// The seams' matrices, written afresh or taken from the recent ones.
#include "pov/seams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "pov/scene_output.h"
#include "support/scene_bench.h"

namespace {

std::string seamText(RecentSeams& seams, SceneOutput& out, std::string_view shrink, const BoundingBox& box)
{
    char text[RecentSeams::kSeamRoom];
    return std::string(text, size_t(seams.appendSeam(out, text, shrink, box) - text));
}

TEST(RecentSeams, ShrinksEachAxisAboutTheBoxCentre)
{
    test::MemoryScene scene;
    RecentSeams seams;
    EXPECT_EQ(seamText(seams, scene.output(), "SW", {{-20, -24, -10}, {20, 4, 10}}),
              "1-SW/40,0,0,0,1-SW/28,0,0,0,1-SW/20,0,SW/-2.8,0>");
    // A flat axis keeps its scale; a centred one needs no shift.
    EXPECT_EQ(seamText(seams, scene.output(), "0.01", {{-1, 0, 2}, {1, 0, 6}}),
              "1-0.01/2,0,0,0,1,0,0,0,1-0.01/4,0,0,0.01/1>");
}

// Boxes enough to share the slots of the recent seams, each written again
// and again in a scattered order with either shrink, among them boxes that
// differ in one bit: each takes the seam a fresh table writes for it.
TEST(RecentSeams, EveryBoxTakesItsOwnSeamWhateverCameBefore)
{
    std::vector<BoundingBox> boxes;
    for (int k = 0; k < 400; ++k) {
        const float a = float(k) / 3, b = float(k % 7) - 3;
        boxes.push_back({{-a, b, -1}, {a, b + 8, float(k)}});
    }
    boxes.push_back({{-1, -1, -1}, {1, 1, std::nextafter(1.0f, 2.0f)}});
    boxes.push_back({{-1, -1, -1}, {1, 1, 1}});
    test::MemoryScene scene;
    RecentSeams seams;
    uint32_t state = 1;
    for (int k = 0; k < 5000; ++k) {
        state = state * 1664525u + 1013904223u;
        const BoundingBox& box = boxes[(state >> 8) % boxes.size()];
        const std::string_view shrink = state % 3 == 0 ? "0.01" : "SW";
        RecentSeams fresh;
        ASSERT_EQ(seamText(seams, scene.output(), shrink, box), seamText(fresh, scene.output(), shrink, box)) << k;
    }
    EXPECT_FALSE(scene.output().holdsNonFiniteNumber());
}

// A seam that is not finite is recorded by every scene that takes it.
TEST(RecentSeams, RecordsASeamThatIsNotFinite)
{
    const float huge = std::numeric_limits<float>::max();
    const BoundingBox box{{-huge, 0, 0}, {huge, 1, 1}};
    RecentSeams seams;
    for (int k = 0; k < 2; ++k) {
        test::MemoryScene scene;
        seamText(seams, scene.output(), "SW", box);
        EXPECT_TRUE(scene.output().holdsNonFiniteNumber()) << k;
    }
}

}  // namespace
