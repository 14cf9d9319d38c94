/*
 * Finds the first word in a scene that reads as a non-finite number, going line by line and token
 * by token. One scanner serves the whole scene, because block comments and the last two tokens
 * carry over from line to line; the lines must therefore be fed in order. A suspicious word counts
 * only if its place is not that of an identifier and its line does not occur in the model. The
 * scan stops at the first hit.
 */
#include "fuzz/scene_numbers.h"

#include <array>

namespace fuzz {

namespace {

// With '_' and '.' inside words, "nan_dot_dat" and "nan.inc" stay whole and do not match "nan". A
// sign ends a word, so "-inf" gives '-' and then "inf".
bool isWordCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

// No '\n' here, as findNonFiniteNumber has already cut the scene at each one.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// lower must be given in lower case, as only word is folded. The folding covers ASCII letters and
// does not depend on the locale.
bool equalsIgnoringCase(std::string_view word, std::string_view lower)
{
    if (word.size() != lower.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        char c = word[i] >= 'A' && word[i] <= 'Z' ? char(word[i] - 'A' + 'a') : word[i];
        if (c != lower[i])
            return false;
    }
    return true;
}

bool isNonFiniteWord(std::string_view word)
{
    return equalsIgnoringCase(word, "nan") || equalsIgnoringCase(word, "inf") || equalsIgnoringCase(word, "infinity");
}

bool isOneOf(std::string_view word, std::initializer_list<std::string_view> words)
{
    for (std::string_view w : words)
        if (word == w)
            return true;
    return false;
}

// Where the scene writes a part's identifier: after #declare and the like,
// in "object { name", and in "#ifdef (name)".
bool isIdentifierPlace(std::string_view previous, std::string_view beforePrevious)
{
    // In "object { inf matrix <inf" the first inf follows "{" after "object" and is a name; the
    // second follows "<" and is a number.
    return isOneOf(previous, {"#declare", "#local", "#undef", "#ifdef", "#ifndef"}) ||
           (previous == "{" && beforePrevious == "object") ||
           (previous == "(" && isOneOf(beforePrevious, {"#ifdef", "#ifndef"}));
}

std::string_view trimmed(std::string_view line)
{
    while (!line.empty() && isBlank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && isBlank(line.back()))
        line.remove_suffix(1);
    return line;
}

// Keeps what one line leaves for the next: the depth of open comments and the last two tokens.
class Scanner {
public:
    explicit Scanner(std::string_view model) : model_(model) {}

    // True when the line holds a non-finite number.
    bool scanLine(std::string_view line)
    {
        // The search through the whole model is put off until a line needs it, and then done at
        // most once for that line.
        std::optional<bool> copied;
        auto isCopied = [&] {
            if (!copied) {
                std::string_view text = trimmed(line);
                // Blanks at the ends are cut because the scene may indent a copied line
                // differently. An empty text would be found in any model, so it is ruled out
                // first.
                copied = !text.empty() && model_.find(text) != std::string_view::npos;
            }
            return *copied;
        };
        for (size_t at = 0; at < line.size();) {
            std::string_view rest = line.substr(at);
            if (commentDepth_ > 0) {
                // POV-Ray's block comments nest.
                if (rest.starts_with("/*")) {
                    ++commentDepth_;
                    at += 2;
                } else if (rest.starts_with("*/")) {
                    --commentDepth_;
                    at += 2;
                } else {
                    ++at;
                }
                continue;
            }
            char c = line[at];
            if (isBlank(c)) {
                ++at;
            } else if (rest.starts_with("//")) {
                return false;
            } else if (rest.starts_with("/*")) {
                // A copied line is left as a whole and its comment not counted as open; otherwise
                // a model could hide every later line of the scene.
                if (isCopied())
                    return false;
                commentDepth_ = 1;
                at += 2;
            } else if (c == '"') {
                size_t close = line.find('"', at + 1);
                // An unclosed string ends with its line and does not reach into the next.
                at = close == std::string_view::npos ? line.size() : close + 1;
                // A string still counts as a token, so a word after it is not taken to follow the
                // "{" or "#declare" before it.
                take("\"\"");
            } else if (c == '#' || isWordCharacter(c)) {
                // Starting one past at keeps '#' together with its directive, as "#declare", and
                // moves the scan on even for a lone '#'.
                size_t end = at + 1;
                while (end < line.size() && isWordCharacter(line[end]))
                    ++end;
                std::string_view word = line.substr(at, end - at);
                // The model search comes last, as the costliest of the three tests.
                if (isNonFiniteWord(word) && !isIdentifierPlace(previous_[0], previous_[1]) && !isCopied())
                    return true;
                take(word);
                at = end;
            } else {
                take(line.substr(at, 1));
                ++at;
            }
        }
        return false;
    }

private:
    void take(std::string_view token)
    {
        previous_[1] = previous_[0];
        previous_[0] = token;
    }

    std::string_view model_;
    int commentDepth_ = 0;
    // Views into the scene, which must outlive the scanner. They survive the end of a line, so
    // "object {" on one line still makes "inf" on the next a name.
    std::array<std::string_view, 2> previous_;  // the last token first
};

}  // namespace

std::optional<NonFiniteNumber> findNonFiniteNumber(std::string_view scene, std::string_view model)
{
    Scanner scanner(model);
    size_t lineNumber = 0;
    for (size_t start = 0; start < scene.size();) {
        size_t end = scene.find('\n', start);
        // A last line without '\n' is scanned too; start then passes the end of the scene and the
        // loop stops.
        if (end == std::string_view::npos)
            end = scene.size();
        std::string_view line = scene.substr(start, end - start);
        ++lineNumber;
        if (scanner.scanLine(line))
            return NonFiniteNumber{lineNumber, std::string(line)};
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace fuzz
