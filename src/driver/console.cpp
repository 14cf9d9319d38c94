#include "driver/console.h"

#include "base/program_info.h"
#include "driver/run_options.h"
#include "platform/platform.h"

void printUsage(FILE* out)
{
    std::fprintf(out, "%s\nUsage: quarn [options] modelpath [povpath] [options]\n", versionBanner);
    std::fputs("  -b[<color>] background color, default color is 0, -b gives 0.3,0.8,1\n"
               "  -c<color> default part color, default color is 7\n"
               "  -bu bumps\n"
               "  -sw<w> seam width, default is 0.5\n"
               "  -f[<type>][<y>] floor at <y>, default y is just below model\n"
               "  -cg<la>,<lo>[,<r>] camera globe position, default is 30,45,0\n"
               "  -cc<x>,<y>,<z> camera coordinates (location)\n"
               "  -cla<x>,<y>,<z> camera look_at coordinates\n"
               "  -ca<a> camera angle, default is 67.38 degrees\n"
               "  -lg<la>,<lo>,<r>[,<color>] lightsource globe position, default color is 15\n"
               "  -lc<x>,<y>,<z>[,<color>] lightsource coordinates, default color is 15\n"
               "  -ld always use default lightsources\n"
               "  -l use positions and colors of light.dat files as lightsources\n"
               "  -lgeo use LGEO parts wherever possible\n"
               "  -m[<file>] color definitions from <file>, -m alone uses built-in colors only\n"
               "  -p don't substitute any primitives in the P directory with POV equivalents\n"
               "  -q<n> quality level 0..3, default is 2\n"
               "  -w<n> set warning level 0..3, default is 0\n"
               "  -sc StepClock, add \"#if (clock > n)\" at steps\n"
               "  -enp exclude non-POV code generation (QUARN IFNOTPOV)\n"
               "  -W<width> -H<height> picture size in pixels, default is 800x600\n"
               "  -A[<t>] anti-aliasing threshold, default is 0.3; -A alone turns it off\n"
               "  -i a picture for every step of the model, as building instructions\n"
               "     with -W, -H, -A, -i or -pov, an .ini beside the POV file renders it\n"
               "  -pov Launch PovRay upon successful writing of POV file\n"
               "  -o overwrite POV file if it already exists\n"
               "  -check check modelpath for errors, Warning level is default 1.\n"
               "         modelpath may be a directory, which is checked recursively.\n"
               "         If no modelpath given all files in P and PARTS are checked.\n"
               "  -dist<d> warn about non-coplanar quads with distance greater than <d>\n"
               "  -det<d> warn about non-coplanar quads with determinant greater than <d>\n"
               "  -stdout redirect stderr to stdout, must be first argument\n"
               "  -pp print primitives, prints a list of the primitives having POV equivalents\n"
               "  -upd Check QUARN's homepage for newer version\n"
               "  --help, -h print this text; --version print the version\n"
               "<la> latitude, 90=N=-y, -90=S=+y. <lo> longitude in xz, 0=-z, 90=E=+x, -90=W=-x\n"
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
    if (!message.empty())
        std::fprintf(options.messageStream, "\n*** %s.\n", message.c_str());
    return 1;
}

void launchProgramOrSay(FILE* messages, const std::vector<std::string>& arguments)
{
    if (!platform::launchProgram(arguments))
        std::fprintf(messages, "Could not start %s.\n", arguments[0].c_str());
}
