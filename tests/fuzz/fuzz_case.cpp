#include "fuzz/fuzz_case.h"

#include <optional>

namespace fuzz {

namespace {

// A NUL ends an argument as the program sees it, so it parts tokens here too.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == '\0';
}

std::optional<std::string> safeOption(std::string_view token, const std::string& modelPath)
{
    if (token[0] != '-')
        return std::nullopt;
    // -pov and -upd, as the program tells them by their first letters.
    if (token.starts_with("-po") || token.starts_with("-up"))
        return std::nullopt;
    if (token.starts_with("-m") && token.size() > 2)
        return "-m" + modelPath;
    return std::string(token);
}

}  // namespace

FuzzCase readFuzzCase(std::string_view input, const std::string& modelPath)
{
    FuzzCase fuzzCase;
    size_t lineEnd = input.find('\n');
    std::string_view line = input.substr(0, lineEnd);
    fuzzCase.model = lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);
    for (size_t at = 0; at < line.size();) {
        if (isBlank(line[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < line.size() && !isBlank(line[end]))
            ++end;
        if (std::optional<std::string> option = safeOption(line.substr(at, end - at), modelPath))
            fuzzCase.options.push_back(std::move(*option));
        at = end;
    }
    return fuzzCase;
}

}  // namespace fuzz
