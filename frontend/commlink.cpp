// The Commlink screen: the event log, its status and clear pages, and the
// command centre's career memos.

#include "frontend/commlink.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/graphics/displaydevice.h"
#include "frontend/dispatcher.h"
#include "frontend/hotspot.h"
#include "frontend/logistix.h"
#include "frontend/roster.h"
#include "frontend/screenloop.h"
#include "frontend/texts.h"
#include "host/win/files.h"
#include "platform/settings.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_crew.h"
#include "player_assets/papi_util.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/drawsource.h"

// Turns a short request code into a page or memo, shows it, and picks the screen that follows.
// commlink_screen parses commlink_code into commlink_state and then either loads and draws the
// event log or shows one entry of the memo table, with its log entry and status change. While
// run_screen runs, the click handlers swap pages and rewrite commlink_state, so the closing switch
// acts on the page last shown, not on the one asked for. The pages share commlink_lines (the
// wrapped log) and commlink_position (its first shown line), and register_arrows reads the state,
// so the state has to be set before the arrows are registered.
std::string commlink_code;
int32_t commlink_state = COMMLINK_LOG;
int commlink_position = 0;
int commlink_weeks = 0;
PapiList<std::string> commlink_lines;

namespace {

constexpr int LOG_TOP = 80, LOG_LEFT = 45, LOG_BOTTOM = 360, LOG_RIGHT = 550;
// commlink_click frames every action from ACTION_LOG upwards as a tab, so the arrow actions must
// stay below 5 and the tab actions at 5 or above.
constexpr int ACTION_PAGE_UP = 1, ACTION_PAGE_DOWN = 2, ACTION_LOG = 5, ACTION_STATUS = 6, ACTION_CLEAR = 7;
constexpr int SYSTEM_MAIN_COMPUTER = 3, SYSTEM_COMMLINK = 4;
// Values for the player's status field, written by show_memo. The memo table uses -1 beside them
// for a memo that leaves the status alone.
constexpr int16_t STATUS_ACTIVE = 0, STATUS_KIA = 2, STATUS_RET = 3, STATUS_MIA = 4, STATUS_INC = 5;

}  // namespace

// --- the code --------------------------------------------------------------------------

int32_t commlink_parse_code(const std::string& code, bool instant_action, int* weeks)
{
    // commlink_screen empties the code after each run, so an opening without a new request lands
    // here and shows the log.
    if (code.empty()) return COMMLINK_LOG;
    switch (code[0]) {
    case 'C': return COMMLINK_CLEAR;
    case 'D':
    case 'K': return instant_action ? COMMLINK_KILLED_INSTANT : COMMLINK_KILLED;
    case 'M': return COMMLINK_COURT_MARTIAL;
    case 'R': return instant_action ? COMMLINK_SCENARIO_END_INSTANT : COMMLINK_SCENARIO_END;
    case 'S': return COMMLINK_MISSING;
    case 'T':
        // The number starts right after the letter: "T3" gives 3, and a bare "T" gives 0 because
        // atoi finds no digits. A null `weeks` drops the number but still answers the verdict.
        if (weeks) *weeks = std::atoi(code.c_str() + 1);
        return COMMLINK_VERDICT;
    default:
        // An internal request gone wrong: noted, and the log shown rather
        // than ending the program without saving the game.
        papi_debug_log(msg_lookup("COMMLINK_INVALIDARG"));
        return COMMLINK_LOG;
    }
}

// --- the log -----------------------------------------------------------------------------

