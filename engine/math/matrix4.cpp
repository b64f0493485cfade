// Matrix4: products, rotations, the inverse, LU decomposition and axis swaps.
#include "engine/math/matrix4.h"

#include <cmath>
#include <utility>

// Works on 16 floats stored row by row for row vectors: rows 0 to 2 are the axes, and m[12] to
// m[14] the translation. In a product the left matrix therefore acts first, and the rotations
// differ mainly in which side they are put on. Products go through one shared helper with a
// separate output, so operands may overlap the result. The inverse and the LU pair stand apart:
// the inverse is complete in one call, while back substitution needs the factors and the row swaps
// that decomposition leaves. Multiplying and inverting use static storage, so they must not run on
// two threads at once.
Matrix4::~Matrix4() = default;

Vector4& Matrix4::GetTranslation(Vector4& result) const
{
    result.x = m[12];
    result.y = m[13];
    result.z = m[14];
    result.w = 1.0f;
    return result;
}

Matrix4& Matrix4::ClearTranslation()
{
    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    return *this;
}

// Takes the upper 3x3 of src transposed, so src.m[1] ends in m[4]; for a pure rotation that is its
// inverse. The copy in t lets src be this matrix.
Matrix4& Matrix4::FromMatrix3(const Matrix4& src)
{
    float t[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t[3 * r + c] = src.m[4 * c + r];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            m[4 * r + c] = t[3 * r + c];
        m[4 * r + 3] = 0.0f;
    }
    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
    return *this;
}

// The lengths of the three axis rows. They carry no sign, so a mirrored axis reads as positive: a
// row (0, -3, 4) gives 5.
Vector4& Matrix4::GetAxisScales(Vector4& result) const
{
    const float sx = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    const float sy = std::sqrt(m[4] * m[4] + m[5] * m[5] + m[6] * m[6]);
    const float sz = std::sqrt(m[8] * m[8] + m[9] * m[9] + m[10] * m[10]);
    result.x = sx;
    result.y = sy;
    result.z = sz;
    result.w = 1.0f;
    return result;
}

// Sets the length of each axis row separately; the rows are not made perpendicular, and the
// translation stays.
void Matrix4::NormalizeAxes()
{
    for (int r = 0; r < 3; ++r) {
        float* row = &m[4 * r];
        Vector4 v(row[0], row[1], row[2]);
        v.Normalize();
        row[0] = v.x;
        row[1] = v.y;
        row[2] = v.z;
    }
}

// Blends element by element with t unclamped. Halfway between two rotations the axes are generally
// shorter than 1, which NormalizeAxes can mend.
void Matrix4::Lerp(const Matrix4& a, const Matrix4& b, float t)
{
    for (int i = 0; i < 16; ++i)
        m[i] = a.m[i] + (b.m[i] - a.m[i]) * t;
}

namespace {

// out = a x b, element by element in the order the results depend on.
void form_product(Matrix4& out, const Matrix4& a, const Matrix4& b)
{
    // out must be neither a nor b: its elements are written while later ones still read both
    // inputs.
    const float* x = a.m;
    const float* y = b.m;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            out.m[4 * j + i] = x[4 * j] * y[i] + x[4 * j + 1] * y[4 + i] + x[4 * j + 2] * y[8 + i] +
                               x[4 * j + 3] * y[12 + i];
}

} // namespace

// Gives mat x this: the argument goes on the left and so acts first. The product is copied out at
// the end, so result may be either operand.
Matrix4& Matrix4::Multiply(Matrix4& result, const Matrix4& mat) const
{
    static Matrix4 product;
    form_product(product, mat, *this);
    result = product;
    return result;
}

void Matrix4::PreMultiply(const Matrix4& mat)
{
    static Matrix4 product;
    form_product(product, mat, *this);
    *this = product;
}

