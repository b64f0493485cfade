// The target data panel: a live picture of one object in a viewport of its
// own, and over it either the object's data (measures, rebuild time, shield
// and armour bars, state words, label, tractor capture view), the missile
// camera's lines or the object's cargo list. The target display of the
// right bottom display calls it, and so does the tactical map's target panel
// with a rectangle, camera and page byte of its own.

#include <cstdio>
#include <strings.h>

#include "engine/effects/effectscene.h"
#include "engine/graphics/batch2d.h"
#include "engine/graphics/displaydevice.h"
#include "engine/models/mesh.h"
#include "player_assets/itemmgr.h"
#include "vxflight/ai/cargo.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/xpldefs.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/radar.h"
#include "vxflight/hud/target_display.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/drawworld.h"
#include "vxflight/view/g2d.h"
#include "vxflight/view/objdraw.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/anomaly.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"

namespace {

// Scales a width laid out for a 640-pixel screen to the back buffer: at 1280 wide, 36 units become
// 72 pixels. v_units does the same for heights against 480.
int h_units(int n) { return float_mul_div(float(n), float(screen_width), 640.0f); }
int v_units(int n) { return float_mul_div(float(n), float(screen_height), 480.0f); }

constexpr int STYLE_TOP_CENTRED = 8, STYLE_BOTTOM_CENTRED = 10, STYLE_RIGHT = 4;
constexpr int BOX = 0x100;
// Palette-0 text on a palette-3 box.
constexpr int ON_DARK_BOX = 0x30000;
constexpr int WHITE = 15, RED = 4, CAPTURE = 11, REFUSED = 79, BRACKET = 3;
constexpr uint8_t DISRUPTOR_ON = 0x80;
constexpr uint8_t STATUS_CLOAK_INTERFERENCE = 0x20;
constexpr int32_t CLASS_NO_BARS = 0x1000000;
// A hold_timer with this value counts as no rebuild at all, just like zero or less.
constexpr int32_t NO_REBUILD = 2147483647;
// The item kinds that stand for crew members.
constexpr int FIRST_CREW_ITEM = 445, LAST_CREW_ITEM = 461;
constexpr float SITE_FAR = 600000.0f;

bool is_full(const dynamic* obj) { return obj && (obj->flags & OBJFLAG_DYNAMIC); }

// Gives an empty string, not null, when the table is not loaded, the index lies past its end or
// the entry has no name, so callers can compare and print the result unchecked.
const char* definition_name(const dynamic* obj)
{
    if (!object_def_info || obj->def_index >= object_def_count) return "";
    const char* name = object_def_info[obj->def_index].display_name;
    return name ? name : "";
}

// Hours, minutes and seconds of milliseconds into a frame of three fields.
void format_clock(char* out, size_t size, const char* frame, int32_t ms)
{
    // The frame must hold exactly three integer fields. Hours are not wrapped at 24; 3,725,000 ms
    // gives 1, 2 and 5.
    std::snprintf(out, size, frame, ms / 3600000, ms / 60000 % 60, ms / 1000 % 60);
}

// Holds a value to 0..maximum in the object itself, as the bars show it.
int32_t clamped(int32_t& value, int32_t maximum)
{
    if (value < 0) value = 0;
    if (value > maximum) value = maximum;
    return value;
}

// --- A. the picture --------------------------------------------------------------------

void picture(int left, int right, int top, int bottom, const xform3d* model, dynamic* obj, int stores, int site)
{
    // Static, so values outlive the call: both branches below must set both planes, or one
    // object's depth range would carry over to the next.
    static Viewport viewport;
    viewport.x = left;
    viewport.y = top;
    viewport.width = right - left + 1;
    viewport.height = bottom - top + 1;
    viewport.ortho = 0;
    viewport.fov = 60.0f;
    if (site) {
        viewport.far_plane = SITE_FAR;
        viewport.near_plane = SITE_FAR / 65536.0f;
    } else {
        // The target display's own camera normally stands two radii from the object, which then
        // spans one to three radii of depth. For radius 50 the planes are 10 and 200, around a
        // body between 50 and 150.
        viewport.near_plane = 2.0f * obj->radius / 10.0f;
        viewport.far_plane = 4.0f * obj->radius;
    }
    const int cx = (left + right) >> 1, cy = (top + bottom) >> 1;
    // The renderer may be null; each device call is guarded, while the frame globals and the clip
    // below are set either way.
    D3DDisplayDevice* r = g_renderer;
    if (r) {
        r->SetViewport(1, viewport);
        EffectScene::Instance()->DrawNodes();
        r->SelectViewport(1);
        r->Clear(6);   // depth and stencil: the display's background stays under the picture
    }
    // Shared globals, like the clip rectangle after them: this function does not put the earlier
    // values back.
    frame_centre_x = cx;
    frame_centre_y = cy;
    frame_half_width = right - cx + 1;
    frame_half_height = bottom - cy + 1;
    g2d_set_clip(left - 1, top - 1, right, bottom);
    drawn_presence = obj->presence;
    if (is_full(obj)) {
        // Lighting is off just for this model and set to 1 afterwards, whatever it was before. An
        // early return in between would leave it off for later meshes.
        mesh_lighting = 0;
        if (r) {
            // Empties the queue first, so that the flush after the model does not bring in quads
            // queued earlier.
            r->ClearQuadQueue();
            r->PushState(RS_DEPTH_TEST, 1);
            r->PushState(RS_DEPTH_WRITE, 1);
        }
        object_draw_model(obj->region_ptr, obj, model, 0, 1, 0);
        if (r) {
            // The states come off in the reverse order of the pushes, and before the queued quads
            // are drawn, so those use the caller's depth settings.
            r->PopState(RS_DEPTH_WRITE);
            r->PopState(RS_DEPTH_TEST);
            r->DrawQueuedQuads();
        }
        mesh_lighting = 1;
        if (const anomaly_node* a = obj->anomaly) {
            const int w = right - left, h = bottom - top;
            g2d_static_noise(left + w / 12, top + h / 12, right - w / 12, bottom - h / 12);
            if (!stores) {
                // Elapsed time can run past the duration; the countdown then rests at zero instead
                // of showing negative fields.
                int32_t t = a->duration - a->elapsed;
                if (t < 0) t = 0;
                char text[48];
                // Both frames take the same three fields; only the colons blink, and the digits
                // stay readable.
                format_clock(text, sizeof text, hud_slow_blink() ? "  ETA: %d %02d %02d  " : "  ETA: %d:%02d:%02d  ", t);
                g2d_text(text, cx, cy, BOX | 9, 0, ON_DARK_BOX, 1);
            }
        }
    } else if (site) {
        hud_target_view_model(model, uint32_t(info_site_colour(obj)));
    } else {
        if (r) r->ClearQuadQueue();
        object_draw_model(obj->region_ptr, obj, model, 0, 1, 0);
        if (r) r->DrawQueuedQuads();
    }
    // Back to the main viewport, so that the tint here and the text and bars that follow are not
    // drawn into the picture's own.
    if (r) r->SelectViewport(0);
    if (hud_tracked_missile) g2d_fill_chamfered_rect(left + 1, top + 1, right - 1, bottom - 1, 10, 0x7FFF0000u);
}

// --- B. the stores manifest ------------------------------------------------------------

void manifest(int left, int right, int top, int bottom, dynamic* obj, int8_t* page)
{
    const int cx = (left + right) >> 1;
    // The list is open for any cargo object, friendly or not; anything else needs a script id and
    // must be friendly to the player. A missing definition counts as not cargo.
    const bool cargo_hold = obj->def && obj->def->kind == OBJKIND_CARGO;
    if (!cargo_hold && !(dynamic_has_script_id(obj) && alliance_is_friendly(player_object, obj))) {
        g2d_text(msg_lookup("HUD_NO_STORES_INFO"), cx, top + 1, STYLE_TOP_CENTRED, 1, RED, 1);
        return;
    }
    int font, x;
    target_manifest_layout(left, &font, &x);
    int y = top + v_units(4);
    // The 16 units taken off the height are the 4-unit margin and the 12-unit title line. On a
    // 480-line screen a panel 100 pixels high has room for (100 - 16) / 12 = 7 rows.
    const int lh = v_units(12);
    // A rectangle too small for one row still pages one row at a time.
    int rows = lh > 0 ? (bottom - top - v_units(16)) / lh : 1;
    if (rows < 1) rows = 1;

    // The scratch counts are shared, so those of the last object must go before this one's are
    // loaded.
    cargo_scratch_clear();
    cargo_load_scratch(obj);
    // Crew kinds are removed before the kinds are counted, otherwise they would add pages with
    // nothing to list.
    if (!dynamic_has_script_id(obj) || dynamic_is_person(obj)) cargo_scratch_clear_range(FIRST_CREW_ITEM, LAST_CREW_ITEM);
    int kinds = 0;
    for (int16_t n : cargo_scratch) kinds += n != 0;
    // Rounds up: 15 kinds at 7 rows make 3 pages, and an empty hold makes 0.
    const int pages = (kinds + rows - 1) / rows;
    // The corrected page goes back to the caller's counter. The lower bound is tested first: with
    // 0 pages the second test leaves -1, so the heading reads 0/0 and no row is skipped or drawn.
    if (*page < 0) *page = 0;
    if (*page >= pages) *page = int8_t(pages - 1);

    char text[96];
    std::snprintf(text, sizeof text, "%s", msg_lookup("HUD_CARGO_MANIFEST"));
    g2d_text(text, x, y, 0, font, WHITE, 1);
    std::snprintf(text, sizeof text, "%d/%d", *page + 1, pages);
    g2d_text(text, right - 1, y, STYLE_RIGHT, font, WHITE, 1);
    y += lh;
    // Skips kinds that are present, not item numbers: page 1 at 7 rows passes over the first 7
    // nonzero counts. The test for zero must match the one that counted the kinds.
    int skip = *page * rows, shown = 0;
    for (int kind = 0; kind < CARGO_ITEM_KINDS && shown < rows; ++kind) {
        const int count = cargo_scratch[kind];
        if (!count) continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        std::snprintf(text, sizeof text, "%d: ", count);
        // Count and name share one x: the count ends there and the name starts there, so names
        // line up however many digits the count has.
        g2d_text(text, x, y, STYLE_RIGHT, font, WHITE, 1);
        const char* name = item_display_name(kind);
        g2d_text(name ? name : "", x, y, 0, font, WHITE, 1);
        y += lh;
        ++shown;
    }
}

// --- C. the missile camera's lines -----------------------------------------------------

void missile_lines(int top, int cx, int colour)
{
    // Not checked for null here; the caller does that.
    dynamic* m = hud_tracked_missile;
    char text[96];
    std::snprintf(text, sizeof text, "%s: %2d", msg_lookup("HUD_MC_BURN"), m->life_ms / 1000);
    g2d_text(text, cx, top + v_units(14), STYLE_TOP_CENTRED, 0, colour, 1);
    std::snprintf(text, sizeof text, "%s: %5f", msg_lookup("HUD_MC_SPEED"), vec3d_length(&m->velocity) * 0.001);
    g2d_text(text, cx, top + v_units(26), STYLE_TOP_CENTRED, 0, colour, 1);
    vec3d goal, d;
    dynamic_nav_point(m, &goal, 0);
    // The range is the straight line from the missile to its navigation point, not to the player.
    vec3d_sub(&d, &goal, &m->position);
    hud_format_distance(text, sizeof text, msg_lookup("HUD_MC_RANGE"), vec3d_length(&d));
    g2d_text(text, cx, top + v_units(38), STYLE_TOP_CENTRED, 0, colour, 1);
}

// --- D. the object's data --------------------------------------------------------------

void object_data(int left, int right, int top, int bottom, dynamic* obj, int colour)
{
    const int cx = (left + right) >> 1;
    char text[96];
    target_measures_text(text, sizeof text, object_def_death_mask(obj->def), obj->integrity);
    g2d_text(text, cx, top + v_units(12), STYLE_TOP_CENTRED, 0, obj->condition < 10 ? RED : colour, 1);
    // Shifting the HUD colour up by 16 bits makes it the box colour and leaves palette 0 for the
    // text, the same packing as ON_DARK_BOX.
    if (target_rebuild_text(text, sizeof text, obj))
        g2d_text(text, cx, top + v_units(40), BOX | STYLE_TOP_CENTRED, 2, colour << 16, 1);
    if (obj->object_flags & DISRUPTOR_ON)
        g2d_text(" EMD ", left + h_units(18), bottom - v_units(14), BOX | 2, 2, ON_DARK_BOX, 1);
    const bool bars = !(info_object_class_flags(obj) & CLASS_NO_BARS);
    // A maximum of 0 or 1 means no bar, which also keeps zero out of the division below.
    if (bars && obj->shields_max > 1) {
        // Drawing writes to the object: an overcharged or negative value is corrected for good. A
        // charge of 150 out of 600 then fills the bar to 25 percent.
        const int32_t charge = clamped(obj->shields, obj->shields_max);
        g2d_text("S", left + h_units(2), top + v_units(12), 2, 0, WHITE, 1);
        hud_level_bar(left + h_units(6), bottom - v_units(14), left + h_units(9), top + v_units(14),
                      mul_div(100, charge, obj->shields_max), charge, 1, 0);
    }
    // One slot for two warnings: a running SOS timer hides DISABLED.
    const char* alarm = obj->sos_timer ? " SOS " : obj->dead ? " DISABLED " : nullptr;
    if (alarm) g2d_text(alarm, right - h_units(18), bottom - v_units(14), BOX | 6, 2, ON_DARK_BOX, 1);
    if (bars && obj->hull_max > 1) {
        const int32_t armour = clamped(obj->hull, obj->hull_max);
        g2d_text("A", right - h_units(2), top + v_units(12), 6, 0, WHITE, 1);
        hud_level_bar(right - h_units(6), bottom - v_units(14), right - h_units(9), top + v_units(14),
                      mul_div(100, armour, obj->hull_max), armour, 0, 0);
    }
    if (const char* word = target_state_word(obj))
        g2d_text(word, cx, bottom - v_units(14), BOX | STYLE_BOTTOM_CENTRED, 2, ON_DARK_BOX, 1);
}

// --- E. label, next object, static and the tractor view ---------------------------------

int label_colour(const dynamic* obj, int colour)
{
    // Takes the colour of the object's radar contact so that label and radar agree; an object
    // without a contact, or a null contact list, gets the HUD colour.
    for (int i = 0; i < radar_contact_count && radar_contacts; ++i)
        if (radar_contacts[i].object == obj) return radar_contacts[i].colour;
    return colour;
}

// Aiming aid for the tractor: a marker shows where the object lies from the tow point, and fixed
// brackets in the centre show where to bring it.
void tractor_view(int left, int right, int top, int bottom, dynamic* obj, craft_slot* s)
{
    const int cx = (left + right) >> 1, cy = (top + bottom) >> 1;
    const int w = right - left, h = bottom - top;
    vec3d hold, g, u;
    // The result is used as a point in the same space as object positions, so g runs from the tow
    // point to the object.
    dynamic_tow_offset(s, &hold);
    vec3d_sub(&g, &obj->position, &hold);
    const int dist = truncate_to_int32(vec3d_length(&g));
    vec3d_normalize(&u, &g);
    vec3d side, up;
    mat3f_column(&s->orientation.rotation, &side, 1);
    mat3f_column(&s->orientation.rotation, &up, 2);
    // The direction has unit length, so the marker stays within half the panel of the centre: with
    // w 200 and a dot product of 0.5 it sits 50 pixels to the right. The forward part is not used,
    // so ahead and behind look alike.
    const int mx = cx + truncate_to_int32(w * vec3d_dot(&u, &side) / 2);
    const int my = cy - truncate_to_int32(h * vec3d_dot(&u, &up) / 2);
    // a is the half height and b the half width. The tests avoid dividing by a unit that scales to
    // zero on a very small screen.
    const int a0 = v_units(6) > 0 ? h / v_units(6) : 0, b0 = h_units(4) > 0 ? w / h_units(4) : 0;
    int a = a0, b = b0;
    if (obj->tractor_holder == s) {
        g2d_text(msg_lookup("HUD_CAPTURE"), cx, bottom - 1, STYLE_BOTTOM_CENTRED, 0, CAPTURE, 1);
    } else if (!hud_slow_blink()) {
        char text[96];
        hud_format_distance(text, sizeof text, msg_lookup("HUD_CAPTURE_RNG"), float(dist));
        g2d_text(text, cx, bottom - 1, STYLE_BOTTOM_CENTRED, 0, CAPTURE, 1);
        // The marker shrinks to bracket size on approach. At 80,000 units with b at 25, grow is
        // 20, halved to 10 pixels on each side; below 8,000 units it is 0.
        int grow = dist / 4000;
        if (grow > b) grow = b;
        grow /= 2;
        a += grow;
        b += grow;
        LineBatch2D lines;
        lines.SetClipping(1);
        // The craft's own hold was handled above, so a holder here is another one. All three cases
        // get a cross instead of the box.
        if (obj->tractor_holder || !dynamic_is_towable(obj) || dynamic_tow_loop(s)) {
            lines.SetPaletteColour(REFUSED, 255);
            // Three passes a pixel apart thicken the cross.
            for (int dx : {0, -1, 1}) {
                lines.DrawLine(mx - a + dx, my - a, mx + a + dx, my + a);
                lines.DrawLine(mx - a + dx, my + a, mx + a + dx, my - a);
            }
        } else {
            lines.SetPaletteColour(CAPTURE, 255);
            lines.DrawLine(mx - b, my - a, mx + b, my - a);
            lines.DrawLine(mx - b, my + a, mx + b, my + a);
            lines.DrawLine(mx - b, my - a, mx - b, my + a);
            lines.DrawLine(mx + b, my - a, mx + b, my + a);
        }
    }
    // Drawn in every state, captured or not, and at the size before growth, so they stay a fixed
    // reference for the marker.
    LineBatch2D brackets;
    brackets.SetClipping(0);
    brackets.SetPaletteColour(BRACKET, 255);
    const int e = h_units(3);
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            const int x = cx + sx * b0, y = cy + sy * a0;
            // Both legs run from the corner towards the centre: at the top left, down and to the
            // right.
            brackets.DrawLine(x, y, x, y - sy * e);
            brackets.DrawLine(x, y, x - sx * e, y);
        }
}

