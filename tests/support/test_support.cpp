/*
 * Supplies the tests with scratch folders, stdio files that read back as strings, exact geometry
 * checks, golden file comparison and the lookup of shared libraries and models. Temporary folders
 * and files belong to objects that clean up in their destructors. The shared folders are found
 * relative to the source directory, and an absent one gives an empty result rather than an error.
 */
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ldraw/part_table.h"

namespace test {

void expectBox(const BoundingBox& box, const Vec3& min, const Vec3& max)
{
    EXPECT_EQ(box.min.x, min.x);
    EXPECT_EQ(box.min.y, min.y);
    EXPECT_EQ(box.min.z, min.z);
    EXPECT_EQ(box.max.x, max.x);
    EXPECT_EQ(box.max.y, max.y);
    EXPECT_EQ(box.max.z, max.z);
}

Transform placementOf(const LineGeometry& m)
{
    // The fourth row of m holds the position, which becomes the last column here: a position of
    // (10, 20, 30) ends the rows with 10, 20, 30 and 1.
    return {{{m.row[0], m.row[3].x}, {m.row[1], m.row[3].y}, {m.row[2], m.row[3].z}, {{0, 0, 0}, 1}}};
}

Transform translation(float x, float y, float z)
{
    Transform t;
    t.row[0] = {{1, 0, 0}, x};
    t.row[1] = {{0, 1, 0}, y};
    t.row[2] = {{0, 0, 1}, z};
    t.row[3] = {{0, 0, 0}, 1};
    return t;
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quarn-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so pattern must be a writable string.
    char* made = mkdtemp(pattern.data());
    if (!made)
        throw std::runtime_error("mkdtemp failed");
    path_ = made;
}

TempDir::~TempDir()
{
    // Taking the error code keeps remove_all from throwing a filesystem error out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(const std::string& relative) const
{
    return path_ + "/" + relative;
}

std::string TempDir::write(const std::string& relative, const std::string& content) const
{
    std::string full = file(relative);
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    writeFile(full, content);
    return full;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void expectGolden(const std::string& text, const std::string& goldenPath)
{
    // Only the presence of the variable counts, not its value. The comparison below then reads
    // back what was just written.
    if (std::getenv("QUARN_UPDATE_GOLDEN"))
        writeFile(goldenPath, text);
    EXPECT_EQ(text, readFile(goldenPath)) << "differs from " << goldenPath;
}

void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives entries in no fixed order, so tests need them sorted.
    std::sort(names.begin(), names.end());
    return names;
}

MemoryFile::MemoryFile() : file_(std::tmpfile()) {}

MemoryFile::~MemoryFile()
{
    std::fclose(file_);
}

std::string MemoryFile::text()
{
    std::fflush(file_);
    // The position doubles as the size: sequential writes leave it at the end, and each call to
    // text() puts it back there.
    long end = std::ftell(file_);
    std::string content(size_t(end), '\0');
    std::rewind(file_);
    size_t got = std::fread(content.data(), 1, content.size(), file_);
    content.resize(got);
    // Back to the end, so that the next write appends; C also requires a positioning call between
    // reading and writing.
    std::fseek(file_, 0, SEEK_END);
    return content;
}

std::string MemoryFile::take()
{
    std::string content = text();
    // text() has already flushed the stream, so no buffered output can reappear in the emptied
    // file.
    if (ftruncate(fileno(file_), 0) != 0)
        throw std::runtime_error("ftruncate failed");
    std::rewind(file_);
    return content;
}

std::string sharedLdrawDir()
{
    std::string dir = std::string(QUARN_SOURCE_DIR) + "/../shared/ldraw";
    // The parts folder must be there too; a bare ldraw folder counts as no library.
    if (std::filesystem::is_directory(dir + "/parts"))
        return std::filesystem::canonical(dir).string();
    return std::string();
}

static std::string sharedFolder(const char* name)
{
    std::string dir = std::string(QUARN_SOURCE_DIR) + "/../shared/" + name;
    return std::filesystem::is_directory(dir) ? std::filesystem::canonical(dir).string() : std::string();
}

std::string sharedLgeoDir()
{
    return sharedFolder("lgeo");
}

std::string sharedOmrDir()
{
    return sharedFolder("omr");
}

bool isModelFile(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".dat" || extension == ".ldr" || extension == ".mpd";
}

bool isRedirection(const std::string& path)
{
    std::ifstream in(path);
    std::string first;
    // A file that cannot be opened leaves first empty and so counts as no redirection.
    std::getline(in, first);
    return first.starts_with("0 ~Moved to");
}

std::string testNameOf(const std::string& prefix, const std::string& text)
{
    std::string name = prefix;
    // With the prefix "m_", "car-1.ldr" becomes "m_car_1_ldr". Different texts can meet in one
    // name, as "a-b" and "a.b" do.
    for (char c : text)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}


std::vector<std::string> sharedModels()
{
    std::vector<std::string> models;
    std::string library = sharedLdrawDir();
    // Without the library the list stays empty, even if the omr folder exists.
    if (library.empty())
        return models;
    for (const std::string& folder : {library + "/models", sharedOmrDir()}) {
        std::error_code error;
        // With the error code, a folder that cannot be opened gives an empty loop instead of an
        // exception.
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.is_regular_file() && isModelFile(entry.path().string()))
                models.push_back(std::filesystem::canonical(entry.path()).string());
    }
    // Sorting the full paths makes the order the same on every run, whatever order the folders
    // list their entries in.
    std::sort(models.begin(), models.end());
    return models;
}

}  // namespace test
