// The roots of the LDraw and LGEO libraries.
#pragma once

#include <string>

#include "platform/platform.h"

struct LibraryDirs {
    std::string ldrawDir;  // no trailing separator
    std::string lgeoDir;
};

// The ldraw.ini read when a variable is not set: in the Windows directory
// when windir is set, else in the user's configuration folder; empty when
// there is nowhere to look.
std::string configurationFile();
// From the environment variable, else from the [LDraw] section of ldraw.ini.
bool findLibraryDirectory(std::string& destination, const char* variable, const char* key);
// LDRAWDIR, ldraw.ini, then ~/ldraw and /usr/share/ldraw when they hold a library.
bool findLdrawRoot(LibraryDirs& dirs, platform::PathLookup& lookup);
bool findLgeoRoot(LibraryDirs& dirs);
// Whether a folder holds P or PARTS, in any letter case.
bool holdsLdrawLibrary(const std::string& dir, platform::PathLookup& lookup);
