#include "base/text.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr uint64_t kEachByte = 0x0101010101010101u;

// The eight characters of word normalized at once: every name of every
// placement comes through here. Added to a byte's low seven bits, the sums
// below carry into its high bit exactly where they reach a bound; bytes
// with the high bit set are no ASCII and stay as they are.
uint64_t normalizedWord(uint64_t word)
{
    const uint64_t low = word & (0x7F * kEachByte);
    const uint64_t ascii = ~word & (0x80 * kEachByte);
    const uint64_t upper = (low + (0x80 - 'A') * kEachByte) & ~(low + (0x80 - 'Z' - 1) * kEachByte) & ascii;
    const uint64_t notSlash = low ^ ('/' * kEachByte);  // a zero byte where there is a '/'
    const uint64_t slash = ~((notSlash + 0x7F * kEachByte) | notSlash) & ascii;
    // 'a' is 'A' with bit 5 set; '/' ^ ('/' ^ '\\') is '\\'.
    return word ^ (upper >> 2) ^ ((slash >> 7) * ('/' ^ '\\'));
}

void normalizeWordAt(char* text)
{
    uint64_t word;
    std::memcpy(&word, text, sizeof word);
    word = normalizedWord(word);
    std::memcpy(text, &word, sizeof word);
}

}  // namespace

void normalizeName(std::string& name)
{
    char* text = name.data();
    const size_t size = name.size();
    if (size < sizeof(uint64_t)) {
        for (size_t i = 0; i < size; ++i)
            text[i] = char(normalizedWord(uint8_t(text[i])));
        return;
    }
    for (size_t i = 0; i + sizeof(uint64_t) < size; i += sizeof(uint64_t))
        normalizeWordAt(text + i);
    // The last word may take up bytes normalized already, which stay as they are.
    normalizeWordAt(text + size - sizeof(uint64_t));
}

void removeTrailingBlanks(std::string& text)
{
    size_t n = text.size();
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == '\t' || text[n - 1] == ' '))
        --n;
    text.resize(n);
}

void removeTrailingSeparators(std::string& text)
{
    while (!text.empty() && (text.back() == '\\' || text.back() == '/'))
        text.pop_back();
}
