// Explosion hardpoints from the explosion definitions, their windows on the
// break-up clock, the one-shot effects and spotlights they make, the flight
// of the broken-up parts, hiding, bursts and the reset; without a renderer
// (the effect list and the effects scene record what is made).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "engine/effects/effect_settings.h"
#include "engine/effects/effectlist.h"
#include "engine/effects/effectscene.h"
#include "engine/effects/explosionnode.h"
#include "engine/effects/light.h"
#include "engine/effects/rendernode.h"
#include "engine/effects/shockwave.h"
#include "engine/effects/smoke.h"
#include "engine/effects/sparks.h"
#include "engine/models/frame_counter.h"
#include "engine/models/model_instance.h"
#include "host/win/crand.h"
#include "tests/engine/models/model_fixture.h"

namespace {

// A hull with two body parts beside it and a fin on top of it, a cockpit
// tag on the fin and a painted sign of its own (no explosion panel).
constexpr const char* kCraft = R"(node hull { material { colour 1 1 1 } box 0 0 0 4 2 8 0
    hp "ANIMATE-sign,-1,0,0,0" { 0 0 0  1 0 0  1 0 1  0 0 1 }
    node body_left { at -6 0 0 material { colour 1 1 1 } box 0 0 0 2 1 4 0 }
    node body_right { at 6 0 0 material { colour 1 1 1 } box 0 0 0 2 1 4 0 }
    node fin { at 0 3 0 material { colour 1 1 1 } box 0 0 0 1 2 2 0
        hp "/COCKPIT" { 0 1 0  0 1 1 } } })";

// Each test gets a freshly read craft whose children are 0 body_left, 1 body_right and 2 fin.
// Effects and scene nodes live in global lists that outlast a test, so the fixture remembers both
// counts and judges by the difference; whatever a test makes has to go with the model or be
// removed before the end.
class Explosions : public ::testing::Test {
protected:
    // The transforms are brought up to date before a section is read, since default sizes, centres
    // and flight directions depend on world positions. The counts are taken after that, so
    // effects_made() and nodes_made() start at 0 in each test body. A failed ASSERT here skips the
    // body, but TearDown still runs.
    void SetUp() override
    {
        loaded = model_test::read_model(model_write(model_test::parse(kCraft)), "craft.3D");
        ASSERT_NE(craft().mesh, nullptr);
        ASSERT_EQ(craft().childCount, 3);
        craft().UpdateTransforms(0.0f);
        effects_before = EffectList::Global().Count();
        nodes_before = EffectScene::Instance()->NodeCount();
        effect_settings.exploding_child_particles = false;
    }
    // The model has to go first: its hardpoints and parts may still hold nodes and effects, and
    // the counts can return to their starting values only once these are deleted. The held random
    // value and the setting are global too and would otherwise reach the next test.
    void TearDown() override
    {
        loaded.model.reset();
        effect_settings.exploding_child_particles = false;
        crt_rand_release();
        EXPECT_EQ(EffectList::Global().Count(), effects_before) << "effects left behind";
        EXPECT_EQ(EffectScene::Instance()->NodeCount(), nodes_before) << "nodes left behind";
    }
    ModelInstance& craft() { return *loaded.model; }
    ModelInstance& part(int i) { return *craft().children[i]; }
    // Returns what LoadEffectSection reports, 0 when the section was found and 1 when not. With
    // dropOld left at true a found section replaces the explosion panels of earlier loads, which
    // lets a test call this repeatedly on one craft.
    int load(const std::string& text, const char* section, bool dropOld = true)
    {
        std::istringstream in(text);
        return craft().LoadEffectSection(in, section, dropOld);
    }
    // The hardpoints of a node that an explosion section made.
    static int explosion_tags(const ModelInstance& n)
    {
        int count = 0;
        // Panels made from a section are told apart by this colour; the hull's own sign has
        // another, so an untouched craft counts 0.
        for (ModelNodeTag* t = n.hardpoints; t; t = t->next)
            count += t->colour == 0xFFFCFC54u;
        return count;
    }
    // New hardpoints go to the tail of the list, so this is the one from the last line loaded for
    // the node, or null when the node has none.
    static ModelNodeTag* last_tag(const ModelInstance& n)
    {
        ModelNodeTag* last = n.hardpoints;
        while (last && last->next)
            last = last->next;
        return last;
    }
    int effects_made() const { return EffectList::Global().Count() - effects_before; }
    int nodes_made() const { return EffectScene::Instance()->NodeCount() - nodes_before; }

