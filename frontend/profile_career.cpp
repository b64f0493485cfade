// A new career from the career form's choices: the player record's fields,
// where the commander stands by the kind of the chosen asset, the gear and
// the market of the launch base.

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/career_form.h"
#include "frontend/craft_name.h"
#include "frontend/entity.h"
#include "frontend/profile.h"
#include "frontend/profile_slots.h"
#include "frontend/screens.h"
#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/group.h"

namespace {

// Turns the choices of the career form into a player record held in papi. career_apply leads: it
// finds the chosen asset class and launch base, lets papi_new_game reset the record, stores the
// choices through career_store_choices, and only then places the commander, issues the gear and
// selects the market. The choices come from shared form state (career_choices, career_lists and
// the name buffers), and choice indexes outside their list become empty text. Without a current
// object, both storing and applying do nothing.
struct CareerRecord {
    const char* self_model;
    const char* scenario_prefix;
};
// Rows are found by career index alone, so their order must stay that of the career numbers.
const CareerRecord kCareerRecords[CAREER_KNOWN] = {
    {"officer_mcmdr.3d", "cmdr"},   {"pilot_male.3d", "psp"},       {"pilot_female.3d", "efp"},
    {"marine_infantry.3d", "mrn"},  {"marine_eforce.3d", "mrn"},    {"marine_aforce.3d", "mrn"},
    {"marine_rforce.3d", "mrn"},    {"marine_ecorps.3d", "mrn"},    {"marine_mcorps.3d", "mrn"},
    {"marine_sforce.3d", "sfm"},
};
// The ninth character of the commander's model names the sex.
constexpr size_t SEX_LETTER = 8;

// Where the commander goes aboard a fighter or a shuttle, and the pilots'
// ready room of a fighter career.
constexpr int FIGHTER_LOCATION = 59, SHUTTLE_LOCATION = 75, PILOTS_LOCATION = 9;
// Location kinds of the record: the ship, a fighter, a shuttle, another asset.
constexpr int LOCATION_SHIP = 0, LOCATION_FIGHTER = 1, LOCATION_SHUTTLE = 2, LOCATION_OTHER = 3;
// The first two pilot stations stand in crew slots 9 and 10.
constexpr int FIRST_PILOT_SLOT = 9;

// Null matches nothing, not even another null, so names that may be missing can be passed without
// a test.
bool same(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

bool crewed_kind(const char* kind) { return same(kind, "CARRIER") || same(kind, "CRUISER") || same(kind, "TRANSPORT"); }

// The asset class whose display name is the chosen asset type, null for none.
const AssetClass* chosen_asset_class()
{
    const char* type = career_choice_text(CAREER_FIELD_ASSET_TYPE);
    // The match is on the display name, ignoring case, and the first class that fits wins.
    for (int i = 0; i < asset_class_table.Count(); ++i) {
        const AssetClass* c = asset_class_table.ClassAt(i);
        if (c && same(asset_class_display_name(c), type)) return c;
    }
    return nullptr;
}

std::string chosen(const std::vector<std::string>& list, int field)
{
    // A negative choice means nothing is selected; it is tested before the cast, which would turn
    // it into a huge index.
    const int i = career_choices[field];
    return i >= 0 && size_t(i) < list.size() ? list[size_t(i)] : std::string();
}

void place(CrewMember* member, PlayerAssets* p, int location, int assignment)
{
    // A crew slot may be empty; such a member is simply not placed.
    if (!member) return;
    member->PlaceAt(p->locations.ItemAt(location));
    member->Assign(assignment);
}

// The commander's place and the record's crew flag and location kind by the
// kind of the asset.
void place_by_kind(PlayerAssets* p, const AssetClass* c)
{
    // Without a class the kind matches no branch below, and the record keeps its crew flag and
    // location kind.
    const char* kind = c ? c->Name() : "None";
    if (crewed_kind(kind)) {
        p->command_ship = 1;
        p->current_craft_kind = LOCATION_SHIP;
    } else if (same(kind, "FIGHTER") || same(kind, "CLOSE AIR")) {
        p->command_ship = 0;
        p->current_craft_kind = LOCATION_FIGHTER;
        place(p->crew[0], p, FIGHTER_LOCATION, CREW_PILOT_FC1);
        for (int i = 0; i < 2; ++i) place(papi_crew_slot(p, FIRST_PILOT_SLOT + i), p, PILOTS_LOCATION, CREW_NO_ASSIGNMENT);
    } else if (c && !same(asset_class_display_name(c), "none")) {
        // The general kind is set first and replaced for a shuttle. Assets that are neither leave
        // command_ship as it was.
        p->current_craft_kind = LOCATION_OTHER;
        if (same(kind, "SHUTTLE")) {
            p->command_ship = 2;
            p->current_craft_kind = LOCATION_SHUTTLE;
            place(p->crew[0], p, SHUTTLE_LOCATION, CREW_SHUTTLE_POST_1);
        }
    }
}

}  // namespace

const char* career_self_model(int career, int sex)
{
    // The text is kept in one static string, so a returned pointer holds only until the next call;
    // copy it if it must last longer.
    static std::string model;
    if (career < 0 || career >= CAREER_KNOWN) return "";
    model = kCareerRecords[career].self_model;
    // Counting from 0, character 8 of "officer_mcmdr.3d" is the "m" after the underscore, so the
    // result is "officer_fcmdr.3d". A new commander model must keep a letter for the sex at that
    // place.
    if (career == CAREER_COMMANDER && sex == 1) model[SEX_LETTER] = 'f';
    return model.c_str();
}

const char* career_scenario_prefix(int career)
{
    return career >= 0 && career < CAREER_KNOWN ? kCareerRecords[career].scenario_prefix : "";
}

void career_store_choices()
{
    PlayerAssets* p = papi;
    if (!p) return;
    const AssetClass* c = chosen_asset_class();
    const int career = career_index_of();
    p->player_name = career_player_name;
    p->sex = uint8_t(career_choices[CAREER_FIELD_SEX] == 1 ? 1 : 0);
    p->race = int16_t(career_choices[CAREER_FIELD_RACE]);
    p->caste = int16_t(career_choices[CAREER_FIELD_CASTE]);
    p->career = int16_t(career);

    const char* kind = c ? c->Name() : "";
    // Only crewed ships and stations carry a name of their own. The form's buffer itself is
    // emptied, so a name typed for another kind is gone for later calls as well.
    if (!c || !(crewed_kind(kind) || same(kind, "STATION"))) career_asset_name[0] = 0;
    std::string name = career_asset_name;
    // The prefix depends on caste and race, which is why both are stored above.
    p->asset_name = name.empty() ? std::string("NONE") : craft_name_prefix(name, p->caste, p->race);
    const bool own_asset = career == CAREER_COMMANDER || career == CAREER_PLANETARY_SUPPORT_PILOT ||
                           career == CAREER_ELITE_FORCE_PILOT || career == CAREER_SPACE_FORCE_MARINE;
    // For the remaining careers the record says "NONE" even when a class is chosen in the form.
    if (own_asset && c) {
        p->asset_class = asset_class_display_name(c);
        p->ship_model = asset_class_name(c);
    } else {
        p->asset_class = "NONE";
        p->ship_model = "NONE";
    }
    // The class is looked up again from the new model.
    p->asset_class_cache = nullptr;

    const std::string base = chosen(career_lists.bases, CAREER_FIELD_BASE);
    p->launch_base = base;
    p->dock_location = base;
    const std::string region = chosen(career_lists.regions, CAREER_FIELD_REGION);
    p->start_region = region;
    p->home_region = region;
    // The start region keeps its last letter and only the home region loses it: "AlphaZ" starts in
    // "AlphaZ" and has its home in "Alpha".
    if (!region.empty() && (region.back() == 'Z' || region.back() == 'z')) p->home_region.pop_back();
    p->launch_zone = chosen(career_lists.base_mzones, CAREER_FIELD_BASE);
    p->game_mode = frontend_choice_made != 0 ? GAME_MODE_ROAM : GAME_MODE_CAMPAIGN;

    char text[64];
    // The prefix is joined with the mode's letter: a career with prefix "cmdr" gives "cmdr_C0000"
    // for a campaign and "cmdr_R0000" otherwise.
    std::snprintf(text, sizeof text, "%s_%c0000", career_scenario_prefix(career),
                  p->game_mode == GAME_MODE_CAMPAIGN ? 'C' : 'R');
    p->scenario_file = text;
    if (career >= 0 && career < CAREER_KNOWN) p->self_model = career_self_model(career, p->sex);
    // Emptied for every career first, so a portrait from an earlier choice does not stay when the
    // new career is not the commander's.
    player_portrait_texture[0] = 0;
    if (career == CAREER_COMMANDER) {
        std::snprintf(player_portrait_texture, sizeof player_portrait_texture, "officer_%scmdr_%s.tga",
                      p->sex ? "f" : "m", race_name_of(p->race));
        for (char* ch = player_portrait_texture; *ch; ++ch) *ch = char(std::tolower(static_cast<unsigned char>(*ch)));
    }

    const int loadout = career_choices[CAREER_FIELD_LOADOUT];
    // Choice 0 or below leaves the fighter's loadout alone. The rows count from 0, so choice 3
    // takes row 2.
    if (loadout > 0) {
        const auto& row = loadout_row(loadout - 1);
        for (int i = 0; i < CRAFT_LOADOUT_ITEMS; ++i) p->fighters[0].loadout[i] = int16_t(row[size_t(i)]);
    }
}

void career_apply()
{
    PlayerAssets* p = papi;
    if (!p) return;
    // 1.
    entity_select_caste_career(career_choices[CAREER_FIELD_CASTE], career_choice_text(CAREER_FIELD_CAREER));
    const AssetClass* c = chosen_asset_class();
    const int selected = profile_current_row;
    // 2-3.
    if (selected >= 0 && selected < PROFILE_COUNT && profile_row_state[selected] > 1) career_store_choices();
    profile_changed = true;
    // 5.
    const std::string base_name = chosen(career_lists.bases, CAREER_FIELD_BASE);
    const LaunchBaseRecord* base = nullptr;
    // The search stops at the first base whose text matches; with no match the pointer stays null,
    // which the region test below allows for.
    for (int i = 0; i < launch_base_count() && !base; ++i)
        if (same(launch_base_at(i).Text(2), base_name.c_str())) base = &launch_base_at(i);
    if (c) {
        p->ship_model = asset_class_name(c);
        p->asset_class = asset_class_display_name(c);
    }
    // 6. The new game resets the record.
    papi_new_game(p, selected);
    // The choices are stored after the reset whatever the row's state, since anything stored
    // before it may be lost.
    career_store_choices();
    // 7. A region ending in 'Z' lies in space.
    const char* region = base ? base->Text(1) : nullptr;
    const size_t length = region ? std::strlen(region) : 0;
    // The length is tested before the last character is read. A missing base or an empty region
    // therefore gives 4, as does a region with another last letter.
    return_screen = length && (region[length - 1] == 'Z' || region[length - 1] == 'z') ? 5 : 4;
    // 8.
    place_by_kind(p, c);
    // 9.
    if (p->career != CAREER_COMMANDER) {
        p->shuttles[0].unit = CRAFT_CARRIES_NONE;
        p->shuttles[0].other_craft = CRAFT_CARRIES_NONE;
    }
    // 10.
    equip_player_gear(p->career, 1);
    papi_rebuild_bays(p);
    const int market = base_market_index(base_name.c_str());
    // A base without a market gives -1 and leaves the market as the new game set it.
    if (market >= 0) papi_select_market(p, market);
    papi_log_date_header();
}
