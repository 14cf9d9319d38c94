#include "ldraw/diagnostics.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

// A formatted message text, whole however long the line it quotes.
__attribute__((format(printf, 1, 0))) std::string formatMessage(const char* format, va_list args)
{
    va_list measure;
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text(size_t(std::max(length, 0)), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

}  // namespace

void Diagnostics::show(ReportKind kind, std::string_view text) const
{
    // As printf wrote "%s \"%s\" Line %u: %.*s: %.*s\n": the texts hold no NUL.
    std::string message;
    message.reserve(fileName.size() + text.size() + line.size() + 40);
    if (kind != ReportKind::Plain) {
        message += kind == ReportKind::Warning ? "WARNING \"" : "SKIPPING \"";
        message += fileName;
        message += "\" Line ";
        char number[16];
        message.append(number, std::to_chars(number, number + sizeof number, unsigned(lineNumber)).ptr);
        message += ": ";
        message += text;
        message += ": ";
        message += line;
    } else {
        message += text;
    }
    message += '\n';
    std::fwrite(message.data(), 1, message.size(), out);
}

void Diagnostics::report(int level, ReportKind kind, std::string_view text) const
{
    if (level <= warningLevel) {
        ++fileMessages;
        show(kind, text);
    }
}

void Diagnostics::reportFormatted(int level, ReportKind kind, const char* format, ...) const
{
    if (level > warningLevel)
        return;
    va_list args;
    va_start(args, format);
    std::string message = formatMessage(format, args);
    va_end(args);
    ++fileMessages;
    show(kind, message);
}

void Diagnostics::printMessage(std::string_view text) const
{
    ++fileMessages;
    std::fprintf(out, "%.*s\n", int(text.size()), text.data());
}

void Diagnostics::printMessageFormatted(const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    std::string message = formatMessage(format, args);
    va_end(args);
    printMessage(message);
}

void Diagnostics::printOutOfMemory(std::string_view what) const
{
    ranOutOfMemory = true;
    std::fprintf(out, "Out of memory %.*s\n", int(what.size()), what.data());
    ++fileMessages;
}

void Diagnostics::printOutOfMemoryAtLine() const
{
    ranOutOfMemory = true;
    std::fprintf(out, "Out of memory in \"%s\" line %u\n", fileName.c_str(), unsigned(lineNumber));
    ++fileMessages;
}
