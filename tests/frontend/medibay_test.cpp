// The Tactical medibay page: who is listed, the tests and effects of its
// four actions (the medical officer's presence, the item stock, the cloning
// module and its power), the pages of 20 rows, and the page run with
// injected clicks on a row and an action button.
#include <functional>
#include <string>
#include <vector>

#include "frontend/medibay.h"
#include "player_assets/compartment.h"
#include "player_assets/papi_power.h"
#include "tests/frontend/tactical_fixture.h"
#include "vxflight/shell/msgtree.h"

namespace {

using fetest::passes;

// These subscript assets.items, the ship's stock of consumables. TREAT takes one MEDIPAK, curing
// an infection also takes one, and curing radiation takes two VACPAKs.
constexpr int MEDIPAK = 25, VACPAK = 38, NUTRIPAK = 26;
// Four numbers from three index spaces. MEDICAL_OFFICER is a crew slot, CLONING_MODULE indexes
// assets.values and the fixed power consumers, while CLONING_COMPARTMENT and MAIN_COMPUTER index
// assets.ship_systems. The module has a power number (18) and a separate compartment number (23),
// which must not be swapped.
constexpr int MEDICAL_OFFICER = 6, CLONING_MODULE = 18, CLONING_COMPARTMENT = 23, MAIN_COMPUTER = 3;
// The action buttons "tmb%d%d.bmp" are 90 x 24: action a stands at y 150 + 34 a.
constexpr int BUTTON_X = 505;
// The last 5 moves the point from the button's top edge to its inside: action 1 gives 150 + 34 + 5
// = 189, within a button spanning 184 to 207.
int button_y(int action) { return 150 + 34 * action + 5; }
// Rows are 16 pixels apart from y 100, and the 4 lands inside the row: row 0 gives 104, row 1
// gives 120.
int row_y(int row) { return 100 + 16 * row + 4; }

// Puts a ship with a known stock, power supply and medical officer under the page functions. The
// tests either call those functions directly or queue clicks and run medibay_page, then read the
// crew slots, the stock and the recorded drawing.
class Medibay : public fetest::Tactical {
protected:
    void SetUp() override
    {
        Tactical::SetUp();
        // Two pictures for each of the four actions, tmb00.bmp to tmb31.bmp; the first digit is
        // the action and the second its state.
        for (int a = 0; a < 4; ++a)
            for (int s = 0; s < 2; ++s) renderer.files["tmb" + std::to_string(a) + std::to_string(s) + ".bmp"] = {90, 24};
        // The fixed power consumers in their order; the cloning module runs
        // from 10. Every level is 0 and the output is the reactor's.
        for (int k = 0; k < ASSET_FIXED_SYSTEMS; ++k) {
            // Pushed in system order, so a consumer's position in ship.consumers equals its system
            // number, and CLONING_MODULE finds its own entry.
            PowerConsumer c;
            c.name = asset_fixed_system_name(k);
            // With minimum and maximum both 10, the module has no level between off and 10.
            c.minimum = k == CLONING_MODULE ? 10 : 0;
            c.maximum = 10;
            ship.consumers.push_back(c);
        }
        for (int16_t& v : assets.values) v = 0;
        // Enough output for the module's minimum of 10, so cloning can switch it on unless a test
        // lowers this.
        assets.reactor_setting = 50;
        assets.auxiliary_setting = 0;
        assets.items[MEDIPAK] = 3;
        assets.items[VACPAK] = 2;
        assets.items[NUTRIPAK] = 7;
        // Treatment needs him on station, so that is the default; tests of his absence change it.
        slot(MEDICAL_OFFICER)->assignment = CREW_ON_STATION;
    }
    // In the medibay under MEDIBAY.
    void admit(int n, int life = 60)
    {
        // Both fields are needed: a member assigned to the medibay but located elsewhere is not
        // listed. The default life of 60 is below 100, so TREAT is possible.
        slot(n)->assignment = CREW_MEDIBAY;
        slot(n)->location_id = CREW_AT_MEDIBAY;
        slot(n)->SetHealth(life);
    }
    // The collector fills the global medibay_patients. Returning it by value gives the caller a
    // copy that a later collection cannot change.
    std::vector<int> patients()
    {
        medibay_collect_patients();
        return medibay_patients;
    }
    // Counts over everything recorded, not just the last drawing, so a position drawn on two pages
    // counts twice.
    int texts_at(int x, int y) const
    {
        int n = 0;
        for (const auto& t : renderer.texts) n += t.x == x && t.y == y;
        return n;
    }
};

TEST_F(Medibay, WhoIsListed)
{
    struct Case {
        const char* what;
        std::function<void()> setup;
        std::vector<int> listed;
    };
    const std::vector<Case> cases = {
        {"nobody", [] {}, {}},
        {"an officer and an engineer in the medibay", [this] { admit(2), admit(17); }, {2, 17}},
        {"a dead system engineer is not listed, a dead officer and pilot are",
         [this] { slot(17)->Kill(), slot(3)->Kill(), slot(9)->Kill(); }, {3, 9}},
        {"a dead engineer under MEDIBAY is not listed", [this] { admit(18), slot(18)->flags = CREW_DEAD; }, {}},
        {"cloning and suspended officers",
         [this] { slot(4)->flags = CREW_DEAD | CREW_CLONING, slot(5)->flags = CREW_DEAD | CREW_SUSPENDED; }, {4, 5}},
        {"under MEDIBAY elsewhere is no patient", [this] { admit(20), slot(20)->location_id = CREW_AT_BRIDGE; }, {}},
        {"the commander and a marine", [this] { admit(0), admit(77); }, {0, 77}},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh crew; otherwise patients of the previous case would stay
        // in the list.
        reset_ship();
        c.setup();
        EXPECT_EQ(patients(), c.listed) << c.what;
    }
}

TEST_F(Medibay, ActionTests)
{
    struct Case {
        const char* what;
        int action, patient;
        // Runs after the loop's common state is in place, so it states only what differs from it.
        std::function<void()> setup;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"treat, the medical officer on station on the bridge", MEDIBAY_TREAT, 1, [] {}, true},
        {"treat, the medical officer off duty", MEDIBAY_TREAT, 1,
         [this] { slot(MEDICAL_OFFICER)->assignment = CREW_NO_ASSIGNMENT; }, false},
        {"treat the medical officer himself", MEDIBAY_TREAT, MEDICAL_OFFICER, [this] { admit(MEDICAL_OFFICER); },
         true},
        {"treat at life 100", MEDIBAY_TREAT, 1, [this] { slot(1)->SetHealth(100); }, false},
        {"treat without a MEDIPAK", MEDIBAY_TREAT, 1, [this] { assets.items[MEDIPAK] = 0; }, false},
        {"treat a released member", MEDIBAY_TREAT, 1, [this] { slot(1)->assignment = CREW_NO_ASSIGNMENT; }, false},
        {"cure radiation with 2 VACPAKs", MEDIBAY_CURE, 1, [this] { slot(1)->SetFlags(CREW_RADIATED); }, true},
        {"cure radiation with 1 VACPAK", MEDIBAY_CURE, 1,
         [this] { slot(1)->SetFlags(CREW_RADIATED), assets.items[VACPAK] = 1; }, false},
        {"cure an infection", MEDIBAY_CURE, 1, [this] { slot(1)->SetFlags(CREW_INFECTED); }, true},
        {"cure a healthy member", MEDIBAY_CURE, 1, [] {}, false},
        {"release", MEDIBAY_RELEASE, 1, [] {}, true},
        {"release a clone", MEDIBAY_RELEASE, 1, [this] { slot(1)->flags = CREW_DEAD | CREW_CLONING; }, false},
        {"clone a dead officer", MEDIBAY_CLONE, 2, [this] { slot(2)->Kill(); }, true},
        {"clone a dead pilot", MEDIBAY_CLONE, 9, [this] { slot(9)->Kill(); }, true},
        {"clone a dead engineer", MEDIBAY_CLONE, 17, [this] { slot(17)->Kill(); }, false},
        {"clone the living", MEDIBAY_CLONE, 1, [] {}, false},
        {"clone a suspended clone", MEDIBAY_CLONE, 2, [this] { slot(2)->flags = CREW_DEAD | CREW_SUSPENDED; }, false},
        {"clone with the module destroyed", MEDIBAY_CLONE, 2,
         [this] { slot(2)->Kill(), assets.ship_systems[CLONING_COMPARTMENT].integrity = 10; }, false},
        {"clone with a class without the module", MEDIBAY_CLONE, 2,
         [this] { slot(2)->Kill(), ship.system_exclusions = {CLONING_COMPARTMENT}; }, false},
        {"clone with the main computer destroyed, the officer off duty", MEDIBAY_CLONE, 2,
         [this] {
             // The main computer and the medical officer stand in for each other here: with the
             // computer destroyed, cloning is refused while he is off duty and allowed, in the
             // next case, while he is on station.
             slot(2)->Kill(), assets.ship_systems[MAIN_COMPUTER].integrity = 10;
             slot(MEDICAL_OFFICER)->assignment = CREW_NO_ASSIGNMENT;
         },
         false},
        {"clone with the main computer destroyed, the officer on station", MEDIBAY_CLONE, 2,
         [this] { slot(2)->Kill(), assets.ship_systems[MAIN_COMPUTER].integrity = 10; }, true},
    };
    for (const Case& c : cases) {
        // The common state is set before c.setup() so that a case can override it: "treat at life
        // 100" raises slot 1 from the 60 that admit gives it.
        reset_ship();
        ship.system_exclusions.clear();
        slot(MEDICAL_OFFICER)->assignment = CREW_ON_STATION;
        assets.items[MEDIPAK] = 3;
        assets.items[VACPAK] = 2;
        admit(1);
        c.setup();
        EXPECT_EQ(medibay_action_allowed(c.action, c.patient), c.allowed) << c.what;
        // A failed test changes nothing.
        if (!c.allowed) {
            const uint16_t flags = slot(c.patient)->flags;
            EXPECT_FALSE(medibay_act(c.action, c.patient)) << c.what;
            EXPECT_EQ(slot(c.patient)->flags, flags) << c.what;
            // The exception is picked by the case's text, since its setup empties the stock
            // itself. Rewording that case without changing this string makes the check expect 3
            // and fail.
            EXPECT_EQ(assets.items[MEDIPAK], c.what == std::string("treat without a MEDIPAK") ? 0 : 3) << c.what;
        }
    }
}

