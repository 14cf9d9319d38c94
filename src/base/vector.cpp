/*
 * Works on vectors one component at a time, each result component depending only on the same
 * component of the operands in the copying, scaling and blending functions, so there dst may also
 * be an operand. A Vec4 passed as a Vec3 keeps its w.
 */
#include "base/vector.h"

#include <cmath>
#include <initializer_list>

float component(const Vec4& v, int i)
{
    switch (i) {
    case 0: return v.x;
    case 1: return v.y;
    case 2: return v.z;
    default: return v.w;
    }
}

void setComponent(Vec4& v, int i, float value)
{
    switch (i) {
    case 0: v.x = value; break;
    case 1: v.y = value; break;
    case 2: v.z = value; break;
    default: v.w = value; break;
    }
}

// The argument's static type picks the overload: through a Vec3 reference, index 3 means z, even
// on a Vec4.
void setComponent(Vec3& v, int i, float value)
{
    switch (i) {
    case 0: v.x = value; break;
    case 1: v.y = value; break;
    default: v.z = value; break;
    }
}

float component(const Vec3& v, int i)
{
    switch (i) {
    case 0: return v.x;
    case 1: return v.y;
    default: return v.z;
    }
}

void copyVec(Vec3& dst, const Vec3& src)
{
    dst.x = src.x;
    dst.y = src.y;
    dst.z = src.z;
}


double length(const Vec3& a)
{
    return std::sqrt(dot(a, a));
}

int normalize(Vec3& dst, const Vec3& src)
{
    double len = length(src);
    // Squares of floats cannot underflow in double, so only an all-zero src stops here; a NaN
    // length passes and returns 0.
    if (len == 0.0)
        return 1;
    double reciprocal = 1.0 / len;
    dst.x = float(src.x * reciprocal);
    dst.y = float(src.y * reciprocal);
    dst.z = float(src.z * reciprocal);
    return 0;
}

void midpoint(Vec3& dst, const Vec3& a, const Vec3& b)
{
    dst.x = float((double(a.x) + b.x) / 2.0);
    dst.y = float((double(a.y) + b.y) / 2.0);
    dst.z = float((double(a.z) + b.z) / 2.0);
}

void addScaled(Vec3& dst, const Vec3& a, double s, const Vec3& b)
{
    dst.x = float(a.x + b.x * s);
    dst.y = float(a.y + b.y * s);
    dst.z = float(a.z + b.z * s);
}



double determinant3(const Vec3& r0, const Vec3& r1, const Vec3& r2)
{
    double m00 = r0.x, m01 = r0.y, m02 = r0.z;
    double m10 = r1.x, m11 = r1.y, m12 = r1.z;
    double m20 = r2.x, m21 = r2.y, m22 = r2.z;
    // Expansion down the x column, the minus sign folded into the middle difference; rows (2 0 0),
    // (0 3 0), (0 0 4) give 12 * 2 = 24.
    return (m11 * m22 - m21 * m12) * m00 + (m21 * m02 - m01 * m22) * m10 + (m01 * m12 - m11 * m02) * m20;
}

// Angles are in degrees: 0, 0 gives +z, longitude 90 about -x, latitude 90 about +y.
void globeDirection(float latitude, float longitude, Vec3& dst)
{
    const double degree = 0.017453292519943295;
    double lat = latitude * degree;
    double lon = longitude * degree;
    dst.x = float(-std::sin(lon) * std::cos(lat));
    dst.y = float(std::sin(lat));
    dst.z = float(std::cos(lon) * std::cos(lat));
}
