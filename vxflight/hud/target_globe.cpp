// The target globe: planets, moons and other zone sites have no model of
// their own in the target picture, so a wireframe sphere of latitude and
// longitude lines stands for them, hidden cells left out, turned with the
// camera. Its centre always stands 4,000 units ahead, so it keeps one size
// on screen at any distance.

#include "engine/graphics/displaydevice.h"
#include "engine/math/matrix4.h"
#include "engine/math/vector4.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/target_display.h"
#include "vxflight/view/g2d.h"
#include "vxflight/view/g2d_batch3d.h"
#include "vxflight/view/objdraw.h"

namespace {

constexpr float GLOBE_RADIUS = 1400.0f, GLOBE_AHEAD = 4000.0f;
constexpr float FIRST_LATITUDE = -85.0f, LATITUDE_STEP = 21.25f, LONGITUDE_STEP = 22.5f;

struct GlobeTables {
    Vector4 points[GLOBE_ROWS][GLOBE_COLUMNS];
    Vector4 normals[GLOBE_ROWS][GLOBE_COLUMNS];
};

const GlobeTables& tables()
{
    static const GlobeTables t = [] {
        GlobeTables g;
        const Vector4 start(GLOBE_RADIUS, 0.0f, 0.0f);
        for (int i = 0; i < GLOBE_ROWS; ++i)
            for (int j = 0; j < GLOBE_COLUMNS; ++j) {
                Matrix4 m;
                m.PostRotateZ(FIRST_LATITUDE + LATITUDE_STEP * float(i));
                m.PostRotateY(LONGITUDE_STEP * float(j));
                m.TransformPoint(g.points[i][j], start);
                g.normals[i][j] = g.points[i][j];
                g.normals[i][j].Normalize();
            }
        // Row 8 and column 16 keep the unit points; no cell starts there.
        for (int i = 0; i + 1 < GLOBE_ROWS; ++i)
            for (int j = 0; j + 1 < GLOBE_COLUMNS; ++j) {
                const Vector4 &p00 = g.points[i][j], &p01 = g.points[i][j + 1], &p11 = g.points[i + 1][j + 1];
                Vector4 a, b, n;
                p01.Sub(a, p00);
                p11.Sub(b, p01);
                a.Cross(n, b);
                n.Normalize();
                g.normals[i][j] = n;
            }
        return g;
    }();
    return t;
}

// The globe's world matrix: the camera's rotation with the centre 4,000
// units straight ahead.
Matrix4 globe_matrix(const xform3d* camera)
{
    Matrix4 m;
    xform3d_to_model_matrix(&m, camera);
    m.SetTranslation(Vector4(0.0f, 0.0f, GLOBE_AHEAD));
    return m;
}

// The centre ahead of the camera carried back into the globe's own axes:
// the cell test measures from there.
Vector4 eye_offset(const Matrix4& m)
{
    Matrix4 r;
    r.FromMatrix3(m);
    Vector4 t;
    r.TransformPoint(t, Vector4(0.0f, 0.0f, GLOBE_AHEAD));
    return t;
}

bool cell_drawn(int i, int j, const Vector4& t)
{
    const GlobeTables& g = tables();
    Vector4 q;
    g.points[i][j].Add(q, t);
    return g.normals[i][j].Dot(q) >= 0.0f;
}

}  // namespace

const Vector4& target_globe_point(int row, int column) { return tables().points[row][column]; }
const Vector4& target_globe_normal(int row, int column) { return tables().normals[row][column]; }

int target_globe_visible_cells(const xform3d* camera, uint16_t visible[GLOBE_ROWS - 1])
{
    const Vector4 t = eye_offset(globe_matrix(camera));
    int n = 0;
    for (int i = 0; i + 1 < GLOBE_ROWS; ++i) {
        visible[i] = 0;
        for (int j = 0; j + 1 < GLOBE_COLUMNS; ++j)
            if (cell_drawn(i, j, t)) {
                visible[i] = uint16_t(visible[i] | 1u << j);
                ++n;
            }
    }
    return n;
}

void hud_target_view_model(const xform3d* camera, uint32_t argb)
{
    const GlobeTables& g = tables();
    g2d_end();
    D3DDisplayDevice* r = g_renderer;
    if (r) {
        r->PushWorldMatrix();
        r->LoadWorldIdentity();
    }
    const Matrix4 m = globe_matrix(camera);
    const Vector4 t = eye_offset(m);
    if (r) r->LoadWorldMatrix(m);
    {
        LineBatch3D batch;
        batch.SetColourArgb(argb);
        for (int i = 0; i + 1 < GLOBE_ROWS; ++i)
            for (int j = 0; j + 1 < GLOBE_COLUMNS; ++j) {
                if (!cell_drawn(i, j, t)) continue;
                const Vector4* corner[4] = {&g.points[i][j], &g.points[i][j + 1], &g.points[i + 1][j + 1],
                                            &g.points[i + 1][j]};
                for (int k = 0; k < 4; ++k) batch.AddLineVec(*corner[k], *corner[(k + 1) % 4]);
            }
        batch.ApplyStates();
    }
    if (r) r->PopWorldMatrix();
    g2d_begin();
}
