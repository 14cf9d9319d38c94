// The pictures POV-Ray renders, read back for measuring.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // three bytes a pixel, row by row
};

// False when the file is not a PNG that can be read.
bool readPicture(const std::string& path, Picture& picture);

// The pixels that are not the pure green of a "-b0,1,0" background: the model's.
long modelPixels(const Picture& picture);

// CIELAB of an sRGB colour of 0..255 per channel, for the D65 white.
struct Lab {
    double l, a, b;
};
Lab labOf(const double rgb[3]);
// The CIE76 difference of two colours.
double deltaE(const Lab& a, const Lab& b);

}  // namespace test
