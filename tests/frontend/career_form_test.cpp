// The career form on small tables of its own: the cascade after each
// choice, the launch regions by career, caste group and race with the
// reserved regions and the debug override, the choosers the arrow buttons
// open, the asset-name entry and the loadout panel, the starting gear with
// and without the class's stock, and leaving the form.
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/career_form.h"
#include "frontend/choosers.h"
#include "frontend/entity.h"
#include "frontend/profile_slots.h"
#include "frontend/screens.h"
#include "player_assets/assetclass.h"
#include "player_assets/crew_officers.h"
#include "player_assets/gamedata.h"
#include "player_assets/itemmgr.h"
#include "platform/resource.h"
#include "tests/frontend/career_fixture.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/testenv.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"

namespace {

using fetest::Frontend;

const char* const ENTITY_TEXT = R"(
CASTE
{
    NAME { MILITARY }
    CAREER
    {
        NAME { COMMANDER }
        RACE
        {
            RACE_NAME { TERRAN }
            TYPE { heavy cruiser, light fighter, escort carrier }
        }
        RACE
        {
            RACE_NAME { VESPERON }
            TYPE { scout }
        }
        TYPE { troop transport }
    }
    CAREER
    {
        NAME { PLANETARY SUPPORT PILOT }
        TYPE { light fighter }
    }
    CAREER
    {
        NAME { ELITE FORCE PILOT }
        TYPE { light fighter }
    }
    CAREER
    {
        NAME { MOBILE INFANTRY MARINE }
    }
    CAREER
    {
        NAME { SPACE FORCE MARINE }
    }
    CAREER
    {
        NAME { STOWAWAY }
        TYPE { scout }
    }
}
CASTE
{
    NAME { EXPLORER }
    CAREER
    {
        NAME { COMMANDER }
        TYPE { scout }
    }
}
CASTE
{
    NAME { RAIDER }
    CAREER
    {
        NAME { COMMANDER }
        TYPE { scout }
    }
}
)";

const char* const ASSETS_TEXT = R"(
CLASS
{
    ASSET { cruiser, heavy cruiser, VALIANT, valiant.3d, 0}
    FUEL { reactor, 40, 100}
    FUEL { shield, 0, 100}
    IEXCLUDE { 30, 31}
}
CLASS
{
    ASSET { fighter, light fighter, WASP, wasp.3d, 0}
}
CLASS
{
    ASSET { fighter, light fighter, HORNET, none, 0}
}
CLASS
{
    ASSET { fighter, light fighter, HAWK, hawk.3d, 0}
    LOADOUT { 5, 7, 5, 9999, 9999, 9999, 9999, 9999, 9999, 9999}
}
CLASS
{
    ASSET { carrier, escort carrier, BASTION, bastion.3d, 0}
}
CLASS
{
    ASSET { transport, troop transport, MULE, mule.3d, 0}
}
CLASS
{
    ASSET { scout, scout, PROBE, probe.3d, 0}
}
)";

const char* const GEAR_TEXT = R"(
GEAR
{
    CAREER { COMMANDER}
    PROFILE
    {
        NAME { FIRST}
        STANDARD
        {
            ITEM { medpak, 1.0, 2, 0, ITM_MEDPAK}
        }
        AMMO
        {
            ITEM { clips, 1.0, 60, 0, ITM_FPW_AMMO_DUC}
        }
        ARMOR
        {
            ITEM { armour, 1.0, 1, 0, ITM_FPI_ARMOR_LGT}
        }
    }
    PROFILE
    {
        NAME { SECOND}
        STANDARD
        {
            ITEM { nutripak, 1.0, 3, 0, ITM_NUTRIPAK}
        }
    }
}
)";

// A launch base line of the fixed columns.
std::string base_line(const std::string& region, const std::string& base, const std::string& race,
                      const std::string& caste, const std::string& zone)
{
    char line[160];
    std::snprintf(line, sizeof line, "%-16s%-16s%-10s%-12s%s\n", region.c_str(), base.c_str(), race.c_str(),
                  caste.c_str(), zone.c_str());
    return line;
}

// Items 0-299 named "ITEM<k>".
std::string items_text()
{
    std::string s;
    for (int k = 0; k < 300; ++k) s += "   ITEM" + std::to_string(k) + "\n";
    return s;
}

