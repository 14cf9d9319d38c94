#include "support/scene_bench.h"

#include <stdexcept>

namespace test {

SceneBench::SceneBench()
    : writer{scene.file(), "test.pov", messages.file(), console.file(), settings, palette, usedColors, nullptr, 0,
             {}, {}, {}, 0}
{
    diagnostics.out = console.file();
}

void SceneBench::useLgeo(LgeoTables tables)
{
    lgeo = std::move(tables);
    writer.lgeo = &lgeo;
}

PartEntry& SceneBench::part(std::string_view name)
{
    PartEntry* found = parts.findOrAdd(name, diagnostics);
    if (!found)
        throw std::runtime_error("the part table refused " + std::string(name));
    return *found;
}

}  // namespace test
