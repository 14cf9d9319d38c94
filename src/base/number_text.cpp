#include "base/number_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// 10^k for k = 0 to 9, all exact as doubles.
constexpr double powersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// The decimal exponent of magnitude in [1e-4, 1e6): -4 to 5. Each double
// nearest to a power of ten below 1 lies above it, so no magnitude falls
// between a power and its double. An octave [2^e, 2^(e+1)) holds one power
// of ten at most, so that one comparison finishes what the octave starts.
int decimalExponent(double magnitude)
{
    // powers[k + 4] is 10^k.
    static constexpr double powers[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    // For e from -14 to 19, the exponent of the largest power of ten up to 2^e.
    static constexpr auto octaveExponents = [] {
        std::array<int8_t, 34> exponents{};
        int exponent = -5;
        for (int e = -14; e <= 19; ++e) {
            while (powers[exponent + 5] <= std::bit_cast<double>(uint64_t(1023 + e) << 52))
                ++exponent;
            exponents[size_t(e + 14)] = int8_t(exponent);
        }
        return exponents;
    }();
    int e = int(std::bit_cast<uint64_t>(magnitude) >> 52) - 1023;
    int exponent = octaveExponents[size_t(e + 14)];
    return exponent + (magnitude >= powers[exponent + 5]);
}

constexpr uint64_t everyByte(uint8_t b)
{
    return uint64_t(b) * 0x0101010101010101u;
}

// "00" to "99", the first digit in the lower byte.
constexpr auto digitPairs = [] {
    std::array<uint16_t, 100> pairs{};
    for (int k = 0; k < 100; ++k)
        pairs[size_t(k)] = uint16_t(('0' + k / 10) | ('0' + k % 10) << 8);
    return pairs;
}();

// The six digits of digits (below 10^6) as characters, the first in the
// lowest byte, two zero bytes above them.
uint64_t sixDigitCharacters(uint32_t digits)
{
    return uint64_t(digitPairs[digits / 10000]) | uint64_t(digitPairs[digits / 100 % 100]) << 16 |
           uint64_t(digitPairs[digits % 100]) << 32;
}

// Where the last of six digits that is not '0' is; the first is not.
int lastNonZeroDigit(uint64_t characters)
{
    uint64_t zeros = characters ^ everyByte('0');  // each '0' becomes a zero byte
    return (63 - std::countl_zero(zeros & 0x0000FFFFFFFFFFFFu)) / 8;
}

// The eight bytes of word at out, its lowest byte first.
void storeWord(char* out, uint64_t word)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &word, sizeof word);
    } else {
        for (int k = 0; k < 8; ++k)
            out[k] = char(word >> (8 * k));
    }
}

// "%g" of a magnitude from 1e-4 to below 1e6, the form nearly every number
// of a scene takes: its six digits as one rounded product, trailing zeros
// dropped, written in whole words around the point, without a branch on
// where it goes. Null where the product lies too near a rounding tie to
// tell, or rounds up to seven digits; printf's own rules decide then.
char* writeFixedSixDigits(char* out, double magnitude)
{
    int exponent = decimalExponent(magnitude);
    double scaled = magnitude * powersOfTen[5 - exponent];  // one rounding: within 2^-33 of the exact product
    auto whole = uint32_t(scaled);  // scaled is below 10^7: its floor
    double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) < 1e-9)
        return nullptr;
    auto digits = whole + uint32_t(fraction > 0.5);
    if (digits >= 1000000)
        return nullptr;
    uint64_t characters = sixDigitCharacters(digits);
    int last = lastNonZeroDigit(characters);
    if (exponent < 0) {
        // "0.", a zero for each power below 10^-1, the digits.
        std::memcpy(out, "0.000", 5);
        out += 1 - exponent;
        storeWord(out, characters);
        return out + last + 1;
    }
    // The digits before the point, the point and the rest: seven bytes at most.
    int before = 8 * (exponent + 1);
    uint64_t head = characters & ((uint64_t(1) << before) - 1);
    storeWord(out, head | uint64_t('.') << before | (characters >> before) << (before + 8));
    return out + (last > exponent ? last + 2 : exponent + 1);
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
