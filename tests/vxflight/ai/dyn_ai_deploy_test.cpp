// A landed craft of the player's putting its team out, one person each
// 500 ms, and who may go out where; the route's team delivery and its
// dust-off; an escape pod come down on a planet letting its pilots out.
// On the demo world with shuttle 1 landed on EARTH.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/vxflight/dynamics/deploy_fixture.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/world/waypoint.h"

namespace {

using deploy_fixture::Deploy;

// While it lives, the definition of a crew slot's model goes by another
// model name, so that no person can be made for the slot.
class HiddenModel {
public:
    explicit HiddenModel(int crew_slot) : def_(objdef_find_model(crew_model_name(crew_slot)))
    {
        EXPECT_GE(def_, 0) << crew_slot;
        if (def_ < 0) return;
        saved_ = object_def_info[def_].model_file;
        object_def_info[def_].model_file = name_;
    }
    ~HiddenModel()
    {
        if (def_ >= 0) object_def_info[def_].model_file = saved_;
    }
    HiddenModel(const HiddenModel&) = delete;
    HiddenModel& operator=(const HiddenModel&) = delete;

private:
    int def_;
    char* saved_ = nullptr;
    char name_[16] = "NOWHERE.3D";
};

class DeployTeam : public Deploy {
protected:
    void SetUp() override
    {
        Deploy::SetUp();
        if (HasFatalFailure()) return;
        // The fixture's crew member aboard shuttle 1 stays out of these runs.
        papi_crew_slot(papi, PAPI_CREW_SLOTS - 1)->Assign(CREW_NO_ASSIGNMENT);
        waypoint_init_all();
        craft_slot& s = shuttle();
        s.order = ORDER_HOLD;
        s.target = nullptr;
        s.next_nav = nullptr;
        ai_set_deploy_timer(&s, 0);
    }
    void TearDown() override
    {
        waypoint_init_all();
        for (dynamic* d : plain_) d->slot_index = SLOT_NONE;   // the region frees them
        Deploy::TearDown();
    }