namespace {

// Cosine and sine of an angle in degrees, each rounded to a float.
void degrees_cos_sin(float degrees, float* c, float* s)
{
    // The angle is rounded to a float before the double functions see it, so the cosine of 90
    // degrees is a tiny value, not exactly 0.
    const float theta = degrees * 0.017453292f;
    *c = static_cast<float>(std::cos(static_cast<double>(theta)));
    *s = static_cast<float>(std::sin(static_cast<double>(theta)));
}

// this = r x this.
void apply_first(Matrix4& self, const Matrix4& r)
{
    Matrix4 copy(self);
    Matrix4 product;
    copy.Multiply(product, r);
    self = product;
}

// this = this x r.
void apply_last(Matrix4& self, const Matrix4& r)
{
    Matrix4 product;
    // Multiply puts its argument on the left, so r has to be the object called to end up on the
    // right.
    r.Multiply(product, self);
    self = product;
}

// Fills in just the four elements that differ from the identity a new Matrix4 holds. A positive
// angle turns the y axis towards z: at 90 degrees row 1 is about (0, 0, 1).
Matrix4 rotation_x(float degrees)
{
    float c, s;
    degrees_cos_sin(degrees, &c, &s);
    Matrix4 r;
    r.m[5] = c;
    r.m[6] = s;
    r.m[9] = -s;
    r.m[10] = c;
    return r;
}

// A positive angle turns the z axis towards x.
Matrix4 rotation_y(float degrees)
{
    float c, s;
    degrees_cos_sin(degrees, &c, &s);
    Matrix4 r;
    r.m[0] = c;
    r.m[2] = -s;
    r.m[8] = s;
    r.m[10] = c;
    return r;
}

// A positive angle turns the x axis towards y.
Matrix4 rotation_z(float degrees)
{
    float c, s;
    degrees_cos_sin(degrees, &c, &s);
    Matrix4 r;
    r.m[0] = c;
    r.m[1] = s;
    r.m[4] = -s;
    r.m[5] = c;
    return r;
}

} // namespace

// The turn acts before the existing transform, so it is about the object's own axis and leaves the
// translation row alone.
void Matrix4::RotateX(float degrees)
{
    apply_first(*this, rotation_x(degrees));
}

void Matrix4::RotateY(float degrees)
{
    apply_first(*this, rotation_y(degrees));
}

void Matrix4::RotateZ(float degrees)
{
    apply_first(*this, rotation_z(degrees));
}

// The axis must have unit length, as it is not normalized here. The sines have the opposite signs
// to rotation_z: about (0, 0, 1), a positive angle turns x towards -y.
void Matrix4::RotateAxis(const Vector4& axis, float degrees)
{
    float c, s;
    degrees_cos_sin(degrees, &c, &s);
    const float e = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    Matrix4 r;
    r.m[0] = c + e * x * x;
    r.m[1] = e * x * y - s * z;
    r.m[2] = e * x * z + s * y;
    r.m[4] = e * x * y + s * z;
    r.m[5] = c + e * y * y;
    r.m[6] = e * y * z - s * x;
    r.m[8] = e * x * z - s * y;
    r.m[9] = e * y * z + s * x;
    r.m[10] = c + e * z * z;
    apply_first(*this, r);
}

// The turn acts after the existing transform, so it is about the outer axis and swings the
// translation round as well.
void Matrix4::PostRotateX(float degrees)
{
    apply_last(*this, rotation_x(degrees));
}

void Matrix4::PostRotateY(float degrees)
{
    apply_last(*this, rotation_y(degrees));
}

// Builds its own matrix because the sines are opposite to rotation_z: PostRotateZ turns the other
// way from RotateZ for the same angle.
void Matrix4::PostRotateZ(float degrees)
{
    float c, s;
    degrees_cos_sin(degrees, &c, &s);
    Matrix4 r;
    r.m[0] = c;
    r.m[1] = -s;
    r.m[4] = s;
    r.m[5] = c;
    apply_last(*this, r);
}