TEST_F(Medibay, EffectsTakeTheirItems)
{
    admit(1);
    // The steps share one stock, so a failure stops the test: MEDIPAKs go 3, 2, 1 and VACPAKs 2,
    // 0.
    ASSERT_TRUE(medibay_act(MEDIBAY_TREAT, 1));
    EXPECT_EQ(slot(1)->healing, 25);
    EXPECT_EQ(assets.items[MEDIPAK], 2);
    // Radiation takes two VACPAKs and clears the flag; an infection, first,
    // takes a MEDIPAK.
    slot(1)->SetFlags(CREW_RADIATED | CREW_INFECTED);
    ASSERT_TRUE(medibay_act(MEDIBAY_CURE, 1));
    // One call cures one condition. The infection goes first and the radiation stays, which is why
    // a second CURE follows.
    EXPECT_EQ(slot(1)->flags & (CREW_INFECTED | CREW_RADIATED), CREW_RADIATED);
    EXPECT_EQ(assets.items[MEDIPAK], 1);
    EXPECT_EQ(assets.items[VACPAK], 2);
    ASSERT_TRUE(medibay_act(MEDIBAY_CURE, 1));
    EXPECT_EQ(slot(1)->flags & CREW_RADIATED, 0);
    EXPECT_EQ(assets.items[VACPAK], 0);
    ASSERT_TRUE(medibay_act(MEDIBAY_RELEASE, 1));
    EXPECT_EQ(slot(1)->GetAssignment(), CREW_NO_ASSIGNMENT);
    EXPECT_EQ(medibay_row_texts(1).duty, "RELEASED");
}

