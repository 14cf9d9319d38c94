// The photographic look (-r) measured on pictures: two stacked 2x4 bricks
// of one colour, rendered at 320x240 with anti-aliasing on a pure green
// background, the pixels that are neither green nor beside green the
// bricks'. White keeps its detail, black is not drowned, chrome reflects
// something and red shows the colour the library defines. The option's
// other combinations render as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/picture.h"
#include "support/povray_render.h"
#include "support/test_support.h"

namespace {

using Pixel = std::array<uint8_t, 3>;
using Pixels = std::vector<Pixel>;

// The bricks' pixels, each three bytes; empty when a conversion or render failed.
Pixels brickPixels(int colour, const std::vector<std::string>& options, std::string& failure)
{
    test::TempDir work;
    std::string c = std::to_string(colour);
    std::string model = work.write("bricks.ldr", "1 " + c + " 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n1 " + c +
                                                     " 0 -24 0 1 0 0 0 1 0 0 0 1 3001.dat\n");
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), {"-r", "-b0,1,0", model, work.file("bricks.pov")});
    test::CliResult conversion = test::runCli(arguments, {{"LDRAWDIR", test::sharedLdrawDir()}});
    if (conversion.exitStatus != 0) {
        failure = conversion.standardError;
        return {};
    }
    test::RenderResult render = test::renderScene(work.file("bricks.pov"), {}, 320, 240, {"+A0.3"});
    if (render.picture.rgb.empty() || !test::firstRenderError(render.log).empty()) {
        failure = render.log;
        return {};
    }
    // A pixel beside the background is partly green: anti-aliasing mixes
    // the two, and the mix is brighter than a dark or a red brick.
    const test::Picture& picture = render.picture;
    auto green = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
            return true;
        const uint8_t* p = &picture.rgb[(size_t(y) * size_t(picture.width) + size_t(x)) * 3];
        return p[0] == 0 && p[1] == 255 && p[2] == 0;
    };
    Pixels pixels;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            bool inside = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    inside = inside && !green(x + dx, y + dy);
            if (inside) {
                const uint8_t* p = &picture.rgb[(size_t(y) * size_t(picture.width) + size_t(x)) * 3];
                pixels.push_back({p[0], p[1], p[2]});
            }
        }
    return pixels;
}

double brightness(const Pixel& pixel)
{
    return (pixel[0] + pixel[1] + pixel[2]) / 3.0;
}

// Darkest first.
void sortByBrightness(Pixels& pixels)
{
    std::sort(pixels.begin(), pixels.end(),
              [](const auto& a, const auto& b) { return brightness(a) < brightness(b); });
}

double meanBrightness(Pixels::const_iterator begin, Pixels::const_iterator end)
{
    double sum = 0;
    for (auto it = begin; it != end; ++it)
        sum += brightness(*it);
    return sum / double(end - begin);
}

// The share of pixels clipped to white, in percent.
double clippedPercent(const Pixels& pixels)
{
    long clipped = std::count_if(pixels.begin(), pixels.end(), [](const auto& p) {
        return p[0] >= 250 && p[1] >= 250 && p[2] >= 250;
    });
    return 100.0 * double(clipped) / double(pixels.size());
}

double medianBrightness(Pixels pixels)
{
    sortByBrightness(pixels);
    return brightness(pixels[pixels.size() / 2]);
}

// The mean brightness of the brightest tenth less that of the darkest tenth.
double tenthsApart(Pixels pixels)
{
    sortByBrightness(pixels);
    const size_t tenth = std::max<size_t>(pixels.size() / 10, 1);
    return meanBrightness(pixels.end() - long(tenth), pixels.end()) -
           meanBrightness(pixels.begin(), pixels.begin() + long(tenth));
}

// How far the mean colour of the brightest tenth lies from the colour's
// value, in CIELAB.
double litFacesFrom(Pixels pixels, const double value[3])
{
    sortByBrightness(pixels);
    const size_t tenth = std::max<size_t>(pixels.size() / 10, 1);
    double mean[3] = {};
    for (auto it = pixels.end() - long(tenth); it != pixels.end(); ++it)
        for (int i = 0; i < 3; ++i)
            mean[i] += (*it)[i] / double(tenth);
    return test::deltaE(test::labOf(mean), test::labOf(value));
}

// The VALUE of the colour in the library's LDConfig.ldr, as 0..255 per channel.
std::optional<std::array<double, 3>> libraryValue(int colour)
{
    std::ifstream in(test::sharedLdrawDir() + "/LDConfig.ldr");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word, code;
        while (words >> word && word != "CODE") {
        }
        if (!(words >> code) || code != std::to_string(colour))
            continue;
        while (words >> word && word != "VALUE") {
        }
        unsigned value;
        if (words >> word && word.size() == 7 && std::sscanf(word.c_str(), "#%6x", &value) == 1)
            return std::array<double, 3>{double(value >> 16), double((value >> 8) & 0xFF), double(value & 0xFF)};
    }
    return std::nullopt;
}

