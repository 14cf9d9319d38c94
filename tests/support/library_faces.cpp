/*
 * Indexes the P and PARTS folders of an LDraw library by normalized name, then flattens a file
 * into its triangles and quadrilaterals. The walk goes down through type 1 lines, multiplying
 * placements on the way, so that each face is transformed once, straight into the coordinates of
 * the file asked for. Colours are read only to step over them, and lines of other types add
 * nothing.
 */
#include "support/library_faces.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace test {

namespace {

// Index keys and looked-up names both pass through here, so that they meet whatever their case or
// slashes: "48/4-4CYLI.DAT" becomes "48\4-4cyli.dat".
std::string lowered(std::string text)
{
    for (char& c : text) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
        if (c == '/')
            c = '\\';
    }
    return text;
}

// folder must be given in lower case, as it is compared with a lowered name. When two files differ
// only in case, emplace keeps the one met first.
void addFolder(const fs::path& root, const char* folder, std::map<std::string, std::string>& names)
{
    for (const fs::directory_entry& top : fs::directory_iterator(root)) {
        if (!top.is_directory() || lowered(top.path().filename().string()) != folder)
            continue;
        for (const fs::directory_entry& file : fs::recursive_directory_iterator(top.path()))
            if (file.is_regular_file())
                names.emplace(lowered(fs::relative(file.path(), top.path()).string()), file.path().string());
    }
}

Vec3 placed(const Transform& t, const Vec3& p)
{
    // With w at 1 the translation, held in the w of each row, is added to the point.
    Vec4 point;
    point.x = p.x, point.y = p.y, point.z = p.z, point.w = 1;
    Vec4 result;
    transformPoint(result, t, point);
    return {result.x, result.y, result.z};
}

// The result applies b first and then a, so the outer placement belongs on the left. Sums run in
// double and are rounded to float once per component.
Transform product(const Transform& a, const Transform& b)
{
    Transform t;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += double(component(a.row[i], k)) * component(b.row[k], j);
            setComponent(t.row[i], j, float(sum));
        }
    return t;
}

}  // namespace

LibraryFiles::LibraryFiles(const std::string& root)
{
    addFolder(root, "p", primitives_);
    addFolder(root, "parts", parts_);
}

std::string LibraryFiles::pathOf(std::string name) const
{
    name = lowered(name);
    for (const auto* folder : {&primitives_, &parts_}) {
        auto found = folder->find(name);
        if (found != folder->end())
            return found->second;
    }
    return std::string();
}

std::vector<std::string> LibraryFiles::primitiveNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, path] : primitives_)
        if (name.ends_with(".dat"))
            names.push_back(name);
    return names;
}

std::vector<LibraryFace> LibraryFiles::facesOf(const std::string& name) const
{
    std::vector<LibraryFace> faces;
    Transform identity;
    for (int i = 0; i < 4; ++i)
        setComponent(identity.row[i], i, 1);
    collect(name, identity, 0, faces);
    return faces;
}

void LibraryFiles::collect(const std::string& name, const Transform& placement, int depth,
                           std::vector<LibraryFace>& faces) const
{
    std::string path = pathOf(name);
    // An unknown name adds no faces. The depth limit ends the recursion when files place each
    // other in a circle.
    if (path.empty() || depth > 20)
        return;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        int type = -1, color = 0;
        // Blank lines and comments such as "0 Brick" fail here, having no number as their second
        // field.
        if (!(words >> type >> color))
            continue;
        if (type == 1) {
            Transform t;
            float x, y, z, m[9];
            if (!(words >> x >> y >> z))
                continue;
            for (float& v : m)
                words >> v;
            // The name is the whole rest of the line, as it may contain spaces. Trailing white
            // space goes, including the carriage return of a CRLF file, which would make the
            // lookup miss.
            std::string child;
            std::getline(words >> std::ws, child);
            while (!child.empty() && std::isspace(static_cast<unsigned char>(child.back())))
                child.pop_back();
            // The line gives the position before the nine matrix values, while each row here wants
            // its translation last.
            t.row[0] = {{m[0], m[1], m[2]}, x};
            t.row[1] = {{m[3], m[4], m[5]}, y};
            t.row[2] = {{m[6], m[7], m[8]}, z};
            t.row[3] = {{0, 0, 0}, 1};
            collect(child, product(placement, t), depth + 1, faces);
        } else if (type == 3 || type == 4) {
            LibraryFace face;
            for (int k = 0; k < type; ++k) {
                Vec3 p;
                words >> p.x >> p.y >> p.z;
                face.corners.push_back(placed(placement, p));
            }
            // A line with too few coordinates has left the stream failed, and its face is dropped.
            if (words)
                faces.push_back(face);
        }
    }
}

}  // namespace test
