// Weapon and gear files: the ITM_ names, the working record carried from
// block to block, the gear profiles equipped on the commander, and the
// files' digest and absence.

#include "player_assets/itemmgr.h"

#include <gtest/gtest.h>

#include <string>

#include "player_assets/crewmember.h"
#include "tests/player_assets/crew_fixture.h"
#include "player_assets/gamedata.h"
#include "player_assets/papi.h"
#include "tests/player_assets/asset_fixture.h"

namespace {

class WeaponsAndGear : public asset_fixture::DataFolder {
protected:
    PlayerAssets assets;
    void SetUp() override
    {
        DataFolder::SetUp();
        // Slot 0 is the crew member whose inventory the COMMANDER profiles change, and inventory()
        // reads through it, so it has to be filled before any test body runs.
        assets.crew[0] = new TestCrew;
    }
    // The weapon and gear tables are global and would otherwise carry their records into the next
    // test.
    void TearDown() override
    {
        free_weapon_table();
        GearTable::Instance().entries.clear();
        DataFolder::TearDown();
    }
    // The counts are 16 bits wide, which is why a larger amount in a profile is cut when it is
    // equipped.
    const int16_t* inventory() const { return assets.crew[0]->inventory; }
};

TEST_F(WeaponsAndGear, ItemNamesGiveTheirKinds)
{
    const struct {
        const char* name;
        int kind;
    } cases[] = {{"ITM_MEDPAK", 25},         {"itm_medpak", 25},          {"ITM_NUTRIPAK", 26},
                 {"ITM_ARMOR_REPAIR_UNIT", 96}, {"ITM_FPI_ARMOR_KEV", 290}, {"ITM_FPW_AMMO_GPR", 315},
                 {"ITM_FPW_GRENADES_F", 335}, {"ITM_FPW_XN32_RIFLE", 344}, {"-1", -1},
                 {"ITM_UNKNOWN", 0},          {"", 0}};
    // Names are matched without case, and a plain number such as "-1" stands for itself. An
    // unknown name gives 0, the same as an empty one, so only the log shows that a name was
    // misspelt.
    for (const auto& c : cases) EXPECT_EQ(item_kind_of_name(c.name), c.kind) << c.name;
    EXPECT_NE(debug_log().find("Unknown item name taken as item kind 0: ITM_UNKNOWN"), std::string::npos);
}

TEST_F(WeaponsAndGear, AWeaponBlockKeepsWhatItLeavesOut)
{
    std::string text =
        "WEAPON\n{\n  DESC { rifle.3d, ITM_FPW_ZS10_RIFLE, Rifle, 0, 4}\n"
        "  MODE { ITM_FPW_AMMO_DUPE, 30, 0.1, 2.5, 300, 0, 3, 1.5, shot.3d}\n"
        "  MODE { -1, 31, 0.2, 2, 301, 0, 3, 1, shot2.3d}\n"
        "  MODE { ITM_FPW_GRENADES_F, 1, 1, 0, 10, 0, 5, 1, gren.3d}\n"
        "  MODE { ITM_FPW_GRENADES_S, 1, 1, 0, 11, 0, 5, 1, gren2.3d}\n"
        "  SOUND { FIRE, RELOAD, DRAW, HOLSTER, MODE, EMPTY}\n}\n"
        "WEAPON\n{\n  DESC { pistol.3d, ITM_FPW_SCAT1_PISTOL, Pistol, 0, 2}\n"
        "  MODE { ITM_FPW_AMMO_DUC, 12, 0.3, 1.5, 120, 0, 2, 1, duc.3d}\n"
        "  MODE { ITM_FPW_AMMO_DUC2, 12, 0.3, 1.5, 120, 0, 2, 1, duc.3d}\n"
        "  MODE { -1, 1, 1, 1, 1, 1, 1, 1, five.3d}\n  MODE { -1, 1, 1, 1, 1, 1, 1, 1, five.3d}\n"
        "  MODE { -1, 1, 1, 1, 1, 1, 1, 1, fifth.3d}\n}\n";
    ItemManager().Parse(text.c_str());
    // The text has two WEAPON blocks, yet the count is the minimum, because the rest of the table
    // is filled with empty records. The count therefore does not tell how many weapons were read.
    ASSERT_EQ(weapon_record_count(), WEAPON_TABLE_MINIMUM);
    const WeaponRecord& rifle = weapon_record(0);
    EXPECT_STREQ(rifle.model, "rifle.3d");
    EXPECT_EQ(rifle.item_kind, 321);
    // A MODE block is read by position: the first value is the ammunition, the fourth the reload
    // time (2.5), the eighth the launch scale (1.5) and the ninth the projectile model.
    EXPECT_EQ(rifle.modes[0].ammunition, 306);
    EXPECT_FLOAT_EQ(rifle.modes[0].reload_time, 2.5f);
    EXPECT_FLOAT_EQ(rifle.modes[0].launch_scale, 1.5f);
    // An ammunition of -1 is kept as it stands and is not looked up as an item kind.
    EXPECT_EQ(rifle.modes[1].ammunition, -1);
    EXPECT_STREQ(rifle.sounds[5], "EMPTY");

    const WeaponRecord& pistol = weapon_record(1);
    // The count comes from the last value of DESC, not from the number of MODE blocks, of which
    // this weapon has five.
    EXPECT_EQ(pistol.mode_count, 2);
    EXPECT_EQ(pistol.modes[1].ammunition, 303);
    EXPECT_STREQ(pistol.modes[3].projectile_model, "five.3d");   // a fifth MODE is ignored
    EXPECT_STREQ(pistol.sounds[0], "FIRE");                      // kept from the block before
    EXPECT_NE(debug_log().find("MODE blocks past the fourth ignored"), std::string::npos);
    // The table is filled up to the first-person slots.
    EXPECT_STREQ(weapon_record(36).model, "");
    EXPECT_STREQ(weapon_record(37).model, "");

    // Two MODE blocks after a block with four keep its modes 2 and 3.
    ItemManager().Parse(
        "WEAPON { DESC { a.3d, -1, 0, 0, 4}\n MODE { -1, 1, 1, 1, 1, 1, 1, 1, m0}\n MODE { -1, 1, 1, 1, 1, 1, 1, 1, m1}\n"
        " MODE { -1, 1, 1, 1, 1, 1, 1, 1, m2}\n MODE { -1, 1, 1, 1, 1, 1, 1, 1, m3}\n}\n"
        "WEAPON { DESC { b.3d, -1, 0, 0, 2}\n MODE { -1, 2, 1, 1, 1, 1, 1, 1, n0}\n MODE { -1, 2, 1, 1, 1, 1, 1, 1, n1}\n}\n");
    // Record 1 now comes from this text and no longer holds the pistol: each Parse starts the
    // table again and does not add to it.
    EXPECT_STREQ(weapon_record(1).modes[1].projectile_model, "n1");
    EXPECT_STREQ(weapon_record(1).modes[2].projectile_model, "m2");
    EXPECT_STREQ(weapon_record(1).modes[3].projectile_model, "m3");
}

TEST_F(WeaponsAndGear, TheDemoWeaponTableHoldsEverySlot)
{
    put_demo("ItemMgr.ini");
    // The result is 0 for a file that was read. The count checked next holds for any parsed text,
    // so the records after it are sampled to show that the slots really have their weapons.
    EXPECT_EQ(ItemManager().load_itemmgr_ini("ItemMgr.ini"), 0);
    ASSERT_EQ(weapon_record_count(), WEAPON_TABLE_MINIMUM);
    EXPECT_EQ(weapon_record(5).mode_count, 4);
    EXPECT_EQ(weapon_record(5).modes[2].ammunition, 335);   // mode 2 fires slot 24's grenades
    EXPECT_EQ(weapon_record(24).item_kind, 335);
    EXPECT_EQ(weapon_record(29).item_kind, 296);            // the jetpack
    EXPECT_STREQ(weapon_record(2).sounds[0], "PISTOL_FIRE@55");  // kept from slot 1, with its loudness
    EXPECT_EQ(debug_log(), "");
}

TEST_F(WeaponsAndGear, MissingAndUnsealedFilesLeaveTheTablesEmpty)
{
    // For these two files absence is an answer of its own: -1 and nothing in the log. The line
    // files of the game data instead give 1 and a message when they are missing.
    EXPECT_EQ(ItemManager().load_itemmgr_ini("ItemMgr.ini"), -1);
    EXPECT_EQ(GearTable::Instance().load_fpgear_ini("FPGear.ini"), -1);
    EXPECT_EQ(debug_log(), "");
    // The text would parse, but it is stored without its digest. The check comes before the
    // parsing, so the result is 1 and no record of the file reaches a table.
    put("ItemMgr.ini", "WEAPON { DESC { a.3d}}\n", false);
    put("FPGear.ini", "GEAR { CAREER { COMMANDER}}\n", false);
    EXPECT_EQ(ItemManager().load_itemmgr_ini("ItemMgr.ini"), 1);
    EXPECT_EQ(GearTable::Instance().load_fpgear_ini("FPGear.ini"), 1);
    EXPECT_EQ(weapon_record_count(), 0);
    EXPECT_TRUE(GearTable::Instance().entries.empty());
    EXPECT_NE(debug_log().find("File ItemMgr.INI authenticity verification failed"), std::string::npos);
    EXPECT_NE(debug_log().find("File FPGear.INI authenticity verification failed"), std::string::npos);
}

TEST_F(WeaponsAndGear, AGearProfileSetsTheCommandersInventory)
{
    GearTable::Instance().Parse(
        "GEAR\n{\n CAREER { COMMANDER}\n"
        " PROFILE { NAME { FIRST}\n  STANDARD { ITEM { medpak, 1.0, 2, 0, ITM_MEDPAK}\n"
        "   ITEM { medpak again, 1.0, 5, 0, itm_medpak}}\n"
        "  ARMOR { ITEM { armour, 1.0, 1, 0, ITM_FPI_ARMOR_KEV}\n   ITEM { none, 1.0, 9, 0, -1}}\n }\n"
        " PROFILE { NAME { SECOND}\n  AMMO { ITEM { clips, 1.0, 70000, 0, ITM_FPW_AMMO_DUC}}\n }\n}\n"
        "GEAR { CAREER { MARINE}\n PROFILE { NAME { ONLY}\n STANDARD { ITEM { x, 1, 3, 0, ITM_NUTRIPAK}}}}\n");
    ASSERT_EQ(GearTable::Instance().entries.size(), 2u);
    // Profiles keep the order of the file, and that position is the number passed to
    // papi_equip_gear_profile.
    EXPECT_EQ(GearTable::Instance().entries[0].profiles[1].name, "SECOND");

    // No profile here names kind 100, so this amount can disappear only if the whole inventory is
    // cleared before the items are set.
    assets.crew[0]->inventory[100] = 4;
    papi_equip_gear_profile(&assets, "commander", 0);
    // Both items are kind 25, with the amounts 2 and 5. An item sets the amount and does not add
    // to it, so the result is 5 and not 7.
    EXPECT_EQ(inventory()[25], 5);   // the later item of one kind stands
    EXPECT_EQ(inventory()[290], 1);
    EXPECT_EQ(inventory()[100], 0);  // the inventory is cleared first
    // Kind -1 has no place in the inventory, so the item is logged and passed over and the rest of
    // the profile still applies.
    EXPECT_NE(debug_log().find("FPGear.INI: item none of kind -1 skipped"), std::string::npos);

    papi_equip_gear_profile(&assets, "COMMANDER", 1);
    // SECOND has no medpak, so the 5 from the first profile must be gone: profiles replace each
    // other and do not add up.
    EXPECT_EQ(inventory()[25], 0);
    // 70000 is 65536 + 4464, so 4464 clips remain.
    EXPECT_EQ(inventory()[302], int16_t(70000 & 0xFFFF));   // the low 16 bits

    papi_equip_gear_profile(&assets, "COMMANDER", 7);   // past the last: profile 0
    EXPECT_EQ(inventory()[25], 5);

    // The career is looked up before the inventory is cleared. An unknown one therefore leaves the
    // amounts of the last profile in place.
    papi_equip_gear_profile(&assets, "PILOT", 0);   // an unknown career changes nothing
    EXPECT_EQ(inventory()[25], 5);
    // Without player assets the call has nothing to change and must simply return; there is no
    // value to compare afterwards.
    papi_equip_gear_profile(nullptr, "COMMANDER", 0);
}

TEST_F(WeaponsAndGear, TheDemoCommanderHasTenProfiles)
{
    put_demo("FPGear.ini");
    ASSERT_EQ(GearTable::Instance().load_fpgear_ini("FPGear.ini"), 0);
    const GearEntry* commander = GearTable::Instance().Find("COMMANDER");
    ASSERT_NE(commander, nullptr);
    EXPECT_EQ(commander->profiles.size(), 10u);
    // Index 9 is the last of the ten profiles. One more would fall back to profile 0, so the two
    // amounts below also show that the tenth is really reached.
    papi_equip_gear_profile(&assets, "COMMANDER", 9);
    EXPECT_EQ(inventory()[316], 1);   // the wrist laser
    EXPECT_EQ(inventory()[296], 1);   // the jetpack of the space profile
    EXPECT_EQ(debug_log(), "");
}

}  // namespace
