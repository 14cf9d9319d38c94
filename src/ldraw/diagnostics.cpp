#include "ldraw/diagnostics.h"

#include <cstdarg>
#include <cstdio>

void report(const Diagnostics& diagnostics, int level, int kind, const char* text)
{
    if (level > diagnostics.warningLevel)
        return;
    if (kind == Plain) {
        std::printf("%s\n", text);
        return;
    }
    std::printf("%s \"%s\" Line %u: %s: %s\n", kind == Warning ? "WARNING" : "SKIPPING",
                diagnostics.currentFileName.c_str(), unsigned(diagnostics.currentLineNumber), text,
                diagnostics.currentLine);
}

void reportFormatted(const Diagnostics& diagnostics, int level, int kind, const char* format, ...)
{
    if (level > diagnostics.warningLevel)
        return;
    char text[2000];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    report(diagnostics, level, kind, text);
}

void printMessage(const char* text)
{
    std::printf("%s\n", text);
}

void printMessageFormatted(const char* format, ...)
{
    char text[2000];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    printMessage(text);
}
