/*
 * Decides for each file of a conversion whether it is read, stands in as an exact solid or is left
 * out, and has completed files declared. standIn notes a part that LGEO replaces in lgeoPart_;
 * until fileComplete or fileUnread is given that same entry, no other file is declared.
 */
#include "driver/scene_walk.h"

#include <string_view>

#include "driver/memory_stats.h"
#include "ldraw/part_table.h"
#include "lgeo/lgeo_tables.h"
#include "pov/camera.h"
#include "pov/part_objects.h"
#include "pov/primitives.h"
#include "pov/scene_writer.h"

namespace {

// Files that add nothing to a scene and are not worth reading.
constexpr std::string_view neverReadNames[] = {
    "1-4edge.dat", "1-8edge.dat", "2-4edge.dat",  "3-4edge.dat",  "3-8edge.dat",
    "4-4edge.dat", "axlehol2.dat", "axlehol3.dat", "studline.dat",
};

bool isNeverRead(const std::string& name)
{
    for (std::string_view neverRead : neverReadNames)
        if (name == neverRead)
            return true;
    return false;
}

}  // namespace

StandIn SceneWalk::standIn(const PartEntry& entry)
{
    if (isNeverRead(entry.name))
        return {StandIn::Nothing, {}};
    StandIn standIn;
    if (writer_.settings.substitutePrimitives) {
        if (isAdapterRing(entry.name.c_str()))
            return {StandIn::Nothing, {}};
        if (std::optional<PrimitiveEquivalent> equivalent = findPrimitive(entry.name.c_str()))
            standIn = {StandIn::Equivalent, equivalent->box};
    }
    // The outermost LGEO part keeps the mark: were an element below it to take over, declaring
    // would resume before the outer part ends.
    if (writer_.lgeo && !lgeoPart_ && findLgeoElement(*writer_.lgeo, entry.name))
        lgeoPart_ = &entry;
    return standIn;
}

// Whether the camera is fitted or not, so that the model's box is measured alike.
ModelExtent* SceneWalk::extent()
{
    return &writer_.camera.extent;
}

bool SceneWalk::fileComplete(PartEntry& entry)
{
    sampleMemoryFromTimeToTime(memory_);
    // Cleared before the test below, so that the replaced part itself still gets its declaration.
    if (lgeoPart_ == &entry)
        lgeoPart_ = nullptr;
    if (!lgeoPart_)
        writePartDeclaration(writer_, entry);
    return entry.written;
}

void SceneWalk::fileUnread(PartEntry& entry, UnreadReason reason)
{
    if (reason == UnreadReason::OutOfMemory)
        sampleMemory(memory_);
    // A part that fails never reaches fileComplete; a mark left behind would hold back later
    // declarations.
    if (lgeoPart_ == &entry)
        lgeoPart_ = nullptr;
}
