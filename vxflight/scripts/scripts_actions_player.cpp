// The player-record actions of the mission scripts: violations, experience,
// court martial, career, medals, the fighter loadout, damage and repair,
// rank, race, caste, craft, start region and the two names; and the career
// texts of player_set_career.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/career_form.h"
#include "frontend/craft_name.h"
#include "player_assets/craftrecords.h"
#include "player_assets/itemmgr.h"
#include "player_assets/papi.h"
#include "player_assets/papi_damage.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/dynamics/xpldefs.h"
#include "vxflight/hud/info.h"
#include "vxflight/people/people.h"
#include "vxflight/scripts/mission_file.h"
#include "vxflight/scripts/script_code.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/scripts/scripts_actions.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/world/restart.h"

using namespace script_ops;

namespace {

// Changes papi, the global player record, and the live objects that depend on it.
// script_actions_player refuses to run without a record, so the handlers use papi unchecked, while
// player_set_career can be called directly and tests it itself. Race and caste live both in
// globals and in the record, and changing either ends in apply_player_side, which brings the asset
// name and the player's craft into line. Career and craft changes go through papi_new_career and
// then equip gear, and script_gear_profile carries the profile from a career action to a later
// craft action.
const char* const career_names[10] = {"COMMANDER",
                                      "PLANETARY SUPPORT PILOT",
                                      "ELITE FORCE PILOT",
                                      "MOBILE INFANTRY MARINE",
                                      "ELITE FORCE MARINE",
                                      "ASSAULT FORCE MARINE",
                                      "RECON FORCE MARINE",
                                      "ENGINEERING CORPS MARINE",
                                      "MEDICAL CORPS MARINE",
                                      "SPACE FORCE MARINE"};

// Runs parallel to career_names by career index. Entry 0 is null because player_set_career picks
// the commander's model by sex.
const char* const career_models[10] = {nullptr,
                                       "pilot_male.3d",
                                       "pilot_female.3d",
                                       "marine_infantry.3d",
                                       "marine_eforce.3d",
                                       "marine_aforce.3d",
                                       "marine_rforce.3d",
                                       "marine_ecorps.3d",
                                       "marine_mcorps.3d",
                                       "marine_sforce.3d"};

// The text with its first "%s" replaced by the value. The language text is
// outside data: it is never used as a format.
std::string fill_in(const char* text, const char* value)
{
    std::string s = text ? text : "";
    const size_t at = s.find("%s");
    // Text without a "%s" comes back unchanged, and a second "%s" would stay as plain characters.
    if (at != std::string::npos) s.replace(at, 2, value);
    return s;
}

void add_medal(const uint8_t* pos, dynamic* self)
{
    const int medal = u8(pos, 1), count = u8(pos, 2);
    if (!in_range(self, pos, "medal", medal, 0, PAPI_MEDALS - 1)) return;
    // Status 1, which action 70 sets, and status 5 bar any award.
    if (papi->status == 1 || papi->status == 5) return;
    // Medals 0 and 2 are reserved for career 0.
    if ((medal == 0 || medal == 2) && papi->career != 0) return;
    papi->medals[medal] = int16_t(papi->medals[medal] + count);
    const std::string text = fill_in(msg_lookup("SCRIPT_AWARD"), papi_medal_name(medal));
    people_say(0, text.c_str(), nullptr, 1000, 15, 0);
}

void damage_system(dynamic* self, const uint8_t* pos)
{
    const int owner = i8(pos, 1), system = i8(pos, 2);
    int amount = i8(pos, 3);
    // One number covers four groups: 0 is the ship, 1-16 the fighters, 17-32 the shuttles and
    // 33-48 the other craft. The tests below run from the top down, so each needs just its lower
    // bound; 35 becomes other craft 2.
    if (owner < 0 || owner > 48) return;
    if (!in_range(self, pos, "system", system, 0, PAPI_SYSTEMS_MAX - 1)) return;
    int group = PAPI_GROUP_SHIP, craft = 0;
    if (owner >= 33) group = PAPI_GROUP_OTHER_CRAFT, craft = owner - 33;
    else if (owner >= 17) group = PAPI_GROUP_SHUTTLE, craft = owner - 17;
    else if (owner >= 1) group = PAPI_GROUP_FIGHTER, craft = owner - 1;
    const int integrity = papi_system_integrity(group, craft, system);
    // Damage is limited to what the system has left: 80 against an integrity of 50 becomes 50, and
    // a system already at 0 is left alone.
    if (amount > integrity) amount = integrity;
    if (amount == 0) return;
    switch (group) {
    case PAPI_GROUP_SHIP: papi_damage_system(system, amount); break;
    case PAPI_GROUP_FIGHTER: papi_damage_fighter_system(craft, system, amount); break;
    case PAPI_GROUP_SHUTTLE: papi_damage_shuttle_system(craft, system, amount); break;
    default: papi_damage_other_craft_system(craft, system, amount); break;
    }
}

void damage_object(dynamic* self, const uint8_t* pos)
{
    dynamic* obj = script_find_full_object(self, i16(pos, 1));
    if (!obj) return;
    const int shield = i8(pos, 3), hull = i8(pos, 4), all = i8(pos, 9);
    // The single subsystem values come from bytes 5 to 8; a non-negative value in byte 9 overrides
    // all four.
    int single[4] = {i8(pos, 5), i8(pos, 6), i8(pos, 7), i8(pos, 8)};
    // A negative percentage leaves the value untouched. The product is made in 64 bits because a
    // large maximum would overflow: 40000000 at 75 passes through 3000000000 before the division
    // gives 30000000.
    if (shield >= 0) obj->shields = int32_t(int64_t(obj->shields_max) * shield / 100);
    if (hull >= 0) obj->hull = int32_t(int64_t(obj->hull_max) * hull / 100);
    int mask = obj->def ? object_def_death_mask(obj->def) : 0;
    // Bit 0x10 counts as the fourth subsystem too: a mask of 0x11 becomes 0x19, so the rows for
    // 0x1 and 0x8 apply.
    if (mask & 0x10) mask |= 0x8;
    // Death-mask bit and the subsystem it names (record order 1-4), the bits
    // the damage level averages over; from[] is the single value each takes.
    static const int bits[4][2] = {{0x1, 3}, {0x2, 2}, {0x4, 1}, {0x8, 4}};
    // For row 0, bit 0x1 names record 3, so integrity[2] is written, and from[0] = 1 takes its
    // value from byte 6 of the instruction.
    static const int from[4] = {1, 2, 0, 3};
    for (int i = 0; i < 4; ++i) {
        if (!(mask & bits[i][0])) continue;
        const int value = all >= 0 ? all : single[from[i]];
        if (value >= 0) obj->integrity[bits[i][1] - 1] = uint8_t(value);
    }
    // Must follow the integrity writes, since the level is worked out from them.
    dynamic_update_damage_level(obj);
}

void apply_player_side()
{
    // The prefix is built from the record's caste and race, so both setters store their new value
    // before calling this. Without a player object in a craft slot, just the record changes.
    craft_name_prefix(papi->asset_name, papi->caste, papi->race);
    if (craft_slot* slot = player_object ? craft_slot_of(player_object) : nullptr) player_side_apply(slot);
}

void set_race(dynamic* self, const uint8_t* pos)
{
    const int race = alliance_pick_race(u8(pos, 1));
    if (!in_range(self, pos, "race", race, 0, RACE_COUNT - 1)) return;
    player_race = race;
    papi->race = int16_t(race);
    apply_player_side();
}

void set_caste(dynamic* self, const uint8_t* pos)
{
    const int caste = alliance_pick_caste(u8(pos, 1));
    if (!in_range(self, pos, "caste", caste, 0, CASTE_COUNT - 1)) return;
    player_caste = caste;
    // The record stores a caste number, not the caste index held in player_caste; when the caste
    // has no number, the record keeps its old one.
    const int number = caste_number_of(caste);
    if (number >= 0) papi->caste = int16_t(number);
    apply_player_side();
}

void set_craft(dynamic* self, const uint8_t* pos)
{
    // The operand is one-based: 1 is class 0, and 0 becomes -1, which the range check refuses.
    const int def = class_definition(self, pos, i16(pos, 1) - 1);
    if (def < 0 || !in_range(self, pos, "definition", def, 0, object_def_count - 1)) return;
    const char* model = object_def_info ? object_def_info[def].model_file : nullptr;
    papi->ship_model = model ? model : "";
    const object_class* cls = object_class_for_def(def);
    papi->asset_class = cls && cls->name ? cls->name : "";
    papi_new_career();
    equip_player_gear(papi->career, 1);
    // A negative profile means none is set, and the name test covers a career outside 0-9, which
    // player_set_career can leave in the record.
    if (script_gear_profile >= 0 && player_career_name(papi->career))
        papi_equip_gear_profile(papi, player_career_name(papi->career), unsigned(script_gear_profile));
}

void set_region(dynamic* self, const uint8_t* pos)
{
    region* r = region_operand(self, pos, i16(pos, 1), false);
    if (!r) return;
    papi->start_region = r->key ? r->key : "";
    // A base or object from an earlier start setting must not remain beside the new region, so
    // both are emptied before the zone and scene are stored.
    papi->launch_base.clear();
    papi->start_object.clear();
    papi->launch_zone = script_string(i16(pos, 3));
    papi->launch_scene = script_string(i16(pos, 5));
    mission_start_x = float(i32(pos, 7));
    mission_start_y = float(i32(pos, 11));
    mission_start_altitude = i32(pos, 15);
    mission_start_heading = int16_t(i16(pos, 19));
}

}  // namespace

