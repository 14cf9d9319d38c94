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

}  // namespace test
