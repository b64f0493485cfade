// The crew at work on the demo ship: each class's own minute (officers back
// on station, engineers repairing and sweeping, medics treating, marines
// fighting and readying, prisoners escaping, escaped occupants attacking,
// sabotaging and wandering), the cloning and readiness events, and two
// seeded runs of the whole crew.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/math/bytes.h"
#include "host/win/crand.h"
#include "player_assets/compartment.h"
#include "player_assets/crew_occupants.h"
#include "player_assets/crew_officers.h"
#include "player_assets/crew_workers.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "player_assets/papi_crew.h"
#include "player_assets/papi_damage.h"
#include "tests/player_assets/asset_fixture.h"

namespace {

// These values serve as slot numbers in papi_crew_slot. COMBAT and MEDICAL are also the first half
// of the expected message pairs, so a report can be checked together with the officer it is
// addressed to.
constexpr int CHIEF = 1, COMBAT = 5, MEDICAL = 6, FIRST_ENGINEER = 17, FIRST_MEDIC = 57, FIRST_MARINE = 77;
// DETENTION and BAY are location ids and KIT is an index into p->items. HULL indexes
// p->ship_systems and is also the assignment code that sends an engineer to repair that system.
constexpr int DETENTION = 19, HULL = 63, BAY = 54, KIT = 6;
// The two ends of the C runtime's draw. Held at 0, a "1 in n" chance comes up; held at 32767, it
// does not.
constexpr int DRAW_LOW = 0, DRAW_HIGH = 32767;
using Messages = std::vector<std::pair<int, int>>;

class CrewAtWork : public asset_fixture::DemoGame {
protected:
    // Reads the global papi while at() reads the fixture's p, so both must name the same game. A
    // test that starts another ship has to set p again, as CrewRun::run does.
    static CrewMember* slot(int n) { return papi_crew_slot(papi, n); }
    ShipLocation* at(int id) { return papi_ship_location(p, id); }
    template <class T>
    static T* as(int n)
    {
        // The slot must hold an object of class T. A mismatch is recorded as a failure but does
        // not end the test, and null is returned.
        T* m = dynamic_cast<T*>(slot(n));
        EXPECT_NE(m, nullptr) << "slot " << n;
        return m;
    }
    // A marine's own ticks until it is READY (at most 100); the countdown
    // after each.
    static std::vector<int> ticks_until_ready(Marine* marine)
    {
        std::vector<int> countdowns;
        // Runs ticks without walk steps, so the marine must already stand at the bay. The cap ends
        // the loop for a marine that never gets ready, and the caller's size check then fails
        // instead of the test hanging.
        while (!(marine->GetFlags() & CREW_READY) && countdowns.size() < 100) {
            marine->Tick();
            countdowns.push_back(marine->readiness);
        }
        return countdowns;
    }
    // One game minute of every crew object: its tick, then its walk step.
    void minute()
    {
        // The ticks of the whole crew come before the first walk step, so a destination chosen in
        // a tick is walked towards in the same minute. The fixed order, crew before repair teams,
        // also fixes who takes which random draw, and the seeded runs depend on that.
        for (CrewMember* m : p->crew)
            if (m) m->Tick();
        for (CrewMember* m : p->repair_teams)
            if (m) m->Tick();
        for (CrewMember* m : p->crew)
            if (m) m->WalkStep();
        for (CrewMember* m : p->repair_teams)
            if (m) m->WalkStep();
    }
    // Minutes until the test holds, at most `limit`; the minutes taken.
    template <class Done>
    int minutes_until(Done done, int limit = 2000)
    {
        // The test is made before the first minute, so a condition that already holds returns 0.
        // Reaching the limit is not reported in any other way than by the count, which is why
        // callers check the condition again afterwards.
        int n = 0;
        while (!done() && n < limit) {
            minute();
            ++n;
        }
        return n;
    }
    static void tick_held(CrewMember* m, int draw)
    {
        // The hold stays in force for whatever draws next, so it is released right after the one
        // tick; otherwise later steps would draw the same value.
        crt_rand_hold(draw);
        m->Tick();
        crt_rand_release();
    }
    // Every crew object's saved record, in the object's order.
    std::vector<uint8_t> crew_records()
    {
        ByteWriter w;
        for (const CrewMember* m : p->crew) m->Save(w);
        for (const CrewMember* m : p->repair_teams) m->Save(w);
        return w.bytes();
    }
    // Moves a member into a ship location, standing there.
    void put(CrewMember* m, int id) { m->PlaceAt(at(id)); }
};

// --- the walk-throughs on the demo ship ------------------------------------------------

TEST_F(CrewAtWork, APrisonerInABrokenHoldEscapesAtItsNextTickReportedOnce)
{
    // Report 299 is addressed to the combat officer, so his being on station is established before
    // the escape.
    ASSERT_TRUE(crew_slot_on_station(COMBAT));
    ShipLocation* hold = at(DETENTION);
    ASSERT_GT(hold->Systems().Count(), 0);
    // With the hold's first system at integrity 0 the escape does not hang on luck: the two ticks
    // below run with ordinary draws.
    hold->Systems().ItemAt(0)->integrity = 0;
    const int first = papi_add_prisoner(p, DETENTION);
    const int second = papi_add_prisoner(p, DETENTION);
    ASSERT_NE(first, PAPI_NO_SLOT);
    ASSERT_NE(second, PAPI_NO_SLOT);
    EXPECT_EQ(slot(first)->GetLocationId(), DETENTION);
    // A prisoner is not hostile while it is held. The flag comes with the escape, so it is checked
    // on both sides of the tick.
    EXPECT_EQ(slot(first)->GetFlags() & CREW_HOSTILE, 0);

    slot(first)->Tick();
    EXPECT_EQ(slot(first)->GetAssignment(), CREW_ESCAPED);
    EXPECT_NE(slot(first)->GetFlags() & CREW_HOSTILE, 0);
    slot(second)->Tick();
    EXPECT_EQ(slot(second)->GetAssignment(), CREW_ESCAPED);
    // Both escapes happen before this one drain, so a second report would show up here as a second
    // pair.
    EXPECT_EQ(drain(), (Messages{{COMBAT, 299}})) << "the second escape finds the report standing";

    // An intact hold keeps a prisoner whose draw reaches its rating.
    hold->Systems().ItemAt(0)->integrity = 100;
    const int third = papi_add_prisoner(p, DETENTION);
    tick_held(slot(third), DRAW_HIGH);
    EXPECT_NE(slot(third)->GetAssignment(), CREW_ESCAPED);
}

TEST_F(CrewAtWork, AnEngineerRepairsTheHullToItsTargetAndGoesOnStation)
{
    // A hit light enough to be mended before the engineer gets hungry.
    papi_damage_system(HULL, 20);
    CompartmentRecord& hull = p->ship_systems[HULL];
    // The repair mode is set before the plan is made. The plan then gives the record its remaining
    // work and its target, and without work the engineer would have nothing to finish.
    hull.repair_mode = REPAIR_PARTS;
    papi_plan_repair(p, HULL, false);
    ASSERT_GT(hull.RemainingWork(), 0);
    // The target is copied before the work starts, so the end state is compared with what was
    // planned and not with whatever the record holds when the job is done.
    const int target = hull.target;
    auto* engineer = as<SystemEngineer>(FIRST_ENGINEER);
    engineer->Assign(HULL);
    // The engineer must really have to walk, so the minutes counted below cover the way to the
    // hull as well as the repair.
    ASSERT_NE(engineer->GetDestination(), engineer->GetLocation()) << "the hull is elsewhere";
    hull.SetStatus(COMPARTMENT_UNDER_REPAIR);

    const int minutes = minutes_until([&] { return engineer->GetAssignment() == CREW_ON_STATION; });
    // 480 minutes are eight game hours, well under the limit of 2000 at which minutes_until gives
    // up, so a repair that never ends fails here.
    EXPECT_LT(minutes, 480);
    EXPECT_EQ(hull.integrity, target);
    EXPECT_EQ(hull.status, COMPARTMENT_OPERATIONAL);
    EXPECT_EQ(engineer->GetDestinationId(), CREW_AT_ENGINEERING);
}

TEST_F(CrewAtWork, AMarineReadiesAtTheBayInFifteenTicksAndHandsTheKitBackOffDuty)
{
    auto* marine = as<Marine>(FIRST_MARINE);
    const int stock = p->items[KIT];
    ASSERT_GT(stock, 0);
    marine->Assign(CREW_PREPARING);
    // -1 means that the countdown has not begun. It stays so on the way and starts with the ticks
    // at the bay.
    EXPECT_EQ(marine->readiness, -1);
    EXPECT_EQ(marine->GetDestinationId(), BAY);

    minutes_until([&] { return marine->GetLocationId() == BAY; });
    ASSERT_EQ(marine->GetLocationId(), BAY);
    const std::vector<int> countdowns = ticks_until_ready(marine);
    ASSERT_EQ(countdowns.size(), 15u);
    // The first tick leaves 14 and the fifteenth leaves 0, so i = 0 expects 14 and i = 14 expects
    // 0.
    for (size_t i = 0; i < countdowns.size(); ++i) EXPECT_EQ(countdowns[i], 14 - int(i));
    // Here the preparing code was given directly and the marine ends under 880. A marine pushed
    // into preparing from another code goes back to that code instead, as a later test shows.
    EXPECT_EQ(marine->GetAssignment(), 880);
    EXPECT_EQ(marine->supply, 1);
    // One kit moves from the ship's stock to the marine: supply goes from 0 to 1 as the stock
    // falls by 1. Handing it back below must restore the stock exactly.
    EXPECT_EQ(p->items[KIT], stock - 1);
    EXPECT_EQ(marine->GetDestinationId(), CREW_AT_OPERATIONS);

    // Sent off duty while still at the bay: the kit goes back at once.
    marine->Assign(CREW_NO_ASSIGNMENT);
    // No walk step has run since the marine became READY, so it still stands at the bay and a
    // single tick is enough to return the kit.
    marine->Tick();
    EXPECT_EQ(marine->GetFlags() & CREW_READY, 0);
    EXPECT_EQ(marine->supply, 0);
    EXPECT_EQ(p->items[KIT], stock);
    EXPECT_EQ(marine->GetAssignment(), CREW_NO_ASSIGNMENT);
    EXPECT_EQ(marine->GetDestinationId(), CREW_AT_TROOP_QTRS);
}

TEST_F(CrewAtWork, AReadyMarineSentOffDutyElsewhereWalksToTheBayFirst)
{
    auto* marine = as<Marine>(FIRST_MARINE);
    put(marine, CREW_AT_OPERATIONS);
    // READY and the kit are set by hand to skip the fifteen ticks. The two belong together:
    // returning the kit is what later clears the flag.
    marine->SetFlags(CREW_READY);
    marine->supply = 1;
    marine->Assign(CREW_MEDIBAY);
    marine->Tick();
    EXPECT_EQ(marine->GetDestinationId(), BAY) << "the kit goes back before the medibay";
    minutes_until([&] { return !(marine->GetFlags() & CREW_READY); });
    EXPECT_EQ(marine->GetFlags() & CREW_READY, 0);
    // The medibay assignment is kept during the whole detour. Only the destination was changed to
    // the bay, and it becomes the medibay once the kit is back.
    EXPECT_EQ(marine->GetAssignment(), CREW_MEDIBAY);
    EXPECT_EQ(marine->GetDestinationId(), CREW_AT_MEDIBAY);
}

TEST_F(CrewAtWork, AStrongCombatOfficerSendsMarinesToReadyAndTheyReturnReady)
{
    CrewMember* combat = slot(COMBAT);
    ASSERT_TRUE(crew_slot_on_station(COMBAT));
    auto* marine = as<Marine>(FIRST_MARINE);
    ASSERT_EQ(marine->GetAssignment(), CREW_ON_STATION);

    // 34 and 35 lie on either side of the bound, with nothing else changed between the two ticks,
    // so the rating alone explains the different outcome.
    combat->skill_rating = 34;
    marine->Tick();
    EXPECT_EQ(marine->GetAssignment(), CREW_ON_STATION) << "a rating below 35 sends nobody";

    combat->skill_rating = 35;
    marine->Tick();
    EXPECT_EQ(marine->GetAssignment(), CREW_PREPARING);
    // The code is pushed and not assigned, so the marine's former duty is remembered. Without that
    // it could not return to its station when ready.
    EXPECT_EQ(marine->PrevAssignment(), CREW_ON_STATION);
    EXPECT_EQ(marine->GetDestinationId(), BAY);
    minutes_until([&] { return marine->GetLocationId() == BAY; });
    ASSERT_EQ(marine->GetLocationId(), BAY);
    EXPECT_EQ(ticks_until_ready(marine).size(), 15u) << "a pushed marine readies as long as one given the code";
    EXPECT_EQ(marine->GetAssignment(), CREW_ON_STATION) << "back to the code it was sent from";
    // The officer's rating is still 35 here. Without the READY check this tick would send the
    // marine back to the bay, and it would never stay on station.
    marine->Tick();
    EXPECT_EQ(marine->GetAssignment(), CREW_ON_STATION) << "a READY marine is not sent again";
}

TEST_F(CrewAtWork, ADeadMedicalOfficerIsClonedBackWithHisBaseRating)
{
    auto* officer = as<MedicalOfficer>(MEDICAL);
    const int base = officer->rating_template;
    // The rating is moved 30 away from the template, so that a revival which merely kept the old
    // rating would be noticed.
    officer->skill_rating = uint8_t(base + 30);
    officer->Kill();
    ASSERT_EQ(officer->GetLocation(), nullptr);

    // Relocate is used as an event call with a number: 2 starts the cloning, 3 suspends it, 4
    // resumes it and 5 is one cloning step. It returns 0 until the step that revives the member.
    EXPECT_EQ(officer->Relocate(2), 0);
    EXPECT_EQ(officer->GetFlags(), CREW_DEAD | CREW_CLONING);
    EXPECT_EQ(officer->GetAssignment(), CREW_MEDIBAY);
    // Its own tick leaves a clone alone.
    const std::vector<uint8_t> before = crew_records();
    officer->Tick();
    EXPECT_EQ(crew_records(), before);

    int steps = 0, done = 0;
    while (done == 0 && steps < 100) {
        done = officer->Relocate(5);
        ++steps;
    }
    // Seven gains of 15 make 105, the first sum to reach 100, and at two steps a gain that takes
    // 14 steps. Life is then held at 100.
    EXPECT_EQ(steps, 14) << "15 life every second step from 0";
    EXPECT_EQ(officer->GetFlags(), CREW_ACTIVE);
    EXPECT_EQ(officer->GetHealth(), 100);
    EXPECT_EQ(officer->SkillRating(), base);
    EXPECT_EQ(officer->GetAssignment(), CREW_MEDIBAY);
    EXPECT_EQ(officer->PrevAssignment(), CREW_UNSET);
    // The medibay pass puts the revived member in the medibay.
    officer->PlaceAt(at(CREW_AT_MEDIBAY));
    EXPECT_EQ(officer->GetLocationId(), CREW_AT_MEDIBAY);
    EXPECT_TRUE(drain().empty()) << "the medical officer himself was the clone";
}

TEST_F(CrewAtWork, CloningEventsAndTheMedicalReport)
{
    ASSERT_TRUE(crew_slot_on_station(MEDICAL));
    auto* pilot = as<CrewPilot>(9);
    // 99 is put in to differ from the template value, which the revival must bring back.
    pilot->dog_fighting = 99;
    pilot->Kill();
    pilot->Relocate(2);
    EXPECT_EQ(drain(), (Messages{{MEDICAL, 333}}));
    pilot->Relocate(3);
    EXPECT_EQ(pilot->GetFlags(), CREW_DEAD | CREW_SUSPENDED);
    // Suspended, the step neither revives the pilot nor counts: recovery, where the steps are
    // counted, stays at 0.
    EXPECT_EQ(pilot->Relocate(5), 0);
    EXPECT_EQ(pilot->recovery, 0) << "a suspended clone does not step";
    // The pending event would silence the next report. With it removed, resuming the cloning
    // reports 333 again, while the second resume finds the new event and says nothing.
    papi_remove_event(p, 333, 0, 0);
    pilot->Relocate(4);
    EXPECT_EQ(pilot->GetFlags(), CREW_DEAD | CREW_CLONING);
    EXPECT_EQ(drain(), (Messages{{MEDICAL, 333}}));
    pilot->Relocate(4);
    EXPECT_TRUE(drain().empty()) << "the report stands while its event is pending";
    while (pilot->Relocate(5) == 0) {
    }
    EXPECT_EQ(pilot->dog_fighting, pilot->dog_fighting_template);
    EXPECT_EQ(pilot->Relocate(6), 0) << "other events go to the root";
}

// --- the officers' own minute ------------------------------------------------------------------

TEST_F(CrewAtWork, AnOfficerOffDutyReturnsOnStationOnlyFullyRested)
{
    struct Case {
        int life, fatigue;
        uint16_t extra_flags;
        bool back;
    };
    // The first case meets all the conditions; each of the others breaks exactly one: life one
    // short, fatigue one too high, or temporary duty.
    for (const Case& c : {Case{100, 0, 0, true}, Case{99, 0, 0, false}, Case{100, 1, 0, false},
                          Case{100, 0, CREW_TEMPORARY_DUTY, false}}) {
        SCOPED_TRACE(testing::Message() << c.life << " " << c.fatigue << " " << c.extra_flags);
        CrewMember* chief = slot(CHIEF);
        chief->Assign(CREW_NO_ASSIGNMENT);
        chief->SetHealth(c.life);
        chief->SetFatigue(c.fatigue);
        chief->SetFlags(c.extra_flags);
        tick_held(chief, DRAW_HIGH);
        EXPECT_EQ(chief->GetAssignment() == CREW_ON_STATION, c.back);
        if (c.back) {
            EXPECT_EQ(chief->GetDestinationId(), CREW_AT_ENGINEERING);
        }
        // The same chief goes through all four cases, so the flag must not be carried over to
        // another one.
        chief->ClearFlags(CREW_TEMPORARY_DUTY);
    }
}

TEST_F(CrewAtWork, TheCommanderIsNeverTiredOrHungryAndTheDeadDoNotTick)
{
    CrewMember* commander = slot(0);
    // GetInjury returns the fatigue that SetFatigue stored. A single tick takes the commander from
    // 60 to 0.
    commander->SetFatigue(60);
    commander->Tick();
    EXPECT_EQ(commander->GetInjury(), 0);
    EXPECT_FALSE(commander->IsHungry());
    for (int i = 0; i < 600; ++i) commander->Tick();
    EXPECT_FALSE(commander->IsHungry()) << "hunger held at 0";

    // A dead officer or commander is left alone, as is a clone.
    for (int n : {CHIEF, 0}) {
        CrewMember* officer = slot(n);
        // Kill comes first because it sets fatigue and assignment itself. The values written after
        // it are ones a running tick would change, so finding them untouched shows that no tick
        // took place.
        officer->Kill();
        officer->SetFatigue(70);
        officer->hunger = 500;
        officer->Assign(CREW_NO_ASSIGNMENT);
        officer->Tick();
        EXPECT_EQ(officer->GetInjury(), 70) << n;
        EXPECT_EQ(officer->hunger, 500) << n;
        EXPECT_EQ(officer->GetAssignment(), CREW_NO_ASSIGNMENT) << n;
    }
}

// --- engineers and medics ------------------------------------------------------------------

TEST_F(CrewAtWork, TheDeckSweepClearsEachContaminatedLocationInTurn)
{
    auto* engineer = as<SystemEngineer>(FIRST_ENGINEER);
    ShipLocation* start = at(CREW_AT_TURBO_SHAFT);
    ShipLocation* other = at(CREW_AT_BRIDGE);
    start->SetProperty(LOC_CONTAMINATED);
    other->SetProperty(LOC_CONTAMINATED);
    engineer->Assign(CREW_DECK_SWEEP_1);
    // PlaceAt makes the location the engineer's destination too, so he stands where he is bound
    // and can start sweeping at his first tick.
    put(engineer, CREW_AT_TURBO_SHAFT);
    CrewMember* bystander = slot(FIRST_ENGINEER + 1);
    put(bystander, CREW_AT_TURBO_SHAFT);
    bystander->flags = uint16_t(bystander->flags | CREW_RADIATED);

    // High draws keep chance events out of this tick. The same tick clears the shaft and picks the
    // bridge as the next contaminated place.
    tick_held(engineer, DRAW_HIGH);
    EXPECT_FALSE(start->IsContaminated());
    EXPECT_EQ(bystander->GetFlags() & CREW_RADIATED, 0) << "clearing the location cures who stands there";
    EXPECT_EQ(engineer->GetDestinationId(), CREW_AT_BRIDGE);
    minutes_until([&] { return !other->IsContaminated(); });
    EXPECT_FALSE(other->IsContaminated());
    EXPECT_EQ(engineer->GetAssignment(), CREW_DECK_SWEEP_1) << "the sweep ends where nothing is left";
    EXPECT_EQ(engineer->GetFlags() & CREW_RADIATED, 0);
}

TEST_F(CrewAtWork, ADeadEngineerDoesNoWork)
{
    auto* engineer = as<SystemEngineer>(FIRST_ENGINEER);
    put(engineer, CREW_AT_TURBO_SHAFT);
    engineer->Assign(CREW_DECK_SWEEP_1);
    at(CREW_AT_TURBO_SHAFT)->SetProperty(LOC_CONTAMINATED);
    // Killed only after the work was set up around him, so the contamination left behind is due to
    // his death and not to a missing assignment.
    engineer->Kill();
    engineer->Tick();
    EXPECT_TRUE(at(CREW_AT_TURBO_SHAFT)->IsContaminated());
}

TEST_F(CrewAtWork, AMedicTreatsACasualtyWhereItStandsAndSearchesOnwards)
{
    auto* medic = as<Medic>(FIRST_MEDIC);
    ASSERT_TRUE(crew_slot_on_station(MEDICAL));
    put(medic, CREW_AT_GALLEY);
    CrewMember* hurt = slot(FIRST_ENGINEER);
    put(hurt, CREW_AT_GALLEY);
    hurt->SetHealth(50);
    medic->Tick();
    EXPECT_EQ(drain(), (Messages{{MEDICAL, 342}}));
    // The pool gets 5 plus a draw of up to 10, cut to a whole number, so 14 is the most below the
    // very top draw. A later test holds that top draw and gets 15.
    EXPECT_GE(hurt->healing, 5);
    EXPECT_LE(hurt->healing, 14);

    // Searching: on to the casualty two locations away.
    put(hurt, CREW_AT_BRIDGE);
    hurt->healing = 0;
    put(medic, CREW_AT_GALLEY);
    medic->Assign(CREW_SEARCHING);
    medic->Tick();
    EXPECT_EQ(medic->GetDestinationId(), CREW_AT_BRIDGE);
    EXPECT_EQ(hurt->healing, 0);
    // The medic must walk to the bridge before the pool can rise, since the tick at the galley
    // left it at 0.
    minutes_until([&] { return hurt->healing > 0; }, 200);
    // A casualty's own tick turns its pool into life, so the sum is compared: it counts treatment
    // whether or not it has been converted yet.
    EXPECT_GT(hurt->healing + hurt->GetHealth(), 50);
}

TEST_F(CrewAtWork, TreatAttackSabotageAndWanderInAnEmptyAndAOneMemberLocation)
{
    ShipLocation* room = at(CREW_AT_LIBRARY);
    ASSERT_EQ(room->Systems().Count(), 0);
    auto* medic = as<Medic>(FIRST_MEDIC);
    put(medic, CREW_AT_LIBRARY);
    medic->Treat();
    EXPECT_EQ(medic->healing, 0) << "nobody below 100";

    const int intruder_slot = papi_add_intruder(p, CREW_AT_LIBRARY);
    ASSERT_NE(intruder_slot, PAPI_NO_SLOT);
    auto* intruder = as<Intruder>(intruder_slot);
    // The medic leaves so that the intruder has nobody around it. The draw is held low because
    // chances then come up, so the two zeros below come from having no target and not from bad
    // luck.
    medic->Vacate();
    crt_rand_hold(DRAW_LOW);
    EXPECT_EQ(intruder->Attack(), 0) << "alone: nobody to attack";
    EXPECT_EQ(intruder->Sabotage(), 0) << "no systems";
    crt_rand_release();

    CrewMember* victim = slot(FIRST_ENGINEER);
    put(victim, CREW_AT_LIBRARY);
    victim->SetHealth(100);
    crt_rand_hold(DRAW_LOW);
    EXPECT_EQ(intruder->Attack(), 1);
    crt_rand_release();
    // The lowest blow is 5, so a victim at 100 is left with 95.
    EXPECT_EQ(victim->GetHealth(), 95);

    // A location with one system.
    const int engineering = CREW_AT_ENGINEERING;
    put(intruder, engineering);
    ShipLocation* works = at(engineering);
    ASSERT_GT(works->Systems().Count(), 0);
    CompartmentRecord* first = works->Systems().ItemAt(0);
    const int before = first->integrity;
    crt_rand_hold(DRAW_LOW);
    EXPECT_EQ(intruder->Sabotage(), 1);
    crt_rand_release();
    // The low draw lets the sabotage happen and picks the first system, which loses 10 points of
    // integrity.
    EXPECT_EQ(first->integrity, before - 10);
    crt_rand_hold(DRAW_HIGH);
    EXPECT_EQ(intruder->Sabotage(), 0) << "nine in ten nothing";
    crt_rand_release();

    // Wander: only where it stands at its destination.
    crt_rand_hold(DRAW_LOW);
    EXPECT_EQ(intruder->Wander(), 1);
    intruder->GoTo(CREW_AT_BRIDGE);
    EXPECT_EQ(intruder->Wander(), 0) << "on its way";
    crt_rand_release();
}

TEST_F(CrewAtWork, APickAtADrawOfExactlyKStaysInsideTheList)
{
    const int intruder_slot = papi_add_intruder(p, CREW_AT_LIBRARY);
    auto* intruder = as<Intruder>(intruder_slot);
    CrewMember* crew[3] = {slot(FIRST_ENGINEER), slot(FIRST_ENGINEER + 1), slot(FIRST_MARINE)};
    for (CrewMember* m : crew) {
        put(m, CREW_AT_LIBRARY);
        m->SetHealth(100);
    }
    // The draw rand_float (3) is exactly 3: the last of the three is hit,
    // a marine by the top of its range.
    crt_rand_hold(DRAW_HIGH);
    // Three targets have the indexes 0 to 2, so a draw of 3 has to be brought back to 2. The
    // marine was put in last and so takes the blow.
    EXPECT_EQ(intruder->Attack(), 1);
    crt_rand_release();
    EXPECT_EQ(crew[0]->GetHealth(), 100);
    EXPECT_EQ(crew[1]->GetHealth(), 100);
    EXPECT_EQ(crew[2]->GetHealth(), 50);

    // Treat draws among those below 100 only.
    auto* medic = as<Medic>(FIRST_MEDIC);
    put(medic, CREW_AT_LIBRARY);
    // Among the three, just the first is now below 100, since the marine is set back to full life.
    // A list of one has the same edge: a draw of 1 must still pick index 0.
    crew[0]->SetHealth(60);
    crew[2]->SetHealth(100);
    crt_rand_hold(DRAW_HIGH);
    medic->Treat();
    crt_rand_release();
    EXPECT_EQ(crew[0]->healing, 15) << "5 + the top draw of 10";
}

// --- marines at war ------------------------------------------------------------------------

TEST_F(CrewAtWork, AMarineFightsAnIntruderAndTheDeckAlertIsReportedOnce)
{
    ASSERT_TRUE(crew_slot_on_station(COMBAT));
    auto* marine = as<Marine>(FIRST_MARINE);
    put(marine, CREW_AT_GALLEY);   // deck 1
    const int first = papi_add_intruder(p, CREW_AT_GALLEY);
    const int second = papi_add_intruder(p, CREW_AT_GALLEY);
    ASSERT_NE(second, PAPI_NO_SLOT);
    EXPECT_NE(at(CREW_AT_GALLEY)->Properties() & LOC_HOSTILE, 0);
    // The marine picks its opponent by a draw, so the two intruders' life is added up: whichever
    // is hit, the sum falls.
    const int life = slot(first)->GetHealth() + slot(second)->GetHealth();

    marine->Tick();
    EXPECT_EQ(p->deck_alerts[0], 1);
    EXPECT_EQ(drain(), (Messages{{COMBAT, 303}}));
    EXPECT_LT(slot(first)->GetHealth() + slot(second)->GetHealth(), life);
    marine->Tick();
    EXPECT_TRUE(drain().empty()) << "one alert a deck";

    // The decks by location id.
    struct Deck {
        int id, deck;
    };
    // The message number is 302 plus the deck, so the three decks give 304, 305 and 306. Deck 1
    // gave 303 above, and deck_alerts is indexed from deck - 1.
    for (Deck d : {Deck{23, 2}, Deck{55, 3}, Deck{57, 4}}) {
        papi_add_intruder(p, d.id);
        put(marine, d.id);
        EXPECT_EQ(marine->Fight(), 1);
        EXPECT_EQ(p->deck_alerts[d.deck - 1], 1) << d.id;
        EXPECT_EQ(drain(), (Messages{{COMBAT, 302 + d.deck}}));
    }
    put(marine, CREW_AT_LIBRARY);
    for (CrewMember* m : at(CREW_AT_LIBRARY)->Occupants())
        if (m != marine) m->Kill();
    EXPECT_EQ(marine->Fight(), 0) << "no hostile there";
}

TEST_F(CrewAtWork, AKilledIntruderIsTakenPrisonerOneInFive)
{
    auto* marine = as<Marine>(FIRST_MARINE);
    put(marine, CREW_AT_GALLEY);
    // Held draws: the blow is 5, the intruder has 5 left, rand() % 5 decides.
    for (int draw : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(draw);
        const int intruder = papi_add_intruder(p, CREW_AT_GALLEY);
        slot(intruder)->SetHealth(5);
        crt_rand_hold(draw);
        EXPECT_EQ(marine->Fight(), 1);
        crt_rand_release();
        EXPECT_TRUE(slot(intruder)->GetFlags() & CREW_DEAD);
        EXPECT_EQ(papi_count_prisoners(p) > 0, draw % 5 == 0);
        // Fight does not tell which slot the prisoner got, so the whole range of prisoner slots is
        // searched.
        for (int s = PAPI_FIRST_PRISONER; s < PAPI_FIRST_PRISONER + PAPI_OCCUPANTS; ++s)
            if (slot(s)->IsActive()) {
                EXPECT_EQ(slot(s)->GetAssignment(), CREW_DETAINED);
                EXPECT_EQ(slot(s)->GetDestinationId(), DETENTION);
                EXPECT_EQ(slot(s)->GetHealth(), 70);
                // Removed at once, because the count checked for the next draw must start from
                // zero.
                papi_remove_prisoner(p, s);
            }
    }

    // Seeded: about one killed intruder in five.
    crt_srand(7);
    int taken = 0;
    for (int i = 0; i < 500; ++i) {
        const int intruder = papi_add_intruder(p, CREW_AT_GALLEY);
        // With 1 life left any blow kills, so each of the 500 rounds gives one chance of a
        // prisoner. About 100 are expected, and the bounds allow 30 either way.
        slot(intruder)->SetHealth(1);
        marine->Fight();
        for (int s = PAPI_FIRST_PRISONER; s < PAPI_FIRST_PRISONER + PAPI_OCCUPANTS; ++s)
            if (slot(s)->IsActive()) {
                ++taken;
                papi_remove_prisoner(p, s);
            }
    }
    EXPECT_GT(taken, 70);
    EXPECT_LT(taken, 130);
}

TEST_F(CrewAtWork, TheReadinessEventsAndTheLostKit)
{
    auto* marine = as<Marine>(FIRST_MARINE);
    put(marine, BAY);
    struct Case {
        int before, after;
    };
    // Event 1 returns the countdown and event 7 takes 4 off it, stopping at 0: 10 becomes 6, while
    // 2, 3 and 4 all become 0. A countdown not yet begun (-1) also ends at 0.
    for (Case c : {Case{2, 0}, Case{3, 0}, Case{4, 0}, Case{10, 6}, Case{-1, 0}}) {
        marine->readiness = int8_t(c.before);
        EXPECT_EQ(marine->Relocate(1), c.before);
        EXPECT_EQ(marine->Relocate(7), 0);
        EXPECT_EQ(marine->readiness, c.after) << c.before;
    }
    put(marine, CREW_AT_GALLEY);
    marine->readiness = 10;
    marine->Relocate(7);
    EXPECT_EQ(marine->readiness, 10) << "only at a kit location";
    EXPECT_TRUE(marine->IsPreparing());

    marine->supply = 1;
    crt_rand_hold(DRAW_HIGH);
    marine->Damage(1);
    crt_rand_release();
    EXPECT_EQ(marine->supply, 1);
    crt_rand_hold(DRAW_LOW);
    marine->Damage(1);
    crt_rand_release();
    EXPECT_EQ(marine->supply, 0) << "1 in 25 the kit is lost";
}

TEST_F(CrewAtWork, AMarineAwayLivesOffItsKit)
{
    auto* marine = as<Marine>(FIRST_MARINE);
    papi_move_crew_to_location(p, marine, PAPI_LOC_PLANET);
    marine->Assign(CREW_AWAY);
    marine->supply = 1;
    marine->hunger = CREW_HUNGRY;
    // The high draw leaves out chance events, so the fall in hunger and the used-up kit belong to
    // the same meal.
    tick_held(marine, DRAW_HIGH);
    EXPECT_EQ(marine->supply, 0);
    EXPECT_LT(marine->hunger, CREW_HUNGRY);
}

// --- the whole crew, seeded ----------------------------------------------------------------------

class CrewRun : public CrewAtWork {
protected:
    // What two runs are compared by: the saved bytes of the crew, the messages in the order they
    // came, and the hull's final integrity.
    struct Outcome {
        std::vector<uint8_t> records;
        Messages messages;
        int hull = 0;
    };
    Outcome run(unsigned seed)
    {
        // The seed is set before the ship is started, so draws taken during the start belong to
        // the repeatable sequence too.
        crt_srand(seed);
        DemoShip::start(asset_fixture::demo_assets_text());
        // Starting the ship sets up a new game behind the global, and the fixture's pointer must
        // follow or at() would look into the former one.
        p = papi;
        drain();
        // The hold broken: the prisoner escapes and joins the intruder.
        at(DETENTION)->Systems().ItemAt(0)->integrity = 0;
        papi_add_prisoner(p, DETENTION);
        papi_add_intruder(p, CREW_AT_GALLEY);
        papi_damage_system(HULL, 60);
        p->ship_systems[HULL].repair_mode = REPAIR_PARTS;
        papi_plan_repair(p, HULL, false);
        papi_change_system_engineers(p, HULL, 2);
        // Messages caused by the setup are thrown away, so the outcome holds just those of the 300
        // minutes.
        drain();
        Outcome out;
        for (int i = 0; i < 300; ++i) {
            minute();
            const Messages m = drain();
            out.messages.insert(out.messages.end(), m.begin(), m.end());
        }
        out.records = crew_records();
        out.hull = p->ship_systems[HULL].integrity;
        return out;
    }
};

TEST_F(CrewRun, ThreeHundredMinutesTwiceWithOneSeedAreEqual)
{
    const Outcome a = run(11);
    const Outcome b = run(11);
    EXPECT_EQ(a.records, b.records);
    EXPECT_EQ(a.messages, b.messages);
    EXPECT_EQ(a.hull, b.hull);
    // A hull at 100 has 40 left after the hit of 60, so anything above 40 was repaired.
    EXPECT_GT(a.hull, 40) << "the engineers worked on the hull";
    EXPECT_NE(std::find(a.messages.begin(), a.messages.end(), std::pair{COMBAT, 299}), a.messages.end());
    // Another seed must give other records. Otherwise the equality above would also hold for a
    // crew that never used a draw.
    const Outcome c = run(12);
    EXPECT_NE(a.records, c.records);
}

}  // namespace
