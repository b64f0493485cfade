// The particle effect base and its anchor, and the effect list's passes and
// shared buffers on the recording null device: particle start and counting,
// settings, emitter links, chunked quad draws through the ring, batches by
// blend mode and texture, deletion of dead effects and buffers made again
// after a release.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/effects/effectlist.h"
#include "engine/models/effect_link.h"
#include "engine/models/model_instance.h"
#include "host/gpu/device.h"
#include "host/win/crand.h"
#include "tests/engine/effects/effect_fixture.h"
#include "tests/engine/graphics/renderer_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro, Clang through __has_feature. That call needs an #if of
// its own, because a preprocessor without __has_feature could not parse it on the same line as the
// defined() test.
#define TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEST_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef TEST_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

using efx::read_ini;

namespace {

// Makes an effect on the heap with its particles already started, ready to be handed to the list,
// which deletes it once it is dead. It must not be added to the list twice or deleted by the test
// as well.
ParticleEffect* base_effect(int count, int blend = EFFECT_BLEND_ADD, int texture = -1)
{
    auto* e = new ParticleEffect(count, Vector4(0.0f, 0.0f, 0.0f), blend, nullptr, EFFECT_MANUAL);
    e->LoadResources();
    // Written after LoadResources, so the number stands as a bare batch key and no texture file is
    // needed.
    e->texture_id = texture;
    return e;
}

TEST(ParticleEffect, BaseEffectStartsItsParticlesAtTheAnchor)
{
    Matrix4 place;
    place.SetTranslation(Vector4(10.0f, 20.0f, 30.0f));
    ParticleEffect e(10, Vector4(1.0f, 2.0f, 3.0f), EFFECT_BLEND_ADD, nullptr, EFFECT_MANUAL);
    // Attached before LoadResources, because the particles take their start position there. Anchor
    // place plus offset gives 10 + 1, 20 + 2 and 30 + 3, the 11, 22 and 33 checked below.
    e.anchor.AttachToMatrix(&place);
    e.LoadResources();
    ASSERT_EQ(e.ParticleCount(), 10);
    ASSERT_EQ(e.quads.size(), 10u);
    for (const Particle& p : e.particles) {
        EXPECT_TRUE(p.alive());
        EXPECT_FLOAT_EQ(p.position.x, 11.0f);
        EXPECT_FLOAT_EQ(p.position.y, 22.0f);
        EXPECT_FLOAT_EQ(p.position.z, 33.0f);
        EXPECT_GE(p.alpha, 55.0f);
        EXPECT_LE(p.alpha, 254.0f);
        // The top byte of the colour is the alpha cut to an integer, and the 24 bits below it
        // start as white.
        EXPECT_EQ(p.colour >> 24, uint32_t(p.alpha));
        EXPECT_EQ(p.colour & 0xFFFFFFu, 0xFFFFFFu);
        EXPECT_GE(p.size, 1.0f);
        EXPECT_LE(p.size, 11.0f);
    }
    for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(e.Update());
    EXPECT_EQ(e.LiveCount(), 10);
    // An alpha of zero or a negative size is enough to end a particle. Both take effect at the
    // next update, so 10 live ones become 8, and the update still succeeds because some are left.
    e.particles[3].alpha = 0.0f;
    e.particles[4].size = -1.0f;
    EXPECT_TRUE(e.Update());
    EXPECT_EQ(e.LiveCount(), 8);
    EXPECT_FALSE(e.particles[3].alive());
    EXPECT_EQ(e.texture_id, -1);
}

TEST(ParticleEffect, ParticleCountChanges)
{
    ParticleEffect e(5, Vector4(), EFFECT_BLEND_ADD, nullptr, EFFECT_MANUAL);
    // Zero and negative counts are refused, and the old count of 5 stays.
    e.SetParticleCount(0);
    EXPECT_EQ(e.ParticleCount(), 5);
    e.SetParticleCount(-3);
    EXPECT_EQ(e.ParticleCount(), 5);
    e.LoadResources();
    // Remembered to show that shrinking from 5 to 3 cuts entries off the end and leaves the
    // remaining ones as they were, without starting them again.
    const float third = e.particles[2].size;
    e.SetParticleCount(3);
    ASSERT_EQ(e.ParticleCount(), 3);
    EXPECT_EQ(e.quads.size(), 3u);
    EXPECT_EQ(e.particles[2].size, third);
    // Growing through SetParticleCount appends a dead entry, while AddParticle appends one that is
    // already started. The quads grow and shrink along with the particles.
    e.SetParticleCount(4);
    EXPECT_FALSE(e.particles[3].alive());
    e.AddParticle();
    EXPECT_EQ(e.ParticleCount(), 5);
    EXPECT_TRUE(e.particles[4].alive());
    EXPECT_EQ(e.quads.size(), 5u);
}

TEST(ParticleEffect, ReadSettingsFromTheDefinitions)
{
    // A section name is built from ship, effect type and instance. The test asks for "SHIP" and
    // writes "alphablend" in lower case, so both the lookup and the blend name must ignore case.
    read_ini("[ship.Manual.none]\nTexture=x.tga\n"
             "[ship.Manual.lower]\nBlendMode=alphablend\nNumParticles=4\n"
             "[ship.Manual.add]\nBlendMode=AddAlpha\nNumParticles=2\n"
             "[ship.Manual.other]\nBlendMode=Glow\nNumParticles=2\n"
             "[ship.Manual.absent]\nNumParticles=3\n"
             "[ship.Manual.huge]\nNumParticles=2147483647\n");
    // One row for each section, with the blend mode the effect has before reading. Where a mode is
    // read, the start is the other mode, so a skipped key would show; "absent" keeps its start
    // mode, and the unknown name "Glow" ends as additive.
    struct Case {
        const char* instance;
        int start_blend;
        int result;
        int blend;
        int particles;
    };
    const Case cases[] = {
        {"lower", EFFECT_BLEND_ADD, 0, EFFECT_BLEND_ALPHA, 4},
        {"add", EFFECT_BLEND_ALPHA, 0, EFFECT_BLEND_ADD, 2},
        {"other", EFFECT_BLEND_ALPHA, 0, EFFECT_BLEND_ADD, 2},
        {"absent", EFFECT_BLEND_ALPHA, 0, EFFECT_BLEND_ALPHA, 3},
        {"missing", EFFECT_BLEND_ALPHA, -1, EFFECT_BLEND_ALPHA, 7},
        {"none", EFFECT_BLEND_ADD, 0, EFFECT_BLEND_ADD, 0},
        // A damaged count is held to the most an effect may take, not allocated.
        {"huge", EFFECT_BLEND_ADD, 0, EFFECT_BLEND_ADD, ParticleEffect::MAX_FILE_PARTICLES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instance);
        // Seven is a count that no section gives. It remains only for "missing", where the section
        // is not found, the result is -1 and nothing is changed.
        ParticleEffect e(7, Vector4(), c.start_blend, nullptr, EFFECT_MANUAL);
        EXPECT_EQ(e.ReadSettings("SHIP", c.instance), c.result);
        EXPECT_EQ(e.blend_mode, c.blend);
        EXPECT_EQ(e.ParticleCount(), c.particles);
    }

    // Without "NumParticles" the effect is empty: its update fails and the list deletes it.
    EffectList& list = EffectList::Global();
    // The list owns this effect and deletes it in UpdateAll. After that the pointer serves only as
    // an address to look for and must not be followed.
    ParticleEffect* empty = list.Add(new ParticleEffect(7, Vector4(), 0, nullptr, EFFECT_MANUAL));
    ASSERT_EQ(empty->ReadSettings("ship", "none"), 0);
    EXPECT_EQ(empty->texture_name, "x.tga");
    list.UpdateAll();
    EXPECT_FALSE(list.Contains(empty));

    // Written back, the base keys read the same.
    ParticleEffect w(6, Vector4(), EFFECT_BLEND_ALPHA, "spot.tga", EFFECT_SPARKS);
    // The effect type EFFECT_SPARKS supplies the middle part of the section name, which is why the
    // lookup below asks for "Sparks".
    EXPECT_EQ(w.WriteSettings("probe", "tail"), 0);
    EffectIniSection s = EffectIniTree::FindSection("probe", "Sparks", "tail");
    EXPECT_STREQ(EffectIniTree::GetValue(s, "BlendMode"), "AlphaBlend");
    EXPECT_STREQ(EffectIniTree::GetValue(s, "NumParticles"), "6");
    EXPECT_STREQ(EffectIniTree::GetValue(s, "Texture"), "spot.tga");
    // The definitions and the list are global, so what this test put there would otherwise be seen
    // by the tests that follow.
    EffectIniTree::Clear();
    list.Clear();
}

TEST(ParticleEffect, AnchorFollowsItsAttachment)
{
    ModelInstance model;
    model.worldMatrix.SetTranslation(Vector4(5.0f, 0.0f, 0.0f));
    // The link is counted by its users and is not deleted here. Attaching the anchor raises the
    // count to 1, and the end of the inner block gives that reference back.
    auto* link = new EffectLink(&model);
    {
        EffectAnchor a(Vector4(1.0f, 0.0f, 0.0f));
        a.AttachToModel(link);
        EXPECT_EQ(link->users, 1);
        EXPECT_FLOAT_EQ(a.GetPosition().x, 6.0f);
        // Moving the model shows in the anchor after Update: the offset of 1 on a model at 5 gave
        // 6, and on a model at 8 it gives 9.
        model.worldMatrix.SetTranslation(Vector4(8.0f, 0.0f, 0.0f));
        a.Update();
        EXPECT_FLOAT_EQ(a.GetPosition().x, 9.0f);
        // The model goes: the anchor keeps its last world matrix.
        link->ReleaseModel();
        a.Update();
        EXPECT_FLOAT_EQ(a.GetPosition().x, 9.0f);
        // A model instance wins over the link, a link over a matrix.
        Matrix4 m;
        // Had the matrix been used, the position would be 101. It stays at 9 because the link is
        // still attached and comes first, even though its model is gone.
        m.SetTranslation(Vector4(100.0f, 0.0f, 0.0f));
        a.AttachToMatrix(&m);
        EXPECT_FLOAT_EQ(a.GetPosition().x, 9.0f);
        a.AttachToObject(&model);
        EXPECT_FLOAT_EQ(a.GetPosition().x, 9.0f);
        EXPECT_EQ(a.GetObject(), &model);
    }  // the anchor's reference is the last one: the link is freed (ASan sees a leak otherwise)
    // With nothing attached, the offset itself is the position, and Update leaves it alone.
    EffectAnchor plain(Vector4(1.0f, 2.0f, 3.0f));
    plain.Update();
    EXPECT_FLOAT_EQ(plain.GetPosition().z, 3.0f);
}

TEST(ParticleEffect, RandomDirectionsCoverTheSphereAndAlphasPack)
{
    // The two limits start inside the range of ±2.5 checked later, so they pass only if real
    // directions came near both poles.
    float min_z = 1.0f, max_z = -1.0f, sum_z = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        const Vector4 d = effect_random_direction(3.0f);
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 3.0f, 1e-3f);
        EXPECT_EQ(d.w, 1.0f);
        min_z = std::min(min_z, d.z);
        max_z = std::max(max_z, d.z);
        sum_z += d.z;
    }
    EXPECT_LT(min_z, -2.5f);
    EXPECT_GT(max_z, 2.5f);
    // For directions spread evenly over a sphere of radius 3, the height is uniform between -3 and
    // 3. The mean of 2000 of them strays by about 0.04, so 0.2 leaves a margin of about five
    // deviations.
    EXPECT_NEAR(sum_z / 2000.0f, 0.0f, 0.2f);

    // Halves go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. Rounding halves
    // upward would give 1 and 3 for the first and third.
    const std::vector<std::pair<float, int>> rounding = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {2.6f, 3}};
    for (const auto& [x, n] : rounding) EXPECT_EQ(effect_round(x), n) << x;
    // The alpha is held to 0..255, rounded, and put in place of the old top byte. So 300 becomes
    // FF, -20 clears an FF already there, and 127.5 rounds to 128, which is 80 in hex.
    EXPECT_EQ(effect_pack_alpha(300.0f, 0x123456u), 0xFF123456u);
    EXPECT_EQ(effect_pack_alpha(-20.0f, 0xFF123456u), 0x00123456u);
    EXPECT_EQ(effect_pack_alpha(127.5f, 0xFFFFFFu), 0x80FFFFFFu);
}

