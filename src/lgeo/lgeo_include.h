// What an include file of the LGEO library really declares. Today's library
// has files that declare no object of their name, lack the "_clear" or
// "_slope" version their list promises, guard themselves with another part's
// name, or do not parse (a brace too many).
#pragma once

#include <string>

struct LgeoIncludeFacts {
    bool usable = false;  // it declares the object and its braces pair up
    bool declaresClear = false;
    bool declaresSlope = false;
    std::string foreignGuard;  // the lg_ name its guard tests, when that is not the object's
};

// Facts of the file at path about the object lgeoName; not usable when the
// file cannot be read.
LgeoIncludeFacts inspectLgeoInclude(const std::string& path, const std::string& lgeoName);
