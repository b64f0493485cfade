// The Miscon screen: the scenario list of the career or of instant action,
// the description page with its accept button, the rules that keep a new
// career on the screen until it has chosen, and the instant-action start.

#include "frontend/miscon.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "engine/graphics/displaydevice.h"
#include "frontend/dispatcher.h"
#include "frontend/fehost.h"
#include "frontend/hotspot.h"
#include "frontend/logistix.h"
#include "frontend/screenloop.h"
#include "frontend/texts.h"
#include "host/win/files.h"
#include "platform/resource.h"
#include "player_assets/gamedata_records.h"
#include "player_assets/papi.h"
#include "player_assets/papi_util.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/g2d.h"

// Finds the scenario files in the game archives, lets the player browse them and writes the
// accepted one into the player's record. miscon_screen fills scenario_list and opens the list page
// if a scenario must be chosen, otherwise the description page; from then on the hotspot callbacks
// switch between the two pages by redrawing in place. scenario_list holds the current entry and
// the paging position that both pages share, while list_lines mirrors the texts on the list page
// for the mouse highlight and is cleared on every page change. When the loop ends, miscon_screen
// adjusts the result so that a new career without a choice is sent back here.
ScenarioList scenario_list;

namespace {

constexpr uint32_t TEXT_WHITE = 0xFFFFFFFFu;
constexpr uint32_t TEXT_BLACK = 0xFF000000u;
constexpr int LIST_TOP = 80, LINE_STEP = 17;
constexpr int MODE_WORD_RIGHT = 80, BRACKET_NAME_LEFT = 85, WRAP_LEFT = 95, WRAP_LIMIT = 600;
constexpr int IA_HEAD_LEFT = 160, IA_REST_LEFT = 320, HEAD_LEFT = 110, REST_LEFT = 270;
constexpr size_t IA_HEAD_MAX = 80;
constexpr int DESCRIPTION_LEFT = 40, DESCRIPTION_TOP = 80, DESCRIPTION_STEP = 14;
constexpr int TAB_WIDTHS = 8;
// How many entries of archive_handles are searched. They are tried in order, so a lower index wins
// when two archives hold the same member.
constexpr int ARCHIVES = 5;

// One text of the list page that the highlight redraws.
struct ListLine {
    // Index into scenario_list.entries. One entry can own several lines, such as a wrapped title,
    // and they light up together.
    int entry = 0;
    std::string text;
    int top = 0, left = 0;
    uint32_t colour = 0;        // as registered; the highlight box is this colour
    uint32_t plain_colour = 0;  // when drawn plain again
};
std::vector<ListLine> list_lines;

// Remembered at entry because accept_scenario clears papi_new_career_flag, and the choice of what
// to do after the loop still depends on it.
bool list_mode = false;        // the screen opened while a scenario had to be chosen
// Decides which backdrop the description page uses and whether it reads the entry's own file or
// that of the player's current mission.
bool list_page_shown = false;  // the list page was shown since the screen opened

int text_width(const std::string& text)
{
    // Zero without a renderer; the code that wraps or divides by widths has to cope with that.
    return g_renderer ? g_renderer->GetTextWidth(text.c_str(), -1) : 0;
}
int text_height(const std::string& text)
{
    return g_renderer ? g_renderer->GetTextHeight(text.c_str(), -1) : 0;
}

bool scenario_selection() { return papi && papi->instant_action_entered != 0; }

const char* mission_name() { return papi ? papi->scenario_file.c_str() : ""; }

bool begins_no_case(const std::string& text, const char* prefix)
{
    // The length test comes first, so a text shorter than the prefix never matches. An empty
    // prefix matches any text.
    const size_t n = std::strlen(prefix);
    return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

// The member of that name in the first game archive holding it, copied out
// of the archives' shared buffer; false without data.
bool read_member(const char* name, std::string& bytes)
{
    for (int i = 0; i < ARCHIVES; ++i) {
        const int h = archive_handles[i];
        if (h <= 0) continue;
        ResMember* m = ResFindMember(h, name);
        if (!m) continue;
        const unsigned char* data = ResReadMember(h, m);
        // The first archive that holds the member decides: if its data can't be read, the later
        // archives aren't tried.
        if (!data || m->size <= 0) return false;
        bytes.assign(reinterpret_cast<const char*>(data), size_t(m->size));
        return true;
    }
    return false;
}

// "mis-" or "ia-" with "on.bmp" (the description reached from the list) or
// "back.bmp", over the computers' backdrop.
void show_page_picture(bool on)
{
    std::string name = scenario_selection() ? "ia-" : "mis-";
    name += on ? "on.bmp" : "back.bmp";
    show_screen_picture(name.c_str());
    select_screen_font(nullptr);
}

Hotspot* add_entry_text(int n, const std::string& text, int top, int left, uint32_t colour, uint32_t plain,
                        HotspotCallback callback, bool hover)
{
    // Puts the text on the page twice over: as a hotspot whose result is the entry index, and as a
    // line in list_lines so draw_entry can repaint it. A text missing from list_lines would never
    // be highlighted.
    set_text_colour(colour);
    Hotspot* h = add_text_button(top, left, text.c_str(), 2, n, callback);
    if (h && hover) h->flags |= HOTSPOT_HOVER;
    list_lines.push_back({n, text, top, left, colour, plain});
    return h;
}

// An entry's texts on a box of their colour in black, or plain again.
void draw_entry(int n, bool lit)
{
    for (const ListLine& l : list_lines) {
        if (l.entry != n) continue;
        const int w = text_width(l.text), h = text_height(l.text);
        if (lit) {
            g2d_fill_rect(l.left - 2, l.left + w + 2, l.top - 2, l.top + h + 2, l.colour);
            // The text's own background box is the box's colour too.
            const uint32_t background = set_text_background(l.colour);
            text_out(l.text.c_str(), l.left, l.top, TEXT_BLACK, 0, 0);
            set_text_background(background);
        } else {
            // Erases from the same corner as the box but one pixel further each way: a text of 100
            // by 12 has a box of 104 by 16 and an erased area of 105 by 17.
            restore_background(l.top - 2, l.left - 2, h + 5, w + 5);
            text_out(l.text.c_str(), l.left, l.top, l.plain_colour, 0, 0);
        }
    }
}

void show_list_page();
void show_description_page();

int paging_callback(Hotspot copy)
{
    ScenarioList& s = scenario_list;
    const int count = int(s.entries.size());
    if (copy.result == -1) {
        // Stops at 0 rather than going negative. The first shown entry need not be a multiple of
        // the page size, because list_scenarios may start the page at the current entry.
        s.first_shown = s.first_shown <= MISCON_PAGE_ENTRIES ? 0 : s.first_shown - MISCON_PAGE_ENTRIES;
        show_list_page();
    } else if (copy.result == 1 && s.first_shown + MISCON_PAGE_ENTRIES < count) {
        s.first_shown += MISCON_PAGE_ENTRIES;
        show_list_page();
    }
    s.under_mouse = -1;
    return 0;
}

// Runs for hovering as well as clicking. Hovering moves the highlight; a click with the left
// button makes the entry current and opens its description.
int entry_callback(Hotspot copy)
{
    ScenarioList& s = scenario_list;
    const int n = copy.result;
    if (n < 0 || n >= int(s.entries.size())) return 0;
    // While the mouse stays on one entry nothing is redrawn. On a change the old entry is restored
    // before the new one is lit.
    if (n != s.under_mouse) {
        if (s.under_mouse >= 0) draw_entry(s.under_mouse, false);
        draw_entry(n, true);
        s.under_mouse = n;
    }
    if (copy.event == 1 && (screen_mouse_buttons & 1)) {
        s.current = s.clicked = n;
        s.clicked_mode = scenario_selection() ? 1 : scenario_game_mode(s.entries[n].member);
        show_description_page();
    }
    return 0;
}

// The shown scenario becomes the player's: its mission name and game mode,
// the rank and, for a balance that was the old salary, the new salary.
void accept_scenario()
{
    ScenarioList& s = scenario_list;
    if (papi && s.current >= 0 && s.current < int(s.entries.size())) {
        const std::string& member = s.entries[s.current].member;
        // The record keeps the name without its extension: "CMDR_R01.DES" becomes "CMDR_R01".
        papi->scenario_file = member.substr(0, member.find('.'));
        papi->game_mode = int16_t(scenario_selection() ? 1 : scenario_game_mode(member));
        // Must be read before papi_update_rank, which can change the salary; the comparison below
        // needs the old value.
        const int32_t old_salary = papi->salary;
        papi_update_rank(papi);
        const int c = papi->caste;
        // Only a balance exactly equal to the old salary is replaced, and only for castes 0, 1, 2
        // and 6. A player with 500 on a salary of 400 keeps the 500.
        if (papi->money == uint64_t(int64_t(old_salary)) && (c == 0 || c == 1 || c == 2 || c == 6))
            papi->money = uint64_t(int64_t(papi->salary));
    }
    // Clearing the flag is what lets miscon_screen pass a flight result through instead of sending
    // the player back.
    papi_new_career_flag = 0;
}

int description_callback(Hotspot copy)
{
    hover_frame(&copy);
    if (copy.event != 1 || !screen_mouse_buttons || copy.result == -1) return 0;
    // The list button's result is one above the active screen. It is handled in place and returns
    // 0, whereas any other accepted click stores the scenario and hands its result back to the
    // loop.
    if (copy.result == active_screen + 1) {
        show_list_page();
        return 0;
    }
    accept_scenario();
    return copy.result;
}

void show_list_page()
{
    ScenarioList& s = scenario_list;
    list_page_shown = true;
    show_page_picture(false);
    list_lines.clear();
    s.under_mouse = -1;
    const int count = int(s.entries.size());
    if (count == 0) {
        text_out(msg_lookup("MISCON_SCENARIOS2"), align_left(320, 2, msg_lookup("MISCON_SCENARIOS2")), 240,
                 TEXT_GREY, 0, 0);
        return;
    }
    clear_hotspots(2, true);
    if (s.first_shown > 0) {
        set_text_colour(TEXT_YELLOW);
        add_text_button_centred(63, 320, msg_lookup("MISCON_SCENARIOS1"), 2, -1, paging_callback);
    }
    const bool instant = scenario_selection();
    int top = LIST_TOP;
    // One past the last entry shown, cut to the list's end on a short last page.
    const int last = std::min(count, s.first_shown + MISCON_PAGE_ENTRIES);
    for (int n = s.first_shown; n < last; ++n) {
        const ScenarioEntry& e = s.entries[n];
        const bool current = n == s.current;
        const uint32_t colour = current ? TEXT_WHITE : TEXT_YELLOW;
        const bool ia_name = is_instant_action_name(e.member);
        set_text_colour(colour);
        if (!ia_name) {
            add_text_button_right(top, MODE_WORD_RIGHT, scenario_game_mode(e.member) ? "ACM" : "ROAM", 2, n,
                                  entry_callback);
        } else {
            // Instant-action entries show the bracketed file name instead of a mode word. That
            // name is drawn as plain text and added to list_lines by hand, so it lights up with
            // its entry but is no hotspot itself.
            add_text_button_right(top, MODE_WORD_RIGHT, "", 2, n, entry_callback);
            std::string name = e.member.substr(0, e.member.find('.'));
            for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
            name = "[" + name + "]";
            text_out(name.c_str(), BRACKET_NAME_LEFT, top, colour, 0, 0);
            list_lines.push_back({n, name, top, BRACKET_NAME_LEFT, colour, TEXT_YELLOW});
        }
        const uint32_t title_colour = current ? TEXT_WHITE : TEXT_GREY;
        if (instant) {
            // The title is split at its first bracket into two columns: "Duel [easy]" gives "Duel
            // " and "[easy]". Without a bracket the head is cut at 80 characters and the second
            // column stays empty.
            const size_t bracket = e.title.find('[');
            const std::string head = e.title.substr(0, std::min(bracket, IA_HEAD_MAX));
            const std::string rest = bracket == std::string::npos ? std::string() : e.title.substr(bracket);
            add_entry_text(n, head, top, ia_name ? IA_HEAD_LEFT : HEAD_LEFT, title_colour, title_colour,
                           entry_callback, true);
            if (!rest.empty())
                add_entry_text(n, rest, top, ia_name ? IA_REST_LEFT : REST_LEFT, title_colour, title_colour,
                               entry_callback, true);
            top += LINE_STEP;
            continue;
        }
        std::string rest = e.title;
        // An empty title skips the loop below, so the line step is added here; otherwise the next
        // entry would be drawn on top of this one.
        if (rest.empty()) top += LINE_STEP;
        while (!rest.empty()) {
            // Cuts character by character, not at words, until the piece is at most 515 pixels
            // wide. At least one character is always taken, so the loop ends even if a single one
            // is too wide.
            size_t take = rest.size();
            while (take > 1 && text_width(rest.substr(0, take)) + 85 > WRAP_LIMIT) --take;
            add_entry_text(n, rest.substr(0, take), top, WRAP_LEFT, title_colour, title_colour, entry_callback, true);
            rest.erase(0, take);
            top += LINE_STEP;
        }
    }
    if (last < count) {
        set_text_colour(TEXT_YELLOW);
        // Placed right under the last entry, so its height varies with how many lines the titles
        // took.
        add_text_button_centred(top, 320, msg_lookup("MISCON_SCENARIOS1"), 2, 1, paging_callback);
    }
}

// One description line, its TAB columns each starting at the next multiple
// of eight "W" widths past the end of the column before.
void draw_description_line(const std::string& line, int top)
{
    int step = TAB_WIDTHS * text_width("W");
    // Without a renderer the width is 0; the fallback keeps the division below valid.
    if (step <= 0) step = TAB_WIDTHS;
    int left = DESCRIPTION_LEFT;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        const std::string column = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        text_out(column.c_str(), left, top, TEXT_GREY, 0, 0);
        if (tab == std::string::npos) break;
        const int width = text_width(column);
        // With a step of 80, a column 75 wide moves the next one by 80 and one 81 wide moves it by
        // 160. An empty column still moves by one full step, so consecutive tabs keep their
        // places.
        left += std::max(1, (width + step - 1) / step) * step;
        start = tab + 1;
    }
}

void show_description_page()
{
    ScenarioList& s = scenario_list;
    show_page_picture(list_page_shown);
    clear_hotspots(2, true);
    list_lines.clear();
    s.under_mouse = -1;
    // Added before the text is read, so the scenario can be accepted even when its description is
    // missing.
    Hotspot* accept = add_area_hotspot(429, 52, 458, 133, 2,
                                       scenario_selection() ? MISCON_ACCEPT_INSTANT_ACTION : active_screen,
                                       description_callback);
    if (accept) accept->flags |= HOTSPOT_RETURN | HOTSPOT_HOVER;

    // A file of the entry's name in the working folder stands in for the
    // archive member. Without entries there is nothing to read.
    const bool has_entry = s.current >= 0 && s.current < int(s.entries.size());
    const std::string shown = has_entry ? s.entries[s.current].member : std::string(mission_name());
    std::string bytes;
    bool found = false;
    if (has_entry) {
        found = files_read_all(shown.c_str(), bytes) && !bytes.empty();
        // When the list page hasn't been shown, the archive is asked for the player's mission plus
        // ".des", not for the entry. The joined name is a temporary that lives until the call has
        // returned, so it must stay inside this expression.
        if (!found)
            found = read_member(list_page_shown ? shown.c_str() : (std::string(mission_name()) + ".des").c_str(),
                                bytes);
    }
    const ScenarioText text = found ? parse_scenario_des(bytes.data(), bytes.size()) : ScenarioText{};
    if (!found || !text.has_description) {
        // The message tells apart a file that was found but has no description section from one
        // that wasn't found, and names the file in both cases.
        const std::string line =
            std::string(msg_lookup(found ? "MISCON_SCENARIOS4" : "MISCON_SCENARIOS3")) + " " + shown;
        text_out(line.c_str(), 80, 110, TEXT_GREY, 0, 0);
        return;
    }
    for (size_t i = 0; i < text.description.size(); ++i)
        draw_description_line(text.description[i], DESCRIPTION_TOP + DESCRIPTION_STEP * int(i));

    Hotspot* list = add_area_hotspot(427, 137, 458, 221, 2, active_screen + 1, description_callback);
    if (list) list->flags |= HOTSPOT_RETURN | HOTSPOT_HOVER;
    // Covers no area and carries -1, which description_callback turns away right after
    // hover_frame.
    Hotspot* passive = add_area_hotspot(0, 0, 0, 0, 2, -1, description_callback);
    if (passive) passive->flags |= HOTSPOT_PASSIVE;
}

}  // namespace

