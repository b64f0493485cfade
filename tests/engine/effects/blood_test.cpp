// Blood drops and splats on the recording null device with a clock moved by
// hand: birth spacing, the landing of a drop thrown upwards, one splat per
// drop, the splats' lifetime and fade, the splat effects a settings read
// leaves behind, the bounded splat list and the draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/effects/blood.h"
#include "engine/effects/effectlist.h"
#include "engine/graphics/enginelog.h"
#include "host/gpu/device.h"
#include "host/win/crand.h"
#include "tests/engine/effects/effect_fixture.h"
#include "tests/engine/effects/node_fixture.h"

using efx::read_ini;

namespace {

// Drops are stepped by moving the clock and calling Update by hand, so each height and birth time
// can be worked out beforehand. Effects made with new are handed to the global EffectList, while
// those on the stack are never added themselves. The splat effect a BloodEffect brings along is
// listed either way, which is why the tests that build several effects in a loop call Init on the
// list between rounds. Tests that compare two ways of doing the same work seed crt_srand alike
// before each and compare the next crt_rand afterwards.
class Blood : public nodes::ListedEffectTest {
protected:
    // Drops thrown straight up at speed 1 under gravity -1, from the origin.
    static BloodParams straight_up()
    {
        BloodParams p;
        // The fixed direction together with zero variation takes the randomness out of the
        // velocity, so the landing time is exact: height is age - age², which is back at 0 after
        // one second.
        p.use_direction = true;
        p.variation = 0.0f;
        return p;
    }
};

TEST_F(Blood, DefaultsSpreadTheBirthsTwoHundredthsApart)
{
    // The null parameters select the defaults, so the checks below pin what a caller gets without
    // any settings.
    BloodEffect e(10, Vector4(0.0f, 2.0f, 0.0f), nullptr, EFFECT_BLEND_ALPHA, nullptr);
    EXPECT_FLOAT_EQ(e.emission_spacing, 0.02f);
    EXPECT_EQ(e.params.splat_texture, "particle_blood1.bmp");
    const float t0 = now_s();
    ASSERT_TRUE(e.Update());
    // The births lie on one line from the first update: drop 3 is due at t0 + 0.06 and drop 9 at
    // t0 + 0.18. The tolerance covers the rounding of float seconds.
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(e.particles[size_t(i)].birth_time, t0 + 0.02f * float(i), 1e-4f);
    EXPECT_EQ(e.LiveCount(), 1) << "only the first drop is due";
    for (const Particle& p : e.particles) {
        EXPECT_GE(p.alpha, 200.0f);
        EXPECT_LE(p.alpha, 255.0f);
        // No direction is set here, so the directions are random and only the length of the
        // velocity, the default speed of 1, can be checked.
        EXPECT_NEAR(p.velocity.Length(), 1.0f, 1e-4f);
        EXPECT_FLOAT_EQ(p.start.y, 2.0f);
    }
}

TEST_F(Blood, ADropThrownUpLandsAfterOneSecondAndLeavesOneSplat)
{
    const BloodParams p = straight_up();
    auto* e = new BloodEffect(1, Vector4(3.0f, 0.0f, -4.0f), &p, EFFECT_BLEND_ALPHA, nullptr);
    EffectList::Global().Add(e);
    // The pointer is kept because the splats belong to an effect of their own in the list, which
    // has to be inspected after the blood effect has ended.
    BloodSplatEffect* splats = e->splats;
    ASSERT_NE(splats, nullptr);
    EXPECT_TRUE(EffectList::Global().Contains(splats));
    ASSERT_TRUE(e->Update()) << "at its start the drop is in the air";
    struct Step {
        uint32_t ms;
        float height;  // age x (1 - age)
    } steps[] = {{250, 0.1875f}, {250, 0.25f}, {490, 0.0099f}};
    // The steps add up: the ages reached are 0.25, 0.5 and 0.99 s, giving 0.25 x 0.75 = 0.1875,
    // 0.5 x 0.5 = 0.25 and 0.99 x 0.01 = 0.0099. The last one is just above the ground, where a
    // landing test that fires too early would show.
    for (const Step& s : steps) {
        advance(s.ms);
        ASSERT_TRUE(e->Update());
        EXPECT_NEAR(e->particles[0].position.y, s.height, 1e-3f);
        EXPECT_TRUE(splats->particles.empty());
    }
    // These 10 ms bring the age to exactly 1 s, where 1 x (1 - 1) = 0: reaching the ground plane
    // counts as landing, without having to pass below it.
    advance(10);
    // Update is called directly and not through the list, so nothing acts on the false result here
    // and e can still be updated further down.
    EXPECT_FALSE(e->Update()) << "every drop is down: the effect ends";
    ASSERT_EQ(splats->particles.size(), 1u);
    EXPECT_FLOAT_EQ(splats->particles[0].position.x, 3.0f);
    EXPECT_FLOAT_EQ(splats->particles[0].position.y, 0.0f);
    EXPECT_FLOAT_EQ(splats->particles[0].position.z, -4.0f);
    // The splat's life is counted from the frame in which the drop came down, not from the birth
    // of the drop.
    EXPECT_FLOAT_EQ(splats->particles[0].birth_time, now_s());
    // By its formula the drop would now be below the ground in every frame, so without a mark for
    // having landed it would lay another splat each time.
    for (int frame = 0; frame < 3; ++frame) {
        advance(20);
        EXPECT_FALSE(e->Update());
    }
    EXPECT_EQ(splats->particles.size(), 1u) << "a landed drop stays down";
}

TEST_F(Blood, EveryDropLandsOnceBeforeTheEffectEnds)
{
    const BloodParams p = straight_up();
    BloodEffect e(5, Vector4(0.0f, 0.0f, 0.0f), &p, EFFECT_BLEND_ALPHA, nullptr);
    int frames = 0;
    ASSERT_TRUE(e.Update());
    // The bound of 200 frames, two seconds, only keeps the test from running forever if the effect
    // fails to end.
    for (; frames < 200; ++frames) {
        advance(10);
        if (!e.Update()) break;
    }
    // The frame that ends the effect is not counted, because the break comes before the increment:
    // an end at 1080 ms leaves frames at 107, thus 1070, which the tolerance of 20 admits.
    EXPECT_NEAR(frames * 10, 1080, 20) << "the last drop is born 0.08 s after the first and flies 1 s";
    EXPECT_EQ(e.splats->particles.size(), 5u);
}

TEST_F(Blood, ASplatStaysOpaqueForItsLifetimeOrFades)
{
    // Each row gives the fade in alpha units a second, the age in milliseconds and the expected
    // state. Without a fade only the 10 s lifetime ends a splat, hence the pair 9990 and 10010.
    // With one, alpha is 255 - rate x age: 25.5 x 5 leaves 127.5, 25.5 x 9.99 leaves 0.255, and 51
    // x 5 uses up all 255 well before the lifetime is over.
    struct Case {
        float fade_rate;
        uint32_t ms;
        bool alive;
        float alpha;
    } cases[] = {
        {0.0f, 0, true, 255.0f},      {0.0f, 9990, true, 255.0f}, {0.0f, 10010, false, 0.0f},
        {25.5f, 5000, true, 127.5f},  {25.5f, 9990, true, 0.255f}, {51.0f, 5000, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fade_rate);
        SCOPED_TRACE(c.ms);
        BloodSplatParams sp;
        sp.fade_rate = c.fade_rate;
        BloodSplatEffect splats(4, &sp, nullptr);
        EXPECT_EQ(splats.blend_mode, EFFECT_BLEND_ALPHA);
        EXPECT_TRUE(splats.particles.empty());
        const uint32_t start = nodes::clock_now();
        splats.AddSplat(1.0f, 2.0f, now_s());
        // The clock is set from the remembered start, not advanced, so that every row begins at
        // the same reading once the end of the loop has put it back.
        nodes::clock_now() = start + c.ms;
        // The result is true even in the rows where the splat is dead: while finishing is unset,
        // the effect has to wait for drops that may still land.
        EXPECT_TRUE(splats.Update()) << "an unfinished splat effect stays";
        EXPECT_EQ(splats.particles[0].alive(), c.alive);
        if (c.alive) {
            EXPECT_NEAR(splats.particles[0].alpha, c.alpha, 0.01f);
        }
        // The second update happens at the same clock reading, so the flag alone makes the
        // difference: the result now follows whether a splat is still alive.
        splats.finishing = true;
        EXPECT_EQ(splats.Update(), c.alive) << "a finishing one ends with its last splat";
        nodes::clock_now() = start;
    }
}

TEST_F(Blood, SplatsLieFlatOnTheirPlane)
{
    BloodSplatParams sp;
    // The size is the distance from the centre to an edge, not the whole side: around (5, -1) a
    // size of 2 gives x from 3 to 7 and z from -3 to 1.
    sp.size = 2.0f;
    BloodSplatEffect splats(4, &sp, nullptr);
    splats.AddSplat(5.0f, -1.0f, now_s());
    // The splat is updated before its quad is built, the order in which a frame would use it; no
    // time passes, so it keeps full alpha and the colour is opaque white.
    splats.Update();
    splats.BuildQuads();
    // The order of the corners matters as well as their places: they run round the square from low
    // x, high z, and y stays 0 throughout.
    const Vector4 expected[4] = {Vector4(3.0f, 0.0f, 1.0f), Vector4(3.0f, 0.0f, -3.0f), Vector4(7.0f, 0.0f, -3.0f),
                                 Vector4(7.0f, 0.0f, 1.0f)};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(splats.quads[0].corners[k].x, expected[k].x) << k;
        EXPECT_FLOAT_EQ(splats.quads[0].corners[k].y, expected[k].y) << k;
        EXPECT_FLOAT_EQ(splats.quads[0].corners[k].z, expected[k].z) << k;
    }
    EXPECT_EQ(splats.quads[0].colour, 0xFFFFFFFFu);
}

