// The sky box: its faces and cube map from the archives, its corners, a draw
// that turns with the camera and never moves with it, a sky without cube map
// or without a face; on the null device and on the OpenGL device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/graphics/skybox.h"
#include "host/gpu/d3dx_image.h"
#include "host/gpu/d3dx_math.h"
#include "tests/engine/graphics/skybox_fixture.h"

using namespace gpu;

namespace {

// Copies the 16 floats as they lie in memory, so row r, column c of the source lands at index r *
// 4 + c: m[3][0], the x of the position, becomes m[12]. The position is therefore at indexes 12 to
// 14.
Matrix4 to_matrix4(const Matrix& m)
{
    Matrix4 out;
    std::memcpy(out.m, m.m, sizeof out.m);
    return out;
}

TEST_F(SkyBoxTest, FacesAndCubeOfADemoSkyAndTheirCorners)
{
    build_null();
    ShaderManager* m = ShaderManager::Instance();
    {
        // The inner scope ends the sky's life before the last two checks, which need it destroyed.
        SkyBox sky(2000.0f, 0x102030);
        EXPECT_EQ(m->GetSkyBox(), &sky);
        EXPECT_EQ(sky.size, 2000.0f);
        for (const SkyFace& f : sky.faces) EXPECT_EQ(f.tileCount, 0);
        EXPECT_EQ(sky.Load("sky_earth", ".png", TEXTURE_FORMAT_R5G6B5), 1);
        ASSERT_NE(sky.cubeTexture, nullptr);
        EXPECT_EQ(sky.cubeTexture->faces(), 6u);
        // Glow goes with the cube map: it is on for this sky, which has one, and off for "plain",
        // which has none.
        EXPECT_TRUE(m->IsGlowEnabled());
        EXPECT_FALSE(was_logged("Cube Map sky_earth.dds not found!"));
        for (const SkyFace& f : sky.faces) {
            ASSERT_EQ(f.tileCount, 1);
            ASSERT_NE(f.tiles[0].texture, nullptr);
            EXPECT_EQ(f.tiles[0].texture->level_count(), 1u);
            EXPECT_EQ(f.tiles[0].texture->width(), 256u);
            for (const SkyVertex& v : f.tiles[0].vertices) {
                // Every corner of the box has each coordinate at plus or minus the size, so the
                // absolute value is the same on all three axes.
                for (float c : {v.x, v.y, v.z}) EXPECT_EQ(std::fabs(c), 2000.0f);
                // The colour was given as 0x102030; the vertices carry it with full alpha.
                EXPECT_EQ(v.colour, 0xFF102030u);
            }
        }
        // The back face's corners and texture coordinates, and the up face's first.
        const SkyVertex* back = sky.faces[0].tiles[0].vertices;
        // The corners run around the edge of the face, not in a zigzag. The indices 0, 1, 2, 0, 2,
        // 3 rely on this to fill the square with two triangles.
        const float want[4][3] = {{2000, 2000, 2000}, {-2000, 2000, 2000}, {-2000, -2000, 2000}, {2000, -2000, 2000}};
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(back[c].x, want[c][0]);
            EXPECT_EQ(back[c].y, want[c][1]);
            EXPECT_EQ(back[c].z, want[c][2]);
        }
        // The coordinates stop 0.00001 short of the image's edges. u grows from corner 0 to corner
        // 1 while x falls from 2000 to -2000.
        EXPECT_FLOAT_EQ(back[0].u, 0.00001f);
        EXPECT_FLOAT_EQ(back[1].u, 0.99999f);
        EXPECT_FLOAT_EQ(back[2].v, 0.99999f);
        EXPECT_FLOAT_EQ(back[3].v, 0.99999f);
        const SkyVertex& up = sky.faces[5].tiles[0].vertices[0];
        EXPECT_EQ(up.x, 2000.0f);
        EXPECT_EQ(up.y, 2000.0f);
        EXPECT_EQ(up.z, -2000.0f);
        // A rebuild moves the corners of the loaded faces.
        sky.Build(10.0f, 0xFFFFFF);
        EXPECT_EQ(sky.faces[1].tiles[0].vertices[0].x, -10.0f);
        EXPECT_EQ(sky.faces[1].tiles[0].vertices[0].colour, 0xFFFFFFFFu);
        // Loading again replaces the faces (the old tiles are freed).
        EXPECT_EQ(sky.Load("sky_vega", ".png", TEXTURE_FORMAT_R5G6B5), 1);
        EXPECT_EQ(sky.faces[0].tileCount, 1);
    }
    // Destroying the sky box must clear the manager's pointer to it and switch the glow off.
    EXPECT_EQ(m->GetSkyBox(), nullptr);
    EXPECT_FALSE(m->IsGlowEnabled());
}

