#include "pov/primitive_names.h"

#include <algorithm>

namespace {

// What follows the fraction "n-d" in a name: a word, and for a ring or a
// cone a whole number after it.
struct FractionWord {
    const char* word;
    ShapeFamily family;
    bool sized;
};

constexpr FractionWord fractionWords[] = {
    {"cyli", ShapeFamily::Cylinder, false},
    {"cyli2", ShapeFamily::Cylinder, false},  // without conditional lines
    {"cylo", ShapeFamily::Cylinder, false},   // with its edges
    {"cyls", ShapeFamily::SlopedCylinder, false},
    {"cyls2", ShapeFamily::ConvexSlopedCylinder, false},
    {"cys2", ShapeFamily::ConvexSlopedCylinder, false},
    {"disc", ShapeFamily::Disc, false},
    {"ndis", ShapeFamily::NegativeDisc, false},
    {"tndis", ShapeFamily::TruncatedNegativeDisc, false},
    {"tang", ShapeFamily::TangentDisc, false},
    {"chrd", ShapeFamily::Chord, false},
    {"chr", ShapeFamily::Chord, false},
    {"ring", ShapeFamily::Ring, true},
    {"rin", ShapeFamily::Ring, true},
    {"ri", ShapeFamily::Ring, true},
    {"con", ShapeFamily::Cone, true},
    {"co", ShapeFamily::Cone, true},
    {"aring", ShapeFamily::AdapterRing, false},
};

// Whole rings, as old names spell "4-4ringN".
constexpr const char* wholeRingWords[] = {"ring", "rin"};

// A torus is "t", the parts of a turn in two digits, the tube's part and the
// tube's radius as a fraction of the circle's in digits; "tm" and "rm" mix
// two resolutions, "r" writes a radius of 1 or more in thousandths.
struct TorusWord {
    const char* word;
    int minDigits;
    int maxDigits;
    double unit;
};

constexpr TorusWord torusWords[] = {
    {"t", 4, 4, 1e-4},
    {"tm", 4, 4, 1e-4},
    {"r", 4, 5, 1e-3},
    {"rm", 4, 5, 1e-3},
};

struct TubeLetter {
    char letter;
    TorusTube tube;
};

constexpr TubeLetter tubeLetters[] = {
    {'i', TorusTube::Inside},
    {'o', TorusTube::Outside},
    {'q', TorusTube::Whole},
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A number of minDigits to maxDigits digits at the start of text, which moves past them.
bool readNumber(std::string_view& text, int minDigits, int maxDigits, int& value)
{
    int digits = 0;
    value = 0;
    while (digits < int(text.size()) && isDigit(text[size_t(digits)])) {
        if (++digits > maxDigits)
            return false;
        value = value * 10 + (text[size_t(digits) - 1] - '0');
    }
    if (digits < minDigits)
        return false;
    text.remove_prefix(size_t(digits));
    return true;
}

bool readWord(std::string_view& text, std::string_view word)
{
    if (!text.starts_with(word))
        return false;
    text.remove_prefix(word.size());
    return true;
}

// The families whose grammar allows fractions their shape does not have.
bool fitsTheFraction(const PrimitiveShape& shape)
{
    int n = shape.numerator;
    int d = shape.denominator;
    switch (shape.family) {
    case ShapeFamily::ConvexSlopedCylinder:
    case ShapeFamily::TruncatedNegativeDisc:
        return 4 * n <= d;  // up to a quarter turn
    case ShapeFamily::TangentDisc:
        return n * std::min(shape.segments, 16) % d == 0;  // whole segments of its tangents
    case ShapeFamily::Chord:
        return n < d;
    default:
        return true;
    }
}

std::optional<PrimitiveShape> fractionShape(std::string_view stem, PrimitiveShape shape)
{
    if (!readNumber(stem, 1, 3, shape.numerator) || !readWord(stem, "-") ||
        !readNumber(stem, 1, 3, shape.denominator))
        return std::nullopt;
    if (shape.numerator < 1 || shape.numerator > shape.denominator)
        return std::nullopt;
    for (const FractionWord& word : fractionWords) {
        std::string_view rest = stem;
        if (!readWord(rest, word.word))
            continue;
        if (word.sized && !readNumber(rest, 1, 4, shape.size))
            continue;
        if (!rest.empty())
            continue;
        shape.family = word.family;
        if (!fitsTheFraction(shape))
            return std::nullopt;
        return shape;
    }
    return std::nullopt;
}

std::optional<PrimitiveShape> wholeRingShape(std::string_view stem, PrimitiveShape shape)
{
    for (const char* word : wholeRingWords) {
        std::string_view rest = stem;
        if (readWord(rest, word) && readNumber(rest, 1, 4, shape.size) && rest.empty()) {
            shape.family = ShapeFamily::Ring;
            return shape;
        }
    }
    return std::nullopt;
}

std::optional<PrimitiveShape> torusShape(std::string_view stem, PrimitiveShape shape)
{
    for (const TorusWord& word : torusWords) {
        std::string_view rest = stem;
        if (!readWord(rest, word.word) || !readNumber(rest, 2, 2, shape.denominator) || shape.denominator < 1 ||
            rest.empty())
            continue;
        const TubeLetter* tube = nullptr;
        for (const TubeLetter& letter : tubeLetters)
            if (rest.front() == letter.letter)
                tube = &letter;
        rest.remove_prefix(1);
        int radius = 0;
        if (!tube || !readNumber(rest, word.minDigits, word.maxDigits, radius) || !rest.empty() || radius == 0)
            continue;
        shape.family = ShapeFamily::Torus;
        shape.tube = tube->tube;
        shape.tubeRadius = radius * word.unit;
        // An inner half that reaches past the axis is no torus's.
        if (shape.tube == TorusTube::Inside && shape.tubeRadius >= 1)
            return std::nullopt;
        return shape;
    }
    return std::nullopt;
}

}  // namespace

std::string_view withoutFolders(std::string_view name, int& segments)
{
    for (;;) {
        size_t digits = 0;
        while (digits < name.size() && isDigit(name[digits]))
            ++digits;
        if (digits == name.size() || name[digits] != '\\')
            return name;
        std::string_view number = name.substr(0, digits);
        int value = 0;
        if (readNumber(number, 1, 4, value) && value >= 3)
            segments = value;
        name.remove_prefix(digits + 1);
    }
}

std::optional<PrimitiveShape> shapeOfName(std::string_view name)
{
    PrimitiveShape shape;
    std::string_view stem = withoutFolders(name, shape.segments);
    if (!stem.ends_with(".dat"))
        return std::nullopt;
    stem.remove_suffix(4);
    if (stem.empty())
        return std::nullopt;
    if (isDigit(stem.front()))
        return fractionShape(stem, shape);
    if (std::optional<PrimitiveShape> ring = wholeRingShape(stem, shape))
        return ring;
    return torusShape(stem, shape);
}

void printShapePatterns(FILE* out)
{
    for (const FractionWord& word : fractionWords)
        std::fprintf(out, "n-d%s%s.dat\n", word.word, word.sized ? "N" : "");
    for (const char* word : wholeRingWords)
        std::fprintf(out, "%sN.dat\n", word);
    for (const TorusWord& word : torusWords)
        for (const TubeLetter& letter : tubeLetters)
            std::fprintf(out, "%sNN%cRRRR.dat\n", word.word, letter.letter);
}
