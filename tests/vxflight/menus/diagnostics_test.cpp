// The tactical filter menu, the diagnostic menus and the jump-portal
// station wait: the filter's ticks and toggles, the twelve switch items and
// the named switches they reach, creating, rebuilding and re-siding objects
// on the demo world, taking over a craft slot, and the wait's two texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vxflight/dynamics/deploy_fixture.h"
#include "tests/vxflight/menus/menu_fixture.h"
#include "vxflight/ai/cargo.h"
#include "vxflight/dynamics/fpstation.h"
#include "vxflight/dynamics/regupdate.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/people/people.h"
#include "vxflight/world/class.h"

namespace {

using menutest::act_last;
using menutest::item_of;
using menutest::item_texts;
using menutest::last_menu;
using menutest::title_of;

// The checked marks of a menu's items in order.
std::vector<bool> ticks(const PopupMenu* m)
{
    std::vector<bool> out;
    for (int i = 0; m && i < m->used; ++i)
        if (m->entries[i].kind == MENU_ITEM) out.push_back(m->entries[i].checked != 0);
    return out;
}

class TacticalFilter : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        saved_classes = tactical_filter;
        saved_display = tacops_filter;
        tactical_filter = 0x7F7FFD;
        tacops_filter = 127;
    }
    void TearDown() override
    {
        tactical_filter = saved_classes;
        tacops_filter = saved_display;
        radar_contact_count = -1;
        MenuFixture::TearDown();
    }
    uint32_t saved_classes = 0;
    int32_t saved_display = 0;
};

TEST_F(TacticalFilter, TheStartFiltersTickEveryKindButTheHidingAndExtraDisplays)
{
    PopupMenu* m = menu_tacops_filter(nullptr, 0);
    ASSERT_NE(m, nullptr);
    const std::vector<std::string> items = item_texts(m);
    ASSERT_EQ(items.size(), 32u);
    EXPECT_EQ(items.back(), "DONE");
    const std::vector<bool> t = ticks(m);
    for (int item = 1; item <= 31; ++item) {
        const bool unticked = item == 21 || item == 22 || item == 27 || item == 29 || item == 30 || item == 31;
        EXPECT_EQ(t[item - 1], !unticked) << items[item - 1];
    }
    int separators = 0;
    for (int i = 0; i < m->used; ++i) separators += m->entries[i].kind == MENU_SEPARATOR;
    EXPECT_EQ(separators, 7) << "after the title and items 3, 5, 13, 20, 28 and 31";
}

TEST_F(TacticalFilter, EachToggleFlipsItsBitAndTickAndStaysOpen)
{
    const struct {
        int item;
        bool classes;
        uint32_t bit;
        bool resets_radar;
    } cases[] = {{1, true, 1u << 12, true},  {13, true, 1u << 0, true},   {20, true, 1u << 22, true},
                 {21, false, 1u << 0, true}, {24, false, 1u << 4, true},  {28, false, 1u << 2, true},
                 {31, false, 1u << 10, false}};
    for (const auto& c : cases) {
        PopupMenu* m = menu_tacops_filter(nullptr, 0);
        const uint32_t before = c.classes ? tactical_filter : uint32_t(tacops_filter);
        const bool ticked = ticks(m)[c.item - 1];
        radar_contact_count = 5;
        m->SelectItem(c.item);
        EXPECT_EQ(m->handler(m, c.item), m) << c.item;
        const uint32_t after = c.classes ? tactical_filter : uint32_t(tacops_filter);
        EXPECT_EQ(before ^ after, c.bit) << c.item;
        EXPECT_EQ(ticks(m)[c.item - 1], !ticked) << c.item;
        EXPECT_EQ(radar_contact_count == -1, c.resets_radar) << c.item;
        EXPECT_EQ(m->handler(m, 32), nullptr) << "Done closes";
    }
}

// --- the diagnostic menus on the demo world ---------------------------------------------------

class Diagnostics : public deploy_fixture::Deploy {
protected:
    void SetUp() override
    {
        deploy_fixture::Deploy::SetUp();
        if (HasFatalFailure()) return;
        menu_close_all();
        pause_count = 0;
        for (uint8_t& b : diag_switches) b = 0;
        diag_mode = 0;
        diag_created = nullptr;
        diag_class = nullptr;
        people_clear();
    }
    void TearDown() override
    {
        menu_close_all();
        pause_count = 0;
        for (uint8_t& b : diag_switches) b = 0;
        diag_region = nullptr;
        diag_source = nullptr;
        diag_created = nullptr;
        diag_class = nullptr;
        menu_pending_action = 0;
        people_clear();
        deploy_fixture::Deploy::TearDown();
    }
    // Create -> the class -> the first object of that class, beside the
    // source in the region; the object made.
    dynamic* create(const char* abstract_class, region* r, dynamic* source)
    {
        diag_region = r;
        diag_source = source;
        menu_diagnostic(nullptr, 0);
        act_last(3);
        const int k = item_of(last_menu(), abstract_class);
        EXPECT_GT(k, 0) << abstract_class;
        act_last(k);
        EXPECT_EQ(title_of(last_menu()), "SELECT OBJECT");
        act_last(1);
        return diag_created;
    }
};

