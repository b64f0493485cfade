#pragma once
// Small services of the player asset manager that the rest of the game uses
// too: the texts of game dates and times, the asset manager's debug log
// "vxpapidebug.log", the working folder kept at start-up as the base of
// every saved-game path, the trimming of fixed-column texts and the index
// draw.

#include <cstdint>
#include <string>

// Game time is a count of game minutes since 1 January 3000 00:00. The
// texts read it as minutes after 1 January 1970 in the Gregorian calendar
// with 1030 added to the year (3002 is a leap year, 3000 is not). Each
// function keeps its own static buffer, which its next call overwrites.
// "%02d/%02d/%04d": month, day, year.
const char* format_game_date(uint32_t minutes);
// "%02d:%02d": hour and minute.
const char* format_game_clock(uint32_t minutes);
// "%02d/%02d/%04d %02d:%02d": month, day, year, hour and minute.
const char* format_game_time(uint32_t minutes);

// The debug log's name and the size above which the next line starts it anew.
constexpr const char* PAPI_DEBUG_LOG = "vxpapidebug.log";
constexpr uint64_t PAPI_DEBUG_LOG_LIMIT = 16384;
// Appends one line to "vxpapidebug.log" in the working folder; each call
// opens and closes the file, so the line is on disk when it returns.
void papi_debug_log(const char* text);
// The same line `count` times, as that many calls of papi_debug_log leave
// the file, opened once.
void papi_debug_log_lines(const char* text, size_t count);
// False: papi_debug_log writes nothing. Only a caller that reads damaged
// files by the thousand (a fuzz run) turns it off; the game never does.
extern bool papi_debug_log_on;

// Stores the current working folder, the base of every save path.
void store_working_dir();
// The stored game folder ("" before store_working_dir).
const std::string& game_folder();
// Forgets the stored game folder.
void game_folder_clear();

// Clears, from `pos` backwards, every byte whose signed value is at most 32
// (blanks, control characters and bytes 128-255) until another byte or the
// start; the position of the last byte kept, -1 when none.
int16_t trim_right(char* text, int pos);

// A draw of an index among k things: the truncated rand_float (k), a draw of
// exactly k taken as k - 1; 0 when k is not positive.
int rand_index(int k);
