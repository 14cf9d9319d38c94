// Walking the model tree: every file read once, recursion found, boxes
// computed; what happens to each file is up to the walk's user.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/vector.h"
#include "ldraw/file_search.h"
#include "ldraw/line_parser.h"

struct ModelExtent;
struct PartEntry;
struct ReadingContext;

// What stands in for a file, so that it is not read.
struct StandIn {
    enum Kind {
        None,        // the file is read
        Nothing,     // a file that adds nothing: not read, empty
        Equivalent,  // known without reading, with this box
    } kind = None;
    BoundingBox box;
};

// NotFound also for a file found that cannot be read.
enum class UnreadReason { NotFound, OutOfMemory };

// The file of an entry, as the walk's user found and read it.
struct FoundRead {
    enum Outcome { NotFound, Unreadable, Read } outcome = NotFound;
    std::string path;  // the file found
    LibraryPlace place = LibraryPlace::ModelFolder;
    FileRead read;
};

// Searches the file as context's search finds it (unless found holds it
// already) and reads it now.
FoundRead searchAndRead(ReadingContext& context, const FileToRead& file, std::optional<FoundFile>& found);

// The user of a walk: a conversion settles files by their stand-ins and
// declares each one as soon as it and its sub-files are complete; a check
// only reads.
class WalkClient {
public:
    virtual ~WalkClient() = default;
    virtual StandIn standIn(const PartEntry& entry) = 0;
    // Whether boxes are computed, and with them the model's extent.
    virtual bool measures() const = 0;
    // What the points of the model itself and of its transform blocks go to.
    virtual ModelExtent* extent() = 0;
    // Finds and reads the file of an entry; found: the model's file when the
    // run has found it already. A check may have read it before.
    virtual FoundRead readFile(ReadingContext& context, const FileToRead& file, std::optional<FoundFile>& found)
    {
        return searchAndRead(context, file, found);
    }
    // The file and all its sub-files are resolved; true when its lines are
    // needed no more.
    virtual bool fileComplete(PartEntry& entry) = 0;
    virtual void fileUnread(PartEntry& entry, UnreadReason reason) = 0;
};

enum class Resolution { Resolved, NotRead, Recursion };

// Where the model's name begins in its path: after the last separator.
size_t modelNameStart(std::string_view path);
// Registers the model in slot 0 and remembers its folder; false when memory ran out.
bool setModel(ReadingContext& context, const std::string& path);
// model: the model file when it has been found already; otherwise it is
// searched like any other file.
Resolution resolveModel(ReadingContext& context, WalkClient& client, std::optional<FoundFile> model = std::nullopt);