TEST_F(Blood, TheSplatListIsBoundedByItsCapacity)
{
    BloodSplatEffect splats(2, nullptr, nullptr);
    EXPECT_TRUE(splats.particles.empty() && splats.quads.empty()) << "no splat before one is laid";
    EXPECT_EQ(splats.LiveCount(), 0);
    // The third argument is the birth time, given by hand as 1, 2 and 3 so that the age order is
    // plain without moving the clock.
    splats.AddSplat(1.0f, 0.0f, 1.0f);
    // The addresses are taken after the first splat, when the room has been reserved. A later
    // reallocation would change them, so comparing them shows that the vectors did not grow again.
    const Particle* first = splats.particles.data();
    const ParticleQuad* first_quad = splats.quads.data();
    EXPECT_GE(splats.particles.capacity(), 2u) << "the first splat takes the room for all";
    EXPECT_GE(splats.quads.capacity(), 2u);
    splats.AddSplat(2.0f, 0.0f, 2.0f);
    EXPECT_EQ(splats.particles.data(), first) << "laying the second moved nothing";
    EXPECT_EQ(splats.quads.data(), first_quad);
    // With both places taken, the splat born at 1 is overwritten in place. The new one therefore
    // sits at index 0 in front of an older one, and the order in the vector is not the order of
    // age.
    splats.AddSplat(3.0f, 0.0f, 3.0f);
    ASSERT_EQ(splats.particles.size(), 2u);
    EXPECT_EQ(splats.quads.size(), 2u);
    EXPECT_FLOAT_EQ(splats.particles[0].position.x, 3.0f) << "the oldest made way";
    EXPECT_FLOAT_EQ(splats.particles[1].position.x, 2.0f);
}