TEST_F(Medibay, CloningFollowsTheModulesPower)
{
    struct Case {
        const char* what;
        int reactor, level;
        uint16_t flags;
        int level_after;
    };
    // The module needs 10. A reactor at 5 cannot start it, so the clone is suspended; at 50 it is
    // raised from 0 to 10. In the last case the reactor is again 5, but the module already runs at
    // 10 and cloning proceeds.
    for (const Case& c : {Case{"off, too little spare power: cloning and suspended", 5, 0, CREW_DEAD | CREW_SUSPENDED, 0},
                          Case{"off, enough power: switched on first", 50, 0, CREW_DEAD | CREW_CLONING, 10},
                          Case{"on: cloning", 5, 10, CREW_DEAD | CREW_CLONING, 10}}) {
        reset_ship();
        slot(MEDICAL_OFFICER)->assignment = CREW_ON_STATION;
        assets.reactor_setting = int16_t(c.reactor);
        assets.values[CLONING_MODULE] = int16_t(c.level);
        slot(2)->Kill();
        // The action succeeds even when power is short; only the flags tell a suspended clone from
        // a running one.
        ASSERT_TRUE(medibay_act(MEDIBAY_CLONE, 2)) << c.what;
        EXPECT_EQ(slot(2)->flags, c.flags) << c.what;
        EXPECT_EQ(slot(2)->GetAssignment(), CREW_MEDIBAY) << c.what;
        EXPECT_EQ(papi_system_power(&assets, CLONING_MODULE), c.level_after) << c.what;
    }
}

