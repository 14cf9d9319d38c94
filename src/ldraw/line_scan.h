// Reads the fields of a text with the meaning of the C scanf conversions
// "%d", "%s" and "%f": a fast scanner that gives the same fields, values and
// counts as glibc's sscanf on the same text; and the rest of a line.
#pragma once

#include <cstring>
#include <string_view>

class ScanCursor {
public:
    explicit ScanCursor(const char* text) : ScanCursor(text, std::strlen(text)) {}
    // text holds no NUL in its size bytes and one after them.
    ScanCursor(const char* text, size_t size) : p_(text), end_(text + size) {}

    // Each conversion skips leading white space and moves past what it
    // converted; false when it fails, and then the value is left untouched.
    bool readInt(int* value);  // value may be null, as for "%*d"
    bool readWord(std::string_view* word);  // word may be null, as for "%*s"
    bool readFloat(float* value);
    // Up to count conversions into values, as many "%f" in a row: how many
    // succeeded.
    int readFloats(float* values, int count);
    // The rest of the text without the white space around it, blanks inside
    // kept; false when nothing but white space is left.
    bool readRest(std::string_view* rest);

    // True when only white space is left (sscanf would meet the end of input).
    bool atEnd() const;

private:
    const char* p_;
    const char* end_;  // the NUL that ends the text
};

// The fields of a line of type 1 to 5: "%d %s %f %f %f %f %f %f %f %f %f
// %f %f %f" and the rest of the line, the name of a type-1 line's file,
// which may hold blanks.
struct ScannedLine {
    int type = 0;
    std::string_view color;
    float numbers[12] = {};
    std::string_view name;
};
// The number of conversions, or -1 when the text ends before the first one,
// as sscanf counts them. Fields that were not converted keep their values.
int scanLine(const char* line, ScannedLine& fields);
// The same of a line of size bytes, a NUL after them.
int scanLine(const char* line, size_t size, ScannedLine& fields);