TEST_F(Diagnostics, TheSwitchItemsReachTheNamedSwitchesBeamBeforeLaser)
{
    const struct {
        int item;
        const uint8_t* named;
    } cases[] = {
        {7, &collisions_disabled},
        {8, &object_tracking_off},
        {9, &missile_tracking_disabled},
        {10, &gun_tracking_off},
        {11, &turret_tracking_disabled},
        {12, &diag_disable_beam_rendering},
        {13, &diag_disable_laser_rendering},
        {14, &diag_disable_planet_rendering},
        {15, &diag_disable_dynamic_rendering},
        {16, &diag_disable_shield_anims},
        {17, &diag_disable_font_display},
        {18, &diag_disable_icon_display},
    };
    EXPECT_EQ(&diag_disable_beam_rendering, &diag_switches[DIAG_BEAM_RENDERING]);
    EXPECT_EQ(&diag_disable_laser_rendering, &diag_switches[DIAG_LASER_RENDERING]);
    EXPECT_EQ(&collisions_disabled, &diag_switches[0]) << "the collision pass reads the first byte";
    for (const auto& c : cases) {
        PopupMenu* m = menu_diagnostic(nullptr, 0);
        EXPECT_FALSE(ticks(m)[c.item - 1]) << c.item;
        EXPECT_EQ(m->handler(m, c.item), nullptr) << c.item;
        EXPECT_EQ(*c.named, 1) << c.item;
        int on = 0;
        for (uint8_t b : diag_switches) on += b;
        EXPECT_EQ(on, 1) << "only that switch" << c.item;
        m = menu_diagnostic(nullptr, 0);
        EXPECT_TRUE(ticks(m)[c.item - 1]) << c.item;
        m->handler(m, c.item);
        EXPECT_EQ(*c.named, 0) << c.item;
    }
    PopupMenu* m = menu_diagnostic(nullptr, 0);
    EXPECT_EQ(item_texts(m).size(), 19u);
    EXPECT_EQ(m->handler(m, 20), m) << "beyond the items: stays open";
}

TEST_F(Diagnostics, ACreatedObjectStandsHaltedBesideTheSourceThenRaceThenCaste)
{
    // As on the map: beside the followed object in the region shown.
    dynamic* source = &shuttle();
    object_header* after = source->next;
    dynamic* made = create("CRAFT", earth_, source);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->region_ptr, earth_);
    EXPECT_EQ(source->next, made) << "linked in after the source";
    EXPECT_EQ(made->next, after);
    vec3d d;
    vec3d_sub(&d, &made->position, &source->position);
    EXPECT_NEAR(vec3d_length(&d), double(source->radius) + double(made->radius), 1.0);
    EXPECT_EQ(made->speed, 0.0f) << "halted";
    EXPECT_NE(player_object ? player_object->target : nullptr, made) << "the source is not the player";
    EXPECT_EQ(title_of(last_menu()), "SET RACE");
    PopupMenu* race_menu = last_menu();
    EXPECT_EQ(act_last(3), race_menu) << "the caste follows, the chain stays open";
    EXPECT_EQ(made->race, 2);
    EXPECT_EQ(title_of(last_menu()), "SET CASTE");
    EXPECT_EQ(act_last(21), last_menu()) << "beyond the castes: stays open";
    EXPECT_EQ(act_last(20), nullptr);
    EXPECT_EQ(made->caste, 19) << "Hazard, the twentieth";
    EXPECT_EQ(menu_root, nullptr);
}

TEST_F(Diagnostics, ACreatedCargoPodAsksForItsCargo)
{
    dynamic* made = create("CARGO", earth_, &shuttle());
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->def, nullptr);
    EXPECT_EQ(made->def->kind, OBJKIND_CARGO);
    EXPECT_EQ(title_of(last_menu()), "SET CARGO");
    EXPECT_EQ(act_last(2), nullptr);
    cargo_scratch_clear();
    cargo_load_scratch(made);
    EXPECT_EQ(cargo_scratch[67], 450) << "plutonium";
}

