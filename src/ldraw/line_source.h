// The lines of a physical file, as the reader takes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

enum class LineRead { Read, End, OutOfMemory };

// A line is the bytes up to a '\n' or the end of the file, whole however
// long; its text ends at its first NUL byte, as a C string's would.
class LineSource {
public:
    virtual ~LineSource() = default;
    // The next line's text at text, size bytes, with a NUL after it. The reader
    // may change those bytes; they stay valid until the next call.
    virtual LineRead next(char*& text, size_t& size) = 0;
};

// Takes the bytes in blocks, from an open file or from a text in memory.
class BlockLines : public LineSource {
public:
    // Reads descriptor up to its end (or its first read error); copy, when
    // not null, gets every byte read, or is emptied when memory runs out for
    // it. size: what the file held when it was found, if known: a read that
    // comes short of its room there is the last.
    explicit BlockLines(int descriptor, std::string* copy = nullptr, uint64_t size = kUnknownSize);

    static constexpr uint64_t kUnknownSize = uint64_t(-1);
    // The bytes of a file that is in memory already; text must outlive this.
    explicit BlockLines(std::string_view text);

    LineRead next(char*& text, size_t& size) override;

private:
    // Appends what the source has next: how many bytes, 0 at its end.
    size_t appendNext();
    // Room for at least one more byte after end_ and its NUL; false when memory ran out.
    bool makeRoom();
    // The line of length bytes at start_, followed by newline bytes; inline
    // in next(), which every line goes through.
    [[gnu::always_inline]] inline void takeLine(size_t length, size_t newline, char*& text, size_t& size);

    static constexpr size_t kNone = size_t(-1);

    int descriptor_ = -1;
    std::string* copy_ = nullptr;
    uint64_t size_ = kUnknownSize;
    uint64_t read_ = 0;  // bytes read from the descriptor
    std::string_view text_;  // what is left of the text in memory
    std::unique_ptr<char[]> buffer_;
    size_t capacity_ = 0;
    size_t start_ = 0;    // where the next line begins
    size_t scanned_ = 0;  // bytes from start_ on that hold no '\n'
    size_t end_ = 0;      // end of the bytes taken
    size_t nul_ = kNone;  // the first NUL byte from start_ on, if any
    bool atEnd_ = false;
};
