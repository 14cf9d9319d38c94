// The walk of a conversion: primitives settled by their exact solids, every
// file declared once it and its sub-files are complete.
#pragma once

#include "ldraw/resolution.h"

struct MemoryStats;
struct SceneWriter;

// Below a part that LGEO replaces nothing is declared: the part's own
// declaration draws it.
class SceneWalk : public WalkClient {
public:
    SceneWalk(SceneWriter& writer, MemoryStats& memory) : writer_(writer), memory_(memory) {}

    StandIn standIn(const PartEntry& entry) override;
    bool measures() const override { return true; }
    ModelExtent* extent() override;
    bool fileComplete(PartEntry& entry) override;
    void fileUnread(PartEntry& entry, UnreadReason reason) override;

private:
    SceneWriter& writer_;
    MemoryStats& memory_;
    const PartEntry* lgeoPart_ = nullptr;  // the part LGEO replaces, while its sub-files are resolved
};
