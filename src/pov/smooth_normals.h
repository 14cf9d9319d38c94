// The normals that faces share where the library marks them as one smooth
// surface: a conditional line along the edge where they meet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/vector.h"

struct PartEntry;

class SmoothNormals {
public:
    // The normals at the corners of entry's faces. A file without conditional
    // lines, and one whose normals would not fit in memory, has none: its
    // faces stay flat.
    explicit SmoothNormals(const PartEntry& entry);

    // The normals at the corners of the face-th face (triangle or
    // quadrilateral) of the file, in the order of its vertices; null when the
    // face is flat.
    const Vec3* cornerNormals(size_t face) const
    {
        if (face >= first_.size() || first_[face] == kFlat)
            return nullptr;
        return &normals_[first_[face]];
    }

private:
    static constexpr uint32_t kFlat = UINT32_MAX;

    // Per face, where its corners' normals start in normals_, or kFlat.
    std::vector<uint32_t> first_;
    std::vector<Vec3> normals_;
};