namespace {

// One read line broken for the column.
void wrap_line(const std::string& line, PapiList<std::string>& out, int (*text_width)(const char*))
{
    // Holds what is still to be placed. Each round emits one piece and removes at least one
    // character from the front, which is what ends the loop.
    std::string rest = line;
    bool first = true;
    for (;;) {
        const std::string prefix = first ? "" : "    ";
        std::string piece = prefix + rest;
        // The remainder fits with its indent, so it is the last piece. An empty line is stored as
        // an empty string, which draw_log shows as a narrower gap.
        if (text_width(piece.c_str()) <= COMMLINK_COLUMN_WIDTH) {
            out.Append(new std::string(piece));
            return;
        }
        // The characters that fit; the piece ends at the last blank among
        // them (one after some text), or where it overflows.
        // Grown a character at a time: the same texts measured in the same
        // order, without a new string for each.
        size_t fit = 0;
        // Measuring starts with the indent, so continuation pieces hold fewer characters than the
        // first one.
        piece = prefix;
        while (fit < rest.size()) {
            piece += rest[fit];
            if (text_width(piece.c_str()) > COMMLINK_COLUMN_WIDTH) break;
            ++fit;
        }
        // Blanks before the first visible character are no break points; a cut there would give a
        // piece of nothing but blanks.
        const size_t text_start = rest.find_first_not_of(' ');
        size_t cut = 0;
        // The search starts at the first character that did not fit. If that is a blank, the word
        // before it ends exactly at the edge and stays whole: with 9 characters fitting in "AAAA
        // BBBB CCCC", rest[9] is the blank and the piece is "AAAA BBBB".
        for (size_t s = std::min(fit, rest.size() - 1); s > 0; --s)
            if (rest[s] == ' ' && text_start != std::string::npos && s > text_start) {
                cut = s;
                break;
            }
        // No usable blank, so the word itself is cut where it overflows. At least one character is
        // taken even when none fits, or the loop would never advance.
        if (cut == 0) cut = std::max<size_t>(fit, 1);
        std::string head = rest.substr(0, cut);
        // The test keeps a head of blanks alone as it is: find_last_not_of would return npos, npos
        // + 1 is 0, and the erase would empty it.
        if (head.find_first_not_of(' ') != std::string::npos) head.erase(head.find_last_not_of(' ') + 1);
        out.Append(new std::string(prefix + head));
        // When nothing but blanks is left, the line ends here instead of adding a piece that is
        // only indent.
        const size_t next = rest.find_first_not_of(' ', cut);
        if (next == std::string::npos) return;
        rest.erase(0, next);
        first = false;
    }
}

// Without a renderer every text measures 0, so each log line counts as fitting and is stored
// unwrapped.
int frontend_text_width(const char* text) { return g_renderer ? g_renderer->GetTextWidth(text, -1) : 0; }

}  // namespace

// Characters gather in `line` until an end mark or the length limit, and `finish` then counts and
// wraps them. The measuring function is a parameter, so the splitting itself needs no renderer.
int commlink_wrap_log(const char* data, size_t size, PapiList<std::string>& out, int (*text_width)(const char*))
{
    int count = 0;
    std::string line;
    // True while characters have come in since the last line end. It lets a final line without an
    // end mark through, and keeps a log that ends in a NUL from gaining an empty line.
    bool pending = false;
    auto finish = [&] {
        // The CR goes before the count is taken, so "ab\r\n" counts 3: two characters and one for
        // the line end.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        count += int(line.size()) + 1;
        wrap_line(line, out, text_width);
        line.clear();
        pending = false;
    };
    for (size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '\0' || c == '\n') {
            finish();
            continue;
        }
        line += c;
        pending = true;
        if (int(line.size()) < COMMLINK_LINE_MAX) continue;
        // A full line: its own end, when it follows, is not another line.
        finish();
        // Without this skip the end mark after a full line would be read as an empty line. For CR
        // LF, `i` moves onto the LF and the loop's own step passes it. For a lone NUL or LF, one
        // step is enough.
        if (i + 1 < size && data[i + 1] == '\r' && i + 2 < size && data[i + 2] == '\n') i += 2;
        else if (i + 1 < size && (data[i + 1] == '\0' || data[i + 1] == '\n')) ++i;
    }
    if (pending) finish();
    return count;
}

int commlink_last_page(int lines)
{
    // Integer division rounds down to a page start. Using lines - 1 keeps a full last page from
    // pointing past the end: 24 lines give 0, 25 give 24, and 60 give 59 / 24 = 2 pages, so 48.
    return lines > 0 ? (lines - 1) / COMMLINK_PAGE_LINES * COMMLINK_PAGE_LINES : 0;
}

int load_log()
{
    // Cleared before the file is tried, so a failed read leaves an empty list and not the lines of
    // an earlier load.
    commlink_lines.Clear();
    std::string bytes;
    const std::string path = papi_event_log_path();
    if (!files_exists(path.c_str()) || !files_read_all(path.c_str(), bytes)) {
        commlink_position = 0;
        // A count of 1 is far below COMMLINK_BIG_LOG_CHARS, so the caller draws an empty page
        // instead of offering to delete the log.
        return 1;
    }
    // The count covers the characters of the file's lines before wrapping and is meant for the
    // size check; the page position comes from the wrapped lines.
    const int count = commlink_wrap_log(bytes.data(), bytes.size(), commlink_lines, frontend_text_width);
    commlink_position = commlink_last_page(commlink_lines.Count());
    return count;
}