// The direction as the functions give it from its two draws, in their order.
Vector4 direction_from_functions(float length)
{
    // The two draws stand in separate statements because their order matters: the first gives the
    // angle around the axis, the second the height. As two arguments of one call, their order
    // would be left to the compiler.
    const float phi = 6.2831853f * rand_float(1.0f);
    const float s = 2.0f * rand_float(1.0f) - 1.0f;
    // The cosine is drawn evenly from -1 to 1, which spreads the directions evenly over the
    // sphere. The clamp keeps rounding from pushing it outside the domain of acos, where the
    // result would be NaN.
    const float theta = std::acos(std::clamp(s, -1.0f, 1.0f));
    const float r = std::sin(theta);
    return Vector4(r * std::cos(phi) * length, r * std::sin(phi) * length, std::cos(theta) * length);
}

// Compares bit patterns instead of values, so 0.0 and -0.0 count as different and two equal NaN
// patterns count as the same. With ==, both would come out the other way.
bool same_floats(const Vector4& a, const Vector4& b)
{
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z) &&
           std::bit_cast<uint32_t>(a.w) == std::bit_cast<uint32_t>(b.w);
}

TEST(ParticleEffect, RandomDirectionsAreTheFloatsOfTheFunctionsForEveryDraw)
{
    // Every value a draw can take, both draws alike.
    for (int v = 0; v <= CRT_RAND_MAX; ++v) {
        // While the value is held, both draws of a direction return it, so one loop walks through
        // the whole range of the generator.
        crt_rand_hold(v);
        const Vector4 want = direction_from_functions(2.5f);
        const Vector4 got = effect_random_direction(2.5f);
        // Released before the assertion, because a failing ASSERT leaves the test at once and
        // would keep the generator held for later tests.
        crt_rand_release();
        ASSERT_TRUE(same_floats(got, want)) << "draw " << v;
    }
    // A running sequence: the two draws differ and come in their order, and
    // the sequence goes on from the same place.
    for (const float length : {1.0f, 0.25f, 70.0f}) {
        crt_srand(31);
        std::vector<Vector4> want;
        for (int i = 0; i < 4000; ++i) want.push_back(direction_from_functions(length));
        // The draw that follows the 4000 directions marks where the sequence stands. Getting the
        // same number again below proves that effect_random_direction takes exactly as many draws
        // as the reference.
        const int next = crt_rand();
        crt_srand(31);
        for (int i = 0; i < 4000; ++i) ASSERT_TRUE(same_floats(effect_random_direction(length), want[size_t(i)])) << i;
        EXPECT_EQ(crt_rand(), next);
    }
}

