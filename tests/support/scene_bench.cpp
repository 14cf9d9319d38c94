/*
 * Gives a test a scene writer whose scene lands in an anonymous memory file and comes back as a
 * string. Reading with text() leaves the content in place, while take() also empties the file for
 * the next step.
 */
#include "support/scene_bench.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace test {

MemoryScene::MemoryScene() : fd_(memfd_create("scene", 0)), output_(fd_)
{
    if (fd_ < 0)
        throw std::runtime_error("memfd_create failed");
}

MemoryScene::~MemoryScene()
{
    close(fd_);
}

std::string MemoryScene::text()
{
    // Output still buffered is missing from the size fstat reports.
    output_.flush();
    struct stat st;
    if (fstat(fd_, &st) != 0)
        throw std::runtime_error("fstat failed");
    std::string content(size_t(st.st_size), '\0');
    // pread leaves the file offset alone, so later writes carry on where they stopped.
    if (pread(fd_, content.data(), content.size(), 0) != ssize_t(content.size()))
        throw std::runtime_error("pread failed");
    return content;
}

std::string MemoryScene::take()
{
    std::string content = text();
    // ftruncate does not move the offset; writing on from the old one would put zero bytes in
    // front.
    if (ftruncate(fd_, 0) != 0 || !output_.moveTo(0))
        throw std::runtime_error("emptying the scene failed");
    return content;
}

SceneBench::SceneBench()
    : writer{scene.output(), "test.pov", messages.file(), console.file(), settings, palette, usedColors, nullptr, 0,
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
