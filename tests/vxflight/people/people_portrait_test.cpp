// The crew portrait panel: which values it shows as bars and where, its
// name line, the faces it picks, and the message box around it (the region
// transition pause and the hover flag).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/graphics/bitmap.h"
#include "platform/settings.h"
#include "player_assets/crew_officers.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/hud/hud_fixture.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/people.h"
#include "vxflight/people/people_msg.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"

namespace {

class Portrait : public hudtest::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        saved_screen = active_screen;
        active_screen = SCREEN_FLIGHT;
    }
    void TearDown() override
    {
        camera_sequence_state = 0;
        active_screen = saved_screen;
        HudFixture::TearDown();
    }
    // The labels of the bars, bottom first, as the recorder saw them.
    std::vector<std::string> labels(int column) const
    {
        std::vector<const hudtest::TextRecorder::Text*> at;
        for (const auto& t : recorder.drawn)
            if (t.x == column && t.text.size() <= 2 && t.text != "2") at.push_back(&t);
        std::sort(at.begin(), at.end(), [](auto* a, auto* b) { return a->y > b->y; });
        std::vector<std::string> out;
        for (auto* t : at)
            if (out.empty() || out.back() != t->text) out.push_back(t->text);
        return out;
    }
    int16_t saved_screen = 0;
};

TEST_F(Portrait, APilotsPanelShowsItsRecordsBelowTheCommonValues)
{
    auto* pilot = dynamic_cast<CrewPilot*>(papi->crew[9]);
    ASSERT_NE(pilot, nullptr) << "the demo ship's first pilot";
    pilot->kills = 120;
    pilot->missions = 3;
    pilot->fatigue = 25;
    people_draw_portrait(9, 1, 0, 0, 0, 32, 8, -1, 15);
    // The label column 60 units right of the face; bars from y + 98 up.
    EXPECT_EQ(labels(60), (std::vector<std::string>{"CK", "CM", "BA", "DF", "AI", "FF", "LF", "HF"}));
    const auto* ck = recorder.find("CK");
    ASSERT_NE(ck, nullptr);
    EXPECT_EQ(ck->y, 98 - 8);
    EXPECT_EQ(recorder.find("HF")->y, 98 - 8 * 8);
    EXPECT_NE(recorder.find("120"), nullptr) << "the kill count beside its bar";
    EXPECT_NE(recorder.find("25"), nullptr) << "the fatigue";
    // Flag 2: the crew slot's name at y + 99, one unit right of the cell.
    char name[96];
    crew_slot_name(name, sizeof name, 9);
    const auto* line = recorder.find(name);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->x, 1);
    EXPECT_EQ(line->y, 99);
}

TEST_F(Portrait, ThePlayerOnFootShowsAirLeftAndNoNameWithoutFlagTwo)
{
    craft_slot& foot = craft_slots[SLOT_ON_FOOT];
    foot.def = &defs[DEF_PERSON];
    foot.air_supply = 90 * 1000;
    player_object = &foot;
    people_draw_portrait(0, 1, 0, 460, 377, 64, 12, 0, 14);
    EXPECT_EQ(labels(460 + 60), (std::vector<std::string>{"FF", "LF", "HF", "O"}));
    EXPECT_NE(recorder.find("01:30"), nullptr) << "minutes and seconds of air";
    EXPECT_NE(recorder.find("2"), nullptr) << "the lowered 2 of O2";
    EXPECT_EQ(recorder.find("Ada Rook"), nullptr);
    // Bars 12 units high from y + 98 up; the label font grows past 11.
    EXPECT_EQ(recorder.find("FF")->y, 377 + 98 - 12);
    // The second cell of a row starts a whole cell (width + 98) further.
    recorder.drawn.clear();
    people_draw_portrait(0, 1, 1, 0, 0, 64, 12, 8 | 2, 14);
    EXPECT_EQ(labels(162 + 60), (std::vector<std::string>{"EP", "FF", "LF", "HF", "O"}));
    const std::string rank_and_name = std::string(info_player_rank_name()) + " Ada Rook";
    const auto* line = recorder.find(rank_and_name);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->x, 162 + 1);
}

TEST_F(Portrait, NothingForAVacantSlotOrWhenNotShown)
{
    people_draw_portrait(9, 0, 0, 0, 0, 32, 8, -1, 15);
    EXPECT_TRUE(recorder.drawn.empty()) << "shown 0";
    CrewMember* vacant = nullptr;
    for (int slot = 17; slot < 237 && !vacant; ++slot)
        if (papi->crew[slot] && !papi->crew[slot]->IsFilled()) {
            vacant = papi->crew[slot];
            people_draw_portrait(slot, 1, 0, 0, 0, 32, 8, -1, 15);
        }
    ASSERT_NE(vacant, nullptr) << "the demo ship leaves some slot vacant";
    EXPECT_TRUE(recorder.drawn.empty());
}

