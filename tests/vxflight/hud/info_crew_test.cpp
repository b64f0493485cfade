// Crew slots: names, models, portraits and person codes by slot number, and
// the tally of the crew aboard each carried craft.
#include "tests/vxflight/hud/hud_fixture.h"

namespace {

using hudtest::HudFixture;

// A test here starts with no crew and with ready craft, places the members it needs with crew(),
// and then asks about them by slot or by craft. The manned and aboard queries depend on
// info_tally_crew_aboard, so the tests run it after a change to the crew or to a craft's state and
// before they ask. The name, model, portrait and code tests need no tally, because they go by the
// slot number and the record of the member or player.
class InfoCrew : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        no_crew();
        // Groups count from 1 and the craft within a group from 0. A craft whose record is not
        // ready can read as unmanned, so they start ready and a test spoils just those it studies.
        for (int group = 1; group <= 3; ++group)
            for (int i = 0; i < 16; ++i) papi_craft_state(group, i) = PAPI_CRAFT_READY;
    }
};

TEST_F(InfoCrew, RangeTestsCoverTheirSlotsOnly)
{
    // The ranges adjoin from 0 to 236, so the last slot of one row plus 1 is the first of the
    // next: 8 is an officer and 9 a pilot. Moving a boundary means changing two rows.
    const struct {
        bool (*test)(int);
        int first, last;
    } ranges[] = {
        {crew_slot_is_officer, 0, 8},     {crew_slot_is_pilot, 9, 16},   {crew_slot_is_system_engineer, 17, 36},
        {crew_slot_is_flight_engineer, 37, 56}, {crew_slot_is_medic, 57, 76}, {crew_slot_is_marine, 77, 116},
        {crew_slot_is_guest, 117, 156},   {crew_slot_is_prisoner, 157, 196}, {crew_slot_is_intruder, 197, 236},
    };
    for (const auto& r : ranges) {
        // For the officers this asks about slot -1, as the check after the last slot asks about
        // 237 for the intruders, so numbers outside the crew must be refused too.
        EXPECT_FALSE(r.test(r.first - 1)) << r.first;
        EXPECT_TRUE(r.test(r.first));
        EXPECT_TRUE(r.test(r.last));
        EXPECT_FALSE(r.test(r.last + 1)) << r.last;
    }
}

TEST_F(InfoCrew, TallyCountsMembersWhosePlaceAndPostAgree)
{
    struct Case {
        const char* what;
        int slot;
        int16_t location, assignment;
        int craft;      // 1-48 that counts, 0 none
    };
    // Craft are numbered through the groups: fighters from 1, shuttles from 17, other craft from
    // 33. In the rows that count, the location is the craft number plus 58, so 60 is craft 2 and
    // 77 is craft 19. The assignment has an offset for each group: 746 - 744 = 2, 844 - 825 = 19,
    // 883 - 850 = 33.
    const Case cases[] = {
        {"flight engineer aboard shuttle 3", 40, 77, 844, 19},
        {"pilot in fighter 2", 10, 60, 746, 2},
        {"the player in fighter 5", 0, 63, 749, 5},
        {"marine in fighter 2", 80, 60, 746, 0},
        {"marine aboard other craft 1", 80, 91, 883, 33},
        {"place and post disagree", 40, 77, 845, 0},
        {"on station aboard the ship", 12, 3, 744, 0},
    };
    for (const Case& c : cases) {
        // Without this the flight engineer of the first row would still count in craft 19 during
        // the second.
        no_crew();
        crew(c.slot, c.location, c.assignment);
        info_tally_crew_aboard();
        // Asking about all 48 craft also catches a member credited to the wrong one.
        for (int craft = 1; craft <= 48; ++craft)
            EXPECT_EQ(info_crew_aboard(craft), craft == c.craft ? 1 : 0) << c.what << ", craft " << craft;
    }
    no_crew();
    // Place and post agree on fighter 2, as in the table, so the health of 0 in the last argument
    // is what decides.
    crew(10, 60, 746, 0, 0);
    info_tally_crew_aboard();
    EXPECT_EQ(info_crew_aboard(2), 0) << "no health, not aboard";
}