// Whether the first byte of a block is poisoned for the address sanitizer;
// false where it is not built in.
bool poisoned(const void* p)
{
#ifdef TEST_ADDRESS_SANITIZER
    return __asan_address_is_poisoned(p) != 0;
#else
    (void)p;
    return false;
#endif
}

TEST(ParticleEffect, ALargeTableLetGoIsKeptForTheNextOfItsSizeOnly)
{
    // Asks whether poisoning can be observed at all. The byte just past a 16-byte block is only
    // addressed, not read, and without the sanitizer the answer is false and the poison check
    // below is skipped.
    const bool sanitized = [] {
        std::vector<char> probe(16);
        return poisoned(probe.data() + 16);  // the heap's right redzone
    }();
    // The kept tables are shared by the whole program, so those left by earlier tests are dropped
    // first to make the counts below start at zero.
    effect_tables_release();
    ASSERT_EQ(effect_tables_kept(), 0);
    const int before = 0;
    const void* big = nullptr;
    {
        ParticleEffect e(65536, Vector4(0.0f, 0.0f, 0.0f), EFFECT_BLEND_ADD, nullptr, EFFECT_MANUAL);
        // The address outlives the effect and is later compared or tested for poison, but not read
        // through.
        big = e.particles.data();
        ParticleEffect small(100, Vector4(0.0f, 0.0f, 0.0f), EFFECT_BLEND_ADD, nullptr, EFFECT_MANUAL);
    }
    EXPECT_EQ(effect_tables_kept(), before + 2) << "the two large tables; the small ones are freed";
    if (sanitized) {
        EXPECT_TRUE(poisoned(big)) << "a kept block is poisoned";
    }
    {
        // Other sizes do not take the kept blocks.
        ParticleEffect other(65535, Vector4(0.0f, 0.0f, 0.0f), EFFECT_BLEND_ADD, nullptr, EFFECT_MANUAL);
        // A block must match the size exactly. One particle fewer is not served from the larger
        // block, and both kept blocks are still there while this effect lives.
        EXPECT_NE(other.particles.data(), big);
        EXPECT_EQ(effect_tables_kept(), before + 2);
    }
    // The next table of the size starts from the kept block, every entry
    // made afresh: the same particles a fresh block gets.
    crt_srand(5);
    // Seeded like the effect after it, so both make the same random draws. It has one particle
    // fewer, which is why the comparison runs over the 65535 entries they have in common.
    ParticleEffect fresh(65535, Vector4(1.0f, 2.0f, 3.0f), EFFECT_BLEND_ADD, nullptr, EFFECT_MANUAL);
    fresh.LoadResources();
    crt_srand(5);
    ParticleEffect again(65536, Vector4(1.0f, 2.0f, 3.0f), EFFECT_BLEND_ADD, nullptr, EFFECT_MANUAL);
    // The kept block may come back as either of the two tables, so both addresses are accepted.
    const bool reused = again.particles.data() == big || again.quads.data() == big;
    EXPECT_TRUE(reused) << "a block of the size was kept";
    // A block handed out again must be unpoisoned over its length, or the first access would be
    // reported. The first particle and the last quad are checked.
    EXPECT_FALSE(poisoned(again.particles.data()));
    EXPECT_FALSE(poisoned(&again.quads.back()));
    again.LoadResources();
    for (size_t i = 0; i < fresh.particles.size(); ++i) {
        const Particle &a = fresh.particles[i], &b = again.particles[i];
        ASSERT_TRUE(a.flags == b.flags && same_floats(a.position, b.position) && a.alpha == b.alpha &&
                    a.colour == b.colour && a.size == b.size && a.birth_time == b.birth_time)
            << i;
    }
    for (const ParticleQuad& q : again.quads) ASSERT_EQ(q.colour, 0u) << "blank quads";
    // A bounded number of blocks is kept, the oldest going first.
    {
        // Twelve effects of different sizes leave two tables each, 24 in all, of which 8 are kept.
        // The effects still alive above hold their own tables, which do not count.
        std::vector<std::unique_ptr<ParticleEffect>> many;
        for (int i = 0; i < 12; ++i)
            many.push_back(std::make_unique<ParticleEffect>(20000 + i, Vector4(0.0f, 0.0f, 0.0f), EFFECT_BLEND_ADD,
                                                            nullptr, EFFECT_MANUAL));
    }
    EXPECT_EQ(effect_tables_kept(), 8);
}

