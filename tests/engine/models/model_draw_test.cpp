// Model and mesh drawing on a 64 x 64 target of the OpenGL device: every
// demo model covers the pixels its projected box predicts and none outside;
// a one-bone skinned mesh turned a quarter draws where the processor's pose
// puts it, through the palette and the unlit programs; a keyframed mesh
// halfway between two frames draws halfway. On the recording device: the
// material passes' alpha states and the debug boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/effects/anomaly.h"
#include "engine/effects/effectscene.h"
#include "engine/models/anim_writer.h"
#include "engine/models/model_instance.h"
#include "engine/models/model_writer.h"
#include "host/win/clock.h"
#include "host/win/crand.h"
#include "host/gpu/d3dx_math.h"
#include "tests/engine/graphics/shader_fixture.h"

namespace {

constexpr int SIZE = 64;
constexpr uint32_t kClear = 0xFFFF00FFu;

struct Rect {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

// A perspective of 90 degrees (x and y over z), camera at the origin looking
// along +z.
void camera(D3DDisplayDevice* r)
{
    gpu::Matrix p;
    gpu::matrix_perspective_fov_lh(&p, 3.14159265f / 2, 1.0f, 0.1f, 1000.0f);
    Matrix4 m;
    std::memcpy(m.m, p.m, sizeof m.m);
    r->LoadProjMatrix(m);
    r->LoadViewIdentity();
    r->LoadWorldIdentity();
    r->viewports[0].cot = r->viewports[0].aspect_cot = 1.0f;
    r->viewports[0].near_plane = 0.1f;
}

// The pixel a world point projects to.
void project(const Vector4& p, float& x, float& y)
{
    x = (p.x / p.z + 1.0f) * 0.5f * SIZE;
    y = (1.0f - p.y / p.z) * 0.5f * SIZE;
}

void grow(Rect& r, const ModelInstance& n)
{
    if (n.mesh && !(n.mesh->flags & (MESH_NO_GEOMETRY | MESH_HIDDEN | MESH_HIDDEN_ALT)) && n.mesh->builtVertexCount > 0)
        for (const Vector4& c : n.worldCorners) {
            float x, y;
            project(c, x, y);
            r.x0 = std::fmin(r.x0, x);
            r.y0 = std::fmin(r.y0, y);
            r.x1 = std::fmax(r.x1, x);
            r.y1 = std::fmax(r.y1, y);
        }
    for (int i = 0; i < n.childCount; ++i)
        if (n.children[i])
            grow(r, *n.children[i]);
}

class ModelDraw : public stest::ShaderArchive {
protected:
    void add_files() override
    {
        ASSERT_TRUE(testenv::copy_tree(stest::demo_reslib4(), dir_ / "reslib4"));
        extra_files();
    }
    virtual void extra_files() {}
    void SetUp() override
    {
        ShaderArchive::SetUp();
        build_gl(SIZE, SIZE);
        camera(renderer.get());
        mesh_lighting = 1;
    }
    void TearDown() override
    {
        mesh_lighting = 1;
        SkinningShaders::Instance()->Release();
        ShaderArchive::TearDown();
    }
    std::vector<gpu::Color> draw(ModelInstance& m)
    {
        renderer->SetClearValues(1, &kClear);
        renderer->BeginScene();
        renderer->Clear(CLEAR_COLOUR | CLEAR_DEPTH);
        m.Draw(1, 1, 0.0f, 1);
        renderer->EndScene();
        return read_back();
    }
    std::vector<gpu::Color> read_back()
    {
        std::vector<gpu::Color> px;
        gpu::Surface* back = nullptr;
        EXPECT_EQ(dev()->get_back_buffer(0, 0, &back), gpu::ok);
        if (back) {
            EXPECT_EQ(dev()->read_back(back, px), gpu::ok);
            back->release();
        }
        px.resize(size_t(SIZE) * SIZE, kClear);
        return px;
    }
    // The drawn pixels' count and centroid.
    static int drawn(const std::vector<gpu::Color>& px, float* cx = nullptr, float* cy = nullptr)
    {
        int n = 0;
        double sx = 0, sy = 0;
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x)
                if ((px[size_t(y) * SIZE + size_t(x)] & 0xFFFFFF) != (kClear & 0xFFFFFF)) {
                    ++n;
                    sx += x + 0.5;
                    sy += y + 0.5;
                }
        if (cx)
            *cx = n ? float(sx / n) : -1;
        if (cy)
            *cy = n ? float(sy / n) : -1;
        return n;
    }
};

const char* const kDemoModels[] = {
    "icmk2.3d", "demo_fighter.3d", "raider_fighter.3d", "demo_shuttle.3d", "demo_atv.3d", "freighter.3d",
    "station_hq.3d", "station_trade.3d", "raider_base.3d", "LASER.3D", "TURRET_LASER.3D", "STS_ANALOG.3D",
    "MINE_CRAB.3D", "PROBE.3D", "MDRONE.3D", "CARGO1.3D", "EJECTPOD.3D", "SPENT.3D", "jump.3d",
    "sitemark.3d", "MARINE_SFORCE.3D", "officer_mcmdr.3d", "jetpack.3d", "FRAG0.3D", "ASTEROID1.3D",
};

// Far enough that the whole box lies in the view, turned a little so that
// more than one side shows.
void place_in_view(ModelInstance& m)
{
    Vector4 lo(1e20f, 1e20f, 1e20f), hi(-1e20f, -1e20f, -1e20f);
    m.UpdateTransforms(0.0f);
    m.ComputeBounds(lo, hi);
    const float radius = 0.5f * std::sqrt((hi.x - lo.x) * (hi.x - lo.x) + (hi.y - lo.y) * (hi.y - lo.y) +
                                          (hi.z - lo.z) * (hi.z - lo.z));
    const Vector4 mid((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2);
    m.SetRotation(Vector4(20, 30, 0));
    m.SetPosition(Vector4(-mid.x, -mid.y, 2.2f * radius + 1.0f));
    m.UpdateTransforms(0.0f);
}

// (The wormhole is an anomaly: its effect draws in place of its mesh.)
TEST_F(ModelDraw, EveryDemoModelCoversItsProjectedBoxAndNothingOutside)
{
    for (const char* file : kDemoModels) {
        SCOPED_TRACE(file);
        ModelInstance m(file, nullptr, 0);
        ASSERT_NE(m.mesh, nullptr);
        place_in_view(m);
        Rect box;
        grow(box, m);
        const std::vector<gpu::Color> px = draw(m);
        int inside = 0, outside = 0;
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                if ((px[size_t(y) * SIZE + size_t(x)] & 0xFFFFFF) == (kClear & 0xFFFFFF))
                    continue;
                const bool in = x + 1 >= box.x0 && x <= box.x1 + 1 && y + 1 >= box.y0 && y <= box.y1 + 1;
                (in ? inside : outside)++;
            }
        EXPECT_EQ(outside, 0);
        const float area = (std::fmin(box.x1, SIZE) - std::fmax(box.x0, 0)) * (std::fmin(box.y1, SIZE) - std::fmax(box.y0, 0));
        EXPECT_GT(inside, 0.15f * area) << "drawn " << inside << " of a box of " << area;
    }
}

// A one-bone skinned block at x = +0.5 and its animation: the bone turned a
// quarter about z in every frame.
class SkinnedDraw : public ModelDraw {
protected:
    void extra_files() override
    {
        ModelSpec spec;
        std::string error;
        ASSERT_TRUE(model_parse_text(R"(skinned
node block { material { colour 1 1 1 } box 0.5 0 0 0.4 0.4 0.4 0
    w 0 1 -1 0 -1 0 -1 0
    w 0 1 -1 0 -1 0 -1 0
    w 0 1 -1 0 -1 0 -1 0
    w 0 1 -1 0 -1 0 -1 0
    w 0 1 -1 0 -1 0 -1 0
    w 0 1 -1 0 -1 0 -1 0
    w 0 1 -1 0 -1 0 -1 0
    w 0 1 -1 0 -1 0 -1 0
    bone root -1 0 0 0 })",
                                     spec, error))
            << error;
        file("reslib4/onebone.3d", model_write(spec));
        AnimSpec a;
        AnimNodeSpec root;
        root.skinnedRoot = true;
        const float s = std::sqrt(0.5f);
        for (int f = 0; f < 2; ++f) {
            AnimFrameSpec fr;
            fr.bones = {0, 0, s, s, 0, 0, 0};
            root.frames.push_back(fr);
        }
        a.nodes = {root};
        file("reslib4/onebone.ini", "2\nturn Turn\n");
        file("reslib4/turn.3D", anim_write(a));
    }
};