bool commlink_silenced()
{
    // Without a player record there are no ship systems to look at, and the Commlink counts as
    // working.
    if (!papi) return false;
    return papi->ship_systems[SYSTEM_MAIN_COMPUTER].IsDestroyed() || papi->ship_systems[SYSTEM_COMMLINK].IsDestroyed();
}

void draw_log(int position)
{
    // Leaves before the background is restored, so the picture on the screen stays untouched.
    if (commlink_silenced()) return;
    restore_background(LOG_TOP, LOG_LEFT, LOG_BOTTOM - LOG_TOP + 1, LOG_RIGHT - LOG_LEFT + 1);
    set_text_colour(TEXT_GREY);
    int y = LOG_TOP;
    for (int i = 0; i < COMMLINK_PAGE_LINES; ++i) {
        const std::string* text = commlink_lines.ItemAt(position + i);
        // The null item past the end of the list closes a page with fewer than 24 lines.
        if (!text) break;
        print_text(text->c_str(), LOG_LEFT, y);
        // An empty line takes half the height of a text line.
        y += text->empty() ? 7 : 14;
    }
}

void delete_log()
{
    // The callers arrive with the state still at COMMLINK_CLEAR or COMMLINK_BIG_LOG; setting it to
    // COMMLINK_LOG beforehand would turn the deletion into a no-op.
    if (commlink_state == COMMLINK_LOG) return;
    files_delete(papi_event_log_path().c_str());
    commlink_lines.Clear();
    // The header has to be written between the deletion and the reload, because load_log shows
    // what is in the file.
    papi_log_date_header();
    load_log();
    // load_log has moved the position to the last page; the fresh log is shown from its first
    // line.
    commlink_position = 0;
    draw_log(commlink_position);
    commlink_state = COMMLINK_LOG;
}

// --- the pages ---------------------------------------------------------------------------

