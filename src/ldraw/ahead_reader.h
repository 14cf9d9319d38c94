// Reading checked files ahead of their turn, on threads of their own, each
// with state of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ldraw/colors.h"
#include "ldraw/read_ahead.h"
#include "ldraw/reading_context.h"
#include "platform/platform.h"

// What the readers ahead of one check share: which files each takes up, so
// that every file is read once in a run. Called from the readers' threads.
class AheadFiles {
public:
    enum class Take {
        No,       // another reader has it, or the check takes it before the model
        Below,    // read it below the model
        AsModel,  // read it below the model, then as the check's later model number
    };
    virtual ~AheadFiles() = default;
    // For the file at path, found below the check's model number model.
    virtual Take takeBelow(const std::string& path, size_t model, size_t& number) = 0;
    // The read of the check's model number, taken up AsModel; null when it failed.
    virtual void deposit(size_t number, std::unique_ptr<ReadAhead> read) noexcept = 0;
};

// Reads checked files ahead; one for each thread, since it keeps state
// from one file to the next.
class AheadReader {
public:
    // settings, warningLevel and the library root: the check's; palette is
    // copied; files is shared by the readers of one check.
    AheadReader(const ReadingSettings& settings, const Palette& palette, int16_t warningLevel, std::string ldrawDir,
                AheadFiles& files);
    AheadReader(const AheadReader&) = delete;
    AheadReader& operator=(const AheadReader&) = delete;

    // The file at path read as a checked model, the check's model number
    // model, with the files below it that no reader has taken up (those the
    // check takes as later models are read below it too, their bytes kept).
    std::unique_ptr<ReadAhead> readModel(const std::string& path, size_t model);
    // Reads the later models the reads took up as those models, from the
    // bytes kept, and deposits them: once what they returned is deposited,
    // so that the check does not wait for these.
    void readLaterModels();

private:
    // A later model found below a model, to be read as that model.
    struct LaterModel {
        std::string path;
        size_t number;
        std::string bytes;
    };

    // bytes: the file's, when they are in memory already.
    std::unique_ptr<ReadAhead> readAsModel(const std::string& path, size_t model, std::string* bytes);
    void readFilesBelow(ReadingContext& model, size_t modelNumber, ReadAhead& ahead);
    // Reads the file found for name below the model ahead; bytes, when not
    // null, gets the file's bytes. False when the read was not complete.
    bool readBelow(ReadingContext& context, const std::string& name, const FoundFile& found, ReadAhead& ahead,
                   std::vector<std::string>& names, std::string* bytes);
    // A later model read below, to be read as that model from its bytes when
    // whole, else left to the check.
    void keepLaterModel(const std::string& path, size_t number, std::string bytes, bool whole);

    const ReadingSettings& settings_;
    Palette palette_;
    int16_t warningLevel_;
    std::string ldrawDir_;
    AheadFiles& files_;
    platform::PathLookup lookup_;  // folders as this thread has listed them
    ReaderMarks marks_;            // its duplicate index keeps its room
    std::vector<LaterModel> laterModels_;
};
