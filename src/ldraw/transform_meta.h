// The transform meta-commands: TRANSLATE, ROTATE, SCALE and TRANSFORM blocks.
#pragma once

#include <cstdint>

struct Reports;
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

struct BlockLine {
    enum Action { None, Opens, Closes } action = None;
    BlockKind kind = NoBlock;
};

// What a comment line does to transform blocks; when it opens one,
// record.m holds the block's placement.
BlockLine parseTransformMeta(const char* line, Reports& reports, LineRecord& record);