class CareerForm : public Frontend {
protected:
    void SetUp() override
    {
        Frontend::SetUp();
        renderer.any_file = true;
        for (const char* button : {"srb00.bmp", "srb01.bmp", "srb10.bmp", "srb11.bmp", "srb20.bmp", "srb21.bmp",
                                   "srb30.bmp", "srb31.bmp", "srb50.bmp", "srb51.bmp", "srb60.bmp"})
            renderer.files[button] = {60, 24};
        load_shared_pictures();
        profile_slot_pictures_load();
        frontend_choice_made = 1;
        parse_entity_text(entity_definitions, ENTITY_TEXT);
        ASSERT_EQ(asset_class_table.Parse(ASSETS_TEXT), 0);
        GearTable::Instance().Parse(GEAR_TEXT);
        parse_items_ini(items_text());
        parse_loadouts_ini("1,1,1,1,1,1,1,1,1,1\n2,2,3,3,3,9999,9999,9999,9999,9999\n"
                           "4,4,4,4,4,4,4,4,4,6\n");
        bases({base_line("EARTHZ", "FLEETCOMHQ", "MIXED", "military", "EARTH ORBIT"),
               base_line("EARTHZ", "DRYDOCK", "MIXED", "military", "EARTH DOCKS"),
               base_line("LUNA", "TRANQUILITY", "MIXED", "military", "LUNA SOUTH"),
               base_line("CREDIAZ", "CREDIA GATE", "CREDIAN", "explorer", "CREDIA ORBIT"),
               base_line("EMPIRIAZ", "EMPIRE GATE", "EMPIRIAN", "explorer", "EMPIRE ORBIT")});
        career_choices_reset();
        screen_mouse_buttons = 1;
        saved_debug_log_ = DebugLog;
        saved_debug_level_ = debug_level;
    }
    void TearDown() override
    {
        DebugLog = saved_debug_log_;
        debug_level = saved_debug_level_;
        fetest::free_career_tables();
        frontend_choice_made = 1;
        Frontend::TearDown();
    }
    static void bases(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& l : lines) text += l;
        parse_lbases_ini(text);
    }
    // The choices for a field, then the cascade it runs.
    static void choose(int field, int index)
    {
        career_choices[field] = index;
        career_choice_changed(field);
    }
    // Chooses the career of that name on the current caste.
    static void choose_career(const char* name)
    {
        for (size_t i = 0; i < career_lists.careers.size(); ++i)
            if (career_lists.careers[i] == name) return choose(CAREER_FIELD_CAREER, int(i));
        ADD_FAILURE() << "no career " << name;
    }
    static Hotspot* arrow_of(int field)
    {
        for (Hotspot* h = hotspot_layers[5]; h; h = h->next)
            if (h->callback == career_field_clicked && h->result == field) return h;
        return nullptr;
    }
    // The arrow button's hotspot of a field, as the form places it (the
    // fixture's font: 6 pixels a character, 12 high).
    static Hotspot arrow_copy(int field)
    {
        Hotspot h;
        const int row = field <= CAREER_FIELD_BASE ? field + 1 : field + 2;
        h.top = 85 + 15 * row;
        h.left = 130 + 6 * 24 + 10;
        h.bottom = h.top + 15;
        h.right = h.left + 15;
        h.result = field;
        return h;
    }
    // The pointer on item r of a list box opened at the arrow, then pressed
    // there.
    void pick_list_item(int field, int r)
    {
        const Hotspot a = arrow_copy(field);
        const int y = a.top + 16 + 14 * r + 7;
        input.mouse = {a.left + 5, y, 0};
        input.script = {{a.left + 5, y, 1}, {a.left + 5, y, 0}};
    }
    // The same for the scrolling list of regions and bases (its first row
    // is the up arrow).
    void pick_tree_item(int field, int r)
    {
        const Hotspot a = arrow_copy(field);
        const int y = a.top + 16 + 14 * (r + 1) + 7;
        input.mouse = {a.right - 20, y, 1};
        input.script = {{a.right - 20, y, 1}, {a.right - 20, y, 0}};
    }
    // The picture a handle holds (the handle's fields are packed: copied out).
    std::string picture_name(const BitmapHandle& h)
    {
        const int id = h.texture;
        return renderer.live.count(id) ? renderer.live[id].name : std::string();
    }
    bool drawn(const std::string& text) const { return renderer.find_text(text) != nullptr; }

    FILE* saved_debug_log_ = nullptr;
    int saved_debug_level_ = 0;
};

