#include "ldraw/light_list.h"

#include <new>

#include "ldraw/diagnostics.h"

LightSource* addLight(LightList& list)
{
    try {
        if (list.lights.size() == list.lights.capacity())
            list.lights.reserve(list.lights.capacity() + 10);
        list.lights.emplace_back();
    } catch (const std::bad_alloc&) {
        printMessage("Out of memory for more lights");
        return nullptr;
    }
    return &list.lights.back();
}
