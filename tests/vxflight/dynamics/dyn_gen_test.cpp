// Object creation and release: equipment from model tags and class lists,
// contact-list capacities, missile stocks, tag points collected once per
// definition, the cockpit warning, relations inherited from a launcher,
// contrails and the "ContrailFX" setting, and creating and releasing an
// object of every demo definition in a region.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/models/model_instance.h"
#include "engine/models/model_tag.h"
#include "host/win/crand.h"
#include "platform/settings.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/world/objcomp_helper.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_tags.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/shell/vxmain.h"

namespace {

// A small universe in which each definition serves one or two tests. The class lists supply the
// equipment: var 1 the guns, var 2 the turret weapons, var 3 the missile stock as count and class,
// var 4 the craft in the bays. FIGHTERS has no definition of its own, so a bay naming it has to
// settle on a descendant.
const char* const kSource = R"(
definition DUMMY.3D { name "none" }
definition PLAIN.3D { name "Plain" kind 2 shields 10 hull 20 gun_recharge 300 }
definition TEN.3D { name "Ten" kind 26 shields 50 hull 60 }
definition SHORT.3D { name "Short" kind 26 }
definition LASER.3D { name "Laser" kind 0 flags 0x4000 }
definition LAUNCHER.3D { name "Launcher" kind 22 hull 5 }
definition COCKPIT2.3D { name "Two Seats" kind 22 }
definition BAYS.3D { name "Bays" kind 24 }
class WEAPONS { id 1 }
class FIGHTERS { id 2 }
class LASER { id 3 def LASER.3D parent WEAPONS }
class PLAIN { id 4 def PLAIN.3D }
class TEN { id 5 def TEN.3D
    var 2 list [ class LASER class LASER class LASER class LASER class LASER
                 class LASER class LASER class LASER class LASER class LASER ] }
class SHORT { id 6 def SHORT.3D var 2 list [ class LASER class LASER ] }
class LAUNCHER { id 7 def LAUNCHER.3D parent FIGHTERS
    var 1 list [ class LASER class LASER ]
    var 3 list [ struct { int 3 class LASER } struct { int 4 class LASER } ] }
class COCKPIT2 { id 8 def COCKPIT2.3D }
class BAYS { id 9 def BAYS.3D var 4 list [ struct { int 2 class FIGHTERS } struct { int 1 class PLAIN } ] }
)";

// Indices into the definition table, in the order of kSource with DUMMY.3D at 0. They are not the
// class ids: PLAIN is definition 1 but class 4. A definition inserted in the middle of kSource
// shifts all that follow.
enum { PLAIN = 1, TEN = 2, SHORT = 3, LASER = 4, LAUNCHER = 5, COCKPIT2 = 6, BAYS = 7 };

void add_tag(ModelInstance* node, int kind, Vector4 start, Vector4 end)
{
    ModelNodeTag t;
    t.kind = kind;
    t.points[0] = start;
    t.points[1] = end;
    node->AddHardpoint(t);
}

// A model group of that name whose root carries `count` tags of each type.
ModelInstance* make_group(const char* name, std::vector<std::pair<int, int>> tags)
{
    model_group* g = model_group_new(name);
    g->model = new ModelInstance();
    // Tags are spread over two nodes so that collecting them has to go down the model tree. With a
    // count of 3, tags 0 and 2 sit on the root and tag 1 on the child, each at its own engine x,
    // so that a test can tell them apart.
    ModelInstance* child = new ModelInstance();
    g->model->AppendChild(child);
    for (auto [type, count] : tags)
        for (int i = 0; i < count; ++i)
            // Engine axes: (1, 0, 0) is game -y; the children hold every other tag.
            add_tag(i % 2 ? child : g->model, type, Vector4(float(i), 0.0f, 0.0f),
                    Vector4(float(i), 0.0f, 1.0f));
    model_group_cache_add(g);
    return g->model;
}

// Empties the model group cache. The models are deleted here and their pointers cleared, then the
// kept mark is taken off each group so that the flush may release it; the flush is repeated until
// it reports nothing more to do.
void drop_groups()
{
    for (model_group* g = group_cache_head; g; g = g->older) {
        delete g->model;
        g->model = nullptr;
        g->flags = static_cast<int16_t>(g->flags & ~GROUP_KEPT);
    }
    while (flush_model_groups()) {
    }
}

