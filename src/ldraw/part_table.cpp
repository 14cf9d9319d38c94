#include "ldraw/part_table.h"

#include <algorithm>
#include <new>
#include <type_traits>
#include <utility>

#include "ldraw/diagnostics.h"

namespace {

// Views, whose lengths rule out most names at once: every new name is compared.
constexpr std::string_view studNames[] = {
    "stud5.dat",  "stu2.dat",   "stu22.dat",    "stu22a.dat",  "stu23.dat",   "stu23a.dat", "stu24.dat",
    "stu24a.dat", "stud2.dat",  "stud2a.dat",   "stud3a.dat",  "stud4a.dat",  "studline.dat",
    "stu2p01.dat", "studp01.dat", "studel.dat", "stud.dat",    "stud3.dat",   "stud4.dat",
};

bool isStudName(std::string_view name)
{
    if (!name.starts_with("stu"))
        return false;  // most names are none
    for (std::string_view stud : studNames)
        if (name == stud)
            return true;
    return false;
}

constexpr size_t kLongestName = 255;

// Names an entry that is fresh (new, or a free slot, which is reset when
// freed) and gives it the slot's number; false when memory ran out for the name.
bool startEntry(PartEntry& entry, std::string_view name, int32_t number)
{
    try {
        entry.name = name;
    } catch (const std::bad_alloc&) {
        return false;
    }
    entry.isStud = isStudName(name);
    entry.number = uint32_t(number);
    return true;
}

}  // namespace

namespace {

static_assert(sizeof(LineRecord) <= 64);
static_assert(std::is_trivially_copyable_v<LineRecord> && std::is_trivially_destructible_v<LineRecord>);

// Chunks double from the first size up to the largest, which with its link
// and the allocator's header stays below 128 kB: a larger block would come
// from the system, and go back to it, each time (see
// returnLargeBlocksToSystem). The first is small: a model of thousands of
// sub-models holds all their lines at once, and many hold a few lines.
constexpr uint32_t kFirstChunk = 2;
constexpr uint32_t kLargestChunk = 2047;

}  // namespace

LineRecord* LineList::at(size_t i) const
{
    for (Chunk* chunk = first_; chunk; chunk = chunk->next) {
        if (i < chunk->capacity)
            return &chunk->lines()[i];
        i -= chunk->capacity;
    }
    return nullptr;
}

void LineList::push_back(const LineRecord& record)
{
    static_assert(sizeof(Chunk) % alignof(LineRecord) == 0);
    if (size_ == UINT32_MAX)
        throw std::bad_alloc();
    if (!last_ || used_ == last_->capacity) {
        uint32_t capacity = last_ ? std::min(2 * last_->capacity, kLargestChunk) : kFirstChunk;
        auto* chunk = static_cast<Chunk*>(::operator new(sizeof(Chunk) + capacity * sizeof(LineRecord)));
        chunk->next = nullptr;
        chunk->capacity = capacity;
        (last_ ? last_->next : first_) = chunk;
        last_ = chunk;
        used_ = 0;
    }
    new (&last_->lines()[used_]) LineRecord(record);
    ++used_;
    ++size_;
}

void LineList::freeChunks()
{
    for (Chunk* chunk = first_; chunk;)
        ::operator delete(std::exchange(chunk, chunk->next));
    first_ = last_ = nullptr;
    size_ = 0;
    used_ = 0;
}

bool appendLine(PartEntry& entry, const LineRecord& record, std::string_view text)
{
    try {
        if (record.type != 0) {
            entry.lines.push_back(record);
            return true;
        }
        entry.notesToAdd().comments.emplace_back(text);
    } catch (const std::bad_alloc&) {
        return false;
    }
    try {
        LineRecord comment = record;
        comment.comment = uint32_t(entry.notes->comments.size() - 1);
        entry.lines.push_back(comment);
    } catch (const std::bad_alloc&) {
        entry.notes->comments.pop_back();
        return false;
    }
    return true;
}

void releaseLines(PartEntry& entry)
{
    entry.lines.clear();
    entry.notes.reset();
}

template <class Table>
auto* PartTable::lookUp(Table& table, std::string_view name, uint32_t hash)
{
    const uint32_t found = table.indexed(name, hash);
    if (found != NameIndex::kNone)
        return &table.slot(int32_t(found));
    if (!table.modelSection_.empty() && name == table.modelSection_)
        return &table.model();
    return decltype(&table.model())(nullptr);
}

