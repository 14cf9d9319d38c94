// Numbers as text for the scene writers, without the cost of printf.
#pragma once

// The longest text writeGeneral writes: "-1.23457e+308".
inline constexpr int kGeneralTextMax = 13;
// What writeGeneral may write at out: its common forms go in whole words,
// which can reach past the end of a shorter text.
inline constexpr int kGeneralTextRoom = 16;

// Writes value exactly as printf's "%g" does in the C locale, "-0", "inf",
// "-nan" and exponent forms included, at out; returns the end of the text,
// which is not NUL-terminated. out must hold kGeneralTextRoom characters.
char* writeGeneral(char* out, double value);
