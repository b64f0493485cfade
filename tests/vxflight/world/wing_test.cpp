// Wings: the generator's deferral and reposting, the placement of a wing's
// members, the boarding guard, and the world forgetting an object.

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "host/win/crand.h"
#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "player_assets/papi_locations.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/event.h"
#include "vxflight/world/group.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/region.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/world/wing.h"

namespace {

// Tests how wings are generated, placed and sent aboard, and how the world drops its pointers to
// an object that goes. The fixture swaps a two-entry region table in for the game's and puts the
// old one back afterwards. Objects made here are handed to a region, which the fixture unloads at
// the end; arrays and nodes that live on a test's stack must be detached before that. Several
// tests also write to globals such as craft_slots, papi and the menu lists, which outlive the
// fixture.
dynamic* make_object()
{
    dynamic* d = new dynamic;
    d->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
    d->slot_index = SLOT_NONE;
    d->presence = PRESENCE_IN_WORLD;
    return d;
}

// The new shot goes to the head of the region's list, so shots stand in the reverse of the order
// they were made. A negative life or a removed presence makes a shot spent.
shot* make_shot(region* r, int32_t life_ms, uint8_t presence = PRESENCE_IN_WORLD)
{
    shot* s = new shot;
    s->flags = OBJFLAG_HEADER | OBJFLAG_SHOT;
    s->presence = presence;
    s->life_ms = life_ms;
    s->region_ptr = r;
    s->next = r->shots;
    r->shots = s;
    return s;
}

// Lets a shot's address stand in a dynamic pointer field. Only a shot was allocated, so the result
// serves for comparing, not for reading fields that dynamic adds.
dynamic* as_object(shot* s) { return static_cast<dynamic*>(s); }

// Builds the list in the order given, as link points at the place where the next node is to be
// hung. The nodes come from calloc, so the last next is null and they must go back through free.
relation_node* relations_to(std::initializer_list<shot*> others)
{
    relation_node* head = nullptr;
    relation_node** link = &head;
    for (shot* o : others) {
        auto* n = static_cast<relation_node*>(std::calloc(1, sizeof(relation_node)));
        n->other = as_object(o);
        *link = n;
        link = &n->next;
    }
    return head;
}

// One loaded region standing in as the whole table.
class Wings : public ::testing::Test {
protected:
    // Both entries are marked loaded and chained through next_loaded, which lets a test see
    // whether a call reaches beyond the region it was given. Only the first has a scene.
    region table[2];
    model_group scene;
    region* saved_table = nullptr;
    int saved_count = 0;

