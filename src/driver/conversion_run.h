// The run from the command line to the exit status.
#pragma once

struct Run;

// What a run that ran out of memory says last.
extern const char outOfMemoryMessage[];

// The whole run; returns the exit status. A run that runs out of memory
// ends with outOfMemoryMessage and status 1.
int runQuarn(Run& run, int argc, char** argv);