void common_part(int left, int right, int top, int bottom, dynamic* obj, int colour, craft_slot* s)
{
    const int cx = (left + right) >> 1;
    const int label = label_colour(obj, colour);
    // The definition's name gets a line only if it differs from the label by more than case, so
    // the same name does not appear twice.
    if (is_full(obj) && strcasecmp(definition_name(obj), info_object_label_bare(obj)) != 0)
        g2d_text(definition_name(obj), cx, top + v_units(24), STYLE_TOP_CENTRED, 0, label, 1);
    g2d_text(info_object_label(obj), cx, top, STYLE_TOP_CENTRED, 0, label, 1);
    // The next object's label uses the bottom line where the tractor view writes, so it is left
    // out while the craft has a tractor target.
    if (s && !s->tractor_target && is_full(obj)) {
        dynamic* next = dynamic_next_nav_object(obj);
        if (next && next != obj) {
            char text[128];
            std::snprintf(text, sizeof text, "(%s)", info_object_label(next));
            g2d_text(text, cx, bottom - 1, STYLE_BOTTOM_CENTRED, 0, colour, 1);
        }
    }
    // Depends on the player's craft, not the object shown. It comes after the labels and so covers
    // them, while the tractor view is drawn later, on top.
    if (s && ((s->object_flags & DISRUPTOR_ON) || (s->flags_5008 & STATUS_CLOAK_INTERFERENCE)))
        g2d_static_noise(left, top, right, bottom);
    if (s && obj == s->tractor_target) tractor_view(left, right, top, bottom, obj, s);
}

}  // namespace

