// A small weapon table for the tests of persons on foot: slot i is WEAPON
// block i (a block keeps the modes and sounds it leaves out from the block
// before). Slot 3 holds a pistol of 10-shot magazines, slot 5 a rifle whose
// modes 2 and 3 fire grenades, 21 a four-mode launcher, 24-28 grenades and a
// mine, 31 a two-level headgear device.
#pragma once

#include "player_assets/itemmgr.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"

namespace fptest {

// Supplies a weapon table as text, loads it into the item manager and cleans up a player's person
// after a test. The table comes first: a test installs it before it uses any weapon slot, and
// calls free_weapon_table() when done. Slots are known only by the order of the blocks, so a block
// added or removed in the middle shifts every later slot and the numbers tests rely on. The
// person's cleanup is separate and works on the region and slot it is given.
inline const char* weapon_table_text()
{
    // The last DESC number matches the MODE lines where a block writes them: 4 in slots 5 and 21,
    // 2 in slot 31. What a block leaves out runs on from the one before, so order matters as much
    // as content. Slots 6 to 20 have only a DESC and carry on with slot 5's rifle modes, under a
    // count of 1; slot 5's sounds run on through slot 23, until slot 24 writes its own. Slot 29
    // spells out a zero MODE and SOUND so that the jetpack does not take over the mine's, and slot
    // 30 continues with those zeros.
    return R"(
WEAPON
{
    DESC { wrist.3d, ITM_FPW_WRISTLASER, 0, 0, 1}
    MODE { -1, 1, 0.40, 0.00, 0, 0, 1, 1.0, shot.3d}
    SOUND { LASER_FIRE@40, LASER_RELOAD, WPN_DRAW, WPN_HOLSTER, WPN_MODE, WPN_EMPTY}
}
WEAPON
{
    DESC { pistol.3d, ITM_FPW_SCAT1_PISTOL, Pistol, 0, 1}
    MODE { ITM_FPW_AMMO_DUC, 12, 0.30, 1.00, 120, 0, 2, 1.0, shot.3d}
    SOUND { PISTOL_FIRE@55, PISTOL_RELOAD, WPN_DRAW, WPN_HOLSTER, WPN_MODE, WPN_EMPTY}
}
WEAPON
{
    DESC { pistol.3d, ITM_FPW_SCAT2_PISTOL, Pistol, 0, 1}
    MODE { ITM_FPW_AMMO_DUC2}
}
WEAPON
{
    DESC { pistol.3d, ITM_FPW_M310_PISTOL, Pistol, 0, 1}
    MODE { ITM_FPW_AMMO_DUC3, 10, 0.35, 1.00, 100}
}
WEAPON
{
    DESC { pistol.3d, ITM_FPW_SP911_PISTOL, Pistol, 0, 1}
    MODE { ITM_FPW_AMMO_DUC4, 8}
}
WEAPON
{
    DESC { rifle.3d, ITM_FPW_ZS10_RIFLE, 0, Rifle, 4}
    MODE { ITM_FPW_AMMO_DUPE, 30, 0.10, 2.00, 300, 0, 3, 1.0, shot.3d}
    MODE { ITM_FPW_AMMO_DUPE, 30, 0.30, 2.00, 300, 0, 3, 1.5, shot.3d}
    MODE { ITM_FPW_GRENADES_F, 1, 1.00, 0.00, 10, 0, 5, 1.0, grenade.3d}
    MODE { ITM_FPW_GRENADES_S, 1, 1.00, 0.00, 10, 0, 5, 1.0, grenade.3d}
    SOUND { RIFLE_FIRE@60, RIFLE_RELOAD, WPN_DRAW, WPN_HOLSTER, WPN_MODE, WPN_EMPTY}
}
WEAPON
{
    DESC { rifle.3d, ITM_FPW_ZS12_RIFLE, Rifle, 0, 1}
}
WEAPON
{
    DESC { rifle.3d, ITM_FPW_FG45_RIFLE, Rifle, 0, 1}
}
WEAPON
{
    DESC { rifle.3d, ITM_FPW_BMP9_RIFLE, Rifle, 0, 1}
}
WEAPON
{
    DESC { rifle.3d, ITM_FPW_DTR4A_RIFLE, Rifle, 0, 1}
}
WEAPON
{
    DESC { rifle.3d, ITM_FPW_PL12_RIFLE, Rifle, 0, 1}
}
WEAPON
{
    DESC { rifle.3d, ITM_FPW_HD4SG_SHOTGUN, Rifle, 0, 1}
}
WEAPON
{
    DESC { rifle.3d, ITM_FPW_RT41_SHOTGUN, Rifle, 0, 1}
}
WEAPON
{
    DESC { rifle.3d, ITM_FPW_HK900_SHOTGUN, Rifle, 0, 1}
}
WEAPON
{
    DESC { rifle.3d, ITM_FPW_SABRE_RIFLE, Rifle, 0, 1}
}
WEAPON
{
    DESC { rifle.3d, ITM_FPW_TL22_RIFLE, Rifle, 0, 1}
}
WEAPON
{
    DESC { rifle.3d, ITM_FPW_XN32_RIFLE, Rifle, 0, 1}
}
WEAPON
{
    DESC { rifle.3d, ITM_FPW_GPMG_MACH_GUN, Rifle, 0, 1}
}
WEAPON
{
    DESC { rifle.3d, ITM_FPW_PX42_MACH_GUN, Rifle, 0, 1}
}
WEAPON
{
    DESC { rifle.3d, ITM_FPW_KLMP_LAUNCHER, Rifle, 0, 1}
}
WEAPON
{
    DESC { rifle.3d, ITM_FPW_HORNET_LAUNCHER, Rifle, 0, 1}
}
WEAPON
{
    DESC { launcher.3d, ITM_FPW_GLE22_LAUNCHER, Heavy, Rifle, 4}
    MODE { ITM_FPW_GRENADES_F, 1, 1.20, 1.00, 10, 0, 5, 1.0, grenade.3d}
    MODE { ITM_FPW_GRENADES_S, 1, 1.20, 1.00, 10, 0, 5, 1.0, grenade.3d}
    MODE { ITM_FPW_GRENADES_P, 1, 1.20, 1.00, 10, 0, 5, 1.0, grenade.3d}
    MODE { ITM_FPW_GRENADES_B, 1, 1.20, 1.00, 10, 0, 5, 1.0, grenade.3d}
}
WEAPON
{
    DESC { launcher.3d, ITM_FPW_LR12_LAUNCHER, Heavy, Rifle, 1}
    MODE { ITM_FPW_AMMO_LR12, 4, 1.50, 1.00, 12, 0, 6, 1.0, shot.3d}
}
WEAPON
{
    DESC { space.3d, ITM_FPW_A9MAG_LAUNCHER, Rifle, 0, 1}
    MODE { ITM_FPW_AMMO_GPSS, 20, 0.20, 1.00, 200, 0, 3, 1.0, shot.3d}
}
WEAPON
{
    DESC { grenade.3d, ITM_FPW_GRENADES_F, Grenade, 0, 1}
    MODE { ITM_FPW_GRENADES_F, 1, 0.50, 0.00, 10, 0, 5, 1.0, grenade.3d}
    SOUND { GRENADE_TICK, 0, WPN_DRAW, WPN_HOLSTER, GRENADE_THROW, 0}
}
WEAPON
{
    DESC { grenade.3d, ITM_FPW_GRENADES_S, Grenade, 0, 1}
    MODE { ITM_FPW_GRENADES_S}
}
WEAPON
{
    DESC { grenade.3d, ITM_FPW_GRENADES_P, Grenade, 0, 1}
    MODE { ITM_FPW_GRENADES_P}
}
WEAPON
{
    DESC { grenade.3d, ITM_FPW_GRENADES_B, Grenade, 0, 1}
    MODE { ITM_FPW_GRENADES_B}
}
WEAPON
{
    DESC { mine.3d, ITM_FPW_APM, Grenade, 0, 1}
    MODE { ITM_FPW_APM}
}
WEAPON
{
    DESC { pack.3d, ITM_FPI_JETPACK, 0, 0, 1}
    MODE { -1, 0, 0.00, 0.00, 0, 0, 0, 0.0, 0}
    SOUND { 0, 0, 0, 0, 0, 0}
}
WEAPON
{
    DESC { pack.3d, ITM_FPI_BACKPACK, 0, 0, 1}
}
WEAPON
{
    DESC { headgear.3d, ITM_FPI_DIE, 0, 0, 2}
    MODE { -1, 5}
    MODE { -1, 10}
    SOUND { 0, 0, HEADGEAR_ON, HEADGEAR_OFF, 0, 0}
}
WEAPON
{
    DESC { item.3d, ITM_FPI_TDU, Item, 0, 1}
}
WEAPON
{
    DESC { item.3d, ITM_MEDPAK, Item, 0, 1}
}
WEAPON
{
    DESC { item.3d, ITM_FPI_WDU, Item, 0, 1}
}
WEAPON
{
    DESC { item.3d, ITM_FPI_PSU, Item, 0, 1}
}
WEAPON
{
    DESC { item.3d, ITM_ARMOR_REPAIR_UNIT, Item, 0, 1}
}
)";
}

// Installs the table (free_weapon_table() takes it away again).
inline void install_weapon_table()
{
    // The text is a string literal, so it outlives the call and nobody has to free it; only what
    // the parser builds from it needs free_weapon_table().
    ItemManager().Parse(weapon_table_text());
}

// Takes the player's person (a craft slot) out of its region, frees what it
// holds and resets the slot, with none of its links left.
inline void release_slot_person(region* r, craft_slot* s)
{
    // The person leaves the region first, while its links are still in place; then what it holds
    // is freed, and only then is the slot reset. r must be the region the person is in. The
    // pointers are cleared after the reset, so they end null whatever the reset leaves in them,
    // and a test that uses the slot again cannot follow one to an object of an earlier test. The
    // objects they pointed to are not freed here, nor is the slot itself.
    region_remove_object(r, s, 0);
    dynamic_free(s, 0);
    craft_slot_reset(s);
    s->region_ptr = nullptr;
    s->def = nullptr;
    s->tdu_aimed = nullptr;
    s->designated_target = nullptr;
    s->selected_target = nullptr;
    s->target = nullptr;
    s->escorted = nullptr;
}

}  // namespace fptest