TEST_F(SkinnedDraw, AQuarterTurnDrawsWhereTheProcessorPosesIt)
{
    ModelInstance m("onebone.3d", nullptr, 0);
    ASSERT_NE(m.mesh, nullptr);
    ASSERT_EQ(m.mesh->animationCount, 1);
    m.SetPosition(Vector4(0, 0, 2));
    m.SetAnimation(0, 1);
    m.UpdateTransforms(0.0f);
    // The processor's pose: x turns onto -y, so the block's centre (0.5, 0, 0)
    // goes to (0, -0.5, 0), at depth 2.
    m.mesh->SetFrame(0, 1, 0.0f);
    const Matrix4& skin = m.mesh->bones[0].skin;
    Vector4 posed;
    Vector4(0.5f, 0, 0).Transformed(posed, skin);
    EXPECT_NEAR(posed.x, 0.0f, 1e-5f);
    EXPECT_NEAR(posed.y, -0.5f, 1e-5f);
    float ex, ey;
    project(Vector4(posed.x, posed.y, 2.0f), ex, ey);
    for (int lit : {1, 0}) {
        SCOPED_TRACE(lit ? "palette" : "unlit");
        mesh_lighting = lit;
        const std::vector<gpu::Color> px = draw(m);
        float cx, cy;
        EXPECT_GT(drawn(px, &cx, &cy), 20);
        EXPECT_NEAR(cx, ex, 1.5f);
        EXPECT_NEAR(cy, ey, 1.5f);
    }
    EXPECT_NE(SkinningShaders::Instance()->palettePair, nullptr);
    EXPECT_FALSE(SkinningShaders::Instance()->unlitPair->IsEmpty());
}

