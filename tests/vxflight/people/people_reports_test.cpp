// Pilot and crew reports: who speaks for a craft slot, the report text's
// number and variants, the message key and the voice name.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "host/win/crand.h"
#include "player_assets/crewmember.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/hud/hud_fixture.h"
#include "vxflight/people/people.h"
#include "vxflight/people/people_msg.h"

namespace {

class CrewReports : public hudtest::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        people_init();
        no_crew();
        for (int s = 0; s < CRAFT_SLOT_COUNT; ++s) {
            craft_slots[s].launch_state = LAUNCH_ABOARD;
            craft_slots[s].crew_index = -1;
        }
        crt_rand_hold(0);
    }
    void TearDown() override
    {
        crt_rand_release();
        for (int s = 0; s < CRAFT_SLOT_COUNT; ++s) {
            craft_slots[s].launch_state = LAUNCH_ABOARD;
            craft_slots[s].crew_index = 0;
        }
        people_clear();
        HudFixture::TearDown();
    }
    void flying(int slot) { craft_slots[slot].launch_state = LAUNCH_IN_WORLD; }
    // What the last call queued, "text | voice" (the texts are their message
    // keys: no language file is loaded), or "" when it queued nothing.
    std::string heard(int before) const
    {
        if (people_said_count() == before) return "";
        return std::string(people_last_text()) + " | " + people_last_voice();
    }
};

} // namespace

TEST_F(CrewReports, APilotAboardAFlyingFighterReportsInItsOwnVoice)
{
    flying(1);
    crew(9, CREW_AT_FIGHTER_1, CREW_PILOT_FC1);
    struct Case {
        const char* text;
        const char* heard;
    } cases[] = {
        {"12,2", "PILOT_MSG12A | VXV12ASC.WAV"},
        {"25,1", "PILOT_MSG25A | VXV25ASC.WAV"},
        {"12", ""},    // no comma: no variants
        {"12,0", ""},  // no variants
        {"0,2", ""},   // no number
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        const int before = people_said_count();
        EXPECT_EQ(pilot_say(1, c.text), 1) << (c.text ? c.text : "null");
        EXPECT_EQ(heard(before), c.heard) << (c.text ? c.text : "null");
    }

    // The second variant's text and voice.
    crt_rand_hold(1);
    const int before = people_said_count();
    pilot_say(1, "12,2");
    EXPECT_EQ(heard(before), "PILOT_MSG12B | VXV12BSC.WAV");
}

TEST_F(CrewReports, OnlyFighterSlotsWithTheirPilotFlyingAreServed)
{
    crew(9, CREW_AT_FIGHTER_1, CREW_PILOT_FC1);
    int before = people_said_count();
    EXPECT_EQ(pilot_say(1, "12,2"), 1) << "a fighter slot is served even when nothing is said";
    EXPECT_EQ(heard(before), "") << "the fighter is not flying";
    for (int slot : {0, 17, 33, 49, -1}) {
        flying(slot < 0 ? 0 : slot);
        EXPECT_EQ(pilot_say(slot, "12,2"), 0) << slot;
    }
    // The pilot is out of the fighter's location: nobody aboard speaks.
    flying(1);
    crew(9, CREW_AT_FIGHTER_1 + 1, CREW_PILOT_FC1);
    before = people_said_count();
    EXPECT_EQ(pilot_say(1, "12,2"), 1);
    EXPECT_EQ(heard(before), "");
}

TEST_F(CrewReports, GaggedOrDeadPilotsLeaveTheCoPilotAndTheCommanderSpeaksAsTheComputer)
{
    flying(1);
    TestCrew* pilot = crew(9, CREW_AT_FIGHTER_1, CREW_PILOT_FC1);
    crew(10, CREW_AT_FIGHTER_1, CREW_COPILOT_FC1);

    // Both may speak: the draw picks one of them.
    int before = people_said_count();
    pilot_say(1, "14,1");
    EXPECT_EQ(heard(before), "PILOT_MSG14A | VXV14ASC.WAV") << "an even draw picks the pilot";
    crt_rand_hold(1);
    before = people_said_count();
    pilot_say(1, "14,1");
    EXPECT_EQ(heard(before), "PILOT_MSG14A | VXV14ANI.WAV") << "an odd draw the co-pilot";
    crt_rand_hold(0);

    // A gagged pilot: the co-pilot always reports; a dead one likewise.
    pilot->gag = 1;
    for (int draw : {0, 1}) {
        crt_rand_hold(draw);
        before = people_said_count();
        pilot_say(1, "14,1");
        EXPECT_EQ(heard(before).substr(heard(before).size() - 6), "NI.WAV") << draw;
    }
    pilot->gag = 0;
    pilot->health = 0;
    crt_rand_hold(0);
    before = people_said_count();
    pilot_say(1, "14,1");
    EXPECT_EQ(heard(before), "PILOT_MSG14A | VXV14ANI.WAV");

    // The commander flying alone: the text only, from the computer's voice.
    no_crew();
    crew(0, CREW_AT_FIGHTER_1, CREW_PILOT_FC1);
    before = people_said_count();
    pilot_say(1, "14,1");
    EXPECT_EQ(heard(before), "PILOT_MSG14A | ");
}

