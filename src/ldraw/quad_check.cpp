#include "ldraw/quad_check.h"

#include <cmath>
#include <cstdio>

#include "base/vector.h"
#include "ldraw/line_check.h"
#include "ldraw/part_table.h"

void reorderQuad(LineRecord& line, int i0, int i1, int i2, int i3)
{
    const LineGeometry old = line.m;
    line.m.row[0] = old.row[i0];
    line.m.row[1] = old.row[i1];
    line.m.row[2] = old.row[i2];
    line.m.row[3] = old.row[i3];
}

// (a x b) . (c x d), each product stored as a float.
static float crossDot(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d)
{
    Vec3 ab, cd;
    cross(ab, a, b);
    cross(cd, c, d);
    return float(dot(ab, cd));
}

// The quadrilateral is drawn as the triangles 012 and 230; when they face
// opposite ways the outline crosses itself or is concave at 1 or 3, and
// another order of the same vertices is taken.
static void checkVertexOrder(const LineChecks& checks, LineRecord& line)
{
    const Vec3* p = line.m.row;
    Vec3 e01, e02, e03, e12, e13, e23;
    subtract(e01, p[1], p[0]);
    subtract(e02, p[2], p[0]);
    subtract(e03, p[3], p[0]);
    subtract(e12, p[2], p[1]);
    subtract(e13, p[3], p[1]);
    subtract(e23, p[3], p[2]);
    float s1 = crossDot(e01, e02, e02, e03);
    if (s1 > 0)
        return;
    float s2 = crossDot(e12, e01, e01, e13);
    float s3 = -crossDot(e02, e12, e12, e23);
    if (s2 > 0 && s3 <= 0) {
        checks.report(1, ReportKind::Warning, "Bad vertex sequence, 0312 used");
        reorderQuad(line, 0, 3, 1, 2);
    } else if (s2 <= 0 && s3 > 0) {
        checks.report(1, ReportKind::Warning, "Bad vertex sequence, 0132 used");
        reorderQuad(line, 0, 1, 3, 2);
    } else {
        reorderQuad(line, 1, 2, 3, 0);
    }
}

// Six times the volume of the tetrahedron of the four vertices.
static float quadDeterminant(const LineRecord& line)
{
    const Vec3* p = line.m.row;
    Transform scratch;
    for (int i = 0; i < 3; ++i)
        subtract(scratch.row[i], p[i], p[3]);
    return float(std::fabs(determinant3(scratch)));
}

static void listQuadFigures(Reports& reports, double dt, const double figures[4])
{
    reports.keepFormatted("%15.11f %12.8f %12.8f %12.8f %12.8f \"%s\" Line %3u: %.*s", dt, figures[0], figures[1],
                          figures[2], figures[3], reports.fileName.c_str(), unsigned(reports.lineNumber),
                          int(reports.line.size()), reports.line.data());
}

// dt / ti is the distance of the vertex opposite to i from the plane of
// vertex i and its two neighbours, whose doubled area is ti.
static void checkPlaneDistances(const LineChecks& checks, const LineRecord& line)
{
    const Vec3* p = line.m.row;
    float dt = quadDeterminant(line);
    Vec3 g[4];
    for (int i = 0; i < 4; ++i)
        subtract(g[i], p[i], p[(i + 1) % 4]);
    float t[4];
    for (int i = 0; i < 4; ++i) {
        Vec3 normal;
        cross(normal, g[i], g[(i + 3) % 4]);
        t[i] = float(length(normal));
    }
    if (checks.limits.listQuadDistances && dt != 0.0f) {
        const double areas[4] = {t[0], t[1], t[2], t[3]};
        listQuadFigures(checks.reports, dt, areas);
        if (t[0] != 0 && t[1] != 0 && t[2] != 0 && t[3] != 0) {
            const double distances[4] = {double(dt) / t[0], double(dt) / t[1], double(dt) / t[2], double(dt) / t[3]};
            listQuadFigures(checks.reports, dt, distances);
        }
        checks.reports.keep(ReportKind::Plain, {});
    }
    if (checks.limits.distanceLimit > 0) {
        double mx = 0.0;
        for (float ti : t)
            if (ti != 0 && double(dt) / ti > mx)
                mx = double(dt) / ti;
        if (mx > checks.limits.distanceLimit)
            checks.reportFormatted(2, ReportKind::Warning, "Vertices not coplanar (%g)", mx);
    }
}

void checkQuadShape(const LineChecks& checks, LineRecord& line)
{
    const QuadLimits& limits = checks.limits;
    checkVertexOrder(checks, line);
    if (limits.determinantLimit > 0) {
        float dt = quadDeterminant(line);
        if (dt > limits.determinantLimit)
            checks.reportFormatted(2, ReportKind::Warning, "Vertices not coplanar (%g)", double(dt));
    }
    if (limits.listQuadDistances || limits.distanceLimit > 0)
        checkPlaneDistances(checks, line);
}
