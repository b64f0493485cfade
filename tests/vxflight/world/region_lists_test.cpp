// Region object lists: linking, walking, moving between regions, the purge,
// trail entries, unloading, the cyclic-list check and the start seeds.

#include <gtest/gtest.h>

#include <filesystem>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "host/win/crand.h"
#include "tests/support/testenv.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/hud/radar.h"
#include "vxflight/world/region.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/wing.h"

namespace {

// A heap object made by hand, as the region lists own them.
dynamic* make_object(int def_index = 0)
{
    // The caller owns the object until a region takes it. An object that is never linked, such as
    // stranger below, has to be deleted by its test.
    dynamic* d = new dynamic;
    d->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
    d->def_index = static_cast<uint16_t>(def_index);
    // SLOT_NONE tells a heap object from a craft slot. The slots that go on the same lists below
    // carry their own index, and purge and unload must leave their memory alone.
    d->slot_index = SLOT_NONE;
    d->presence = PRESENCE_IN_WORLD;
    // Positive life together with PRESENCE_IN_WORLD lets the object survive a purge, so a test
    // changes only the field whose effect it wants to see.
    d->life_ms = 1000;
    return d;
}

shot* make_shot(int def_index, int life)
{
    shot* s = new shot;
    s->flags = OBJFLAG_HEADER | OBJFLAG_SHOT;
    s->def_index = static_cast<uint16_t>(def_index);
    s->presence = PRESENCE_IN_WORLD;
    s->life_ms = life;
    return s;
}

std::vector<object_header*> list_of(object_header* head)
{
    std::vector<object_header*> v;
    // The walk stops only at a null next, so it must not be given a cyclic list. It keeps the list
    // order, which lets the tests compare places as well as membership.
    for (object_header* p = head; p; p = p->next)
        v.push_back(p);
    return v;
}

// Two loaded regions with scene groups, made by hand.
class RegionLists : public ::testing::Test {
protected:
    region regions[2];
    model_group scenes[2];

    void SetUp() override
    {
        for (int i = 0; i < 2; ++i) {
            // The clear runs before the fields are filled in, so nothing it resets can undo them.
            region_clear(&regions[i]);
            regions[i].index = static_cast<int16_t>(i);
            // Region 1 carries the null space key; the linking test relies on it when it expects
            // last_space_region to stay null there.
            regions[i].key = i == 0 ? "SOLZ" : "nulspace";
            regions[i].scene = &scenes[i];
            regions[i].loaded = 1;
        }
        // The chain is region 0, then region 1, with its head in the global loaded_regions.
        regions[0].next_loaded = &regions[1];
        loaded_regions = &regions[0];
    }

