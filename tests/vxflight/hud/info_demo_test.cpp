// The power and weapon queries on the demo world built in the test process:
// the launched command ship is whole, armed by its class's systems, runs its
// tactical, navigation and weapon consumers at level 5, carries the two demo
// missiles in its bay, and a launch on the weapon selection empties the bay
// slot and rebuilds the availability table.
#include <gtest/gtest.h>

#include <cstdio>

#include "player_assets/papi.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/world/demo_archive.h"
#include "vxflight/hud/info.h"
#include "vxflight/people/people.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/world/restart.h"

namespace {

// The tests restart the game in a demo world, then read or spend the missiles of the command ship.
// Bay slots, the ship's stock table and its target entries are three views that must stay in step:
// an entry's selector names a bay slot, and the stock entry of the same index holds that slot's
// count. A launch changes all three, so the launch tests check each of them afterwards.
class DemoShipWeapons : public demo_archive::World {
protected:
    DemoShipWeapons() : World("InfoDemo", false) {}
    void SetUp() override
    {
        World::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be
        // checked here before restart() uses the world.
        if (HasFatalFailure()) return;
        info_item_def_cache_reset();
        restart();
    }
    void TearDown() override
    {
        // The item cache maps items to definition indexes, which hold for one world, so it is
        // dropped before the world goes as well as before the restart.
        info_item_def_cache_reset();
        World::TearDown();
    }
};

TEST_F(DemoShipWeapons, TheLaunchedCommandShip)
{
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    ASSERT_EQ(player_object, &cc);
    EXPECT_EQ(info_craft_condition(&cc), 100);
    EXPECT_EQ(cc.condition, 100);
    // By the class's systems (13 with 24 and 25) and the weapon records.
    EXPECT_TRUE(info_has_guns(&cc));
    EXPECT_TRUE(info_has_missiles(&cc));
    EXPECT_TRUE(info_has_mines(&cc)) << "system 25 serves the mines as well as the missiles";
    for (int consumer : {4, 6, 7}) EXPECT_TRUE(info_power_available(&cc, consumer, 5)) << consumer;
    // No surplus is left, yet the consumers above still have power at level 5: their share is
    // already allotted.
    EXPECT_EQ(papi_power_surplus(papi), 0) << "the new game's allotments take the whole output";

    // The new game's missiles, five of each kind, and their definitions.
    const int analog = objdef_find_model("STS_ANALOG.3D"), vagrant = objdef_find_model("STS_VAGRANT.3D");
    ASSERT_GE(analog, 0);
    ASSERT_GE(vagrant, 0);
    const int loaded[4] = {269, 277, 275, 272};
    // Five slots share each item, so i / 5 picks it: slot 7 gives loaded[1], which is 277.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(info_bay_slot_item(i), loaded[i / 5]) << i;
    EXPECT_EQ(info_item_def_index(269), analog);
    EXPECT_EQ(info_item_def_index(277), vagrant);
    EXPECT_FALSE(info_bay_slot_is_special(0));
    EXPECT_FALSE(info_weapons_empty(&cc, 1, 0));
    EXPECT_FALSE(info_weapons_empty(&cc, 0, 1)) << "the launchers hold the mines";
    ASSERT_NE(cc.stock, nullptr) << "the launch built the availability table";
    // The table has one entry per bay slot, not per missile kind. That is why the counts are 1
    // rather than 5, and why the second kind starts at entry 5.
    EXPECT_EQ(cc.stock_count, 20);
    EXPECT_EQ(cc.stock[0].count, 1);
    EXPECT_EQ(cc.stock[0].def_index, analog);
    EXPECT_EQ(cc.stock[5].def_index, vagrant);
    EXPECT_EQ(cc.stock[19].count, 1);
}

TEST_F(DemoShipWeapons, ALaunchOnTheWeaponSelectionSpendsItsBaySlot)
{
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    ASSERT_EQ(player_object, &cc);
    ASSERT_NE(cc.target_entries, nullptr);
    dynamic* target = nullptr;
    // This takes the first dynamic object in the region other than the ship itself. The flag is
    // tested before the cast because the list links plain object headers.
    for (object_header* h = cc.region_ptr->objects; h && !target; h = h->next)
        if (h != &cc && (h->flags & OBJFLAG_DYNAMIC)) target = static_cast<dynamic*>(h);
    ASSERT_NE(target, nullptr);
    cc.selected_target = target;
    // Selector 0 points the first entry at bay slot 0. The item read back is that slot's 269, and
    // its kind, 4, is the value passed to the launch below.
    cc.target_entries[0].selector = 0;
    cc.target_entries[0].value = 2;
    EXPECT_EQ(info_selected_weapon_item(&cc, 0), 269);
    EXPECT_EQ(info_selected_weapon_kind(&cc, 0), 4);

    shot* missile = dynamic_launch_ordnance(&cc, 4);
    ASSERT_NE(missile, nullptr);
    EXPECT_EQ(missile->def_index, objdef_find_model("STS_ANALOG.3D"));
    // 9999 marks an empty bay slot. The slots after it do not shift down, so slot 1 still holds
    // its own missile.
    EXPECT_EQ(info_bay_slot_item(0), 9999) << "the bay slot is spent";
    EXPECT_EQ(info_bay_slot_item(1), 269);
    ASSERT_NE(cc.stock, nullptr);
    EXPECT_EQ(cc.stock[0].count, 0) << "the table was rebuilt";
    EXPECT_EQ(cc.stock[1].count, 1);
    EXPECT_EQ(cc.target_entries[0].selector, 1) << "the selection moves on to the next loaded slot";
    // The item is unchanged because slot 1 holds the same kind as slot 0. The selector is what
    // shows the move.
    EXPECT_EQ(info_selected_weapon_item(&cc, 0), 269);
    cc.selected_target = nullptr;
}

TEST_F(DemoShipWeapons, ADesignatedTargetTakesTheMissileOfItsSlot)
{
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    ASSERT_NE(cc.target_entries, nullptr);
    dynamic* target = nullptr;
    for (object_header* h = cc.region_ptr->objects; h && !target; h = h->next)
        if (h != &cc && (h->flags & OBJFLAG_DYNAMIC)) target = static_cast<dynamic*>(h);
    ASSERT_NE(target, nullptr);
    // The entry's index and its bay slot are separate numbers: entry 3 designates slot 1. As e is
    // a reference, the checks after firing read the live entry.
    target_entry& e = cc.target_entries[3];
    e.selector = 1;
    e.value = 2;
    e.object = target;
    EXPECT_TRUE(info_weapon_slot_assigned(1));
    // The weapons are armed before the fire call and disarmed at the end, since the craft slot is
    // global.
    cc.weapons_armed = 1;
    const int said = people_said_count();
    designated_target_fire();
    EXPECT_EQ(info_bay_slot_item(1), 9999) << "the missile of slot 1 was launched";
    // Slot 0 holds the same missile, so this shows that the designated slot was used and not the
    // first one with a match.
    EXPECT_EQ(info_bay_slot_item(0), 269);
    EXPECT_EQ(cc.stock[1].count, 0);
    EXPECT_GT(people_said_count(), said);
    // A selector of 255 means no slot. Here the entry is emptied, where the launch on the
    // selection moved it to the next slot.
    EXPECT_EQ(e.selector, 255) << "the designation is cleared";
    EXPECT_FALSE(info_weapon_slot_assigned(1));
    cc.weapons_armed = 0;
}

}  // namespace