    void SetUp() override
    {
        saved_table = region_table;
        saved_count = region_count;
        for (int i = 0; i < 2; ++i) {
            region_clear(&table[i]);
            table[i].index = static_cast<int16_t>(i);
            table[i].key = i == 0 ? "SOLZ" : "VEGAZ";
            table[i].loaded = 1;
        }
        table[0].scene = &scene;
        table[0].next_loaded = &table[1];
        region_table = table;
        region_count = 2;
        loaded_regions = &table[0];
        event_queue_clear(EVENT_QUEUE_MINUTE);
    }
    void TearDown() override
    {
        // Queued events point at wing records on a test's stack, so none may stay in the queue
        // once the test is over.
        event_queue_clear(EVENT_QUEUE_MINUTE);
        for (region& r : table)
            region_unload(&r);
        table[0].scene = nullptr;
        loaded_regions = nullptr;
        region_table = saved_table;
        region_count = saved_count;
        while (flush_model_groups()) {
        }
    }
    void fill(region& r, int n)
    {
        for (int i = 0; i < n; ++i)
            region_add_object(&r, make_object(), nullptr);
    }
};

TEST_F(Wings, AFullRegionDefersTheWingByOneMinute)
{
    struct Case {
        int objects;
        uint16_t flags;
        int interval;
        int expect_delay;
    };
    const Case cases[] = {
        {17, 0, 30, 1},      // more than 16 objects: next minute, whatever the interval
        {16, 0, 30, 30},     // 16 is not too many: the wing's own interval
        {0, 0x08, 45, 1},    // bit 3 of the flag word also defers
        {3, 0x02, 45, 45},
    };
    for (const Case& c : cases) {
        region_unload(&table[0]);
        // The count and the scene are zeroed by hand so that each case starts from exactly the
        // number of objects it names.
        table[0].object_count = 0;
        scene.count = 0;
        fill(table[0], c.objects);
        table[0].flags = c.flags;
        wing_record w;
        w.region_index = 0;
        w.interval = c.interval;
        w.chance = 0;   // never generates
        game_minute = 100;
        wing_generate(&w, &table[0]);
        const game_event* e = event_queue_head(EVENT_QUEUE_MINUTE);
        ASSERT_NE(e, nullptr) << c.objects;
        EXPECT_EQ(e->type, EVENT_AG) << c.objects;
        EXPECT_EQ(e->subject, &w) << c.objects;
        EXPECT_EQ(e->due, 100 + c.expect_delay) << c.objects;
        EXPECT_EQ(e->next, nullptr) << c.objects;
        // The event's subject is w, which ends with this pass of the loop, so the event has to go
        // first.
        event_queue_clear(EVENT_QUEUE_MINUTE);
        EXPECT_EQ(table[0].object_count, c.objects);
    }
    game_minute = 0;
}

TEST_F(Wings, NoWingWhenThePlayerIsElsewhereOrGenerationIsOff)
{
    wing_record w;
    w.region_index = 0;
    w.interval = 5;
    // The highest value a 16-bit chance can hold, so that an empty region below is due to the
    // guard under test and not to the draw.
    w.chance = 65535;
    wing_generate(&w, &table[1]);
    EXPECT_EQ(table[0].object_count, 0);
    wing_generation_on = 0;
    wing_generate(&w, &table[0]);
    EXPECT_EQ(table[0].object_count, 0);
    wing_generation_on = 1;
    // A wing whose region is outside the table does nothing at all.
    w.region_index = 9;
    // The calls above may have posted events; the queue is emptied so that the null below speaks
    // for the last call alone.
    event_queue_clear(EVENT_QUEUE_MINUTE);
    wing_generate(&w, &table[0]);
    EXPECT_EQ(event_queue_head(EVENT_QUEUE_MINUTE), nullptr);
}

TEST_F(Wings, WingsAreAppendedInTheOrderTheyAreMade)
{
    // Two wings into a region that holds an object: each goes at the end of
    // the list, its leader first and then its members by their spacing.
    vec3d pos, aim;
    vec3d_set(&pos, 0, 0, 0);
    vec3d_set(&aim, 0, 100, 0);
    dynamic* first = region_create_object(&table[0], 0, &pos, &aim);
    dynamic* one = region_create_wing(&table[0], 1, 0, 3, &pos, &aim, 0, nullptr, nullptr, 1, 0);
    dynamic* two = region_create_wing(&table[0], 1, 0, 4, &pos, &aim, 0, nullptr, nullptr, 1, 0);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    std::vector<std::pair<dynamic*, int32_t>> order;
    for (object_header* p = table[0].objects; p; p = p->next) {
        dynamic* d = static_cast<dynamic*>(p);
        // A leader has no wing_leader and is listed under its own address, which puts it in one
        // group with its members. The object made on its own is listed the same way.
        order.push_back({d->wing_leader ? d->wing_leader : d, d->reaction_timer});
    }
    // The size of a wing includes its leader: 3 gives timers of 1000 to 3000, 4 gives 1000 to
    // 4000, and with the single object the list holds 1 + 3 + 4 = 8.
    const std::vector<std::pair<dynamic*, int32_t>> want = {
        {first, first->reaction_timer}, {one, 1000}, {one, 2000}, {one, 3000},
        {two, 1000}, {two, 2000}, {two, 3000}, {two, 4000}};
    EXPECT_EQ(order, want);
    EXPECT_EQ(table[0].object_count, 8);
}

TEST_F(Wings, MembersTakeTheirPlacesInTheLeadersAxes)
{
    EXPECT_EQ(region_create_wing(&table[0], 1, 2, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 0), nullptr);

    vec3d pos, aim;
    vec3d_set(&pos, 1000, 2000, 3000);
    vec3d_set(&aim, 1000, 2500, 3000);   // facing +y: axis 0 = +y, axis 1 = -x
    // Caste 0 gives no order of its own: the members follow the leader.
    dynamic* leader = region_create_wing(&table[0], 1, 0, 3, &pos, &aim, 0, nullptr, nullptr, 1, 0);
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->race, 1);
    EXPECT_EQ(leader->caste, 0);
    EXPECT_EQ(leader->order, ORDER_SAD);
    EXPECT_EQ(leader->manoeuvre, MANOEUVRE_FOLLOW);
    EXPECT_EQ(leader->reaction_timer, 1000);
    ASSERT_EQ(table[0].object_count, 3);