TEST_F(Diagnostics, CreatedBesideTheControlledCraftBecomesItsTarget)
{
    player_object = &cc();
    dynamic* made = create("CRAFT", cc().region_ptr, &cc());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(cc().target, made);
    EXPECT_EQ(made->region_ptr, cc().region_ptr);
}

TEST_F(Diagnostics, ModifyTargetSetsItsCasteAndSelfSetsThePlayersRace)
{
    player_object = &cc();
    dynamic* t = &shuttle();
    cc().selected_target = t;
    menu_diagnostic(nullptr, 0);
    act_last(2);
    EXPECT_EQ(diag_mode, 1);
    act_last(2);
    EXPECT_EQ(title_of(last_menu()), "SET CASTE");
    EXPECT_EQ(act_last(20), nullptr);
    EXPECT_EQ(t->caste, 19);
    const int race = player_race;
    menu_diagnostic(nullptr, 0);
    act_last(1);
    act_last(1);
    EXPECT_EQ(act_last(5), nullptr);
    EXPECT_EQ(player_race, 4);
    EXPECT_EQ(cc().race, 4) << "the player's side takes it";
    player_race = race;
}

TEST_F(Diagnostics, SwitchToTakesOverOnlyAMannedSlotAndFpIsSlot66)
{
    player_object = &cc();
    craft_slots[SLOT_ON_FOOT].launch_state = LAUNCH_IN_WORLD;
    craft_slots[48].launch_state = 0;
    PopupMenu* m = menu_diag_switch_to(nullptr, 0);
    const std::vector<std::string> items = item_texts(m);
    ASSERT_EQ(items.size(), 50u);
    EXPECT_EQ(items[49], "FP");
    EXPECT_EQ(items[48], "OV16");
    EXPECT_EQ(m->handler(m, 49), nullptr) << "OV16 is not manned";
    EXPECT_EQ(player_object, &cc());
    m = menu_diag_switch_to(nullptr, 0);
    EXPECT_EQ(m->handler(m, 50), nullptr);
    EXPECT_EQ(player_object, &craft_slots[SLOT_ON_FOOT]);
    // FC1 while it is out.
    craft_slots[1].launch_state = LAUNCH_IN_WORLD;
    m = menu_diag_switch_to(nullptr, 0);
    m->handler(m, 2);
    EXPECT_EQ(player_object, &craft_slots[1]);
    craft_slots[1].launch_state = 0;
    craft_slots[SLOT_ON_FOOT].launch_state = 0;
}

TEST_F(Diagnostics, TheColourCheckShowsEachColourAndAnyItemCloses)
{
    PopupMenu* m = menu_diag_check_colours(nullptr, 0);
    ASSERT_NE(m, nullptr);
    const std::vector<std::string> items = item_texts(m);
    ASSERT_EQ(items.size(), 15u);
    EXPECT_EQ(items[0], "FRIENDLY");
    EXPECT_EQ(items[14], "BLACKHOLE/DEBRIS FIELD/HAZARD");
    int colours = 0;
    for (int i = 0; i < m->used; ++i)
        if (m->entries[i].kind == MENU_ITEM) colours += m->entries[i].colour != 0;
    EXPECT_GT(colours, 0) << "the colour prefix sets each row's colour";
    EXPECT_EQ(m->handler(m, 7), nullptr);
}

// --- the station wait -------------------------------------------------------------------------

TEST_F(Diagnostics, TheStationWaitSaysTheTimeElseOpensThePortalDestinations)
{
    craft_slot* me = &craft_slots[SLOT_ON_FOOT];
    player_object = me;
    const struct {
        int32_t wait;
        const char* said;
    } cases[] = {{59999, "FP_STATION_WAIT1"}, {60000, "FP_STATION_WAIT2 2"}, {125000, "FP_STATION_WAIT2 3"}};
    for (const auto& c : cases) {
        fp_station_wait_timer(me) = c.wait;
        const int said = people_said_count();
        EXPECT_EQ(menu_fp_station_wait(), nullptr) << c.wait;
        EXPECT_EQ(people_said_count(), said + 1) << c.wait;
        EXPECT_STREQ(people_last_text(), c.said) << c.wait;
        EXPECT_STREQ(people_last_voice(), "BEEP01.WAV");
        EXPECT_EQ(menu_root, nullptr);
    }
    fp_station_wait_timer(me) = 0;
    PopupMenu* m = menu_fp_station_wait();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m, menu_root) << "the destination menu is the root";
    EXPECT_EQ(m->handler, menu_djp_destination);
    EXPECT_EQ(menu_pending_action, PENDING_PORTAL);
}

}  // namespace
