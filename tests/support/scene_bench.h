// A scene writer of its own for a test, writing into memory.
#pragma once

#include <string>
#include <string_view>

#include "ldraw/colors.h"
#include "ldraw/diagnostics.h"
#include "ldraw/light_list.h"
#include "ldraw/part_table.h"
#include "lgeo/lgeo_tables.h"
#include "pov/scene_output.h"
#include "pov/scene_writer.h"
#include "support/test_support.h"

namespace test {

// The lines of every camera between its sky and its look_at, at the default angle.
inline constexpr char defaultCameraShape[] =
    "\t#declare ANGLE = 67.3801; // Across a 4:3 picture\n"
    "\t#if (version >= 3.5) // A wider picture sees more at the sides, a taller one more above and below\n"
    "\t\t#declare WIDTH = max(image_width/image_height, 4/3);\n"
    "\t\tright -WIDTH*x\n"
    "\t\tup    WIDTH*image_height/image_width*y\n"
    "\t\tangle degrees(2*atan(WIDTH*3/4*tan(radians(ANGLE/2))))\n"
    "\t#else\n"
    "\t\tright -4/3*x\n"
    "\t\tangle ANGLE\n"
    "\t#end\n";

// A scene file in memory and the output the writers write it through.
class MemoryScene {
public:
    MemoryScene();
    ~MemoryScene();
    MemoryScene(const MemoryScene&) = delete;
    MemoryScene& operator=(const MemoryScene&) = delete;
    SceneOutput& output() { return output_; }
    // Everything written so far.
    std::string text();
    // Everything written since the last take, which empties the file.
    std::string take();

private:
    int fd_;
    SceneOutput output_;
};

struct SceneBench {
    SceneBench();
    SceneBench(const SceneBench&) = delete;
    SceneBench& operator=(const SceneBench&) = delete;

    // LGEO parts from these tables from now on.
    void useLgeo(LgeoTables tables = {});
    // The entry of a name, registered when new.
    PartEntry& part(std::string_view name);

    SceneSettings settings;
    Palette palette;
    UsedColors usedColors;
    LgeoTables lgeo;
    MemoryScene scene;    // the scene file
    MemoryFile messages;  // the message stream
    MemoryFile console;   // standard output
    Diagnostics diagnostics;
    PartTable parts;
    LightList lights;
    SceneWriter writer;
};

}  // namespace test
