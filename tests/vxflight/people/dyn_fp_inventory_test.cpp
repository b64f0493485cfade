// Persons' item stores: a non-player inventory built from its class and
// thinned to one long weapon, the armour maximum by the armour worn, the
// character set up for a non-player person, and the rules by career, place
// and craft that refuse the player's leaving a craft.
#include "vxflight/people/dyn_fp_inventory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/win/crand.h"
#include "player_assets/itemmgr.h"
#include "player_assets/papi.h"
#include "tests/player_assets/crew_fixture.h"
#include "tests/support/kept_globals.h"
#include "tests/vxflight/people/fp_fixture.h"
#include "tests/vxflight/world/objcomp_helper.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

// Item classes name their item kind in variable 29; TROOPER carries a
// rifle, a shotgun and a pistol with their ammunition, grenades and a
// medikit, RECRUIT a pistol and two armours but no long weapon.
const char* const kClasses = R"(
definition D.3D { }
definition TROOPER.3D { kind 5 hull 100 }
class BMP9 { id 2 var 29 int 324 }
class AMMO_306 { id 3 var 29 int 306 }
class HD4SG { id 4 var 29 int 327 }
class AMMO_312 { id 5 var 29 int 312 }
class SCAT1 { id 6 var 29 int 317 }
class AMMO_309 { id 7 var 29 int 309 }
class FRAG { id 8 var 29 int 335 }
class MEDPAK { id 9 var 29 int 25 }
class OUT_OF_TABLE { id 10 var 29 int 999 }
class ARMOR_HVY { id 11 var 29 int 291 }
class ARMOR_LGT { id 12 var 29 int 293 }
class TROOPER { id 20 def TROOPER.3D
    var 25 list [ class BMP9 class HD4SG class SCAT1 class OUT_OF_TABLE ]
    var 26 list [ struct { int 60 class AMMO_306 } struct { int 24 class AMMO_312 } ]
    var 27 list [ struct { int 30 class AMMO_309 } ]
    var 28 list [ struct { int 3 class FRAG } struct { int 1 class MEDPAK } ]
}
class RECRUIT { id 21 def TROOPER.3D
    var 25 list [ class SCAT1 class MEDPAK class ARMOR_HVY class ARMOR_LGT ]
    var 26 list [ struct { int 30 class AMMO_309 } ]
}
)";

class PersonInventory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ObjImages img = objcomp_run(kClasses);
        ASSERT_EQ(img.exit_code, 0) << img.err;
        std::string err;
        ASSERT_GE(objdefs_parse(image_bytes(img.defs), img.defs.size(), &err), 0) << err;
        ASSERT_EQ(objclass_parse(image_bytes(img.classes), img.classes.size(), &err), 0) << err;
        fptest::install_weapon_table();
    }
    void TearDown() override
    {
        person_character_release(&person);
        std::free(person.inventory);
        person.inventory = nullptr;
        crt_rand_release();
        free_weapon_table();
        object_classes_free();
        objdefs_free();
    }
    const int16_t* build(const char* cls)
    {
        std::free(person.inventory);
        person.inventory = std::calloc(1, NPC_ITEM_BLOCK_SIZE);
        person.cls = object_class_match(cls);
        person_build_npc_inventory(&person);
        return static_cast<const int16_t*>(person.inventory);
    }

    dynamic person;
};

TEST_F(PersonInventory, ThinningKeepsOneLongWeaponWithItsAmmunition)
{
    struct Case {
        int draw;   // the generator's value; modulo 18 it picks a long weapon
        int rifle, rifle_ammo, shotgun, shotgun_ammo;
    };
    for (const Case& c : {Case{0, 1, 60, 0, 0}, Case{3, 0, 0, 1, 24}, Case{21, 0, 0, 1, 24}}) {
        crt_rand_hold(c.draw);
        const int16_t* n = build("TROOPER");
        EXPECT_EQ(n[324], c.rifle) << c.draw;
        EXPECT_EQ(n[306], c.rifle_ammo) << c.draw;
        EXPECT_EQ(n[327], c.shotgun) << c.draw;
        EXPECT_EQ(n[312], c.shotgun_ammo) << c.draw;
        // The pistol with its ammunition, the grenades and the rest stay.
        EXPECT_EQ(n[317], 1);
        EXPECT_EQ(n[309], 30);
        EXPECT_EQ(n[335], 3);
        EXPECT_EQ(n[25], 1);
    }
}