TEST_F(Medibay, RowTexts)
{
    admit(1, 70);
    MedibayRow row = medibay_row_texts(1);
    EXPECT_EQ(row.name, "CHIEF ENGINEER");
    EXPECT_EQ(row.life, "70");
    EXPECT_EQ(row.status, slot(1)->StatusText());
    EXPECT_EQ(row.duty, papi_crew_duty_text(&assets, 1));
    // Slot 9 is never admitted: medibay_row_texts takes a crew slot, not a row of the patient
    // list.
    slot(9)->Kill();
    row = medibay_row_texts(9);
    EXPECT_EQ(row.name, slot(9)->Name());
    EXPECT_EQ(row.life, "N/A");
    EXPECT_EQ(row.fatigue, "N/A");
    EXPECT_EQ(row.duty, papi_crew_duty_text(&assets, 9)) << "the dead show their duty text";
    admit(0);
    assets.player_name = "NOVA";
    EXPECT_EQ(medibay_row_texts(0).name, "NOVA");
    // Engineers by their number ("%s #%d"); the name and the duty share the
    // asset object's text buffer, so the row keeps copies.
    admit(20);
    // Held as strings so that fetching the duty cannot overwrite the name.
    const std::string name = papi_crew_name(&assets, 20), duty = papi_crew_duty_text(&assets, 20);
    row = medibay_row_texts(20);
    EXPECT_EQ(row.name, name);
    EXPECT_EQ(row.duty, duty);
    // If the row kept pointers into the shared buffer, both would read as the text written last.
    EXPECT_NE(row.name, row.duty);
}

