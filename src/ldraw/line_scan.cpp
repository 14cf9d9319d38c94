#include "ldraw/line_scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The exact fast path below relies on double arithmetic rounding once.
static_assert(FLT_EVAL_METHOD == 0);

// isspace() of the C locale, one load for a character.
static constexpr auto spaceTable = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'})
        table[c] = true;
    return table;
}();

static bool isSpace(char c)
{
    return spaceTable[static_cast<unsigned char>(c)];
}

// Whether c ends a token: white space or the NUL after the text.
static bool endsToken(char c)
{
    static constexpr auto table = [] {
        std::array<bool, 256> ends = spaceTable;
        ends[0] = true;
        return ends;
    }();
    return table[static_cast<unsigned char>(c)];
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
    const char* end = end_;
    while (end > start && isSpace(end[-1]))
        --end;
    if (end == start)
        return false;
    *rest = std::string_view(start, size_t(end - start));
    p_ = end_;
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
    while (!endsToken(*end))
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

// Out of line, so that the common path saves no registers for calls.
[[gnu::noinline, gnu::cold]] static const char* sscanfFloat(const char* start, float& converted)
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

// Powers of ten that a float holds exactly.
static const float floatPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
// Powers of ten that a double holds exactly.
static const double exactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// 10^-22 to 10^22: below 10^0 the doubles nearest to the reciprocals of those.
static const double scales[] = {1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11,
                                1e-10, 1e-9,  1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,
                                1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,
                                1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,  1e22};

// Whether d lies within units (of its last place) of a midpoint between two
// floats. From 1e-22 to 9e37 floats are normal: they drop the low 29 bits.
static bool nearMidpoint(double d, uint64_t units)
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    constexpr uint64_t dropped = (uint64_t(1) << 29) - 1;
    constexpr uint64_t midpoint = uint64_t(1) << 28;
    return (bits & dropped) - (midpoint - units) <= 2 * units;
}

// The float nearest to (-)mantissa * 10^exponent, through a double. A
// product with a reciprocal is within three units of the last place of the
// value, a product or quotient of exact operands is the double nearest to
// it; either gives the float nearest to the value unless a midpoint between
// two floats is that close. False then, or when the operands are not exact.
static bool roundThroughDouble(uint64_t mantissa, int64_t exponent, bool negative, float& converted)
{
    if (mantissa > (uint64_t(1) << 53) || exponent < -22 || exponent > 22)
        return false;
    static const double signs[] = {1.0, -1.0};
    double m = double(mantissa) * signs[negative];
    double d = m * scales[exponent + 22];
    if (nearMidpoint(d, 4)) {
        d = exponent >= 0 ? m * exactPowersOfTen[exponent] : m / exactPowersOfTen[-exponent];
        if (nearMidpoint(d, 0))
            return false;
    }
    converted = float(d);
    return true;
}

[[gnu::noinline, gnu::cold]] static float strtofOutOfLine(const char* start)
{
    return std::strtof(start, nullptr);
}

// (-)mantissa / 10^fractionDigits, both exact floats (mantissa at most 2^24,
// fractionDigits at most 10): the quotient is the float nearest to the value.
static float exactQuotient(uint64_t mantissa, size_t fractionDigits, bool negative)
{
    float magnitude = float(mantissa) / floatPowersOfTen[fractionDigits];
    return std::bit_cast<float>(std::bit_cast<uint32_t>(magnitude) ^ (uint32_t(negative) << 31));
}

// The digits of [first, last), a run of digits with at most one point in
// it, from the first that is not 0 on.
static int64_t significantDigits(const char* first, const char* last)
{
    while (first != last && (*first == '0' || *first == '.'))
        ++first;
    return (last - first) - (std::find(first, last, '.') != last);
}

// Appends the run of digits at q to mantissa; the end of the run.
static const char* takeDigits(const char* q, uint64_t& mantissa)
{
    for (unsigned digit; (digit = uint8_t(*q) - unsigned('0')) < 10; ++q)
        mantissa = mantissa * 10 + digit;
    return q;
}

