#include "base/number_text.h"

#include <charconv>

char* writeGeneral(char* out, double value)
{
    // The standard defines this call as "%g" in the C locale; libstdc++ also
    // writes signed zeros, infinities and NaNs as glibc's printf does, which
    // the tests hold it to.
    return std::to_chars(out, out + kGeneralTextMax, value, std::chars_format::general, 6).ptr;
}
