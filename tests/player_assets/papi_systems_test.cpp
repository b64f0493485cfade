// The medibay's minute (cloning a dead medical officer, suspending,
// resuming and finishing clones, treating one patient from the cargo) and
// the radiation of the demo ship's four decks.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "host/win/crand.h"
#include "player_assets/assetclass.h"
#include "player_assets/crew_officers.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "player_assets/compartment.h"
#include "player_assets/messages.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_crew.h"
#include "player_assets/papi_damage.h"
#include "player_assets/papi_systems.h"
#include "tests/player_assets/asset_fixture.h"

namespace {

// MEDICAL, PILOT and ENGINEER index crew slots through slot(), while MEDIBAY is a location id for
// papi_ship_location. ENGINEER and MEDIBAY are both 17 but belong to different numberings, so one
// must not stand in for the other.
constexpr int MEDICAL = 6, PILOT = 9, ENGINEER = 17, MEDIBAY = 17;
// Indexes into p->items, the cargo counts.
constexpr int MEDIPAK = 25, VACPAK = 38;
using Messages = std::vector<std::pair<int, int>>;

class Medibay : public asset_fixture::DemoGame {
protected:
    static CrewMember* slot(int n) { return papi_crew_slot(papi, n); }
    // Returned by reference, so a test sets the level in p->values simply by assigning to the
    // call.
    int16_t& module_level() { return p->values[papi_system_index(p, 18)]; }
    // A member under MEDIBAY standing in the medibay.
    CrewMember* patient(int n)
    {
        CrewMember* m = slot(n);
        m->PlaceAt(papi_ship_location(p, MEDIBAY));
        m->Assign(CREW_MEDIBAY);
        return m;
    }
};

TEST_F(Medibay, ADeadMedicalOfficerIsClonedWithThePowerOnAndComesBackInTheMedibay)
{
    // The cast gives access to rating_template, compared at the end; the assertion stops the test
    // before a null pointer is used.
    auto* officer = dynamic_cast<MedicalOfficer*>(slot(MEDICAL));
    ASSERT_NE(officer, nullptr);
    module_level() = 10;
    officer->Kill();
    papi_medibay_pass(p);
    EXPECT_EQ(officer->GetFlags(), CREW_DEAD | CREW_CLONING);
    EXPECT_EQ(officer->recovery, 1) << "started and stepped in the same pass";
    // Starts at 1 because the pass above already counts. The limit of 100 turns a clone that never
    // finishes into a failed check instead of an endless loop.
    int passes = 1;
    while (!officer->IsActive() && passes < 100) {
        papi_medibay_pass(p);
        ++passes;
    }
    // The first pass plus 13 in the loop.
    EXPECT_EQ(passes, 14);
    EXPECT_EQ(officer->GetLocationId(), MEDIBAY);
    EXPECT_EQ(officer->SkillRating(), officer->rating_template);
    EXPECT_TRUE(drain().empty()) << "the medical officer was the clone: nobody reports";
}

TEST_F(Medibay, ClonesWaitWhileTheModuleRunsBelowTen)
{
    // The medical officer is the speaker of the messages expected below, so the test is pointless
    // without one on station.
    ASSERT_TRUE(crew_slot_on_station(MEDICAL));
    CrewMember* pilot = slot(PILOT);
    pilot->Kill();
    pilot->Relocate(2);
    // Discards whatever is queued so far, so the next drain holds only what the pass itself
    // reports.
    drain();
    // One below the level of 10 at which the clone is later seen to resume.
    module_level() = 9;
    papi_medibay_pass(p);
    EXPECT_EQ(pilot->GetFlags(), CREW_DEAD | CREW_SUSPENDED);
    EXPECT_EQ(drain(), (Messages{{MEDICAL, 335}}));
    papi_medibay_pass(p);
    EXPECT_TRUE(drain().empty()) << "no clone left cloning";

    module_level() = 10;
    papi_medibay_pass(p);
    EXPECT_EQ(pilot->GetFlags(), CREW_DEAD | CREW_CLONING) << "resumed and stepped";
    // The count is 1 after three passes: the two spent suspended did not advance the recovery.
    EXPECT_EQ(pilot->recovery, 1);
    while (!pilot->IsActive()) papi_medibay_pass(p);
    const Messages m = drain();
    // Searches for the message instead of comparing the whole list, since the passes up to
    // completion may queue others too.
    EXPECT_NE(std::find(m.begin(), m.end(), std::pair{MEDICAL, 334}), m.end());
}

TEST_F(Medibay, WithoutPowerToSpareTheCloneStartsSuspended)
{
    CrewMember* officer = slot(MEDICAL);
    officer->Kill();
    module_level() = 0;
    asset_fixture::set_power_surplus(p, -1);
    papi_medibay_pass(p);
    EXPECT_EQ(officer->GetFlags(), CREW_DEAD | CREW_SUSPENDED);

    // The main computer or the module destroyed: no cloning starts.
    CrewMember* again = slot(MEDICAL);
    // Overwrites all the flags, dropping CREW_SUSPENDED, so the next pass meets a dead officer
    // with no clone begun. The power is still short, so a clone started by mistake would show up
    // as suspended.
    again->flags = CREW_DEAD;
    p->ship_systems[23].integrity = 10;
    papi_medibay_pass(p);
    EXPECT_EQ(again->GetFlags(), CREW_DEAD);
}

TEST_F(Medibay, OnePatientIsTreatedFromTheCargo)
{
    slot(MEDICAL)->skill_rating = 100;   // every draw treats
    CrewMember* hurt = patient(ENGINEER);
    hurt->SetHealth(60);
    p->items[MEDIPAK] = 5;
    papi_medibay_pass(p);
    // The treatment is booked in healing, at the price of one medipak (5 to 4).
    EXPECT_EQ(hurt->healing, 25);
    EXPECT_EQ(p->items[MEDIPAK], 4);
    EXPECT_EQ(hurt->GetAssignment(), CREW_MEDIBAY) << "healing is no cure: it stays";

    // Radiated only, with one vacpak: not treatable; with two, cured and released.
    hurt->SetHealth(100);
    // With full health and no healing pending, radiation is the only condition left to treat.
    hurt->healing = 0;
    hurt->flags = uint16_t(hurt->flags | CREW_RADIATED);
    p->items[VACPAK] = 1;
    papi_medibay_pass(p);
    EXPECT_TRUE(hurt->GetFlags() & CREW_RADIATED);
    // A refused treatment must not use up the single vacpak.
    EXPECT_EQ(p->items[VACPAK], 1);
    p->items[VACPAK] = 2;
    papi_medibay_pass(p);
    EXPECT_FALSE(hurt->GetFlags() & CREW_RADIATED);
    // One cure takes both vacpaks, 2 to 0.
    EXPECT_EQ(p->items[VACPAK], 0);
    EXPECT_EQ(hurt->GetAssignment(), CREW_NO_ASSIGNMENT);

    // Infected: a medipak cures it.
    CrewMember* sick = patient(ENGINEER + 1);
    sick->flags = uint16_t(sick->flags | CREW_INFECTED);
    papi_medibay_pass(p);
    EXPECT_FALSE(sick->GetFlags() & CREW_INFECTED);
    EXPECT_EQ(p->items[MEDIPAK], 3);
    EXPECT_EQ(sick->GetAssignment(), CREW_NO_ASSIGNMENT);

    // The medical officer off station treats nobody.
    CrewMember* other = patient(ENGINEER + 2);
    other->SetHealth(50);
    // Three medipaks are still in the cargo, so the lack of treatment comes from the absent
    // officer and not from an empty stock.
    slot(MEDICAL)->Assign(CREW_NO_ASSIGNMENT);
    papi_medibay_pass(p);
    EXPECT_EQ(other->healing, 0);
}

// --- the systems pass ----------------------------------------------------------------------

class SystemsPass : public Medibay {
protected:
    void SetUp() override
    {
        Medibay::SetUp();
        // Slot 1 speaks the system reports checked below, and slot 8 has to be on station for a
        // weapon reload. The drain that follows keeps setup messages out of the tests.
        for (int officer : {1, 7, 8}) slot(officer)->Assign(CREW_ON_STATION);
        drain();
    }
    // Every deck cleaned, the all-clear dropped.
    void clean_decks()
    {
        for (int d = 0; d < PAPI_DECK_COUNT; ++d) papi_decontaminate_deck(p, d);
        drain();
    }
    int contaminated_decks()
    {
        // One bit per deck: decks 0 and 2 contaminated give 1 + 4 = 5, and 0 means every deck is
        // clean.
        int bits = 0;
        for (int d = 0; d < PAPI_DECK_COUNT; ++d)
            if (papi_deck_irradiated(p, d)) bits |= 1 << d;
        return bits;
    }
};

TEST_F(SystemsPass, TheHullReportsComeOnceAndAnUnstaffedRepairIsSuspended)
{
    CompartmentRecord& hull = p->ship_systems[63];
    hull.integrity = 70;
    EXPECT_EQ(papi_check_systems(p), 0);
    EXPECT_EQ(drain(), (Messages{{1, 403}})) << "damaged (439) with the hull's name";
    EXPECT_TRUE(papi_find_event(p, 403, 439, 0));
    // The damage event is already on record, so a second pass over the same damage stays silent.
    papi_check_systems(p);
    EXPECT_TRUE(drain().empty());

    hull.SetStatus(COMPARTMENT_UNDER_REPAIR);
    papi_check_systems(p);
    EXPECT_EQ(hull.status, COMPARTMENT_SUSPENDED) << "nobody works on it";
    EXPECT_TRUE(drain().empty());

    // The previous pass left the status suspended, so it is set again before an engineer is added;
    // with one at work the repair keeps its status.
    hull.SetStatus(COMPARTMENT_UNDER_REPAIR);
    papi_change_system_engineers(p, 63, 1);
    papi_check_systems(p);
    EXPECT_EQ(hull.status, COMPARTMENT_UNDER_REPAIR);
    EXPECT_EQ(drain(), (Messages{{1, 403}}));
    EXPECT_TRUE(papi_find_event(p, 403, 441, 0));
    hull.integrity = 100;
    hull.SetStatus(COMPARTMENT_OPERATIONAL);
    papi_check_systems(p);
    EXPECT_EQ(drain(), (Messages{{1, 403}})) << "repaired (442)";
    // The finished repair removes both the repair event and the older damage event.
    EXPECT_FALSE(papi_find_event(p, 403, 441, 0));
    EXPECT_FALSE(papi_find_event(p, 403, 439, 0));
}

TEST_F(SystemsPass, AFailingCoreIrradiatesTheDecksEveryThirtyMinutes)
{
    p->ship_systems[54].integrity = 40;
    std::vector<std::pair<int, int>> irradiated;   // (minute, decks)
    for (int minute = 0; minute < 120; ++minute) {
        // Cleaning before each pass makes the mask show only what that minute's pass contaminated.
        clean_decks();
        EXPECT_EQ(papi_check_systems(p), 0);
        if (const int decks = contaminated_decks()) irradiated.emplace_back(minute, decks);
    }
    // The masks 4, 2, 1 and 8 name decks 2, 1, 0 and 3: one deck at a time, 30 passes apart.
    EXPECT_EQ(irradiated, (std::vector<std::pair<int, int>>{{0, 1 << 2}, {30, 1 << 1}, {60, 1 << 0}, {90, 1 << 3}}));
    // 120 passes have run, yet the counter stands at 100. A single pass with the core at 90 then
    // puts it back to 0.
    EXPECT_EQ(p->reactor_warnings, 100) << "the count stops";
    p->ship_systems[54].integrity = 90;
    papi_check_systems(p);
    EXPECT_EQ(p->reactor_warnings, 0);
}

TEST_F(SystemsPass, TheCoreDestroyedWithOutputLosesTheShip)
{
    // The loss of the ship is tested with the reactor giving output, so that condition is
    // confirmed first.
    ASSERT_NE(papi_reactor_output(p), 0);
    p->ship_systems[54].integrity = 10;
    p->ship_systems[21].integrity = 40;
    // Together with the damaged bay this sets up a leak, so the zero bay_leaks below shows that
    // the pass ended before reaching it.
    p->items[85] = 1;
    // The passes in the other tests that check this result return 0.
    EXPECT_EQ(papi_check_systems(p), 5);
    // Cargo bay 1 (377) and the core (393) reported damaged and destroyed;
    // the leak's warning (448) and its deck do not come in that minute.
    EXPECT_EQ(drain(), (Messages{{1, 377}, {1, 393}}));
    EXPECT_EQ(contaminated_decks(), 0);
    EXPECT_EQ(p->bay_leaks, 0);
}

TEST_F(SystemsPass, CargoBayOneLeaksItsThreeKinds)
{
    p->ship_systems[21].integrity = 40;
    for (int kind : {85, 92, 94}) p->items[kind] = 2;
    std::vector<int> warned_at;
    for (int minute = 1; minute <= 17; ++minute) {
        clean_decks();
        papi_check_systems(p);
        if (minute == 1) {
            EXPECT_EQ(contaminated_decks(), 1 << 1) << "deck 1 at once";
        }
        for (const auto& [speaker, n] : drain())
            if (n == 451) warned_at.push_back(minute);
    }
    // The warning comes exactly once, although the loop runs on to minute 17.
    EXPECT_EQ(warned_at, std::vector<int>{14});
    for (int kind : {85, 92, 94}) EXPECT_EQ(p->items[kind], 0) << kind;
    // The total damage is checked as a range: the bay loses 25 to 50 points, ending between -10
    // and 15.
    EXPECT_LE(p->ship_systems[21].integrity, 40 - 25);
    EXPECT_GE(p->ship_systems[21].integrity, 40 - 50);
}

TEST_F(SystemsPass, AnEmptyWeaponSlotIsReloadedFromTheCargo)
{
    // 9999 marks the slot as empty; values[24] is where the item of slot 0 is read back.
    papi_set_weapon_slot_item(p, 0, 9999);
    p->items[269] = 3;
    papi_check_systems(p);
    EXPECT_EQ(p->values[24], 269);
    EXPECT_EQ(p->items[269], 2);
    papi_set_weapon_slot_item(p, 0, 9999);
    // Two units remain in the cargo, so the slot stays empty because of the officer and not for
    // want of stock.
    slot(8)->Assign(CREW_NO_ASSIGNMENT);
    papi_check_systems(p);
    EXPECT_EQ(p->values[24], 9999) << "the tactical officer off station";
}

using Decks = Medibay;

TEST_F(Decks, EachDeckIsFoundAndClearedOnItsOwn)
{
    ASSERT_TRUE(crew_slot_on_station(MEDICAL));
    for (int d = 0; d < PAPI_DECK_COUNT; ++d) EXPECT_FALSE(papi_deck_irradiated(p, d)) << d;
    papi_irradiate_deck(p, 2);
    for (int d = 0; d < PAPI_DECK_COUNT; ++d) EXPECT_EQ(papi_deck_irradiated(p, d), d == 2) << d;
    EXPECT_TRUE(papi_any_deck_irradiated(p));
    papi_irradiate_deck(p, 0);
    CrewMember* there = slot(ENGINEER);
    // Location 31 lies on deck 2, so cleaning that deck must also clear the radiation of the crew
    // member standing there.
    there->PlaceAt(papi_ship_location(p, 31));
    there->flags = uint16_t(there->flags | CREW_RADIATED);

    papi_decontaminate_deck(p, 2);
    EXPECT_FALSE(papi_deck_irradiated(p, 2));
    EXPECT_FALSE(there->GetFlags() & CREW_RADIATED);
    // Every location linked into the deck is clean (the bays of fighters the
    // ship does not carry stand apart: nobody reaches them).
    for (int id = 22; id <= 49; ++id)
        if (const ShipLocation* at = papi_ship_location(p, id); at && at->Neighbours().Count() > 0) {
            EXPECT_FALSE(at->IsContaminated()) << id;
        }
    EXPECT_TRUE(drain().empty()) << "deck 0 is still contaminated";
    papi_decontaminate_deck(p, 0);
    EXPECT_FALSE(papi_any_deck_irradiated(p));
    // The all-clear comes only now, when the last contaminated deck is cleaned.
    EXPECT_EQ(drain(), (Messages{{MEDICAL, 320}}));

    // The turbo shaft alone, and a deck's entry alone, count.
    papi_ship_location(p, 1)->SetProperty(LOC_CONTAMINATED);
    // Location 1 counts towards deck 0 and not deck 1.
    EXPECT_TRUE(papi_deck_irradiated(p, 0));
    EXPECT_FALSE(papi_deck_irradiated(p, 1));
    papi_decontaminate_deck(p, 0);
    papi_ship_location(p, 52)->SetProperty(LOC_CONTAMINATED);
    EXPECT_TRUE(papi_deck_irradiated(p, 3));
    papi_decontaminate_deck(p, 3);
    EXPECT_FALSE(papi_ship_location(p, 52)->IsContaminated());
}

TEST_F(Decks, ADeckOutsideTheFourIsNeverContaminated)
{
    // The values just outside the valid range of 0 to 3. All three calls must accept them without
    // effect, and the cleaning must not raise an all-clear.
    for (int d : {-1, 4}) {
        papi_irradiate_deck(p, d);
        EXPECT_FALSE(papi_deck_irradiated(p, d));
        papi_decontaminate_deck(p, d);
    }
    EXPECT_FALSE(papi_any_deck_irradiated(p));
    EXPECT_TRUE(drain().empty());
}

}  // namespace