TEST_F(Blood, ASettingsReadLeavesOnlyFinishingSplatEffectsBehind)
{
    auto* e = new BloodEffect(10, Vector4(0.0f, 1.0f, 0.0f), nullptr, EFFECT_BLEND_ALPHA, nullptr);
    EffectList& list = EffectList::Global();
    list.Add(e);
    BloodSplatEffect* first = e->splats;
    // A section that cannot be found gives -1 and must leave the effect untouched, including the
    // splat effect it already feeds.
    EXPECT_EQ(e->ReadSettings("person", "hit"), -1);
    EXPECT_EQ(e->splats, first) << "no section: nothing changes";

    // The section name is put together from the first argument, the effect's own name and the
    // second argument: "person", "Blood" and "hit".
    read_ini("[person.Blood.hit]\nNumParticles=20\nBirthRate=10\nGravity=-5\nSize=3\nUseDirection=yes\n"
             "Direction=1, 0, 0\n");
    ASSERT_EQ(e->ReadSettings("person", "hit"), 0);
    EXPECT_EQ(e->ParticleCount(), 20);
    // The spacing is the reciprocal of the rate: 10 births a second lie 0.1 s apart, replacing the
    // default of 0.02.
    EXPECT_FLOAT_EQ(e->emission_spacing, 0.1f);
    EXPECT_FLOAT_EQ(e->params.gravity, -5.0f);
    EXPECT_FLOAT_EQ(e->params.direction.x, 1.0f);
    EXPECT_EQ(e->params.splat_texture, "") << "no SplatTexture: no splat texture";
    BloodSplatEffect* current = e->splats;
    ASSERT_NE(current, first);
    EXPECT_EQ(current->texture_name, "");
    EXPECT_FALSE(current->finishing);
    // The replaced splat effect is told to finish instead of being removed at once, so that splats
    // already on the ground could live out their time.
    EXPECT_TRUE(first->finishing);
    // Together with e itself that makes four. The read sets up the splats twice, once with the
    // base keys and once after its own, so one splat effect is replaced before it was ever used.
    EXPECT_EQ(list.Count(), 4) << "the first splat effect, the one of the base read, the current one";
    // first is not used after this call, because the list drops effects whose update returns
    // false.
    list.UpdateAll();
    EXPECT_EQ(list.Count(), 2) << "the replaced ones had no splat and ended";
    EXPECT_TRUE(list.Contains(current));
    EXPECT_TRUE(list.Contains(e));

    ASSERT_EQ(e->WriteSettings("person", "copy"), 0);
    // It starts with one drop and default parameters, so 20 drops and a size of 3 can only have
    // come from the written section.
    auto* back = new BloodEffect(1, Vector4(0.0f, 0.0f, 0.0f), nullptr, EFFECT_BLEND_ALPHA, nullptr);
    list.Add(back);
    ASSERT_EQ(back->ReadSettings("person", "copy"), 0);
    EXPECT_EQ(back->ParticleCount(), 20);
    EXPECT_FLOAT_EQ(back->params.size, 3.0f);
    EXPECT_TRUE(back->params.use_direction);
    EXPECT_FLOAT_EQ(back->params.direction.y, 1.0f) << "the written vector does not read back: (0, 1, 0) stays";
}