    model_test::Loaded loaded;
    int effects_before = 0;
    int nodes_before = 0;
};

// ---- reading sections

TEST_F(Explosions, SectionsAreFoundWithoutRegardToCase)
{
    // A line is node, size, effect, centre flag and tag. The first four commas part the fields;
    // later ones belong to the tag itself. An empty node field means the root.
    const std::string file = "; definitions\n[Other]\n,,,0,ANIMATE-xplX,1,0,0,0\n\n[Frigate]\n"
                             ",,a.shockwave.b,0,ANIMATE-xplA,1,0,0,0\n";
    EXPECT_EQ(load(file, "FRIGATE"), 0);
    EXPECT_EQ(explosion_tags(craft()), 1);
    // A missing section changes nothing and reports 1.
    EXPECT_EQ(load(file, "carrier"), 1);
    // load() asks for old panels to be dropped, yet the one from the first load survives: nothing
    // is dropped unless the new section is found.
    EXPECT_EQ(explosion_tags(craft()), 1);
}

TEST_F(Explosions, TheShockwaveLineOnTheRoot)
{
    ASSERT_EQ(load("[f]\n,,a.shockwave.b,0,ANIMATE-xplA,1,0,0,0\n", "f"), 0);
    ModelNodeTag* t = last_tag(craft());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind, TAG_ANIMATE);
    EXPECT_EQ(t->pointCount, 4);
    EXPECT_EQ(t->colour, 0xFFFCFC54u);
    EXPECT_EQ(t->effectKind, 2);
    EXPECT_STREQ(t->owner, "a");
    EXPECT_STREQ(t->text, "b");
    EXPECT_STREQ(t->animName, "xplA");
    EXPECT_EQ(t->repeatCount, 1);
    // The default size is the mean of the extent's sides, the craft's 14
    // across the body parts, 5 from the hull's floor to the fin's top and 8
    // long: 9, half of it 4.5; the square lies in X and Z around the origin.
    const float h = 4.5f;
    const float want[4][3] = {{h, 0, h}, {-h, 0, h}, {-h, 0, -h}, {h, 0, -h}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(t->points[i].x, want[i][0]) << i;
        EXPECT_FLOAT_EQ(t->points[i].y, want[i][1]) << i;
        EXPECT_FLOAT_EQ(t->points[i].z, want[i][2]) << i;
    }
    // Only the root takes a line without a node.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(explosion_tags(part(i)), 0);
}

TEST_F(Explosions, ANamedNodeTakesItsLineAroundItsMeshBox)
{
    // Node names match without regard to case. Half of size 4 puts body_left's corners 2 from the
    // middle, and half of size 2 puts the fin's corners 1 from it.
    ASSERT_EQ(load("[f]\nBODY_LEFT,4,,0,ANIMATE-xplB,1,0,0,0\nfin,2,,1,ANIMATE-xplC,1,0,0,0\n", "f"), 0);
    EXPECT_EQ(explosion_tags(craft()), 0);
    ModelNodeTag* t = last_tag(part(0));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->effectKind, 0);
    // Size 4 around the middle of the part's own mesh box (its origin).
    EXPECT_FLOAT_EQ(t->points[0].x, 2.0f);
    EXPECT_FLOAT_EQ(t->points[0].y, 0.0f);
    EXPECT_FLOAT_EQ(t->points[0].z, 2.0f);
    EXPECT_FLOAT_EQ(t->points[2].x, -2.0f);
    EXPECT_FLOAT_EQ(t->points[2].z, -2.0f);
    // The centre flag puts x and y on the middle of the node's world extent.
    // The extents run on through the walk of the tree: the fin, visited
    // last, spans the whole craft, x -7 to 7 and y -1 to 4.
    ModelNodeTag* f = last_tag(part(2));
    ASSERT_NE(f, nullptr);
    // With a half side of 1, x is 0 + 1 = 1 and y is the middle of the extent, (-1 + 4) / 2 = 1.5.
    EXPECT_FLOAT_EQ(f->points[0].x, 1.0f);
    EXPECT_FLOAT_EQ(f->points[0].y, 1.5f);
    EXPECT_FLOAT_EQ(f->points[0].z, 1.0f);
}

