// Renders a scene with the installed POV-Ray, to show that it parses and
// renders, and to look at the picture it makes.
#pragma once

#include <string>
#include <vector>

#include "support/picture.h"

namespace test {

// Whether a povray is on the path.
bool povrayAvailable();

struct RenderResult {
    bool started = false;  // false: no povray could be run
    int exitStatus = -1;
    std::string log;  // everything POV-Ray wrote
    Picture picture;  // empty when POV-Ray wrote none
};

// A render of scene without anti-aliasing, with the include folders given
// to POV-Ray's library path; options go to POV-Ray after the others.
RenderResult renderScene(const std::string& scene, const std::vector<std::string>& includeFolders, int width = 80,
                         int height = 60, const std::vector<std::string>& options = {});

// The first line of the log that reports an error, or an empty text.
std::string firstRenderError(const std::string& log);
// The first warning about the scene itself, or an empty text: warnings
// inside the other files it includes (the LGEO library's) are theirs.
std::string firstSceneWarning(const std::string& log, const std::string& scene);

// The bounds of the pixels that are not the pure green of a "-b0,1,0"
// background: what the model covers of the picture.
struct Covered {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; right < left when nothing
    bool touchesFrame = false;                       // a pixel on the outermost rows or columns
};
Covered coveredByModel(const Picture& picture);

}  // namespace test
