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
#include "player_assets/papi_crew.h"
#include "player_assets/papi_systems.h"
#include "tests/player_assets/asset_fixture.h"

namespace {

constexpr int MEDICAL = 6, PILOT = 9, ENGINEER = 17, MEDIBAY = 17;
constexpr int MEDIPAK = 25, VACPAK = 38;
using Messages = std::vector<std::pair<int, int>>;

class Medibay : public asset_fixture::DemoGame {
protected:
    static CrewMember* slot(int n) { return papi_crew_slot(papi, n); }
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
    auto* officer = dynamic_cast<MedicalOfficer*>(slot(MEDICAL));
    ASSERT_NE(officer, nullptr);
    module_level() = 10;
    officer->Kill();
    papi_medibay_pass(p);
    EXPECT_EQ(officer->GetFlags(), CREW_DEAD | CREW_CLONING);
    EXPECT_EQ(officer->recovery, 1) << "started and stepped in the same pass";
    int passes = 1;
    while (!officer->IsActive() && passes < 100) {
        papi_medibay_pass(p);
        ++passes;
    }
    EXPECT_EQ(passes, 14);
    EXPECT_EQ(officer->GetLocationId(), MEDIBAY);
    EXPECT_EQ(officer->SkillRating(), officer->rating_template);
    EXPECT_TRUE(drain().empty()) << "the medical officer was the clone: nobody reports";
}

TEST_F(Medibay, ClonesWaitWhileTheModuleRunsBelowTen)
{
    ASSERT_TRUE(crew_slot_on_station(MEDICAL));
    CrewMember* pilot = slot(PILOT);
    pilot->Kill();
    pilot->Relocate(2);
    drain();
    module_level() = 9;
    papi_medibay_pass(p);
    EXPECT_EQ(pilot->GetFlags(), CREW_DEAD | CREW_SUSPENDED);
    EXPECT_EQ(drain(), (Messages{{MEDICAL, 335}}));
    papi_medibay_pass(p);
    EXPECT_TRUE(drain().empty()) << "no clone left cloning";

    module_level() = 10;
    papi_medibay_pass(p);
    EXPECT_EQ(pilot->GetFlags(), CREW_DEAD | CREW_CLONING) << "resumed and stepped";
    EXPECT_EQ(pilot->recovery, 1);
    while (!pilot->IsActive()) papi_medibay_pass(p);
    const Messages m = drain();
    EXPECT_NE(std::find(m.begin(), m.end(), std::pair{MEDICAL, 334}), m.end());
}

TEST_F(Medibay, WithoutPowerToSpareTheCloneStartsSuspended)
{
    CrewMember* officer = slot(MEDICAL);
    officer->Kill();
    module_level() = 0;
    p->power_reserve = -1;
    papi_medibay_pass(p);
    EXPECT_EQ(officer->GetFlags(), CREW_DEAD | CREW_SUSPENDED);

    // The main computer or the module destroyed: no cloning starts.
    CrewMember* again = slot(MEDICAL);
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
    EXPECT_EQ(hurt->healing, 25);
    EXPECT_EQ(p->items[MEDIPAK], 4);
    EXPECT_EQ(hurt->GetAssignment(), CREW_MEDIBAY) << "healing is no cure: it stays";

    // Radiated only, with one vacpak: not treatable; with two, cured and released.
    hurt->SetHealth(100);
    hurt->healing = 0;
    hurt->flags = uint16_t(hurt->flags | CREW_RADIATED);
    p->items[VACPAK] = 1;
    papi_medibay_pass(p);
    EXPECT_TRUE(hurt->GetFlags() & CREW_RADIATED);
    EXPECT_EQ(p->items[VACPAK], 1);
    p->items[VACPAK] = 2;
    papi_medibay_pass(p);
    EXPECT_FALSE(hurt->GetFlags() & CREW_RADIATED);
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
    slot(MEDICAL)->Assign(CREW_NO_ASSIGNMENT);
    papi_medibay_pass(p);
    EXPECT_EQ(other->healing, 0);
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
    EXPECT_EQ(drain(), (Messages{{MEDICAL, 320}}));

    // The turbo shaft alone, and a deck's entry alone, count.
    papi_ship_location(p, 1)->SetProperty(LOC_CONTAMINATED);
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
    for (int d : {-1, 4}) {
        papi_irradiate_deck(p, d);
        EXPECT_FALSE(papi_deck_irradiated(p, d));
        papi_decontaminate_deck(p, d);
    }
    EXPECT_FALSE(papi_any_deck_irradiated(p));
    EXPECT_TRUE(drain().empty());
}

}  // namespace