// An anchor turned a twelfth about z, at `height` above the ground.
Matrix4 turned_place(float height)
{
    Matrix4 place;
    place.RotateZ(30.0f);
    place.SetTranslation(Vector4(4.0f, height, -1.0f));
    return place;
}

// Comparing bytes is stricter than ==: it tells 0.0 from -0.0 and accepts a NaN with the same
// bits, so two results match only if the arithmetic gave identical floats.
bool same_bits(const void* a, const void* b, size_t n)
{
    return std::memcmp(a, b, n) == 0;
}

bool same_vector(const Vector4& a, const Vector4& b)
{
    // This reads four floats starting at x, so it relies on Vector4 holding its components one
    // after the other.
    return same_bits(&a.x, &b.x, sizeof(float) * 4);
}

bool same_drop(const Particle& a, const Particle& b)
{
    return a.flags == b.flags && same_vector(a.start, b.start) && same_vector(a.position, b.position) &&
           same_vector(a.velocity, b.velocity) && a.colour == b.colour && same_bits(&a.alpha, &b.alpha, 4) &&
           same_bits(&a.energy, &b.energy, 4) && same_bits(&a.size, &b.size, 4) &&
           same_bits(&a.base_size, &b.base_size, 4) && same_bits(&a.birth_time, &b.birth_time, 4);
}

// The observer is a plain function without a context argument, so what it collects has to live in
// a global. Each capture must clear it first, or it would include the traces of the one before.
std::vector<std::string> g_traces;

void keep_trace(const char* message)
{
    // The message is copied into a string, so the entry does not depend on the caller's buffer.
    g_traces.push_back(message);
}