// A keyframed block: at x = -0.5 in frame 0, at +0.5 in frame 1.
class KeyframedDraw : public ModelDraw {
protected:
    void extra_files() override
    {
        ModelSpec spec;
        std::string error;
        ASSERT_TRUE(model_parse_text("node holder { node blob { keyframed material { colour 1 1 1 } box 0 0 0 0.4 0.4 0.4 0 } }",
                                     spec, error));
        file("reslib4/blobby.3d", model_write(spec));
        const NodeSpec& n = spec.root.children[0];
        AnimSpec a;
        AnimNodeSpec holder, blob;
        blob.vertexData = true;
        for (int f = 0; f < 2; ++f) {
            holder.frames.emplace_back();
            AnimFrameSpec fr;
            const float dx = f == 0 ? -0.5f : 0.5f;
            for (int k = 0; k < 3; ++k) {
                fr.boundsMin[k] = -0.2f + (k == 0 ? dx : 0);
                fr.boundsMax[k] = 0.2f + (k == 0 ? dx : 0);
            }
            for (size_t v = 0; v + 2 < n.positions.size(); v += 3) {
                fr.positions.insert(fr.positions.end(), {n.positions[v] + dx, n.positions[v + 1], n.positions[v + 2]});
                fr.normals.insert(fr.normals.end(), {n.normals[v], n.normals[v + 1], n.normals[v + 2]});
            }
            blob.frames.push_back(fr);
        }
        a.nodes = {holder, blob};
        file("reslib4/blobby.ini", "2\nslide Slide\n");
        file("reslib4/slide.3D", anim_write(a));
    }
};