// Each test creates objects from kSource in a region of its own. The tags on the cached model
// groups say where equipment sits, the class lists say what it is, and dynamic_init() brings the
// two together.
class Creation : public ::testing::Test {
protected:
    region r;

    void SetUp() override
    {
        // Compiled once and kept for all tests of the fixture; the tables are parsed again each
        // time because TearDown frees them.
        static ObjImages images = objcomp_run(kSource);
        ASSERT_EQ(images.exit_code, 0) << images.err;
        std::string err;
        ASSERT_GE(objdefs_parse(image_bytes(images.defs), images.defs.size(), &err), 0) << err;
        ASSERT_EQ(objclass_parse(image_bytes(images.classes), images.classes.size(), &err), 0) << err;
        crt_srand(0);
        // The groups carry the definitions' model names and must be in the cache before the first
        // object is made, as its tags are looked up there.
        make_group("PLAIN.3D", {});
        make_group("TEN.3D", {{TAGTYPE_TURRET, 10}});
        // Three turret tags against the two weapons in the class list, for the test of a list that
        // is too short.
        make_group("SHORT.3D", {{TAGTYPE_TURRET, 3}});
        make_group("LASER.3D", {});
        make_group("LAUNCHER.3D", {{TAGTYPE_MISSILE, 2}, {TAGTYPE_GUN, 2}, {TAGTYPE_COCKPIT, 1}});
        make_group("COCKPIT2.3D", {{TAGTYPE_COCKPIT, 2}});
        make_group("BAYS.3D", {{TAGTYPE_BAY, 2}, {TAGTYPE_POD, 3}});
    }
    void TearDown() override
    {
        // Objects go first, while the models, classes and definitions they were made from are
        // still there.
        region_unload(&r);
        drop_groups();
        object_classes_free();
        objdefs_free();
        // The player object may have been one of those just released with the region.
        player_object = nullptr;
        // Still open only if a test stopped at a failed ASSERT before closing it.
        if (DebugLog) {
            std::fclose(DebugLog);
            DebugLog = nullptr;
        }
        debug_level = 0;
    }

    // The region takes over the object and releases it in TearDown. A parent, when given, is the
    // launcher whose relations the new object inherits.
    dynamic* make(int def, dynamic* parent = nullptr)
    {
        dynamic* d = new dynamic;
        dynamic_init(d, &r, def, parent, 0);
        region_add_object(&r, d, nullptr);
        return d;
    }
};

TEST_F(Creation, NoTagsGiveNoEquipmentAndSixContacts)
{
    dynamic* d = make(PLAIN);
    // Six is the base that the other tests see grow with the equipment.
    EXPECT_EQ(d->contact_capacity, 6);
    ASSERT_NE(d->contacts, nullptr);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(d->contacts[i], nullptr);
    EXPECT_EQ(d->tubes, nullptr);
    EXPECT_EQ(d->bays, nullptr);
    EXPECT_EQ(d->turrets, nullptr);
    EXPECT_EQ(d->guns, nullptr);
    EXPECT_EQ(d->stock, nullptr);
    // The state of a new object.
    EXPECT_EQ(d->flags & (OBJFLAG_HEADER | OBJFLAG_DYNAMIC | OBJFLAG_SHOT), OBJFLAG_HEADER | OBJFLAG_DYNAMIC);
    EXPECT_EQ(d->order, ORDER_STRIKE);
    EXPECT_EQ(d->tactical, TACTICAL_PURSUE);
    EXPECT_EQ(d->manoeuvre, MANOEUVRE_FOLLOW);
    EXPECT_EQ(d->slot_index, SLOT_NONE);
    EXPECT_EQ(d->crew_index, -1);
    // Shields, hull and gun recharge come from the PLAIN.3D definition: 10, 20 and 300.
    EXPECT_EQ(d->shields, 10);
    EXPECT_EQ(d->shields_max, 10);
    EXPECT_EQ(d->hull, 20);
    EXPECT_EQ(d->gun_recharge, 300);
    EXPECT_EQ(d->order_region, -1);
    EXPECT_EQ(d->stance, -1);
    EXPECT_EQ(d->ident_progress, INT32_MAX);
    EXPECT_EQ(d->air_supply, 1800000);
    EXPECT_EQ(d->owner_guard_ms, 3000);
    for (uint8_t v : d->integrity)
        EXPECT_EQ(v, 100);
    // The reaction time is drawn at random, so only its range can be checked, 4000 up to 9999. The
    // running timer starts equal to the value it was set from.
    EXPECT_GE(d->reaction_timer, 4000);
    EXPECT_LT(d->reaction_timer, 10000);
    EXPECT_EQ(d->reaction_timer, d->reaction_timer_set);
}