namespace {

int commlink_click(Hotspot h);

void register_arrows()
{
    // Drops the arrows registered for the former position, so that an arrow that has just gone dim
    // no longer answers clicks.
    free_hotspot_layer(2);
    // A second name for the shared picture table. Row 0 is used as the up arrow and row 1 as the
    // down arrow; column 1 is the live picture and column 0 the dead one, which gets no hotspot.
    BitmapHandle(&arrows)[6][2] = arrow_pictures;
    const bool live = commlink_state == COMMLINK_LOG;
    // Subtracting the width lines the arrows up on their right edge at column 41, whatever the
    // picture size: a width of 16 gives a left edge of 25.
    const int up_left = 41 - arrows[0][1].width, down_left = 41 - arrows[1][1].width;
    if (live && commlink_position > 0) {
        add_bitmap_button(&arrows[0][1], 80, up_left, 2, ACTION_PAGE_UP, commlink_click);
        blit_bitmap(&arrows[0][1], 80, up_left, true);
    } else {
        blit_bitmap(&arrows[0][0], 80, 41 - arrows[0][0].width, true);
    }
    if (live && commlink_lines.ItemAt(commlink_position + COMMLINK_PAGE_LINES)) {
        add_bitmap_button(&arrows[1][1], 100, down_left, 2, ACTION_PAGE_DOWN, commlink_click);
        blit_bitmap(&arrows[1][1], 100, down_left, true);
    } else {
        blit_bitmap(&arrows[1][0], 100, 41 - arrows[1][0].width, true);
    }
}

void register_tabs()
{
    // Its result of -1 makes commlink_click return before the action switch, so a click on it does
    // nothing.
    Hotspot* passive = add_area_hotspot(0, 0, -1, -1, 1, -1, commlink_click);
    passive->flags = HOTSPOT_PASSIVE;
    // Left column, right column and action of each tab. The columns adjoin without overlapping, so
    // one position belongs to one tab.
    static const int TABS[3][3] = {{52, 105, ACTION_LOG}, {106, 164, ACTION_STATUS}, {165, 219, ACTION_CLEAR}};
    for (const auto& tab : TABS) {
        Hotspot* h = add_area_hotspot(427, tab[0], 458, tab[1], 1, tab[2], commlink_click);
        h->flags = HOTSPOT_HOVER | HOTSPOT_RETURN;
    }
}

void log_page()
{
    // The new picture comes first because draw_log restores its area from the background. The
    // lines are not read again: the list and position in memory are shown as they were left.
    open_screen_frame("com-log.bmp");
    commlink_state = COMMLINK_LOG;
    draw_log(commlink_position);
    register_arrows();
}

void page(int step)
{
    // Only the sign of `step` matters. Going back stops at 0, and going on needs a line on the
    // next page, so the position stays on an existing page.
    int position = commlink_position;
    if (step < 0) position = std::max(0, position - COMMLINK_PAGE_LINES);
    else if (commlink_lines.ItemAt(position + COMMLINK_PAGE_LINES)) position += COMMLINK_PAGE_LINES;
    // Redraws when the page has changed or when something other than the log was showing; at
    // either end of the log the click changes nothing on the screen.
    if (position != commlink_position || commlink_state != COMMLINK_LOG) {
        commlink_position = position;
        draw_log(commlink_position);
        commlink_state = COMMLINK_LOG;
    }
    register_arrows();
}

void status_page()
{
    // Leaves commlink_lines and commlink_position alone, so the log tab returns to the page that
    // was open before.
    open_screen_frame("com-sta.bmp");
    commlink_state = COMMLINK_STATUS;
    set_text_colour(TEXT_GREY);
    roster_statistics(papi, ROSTER_REQUEST_STATISTICS, 0, 85, 26, 320);
    if (caste_in_first_three()) roster_statistics(papi, ROSTER_REQUEST_MEDALS, 0, 85, 344, 610);
    if (papi && papi->career == 0) roster_crew_stats(papi);
}

int delete_confirm_click(Hotspot h)
{
    // Shared by the clear page and the big-log prompt. "Yes" relies on the state those two set,
    // which delete_log checks; "no" shows the log that is already loaded.
    if (h.result == 1) {
        // The fresh log is drawn on the log page's picture.
        open_screen_frame("com-log.bmp");
        clear_hotspots(2, true);
        delete_log();
        register_arrows();
    } else {
        clear_hotspots(2, true);
        log_page();
    }
    return 0;
}

void clear_page()
{
    open_screen_frame("com-clr.bmp");
    clear_hotspots(2, true);
    set_text_colour(TEXT_GREY);
    draw_label(190, 240, 0, msg_lookup("COMMLINK_DELETELOG2"));
    add_text_button_centred(190, 400, msg_lookup("COMMLINK_YES"), 2, 1, delete_confirm_click);
    add_text_button_centred(190, 430, msg_lookup("COMMLINK_NO"), 2, 0, delete_confirm_click);
    // This state is what lets delete_log act if the player confirms.
    commlink_state = COMMLINK_CLEAR;
}

void big_log_prompt()
{
    // Runs after load_log, so the lines and their last page are ready if the player keeps the log.
    restore_background(LOG_TOP, LOG_LEFT, LOG_BOTTOM - LOG_TOP + 1, LOG_RIGHT - LOG_LEFT + 1);
    set_text_colour(TEXT_GREY);
    draw_label(190, 320, 2, msg_lookup("COMMLINK_DELETELOG1"));
    add_text_button_centred(210, 290, msg_lookup("COMMLINK_YES"), 2, 1, delete_confirm_click);
    add_text_button_centred(210, 350, msg_lookup("COMMLINK_NO"), 2, 0, delete_confirm_click);
    commlink_state = COMMLINK_BIG_LOG;
}

int commlink_click(Hotspot h)
{
    const int action = h.result;
    // Event 0 takes the frame away; the other events frame the tabs but not the arrows.
    if (h.event == 0) hover_frame(nullptr);
    else if (action >= ACTION_LOG) hover_frame(&h);
    // The handler is also called without a press, so an action needs the left button (bit 0) down.
    if (!(screen_mouse_buttons & 1) || action == -1 || h.event == 0) return 0;
    switch (action) {
    case ACTION_PAGE_UP: page(-1); break;
    case ACTION_PAGE_DOWN: page(+1); break;
    case ACTION_LOG: log_page(); break;
    case ACTION_STATUS: status_page(); break;
    case ACTION_CLEAR: clear_page(); break;
    default: break;
    }
    return 0;
}

// --- the memos ---------------------------------------------------------------------------

// A memo line: a message key, or a value of the player record.
enum MemoValue { MEMO_KEY, MEMO_EXPERIENCE, MEMO_TALLY, MEMO_VIOLATIONS };
// A slot left out of a memo is zero-filled, giving a null key with MEMO_KEY, and print_memo_line
// skips that pair. MEMO_KEY must therefore stay the enum's zero value.
struct MemoLine {
    int x, y;
    const char* key;
    MemoValue value;
};
// One memo with its side effects. The 11 slots are filled completely by the court-martial order
// and the innocent verdict, so a longer memo needs a larger array.
struct Memo {
    int32_t state;
    int header;   // -1 none, 0 to the player, 1 to requisitions
    MemoLine lines[11];
    const char* log_key;
    bool ends_profile;
    int16_t status;   // -1 unchanged
};

// Two initialisers in one: the label at column 100 and the count at column 220, both on row 150.
#define VIOLATIONS {100, 150, "COMMLINK_VIOLATIONS", MEMO_KEY}, {220, 150, nullptr, MEMO_VIOLATIONS}
// Looked up by state in show_memo. Memos with header 0 start at row 150 because that header
// reaches row 135; those with header 1 put their subject on row 135 themselves.
const Memo MEMOS[] = {
    {COMMLINK_KILLED, 1,
     {{100, 135, "COMMLINK_SUBJECT", MEMO_KEY}, {220, 135, "COMMLINK_STATUSKIA", MEMO_KEY},
      {100, 165, "COMMLINK_INTELKIA", MEMO_KEY}},
     "COMMLINK_LOGPLAYERKIA", true, STATUS_KIA},
    {COMMLINK_KILLED_INSTANT, -1,
     {{100, 135, "COMMLINK_SUBJECT", MEMO_KEY}, {220, 135, "COMMLINK_STATUSKIA", MEMO_KEY},
      {100, 165, "COMMLINK_PLAYERKIA", MEMO_KEY}, {100, 195, "COMMLINK_EP", MEMO_EXPERIENCE},
      {100, 225, "COMMLINK_CK", MEMO_TALLY}},
     "COMMLINK_LOGPLAYERKIA", true, STATUS_KIA},
    {COMMLINK_COURT_MARTIAL, 0,
     {VIOLATIONS, {100, 165, "COMMLINK_SUBJECT", MEMO_KEY}, {220, 165, "COMMLINK_ROEVIOLATION", MEMO_KEY},
      {100, 195, "COMMLINK_ROEVIOLATION1", MEMO_KEY}, {100, 210, "COMMLINK_ROEVIOLATION2", MEMO_KEY},
      {100, 225, "COMMLINK_ROEVIOLATION3", MEMO_KEY}, {100, 240, "COMMLINK_ROEVIOLATION4", MEMO_KEY},
      {100, 255, "COMMLINK_ROEVIOLATION5", MEMO_KEY}, {100, 270, "COMMLINK_ROEVIOLATION6", MEMO_KEY},
      {100, 285, "COMMLINK_ROEVIOLATION7", MEMO_KEY}},
     "COMMLINK_LOGPLAYERCMO", false, -1},
    {COMMLINK_GUILTY, 0,
     {VIOLATIONS, {100, 165, "COMMLINK_SUBJECT", MEMO_KEY}, {220, 165, "COMMLINK_CMARESULTS", MEMO_KEY},
      {100, 195, "COMMLINK_CMARESULTS1", MEMO_KEY}, {100, 210, "COMMLINK_CMARESULTS2", MEMO_KEY},
      {100, 240, "COMMLINK_CMARESULTS3", MEMO_KEY}, {100, 255, "COMMLINK_CMARESULTS4", MEMO_KEY},
      {100, 270, "COMMLINK_CMARESULTS5", MEMO_KEY}},
     "COMMLINK_LOGPLAYERCMAG", true, STATUS_INC},
    {COMMLINK_INNOCENT, 0,
     {VIOLATIONS, {100, 165, "COMMLINK_SUBJECT", MEMO_KEY}, {220, 165, "COMMLINK_RESULTS", MEMO_KEY},
      {100, 195, "COMMLINK_CMARESULTS6", MEMO_KEY}, {100, 210, "COMMLINK_CMARESULTS7", MEMO_KEY},
      {100, 225, "COMMLINK_CMARESULTS8", MEMO_KEY}, {100, 255, "COMMLINK_CMARESULTS9", MEMO_KEY},
      {100, 270, "COMMLINK_CMARESULTS10", MEMO_KEY}, {100, 285, "COMMLINK_CMARESULTS11", MEMO_KEY},
      {100, 315, "COMMLINK_CMARESULTS12", MEMO_KEY}},
     "COMMLINK_LOGPLAYERCMAI", false, STATUS_ACTIVE},
    {COMMLINK_MISSING, 1,
     {{100, 135, "COMMLINK_SUBJECT", MEMO_KEY}, {220, 135, "COMMLINK_STATUSMIA", MEMO_KEY},
      {100, 165, "COMMLINK_INTELMIA", MEMO_KEY}},
     "COMMLINK_LOGPLAYERMIA", true, STATUS_MIA},
    // The experience line's key is spelt so in the language file.
    {COMMLINK_SCENARIO_END_INSTANT, -1,
     {{100, 135, "COMMLINK_SUBJECT", MEMO_KEY}, {220, 135, "COMMLINK_SCENARIOEND1", MEMO_KEY},
      {100, 165, "COMMLINK_SCENARIOEND2", MEMO_KEY}, {100, 195, "COMMLNK_EP", MEMO_EXPERIENCE},
      {100, 225, "COMMLINK_CK", MEMO_TALLY}},
     "COMMLINK_LOGPLAYERRET", true, STATUS_RET},
    {COMMLINK_SCENARIO_END, 1,
     {{100, 135, "COMMLINK_SUBJECT", MEMO_KEY}, {220, 135, "COMMLINK_SCENARIOEND3", MEMO_KEY},
      {100, 165, "COMMLINK_SCENARIOEND4", MEMO_KEY}, {100, 180, "COMMLINK_SCENARIOEND5", MEMO_KEY}},
     "COMMLINK_LOGPLAYERRET", true, STATUS_RET},
};
#undef VIOLATIONS

void print_memo_line(const MemoLine& l)
{
    // The violations line has a null key too, but its value differs from MEMO_KEY, so it is still
    // printed.
    if (!l.key && l.value == MEMO_KEY) return;
    char text[320];
    switch (l.value) {
    case MEMO_KEY: std::snprintf(text, sizeof text, "%s", msg_lookup(l.key)); break;
    case MEMO_EXPERIENCE: std::snprintf(text, sizeof text, "%s %d", msg_lookup(l.key), papi ? int(papi->experience) : 0); break;
    case MEMO_TALLY: std::snprintf(text, sizeof text, "%s %d", msg_lookup(l.key), papi_crew_kills(0)); break;
    case MEMO_VIOLATIONS:
        std::snprintf(text, sizeof text, "%d", papi ? int(papi->time_records.violations) : 0);
        break;
    }
    print_text(text, l.x, l.y);
    // The debug log keeps what the memo says, for whoever reads it back.
    if (DebugLog && debug_level > 1) std::fprintf(DebugLog, "memo: %s\n", text);
}

void print_header(int kind)
{
    if (kind < 0) return;
    print_text(msg_lookup("COMMLINK_DATETIME"), 100, 90);
    print_text(format_game_time(uint32_t(papi_game_minutes(papi))), 220, 90);
    print_text(msg_lookup("COMMLINK_FROM"), 100, 105);
    print_text(msg_lookup("COMMLINK_COMMANDCENTER"), 220, 105);
    print_text(msg_lookup("COMMLINK_TO"), 100, 120);
    if (kind == 1) {
        // The requisitions header ends at row 120; the one to the player goes on with rank, name
        // and last location.
        print_text(msg_lookup("COMMLINK_REQUISITIONS"), 220, 120);
        return;
    }
    char to[160];
    std::snprintf(to, sizeof to, "%s %s", papi_rank_name(papi), papi ? papi->player_name.c_str() : "");
    print_text(to, 220, 120);
    print_text(msg_lookup("COMMLINK_LASTLOCATION"), 100, 135);
    print_text(papi_current_destination(papi), 220, 135);
}

void register_footer(bool ends_profile)
{
    Hotspot* h = add_area_hotspot(430, 50, 460, 220, 2, return_screen, [](Hotspot copy) { return hover_frame(&copy); });
    h->flags = HOTSPOT_HOVER | HOTSPOT_RETURN;
    Hotspot* passive = add_area_hotspot(0, 0, -1, -1, 2, -1, [](Hotspot) { return hover_frame(nullptr); });
    passive->flags = HOTSPOT_PASSIVE;
    // The profile setting is changed and written as soon as the memo is shown, not when the player
    // leaves it.
    if (ends_profile) {
        settings_set_player_profile(game_settings(), 99);
        game_settings().SettingsWrite();
    }
}

void show_memo(int32_t state)
{
    const Memo* memo = nullptr;
    for (const Memo& m : MEMOS)
        if (m.state == state) memo = &m;
    if (!memo) return;
    set_text_colour(TEXT_GREY);
    print_header(memo->header);
    for (const MemoLine& l : memo->lines) print_memo_line(l);
    register_footer(memo->ends_profile);
    // The lines are printed before the record changes, so the innocent memo still shows the old
    // number of violations before the count is set to 0.
    papi_log_append(papi, "", msg_lookup(memo->log_key));
    if (papi && memo->status >= 0) papi->status = memo->status;
    if (papi && state == COMMLINK_INNOCENT) papi->time_records.violations = 0;
}

}  // namespace

