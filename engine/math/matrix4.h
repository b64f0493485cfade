// 4x4 single-precision transform in the row-vector convention: a point p is
// transformed as (p.x, p.y, p.z, 1) x M, rows 0..2 are the axes, row 3 the
// translation, and A x B applies A first. Element (row r, column c) is
// m[4r + c]. Rotation angles are in degrees.
//
// Multiply, PreMultiply, the rotations and Invert work in static storage of
// their own: call them from the game's one thread only.
#pragma once

#include <cstdint>

#include "engine/math/vector4.h"

class Matrix4 {
public:
    float m[16];

    // The identity.
    Matrix4();
    Matrix4(const Matrix4& src);
    virtual ~Matrix4();

    Matrix4& operator=(const Matrix4& src);

    Matrix4& SetIdentity();

    // Elements 0..2 of row 0, 1 or 2; element 3 of the row untouched.
    void SetRow0(const Vector4& v) { m[0] = v.x; m[1] = v.y; m[2] = v.z; }
    void SetRow1(const Vector4& v) { m[4] = v.x; m[5] = v.y; m[6] = v.z; }
    void SetRow2(const Vector4& v) { m[8] = v.x; m[9] = v.y; m[10] = v.z; }

    // The x, y, z entries of a row, w = 1.
    Vector4 GetRow0() const { return Vector4(m[0], m[1], m[2]); }
    Vector4 GetRow1() const { return Vector4(m[4], m[5], m[6]); }
    Vector4 GetRow2() const { return Vector4(m[8], m[9], m[10]); }
    // (m[3], m[7], m[11]), w = 1.
    Vector4 GetColumn3() const { return Vector4(m[3], m[7], m[11]); }

    // m[12..14]; m[15] untouched.
    void SetTranslation(const Vector4& v) { m[12] = v.x; m[13] = v.y; m[14] = v.z; }
    Vector4& GetTranslation(Vector4& result) const;
    // m[12..14] = 0.
    Matrix4& ClearTranslation();

    // this = the transpose of src's upper-left 3x3, no translation, last
    // column (0, 0, 0, 1). src may be this.
    Matrix4& FromMatrix3(const Matrix4& src);

    // result = (p.x, p.y, p.z, 1) x M, all four components; p.w is ignored and
    // nothing is divided by w. result may be p.
    Vector4& TransformPoint(Vector4& result, const Vector4& p) const;

    // result = the lengths of rows 0, 1 and 2, w = 1.
    Vector4& GetAxisScales(Vector4& result) const;

    // Rows 0..2 each scaled to unit length (a zero row stays zero).
    void NormalizeAxes();

    // Each element = a + (b - a) x t.
    void Lerp(const Matrix4& a, const Matrix4& b, float t);

    // this = R x this: the rotation acts first, in the transform's own frame.
    void RotateX(float degrees);
    void RotateY(float degrees);
    void RotateZ(float degrees);
    // About a unit axis (not normalised here); about X it turns the opposite
    // way from RotateX.
    void RotateAxis(const Vector4& axis, float degrees);

    // this = this x R: the rotation acts last, in the outer frame.
    void PostRotateX(float degrees);
    void PostRotateY(float degrees);
    void PostRotateZ(float degrees);

    // result = m x this (m acts first); result may be this or m.
    Matrix4& Multiply(Matrix4& result, const Matrix4& m) const;
    // this = m x this.
    void PreMultiply(const Matrix4& m);

    // this = the inverse of src by Gauss-Jordan elimination with partial
    // pivoting; src may be this. An exactly zero pivot leaves this unchanged
    // and returns false; there is no tolerance, so a nearly singular matrix
    // inverts to very large values.
    bool Invert(const Matrix4& src);

    // Normalises direction in place (the caller's vector changes); rows 0..2 =
    // direction x up, (direction x up) x direction, direction, both side axes
    // normalised; translation = position. The rows' fourth elements are untouched.
    void SetFromDirectionUp(Vector4& direction, const Vector4& up, const Vector4& position);

    // In-place LU decomposition (Crout, implicit partial pivoting) of a, read
    // with element (row i, column j) at m[i + 4j]. Returns 1, or 0 when a row's
    // largest magnitude is below 1e-7.
    static int LUDecompose(Matrix4& a, int32_t index[4]);
    // Solves a·x = b in place in b from LUDecompose's output.
    static void LUBackSubstitute(const Matrix4& a, const int32_t index[4], float b[4]);

    // Re-expresses the transform in a frame whose Y and Z axes are exchanged,
    // one of them negated, on both the input and the output side.
    void SwapYZ();
    // Exchanges rows 1 and 2 of the 3x3 part and negates row 0 (x, y, z);
    // the translation is untouched.
    void FlipAxes();
};

inline Vector4& Vector4::Transformed(Vector4& result, const Matrix4& mat) const
{
    const float* a = mat.m;
    const float rx = x * a[0] + y * a[4] + z * a[8] + a[12];
    const float ry = x * a[1] + y * a[5] + z * a[9] + a[13];
    const float rz = x * a[2] + y * a[6] + z * a[10] + a[14];
    result.x = rx;
    result.y = ry;
    result.z = rz;
    result.w = 1.0f;
    return result;
}

inline Vector4& Vector4::Transform(const Matrix4& mat)
{
    const float* a = mat.m;
    const float rx = x * a[0] + y * a[4] + z * a[8] + a[12];
    const float ry = x * a[1] + y * a[5] + z * a[9] + a[13];
    const float rz = x * a[2] + y * a[6] + z * a[10] + a[14];
    x = rx;
    y = ry;
    z = rz;
    return *this;
}

inline Vector4& Matrix4::TransformPoint(Vector4& result, const Vector4& p) const
{
    const float rx = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
    const float ry = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
    const float rz = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
    const float rw = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
    result.x = rx;
    result.y = ry;
    result.z = rz;
    result.w = rw;
    return result;
}

inline Matrix4::Matrix4()
{
    SetIdentity();
}

inline Matrix4::Matrix4(const Matrix4& src)
{
    for (int i = 0; i < 16; ++i)
        m[i] = src.m[i];
}

inline Matrix4& Matrix4::operator=(const Matrix4& src)
{
    for (int i = 0; i < 16; ++i)
        m[i] = src.m[i];
    return *this;
}

inline Matrix4& Matrix4::SetIdentity()
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    return *this;
}
