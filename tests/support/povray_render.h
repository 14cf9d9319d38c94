// Renders a scene with the installed POV-Ray, to show that it parses and renders.
#pragma once

#include <string>
#include <vector>

namespace test {

struct RenderResult {
    bool started = false;  // false: no povray could be run
    int exitStatus = -1;
    std::string log;  // everything POV-Ray wrote
};

// A small render of scene into a scratch image, with the include folders
// given to POV-Ray's library path.
RenderResult renderScene(const std::string& scene, const std::vector<std::string>& includeFolders);

// The first line of the log that reports an error, or an empty text.
std::string firstRenderError(const std::string& log);

}  // namespace test
