#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/number_text.h"
#include "support/test_support.h"

namespace {

// Compares one value with snprintf("%g") and checks that nothing was written
// past kGeneralTextRoom; false after reporting a difference, so that a loop
// over millions of values stops at the first one.
bool writesAsPrintf(double value)
{
    char expected[64];
    int expectedLength = std::snprintf(expected, sizeof expected, "%g", value);

    const char guard[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
    char buffer[kGeneralTextRoom + sizeof guard];
    std::memcpy(buffer + kGeneralTextRoom, guard, sizeof guard);
    const char* end = writeGeneral(buffer, value);
    bool guardKept = std::memcmp(buffer + kGeneralTextRoom, guard, sizeof guard) == 0;
    if (guardKept && end - buffer == expectedLength && std::memcmp(buffer, expected, size_t(expectedLength)) == 0)
        return true;

    char bits[64];
    std::snprintf(bits, sizeof bits, "%a", value);
    ADD_FAILURE() << "value " << bits << ": printf writes \"" << expected << "\", writeGeneral \""
                  << std::string(buffer, size_t(std::clamp<long>(end - buffer, 0, kGeneralTextRoom))) << "\""
                  << (guardKept ? "" : ", and it wrote past kGeneralTextRoom");
    return false;
}

bool allWriteAsPrintf(const std::vector<double>& values)
{
    return std::all_of(values.begin(), values.end(), writesAsPrintf);
}

bool isLdrawFile(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension == ".dat" || extension == ".ldr" || extension == ".mpd";
}

// Remembers the values seen lately, so that the ten million numbers of the
// library, mostly repeats, cost about as many comparisons as it has distinct
// values. A value is left out only when it is the same as one seen before.
class RepeatFilter {
public:
    bool isNew(float number)
    {
        uint32_t bits = std::bit_cast<uint32_t>(number);
        uint64_t& slot = slots_[(bits * 2654435761u) >> (32 - kSlotBits)];
        if (slot == bits)
            return false;
        slot = bits;
        return true;
    }

private:
    static constexpr int kSlotBits = 20;
    std::vector<uint64_t> slots_ = std::vector<uint64_t>(size_t(1) << kSlotBits, UINT64_MAX);
};

// Every blank-separated word of the text that strtof reads to its end, as a
// float widened to double: what the scene writers are given.
void addNumbers(const std::string& text, RepeatFilter& repeats, std::vector<double>& values)
{
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const char* p = text.c_str();
    while (*p != '\0') {
        if (isBlank(*p)) {
            ++p;
            continue;
        }
        const char* wordEnd = p;
        while (*wordEnd != '\0' && !isBlank(*wordEnd))
            ++wordEnd;
        char* numberEnd = nullptr;
        float number = std::strtof(p, &numberEnd);
        if (numberEnd == wordEnd && repeats.isNew(number))
            values.push_back(double(number));
        p = wordEnd;
    }
}

TEST(NumberText, EveryNumberOfTheRealLibraryIsWrittenAsPrintfWritesIt)
{
    std::string library = test::sharedLdrawDir();
    if (library.empty())
        GTEST_SKIP() << "the shared LDraw library (../shared/ldraw beside the project) is not there";
    int files = 0;
    RepeatFilter repeats;
    std::vector<double> values;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(library)) {
        if (entry.is_regular_file() && isLdrawFile(entry.path())) {
            ++files;
            addNumbers(test::readFile(entry.path().string()), repeats, values);
        }
    }
    ASSERT_GT(files, 1000) << "the library was not read";
    EXPECT_TRUE(allWriteAsPrintf(values));
}

// Powers of ten from the smallest denormal to the largest double, their
// neighbours and their float roundings, both signs.
std::vector<double> powersOfTen()
{
    std::vector<double> values;
    for (int exponent = -324; exponent <= 308; ++exponent) {
        double power = std::strtod(("1e" + std::to_string(exponent)).c_str(), nullptr);
        float powerAsFloat = float(power);
        for (double v : {power, std::nextafter(power, 0.0), std::nextafter(power, HUGE_VAL), double(powerAsFloat),
                         double(std::nextafter(powerAsFloat, 0.0f)), double(std::nextafter(powerAsFloat, HUGE_VALF))}) {
            values.push_back(v);
            values.push_back(-v);
        }
    }
    return values;
}

TEST(NumberText, EdgeCasesAreWrittenAsPrintfWritesThem)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> values = {
        0.0, -0.0, HUGE_VAL, -HUGE_VAL, nan, -nan,
        std::numeric_limits<double>::signaling_NaN(), double(std::numeric_limits<float>::signaling_NaN()),
        std::bit_cast<double>(uint64_t(0x7ff0000000000001)), std::bit_cast<double>(uint64_t(0xfff8dead00000000)),
        // Denormals and the ends of both ranges.
        std::numeric_limits<double>::denorm_min(), double(std::numeric_limits<float>::denorm_min()),
        double(std::bit_cast<float>(uint32_t(0x007fffff))), std::bit_cast<double>(uint64_t(0x000fffffffffffff)),
        FLT_MIN, FLT_MAX, DBL_MIN, DBL_MAX, -FLT_MAX, -DBL_MAX, FLT_EPSILON, DBL_EPSILON,
        // Exponent form below 1e-4 and from 1e6 on, also after rounding up.
        0.00001, 0.0001, 9.9999951e-5, 9.9999949e-5, 9.999995e-5, 0.000099999995f, 9.9999951e-5f, 0.00001f,
        100000, 99999.95, 99999.949, 999999.4, 999999.5, 999999.6, 999999.5f, 1e6, 1e6f, 9999995, 9999994,
        // Whole numbers, written without the six-digit rounding.
        1, -1, 7, 10, 65536, -123456, 999999, -999999, 4294967296.0,
        // Ties at the sixth digit, exact in binary, go to even.
        100000.5, 100001.5, 999998.5, 1234565, 1234575, 0.5, 2.5, 0.0009765625, 1.5e-5,
        // Values as LDraw files write them.
        0.1f, 0.2f, 0.3f, 1.0f / 3, 2.0f / 3, 0.7071068f, -0.7071068f, 123.456789f, -24.000002f, 3.14159265f,
    };
    std::vector<double> powers = powersOfTen();
    values.insert(values.end(), powers.begin(), powers.end());
    EXPECT_TRUE(allWriteAsPrintf(values));
}

