// Model panels on a 64 x 64 target of the OpenGL device: a screen fed by a
// clip shows the colours of the frame it was given where its corners
// project, for clips of 16, 24 and 32 bits; an ANIMATE atlas at frame 5
// shows the atlas's cell (1, 1).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/graphics/videotexture.h"
#include "engine/models/model_instance.h"
#include "engine/models/model_panels.h"
#include "host/gpu/d3dx_math.h"
#include "tests/engine/graphics/shader_fixture.h"
#include "tests/engine/graphics/texture_fixture.h"
#include "tests/host/video/clip_fixture.h"

namespace {

constexpr int SIZE = 64;

// Frame n: red n * 20, green 0x40, blue 0x80.
uint32_t flat(int n, int, int)
{
    // Frame 7 gives red 140, so 0xFF8C4080. The mask keeps red out of the alpha byte; the last of
    // the 12 frames reaches only 220.
    return 0xFF000000u | uint32_t(n * 20 & 0xFF) << 16 | 0x4080u;
}

// The atlas's cell (column i, row j) colour.
uint32_t cell(int i, int j)
{
    // Red tells the column and green the row, so a wrong or swapped cell shows in the colour: cell
    // (1, 1) is 0xFF646420, and row 3 gives green 220.
    return 0xFF000020u | uint32_t(40 + 60 * i) << 16 | uint32_t(40 + 60 * j) << 8;
}

class PanelsGl : public stest::ShaderArchive {
protected:
    void add_files() override
    {
        ShaderArchive::add_files();
        // Four by four cells of 4 x 4 texels each, hence the division by 4 for column and row.
        std::vector<uint32_t> atlas(16 * 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) atlas[size_t(y) * 16 + size_t(x)] = cell(x / 4, y / 4);
        file("reslib4/cells.tga", rtest::tga32(16, 16, atlas));
    }
    void SetUp() override
    {
        ShaderArchive::SetUp();
        // The folder has to exist before the clips can be written into it.
        ASSERT_TRUE(files_make_folders((dir_ / "gfx/avi").c_str()));
        for (int bits : {16, 24, 32})
            ASSERT_EQ(clipfix::write_raw_clip(dir_ / ("gfx/avi/scr" + std::to_string(bits) + ".avi"), 12, 16, 8,
                                              bits, flat),
                      "");
        VideoTexture::SetGameFolder("");
        build_gl(SIZE, SIZE);
        gpu::Matrix p;
        // A right-angle view with aspect 1 sees 10 units to each side at z = 10. A corner at 2
        // therefore lands 0.2 * 32 = 6.4 pixels from the middle, at 25.6 or 38.4.
        gpu::matrix_perspective_fov_lh(&p, 3.14159265f / 2, 1.0f, 0.1f, 1000.0f);
        Matrix4 m;
        std::memcpy(m.m, p.m, sizeof m.m);
        renderer->LoadProjMatrix(m);
        renderer->LoadViewIdentity();
        renderer->LoadWorldIdentity();
    }
    void TearDown() override
    {
        // Emptied before the base class tears down its part, so that no cached picture is carried
        // into the next test.
        panel_caches_clear();
        ShaderArchive::TearDown();
    }
    // A fixed panel over x, y in ±2 at z = 10: pixels 25.6 .. 38.4 on the target.
    static std::unique_ptr<ModelNodeTag> screen(const std::string& text, int frame)
    {
        auto t = std::make_unique<ModelNodeTag>();
        t->Parse(text.c_str());
        const float xy[4][2] = {{2, 2}, {-2, 2}, {-2, -2}, {2, -2}};
        for (int i = 0; i < 4; ++i) t->points[i] = Vector4(xy[i][0], xy[i][1], 10);
        t->currentFrame = frame;
        return t;
    }
    std::vector<gpu::Color> draw(ModelNodeTag& t)
    {
        const uint32_t black = 0xFF000000u;
        renderer->SetClearValues(1, &black);
        renderer->BeginScene();
        renderer->Clear(CLEAR_COLOUR | CLEAR_DEPTH);
        // With true the panel is only queued; DrawQueuedQuads puts it on the target and must come
        // before EndScene.
        model.DrawPanel(&t, Matrix4(), true);
        renderer->DrawQueuedQuads();
        renderer->EndScene();
        std::vector<gpu::Color> px;
        gpu::Surface* back = nullptr;
        EXPECT_EQ(dev()->get_back_buffer(0, 0, &back), gpu::ok);
        if (back) {
            EXPECT_EQ(dev()->read_back(back, px), gpu::ok);
            back->release();
        }
        // If the read-back failed, the pixels are filled up with zeros, so the colour checks fail
        // instead of reading past the end.
        px.resize(size_t(SIZE) * SIZE, 0);
        return px;
    }
    static void expect_colour(gpu::Color got, uint32_t want, int tolerance)
    {
        // Alpha is left out, so a wanted colour of 0 matches the opaque black of the clear.
        for (int shift : {16, 8, 0})
            EXPECT_LE(std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)), tolerance)
                << std::hex << got << " for " << want << " (shift " << std::dec << shift << ")";
    }

    ModelInstance model;
};

TEST_F(PanelsGl, AScreenShowsTheFrameItWasGiven)
{
    // A 16-bit clip keeps only five or six bits of a channel and can be off by up to 7, hence its
    // wider tolerance.
    struct Case {
        int bits, frame, tolerance;
    } cases[] = {{24, 7, 2}, {32, 3, 2}, {16, 9, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        auto t = screen("#ANIMATE-scr" + std::to_string(c.bits) + ",-1,0,0,0", c.frame);
        const std::vector<gpu::Color> px = draw(*t);
        EXPECT_EQ(t->textureState, 1);
        EXPECT_EQ(t->shownFrame, c.frame);
        // Pixels on the diagonal, all within 25.6 .. 38.4: near one corner, in the middle and near
        // the opposite one.
        for (int at : {28, 32, 36})
            expect_colour(px[size_t(at) * SIZE + size_t(at)], flat(c.frame, 0, 0), c.tolerance);
        // Outside the corners' projection nothing is drawn.
        for (int at : {20, 44}) expect_colour(px[size_t(at) * SIZE + size_t(at)], 0, 0);
    }
}

TEST_F(PanelsGl, AnAtlasPanelAtFrameFiveShowsCellOneOne)
{
    auto t = screen("#ANIMATE-cells,-1,0,0,0", 5);
    const std::vector<gpu::Color> px = draw(*t);
    EXPECT_EQ(t->textureState, 0);
    // Frame 5 is column 5 % 4 = 1 and row 5 / 4 = 1. The middle pixel falls in the middle of the
    // cell, away from its neighbours' colours.
    expect_colour(px[32 * SIZE + 32], cell(1, 1), 2);
    t->currentFrame = 14;   // cell (2, 3)
    expect_colour(draw(*t)[32 * SIZE + 32], cell(2, 3), 2);
}

}  // namespace
