// Model tag queries: counting and collecting over the node tree in game
// axes, the zero-length warning, first-tag points, tyre nodes, the turret
// table and the emitter tags of contrails and jetpacks.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/effects/effectini.h"
#include "engine/effects/effectlist.h"
#include "engine/effects/effectscene.h"
#include "engine/effects/explosionnode.h"
#include "engine/effects/laser.h"
#include "engine/effects/smoke.h"
#include "engine/models/model_instance.h"
#include "engine/models/model_tag.h"
#include "platform/settings.h"
#include "tests/support/testenv.h"
#include "vxflight/dynamics/dyn_tags.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/shell/vxmain.h"

namespace {

// Both points are in the node's own engine axes. The order matters: points[0] is the start and
// points[1] the end, and the queries take the tag's direction from start to end.
void add_tag(ModelInstance* node, int kind, Vector4 start, Vector4 end)
{
    ModelNodeTag t;
    t.kind = kind;
    t.points[0] = start;
    t.points[1] = end;
    node->AddHardpoint(t);
}

// The returned pointer is only for building the tree further and for comparing nodes; none of the
// tests deletes a child itself.
ModelInstance* add_child(ModelInstance* parent, const char* name)
{
    ModelInstance* c = new ModelInstance();
    c->name = name;
    parent->AppendChild(c);
    return c;
}

// The missile tags sit on the root and on b, with a between them carrying only a gun tag. A walk
// that stopped at a node without a match would miss b and count 1.
TEST(ModelTags, CountAndCollectOverTheTree)
{
    ModelInstance root;
    ModelInstance* a = add_child(&root, "a");
    ModelInstance* b = add_child(a, "b");
    add_tag(&root, TAGTYPE_MISSILE, Vector4(0, 0, 0), Vector4(0, 0, 2));
    add_tag(b, TAGTYPE_MISSILE, Vector4(1, 2, 3), Vector4(1, 2, 4));
    add_tag(a, TAGTYPE_GUN, Vector4(0, 0, 0), Vector4(0, 0, 1));
    // Children are carried by their own transform: b sits 10 along engine x.
    Matrix4 shift;
    // Element 12 is the translation along engine x, so b's start (1, 2, 3) lands at (11, 2, 3) in
    // the root's axes.
    shift.m[12] = 10.0f;
    b->SetLocalMatrix(shift);

    int16_t n = 0;
    model_count_tags(TAGTYPE_MISSILE, &n, &root);
    EXPECT_EQ(n, 2);
    n = 5;
    model_count_tags(TAGTYPE_MISSILE, &n, &root);
    EXPECT_EQ(n, 7);   // added to what was there

    // Each tag writes a start and an end, so two missile tags fill four entries. No array size is
    // passed to the collector: the caller must provide room for twice the counted tags.
    vec3d pairs[4];
    vec3d* cursor = pairs;
    Matrix4 identity;
    model_collect_tags(TAGTYPE_MISSILE, &cursor, &root, identity, nullptr);
    // The cursor is left one past the last entry written, which is how a caller learns how much
    // was filled. The root's pair comes first, then b's.
    EXPECT_EQ(cursor, pairs + 4);
    // Engine (ex, ey, ez) is game (ez, -ex, ey).
    EXPECT_EQ(pairs[1].x, 2.0);
    // The shifted start (11, 2, 3) in engine axes becomes (3, -11, 2) in game axes, so these three
    // lines check the child transform and the axis swap together.
    EXPECT_EQ(pairs[2].x, 3.0);
    EXPECT_EQ(pairs[2].y, -11.0);
    EXPECT_EQ(pairs[2].z, 2.0);

    // Gun starts move 0.002 toward their end; missile tubes do not.
    vec3d gun[2];
    cursor = gun;
    model_collect_tags(TAGTYPE_GUN, &cursor, &root, identity, nullptr);
    // The gun tag runs along engine z, which is game x, so the 0.002 shift shows up in x.
    EXPECT_NEAR(gun[0].x, 0.002, 1e-9);
    EXPECT_EQ(pairs[0].x, 0.0);
}

// DebugLog is a global file handle, so the test points it at a temporary file and must set it back
// to null after closing; otherwise a later warning would write to a closed file.
TEST(ModelTags, ZeroLengthTagIsStoredAndLogged)
{
    testenv::TempDir dir("Tags");
    DebugLog = std::fopen((dir / "zkdebug.log").c_str(), "w");
    ASSERT_NE(DebugLog, nullptr);
    ModelInstance root;
    add_tag(&root, TAGTYPE_TURRET, Vector4(1, 1, 1), Vector4(1, 1, 1));
    vec3d pair[2];
    vec3d* cursor = pair;
    model_collect_tags(TAGTYPE_TURRET, &cursor, &root, Matrix4(), nullptr);
    // Closing flushes the buffered text, so this has to come before the log is read back.
    std::fclose(DebugLog);
    DebugLog = nullptr;
    EXPECT_EQ(cursor, pair + 2);
    EXPECT_EQ(pair[0].x, 1.0);   // no direction to move along
    std::string log;
    ASSERT_TRUE(testenv::read_file(dir / "zkdebug.log", log));
    // The whole file is compared, so the exact spelling, the absence of a line end and a single
    // warning per tag all count.
    EXPECT_EQ(log, "Zero Length Tag Vector in <unkown object>");
}

// Unlike the counting and collecting queries, this one does not descend: a pod tag on the child
// leaves the root's answer false. A null node is a plain false too.
TEST(ModelTags, FirstTagPointsOfTheNodeOnly)
{
    ModelInstance root;
    ModelInstance* c = add_child(&root, "c");
    add_tag(c, TAGTYPE_POD, Vector4(0, 0, 0), Vector4(0, 0, 1));
    vec3d s, e;
    EXPECT_FALSE(model_tag_points(&root, &s, &e, TAGTYPE_POD, Matrix4()));
    EXPECT_FALSE(model_tag_points(nullptr, &s, &e, TAGTYPE_POD, Matrix4()));
    add_tag(&root, TAGTYPE_POD, Vector4(0, 0, 5), Vector4(0, 0, 6));
    // A second tag of the same kind shows that the first one added wins: the points are 5 and 6,
    // not 7 and 8.
    add_tag(&root, TAGTYPE_POD, Vector4(0, 0, 7), Vector4(0, 0, 8));
    ASSERT_TRUE(model_tag_points(&root, &s, &e, TAGTYPE_POD, Matrix4()));
    EXPECT_EQ(s.x, 5.0);
    EXPECT_EQ(e.x, 6.0);
}

// The search goes depth first, so front_tire under the axle takes entry 0 ahead of the root's own
// tyres. It does not look below a node it has taken, which leaves hub_tire out.
TEST(ModelTags, TyreNodes)
{
    ModelInstance root;
    ModelInstance* axle = add_child(&root, "axle");
    ModelInstance* front = add_child(axle, "front_tire");
    add_child(front, "hub_tire");   // below another tyre: not found
    for (int i = 0; i < 8; ++i)
        add_child(&root, ("tire" + std::to_string(i)).c_str());   // the eighth is a ninth tyre
    dynamic d;
    int count = 0;
    // False is returned although the table was filled, so the result does not tell whether tyres
    // were found; the count does.
    EXPECT_FALSE(model_find_tires(&d, &root, &count));
    EXPECT_EQ(count, 8);
    EXPECT_EQ(d.tyres[0].node, front);
    EXPECT_EQ(d.tyres[0].present, 1);
    // Child 0 of the root is the axle, so children 1 to 7 are tire0 to tire6 and fill entries 1 to
    // 7. Child 8, tire7, finds no room.
    EXPECT_EQ(d.tyres[7].node, root.GetChild(7));
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(d.tyres[i].node, root.GetChild(8));
    // A full table finds nothing more.
    EXPECT_FALSE(model_find_tires(&d, &root, &count));
    EXPECT_EQ(count, 8);
}

// Two weapons hang under one turret: the cradle, with a turret tag on its gun, and the rack, with
// a missile tag on its pod. The child named empty carries no tag and must not become a mount.
TEST(ModelTags, TurretTable)
{
    dynamic d;
    d.model = new ModelInstance();
    ModelInstance* turret = add_child(d.model, "turret_top");
    ModelInstance* cradle = add_child(turret, "cradle");
    ModelInstance* gun = add_child(cradle, "gun_left");
    add_tag(gun, TAGTYPE_TURRET, Vector4(0, 0, 0), Vector4(0, 0, 1));
    ModelInstance* rack = add_child(turret, "rack");
    ModelInstance* missile = add_child(rack, "missile_pod");
    add_tag(missile, TAGTYPE_MISSILE, Vector4(0, 0, 0), Vector4(0, 0, 1));
    add_child(turret, "empty");

    EXPECT_EQ(dynamic_turret_state(&d, 1, 0), 1);
    // The first query builds the table as a side effect, so the mounts can be read only after it.
    EXPECT_EQ(d.turret_table_built, 1);
    // Kind 1, position 0 is mount 4 and kind 2, position 0 is mount 8: four positions for each
    // kind.
    EXPECT_EQ(d.turret_mounts[4].turret_node, turret);
    // The mount keeps the turret's direct child, not the deeper node that carries the tag.
    EXPECT_EQ(d.turret_mounts[4].weapon_node, cradle);
    EXPECT_EQ(d.turret_mounts[4].tag_type, TAGTYPE_TURRET);
    EXPECT_EQ(dynamic_turret_state(&d, 1, 1), 0);
    EXPECT_EQ(dynamic_turret_state(&d, 2, 0), 1);
    EXPECT_EQ(d.turret_mounts[8].weapon_node, rack);
    EXPECT_EQ(dynamic_turret_state(&d, 0, 0), 0);
    // Position 4 has to be refused by its own range check: 1 x 4 + 4 = 8 would land on the rack's
    // mount and wrongly answer 1.
    EXPECT_EQ(dynamic_turret_state(&d, 1, 4), 0);
    EXPECT_EQ(dynamic_turret_state(&d, 3, 0), 0);
    EXPECT_EQ(dynamic_turret_state(&d, -1, 0), 0);
}

TEST(ModelTags, EmitterTagsAndTheJetpackFilter)
{
    ModelInstance root;
    ModelInstance* pack = add_child(&root, "JetpackLeft");
    ModelInstance* engine = add_child(&root, "engine");
    add_tag(engine, TAGTYPE_EMITTER, Vector4(0, 0, 0), Vector4(0, 0, 1));
    bool made = false;
    // With a jetpack as owner, only emitters on nodes named for a jetpack count, so the flag stays
    // as it was.
    dynamic_attach_tag_effects(&root, "jetpack", &made, 0);
    EXPECT_FALSE(made);   // the engine's emitter is not a jetpack's
    add_tag(pack, TAGTYPE_EMITTER, Vector4(0, 0, 0), Vector4(0, 0, 1));
    // The owner's name is in capitals and the node's is mixed, so the match must ignore case.
    dynamic_attach_tag_effects(&root, "JETPACK", &made, 0);
    EXPECT_TRUE(made);
    // The flag has to be lowered by hand here, or the true left by the previous call would hide a
    // failure of the next one.
    made = false;
    dynamic_attach_tag_effects(&root, "fighter", &made, 1);
    EXPECT_TRUE(made);
    model_remove_tag_effects(&root);
    EXPECT_EQ(engine->GetHardpoint(0)->effect, nullptr);
}

// The effects the emitter tags get by the "ContrailFX" setting and the
// sections of the effects file for (owner, kind, tag name).
class TagEffects : public ::testing::Test {
protected:
    std::string saved_setting;
    ModelInstance root;
    ModelInstance* engine = nullptr;
    // The effect list and the scene are global and may already hold entries, so the tests compare
    // against these two counts instead of zero.
    int effects_before = 0;
    int nodes_before = 0;