ScenarioText parse_scenario_des(const char* data, size_t size)
{
    ScenarioText out;
    // Null data is read as an empty text, which leaves both flags false.
    std::istringstream in(std::string(data ? data : "", data ? size : 0));
    LineReader reader;
    reader.Attach(&in);
    if (reader.FindLine("[scenario]")) {
        while (const char* line = reader.ReadLine()) {
            // The title is the first line after the header that isn't empty.
            if (!*line) continue;
            out.has_title = true;
            out.title = line;
            break;
        }
    }
    // Back to the start, so the two sections may stand in either order.
    reader.Rewind();
    if (reader.FindLine("[description]")) {
        out.has_description = true;
        while (const char* line = reader.ReadLine()) {
            // The next section header ends the description. Blank lines before it are kept, as
            // they space the paragraphs on the page.
            if (*line == '[') break;
            out.description.emplace_back(line);
        }
    }
    return out;
}

const char* career_prefix(int career)
{
    switch (career) {
    case 0: return "cmdr";
    case 1: return "psp";
    case 2: return "efp";
    case 9: return "sfm";
    // Careers 3 to 8 share one prefix; an unknown career gives an empty one.
    default: return career >= 3 && career <= 8 ? "mrn" : "";
    }
}

std::string scenario_pattern()
{
    if (scenario_selection()) return "IA*.DES";
    if (papi && papi->game_mode != GAME_MODE_ROAM) return "*_C*.DES";
    // Career 1 in roam mode looks for "psp_R*.DES". In any other mode the pattern above takes the
    // campaign files of every prefix.
    return std::string(career_prefix(papi ? papi->career : 0)) + "_R*.DES";
}