TEST_F(SkyBoxTest, DrawTurnsWithTheCameraAndNeverMoves)
{
    build_null();
    SkyBox sky(2000.0f, 0xFFFFFF);
    sky.Load("plain", ".png", TEXTURE_FORMAT_R5G6B5);
    EXPECT_EQ(sky.cubeTexture, nullptr) << "no plain.dds";
    EXPECT_TRUE(was_logged("Cube Map plain.dds not found!"));
    EXPECT_FALSE(ShaderManager::Instance()->IsGlowEnabled());

    Matrix turn;
    matrix_rotation_yaw_pitch_roll(&turn, 0.7f, 0.2f, 0.1f);
    Matrix4 camera = to_matrix4(turn);
    // A position far from zero, so that SetMatrix has something to drop while it keeps the
    // rotation.
    camera.m[12] = 5000.0f;
    camera.m[13] = -300.0f;
    camera.m[14] = 42.0f;
    sky.SetMatrix(camera);
    EXPECT_EQ(sky.orientation.m[12], 0.0f);
    EXPECT_EQ(sky.orientation.m[14], 0.0f);
    EXPECT_EQ(sky.orientation.m[0], turn.m[0][0]);

    // Taken before the draw and compared after it, since Draw changes the world and view matrices
    // and the render states and must restore them.
    Matrix4 world_before, view_before;
    renderer->GetWorldMatrix(world_before);
    renderer->GetViewMatrix(view_before);
    const uint32_t cull_before = renderer->GetState(RS_CULL_MODE);
    const int world_top = renderer->world_top;
    const std::vector<DrawRecord> draws = draw(sky);
    ASSERT_EQ(draws.size(), 6u) << "every face, with or without the cube map";
    for (size_t i = 0; i < draws.size(); ++i) {
        const DeviceState& s = *draws[i].state;
        EXPECT_EQ(draws[i].primitive_count, 2u);
        EXPECT_EQ(draws[i].indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
        // The camera's rotation goes into the world matrix and the view is the identity, so the
        // box itself is turned. The values are compared exactly.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(s.world.m[r][c], turn.m[r][c]);
        EXPECT_EQ(s.world.m[3][0], 0.0f) << "the camera's position plays no part";
        EXPECT_EQ(s.world.m[3][2], 0.0f);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(s.view.m[r][c], r == c ? 1.0f : 0.0f);
        // With this depth test the sky is drawn whatever the depth buffer holds, and without
        // culling the winding of a face does not matter.
        EXPECT_EQ(s.render[rs::zfunc], cmp::always);
        EXPECT_EQ(s.render[rs::cull_mode], cull::none);
        EXPECT_EQ(s.render[rs::lighting], 0u);
        EXPECT_EQ(s.render[rs::alpha_blend_enable], 0u);
        EXPECT_EQ(s.sampler[0][samp::address_u], taddress::clamp);
        // The face textures have a single level, so there is no mip level to filter.
        EXPECT_EQ(s.sampler[0][samp::mip_filter], texf::none);
        EXPECT_EQ(s.stage[0][tss::color_op], top::select_arg1);
        EXPECT_EQ(s.stage[1][tss::color_op], top::disable);
        // Draw i matches face i only because all six faces loaded; a missing face would shift the
        // later ones.
        EXPECT_EQ(s.textures[0], sky.faces[i].tiles[0].texture);
        // The vertices drawn are the stored corners: 24 bytes each.
        ASSERT_EQ(draws[i].vertices.size(), 4u * 24u);
        float x;
        std::memcpy(&x, draws[i].vertices.data(), 4);
        EXPECT_EQ(std::fabs(x), 2000.0f);
    }
    Matrix4 world_after, view_after;
    renderer->GetWorldMatrix(world_after);
    renderer->GetViewMatrix(view_after);
    // An equal stack top shows that each push of the world matrix had its pop.
    EXPECT_EQ(renderer->world_top, world_top);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(world_after.m[i], world_before.m[i]);
        EXPECT_EQ(view_after.m[i], view_before.m[i]);
    }
    EXPECT_EQ(renderer->GetState(RS_CULL_MODE), cull_before) << "the states are popped";
}

