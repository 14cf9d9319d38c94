#include "ldraw/diagnostics.h"

#include <cstdarg>

namespace {

// A formatted message text; lines and names are at most 999 and 255 characters.
struct MessageText {
    char text[2000];
};

__attribute__((format(printf, 1, 0))) MessageText formatMessage(const char* format, va_list args)
{
    MessageText message;
    std::vsnprintf(message.text, sizeof message.text, format, args);
    return message;
}

}  // namespace

void Diagnostics::show(ReportKind kind, std::string_view text) const
{
    if (kind == ReportKind::Plain) {
        std::fprintf(out, "%.*s\n", int(text.size()), text.data());
        return;
    }
    std::fprintf(out, "%s \"%s\" Line %u: %.*s: %.*s\n", kind == ReportKind::Warning ? "WARNING" : "SKIPPING",
                 fileName.c_str(), unsigned(lineNumber), int(text.size()), text.data(), int(line.size()), line.data());
}

void Diagnostics::report(int level, ReportKind kind, std::string_view text) const
{
    if (level <= warningLevel)
        show(kind, text);
}

void Diagnostics::reportFormatted(int level, ReportKind kind, const char* format, ...) const
{
    if (level > warningLevel)
        return;
    va_list args;
    va_start(args, format);
    MessageText message = formatMessage(format, args);
    va_end(args);
    show(kind, message.text);
}

void Diagnostics::printMessage(std::string_view text) const
{
    std::fprintf(out, "%.*s\n", int(text.size()), text.data());
}

void Diagnostics::printMessageFormatted(const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    MessageText message = formatMessage(format, args);
    va_end(args);
    printMessage(message.text);
}
