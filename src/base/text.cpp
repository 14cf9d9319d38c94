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
    size_t start = text.find_first_not_of(" \t");
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

void removeTrailingSeparators(std::string& text)
{
    while (!text.empty() && (text.back() == '\\' || text.back() == '/'))
        text.pop_back();
}
