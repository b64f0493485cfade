// The career form's list builders: the careers of the chosen caste with
// their pictures, the launch regions a career may start in (reserved
// regions, the caste-group permission, the race test), the bases of a
// region, the asset classes and types open to the race, the gear profiles;
// and the personal gear a career starts with. The dialog itself is
// career_form.cpp's.

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "frontend/career_form.h"
#include "frontend/entity.h"
#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/itemmgr.h"
#include "player_assets/papi.h"
#include "player_assets/shiplocation.h"
#include "vxflight/shell/vxmain.h"

// Fills the lists and picture vectors shown by the career form: each builder reads the current
// selections in career_choices and rewrites its own part of career_lists. The lists depend on one
// another. Careers follow the caste, regions follow career, caste and race, bases follow the
// chosen region, and asset types follow the chosen asset class, so a changed selection means
// rebuilding what hangs on it, in that order. Selections are indexes, which chosen() turns into
// text, or null when out of range. The last part hands the chosen gear profile to the player's
// assets and sets the cargo from the asset class.
CareerLists career_lists;
// Runs parallel to career_lists.careers, one handle for each career, so both are read with the
// same index.
std::vector<BitmapHandle> career_pictures;
std::vector<BitmapHandle> asset_pictures;

namespace {
// Empty when the last lookup found no gear entry; career_chosen_gear then returns null.
std::string gear_career;   // the career whose gear profiles the gear list shows
}

namespace {

struct CareerInfo {
    const char* name;
    const char* picture;   // the commander's is made from the sex and the race
    bool planet_regions;   // launches from regions not ending in 'Z'
    bool space_regions;    // launches from regions ending in 'Z'
};
// The row number is the career index that career_index_of returns and the gear functions accept.
// The planet marine range in career_build_launch_regions is tested against it too, so reordering
// rows changes which careers skip the caste and race tests.
const CareerInfo kCareers[CAREER_KNOWN] = {
    {"COMMANDER", nullptr, false, true},
    {"PLANETARY SUPPORT PILOT", "plt", true, false},
    {"ELITE FORCE PILOT", "plt", true, true},
    {"MOBILE INFANTRY MARINE", "mim", true, false},
    {"ELITE FORCE MARINE", "efm", true, false},
    {"ASSAULT FORCE MARINE", "afm", true, false},
    {"RECON FORCE MARINE", "rfm", true, false},
    {"ENGINEERING CORPS MARINE", "ecm", true, false},
    {"MEDICAL CORPS MARINE", "mcm", true, false},
    {"SPACE FORCE MARINE", "sfm", false, true},
};

// Launch group and any-race flag by caste code; group 0 for the codes with
// no caste.
struct CasteInfo {
    int group;
    bool any_race;
};
// Indexed by caste code. Code 7, for example, is in group 2 and may launch from a base of any
// race, while code 9 is in group 1 and needs the race test.
const CasteInfo kCastes[16] = {{4, false}, {3, false}, {3, false}, {1, false}, {0, false}, {1, false},
                               {1, false}, {2, true},  {2, true},  {1, false}, {2, true},  {1, false},
                               {0, false}, {1, false}, {0, false}, {1, false}};
constexpr int CASTE_EARTHCOM = 0, CASTE_MILITARY = 2, CASTE_POLICE = 6, CASTE_DIPLOMAT = 9;

// Row: the player's group; column: the group of the base's caste.
const bool kPermission[5][5] = {
    {true, true, true, true, true},
    {true, true, true, false, true},
    {true, false, false, true, false},
    {false, false, false, true, false},
    {false, false, false, false, true},
};

// These are prefixes, compared without regard to case. "procon" therefore also reserves "PROCONZ",
// but "mp_proconz" does not reserve "mp_procon", which lacks the final z.
const char* const kReservedRegions[] = {
    "mp_proconz", "mp_tapestranz", "mp_castrinz", "mp_somarisz", "mp_gaulanz", "mp_junaez",
    "mp_foronz",  "mp_raleanz",    "mp_gendarz",  "mp_paleanz",  "mp_rovarixz", "mp_nzonez",
    "procon",     "tapestran",     "castrin",     "somaris",     "gaulan",      "junae",
    "foron",      "ralean",        "gendar",      "palean",      "rovarix",     "galadran"};

// The stock values 1-3 of an asset class set the cargo of these kinds.
const int kStockKinds[3] = {71, 58, 67};

// A null never matches, not even another null, so optional texts can be passed without a check.
bool same(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }
const char* text_or_empty(const char* t) { return t ? t : ""; }

// Regions are compared without regard to case, so "earthz" is EARTHZ.
bool ends_in_z(const std::string& region) { return !region.empty() && (region.back() == 'Z' || region.back() == 'z'); }

int race_index_of(const char* name)
{
    // Race codes start at 1, which leaves 0 free to mean that no race has this name.
    for (int r = 1; r <= 12; ++r)
        if (same(race_name_of(r), name)) return r;
    return 0;
}

void free_pictures(std::vector<BitmapHandle>& pictures)
{
    for (BitmapHandle& h : pictures) free_bitmap(&h);
    pictures.clear();
}

// The pointer leads into the list itself, so it must not be kept across a rebuild of that list.
const std::string* chosen(const std::vector<std::string>& list, int field)
{
    const int i = career_choices[field];
    return i >= 0 && size_t(i) < list.size() ? &list[size_t(i)] : nullptr;
}

// Points the shared entity selection at the form's caste and career. It has to run before
// entity_selected_career is read, because career_build_careers selects a caste without a career.
void select_records()
{
    const std::string* career = chosen(career_lists.careers, CAREER_FIELD_CAREER);
    entity_select_caste_career(career_choices[CAREER_FIELD_CASTE], career ? career->c_str() : "");
}

}  // namespace