struct Figures {
    double whiteClipped, blackMedian, chromeSpan, redLit;
};

Figures measure(const std::vector<std::string>& options, const double red[3])
{
    const int colours[] = {15, 0, 383, 4};
    std::vector<std::future<Pixels>> renders;
    std::string failures[4];
    for (int i = 0; i < 4; ++i)
        renders.push_back(std::async(std::launch::async, brickPixels, colours[i], options, std::ref(failures[i])));
    Pixels pixels[4];
    for (int i = 0; i < 4; ++i) {
        pixels[i] = renders[i].get();
        EXPECT_GT(pixels[i].size(), 1000u) << "colour " << colours[i] << ":\n" << failures[i];
        if (pixels[i].size() <= 1000)
            return {};
    }
    return {clippedPercent(pixels[0]), medianBrightness(pixels[1]), tenthsApart(pixels[2]),
            litFacesFrom(pixels[3], red)};
}

class PhotographicLook : public testing::Test {
protected:
    void SetUp() override
    {
        if (test::sharedLdrawDir().empty())
            GTEST_SKIP() << "../shared/ldraw is absent; no bricks to render";
        if (!test::povrayAvailable())
            GTEST_SKIP() << "povray is not installed; no bricks to render";
    }
};

// At the default quality, and at the highest, where radiosity gathers the
// studio's light. The default look measures about 0.8 %, 32, 73 and 6.2 on
// the same bricks.
TEST_F(PhotographicLook, KeepsWhiteDarkChromeAndRedAsTheyAre)
{
    std::optional<std::array<double, 3>> red = libraryValue(4);
    ASSERT_TRUE(red) << "LDConfig.ldr defines no colour 4";
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, std::vector<std::string>{"-q3"}}) {
        const char* quality = options.empty() ? "" : " -q3";
        Figures figures = measure(options, red->data());
        std::printf("-r%s: white %.2f %% clipped, black median %.1f, chrome tenths %.1f apart, red lit faces at "
                    "Delta E %.2f\n",
                    quality, figures.whiteClipped, figures.blackMedian, figures.chromeSpan, figures.redLit);
        EXPECT_LT(figures.whiteClipped, 1) << quality;
        EXPECT_GE(figures.blackMedian, 30) << quality;
        EXPECT_GE(figures.chromeSpan, 80) << quality;
        EXPECT_LE(figures.redLit, 8) << quality;
    }
}

// Every option that shapes the scene's look renders with it, on a model of
// plain, transparent, chrome and direct colours: the quality levels, the
// floors, a given background, the user's lights with or without the
// studio's, a placed camera, another lens, LGEO's parts.
TEST_F(PhotographicLook, RendersWithTheOptionsThatShapeTheScene)
{
    test::TempDir work;
    std::string model = work.write("mixed.ldr", "1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n"
                                                "1 36 0 -24 0 1 0 0 0 1 0 0 0 1 3001.dat\n"
                                                "1 383 0 -48 0 1 0 0 0 1 0 0 0 1 3001.dat\n"
                                                "1 0x2FF8800 0 -72 0 1 0 0 0 1 0 0 0 1 3001.dat\n");
    std::vector<std::vector<std::string>> optionSets = {
        {"-q0"}, {"-q1"}, {"-q3"}, {"-f"}, {"-fc-40"}, {"-b"}, {"-b0,1,0", "-f"},
        {"-lc0,-1000,0,4"}, {"-lg45,0,0", "-ld"}, {"-cc200,-200,-200"}, {"-ca20", "-bu"},
    };
    const std::string lgeoDir = test::sharedLgeoDir();
    if (!lgeoDir.empty())
        optionSets.push_back({"-lgeo"});
    std::vector<std::future<std::string>> failures;
    for (size_t i = 0; i < optionSets.size(); ++i)
        failures.push_back(std::async(std::launch::async, [&, i]() -> std::string {
            std::vector<std::string> arguments = optionSets[i];
            std::string scene = work.file("scene" + std::to_string(i) + ".pov");
            arguments.insert(arguments.begin(), "-r");
            arguments.insert(arguments.end(), {model, scene});
            test::CliResult conversion = test::runCli(
                arguments, {{"LDRAWDIR", test::sharedLdrawDir()}, {"LGEODIR", lgeoDir}});
            if (conversion.exitStatus != 0)
                return conversion.standardError;
            std::vector<std::string> folders;
            if (!lgeoDir.empty())
                folders = {lgeoDir, lgeoDir + "/patterns"};
            test::RenderResult render = test::renderScene(scene, folders, 48, 36);
            if (std::string fault = test::firstRenderError(render.log); !fault.empty())
                return fault;
            if (render.exitStatus != 0 || render.picture.width != 48)
                return render.log;
            return test::firstSceneWarning(render.log, scene);
        }));
    for (size_t i = 0; i < optionSets.size(); ++i) {
        std::string options;
        for (const std::string& option : optionSets[i])
            options += " " + option;
        EXPECT_EQ(failures[i].get(), "") << "-r" << options;
    }
}

}  // namespace