const PartEntry* PartTable::find(std::string_view name, uint32_t hash) const
{
    return lookUp(*this, name, hash);
}

PartEntry* PartTable::findOrAdd(std::string_view name, uint32_t hash, const Diagnostics& diagnostics)
{
    if (name.size() > kLongestName) {
        diagnostics.printMessageFormatted("Name too long '%.*s'.", int(name.size()), name.data());
        return nullptr;
    }
    if (PartEntry* known = lookUp(*this, name, hash))
        return known;
    int32_t number;
    if (!freeSlots_.empty()) {
        number = *freeSlots_.begin();
        freeSlots_.erase(freeSlots_.begin());
    } else {
        try {
            slots_.emplace_back();
        } catch (const std::bad_alloc&) {
            diagnostics.printOutOfMemory("for more parts");
            return nullptr;
        }
        number = slotCount() - 1;
    }
    if (!startEntry(slot(number), name, number)) {
        diagnostics.printOutOfMemory("for new part name");
        slot(number) = PartEntry();
        freeSlots_.insert(number);
        return nullptr;
    }
    try {
        registered_.push_back(number);
    } catch (const std::bad_alloc&) {
        diagnostics.printOutOfMemory("for more parts");
        slot(number) = PartEntry();
        freeSlots_.insert(number);
        return nullptr;
    }
    // lookUp found no slot that holds the name.
    index_.add(hash, uint32_t(number));
    return &slot(number);
}

bool PartTable::setModelName(std::string_view name)
{
    if (slots_.empty())
        slots_.emplace_back();
    PartEntry& model = slot(0);
    if (!model.name.empty())
        unindex(0);
    freeSlots_.erase(0);
    releaseLines(model);
    modelSection_.clear();
    try {
        model.name = name;
        index(0, nameHash(model.name));
    } catch (const std::bad_alloc&) {
        model = PartEntry();
        freeSlots_.insert(0);
        return false;
    }
    return true;
}

void PartTable::nameModelSection(std::string_view name)
{
    try {
        modelSection_ = name;
    } catch (const std::bad_alloc&) {
        // The section is then found as a file of its name, if there is one.
    }
}

void PartTable::releaseModelFiles()
{
    // A slot that held a library file at the last release still does: such a
    // file is never read again.
    std::sort(registered_.begin(), registered_.end());
    registered_.erase(std::unique(registered_.begin(), registered_.end()), registered_.end());
    auto releaseModelFile = [this](int32_t i) {
        const PartEntry& entry = slot(i);
        if (!entry.name.empty() && !entry.fromParts && !entry.fromPrimitives)
            release(i);
    };
    if (!slots_.empty())
        releaseModelFile(0);
    for (int32_t i : registered_)
        if (i != 0)
            releaseModelFile(i);
    std::vector<int32_t>().swap(registered_);
    outlines_.clear();  // only model files keep one
}

uint32_t PartTable::indexed(std::string_view name, uint32_t hash) const
{
    return index_.find(name, hash, [this](uint32_t k) -> std::string_view { return slot(int32_t(k)).name; });
}

void PartTable::index(int32_t number, uint32_t hash)
{
    const std::string& name = slot(number).name;
    const uint32_t holder = indexed(name, hash);
    if (holder != NameIndex::kNone) {
        if (int32_t(holder) < number)
            return;
        // Only the model's slot 0 shares a name with another slot, and takes its lookups.
        shadowed_ = int32_t(holder);
        index_.remove(hash, holder);
    }
    index_.add(hash, uint32_t(number));
}

void PartTable::unindex(int32_t number)
{
    const std::string& name = slot(number).name;
    const uint32_t hash = nameHash(name);
    if (indexed(name, hash) != uint32_t(number)) {
        if (number == shadowed_)
            shadowed_ = -1;
        return;
    }
    index_.remove(hash, uint32_t(number));
    // The slot whose name the model's slot took takes it back.
    if (number == 0 && shadowed_ > 0 && slot(shadowed_).name == name)
        index_.add(hash, uint32_t(shadowed_));
    if (number == 0)
        shadowed_ = -1;
}

void PartTable::release(int32_t number)
{
    unindex(number);
    slot(number) = PartEntry();
    freeSlots_.insert(number);
}