TEST_F(InfoCrew, IntruderAndRecordStateEmptyACraft)
{
    crew(40, 77, 844);
    crew(41, 77, 844);
    // The intruder counts by location alone: its assignment of 0 would fail the agreement asked of
    // a crew member. Shuttle index 2 is craft 17 + 2 = 19.
    crew(200, 77, 0);
    info_tally_crew_aboard();
    EXPECT_FALSE(info_shuttle_manned(2)) << "one live intruder takes the shuttle";
    crew(200, 77, 0, 0, 0);
    info_tally_crew_aboard();
    EXPECT_TRUE(info_shuttle_manned(2)) << "a dead intruder does not";
    EXPECT_EQ(info_crew_aboard(19), 2);

    crew(11, 61, 747);      // fighter 3
    crew(12, 67, 753);      // fighter 9
    // The index counts from 0, so 2 is fighter 3 and 8 is fighter 9. Both get the same state,
    // which leaves their position as the difference.
    papi_craft_state(1, 2) = 5;
    papi_craft_state(1, 8) = 5;
    info_tally_crew_aboard();
    EXPECT_FALSE(info_fighter_manned(2)) << "fighter 3's record is not ready";
    EXPECT_TRUE(info_fighter_manned(8)) << "fighter 9 is past the first four";
    // This form counts from 1, so 9 is the fighter asked for as 8 above. The 0 here and the 16 in
    // the 0-based form fall outside the group and read as unmanned.
    EXPECT_TRUE(info_fighter_manned_1(9));
    EXPECT_FALSE(info_fighter_manned_1(0));
    EXPECT_FALSE(info_fighter_manned(16));
    crew(90, 93, 885);      // other craft 3
    info_tally_crew_aboard();
    EXPECT_TRUE(info_other_craft_manned(2));
}

TEST_F(InfoCrew, DemoCrewMansTheFirstFighter)
{
    papi_new_game(papi, 33);
    info_tally_crew_aboard();
    EXPECT_TRUE(info_fighter_manned(0));
    EXPECT_FALSE(info_fighter_manned(1));
    EXPECT_STREQ(crew_member(9)->Name(), "SCORPION");
    EXPECT_STREQ(crew_member(10)->Name(), "NIGHTWING");
    EXPECT_EQ(crew_member(4)->GetAssignment(), CREW_ON_STATION);
    EXPECT_FALSE(crew_member(12)->IsFilled()) << "two pilots; the other posts stand vacant";
    EXPECT_TRUE(crew_member(17)->IsFilled()) << "the class's four system engineers";
    // The four engineers take slots 17 to 20, so 21 is the first vacant one.
    EXPECT_FALSE(crew_member(21)->IsFilled());
    EXPECT_EQ(papi_compartment_integrity(papi, 64), 100);
}

TEST_F(InfoCrew, SlotNames)
{
    crew(123, 12, 744)->name = "Envoy Tarsk";
    crew(3, 3, 744)->name = "Tamsin Reeve";
    char name[64];
    // Numbered names count from 1 within their range: 160 - 157 + 1 = 4 and 236 - 197 + 1 = 40.
    // They need no member in the slot, while the vacant pilot slot 14 gives an empty string.
    const struct {
        int slot;
        const char* text;
    } cases[] = {
        {0, "Ada Rook"},           {3, "Tamsin Reeve"},        {123, "Envoy Tarsk"}, {160, "INFO_PRISONER #4"},
        {17, "INFO_SE #1"},        {36, "INFO_SE #20"},        {57, "INFO_MEDIC #1"}, {116, "INFO_MARINE #40"},
        {236, "INFO_INTRUDER #40"}, {-1, ""},                  {237, ""},           {14, ""},
    };
    for (const auto& c : cases) EXPECT_STREQ(crew_slot_name(name, sizeof name, c.slot), c.text) << c.slot;
    char small[8];
    // Seven characters and the terminator fill the eight bytes.
    EXPECT_STREQ(crew_slot_name(small, sizeof small, 160), "INFO_PR") << "cut to the buffer";
}