TEST_F(CareerForm, TheFormOpensOnTheDefaultsWithTheirLists)
{
    career_choice_changed(CAREER_FIELD_ALL);
    EXPECT_STREQ(career_choice_text(CAREER_FIELD_SEX), "MALE");
    EXPECT_STREQ(career_choice_text(CAREER_FIELD_RACE), "TERRAN");
    EXPECT_STREQ(career_choice_text(CAREER_FIELD_CASTE), "MILITARY");
    EXPECT_STREQ(career_choice_text(CAREER_FIELD_CAREER), "COMMANDER");
    EXPECT_EQ(career_index_of(), CAREER_COMMANDER);
    EXPECT_EQ(career_lists.regions, (std::vector<std::string>{"EARTHZ"}));
    EXPECT_STREQ(launch_region_label("EARTHZ"), "EARTH (S)");
    EXPECT_STREQ(launch_region_label("LUNA"), "LUNA (P)");
    EXPECT_EQ(career_lists.bases, (std::vector<std::string>{"FLEETCOMHQ", "DRYDOCK"}));
    EXPECT_STREQ(launch_base_label("FLEETCOMHQ"), "FLEETCOMHQ [MIX/mil]");
    EXPECT_STREQ(launch_base_label("fleetcomhq"), "fleetcomhq [MIX/mil]");
    EXPECT_STREQ(launch_base_label("NOWHERE"), "NOWHERE");
    EXPECT_STREQ(launch_base_mzone(), "EARTH ORBIT");
    // The Terran entry, then the entry open to every race.
    EXPECT_EQ(career_lists.asset_classes,
              (std::vector<std::string>{"heavy cruiser", "light fighter", "escort carrier", "troop transport"}));
    EXPECT_STREQ(career_choice_text(CAREER_FIELD_ASSET_CLASS), "light fighter");
    EXPECT_EQ(career_lists.asset_types, (std::vector<std::string>{"WASP", "HORNET", "HAWK"}));
    EXPECT_STREQ(career_choice_text(CAREER_FIELD_ASSET_TYPE), "HAWK");
    EXPECT_EQ(career_lists.gear, (std::vector<std::string>{"PROFILE 1", "PROFILE 2"}));
    EXPECT_EQ(career_panel_mode, CAREER_PANEL_CAREER);
    // A picture per career and per asset type; HORNET has no model.
    ASSERT_EQ(career_pictures.size(), career_lists.careers.size());
    EXPECT_EQ(picture_name(career_pictures[0]), "career_mcmdr_TERRAN.bmp");
    EXPECT_EQ(picture_name(career_pictures[1]), "career_plt.bmp");
    EXPECT_EQ(picture_name(career_pictures[5]), "career_.bmp");   // not a career of the game
    ASSERT_EQ(asset_pictures.size(), 3u);
    EXPECT_EQ(picture_name(asset_pictures[0]), "wasp.bmp");
    EXPECT_EQ(int(asset_pictures[1].texture), -1);
    EXPECT_EQ(picture_name(asset_pictures[2]), "hawk.bmp");

    choose(CAREER_FIELD_SEX, 1);
    EXPECT_EQ(picture_name(career_pictures[0]), "career_fcmdr_TERRAN.bmp");
    EXPECT_STREQ(career_choice_text(CAREER_FIELD_ASSET_CLASS), "heavy cruiser");
    EXPECT_STREQ(career_choice_text(CAREER_FIELD_ASSET_TYPE), "VALIANT");
}

TEST_F(CareerForm, ANonTerranRaceLeavesEarthcomAndInsurgentForMilitary)
{
    struct Case {
        int race, caste, want;
    };
    const Case cases[] = {{3, 0, 2}, {3, 1, 2}, {3, 2, 2}, {3, 7, 7}, {1, 0, 0}, {12, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.race) + "/" + std::to_string(c.caste));
        career_choices[CAREER_FIELD_CASTE] = c.caste;
        choose(CAREER_FIELD_RACE, c.race);
        EXPECT_EQ(career_choices[CAREER_FIELD_CASTE], c.want);
    }
    // The caste chooser of a non-Terran starts at MILITARY; a Terran's at EARTHCOM.
    choose(CAREER_FIELD_RACE, 3);
    input.mouse = {0, 0, 0};   // outside: the box closes without a choice
    renderer.forget();
    career_field_clicked(arrow_copy(CAREER_FIELD_CASTE));
    EXPECT_TRUE(drawn("MILITARY"));
    EXPECT_FALSE(drawn("EARTHCOM"));
    EXPECT_FALSE(drawn("INSURGENT"));
    EXPECT_EQ(career_choices[CAREER_FIELD_CASTE], 2);
    choose(CAREER_FIELD_RACE, 1);
    renderer.forget();
    career_field_clicked(arrow_copy(CAREER_FIELD_CASTE));
    EXPECT_TRUE(drawn("EARTHCOM"));
}

