// Single-precision point or direction with a w component, for the renderer,
// models, effects and terrain. Every vector built by a constructor or returned
// by an operation has w = 1; only copying carries another w. Lengths,
// products and transforms use x, y and z.
#pragma once

class Matrix4;

// A plain record of three floats.
struct vec3f {
    float x;
    float y;
    float z;
};

class Vector4 {
public:
    float x;
    float y;
    float z;
    float w;

    Vector4() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_), w(1.0f) {}
    Vector4(const Vector4& v) : x(v.x), y(v.y), z(v.z), w(v.w) {}
    virtual ~Vector4();

    Vector4& operator=(const Vector4& v)
    {
        x = v.x;
        y = v.y;
        z = v.z;
        w = v.w;
        return *this;
    }

    // x, y, z = 0 and w = 1.
    Vector4& Reset()
    {
        x = 0.0f;
        y = 0.0f;
        z = 0.0f;
        w = 1.0f;
        return *this;
    }

    float Length() const;

    // Divides x, y and z by the length; returns the length before. A zero
    // vector is left as it is.
    float Normalize();

    Vector4& operator*=(const float& s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }

    // x, y, z only; w unchanged.
    Vector4& operator+=(const Vector4& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }

    Vector4& operator-=(const Vector4& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }

    float Dot(const Vector4& v) const { return x * v.x + y * v.y + z * v.z; }

    // result = this x v, w = 1. result may be this or v.
    Vector4& Cross(Vector4& result, const Vector4& v) const
    {
        const float cx = y * v.z - z * v.y;
        const float cy = z * v.x - x * v.z;
        const float cz = x * v.y - y * v.x;
        result.x = cx;
        result.y = cy;
        result.z = cz;
        result.w = 1.0f;
        return result;
    }

    Vector4& Add(Vector4& result, const Vector4& v) const
    {
        result.x = x + v.x;
        result.y = y + v.y;
        result.z = z + v.z;
        result.w = 1.0f;
        return result;
    }

    Vector4& Sub(Vector4& result, const Vector4& v) const
    {
        result.x = x - v.x;
        result.y = y - v.y;
        result.z = z - v.z;
        result.w = 1.0f;
        return result;
    }

    Vector4& Scale(Vector4& result, const float& s) const
    {
        result.x = x * s;
        result.y = y * s;
        result.z = z * s;
        result.w = 1.0f;
        return result;
    }

    // result = (-x, -y, -z), w = 1.
    Vector4& Negated(Vector4& result) const
    {
        result.x = -x;
        result.y = -y;
        result.z = -z;
        result.w = 1.0f;
        return result;
    }

    // result = (x, y, z), w = 1.
    Vector4& CopyTo(Vector4& result) const
    {
        result.x = x;
        result.y = y;
        result.z = z;
        result.w = 1.0f;
        return result;
    }

    // (x, y, z, 1) x M into result (w = 1); this is unchanged. result may be this.
    Vector4& Transformed(Vector4& result, const Matrix4& m) const;

    // (x, y, z, 1) x M in place; w unchanged.
    Vector4& Transform(const Matrix4& m);

    // this = a + (b - a) x t, per coordinate.
    Vector4& SetLerp(const Vector4& a, const Vector4& b, float t)
    {
        x = a.x + (b.x - a.x) * t;
        y = a.y + (b.y - a.y) * t;
        z = a.z + (b.z - a.z) * t;
        return *this;
    }

    // Per coordinate, keep the smaller (larger) of the two.
    Vector4& MinInPlace(const Vector4& v)
    {
        if (v.x < x) x = v.x;
        if (v.y < y) y = v.y;
        if (v.z < z) z = v.z;
        return *this;
    }

    Vector4& MaxInPlace(const Vector4& v)
    {
        if (v.x > x) x = v.x;
        if (v.y > y) y = v.y;
        if (v.z > z) z = v.z;
        return *this;
    }
};

// Fills a plain three-float record with v.x, v.y, v.z.
inline vec3f* vec3f_from_vector4(vec3f* out, const Vector4& v)
{
    out->x = v.x;
    out->y = v.y;
    out->z = v.z;
    return out;
}
