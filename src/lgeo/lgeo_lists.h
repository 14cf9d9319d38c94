// The library's own text lists, lg_elements.lst and lg_colors.lst, which
// today's LGEO distribution ships instead of the binary tables.
#pragma once

#include "lgeo/lgeo_tables.h"

enum class LgeoLists {
    Read,
    Absent,       // a list is missing or holds no entry: the binary tables serve
    OutOfMemory,  // said on standard output
};

// Fills the elements (unsorted) and the colours from the lists in the LGEO
// root; with Absent they stay empty.
LgeoLists readLgeoLists(LgeoTables& tables, const LgeoSource& source);