TEST_F(CareerForm, RegionsFollowTheCareer)
{
    bases({base_line("EARTHZ", "FLEETCOMHQ", "MIXED", "military", ""),
           base_line("LUNA", "TRANQUILITY", "MIXED", "military", ""),
           base_line("earthz", "SECOND DOCK", "MIXED", "military", ""),
           base_line("MARS", "OLYMPUS", "CREDIAN", "explorer", "")});
    career_choice_changed(CAREER_FIELD_ALL);
    struct Case {
        const char* career;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"COMMANDER", {"EARTHZ"}},             // "earthz" is the same region again
        {"SPACE FORCE MARINE", {"EARTHZ"}},
        {"ELITE FORCE PILOT", {"EARTHZ", "LUNA"}},
        {"PLANETARY SUPPORT PILOT", {"LUNA"}},
        // A planet marine passes the caste and race tests: MARS too.
        {"MOBILE INFANTRY MARINE", {"LUNA", "MARS"}},
        {"STOWAWAY", {}},                      // not a career of the game
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.career);
        choose_career(c.career);
        EXPECT_EQ(career_lists.regions, c.want);
        EXPECT_EQ(career_choices[CAREER_FIELD_REGION], 0);
    }
}

TEST_F(CareerForm, ReservedRegionsAreNeverOffered)
{
    bases({base_line("mp_proconz", "A", "MIXED", "military", ""), base_line("MP_JUNAEZ", "B", "MIXED", "military", ""),
           base_line("GaulanZ", "C", "MIXED", "military", ""), base_line("galadranz", "D", "MIXED", "military", ""),
           base_line("PROCYONZ", "E", "MIXED", "military", ""), base_line("mp_earthz", "F", "MIXED", "military", "")});
    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        DebugLog = stderr;   // the override does not open reserved regions
        debug_level = level;
        career_choice_changed(CAREER_FIELD_ALL);
        EXPECT_EQ(career_lists.regions, (std::vector<std::string>{"PROCYONZ", "mp_earthz"}));
    }
    for (const char* name : {"mp_proconz", "MP_TAPESTRANZ", "rovarix", "Galadran Prime", "mp_nzonez"})
        EXPECT_TRUE(launch_region_reserved(name)) << name;
    for (const char* name : {"mp_", "PROCYONZ", "EARTHZ", "proco"}) EXPECT_FALSE(launch_region_reserved(name)) << name;
}

// The player's caste group against the group of the base's caste, and the
// three exceptions.
TEST_F(CareerForm, TheLaunchPermissionByCasteGroup)
{
    const char* const base_castes[] = {"explorer", "raider", "military", "insurgent", "earthcom", "police", "nobody"};
    struct Row {
        int caste;
        const char* name;
        bool want[7];
    };
    const Row rows[] = {
        {3, "EXPLORER (1)", {true, true, false, false, true, true, false}},
        {5, "SCIENTIST (1)", {true, true, false, false, true, true, false}},
        {9, "DIPLOMAT (1)", {true, true, false, false, true, true, false}},
        {6, "POLICE (1)", {true, true, false, false, true, true, false}},
        {7, "RAIDER (2)", {false, false, true, true, false, false, false}},
        {10, "MERCENARY (2)", {false, false, true, true, false, false, false}},
        // Group 3 only from its own caste; MILITARY also from EARTHCOM bases.
        {2, "MILITARY (3)", {false, false, true, false, true, false, false}},
        {1, "INSURGENT (3)", {false, false, false, true, false, false, false}},
        // EARTHCOM also from MILITARY bases.
        {0, "EARTHCOM (4)", {false, false, true, false, true, false, false}},
        {4, "no caste", {false, false, false, false, false, false, false}},
    };
    for (const Row& r : rows)
        for (int b = 0; b < 7; ++b)
            EXPECT_EQ(launch_caste_permitted(r.caste, base_castes[b]), r.want[b]) << r.name << " at " << base_castes[b];
    EXPECT_TRUE(launch_caste_permitted(2, "MILITARY"));   // without regard to case
    // The groups of the caste names.
    EXPECT_EQ(caste_group_of("earthcom"), 4);
    EXPECT_EQ(caste_group_of("Raider"), 2);
    EXPECT_EQ(caste_group_of("COMMERCIAL"), 1);
    EXPECT_EQ(caste_group_of(""), -1);
    EXPECT_EQ(caste_group_of("PIRATE"), -1);
}