TEST_F(Explosions, EffectKindsOfTheEffectField)
{
    // A kind counts when the field has a non-empty owner, a known kind and a non-empty third part;
    // a missing or empty part gives 0, while a fourth part is tolerated. The whole kind name is
    // compared, or ShockWave3D would be taken for shockwave.
    const struct {
        const char* field;
        int kind;
    } cases[] = {
        {"o.shockwave.i", 2}, {"o.ShockWave3D.i", 3}, {"o.SMOKE.i", 4}, {"o.sparks.i", 5},
        {"o.laser.i", 0},     {"o.smoke", 0},         {".smoke.i", 0},  {"o.smoke.", 0},
        {"", 0},              {"o.sparks.i.j", 5},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(load(std::string("[f]\n,,") + c.field + ",0,ANIMATE-xplA,1,0,0,0\n", "f"), 0) << c.field;
        ModelNodeTag* t = last_tag(craft());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->effectKind, c.kind) << c.field;
        EXPECT_EQ(explosion_tags(craft()), 1) << c.field << ": the earlier line's hardpoint stays";
    }
}

TEST_F(Explosions, DamagedSectionsAreReadSafely)
{
    // The line comes to 324 characters: 16 before the run of Q, 300 in it and 8 after.
    const std::string longLine = ",,,0,ANIMATE-xpl" + std::string(300, 'Q') + ",1,0,0,0";
    // The result tells whether the section was found, not whether its lines were good: a line that
    // cannot be used is passed over and the rest is still read. A size must be a number to its
    // end, so 1x is refused, and must fit a float: 1e39 lies beyond the limit of about 3.4e38,
    // while 1e30 is taken. A tag of unreadable bytes still makes a hardpoint.
    const struct {
        const char* what;
        std::string file;
        int result;
        int root, left;
    } cases[] = {
        {"an over-long line is skipped", "[f]\n" + longLine + "\n,,,0,ANIMATE-xplA,1,0,0,0\n", 0, 1, 0},
        {"fewer than four commas", "[f]\n,,,ANIMATE-xplA\n,,,0,ANIMATE-xplB,1,0,0,0\n", 0, 1, 0},
        {"a bad size", "[f]\n,abc,,0,ANIMATE-xplA,1,0,0,0\n,1x,,0,ANIMATE-xplA,1,0,0,0\n", 0, 0, 0},
        {"a huge size", "[f]\n,1e39,,0,ANIMATE-xplA,1,0,0,0\n,1e30,,0,ANIMATE-xplB,1,0,0,0\n", 0, 1, 0},
        {"a header without its bracket", "[f\n,,,0,ANIMATE-xplA,1,0,0,0\n", 1, 0, 0},
        {"a node naming no mesh", "[f]\nnothing,,,0,ANIMATE-xplA,1,0,0,0\n", 0, 0, 0},
        {"a bad centre is no centre", "[f]\nbody_left,,,x,ANIMATE-xplA,1,0,0,0\n", 0, 0, 1},
        {"ends at a line beginning with a space", "[f]\n,,,0,ANIMATE-xplA,1,0,0,0\n ,,,0,ANIMATE-xplB,1,0,0,0\n"
                                                  ",,,0,ANIMATE-xplC,1,0,0,0\n", 0, 1, 0},
        {"comments and CR LF", "[f]\r\n; a note\r\n,,,0,ANIMATE-xplA,1,0,0,0\r\n", 0, 1, 0},
        {"an empty file", "", 1, 0, 0},
        {"a bad tag", "[f]\n,,,0,\xff\xfe,1,2\n", 0, 1, 0},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh craft: a section that is not found drops nothing, so the
        // hardpoint of the huge size case would still be counted in the missing bracket case,
        // which expects 0.
        loaded = model_test::read_model(model_write(model_test::parse(kCraft)), "craft.3D");
        craft().UpdateTransforms(0.0f);
        EXPECT_EQ(load(c.file, "f"), c.result) << c.what;
        EXPECT_EQ(explosion_tags(craft()), c.root) << c.what;
        EXPECT_EQ(explosion_tags(part(0)), c.left) << c.what;
        // The accepted size of 1e30 has to give finite corners, here 5e29 from the middle.
        for (ModelNodeTag* t = craft().hardpoints; t; t = t->next)
            for (const Vector4& p : t->points)
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z)) << c.what;
    }
}

