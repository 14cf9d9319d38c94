/*
 * Grows the light list ten places at a time and appends a default light, turning failed allocation
 * into a message and null.
 */
#include "ldraw/light_list.h"

#include <new>


LightSource* addLight(LightList& list, FILE* console)
{
    try {
        if (list.lights.size() == list.lights.capacity())
            list.lights.reserve(list.lights.capacity() + 10);
        list.lights.emplace_back();
    } catch (const std::bad_alloc&) {
        std::fputs("Out of memory for more lights\n", console);
        return nullptr;
    }
    return &list.lights.back();
}