TEST_F(KeyframedDraw, HalfwayBetweenTwoFramesDrawsHalfway)
{
    ModelInstance m("blobby.3d", nullptr, 0);
    ASSERT_EQ(m.childCount, 1);
    ModelInstance& blob = *m.children[0];
    ASSERT_EQ(blob.mesh->animationCount, 1);
    m.SetPosition(Vector4(0, 0, 2));
    m.UpdateTransforms(0.0f);
    for (float t : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(t);
        blob.frame = 0;
        blob.nextFrame = 1;
        blob.frameBlend = t;
        const std::vector<gpu::Color> px = draw(m);
        float cx, cy, ex, ey;
        EXPECT_GT(drawn(px, &cx, &cy), 20);
        project(Vector4(-0.5f + t, 0, 2), ex, ey);
        EXPECT_NEAR(cx, ex, 1.5f);
        EXPECT_NEAR(cy, ey, 1.5f);
    }
}

} // namespace

// ---- the effects of demo models: the gate's glow ring, the wormhole's
// funnel and a cloaking hull, on the OpenGL device.
class ModelEffectsDraw : public ModelDraw {
protected:
    void SetUp() override
    {
        ModelDraw::SetUp();
        // A deep view: the anomalies are thousands of units across.
        gpu::Matrix p;
        gpu::matrix_perspective_fov_lh(&p, 3.14159265f / 2, 1.0f, 1.0f, 20000.0f);
        Matrix4 m;
        std::memcpy(m.m, p.m, sizeof m.m);
        renderer->LoadProjMatrix(m);
    }
    // One frame: the model, then the effects scene when asked.
    std::vector<gpu::Color> frame(ModelInstance& m, bool scene)
    {
        renderer->SetClearValues(1, &kClear);
        renderer->BeginScene();
        renderer->Clear(CLEAR_COLOUR | CLEAR_DEPTH);
        m.Draw(1, 1, 0.0f, 1);
        renderer->LoadWorldIdentity();
        if (scene) EffectScene::Instance()->Draw();
        renderer->EndScene();
        return read_back();
    }
    static int differing(const std::vector<gpu::Color>& a, const std::vector<gpu::Color>& b)
    {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
        return n;
    }
};

TEST_F(ModelEffectsDraw, TheGateModelGlows)
{
    ModelInstance gate("jump.3d", nullptr, 0);
    ASSERT_NE(gate.glowNode, nullptr) << "a model named jump gets its glow ring";
    EXPECT_TRUE(EffectScene::Instance()->IsListed(gate.glowNode));
    place_in_view(gate);
    const std::vector<gpu::Color> plain = frame(gate, false);
    // The ring's items spread from the gate's middle as the clock runs.
    static uint32_t now = 1000;
    mm_clock_inject([] { return now; });
    std::vector<gpu::Color> glowing;
    for (int f = 0; f < 4; ++f) {
        now += 150;
        glowing = frame(gate, true);
    }
    mm_clock_inject(nullptr);
    EXPECT_GT(differing(plain, glowing), 30);
}

TEST_F(ModelEffectsDraw, TheWormholeModelDrawsItsFunnel)
{
    ModelInstance hole("wormhole.3d", nullptr, 0);
    ASSERT_NE(hole.anomaly, nullptr);
    EXPECT_EQ(hole.anomaly->type, 3) << "the reader's name for type 3";
    hole.SetPosition(Vector4(0.0f, 0.0f, 4000.0f));
    hole.UpdateTransforms(0.0f);
    const std::vector<gpu::Color> px = frame(hole, false);
    EXPECT_GT(drawn(px), 150);
    // The brightest band lies 1,000 to 1,260 units out: 8 to 10 pixels.
    EXPECT_NE(px[size_t(SIZE / 2) * SIZE + SIZE / 2 + 9] & 0xFFFFFF, kClear & 0xFFFFFF) << "the funnel's bright band";
    EXPECT_EQ(px[0] & 0xFFFFFF, kClear & 0xFFFFFF) << "1,500 units across at 4,000";
}