TEST_F(Explosions, ASecondSectionDropsOnlyTheExplosionPanels)
{
    // The name test ignores case, so XPLB counts as an explosion panel. The flash panel comes from
    // the same kind of line but has no xpl in its name.
    const std::string file = "[one]\n,,,0,ANIMATE-xplA,1,0,0,0\n,,,0,ANIMATE-XPLB,1,0,0,0\n"
                             ",,,0,ANIMATE-flash,1,0,0,0\n\n[two]\n,,,0,ANIMATE-xplC,1,0,0,0\n";
    const int own = craft().hardpointCount; // the sign
    ASSERT_EQ(load(file, "one"), 0);
    EXPECT_EQ(craft().hardpointCount, own + 3);
    // From own + 3 the second load takes xplA and XPLB away and adds xplC: own + 3 - 2 + 1 = own +
    // 2.
    ASSERT_EQ(load(file, "two"), 0);
    // The sign and the panel without "xpl" in its name stay.
    EXPECT_EQ(craft().hardpointCount, own + 2);
    // The sign, read with the model, has its name in upper case, while a section's names keep the
    // case they were written in.
    EXPECT_STREQ(craft().hardpoints->animName, "SIGN");
    EXPECT_STREQ(last_tag(craft())->animName, "xplC");
    // Without dropOld the hardpoints add up.
    ASSERT_EQ(load(file, "two", false), 0);
    EXPECT_EQ(craft().hardpointCount, own + 3);
}

// ---- windows on the break-up clock

TEST_F(Explosions, AnEarlyStartShiftsTheOriginSoThatItOpensAtTheFirstDraw)
{
    ASSERT_EQ(load("[f]\n,,,0,ANIMATE-xplA,1,-2,0,0\n,,,0,ANIMATE-xplB,1,0,0,0\n", "f"), 0);
    // The sign heads the list, so the two new panels follow it in the order of their lines.
    ModelNodeTag* early = craft().hardpoints->next;
    ModelNodeTag* late = early->next;
    craft().UpdateHardpointEffects(1);
    EXPECT_EQ(early->node, nullptr) << "nothing before the break-up";
    craft().StartBreakup();
    // Clocks count milliseconds and start at 1. The earliest start, -2 seconds, gives a lead of
    // 2000 and moves the origin to 1 + 2000 = 2001. The early panel then opens at 2001 - 2000 = 1
    // and the late one at 2001.
    EXPECT_EQ(craft().breakupLead, 2000);
    EXPECT_EQ(craft().breakupOrigin, 2001);
    craft().UpdateHardpointEffects(1);
    EXPECT_NE(early->node, nullptr);
    EXPECT_EQ(late->node, nullptr);
    // This brings the clock to 2000, one short of the origin; the single millisecond added
    // afterwards reaches 2001.
    craft().UpdateBreakup(1999);
    craft().UpdateHardpointEffects(1);
    EXPECT_EQ(late->node, nullptr);
    craft().UpdateBreakup(1);
    craft().UpdateHardpointEffects(1);
    EXPECT_NE(late->node, nullptr) << "two seconds later";
    // The window closes after its frames (15 by default) times its passes.
    RenderNode* made = late->node;
    // Deleting the node reports back to its hardpoint, which clears its pointer and marks itself
    // finished. The clock stays at 2001, so it is the mark that keeps the next update from making
    // a second node.
    delete made;
    EXPECT_EQ(late->node, nullptr);
    EXPECT_EQ(late->finished, 1);
    craft().UpdateHardpointEffects(1);
    EXPECT_EQ(late->node, nullptr) << "a finished hardpoint makes no new node";
}

