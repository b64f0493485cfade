// The computer-screen dispatcher: runs the screens one after the other,
// holds the pictures every screen shares while the computers are open,
// resolves where the ship is and where a launch starts, and prepares the
// crew for a launch. The screens themselves live in their own modules; the
// launch restart is the main loop's.

#include "frontend/dispatcher.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/graphics/displaydevice.h"
#include "frontend/commlink.h"
#include "frontend/config.h"
#include "frontend/fehost.h"
#include "frontend/hotspot.h"
#include "frontend/logistix.h"
#include "frontend/miscon.h"
#include "frontend/navitron.h"
#include "frontend/profile.h"
#include "frontend/roster.h"
#include "frontend/screenloop.h"
#include "frontend/tactical.h"
#include "frontend/texts.h"
#include "frontend/tradcom.h"
#include "platform/settings.h"
#include "player_assets/assetclass.h"
#include "player_assets/crew_workers.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/gamedata_records.h"
#include "player_assets/navigation.h"
#include "player_assets/papi.h"
#include "player_assets/papi_crew.h"
#include "player_assets/papi_damage.h"
#include "vxflight/shell/frontlink.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"

// These shared picture handles are filled by Initialize_System when the outermost
// run_computer_screens starts and freed by close_computer_screens when it ends, so they may be
// drawn only while computer_screens_nesting is above 0.
BitmapHandle arrow_pictures[6][2];
BitmapHandle menu_pictures[12];
BitmapHandle corner_pictures[4];
BitmapHandle box_picture;

// Counts runs inside runs: a launch chosen on a screen can open Logistix through
// reset_crew_for_launch while the first loop is still running. Only the change from 0 to 1 loads
// the shared pictures, and only the return to 0 frees them.
int computer_screens_nesting = 0;
int current_chart_system = -1;
int current_navdata_record = -1;
int selected_kind = 0;
int selected_craft = -1;

