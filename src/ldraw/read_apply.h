// The one step in which a read changes the run: in its file's turn, it
// shows the read's reports, registers the names its lines place and its
// sections take, the colours those use and define and its lights, and gives
// the file, its sections and its transform blocks their lines.
#pragma once

#include "ldraw/line_parser.h"
#include "ldraw/reading_context.h"

// False when memory ran out, in the read or here: entry is left for the
// caller to settle.
bool applyRead(ReadingContext& context, FileRead&& read, PartEntry& entry);