    const double r = leader->radius;
    ASSERT_GT(r, 0.0);
    // In the leader's axes: (-6r, -6r, -3r), then (-3r, +3r, -1.5r).
    const vec3d local[2] = {wing_member_offset(r, 2), wing_member_offset(r, 1)};
    EXPECT_DOUBLE_EQ(local[0].x, -6 * r);
    EXPECT_DOUBLE_EQ(local[0].y, -6 * r);
    EXPECT_DOUBLE_EQ(local[0].z, -3 * r);
    EXPECT_DOUBLE_EQ(local[1].x, -3 * r);
    EXPECT_DOUBLE_EQ(local[1].y, 3 * r);
    EXPECT_DOUBLE_EQ(local[1].z, -1.5 * r);

    std::vector<dynamic*> members;
    for (object_header* p = leader->next; p; p = p->next)
        members.push_back(static_cast<dynamic*>(p));
    ASSERT_EQ(members.size(), 2u);
    vec3d ax[3];
    for (int i = 0; i < 3; ++i)
        mat3f_column(&leader->orientation.rotation, &ax[i], i);
    for (int k = 0; k < 2; ++k) {
        const vec3d& l = local[k];
        // A local offset becomes a world position by adding each component along its axis. For the
        // first member, -6r along +y and -6r along -x give x = 1000 + 6r and y = 2000 - 6r.
        const double wx = pos.x + l.x * ax[0].x + l.y * ax[1].x + l.z * ax[2].x;
        const double wy = pos.y + l.x * ax[0].y + l.y * ax[1].y + l.z * ax[2].y;
        const double wz = pos.z + l.x * ax[0].z + l.y * ax[1].z + l.z * ax[2].z;
        EXPECT_NEAR(members[size_t(k)]->position.x, wx, 1e-4) << k;
        EXPECT_NEAR(members[size_t(k)]->position.y, wy, 1e-4) << k;
        EXPECT_NEAR(members[size_t(k)]->position.z, wz, 1e-4) << k;
        // Each member faces along the leader's nose and follows it.
        vec3d nose;
        mat3f_column(&members[size_t(k)]->orientation.rotation, &nose, 0);
        EXPECT_NEAR(nose.y, 1.0, 1e-6);
        EXPECT_EQ(members[size_t(k)]->escorted, leader);
        EXPECT_EQ(members[size_t(k)]->reaction_timer, 2000 + 1000 * k);
        EXPECT_EQ(members[size_t(k)]->race, 1);
    }
}

TEST_F(Wings, BoardingNeedsTheShipOutOfJumpAndCloak)
{
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    PlayerAssets* saved_papi = papi;
    papi = papi_reset();
    papi->ship_model = "ship.3d";
    // The class lacks every location but 7, and holds four marines.
    asset_class_table.Clear();
    asset_class_table.Parse("CLASS { ASSET { carrier, r, SHIP, ship.3d, 0}\n"
                            "CREW { Marine, 0, 4, 0, 0, 0, 0, 0, 0, 0} }\n");
    AssetClass* cls = asset_class_table.ClassAt(0);
    ASSERT_NE(cls, nullptr);
    // With 7 as the one location left open, boarders can be placed nowhere else, so counting there
    // finds them all. The exclusions have to be in place before the ship's locations are built.
    for (int n = 1; n <= 58; ++n)
        if (n != 7) cls->location_exclusions.push_back(n);
    papi_create_crew(papi);
    papi_build_ship_locations(papi);
    // The intruder slots are emptied so that the count at location 7 starts from zero.
    for (int s = PAPI_FIRST_INTRUDER; s < PAPI_CREW_SLOTS; ++s) papi->crew[s]->Vacate();
    // The intruders aboard: those ESCAPED at a ship location.
    auto intruders_at = [](int location) {
        int n = 0;
        for (int s = PAPI_FIRST_INTRUDER; s < PAPI_CREW_SLOTS; ++s)
            n += papi_crew_assignment(papi, s) == CREW_ESCAPED && papi_crew_slot(papi, s)->GetLocationId() == location;
        return n;
    };
    cc.cloak_state = CLOAK_ON;
    EXPECT_EQ(wing_board_intruders(3, 10), 0);
    // The cloak is switched off before the flag is set, so each refusal has a single cause.
    cc.cloak_state = CLOAK_OFF;
    cc.object_flags = 0x80;   // disruptor
    EXPECT_EQ(wing_board_intruders(3, 10), 0);
    cc.object_flags = 0;
    EXPECT_EQ(intruders_at(7), 0);
    // Three are asked for and the class has room for four, so all three board; the call returns
    // how many did and stores their race in the command craft's slot.
    EXPECT_EQ(wing_board_intruders(3, 10), 3);
    EXPECT_EQ(intruders_at(7), 3);
    EXPECT_EQ(cc.intruder_race, 10);
    cc.intruder_race = 0;

    // No room for crew of category 5, or no class at all: nobody boards.
    cls->crew[CREW_MARINE].capacity = 0;
    EXPECT_EQ(wing_board_intruders(3, 10), 0);
    asset_class_table.Clear();
    EXPECT_EQ(wing_board_intruders(3, 10), 0);
    EXPECT_EQ(intruders_at(7), 3);
    delete papi;
    papi = saved_papi;
}