    void SetUp() override
    {
        saved_setting = game_settings().SettingGetString("ContrailFX");
        EffectIniTree::Clear();
        engine = add_child(&root, "engine");
        ModelNodeTag t;
        // The part after the colon is the name under which the sections are looked up, so the
        // tests add theirs for WINGTIP.
        t.Parse("/CONTRAIL:WINGTIP");
        t.points[0] = Vector4(1, 2, 3);
        t.points[1] = Vector4(1, 2, 1);   // pointing down z, length 2
        engine->AddHardpoint(t);
        effects_before = EffectList::Global().Count();
        nodes_before = EffectScene::Instance()->NodeCount();
    }
    void TearDown() override
    {
        // The effects sit in a global list and are anchored to a node of this fixture's tree, so
        // they must go before the tree is destroyed.
        model_remove_tag_effects(&root);
        EffectIniTree::Clear();
        game_settings().SettingSetString("ContrailFX", saved_setting.c_str());
    }
    ModelNodeTag* tag() { return engine->GetHardpoint(0); }
    void attach(const char* setting, int style = 0)
    {
        // The setting is read when the effects are attached, so it must be stored first. An
        // unknown value such as "other" still has to make something.
        game_settings().SettingSetString("ContrailFX", setting);
        bool made = false;
        dynamic_attach_tag_effects(&root, "fighter", &made, style);
        EXPECT_TRUE(made);
    }
};

TEST_F(TagEffects, TheSettingAndTheSectionsChooseTheEffect)
{
    struct Case {
        const char* setting;
        const char* section_kind;   // null: no section
        EffectKind kind;            // of the effect; EFFECT_MANUAL: a burst node instead
        int blend;
    };
    const Case cases[] = {
        {"bitmap", nullptr, EFFECT_LASER, EFFECT_BLEND_ADD},
        {"BITMAP", "Sparks", EFFECT_LASER, EFFECT_BLEND_ADD},      // sections count only for particles
        {"other", "Smoke", EFFECT_LASER, EFFECT_BLEND_ADD},
        {"particle", nullptr, EFFECT_LASER, EFFECT_BLEND_ADD},     // nothing matched: the beam
        {"Particle", "Sparks", EFFECT_MANUAL, 0},
        {"particle", "Smoke", EFFECT_SMOKE, EFFECT_BLEND_ADD},
        {"particle", "Dust", EFFECT_SMOKE, EFFECT_BLEND_ALPHA},
        {"particle", "Shield", EFFECT_LASER, EFFECT_BLEND_ADD},    // a kind the tags do not make
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " " + (c.section_kind ? c.section_kind : "-"));
        EffectIniTree::Clear();
        if (c.section_kind) {
            EffectIniSection s = EffectIniTree::AddSection("fighter", c.section_kind, "WINGTIP");
            EffectIniTree::SetValue(s, "Texture", "particle_fire1.tga");
            EffectIniTree::SetFloat(s, "Size", 0.75f);
        }
        // Style 1 goes with the check below that the burst is big.
        attach(c.setting, 1);
        ModelNodeTag* t = tag();
        if (c.kind == EFFECT_MANUAL) {
            // A tag holds either an effect or a render node, not both. A burst is listed in the
            // scene and leaves the effect list's count unchanged.
            ASSERT_EQ(t->effect, nullptr);
            auto* burst = dynamic_cast<BurstNode*>(t->node);
            ASSERT_NE(burst, nullptr);
            EXPECT_EQ(burst->tag, t);
            EXPECT_EQ(burst->model, engine);
            EXPECT_FLOAT_EQ(burst->item_size, 0.75f);
            EXPECT_TRUE(burst->big);
            // This is the tag's start z in engine axes, relative to the node; it is not converted
            // to game axes.
            EXPECT_EQ(burst->offset.z, 3.0f);
            EXPECT_TRUE(EffectScene::Instance()->IsListed(burst));
            EXPECT_EQ(EffectList::Global().Count(), effects_before);
        } else {
            EXPECT_EQ(t->node, nullptr);
            ASSERT_NE(t->effect, nullptr);
            EXPECT_EQ(t->effect->kind, c.kind);
            EXPECT_EQ(t->effect->blend_mode, c.blend);
            EXPECT_TRUE(EffectList::Global().Contains(t->effect));
            EXPECT_EQ(t->effect->anchor.GetObject(), engine);
            EXPECT_EQ(t->effect->anchor.GetOffset().z, 3.0f);
            if (auto* smoke = dynamic_cast<SmokeEffect*>(t->effect)) {
                // The tag points from z = 3 to z = 1, so its direction of length 2 is normalised
                // to -1.
                EXPECT_FLOAT_EQ(smoke->params.wind_direction.z, -1.0f);   // kept by the settings
                if (c.blend == EFFECT_BLEND_ALPHA) {
                    // Dust reads the "Smoke" section, missing here: the creator's values stay.
                    EXPECT_EQ(smoke->texture_name, "particle_smoke1.tga");
                    EXPECT_EQ(smoke->ParticleCount(), 10);
                    EXPECT_TRUE(smoke->params.always_alive);
                } else {
                    EXPECT_EQ(smoke->texture_name, "particle_fire1.tga");   // the section's
                }
            } else {
                auto* beam = dynamic_cast<LaserEffect*>(t->effect);
                ASSERT_NE(beam, nullptr);
                // Several beam cases have a section with another texture. The beam must ignore it,
                // since none of those sections is of the kind "Laser".
                EXPECT_EQ(beam->texture_name, "beam7.tga");
            }
        }
        model_remove_tag_effects(&root);
        EXPECT_EQ(tag()->effect, nullptr);
        EXPECT_EQ(tag()->node, nullptr);
        EXPECT_EQ(EffectList::Global().Count(), effects_before);
        EXPECT_EQ(EffectScene::Instance()->NodeCount(), nodes_before);
    }
}