TEST_F(PersonInventory, WithoutALongWeaponTheWholeClassInventoryStays)
{
    const int16_t* n = build("RECRUIT");
    EXPECT_EQ(n[317], 1);
    EXPECT_EQ(n[309], 30);
    EXPECT_EQ(n[25], 1);
    EXPECT_EQ(n[291], 1);
    EXPECT_EQ(n[293], 1);
    int total = 0;
    for (int i = 0; i < FP_ITEM_KINDS; ++i) total += n[i];
    EXPECT_EQ(total, 34);
}

TEST_F(PersonInventory, TheBestArmourWornSetsTheMaximum)
{
    struct Case {
        std::vector<int> worn;
        int percent;
    };
    const Case cases[] = {
        {{291, 293}, 100}, {{292}, 75}, {{293, 290}, 50}, {{290}, 25}, {{}, 0},
    };
    person.hull_max = 80;
    for (const Case& c : cases) {
        std::free(person.inventory);
        person.inventory = std::calloc(1, NPC_ITEM_BLOCK_SIZE);
        int16_t* n = static_cast<int16_t*>(person.inventory);
        for (int kind : c.worn) n[kind] = 1;
        EXPECT_EQ(person_max_armor(&person), c.percent * 80 / 100) << c.percent;
    }
}

TEST_F(PersonInventory, ANonPlayerPersonGetsItsBuiltStoreAndItsArmourCapped)
{
    person.crew_index = -1;
    person.def = objdef_at(1);
    person.cls = object_class_match("RECRUIT");
    person.hull = person.hull_max = 100;
    person_setup_character(&person);
    ASSERT_NE(person.fp_character, nullptr);
    ASSERT_NE(person.inventory, nullptr);
    EXPECT_EQ(person.fp_character->items, static_cast<int16_t*>(person.inventory));
    EXPECT_EQ(person.fp_character->Stock(317), 1);
    EXPECT_FALSE(person.fp_character->is_commander);
    EXPECT_EQ(person.hull, 100) << "heavy armour allows the whole hull";
    EXPECT_EQ(person.air_supply, person_air_supply(&person)) << "a new character breathes a full supply";
    // A second set-up (as after a world load) refreshes: nothing is counted
    // twice and the air left stays.
    person.air_supply = 1234;
    person_setup_character(&person);
    EXPECT_EQ(person.fp_character->Stock(317), 1);
    EXPECT_EQ(person.air_supply, 1234);

    // Without armour the cap is 0.
    int16_t* n = static_cast<int16_t*>(person.inventory);
    n[291] = n[293] = 0;
    person_setup_character(&person);
    EXPECT_EQ(person.hull, 0);
}

// Leaving a craft: the refusals leave everything as it was; a permitted
// exit goes on to the first-person slot's launch (here without a person
// class, so the launch itself finds nothing to make).
class LeavingACraft : public ::testing::Test {
protected:
    void SetUp() override
    {
        people_clear();
        region_clear(&space);
        region_clear(&surface);
        surface.kind = 1;
        // No gear profiles, as before the game data is read: leaving empties
        // the commander's items (a world test may have read the demo's).
        kept_.keep(GearTable::Instance().entries);
        GearTable::Instance().entries.clear();
        saved_papi = papi;
        papi = papi_reset();
        commander = new TestCrew("Commander");
        replace_crew(papi->crew[0], commander);
        for (int i : {0, 1, 17, SLOT_ON_FOOT}) {
            saved.push_back({i, craft_slots[i]});
            craft_slot& s = craft_slots[i];
            s.model = nullptr;
            s.fp_character = nullptr;
            s.slot_index = static_cast<int16_t>(i);
            s.def = &def;
            s.launch_state = 0;
            s.lift_mode = 0;
            s.contact_flag = 1;
            s.manoeuvre = 0;
            for (uint8_t& k : s.kind_flags) k = 0;
        }
        craft_slots[0].kind_flags[KIND_FLAG_COMMAND_CRAFT] = 1;
        craft_slots[1].kind_flags[KIND_FLAG_FIGHTER] = 1;
        craft_slots[17].kind_flags[KIND_FLAG_SHUTTLE] = 1;
        craft_slots[SLOT_ON_FOOT].kind_flags[KIND_FLAG_ON_FOOT] = 1;
        saved_player = player_object;
    }
    void TearDown() override
    {
        for (auto& [i, s] : saved) {
            person_character_release(&craft_slots[i]);
            craft_slots[i] = s;
            s.model = nullptr;
            s.fp_character = nullptr;
        }
        player_object = saved_player;
        papi_delete(papi, 1);
        papi = saved_papi;
        people_clear();
    }
    // Tries to leave craft slot n into r; true when the exit got as far as
    // the launch.
    bool tries(int n, region* r, int career, int keep = 0)
    {
        player_object = &craft_slots[n];
        craft_slots[n].region_ptr = r;
        craft_slots[SLOT_ON_FOOT].region_ptr = nullptr;
        papi->career = static_cast<int16_t>(career);
        EXPECT_EQ(player_exit_craft(r, keep), nullptr);
        return craft_slots[SLOT_ON_FOOT].region_ptr == r;
    }

