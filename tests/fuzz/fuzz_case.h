// One fuzz input: its first line holds the options, the rest is the model.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

struct FuzzCase {
    std::vector<std::string> options;
    std::string_view model;
};

// The options as the harness may hand them to an in-process run: file names
// are the harness's own, nothing that starts a program is kept, and a colour
// file named by -m<path> becomes modelPath, so that no path of the input is
// ever opened.
FuzzCase readFuzzCase(std::string_view input, const std::string& modelPath);

}  // namespace fuzz