TEST_F(Explosions, ANodeAndAnEffectAreMadeOnceAndNoEffectWithoutTheTrigger)
{
    ASSERT_EQ(load("[f]\n,,a.shockwave.b,0,ANIMATE-xplA,1,0,0,0\n", "f"), 0);
    ModelNodeTag* t = last_tag(craft());
    craft().StartBreakup();
    // The argument is the trigger for one-shot effects. At 0 the panel's scene node is still made,
    // but the shockwave waits and fired stays 0, so a later call with 1 can make it.
    for (int i = 0; i < 3; ++i)
        craft().UpdateHardpointEffects(0);
    EXPECT_EQ(nodes_made(), 1);
    EXPECT_EQ(effects_made(), 0);
    EXPECT_EQ(t->fired, 0);
    for (int i = 0; i < 3; ++i)
        craft().UpdateHardpointEffects(1);
    EXPECT_EQ(nodes_made(), 1);
    EXPECT_EQ(effects_made(), 1);
    ASSERT_NE(t->effect, nullptr);
    EXPECT_NE(dynamic_cast<ShockWaveEffect*>(t->effect), nullptr);
    EXPECT_EQ(t->effect->kind, EFFECT_SHOCK_WAVE);
    EXPECT_TRUE(t->effect->held);
    EXPECT_EQ(t->effect->anchor.GetObject(), &craft());
    // Past the window nothing more happens; dropping the hardpoints removes
    // what they made.
    craft().UpdateBreakup(16001);
    craft().UpdateHardpointEffects(1);
    EXPECT_EQ(nodes_made(), 1);
    // The hardpoint owns its scene node and its effect: removing it takes both counts back to 0,
    // although the node outlived its window.
    craft().DropExplosionHardpoints();
    EXPECT_EQ(nodes_made(), 0);
    EXPECT_EQ(effects_made(), 0);
}

TEST_F(Explosions, SmokeSparksAndShockwaveKinds)
{
    const struct {
        const char* kind;
        EffectKind want;
    } cases[] = {{"smoke", EFFECT_SMOKE}, {"sparks", EFFECT_SPARKS}, {"shockwave3d", EFFECT_SHOCK_WAVE_3D}};
    for (const auto& c : cases) {
        ASSERT_EQ(load(std::string("[f]\nfin,,o.") + c.kind + ".i,0,ANIMATE-xplA,1,0,0,0\n", "f"), 0);
        ModelNodeTag* t = last_tag(part(2));
        craft().StartBreakup();
        part(2).breakupClock = 1; // its window does not wait for its parent
        part(2).UpdateHardpointEffects(1);
        ASSERT_NE(t->effect, nullptr) << c.kind;
        EXPECT_EQ(t->effect->kind, c.want) << c.kind;
        // A child's effect sits at the middle of its bounding box.
        Vector4 lo, hi;
        part(2).GetBoundingBox(lo, hi);
        EXPECT_FLOAT_EQ(t->effect->anchor.GetOffset().y, (lo.y + hi.y) / 2) << c.kind;
        // The clocks go back to 0 for the next case's StartBreakup. The tag keeps its effect until
        // the next load drops it or, after the last case, the model is destroyed.
        craft().Reset();
    }
}

TEST_F(Explosions, ALoopingPanelOfNoFrameRangeDoesNotDivideByZero)
{
    ModelNodeTag* sign = craft().hardpoints;
    // With frames 0 to 15 and the counter at 7 the frame is 0 + 7 % 15 = 7. First frames of 15 and
    // 40 leave ranges of 0 and -25, for which the frame stays at the first one and no remainder is
    // taken.
    for (int first : {0, 15, 40}) {
        sign->firstFrame = first;
        sign->lastFrame = 15;
        main_frame_counter = 7;
        craft().UpdateHardpointEffects(1);
        EXPECT_EQ(sign->currentFrame, first < 15 ? first + 7 % (15 - first) : first) << first;
    }
}