namespace {

const char* const CORNER_NAMES[4] = {"menu-tl.bmp", "menu-tr.bmp", "menu-bl.bmp", "menu-br.bmp"};

// The launch candidate holds 19 characters; a longer screen argument is cut.
constexpr size_t CANDIDATE_LENGTH = 19;
constexpr size_t LOCATION_TEXT_LENGTH = 10;

// A noted copy of dock_site_kind, not a live value: it is taken when the computers open and again
// in prepare_launch, so a change of the dock location in between does not show here until then.
int dock_site = DOCK_NONE;
char location_display[LOCATION_TEXT_LENGTH + 1] = {};

// Game-exit states of the main loop's state word.

// Crew slots and system numbers the launch preparation walks.
constexpr int FIRST_SYSTEM_ENGINEER = 17, SYSTEM_ENGINEERS = 20;
// The ranges are half open and adjoin: prisoners hold slots 157 to 196 and intruders 197 to 236,
// so FIRST_INTRUDER is also the end of the prisoners' loop.
constexpr int FIRST_PRISONER = 157, FIRST_INTRUDER = 197, INTRUDER_END = 237;
constexpr int SYSTEM_ENGINEER_QUOTA = 2;

// The lengths are compared first, so the loop can index both strings by the same i. The casts to
// unsigned char are needed because tolower is undefined for negative char values.
bool equal_no_case(const std::string& a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The comparison is exact, case included, unlike equal_no_case; a base name must be spelled as the
// chart has it.
bool names_base(const std::vector<std::string>& bases, const std::string& name)
{
    for (const std::string& b : bases)
        if (b == name) return true;
    return false;
}

// The first chart system named `name`, or one of whose bases is; -1 none.
int find_chart_system(const std::string& name)
{
    const std::vector<NavChartSystem>& chart = navigation_chart();
    for (size_t i = 0; i < chart.size(); ++i) {
        const NavChartSystem& s = chart[i];
        if (s.name == name || names_base(s.primary_bases, name) || names_base(s.secondary_bases, name))
            return int(i);
    }
    return -1;
}

// Turns the index left by resolve_location into a pointer into the chart, or null for -1 or an
// index past its end. Callers must test the result before using it.
const NavChartSystem* current_system()
{
    const std::vector<NavChartSystem>& chart = navigation_chart();
    return current_chart_system >= 0 && size_t(current_chart_system) < chart.size() ? &chart[current_chart_system]
                                                                                    : nullptr;
}

// A launch: the dock location filled from the current system's first base
// of the list when empty, the dock site noted around the craft selection,
// the crew prepared and the launch restart requested from the settings.
void prepare_launch(bool secondary)
{
    const NavChartSystem* s = current_system();
    if (papi && papi->dock_location.empty() && s) {
        const std::vector<std::string>& bases = secondary ? s->secondary_bases : s->primary_bases;
        // Filling the dock location comes before the dock site is noted, because dock_site_kind
        // works from that name and answers DOCK_NONE while it is empty.
        if (!bases.empty()) papi->dock_location = bases.front();
    }
    set_dock_site(dock_site_kind());
    select_current_craft();
    set_dock_site(dock_site_kind());
    reset_crew_for_launch();
    // The exit option is set only after reset_crew_for_launch, which may run the Logistix screen
    // to its end before it returns. The value is 2 for a launch from a secondary base and 1 for
    // the others.
    settings_set_exit_option(secondary ? 2 : 1);
    game_settings().SettingsWrite();
}

}  // namespace

// --- opening and closing ------------------------------------------------------------

int open_computer_screen(int screen)
{
    hover_frame(nullptr);
    if (screen == SCREEN_LOGISTIX && (player_craft_group() == 4 || asset_class_is_none())) screen = SCREEN_COMMLINK;
    run_computer_screens(screen);
    return 0;
}

// Each pass dispatches one id, and the screen function called for it answers the next. The loop
// goes on while a case has left a new id in next and loop_state is still 0; a case that leaves
// pending false ends the run.
int run_computer_screens(int screen)
{
    select_current_craft();
    // The test comes before the increment, so a nested run finds the count at 1 or more and keeps
    // using the pictures and font already loaded.
    if (computer_screens_nesting == 0) Initialize_System();
    ++computer_screens_nesting;

    // The new-game page remembers the screen to come back to: an id outside
    // the table then returns there once.
    int remembered = 0;
    bool remembered_pending = false;
    int next = screen;
    bool pending = screen != 0;
    int last = screen;
    do {
        fe_play("fe06.wav");
        // Only a start with screen 0 reaches run_screen here: a later pass happens only when the
        // previous one set pending, and then next already holds the id.
        const int id = pending ? next : run_screen();
        pending = false;
        // Repeated on every pass, since the screen that just ran may have changed the player's
        // craft and the next one reads selected_kind and selected_craft.
        select_current_craft();
        last = id;
        switch (id) {
        case SCREEN_LAUNCH_HOME:
        case SCREEN_LAUNCH_PRIMARY:
        case SCREEN_LAUNCH_STATION:
        case SCREEN_LAUNCH_PRIMARY_2:
        case SCREEN_LAUNCH_SECONDARY:
            // Must be set before resolve_location, which chooses its rules for the candidate
            // system by active_screen.
            active_screen = int16_t(id);
            resolve_location();
            prepare_launch(id == SCREEN_LAUNCH_SECONDARY);
            // A launch ends the loop, as pending stays false, and the caller is told SCREEN_FLIGHT
            // instead of the launch id.
            last = SCREEN_FLIGHT;
            break;
        case SCREEN_CONFIG:
            // A return_screen of SCREEN_FLIGHT is kept, because reset_crew_for_launch tests it to
            // tell a launch out of flight from one out of the main menu; a visit to the settings
            // must not lose that.
            if (return_screen != SCREEN_FLIGHT) return_screen = active_screen;
            active_screen = SCREEN_CONFIG;
            next = config_screen();
            pending = true;
            break;
        case SCREEN_NAVITRON:
        case SCREEN_TRADCOM:
        case SCREEN_MISCON:
        case SCREEN_ROSTER:
        case SCREEN_COMMLINK:
        case SCREEN_LOGISTIX:
        case SCREEN_TACTICAL:
            active_screen = int16_t(id);
            resolve_location();
            pending = true;
            switch (id) {
            case SCREEN_NAVITRON:
                route_pending = 1;
                next = navitron_screen();
                break;
            case SCREEN_TRADCOM: next = tradcom_screen(); break;
            case SCREEN_MISCON: next = miscon_screen(); break;
            case SCREEN_COMMLINK: next = commlink_screen(); break;
            case SCREEN_LOGISTIX: next = logistix_screen(); break;
            case SCREEN_TACTICAL: next = tactical_screen(); break;
            default:
                if (papi) {
                    next = roster_screen();
                } else {
                    // Without player assets the roster id leads to the new-game page instead, with
                    // the same way back as SCREEN_NEW_GAME_PAGE.
                    remembered = return_screen;
                    next = profile_screen(1);
                    remembered_pending = loop_state != EXIT_TO_MAIN_MENU;
                }
            }
            break;
        // Ends the run without touching active_screen, so the lines after the loop still see the
        // computer that was left.
        case SCREEN_FLIGHT: break;
        case SCREEN_SAVE_PAGE:
            profile_save_page();
            loop_state = EXIT_TO_MAIN_MENU;
            break;
        case SCREEN_RESTORE_PAGE:
            next = profile_screen(0);
            // The page answering its own id means that nothing is to follow, and the game goes
            // back to the main menu; any other id is dispatched next.
            if (next == SCREEN_RESTORE_PAGE) loop_state = EXIT_TO_MAIN_MENU;
            else pending = true;
            break;
        case SCREEN_NEW_GAME_PAGE:
            remembered = return_screen;
            next = profile_screen(1);
            remembered_pending = loop_state != EXIT_TO_MAIN_MENU;
            pending = true;
            break;
        case SCREEN_EXIT_BOX:
            if (exit_box()) {
                loop_state = EXIT_PROGRAM;
            } else {
                // On a no, the screen that was showing is dispatched again from its start.
                next = active_screen;
                pending = true;
            }
            break;
        default:
            // Ids without a case land here. After a new-game page the first one is replaced by the
            // remembered screen and the flag is cleared; a second one, or one with nothing
            // remembered, leaves pending false and ends the loop.
            if (remembered_pending) {
                next = remembered;
                remembered_pending = false;
                pending = true;
            }
        }
        // Runs after every dispatched id, the last one included, so the settings are stored before
        // the loop condition can end the run.
        papi_store_player_settings(papi);
    } while (pending && loop_state == 0);

    if (--computer_screens_nesting == 0) close_computer_screens();
    // The order matters: the old active_screen is saved before it is overwritten. If Tactical
    // answers SCREEN_FLIGHT, return_screen becomes SCREEN_TACTICAL and active_screen becomes
    // SCREEN_FLIGHT.
    return_screen = active_screen;
    active_screen = int16_t(last);
    papi_new_career_flag = 0;
    return last;
}

void Initialize_System()
{
    char name[32];
    for (int row = 0; row < 6; ++row)
        for (int state = 0; state < 2; ++state) {
            // The digits are the row and then the state, from ar00.bmp to ar51.bmp.
            std::snprintf(name, sizeof name, "ar%d%d.bmp", row, state);
            load_bitmap(name, &arrow_pictures[row][state]);
        }
    for (int i = 0; i < 12; ++i) {
        std::snprintf(name, sizeof name, "imenu%d.bmp", i);
        load_bitmap(name, &menu_pictures[i]);
    }
    for (int i = 0; i < 4; ++i) load_bitmap(CORNER_NAMES[i], &corner_pictures[i]);
    load_bitmap("thebox.bmp", &box_picture);
    create_screen_font(&frontend_font);
    pass_callback = flash_text_tick;
    dock_site = dock_site_kind();
}

void close_computer_screens()
{
    delete_screen_font(&frontend_font);
    for (BitmapHandle& h : menu_pictures) free_bitmap(&h);
    for (auto& row : arrow_pictures)
        for (BitmapHandle& h : row) free_bitmap(&h);
    clear_hotspots(0, true);
    if (g_renderer) g_renderer->Clear(CLEAR_COLOUR);
    for (BitmapHandle& h : corner_pictures) free_bitmap(&h);
    free_bitmap(&box_picture);
    free_bitmap(&screen_background);
}

// --- the exit box --------------------------------------------------------------------

bool exit_box()
{
    BitmapHandle box, yes, no;
    load_bitmap("exit.bmp", &box);
    load_bitmap("srb01.bmp", &yes);
    load_bitmap("srb11.bmp", &no);
    clear_hotspots(1, true);
    // Centres the box on the 640 by 480 screen. A box 400 wide and 200 high gets top 140 and left
    // 120, which puts the yes button at top 240, left 170 and the no button at top 240, left 390.
    const int top = (480 - box.height) / 2;
    const int left = (640 - box.width) / 2;
    blit_bitmap(&box, top, left, false);
    add_bitmap_button(&yes, top + 100, left + 50, 1, 1, nullptr);
    add_bitmap_button(&no, top + 100, left + 270, 1, -1, nullptr);
    // The call hands back the previous lock, which is put back after the answer so that the box
    // leaves the screen menu as it found it.
    const int lock = screen_menu_lock(0);
    exit_box_showing = true;
    const int answer = run_screen();
    exit_box_showing = false;
    screen_menu_lock(lock);
    // The buttons point at the pictures freed below.
    clear_hotspots(1, true);
    free_bitmap(&box);
    free_bitmap(&yes);
    free_bitmap(&no);
    // Yes is registered with 1 and no with -1; any other result of run_screen also counts as no.
    return answer == 1;
}

// --- where the ship is ---------------------------------------------------------------

void resolve_location()
{
    // 1. The system of the dock location.
    std::string candidate;
    if (papi) {
        // An empty dock location is looked up too, but its result is dropped by the test below,
        // leaving the candidate empty for the later steps.
        const int found = find_chart_system(papi->dock_location);
        if (found >= 0 && !papi->dock_location.empty()) candidate = navigation_chart()[found].name;
    }
    // 2. The screen argument, upper-cased and cut to the candidate's length.
    std::string argument = end_reason.substr(0, CANDIDATE_LENGTH);
    for (char& c : argument) c = char(std::toupper(static_cast<unsigned char>(c)));

    // 3.
    bool apply = false;
    // The launches that set apply go on to choose the market and start region in step 6. A station
    // launch without an argument does not, and keeps the system of the dock location.
    switch (active_screen) {
    case SCREEN_LAUNCH_HOME:
        candidate = "EARTH";
        apply = true;
        break;
    case SCREEN_LAUNCH_SECONDARY:
        if (!argument.empty()) candidate = argument;
        apply = true;
        break;
    case SCREEN_LAUNCH_STATION:
        if (!argument.empty()) {
            candidate = argument;
            apply = true;
        }
        break;
    case SCREEN_COMMLINK:
        commlink_code = argument;
        // The first character belongs to the code alone and the rest names the system: "2MARS"
        // gives the candidate "MARS". With one character or none, the dock's system stays.
        if (argument.size() > 1) candidate = argument.substr(1);
        break;
    default: break;
    }
    // 4.
    if (candidate.empty() || (papi && papi->status != 0)) candidate = "EARTH";
    // 5.
    current_chart_system = find_chart_system(candidate);
    // Null when the chart has no system or base of the candidate's name; the steps below then
    // leave the start region, dock location and destination alone.
    const NavChartSystem* system = current_system();
    // 6.
    if (apply && papi) {
        const int market = base_market_index(papi->dock_location.c_str());
        if (market >= 0) papi_select_market(papi, market);
        // The start region is written only when the dock location is not the system's own name.
        // With a start zone "A1", a secondary launch gets "A1" and the others "A1Z".
        if (system && system->name != papi->dock_location)
            papi->start_region =
                active_screen == SCREEN_LAUNCH_SECONDARY ? system->start_zone : system->start_zone + "Z";
    }
    // 7. The last navigation-data record of the system's region key.
    current_navdata_record = -1;
    if (system) {
        const std::vector<NavDataRecord>& data = navigation_data();
        for (size_t i = 0; i < data.size(); ++i)
            if (data[i].name == system->region_key) current_navdata_record = int(i);
    }
    // 8.
    if (papi && system && (active_screen == SCREEN_LAUNCH_HOME || active_screen == SCREEN_LAUNCH_STATION)) {
        if (papi->dock_location.empty() && !system->primary_bases.empty())
            papi->dock_location = system->primary_bases.front();
        papi_set_destination(papi, system->name.c_str());
    }
    // 9.
    std::snprintf(location_display, sizeof location_display, "%.10s", papi_current_destination(papi));
    if (!location_display[0]) std::snprintf(location_display, sizeof location_display, "EARTH");
    // The argument serves one call only; left in place, it would steer the next screen's location
    // as well.
    end_reason.clear();
}

// Points at the static buffer, so the text behind the pointer changes with the next
// resolve_location.
const char* location_text() { return location_display; }

// --- the crew before a launch ---------------------------------------------------------

int reset_crew_for_launch()
{
    if (g_renderer) g_renderer->Clear(CLEAR_COLOUR);
    clear_hotspots(1, true);
    if (!papi) return 0;
    if (return_screen == SCREEN_FLIGHT) {
        // Engineers within the class's quota and every repair team go off
        // duty.
        const AssetClass* cls = papi_asset_class(papi);
        // Without an asset class the quota is 0 and no engineer is taken off duty by the loop
        // below.
        const int quota = cls ? cls->CrewQuota(SYSTEM_ENGINEER_QUOTA).capacity : 0;
        for (int i = 0; i < SYSTEM_ENGINEERS; ++i) {
            CrewMember* m = papi->crew[FIRST_SYSTEM_ENGINEER + i];
            // The quota counts from slot 17: with a quota of 3, the members in slots 17, 18 and 19
            // lose their assignment and those from slot 20 on keep theirs.
            if (m && i < quota) m->Assign(PAPI_NO_ASSIGNMENT);
        }
        for (int t = 0; t < PAPI_REPAIR_TEAMS; ++t) {
            CrewMember* team = papi->repair_teams[t];
            if (!team) continue;
            // A team starts afresh as the engineer of slot 17 + t, in its
            // first rest place.
            team->Kill();
            // A team member of another class is only killed and unassigned; creation and placing
            // need the SystemEngineer interface.
            if (auto* engineer = dynamic_cast<SystemEngineer*>(team)) {
                engineer->Create(FIRST_SYSTEM_ENGINEER + t);
                engineer->PlaceAt(papi_ship_location(papi, engineer->RestLocation(0)));
            }
            team->Assign(PAPI_NO_ASSIGNMENT);
        }
        for (int slot = FIRST_INTRUDER; slot < INTRUDER_END; ++slot) {
            CrewMember* m = papi->crew[slot];
            if (m && m->IsActive()) m->Kill();
        }
        for (int slot = FIRST_PRISONER; slot < FIRST_INTRUDER; ++slot) {
            CrewMember* m = papi->crew[slot];
            if (!m) continue;
            m->Kill();
            // The flag is read after Kill, so a prisoner marked dead by it gives up the slot in
            // the same pass.
            if (m->GetFlags() & CREW_DEAD) m->Vacate();
        }
        // Runs nested when a launch came from the dispatcher's loop. That run rewrites
        // return_screen and active_screen, so neither still holds its earlier value after this
        // call.
        open_computer_screen(SCREEN_LOGISTIX);
        return 0;
    }
    // From the main menu: a unit replacement under way is lost with the
    // system it was replacing.
    for (CrewMember* team : papi->repair_teams) {
        if (!team) continue;
        // The assignment has to be read before Assign clears it, as it is the only link from the
        // team to the system it was working on.
        const int a = team->GetAssignment();
        team->Assign(PAPI_NO_ASSIGNMENT);
        // The range test guards the call after it: an assignment that is not a system number must
        // not reach papi_system_repair_mode.
        if (a < 0 || a >= PAPI_SYSTEM_NUMBERS || papi_system_repair_mode(papi, a) != 2) continue;
        // The change is the negated count, so all teams on the system are withdrawn at once: with
        // 3 at work the change is -3.
        papi_change_repair_teams(papi, a, -papi_count_repair_teams(papi, a));
        papi_damage_system(a, 100);
    }
    return 0;
}

// --- small services ------------------------------------------------------------------

int dock_site_kind()
{
    // No player assets counts as headquarters, while assets with an empty dock location count as
    // no dock at all.
    if (!papi) return DOCK_HEADQUARTERS;
    const std::string& dock = papi->dock_location;
    if (dock.empty()) return DOCK_NONE;
    if (equal_no_case(dock, "FLEETCOMHQ")) return DOCK_HEADQUARTERS;
    // The first match in chart order wins, and within one system the primary bases are tried
    // first. A name that is a secondary base of an earlier system is therefore reported as
    // secondary even if a later system lists it as primary.
    for (const NavChartSystem& s : navigation_chart()) {
        if (names_base(s.primary_bases, dock)) return DOCK_PRIMARY_BASE;
        if (names_base(s.secondary_bases, dock)) return DOCK_SECONDARY_BASE;
    }
    return DOCK_NONE;
}

void set_dock_site(int kind) { dock_site = kind; }

int get_dock_site() { return dock_site; }

void select_current_craft()
{
    selected_kind = player_craft_group();
    // Group 0 has no craft index, and without player assets there is none to read, so both give
    // -1; readers must check for it before using the value as an index.
    selected_craft = selected_kind == 0 || !papi ? -1 : papi->current_craft_number;
}

void settings_set_player_profile(settings& s, int n) { s.SettingSetInt("PlayerProfile", n); }

uint32_t savegame_stamp() { return SAVEGAME_STAMP; }
