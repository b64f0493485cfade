#pragma once
// The flight instruments (pitch ladder, steering cue, boresight, altitude,
// speed and heading tapes, approach indicator, bearing marks) and the aim
// markers (gun crosses, the person's turn pointer, the mouse-steering
// marker). The composer's entry points are declared in hud.h; this header
// holds the pieces other panels and the terrain look-ahead call, the little
// state the instruments keep, and the seam through which tests see what is
// drawn.

#include <cstddef>
#include <cstdint>

#include "engine/graphics/batch2d.h"

struct region;
struct vec3d;

// --- what the instruments draw, as a test sees it ---------------------------------

// Every line, rectangle, box, circle, marker, filled triangle and bitmap of
// the instruments and aim markers is handed to the hook (when set) as it is
// drawn. Lines come with their ends as given; a clipped line that lies
// wholly outside the clip rectangle is not handed on. Text goes to the
// renderer as usual.
enum HudShapeKind {
    HUD_SHAPE_LINE,          // (x0, y0)-(x1, y1)
    HUD_SHAPE_RECT,          // outline (x0, y0)-(x1, y1)
    HUD_SHAPE_BOX,           // filled (x0, y0)-(x1, y1)
    HUD_SHAPE_CIRCLE,        // centre (x0, y0), radius x1
    HUD_SHAPE_MARKER_LEFT,   // apex (x0, y0), clamp range y1..x1 of the free axis
    HUD_SHAPE_MARKER_RIGHT,
    HUD_SHAPE_MARKER_UP,
    HUD_SHAPE_MARKER_DOWN,
    HUD_SHAPE_TRIANGLE,      // tip (x0, y0), first base corner (x1, y1)
    HUD_SHAPE_BITMAP,        // destination (x0, y0)-(x1, y1), colour = first source column
    HUD_SHAPE_SEGMENT,       // segment character at (x0, y0), width x1, half height y1, colour = the character
};
struct HudShape {
    HudShapeKind kind;
    int32_t x0, y0, x1, y1;
    int32_t colour;   // palette index
};
extern void (*hud_shape_hook)(const HudShape& shape);

// The line drawer of an instrument: a line batch in one palette colour at
// full alpha, clipped to g2d_clip while clipping is on.
class HudPen {
public:
    explicit HudPen(int colour, int clip = 0);
    void SetColour(int colour);
    void SetClipping(int clip)
    {
        clip_ = clip;
        batch_.SetClipping(clip);
    }
    int Colour() const { return colour_; }
    void Line(int x0, int y0, int x1, int y1);
    // A point (handed to the shape hook as a line of no length).
    void Point(int x, int y);

private:
    LineBatch2D batch_;
    int colour_;
    int clip_;
};

// --- flight instruments (hud_instruments.cpp) -------------------------------------

// Stores the terrain steering cue for the next pitch ladder: the negated
// smallest predicted ground clearance in metres (positive when the ground
// comes closer than the margin). The ladder draws it once and clears it.
void hud_set_steering_cue(float cue);
extern float hud_steering_cue;
// Time (ms) before the steering cue's voice may play again.
extern int32_t hud_cue_voice_cooldown;
// The last result of the gun-charge test, to beep once when the gun is ready.
extern int32_t hud_gun_ready_memory;
// The screen point the pitch ladder was last drawn about.
extern int32_t hud_ladder_origin_x, hud_ladder_origin_y;

// One ladder line in the rolled frame about the ladder origin (cos, sin in
// 2.30); a dashed line is five pieces of it. A line wholly beyond one edge
// of the clip rectangle is dropped.
void hud_ladder_line(int x1, int y1, int x2, int y2, int32_t cos, int32_t sin, int dashed);
// One ladder number, centred at its rolled point in font 0; none outside the
// clip rows or more than 10 pixels beside the clip columns.
void hud_ladder_label(int x, int y, int32_t cos, int32_t sin, const char* text);

// Kinds of bearing marks.
enum { BEARING_TARGET = 0, BEARING_NAV = 1, BEARING_WAYPOINT = 2, BEARING_PORTAL = 3, BEARING_SUPPLY = 4 };
// One bearing mark on a horizontal band centred at (x, y): half width c,
// band height th, q pixels per 10 degrees, a direction in the craft's frame
// (forward, right, up). Projecting flattens the direction; a mark behind is
// pinned to the band end; a mark past the band blinks at its end.
void hud_bearing_mark(int x, int y, int half_width, int band_height, int per_ten_degrees, int kind,
                      const vec3d* direction, int project);

// A direction to a point in the frame of an object (forward, right, up).
struct dynamic;
vec3d hud_craft_frame(const dynamic* d, const vec3d& point);
// A heading binary angle as the whole degrees 0..359 of its readout
// (rounded by half a degree).
int hud_heading_degrees(int heading);
// The nearest jump portal and supply platform of the object's region (the
// earlier one in the list at equal distances); the pointers stay as given
// when there is none.
void hud_nearest_sites(const dynamic* self, dynamic** portal, dynamic** platform);
// The next waypoint under a band centred at (x, y) of half width c and
// height th: its bearing mark and place text, and "WP n" (the heading tape
// and the HUD map). The range subtracts the radius of the object the
// waypoint names.
void hud_next_waypoint(dynamic* self, int x, int y, int c_half, int th);

// The place text of the next waypoint on the heading tape: its distance
// ("R:" and km) in the craft's own region, the key name of another surface
// region, " (name) " of another space region.
void hud_waypoint_place_text(char* out, size_t size, const region* waypoint_region, const region* own,
                             float distance);

// --- aim markers (hud_aim.cpp) -----------------------------------------------------

// A 16.16 value rounded to a whole number: half up for a >= 0, floored
// after subtracting a half below 0 (so -1.0 gives -2).
int32_t hud_round_fixed(int32_t a);
// The thick gun-aim cross of size s (h-units; the upper arm v-units) at
// (x, y) in the pen's colour, unclipped.
void hud_gun_cross(HudPen* pen, int x, int y, int size);