TEST_F(CrewReports, TheCrewSpeakerOfEachKindOfSlot)
{
    // Shuttle 0 (slot 17): the first member aboard who is in its location.
    crew(120, CREW_AT_SHUTTLE_1 + 1, CREW_SHUTTLE_POST_1);  // assigned, not aboard
    EXPECT_EQ(craft_slot_crew_speaker(17), -1);
    crew(125, CREW_AT_SHUTTLE_1, CREW_SHUTTLE_POST_1);
    EXPECT_EQ(craft_slot_crew_speaker(17), 125);
    // Other craft 2 (slot 35).
    crew(80, CREW_AT_OTHER_CRAFT_1 + 2, CREW_OTHER_CRAFT_POST_1 + 2);
    EXPECT_EQ(craft_slot_crew_speaker(35), 80);
    // A person slot names its object's crew index.
    EXPECT_EQ(craft_slot_crew_speaker(50), -1);
    craft_slots[50].crew_index = 90;
    EXPECT_EQ(craft_slot_crew_speaker(50), 90);
    // Fighters and the command craft have none.
    for (int slot : {0, 1, 16}) EXPECT_EQ(craft_slot_crew_speaker(slot), -1) << slot;
}

TEST_F(CrewReports, CrewReportsCarryTheSpeakersKindLetter)
{
    flying(17);
    struct Case {
        int slot;
        const char* voice;
    } cases[] = {
        {125, "VXV014AMG.WAV"},  // a guest
        {80, "VXV014AMM.WAV"},   // a marine
        {60, "VXV014AMP.WAV"},   // a medic
        {40, "VXV014AMF.WAV"},   // a flight engineer
        {20, "VXV014AMS.WAV"},   // a systems engineer
        {160, "VXV014AMC.WAV"},  // a prisoner
        {200, "VXV014AMI.WAV"},  // an intruder
        {3, "VXV014AM"},         // an officer: no kind letter, the queue adds ".WAV"
    };
    for (const Case& c : cases) {
        no_crew();
        crew(c.slot, CREW_AT_SHUTTLE_1, CREW_SHUTTLE_POST_1);
        const int before = people_said_count();
        marine_say(17, "14,1");
        ASSERT_EQ(people_said_count(), before + 1) << c.slot;
        EXPECT_STREQ(people_last_voice(), c.voice) << c.slot;
        EXPECT_STREQ(people_last_text(), "MARINE_MSG014A") << c.slot;
    }
    // Not flying, no speaker or no report: nothing.
    const int before = people_said_count();
    marine_say(17, "14,0");
    marine_say(18, "14,1");
    craft_slots[17].launch_state = LAUNCH_ABOARD;
    marine_say(17, "14,1");
    marine_say(-1, "14,1");
    EXPECT_EQ(people_said_count(), before);
}

TEST_F(CrewReports, AReportGoesToTheCrewWhereThePilotDeclinesTheSlot)
{
    flying(1);
    flying(17);
    crew(9, CREW_AT_FIGHTER_1, CREW_PILOT_FC1);
    crew(80, CREW_AT_SHUTTLE_1, CREW_SHUTTLE_POST_1);
    int before = people_said_count();
    EXPECT_EQ(craft_report(1, "14,1"), 1);
    EXPECT_STREQ(people_last_voice(), "VXV14ASC.WAV");
    EXPECT_EQ(people_said_count(), before + 1) << "a fighter's report is not said twice";
    before = people_said_count();
    EXPECT_EQ(craft_report(17, "14,1"), 0);
    EXPECT_STREQ(people_last_voice(), "VXV014AMM.WAV");
    EXPECT_EQ(people_said_count(), before + 1);
}

// The demo data: every report key the game says is "number,variants" with a
// text for each variant, and the two demo pilots have a voice for each.
TEST(CrewReportData, EveryReportHasItsVariantsTextsAndThePilotsVoices)
{
    std::string language, sounds;
    ASSERT_TRUE(testenv::read_file(testenv::source_dir() + "/content/root/LANGUAGE.LNG", language));
    ASSERT_TRUE(testenv::read_file(testenv::source_dir() + "/content/src/sounds/sounds.txt", sounds));
    std::map<std::string, std::string> texts;
    std::istringstream lines(language);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == ' ' || line[0] == '\t' || line[0] == '#' || line[0] == '{') continue;
        const size_t blank = line.find(' ');
        if (blank != std::string::npos) texts.emplace(line.substr(0, blank), line.substr(blank + 1));
    }
    const char* reports[] = {"PILOT_KILL",         "PILOT_BAILOUT",        "PILOT_CRITICAL_SYSTEMS",
                             "PILOT_SEARCHING",    "PILOT_ONE_HOSTILE",    "PILOT_MULTIPLE_HOSTILES",
                             "PILOT_TARGET_JUMPING", "PILOT_JUMPING",      "PILOT_TARGET_BREAK",
                             "PILOT_TARGET_FLEE",  "PILOT_LOCK",           "PILOT_DETECT_INCOMING",
                             "PILOT_MISSILE_LAUNCH", "PILOT_MISSED",       "PILOT_SPACEBOUND",
                             "PILOT_PLANETFALL"};
    for (const char* key : reports) {
        ASSERT_TRUE(texts.count(key)) << key;
        const std::string& text = texts[key];
        const int number = std::atoi(text.c_str());
        const size_t comma = text.find(',');
        ASSERT_NE(comma, std::string::npos) << key;
        const int variants = std::atoi(text.c_str() + comma + 1);
        ASSERT_GT(number, 0) << key;
        ASSERT_GT(variants, 0) << key;
        for (int v = 0; v < variants; ++v) {
            char name[32];
            std::snprintf(name, sizeof name, "PILOT_MSG%02d%c", number, 'A' + v);
            EXPECT_TRUE(texts.count(name)) << key << ": " << name;
            for (const char* pilot : {"SC", "NI"}) {
                std::snprintf(name, sizeof name, "VXV%02d%c%s.WAV", number, 'A' + v, pilot);
                EXPECT_NE(sounds.find(std::string("\n") + name + " "), std::string::npos) << key << ": " << name;
            }
        }
    }
}