TEST_F(Wings, ForgettingWithoutFullKeepsWingAndOwnerLinks)
{
    dynamic* obj = make_object();
    dynamic* p = make_object();
    dynamic* q = make_object();
    region_add_object(&table[0], obj, nullptr);
    region_add_object(&table[0], p, nullptr);
    region_add_object(&table[1], q, nullptr);
    dynamic* contacts[3] = {nullptr, obj, q};
    for (dynamic* x : {p, q}) {
        x->target = obj;
        x->order_object = obj;
        x->wing_leader = obj;
        x->owner = obj;
        x->home_station = obj;
        x->tractor_target = obj;
    }
    p->contacts = contacts;
    p->contact_capacity = 3;
    menu_class_list_objects[17] = obj;
    menu_priority_objects[2] = obj;
    craft_slots[0].selected_target = obj;

    remove_object_refs(obj, 0);
    for (dynamic* x : {p, q}) {
        EXPECT_EQ(x->target, nullptr);
        EXPECT_EQ(x->order_object, nullptr);
        EXPECT_EQ(x->wing_leader, obj);
        EXPECT_EQ(x->owner, obj);
        EXPECT_EQ(x->home_station, obj);
        EXPECT_EQ(x->tractor_target, obj);
    }
    // A forgotten contact is blanked in place and the rest do not close up: q stays at index 2.
    EXPECT_EQ(contacts[1], nullptr);
    EXPECT_EQ(contacts[2], q);
    EXPECT_EQ(menu_class_list_objects[17], nullptr);
    EXPECT_EQ(menu_priority_objects[2], obj);   // only a full forget clears the menu lists
    EXPECT_EQ(craft_slots[0].selected_target, nullptr);

    // The second argument asks for the full forget, which also cuts the wing, owner, station and
    // tractor links that the first call left standing.
    remove_object_refs(obj, 1);
    EXPECT_EQ(p->wing_leader, nullptr);
    EXPECT_EQ(p->owner, nullptr);
    EXPECT_EQ(p->home_station, nullptr);
    EXPECT_EQ(p->tractor_target, nullptr);
    EXPECT_EQ(menu_priority_objects[2], nullptr);
    // The contact array is a local of this test, so p must not hold it when TearDown unloads the
    // region.
    p->contacts = nullptr;
}

