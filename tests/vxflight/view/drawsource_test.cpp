// The drawing layer's small operations: the table square root, the random
// float, projection to the screen and back, the matrix conversions and the
// placement of a model group's items.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>
#include <array>

#include <cmath>

#include "engine/math/matrix4.h"
#include "engine/models/model_instance.h"
#include "host/win/crand.h"
#include "vxflight/world/angles.h"
#include "vxflight/view/drawsource.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/g2d_batch3d.h"
#include "vxflight/view/g2d.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/bitmap.h"
#include "vxflight/view/drawworld.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/view/objdraw.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/shell/worldframe.h"

namespace {

TEST(DrawSource, TableSquareRoot)
{
    sqrt_table_init();
    struct Case {
        float x, root;
    } cases[] = {{4.0f, 2.0f}, {2.0f, 1.4140625f}, {1e-8f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f},
                 {16.0f, 4.0f}, {0.25f, 0.5f}, {9.0f, 3.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(table_sqrt(sqrt_table, c.x), c.root) << c.x;
    // Within the table's precision of the true root across many magnitudes.
    for (float x = 1e-6f; x < 1e12f; x *= 3.7f)
        EXPECT_NEAR(table_sqrt(sqrt_table, x), std::sqrt(x), std::sqrt(x) / 64.0f) << x;
}

TEST(DrawSource, RandomFloatSpansZeroToX)
{
    crt_srand(3);
    for (int i = 0; i < 1000; ++i) {
        const float f = rand_float(2.5f);
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 2.5f);
    }
    // The top of the generator's range gives x itself.
    unsigned seed = 1;
    for (;; ++seed) {
        crt_srand(seed);
        if (crt_rand() == CRT_RAND_MAX)
            break;
    }
    crt_srand(seed);
    EXPECT_EQ(rand_float(1.0f), 1.0f);
}

TEST(DrawSource, PointsToTheScreenAndBack)
{
    const int saved[2] = {screen_centre_x, screen_centre_y};
    const Matrix4 saved_proj = g2d_projection;
    const int saved_half[2] = {screen_half_width, screen_half_height};
    screen_centre_x = screen_half_width = 320;
    screen_centre_y = screen_half_height = 240;
    g2d_projection.SetIdentity();  // P11 = P22 = 1, P43 = 0
    g2d_projection.m[14] = 0.0f;
    int32_t x = 0, y = 0;
    for (double z : {1.0, 5.0, 1000.0}) {
        view_to_screen(0, 0, z, &x, &y);
        EXPECT_EQ(x, 320);
        EXPECT_EQ(y, 240);
    }
    view_to_screen(1, 1, 2, &x, &y);
    EXPECT_EQ(x, 480);
    EXPECT_EQ(y, 120);
    // Back at the same depth, up to the truncation; with a real projection
    // too (P43 about -near).
    g2d_projection.m[0] = 1.299f;
    g2d_projection.m[5] = 1.732f;
    g2d_projection.m[14] = -2.0f;
    for (const vec3d& p : {vec3d{10, -4, 50}, vec3d{-30, 20, 400}, vec3d{0.5, 0.5, 10}}) {
        view_to_screen(p.x, p.y, p.z, &x, &y);
        vec3d back;
        screen_to_view(&back, x, y, float(p.z));
        EXPECT_DOUBLE_EQ(back.z, p.z);
        EXPECT_NEAR(back.x, p.x, (p.z - 2.0) / (320 * 1.299) + 1e-9);
        EXPECT_NEAR(back.y, p.y, (p.z - 2.0) / (240 * 1.732) + 1e-9);
    }
    // A point on the eye's plane, or just off it, is held far off the
    // screen on its own side (the quotient overflowed the conversion).
    for (double z : {2.0, 2.0 + 1e-12, 2.0 - 1e-12}) {
        view_to_screen(0.3, -0.2, z, &x, &y);
        EXPECT_GT(std::abs(int64_t(x) - 320), 100000) << z;
        EXPECT_GT(std::abs(int64_t(y) - 240), 100000) << z;
        view_to_screen(-0.3, 0.2, z, &x, &y);
        EXPECT_GT(std::abs(int64_t(x) - 320), 100000) << z;
    }
    g2d_projection = saved_proj;
    screen_centre_x = saved[0];
    screen_centre_y = saved[1];
    screen_half_width = saved_half[0];
    screen_half_height = saved_half[1];
}

// Records the world triangles a bitmap is drawn with.
class TriangleRecorder : public D3DDisplayDevice {
public:
    std::vector<std::array<TexVertex3D, 3>> triangles;
    void DrawUserPrimitives(const void* vertices, int count, int stride, uint32_t, uint32_t) override
    {
        ASSERT_EQ(stride, int(sizeof(TexVertex3D)));
        const TexVertex3D* v = static_cast<const TexVertex3D*>(vertices);
        for (int i = 0; i < count; ++i)
            triangles.push_back({v[3 * i], v[3 * i + 1], v[3 * i + 2]});
    }
};

TEST(DrawSource, WorldBitmapTilesRunFromTheTopLeftAtTheC3End)
{
    TriangleRecorder renderer;
    D3DDisplayDevice* saved = g_renderer;
    g_renderer = &renderer;
    const vec3d saved_origin = render_origin;
    vec3d_zero(&render_origin);
    xform3d view;
    xform3d_reset(&view);
    BitmapNode tiles[6]{};
    BitmapNode* tile_ptrs[6];
    for (int i = 0; i < 6; ++i) {
        tiles[i].width = tiles[i].height = 4;
        tiles[i].texture_id = -1;
        tile_ptrs[i] = &tiles[i];
    }
    BitmapNode picture{};
    picture.width = 12;
    picture.height = 8;
    picture.tile_count = 6;
    picture.tiles_across = 3;
    picture.tiles_down = 2;
    picture.tiles = tile_ptrs;
    picture.texture_id = -1;
    // c0 bottom-left, c1 bottom-right, c3 top-left: 3 wide, 2 high.
    const vec3d c0{0, 0, 10}, c1{3, 0, 10}, c2{3, 2, 10}, c3{0, 2, 10};
    g2d_world_bitmap(&view, &picture, &c0, &c1, &c2, &c3);
    ASSERT_EQ(renderer.triangles.size(), 12u) << "two triangles a tile";
    // Each tile's first triangle starts at its bottom-left corner P; tile 0
    // is the top-left one, tile 3 the bottom-left one.
    const double expected_p[6][2] = {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}};
    for (int t = 0; t < 6; ++t) {
        const auto& first = renderer.triangles[2 * t];
        EXPECT_FLOAT_EQ(first[0].x, expected_p[t][0]) << "tile " << t;
        EXPECT_FLOAT_EQ(first[0].y, expected_p[t][1]) << "tile " << t;
        EXPECT_FLOAT_EQ(first[2].x, expected_p[t][0] + 1) << "tile " << t;
        EXPECT_FLOAT_EQ(first[2].y, expected_p[t][1] + 1) << "tile " << t;
        EXPECT_FLOAT_EQ(first[0].v, 0.998f) << "the bottom edge takes v at its end";
        EXPECT_FLOAT_EQ(first[1].v, 0.0f);
        EXPECT_FLOAT_EQ(first[2].u, 0.998f);
        EXPECT_EQ(first[0].colour, 0xFFFFFFFFu);
    }
    EXPECT_TRUE(g2d_begun) << "the 2-D state is left begun";
    g2d_end();
    // A bitmap without tiles is one piece over the whole parallelogram.
    renderer.triangles.clear();
    picture.tile_count = 0;
    picture.tiles = nullptr;
    g2d_world_bitmap(&view, &picture, &c0, &c1, &c2, &c3);
    ASSERT_EQ(renderer.triangles.size(), 2u);
    EXPECT_FLOAT_EQ(renderer.triangles[0][1].y, 2.0f);
    EXPECT_FLOAT_EQ(renderer.triangles[1][2].x, 3.0f);
    g2d_end();
    render_origin = saved_origin;
    g_renderer = saved;
}

TEST(DrawSource, ModelMatrixRoundTripAndTheEnvironmentRows)
{
    sine_table_init();
    xform3d x;
    xform3d_reset(&x);
    xform3d_rotate_z(&x, 0x12345678u);
    xform3d_rotate_y(&x, 0x20000000u);
    x.position = vec3d{12.5, -3.0, 7.25};
    Matrix4 m;
    xform3d_to_model_matrix(&m, &x);
    xform3d back;
    model_matrix_to_xform3d(&back, &m);
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(back.rotation.m[i], x.rotation.m[i]) << i;
    EXPECT_DOUBLE_EQ(back.position.x, 12.5);
    EXPECT_DOUBLE_EQ(back.position.z, 7.25);
    Matrix4 env;
    xform3d_to_env_matrix(&env, &x);
    for (int c = 0; c < 3; ++c) {
        EXPECT_FLOAT_EQ(env.m[c], -m.m[c]) << "row 0 is axis 1, not its negation";
        EXPECT_FLOAT_EQ(env.m[4 + c], m.m[4 + c]);
        EXPECT_FLOAT_EQ(env.m[8 + c], m.m[8 + c]);
    }
}

TEST(DrawSource, GroupItemsTakeTheirPlaceFromTheNode)
{
    sine_table_init();
    struct Case {
        const char* what;
        float pivot[9];  // upper-left 3 x 3, row by row
        vec3d at;
    } cases[] = {
        {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {-3.0, 1.0, 1.98}},
        {"pure scale", {2, 0, 0, 0, 3, 0, 0, 0, 4}, {-12.0, 2.0, 6.0 * 0.99}},
        // Not the product v x P, which would be (3, 5, 3) and (-2, 1, 3).
        {"sheared", {1, 0, 0, 1, 1, 0, 0, 1, 1}, {-3.0, 2.0, 4.0 * 0.99}},
        {"rotated", {0, 1, 0, -1, 0, 0, 0, 0, 1}, {-3.0, -1.0, 1.0 * 0.99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelInstance node;
        node.SetPosition(Vector4(1.0f, 2.0f, 3.0f));  // local translation (1, 2, 3), no rotation
        Matrix4 pivot;
        pivot.SetIdentity();
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                pivot.m[4 * r + k] = c.pivot[3 * r + k];
        node.SetPivotMatrix(pivot);
        object_header item;
        group_item_set_xform(&item, &node);
        EXPECT_DOUBLE_EQ(item.position.x, c.at.x);
        EXPECT_DOUBLE_EQ(item.position.y, c.at.y);
        EXPECT_DOUBLE_EQ(item.position.z, c.at.z);
        EXPECT_DOUBLE_EQ(item.orientation.position.x, c.at.x);
        EXPECT_DOUBLE_EQ(item.orientation.position.y, c.at.y);
        EXPECT_DOUBLE_EQ(item.orientation.position.z, c.at.z);
        // An unturned node: the identity turned half way round about Z.
        const float turned[9] = {-1, 0, 0, 0, -1, 0, 0, 0, 1};
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(item.orientation.rotation.m[i], turned[i], 1e-6) << i;
        // The node keeps its own transform.
        Matrix4 local;
        node.GetLocalMatrix(local);
        EXPECT_EQ(local.m[12], 1.0f);
        EXPECT_EQ(local.m[13], 2.0f);
        EXPECT_EQ(local.m[14], 3.0f);
    }

    // A turned node: rows of L with axes 1 and 2 exchanged and transposed,
    // then the first two columns negated by the half turn.
    ModelInstance node;
    Matrix4 local;
    local.SetIdentity();
    const float l[9] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            local.m[4 * r + k] = l[3 * r + k];
    node.SetLocalMatrix(local);
    object_header item;
    group_item_set_xform(&item, &node);
    // item[0] = (L00, L20, L10), item[1] = (L02, L22, L12), item[2] = (L01, L21, L11)
    const float expect[9] = {-0.1f, -0.7f, 0.4f, -0.3f, -0.9f, 0.6f, -0.2f, -0.8f, 0.5f};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(item.orientation.rotation.m[i], expect[i], 1e-6) << i;
    EXPECT_TRUE(item.orientation.rotated);
}

}  // namespace
