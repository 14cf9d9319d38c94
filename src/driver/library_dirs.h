// The roots of the LDraw and LGEO libraries.
#pragma once

#include <string>

struct LibraryDirs {
    std::string ldrawDir;  // no trailing separator
    std::string lgeoDir;
};

// From the environment variable, else from the [LDraw] section of ldraw.ini.
bool findLibraryDirectory(std::string& destination, const char* variable, const char* key);
bool findLdrawRoot(LibraryDirs& dirs);
bool findLgeoRoot(LibraryDirs& dirs);