TEST_F(Explosions, ASpotlightComesBackAfterHiding)
{
    ModelNodeTag spot;
    // The first value is the cone angle in degrees, so 30 becomes 0.5236 radians; the second is
    // the range.
    ASSERT_TRUE(spot.Parse("/SPOTLIGHT:30,50,255,200,100,1"));
    spot.pointCount = 2;
    spot.points[0] = Vector4(0, 1, 0);
    spot.points[1] = Vector4(0, 1, 5);
    part(2).AddHardpoint(spot);
    ModelNodeTag* t = last_tag(part(2));
    // A spotlight needs neither the break-up nor the trigger: the argument is 0 and no clock has
    // been started.
    part(2).UpdateHardpointEffects(0);
    ASSERT_NE(t->effect, nullptr);
    auto* light = dynamic_cast<LightEffect*>(t->effect);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->texture_name, "flare3.bmp");
    EXPECT_NEAR(light->params.cone_angle, 30 * 0.017453292f, 1e-5);
    EXPECT_FLOAT_EQ(light->params.range, 50.0f);
    // The direction runs from the first point to the second, (0, 1, 5) - (0, 1, 0), and keeps its
    // length of 5 instead of being normalised.
    EXPECT_FLOAT_EQ(light->params.direction.z, 5.0f);
    EXPECT_TRUE(light->params.light);
    EXPECT_EQ(effects_made(), 1);
    // The argument says whether the model is shown, so 0 hides. Hiding the root reaches the fin as
    // well and deletes its light at once, not at the next update.
    craft().SetHidden(0);
    EXPECT_EQ(t->effect, nullptr);
    EXPECT_EQ(effects_made(), 0);
    part(2).UpdateHardpointEffects(0);
    EXPECT_EQ(t->effect, nullptr) << "hidden: not made again";
    craft().SetHidden(1);
    part(2).UpdateHardpointEffects(0);
    EXPECT_NE(t->effect, nullptr);
    EXPECT_EQ(effects_made(), 1);
}

// ---- break-up

TEST_F(Explosions, StartingTheBreakupSetsEveryClockAndThePartsFlightsAwayFromTheHull)
{
    craft().gravity = 0.0f;
    // With 14999 as the value of each draw the delay is 14999, the spin is 14999 % 100 - 50 = 49,
    // and three equal axis components come to 1 / sqrt(3) each once normalised.
    crt_rand_hold(14999);
    craft().StartBreakup();
    crt_rand_release();
    EXPECT_EQ(craft().breakupClock, 1);
    EXPECT_EQ(craft().breakupDelay, 0) << "the root waits for nothing";
    ModelInstance& left = part(0);
    EXPECT_EQ(left.breakupClock, 1);
    EXPECT_EQ(left.breakupDelay, 14999);
    EXPECT_FLOAT_EQ(left.spinRate, float(14999 % 100 - 50));
    const float r = 1.0f / std::sqrt(3.0f);
    EXPECT_NEAR(left.spinAxis.x, r, 1e-6);
    EXPECT_NEAR(left.breakupOffset.x, left.worldCentre.x - craft().worldCentre.x, 1e-6);
    EXPECT_LT(left.breakupVelocity.x, 0.0f) << "away from the hull";
    // Its parent's clock never passes 14,999: the part stays attached.
    Matrix4 m;
    // Ten steps of 1000 take the root's clock from 1 to 10001, still below the part's delay of
    // 14999. Until the parent's clock gets there, the part's own clock stands at 1 and
    // ApplyBreakupMotion returns false.
    for (int i = 0; i < 10; ++i)
        craft().UpdateBreakup(1000);
    EXPECT_EQ(left.breakupClock, 1);
    EXPECT_FALSE(left.ApplyBreakupMotion(m));
    EXPECT_EQ(left.exploded, 0);
}

TEST_F(Explosions, WithoutGravityAPartFliesStraightAndFades)
{
    crt_rand_hold(0); // no delay, no spin
    craft().StartBreakup();
    crt_rand_release();
    ModelInstance& right = part(1);
    const Vector4 v = right.breakupVelocity;
    const Vector4 at = right.breakupOffset;
    craft().UpdateBreakup(1);
    // A part fades evenly over 30 seconds: 2000 ms gives 1 - 2 / 30 = 0.933, 15000 gives 0.5, and
    // past 30000 the opacity is held at 0 and does not go negative.
    const struct {
        int32_t to;
        float opacity;
    } steps[] = {{2000, 1.0f - 2.0f / 30.0f}, {15000, 0.5f}, {30000, 0.0f}, {40000, 0.0f}};
    for (const auto& s : steps) {
        // The steps are absolute times on the part's clock, while UpdateBreakup adds to it, so the
        // difference is passed.
        craft().UpdateBreakup(s.to - right.breakupClock);
        ASSERT_EQ(right.breakupClock, s.to);
        Matrix4 m;
        ASSERT_TRUE(right.ApplyBreakupMotion(m));
        // Flight time is in seconds and the velocity is scaled by a tenth: after 2000 ms the part
        // has moved 2 * 0.1 = 0.2 of its velocity from its starting offset. Elements 12 and 13 of
        // the matrix are the x and y of the translation.
        const float t = float(s.to) * 0.001f;
        EXPECT_NEAR(m.m[12], at.x + v.x * t * 0.1f, 1e-3) << s.to;
        EXPECT_NEAR(m.m[13], at.y + v.y * t * 0.1f, 1e-3) << s.to;
        EXPECT_NEAR(right.opacity, s.opacity, 1e-5) << s.to;
        EXPECT_EQ(right.flightStart, 0) << "no bounce without gravity";
    }
}

