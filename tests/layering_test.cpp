// The folders of src/ are layers that only look down: a file includes
// headers of its own layer and of the layers below it, and no two folders
// include each other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// From the top down; pov and lgeo stand side by side.
const std::map<std::string, int> layerOf = {
    {"driver", 4}, {"pov", 3}, {"lgeo", 3}, {"ldraw", 2}, {"base", 1}, {"platform", 0},
};

// One quoted include found in the sources, with what a failure message needs to point at it.
struct Include {
    std::string file;  // relative to src/
    int line;
    std::string from;  // folder of the file
    std::string to;    // folder of the header
};

std::string folderOf(const std::string& relative)
{
    size_t slash = relative.find('/');
    // "pov/scene.h" gives "pov". A path without a slash gives an empty name, which is in no layer
    // and so fails the test.
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

std::vector<Include> projectIncludes(const fs::path& src)
{
    std::vector<Include> includes;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file())
            continue;
        // The generic form has forward slashes on every platform, which folderOf relies on.
        std::string relative = fs::relative(entry.path(), src).generic_string();
        std::ifstream in(entry.path());
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            size_t start = text.find_first_not_of(" \t");
            // Blanks before the directive are allowed; 8 is the length of "#include".
            if (start == std::string::npos || text.compare(start, 8, "#include") != 0)
                continue;
            size_t open = text.find('"', start);
            // Without an opening quote, as in an include with angle brackets, npos is handed on to
            // close and the line is skipped.
            size_t close = open == std::string::npos ? open : text.find('"', open + 1);
            if (close == std::string::npos)
                continue;
            std::string header = text.substr(open + 1, close - open - 1);
            includes.push_back({relative, line, folderOf(relative), folderOf(header)});
        }
    }
    return includes;
}

TEST(Layering, IncludesOnlyLookDown)
{
    const fs::path src = fs::path(QUARN_SOURCE_DIR) / "src";
    std::vector<Include> includes = projectIncludes(src);
    // With no includes found, every check below would pass without having looked at anything.
    ASSERT_FALSE(includes.empty());

    std::set<std::pair<std::string, std::string>> folderPairs;
    for (const Include& include : includes) {
        auto from = layerOf.find(include.from);
        auto to = layerOf.find(include.to);
        // A folder that is new under src/ has to be given a layer in layerOf before its includes
        // pass.
        if (from == layerOf.end() || to == layerOf.end()) {
            ADD_FAILURE() << "src/" << include.file << ":" << include.line << " includes from a folder of no layer: "
                          << include.to;
            continue;
        }
        // A higher number is a higher layer: driver (4) may include base (1), but not the other
        // way round. Equal numbers pass here, which covers a folder's own headers and also pov
        // with lgeo.
        if (to->second > from->second)
            ADD_FAILURE() << "src/" << include.file << ":" << include.line << " includes upward, " << include.from
                          << " -> " << include.to;
        if (include.from != include.to)
            folderPairs.insert({include.from, include.to});
    }
    // This is what keeps pov and lgeo, both on layer 3, from including each other. The set holds
    // each pair once, and from < to reports a mutual pair once instead of twice.
    for (const auto& [from, to] : folderPairs)
        if (from < to && folderPairs.count({to, from}))
            ADD_FAILURE() << "src/" << from << " and src/" << to << " include each other";
}

}  // namespace