const char* player_career_name(int career)
{
    return career >= 0 && career < 10 ? career_names[career] : nullptr;
}

void player_set_career(int career, int profile, bool female)
{
    if (!papi) return;
    papi->career = int16_t(career);
    papi->asset_class = "NONE";
    papi->ship_model = "NONE";
    // A career outside 0-9 is still stored, with both names left at "NONE", but it gets no model
    // or gear, as the tables have no entry for it.
    if (career < 0 || career > 9) return;
    if (career == 0) {
        papi->self_model = female ? "officer_fcmdr.3d" : "officer_mcmdr.3d";
        papi->sex = female ? 1 : 0;
        // For a female commander and a race name of Abc this gives officer_fcmdr_abc.tga once the
        // loop below has lowered the case.
        std::snprintf(player_portrait_texture, sizeof player_portrait_texture, "officer_%scmdr_%s.tga",
                      female ? "f" : "m", papi_race_name(papi));
        // The cast matters because tolower is undefined for a negative char.
        for (char* c = player_portrait_texture; *c; ++c) *c = char(std::tolower(static_cast<unsigned char>(*c)));
    } else {
        papi->self_model = career_models[career];
    }
    papi_new_career();
    equip_player_gear(career, 1);
    if (profile >= 0) papi_equip_gear_profile(papi, career_names[career], unsigned(profile));
}

