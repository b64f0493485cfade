// Model panels on the recording device: the picture found once (a TGA, a
// frame sequence, a clip), the frames a panel learns, one clip stream shared
// by two models with a texture each, strobe blinking on an injected clock,
// the corners of the three facings, atlas coordinates and the blending and
// depth-write flags of the queued quads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/graphics/enginelog.h"
#include "engine/graphics/framesequence.h"
#include "engine/graphics/videotexture.h"
#include "engine/models/model_instance.h"
#include "engine/models/model_panels.h"
#include "host/win/clock.h"
#include "tests/engine/graphics/texture_fixture.h"
#include "tests/host/video/clip_fixture.h"

namespace {

uint32_t now_ms = 1;
uint32_t test_clock()
{
    return now_ms;
}

std::vector<std::string> messages;
void observe(const char* m)
{
    messages.push_back(m);
}

// Frame n of the clips is one flat colour: red n * 20.
uint32_t flat(int n, int, int)
{
    return 0xFF000000u | uint32_t(n * 20 & 0xFF) << 16 | 0x4080u;
}

class Panels : public rtest::ArchiveRenderer {
protected:
    void add_files() override
    {
        ArchiveRenderer::add_files();
        const std::string pic = rtest::tga32(8, 8, rtest::ramp(8, 8));
        // "sign" exists as a TGA, as a sequence and as a clip: the TGA wins.
        for (const char* name : {"sign.tga", "sign00.tga", "seq00.tga", "seq01.tga", "seq02.tga", "strobe.tga",
                                 "flare.tga"})
            file(std::string("reslib4/") + name, pic);
    }
    void SetUp() override
    {
        ArchiveRenderer::SetUp();
        g_renderer = renderer.get();
        VideoTexture::SetGameFolder("");
        ASSERT_TRUE(files_make_folders((dir_ / "gfx/avi").c_str()));
        ASSERT_EQ(clipfix::write_raw_clip(dir_ / "gfx/avi/scr.avi", 10, 8, 4, 24, flat), "");
        ASSERT_EQ(clipfix::write_raw_clip(dir_ / "gfx/avi/sign.avi", 2, 8, 4, 24, flat), "");
        messages.clear();
        EngineLog::SetObserver(observe);
        mm_clock_inject(test_clock);
        now_ms = 1000;
    }
    void TearDown() override
    {
        mm_clock_inject(nullptr);
        EngineLog::SetObserver(nullptr);
        renderer->ClearQuadQueue();
        ArchiveRenderer::TearDown();   // the last renderer goes: the caches are emptied
        EXPECT_EQ(panel_cache_size(), 0);
        g_renderer = nullptr;
    }
    // A hardpoint of the tag with the square (±1, ±1) in z = 0 (points 0..3
    // counter-clockwise from (1, 1)).
    static std::unique_ptr<ModelNodeTag> tag(const char* text)
    {
        auto t = std::make_unique<ModelNodeTag>();
        t->Parse(text);
        const float xy[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
        for (int i = 0; i < 4; ++i) t->points[i] = Vector4(xy[i][0], xy[i][1], 0);
        t->pointCount = 4;
        return t;
    }
    // Draws the panel with the identity world-view matrix; the quad queued, or null.
    const QueuedQuad* draw(ModelNodeTag& t, const Matrix4& wv = Matrix4())
    {
        renderer->ClearQuadQueue();
        model.DrawPanel(&t, wv, true);
        return renderer->quad_queue.empty() ? nullptr : &renderer->quad_queue.front();
    }
    uint8_t red_of(int texture)
    {
        int format = 0, pitch = 0;
        auto* bits = static_cast<uint8_t*>(renderer->LockTexture(texture, &format, &pitch));
        const uint8_t red = bits ? bits[pitch + 4 + 2] : 0;
        renderer->UnlockTexture(texture, bits);
        return red;
    }
    bool logged(const std::string& text)
    {
        for (const std::string& m : messages)
            if (m.find(text) != std::string::npos) return true;
        return false;
    }

    ModelInstance model;
};

TEST_F(Panels, ThePictureIsATgaASequenceOrAClip)
{
    auto sign = tag("ANIMATE-sign,-1,0,0,0");
    auto seq = tag("ANIMATE-seq,-1,0,0,0");
    auto scr = tag("ANIMATE-scr,-1,0,0,0");
    auto none = tag("SINGLEFRAME-nothing");
    ASSERT_NE(draw(*sign), nullptr);
    EXPECT_EQ(sign->textureState, 0);
    EXPECT_EQ(panel_sequence("sign"), nullptr) << "a TGA panel never looks for a sequence";
    EXPECT_EQ(panel_video("sign"), nullptr) << "nor for a clip";
    EXPECT_EQ(draw(*sign)->texture, renderer->FindTexture("sign.tga", false, 0, 0, 1));

    seq->currentFrame = 1;
    const QueuedQuad* q = draw(*seq);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(seq->textureState, 2);
    ASSERT_NE(panel_sequence("seq"), nullptr);
    EXPECT_EQ(panel_sequence("seq")->FrameCount(), 3);
    EXPECT_EQ(q->texture, panel_sequence("seq")->GetFrame(2, false)) << "frame current + 1";
    seq->currentFrame = 7;
    EXPECT_EQ(draw(*seq)->texture, panel_sequence("seq")->GetFrame(2, false)) << "past the end: the last";

    scr->currentFrame = 4;
    q = draw(*scr);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(scr->textureState, 1);
    EXPECT_GE(scr->videoTexture, 0);
    EXPECT_EQ(q->texture, scr->videoTexture);
    EXPECT_EQ(scr->shownFrame, 4);
    EXPECT_EQ(red_of(scr->videoTexture), 80);
    EXPECT_TRUE(logged("File opened"));

    EXPECT_EQ(draw(*none), nullptr);
    EXPECT_EQ(none->textureState, -2);
    EXPECT_TRUE(logged("Can't open file"));
    // Resolved once: a state of -2 is final.
    EXPECT_EQ(draw(*none), nullptr);
}

TEST_F(Panels, APanelWithoutAPictureLearnsItsLastFrame)
{
    struct Case {
        int first, current, last_learned;
    } cases[] = {{0, 8, 7}, {0, 1, 1}, {0, 0, 15}, {4, 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        auto t = tag("ANIMATE-missing,-1,0,0,0");
        t->firstFrame = c.first;
        t->currentFrame = c.current;
        EXPECT_EQ(draw(*t), nullptr);
        EXPECT_EQ(t->lastFrame, c.last_learned);
        EXPECT_EQ(t->currentFrame, c.current > 0 ? 0 : c.current);
    }
}

TEST_F(Panels, TwoModelsShareOneStreamEachWithItsOwnTexture)
{
    ModelInstance other;
    auto a = tag("ANIMATE-scr,-1,0,0,0");
    auto b = tag("ANIMATE-scr,-1,0,0,0");
    a->currentFrame = 2;
    b->currentFrame = 5;
    model.DrawPanel(a.get(), Matrix4(), true);
    VideoTexture* stream = panel_video("scr");
    ASSERT_NE(stream, nullptr);
    other.DrawPanel(b.get(), Matrix4(), true);
    EXPECT_EQ(panel_video("scr"), stream);
    EXPECT_EQ(panel_cache_size(), 1);
    EXPECT_NE(a->videoTexture, b->videoTexture);
    EXPECT_EQ(red_of(a->videoTexture), 40);
    EXPECT_EQ(red_of(b->videoTexture), 100);
    // A stream that was closed gives no picture.
    stream->Close();
    EXPECT_EQ(draw(*a), nullptr);
    EXPECT_TRUE(logged("Attempt to use uninitalized AVI texture"));
}

TEST_F(Panels, StrobesBlinkWithTheirDarkAndLitTimes)
{
    // Dark 0.9 s, lit 0.1 s; the first draw steps through every toggle up to now.
    auto s = tag("/STROBE:strobe.tga,0.9,0.1");
    struct Step {
        uint32_t at;
        bool lit;
    } steps[] = {{1000, true}, {1099, true}, {1100, false}, {1999, false}, {2000, true}, {9050, true}, {9150, false}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.at);
        now_ms = st.at;
        EXPECT_EQ(draw(*s) != nullptr, st.lit);
    }
    // A dark time of 0: always lit.
    auto steady = tag("/STROBE:strobe.tga,0,0.5");
    for (uint32_t at : {1000u, 1500u, 2000u, 123456u}) {
        now_ms = at;
        EXPECT_NE(draw(*steady), nullptr) << at;
    }
    // Times that never move the clock on end the stepping all the same.
    auto odd = tag("/STROBE:strobe.tga,-1,0");
    now_ms = 50000;
    draw(*odd);
    draw(*odd);
}

TEST_F(Panels, CornersOfTheThreeFacings)
{
    // A flare: centred on its first point, its scale as half size, turned to the camera.
    auto flare = tag("/FLARE:flare.tga,0,1,3");
    flare->points[0] = Vector4(5, 6, 7);
    const QueuedQuad* q = draw(*flare);
    ASSERT_NE(q, nullptr);
    const float flare_want[4][3] = {{8, 9, 7}, {2, 9, 7}, {2, 3, 7}, {8, 3, 7}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(q->corners[i].x, flare_want[i][0]) << i;
        EXPECT_FLOAT_EQ(q->corners[i].y, flare_want[i][1]) << i;
        EXPECT_FLOAT_EQ(q->corners[i].z, flare_want[i][2]) << i;
    }
    // A camera-facing sign: the middle of points 0 and 2, half size |p0 - C| / 1.14142,
    // along the camera's axes in the node's frame (a view turned a quarter about z).
    auto sign = tag("ANIMATE-sign,-1,0,0,0");
    Matrix4 wv;
    wv.RotateZ(90);
    q = draw(*sign, wv);
    ASSERT_NE(q, nullptr);
    const float s = std::sqrt(2.0f) / 1.14142f;
    const Vector4 up(wv.m[1], wv.m[5], wv.m[9]), right(wv.m[0], wv.m[4], wv.m[8]);
    const float signs[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(q->corners[i].x, s * (signs[i][0] * up.x + signs[i][1] * right.x), 1e-5f) << i;
        EXPECT_NEAR(q->corners[i].y, s * (signs[i][0] * up.y + signs[i][1] * right.y), 1e-5f) << i;
        EXPECT_NEAR(q->corners[i].z, 0.0f, 1e-5f) << i;
    }
    // Fixed points: 2, 3, 0, 1.
    auto fixed = tag("#ANIMATE-sign,-1,0,0,0");
    q = draw(*fixed);
    ASSERT_NE(q, nullptr);
    for (int i = 0; i < 4; ++i) {
        const Vector4& p = fixed->points[(i + 2) % 4];
        EXPECT_EQ(q->corners[i].x, p.x) << i;
        EXPECT_EQ(q->corners[i].y, p.y) << i;
    }
    // Turning about an axis, the normal of its points: a 4 x 2 panel in z = 0
    // seen from (0, -10, 0) stands in the plane of that axis that faces the
    // camera (y = 0), its middle in place.
    auto axis = tag("_ANIMATE-sign,-1,0,0,0");
    const float wide[4][2] = {{2, 1}, {2, -1}, {-2, -1}, {-2, 1}};   // points 1 - 0 along y, 3 - 0 along x
    for (int i = 0; i < 4; ++i) axis->points[i] = Vector4(wide[i][0], wide[i][1], 0);
    Matrix4 view;
    view.SetTranslation(Vector4(0, 10, 0));
    q = draw(*axis, view);
    ASSERT_NE(q, nullptr);
    float cx = 0, cy = 0, cz = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(q->corners[i].y, 0.0f, 1e-5f) << i;
        cx += q->corners[i].x / 4;
        cy += q->corners[i].y / 4;
        cz += q->corners[i].z / 4;
    }
    EXPECT_NEAR(cx, 0, 1e-5f);
    EXPECT_NEAR(cy, 0, 1e-5f);
    EXPECT_NEAR(cz, 0, 1e-5f);
    // Half sizes: w / 2 = 2 along the axis, h / 2 = 1 across it and the eye line.
    Vector4 d01, d03;
    q->corners[1].Sub(d01, q->corners[0]);
    q->corners[3].Sub(d03, q->corners[0]);
    EXPECT_NEAR(d01.Length(), 2.0f, 1e-5f);
    EXPECT_NEAR(d03.Length(), 4.0f, 1e-5f);
    EXPECT_NEAR(d01.Dot(d03), 0.0f, 1e-4f);
}

TEST_F(Panels, AtlasCoordinatesAndBlendingFlags)
{
    struct Case {
        const char* text;
        int frame;
        float a, b, c;
        bool blend, solid;
    } cases[] = {
        {"ANIMATE-sign,-1,0,0,0", 5, 0.25f, 0.25f, 0.25f, true, false},
        {"ANIMATE-sign,-1,0,0,0", 14, 0.5f, 0.75f, 0.25f, true, false},
        {"ANIMATE-sign,-1,0,0,0", 16, 0.0f, 0.0f, 0.25f, true, false},
        {"$ANIMATE-sign,-1,0,0,0", 0, 0, 0, 0.25f, false, true},
        {"SINGLEFRAME-sign", 5, 0, 0, 1, true, false},
        {"ANIMATE-seq,-1,0,0,0", 1, 0, 0, 1, true, false},
        {"ANIMATE-scr,-1,0,0,0", 3, 0, 0, 1, true, false},
        {"/STROBE:strobe.tga,0,1", 0, 0, 0, 1, true, true},
        {"/FLARE:flare.tga,0,1,2", 0, 0, 0, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " frame " << c.frame);
        auto t = tag(c.text);
        t->currentFrame = c.frame;
        const QueuedQuad* q = draw(*t);
        ASSERT_NE(q, nullptr);
        const float want[4][2] = {{c.a, c.b}, {c.a + c.c, c.b}, {c.a + c.c, c.b + c.c}, {c.a, c.b + c.c}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(q->uv[i][0], want[i][0]) << i;
            EXPECT_FLOAT_EQ(q->uv[i][1], want[i][1]) << i;
        }
        EXPECT_EQ(q->blend, c.blend);
        EXPECT_EQ(q->solid, c.solid);
    }
}

TEST_F(Panels, DrawnAtOnceWithTwoTrianglesAndTheStatesPutBack)
{
    auto t = tag("ANIMATE-sign,-1,0,0,0");
    dev()->recording = true;
    dev()->draws.clear();
    renderer->BeginScene();
    model.DrawPanel(t.get(), Matrix4(), false);
    renderer->EndScene();
    EXPECT_TRUE(renderer->quad_queue.empty());
    ASSERT_EQ(dev()->draws.size(), 2u);
    for (const gpu::DrawRecord& d : dev()->draws) {
        EXPECT_EQ(d.call, "draw_primitive_up");
        EXPECT_EQ(d.primitive_count, 1u);
    }
    for (int kind : {RS_CULL_MODE, RS_SPECULAR, RS_LIGHTING}) EXPECT_EQ(renderer->states[kind].stack.size(), 1u);
    EXPECT_EQ(renderer->states[RS_DEPTH_WRITE].wanted, 0u);
    EXPECT_EQ(renderer->states[RS_ALPHA_BLEND].wanted, 1u);
    EXPECT_EQ(renderer->states[RS_SRC_BLEND].wanted, 2u);
    EXPECT_EQ(renderer->states[RS_DEST_BLEND].wanted, 2u);
}

TEST_F(Panels, TheFolderListingIsOneBlockOfNames)
{
    file("a.pnl", "x");
    file("B.PNL", "y");
    file("c.txt", "z");
    const std::vector<uint8_t> block = file_list_by_extension("pnl");
    ASSERT_GE(block.size(), 4u);
    EXPECT_EQ(block[0], 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()) + 4), "a.pnl");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()) + 10), "B.PNL");
    EXPECT_EQ(block.size(), 4u + 6 + 6);
    EXPECT_TRUE(file_list_by_extension("none").empty());
    EXPECT_TRUE(file_exists_in_archives("seq01.tga"));
    EXPECT_FALSE(file_exists_in_archives("seq03.tga"));
}

}  // namespace