TEST_F(TagEffects, TheBeamIsPermanentAndReachesTenUnitsAlongTheTag)
{
    attach("bitmap");   // no section: the creator's values stay
    auto* beam = dynamic_cast<LaserEffect*>(tag()->effect);
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->params.start_alpha, 255.0f);
    EXPECT_EQ(beam->params.end_alpha, 0.0f);
    EXPECT_EQ(beam->params.start_alpha_speed, 0.0f);
    EXPECT_EQ(beam->params.end_alpha_speed, 0.0f);
    // The end is the start plus ten units of direction: (1, 2, 3) + 10 x (0, 0, -1) = (1, 2, -7).
    // The tag's own length of 2 plays no part.
    EXPECT_FLOAT_EQ(beam->params.end_point.x, 1.0f);
    EXPECT_FLOAT_EQ(beam->params.end_point.y, 2.0f);
    EXPECT_FLOAT_EQ(beam->params.end_point.z, -7.0f);
    // A section of its own tunes it.
    EffectIniSection s = EffectIniTree::AddSection("fighter", "Laser", "WINGTIP");
    EffectIniTree::SetFloat(s, "Thickness", 0.5f);
    attach("bitmap");
    // The attach replaced the tag's effect, so the beam must be fetched again; the earlier pointer
    // is stale.
    beam = dynamic_cast<LaserEffect*>(tag()->effect);
    ASSERT_NE(beam, nullptr);
    EXPECT_FLOAT_EQ(beam->params.thickness, 0.5f);
    // One that fades out by its settings stays listed, spent, until the tag
    // removes it: the tag never holds a deleted effect.
    EffectIniTree::SetFloat(s, "StartALpha", 0.0f);
    EffectIniTree::SetFloat(s, "EndAlpha", 0.0f);
    attach("bitmap");
    ParticleEffect* spent = tag()->effect;
    ASSERT_NE(spent, nullptr);
    EXPECT_TRUE(spent->held);
    EffectList::Global().UpdateAll();
    EXPECT_EQ(spent->LiveCount(), 0);
    EXPECT_TRUE(EffectList::Global().Contains(spent));
    model_remove_tag_effects(&root);
    // The effect may be gone by now, so its pointer is only looked up in the list and not read
    // through.
    EXPECT_FALSE(EffectList::Global().Contains(spent));
}

TEST_F(TagEffects, ASecondAttachReplacesTheOldNodeAndEffect)
{
    attach("bitmap");
    ParticleEffect* first = tag()->effect;
    attach("bitmap");
    EXPECT_NE(tag()->effect, nullptr);
    // A new effect may be allocated at the old one's address. Finding that address in the list is
    // therefore a failure only when the tag now holds a different effect.
    EXPECT_FALSE(EffectList::Global().Contains(first) && tag()->effect != first);
    EXPECT_EQ(EffectList::Global().Count(), effects_before + 1);
    EffectIniTree::AddSection("fighter", "Sparks", "WINGTIP");
    attach("particle");
    EXPECT_EQ(tag()->effect, nullptr);   // the beam went with the burst's arrival
    EXPECT_EQ(EffectList::Global().Count(), effects_before);
    RenderNode* burst = tag()->node;
    ASSERT_NE(burst, nullptr);
    attach("particle");
    EXPECT_NE(tag()->node, nullptr);
    // The counts show that the first burst was taken out of both the scene and the node's own list
    // when the second arrived.
    EXPECT_EQ(EffectScene::Instance()->NodeCount(), nodes_before + 1);
    EXPECT_EQ(engine->renderNodes.size(), 1u);
}

} // namespace