TEST_F(Creation, TenTurretsCapTheContactListAt24)
{
    dynamic* d = make(TEN);
    EXPECT_EQ(d->contact_capacity, 24);
    ASSERT_NE(d->turrets, nullptr);
    EXPECT_EQ(objdef_at(TEN)->turret_tags.count, 10);
    for (int i = 0; i < 10; ++i) {
        // The class list names class LASER, id 3; what the turret stores is the index of that
        // class's definition, 4.
        EXPECT_EQ(d->turrets[i].weapon_def, LASER);
        // Engine z is game x: the first axis of each turret points along +x.
        EXPECT_NEAR(d->turrets[i].orientation.m[0], 1.0f, 1e-6) << i;
    }
}

TEST_F(Creation, TurretListOneShortLeavesTheDefinitionWithoutTurrets)
{
    dynamic* a = make(SHORT);
    EXPECT_EQ(a->turrets, nullptr);
    EXPECT_EQ(a->contact_capacity, 6);
    // The count is zeroed in the shared definition, not just in the object, so the second SHORT
    // made below has no turrets either.
    EXPECT_EQ(objdef_at(SHORT)->turret_tags.count, 0);
    dynamic* b = make(SHORT);
    EXPECT_EQ(b->turrets, nullptr);
}

TEST_F(Creation, MissileStockAndTubes)
{
    dynamic* d = make(LAUNCHER);
    ASSERT_NE(d->stock, nullptr);
    // One stock entry for each struct in the list, whatever its count; the counts 3 and 4 stay
    // separate in the entries.
    EXPECT_EQ(d->stock_count, 2);
    EXPECT_EQ(d->stock[0].count, 3);
    EXPECT_EQ(d->stock[1].count, 4);
    EXPECT_EQ(d->stock[0].def_index, LASER);
    EXPECT_EQ(d->missile_total, 3);   // (3 + 4) / 2
    ASSERT_NE(d->tubes, nullptr);
    EXPECT_EQ(d->tubes[0].reload_ms, 0);
    ASSERT_NE(d->guns, nullptr);
    EXPECT_EQ(d->guns[1].weapon_def, LASER);
    // The two missile tubes add nothing themselves; only the stock entries and the guns do.
    EXPECT_EQ(d->contact_capacity, 10);   // 6 + stock 2 + guns 2
}

TEST_F(Creation, TagPointsAreCollectedOncePerDefinition)
{
    make(LAUNCHER);
    object_def* def = objdef_at(LAUNCHER);
    ASSERT_EQ(def->missile_tags.count, 2);
    // Each tag gives two points, its start and its end, so tag i has points[2i] and points[2i +
    // 1]: points[1] is the end of tag 0 and points[2] the start of tag 1.
    vec3d* points = def->missile_tags.points;
    ASSERT_NE(points, nullptr);
    // Tag 0 on the root: engine (0,0,0)-(0,0,1) is game (0,0,0)-(1,0,0).
    EXPECT_EQ(points[1].x, 1.0);
    // Tag 1 on the child: engine x = 1 is game y = -1.
    EXPECT_EQ(points[2].y, -1.0);
    // Guns start 0.002 toward their end.
    EXPECT_NEAR(def->gun_tags.points[0].x, 0.002, 1e-9);
    // A second object finds the counts set and the same points.
    points[0].z = 42.0;
    // Collecting the tags again would write 0 over the 42 just stored, even if the array stayed at
    // the same address.
    make(LAUNCHER);
    EXPECT_EQ(def->missile_tags.points, points);
    EXPECT_EQ(points[0].z, 42.0);
    // The cockpit point of the one cockpit tag.
    EXPECT_EQ(def->cockpit_point.x, 0.0);
}