TEST_F(Blood, ASettingsReadLeavesTheDropsAndTheDrawsOfTwoFullStarts)
{
    // The read loads the drops from the base keys and again after its own;
    // the same steps taken one by one, every drop started in full both times.
    const std::vector<std::string> sections = {
        "[person.Blood.hit]\nNumParticles=300\nBirthRate=25\nSize=2\nSpeed=4\nUseDirection=yes\n"
        "Direction=0.5, 1, -2\nVariation=0.3\n",
        "[person.Blood.hit]\nNumParticles=64\nSpeed=-3\nSize=0.5\n",
    };
    for (const std::string& text : sections) {
        read_ini(text.c_str());
        const Matrix4 place = turned_place(6.0f);

        crt_srand(77);
        // The effect is built before the observer is set: the constructor's own traces stay out of
        // the count, but its random draws are part of the seeded sequence in both halves.
        BloodEffect read(3, Vector4(1.0f, 2.0f, 0.0f), nullptr, EFFECT_BLEND_ALPHA, nullptr);
        read.anchor.AttachToMatrix(&place);
        g_traces.clear();
        EngineLog::SetObserver(keep_trace);
        ASSERT_EQ(read.ReadSettings("person", "hit"), 0);
        EngineLog::SetObserver(nullptr);
        const std::vector<std::string> read_traces = g_traces;
        // One further draw stands for the whole sequence: had the two ways used a different number
        // of draws, the generator would be at another place and this value would almost surely
        // differ.
        const int read_next = crt_rand();
        // Taken before the second effect exists, since that one adds its own splat effects to the
        // same list; the count should then have doubled.
        const int listed = EffectList::Global().Count();

        crt_srand(77);
        BloodEffect steps(3, Vector4(1.0f, 2.0f, 0.0f), nullptr, EFFECT_BLEND_ALPHA, nullptr);
        steps.anchor.AttachToMatrix(&place);
        steps.params.SetDefaults();
        g_traces.clear();
        EngineLog::SetObserver(keep_trace);
        // The qualified call goes past BloodEffect's own ReadSettings and reads the base keys
        // only, which is the first of the two full starts.
        ASSERT_EQ(steps.ParticleEffect::ReadSettings("person", "hit"), 0);
        steps.params = read.params;  // the keys the read took
        // This is the second full start, now with the complete parameters. They have to be in
        // place before it, as the velocities are computed from them.
        steps.LoadResources();
        EngineLog::SetObserver(nullptr);
        EXPECT_EQ(crt_rand(), read_next) << "the same draws, in the same number";
        EXPECT_EQ(read_traces, g_traces) << "the same trace of every start";
        const auto starts = std::count_if(read_traces.begin(), read_traces.end(),
                                          [](const std::string& t) { return t.rfind("pos: ", 0) == 0; });
        // For the first section that is 600 traces, for the second 128.
        EXPECT_EQ(starts, 2 * read.ParticleCount()) << "a trace for each drop at each start";
        EXPECT_EQ(EffectList::Global().Count(), 2 * listed) << "the same splat effects listed";

        ASSERT_EQ(read.ParticleCount(), steps.ParticleCount());
        EXPECT_GT(read.ParticleCount(), 3);
        for (size_t i = 0; i < read.particles.size(); ++i)
            ASSERT_TRUE(same_drop(read.particles[i], steps.particles[i])) << text << "drop " << i;
        EXPECT_EQ(read.quads.size(), steps.quads.size());
        EXPECT_EQ(read.emission_spacing, steps.emission_spacing);
        EXPECT_EQ(read.LiveCount(), steps.LiveCount());
        // The list is emptied before the next section; effects left over would be in listed too
        // and spoil the doubling checked above.
        EffectList::Global().Init();
    }
}

// What the first update after a read leaves: the drops, the splats laid,
// the traces written, the next draw.
struct FirstUpdate {
    bool living = false;
    int live = 0;
    // These are copies, because the effect is local to first_update and its list is emptied before
    // the results are compared.
    std::vector<Particle> drops, splats;
    std::vector<std::string> traces;
    int next = 0;
};