// ---- the list on the recording device

class EffectListNull : public rtest::NullRenderer {
protected:
    // The base comes first because it makes the renderer that g_renderer is then pointed at. What
    // the setup itself recorded is thrown away at the end, so the tests count only their own
    // calls.
    void SetUp() override
    {
        NullRenderer::SetUp();
        saved_ = g_renderer;
        g_renderer = renderer.get();
        EffectList::Global().Init();
        renderer->BeginScene();
        forget();
        dev()->draws.clear();
    }
    void TearDown() override
    {
        // The list is set up afresh while g_renderer still points at this fixture's renderer. The
        // old pointer is put back before the base teardown, so the global does not dangle.
        EffectList::Global().Init();
        g_renderer = saved_;
        NullRenderer::TearDown();
    }
    // Returns copies of the indexed draws in their order. They stay usable after the device's
    // record is cleared, and point draws are left out.
    std::vector<gpu::DrawRecord> indexed_draws()
    {
        std::vector<gpu::DrawRecord> out;
        for (const gpu::DrawRecord& d : dev()->draws)
            if (d.call == "draw_indexed_primitive") out.push_back(d);
        return out;
    }
    D3DDisplayDevice* saved_ = nullptr;
};

TEST_F(EffectListNull, FortyNineQuadsTakeTwoDrawsAndTwoChunks)
{
    EffectList& list = EffectList::Global();
    list.Add(base_effect(49));
    const int ring = list.RingPosition();
    const uint32_t depth_write = renderer->GetState(RS_DEPTH_WRITE);
    list.RunFramePasses();
    const std::vector<gpu::DrawRecord> draws = indexed_draws();
    // A chunk holds 48 quads, which is 192 vertices and 96 triangles. The 49th quad needs a second
    // draw of 2 triangles, yet the ring moves on by a whole chunk each time: 2 * 192 = 384.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].primitive_count, 96u);
    EXPECT_EQ(draws[0].num_vertices, 192u);
    EXPECT_EQ(draws[0].base_vertex, ring);
    EXPECT_EQ(draws[1].primitive_count, 2u);
    EXPECT_EQ(draws[1].base_vertex, ring + 192);
    EXPECT_EQ(list.RingPosition(), (ring + 384) % 1536);
    // The draw states: blending on, depth writes off, additive.
    const gpu::DeviceState& s = *draws[0].state;
    EXPECT_EQ(s.render[gpu::rs::alpha_blend_enable], 1u);
    EXPECT_EQ(s.render[gpu::rs::zwrite_enable], 0u);
    EXPECT_EQ(s.render[gpu::rs::dest_blend], gpu::blend::one);
    EXPECT_EQ(s.stage[0][gpu::tss::alpha_op], gpu::top::select_arg2);
    EXPECT_EQ(s.fvf, gpu::fvf::xyz | gpu::fvf::diffuse | gpu::fvf::tex(1));
    // The first index triangles of the shared buffer.
    ASSERT_GE(draws[0].indices.size(), 12u);
    const std::vector<uint16_t> first(draws[0].indices.begin(), draws[0].indices.begin() + 12);
    EXPECT_EQ(first, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    // Afterwards the states are back.
    EXPECT_EQ(renderer->GetState(RS_DEPTH_WRITE), depth_write);
    // One entry left on the state's stack means each value pushed for the pass was popped again.
    EXPECT_EQ(renderer->GetStateEntry(RS_ALPHA_BLEND).stack.size(), 1u);
}

TEST_F(EffectListNull, RingWrapsAfterEightChunks)
{
    EffectList& list = EffectList::Global();
    // The ring has 1536 vertices, room for 8 chunks of 192. Nine full chunks put the last one back
    // at 0 and leave the position at 192; the offsets checked assume that the ring starts at 0.
    list.Add(base_effect(48 * 9));
    list.RunFramePasses();
    const std::vector<gpu::DrawRecord> draws = indexed_draws();
    ASSERT_EQ(draws.size(), 9u);
    for (size_t i = 0; i < draws.size(); ++i) EXPECT_EQ(draws[i].base_vertex, int32_t((i % 8) * 192)) << i;
    EXPECT_EQ(list.RingPosition(), 192);
}

TEST_F(EffectListNull, BatchesShareByBlendModeAndTexture)
{
    EffectList& list = EffectList::Global();
    list.Add(base_effect(3, EFFECT_BLEND_ADD, 7));
    list.Add(base_effect(5, EFFECT_BLEND_ALPHA, 7));
    // Joins the first batch although an effect of another blend mode was added between them: 3 + 4
    // = 7 quads, drawn as 14 triangles. Batches keep the order in which their keys first appeared.
    list.Add(base_effect(4, EFFECT_BLEND_ADD, 7));
    list.RunFramePasses();
    ASSERT_EQ(list.Batches().size(), 2u);
    EXPECT_EQ(list.Batches().front().quads.size(), 7u);
    EXPECT_EQ(list.Batches().back().quads.size(), 5u);
    const std::vector<gpu::DrawRecord> draws = indexed_draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].primitive_count, 14u);
    EXPECT_EQ(draws[0].state->render[gpu::rs::dest_blend], gpu::blend::one);
    EXPECT_EQ(draws[1].primitive_count, 10u);
    EXPECT_EQ(draws[1].state->render[gpu::rs::dest_blend], gpu::blend::inv_src_alpha);
    EXPECT_EQ(draws[1].state->stage[0][gpu::tss::alpha_op], gpu::top::modulate);

    // A batch stays when its effects are gone; its quads are emptied next frame.
    list.Clear();
    dev()->draws.clear();
    list.RunFramePasses();
    EXPECT_EQ(list.Batches().size(), 2u);
    EXPECT_TRUE(indexed_draws().empty());
}

