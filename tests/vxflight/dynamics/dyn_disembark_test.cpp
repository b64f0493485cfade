// The command craft's transporter in the demo world: marines waiting in the
// transporter room are beamed down to a point on EARTH three to a row (a
// space-force marine dies on a surface), the items taken from the bay go
// down in one cargo pod, and the marked persons are beamed back up with the
// hazard draws held.
#include "vxflight/dynamics/dyn_disembark.h"

#include <gtest/gtest.h>

#include "host/win/crand.h"
#include "player_assets/papi_cargo.h"
#include "tests/vxflight/dynamics/deploy_fixture.h"
#include "vxflight/ai/cargo.h"

namespace {

class Transporter : public deploy_fixture::Deploy {
protected:
    void TearDown() override
    {
        crt_rand_release();
        deploy_fixture::Deploy::TearDown();
    }
    static TestCrew* waiting(int slot, int kind = 0)
    {
        auto* m = new TestCrew;
        m->kind = kind;
        replace_crew(papi->crew[slot], m);
        m->assignment = CREW_TRANSPORTER;
        m->location_id = 5;
        m->SetFlags(CREW_ACTIVE);
        return m;
    }
    dynamic* person_of(int slot)
    {
        for (dynamic* p : persons())
            if (p->crew_index == slot) return p;
        return nullptr;
    }
};

TEST_F(Transporter, MarinesGoDownAroundThePointAndComeBackUp)
{
    waiting(77);
    waiting(78);
    TestCrew* sforce = waiting(80, 3);
    const vec3d point{3000.0, 4000.0, 0.0};
    dynamic* first = craft_disembark(earth_, &point);
    ASSERT_NE(first, nullptr) << people_last_text();
    EXPECT_EQ(first->crew_index, 77);
    EXPECT_EQ(sforce->GetHealth(), 0) << "a space-force marine dies on a surface";
    EXPECT_EQ(person_of(80), nullptr);
    dynamic* second = person_of(78);
    ASSERT_NE(second, nullptr);
    for (dynamic* p : {first, second}) {
        EXPECT_EQ(p->tactical, TACTICAL_BEAM_DOWN);
        EXPECT_EQ(p->slot_index, -1);
        EXPECT_EQ(papi->crew[p->crew_index]->GetAssignment(), CREW_AWAY);
    }
    // Columns (i + 1) mod 3, rows (i + 1) div 3, 3 x the radius apart.
    const double s = 3.0 * first->radius;
    EXPECT_NEAR(first->position.x, point.x + s, 1e-6);
    EXPECT_NEAR(first->position.y, point.y, 1e-6);
    EXPECT_NEAR(second->position.x, point.x + 2.0 * s, 1e-6);
    EXPECT_NEAR(first->position.z, 10.0, 1e-6) << "on the ground";

    // The first is called back, the second stays; the hazards both hit.
    first->flags |= PERSON_BEAM_UP;
    crt_rand_hold(0);
    craft_recall_persons(earth_);
    EXPECT_EQ(first->tactical, TACTICAL_BEAM_UP);
    CrewMember* back = papi->crew[77];
    EXPECT_NE(back->GetAssignment(), CREW_AWAY);
    EXPECT_TRUE(back->GetFlags() & CREW_RADIATED);
    EXPECT_TRUE(back->GetFlags() & CREW_INFECTED);
    EXPECT_EQ(papi->crew[78]->GetAssignment(), CREW_AWAY);
    EXPECT_EQ(second->tactical, TACTICAL_BEAM_DOWN);
    EXPECT_FALSE(papi->crew[78]->GetFlags() & (CREW_RADIATED | CREW_INFECTED));
}

TEST_F(Transporter, ItemsFromTheBayGoDownInOneCargoPod)
{
    // Nobody waits: nothing comes down.
    const vec3d point{3000.0, 4000.0, 0.0};
    EXPECT_EQ(craft_disembark(earth_, &point), nullptr);
    int kind = -1;
    for (int k = 1; k < 445 && kind < 0; ++k)
        if (papi_transporter_excess(papi, k, 4) == 0) kind = k;
    ASSERT_GE(kind, 0);
    ASSERT_EQ(papi_move_weapon_bay_items(papi, kind, 4), 0);
    ASSERT_EQ(papi_weapon_bay_count(papi, kind), 4) << "stowed in the transporter";
    waiting(77);
    craft_disembark(earth_, &point);
    dynamic* pod = nullptr;
    for (object_header* h = earth_->objects; h; h = h->next)
        if ((h->flags & OBJFLAG_DYNAMIC) && static_cast<dynamic*>(h)->def &&
            static_cast<dynamic*>(h)->def->kind == OBJKIND_CARGO)
            pod = static_cast<dynamic*>(h);
    ASSERT_NE(pod, nullptr);
    EXPECT_EQ(pod->tactical, TACTICAL_BEAM_DOWN);
    EXPECT_NEAR(pod->position.x, point.x, 1e-6);
    cargo_scratch_clear();
    cargo_load_scratch(pod);
    EXPECT_EQ(cargo_scratch[kind], 4);
}

// Through a portal: the player stands 3 units before the exit point and
// waits 5 minutes for the next jump; those he leads follow 2 s apart.
TEST_F(Transporter, APortalJumpTakesTheLedPersonsAlong)
{
    waiting(77);
    waiting(78);
    const vec3d point{3000.0, 4000.0, 0.0};
    dynamic* a = craft_disembark(earth_, &point);
    ASSERT_NE(a, nullptr);
    dynamic* b = person_of(78);
    ASSERT_NE(b, nullptr);
    a->wing_leader = b->wing_leader = &shuttle();
    a->hull = b->hull = 100;
    player_object = &shuttle();
    const vec3d exit{9000.0, 9000.0, 12.0};
    dynamic_transport_to(&shuttle(), a, &exit);
    const vec3d nose = dynamic_axis(&shuttle(), 0);
    EXPECT_NEAR(shuttle().position.x, exit.x - 3.0 * nose.x, 1e-6);
    EXPECT_NEAR(shuttle().position.y, exit.y - 3.0 * nose.y, 1e-6);
    EXPECT_EQ(dynamic_transporter_timer(&shuttle()), 300000);
    EXPECT_EQ(dynamic_transporter_timer(a), 2000);
    EXPECT_EQ(dynamic_transporter_timer(b), 4000);
    EXPECT_EQ(b->hold_point.x, a->position.x);
    player_object = &cc();
}

}  // namespace
