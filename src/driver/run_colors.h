// The run's colours: the definitions of a colour file, against which the
// colour numbers of the command line are then judged.
#pragma once

#include <string>

struct Run;

// Reads the colour file the options name (the library's LDConfig.ldr unless
// -m says otherwise) into run.palette; a refusal when a file given with -m
// cannot be read, else an empty text.
std::string loadColorFile(Run& run);