FirstUpdate first_update(bool full_schedule)
{
    const Matrix4 place = turned_place(0.5f);
    crt_srand(91);
    BloodEffect e(3, Vector4(1.0f, 2.0f, 0.0f), nullptr, EFFECT_BLEND_ALPHA, nullptr);
    e.anchor.AttachToMatrix(&place);
    FirstUpdate out;
    // A failed read returns the empty result, which the check on the number of drops in the test
    // then catches.
    if (e.ReadSettings("person", "hit") != 0) return out;
    // Cleared after the read, so that only the traces of the schedule and the update are compared.
    g_traces.clear();
    EngineLog::SetObserver(keep_trace);
    if (full_schedule) {
        // The base's schedule, every drop started in full, then the update's own step.
        const float now = float(nodes::clock_now()) * 0.001f;
        e.ScheduleBirths(now, e.emission_spacing);
        // The clock does not move between here and Update, so no time passes from the hand-made
        // schedule to the step that follows.
        e.last_update = now;
    }
    out.living = e.Update();
    EngineLog::SetObserver(nullptr);
    out.traces = g_traces;
    // The draw is taken right after the update, before anything else could use the generator.
    out.next = crt_rand();
    out.live = e.LiveCount();
    out.drops.assign(e.particles.begin(), e.particles.end());
    // ListedSplats may give null; the copied splats then stay empty.
    if (BloodSplatEffect* splats = e.ListedSplats()) out.splats.assign(splats->particles.begin(), splats->particles.end());
    EffectList::Global().Init();
    return out;
}

TEST_F(Blood, TheFirstUpdateLeavesTheDropsSplatsAndDrawsOfAFullSchedule)
{
    // The first update starts the drops due at once a second time: their
    // first start only takes its draws. Against the schedule taken in full.
    const std::vector<std::string> sections = {
        "[person.Blood.hit]\nNumParticles=300\nBirthRate=-20\nSpeed=3\n",
        "[person.Blood.hit]\nNumParticles=50\nBirthRate=25\nUseDirection=yes\nDirection=0.5, 1, -2\nVariation=0.3\n",
        "[person.Blood.hit]\nNumParticles=40\nBirthRate=-4\nUseDirection=yes\nDirection=1, 1, 0\nGravity=-3\n",
        "[person.Blood.hit]\nNumParticles=20\nBirthRate=0\n",
    };
    for (const std::string& text : sections) {
        SCOPED_TRACE(text);
        read_ini(text.c_str());
        const FirstUpdate got = first_update(false), want = first_update(true);
        // The effect is built with 3 drops, so a larger number proves that the section was found
        // and read.
        ASSERT_GT(want.drops.size(), 3u);
        EXPECT_EQ(got.next, want.next) << "the same draws, in the same number";
        EXPECT_EQ(got.traces, want.traces);
        EXPECT_EQ(got.living, want.living);
        EXPECT_EQ(got.live, want.live);
        ASSERT_EQ(got.drops.size(), want.drops.size());
        for (size_t i = 0; i < got.drops.size(); ++i) ASSERT_TRUE(same_drop(got.drops[i], want.drops[i])) << i;
        ASSERT_EQ(got.splats.size(), want.splats.size());
        for (size_t i = 0; i < got.splats.size(); ++i) ASSERT_TRUE(same_drop(got.splats[i], want.splats[i])) << i;
    }
    read_ini(sections[0].c_str());
    // A rate of -20 gives a spacing of -0.05 s, so the last of the 300 drops is dated 299 x 0.05 =
    // 14.95 s before the first. Only the most recently dated ones can still be in the air, and
    // this makes sure the comparison above really covered many landings.
    EXPECT_GT(first_update(false).splats.size(), 200u) << "births running back: most drops are down at once";
}

// A drop's start written as vectors built and assigned, the direction's
// from the returned vector: the floats every start must give.
void start_by_vectors(const BloodEffect& e, Particle& p)
{
    // Only the two state bits are cleared; other flags of the particle survive a restart.
    p.flags &= ~(PARTICLE_ALIVE | BLOOD_DROP_LANDED);
    p.position = p.start = e.anchor.GetPosition();
    // The alpha is drawn before the direction. This order is part of what is compared: swapping
    // the two would hand each a different number from the same seed.
    p.alpha = 200.0f + rand_float(55.0f);
    p.colour = effect_pack_alpha(p.alpha, 0xFFFFFFu);
    p.size = e.params.size;
    if (e.params.use_direction) {
        Matrix4 turn = e.anchor.GetWorldMatrix();
        // Without its translation the matrix only turns the direction; otherwise the anchor's
        // place would be added to the velocity.
        turn.ClearTranslation();
        Vector4 along;
        turn.TransformPoint(along, e.params.direction);
        Vector4 spread = effect_random_direction(1.0f);
        p.velocity = Vector4(along.x * e.params.speed + spread.x * e.params.variation,
                             along.y * e.params.speed + spread.y * e.params.variation,
                             along.z * e.params.speed + spread.z * e.params.variation);
    } else {
        p.velocity = effect_random_direction(1.0f);
        p.velocity *= e.params.speed;
    }
}