int caste_group_of(const char* caste_name)
{
    // Codes with an empty name are passed over; otherwise an empty caste_name would match one of
    // them and get a group instead of -1.
    for (int c = 0; c < 16; ++c)
        if (caste_name_of(c)[0] && same(caste_name_of(c), caste_name)) return kCastes[c].group;
    return -1;
}

// Matches by name because the form lists the caste's careers in their own order. The result is -1
// both when nothing is chosen and when the career has no row in kCareers.
int career_index_of()
{
    const std::string* career = chosen(career_lists.careers, CAREER_FIELD_CAREER);
    if (!career) return -1;
    for (int i = 0; i < CAREER_KNOWN; ++i)
        if (same(kCareers[i].name, career->c_str())) return i;
    return -1;
}

bool launch_region_reserved(const char* region_name)
{
    for (const char* prefix : kReservedRegions)
        if (strncasecmp(region_name, prefix, std::strlen(prefix)) == 0) return true;
    return false;
}

// Takes the answer from the group table, then lets the named exceptions override it in turn, so
// the order of the tests matters.
bool launch_caste_permitted(int player_caste, const char* base_caste)
{
    const int player_group = caste_group_of(caste_name_of(player_caste));
    const int base_group = caste_group_of(base_caste);
    // A base caste that names no caste has no column: it is refused.
    if (player_group < 0 || base_group < 0) return false;
    bool permitted = kPermission[player_group][base_group];
    // Codes 1 and 2 share group 3, and the table alone would admit each to the other's bases. This
    // narrows group 3 to bases of the player's own caste.
    if (player_group == 3 && !same(base_caste, caste_name_of(player_caste))) permitted = false;
    if (same(base_caste, "insurgent") && (player_caste == CASTE_DIPLOMAT || player_caste == CASTE_POLICE))
        permitted = false;
    if (same(base_caste, "military") && player_caste == CASTE_EARTHCOM) permitted = true;
    // Must follow the group 3 test, which has just refused this pair: a military player is in
    // group 3 and earthcom is another caste.
    if (same(base_caste, "earthcom") && player_caste == CASTE_MILITARY) permitted = true;
    return permitted;
}

bool launch_race_permitted(int player_caste, int player_race, const char* base_race)
{
    // The range check protects the table index; a caste code outside 0 to 15 simply goes on to the
    // race tests.
    if (player_caste >= 0 && player_caste < 16 && kCastes[player_caste].any_race) return true;
    if (same(base_race, "MIXED")) return true;
    const int race = race_index_of(base_race);
    // An unknown race name gives 0 and is refused before the matrix is asked. A relation of 100
    // passes, 99 does not.
    return race > 0 && relation_matrix_value(race, player_race) >= 100;
}

// --- builders -----------------------------------------------------------------------------

