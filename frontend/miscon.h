#pragma once
// The Miscon screen (screen 10): the scenarios the career continues with, or
// the scenario of an instant-action game. A scenario is described by a
// "*.DES" member of the game archives (CR LF lines of at most 255
// characters): the first non-empty line after "[scenario]" is its title,
// the lines after "[description]" up to one that begins with '[' its
// description, a TAB starting a new column. The screen has a list page of
// the scenarios that suit the career and game mode, and a description page
// with a button that accepts the scenario. While the career must choose
// (papi_new_career_flag), the screen cannot be left for flight.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One listed scenario: the archive member name (lower case, as the archive
// index holds it) and its title.
struct ScenarioEntry {
    std::string member;
    std::string title;
};

// The scenario list, rebuilt each time the screen opens.
struct ScenarioList {
    std::vector<ScenarioEntry> entries;
    int current = 0;         // the current entry
    int first_shown = 0;     // the first entry on the list page
    int under_mouse = -1;    // the highlighted entry, -1 none
    int clicked = -1;        // the entry last clicked
    int clicked_mode = 0;    // its game mode: 1 campaign, 0 roam
};
extern ScenarioList scenario_list;

// What a description file holds.
struct ScenarioText {
    bool has_title = false;        // a "[scenario]" line followed by a non-empty line
    std::string title;
    bool has_description = false;  // a "[description]" line
    std::vector<std::string> description;
};
// Reads a description file's bytes; reading stops at the first line that is
// longer than 255 characters or not ended by CR LF.
ScenarioText parse_scenario_des(const char* data, size_t size);

// The entries shown on one list page.
constexpr int MISCON_PAGE_ENTRIES = 20;
// Page results of the accept button in instant action.
constexpr int MISCON_ACCEPT_INSTANT_ACTION = 200;

// The roam-scenario prefix of a career: 0 "cmdr", 1 "psp", 2 "efp", 3-8
// "mrn", 9 "sfm"; "" for any other.
const char* career_prefix(int career);
// The archive-member pattern the list is made of: "IA*.DES" in instant
// action (the scenario-selection flag), "*_C*.DES" in a campaign, else the
// career's "<prefix>_R*.DES".
std::string scenario_pattern();
// A member name's game mode: 1 (campaign) when the character after its
// first '_' is 'C' or 'c', else 0 (roam).
int scenario_game_mode(const std::string& member);
// Instant-action names begin with "IA" in any case.
bool is_instant_action_name(const std::string& member);

// Rebuilds the list from the five game archives in set-up order, each in
// its index order: every member matching scenario_pattern that could be
// read; the current entry is the last whose name begins with the mission
// name (without regard to case); the first entry shown is the current one,
// at most the count - 20, when there are 20 or more.
void list_scenarios();
// Reads the member from the first game archive holding it and adds an
// entry (its title, "MISCON_SCENARIOS5" without one); false when there is
// no such member or it holds no data.
bool read_scenario_des(const char* member);

// Screen 10 of the dispatcher: the next screen id.
int miscon_screen();
// Replaces the player asset object by a fresh instant-action one ("icmk2.3d",
// "interceptor mk2" at "FLEETCOMHQ" in "EARTHZ"), keeping the mission name and
// the scenario-selection flag.
void start_instant_action();