TEST(NumberText, RandomFloatBitPatternsAreWrittenAsPrintfWritesThem)
{
    std::mt19937 generator(20240601);
    std::vector<double> values(3000000);
    for (double& v : values)
        v = double(std::bit_cast<float>(uint32_t(generator())));
    EXPECT_TRUE(allWriteAsPrintf(values));
}

// Most numbers of a scene are doubles from 1e-4 to 1e6: spread over each
// exponent there, beside the ties where the sixth digit rounds (with both
// neighbours of each), and binary fractions, among which are exact ties
// such as 65/64.
TEST(NumberText, DoublesOfTheFixedRangeAndBesideItsRoundingTiesAreWrittenAsPrintfWritesThem)
{
    std::mt19937_64 generator(20261225);
    std::uniform_real_distribution<double> exponent(-5.0, 7.0);
    std::uniform_int_distribution<int> sixDigits(100000, 999999);
    std::vector<double> values;
    for (int i = 0; i < 1000000; ++i)
        values.push_back(std::pow(10.0, exponent(generator)));
    for (int decimalExponent = -5; decimalExponent <= 6; ++decimalExponent) {
        for (int i = 0; i < 20000; ++i) {
            std::string tie = std::to_string(sixDigits(generator)) + "5e" + std::to_string(decimalExponent - 6);
            double nearest = std::strtod(tie.c_str(), nullptr);
            values.insert(values.end(), {nearest, std::nextafter(nearest, 0.0), std::nextafter(nearest, HUGE_VAL)});
        }
    }
    std::uniform_int_distribution<int> numerator(1, 1 << 24);
    for (int power = 0; power <= 24; ++power)
        for (int i = 0; i < 20000; ++i)
            values.push_back(std::ldexp(numerator(generator), -power));
    size_t positives = values.size();
    for (size_t i = 0; i < positives; ++i)
        values.push_back(-values[i]);
    EXPECT_TRUE(allWriteAsPrintf(values));
}

}  // namespace
