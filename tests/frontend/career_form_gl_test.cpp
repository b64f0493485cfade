// The career form on the OpenGL device with the demo data: it opens on the
// demo's defaults with the commander's picture in its panel, the sex changes
// the picture, the asset panel shows the type's picture and loadout, and a
// name and OK leave it; each checked in the pixels read back.
#include <algorithm>
#include <deque>
#include <vector>

#include "frontend/career_form.h"
#include "frontend/entity.h"
#include "frontend/profile.h"
#include "frontend/profile_slots.h"
#include "player_assets/assetclass.h"
#include "player_assets/gamedata.h"
#include "player_assets/itemmgr.h"
#include "tests/frontend/career_fixture.h"
#include "tests/frontend/frontend_gl_fixture.h"

using namespace gpu;
using fetest::FrontendGl;

namespace {

// One step for each reading of the pointer; a step may first read the
// screen back as the last pass presented it, and type characters.
struct Step {
    fetest::MouseState mouse;
    bool capture = false;
    const char* chars = "";
};

class CareerFormGl : public FrontendGl {
protected:
    inline static CareerFormGl* self = nullptr;

    void SetUp() override
    {
        FrontendGl::SetUp();
        self = this;
        ASSERT_EQ(load_game_data(), 0);
        ASSERT_EQ(asset_class_table.load_assets_ini("assets.ini"), 0);
        profile_slot_pictures_load();
        career_choices_reset();
        fe_host.flush_chars = [] {};
        fe_host.pump = [] { self->next_step(); };
        input.keys = {'A'};
        // The value column and the font the choosers measure with.
        select_screen_font(&profile_screen_font);
        value_width = renderer->GetTextWidth("ENGINEERING FORCE MARINE", -1);
        // The arrow buttons follow the value cells, left of the panel at 300.
        arrow_left = std::min(130 + value_width + 10, 300 - 2 - 16);
        item_height = renderer->GetTextHeight("MALE", -1) + 2;
    }
    void TearDown() override
    {
        fetest::free_career_tables();
        self = nullptr;
        FrontendGl::TearDown();
    }
    void next_step()
    {
        if (steps.empty()) return;
        const Step s = steps.front();
        steps.pop_front();
        if (s.capture) {
            frames.emplace_back();
            read_back(frames.back());
        }
        input.mouse = s.mouse;
        for (const char* c = s.chars; *c; ++c) input.chars.push_back(uint32_t(*c));
    }
    // The arrow button of a field, and item r of the list box it opens.
    fetest::MouseState arrow(int field, int buttons) const
    {
        const int row = field <= CAREER_FIELD_BASE ? field + 1 : field + 2;
        return {arrow_left + 5, 85 + 15 * row + 5, buttons};
    }
    fetest::MouseState list_item(int field, int r, int buttons) const
    {
        const int row = field <= CAREER_FIELD_BASE ? field + 1 : field + 2;
        const int top = 85 + 15 * row;
        return {arrow_left + 10, top + 2 * corner_pictures[0].height + item_height * r + item_height / 2,
                buttons};
    }
    static Color at(const std::vector<Color>& p, int x, int y) { return FrontendGl::at(p, x, y); }
    // Whether any pixel of the rectangle differs from the colour.
    static bool drawn_over(const std::vector<Color>& p, int left, int top, int right, int bottom, Color colour)
    {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (at(p, x, y) != colour) return true;
        return false;
    }

    std::deque<Step> steps;
    std::vector<std::vector<Color>> frames;
    int value_width = 0, item_height = 0, arrow_left = 0;

