// The vector and matrix helpers that are not small enough to inline: lengths,
// directions, the matrix product, the look-at view and the model placement.
#include "render/math.hpp"
#include "core/stable_math.hpp"

#include <cmath>

// Implements the vector lengths, directions and column-major matrices that place models and the
// camera. modelMatrix chains elementary rotations through mul, and lookAt builds its axes from
// normalize and cross. Mat4 starts as the identity, so the builders write just the entries that
// differ from it.
float length(Vec3 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

float lengthXZ(Vec3 v)
{
    return std::sqrt(v.x * v.x + v.z * v.z);
}

Vec3 normalize(Vec3 v)
{
    const float len = length(v);
    if (len <= 1e-6f)
        return Vec3{};
    return {v.x / len, v.y / len, v.z / len};
}

Vec3 dirFromYaw(float yaw)
{
    return {std::sin(yaw), 0.0f, std::cos(yaw)};
}

float yawOf(Vec3 v)
{
    return stableAtan2(v.x, v.z);
}

Mat4 mul(const Mat4& a, const Mat4& b)
{
    // The product goes into a matrix of its own, so a caller may assign it back to an operand, as
    // modelMatrix does.
    Mat4 result;
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[4 * k + r] * b[4 * c + k];
            result[4 * c + r] = sum;
        }
    }
    return result;
}

Mat4 lookAt(Vec3 eye, Vec3 target, Vec3 up)
{
    const Vec3 f = normalize(target - eye);
    // The view direction must not be zero or parallel to up, or normalize returns zero here and
    // two rows of the view vanish.
    const Vec3 s = normalize(cross(f, up));
    // s and f are perpendicular unit vectors, so u already has length 1.
    const Vec3 u = cross(s, f);

    // Rows s, u, -f with the eye moved to the origin; stored column-major.
    Mat4 view;
    view[0] = s.x;
    view[4] = s.y;
    view[8] = s.z;
    view[12] = -dot(s, eye);
    view[1] = u.x;
    view[5] = u.y;
    view[9] = u.z;
    view[13] = -dot(u, eye);
    view[2] = -f.x;
    view[6] = -f.y;
    view[10] = -f.z;
    // The sign is positive because this row holds -f, and the two minus signs cancel.
    view[14] = dot(f, eye);
    view[3] = 0.0f;
    view[7] = 0.0f;
    view[11] = 0.0f;
    view[15] = 1.0f;
    return view;
}

namespace
{
Mat4 rotationY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Mat4 r;
    // A quarter turn makes r[8] 1 and r[10] 0, which sends +z to +x.
    r[0] = c;
    r[2] = -s;
    r[8] = s;
    r[10] = c;
    return r;
}

Mat4 rotationX(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Mat4 r;
    r[5] = c;
    r[6] = s;
    r[9] = -s;
    r[10] = c;
    return r;
}

Mat4 rotationZ(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Mat4 r;
    r[0] = c;
    r[1] = s;
    r[4] = -s;
    r[5] = c;
    return r;
}
}

Mat4 modelMatrix(Vec3 position, Vec3 scale, float yaw, float pitch, float roll)
{
    Mat4 model;
    model[12] = position.x;
    model[13] = position.y;
    model[14] = position.z;

    // Most parts have no rotation at all; a zero angle is skipped.
    if (yaw != 0.0f)
        model = mul(model, rotationY(yaw));
    if (pitch != 0.0f)
        model = mul(model, rotationX(pitch));
    if (roll != 0.0f)
        model = mul(model, rotationZ(roll));

    // Scaling is multiplied in last so that it reaches a point first, along the part's own axes;
    // done after the rotations it would shear a turned part.
    Mat4 scaling;
    scaling[0] = scale.x;
    scaling[5] = scale.y;
    scaling[10] = scale.z;
    return mul(model, scaling);
}

Vec3 transformPoint(const Mat4& m, Vec3 p)
{
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}
