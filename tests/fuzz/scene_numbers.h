// Numbers in a scene that POV-Ray refuses: "nan", "inf" and their signed
// forms, as printf writes values that are not finite.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fuzz {

struct NonFiniteNumber {
    size_t lineNumber;  // from 1
    std::string line;
};

// The first such number outside comments and strings. A part named "nan" is
// an identifier, not a number; and a line found as it is in model is the
// model's own POV-Ray code, which the program copies without reading it.
std::optional<NonFiniteNumber> findNonFiniteNumber(std::string_view scene, std::string_view model);

}  // namespace fuzz