    object_def def{};
    region space{}, surface{};
    TestCrew* commander = nullptr;
    PlayerAssets* saved_papi = nullptr;
    dynamic* saved_player = nullptr;
    testenv::KeptGlobals kept_;
    std::vector<std::pair<int, craft_slot>> saved;
};

TEST_F(LeavingACraft, CareersAndCraftInSpace)
{
    struct Case {
        int slot, career;
        bool leaves;
    };
    const Case cases[] = {
        {1, 0, false}, {1, 9, true}, {0, 0, true}, {17, 0, true}, {0, 3, false}, {17, 9, true}, {0, 5, false},
    };
    for (const Case& c : cases) {
        commander->inventory[25] = 7;
        const int said = people_said_count();
        EXPECT_EQ(tries(c.slot, &space, c.career), c.leaves) << c.slot << " " << c.career;
        EXPECT_EQ(people_said_count(), said) << "space refusals are silent";
        // The commander is equipped from the space profile only on leaving.
        EXPECT_EQ(commander->inventory[25], c.leaves && c.career == 0 ? 0 : 7) << c.slot << " " << c.career;
    }
    // The on-foot slot itself cannot be left.
    player_object = &craft_slots[SLOT_ON_FOOT];
    EXPECT_EQ(player_exit_craft(&space, 0), nullptr);
}

TEST_F(LeavingACraft, AMarineBodyCannotLeaveOnAPlanetUnderTheSpaceForceCareer)
{
    craft_slot& craft = craft_slots[0];
    craft.fp_character = new FpCharacter;
    craft.fp_character->body_kind = 2;
    EXPECT_FALSE(tries(0, &surface, 9));
    EXPECT_EQ(std::string(people_last_text()), "SYS_CANNOT_EXIT_CRAFT");
    EXPECT_STREQ(people_last_voice(), "BEEP01.WAV");
    EXPECT_EQ(people_last_priority(), 4);
    ASSERT_NE(craft.fp_character, nullptr) << "a refusal keeps the character";
    // Under another career the body of kind 2 goes, for a fresh one.
    EXPECT_TRUE(tries(0, &surface, 0));
    EXPECT_EQ(craft.fp_character, nullptr);
}

TEST_F(LeavingACraft, AnAirborneFlyerIsLeftOnlyInHover)
{
    struct Case {
        uint8_t landed, lift_mode;
        uint32_t flags;
        int keep;
        bool leaves;
    };
    const Case cases[] = {
        {0, 0, 0x20, 0, false}, {0, 1, 0x20, 0, true}, {0, 2, 0x20, 0, false},
        {0, 0, 0x20, 1, true},  {1, 0, 0x20, 0, true}, {0, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        craft_slot& craft = craft_slots[17];
        craft.contact_flag = c.landed;
        craft.lift_mode = c.lift_mode;
        def.flags = c.flags;
        EXPECT_EQ(tries(17, &surface, 0, c.keep), c.leaves)
            << int(c.landed) << " " << int(c.lift_mode) << " " << c.flags << " " << c.keep;
    }
}

}  // namespace