int scenario_game_mode(const std::string& member)
{
    const size_t bar = member.find('_');
    // No underscore, or one at the very end, counts as roam. In "CMDR_C02.DES" the letter after
    // the first underscore is C, which makes it a campaign.
    if (bar == std::string::npos || bar + 1 >= member.size()) return GAME_MODE_ROAM;
    const char c = member[bar + 1];
    return c == 'C' || c == 'c' ? GAME_MODE_CAMPAIGN : GAME_MODE_ROAM;
}

bool is_instant_action_name(const std::string& member) { return begins_no_case(member, "IA"); }

bool read_scenario_des(const char* member)
{
    std::string bytes;
    // True means exactly one entry was added; list_scenarios relies on that to find the new
    // entry's index. A file without a title is still listed, under a standard text.
    if (!member || !read_member(member, bytes)) return false;
    const ScenarioText text = parse_scenario_des(bytes.data(), bytes.size());
    scenario_list.entries.push_back({member, text.has_title ? text.title : msg_lookup("MISCON_SCENARIOS5")});
    return true;
}

void list_scenarios()
{
    ScenarioList& s = scenario_list;
    s.entries.clear();
    s.current = 0;
    s.first_shown = 0;
    const std::string pattern = scenario_pattern();
    const std::string mission = mission_name();
    for (int i = 0; i < ARCHIVES; ++i) {
        const int h = archive_handles[i];
        // Skips closed archives and a handle that already appeared earlier in the table, so no
        // scenario is listed twice through the same archive.
        if (h <= 0 || std::find(archive_handles, archive_handles + i, h) != archive_handles + i) continue;
        for (const char* name = ResFindFirst(h, pattern.c_str()); name; name = ResFindNext(h)) {
            // Copied first, because reading the member makes further archive calls before the
            // search goes on.
            const std::string member = name;
            // The read comes first in the condition, since it adds the entry that the index refers
            // to. If several names begin with the mission's name, the last one becomes current.
            if (read_scenario_des(member.c_str()) && begins_no_case(member, mission.c_str()))
                s.current = int(s.entries.size()) - 1;
        }
    }
    const int count = int(s.entries.size());
    // Starts at the current entry, but never so late that the page isn't full: with pages of 10,
    // 12 entries and entry 11 current, the list starts at 2.
    if (count >= MISCON_PAGE_ENTRIES) s.first_shown = std::min(s.current, count - MISCON_PAGE_ENTRIES);
}