TEST_F(EffectListNull, DeadEffectsAreDeletedAndRemoveReportsAbsence)
{
    EffectList& list = EffectList::Global();
    ParticleEffect* live = list.Add(base_effect(2));
    ParticleEffect* dead = list.Add(base_effect(3));
    // With no live particle the update fails, and the pass deletes the effect, so this pointer
    // must not be used afterwards. Only the 2 quads of the live effect are drawn, as 4 triangles.
    for (Particle& p : dead->particles) p.alpha = 0.0f;
    list.RunFramePasses();
    EXPECT_EQ(list.Count(), 1);
    EXPECT_TRUE(list.Contains(live));
    const std::vector<gpu::DrawRecord> draws = indexed_draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primitive_count, 4u);

    // Lives on the stack and was not added, so Remove must answer false and leave both the effect
    // and the count alone.
    ParticleEffect outside(1, Vector4(), 0, nullptr, EFFECT_MANUAL);
    EXPECT_FALSE(list.Remove(&outside));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_TRUE(list.Remove(live));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Add(nullptr), nullptr);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(EffectListNull, BuffersAreMadeAgainAfterARelease)
{
    EffectList& list = EffectList::Global();
    // Other parts of the renderer own default-pool objects too, so the checks work on the
    // difference: one vertex buffer and one index buffer, made at the first draw and reused by the
    // next pass.
    const size_t others = dev()->live_default_pool_objects();
    list.Add(base_effect(4));
    list.RunFramePasses();
    EXPECT_EQ(dev()->live_default_pool_objects(), others + 2);
    EXPECT_EQ(count("create_vertex_buffer"), 1);
    EXPECT_EQ(count("create_index_buffer"), 1);
    list.RunFramePasses();
    EXPECT_EQ(count("create_vertex_buffer"), 1);

    // The renderer's reset hook releases them; the next draw makes and fills them again.
    ASSERT_NE(effects_release_device_objects, nullptr);
    effects_release_device_objects();
    EXPECT_EQ(dev()->live_default_pool_objects(), others);
    dev()->draws.clear();
    list.RunFramePasses();
    // These counts run on from the start of the test; clearing the draw records does not reset
    // them. Two therefore means one creation before the release and one after it.
    EXPECT_EQ(count("create_vertex_buffer"), 2);
    EXPECT_EQ(count("create_index_buffer"), 2);
    const std::vector<gpu::DrawRecord> draws = indexed_draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].indices.size(), 24u);
    // Four quads take 24 indices, and the sixth is 3 in the pattern 0, 1, 2, 0, 2, 3. This shows
    // that the new index buffer was filled and not just created.
    EXPECT_EQ(draws[0].indices[5], 3u);

    // A buffer that cannot be made draws nothing and is tried again next frame.
    list.ReleaseDeviceObjects();
    // Only the next creation fails, so the first pass below draws nothing and the second one
    // succeeds without any help from the test.
    dev()->script().fail_next("create_vertex_buffer", gpu::err_out_of_video_memory);
    dev()->draws.clear();
    list.RunFramePasses();
    EXPECT_TRUE(indexed_draws().empty());
    list.RunFramePasses();
    EXPECT_EQ(indexed_draws().size(), 1u);
}