TEST_F(SkyBoxTest, AFaceThatDoesNotLoadIsNotDrawn)
{
    build_null();
    SkyBox sky(2000.0f, 0xFFFFFF);
    sky.Load("gap", ".png", TEXTURE_FORMAT_R5G6B5);
    EXPECT_EQ(sky.faces[2].tileCount, 0);
    EXPECT_EQ(draw(sky).size(), 5u);
    SkyBox none(100.0f, 0);
    none.Load("nothing", ".png", TEXTURE_FORMAT_R5G6B5);
    // The helper empties the record list before each draw, so the five draws of the first sky are
    // not counted here.
    EXPECT_EQ(draw(none).size(), 0u);
    EXPECT_EQ(none.cubeTexture, nullptr);
}

TEST_F(SkyBoxTest, OnTheGlDeviceTheViewFollowsTheTurnAndNotTheMove)
{
    build_gl(64, 64);
    SkyBox sky(2000.0f, 0xFFFFFF);
    sky.Load("plain", ".png", TEXTURE_FORMAT_R5G6B5);
    Matrix proj;
    // At 60 degrees the view reaches 2000 * tan(30), about 1155, to each side at the back face, so
    // that face fills the picture. The box's corners are about 3464 away, well within the far
    // plane.
    matrix_perspective_fov_lh(&proj, float(M_PI) / 3.0f, 1.0f, 1.0f, 10000.0f);
    renderer->LoadProjMatrix(to_matrix4(proj));
    // Draws the sky for one camera and returns the pixel in the middle of the picture. Neither the
    // black clear colour nor the 0 returned for a wrong picture size is a face colour, so a sky
    // that was not drawn cannot match.
    auto centre = [&](const Matrix4& camera) {
        sky.SetMatrix(camera);
        const uint32_t black = 0xFF000000u;
        renderer->SetClearValues(1, &black);
        renderer->BeginScene();
        renderer->Clear(CLEAR_COLOUR | CLEAR_DEPTH);
        sky.Draw();
        renderer->EndScene();
        std::vector<Color> px;
        Surface* back = nullptr;
        EXPECT_EQ(dev()->get_back_buffer(0, 0, &back), ok);
        if (back) {
            dev()->read_back(back, px);
            back->release();
        }
        return px.size() == 64u * 64u ? px[32 * 64 + 32] : 0u;
    };
    // Used as the identity: the checks rely on a default Matrix4 having no turn.
    Matrix4 ahead;
    EXPECT_EQ(centre(ahead), face_colours[0]) << "looking along +z: the back face";
    Matrix4 moved;
    moved.m[12] = 1500.0f;
    moved.m[14] = -1900.0f;
    EXPECT_EQ(centre(moved), face_colours[0]) << "a moved camera sees the same sky";
    Matrix4 turned;
    turned.RotateY(90.0f);
    const Color side = centre(turned);
    // Either side is accepted, so the check does not depend on which way RotateY turns; the same
    // holds for RotateX below.
    EXPECT_TRUE(side == face_colours[2] || side == face_colours[3]) << std::hex << side << ": left or right face";
    Matrix4 down;
    down.RotateX(90.0f);
    const Color below = centre(down);
    EXPECT_TRUE(below == face_colours[4] || below == face_colours[5]) << std::hex << below << ": down or up face";
}

}  // namespace
