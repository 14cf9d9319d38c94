// Points, placements and boxes. Components are stored as float; every
// operation computes in double and rounds only when it stores a component.
#pragma once

#include <algorithm>
#include <cmath>

struct Vec3 {
    float x = 0, y = 0, z = 0;

    bool operator==(const Vec3&) const = default;
};

// A Vec3 followed by w, so that every Vec3 operation applies to a Vec4 in place.
struct Vec4 : Vec3 {
    float w = 0;
};

// Rows (a b c x), (d e f y), (g h i z), (0 0 0 1) for a placement; for the
// vertices of a line, row k is vertex k.
struct Transform {
    Vec4 row[4];
};

struct BoundingBox {
    Vec3 min;
    Vec3 max;
};

// Component i (0 = x, 1 = y, 2 = z, 3 = w) of a row.
float component(const Vec4& v, int i);
void setComponent(Vec4& v, int i, float value);
// Component i (0 = x, 1 = y, 2 = z) of a point.
void setComponent(Vec3& v, int i, float value);
float component(const Vec3& v, int i);

void copyVec(Vec3& dst, const Vec3& src);
// Inline, as the checks of every line of a library use them.
inline double dot(const Vec3& a, const Vec3& b)
{
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}
double length(const Vec3& a);
// 1 and dst untouched when src has length 0.0, else 0.
int normalize(Vec3& dst, const Vec3& src);
void midpoint(Vec3& dst, const Vec3& a, const Vec3& b);
void addScaled(Vec3& dst, const Vec3& a, double s, const Vec3& b);
inline void subtract(Vec3& dst, const Vec3& a, const Vec3& b)
{
    dst.x = float(double(a.x) - b.x);
    dst.y = float(double(a.y) - b.y);
    dst.z = float(double(a.z) - b.z);
}
// dst must not be an operand.
inline void cross(Vec3& dst, const Vec3& a, const Vec3& b)
{
    dst.x = float(double(a.y) * b.z - double(a.z) * b.y);
    dst.y = float(double(a.z) * b.x - double(a.x) * b.z);
    dst.z = float(double(a.x) * b.y - double(a.y) * b.x);
}
// Of the placement's rows (a b c), (d e f), (g h i).
double determinant3(const Vec3& r0, const Vec3& r1, const Vec3& r2);
inline double determinant3(const Transform& t)
{
    return determinant3(t.row[0], t.row[1], t.row[2]);
}
// dst must not be p. Inline, as a model's box transforms eight corners a placement.
inline void transformPoint(Vec4& dst, const Transform& t, const Vec4& p)
{
    const auto product = [&p](const Vec4& row) {
        double sum = 0;
        sum += double(row.x) * p.x;
        sum += double(row.y) * p.y;
        sum += double(row.z) * p.z;
        sum += double(row.w) * p.w;
        return float(sum);
    };
    dst.x = product(t.row[0]);
    dst.y = product(t.row[1]);
    dst.z = product(t.row[2]);
    dst.w = product(t.row[3]);
}
void globeDirection(float latitude, float longitude, Vec3& dst);
// A NaN extends nothing, and of equal bounds the first stays. Inline, as a
// model's box takes two corners of every part it places.
inline void extendBox(const Vec3& p, BoundingBox& box)
{
    box.min.x = std::min(box.min.x, p.x);
    box.max.x = std::max(box.max.x, p.x);
    box.min.y = std::min(box.min.y, p.y);
    box.max.y = std::max(box.max.y, p.y);
    box.min.z = std::min(box.min.z, p.z);
    box.max.z = std::max(box.max.z, p.z);
}
// No component is an infinity or a NaN.
inline bool isFinite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool isFinite(const BoundingBox& box)
{
    return isFinite(box.min) && isFinite(box.max);
}