    static constexpr fetest::MouseState AWAY{5, 5, 0}, OK{400, 390, 1}, CANCEL{480, 390, 1},
        ASSET_PANEL{250, 390, 1};
    static constexpr Color FRAME = 0xFFD88A01u, BLACK = 0xFF000000u;
    static constexpr Color MALE_COMMANDER = 0xFF182848u, FEMALE_COMMANDER = 0xFF402818u, FIGHTER = 0xFF283010u;
};

TEST_F(CareerFormGl, TheFormOpensOnTheDemoDefaultsAndLeavesWithAName)
{
    steps = {{AWAY}, {AWAY}, {ASSET_PANEL, true}, {AWAY}, {AWAY, true, "KIRK"}, {AWAY}, {AWAY}, {AWAY}, {OK}};
    EXPECT_EQ(career_select_screen(), 1);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(steps.empty());
    EXPECT_STREQ(career_player_name, "KIRK");

    // The choices the form opened with stay after it.
    EXPECT_STREQ(career_choice_text(CAREER_FIELD_SEX), "MALE");
    EXPECT_STREQ(career_choice_text(CAREER_FIELD_RACE), "TERRAN");
    EXPECT_STREQ(career_choice_text(CAREER_FIELD_CASTE), "MILITARY");
    EXPECT_STREQ(career_choice_text(CAREER_FIELD_CAREER), "COMMANDER");
    EXPECT_EQ(career_index_of(), CAREER_COMMANDER);
    EXPECT_STREQ(launch_region_label(career_choice_text(CAREER_FIELD_REGION)), "EARTH (S)");
    EXPECT_STREQ(launch_base_label(career_choice_text(CAREER_FIELD_BASE)), "FLEETCOMHQ [MIX/mil]");
    EXPECT_STREQ(launch_base_mzone(), "EARTHZ");
    EXPECT_EQ(career_choices[CAREER_FIELD_ASSET_CLASS], 1);
    EXPECT_STREQ(career_choice_text(CAREER_FIELD_ASSET_CLASS), "interceptor fighter");
    EXPECT_EQ(career_choices[CAREER_FIELD_ASSET_TYPE], 2);
    EXPECT_STREQ(career_choice_text(CAREER_FIELD_ASSET_TYPE), "DEMO LANCER");

    // The form: black inside its orange outline, the male Terran
    // commander's picture at (300, 70).
    const std::vector<Color>& open = frames[0];
    EXPECT_EQ(at(open, 20, 300), FRAME);
    EXPECT_EQ(at(open, 100, 70), FRAME);
    EXPECT_EQ(at(open, 25, 415), BLACK);
    EXPECT_EQ(at(open, 300, 70), FRAME);
    EXPECT_EQ(at(open, 450, 250), MALE_COMMANDER);
    EXPECT_EQ(at(open, 618, 383), MALE_COMMANDER);
    // The values were written into their black cells, which end before the
    // arrow buttons; the buttons stand left of the panel, in sight.
    EXPECT_TRUE(drawn_over(open, 130, 175, arrow_left - 2, 185, BLACK)) << "the launch base";
    EXPECT_FALSE(drawn_over(open, arrow_left - 1, 175, arrow_left - 1, 185, BLACK)) << "no value under the arrow";
    for (int field = 0; field < CAREER_FIELDS; ++field) {
        const int row = field <= CAREER_FIELD_BASE ? field + 1 : field + 2;
        EXPECT_EQ(at(open, arrow_left, 85 + 15 * row), FRAME) << "the arrow button of field " << field;
    }
    // The labels stay inside the dialog's frame (right-aligned at 120, or
    // from its inner edge when wider): the frame line at x 20 is whole and
    // black follows it.
    for (int y = 85; y < 85 + 15 * 13; ++y) {
        EXPECT_EQ(at(open, 20, y), FRAME) << y;
        EXPECT_FALSE(drawn_over(open, 21, y, 22, y, BLACK)) << y;
    }
    // OK and cancel below the panel, whole: their frames and their faces.
    for (int left : {390, 470}) {
        EXPECT_EQ(at(open, left, 385), FRAME) << left;
        EXPECT_EQ(at(open, left + 59, 408), FRAME) << left;
        EXPECT_EQ(at(open, left + 3, 388), Color(0xFF1C3060u)) << left;
    }

    // The asset panel: the fighter's picture and its loadout lines,
    // right-aligned at 610 from 370 up.
    const std::vector<Color>& asset = frames[1];
    EXPECT_EQ(at(asset, 450, 250), FIGHTER);
    ASSERT_NE(item_display_name(275), nullptr);
    EXPECT_TRUE(drawn_over(asset, 450, 370, 609, 383, FIGHTER)) << "a loadout line";
    EXPECT_FALSE(drawn_over(asset, 450, 300, 609, 340, FIGHTER)) << "one kind: one line";
}

TEST_F(CareerFormGl, ChoosingFemaleChangesTheCareerPicture)
{
    steps = {{AWAY},
             {AWAY},
             {arrow(CAREER_FIELD_SEX, 1), true},
             // the list box: released, over FEMALE, pressed, released
             {list_item(CAREER_FIELD_SEX, 1, 0)},
             {list_item(CAREER_FIELD_SEX, 1, 0)},
             {list_item(CAREER_FIELD_SEX, 1, 1)},
             {AWAY},
             {AWAY},
             {AWAY, true},
             {CANCEL}};
    EXPECT_EQ(career_select_screen(), -1);
    EXPECT_TRUE(steps.empty());
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(at(frames[0], 450, 250), MALE_COMMANDER);
    EXPECT_EQ(at(frames[1], 450, 250), FEMALE_COMMANDER);
    EXPECT_STREQ(career_choice_text(CAREER_FIELD_SEX), "FEMALE");
    // The sex starts the cascade over: the first class and type.
    EXPECT_EQ(career_choices[CAREER_FIELD_ASSET_CLASS], 0);
    EXPECT_EQ(career_choices[CAREER_FIELD_ASSET_TYPE], 0);
}

}  // namespace
