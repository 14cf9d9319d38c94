#include "base/text.h"

void normalizeName(std::string& name)
{
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        else if (c == '/')
            c = '\\';
    }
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
