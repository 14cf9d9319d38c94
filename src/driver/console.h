// What the program tells its user outside of the reports about input files:
// the usage, the notices, refusals, and the programs it starts.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct RunOptions;

void printUsage(FILE* out);
void printNotices(FILE* out);

// A command line that cannot be run as it is (no arguments, an unknown option,
// a bad argument): the usage and the notices, then the message unless it is
// empty. Returns the exit status, 1.
int refuseCommandLine(const RunOptions& options, const std::string& message);
// A run that cannot go on before it wrote anything, for a reason other than
// its command line: the notices and the message, no usage. Returns 1.
int refuseRun(const RunOptions& options, const std::string& message);

// Starts the program arguments[0] with the rest, not waiting for it; when it
// cannot be started, says so in one line on messages.
void launchProgramOrSay(FILE* messages, const std::vector<std::string>& arguments);