TEST_F(CareerForm, TheRaceTestAndTheDebugOverride)
{
    struct Case {
        int caste;
        const char* base_race;
        bool want;
    };
    // A Terran player: EMPIRIAN rates 180 against him, CREDIAN 14.
    const Case cases[] = {{7, "CREDIAN", true},   {8, "NOBODY", true},     {3, "CREDIAN", false},
                          {3, "EMPIRIAN", true},  {3, "MIXED", true},      {3, "mixed", true},
                          {3, "NOBODY", false},   {2, "TERRAN", true},     {2, "", false}};
    for (const Case& c : cases)
        EXPECT_EQ(launch_race_permitted(c.caste, 1, c.base_race), c.want) << c.caste << " " << c.base_race;

    // An explorer commander: CREDIAZ refused, EMPIRIAZ offered; with the
    // debug log open at level 1 every base passes.
    choose(CAREER_FIELD_CASTE, 3);
    EXPECT_EQ(career_lists.regions, (std::vector<std::string>{"EMPIRIAZ"}));
    DebugLog = stderr;
    debug_level = 0;
    choose(CAREER_FIELD_CASTE, 3);
    EXPECT_EQ(career_lists.regions, (std::vector<std::string>{"EMPIRIAZ"}));
    debug_level = 1;
    choose(CAREER_FIELD_CASTE, 3);
    EXPECT_EQ(career_lists.regions, (std::vector<std::string>{"EARTHZ", "CREDIAZ", "EMPIRIAZ"}));
    DebugLog = nullptr;
    // A raider launches from a base of any race, but of a permitted caste.
    choose(CAREER_FIELD_CASTE, 7);
    EXPECT_EQ(career_lists.regions, (std::vector<std::string>{"EARTHZ"}));
}

TEST_F(CareerForm, TheSameChoiceAgainChangesNothingButTheBase)
{
    career_choice_changed(CAREER_FIELD_ALL);
    career_choices[CAREER_FIELD_ASSET_TYPE] = 1;
    pick_list_item(CAREER_FIELD_SEX, 0);   // MALE again
    career_field_clicked(arrow_copy(CAREER_FIELD_SEX));
    EXPECT_EQ(career_choices[CAREER_FIELD_SEX], 0);
    EXPECT_EQ(career_choices[CAREER_FIELD_ASSET_TYPE], 1) << "no cascade";

    pick_list_item(CAREER_FIELD_ASSET_TYPE, 1);   // HORNET again
    career_field_clicked(arrow_copy(CAREER_FIELD_ASSET_TYPE));
    EXPECT_EQ(career_choices[CAREER_FIELD_ASSET_TYPE], 1);

    // The base: the cascade runs again, the type goes back to the first.
    pick_tree_item(CAREER_FIELD_BASE, 0);
    career_field_clicked(arrow_copy(CAREER_FIELD_BASE));
    EXPECT_EQ(career_choices[CAREER_FIELD_BASE], 0);
    EXPECT_EQ(career_choices[CAREER_FIELD_ASSET_TYPE], 0);

    // Another sex: the cascade from the careers on.
    career_choices[CAREER_FIELD_ASSET_TYPE] = 1;
    pick_list_item(CAREER_FIELD_SEX, 1);
    career_field_clicked(arrow_copy(CAREER_FIELD_SEX));
    EXPECT_EQ(career_choices[CAREER_FIELD_SEX], 1);
    EXPECT_EQ(career_choices[CAREER_FIELD_ASSET_CLASS], 0);
    EXPECT_EQ(career_choices[CAREER_FIELD_ASSET_TYPE], 0);

    // The second base of the region through its chooser.
    pick_tree_item(CAREER_FIELD_BASE, 1);
    career_field_clicked(arrow_copy(CAREER_FIELD_BASE));
    EXPECT_EQ(career_choices[CAREER_FIELD_BASE], 1);
    EXPECT_STREQ(launch_base_mzone(), "EARTH DOCKS");

    // A hover call (no button) and a list of one entry do nothing.
    screen_mouse_buttons = 0;
    pick_list_item(CAREER_FIELD_SEX, 0);
    career_field_clicked(arrow_copy(CAREER_FIELD_SEX));
    EXPECT_EQ(career_choices[CAREER_FIELD_SEX], 1);
    screen_mouse_buttons = 1;
    renderer.forget();
    career_field_clicked(arrow_copy(CAREER_FIELD_REGION));   // EARTHZ alone
    EXPECT_FALSE(drawn("EARTH (S)"));
}