// Gauss-Jordan style elimination on a 4x8 table whose rows are exchanged by swapping pointers. src
// is copied first and m is written only at the end, so src may be this matrix, and a false return
// leaves m unchanged.
bool Matrix4::Invert(const Matrix4& src)
{
    static float rows[4][8];
    static float* r0;
    static float* r1;
    static float* r2;
    static float* r3;

    // Row k holds column k of src beside the k-th unit vector; writing the
    // result back transposed makes the whole the inverse.
    for (int k = 0; k < 4; ++k) {
        for (int j = 0; j < 4; ++j) {
            rows[k][j] = src.m[4 * j + k];
            rows[k][4 + j] = (j == k) ? 1.0f : 0.0f;
        }
    }
    r0 = rows[0];
    r1 = rows[1];
    r2 = rows[2];
    r3 = rows[3];

    // Column 0.
    if (std::fabs(r3[0]) > std::fabs(r2[0])) std::swap(r3, r2);
    if (std::fabs(r2[0]) > std::fabs(r1[0])) std::swap(r2, r1);
    if (std::fabs(r1[0]) > std::fabs(r0[0])) std::swap(r1, r0);
    // The swaps have brought the largest value of the column to r0, so a zero here means the whole
    // column is zero and src is singular. The test is exact: a nearly singular matrix passes and
    // gives very large elements.
    if (r0[0] == 0.0f)
        return false;
    {
        float* const lower[3] = {r1, r2, r3};
        for (float* r : lower) {
            const float f = r[0] / r0[0];
            // Starts past the pivot column, since the values below a pivot are not read again.
            for (int j = 1; j < 4; ++j)
                r[j] -= f * r0[j];
            for (int j = 4; j < 8; ++j)
                if (r0[j] != 0.0f)
                    r[j] -= f * r0[j];
        }
    }

    // Column 1.
    if (std::fabs(r3[1]) > std::fabs(r2[1])) std::swap(r3, r2);
    if (std::fabs(r2[1]) > std::fabs(r1[1])) std::swap(r2, r1);
    if (r1[1] == 0.0f)
        return false;
    {
        float* const lower[2] = {r2, r3};
        for (float* r : lower) {
            const float f = r[1] / r1[1];
            for (int j = 2; j < 4; ++j)
                r[j] -= f * r1[j];
            for (int j = 4; j < 8; ++j)
                if (r1[j] != 0.0f)
                    r[j] -= f * r1[j];
        }
    }

    // Column 2.
    if (std::fabs(r3[2]) > std::fabs(r2[2])) std::swap(r3, r2);
    if (r2[2] == 0.0f)
        return false;
    {
        const float f = r3[2] / r2[2];
        for (int j = 3; j < 8; ++j)
            r3[j] -= f * r2[j];
    }

    if (r3[3] == 0.0f)
        return false;

    // Back substitution on the right halves.
    float s = 1.0f / r3[3];
    for (int j = 4; j < 8; ++j)
        r3[j] *= s;

    // From here each row subtracts only rows already solved: r2 uses r3, r1 uses r3 and r2, r0
    // uses the other three. The order of the blocks matters.
    float f = r2[3];
    s = 1.0f / r2[2];
    for (int j = 4; j < 8; ++j)
        r2[j] = (r2[j] - f * r3[j]) * s;

    f = r1[3];
    for (int j = 4; j < 8; ++j)
        r1[j] -= f * r3[j];

    f = r0[3];
    for (int j = 4; j < 8; ++j)
        r0[j] -= f * r3[j];

    f = r1[2];
    s = 1.0f / r1[1];
    for (int j = 4; j < 8; ++j)
        r1[j] = (r1[j] - f * r2[j]) * s;

    f = r0[2];
    for (int j = 4; j < 8; ++j)
        r0[j] -= f * r2[j];

    f = r0[1];
    s = 1.0f / r0[0];
    for (int j = 4; j < 8; ++j)
        r0[j] = (r0[j] - f * r1[j]) * s;

    const float* const solved[4] = {r0, r1, r2, r3};
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k)
            m[4 * j + k] = solved[k][4 + j];
    return true;
}

// Normalizes the caller's direction in place. up may have any length but must not be parallel to
// direction, or the cross product has no length to make an axis from.
void Matrix4::SetFromDirectionUp(Vector4& direction, const Vector4& up, const Vector4& position)
{
    direction.Normalize();
    Vector4 a;
    direction.Cross(a, up);
    Vector4 b;
    a.Cross(b, direction);
    a.Normalize();
    b.Normalize();
    SetRow0(a);
    SetRow1(b);
    SetRow2(direction);
    SetTranslation(position);
}

namespace {

// Element (row i, column j) of the LU working matrix.
inline float& lu(Matrix4& a, int i, int j)
{
    // Column j of the system lies in m[4 * j] onwards, so solving with these factors finds the row
    // vector x for which x times the matrix is b.
    return a.m[i + 4 * j];
}

inline float lu(const Matrix4& a, int i, int j)
{
    return a.m[i + 4 * j];
}

} // namespace

