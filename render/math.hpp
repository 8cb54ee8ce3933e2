// Vectors and matrices of the 3D world. y is up, the ground is the x-z plane,
// yaw turns +z towards +x, and matrices are column-major exactly as
// glLoadMatrixf takes them. Pure code: no GL, no SFML.
#pragma once

#include <array>

struct Vec3
{
    float x = 0.0f;  // world units
    float y = 0.0f;  // world units, up
    float z = 0.0f;  // world units
};

// Sixteen floats, column-major: row r, column c sits at index 4c + r, so the
// translation of an affine matrix is at 12, 13, 14.
struct Mat4
{
    std::array<float, 16> m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& operator[](int i) { return m[static_cast<std::size_t>(i)]; }
    float operator[](int i) const { return m[static_cast<std::size_t>(i)]; }
    const float* data() const { return m.data(); }
};

inline Vec3 makeVec3(float x, float y, float z)
{
    return Vec3{x, y, z};
}

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(float s, Vec3 a) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
inline Vec3& operator+=(Vec3& a, Vec3 b) { a = a + b; return a; }
inline Vec3& operator-=(Vec3& a, Vec3 b) { a = a - b; return a; }
inline Vec3& operator*=(Vec3& a, float s) { a = a * s; return a; }
inline bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

inline float dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Vec3 cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float length(Vec3 v);
// The horizontal length; y is ignored.
float lengthXZ(Vec3 v);
// v over its length, or the zero vector when the length is 1e-6 or less.
Vec3 normalize(Vec3 v);
// The facing of a yaw: (sin yaw, 0, cos yaw).
Vec3 dirFromYaw(float yaw);
// The yaw of a direction (stableAtan2 of x and z), the inverse of dirFromYaw.
float yawOf(Vec3 v);

// The product a * b: a point goes through b first, then a.
Mat4 mul(const Mat4& a, const Mat4& b);
// The viewing matrix of the classic GLU look-at.
Mat4 lookAt(Vec3 eye, Vec3 target, Vec3 up);
// T(position) * Ry(yaw) * Rx(pitch) * Rz(roll) * S(scale): scale, roll about z,
// pitch about x (positive tips +z down), yaw about y, then move.
Mat4 modelMatrix(Vec3 position, Vec3 scale, float yaw, float pitch, float roll);
// The point p transformed by the affine matrix m (w = 1).
Vec3 transformPoint(const Mat4& m, Vec3 p);
