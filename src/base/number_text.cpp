#include "base/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// 10^k for k = 0 to 9, all exact as doubles.
constexpr double powersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// The decimal exponent of magnitude in [1e-4, 1e6): -4 to 5. Each double
// nearest to a power of ten below 1 lies above it, so no magnitude falls
// between a power and its double.
int decimalExponent(double magnitude)
{
    static constexpr double nextPowers[] = {1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5};
    int exponent = -4;
    for (double power : nextPowers)
        exponent += magnitude >= power;
    return exponent;
}

// "%g" of a magnitude from 1e-4 to below 1e6, the form nearly every number
// of a scene takes: its six digits as one rounded product, point placed and
// trailing zeros dropped. Null where the product lies too near a rounding
// tie to tell, or rounds up to seven digits; printf's own rules decide then.
char* writeFixedSixDigits(char* out, double magnitude)
{
    int exponent = decimalExponent(magnitude);
    double scaled = magnitude * powersOfTen[5 - exponent];  // one rounding: within 2^-33 of the exact product
    double whole = std::floor(scaled);
    if (std::fabs(scaled - whole - 0.5) < 1e-9)
        return nullptr;
    auto digits = uint32_t(whole) + uint32_t(scaled - whole > 0.5);
    if (digits >= 1000000)
        return nullptr;
    char text[6];
    for (int k = 5; k >= 0; --k, digits /= 10)
        text[k] = char('0' + digits % 10);
    int last = 5;  // the last digit written: trailing zeros after the point go
    int pointAfter = exponent;  // digits before the point, less one
    while (last > pointAfter && last > 0 && text[last] == '0')
        --last;
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int k = exponent + 1; k < 0; ++k)
            *out++ = '0';
        for (int k = 0; k <= last; ++k)
            *out++ = text[k];
        return out;
    }
    for (int k = 0; k <= last; ++k) {
        *out++ = text[k];
        if (k == pointAfter && k < last)
            *out++ = '.';
    }
    return out;
}

}  // namespace

char* writeGeneral(char* out, double value)
{
    double magnitude = std::fabs(value);
    if (magnitude < 1e6) {
        *out = '-';  // the digits overwrite it when value is positive
        char* digits = out + std::signbit(value);
        // Most of a scene's numbers are whole, a quarter of them zeros.
        if (auto whole = uint32_t(magnitude); whole == magnitude)
            return std::to_chars(digits, digits + 6, whole).ptr;
        if (magnitude >= 1e-4)
            if (char* end = writeFixedSixDigits(digits, magnitude))
                return end;
    }
    // The standard defines this call as "%g" in the C locale; libstdc++ also
    // writes signed zeros, infinities and NaNs as glibc's printf does, which
    // the tests hold it to.
    return std::to_chars(out, out + kGeneralTextMax, value, std::chars_format::general, 6).ptr;
}