TEST_F(CareerForm, TheAssetNameEntryAndTheLoadoutFollowTheClass)
{
    career_choice_changed(CAREER_FIELD_ALL);
    struct Case {
        int asset_class;
        const char* name;
        bool entry, loadout;
    };
    const Case cases[] = {{0, "heavy cruiser", true, false},
                          {1, "light fighter", false, true},
                          {2, "escort carrier", true, false},
                          {3, "troop transport", true, false},
                          {0, "heavy cruiser again", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        choose(CAREER_FIELD_ASSET_CLASS, c.asset_class);
        EXPECT_EQ(hotspot_layers[6] != nullptr, c.entry);
        if (c.entry) {
            EXPECT_EQ(hotspot_layers[6]->next, nullptr) << "one entry";
        }
        renderer.forget();
        input.mouse = {0, 0, 0};
        career_field_clicked(arrow_copy(CAREER_FIELD_LOADOUT));
        EXPECT_EQ(drawn("DEFAULT"), c.loadout);
    }
}

TEST_F(CareerForm, TheLoadoutPanelShowsItsRowOrTheDefaults)
{
    career_choice_changed(CAREER_FIELD_ALL);   // HAWK of the light fighters
    career_panel_mode = CAREER_PANEL_ASSET;
    struct Case {
        int loadout;
        std::vector<std::string> lines;   // from y 370 upwards
    };
    const Case cases[] = {
        {0, {"2x ITEM5", "1x ITEM7"}},                 // HAWK's own ten, 9999 no line
        {3, {"9x ITEM4", "1x ITEM6"}},                 // "PROFILE 3": row 2
        {1, {"10x ITEM1"}},
        {2, {"2x ITEM2", "3x ITEM3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loadout);
        career_choices[CAREER_FIELD_LOADOUT] = c.loadout;
        renderer.forget();
        career_draw_panel();
        std::vector<std::string> lines;
        for (const auto& t : renderer.texts) {
            if (t.x != 610 || t.halign != 1) continue;
            EXPECT_EQ(t.y, 370 - 15 * int(lines.size()));
            EXPECT_EQ(t.colour, 0xFFD88A01u);
            lines.push_back(t.text);
        }
        EXPECT_EQ(lines, c.lines);
    }
    // Default loadout of a type without defaults: row 1.
    choose(CAREER_FIELD_ASSET_TYPE, 0);   // WASP
    career_panel_mode = CAREER_PANEL_ASSET;
    renderer.forget();
    career_draw_panel();
    ASSERT_TRUE(drawn("2x ITEM2"));
    EXPECT_TRUE(drawn("3x ITEM3"));
    // No loadout for a class that is not a fighter.
    choose(CAREER_FIELD_ASSET_CLASS, 0);
    career_panel_mode = CAREER_PANEL_ASSET;
    renderer.forget();
    career_draw_panel();
    for (const auto& t : renderer.texts) EXPECT_NE(t.x, 610) << t.text;
}

TEST_F(CareerForm, TheGearPanelListsTheChosenProfile)
{
    career_choice_changed(CAREER_FIELD_ALL);
    career_panel_mode = CAREER_PANEL_GEAR;
    renderer.forget();
    career_draw_panel();
    // Headings on their list's first row: standard, then armour (5) before
    // ammunition (6).
    const fetest::RecordingRenderer::Text* standard = renderer.find_text("ROSTER_GEAR1");
    const fetest::RecordingRenderer::Text* armour = renderer.find_text("ROSTER_GEAR5");
    const fetest::RecordingRenderer::Text* ammo = renderer.find_text("ROSTER_GEAR6");
    ASSERT_TRUE(standard && armour && ammo);
    EXPECT_FALSE(drawn("ROSTER_GEAR2"));
    EXPECT_EQ(standard->y, 85);
    EXPECT_EQ(standard->x, 420);
    EXPECT_EQ(armour->y, 100);
    EXPECT_EQ(ammo->y, 115);
    const fetest::RecordingRenderer::Text* clips = renderer.find_text("clips");
    ASSERT_NE(clips, nullptr);
    EXPECT_EQ(clips->x, 430);
    const fetest::RecordingRenderer::Text* count = renderer.find_text("60");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->x, 430 + 6 * 5 + 5);
    EXPECT_EQ(count->y, 115);

    career_choices[CAREER_FIELD_GEAR] = 1;
    renderer.forget();
    career_draw_panel();
    EXPECT_TRUE(drawn("nutripak"));
    EXPECT_FALSE(drawn("clips"));
}

TEST_F(CareerForm, StartingGearWithAndWithoutStock)
{
    career_choice_changed(CAREER_FIELD_ALL);
    assets.crew[0] = new CrewCommander;
    assets.crew[0]->inventory[100] = 4;
    assets.ship_model = "valiant.3d";   // the heavy cruiser: reactor 40, shield 0, no cloak; 30 and 31 excluded
    assets.asset_class_cache = nullptr;
    for (int kind : {71, 58, 67, 30, 31, 32}) assets.items[kind] = 9;

    EXPECT_EQ(equip_player_gear(CAREER_COMMANDER, 0), 0);
    EXPECT_EQ(assets.crew[0]->inventory[100], 0);
    EXPECT_EQ(assets.crew[0]->inventory[25], 2);   // the medpaks of profile 1
    EXPECT_EQ(assets.items[71], 9) << "no stock step";
    EXPECT_EQ(assets.items[30], 9);

    career_choices[CAREER_FIELD_GEAR] = 1;
    EXPECT_EQ(equip_gear_profile(CAREER_COMMANDER, 1), 0);
    EXPECT_EQ(assets.crew[0]->inventory[25], 0);
    EXPECT_EQ(assets.crew[0]->inventory[26], 3);
    EXPECT_EQ(assets.items[71], 40);
    EXPECT_EQ(assets.items[58], 9) << "no cloak stock: left alone";
    EXPECT_EQ(assets.items[67], 0);
    EXPECT_EQ(assets.items[30], 0);
    EXPECT_EQ(assets.items[31], 0);
    EXPECT_EQ(assets.items[32], 9);

    // A gear index past the profiles takes the first; a career without gear
    // leaves the inventory empty.
    career_choices[CAREER_FIELD_GEAR] = 5;
    equip_player_gear(CAREER_COMMANDER, 0);
    EXPECT_EQ(assets.crew[0]->inventory[25], 2);
    equip_player_gear(CAREER_SPACE_FORCE_MARINE, 0);
    EXPECT_EQ(assets.crew[0]->inventory[25], 0);
    EXPECT_TRUE(career_lists.gear.empty());
    papi = nullptr;
    EXPECT_EQ(equip_player_gear(CAREER_COMMANDER, 1), 0);
}

// The whole form through its screen loop, one scripted step for each
// reading of the pointer: the layout, the confirmation rules and Cancel.
struct Step {
    fetest::MouseState mouse;
    const char* chars = "";
};
std::deque<Step> steps;

class CareerFormRun : public CareerForm {
protected:
    void SetUp() override
    {
        CareerForm::SetUp();
        fe_host.flush_chars = [] {};
        fe_host.pump = [] {
            if (steps.empty()) return;
            fetest::fake->mouse = steps.front().mouse;
            for (const char* c = steps.front().chars; *c; ++c) fetest::fake->chars.push_back(uint32_t(*c));
            steps.pop_front();
        };
        input.keys = {'A'};   // typed characters are read while a key is down
    }
    void TearDown() override
    {
        steps.clear();
        CareerForm::TearDown();
    }
    static constexpr fetest::MouseState OK{400, 390, 1}, CANCEL{480, 390, 1}, AWAY{5, 5, 0};
};

TEST_F(CareerFormRun, ConfirmingNeedsANameAndABase)
{
    // OK with no name keeps the form open; a name is typed; OK leaves.
    steps = {{OK}, {AWAY, "KIRK"}, {AWAY}, {AWAY}, {AWAY}, {OK}};
    EXPECT_EQ(career_select_screen(), 1);
    EXPECT_STREQ(career_player_name, "KIRK");
    EXPECT_TRUE(steps.empty());
    EXPECT_FALSE(career_form_open);
    EXPECT_TRUE(career_pictures.empty());
    for (int layer = 4; layer < HOTSPOT_LAYERS; ++layer) EXPECT_EQ(hotspot_layers[layer], nullptr);
    // The labels and values of the full layout.
    EXPECT_TRUE(drawn("ROSTER_PLAYERNAME"));
    EXPECT_TRUE(drawn("ROSTER_MZONE"));
    EXPECT_TRUE(drawn("FLEETCOMHQ [MIX/mil]"));
    EXPECT_TRUE(drawn("EARTH ORBIT"));
    EXPECT_TRUE(drawn("EARTH (S)"));
    const fetest::RecordingRenderer::Text* label = renderer.find_text("LAUNCH BASE:");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->y, 85 + 15 * 6);
    EXPECT_EQ(label->x + 6 * 12, 120) << "right-aligned at 120";
    const fetest::RecordingRenderer::Text* value = renderer.find_text("FLEETCOMHQ [MIX/mil]");
    EXPECT_EQ(value->x, 130);
    EXPECT_EQ(value->y, 85 + 15 * 6);

    // Cancel leaves at once, name or not; the names start empty again.
    steps = {{AWAY, "X"}, {AWAY}, {CANCEL}};
    EXPECT_EQ(career_select_screen(), -1);
    EXPECT_STREQ(career_player_name, "X");
    EXPECT_TRUE(steps.empty());
}

TEST_F(CareerFormRun, AnEmptyBaseListKeepsTheFormOpen)
{
    bases({base_line("LUNA", "TRANQUILITY", "MIXED", "military", "")});   // no region for a commander
    steps = {{AWAY, "K"}, {OK}, {AWAY}, {OK}, {AWAY}, {CANCEL}};
    EXPECT_EQ(career_select_screen(), -1);
    EXPECT_TRUE(steps.empty()) << "both OKs were passed over";
    EXPECT_STREQ(career_player_name, "K");
    EXPECT_TRUE(career_lists.bases.empty());
}

int arrows_seen = 0;

TEST_F(CareerFormRun, TheReducedLayoutHasOnlyTheNames)
{
    frontend_choice_made = 0;
    arrows_seen = 0;
    pass_callback = [] {
        for (int layer = 0; layer < HOTSPOT_LAYERS; ++layer)
            for (Hotspot* h = hotspot_layers[layer]; h; h = h->next)
                if (h->callback == career_field_clicked || h->callback == career_panel_clicked) ++arrows_seen;
    };
    steps = {{AWAY}, {CANCEL}};
    EXPECT_EQ(career_select_screen(), -1);
    EXPECT_EQ(arrows_seen, 0);
    EXPECT_TRUE(drawn("ROSTER_PLAYERNAME"));
    EXPECT_FALSE(drawn("SEX:"));
    EXPECT_FALSE(drawn("ROSTER_MZONE"));
    EXPECT_FALSE(drawn("FLEETCOMHQ [MIX/mil]"));
    const fetest::RecordingRenderer::Text* asset = renderer.find_text("ROSTER_ASSETNAME");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->y, 100);
}

}  // namespace

namespace {

// Without the entity definitions the game cannot go on: the message goes to
// the logs and the program ends in order with -1.
TEST(CareerFormDeathTest, AMissingEntityFileEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs the test again from its start: the folder is one both
    // can find.
    const std::string dir = testenv::build_dir() + "/tests/career_fatal";
    std::filesystem::create_directories(dir);
    std::filesystem::remove(dir + "/zkFatalError.log");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    EXPECT_EXIT(
        {
            fe_host = frontend_host_defaults();
            g_renderer = nullptr;
            ResCloseAll();
            for (int& h : archive_handles) h = 0;
            entity_shutdown();
            career_select_screen();
            std::_Exit(3);   // not reached
        },
        ::testing::ExitedWithCode(255), "");
    ASSERT_EQ(chdir(cwd), 0);
    std::string log;
    ASSERT_TRUE(testenv::read_file(dir + "/zkFatalError.log", log));
    EXPECT_NE(log.find("Can't find file entity.ini"), std::string::npos) << log;
}

}  // namespace
