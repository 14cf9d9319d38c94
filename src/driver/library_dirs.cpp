/*
 * Finds the library roots by trying sources in a fixed order: the environment variable, then the
 * key in ldraw.ini, and for LDraw also the usual folders. A directory named by the user is taken
 * without looking inside it; just the usual folders are probed for contents. A result from the
 * first two sources has its trailing separators removed, because callers append parts such as
 * "/p".
 */
#include "driver/library_dirs.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/text.h"
#include "platform/platform.h"

namespace {

// Set and not empty: an empty variable names no directory.
const char* variableValue(const char* name)
{
    const char* value = platform::environmentVariable(name);
    return value && *value ? value : nullptr;
}

}  // namespace

std::string configurationFile()
{
    if (const char* windows = variableValue("windir")) {
        std::string path = windows;
        removeTrailingSeparators(path);
        return path + "/ldraw.ini";
    }
    if (const char* config = variableValue("XDG_CONFIG_HOME"))
        return std::string(config) + "/ldraw.ini";
    // With HOME=/home/u and neither variable above set, this gives /home/u/.config/ldraw.ini.
    if (const char* home = variableValue("HOME"))
        return std::string(home) + "/.config/ldraw.ini";
    return std::string();
}

namespace {

// The first line of the first [LDraw] section that begins with key.
bool readConfigurationKey(FILE* file, const char* key, std::string& destination)
{
    const size_t keyLength = std::strlen(key);
    char line[400];
    bool inSection = false;
    while (std::fgets(line, sizeof line, file)) {
        // A different section header after [LDraw] ends the search, so a key of the same name
        // further down is not picked up.
        if (line[0] == '[') {
            if (std::strncmp(line, "[LDraw]", 7) == 0)
                inSection = true;
            else if (inSection)
                return false;
        } else if (inSection && std::strncmp(line, key, keyLength) == 0) {
            // fgets keeps the newline, so blanks are trimmed before separators:
            // "BaseDirectory=/opt/ldraw/" becomes "/opt/ldraw".
            destination = line + keyLength;
            removeTrailingBlanks(destination);
            removeTrailingSeparators(destination);
            return true;
        }
    }
    return false;
}

}  // namespace

bool findLibraryDirectory(std::string& destination, const char* variable, const char* key)
{
    if (const char* value = variableValue(variable)) {
        destination = value;
        removeTrailingSeparators(destination);
        return true;
    }
    std::string path = configurationFile();
    platform::FileHandle file = path.empty() ? nullptr : platform::openStreamForReading(path);
    // No path, an unopenable file and a missing key all give false and leave destination
    // untouched.
    return file && readConfigurationKey(file.get(), key, destination);
}

bool holdsLdrawLibrary(const std::string& dir, platform::PathLookup& lookup)
{
    // One of the two folders is enough.
    for (const char* folder : {"/p", "/parts"})
        if (platform::isDirectory(lookup.resolve(dir + folder)))
            return true;
    return false;
}

bool findLdrawRoot(LibraryDirs& dirs, platform::PathLookup& lookup)
{
    if (findLibraryDirectory(dirs.ldrawDir, "LDRAWDIR", "BaseDirectory="))
        return true;
    // Where Linux users and packages put the library.
    std::vector<std::string> places;
    // The home folder is tried first, so a user's own library wins over the system-wide one.
    if (const char* home = variableValue("HOME"))
        places.push_back(std::string(home) + "/ldraw");
    places.push_back("/usr/share/ldraw");
    for (const std::string& place : places) {
        if (holdsLdrawLibrary(place, lookup)) {
            dirs.ldrawDir = place;
            return true;
        }
    }
    return false;
}

bool findLgeoRoot(LibraryDirs& dirs)
{
    return findLibraryDirectory(dirs.lgeoDir, "LGEODIR", "LgeoDirectory=");
}
