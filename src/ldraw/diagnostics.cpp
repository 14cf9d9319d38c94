/*
 * Keeps reports about input lines as records whose texts lie end to end in one string, and writes
 * them out later. The report functions drop what lies above the warning level, the keep functions
 * store whatever they get, and both end in Reports::keep, which takes the position from lineNumber
 * and line; a reader must set these first. Diagnostics::show writes the records in stored order,
 * while the print functions write at once without a record.
 */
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
    // Measuring uses up the list it is given, so it works on a copy and leaves args for the real
    // pass.
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // A failed format returns a negative length, which becomes an empty text.
    std::string text(size_t(std::max(length, 0)), '\0');
    // The extra byte is the string's own terminator, where vsnprintf puts its NUL.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

// As printf wrote "%s \"%s\" Line %u: %.*s: %.*s\n": the texts hold no NUL.
void appendShown(std::string& out, const std::string& fileName, const Reports& reports, const Report& report)
{
    if (report.kind != ReportKind::Plain) {
        out += report.kind == ReportKind::Warning ? "WARNING \"" : "SKIPPING \"";
        out += fileName;
        out += "\" Line ";
        char number[16];
        // to_chars writes no NUL; its ptr marks the end of the digits, at most ten for 32 bits.
        out.append(number, std::to_chars(number, number + sizeof number, unsigned(report.lineNumber)).ptr);
        out += ": ";
        out += reports.text(report);
        out += ": ";
        out += reports.lineOf(report);
    } else {
        out += reports.text(report);
    }
    out += '\n';
}

}  // namespace

void Reports::keep(ReportKind kind, std::string_view text)
{
    const std::string_view reported = kind == ReportKind::Plain ? std::string_view() : line;
    const size_t start = texts.size();
    // The texts first: a record must not outlive a failed append.
    texts.append(text).append(reported);
    // Offsets rather than pointers, as texts may move when it grows.
    records.push_back({kind, lineNumber, start, text.size(), reported.size()});
}

void Reports::keepCheck(int level, ReportKind kind, std::string_view text)
{
    keep(kind, text);
    // keep has just appended the record, so back() is the one to mark.
    records.back().checkLevel = int16_t(level);
}

void Reports::keepModelNote(std::string_view text)
{
    keep(ReportKind::Plain, text);
    records.back().modelOnly = true;
}

void Reports::report(int level, ReportKind kind, std::string_view text)
{
    if (level <= warningLevel)
        keep(kind, text);
}

void Reports::reportFormatted(int level, ReportKind kind, const char* format, ...)
{
    // Tested before formatting, so a filtered report costs no text.
    if (level > warningLevel)
        return;
    va_list args;
    va_start(args, format);
    std::string message = formatMessage(format, args);
    va_end(args);
    keep(kind, message);
}

void Reports::keepFormatted(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string message = formatMessage(format, args);
    va_end(args);
    keep(ReportKind::Plain, message);
}

void Reports::keepOutOfMemoryAtLine()
{
    // Set first, because building and keeping the text allocates and may itself fail.
    ranOutOfMemory = true;
    char message[64];
    std::snprintf(message, sizeof message, "\" line %u", unsigned(lineNumber));
    // Without a copy of the line: memory has run out.
    keep(ReportKind::Plain, "Out of memory in \"" + fileName + message);
}

void Diagnostics::show(const std::string& fileName, const Reports& reports) const
{
    std::string shown;
    for (const Report& report : reports.records) {
        appendShown(shown, fileName, reports, report);
        // In pieces, so that the reports of a huge file need no second copy.
        if (shown.size() >= 1 << 16) {
            std::fwrite(shown.data(), 1, shown.size(), out);
            shown.clear();
        }
    }
    std::fwrite(shown.data(), 1, shown.size(), out);
}

void Diagnostics::printMessage(std::string_view text) const
{
    // The precision bounds the read, since a view need not end in a NUL.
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
    // Settable in a const method because the field is mutable.
    ranOutOfMemory = true;
    std::fprintf(out, "Out of memory %.*s\n", int(what.size()), what.data());
}
