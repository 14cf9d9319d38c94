// The header comments and the declarations every scene begins with.
#pragma once

#include <ctime>
#include <string>

class SceneOutput;
struct SceneWriter;

// What the header records of how the scene was made.
struct SceneOrigin {
    std::string inputPath;  // the model file as found
    std::string modelDirectory;
    std::string ldrawDir;
    std::string lgeoDir;  // written only when LGEO parts are used
    int argc = 0;         // the command line, the program's name first
    char** argv = nullptr;
};

// The header and the command line.
void writeHeader(SceneWriter& writer, const SceneOrigin& origin);
// Records writer.sceneTextStart.
void writePreamble(SceneWriter& writer);

// The date in the fixed form "Sun Jan 20 18:03:07 2001\n", with English names.
void writeDate(SceneOutput& out, const std::tm& when);