TEST_F(Medibay, NoPatientsShowOnlyTheNotice)
{
    EXPECT_EQ(medibay_page(), SCREEN_FLIGHT);
    EXPECT_NE(renderer.find_text(msg_lookup("TACTICAL_MEDIBAY")), nullptr);
    EXPECT_NE(renderer.find_text(msg_lookup("TACTICAL_MO2")), nullptr) << "the officer is on the bridge";
    EXPECT_EQ(renderer.find_text(msg_lookup("TACTICAL_CREWSTAT7")), nullptr);
    EXPECT_EQ(renderer.find_text("MEDIPAK:"), nullptr);
    // The live check comes first because a blit may name a texture freed since, and because
    // indexing the map with a missing id would insert an empty entry.
    for (const auto& b : renderer.blits)
        EXPECT_TRUE(renderer.live.count(b.id) == 0 || renderer.live[b.id].name.rfind("ar", 0) != 0)
            << "no page arrows";
    // Leaving the page must take down its step callback and free its button pictures.
    EXPECT_EQ(step_callback, nullptr);
    for (const auto& [id, t] : renderer.live) EXPECT_NE(t.name.rfind("tmb", 0), 0u) << t.name << " is still loaded";
}

TEST_F(Medibay, ClicksTreatAnInjuredOfficer)
{
    // The medical officer in the medibay, on station; the chief engineer
    // hurt there.
    slot(MEDICAL_OFFICER)->location_id = CREW_AT_MEDIBAY;
    admit(1, 40);
    // The first click selects the row, which brings up the buttons; the second can only act on
    // that selection.
    click(100, row_y(0));
    click(BUTTON_X, button_y(MEDIBAY_TREAT));
    EXPECT_EQ(medibay_page(), SCREEN_FLIGHT);
    EXPECT_EQ(assets.items[MEDIPAK], 2);
    EXPECT_EQ(slot(1)->healing, 25);
    EXPECT_NE(renderer.find_text(msg_lookup("TACTICAL_MO1")), nullptr);
    EXPECT_NE(renderer.find_text("MEDIPAK:"), nullptr) << "the counts beside the buttons";
    // The count drawn before the treatment, still in the recording although the stock is now 2.
    EXPECT_NE(renderer.find_text("3"), nullptr);
    EXPECT_EQ(medibay_selected, -1) << "the selection is cleared after the treatment";
}

TEST_F(Medibay, ClicksCloneADeadPilot)
{
    // Already running, so the clone starts without the switching-on step.
    assets.values[CLONING_MODULE] = 10;
    slot(9)->Kill();
    click(100, row_y(0));
    // The refused click must also keep the selection, or the CLONE click after it would have no
    // patient. The unchanged MEDIPAK count at the end shows that nothing was treated.
    click(BUTTON_X, button_y(MEDIBAY_TREAT));   // inactive for the dead: nothing
    click(BUTTON_X, button_y(MEDIBAY_CLONE));
    EXPECT_EQ(medibay_page(), SCREEN_FLIGHT);
    EXPECT_EQ(slot(9)->flags, CREW_DEAD | CREW_CLONING);
    EXPECT_EQ(slot(9)->GetAssignment(), CREW_MEDIBAY);
    EXPECT_EQ(assets.items[MEDIPAK], 3);
}

TEST_F(Medibay, TwentyOnePatientsTakeTwoPages)
{
    // Slots 77 to 97 make 21 patients, one more than a page holds.
    for (int n = 77; n < 98; ++n) admit(n);
    ASSERT_EQ(patients().size(), 21u);
    // Page 0 has its down arrow (x 29, y 120): one click shows page 1.
    click(35, 125);
    EXPECT_EQ(medibay_page(), SCREEN_FLIGHT);
    EXPECT_EQ(medibay_page_number, 1);
    int rows = 0;
    for (int r = 0; r < 20; ++r) rows += texts_at(50, 100 + 16 * r);
    EXPECT_EQ(rows, 21) << "20 rows, then one";
    // The top row was drawn once on each page; the second row only on page 0, since page 1 holds a
    // single patient.
    EXPECT_EQ(texts_at(50, 100), 2);
    EXPECT_EQ(texts_at(50, 116), 1);
}

}  // namespace