TEST_F(Explosions, ABounceHalvesSpeedAndSpinAndRestartsTheSegment)
{
    // Gravity is a field of each node, and assigning it on the root does not reach the children,
    // so the parts get theirs in the loop.
    craft().gravity = 9.8f;
    for (int i = 0; i < 3; ++i)
        part(i).gravity = 9.8f;
    crt_rand_hold(30); // spin 30 - 50 = -20 degrees a second
    craft().StartBreakup();
    crt_rand_release();
    ModelInstance& fin = part(2);
    EXPECT_GE(fin.breakupOffset.y, 0.0f);
    const Vector4 v = fin.breakupVelocity;
    const float spin = fin.spinRate;
    Matrix4 m;
    int32_t bounced = 0;
    // Steps of 100 ms cover at most 20 seconds. flightStart is 0 until the first bounce and then
    // holds the clock at which the new segment began, so the loop stops at that very step, before
    // a second bounce can halve the values again.
    for (int i = 0; i < 200 && !bounced; ++i) {
        craft().UpdateBreakup(100);
        m.SetIdentity();
        fin.ApplyBreakupMotion(m);
        bounced = fin.flightStart;
    }
    ASSERT_NE(bounced, 0) << "it fell to the ground";
    EXPECT_EQ(bounced, fin.breakupClock);
    // The new segment starts with half the speed the previous one started with, not half the speed
    // of impact, so the sign is kept. The spin goes from -20 to -10.
    EXPECT_NEAR(fin.breakupVelocity.y, v.y * 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(fin.spinRate, spin * 0.5f);
    // The part is put a hair above the ground, and the matrix from the same call already shows
    // that height.
    EXPECT_FLOAT_EQ(fin.breakupOffset.y, 0.00001f);
    EXPECT_FLOAT_EQ(m.m[13], 0.00001f);
}

TEST_F(Explosions, APartOnItsParentsCentreStaysInPlace)
{
    ModelInstance* inner = new ModelInstance(part(0));
    craft().AppendChild(inner);
    // With both centres equal the offset is zero and gives no direction to fly in. The velocity
    // then has to be zero; dividing by the zero length would give NaN, which fails the check
    // below.
    inner->worldCentre = craft().worldCentre;
    crt_rand_hold(0);
    craft().StartBreakup();
    crt_rand_release();
    EXPECT_FLOAT_EQ(inner->breakupVelocity.Length(), 0.0f);
    craft().UpdateBreakup(10000);
    Matrix4 m;
    // The part counts as flying although it does not move: the motion is applied, and after about
    // 10 seconds the fade has brought the opacity near 1 - 10 / 30 = 0.67.
    ASSERT_TRUE(inner->ApplyBreakupMotion(m));
    EXPECT_FLOAT_EQ(m.m[12], 0.0f);
    EXPECT_LT(inner->opacity, 1.0f);
}

TEST_F(Explosions, BodyPartsMakeTheirExplosionNodesOnceAndOnlyWithTheSetting)
{
    crt_rand_hold(0);
    craft().StartBreakup();
    crt_rand_release();
    effect_settings.exploding_child_particles = false;
    craft().UpdateBreakup(10);
    EXPECT_EQ(nodes_made(), 0);
    craft().Reset();
    crt_rand_hold(0);
    craft().StartBreakup();
    crt_rand_release();
    // The setting is looked at in UpdateBreakup, not when the break-up starts, so switching it on
    // here is early enough. Three updates show that each part makes its pair once: 2 parts times 2
    // nodes = 4.
    effect_settings.exploding_child_particles = true;
    for (int i = 0; i < 3; ++i)
        craft().UpdateBreakup(10);
    // body_left and body_right: a fireball and a short burst each.
    EXPECT_EQ(nodes_made(), 4);
    EXPECT_NE(dynamic_cast<MultiExplosionNode*>(part(0).effectNode), nullptr);
    EXPECT_NE(dynamic_cast<ExplosionNode*>(part(0).burstNode), nullptr);
    EXPECT_EQ(part(2).effectNode, nullptr) << "the fin is no body part";
    EXPECT_EQ(craft().effectNode, nullptr) << "nor is the root";
}

// ---- bursts and reset

TEST_F(Explosions, TheBurstSitsAtTheCockpitAndIsMadeOnce)
{
    ModelInstance* holder = nullptr;
    // The search goes down the tree and hands back the hardpoint and, through holder, the node it
    // hangs on. The burst is stored on that node, so it appears on the fin although StartBurst is
    // called on the root.
    ModelNodeTag* cockpit = craft().FindBurstHardpoint(holder);
    ASSERT_NE(cockpit, nullptr);
    EXPECT_EQ(holder, &part(2));
    craft().StartBurst();
    craft().StartBurst();
    EXPECT_EQ(nodes_made(), 1);
    EXPECT_NE(part(2).burstNode, nullptr);
    craft().StopBurst();
    EXPECT_EQ(part(2).burstNode, nullptr);
    EXPECT_EQ(nodes_made(), 0);

    // An instance without hardpoints or children has no place for a burst: the search returns
    // null, and starting or stopping does nothing.
    ModelInstance bare;
    ModelInstance* none = nullptr;
    EXPECT_EQ(bare.FindBurstHardpoint(none), nullptr);
    bare.StartBurst();
    bare.StopBurst();
    EXPECT_EQ(nodes_made(), 0);
}

TEST_F(Explosions, ResetReturnsTheModelToIntact)
{
    ASSERT_EQ(load("[f]\n,,a.shockwave.b,0,ANIMATE-xplA,1,0,0,0\n", "f"), 0);
    craft().gravity = 1.6f;
    craft().StartBreakup();
    craft().UpdateBreakup(20000);
    craft().UpdateHardpointEffects(1);
    craft().StartBurst();
    Matrix4 m;
    // Random values are not held in this test, so the part's delay is unknown and the return value
    // is left unchecked.
    part(1).ApplyBreakupMotion(m);
    ASSERT_GT(nodes_made(), 0);
    craft().Reset();
    // Reset has to reach the children as well as the root. It clears gravity too, so a second
    // break-up with bounces needs gravity set again after it.
    for (ModelInstance* n : {&craft(), &part(0), &part(1), &part(2)}) {
        EXPECT_EQ(n->breakupClock, 0);
        EXPECT_EQ(n->breakupOrigin, 0);
        EXPECT_EQ(n->breakupDelay, 0);
        EXPECT_EQ(n->flightStart, 0);
        EXPECT_EQ(n->breakupLead, 0);
        EXPECT_FLOAT_EQ(n->breakupVelocity.Length(), 0.0f);
        EXPECT_FLOAT_EQ(n->spinAxis.y, 1.0f);
        EXPECT_FLOAT_EQ(n->spinRate, 0.0f);
        EXPECT_FLOAT_EQ(n->gravity, 0.0f);
        EXPECT_FLOAT_EQ(n->opacity, 1.0f);
        EXPECT_EQ(n->effectNode, nullptr);
        EXPECT_EQ(n->burstNode, nullptr);
        for (ModelNodeTag* t = n->hardpoints; t; t = t->next)
            EXPECT_EQ(t->fired, 0);
    }
    // With the clock back at 0 there is no flight to apply.
    EXPECT_FALSE(part(1).ApplyBreakupMotion(m));
    // The hardpoint's node and effect stay with the hardpoint until it goes.
    craft().DropExplosionHardpoints();
    EXPECT_EQ(nodes_made(), 0);
    EXPECT_EQ(effects_made(), 0);
}

TEST(ModelConstruction, EffectsShownAndFullForce)
{
    ModelInstance m;
    EXPECT_EQ(m.effectsShown, 1);
    EXPECT_FLOAT_EQ(m.breakupForce, 1.0f);
    // The value is stored as given; one above the default of 1 is not cut down to it.
    m.SetBreakupForce(2.5f);
    EXPECT_FLOAT_EQ(m.breakupForce, 2.5f);
}

} // namespace