void target_measures_text(char* out, size_t size, int mask, const uint8_t m[4])
{
    if (mask & 0x10) {
        std::snprintf(out, size, "%03d ", m[3]);
        return;
    }
    char f[4][8];
    // Pairs each mask bit with its measure; the fourth measure is printed first. Mask 9 with
    // measures 10, 20, 30, 40 gives "040 --- --- 030".
    const int bits[4] = {8, 4, 2, 1}, measure[4] = {3, 0, 1, 2};
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        if (mask & bits[i]) std::snprintf(f[i], sizeof f[i], last ? "%03d" : "%03d ", m[measure[i]]);
        else std::snprintf(f[i], sizeof f[i], last ? "---" : "--- ");
    }
    std::snprintf(out, size, "%s%s%s%s", f[0], f[1], f[2], f[3]);
}

bool target_rebuild_text(char* out, size_t size, const dynamic* obj)
{
    const int32_t t = obj->hold_timer;
    // On false the buffer is left untouched, so its text must not be used.
    if (t <= 0 || t == NO_REBUILD) return false;
    format_clock(out, size, " REBUILD %d:%02d:%02d ", t);
    return true;
}

const char* target_state_word(const dynamic* obj)
{
    // The order of the tests is the priority. A floating object always gets its word here, so a
    // tow or an order never shows for it.
    if (dynamic_is_floating(obj))
        return obj->manoeuvre == MANOEUVRE_LISTING   ? " LISTING "
               : obj->manoeuvre == MANOEUVRE_SINKING ? " SINKING "
                                                     : " FLOATING ";
    if (dynamic_is_sinking(obj)) return " SINKING ";
    if (dynamic_is_beached(obj) || dynamic_is_on_seabed(obj)) return " BEACHED ";
    if (obj->tractor_holder) return " TOWED ";
    if (obj->anomaly) return " HJ ";
    if (obj->orbit_body) return " ORBIT ";
    if (obj->next_nav) return " NAV ";
    switch (obj->order) {
    case ORDER_DOCK: return " RTB ";
    case ORDER_LEAVE: return " FLEE ";
    // A strike without an object, like an escort with nothing to escort, falls out of the switch
    // and may still show as PATROL or SAD.
    case ORDER_STRIKE:
        if (obj->order_object) return " STRIKE/INTERCEPT ";
        break;
    case ORDER_ESCORT:
        if (obj->escorted || obj->order_object) return " ESCORT ";
        break;
    default: break;
    }
    if (dynamic_on_area_order(obj)) return " PATROL ";
    if (dynamic_on_hunting_order(obj)) return " SAD ";
    return nullptr;
}

