// The run from the command line to the exit status.
#pragma once

struct Run;

// The whole run; returns the exit status.
int runQuarn(Run& run, int argc, char** argv);