void career_free_pictures()
{
    // The text lists keep their entries, so they no longer match the picture vectors until the
    // builders have run again.
    free_pictures(career_pictures);
    free_pictures(asset_pictures);
}

void career_build_careers()
{
    entity_select_caste_career(career_choices[CAREER_FIELD_CASTE], nullptr);
    free_pictures(career_pictures);
    career_lists.careers.clear();
    // The old list and pictures are already gone here, so a caste without a record leaves both
    // empty.
    if (!entity_selected_caste) return;
    for (const EntityCareer& career : entity_selected_caste->careers) {
        career_lists.careers.push_back(career.name);
        std::string code;
        for (const CareerInfo& info : kCareers)
            if (same(info.name, career.Name())) {
                if (info.picture) {
                    code = info.picture;
                } else {
                    // The picture is fixed when the list is built, so a change of sex or race
                    // shows only after a rebuild. A nonzero sex gives "career_fcmdr_", then the
                    // race name and ".bmp".
                    code = career_choices[CAREER_FIELD_SEX] ? "fcmdr_" : "mcmdr_";
                    code += race_name_of(career_choices[CAREER_FIELD_RACE]);
                }
            }
        BitmapHandle picture;
        load_bitmap(("career_" + code + ".bmp").c_str(), &picture);
        career_pictures.push_back(picture);
    }
}

void career_build_launch_regions()
{
    career_lists.regions.clear();
    // The old index belonged to the previous list, so it is reset even when the function returns
    // early.
    career_choices[CAREER_FIELD_REGION] = 0;
    const int career = career_index_of();
    if (career < 0 || career >= CAREER_KNOWN) return;
    const int caste = career_choices[CAREER_FIELD_CASTE], race = career_choices[CAREER_FIELD_RACE];
    // Waives only the caste and race tests. Reserved regions and the planet or space test still
    // apply.
    const bool override_tests = (DebugLog && debug_level >= 1) ||
                                (career >= CAREER_FIRST_PLANET_MARINE && career <= CAREER_LAST_PLANET_MARINE);
    for (int i = 0; i < launch_base_count(); ++i) {
        const LaunchBaseRecord& base = launch_base_at(i);
        const std::string region = text_or_empty(base.Text(1));
        if (region.empty() || launch_region_reserved(region.c_str())) continue;
        const bool caste_ok = launch_caste_permitted(caste, text_or_empty(base.Text(4)));
        const bool race_ok = launch_race_permitted(caste, race, text_or_empty(base.Text(3)));
        if (!override_tests && !(caste_ok && race_ok)) continue;
        // A COMMANDER is thus offered EARTHZ but not EARTH, while an ELITE FORCE PILOT is offered
        // both.
        if (!(ends_in_z(region) ? kCareers[career].space_regions : kCareers[career].planet_regions)) continue;
        bool listed = false;
        // Several bases can share a region. It is listed once, in the spelling and position of its
        // first accepted base.
        for (const std::string& r : career_lists.regions) listed = listed || same(r.c_str(), region.c_str());
        if (!listed) career_lists.regions.push_back(region);
    }
}

// Names and mzones are pushed in pairs, so one base index serves both lists. Only the region name
// is compared here; the caste and race tests belong to the region list.
void career_build_launch_bases()
{
    career_lists.bases.clear();
    career_lists.base_mzones.clear();
    career_choices[CAREER_FIELD_BASE] = 0;
    const std::string* region = chosen(career_lists.regions, CAREER_FIELD_REGION);
    if (!region) return;
    for (int i = 0; i < launch_base_count(); ++i) {
        const LaunchBaseRecord& base = launch_base_at(i);
        if (!same(text_or_empty(base.Text(1)), region->c_str())) continue;
        career_lists.bases.push_back(text_or_empty(base.Text(2)));
        career_lists.base_mzones.push_back(text_or_empty(base.Text(5)));
    }
}

void career_build_asset_classes()
{
    select_records();
    career_lists.asset_classes.clear();
    if (!entity_selected_career) return;
    const char* race = race_name_of(career_choices[CAREER_FIELD_RACE]);
    // Entries of the player's race and of the common race are both taken, in the order in which
    // the career record holds them.
    for (const EntityRace& entry : entity_selected_career->races)
        if (same(entry.Name(), race) || same(entry.Name(), ENTITY_COMMON_RACE))
            career_lists.asset_classes.insert(career_lists.asset_classes.end(), entry.types.begin(), entry.types.end());
}

