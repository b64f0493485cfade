#pragma once
// The personnel scanner: an overlay of the front cockpit view that lists
// everyone aboard the player's ship by category, with four life values, the
// ship location and the duty of each member. The mouse resizes and scrolls
// the lists and shows a member's portrait on hover.

#include <cstdint>

constexpr int PERSCAN_CATEGORIES = 10;
// Categories in their fixed order.
constexpr int PERSCAN_OFFICERS = 0, PERSCAN_PILOTS = 1, PERSCAN_MEDICS = 2, PERSCAN_SYSTEM_ENGINEERS = 3,
              PERSCAN_FLIGHT_ENGINEERS = 4, PERSCAN_MARINES = 5, PERSCAN_GUESTS = 6, PERSCAN_PRISONERS = 7,
              PERSCAN_INTRUDERS = 8, PERSCAN_END_OF_LOG = 9;
constexpr int PERSCAN_ROW_HEIGHT = 9;   // pixels
// Drag states.
constexpr int PERSCAN_IDLE = 1, PERSCAN_DRAGGING = 2, PERSCAN_RELEASED = 3, PERSCAN_EXIT_PRESSED = 4;

// Inclusive pixel rectangle.
struct PerscanRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

struct PerscanCategory {
    const char* title = "";
    int first = 0, end = 0;          // the crew slots listed: first <= slot < end
    int count = 0;                   // the number in the header
    bool listed = false;
    bool names = false;              // rows labelled by name rather than by number
    const char* own_picture = nullptr;
    const char* picture = nullptr;   // own picture, or the portrait of the member under the mouse
    PerscanRect header;
    PerscanRect area[2];             // rows in the first column and, continued, in the next
    int rows_shown = 0;
    int scroll = 0;                  // the first row drawn
    int areas = 0;                   // rows areas recorded: 0, 1 or 2
    int selected = 0;                // the member under the mouse
};

struct PerscanState {
    int opened = 0;
    int drag = PERSCAN_IDLE;
    int anchor_x = 0, anchor_y = 0;
    int base = -1;                   // taken at the start of a drag
    int moved = 0;
    int grabbed_header = -1, grabbed_area = -1;
    int measuring = 0;
    int start_x = 0, start_y = 0;    // the layout start
    int breaks = 0;                  // column breaks of the pass
    int heading = 0;                 // the lists needed more than two columns
    // The cursor and the open rows frame.
    int x = 0, y = 0;
    int frame_x = 0, frame_y = 0, frame_pending = 0, frame_category = -1;
    int column_titled = 0;           // the current column has its column titles
};

extern PerscanCategory perscan_categories[PERSCAN_CATEGORIES];
extern PerscanState perscan;
// The personnel scanner is on screen.
extern int perscan_shown;

// Sets up the ten categories (counts, rows and scroll 0, no areas) and
// marks the scanner as not yet opened (every restart).
void perscan_init_categories();
// Opens the scanner: idle, measuring, layout start (0, 0), the counts from
// the crew numbers of the player's asset class, the crew lists cut to them.
void perscan_open();
// The key command: shown flips; the scanner is opened anew when it was
// shown (hiding resets the layout) or was never opened.
void perscan_toggle();
// One frame of the scanner: the mouse, the layout and the drawing.
void perscan_draw();
// The slot's member exists and is ACTIVE.
bool perscan_slot_active(int slot);
// The slot of the n-th (from 0) ACTIVE officer (slots 0-8) or pilot (9-16)
// that has a location; 0 when none.
int perscan_nth_officer(int n);
int perscan_nth_pilot(int n);
// The shortened form of a location or duty text for a back buffer of that
// width (the fixed short forms, else "CORRIDOR" shortened or cut below
// 1,024 pixels), written to out.
void perscan_short_text(const char* text, int screen_w, char* out, int size);
