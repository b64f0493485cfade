// The developer overlays: three lines of frame time and first-person eye
// adjustments at the top right, and, while the debug log is open, what is
// known of the external view's target, its leader and its target down the
// left edge with the numbers of its definition on the right. Every line is
// formatted within its buffer (a long label is cut, never overrun).
#include "vxflight/view/debug_overlay.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/win/clock.h"
#include "vxflight/dynamics/crash.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/planet/vxplanet.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/drawworld.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

// Called by line() just before the text is drawn, with the text already formatted and cut. The
// style is not passed on, so the right-hand lines report x as screen_width.
void (*debug_overlay_line_observer)(const char* text, int x, int y, int colour) = nullptr;

namespace {

constexpr int STYLE_RIGHT = 4;
constexpr int COLOUR_TEXT = 15, COLOUR_TITLE = 14, COLOUR_ADRIFT = 4;
constexpr int TRACKED_PER_LINE = 6;

// Zero means that no measuring window has begun; the next debug_overlay_draw() then starts one at
// the current time.
uint32_t fps_t0 = 0;
int32_t fps_frames = 0;
float fps_value = 0.0f;

// Scales a length given for a 480-line screen to the real height: 12 becomes 24 at 960 lines.
int v_units(int n)
{
    return float_mul_div(float(n), float(screen_height), 480.0f);
}

int h_units(int n)
{
    return float_mul_div(float(n), float(screen_width), 640.0f);
}

void line(const char* text, int x, int y, int style, int colour)
{
    if (debug_overlay_line_observer)
        debug_overlay_line_observer(text, x, y, colour);
    g2d_text(text, x, y, style, 0, colour, 1);
}

// Appends to a fixed buffer; what does not fit is cut.
template <size_t N>
void append(char (&buf)[N], const char* format, ...) __attribute__((format(printf, 2, 3)));
// The buffer must already hold a terminated string, since writing starts at its terminator. With
// 120 characters in a 128-byte buffer, vsnprintf gets 8 bytes: 7 characters and the new
// terminator.
template <size_t N>
void append(char (&buf)[N], const char* format, ...)
{
    const size_t used = std::strlen(buf);
    if (used + 1 >= N)
        return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf + used, N - used, format, args);
    va_end(args);
}

const char* class_name(const object_header* obj)
{
    return obj->group && obj->group->name ? obj->group->name : "?";
}

// Turns a missing object or a missing label into "", so the result can go straight to a %s.
const char* label(const dynamic* d)
{
    const char* s = d ? info_object_label(d) : nullptr;
    return s ? s : "";
}

}  // namespace

float debug_overlay_fps()
{
    return fps_value;
}

void debug_overlay_reset()
{
    fps_t0 = 0;
    fps_frames = 0;
    fps_value = 0.0f;
}

const char* person_motion_name(int motion)
{
    // Motion 4 has no name and falls to the default with the out-of-range values.
    switch (motion) {
    case 0: return "Stop";
    case 1: return "Walk";
    case 2: return "WalkLeft";
    case 3: return "WalkRight";
    case 5: return "Run";
    case 6: return "RunBack";
    case 7: return "Die";
    default: return "";
    }
}

const char* person_posture_name(int posture)
{
    static const char* const names[] = {"Stand", "Crouch", "Prone", "Jump", "Float",
                                        "Swim",  "Die",    "Fly",   "ProneDive"};
    // The bound comes from the array itself, so a name added at the end extends the accepted
    // range.
    return posture >= 0 && posture < int(sizeof names / sizeof names[0]) ? names[posture] : "";
}

void debug_overlay_draw()
{
    const uint32_t t = mm_time_ms();
    if (fps_t0 == 0)
        fps_t0 = t;
    ++fps_frames;
    // The rate is renewed only when more than 500 ms have passed, and stays unchanged in between:
    // 26 frames over 520 ms give 50. The subtraction is unsigned, so the elapsed time stays right
    // when the millisecond clock wraps.
    if (t - fps_t0 > 500) {
        fps_value = float(fps_frames) * 1000.0f / float(t - fps_t0);
        fps_t0 = t;
        fps_frames = 0;
    }
    hud_clip_full_screen();
    // Must start empty, because append() looks for the end of the text and the collision part
    // below may be left out.
    char buf[128] = "";
    const int n = collision_candidate_count, k = collision_box_count;
    // The test for n keeps the percentage from dividing by zero; 50 boxes out of 200 candidates
    // print as "CD 25%  000200".
    if (DebugLog && debug_level >= 3 && n != 0)
        append(buf, "CD %d%%  %06d  ", mul_div(k, 100, n), n);
    append(buf, "v%s%s, %2.1f ms,%2.1f FPS", "1.00.11", "DEMO", 1000.0 / fps_value, double(fps_value));
    if (DebugLog)
        append(buf, " LOD %d", 8 - planet_lod_shown);
    line(buf, screen_width, 0, STYLE_RIGHT, COLOUR_TEXT);
    std::snprintf(buf, sizeof buf, "offset_add: %5.2f %5.2f %5.2f", offset_add.x, offset_add.y, offset_add.z);
    line(buf, screen_width, 20, STYLE_RIGHT, COLOUR_TEXT);
    std::snprintf(buf, sizeof buf, "lgvo: %5.2f %5.2f %5.2f", lgvo.x, lgvo.y, lgvo.z);
    line(buf, screen_width, 40, STYLE_RIGHT, COLOUR_TEXT);
    // The free texture memory line stays hidden: no debug level shows it.
}

