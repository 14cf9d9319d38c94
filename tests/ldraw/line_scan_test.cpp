/*
 * Holds scanLine to what the C library's sscanf makes of the same line. Most tests only supply
 * lines, picked by hand, generated or taken from a library folder, and pass them to
 * expectLikeSscanf, which scans each one both ways from the same starting values and compares the
 * results. The random generators have fixed seeds, and the loops over generated and library lines
 * stop at the first failure, so that one mistake does not print thousands of reports. The last two
 * tests look at properties that sscanf has no counterpart for: where the words point, and reading
 * without a target.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ldraw/line_scan.h"
#include "support/test_support.h"

namespace {

// Starting values that both scans share. A field that the scan does not reach must still hold them
// afterwards, so writing to a field after a failed one is found as well.
const char* const unset = "<unset>";
const float unsetNumber = 12345.5f;

// The line as the real sscanf reads its fields, with the same starting
// values, and the rest of the line after the twelfth number as its name.
struct Reference {
    int count;
    int type = -777;
    // Room for the 999 characters that the format allows and the closing zero.
    char color[1000];
    float numbers[12];
    std::string name = unset;

    explicit Reference(const char* line)
    {
        std::strcpy(color, unset);
        for (float& n : numbers)
            n = unsetNumber;
        float* f = numbers;
        int end = -1;
        // The %n at the end stores how many characters were used and does not add to the count. It
        // is reached only when all twelve numbers were read; otherwise end stays -1 and the name
        // stays unset. On an empty line sscanf returns EOF, and scanLine has to return the same.
        count = std::sscanf(line, "%d %999s %f %f %f %f %f %f %f %f %f %f %f %f%n", &type, color, &f[0], &f[1],
                            &f[2], &f[3], &f[4], &f[5], &f[6], &f[7], &f[8], &f[9], &f[10], &f[11], &end);
        if (end < 0)
            return;
        std::string rest = line + end;
        size_t first = rest.find_first_not_of(" \t\n\v\f\r");
        // Nothing but white space after the numbers is no name, and the count stays at 14.
        if (first == std::string::npos)
            return;
        // The length runs from the first to the last character that is no blank: for " a.dat "
        // these are 1 and 5, which gives 5 + 1 - 1 = 5.
        name = rest.substr(first, rest.find_last_not_of(" \t\n\v\f\r") + 1 - first);
        ++count;
    }
};

// Must use the same values as the constructor of Reference, or fields that neither scan touched
// would differ.
ScannedLine unsetFields()
{
    ScannedLine fields;
    fields.type = -777;
    fields.color = unset;
    fields.name = unset;
    for (float& n : fields.numbers)
        n = unsetNumber;
    return fields;
}

// NaN is unequal to itself, so two of them count as the same whatever their bits. Other values are
// compared bit by bit, because == would take -0 for 0.
bool sameFloat(float a, float b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void expectLikeSscanf(const std::string& line)
{
    SCOPED_TRACE("line: \"" + line + "\"");
    Reference expected(line.c_str());
    ScannedLine fields = unsetFields();
    int count = scanLine(line.c_str(), fields);
    // A failed assertion leaves only this function, not the test that called it. That is why the
    // loops ask HasFailure after each line.
    ASSERT_EQ(count, expected.count);
    EXPECT_EQ(fields.type, expected.type);
    EXPECT_EQ(fields.color, std::string_view(expected.color));
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(sameFloat(fields.numbers[i], expected.numbers[i]))
            << "number " << i << ": " << fields.numbers[i] << " instead of " << expected.numbers[i];
    EXPECT_EQ(fields.name, expected.name);
}

TEST(LineScan, TrickyLinesScanAsSscanfScansThem)
{
    // Some literals are split, as in "\xff" "9", because a hexadecimal escape would take the digit
    // after it as part of itself. Results for numbers out of range are not written down here:
    // whatever sscanf gives is what is expected.
    const char* const lines[] = {
        "",
        "   ",
        " \t\v\f\r\n",
        "1",
        "-",
        "+",
        "x 16 0 0",
        "1 16",
        "1 16 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat",
        "1 16 0 0 0 1 0 0 0 1 0 0 0 1 my part.dat",
        "1 16 0 0 0 1 0 0 0 1 0 0 0 1 \t 10182 - Main  Model.ldr \t\r",
        "1 16 0 0 0 1 0 0 0 1 0 0 0 1 \t ",
        "4 16 0 0 0 1 0 0 1 1 0 0 1 0 x",
        "1 16 0 0 0 1 0 0 0 1 0 0 0 1",
        "\t1\v16\f-0\r0 0 1 0 0 0 1 0 0 0 1 s\\3001s01.dat",
        "3 16 0 0 0 1 0 0 0 1",
        "4 0x2FF0000 1.000000 -171.000000 -0.707107 0.999999 12.345678 123.456789 -0.1234567 1e3 2E-2 +.5 5. -.5e+1",
        "2 24 1e 2 3 4 5 6",
        "2 24 1e+ 5 6",
        "2 24 1E- 5 6",
        "2 24 1.5e",
        "2 24 1.5abc 2",
        "2 24 1e5x 2",
        "2 24 . 1",
        "2 24 -. 1",
        "2 24 - 1",
        "2 24 0x 1",
        "2 24 0x1p3 -0x.8 0X1P-2 0x1.8 0x1p 0xg",
        "2 24 inf -INFINITY infx inx Inf nan NaN nan(abc) nan( nan(a b) -nan",
        "2 24 1e99999 -1e99999 1e-99999 1e400000000000000000000 0e99999 -0.0 -0 +0",
        "2 24 3.4028235e38 3.4028236e38 1.4e-45 7e-46 1.17549435e-38 16777217 16777216.5 0.1",
        ("2 24 00000000000000000000000000001 12345678901234567890123 0.000000000000000000000000000001 "
         "1234567.8901234567890123456789 9999999999999999999999999999999999999999"),
        "2 24 18446744073709551617 1844674407370955161.7 -18446744073709551616",
        "99999999999 16 1",
        "-99999999999 16 1",
        "4294967297 16 1",
        "99999999999999999999999 16 1",
        "0000000001 16 1",
        "1.5 16 1",
        "0x10 16 1",
        "-3 16 1",
        "1 \x80\xff 1 2 3",
        "2 24 12345\xfa 1 2 3 4 5",
        "2 24 1234567\xff" "9 1 2 3 4 5",
        "2 24 0.5\xfb" "1 1 2 3 4 5",
        "2 24 12345678 123456789012345678 1234567.12345678 0.1234567890123456 1 2 3",
        "2 24 1234567:8 12345678/ 0.1234567. 9",
        "1 16 0 0 0 1 0 0 0 1 0 0 0 1 a.dat trailing words",
    };
    for (const char* line : lines)
        expectLikeSscanf(line);
}

// Random lines built from the pieces that make sscanf stop, fail or round.
class LineGenerator {
public:
    std::string line()
    {
        std::string text;
        // A quarter of the lines have 0 to 17 tokens, the others 13 to 17, so that most are about
        // as long as a full placement line.
        int tokens = pick(4) == 0 ? pick(18) : 13 + pick(5);
        for (int i = 0; i < tokens; ++i) {
            text += separator();
            // The first token is mostly an integer from -1 to 5; if it were often unreadable, most
            // scans would end before they reached the numbers.
            text += i == 0 && pick(4) != 0 ? std::to_string(pick(7) - 1) : token();
        }
        if (pick(2) == 0)
            text += separator();
        return text;
    }

private:
    // Gives 0 to n - 1, so n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    std::string digits(int most)
    {
        std::string text;
        for (int n = 1 + pick(most); n > 0; --n)
            text += char('0' + pick(10));
        return text;
    }

    std::string separator()
    {
        static const char blanks[] = " \t\v\f\r";
        std::string text;
        // One separator in ten is empty and lets two tokens run together. The newline is not among
        // the blanks.
        for (int n = pick(10) == 0 ? 0 : 1 + pick(3); n > 0; --n)
            text += blanks[pick(5)];
        return text;
    }

    // A minus in a third of the cases, a plus in a sixth, nothing in the rest.
    std::string sign() { return std::string(pick(3) == 0 ? "-" : pick(4) == 0 ? "+" : ""); }

    // Each part may be left out by itself, which also yields an empty token, a lone sign or point,
    // and an "e" without digits. Runs of up to 40 digits hold more than a double can keep.
    std::string decimal()
    {
        std::string text = sign();
        if (pick(5) != 0)
            text += digits(pick(6) == 0 ? 40 : 8);
        if (pick(3) != 0)
            text += "." + (pick(5) == 0 ? std::string() : digits(pick(6) == 0 ? 40 : 8));
        if (pick(4) == 0) {
            text += pick(2) == 0 ? "e" : "E";
            text += sign();
            if (pick(6) != 0)
                text += pick(5) == 0 ? digits(25) : digits(2);
        }
        return text;
    }

    std::string hexadecimal()
    {
        static const char hexDigits[] = "0123456789abcdefABCDEF";
        std::string text = sign() + (pick(2) == 0 ? "0x" : "0X");
        // There may be no digit at all, which leaves a bare "0x". The 22 is the number of
        // characters in hexDigits without its closing zero.
        for (int n = pick(6); n > 0; --n)
            text += hexDigits[pick(22)];
        if (pick(2) == 0) {
            text += ".";
            for (int n = pick(4); n > 0; --n)
                text += hexDigits[pick(22)];
        }
        if (pick(2) == 0)
            text += (pick(2) == 0 ? "p" : "P") + sign() + (pick(4) == 0 ? std::string() : digits(3));
        return text;
    }

    std::string word()
    {
        static const char* const words[] = {"inf", "INF", "infinity", "InFiNiTy", "infin", "nan", "NAN",
                                            "nan(", "nan()", "nan(12ab_)", "nan(x y)", "in", "na", "i", "n"};
        return sign() + words[pick(15)];
    }

    std::string garbage()
    {
        static const char pieces[] = "0123456789+-.eExXpPainfty()_,;\\/";
        std::string text;
        // The size less one leaves out the literal's closing zero, which would end the line early.
        for (int n = 1 + pick(8); n > 0; --n)
            text += pieces[pick(int(sizeof pieces) - 1)];
        return text;
    }

    std::string token()
    {
        std::string text;
        // Three tokens in twenty are of the special kinds, the rest decimals, so that a scan often
        // gets far into the line.
        switch (pick(20)) {
        case 0: text = hexadecimal(); break;
        case 1: text = word(); break;
        case 2: text = garbage(); break;
        default: text = decimal(); break;
        }
        if (pick(20) == 0)
            text += garbage();
        return text;
    }

    std::mt19937 random_{20010120};
};

TEST(LineScan, GeneratedLinesScanAsSscanfScansThem)
{
    LineGenerator generator;
    for (int i = 0; i < 4000; ++i) {
        expectLikeSscanf(generator.line());
        if (testing::Test::HasFailure())
            return;
    }
}

// Every token of up to four characters built from digits, point, signs and
// an exponent letter, followed by white space, the end of the line or a
// byte that ends no token: where a short number stops being plain.
TEST(LineScan, EveryShortTokenScansAsSscanfScansIt)
{
    // Tokens grow by length: each round appends the six pieces to the tokens of the round before,
    // which lie from begin to end. That makes 6 + 36 + 216 + 1296 = 1554 tokens besides the empty
    // one.
    const std::string pieces = "09.-+e";
    const char* const afters[] = {" 1", "\t2", "", "x", "\x01", "\xa0", ".5"};
    std::vector<std::string> tokens = {""};
    for (size_t begin = 0, length = 1; length <= 4; ++length) {
        size_t end = tokens.size();
        for (size_t i = begin; i < end; ++i)
            for (char piece : pieces)
                tokens.push_back(tokens[i] + piece);
        begin = end;
    }
    for (const char* after : afters) {
        // Starts at 1 to leave out the empty token from which the others grew.
        for (size_t i = 1; i < tokens.size(); ++i) {
            expectLikeSscanf("3 16 " + tokens[i] + after + " 2");
            if (testing::Test::HasFailure())
                return;
        }
    }
}

// Numbers of one to nine digits, the point anywhere or nowhere, mostly of
// the length that lines of real files hold.
TEST(LineScan, RandomShortNumbersScanAsSscanfScansThem)
{
    std::mt19937 random(7230);
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    for (int i = 0; i < 20000; ++i) {
        std::string line = "4 16";
        for (int n = 0; n < 12; ++n) {
            std::string token = pick(3) == 0 ? "-" : pick(20) == 0 ? "+" : "";
            int digits = 1 + pick(9);
            // With three digits the point falls on 0 to 4: before the first digit, between two,
            // after the last at 3, or nowhere at 4.
            int point = pick(digits + 2);  // past the digits: no point
            for (int d = 0; d < digits; ++d) {
                if (d == point)
                    token += '.';
                token += char('0' + (pick(4) == 0 ? 0 : pick(10)));
            }
            if (point == digits)
                token += '.';
            line += (pick(8) == 0 ? "\t" : " ") + token;
        }
        expectLikeSscanf(line);
        if (testing::Test::HasFailure())
            return;
    }
}

// A decimal that rounds to a double halfway between two floats must not be
// rounded a second time from that double: the digits decide, as for sscanf.
TEST(LineScan, NumbersNextToHalfwayBetweenFloatsRoundAsSscanfRoundsThem)
{
    std::mt19937 random(1180);
    // These powers of ten keep the floats and their neighbours within the range of normal floats,
    // away from overflow and denormals.
    std::uniform_real_distribution<double> exponent(-21, 37);
    for (int i = 0; i < 3000; ++i) {
        float low = float(std::pow(10.0, exponent(random)));
        float high = std::nextafter(low, HUGE_VALF);
        // Exact, as the middle between two neighbouring floats needs one bit more than a float
        // has, and a double has far more.
        double halfway = (double(low) + double(high)) / 2;
        std::string line = "2 24";
        // The middle and the doubles on either side of it, each with 16 to 19 digits: twelve
        // numbers, just as many as a line has fields for. Every other line is negative.
        for (double value : {halfway, std::nextafter(halfway, 0.0), std::nextafter(halfway, HUGE_VAL)})
            for (int digits : {16, 17, 18, 19}) {
                char text[40];
                std::snprintf(text, sizeof text, " %s%.*g", i % 2 ? "-" : "", digits, value);
                line += text;
            }
        expectLikeSscanf(line);
        if (testing::Test::HasFailure())
            return;
    }
}

TEST(LineScan, LibraryPrimitivesAndModelsScanAsSscanfScansThem)
{
    std::string library = test::sharedLdrawDir();
    if (library.empty())
        GTEST_SKIP() << "the shared LDraw library is not there";
    int files = 0;
    for (const char* folder : {"/p", "/models"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(library + folder)) {
            if (!entry.is_regular_file())
                continue;
            ++files;
            std::istringstream text(test::readFile(entry.path().string()));
            // getline takes off the newline but leaves a carriage return, which the scan then has
            // to treat as white space.
            for (std::string line; std::getline(text, line);) {
                expectLikeSscanf(line);
                if (testing::Test::HasFailure())
                    return;
            }
        }
    }
    // Folders without files would otherwise pass with nothing compared.
    EXPECT_GT(files, 1000);
}

TEST(LineScan, WordsAreViewsIntoTheLine)
{
    const char line[] = "1 16 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat";
    ScannedLine fields;
    ASSERT_EQ(scanLine(line, fields), 15);
    // The colour starts after "1 ". The name starts at 29: five characters up to the first number,
    // then twelve numbers of one digit, each with its blank. As the words point into the line, it
    // has to outlive the fields.
    EXPECT_EQ(fields.color.data(), line + 2);
    EXPECT_EQ(fields.name.data(), line + 29);
}

TEST(LineScan, CursorSkipsFieldsWithoutTargets)
{
    ScanCursor cursor(" 12 word 1.5e1 \t");
    float value = 0;
    // A null target still moves the cursor past the field and reports whether one was there.
    EXPECT_TRUE(cursor.readInt(nullptr));
    EXPECT_TRUE(cursor.readWord(nullptr));
    EXPECT_FALSE(cursor.atEnd());
    EXPECT_TRUE(cursor.readFloat(&value));
    EXPECT_EQ(value, 15.0f);
    // Trailing blanks do not count as something left to read, and a word asked for after them
    // fails.
    EXPECT_TRUE(cursor.atEnd());
    EXPECT_FALSE(cursor.readWord(nullptr));
}

}  // namespace
