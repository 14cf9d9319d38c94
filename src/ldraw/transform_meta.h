// The transform meta-commands: TRANSLATE, ROTATE, SCALE and TRANSFORM blocks.
#pragma once

#include <cstdint>

struct Diagnostics;
struct LineRecord;

enum BlockKind : int16_t {
    NoBlock = 0,
    TranslateBlock = 1,
    RotateBlock = 2,
    ScaleBlock = 3,
    TransformBlock = 4,
};

// "TRANSLATE", "ROTATE", "SCALE", "TRANSFORM" for the kinds 1 to 4.
const char* blockKeyword(int kind);

// k when the current line opens a block of kind k (record.m holds its
// matrix), -k when it closes one, 0 otherwise.
int parseTransformMeta(const Diagnostics& diagnostics, LineRecord& record);