bool script_actions_player(dynamic* self, const uint8_t* pos)
{
    if (!papi) return false;
    switch (*pos) {
    case 67: papi_add_violations(papi, int16_t(i32(pos, 1))); return true;
    // Takes violations away by adding the negated operand: 5 adds -5. Negating in unsigned avoids
    // the overflow that the smallest 32-bit value would cause.
    case 129: papi_add_violations(papi, int16_t(0u - uint32_t(i32(pos, 1)))); return true;
    case 68: papi->experience = int32_t(uint32_t(papi->experience) + uint32_t(i32(pos, 1))); return true;
    case 69: papi->experience = int32_t(uint32_t(papi->experience) - uint32_t(i32(pos, 1))); return true;
    case 70:
        // The action moves the status between 0 and 1 and leaves other values alone, so it cannot
        // overwrite a different state.
        if (i8(pos, 1) && papi->status == 0) papi->status = 1;
        else if (!i8(pos, 1) && papi->status == 1) papi->status = 0;
        return true;
    case SOP_SET_CAREER: case SOP_SET_CAREER_F:
        // Stored before the call and kept afterwards, so that set_craft can equip the same profile
        // again.
        script_gear_profile = i16(pos, 2);
        player_set_career(u8(pos, 1), script_gear_profile, *pos == SOP_SET_CAREER_F);
        return true;
    case 111: add_medal(pos, self); return true;
    case 121:
        if (FighterRecord* f = papi_fighter_record(papi, 0)) f->SetLoadout(i8(pos, 1));
        // The weapon table is rebuilt after the loadout has changed, so that it is made from the
        // new one.
        if (player_object) info_build_weapon_table(player_object);
        return true;
    case 123: damage_system(self, pos); return true;
    case 124: damage_object(self, pos); return true;
    case 125:
        if (dynamic* obj = script_find_full_object(self, i16(pos, 1))) dynamic_repair_full(obj);
        return true;
    case 132: papi->rank = int16_t(u8(pos, 1)); return true;
    case 133: set_race(self, pos); return true;
    case 134: set_caste(self, pos); return true;
    case SOP_SET_CRAFT: set_craft(self, pos); return true;
    case 136: set_region(self, pos); return true;
    case 141: papi->player_name = script_string(i16(pos, 1)); return true;
    case 142: papi->asset_name = script_string(i16(pos, 1)); return true;
    default: return false;
    }
}