TEST_F(ModelEffectsDraw, ACloakingHullHalfWayDiffersFromItsStart)
{
    ModelInstance ship("demo_fighter.3d", nullptr, 0);
    ASSERT_NE(ship.mesh, nullptr);
    ASSERT_NE(EffectScene::Instance()->cloak_pair, nullptr);
    Vector4 lo, hi;
    ship.ComputeBounds(lo, hi);
    const float size = std::fmax(hi.x - lo.x, std::fmax(hi.y - lo.y, hi.z - lo.z));
    auto cloaked = [&](float t) {
        renderer->SetClearValues(1, &kClear);
        renderer->BeginScene();
        renderer->Clear(CLEAR_COLOUR | CLEAR_DEPTH);
        Matrix4 world;
        world.SetTranslation(Vector4(-(lo.x + hi.x) / 2, -(lo.y + hi.y) / 2, 1.3f * size));
        renderer->LoadWorldMatrix(world);
        ship.mesh->DrawCloaked(t);
        renderer->EndScene();
        return read_back();
    };
    const std::vector<gpu::Color> whole = cloaked(1.0f);
    const std::vector<gpu::Color> half = cloaked(0.5f);
    EXPECT_GT(drawn(whole), 50);
    EXPECT_GT(differing(whole, half), 30);
}

// The jump's flash: once the dissolve's ramp edge falls below 31 a white
// flare grows over the node's origin; the alpha test lets it through only
// while its alpha rounds to 1 (b up to 14), so just before the end it is gone.
TEST_F(ModelEffectsDraw, TheJumpFlashShowsWhileItsAlphaLasts)
{
    ModelInstance ship("demo_fighter.3d", nullptr, 0);
    ASSERT_NE(ship.mesh, nullptr);
    ASSERT_NE(EffectScene::Instance()->flare_texture, nullptr);
    place_in_view(ship);
    static uint32_t now = 1000;
    mm_clock_inject([] { return now; });
    ship.SetParticleEmitter(1, 100.0f, 100, "particle_silver.tga", 0, 0, 0);
    ship.SetEmitterDuration(5.0f);
    now += 4500;  // edge 25: b = 6
    const std::vector<gpu::Color> flash = frame(ship, false);
    EXPECT_EQ(alpha_ramp_last_edge(), 25);
    now += 450;   // edge 2: b = 29, alpha 0
    const std::vector<gpu::Color> late = frame(ship, false);
    mm_clock_inject(nullptr);
    float cx = 0, cy = 0;
    const int lit = drawn(flash, &cx, &cy);
    EXPECT_GT(lit, drawn(late) + 200) << "the flare covers the view's middle";
    EXPECT_NEAR(cx, SIZE / 2.0f, 8.0f);
    EXPECT_NEAR(cy, SIZE / 2.0f, 8.0f);
}

// A dying person dissolves: fewer of its pixels remain at 3 s than at 1 s.
// (The death dissolve's reference runs at 2,048 times the progress, so the
// person is gone after an eighth of the 30 s.)
TEST_F(ModelEffectsDraw, ADyingPersonDissolves)
{
    ModelInstance person("MARINE_SFORCE.3D", nullptr, 0);
    ASSERT_NE(person.mesh, nullptr);
    ASSERT_TRUE(person.skinned);
    place_in_view(person);
    static uint32_t now = 1000;
    mm_clock_inject([] { return now; });
    person.SetParticleEmitter(6, 100.0f, 100, "particle_fire1.tga", 0, 0, 0);
    person.SetEmitterDuration(30.0f);
    frame(person, false);  // the first draw starts the dissolve
    EXPECT_EQ(person.dissolving, 1);
    now += 1000;
    const int early = drawn(frame(person, false));
    now += 2000;
    const int late = drawn(frame(person, false));
    now += 2000;
    const int gone = drawn(frame(person, false));
    mm_clock_inject(nullptr);
    EXPECT_GT(early, 50);
    EXPECT_LT(late, early);
    EXPECT_EQ(gone, 0);
}