TEST_F(Creation, TwoCockpitTagsWarnAndKeepThePoint)
{
    testenv::TempDir dir("Cockpit");
    DebugLog = std::fopen((dir / "zkdebug.log").c_str(), "w");
    ASSERT_NE(DebugLog, nullptr);
    object_def* def = objdef_at(COCKPIT2);
    // Values no tag has, so that any write to the point would show.
    vec3d_set(&def->cockpit_point, 7.0, 8.0, 9.0);
    // Two objects of one definition, because the warning is expected for each object made and not
    // once per definition.
    make(COCKPIT2);
    make(COCKPIT2);
    // Closed before the file is read, so that buffered text has reached it; the null pointer keeps
    // TearDown from closing it a second time.
    std::fclose(DebugLog);
    DebugLog = nullptr;
    EXPECT_EQ(def->cockpit_point.x, 7.0);
    EXPECT_EQ(def->cockpit_point.z, 9.0);
    std::string log;
    ASSERT_TRUE(testenv::read_file(dir / "zkdebug.log", log));
    const std::string line = "Warning: COCKPIT2.3D has more than one cockpit control object\n";
    size_t n = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
        ++n;
    EXPECT_EQ(n, 2u);
}

TEST_F(Creation, BaysDoorsAndPodPoints)
{
    dynamic* d = make(BAYS);
    // The doors follow the two bay tags of the model, while the bays below follow the class list
    // and number three.
    ASSERT_NE(d->bay_doors, nullptr);
    EXPECT_EQ(d->bay_doors[0], -1);
    EXPECT_EQ(d->bay_doors[1], -1);
    // The list is laid out flat: { 2 FIGHTERS } fills bays 0 and 1, and { 1 PLAIN } fills bay 2.
    ASSERT_EQ(d->bay_count, 3);
    // The abstract fighter class picks its one concrete descendant.
    EXPECT_EQ(d->bays[0].def_index, LAUNCHER);
    EXPECT_EQ(d->bays[1].def_index, LAUNCHER);
    EXPECT_EQ(d->bays[2].def_index, PLAIN);
    // A bay starts with its definition chosen but no object made for it.
    EXPECT_EQ(d->bays[2].object, nullptr);
    EXPECT_EQ(d->pod_count, 3);
    EXPECT_EQ(d->contact_capacity, 8);
}

TEST_F(Creation, LaunchedObjectInheritsItsLaunchersHostility)
{
    dynamic* launcher = make(LAUNCHER);
    dynamic* enemy = make(PLAIN);
    dynamic* friendly = make(PLAIN);
    // The last argument makes the relation hostile. One of each sort is set up so that the test
    // can tell inheriting enemies from copying every relation.
    alliance_link(launcher, enemy, true);
    alliance_link(launcher, friendly, false);
    launcher->script_id = 77;
    dynamic* missile = make(LASER, launcher);
    const relation_node* n = alliance_find(missile, enemy);
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(n->hostile);
    // No node at all, rather than one that is not hostile.
    EXPECT_EQ(alliance_find(missile, friendly), nullptr);
    EXPECT_EQ(missile->launcher_script_id, 77);
    EXPECT_EQ(missile->owner, launcher);
}

TEST_F(Creation, ContrailFollowsTheSetting)
{
    dynamic* viewer = make(PLAIN);
    // Puts the player in this region, which makes it the viewed one for the objects created next.
    player_object = viewer;
    dynamic* d = make(LAUNCHER);
    // Made in the viewed region, the object got its model (made for the
    // contrail) and its contrail at once.
    EXPECT_NE(d->model, nullptr);
    EXPECT_EQ(d->effect_flags & 1, 1);
    // Again with a model of known tags.
    dynamic_remove_contrail(d);
    // Model and low effect bits are both taken away, so that make_contrail() starts afresh on a
    // model holding exactly one emitter tag.
    dynamic_free_model(d);
    d->effect_flags = static_cast<uint8_t>(d->effect_flags & ~3u);
    d->model = new ModelInstance();
    add_tag(d->model, TAGTYPE_EMITTER, Vector4(0, 0, 0), Vector4(0, 0, 1));
    SettingsFile& s = game_settings();
    // The settings are shared with other tests, so the old value is kept and written back at the
    // end.
    const std::string before = s.SettingGetString("ContrailFX");
    s.SettingSetString("ContrailFX", "OFF");
    EXPECT_EQ(make_contrail(d), 0);
    EXPECT_EQ(d->effect_flags & 3, 0);   // not made, so a later call tries again
    s.SettingSetString("ContrailFX", "bitmap");
    EXPECT_EQ(make_contrail(d), 0);
    EXPECT_EQ(d->effect_flags & 3, 1);   // made, with emitter tags
    dynamic_remove_contrail(d);
    EXPECT_EQ(d->effect_flags & 1, 0);
    // A kind without a contrail.
    dynamic* plain = make(PLAIN);
    // Given a model, so that the -1 comes from its kind and not from a missing model. It differs
    // from the 0 returned when the setting is off.
    plain->model = new ModelInstance();
    EXPECT_EQ(make_contrail(plain), -1);
    s.SettingSetString("ContrailFX", before.c_str());
}

