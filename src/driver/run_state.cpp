/*
 * Ties one reading's own tables to the run's palette, lights, path lookup and report stream.
 */
#include "driver/run_state.h"

ModelReading::ModelReading(Run& run, const ReadingSettings& settings)
    : search{run.libraries.ldrawDir, std::string(), run.lookup},
      context{settings, diagnostics, search, parts, run.palette, usedColors, run.lights, marks}
{
    diagnostics.out = run.options.reportStream;
}
