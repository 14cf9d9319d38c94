// One POV-Ray declaration per file of the model tree.
#pragma once

#include <cstdio>

struct Run;
struct PartEntry;
struct LineRecord;

// Run-wide counts for the statistics.
struct PartCounters {
    int fromPartsCount = 0;
    int lgeoPartCount = 0;
};

void writePartDeclaration(Run& run, FILE* out, PartEntry& entry);
// One mesh triangle from the vertex rows first, first + 1, first + 2 (modulo 4).
void writeTriangle(FILE* out, const LineRecord& line, int first);
// 0 ENDPOV, 1 IFPOV, 2 IFNOTPOV, 3 ELSEPOV for "QUARN <word>"; -1 otherwise.
int metaCommandIndex(const char* text);