// A plain decimal token (sign, digits, point, exponent with digits) that ends
// at white space, which strtof converts as sscanf would; null for anything
// else, such as hexadecimal, inf, nan, "1e" or a number followed by other
// text, where sscanf's stopping rules are its own.
[[gnu::always_inline]] static inline const char* scanPlainDecimal(const char* start, float& converted)
{
    // Signs come and go from one number to the next: no branch on them.
    const char* q = start;
    bool negative = *q == '-';
    q += negative | (*q == '+');
    // Up to 19 digits the mantissa holds them all; longer runs are counted
    // again below, where their leading zeros do not count.
    const char* digits = q;
    uint64_t mantissa = 0;
    q = takeDigits(q, mantissa);
    const char* point = q;
    if (*q == '.')
        q = takeDigits(q + 1, mantissa);
    int64_t fractionDigits = *point == '.' ? q - point - 1 : 0;
    int64_t digitCount = (point - digits) + fractionDigits;
    if (digitCount == 0)
        return nullptr;
    const char* digitsEnd = q;
    int64_t exponent = -fractionDigits;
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
    if (!endsToken(*q))
        return nullptr;
    if (digitCount > 19 && significantDigits(digits, digitsEnd) > 19) {
        converted = strtofOutOfLine(start);  // more digits than the mantissa holds
    } else if (mantissa <= (1u << 24) && exponent <= 0 && exponent >= -10) {
        converted = exactQuotient(mantissa, size_t(-exponent), negative);
    } else if (!roundThroughDouble(mantissa, exponent, negative, converted)) {
        converted = strtofOutOfLine(start);
    }
    return q;
}

// The common token: a minus or none, at most seven digits with at most one
// point among them, and white space or the end after it, whose mantissa and
// power of ten are exact floats. Null for any other token.
[[gnu::always_inline]] static inline const char* scanCommonDecimal(const char* start, float& converted)
{
    bool negative = *start == '-';
    const char* whole = start + negative;
    uint64_t mantissa = 0;
    const char* q = takeDigits(whole, mantissa);
    size_t digits = size_t(q - whole);
    size_t fractionDigits = 0;
    if (*q == '.') {
        const char* fraction = q + 1;
        q = takeDigits(fraction, mantissa);
        fractionDigits = size_t(q - fraction);
        digits += fractionDigits;
    }
    if (!endsToken(*q) || digits - 1 >= 7)
        return nullptr;  // no digit (a wrap) or more than seven
    converted = exactQuotient(mantissa, fractionDigits, negative);
    return q;
}

// One "%f" at p, which moves past what it converted; false when it fails.
[[gnu::always_inline]] static inline bool convertFloat(const char*& p, float& value)
{
    const char* start = skipSpace(p);
    const char* next = scanCommonDecimal(start, value);
    if (!next && *start == '\0')
        return false;  // most lines end before the pattern does
    if (!next)
        next = scanPlainDecimal(start, value);
    if (!next)
        next = sscanfFloat(start, value);
    if (!next)
        return false;
    p = next;
    return true;
}

bool ScanCursor::readFloat(float* value)
{
    float converted;
    if (!convertFloat(p_, converted))
        return false;
    if (value)
        *value = converted;
    return true;
}

// The commonest field by far, a blank and a lone digit with or without a
// minus (most numbers of a placement's rotation are 0, 1 or -1), at p:
// false for any other.
[[gnu::always_inline]] static inline bool convertLoneDigit(const char*& p, float& value)
{
    if (p[0] != ' ')
        return false;
    const bool negative = p[1] == '-';
    const char* digit = p + 1 + negative;
    const unsigned magnitude = uint8_t(*digit) - unsigned('0');
    if (magnitude >= 10 || !endsToken(digit[1]))
        return false;
    value = negative ? -float(magnitude) : float(magnitude);
    p = digit + 1;
    return true;
}

int ScanCursor::readFloats(float* values, int count)
{
    // Each conversion sets its value only when it succeeds.
    const char* p = p_;
    int read = 0;
    while (read < count && (convertLoneDigit(p, values[read]) || convertFloat(p, values[read])))
        ++read;
    p_ = p;
    return read;
}

int scanLine(const char* line, ScannedLine& fields)
{
    return scanLine(line, std::strlen(line), fields);
}

int scanLine(const char* line, size_t size, ScannedLine& fields)
{
    ScanCursor cursor(line, size);
    // Most lines begin with their type, a lone digit, and a blank.
    if (isDigit(line[0]) && isSpace(line[1])) {
        fields.type = line[0] - '0';
        cursor = ScanCursor(line + 1, size - 1);
    } else if (!cursor.readInt(&fields.type)) {
        return cursor.atEnd() ? -1 : 0;  // a conversion that fails moves nothing
    }
    if (!cursor.readWord(&fields.color))
        return 1;
    int numbers = cursor.readFloats(fields.numbers, 12);
    int count = 2 + numbers;
    if (numbers < 12)
        return count;
    if (!cursor.readRest(&fields.name))
        return count;
    return count + 1;
}