TEST_F(Creation, MuzzleSpritesAndSwap)
{
    dynamic* a = make(LAUNCHER);
    a->radius = 2.0f;
    vec3d s, e;
    vec3d_set(&e, 0.0, 3.0, 0.0);
    launch_muzzle_sprites(a, &s, &e, 0.5f, 4);
    ASSERT_NE(a->sprites, nullptr);
    ASSERT_NE(a->sprites->next, nullptr);
    EXPECT_EQ(a->sprites->kind, 4);
    EXPECT_EQ(a->sprites->next->kind, 10);
    // The object's radius times the size passed in: 2.0 x 0.5 = 1.0.
    EXPECT_EQ(a->sprites->size, 1.0f);
    EXPECT_EQ(a->sprites->time_left_ms, 125);
    // The end point lies 3 units along y, so a value of 1 shows that the direction is brought to
    // unit length.
    EXPECT_NEAR(a->sprites->direction[1], 1.0f, 1e-6);

    dynamic* b = make(PLAIN);
    a->slot_index = 5;
    object_header* next_a = a->next;
    object_header* next_b = b->next;
    // The swap exchanges the contents, but the list link and the slot number stay with the
    // address, as the region's list runs through these very blocks. Hence a now has PLAIN's hull
    // of 20 and b has the sprites, while a keeps slot 5.
    dynamic_swap(a, b);
    EXPECT_EQ(a->slot_index, 5);
    EXPECT_EQ(b->slot_index, SLOT_NONE);
    EXPECT_EQ(a->next, next_a);
    EXPECT_EQ(b->next, next_b);
    EXPECT_EQ(a->hull, 20);
    ASSERT_NE(b->sprites, nullptr);
    // Slot 5 was only written into the object by this test, so it is taken back before the region
    // releases it.
    a->slot_index = SLOT_NONE;
}

// Every definition of the demo universe, created in a region and released
// with the region (the sanitizer build reports any block left behind).
TEST(CreationDemo, EveryDemoDefinitionCreatedAndReleased)
{
    std::string source;
    ASSERT_TRUE(testenv::read_file(testenv::source_dir() + "/content/src/objects/universe.obj", source));
    ObjImages images = objcomp_run(source);
    ASSERT_EQ(images.exit_code, 0) << images.err;
    std::string err;
    ASSERT_GE(objdefs_parse(image_bytes(images.defs), images.defs.size(), &err), 0) << err;
    ASSERT_EQ(objclass_parse(image_bytes(images.classes), images.classes.size(), &err), 0) << err;
    crt_srand(0);
    region r;
    int made = 0;
    for (int i = 1; i < object_def_count; ++i) {
        bool has_class = false;
        for (int c = 0; c < object_class_count; ++c)
            has_class |= object_class_table[c].def_index == i;
        // Definitions that no class refers to are left out.
        if (!has_class)
            continue;
        dynamic* d = new dynamic;
        dynamic_init(d, &r, i, nullptr, 0);
        region_add_object(&r, d, nullptr);
        ++made;
    }
    // Guards against a universe that parses but yields next to nothing, with which the rest would
    // pass untested.
    EXPECT_GT(made, 20);
    region_unload(&r);
    EXPECT_EQ(r.objects, nullptr);
    // This test does not use the fixture, so it has to empty the cache and free the tables itself,
    // in the same order as the fixture's TearDown.
    drop_groups();
    object_classes_free();
    objdefs_free();
}

} // namespace
