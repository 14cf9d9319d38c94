// The faces a file of a real LDraw library covers, its sub-files placed,
// for tests that hold a shape against the library's own lines.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/vector.h"

namespace test {

struct LibraryFace {
    std::vector<Vec3> corners;  // 3 or 4
};

class LibraryFiles {
public:
    // The files under root's P and PARTS folders, whatever their case.
    explicit LibraryFiles(const std::string& root);

    // The path of a file as a library line names it ("48\4-4cyli.dat"), or
    // an empty text.
    std::string pathOf(std::string name) const;
    // The triangles and quadrilaterals of the file and of every file it
    // places, in its own coordinates; empty when it cannot be read.
    std::vector<LibraryFace> facesOf(const std::string& name) const;
    // The names of the files of P and its folders, as lines name them.
    std::vector<std::string> primitiveNames() const;

private:
    void collect(const std::string& name, const Transform& placement, int depth,
                 std::vector<LibraryFace>& faces) const;

    // Lower-case names ("48\4-4cyli.dat", "s\3001s01.dat") to paths, P first.
    std::map<std::string, std::string> primitives_;
    std::map<std::string, std::string> parts_;
};

}  // namespace test