TEST_F(Portrait, FacesByCrewSlot)
{
    SettingsFile& settings = game_settings();
    char* const own = settings.portrait_name;
    settings.portrait_name = nullptr;
    papi->sex = 1;
    EXPECT_STREQ(people_portrait_name(0), "FCMDR.BMP");
    papi->sex = 0;
    EXPECT_STREQ(people_portrait_name(0), "MCMDR.BMP");
    char picture[] = "player_img.tga";
    settings.portrait_name = picture;
    EXPECT_STREQ(people_portrait_name(0), "player_img.tga") << "the player's own picture first";
    settings.portrait_name = own;
    EXPECT_STREQ(people_portrait_name(1), "OFFICER_CE.BMP");
    EXPECT_STREQ(people_portrait_name(8), "OFFICER_TO.BMP");
    EXPECT_STREQ(people_portrait_name(9), "PILOT_SCORPION.BMP");
    EXPECT_STREQ(people_portrait_name(17), "SENGINEER.BMP");
    for (int slot : {117, 157, 197, 236, 237, -1}) EXPECT_EQ(people_portrait_name(slot), nullptr) << slot;
}

TEST_F(Portrait, AMessagesFaceKeepsTheCrewPagePortraitAwayForFourSeconds)
{
    // The face of a crew message sets the timer each time it is drawn; a
    // face that is not drawn (no picture, the target panel's time, a crew
    // portrait panel already this frame) leaves it.
    BitmapNode* picture = bitmap_new(4, 4, "face", 0, 0);
    D3DDisplayDevice* renderer = g_renderer;
    g_renderer = nullptr;   // nothing to draw on: only the bookkeeping
    const struct {
        const char* what;
        bool picture, panel_first;
        int32_t target_info;
        int32_t timer;
    } cases[] = {{"drawn", true, false, 0, 4000},
                 {"no picture", false, false, 0, 0},
                 {"target panel", true, false, 500, 0},
                 {"after a portrait panel", true, true, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        people_draw_messages(0, 639, 0, 12);   // a new frame
        crew_portrait_timer = 0;
        hud_target_info_timer = c.target_info;
        if (c.panel_first) people_portrait_drawn();
        people_draw_face(c.picture ? picture : nullptr, 0);
        EXPECT_EQ(crew_portrait_timer, c.timer);
    }
    people_draw_messages(0, 639, 0, 12);
    g_renderer = renderer;
    hud_target_info_timer = 0;
    crew_portrait_timer = 0;
    bitmap_free(picture);
}

TEST_F(Portrait, TheQueueWaitsWhileTheCraftPassesBetweenRegions)
{
    craft_slots[SLOT_COMMAND_CRAFT].reactor_running = 1;
    const char* voices[2] = {nullptr, nullptr};
    ASSERT_EQ(people_say(0, "WAITING NOTE", voices, 500, 15, 0), 0);
    CrewMessage* m = people_shown_message();
    ASSERT_NE(m, nullptr);
    struct Case {
        int sequence;
        bool moves;
    };
    for (const Case c : {Case{1, false}, Case{3, false}, Case{5, false}, Case{6, true}, Case{0, true}}) {
        SCOPED_TRACE(c.sequence);
        camera_sequence_state = c.sequence;
        const int before = m->state;
        people_message_box_hover = 1;
        people_frame_begin();
        people_draw_messages(0, 639, 0, 12);
        EXPECT_EQ(m->state != before, c.moves);
        EXPECT_EQ(people_message_box_hover, c.moves ? 0 : 1) << "the hover flag is cleared by a drawn frame";
    }
}

// The demo data holds a face for the computer, the commander of either sex,
// every officer, the two demo pilots, each marine kind and the other posts.
TEST(PortraitData, TheDemoCrewHasItsFaces)
{
    const std::string archive = testenv::data_dir() + "/res/reslib3/";
    std::vector<std::string> names = {"MOTHER.BMP", "MCMDR.BMP", "FCMDR.BMP"};
    for (int slot = 1; slot <= 10; ++slot) names.push_back(crew_portrait_name(slot));
    for (const char* kind : {"INFANTRY", "EFORCE", "SFORCE", "AFORCE", "RFORCE", "ECORPS", "MCORPS"})
        names.push_back(std::string("MARINE_") + kind + ".BMP");
    for (const char* post : {"SENGINEER.BMP", "FENGINEER.BMP", "MEDIC.BMP"}) names.push_back(post);
    for (const std::string& name : names) {
        std::string bytes;
        ASSERT_TRUE(testenv::read_file(archive + name, bytes)) << name;
        EXPECT_EQ(bytes.compare(0, 2, "BM"), 0) << name;
    }
}

}  // namespace