    // A crew member assigned to shuttle 1 (or other craft 1), standing in
    // its bay unless another location is given.
    TestCrew* aboard(int slot, int kind = 0, int location = CREW_AT_SHUTTLE_1, int post = CREW_SHUTTLE_POST_1)
    {
        auto* m = new TestCrew;
        m->kind = kind;
        m->assignment = int16_t(post);
        m->location_id = int16_t(location);
        m->SetFlags(CREW_ACTIVE);
        replace_crew(papi->crew[slot], m);
        return m;
    }
    static void step(dynamic* obj, int ms = 100)
    {
        working_position = obj->position;
        working_goal_set = 0;
        craft_tactical_step(obj, ms);
    }
    // Steps until the state changes (at most n steps); the steps taken.
    static int step_until_not(dynamic* obj, uint8_t state, int n)
    {
        int k = 0;
        while (obj->tactical == state && k < n) {
            step(obj);
            ++k;
        }
        return k;
    }
    // A plain object of the shuttle's definition posing as a craft slot.
    dynamic* plain(region* r, int slot, vec3d at)
    {
        dynamic* d = new dynamic;
        dynamic_init(d, r, shuttle().def_index, nullptr, 0);
        dynamic_set_position(d, at);
        d->prev_position = at;
        d->slot_index = int16_t(slot);
        d->order = ORDER_HOLD;
        region_add_object(r, d, nullptr);
        plain_.push_back(d);
        return d;
    }
    static void route_command(int set, int code, region* r)
    {
        waypoint_set& w = waypoint_table[set];
        w.kind[0] = WAYPOINT_POINT;
        w.action[0] = uint8_t(code);
        w.regions[0] = r;
        w.executing = -1;
    }
    static int persons_in(region* r)
    {
        int n = 0;
        for (object_header* h = r->objects; h; h = h->next) {
            auto* d = static_cast<dynamic*>(h);
            if ((h->flags & OBJFLAG_DYNAMIC) && d->def && object_def_is_person(d->def)) ++n;
        }
        return n;
    }
    region* space_region()
    {
        for (int i = 0; i < region_count; ++i)
            if (!region_is_surface(&region_table[i])) return &region_table[i];
        return nullptr;
    }
    std::vector<dynamic*> plain_;
};

TEST_F(DeployTeam, TheTeamGoesOutOneEach500MsThenTheShuttleRunsItsLandingOps)
{
    aboard(77);
    aboard(78);
    aboard(80, 3);                   // a space-force marine stays aboard on a planet
    aboard(79, 0, CREW_AT_BRIDGE);   // assigned, but not standing in the bay
    craft_slot& s = shuttle();
    s.tactical = TACTICAL_DEPLOY_TEAM;

    step(&s);
    std::vector<dynamic*> out = persons();
    ASSERT_EQ(out.size(), 1u);
    dynamic* first = out[0];
    EXPECT_EQ(first->crew_index, 77);
    EXPECT_EQ(first->tactical, TACTICAL_DEPLOYING);
    EXPECT_EQ(first->owner, &s) << "it waits for the shuttle it came from";
    EXPECT_EQ(first->fixed_id, crew_person_code(77));
    EXPECT_EQ(first->script_id, 0);
    EXPECT_EQ(ai_deploy_timer(&s), 500);
    EXPECT_EQ(s.tactical, TACTICAL_DEPLOY_TEAM);
    CrewMember* m = papi->crew[77];
    EXPECT_EQ(m->GetAssignment(), CREW_AWAY);
    EXPECT_EQ(m->GetRegion(), info_region_entrance_id(earth_));
    EXPECT_EQ(m->GetLocationId(), PAPI_LOC_PLANET);

    // The next one 500 ms later.
    for (int i = 0; i < 5; ++i) step(&s);
    EXPECT_EQ(ai_deploy_timer(&s), 0);
    EXPECT_EQ(persons().size(), 1u);
    step(&s);
    out = persons();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(ai_deploy_timer(&s), 500);

    // Nobody else may go out: the shuttle's ground operations follow.
    EXPECT_EQ(step_until_not(&s, TACTICAL_DEPLOY_TEAM, 20), 6);
    EXPECT_EQ(persons().size(), 2u);
    EXPECT_EQ(papi->crew[80]->GetAssignment(), CREW_SHUTTLE_POST_1);
    EXPECT_EQ(papi->crew[79]->GetAssignment(), CREW_SHUTTLE_POST_1);
    EXPECT_EQ(s.tactical, TACTICAL_LANDING_OPS);

    // The two out wait while the shuttle is busy, then the marines hunt.
    for (dynamic* p : out) {
        working_position = p->position;
        tactical_order_step(p, 50);
        EXPECT_EQ(p->tactical, TACTICAL_DEPLOYING);
    }
    step(&s);
    EXPECT_EQ(s.tactical, TACTICAL_HALT);
    for (dynamic* p : out) {
        working_position = p->position;
        tactical_order_step(p, 50);
        EXPECT_EQ(p->order, ORDER_SAD);
        EXPECT_EQ(p->tactical, TACTICAL_TARGET_SEARCH);
    }
}

TEST_F(DeployTeam, WhoMayGoOutWhere)
{
    region* space = space_region();
    ASSERT_NE(space, nullptr);
    const int marine = 82, no_model = PAPI_FIRST_PILOT + 2;   // its model hidden below
    const struct {
        const char* what;
        int slot;
        int kind;         // 3: a space-force marine
        bool on_planet;
        bool other_craft;
        int out;          // persons put out
        uint8_t after;
    } cases[] = {
        {"infantry on a planet", marine, 0, true, false, 1, TACTICAL_LANDING_OPS},
        {"space force on a planet", marine, 3, true, false, 0, TACTICAL_LANDING_OPS},
        {"space force in space", marine, 3, false, false, 1, TACTICAL_LANDING_OPS},
        {"infantry in space", marine, 0, false, false, 0, TACTICAL_LANDING_OPS},
        {"an other craft's crew on a planet", marine, 0, true, true, 1, TACTICAL_WAYFOLLOW},
        {"one that cannot be made stays aboard", no_model, 0, true, false, 0, TACTICAL_LANDING_OPS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<HiddenModel> hidden;
        if (c.slot == no_model) hidden = std::make_unique<HiddenModel>(no_model);
        region* r = c.on_planet ? earth_ : space;
        const int slot = c.other_craft ? SLOT_FIRST_OTHER_CRAFT : SLOT_FIRST_SHUTTLE;
        dynamic* craft = plain(r, slot, {500.0, 500.0, 20.0});
        craft->tactical = TACTICAL_DEPLOY_TEAM;
        if (c.other_craft)
            aboard(c.slot, c.kind, CREW_AT_OTHER_CRAFT_1, CREW_OTHER_CRAFT_POST_1);
        else
            aboard(c.slot, c.kind);
        const int before = persons_in(r);
        step_until_not(craft, TACTICAL_DEPLOY_TEAM, 20);
        EXPECT_EQ(persons_in(r) - before, c.out);
        EXPECT_EQ(craft->tactical, c.after);
        EXPECT_EQ(papi->crew[c.slot]->GetAssignment() == CREW_AWAY, c.out == 1);
        papi->crew[c.slot]->Assign(CREW_NO_ASSIGNMENT);
        // The craft goes; the persons made stay in their region.
        craft->slot_index = SLOT_NONE;
        craft->tactical = TACTICAL_HALT;
    }
}

TEST_F(DeployTeam, TheRoutesTeamDeliveryPutsTheTeamOutThenDustsOff)
{
    craft_slot& s = shuttle();
    route_command(SLOT_FIRST_SHUTTLE, 213, earth_);
    // Nobody aboard who may go out here: the delivery is done at once.
    aboard(77, 3);
    EXPECT_EQ(waypoint_run_command(&s, waypoint_set_of(&s)), 2);
    EXPECT_NE(s.tactical, TACTICAL_DEPLOY_TEAM);

    aboard(78);
    s.tactical = TACTICAL_LANDING_OPS;
    ai_dustoff_timer(&s) = 0;
    step(&s);
    EXPECT_EQ(s.tactical, TACTICAL_DEPLOY_TEAM);
    EXPECT_EQ(ai_deploy_timer(&s), 500);
    EXPECT_TRUE(persons().empty()) << "the first goes out after the pause";
    EXPECT_EQ(step_until_not(&s, TACTICAL_DEPLOY_TEAM, 20), 12) << "500 ms, out, 500 ms, done";
    EXPECT_EQ(persons().size(), 1u);
    EXPECT_EQ(s.tactical, TACTICAL_LANDING_OPS);
    // Back in its ground operations the delivery is done: a short dust-off.
    step(&s);
    EXPECT_EQ(s.tactical, TACTICAL_HALT);
    EXPECT_EQ(ai_dustoff_timer(&s), 999);
}

// A member whose person cannot be made does not hold the route's team
// delivery: it stays aboard, the delivery is done and the craft dusts off
// (it went back and forth between putting the team out and its ground
// operations every half second).
TEST_F(DeployTeam, ATeamMemberWhoCannotBeMadeDoesNotHoldTheDelivery)
{
    craft_slot& s = shuttle();
    route_command(SLOT_FIRST_SHUTTLE, 213, earth_);
    aboard(78);
    HiddenModel hidden(78);
    s.tactical = TACTICAL_LANDING_OPS;
    ai_dustoff_timer(&s) = 0;
    step(&s);
    EXPECT_EQ(s.tactical, TACTICAL_HALT);
    EXPECT_EQ(ai_dustoff_timer(&s), 999);
    EXPECT_TRUE(persons().empty());
    EXPECT_NE(papi->crew[78]->GetAssignment(), CREW_AWAY) << "still aboard";
}

// When the dust-off is over a craft flies on to its route's next waypoint;
// at the route's end it is sent home instead.
TEST_F(DeployTeam, AfterTheDustOffTheRouteGoesOnOrEndsWithHome)
{
    craft_slot& s = shuttle();
    waypoint_set& w = waypoint_table[SLOT_FIRST_SHUTTLE];
    route_command(SLOT_FIRST_SHUTTLE, 213, earth_);
    w.kind[1] = WAYPOINT_POINT;
    w.action[1] = WAYPOINT_PROCEED;
    w.regions[1] = earth_;
    w.points[1] = {s.position.x + 3000.0, s.position.y, 200.0};
    s.order = ORDER_NONE;
    s.tactical = TACTICAL_HALT;
    ai_dustoff_timer(&s) = 150;
    step(&s);
    EXPECT_EQ(s.tactical, TACTICAL_HALT) << "still dusting off";
    step(&s);
    EXPECT_EQ(ai_dustoff_timer(&s), 0);
    EXPECT_EQ(s.tactical, TACTICAL_WAYFOLLOW);
    EXPECT_EQ(w.executing, 0) << "on to the next waypoint";
    // The last waypoint: the route's end sends the craft home.
    s.tactical = TACTICAL_HALT;
    ai_dustoff_timer(&s) = 50;
    step(&s);
    EXPECT_EQ(s.order, ORDER_DOCK);
    EXPECT_NE(s.tactical, TACTICAL_WAYFOLLOW);
}

TEST_F(DeployTeam, AnEscapePodComeDownLetsItsTwoPilotsOut)
{
    // The pod of fighter 1 landed on EARTH with three pilots recorded in it.
    dynamic* pod = plain(earth_, SLOT_FIRST_FIGHTER, {800.0, 800.0, 20.0});
    pod->order = ORDER_BAIL_OUT;
    pod->tactical = TACTICAL_LANDING_OPS;
    // A player fighter on the ground drifts while its engines are off.
    craft_slots[SLOT_FIRST_FIGHTER].engines_running = 1;
    const int third = PAPI_FIRST_PILOT + 2;
    for (int slot = PAPI_FIRST_PILOT; slot <= third; ++slot) aboard(slot, 0, CREW_AT_FLIGHT_DECK, 777);
    const int said = people_said_count();
    step(pod);

    EXPECT_EQ(pod->tactical, TACTICAL_HALT);
    EXPECT_EQ(pod->order, ORDER_NONE);
    EXPECT_EQ(pod->hold_timer, 120000) << "removed after two minutes";
    EXPECT_GT(people_said_count(), said);
    const std::string text = people_last_text();
    EXPECT_NE(text.find(" escape pod landed on "), std::string::npos) << text;

    std::vector<dynamic*> out;
    for (object_header* h = earth_->objects; h; h = h->next) {
        auto* d = static_cast<dynamic*>(h);
        if ((h->flags & OBJFLAG_DYNAMIC) && d != pod && d->def && object_def_is_person(d->def)) out.push_back(d);
    }
    ASSERT_EQ(out.size(), 2u);
    for (dynamic* p : out) {
        SCOPED_TRACE(p->crew_index);
        EXPECT_TRUE(p->crew_index == PAPI_FIRST_PILOT || p->crew_index == PAPI_FIRST_PILOT + 1);
        EXPECT_EQ(p->slot_index, SLOT_FIRST_FIGHTER) << "the pod's slot";
        EXPECT_EQ(p->order, ORDER_NONE);
        EXPECT_EQ(p->tactical, TACTICAL_HALT);
        EXPECT_EQ(vec3d_length(&p->velocity), 0.0);
        EXPECT_TRUE(ai_derelict(p));
        EXPECT_NE(p->flags & OBJFLAG_EVACUATE, 0u) << "marked for evacuation";
        EXPECT_EQ(p->fixed_id, crew_person_code(p->crew_index));
        CrewMember* m = papi->crew[p->crew_index];
        EXPECT_EQ(m->GetAssignment(), CREW_AWAY);
        EXPECT_EQ(m->GetRegion(), info_region_entrance_id(earth_));
        EXPECT_EQ(m->GetLocationId(), PAPI_LOC_PLANET);
        p->slot_index = SLOT_NONE;   // plain persons: the region frees them
    }
    EXPECT_EQ(papi->crew[third]->GetAssignment(), 777) << "two come out";

    // A dead pilot is passed over; one whose person cannot be made (its
    // model's definition hidden here) dies in the pod.
    dynamic* second = plain(earth_, SLOT_FIRST_FIGHTER + 1, {900.0, 900.0, 20.0});
    second->order = ORDER_BAIL_OUT;
    second->tactical = TACTICAL_LANDING_OPS;
    craft_slots[SLOT_FIRST_FIGHTER + 1].engines_running = 1;
    aboard(PAPI_FIRST_PILOT, 0, CREW_AT_FLIGHT_DECK, 778)->ClearFlags(CREW_ACTIVE);
    aboard(third, 0, CREW_AT_FLIGHT_DECK, 778);
    const int before = persons_in(earth_);
    for (int slot = PAPI_FIRST_PILOT; slot < PAPI_FIRST_PILOT + 8; ++slot)
        EXPECT_GE(objdef_find_model(crew_model_name(slot)), 0) << "every demo pilot has a model: " << slot;
    {
        HiddenModel hidden(third);
        step(second);
    }
    EXPECT_NE(papi->crew[third]->GetFlags() & CREW_DEAD, 0);
    EXPECT_EQ(papi->crew[PAPI_FIRST_PILOT]->GetAssignment(), 778);
    EXPECT_EQ(persons_in(earth_), before);
    EXPECT_EQ(second->order, ORDER_NONE);
    craft_slots[SLOT_FIRST_FIGHTER].engines_running = 0;
    craft_slots[SLOT_FIRST_FIGHTER + 1].engines_running = 0;
}

// A pod carries no engines of the fighter it replaced: with the slot's
// engines off it still lands its crew (a fighter left standing so drifts).
TEST_F(DeployTeam, AnEscapePodComesDownWithTheFightersEnginesOff)
{
    dynamic* pod = plain(earth_, SLOT_FIRST_FIGHTER, {800.0, 800.0, 20.0});
    craft_slots[SLOT_FIRST_FIGHTER].engines_running = 0;
    pod->order = ORDER_BAIL_OUT;
    pod->tactical = TACTICAL_LANDING_OPS;
    const int said = people_said_count();
    step(pod);
    EXPECT_EQ(pod->tactical, TACTICAL_HALT);
    EXPECT_EQ(pod->order, ORDER_NONE);
    EXPECT_GT(people_said_count(), said);
    EXPECT_NE(std::string(people_last_text()).find(" escape pod landed on "), std::string::npos);
    // A fighter of the player standing there with its engines off does
    // nothing, whatever its state.
    dynamic* parked = plain(earth_, SLOT_FIRST_FIGHTER + 1, {900.0, 900.0, 20.0});
    craft_slots[SLOT_FIRST_FIGHTER + 1].engines_running = 0;
    parked->order = ORDER_NONE;
    parked->tactical = TACTICAL_LANDING_OPS;
    step(parked);
    EXPECT_EQ(parked->tactical, TACTICAL_LANDING_OPS);
}

// The player flying fighter 1 has bailed out: when its pod comes down the
// player leaves it on foot, kept apart from both sides and marked for
// evacuation like the pilots.
TEST_F(DeployTeam, ThePlayerInAnEscapePodLeavesItOnFoot)
{
    // Fighter 1's slot carries on as its pod, here of the shuttle's model.
    craft_slot& pod = craft_slots[SLOT_FIRST_FIGHTER];
    dynamic_init(&pod, earth_, shuttle().def_index, nullptr, 1);
    pod.slot_index = SLOT_FIRST_FIGHTER;
    pod.launch_state = LAUNCH_POD_OUT;
    region_add_object(earth_, &pod, nullptr);
    land(pod, {1500.0, 2500.0});
    pod.order = ORDER_BAIL_OUT;
    pod.tactical = TACTICAL_LANDING_OPS;
    pod.engines_running = 1;
    CrewMember* commander = papi_crew_slot(papi, 0);
    ASSERT_NE(commander, nullptr);
    commander->Assign(777);
    papi->self_model = "MARINE_INFANTRY";   // the commander's person on a planet
    dynamic* saved_player = player_object;
    player_object = &pod;
    step(&pod);

    craft_slot& me = craft_slots[SLOT_ON_FOOT];
    EXPECT_EQ(me.launch_state, LAUNCH_IN_WORLD);
    EXPECT_EQ(me.region_ptr, earth_);
    EXPECT_TRUE(ai_derelict(&me));
    EXPECT_NE(me.flags & OBJFLAG_EVACUATE, 0u);
    EXPECT_EQ(pod.order, ORDER_NONE);
    EXPECT_EQ(pod.tactical, TACTICAL_HALT);
    player_object = saved_player;
    pod.engines_running = 0;
}

}  // namespace
