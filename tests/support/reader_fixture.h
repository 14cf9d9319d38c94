// Reading LDraw text into a fresh run, and the stored lines as text.
#pragma once

#include <memory>
#include <string>

#include "driver/run_state.h"

namespace test {

struct ReadOutcome {
    int status;
    std::string output;  // what the reader printed
};

// Reads text as the physical file of entry.
ReadOutcome readText(Run& run, PartEntry& entry, const std::string& text, const char* referencedBy = nullptr,
                     bool isTop = true);

// One line per stored record: "0 <text>", "1 <colour> <part name>", or
// "<type> <colour>".
std::string storedLines(const PartEntry& entry);

// Lines as check mode keeps them (types 1 to 5, no comments).
void enterCheckMode(Run& run);

}  // namespace test
