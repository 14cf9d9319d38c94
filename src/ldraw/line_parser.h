// Reading one physical LDraw file: a function of its bytes, of the settings
// and of what it looks up in the run. It returns what it found as plain
// data and changes nothing; applying it to the run is read_apply.h's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/name_index.h"
#include "ldraw/color_definition.h"
#include "ldraw/colors.h"
#include "ldraw/diagnostics.h"
#include "ldraw/duplicate_index.h"
#include "ldraw/light_list.h"
#include "ldraw/part_table.h"

class LineSource;
struct ReadingSettings;

// What a read looks up in the run: the colours as the run has defined and
// used them so far, and the files it has read.
struct RunLookups {
    const Palette& palette;
    const UsedColors& usedColors;
    const PartTable& parts;
};

// The file to read, as the walk comes to it.
struct FileToRead {
    std::string_view name;     // its entry's name, which the reports show
    const char* referencedBy;  // the file whose line placed it; null for the model
    bool isTop;                // the model itself
};

// In a read's lines, a placement's part is the index of its name in
// FileRead::names, and kPlacesBlock for the next of its file's blocks.
inline constexpr uint32_t kPlacesBlock = UINT32_MAX;

struct ReadSection {
    uint32_t name;  // in FileRead::names
    StoredLines content;
};

struct FileRead {
    bool complete = false;  // false when memory ran out
    std::string fileName;
    bool isTop = false;
    // The names its lines place and its sections take, in the order a run
    // registers them; the model's first section is named after the first
    // modelSectionAt of them.
    NameList names;
    std::string modelSection;
    size_t modelSectionAt = 0;
    StoredLines lines;  // the file's own
    // Every later FILE section that takes lines, in order.
    std::vector<ReadSection> sections;
    std::vector<ColorDefinition> colorDefinitions;  // that take effect, in order
    std::vector<int32_t> colors;  // of its stored lines, in order of first use
    std::vector<LightSource> lights;
    Reports reports;

    // What it looked up, and the answers: a read stands for another read of
    // the same bytes while the run gives every answer again (readStands).
    struct LookAnswer {
        int32_t color;
        std::optional<ColorLook> look;
    };
    struct UseAnswer {
        int32_t color;
        bool used;
    };
    struct ReadAnswer {
        uint32_t name;
        bool read;
    };
    std::vector<LookAnswer> looks;
    std::vector<UseAnswer> uses;
    std::vector<ReadAnswer> readFiles;
    // Whether its reports name the file that placed it.
    bool namesPlacer = false;
    std::string placer;
    // A model's read of a check that readBelow turns into the read of its
    // file below other models: none of its reports or answers depend on
    // being the model.
    bool servesBelow = false;
};

// Scratch room a reader keeps from one read to the next.
struct ReaderScratch {
    DuplicateIndexPtr duplicates;
};

FileRead readFile(const ReadingSettings& settings, const RunLookups& run, ReaderScratch& scratch,
                  const FileToRead& file, LineSource& lines);

// Whether read, made against another state of a run (or another run), is
// what reading the same bytes as file would return now.
bool readStands(const FileRead& read, const RunLookups& run, const FileToRead& file);

// A copy, for a read applied more than once; it throws std::bad_alloc.
FileRead copyRead(const FileRead& read);
// The read of model's file as file, below another model, from a read that
// serves below; it throws std::bad_alloc.
FileRead readBelow(const FileRead& model, const FileToRead& file);
