// The registry of every file a run knows by name, with each file's stored
// lines, and the internal entries of transform blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/arena.h"
#include "base/name_index.h"
#include "base/vector.h"

struct Diagnostics;
struct DrawnOutline;
struct PartEntry;

// The twelve numbers of a line. Type 1: rows 0 to 2 are the rows (a b c),
// (d e f), (g h i) of the placement and row 3 is its position (x y z);
// types 2 to 5: row k is vertex k.
struct LineGeometry {
    Vec3 row[4];
};

struct LineRecord {
    LineGeometry m;
    union {
        PartEntry* part = nullptr;  // type 1: the referenced file, or the block it places
        uint32_t name;              // type 1 in a read (see line_parser.h): the number of its name
        uint32_t comment;           // type 0: its text among the file's comments
    };
    int32_t color = 0;
    int16_t type = 0;
    bool unitDeterminant = false;
};

// A file's lines in chunks that never move, so that adding a line copies
// none and a large file holds at most one chunk it does not fill. Each chunk
// begins with the link to the next: a small file's lines are one block.
class LineList {
    struct Chunk {
        Chunk* next;
        uint32_t capacity;
        LineRecord* lines() { return reinterpret_cast<LineRecord*>(this + 1); }
    };

public:
    template <class Record>
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = LineRecord;
        using difference_type = std::ptrdiff_t;
        using pointer = Record*;
        using reference = Record&;

        Iterator() = default;
        Iterator(Chunk* chunk, uint32_t index) : chunk_(chunk), index_(index) {}
        Record& operator*() const { return chunk_->lines()[index_]; }
        Record* operator->() const { return &**this; }
        Iterator& operator++()
        {
            if (++index_ == chunk_->capacity) {
                chunk_ = chunk_->next;
                index_ = 0;
            }
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return chunk_ == other.chunk_ && index_ == other.index_; }

    private:
        Chunk* chunk_ = nullptr;
        uint32_t index_ = 0;
    };
    using iterator = Iterator<LineRecord>;
    using const_iterator = Iterator<const LineRecord>;

    LineList() = default;
    LineList(const LineList&) = delete;
    LineList& operator=(const LineList&) = delete;
    // Inline: a model's sections move their lists once or twice each.
    LineList(LineList&& other) noexcept
        : first_(std::exchange(other.first_, nullptr)), last_(std::exchange(other.last_, nullptr)),
          size_(std::exchange(other.size_, 0)), used_(std::exchange(other.used_, 0))
    {
    }
    LineList& operator=(LineList&& other) noexcept
    {
        if (this != &other) {
            clear();
            first_ = std::exchange(other.first_, nullptr);
            last_ = std::exchange(other.last_, nullptr);
            size_ = std::exchange(other.size_, 0);
            used_ = std::exchange(other.used_, 0);
        }
        return *this;
    }
    ~LineList() { clear(); }

    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    LineRecord& operator[](size_t i) { return *at(i); }
    const LineRecord& operator[](size_t i) const { return *at(i); }
    LineRecord& front() { return first_->lines()[0]; }
    const LineRecord& front() const { return first_->lines()[0]; }
    LineRecord& back() { return last_->lines()[used_ - 1]; }
    const LineRecord& back() const { return last_->lines()[used_ - 1]; }

    iterator begin() { return {first_, 0}; }
    iterator end() { return endAt<LineRecord>(); }
    const_iterator begin() const { return {first_, 0}; }
    const_iterator end() const { return endAt<const LineRecord>(); }

    // Throws std::bad_alloc, and then the list is as it was.
    void push_back(const LineRecord& record);
    // Gives the memory back.
    void clear()
    {
        if (first_)
            freeChunks();
    }

private:
    void freeChunks();
    LineRecord* at(size_t i) const;
    template <class Record>
    Iterator<Record> endAt() const
    {
        // A full last chunk ends where the next one would begin.
        if (last_ && used_ == last_->capacity)
            return {nullptr, 0};
        return {last_, used_};
    }

    Chunk* first_ = nullptr;
    Chunk* last_ = nullptr;
    // 32 bits, as used_: every entry holds a list, and a model of thousands
    // of sub-models holds as many entries.
    uint32_t size_ = 0;
    uint32_t used_ = 0;  // lines in the last chunk
};

// What lines hold beside their records.
struct LineNotes {
    std::vector<std::string> comments;  // the texts of the comment lines
    // The internal entries that the lines place; they live as long as the lines.
    std::vector<std::unique_ptr<PartEntry>> blocks;
};