void debug_inspector_draw()
{
    if (external_view_on && !hud_hidden && watched_object)
        object_inspector(watched_object, v_units(12), "SHIP");
    // Needs both of the two lowest button bits at once and does not depend on a watched object.
    // The mouse position is scaled to 0-64 across the screen, so the middle gives 32.
    if ((mouse_buttons & 3) == 3)
        g2d_screen_glare(mul_div(mouse_x, 64, screen_width));
}

void class_inspector(const object_def* def)
{
    if (!def)
        return;
    const int x = h_units(500), step = v_units(12);
    // Starts 18 steps above row 479, and put() moves down before it writes. At 480 lines the step
    // is 12 and y starts at 263, so the 17 lines run from 275 to 467; a longer list needs a higher
    // start.
    int y = v_units(479) - 18 * step;
    char buf[128];
    // The format reaches snprintf as a variable, so the casts to double and long in the calls
    // below must be kept in step with their conversions by hand.
    const auto put = [&](const char* format, auto... values) {
        std::snprintf(buf, sizeof buf, format, values...);
        y += step;
        line(buf, x, y, 0, COLOUR_TEXT);
    };
    put("ENERGY %d", def->energy);
    put("FLAGS %04X", def->flags);
    put("CLASS %d", int(def->kind));
    put("VALUE %d", def->value);
    put("ACC %f", double(def->acc));
    put("DEC %f", double(def->dec));
    put("VMAX %ld", long(def->vmax));
    put("VMIN %ld", long(def->vmin));
    put("VCRS %ld", long(def->vcrs));
    put("SPIN %d,%d,%d", def->spin[0], def->spin[1], def->spin[2]);
    put("RATES %f,%f,%f", double(def->pitch_rate), double(def->roll_rate), double(def->yaw_rate));
    put("GRANGE %ld", long(def->gun_range));
    put("TGCHARGE %ld", long(def->gun_recharge_ms));
    put("TMRELOAD %ld", long(def->reload_ms));
    put("TMACQ %ld", long(def->acquire_ms));
    put("MIN R %ld", long(def->min_range));
    put("MAX R %ld", long(def->max_range));
}