// Electric arcs over a hull: a glowing strip between two of its vertices.
TEST_F(ModelEffectsDraw, ArcsLightAStripOverTheHull)
{
    ModelInstance ship("demo_fighter.3d", nullptr, 0);
    ASSERT_NE(ship.mesh, nullptr);
    ASSERT_NE(EffectScene::Instance()->bolt_texture, nullptr);
    place_in_view(ship);
    static uint32_t now = 1000;
    mm_clock_inject([] { return now; });
    const std::vector<gpu::Color> plain = frame(ship, false);
    ship.SetGasEffect(true);
    const std::vector<gpu::Color> arcs = frame(ship, false);
    mm_clock_inject(nullptr);
    ASSERT_GE(ship.arcFrom, 0);
    int brighter = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        const uint32_t a = plain[i], b = arcs[i];
        brighter += ((b >> 16) & 0xFF) + ((b >> 8) & 0xFF) + (b & 0xFF) > ((a >> 16) & 0xFF) + ((a >> 8) & 0xFF) + (a & 0xFF) + 30;
    }
    EXPECT_GT(brighter, 3) << "the additive strip";
}

namespace {

// A raider breaking up: its wings and guns fly off from the hull, so that at
// 1 s the drawing is wider than the intact craft, at 5 s there are gaps of
// background between the hull and its parts, and after 30 s of flight the
// parts have faded: only the hull is left to be drawn.
TEST_F(ModelEffectsDraw, ABreakingFighterSpreadsAndItsPartsFade)
{
    ModelInstance raider("raider_fighter.3d", nullptr, 0);
    ASSERT_NE(raider.mesh, nullptr);
    ASSERT_GE(raider.childCount, 4);
    raider.SetRotation(Vector4(90, 0, 0)); // seen from above
    raider.SetPosition(Vector4(0, 0, 60));
    raider.UpdateTransforms(0.0f);
    // The columns holding drawn pixels: their span and whether the span has
    // a column of background inside it.
    auto columns = [](const std::vector<gpu::Color>& px, int& span, bool& gap) {
        std::vector<bool> lit(SIZE, false);
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x)
                if ((px[size_t(y) * SIZE + size_t(x)] & 0xFFFFFF) != (kClear & 0xFFFFFF)) lit[size_t(x)] = true;
        int first = -1, last = -1;
        for (int x = 0; x < SIZE; ++x)
            if (lit[size_t(x)]) {
                if (first < 0) first = x;
                last = x;
            }
        span = first < 0 ? 0 : last - first + 1;
        gap = false;
        for (int x = first; first >= 0 && x <= last; ++x) gap = gap || !lit[size_t(x)];
    };
    int intact = 0, span = 0;
    bool gap = false;
    columns(frame(raider, false), intact, gap);
    ASSERT_GT(intact, 4);
    EXPECT_FALSE(gap);

    crt_srand(85);
    raider.StartBreakup();
    for (int i = 0; i < raider.childCount; ++i) raider.children[i]->breakupDelay = 0;
    raider.UpdateBreakup(1000);
    columns(frame(raider, false), span, gap);
    EXPECT_GT(span, intact) << "at 1 s the parts have left the hull";
    raider.UpdateBreakup(4000);
    const std::vector<gpu::Color> apart = frame(raider, false);
    columns(apart, span, gap);
    EXPECT_TRUE(gap) << "at 5 s they are apart";
    raider.UpdateBreakup(26000);
    const std::vector<gpu::Color> faded = frame(raider, false);
    for (int i = 0; i < raider.childCount; ++i) EXPECT_FLOAT_EQ(raider.children[i]->opacity, 0.0f);
    EXPECT_LT(drawn(faded), drawn(apart)) << "after 30 s only the hull is drawn";
    raider.Reset();
    columns(frame(raider, false), span, gap);
    EXPECT_EQ(span, intact) << "reset: intact again";
}

} // namespace
