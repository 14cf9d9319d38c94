// How far a file reaches: the points it draws and the boxes of the parts it
// places, each carried through the whole chain of placements down to the
// file, so that a rotated sub-model adds no box around its own box.
#pragma once

struct PartEntry;
class WalkClient;

// The box of the file's lines, whose sub-files have theirs already (a
// conditional line is never drawn and bounds nothing); every
// point of it also goes to extent when given. With keepOutline a sub-model
// keeps what it draws past its lines, for the files that place it rotated.
void computeBox(PartEntry& entry, WalkClient* extent, bool keepOutline);