TEST_F(InfoCrew, ModelsPortraitsAndCodes)
{
    // The marines differ in the fourth argument alone, and it picks their model, portrait and
    // code: 4 gives the AFORCE set, 9 INFANTRY and 3 SFORCE.
    crew(90, 3, 744, 4);
    crew(91, 3, 744, 9);
    crew(92, 3, 744, 3);
    papi->self_model = "PLAYER.3D";
    const struct {
        int slot;
        const char* model;
        const char* portrait;
        int code;
    } cases[] = {
        {0, "PLAYER.3D", "MOTHER.BMP", 0x1007},
        {2, "OFFICER_FO.3D", "OFFICER_FLO.BMP", 0x1007},
        {9, "PILOT_SCORPION.3D", "PILOT_SCORPION.BMP", 0x1008},
        {20, "CREW_SENGINEER.3D", "SENGINEER.BMP", 0x1010},
        {40, "CREW_FENGINEER.3D", "FENGINEER.BMP", 0x1011},
        {60, "CREW_MEDIC.3D", "MEDIC.BMP", 0x1015},
        {90, "MARINE_AFORCE.3D", "MARINE_AFORCE.BMP", 0x100C},
        {91, "MARINE_INFANTRY.3D", "MARINE_INFANTRY.BMP", 0x100A},
        {92, "MARINE_SFORCE.3D", "MARINE_SFORCE.BMP", 0x100B},
        {130, "OFFICER_GUEST.3D", "OFFICER_GUEST.BMP", 0x1012},
        {170, "OFFICER_GUEST.3D", "OFFICER_GUEST.BMP", 0x1013},
        {210, "OFFICER_GUEST.3D", "OFFICER_GUEST.BMP", 0x1014},
        {-2, "OFFICER_M.3D", nullptr, 0},
        {237, "OFFICER_M.3D", "OFFICER_GUEST.BMP", 0},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(crew_model_name(c.slot), c.model) << c.slot;
        // A null portrait in the table means the row does not check it, not that null is expected.
        if (c.portrait) {
            EXPECT_STREQ(crew_portrait_name(c.slot), c.portrait) << c.slot;
        }
        EXPECT_EQ(crew_person_code(c.slot), c.code) << c.slot;
    }
    EXPECT_TRUE(crew_slot_is_sforce_marine(92));
    EXPECT_FALSE(crew_slot_is_sforce_marine(90));
    // Negative numbers reach portraits that belong to no crew slot. They end at -33, and -34 gives
    // null.
    EXPECT_STREQ(crew_portrait_name(-20), "PILOT.BMP");
    EXPECT_STREQ(crew_portrait_name(-33), "OFFICER_F.BMP");
    EXPECT_EQ(crew_portrait_name(-34), nullptr);
    const struct {
        int career, code;
    } careers[] = {{0, 0x1007}, {1, 0x1008}, {2, 0x1008}, {3, 0x100A}, {4, 0x1009}, {9, 0x100B}, {12, 0x1007}};
    // The player's code follows the career, not the slot. Careers 1 and 2 share a code, and 12
    // falls back to the code of career 0.
    for (const auto& c : careers) {
        papi->career = int16_t(c.career);
        EXPECT_EQ(crew_person_code(0), c.code) << c.career;
    }
}

TEST_F(InfoCrew, PortraitLookupAndPostNames)
{
    const struct {
        const char* portrait;
        int slot;
    } cases[] = {
        {"fcmdr.bmp", 0},       {"PLAYER_IMG07.BMP", 0}, {nullptr, 0},         {"officer_ce.bmp", 1},
        {"OFFICER_TO.BMP", 8},  {"pilot_starfire.bmp", 16}, {"MEDIC.BMP", -30}, {"OFFICER_F.BMP", -33},
        {"UNKNOWN.BMP", 0},
    };
    // The lookup ignores case. A result of 0 is ambiguous: it stands for the player's portraits, a
    // null name and an unknown file alike.
    for (const auto& c : cases) EXPECT_EQ(crew_portrait_index(c.portrait), c.slot) << (c.portrait ? c.portrait : "");
    info_officer_post_names_load();
    EXPECT_STREQ(crew_post_name(0), "Ada Rook");
    EXPECT_STREQ(crew_post_name(5), "INFO_COMBAT");
    EXPECT_STREQ(crew_post_name(9), "Scorpion");
    EXPECT_STREQ(crew_post_name(-21), "MI Marine");
    // Post numbers are not plain crew slots: slot 50 is a flight engineer's, but post 50 names the
    // external speaker, with a stock text while none is set.
    EXPECT_STREQ(crew_post_name(50), "INFO_EXTERNAL");
    crew_external_speaker = "Harbour Master";
    EXPECT_STREQ(crew_post_name(50), "Harbour Master");
    // The speaker is a global that outlives the test, so it is emptied again.
    crew_external_speaker.clear();
    EXPECT_STREQ(pilot_code(5), "RG");
    EXPECT_STREQ(pilot_code(8), "");
}

}  // namespace