TEST_F(Blood, ADropStartsWithTheFloatsOfVectorsBuiltAndAssigned)
{
    const Matrix4 place = turned_place(6.0f);
    for (const bool directed : {false, true}) {
        SCOPED_TRACE(directed);
        BloodParams p;
        p.use_direction = directed;
        p.direction = Vector4(0.5f, 1.0f, -2.0f);
        p.variation = 0.3f;
        p.speed = 4.0f;
        p.size = 2.0f;
        BloodEffect e(1, Vector4(1.0f, 2.0f, 0.0f), &p, EFFECT_BLEND_ALPHA, nullptr);
        e.anchor.AttachToMatrix(&place);
        // Both vectors start out with equal particles. Fields the reference start does not write,
        // such as birth_time and energy, therefore match only if InitParticle leaves them alone
        // too.
        std::vector<Particle> want(3000), got(3000);
        crt_srand(43);
        for (Particle& d : want) start_by_vectors(e, d);
        const int next = crt_rand();
        crt_srand(43);
        for (Particle& d : got) e.InitParticle(d);
        EXPECT_EQ(crt_rand(), next) << "the same draws, in the same number";
        for (size_t i = 0; i < got.size(); ++i) ASSERT_TRUE(same_drop(got[i], want[i])) << i;
        EffectList::Global().Init();
    }
}

TEST_F(Blood, ADirectionTurnsWithTheAnchorButIsNotMovedByIt)
{
    Matrix4 place;
    place.RotateZ(90.0f);
    place.SetTranslation(Vector4(1000.0f, 0.0f, 0.0f));
    BloodParams p = straight_up();
    p.speed = 2.0f;
    BloodEffect e(1, Vector4(0.0f, 5.0f, 0.0f), &p, EFFECT_BLEND_ALPHA, nullptr);
    e.anchor.AttachToMatrix(&place);
    // The constructor ran before the anchor was attached, so the drop takes its place and
    // direction from the matrix when this update starts it again.
    e.Update();
    EXPECT_NEAR(e.particles[0].velocity.Length(), 2.0f, 1e-4f);
    // The sign is left open by the absolute value. Had the translation been applied to the
    // direction, the length checked above would be in the thousands instead of 2.
    EXPECT_NEAR(std::fabs(e.particles[0].velocity.x), 2.0f, 1e-4f) << "(0, 1, 0) turned a quarter about z";
    // The offset, unlike the direction, is turned and moved: (0, 5, 0) becomes (-5, 0, 0), and the
    // translation brings x to 995.
    EXPECT_NEAR(e.particles[0].start.x, 1000.0f - 5.0f, 1e-3f);
}

TEST_F(Blood, DropsAreSpritesOfTheirSizeAndSplatsAreBatched)
{
    const BloodParams p = straight_up();
    BloodParams big = p;
    big.size = 4.0f;
    auto* e = new BloodEffect(2, Vector4(0.0f, 0.0f, 0.0f), &big, EFFECT_BLEND_ALPHA, nullptr);
    EffectList& list = EffectList::Global();
    list.Add(e);
    // The splat is laid by hand because no drop comes down in the single frame run here.
    e->splats->AddSplat(0.0f, 0.0f, now_s());
    forget();
    list.RunFramePasses();
    // The second drop is born 0.02 s later and the clock stands still, so just one of the two is
    // there to be drawn.
    EXPECT_EQ(count("draw_primitive"), 1) << "the drop in the air as points";
    const auto states = render_states();
    // Render states are recorded as integers, so the size of 4 is looked for by its float bits.
    EXPECT_NE(std::find(states.begin(), states.end(), std::make_pair(gpu::rs::point_size, gpu::float_bits(4.0f))),
              states.end());
    ASSERT_EQ(list.Batches().size(), 1u);
    EXPECT_EQ(list.Batches().front().blend_mode, EFFECT_BLEND_ALPHA);
    EXPECT_EQ(list.Batches().front().quads.size(), 1u) << "the splat";
}

}  // namespace