int32_t commlink_verdict(int weeks, int violations)
{
    // More than seven weeks decides the case without a draw.
    if (weeks > 7) return COMMLINK_GUILTY;
    const int x = int(rand_float(30.0f));
    // With 3 weeks and 4 violations the sum is 10: a draw of 9 gives guilty and a draw of 10 gives
    // innocent, since a tie favours the player.
    return violations + 2 * weeks > x ? COMMLINK_GUILTY : COMMLINK_INNOCENT;
}

int commlink_screen()
{
    commlink_lines.Clear();
    const bool instant_action = papi && papi->game_mode == GAME_MODE_INSTANT_ACTION;
    commlink_state = commlink_parse_code(commlink_code, instant_action, &commlink_weeks);
    clear_hotspots(1, true);
    open_screen_frame(commlink_state == COMMLINK_LOG ? "com-log.bmp" : "com-dead.bmp");
    const int lock = screen_menu_lock(0);

    switch (commlink_state) {
    case COMMLINK_LOG: {
        commlink_position = 0;
        const int count = load_log();
        if (count < COMMLINK_BIG_LOG_CHARS) draw_log(commlink_position);
        else big_log_prompt();
        break;
    }
    // The state is already COMMLINK_CLEAR, so delete_log runs without asking and leaves
    // COMMLINK_LOG behind, which brings the tabs and arrows in below.
    case COMMLINK_CLEAR: delete_log(); break;
    case COMMLINK_VERDICT:
        // The request is replaced by its outcome, so both the memo lookup and the closing switch
        // see guilty or innocent.
        commlink_state = commlink_verdict(commlink_weeks, papi ? int(papi->time_records.violations) : 0);
        show_memo(commlink_state);
        break;
    default: show_memo(commlink_state); break;
    }
    if (commlink_state == COMMLINK_LOG || commlink_state == COMMLINK_CLEAR) {
        if (commlink_silenced()) {
            set_text_colour(TEXT_RED);
            print_text(msg_lookup("COMMLINK_MALFUNCTION"), 50, 106);
        } else {
            register_tabs();
            register_arrows();
        }
    } else if (commlink_state == COMMLINK_BIG_LOG) {
        // No arrows here: the prompt's yes and no buttons sit on layer 2, and register_arrows
        // would free them.
        register_tabs();
    }

    const int result = run_screen();
    free_bitmap(&screen_background);
    clear_hotspots(1, true);
    hover_frame(nullptr);
    commlink_lines.Clear();
    // A used code must not survive, or the next plain opening would show the same memo again.
    commlink_code.clear();
    screen_menu_lock(lock);

    // The ordinary pages go back to the caller and the career-ending memos go to the exit box. The
    // remaining states, among them the two instant-action memos, leave active_screen as it stands.
    switch (commlink_state) {
    case COMMLINK_LOG:
    case COMMLINK_COURT_MARTIAL:
    case COMMLINK_INNOCENT:
    case COMMLINK_STATUS:
        // The exit box's "no" comes back to the Commlink itself.
        if (result != SCREEN_EXIT_BOX) active_screen = return_screen;
        break;
    case COMMLINK_KILLED:
    case COMMLINK_GUILTY:
    case COMMLINK_MISSING:
    case COMMLINK_SCENARIO_END: active_screen = SCREEN_EXIT_BOX; break;
    default: break;
    }
    if (active_screen == SCREEN_EXIT_BOX) {
        // A quit the window's close asked for stands.
        if (loop_state == 0) loop_state = EXIT_TO_MAIN_MENU;
        return 0;
    }
    return result;
}
