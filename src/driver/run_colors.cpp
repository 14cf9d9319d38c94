/*
 * Chooses a colour file by the options, reads it into the run's palette and answers with a refusal
 * text or an empty one.
 */
#include "driver/run_colors.h"

#include <cstdio>

#include "driver/run_state.h"
#include "ldraw/color_definition.h"

std::string loadColorFile(Run& run)
{
    const RunOptions& options = run.options;
    Diagnostics diagnostics;
    diagnostics.out = options.reportStream;
    const int16_t level = options.reading.warningLevel;
    switch (options.colorFile) {
    case RunOptions::ColorFile::None:
        return std::string();
    case RunOptions::ColorFile::Given:
        if (!readColorFile(options.colorFilePath, options.colorFilePath, run.palette, diagnostics, level))
            return "Cannot read color file '" + options.colorFilePath + "'";
        return std::string();
    case RunOptions::ColorFile::Library:
        break;
    }
    // The library's own file is optional: a library without it keeps the built-in colours.
    std::string path = run.lookup.resolve(run.libraries.ldrawDir + "/LDConfig.ldr");
    // An empty path means the library has no such file, which passes in silence. One that is found
    // but cannot be read costs a message and not the run, unlike a file named with -m.
    if (!path.empty() && !readColorFile(path, path, run.palette, diagnostics, level))
        std::fprintf(options.messageStream, "Cannot read '%s'\n", path.c_str());
    return std::string();
}