TEST_F(EffectListNull, SelfDrawingEffectsUseTheRing)
{
    ParticleEffect e(200, Vector4(), EFFECT_BLEND_ALPHA, nullptr, EFFECT_MANUAL);
    e.LoadResources();
    // One particle is taken out, leaving 199. A point needs a single vertex, so a chunk holds 192
    // of them and the second draw has the other 7.
    e.particles[0].flags = 0;
    const int ring = EffectList::Global().RingPosition();
    e.DrawPoints();
    std::vector<gpu::DrawRecord> points;
    for (const gpu::DrawRecord& d : dev()->draws)
        if (d.call == "draw_primitive") points.push_back(d);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].primitive_type, gpu::pt::point_list);
    EXPECT_EQ(points[0].primitive_count, 192u);
    EXPECT_EQ(points[1].primitive_count, 7u);
    EXPECT_EQ(points[0].state->render[gpu::rs::point_sprite_enable], 1u);
    EXPECT_EQ(EffectList::Global().RingPosition(), (ring + 384) % 1536);
    EXPECT_EQ(dev()->state().render[gpu::rs::point_sprite_enable], 0u);

    // Quads whose colour is 0 are left out.
    dev()->draws.clear();
    e.BuildQuads();
    // Blanks a second quad in addition to the one of the dead particle 0, so 198 remain. The last
    // chunk then has 6 quads, or 12 triangles.
    e.quads[1].colour = 0;
    e.DrawQuads();
    const std::vector<gpu::DrawRecord> draws = indexed_draws();
    ASSERT_EQ(draws.size(), 5u);  // 198 quads with a colour: four chunks of 48 and one of 6
    EXPECT_EQ(draws[4].primitive_count, 12u);
}

TEST_F(EffectListNull, AMissingTextureLeavesNoTextureAndStillDraws)
{
    auto* e = new ParticleEffect(3, Vector4(), EFFECT_BLEND_ADD, "no_such_particle.tga", EFFECT_MANUAL);
    e->LoadResources();
    EXPECT_EQ(e->texture_id, -1);
    // A made-up id shows that a failed SetTexture keeps the former texture instead of resetting it
    // to -1.
    e->texture_id = 4;
    EXPECT_FALSE(e->SetTexture("no_such_particle.tga"));
    EXPECT_EQ(e->texture_id, 4);
    // Put back to "no texture" before the effect goes to the list, so that the draw is made with
    // an empty texture stage.
    e->texture_id = -1;
    EffectList::Global().Add(e);
    EffectList::Global().RunFramePasses();
    const std::vector<gpu::DrawRecord> draws = indexed_draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].state->textures[0], nullptr);
}

}  // namespace
