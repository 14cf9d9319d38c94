#include "ldraw/line_scan.h"

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The exact fast path below relies on double arithmetic rounding once.
static_assert(FLT_EVAL_METHOD == 0);

// isspace() of the C locale.
static bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

static bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

static const char* skipSpace(const char* p)
{
    while (isSpace(*p))
        ++p;
    return p;
}

bool ScanCursor::readRest(std::string_view* rest)
{
    const char* start = skipSpace(p_);
    const char* end = start + std::strlen(start);
    while (end > start && isSpace(end[-1]))
        --end;
    if (end == start)
        return false;
    *rest = std::string_view(start, size_t(end - start));
    p_ = start + std::strlen(start);
    return true;
}

bool ScanCursor::atEnd() const
{
    return *skipSpace(p_) == '\0';
}

bool ScanCursor::readWord(std::string_view* word)
{
    const char* start = skipSpace(p_);
    const char* end = start;
    while (*end != '\0' && !isSpace(*end))
        ++end;
    if (end == start)
        return false;
    if (word)
        *word = std::string_view(start, size_t(end - start));
    p_ = end;
    return true;
}

// sscanf's own conversion at start: the end of what it converted, or null.
static const char* sscanfInt(const char* start, int& converted)
{
    int used;
    return std::sscanf(start, "%d%n", &converted, &used) == 1 ? start + used : nullptr;
}

static const char* sscanfFloat(const char* start, float& converted)
{
    int used;
    return std::sscanf(start, "%f%n", &converted, &used) == 1 ? start + used : nullptr;
}

// A sign and at most nine digits, which always fit; null for anything else,
// since longer runs wrap or saturate as sscanf decides.
static const char* scanShortInt(const char* start, int& converted)
{
    const char* q = start;
    bool negative = *q == '-';
    if (*q == '+' || *q == '-')
        ++q;
    int digits = 0;
    int magnitude = 0;
    while (digits < 9 && isDigit(q[digits])) {
        magnitude = magnitude * 10 + (q[digits] - '0');
        ++digits;
    }
    if (digits == 0 || isDigit(q[digits]))
        return nullptr;
    converted = negative ? -magnitude : magnitude;
    return q + digits;
}

bool ScanCursor::readInt(int* value)
{
    const char* start = skipSpace(p_);
    if (*start == '\0')
        return false;  // most lines end before the pattern does
    int converted;
    const char* end = scanShortInt(start, converted);
    if (!end)
        end = sscanfInt(start, converted);
    if (!end)
        return false;
    if (value)
        *value = converted;
    p_ = end;
    return true;
}

// Powers of ten that a double holds exactly.
static const double exactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The float nearest to mantissa * 10^exponent, through one correctly rounded
// double: exact unless that double falls on a midpoint between two floats,
// where rounding twice may go the wrong way. False then, or when the operands
// are not exact.
static bool roundThroughDouble(uint64_t mantissa, int64_t exponent, float& converted)
{
    if (mantissa > (uint64_t(1) << 53) || exponent < -22 || exponent > 22)
        return false;
    double m = double(mantissa);
    double d = exponent >= 0 ? m * exactPowersOfTen[exponent] : m / exactPowersOfTen[-exponent];
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    // 1e-22 to 9e37 are normal floats: the 29 bits a float drops are these.
    constexpr uint64_t dropped = (uint64_t(1) << 29) - 1;
    if ((bits & dropped) == (uint64_t(1) << 28))
        return false;
    converted = float(d);
    return true;
}

// A plain decimal token (sign, digits, point, exponent with digits) that ends
// at white space, which strtof converts as sscanf would; null for anything
// else, such as hexadecimal, inf, nan, "1e" or a number followed by other
// text, where sscanf's stopping rules are its own.
static const char* scanPlainDecimal(const char* start, float& converted)
{
    const char* q = start;
    bool negative = *q == '-';
    if (*q == '+' || *q == '-')
        ++q;
    uint64_t mantissa = 0;
    bool anyDigit = isDigit(*q);
    int significant = 0;  // digits from the first non-zero one on
    int64_t exponent = 0;
    for (; isDigit(*q); ++q) {
        mantissa = mantissa * 10 + uint64_t(*q - '0');
        significant += (significant != 0 || *q != '0') && significant <= 19;
    }
    if (*q == '.') {
        anyDigit = anyDigit || isDigit(q[1]);
        for (++q; isDigit(*q); ++q, --exponent) {
            mantissa = mantissa * 10 + uint64_t(*q - '0');
            significant += (significant != 0 || *q != '0') && significant <= 19;
        }
    }
    if (!anyDigit)
        return nullptr;
    if (*q == 'e' || *q == 'E') {
        ++q;
        bool negativeExponent = *q == '-';
        if (*q == '+' || *q == '-')
            ++q;
        if (!isDigit(*q))
            return nullptr;
        int64_t written = 0;
        for (; isDigit(*q); ++q)
            if (written < 100000)
                written = written * 10 + (*q - '0');
        exponent += negativeExponent ? -written : written;
    }
    if (*q != '\0' && !isSpace(*q))
        return nullptr;
    if (significant > 19) {
        converted = std::strtof(start, nullptr);  // more digits than the mantissa holds
    } else if (mantissa == 0) {
        converted = negative ? -0.0f : 0.0f;
    } else if (roundThroughDouble(mantissa, exponent, converted)) {
        if (negative)
            converted = -converted;
    } else {
        converted = std::strtof(start, nullptr);
    }
    return q;
}

bool ScanCursor::readFloat(float* value)
{
    const char* start = skipSpace(p_);
    if (*start == '\0')
        return false;  // most lines end before the pattern does
    float converted;
    const char* end = scanPlainDecimal(start, converted);
    if (!end)
        end = sscanfFloat(start, converted);
    if (!end)
        return false;
    if (value)
        *value = converted;
    p_ = end;
    return true;
}

int scanLine(const char* line, ScannedLine& fields)
{
    ScanCursor cursor(line);
    if (cursor.atEnd())
        return -1;
    if (!cursor.readInt(&fields.type))
        return 0;
    if (!cursor.readWord(&fields.color))
        return 1;
    int count = 2;
    for (float& number : fields.numbers) {
        if (!cursor.readFloat(&number))
            return count;
        ++count;
    }
    if (!cursor.readRest(&fields.name))
        return count;
    return count + 1;
}
