// One POV-Ray declaration per file of the model tree.
#pragma once

#include <string_view>

struct PartEntry;
struct SceneWriter;

// Declares entry once, with the materials of the colours used so far before it.
void writePartDeclaration(SceneWriter& writer, PartEntry& entry);
// 0 ENDPOV, 1 IFPOV, 2 IFNOTPOV, 3 ELSEPOV for "QUARN <word>"; -1 otherwise.
int metaCommandIndex(std::string_view text);
