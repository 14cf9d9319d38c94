// The picture of a conversion: the .ini beside the scene that tells POV-Ray
// how to render it, the command the summary names, and -pov's start of
// POV-Ray.
#pragma once

#include <cstdio>
#include <string>

#include "pov/render_settings.h"

struct Run;
struct RunOptions;

struct RenderPlan {
    std::string settingsPath;  // the .ini beside the scene; empty when none is written
    RenderJob job;             // the paths as the run names them
};

// Whether the options ask for an .ini: a picture option, -i or -pov.
bool wantsRenderSettings(const RunOptions& options);

// The render of the scene at povPath as the options ask for it, or the
// refusal of the run.
std::string planRender(Run& run, const std::string& povPath, RenderPlan& plan);

// The .ini of the plan for a model of that many building steps.
std::string renderSettingsFor(const RenderPlan& plan, const PictureSettings& picture, int steps);

// The summary's last line: the command that renders the scene.
void printRenderCommand(FILE* messages, const RenderPlan& plan, const PictureSettings& picture, int steps);

// -pov: POV-Ray on the plan's .ini, not waited for.
void startRenderer(FILE* messages, const RenderPlan& plan);
