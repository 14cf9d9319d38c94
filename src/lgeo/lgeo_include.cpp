/*
 * Scans a POV-Ray include file, without parsing it in full, for the names it declares, the name
 * its guard tests and the pairing of its braces. inspectLgeoInclude steps through the text with
 * Scan, which jumps over comments and strings so that nothing inside them counts. Whether the file
 * is usable is settled only at the end, since one brace anywhere can spoil it.
 */
#include "lgeo/lgeo_include.h"

#include <cstdio>
#include <string_view>

#include "platform/platform.h"

namespace {

bool isIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The directives and braces of a POV-Ray text, comments and strings left out.
struct Scan {
    std::string_view text;
    size_t at = 0;

    bool atEnd() const { return at >= text.size(); }
    char peek() const { return atEnd() ? '\0' : text[at]; }

    void skipBlanks()
    {
        while (!atEnd() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
            ++at;
    }

    std::string_view identifier()
    {
        size_t start = at;
        while (!atEnd() && isIdentifierChar(text[at]))
            ++at;
        return text.substr(start, at - start);
    }

    // Past a comment or a string that starts here; false when none does.
    bool skipCommentOrString()
    {
        std::string_view rest = text.substr(at);
        std::string_view closing;
        if (rest.starts_with("//"))
            closing = "\n";
        else if (rest.starts_with("/*"))
            closing = "*/";
        else if (rest.starts_with('"'))
            closing = "\"";
        else
            return false;
        size_t end = text.find(closing, at + (closing == "\"" ? 1 : 2));
        at = end == std::string_view::npos ? text.size() : end + closing.size();
        return true;
    }
};

// Whether name is the object's version with suffix, as lg_3039_slope is of lg_3039.
bool isVersionOf(std::string_view name, std::string_view lgeoName, std::string_view suffix)
{
    // The length test makes the two others cover the whole name, with no overlap and no gap: 13
    // characters for lg_3039_slope, 7 + 6.
    return name.size() == lgeoName.size() + suffix.size() && name.starts_with(lgeoName) && name.ends_with(suffix);
}

}  // namespace

LgeoIncludeFacts inspectLgeoInclude(const std::string& path, const std::string& lgeoName)
{
    LgeoIncludeFacts facts;
    std::string text;
    if (!platform::readWholeFile(path, text))
        return facts;
    bool declaresObject = false;
    bool guardSeen = false;
    long depth = 0;
    bool unpaired = false;
    for (Scan scan{text}; !scan.atEnd();) {
        if (scan.skipCommentOrString())
            continue;
        char c = scan.text[scan.at++];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            // Remembers any dip below zero, since "} {" ends at depth 0 and is still not paired.
            unpaired |= --depth < 0;
        } else if (c == '#') {
            scan.skipBlanks();
            std::string_view directive = scan.identifier();
            scan.skipBlanks();
            if (directive == "declare") {
                std::string_view name = scan.identifier();
                declaresObject |= name == lgeoName;
                facts.declaresClear |= isVersionOf(name, lgeoName, "_clear");
                facts.declaresSlope |= isVersionOf(name, lgeoName, "_slope");
            } else if ((directive == "ifdef" || directive == "ifndef") && !guardSeen) {
                // Only the first test in the file is taken for its guard; later ones are left
                // alone, whatever they name.
                guardSeen = true;
                if (scan.peek() == '(')
                    ++scan.at;
                scan.skipBlanks();
                std::string_view name = scan.identifier();
                // A guard on a name without the lg_ prefix is not reported, nor is one on the
                // object itself.
                if (name.starts_with("lg_") && name != lgeoName)
                    facts.foreignGuard = name;
            }
        }
    }
    facts.usable = declaresObject && depth == 0 && !unpaired;
    return facts;
}