// Here y counts half rows: text lands at 2 * y, so a step of v_units(6) is 12 pixels at 480 lines.
// A null object writes nothing, which lets the leader and target be passed on unchecked.
void object_inspector(object_header* obj, int y, const char* title)
{
    if (!obj)
        return;
    const int s = v_units(6);
    char buf[1024];
    // Writes whatever buf holds at the present y. Each line is therefore formatted first, written
    // second, and only then is y advanced.
    const auto at = [&](int colour) { line(buf, 0, 2 * y, 0, colour); };
    // Objects without the dynamic flag get a title and one line, and must leave here: everything
    // below reads fields of dynamic.
    if (!(obj->flags & OBJFLAG_DYNAMIC)) {
        std::snprintf(buf, sizeof buf, "%s", title);
        line(buf, 0, 2 * y + 4, 0, COLOUR_TITLE);
        y += v_units(10);
        std::snprintf(buf, sizeof buf, "%s (instance of %s), radius %f", label(static_cast<dynamic*>(obj)),
                      class_name(obj), double(obj->radius));
        at(COLOUR_TEXT);
        return;
    }
    dynamic* d = static_cast<dynamic*>(obj);
    // The nested blocks come in further down, which ends the recursion. At 480 lines an outer y of
    // 12 gives 74 for the leader and 124 for the target, and both fail this test.
    if (y < 22) {
        class_inspector(d->def);
        object_inspector(d->wing_leader, y + v_units(62), "LEADER");
        dynamic* next = dynamic_next_nav_object(d);
        // An object can be returned as its own next target; it would then be written a second
        // time.
        if (next != d)
            object_inspector(next, y + v_units(112), "TARGET");
    }
    y += v_units(2);
    std::snprintf(buf, sizeof buf, "%s", title);
    at(COLOUR_TITLE);
    y += v_units(8);
    std::snprintf(buf, sizeof buf, "%s(%s)id:%d,way:%d,state:%s,%s,%s,RANGE: %f Km", label(d), class_name(d),
                  int(dynamic_id(d)), int(d->waypoint_index), dynamic_order_name(d), dynamic_tactical_state_name(d),
                  dynamic_manoeuvre_mode_name(d), double(d->target_range) / 1000.0);
    at(COLOUR_TEXT);
    y += s;

    const double speed = double(vec3d_length(&d->velocity));
    // On a surface the height is divided by 0.3048, metres to the foot, so a z of 304.8 prints as
    // 1000. Elsewhere the jump value takes its place.
    if (region_is_surface(d->region_ptr))
        std::snprintf(buf, sizeof buf, "speed: %f mps,ALT: %f,JINK %d", speed, d->position.z / 0.3048,
                      int(d->jink_count));
    else
        std::snprintf(buf, sizeof buf, "speed: %f mps,JUMP %d,JINK %d", speed, int(d->jump_recharge),
                      int(d->jink_count));
    int colour = COLOUR_TEXT;
    // The person's details are appended to the speed line, so this has to come after the line is
    // formatted and before at() writes it.
    if (object_def_is_person(d->def) && d->fp_character) {
        append(buf, " %s %s %s %s", "", person_posture_name(person_posture(d)), person_motion_name(person_motion(d)),
               d->anim_name ? d->anim_name : "UNKNOWN ANIMATION");
        if (!d->contact_flag)
            colour = COLOUR_ADRIFT;
    }
    at(colour);
    y += s;

    // A null link neither writes nor advances y, so absent entries leave no gap in the block.
    const auto linked = [&](const char* format, const dynamic* other) {
        if (!other)
            return;
        std::snprintf(buf, sizeof buf, format, label(other));
        at(COLOUR_TEXT);
        y += s;
    };
    if (d->orbit_body) {
        vec3d gap;
        vec3d_sub(&gap, &d->position, &d->orbit_body->position);
        std::snprintf(buf, sizeof buf, "ORBIT: %s, RANGE: %f Km", label(d->orbit_body),
                      double(vec3d_length(&gap)) / 1000.0);
        at(COLOUR_TEXT);
        y += s;
    }
    linked("LAUNCH PLATFORM: %s", d->owner);
    linked("SUPPORT PLATFORM: %s", d->tower);
    if (d->pilot_name) {
        std::snprintf(buf, sizeof buf, "PILOT: %s", d->pilot_name);
        at(COLOUR_TEXT);
        y += s;
    }
    linked("Last collided with:%s", d->last_collided);

    // Each tracked object once, six names a line.
    const int capacity = d->contacts ? d->contact_capacity : 0;
    // Kept outside the inner loop so that each line resumes where the last one stopped: eight
    // different contacts give a line of six names and a line of two.
    int i = 0;
    while (i < capacity) {
        std::snprintf(buf, sizeof buf, "Tracking: ");
        int names = 0;
        for (; i < capacity && names < TRACKED_PER_LINE; ++i) {
            const dynamic* t = d->contacts[i];
            if (!t)
                continue;
            bool seen = false;
            // Compares pointers with all earlier slots, including those already written on
            // previous lines. Slots A, B, A list A and B once, while two different objects of one
            // class still show the same class name twice.
            for (int j = 0; j < i && !seen; ++j)
                seen = d->contacts[j] == t;
            if (seen)
                continue;
            append(buf, "%s%s", names ? " " : "", class_name(t));
            ++names;
        }
        // Reached when the remaining slots were all null or repeats; stopping here avoids a bare
        // "Tracking: " line.
        if (names == 0)
            break;
        at(COLOUR_TEXT);
        y += 6;
    }

    std::snprintf(buf, sizeof buf, "SIZE: %f HEIGHT ABOVE GROUND %f", double(d->radius),
                  double(d->def ? d->def->base_height : 0.0f));
    at(COLOUR_TEXT);
    y += 6;
    if (d->def && d->def->turret_tags.count > 0) {
        std::snprintf(buf, sizeof buf, "Turrets (%d): ", int(d->def->turret_tags.count));
        at(COLOUR_TEXT);
        y += 6;
    }
    if (d->tractor_holder) {
        std::snprintf(buf, sizeof buf, "TRACTORED BY: %s", label(d->tractor_holder));
        at(COLOUR_TEXT);
    }
}