    void TearDown() override
    {
        for (region& r : regions) {
            // The unload frees whatever heap objects a test left linked. A test that links stack
            // objects, or objects owned by smart pointers, must therefore take them off the lists
            // before it ends.
            region_unload(&r);
            // The scene is a member of the fixture and not a heap object, so it is detached rather
            // than freed.
            r.scene = nullptr;
        }
        loaded_regions = nullptr;
    }
};

TEST_F(RegionLists, ObjectsAreLinkedCountedAndFound)
{
    region& r = regions[0];
    dynamic* a = make_object();
    dynamic* b = make_object();
    dynamic* c = make_object();
    // A value other than -1 goes into both radar fields first, so the checks show that linking an
    // object writes them.
    radar_contact_count = 5;
    a->radar_index = 9;
    region_add_object(&r, a, nullptr);
    EXPECT_EQ(radar_contact_count, -1);
    EXPECT_EQ(a->radar_index, -1);
    EXPECT_EQ(a->region_ptr, &r);
    EXPECT_EQ(a->last_space_region, &r);   // open space that is not null space
    // A null after-object appends. The list is a, b at this point, and putting c behind a then
    // gives a, c, b.
    region_add_object(&r, b, nullptr);
    // c behind a (a full dynamic on the list).
    region_add_object(&r, c, a);
    EXPECT_EQ(list_of(r.objects), (std::vector<object_header*>{a, c, b}));
    EXPECT_EQ(r.object_count, 3);
    // The scene group keeps its own count, which rises in step with that of the region.
    EXPECT_EQ(scenes[0].count, 3);
    EXPECT_TRUE(region_holds(&r, c));

    // An after-object that is not in the region appends at the end.
    dynamic* stranger = make_object();
    dynamic* d = make_object();
    region_add_object(&r, d, stranger);
    EXPECT_EQ(list_of(r.objects).back(), d);
    // The stranger served only as a reference and was never linked, so the unload in TearDown
    // would not free it.
    delete stranger;

    // Null space is never remembered as the last open-space region.
    dynamic* e = make_object();
    region_add_object(&regions[1], e, nullptr);
    EXPECT_EQ(e->last_space_region, nullptr);
}

TEST_F(RegionLists, RemovingMovesAnObjectBetweenRegions)
{
    dynamic* a = make_object();
    dynamic* b = make_object();
    region_add_object(&regions[0], a, nullptr);
    region_add_object(&regions[0], b, nullptr);
    // A nonzero value is planted so that the check for 0 proves the removal resets it.
    regions[0].cached = 77;
    region_remove_object(&regions[0], a, 1);
    EXPECT_EQ(regions[0].cached, 0);
    EXPECT_EQ(list_of(regions[0].objects), (std::vector<object_header*>{b}));
    EXPECT_EQ(regions[0].object_count, 1);
    // Removal only unlinks: the object stays allocated with a null next, which is what allows it
    // to go onto another region's list.
    EXPECT_EQ(a->next, nullptr);
    region_add_object(&regions[1], a, nullptr);
    EXPECT_EQ(a->region_ptr, &regions[1]);
    EXPECT_EQ(regions[1].object_count, 1);

    // Not on the list, or null: nothing changes.
    region_remove_object(&regions[0], a, 1);
    region_remove_object(&regions[0], nullptr, 1);
    // By now a is on region 1, so both calls leave b alone in region 0 and a alone in region 1.
    EXPECT_EQ(regions[0].object_count, 1);
    EXPECT_EQ(regions[1].object_count, 1);
}

TEST_F(RegionLists, WalkGoesThroughSceneObjectsObjectsShotsAndTrails)
{
    region& r = regions[0];
    EXPECT_EQ(region_first_object(&r), nullptr);
    auto* scene_obj = new object_header;
    scene_obj->flags = OBJFLAG_HEADER;
    region_add_scene_object(&r, scene_obj);
    dynamic* a = make_object();
    region_add_object(&r, a, nullptr);
    shot* s = make_shot(3, 100);
    region_add_shot(&r, s);
    trail_entry* t = region_add_timed_entry(&r);
    ASSERT_NE(t, nullptr);

    std::vector<object_header*> seen;
    // region_next_object gets no current object, so the place in the walk is kept outside the
    // caller. Each walk has to begin with region_first_object, and a second walk of the same
    // region should not start inside it.
    for (object_header* h = region_first_object(&r); h; h = region_next_object(&r))
        seen.push_back(h);
    // One entry comes from each list, in the order scene objects, objects, shots, trails.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], scene_obj);
    EXPECT_EQ(seen[1], a);
    EXPECT_EQ(seen[2], s);
    EXPECT_EQ(region_next_object(&r), nullptr);

    // Empty lists are skipped.
    region_remove_scene_object(&r, scene_obj);
    // Taking a scene object off the list does not free it, so the test deletes it, and only after
    // the unlinking.
    delete scene_obj;
    EXPECT_EQ(region_first_object(&r), a);
}

TEST_F(RegionLists, ShotsGoBehindTheFirstOfTheirDefinition)
{
    region& r = regions[0];
    shot* head = make_shot(1, 100);
    shot* x = make_shot(2, 100);
    shot* y = make_shot(3, 100);
    shot* x2 = make_shot(2, 100);
    shot* h2 = make_shot(1, 100);   // matches only the head: appended
    // The list grows to head, x, y; then x2 goes directly behind x, giving head, x, x2, y, and h2
    // ends up last.
    for (shot* s : {head, x, y, x2, h2})
        region_add_shot(&r, s);
    EXPECT_EQ(list_of(r.shots), (std::vector<object_header*>{head, x, x2, y, h2}));
    EXPECT_EQ(scenes[0].count, 5);

    // A region without a scene group takes no shots.
    region bare;
    // A cleared region has no scene. The shot is turned away and stays with the caller, which is
    // why the test deletes it.
    region_clear(&bare);
    shot* lost = make_shot(1, 100);
    region_add_shot(&bare, lost);
    EXPECT_EQ(bare.shots, nullptr);
    delete lost;
}

TEST_F(RegionLists, PurgeFreesTheDeadAndKeepsCraftSlots)
{
    region& r = regions[0];
    dynamic* alive = make_object();
    dynamic* dead = make_object();
    dead->life_ms = -1;
    dynamic* removed = make_object();
    removed->presence = PRESENCE_REMOVED;
    removed->hold_timer = 0;
    dynamic* held = make_object();   // removed but still held: stays
    held->presence = PRESENCE_REMOVED;
    held->hold_timer = 500;
    dynamic* fading = make_object();   // dead but still fading: stays
    fading->life_ms = -1;
    fading->fade_timer = 3;
    // The slot is one of the global craft slots, not a heap object. The purge may unlink it when
    // its life is over but must not free it.
    craft_slot& slot = craft_slots[5];
    slot.flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
    slot.slot_index = 5;
    slot.life_ms = -1;
    slot.fade_timer = 0;
    slot.presence = PRESENCE_IN_WORLD;
    // The cast gives all the elements one type, without which the braced list could not be
    // deduced.
    for (dynamic* d : {alive, dead, removed, held, fading, static_cast<dynamic*>(&slot)})
        region_add_object(&r, d, nullptr);
    // Someone aims at the dead object; the purge makes the world forget it.
    alive->target = dead;

    region_purge(&r, 0);
    // Three of the six go: dead by its life, removed because its hold timer is 0, and the slot,
    // which is only unlinked.
    EXPECT_EQ(list_of(r.objects), (std::vector<object_header*>{alive, held, fading}));
    EXPECT_EQ(r.object_count, 3);
    EXPECT_EQ(alive->target, nullptr);
    EXPECT_EQ(slot.next, nullptr);
    // The slot outlives this test, so its fields are put back before another test uses the array.
    slot.life_ms = 0;
    slot.region_ptr = nullptr;
    slot.flags = 0;
    slot.slot_index = 0;
}

TEST_F(RegionLists, ShotWithLifeMinusTwoSurvivesThePurge)
{
    region& r = regions[0];
    // A life of -2 is kept although it is negative, while -1 counts as expired.
    shot* keep = make_shot(1, -2);
    shot* gone = make_shot(1, -1);
    shot* removed = make_shot(2, 50);
    removed->presence = PRESENCE_REMOVED;
    shot* live = make_shot(3, 10);
    for (shot* s : {keep, gone, removed, live})
        region_add_shot(&r, s);
    region_purge(&r, 0);
    // The removed shot goes because of its presence, although it has 50 ms of life left.
    EXPECT_EQ(list_of(r.shots), (std::vector<object_header*>{keep, live}));
}

TEST_F(RegionLists, TrailEntriesStopAt512AndAgeOut)
{
    region& r = regions[0];
    dynamic* a = make_object();
    region_add_object(&r, a, nullptr);
    std::vector<trail_entry*> entries;
    for (int i = 0; i < REGION_MAX_TRAILS; ++i) {
        trail_entry* e = region_add_timed_entry(&r);
        ASSERT_NE(e, nullptr) << i;
        // The first ten entries get a countdown shorter than the 60 ms frame set below; the others
        // are far from running out.
        trail_entry_countdown(e) = i < 10 ? 50 : 100000;
        entries.push_back(e);
    }
    EXPECT_EQ(region_add_timed_entry(&r), nullptr);
    EXPECT_EQ(region_timed_entry_count(&r), 512);
    // Entry 3 is among the ten that expire, so ageing must also clear the pointer the object keeps
    // to it.
    a->last_trail = entries[3];
    const int32_t saved = frame_ms;
    frame_ms = 60;
    region_age_timed_entries(&r);
    frame_ms = saved;
    // 50 - 60 falls below zero for ten entries, and 512 - 10 leaves 502.
    EXPECT_EQ(region_timed_entry_count(&r), 502);
    EXPECT_EQ(a->last_trail, nullptr);
    // Entry 20 outlived the ageing, so the pointer is valid until the clear frees every entry.
    a->last_trail = entries[20];
    region_clear_timed_entries(&r);
    EXPECT_EQ(region_timed_entry_count(&r), 0);
    EXPECT_EQ(r.trails, nullptr);
    EXPECT_EQ(a->last_trail, nullptr);
}

TEST_F(RegionLists, UnloadFreesEverythingAndKeepsCraftSlots)
{
    region& r = regions[0];
    for (int i = 0; i < 5; ++i)
        region_add_object(&r, make_object(), nullptr);
    craft_slot& slot = craft_slots[7];
    slot.flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
    slot.slot_index = 7;
    region_add_object(&r, &slot, nullptr);
    for (int i = 0; i < 3; ++i)
        region_add_shot(&r, make_shot(i, 10));
    region_add_timed_entry(&r);
    // The destructor counts its calls, so the test can tell records that were really destroyed
    // from records that were merely unlinked.
    struct counted : tio_record {
        int* deleted;
        explicit counted(int* d) : deleted(d) {}
        ~counted() override { ++*deleted; }
    };
    int deleted = 0;
    region_add_tio(&r, new counted(&deleted));
    region_add_tio(&r, new counted(&deleted));
    // calloc fills the node with zeros, which makes each of these a list of a single node.
    r.list_154 = static_cast<plain_node*>(std::calloc(1, sizeof(plain_node)));
    r.anomalies = static_cast<plain_node*>(std::calloc(1, sizeof(plain_node)));

    region_unload(&r);
    EXPECT_EQ(r.objects, nullptr);
    EXPECT_EQ(r.object_count, 0);
    EXPECT_EQ(r.shots, nullptr);
    EXPECT_EQ(r.trails, nullptr);
    EXPECT_EQ(r.tios, nullptr);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(r.list_154, nullptr);
    EXPECT_EQ(r.anomalies, nullptr);
    // It pointed to region 1 before, so the unload also takes the region out of the loaded chain.
    // TearDown unloads the region once more, which must do no harm.
    EXPECT_EQ(r.next_loaded, nullptr);
    slot.flags = 0;
    slot.slot_index = 0;
    // The slot is global while the region dies with the fixture, so a pointer left here would
    // dangle in later tests.
    slot.region_ptr = nullptr;
    slot.next = nullptr;
    // The leak checker of the sanitizer build sees anything left behind.
}

TEST_F(RegionLists, TerrainRecordsAreFoundByIdAndKey)
{
    region& r = regions[0];
    // Both records share id 4 and differ only in key, so a lookup by id alone could not tell them
    // apart.
    auto* a = new tio_record;
    a->id = 4;
    a->key = 1;
    auto* b = new tio_record;
    b->id = 4;
    b->key = 2;
    region_add_tio(&r, a);
    region_add_tio(&r, b);
    EXPECT_EQ(region_find_tio(&r, 4, 1), a);
    EXPECT_EQ(region_find_tio(&r, 4, 2), b);
    EXPECT_EQ(region_find_tio(&r, 5, 1), nullptr);
    region_remove_tio(&r, a);
    EXPECT_EQ(region_find_tio(&r, 4, 1), nullptr);
}

TEST_F(RegionLists, CyclicCheckEndsTheGameAtTheThousandTwentyFourthObject)
{
    // The fatal-error file goes into a folder of its own.
    testenv::TempDir dir;
    const std::filesystem::path cwd = std::filesystem::current_path();
    // The folder is changed before any check can fail, because the error file is written to the
    // current directory.
    std::filesystem::current_path(dir.path());
    region& r = regions[0];
    // Link 1,023 objects by hand: the check passes.
    std::vector<std::unique_ptr<dynamic>> objs;
    for (int i = 0; i < REGION_CYCLIC_LIMIT - 1; ++i)
        objs.emplace_back(make_object());
    // The last object keeps its null next, so the list ends there.
    for (size_t i = 0; i + 1 < objs.size(); ++i)
        objs[i]->next = objs[i + 1].get();
    // Only the links are made and object_count is left as it was, so the result rests on following
    // the links.
    r.objects = objs[0].get();
    FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    FILE* saved = DebugLog;
    DebugLog = log;
    region_check_cyclic(&r);
    EXPECT_EQ(r.objects, objs[0].get());

    // The 1,024th ends the program with exit code 1.
    std::unique_ptr<dynamic> last(make_object());
    objs.back()->next = last.get();
    // The exit happens in a child process, so the test run goes on with its own list unchanged.
    // The text is matched against what the child writes to stderr.
    EXPECT_EXIT(region_check_cyclic(&r), ::testing::ExitedWithCode(1), "Cyclic Dynamic List suspected");

    // Without the debug log there is no check.
    DebugLog = nullptr;
    // The list still holds 1,024 objects, so this call would end the program if the check ran.
    region_check_cyclic(&r);
    EXPECT_EQ(r.objects, objs[0].get());
    DebugLog = saved;
    std::fclose(log);
    // The smart pointers own these objects. Left on the list, they would be freed a second time by
    // the unload in TearDown.
    r.objects = nullptr;
    std::filesystem::current_path(cwd);
}

TEST(RegionSeeds, StartSeedsRepeatAndTheSecondGeneratorRuns)
{
    int a = 0, b = 0;
    random_seed_init(&a, &b);
    // Reseeding with 4 and drawing twice must give a and b again, in that order.
    crt_srand(4);
    EXPECT_EQ(a, crt_rand());
    EXPECT_EQ(b, crt_rand());
    random_seed_set(6, 0x1004);
    // Both seeds come out odd: 6 is stored as 7, and of 0x1004 only the low part remains, stored
    // as 5.
    EXPECT_EQ(random_seed_1, 7);
    EXPECT_EQ(random_seed_2, 5);
    // This draw must come directly after random_seed_set, since it shows that the call also seeded
    // the C generator with its first argument.
    const int first = crt_rand();
    crt_srand(6);
    EXPECT_EQ(first, crt_rand());
    // One step of the second generator, by hand.
    uint32_t s2 = 5;
    // 5 >> 15 is 0, so u is 5, and s2 becomes 5 ^ 655360 = 655365.
    const uint32_t u = s2 ^ (s2 >> 15);
    s2 = u ^ (u << 17);
    const uint32_t s1 = 7u * 69069u;
    // s1 is 483483; combined with 655365 it gives 876702, and the shift makes that 438351.
    // Dropping a bit keeps each result within 31 bits.
    EXPECT_EQ(next_random(), (s1 ^ s2) >> 1);
}

}  // namespace