// What a file stores of its lines. The notes are made with the first
// comment or block: every entry of the table holds this, and a model may
// hold tens of thousands of sub-models of a few lines without either.
struct StoredLines {
    LineList lines;
    std::unique_ptr<LineNotes> notes;

    const std::string& commentOf(const LineRecord& line) const { return notes->comments[line.comment]; }
    std::span<const std::unique_ptr<PartEntry>> blocks() const
    {
        if (!notes)
            return {};
        return notes->blocks;
    }
    // The notes, made when there are none; throws std::bad_alloc.
    LineNotes& notesToAdd()
    {
        if (!notes)
            notes = std::make_unique<LineNotes>();
        return *notes;
    }
};

struct PartEntry : StoredLines {
    std::string name;  // empty for a free slot

    BoundingBox box;
    DrawnOutline* outline = nullptr;  // sub-models only, in the table's outlines

    bool read = false;
    bool fromParts = false;
    bool fromPrimitives = false;
    bool resolved = false;
    bool resolving = false;
    bool empty = false;
    bool written = false;
    bool internal = false;
    bool isStud = false;
    bool hasSlope = false;

    // Internal entries only; the kind beside the flags, where it takes no room of its own.
    int16_t parentBlockKind = 0;
    // A file's slot in the table (the model's is 0), by which the scene
    // writer keeps what it counted of each; none for internal entries.
    uint32_t number = 0;
    PartEntry* parent = nullptr;
};

// Appends a copy of record (with text for a comment line); false when memory ran out.
bool appendLine(PartEntry& entry, const LineRecord& record, std::string_view text);
void releaseLines(PartEntry& entry);

class PartTable {
public:
    PartTable() = default;
    PartTable(const PartTable&) = delete;
    PartTable& operator=(const PartTable&) = delete;

    // The entry of a name, registered when new; null after "Name too long
    // '%s'." or an out-of-memory message.
    PartEntry* findOrAdd(std::string_view name, const Diagnostics& diagnostics)
    {
        return findOrAdd(name, nameHash(name), diagnostics);
    }
    // The same for a name whose nameHash is known.
    PartEntry* findOrAdd(std::string_view name, uint32_t hash, const Diagnostics& diagnostics);
    // Room for that many names more, made at once: a model may name tens of
    // thousands of sub-models in one file. Throws std::bad_alloc.
    void reserve(size_t names) { index_.reserve(index_.size() + names); }
    // The entry findOrAdd would find, without registering anything; null when none.
    const PartEntry* find(std::string_view name) const { return find(name, nameHash(name)); }
    // The same for a name whose nameHash is known.
    const PartEntry* find(std::string_view name, uint32_t hash) const;
    // Slot 0 holds the model under the name it was given; false when memory ran out.
    bool setModelName(std::string_view name);
    // Another name of the model, that of its file's first section, under
    // which findOrAdd finds it while no other entry holds the name.
    void nameModelSection(std::string_view name);
    PartEntry& model() { return slots_.front(); }
    const PartEntry& model() const { return slots_.front(); }

    // Slots in use, free ones among them.
    int32_t slotCount() const { return int32_t(slots_.size()); }
    PartEntry& slot(int32_t i) { return slots_[size_t(i)]; }
    const PartEntry& slot(int32_t i) const { return slots_[size_t(i)]; }

    // Frees every slot that does not hold a library file (from P or PARTS),
    // so that the next model reads its own files afresh, and their outlines.
    void releaseModelFiles();
    // Where sub-models keep what they draw (see extent.h).
    Arena& outlines() { return outlines_; }

private:
    // The entry of a name, when the table holds one; Table is PartTable or const PartTable.
    template <class Table>
    static auto* lookUp(Table& table, std::string_view name, uint32_t hash);
    // The slot that holds the name in the index, or NameIndex::kNone.
    uint32_t indexed(std::string_view name, uint32_t hash) const;
    // hash: that of the slot's name.
    void index(int32_t slot, uint32_t hash);
    void unindex(int32_t slot);
    void release(int32_t slot);


    // A deque keeps every entry where it is as the table grows.
    std::deque<PartEntry> slots_;
    // The lowest slot holding each name, so that a lookup scans nothing.
    NameIndex index_;
    std::set<int32_t> freeSlots_;  // each holds a fresh entry
    // The slots given out since the last release of the model's files.
    std::vector<int32_t> registered_;
    // The slot whose name the model's slot 0 holds too, or -1.
    int32_t shadowed_ = -1;
    std::string modelSection_;  // see nameModelSection
    Arena outlines_;
};
