// Small operations on the texts of LDraw files and paths.
#pragma once

#include <string>
#include <string_view>

// Lower case, "/" becomes "\": the form in which LDraw files name files.
void normalizeName(std::string& name);
void removeTrailingBlanks(std::string& text);
inline std::string_view skipBlanks(std::string_view text)
{
    // A loop of its own, inline: find_first_not_of searches the set for
    // every byte, and every line of every file comes through here.
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    return text.substr(start);
}
// Library roots lose every trailing "\\" and "/".
void removeTrailingSeparators(std::string& text);
