// Checking LDraw files for faults without writing a scene.
#pragma once

#include <cstdint>
#include <string>

struct Run;

struct CheckState {
    int16_t lastListed = 1;
};

void checkFile(Run& run, const std::string& path);
void checkDirectory(Run& run, const std::string& path);
