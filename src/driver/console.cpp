/*
 * Prints what the user sees outside the file reports, and starts other programs. Both refusal
 * functions return 1, so a caller can pass their result straight on as the exit status. Usage and
 * notices go to the report stream, while the reason for a refusal goes to the message stream.
 */
#include "driver/console.h"

#include "base/program_info.h"
#include "driver/run_options.h"
#include "platform/platform.h"

void printUsage(FILE* out)
{
    std::fprintf(out, "%s\nUsage: quarn [options] modelpath [povpath] [options]\n", versionBanner);
    writeOptionUsage(out);
    // fputs prints its text literally, so the single % in it is safe from being read as a
    // conversion, as fprintf would do.
    std::fputs("<la> latitude, 90=N=-y, -90=S=+y. <lo> longitude in xz, 0=-z, 90=E=+x, -90=W=-x\n"
               "<r> is radius. If not specified for camera it will be as close to model as\n"
               "possible, if negative then camera will be -<r>% further away. If zero for\n"
               "lightsource, the camera distance is used. You can specify many -lc/lg options.\n"
               "<color> is an LDraw color (including extended colors) or <r>,<g>,<b>.\n"
               "If povpath is not specified or is a directory, it will be modelfilename + .pov\n",
               out);
    std::fprintf(out, "See also quarn.txt and %s\n(or %s)\n", homePageAddress, downloadPageAddress);
}

void printNotices(FILE* out)
{
    std::fprintf(out, "%s\n", versionBanner);
    std::fputs("This is QUARN for Linux; see 'man quarn' or quarn.txt for its manual.\n", out);
}

int refuseCommandLine(const RunOptions& options, const std::string& message)
{
    printUsage(options.reportStream);
    return refuseRun(options, message);
}

int refuseRun(const RunOptions& options, const std::string& message)
{
    printNotices(options.reportStream);
    // An empty message leaves the notices and the status, as when no model path was given.
    if (!message.empty())
        std::fprintf(options.messageStream, "\n*** %s.\n", message.c_str());
    return 1;
}

void launchProgramOrSay(FILE* messages, const std::vector<std::string>& arguments)
{
    // The list must hold at least the program name, since arguments[0] is read here.
    if (!platform::launchProgram(arguments))
        std::fprintf(messages, "Could not start %s.\n", arguments[0].c_str());
}
