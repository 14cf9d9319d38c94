#include "base/text.h"

#include <array>

void normalizeName(std::string& name)
{
    // One load a character: every name of every placement comes through here.
    static constexpr auto normalized = [] {
        std::array<char, 256> table{};
        for (int c = 0; c < 256; ++c)
            table[size_t(c)] = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c == '/' ? '\\' : c);
        return table;
    }();
    for (char& c : name)
        c = normalized[static_cast<unsigned char>(c)];
}

void removeTrailingBlanks(std::string& text)
{
    size_t n = text.size();
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == '\t' || text[n - 1] == ' '))
        --n;
    text.resize(n);
}

std::string_view skipBlanks(std::string_view text)
{
    // A loop of its own: find_first_not_of searches the set for every byte,
    // and every line of every file comes through here.
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    return text.substr(start);
}

void removeTrailingSeparators(std::string& text)
{
    while (!text.empty() && (text.back() == '\\' || text.back() == '/'))
        text.pop_back();
}