void career_build_asset_types()
{
    free_pictures(asset_pictures);
    career_lists.asset_types.clear();
    select_records();
    const std::string* category = chosen(career_lists.asset_classes, CAREER_FIELD_ASSET_CLASS);
    if (!category) return;
    for (int i = 0; i < asset_class_table.Count(); ++i) {
        const AssetClass* c = asset_class_table.ClassAt(i);
        if (!c || !same(c->SecondName(), category->c_str())) continue;
        career_lists.asset_types.push_back(asset_class_display_name(c));
        BitmapHandle picture;
        std::string model = asset_class_name(c);
        // Model names end in "3d": the picture ends in "bmp" instead.
        if (!same(model.c_str(), "none") && model.size() >= 2) {
            // "ship.3d" becomes "ship.bmp". The size test above keeps the subtraction from going
            // below zero.
            model.replace(model.size() - 2, 2, "bmp");
            load_bitmap(model.c_str(), &picture);
        }
        // Pushed even when no picture was loaded, so that the index still matches asset_types.
        asset_pictures.push_back(picture);
    }
}

// A career of -1 means the one chosen in the form; 0 up to CAREER_KNOWN - 1 names a row of
// kCareers. The call also refills the gear list and sets gear_career, which career_chosen_gear
// relies on.
const GearEntry* career_gear_profiles(int career)
{
    career_lists.gear.clear();
    const std::string* name = chosen(career_lists.careers, CAREER_FIELD_CAREER);
    const char* wanted = career == -1 ? (name ? name->c_str() : nullptr)
                                      : (career >= 0 && career < CAREER_KNOWN ? kCareers[career].name : nullptr);
    const GearEntry* entry = GearTable::Instance().Find(wanted);
    // The career is remembered by name: the gear table is rebuilt whenever
    // the game data are loaded again.
    gear_career = entry ? entry->career : std::string();
    if (!entry) return nullptr;
    for (size_t i = 0; i < entry->profiles.size(); ++i) career_lists.gear.push_back("PROFILE " + std::to_string(i + 1));
    return entry;
}

const GearProfile* career_chosen_gear()
{
    const GearEntry* entry = gear_career.empty() ? nullptr : GearTable::Instance().Find(gear_career.c_str());
    if (!entry || entry->profiles.empty()) return nullptr;
    const int gear = career_choices[CAREER_FIELD_GEAR];
    // A choice outside the profiles falls back to the first one, which exists because an empty
    // entry has already returned null.
    return &entry->profiles[gear >= 0 && size_t(gear) < entry->profiles.size() ? size_t(gear) : 0];
}

// --- gear -----------------------------------------------------------------------------------

int equip_gear_profile(int career, int with_stock)
{
    PlayerAssets* p = papi;
    if (!p) return 0;
    // The commander's counts are cleared first, so nothing from an earlier profile stays beside
    // the new one.
    if (CrewMember* commander = p->crew[0])
        for (int16_t& count : commander->inventory) count = 0;
    if (const GearEntry* entry = career_gear_profiles(career)) {
        const int gear = career_choices[CAREER_FIELD_GEAR];
        papi_equip_gear_profile(p, entry->career.c_str(), gear >= 0 ? unsigned(gear) : 0u);
    }
    if (!with_stock) return 0;
    const AssetClass* c = papi_asset_class(p);
    if (!c) return 0;
    for (int i = 0; i < 3; ++i) {
        const int stock = c->FuelStart(i + 1);
        // Moves only the difference: with a stock of 20 and 5 aboard it asks for 15, with 30
        // aboard for -10. A negative stock leaves that kind as it is.
        if (stock >= 0) papi_move_items(p, kStockKinds[i], stock - papi_item_count(p, kStockKinds[i]));
    }
    // Runs after the stock is set, so a kind that is both stocked and excluded is taken out again.
    for (int i = 0; i < c->ExcludedItemCount(); ++i) {
        const int kind = c->ExcludedItem(i);
        papi_move_items(p, kind, -papi_item_count(p, kind));
    }
    return 0;
}

int equip_player_gear(int career, int with_stock) { return equip_gear_profile(career, with_stock); }