TEST_F(Wings, SpentShotsAreForgottenByEveryLoadedRegion)
{
    dynamic* p = make_object();
    dynamic* q = make_object();
    region_add_object(&table[0], p, nullptr);
    region_add_object(&table[1], q, nullptr);
    // Two spent shots in the purged region, one kept there and one kept in
    // the other loaded region (owned, as no shot is, by a spent one).
    shot* kept_far = make_shot(&table[1], 1000);
    kept_far->owner = nullptr;
    shot* kept = make_shot(&table[0], 1000);
    shot* a = make_shot(&table[0], -1);
    // This shot still has 500 ms to live and is spent only by its presence, while a is spent only
    // by its life. The list now runs b, a, kept, so the purge has to replace the head twice.
    shot* b = make_shot(&table[0], 500, PRESENCE_REMOVED);
    kept->owner = p;
    kept_far->owner = as_object(a);

    // Every field the world may hold a shot in, on both objects.
    for (dynamic* x : {p, q}) {
        // The fields take a and b in turn, so a purge that forgot only one of the two spent shots
        // would leave half of them set.
        x->order_object = as_object(b);
        x->last_collided = as_object(a);
        x->wing_leader = as_object(b);
        x->escorted = as_object(a);
        x->orbit_body = as_object(b);
        x->owner = as_object(a);
        x->home_station = as_object(b);
        x->tractor_target = as_object(a);
        x->matched = as_object(b);
        x->tower = as_object(a);
        x->contact_object = as_object(b);
        x->tractor_holder = as_object(a);
        x->tow_destination = as_object(b);
    }
    // The two objects are opposites: p has a spent target and a kept next point, q a kept target
    // and a spent next point. This separates what goes with the target from what goes by itself.
    p->target = as_object(a);
    p->next_nav = as_object(kept);
    q->target = as_object(kept);
    q->next_nav = as_object(b);
    q->steering = {1.0, 2.0, 3.0};
    p->steering = {1.0, 2.0, 3.0};
    hud_selected_object = p;
    dynamic* contacts[4] = {as_object(a), as_object(kept), as_object(b), q};
    p->contacts = contacts;
    p->contact_capacity = 4;
    attach_node carried;
    carried.object = as_object(b);
    attach_node carried_kept;
    carried_kept.object = as_object(kept);
    carried.next = &carried_kept;
    q->attachments = &carried;
    // Only the first relation naming each spent shot goes.
    p->relations = relations_to({a, kept, a, b, b});
    craft_slots[0].selected_target = as_object(b);
    menu_class_list_objects[5] = as_object(a);

    // Only the first region is purged, yet q and kept_far in the second must lose their pointers
    // too. From here on a and b serve only as addresses to compare.
    region_purge(&table[0], 0);

    for (dynamic* x : {p, q}) {
        EXPECT_EQ(x->order_object, nullptr);
        EXPECT_EQ(x->last_collided, nullptr);
        EXPECT_EQ(x->wing_leader, nullptr);
        EXPECT_EQ(x->escorted, nullptr);
        EXPECT_EQ(x->orbit_body, nullptr);
        EXPECT_EQ(x->owner, nullptr);
        EXPECT_EQ(x->home_station, nullptr);
        EXPECT_EQ(x->tractor_target, nullptr);
        EXPECT_EQ(x->matched, nullptr);
        EXPECT_EQ(x->tower, nullptr);
        EXPECT_EQ(x->contact_object, nullptr);
        EXPECT_EQ(x->tractor_holder, nullptr);
        EXPECT_EQ(x->tow_destination, nullptr);
    }
    // The dropped target takes the craft's steering and next point along;
    // a kept target keeps them, but a spent next point goes.
    EXPECT_EQ(p->target, nullptr);
    EXPECT_EQ(p->next_nav, nullptr);
    EXPECT_EQ(p->steering.x, 0.0);
    // p itself survives the purge; the HUD selection is cleared along with its lost target.
    EXPECT_EQ(hud_selected_object, nullptr);
    EXPECT_EQ(q->target, as_object(kept));
    EXPECT_EQ(q->next_nav, nullptr);
    EXPECT_EQ(q->steering.x, 1.0);
    EXPECT_EQ(contacts[0], nullptr);
    EXPECT_EQ(contacts[1], as_object(kept));
    EXPECT_EQ(contacts[2], nullptr);
    EXPECT_EQ(contacts[3], q);
    // The node stays in the chain with an empty object, unlike a relation, which is taken out of
    // its list.
    EXPECT_EQ(carried.object, nullptr);
    EXPECT_EQ(carried_kept.object, as_object(kept));
    std::vector<dynamic*> others;
    for (relation_node* n = p->relations; n; n = n->next)
        others.push_back(n->other);
    // From a, kept, a, b, b the first a and the first b are gone, which leaves kept, a, b.
    EXPECT_EQ(others, (std::vector<dynamic*>{as_object(kept), as_object(a), as_object(b)}));
    EXPECT_EQ(kept->owner, p);
    // Shots of other loaded regions are searched as well, not just objects.
    EXPECT_EQ(kept_far->owner, nullptr);
    EXPECT_EQ(craft_slots[0].selected_target, nullptr);
    EXPECT_EQ(menu_class_list_objects[5], nullptr);
    EXPECT_EQ(table[0].shots, kept);
    EXPECT_EQ(kept->next, nullptr);

    // The array and the attachment nodes are locals and are only unhooked; the relation nodes came
    // from calloc and are freed here. Both must happen before TearDown unloads the regions.
    p->contacts = nullptr;
    q->attachments = nullptr;
    while (relation_node* n = p->relations) {
        p->relations = n->next;
        std::free(n);
    }
}

}  // namespace