namespace {

// A single loaded region with a scene group, for the tests of the respawning purge, the update
// after a frame, the sorting by height and the search for a site.
class RegionUpkeep : public ::testing::Test {
protected:
    region r;
    model_group scene;
    void SetUp() override
    {
        region_clear(&r);
        r.scene = &scene;
        loaded_regions = &r;
    }
    void TearDown() override
    {
        region_unload(&r);
        r.scene = nullptr;
        loaded_regions = nullptr;
    }
};

TEST_F(RegionUpkeep, PurgeWithRespawnHoldsTheObjectForItsMinutes)
{
    // The definitions are on the stack while the objects point to them. The last purge of the test
    // frees the objects before the definitions go out of scope.
    object_def plain = object_def_blank();
    plain.rebuild_minutes = 2;
    object_def hidden = plain;
    hidden.flags = 0x100000;
    // The blank definition sets no rebuild time, so c is freed even though the purge is asked to
    // respawn.
    object_def once = object_def_blank();
    dynamic* a = make_object();
    a->def = &plain;
    a->life_ms = -1;
    dynamic* b = make_object();
    b->def = &hidden;
    b->life_ms = -1;
    dynamic* c = make_object();
    c->def = &once;
    c->life_ms = -1;
    for (dynamic* d : {a, b, c})
        region_add_object(&r, d, nullptr);
    region_purge(&r, 1);
    EXPECT_EQ(list_of(r.objects), (std::vector<object_header*>{a, b}));
    // 2 minutes of 60,000 ms each.
    EXPECT_EQ(a->hold_timer, 120000);
    EXPECT_EQ(a->dead, 1);
    EXPECT_EQ(a->presence, PRESENCE_IN_WORLD);
    EXPECT_EQ(b->presence, PRESENCE_OUTSIDE);
    // Without the respawn argument the same objects are removed.
    region_purge(&r, 0);
    // The hold timers were still at 120000, but without respawn they do not save a dead object.
    EXPECT_EQ(r.objects, nullptr);
}

TEST_F(RegionUpkeep, FadingRecordsAreForgottenAtThirty)
{
    dynamic* fading = make_object();
    // From here the presence works as a counter that goes up by one with each update: 28, 29, 30.
    // Only at 30 do the other objects drop their pointers to this one.
    fading->presence = 28;
    dynamic* watcher = make_object();
    watcher->target = fading;
    region_add_object(&r, fading, nullptr);
    region_add_object(&r, watcher, nullptr);
    region_post_update(&r);
    EXPECT_EQ(fading->presence, 29);
    EXPECT_EQ(watcher->target, fading);
    region_post_update(&r);
    EXPECT_EQ(fading->presence, 30);
    EXPECT_EQ(watcher->target, nullptr);
    EXPECT_EQ(watcher->presence, PRESENCE_IN_WORLD);
}

TEST_F(RegionUpkeep, SceneObjectsSortHighestFirst)
{
    object_header objs[4];
    const double z[4] = {5, 50, -3, 50};
    for (int i = 0; i < 4; ++i) {
        objs[i].flags = OBJFLAG_HEADER;
        vec3d_set(&objs[i].position, 0, 0, z[i]);
        // Each object goes to the front, so the list reads 3, 2, 1, 0 before the sort.
        region_add_scene_object(&r, &objs[i]);
    }
    // With a reset view and a camera at the origin, the objects rank by their plain z values.
    xform3d view;
    xform3d_reset(&view);
    vec3d camera{};
    region_scene_heights(&r, &view, &camera);
    // objs[3] was added last (front of the list), so of the two at 50 it
    // comes first; an equal height goes behind those already placed.
    EXPECT_EQ(list_of(scene.objects), (std::vector<object_header*>{&objs[3], &objs[1], &objs[0], &objs[2]}));
    // The objects are on the stack, so the list is emptied before TearDown unloads the region.
    scene.objects = nullptr;
}

TEST_F(RegionUpkeep, ProductionSiteIsTheFirstWhosePositionIsInsideItsBand)
{
    model_group g;
    object_header site_obj;
    site_obj.group = &g;
    site_obj.radius = 1000.0f;
    region_site sites[2];
    sites[0].object = &site_obj;   // no band
    sites[1].object = &site_obj;
    // The bands do not read as plain distances: with a radius of 1000, a point at 1500 is inside
    // them, while 100 and 2500 are outside.
    sites[1].inner_band = 50;
    sites[1].outer_band = 200;
    r.sites = sites;
    r.site_count = 2;
    vec3d p;
    vec3d_set(&p, 1500, 0, 0);
    EXPECT_EQ(region_site_production(&r, &p), &sites[1]);
    vec3d_set(&p, 100, 0, 0);   // inside the inner band
    EXPECT_EQ(region_site_production(&r, &p), nullptr);
    vec3d_set(&p, 2500, 0, 0);   // beyond the outer band
    EXPECT_EQ(region_site_production(&r, &p), nullptr);
    // The array is local to the test, so the region lets go of it before the unload.
    r.sites = nullptr;
    r.site_count = 0;
}

}  // namespace