int miscon_screen()
{
    ScenarioList& s = scenario_list;
    list_mode = papi_new_career_flag != 0;
    s.under_mouse = -1;
    s.current = 0;
    s.first_shown = 0;
    list_page_shown = false;
    clear_hotspots(1, true);
    list_scenarios();
    // Locks the menu and keeps its earlier state. Unless a scenario must be chosen, that state is
    // put back at once; otherwise the lock lasts until the loop has ended.
    const int lock = screen_menu_lock(1);
    if (!list_mode) screen_menu_lock(lock);

    if (list_mode) show_list_page();
    else show_description_page();
    int r = run_screen();

    int next = active_screen;
    if (scenario_selection()) {
        const std::string& folder = game_folder();
        files_delete((folder + "\\save\\player.sav").c_str());
        files_delete((folder + "\\save\\player.log").c_str());
        // The accept button's own code is turned into the flight screen here, so callers never see
        // it. A plain request for flight while the flag is still set means nothing was accepted,
        // and the player returns to this screen.
        if (r == MISCON_ACCEPT_INSTANT_ACTION) {
            r = SCREEN_FLIGHT;
        } else if (r == SCREEN_FLIGHT && papi_new_career_flag) {
            r = SCREEN_EXIT_BOX;
            next = SCREEN_MISCON;
        }
    } else if ((r == 4 || r == SCREEN_FLIGHT) && papi_new_career_flag) {
        // The player may not leave for flight before choosing.
        fe_host.sleep_ms(20);
        r = SCREEN_EXIT_BOX;
        next = SCREEN_MISCON;
    }

    clear_hotspots(1, true);
    list_lines.clear();
    s.entries.clear();
    screen_menu_lock(lock);
    active_screen = int16_t(next);
    // Tests list_mode and not the flag, which an accepted scenario has cleared by now. The choice
    // itself survives the clearing of the entries because it is stored in the player's record.
    if (list_mode && scenario_selection()) start_instant_action();
    if (r == SCREEN_EXIT_BOX) active_screen = SCREEN_MISCON;
    set_dock_site(dock_site_kind());
    return r;
}

void start_instant_action()
{
    // Taken as a copy, since mission_name points into the player's record and the start call below
    // may change it.
    const std::string mission = mission_name();
    const int32_t selection = papi ? papi->instant_action_entered : 0;
    papi_start_instant_action();
    papi->asset_name = "interceptor mk2";
    // The saved mission goes back in after papi_start_instant_action, and the ship, base and
    // region are set before papi_new_career runs.
    papi->scenario_file = mission;
    papi->command_ship = 0;
    papi->launch_base = "FLEETCOMHQ";
    papi->start_region = "EARTHZ";
    papi_new_career();
    // Restored after both start calls, so that scenario_selection still reports instant action;
    // the settings are stored last to include it.
    papi->instant_action_entered = selection;
    papi_store_player_settings(papi);
}
