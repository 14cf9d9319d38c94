// How POV-Ray renders a scene into a picture: as the settings of an .ini
// file, or as the same options on its command line.
#pragma once

#include <string>
#include <vector>

// The picture the user asks for.
struct PictureSettings {
    int width = 800;
    int height = 600;
    bool antialias = true;
    float antialiasThreshold = 0.3f;
};

// What a render reads and writes.
struct RenderJob {
    std::string scene;
    std::string picture;  // a PNG, which POV-Ray numbers for each frame
    std::vector<std::string> libraryPaths;
    int frames = 1;  // more than one: an animation, a picture for each frame
};

// What keeps path from being handed to POV-Ray in double quotes ("a double
// quote", "a line break", which would end its value and start another
// setting), or null when nothing does.
const char* unquotableIn(const std::string& path);

// The path as POV-Ray's command line reads it as one name: bare where it
// can be, else in double quotes, since a blank, an "=" or a ";" in it, or a
// "+" or "-" before it, would start an option of its own.
std::string commandLinePath(const std::string& path);

// The .ini, every path in double quotes; each path must pass unquotableIn.
std::string renderSettingsText(const PictureSettings& picture, const RenderJob& job);
// The same as POV-Ray's options, "+I<scene>" and so on, each path as
// commandLinePath gives it.
std::vector<std::string> renderOptions(const PictureSettings& picture, const RenderJob& job);
