/*
 * Turns the text of "!COLOUR" commands into palette entries. A command is split into words, and a
 * reader walks them with one cursor: a key takes its value words from it, and the first thing that
 * does not fit rejects the whole definition. readColorFile drives this over a file line by line,
 * defining what parses and keeping a report for what does not, and shows the reports at the end.
 * The words are views into the command, so its text must outlive the parse.
 */
#include "ldraw/color_definition.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "base/text.h"
#include "ldraw/diagnostics.h"
#include "platform/platform.h"

namespace {

bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::vector<std::string_view> wordsOf(std::string_view text)
{
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isSpace(text[at]))
            ++at;
        size_t start = at;
        while (at < text.size() && !isSpace(text[at]))
            ++at;
        // Trailing blanks bring start to the end of the text; without this test they would add an
        // empty word.
        if (at > start)
            words.push_back(text.substr(start, at - start));
    }
    return words;
}

bool readByte(std::string_view word, int& value)
{
    // Three digits make at most 999, so the sum below cannot overflow. "007" reads as 7, while
    // "256" gets as far as the last test and fails there.
    if (word.empty() || word.size() > 3)
        return false;
    value = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value <= 255;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "#RRGGBB".
bool readRgb(std::string_view word, Vec3& rgb)
{
    if (word.size() != 7 || word[0] != '#')
        return false;
    float channels[3];
    for (int i = 0; i < 3; ++i) {
        // The pairs start at 1, 3 and 5, past the '#'. "80" gives 8 * 16 + 0 = 128, a channel of
        // about 0.502.
        int high = hexDigit(word[1 + 2 * i]);
        int low = hexDigit(word[2 + 2 * i]);
        if (high < 0 || low < 0)
            return false;
        channels[i] = float((high * 16 + low) / 255.0);
    }
    // Written only when all three pairs were read, so a failure leaves rgb as it was.
    rgb = {channels[0], channels[1], channels[2]};
    return true;
}

bool readNumber(std::string_view word, float& value)
{
    // strtof needs a terminated string, which a view into a longer text is not.
    std::string text(word);
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    // The end test refuses "0.5x"; isfinite refuses "inf", "nan" and numbers too large for a
    // float, such as "1e99".
    return !text.empty() && *end == '\0' && std::isfinite(value);
}

bool readFraction(std::string_view word, float& value)
{
    return readNumber(word, value) && value >= 0 && value <= 1;
}

bool readSize(std::string_view word, float& value)
{
    return readNumber(word, value) && value > 0;
}

// The words of one definition, read one key after the other.
class DefinitionReader {
public:
    explicit DefinitionReader(std::vector<std::string_view> words) : words_(std::move(words)) {}

    std::optional<ColorDefinition> read()
    {
        // The name must be present, but it is not looked at.
        if (words_.size() < 2 || words_[0] != "!COLOUR")
            return std::nullopt;
        at_ = 2;  // after the name
        // The cursor passes the key before readKey runs, so that next() there yields the word
        // after the key.
        while (at_ < words_.size())
            if (!readKey(words_[at_++]))
                return std::nullopt;
        // These three keys are required; the others have defaults.
        if (!code_ || !hasValue_ || !hasEdge_)
            return std::nullopt;
        // ALPHA 255 counts as opaque and leaves the default filter. ALPHA 128 gives a filter of
        // (255 - 128) / 255, about 0.498.
        if (alpha_ < 255) {
            look_.transparent = true;
            look_.filter = float((255 - alpha_) / 255.0);
        }
        look_.luminance = float(luminance_ / 255.0);
        return ColorDefinition{*code_, look_};
    }

private:
    bool next(std::string_view& word)
    {
        if (at_ >= words_.size())
            return false;
        word = words_[at_++];
        return true;
    }

    bool readKey(std::string_view key)
    {
        std::string_view word;
        if (key == "CODE") {
            // A second CODE is refused, as are a second VALUE and a second EDGE below.
            if (code_ || !next(word))
                return false;
            int32_t code = parseColorNumber(word);
            // Negative covers both text that is no number and numbers from 0x80000000 up, which
            // turn negative as int32_t.
            if (code < 0)
                return false;
            code_ = code;
            return true;
        }
        // exchange returns the old flag, so the first VALUE passes and a second fails. Setting the
        // flag before the word is read does no harm, since a failure discards the whole
        // definition.
        if (key == "VALUE")
            return !std::exchange(hasValue_, true) && next(word) && readRgb(word, look_.rgb);
        if (key == "EDGE") {
            // The edge colour is checked, not drawn.
            Vec3 edge;
            return !std::exchange(hasEdge_, true) && next(word) && (readRgb(word, edge) || parseColorNumber(word) >= 0);
        }
        // ALPHA and LUMINANCE may be repeated; the last one counts.
        if (key == "ALPHA")
            return next(word) && readByte(word, alpha_);
        if (key == "LUMINANCE")
            return next(word) && readByte(word, luminance_);
        if (key == "MATERIAL")
            return readMaterial();
        static const struct {
            const char* keyword;
            Finish finish;
        } finishes[] = {{"CHROME", Finish::Chrome},
                        {"PEARLESCENT", Finish::Pearlescent},
                        {"RUBBER", Finish::Rubber},
                        {"MATTE_METALLIC", Finish::MatteMetallic},
                        {"METAL", Finish::Metal}};
        for (const auto& finish : finishes)
            if (key == finish.keyword)
                return takeFinish(finish.finish);
        return false;
    }

    bool takeFinish(Finish finish)
    {
        // Plain means that no finish was taken yet, so a definition naming two finishes is
        // refused, even the same one twice.
        if (look_.finish != Finish::Plain)
            return false;
        look_.finish = finish;
        return true;
    }

    // "MATERIAL GLITTER|SPECKLE" and its values, to the end of the line.
    bool readMaterial()
    {
        std::string_view kind;
        if (!next(kind))
            return false;
        // Plain stands here for an unknown kind, which the next test refuses.
        Finish finish = kind == "GLITTER" ? Finish::Glitter : kind == "SPECKLE" ? Finish::Speckle : Finish::Plain;
        if (finish == Finish::Plain || !takeFinish(finish))
            return false;
        std::string_view key, word;
        // Takes the rest of the words in pairs, so the keys of the colour itself must come before
        // MATERIAL: after it, VALUE means the grains' colour, and CODE or EDGE is refused.
        while (next(key))
            if (!next(word) || !readMaterialValue(key, word))
                return false;
        // SIZE wins over the range; otherwise MINSIZE 1 and MAXSIZE 3 give 2. With a bound missing
        // the result is meaningless, but then the return below rejects the definition.
        look_.grainSize = size_ > 0 ? size_ : (minSize_ + maxSize_) / 2;
        return hasGrainRgb_ && hasFraction_ && (size_ > 0 || (minSize_ > 0 && maxSize_ >= minSize_));
    }

    bool readMaterialValue(std::string_view key, std::string_view word)
    {
        float ignored;
        int ignoredByte;
        if (key == "VALUE")
            return !std::exchange(hasGrainRgb_, true) && readRgb(word, look_.grainRgb);
        if (key == "FRACTION")
            return !std::exchange(hasFraction_, true) && readFraction(word, look_.grainFraction);
        if (key == "VFRACTION")
            return readFraction(word, ignored);
        if (key == "SIZE")
            return readSize(word, size_);
        if (key == "MINSIZE")
            return readSize(word, minSize_);
        if (key == "MAXSIZE")
            return readSize(word, maxSize_);
        // The grains' own transparency and light are not drawn.
        if (key == "ALPHA" || key == "LUMINANCE")
            return readByte(word, ignoredByte);
        return false;
    }

    std::vector<std::string_view> words_;
    size_t at_ = 0;
    // Empty until CODE is read, because 0 is a valid code and could not mark its absence.
    std::optional<int32_t> code_;
    bool hasValue_ = false;
    bool hasEdge_ = false;
    int alpha_ = 255;
    int luminance_ = 0;
    bool hasGrainRgb_ = false;
    bool hasFraction_ = false;
    // 0 means not given: readSize accepts only values above 0.
    float size_ = 0, minSize_ = 0, maxSize_ = 0;
    ColorLook look_;
};

}  // namespace