// Crout's method in place: U on and above the diagonal, L below it with its diagonal of ones left
// out. Returns 0, with the matrix untouched, if a row has no element of at least 1e-7. Other
// singular matrices still return 1, because zero pivots are replaced.
int Matrix4::LUDecompose(Matrix4& a, int32_t index[4])
{
    float scale[4];
    for (int i = 0; i < 4; ++i) {
        float big = 0.0f;
        for (int j = 0; j < 4; ++j) {
            const float v = std::fabs(lu(a, i, j));
            if (v > big)
                big = v;
        }
        if (big < 1e-7f)
            return 0;
        // Pivots are judged relative to their row: a 2 in a row that reaches 1000 scores 0.002 and
        // loses to a 1 in a row that reaches 1.
        scale[i] = 1.0f / big;
    }
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < j; ++i) {
            float sum = lu(a, i, j);
            for (int k = 0; k < i; ++k)
                sum -= lu(a, i, k) * lu(a, k, j);
            lu(a, i, j) = sum;
        }
        float big = 0.0f;
        int pivot = j;
        for (int i = j; i < 4; ++i) {
            float sum = lu(a, i, j);
            for (int k = 0; k < j; ++k)
                sum -= lu(a, i, k) * lu(a, k, j);
            lu(a, i, j) = sum;
            const float merit = scale[i] * std::fabs(sum);
            if (merit >= big) {
                big = merit;
                pivot = i;
            }
        }
        if (pivot != j) {
            for (int k = 0; k < 4; ++k)
                std::swap(lu(a, pivot, k), lu(a, j, k));
            // Row j is finished, so only the scale of the row moved down to pivot is still needed.
            scale[pivot] = scale[j];
        }
        // Records the exchange made at this step, not a finished permutation; LUBackSubstitute has
        // to replay the exchanges in the same order.
        index[j] = pivot;
        if (j < 3) {
            if (lu(a, j, j) == 0.0f)
                lu(a, j, j) = 1e-7f;
            const float inv = 1.0f / lu(a, j, j);
            for (int i = j + 1; i < 4; ++i)
                lu(a, i, j) *= inv;
        }
    }
    if (lu(a, 3, 3) == 0.0f)
        lu(a, 3, 3) = 1e-7f;
    return 1;
}

// Solves in place: b enters as the right side and leaves as the solution. a and index must come
// from a LUDecompose that returned 1, which also guarantees the divisors are not zero.
void Matrix4::LUBackSubstitute(const Matrix4& a, const int32_t index[4], float b[4])
{
    int first = -1;
    for (int i = 0; i < 4; ++i) {
        const int ip = index[i] & 3;
        float sum = b[ip];
        b[ip] = b[i];
        if (first >= 0) {
            for (int j = first; j < i; ++j)
                sum -= lu(a, i, j) * b[j];
        } else if (sum != 0.0f) {
            // Leading zeros of b add nothing, so the sums start at the first nonzero one: for (0,
            // 0, 5, 1) in exchanged order, only the last row subtracts a term.
            first = i;
        }
        b[i] = sum;
    }
    for (int i = 3; i >= 0; --i) {
        float sum = b[i];
        for (int j = i + 1; j < 4; ++j)
            sum -= lu(a, i, j) * b[j];
        b[i] = sum / lu(a, i, i);
    }
}

// Re-expresses the transform in axes where (x, y, z) becomes (x, z, -y), changing rows and columns
// alike: a translation (1, 2, 3) becomes (1, 3, -2). A second call does not undo it but leaves y
// and z negated; four calls return to the start.
void Matrix4::SwapYZ()
{
    const float m1 = m[1], m2 = m[2], m4 = m[4], m5 = m[5], m6 = m[6];
    const float m8 = m[8], m9 = m[9], m10 = m[10], m13 = m[13], m14 = m[14];
    m[1] = m2;
    m[2] = -m1;
    m[4] = m8;
    m[8] = -m4;
    m[5] = m10;
    m[10] = m5;
    m[6] = -m9;
    m[9] = -m6;
    m[13] = m14;
    m[14] = -m13;
}

// Exchanges the y and z axis rows and negates the x row. The two sign changes cancel in the
// determinant, so handedness is kept, and a second call restores the matrix. The translation is
// not touched.
void Matrix4::FlipAxes()
{
    for (int c = 0; c < 3; ++c) {
        std::swap(m[4 + c], m[8 + c]);
        m[c] = -m[c];
    }
}