void target_manifest_layout(int left, int* font, int* x)
{
    *font = 0;
    *x = left + h_units(36);
    // Narrow screens change font and column together: at 800 wide the column is 32 units, or 40
    // pixels, from the left edge.
    if (screen_width < 1024) {
        *font = 2;
        *x = left + h_units(32);
    }
}

// The picture comes first because the text and bars lie over it. A null object draws nothing, and
// page is read only for the stores list of a full object.
void hud_target_data(int left, int right, int top, int bottom, const xform3d* model, dynamic* obj, int stores,
                     int site, int8_t* page)
{
    if (!obj) return;
    picture(left, right, top, bottom, model, obj, stores, site);
    // Null without a player object; the common part checks for that before each use.
    craft_slot* s = player_object ? craft_slot_of(player_object) : nullptr;
    if (stores) {
        if (is_full(obj)) manifest(left, right, top, bottom, obj, page);
        return;
    }
    const int c = hud_colour();
    const int cx = (left + right) >> 1;
    // Only the player's own missile replaces the object's data; with any other tracked missile the
    // picture is still tinted but the data lines stay.
    if (hud_tracked_missile && hud_tracked_missile->owner == player_object)
        missile_lines(top, cx, c);
    else if (is_full(obj))
        object_data(left, right, top, bottom, obj, c);
    // Runs last so that its static also covers the lines drawn above.
    common_part(left, right, top, bottom, obj, c, s);
}
