#pragma once
// The Commlink screen: the event log "save\player.log" page by page, the
// player's status page and the page that clears the log, or one of the
// command centre's career memos (killed or missing in action, the
// court-martial order and verdict, the end of the scenario), which write
// their log entry, set the career status and may end the career. A
// destroyed main or communications computer silences it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "player_assets/papilist.h"

// The Commlink code of the request for the screen: its first character
// selects the page, its rest is a number ("T%d": weeks of court-martial
// status).
extern std::string commlink_code;

// States: the pages and memos the screen shows.
constexpr int32_t COMMLINK_LOG = 0, COMMLINK_CLEAR = 1, COMMLINK_BIG_LOG = 2, COMMLINK_KILLED = 5,
                  COMMLINK_COURT_MARTIAL = 6, COMMLINK_VERDICT = 7, COMMLINK_GUILTY = 8, COMMLINK_INNOCENT = 9,
                  COMMLINK_STATUS = 12, COMMLINK_KILLED_INSTANT = 14, COMMLINK_MISSING = 15,
                  COMMLINK_SCENARIO_END_INSTANT = 16, COMMLINK_SCENARIO_END = 17;
extern int32_t commlink_state;
// The index of the first shown log line (a multiple of 24 after paging),
// and the whole weeks of court-martial status of a verdict.
extern int commlink_position;
extern int commlink_weeks;
// The shown log: one line of text each, wrapped to the log's column.
extern PapiList<std::string> commlink_lines;

constexpr int COMMLINK_PAGE_LINES = 24;
constexpr int COMMLINK_LINE_MAX = 255;
constexpr int COMMLINK_COLUMN_WIDTH = 500;
// A log of this many characters or more is offered for deletion first.
constexpr int COMMLINK_BIG_LOG_CHARS = 32768;

// The state of a code: "" the log, 'C' clear, 'D'/'K' killed, 'M' the
// court-martial order, 'R' the scenario's end, 'S' missing, "T%d" the
// verdict (the weeks into *weeks); the instant-action memos in instant
// action. Any other code is an internal fault: its text goes to the debug
// log and the log page is shown (-1 is never answered).
int32_t commlink_parse_code(const std::string& code, bool instant_action, int* weeks);

// The log's bytes into wrapped lines: a line ends at a NUL (the log's own
// line end), at LF (a CR before it dropped) or after 255 characters; each
// line is broken for the 500-pixel column at its last fitting blank (or
// where it overflows), the blanks after a break skipped, every piece after
// the first indented by four blanks. Appends to `out`; the character count,
// the sum of the lines' lengths + 1.
int commlink_wrap_log(const char* data, size_t size, PapiList<std::string>& out, int (*text_width)(const char*));
// The first line of the last page: the largest multiple of 24 at which a
// line exists (0 for none).
int commlink_last_page(int lines);
// Reads the event log into the shown list, wrapped with the front-end font,
// and sets the position to its last page. The character count; a log that
// cannot be read gives an empty list and 1.
int load_log();
// Draws up to 24 lines from the position (nothing while the main or the
// communications computer is destroyed).
void draw_log(int position);
// While the screen is not on its log page: deletes the log, writes a fresh
// date header, reloads and draws it; the log page.
void delete_log();
// The verdict after the weeks: guilty after more than 7 weeks, else when the
// violations + 2 x weeks beat a draw of 0-30. COMMLINK_GUILTY or _INNOCENT.
int32_t commlink_verdict(int weeks, int violations);
// Whether ship system 3 (main computer) or 4 (communications) is destroyed.
bool commlink_silenced();

// The next screen id.
int commlink_screen();