bool isColorDefinition(std::string_view command)
{
    constexpr std::string_view keyword = "!COLOUR";
    // The keyword must end the text or be followed by a blank, so "!COLOURS" is not a definition.
    return command.starts_with(keyword) && (command.size() == keyword.size() || isSpace(command[keyword.size()]));
}

std::optional<ColorDefinition> parseColorDefinition(std::string_view command)
{
    return DefinitionReader(wordsOf(command)).read();
}

bool isReservedColor(int32_t code)
{
    return code == 16 || code == 24;
}

bool readColorFile(const std::string& path, const std::string& shownName, Palette& palette,
                   const Diagnostics& diagnostics, int16_t warningLevel)
{
    std::string bytes;
    if (!platform::readWholeFile(path, bytes))
        return false;
    Reports reports;
    reports.warningLevel = warningLevel;
    reports.fileName = shownName;
    std::string line;
    for (size_t start = 0; start < bytes.size();) {
        // find returns npos when the last line has no newline, and min turns that into the end of
        // the bytes.
        size_t end = std::min(bytes.find('\n', start), bytes.size());
        line.assign(bytes, start, end - start);
        start = end + 1;
        // Counted before the tests that skip a line, so that the numbers reported match the file.
        ++reports.lineNumber;
        removeTrailingBlanks(line);
        // A view of line, so it is taken after the trimming and renewed for each line.
        reports.line = line;
        std::string_view text = skipBlanks(line);
        if (!text.starts_with('0'))
            continue;
        std::string_view command = skipBlanks(text.substr(1));
        if (!isColorDefinition(command))
            continue;
        std::optional<ColorDefinition> definition = parseColorDefinition(command);
        if (!definition)
            reports.report(0, ReportKind::Skipping, badColorDefinition);
        else if (!isReservedColor(definition->code))
            palette.define(definition->code, definition->look);
    }
    diagnostics.show(shownName, reports);
    return true;
}
