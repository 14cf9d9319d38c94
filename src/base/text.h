// Small operations on the texts of LDraw files and paths.
#pragma once

#include <string>
#include <string_view>

// Lower case, "/" becomes "\": the form in which LDraw files name files.
void normalizeName(std::string& name);
void removeTrailingBlanks(std::string& text);
std::string_view skipBlanks(std::string_view text);
// Library roots lose every trailing "\\" and "/".
void removeTrailingSeparators(std::string& text);
