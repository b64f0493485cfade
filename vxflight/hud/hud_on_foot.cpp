// The HUD of a person on foot: the first-person HUD (the hand weapon's
// picture sliding in and out with its counts, the jetpack or backpack, the
// armour and item rows, the status bar), the TDU panel (the reticle where
// the hand weapon aims and the acquisition of the object under it) and the
// HUD map (the compass map with its carets and the next waypoint). The
// weapon picture keeps its slide state from frame to frame; the TDU keeps
// the aimed object and its countdown in the person's slot.

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/graphics/batch2d.h"
#include "engine/graphics/bitmap.h"
#include "engine/graphics/displaydevice.h"
#include "engine/math/matrix4.h"
#include "engine/models/model_instance.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_tags.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/hud_instruments.h"
#include "vxflight/hud/info.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/drawsource.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"
#include "engine/math/vecmath.h"

// Draws the on-foot panels from player_object and carries their timers forward by frame_ms.
// hud_first_person queues pictures into the caller's batch and flushes it before the status bar
// goes on top, while hud_tdu_panel and hud_map draw through a pen and g2d calls. What lasts
// between frames is hud_weapon_picture and, in the craft slot, tdu_aimed with tdu_acquire_ms, so
// the first two must run once a frame for their times to hold. Layout numbers are for a 640 by 480
// screen and pass through h_units and v_units, apart from some plain pixel offsets.
HudWeaponPicture hud_weapon_picture;

namespace {

// Scales a width meant for 640 columns, so 16 becomes 48 on a screen 1920 wide. v_units does the
// same against 480 rows; the two agree on a 4:3 screen and part on a wide one, so which of them a
// line uses decides whether a picture is stretched.
int h_units(int n) { return float_mul_div(float(n), float(screen_width), 640.0f); }
int v_units(int n) { return float_mul_div(float(n), float(screen_height), 480.0f); }

void shape(HudShapeKind kind, int x0, int y0, int x1, int y1, int colour)
{
    if (hud_shape_hook) hud_shape_hook({kind, x0, y0, x1, y1, colour});
}

// One segment character, also handed to the shape hook (colour = the character).
void segment(int x, int y, int width, int half_height, int thickness, char c)
{
    shape(HUD_SHAPE_SEGMENT, x, y, width, half_height, c);
    hud_segment_char(x, y, width, half_height, thickness, c);
}

// Tens and units of a value as characters ('0' + n / 10 may pass '9').
void two_digits(int x0, int x1, int y, int width, int half_height, int thickness, int n)
{
    segment(x0, y, width, half_height, thickness, char('0' + n / 10));
    segment(x1, y, width, half_height, thickness, char('0' + n % 10));
}

// Text styles: bits 0-1 vertical (1 middle, 2 bottom), bits 2-3 horizontal
// (1 right, 2 centre), 0x100 a filled background.
constexpr int STYLE_CENTRE_TOP = 8, STYLE_CENTRE_MIDDLE = 9, STYLE_CENTRE_BOTTOM = 10, STYLE_LEFT_MIDDLE = 1, STYLE_RIGHT_MIDDLE = 5,
              STYLE_FILLED = 0x100;
constexpr int STATUS_COLOUR = 95, STATUS_BAND_PALETTE = 14;
constexpr int BLEND_ALPHA = 3;
constexpr int ICON_FORMAT = 8888, MAP_FORMAT = 1555;

// Item kinds of the crew member's inventory.
constexpr int ITEM_MEDIKIT = 25, ITEM_NUTRITION = 26, ITEM_ARMOUR_REPAIR = 96, ITEM_BACKPACK = 294,
              ITEM_JETPACK = 296;
constexpr int32_t JETPACK_FULL_MS = 60000;

// How one slot appears: the picture's size, used both as layout units and as source texels, and
// the digits beside it. count_digits brings the count with the reloads below it, grenade_count the
// count alone. A null icon means the slot has no picture to show.
struct SlotRow {
    const char* icon;
    int width, height;
    bool mode_digit, count_digits, grenade_count;
    const char* short_name;
};

constexpr int SLOT_ROWS = 37;
// The index is the slot number, so the order matters: 24 to 27 are the grenades and 32 is the TDU.
// hud_tdu_panel tests such numbers directly and has to change with any row that moves. Keep
// SLOT_ROWS equal to the row count, since a row left out would be zero-filled with a null
// short_name, not an empty one.
constexpr SlotRow slot_rows[SLOT_ROWS] = {
    {"wristlaserico.tga", 128, 64, false, false, false, "WRISTLASER"},
    {"scat1ico.tga", 128, 64, false, true, false, "SCAT1"},
    {"scat2ico.tga", 128, 64, false, true, false, "SCAT2"},
    {"m310ico.tga", 128, 64, false, true, false, "M310"},
    {"sp911ico.tga", 128, 64, false, true, false, "SP911"},
    {"zs10ico.tga", 128, 64, true, true, false, "ZS10"},
    {"zs12ico.tga", 128, 64, true, true, false, "ZS12"},
    {"fg45ico.tga", 128, 64, false, true, false, "FG45"},
    {"tl22ico.tga", 128, 64, true, true, false, "TL22"},
    {"xn32ico.tga", 128, 64, true, true, false, "XN32"},
    {"gpmgico.tga", 128, 64, false, true, false, "GPMG"},
    {"px42ico.tga", 128, 64, false, true, false, "PX42"},
    {"bmp9ico.tga", 128, 64, false, true, false, "BMP9"},
    {"dtr4aico.tga", 128, 64, false, true, false, "DTR4A"},
    {"pl12ico.tga", 128, 64, false, true, false, "PL12"},
    {"hd4sgico.tga", 128, 64, false, true, false, "HD4SG"},
    {"rt41ico.tga", 128, 64, false, true, false, "RT41"},
    {"hk900ico.tga", 128, 64, false, true, false, "HK900"},
    {"lr12ico.tga", 128, 64, false, true, false, "LR12"},
    {"hornetico.tga", 128, 64, false, true, false, "HORNET"},
    {"klmpico.tga", 128, 64, false, true, false, "KLMP"},
    {"gle22ico.tga", 128, 64, true, true, false, "GLE22"},
    {"a9magico.tga", 128, 64, false, true, false, "A9MAG"},
    {"sabreico.tga", 128, 64, true, true, false, "SABRE"},
    {"grenadeico.tga", 48, 48, false, false, true, "FGRENADE"},
    {"grenadeico.tga", 48, 48, false, false, true, "SGRENADE"},
    {"grenadeico.tga", 48, 48, false, false, true, "PGRENADE"},
    {"grenadeico.tga", 48, 48, false, false, true, "BGRENADE"},
    {"apmico.tga", 48, 48, false, false, true, "APM"},
    {nullptr, 128, 64, false, false, false, ""},
    {nullptr, 128, 64, false, false, false, ""},
    {nullptr, 128, 64, false, false, false, "DIE"},
    {nullptr, 128, 64, false, false, false, "TDU"},
    {nullptr, 128, 64, false, false, false, "WDU"},
    {nullptr, 128, 64, false, false, false, "PSU"},
    {nullptr, 128, 64, false, false, false, "PRL"},
    {nullptr, 128, 64, false, false, false, "PSS"},
};
constexpr SlotRow no_slot = {nullptr, 128, 64, false, false, false, ""};

// Takes any number: -1 or 37 yields no_slot, with a null icon and an empty name. The reference is
// to static data and may be kept.
const SlotRow& slot_row(int s)
{
    return s >= 0 && s < SLOT_ROWS ? slot_rows[s] : no_slot;
}

BitmapNode* icon(const char* name) { return bitmap_load(name, BITMAP_TYPE_TGA, ICON_FORMAT, BITMAP_PURGEABLE); }

// A picture queued into (left, top)-(right, bottom), its source rectangle
// (0, 0)-(w - 1, h - 1), alpha blended and untinted.
void queue_picture(QuadBatch2D* batch, const char* name, int top, int bottom, int left, int right, int w, int h)
{
    // Reported before the load, so the hook sees the picture even when its bitmap cannot be
    // loaded. Note that DrawBitmap takes top and bottom ahead of left and right.
    shape(HUD_SHAPE_BITMAP, left, top, right, bottom, 0);
    if (BitmapNode* b = icon(name))
        batch->DrawBitmap(top, bottom, left, right, b, 0.0f, float(h - 1), 0.0f, float(w - 1), BLEND_ALPHA,
                          0xFFFFFFFFu);
}

// Step 1: the picture of the selected hand weapon or item with its counts.
void weapon_picture(QuadBatch2D* batch, const FpCharacter* fp)
{
    // p remembers the last picture with its counts, so that these can still slide out once the
    // selected slot has nothing to show. Slots 29 to 36 have no icon and so count as empty hands
    // here.
    HudWeaponPicture& p = hud_weapon_picture;
    const int s = fp->SelectedSlot();
    const SlotRow& row = slot_row(s);
    const bool known = row.icon != nullptr;
    // Must be tested before out_ms is reset below. The slide in starts only after more than 500 ms
    // without a picture, so changing straight from one weapon to another swaps the picture in
    // place.
    if (known && p.out_ms > 500) p.slide_in = 250;
    if (known) {
        p.out_ms = 0;
        p.shown_icon = row.icon;
        p.count = fp->SlotCount(s, fp->SelectedMode());
        p.reloads = fp->SlotReloads(s, fp->SelectedMode());
        // Modes count from 0 and are shown from 1.
        p.mode = fp->SelectedMode() + 1;
        p.mode_digit = row.mode_digit;
        p.count_digits = row.count_digits;
        p.grenade_count = row.grenade_count;
    }
    // T moves the picture out to the left, S holds it below its resting place. While a known slot
    // is selected T is 0; S starts at 250 and falls by one per millisecond.
    const int H = screen_height, T = p.out_ms, S = p.slide_in;
    const int o = p.mode_digit ? h_units(16) : 0;
    const int w = row.width, h = row.height;
    // At 640 by 480 with a picture 64 high, S = 250 puts the top at 664, below the screen, and S =
    // 0 puts it at 414. With nothing selected and no mode digit, T = 128 gives columns -128 to 0,
    // so a picture 128 wide has just left.
    if (p.shown_icon)
        queue_picture(batch, p.shown_icon, H - v_units(h - S) - 2, H + v_units(S), o - T, o + v_units(w - T), w, h);
    if (p.mode_digit) segment(h_units(4) - T / 3, v_units(S + 440), h_units(8), v_units(8), 1, char('0' + p.mode));
    if (p.count_digits) {
        // The digits move left at a third of T, so they trail behind the picture as it leaves.
        const int x = o + v_units(w - T / 3);
        int y = v_units(S + 430);
        two_digits(x, x + h_units(20), y, h_units(12), v_units(12), 2, p.count);
        y += v_units(30);
        two_digits(x + h_units(6), x + h_units(18), y, h_units(8), v_units(7), 1, p.reloads);
    }
    if (p.grenade_count) {
        const int x = o + v_units(w + 12 - T / 3), y = v_units(S + 425) + v_units(10);
        two_digits(x, x + h_units(20), y, h_units(12), v_units(12), 2, p.count);
    }
    batch->FlushBitmap();
    // Held far past the screen's width, so that hours empty-handed cannot overflow it.
    p.out_ms = p.out_ms < 1000000 ? p.out_ms + frame_ms : p.out_ms;
    p.slide_in = p.slide_in > frame_ms ? p.slide_in - frame_ms : 0;
}

int inventory(const CrewMember* m, int kind)
{
    // Without a crew member every item counts as 0: no pack is drawn and the item rows show zeros.
    return m ? m->inventory[kind] : 0;
}

// Step 2: the jetpack with its fuel bars, or the backpack.
void pack(QuadBatch2D* batch, const dynamic* person, const CrewMember* m)
{
    const int H = screen_height;
    // The width is in v-units like the height, which keeps the picture nearly square on a wide
    // screen.
    const int left = v_units(296), right = left + v_units(48);
    int top = H - v_units(50) - 2, bottom = H - 2;
    // The jetpack takes precedence: a person carrying both shows no backpack.
    if (inventory(m, ITEM_JETPACK) >= 1) {
        queue_picture(batch, "jetpackico.tga", top, bottom, left + h_units(2), right + h_units(2), 48, 48);
        const int32_t fuel = dynamic_jetpack_reserve(const_cast<dynamic*>(person));
        // Reserve as a percentage of JETPACK_FULL_MS: 45000 ms gives 75. The product is formed in
        // 64 bits so that multiplying by 100 cannot overflow.
        const int f = int(int64_t(100) * fuel / JETPACK_FULL_MS);
        hud_level_bar(left - h_units(6), bottom - v_units(2), left, top, f, f, 1, 1);
        hud_level_bar(right + h_units(6), bottom - v_units(2), right, top, f, f, 1, 1);
        return;
    }
    top -= 2;
    bottom -= 2;
    if (inventory(m, ITEM_BACKPACK) > 0)
        queue_picture(batch, "backpackico.tga", top, bottom, left + h_units(2), right + h_units(2), 48, 48);
}

// Steps 3 and 4: the armour with its points, and the item rows.
void armour(QuadBatch2D* batch, const dynamic* person, const CrewMember* m)
{
    const int H = screen_height;
    queue_picture(batch, "armorico.tga", H - v_units(50) - 2, H - 2, h_units(410), h_units(458), 48, 48);
    const int X = h_units(459), Y = H - v_units(52);
    const int a = person->hull;
    // The hundreds digit appears from 100 upwards: 137 draws '1' and then 37, while 85 draws just
    // the two digits, in the same columns.
    if (a > 99) segment(X - h_units(105), Y + v_units(10), h_units(12), v_units(12), 2, char('0' + a / 100));
    two_digits(X - h_units(85), X - h_units(65), Y + v_units(10), h_units(12), v_units(12), 2, a % 100);

    // One item row: a label, a two-digit count and, if asked for, a three-digit number, which is
    // always padded with zeros, so 5 reads 005.
    const auto row = [&](int y, char label, int two, int three, bool with_three) {
        segment(X, y, h_units(6), v_units(6), 1, label);
        two_digits(X + h_units(15), X + h_units(23), y, h_units(6), v_units(6), 1, two);
        if (!with_three) return;
        segment(X + h_units(34), y, h_units(6), v_units(6), 1, char('0' + three / 100));
        two_digits(X + h_units(42), X + h_units(50), y, h_units(6), v_units(6), 1, three % 100);
    };
    const int repair = inventory(m, ITEM_ARMOUR_REPAIR), kits = inventory(m, ITEM_MEDIKIT);
    // The third number takes four for each repair item, and two for each medikit in the row below,
    // less the person_state entry: two repair items with person_state[11] at 3 show 5.
    row(Y, 'T', repair, 4 * repair - person->person_state[11], true);
    row(Y + v_units(16), 'M', kits, 2 * kits - person->person_state[10], true);
    row(Y + v_units(32), 'N', inventory(m, ITEM_NUTRITION), 0, false);
}

// Step 5: the translucent status bar and its texts.
void status_bar(const dynamic* person, const FpCharacter* fp)
{
    // Text queued so far goes out before the band is drawn, so the order on the screen follows the
    // order of the calls.
    if (g_renderer) g_renderer->FlushText();
    const int y = v_units(415);
    g2d_fill_box(0, y - 10, screen_width - 1, y + 8, hud_palette_argb(STATUS_BAND_PALETTE, 0x40), 0);

    char text[256];
    std::snprintf(text, sizeof text, "%s%s", hud_disabled_lit() ? "SOS " : "",
                  hud_display_name(region_name(person->region_ptr)));
    g2d_text(text, h_units(637), y, STYLE_RIGHT_MIDDLE, 0, STATUS_COLOUR, 0);

    // Without a first-person character the short name is empty.
    const char* short_name = fp ? slot_row(fp->SelectedSlot()).short_name : "";
    std::snprintf(text, sizeof text, "%s %s ( %" PRId32 " ) %s", info_player_rank_name(),
                  papi ? papi->player_name.c_str() : "", papi_player_score(papi), short_name);
    g2d_text(text, h_units(3), y, STYLE_LEFT_MIDDLE, 0, STATUS_COLOUR, 0);

    const char* state = person_movement_text(person);
    if (!state || !*state) return;
    if (person_movement_text_highlighted(person)) {
        std::snprintf(text, sizeof text, " %s ", state);
        // The colour moved up 16 bits becomes the box colour and leaves 0 for the text, the same
        // packing as on_box.
        g2d_text(text, h_units(480), y, STYLE_FILLED | STYLE_CENTRE_MIDDLE, 0, STATUS_COLOUR << 16, 0);
    } else {
        g2d_text(state, h_units(480), y, STYLE_CENTRE_MIDDLE, 0, STATUS_COLOUR, 0);
    }
}

}  // namespace

const char* hud_fp_short_name(int slot)
{
    return slot_row(slot).short_name;
}

void hud_first_person(QuadBatch2D* batch)
{
    dynamic* person = player_object;
    if (!person || !batch) return;
    const FpCharacter* fp = person->fp_character;
    const CrewMember* m = papi ? papi_crew_slot(papi, 0) : nullptr;
    // Without a first-person character the weapon picture is skipped and its slide times stand
    // still; the pack, the armour and the status bar are still drawn.
    if (fp) weapon_picture(batch, fp);
    pack(batch, person, m);
    armour(batch, person, m);
    // Sends out the pictures queued by pack and armour before the status bar, which is drawn
    // outside this batch.
    batch->FlushBitmap();
    status_bar(person, fp);
}

// --- the TDU panel ------------------------------------------------------------------

namespace {

void tdu_play(const char* name, dynamic* source, float volume)
{
    sound_play(name, nullptr, source, 0.0f, volume, 0.0f);
}

// A direction in the person's frame as a screen pixel: into the world with
// the person's orientation, into the view with the camera's. A direction
// that does not point ahead of the eye has no pixel (the point stays).
void aim_pixel(const dynamic* person, const vec3d& along, int32_t* sx, int32_t* sy)
{
    vec3d world, view;
    mat3f_transform(&world, &along, &person->orientation.rotation);
    mat3f_transform(&view, &world, &camera_transform.rotation);
    // Written as a negated comparison so that a NaN is turned away as well. The caller's point is
    // then untouched, so it must hold a usable default beforehand.
    if (!(view.z > 1e-6)) return;
    // A direction has no distance: it is projected as a point far along it,
    // where the weapon aims (a tag a few centimetres long, taken as a point,
    // lies before the near plane and its pixel runs off every range).
    const double far = 1000.0 / vec3d_length(&view);
    // A tag 0.05 long gets far = 20000 and lands 1000 units along its own direction; the length of
    // the tag thus has no effect on the pixel.
    int32_t x = 0, y = 0;
    view_to_screen(view.x * far, view.y * far, view.z * far, &x, &y);
    *sx = x;
    *sy = y;
}

// Black text on a box of a palette colour.
int on_box(int colour) { return (colour & 0xFF) << 16; }

}  // namespace

HudTduHooks hud_tdu_hooks = hud_tdu_default_hooks();

HudTduHooks hud_tdu_default_hooks()
{
    // Either entry may be replaced, and the panel checks both for null before calling: without
    // aim_trace nothing is aimed at, without play the acquisition is silent.
    return {person_aim_trace, tdu_play};
}

void hud_tdu_panel()
{
    dynamic* person = player_object;
    craft_slot* slot = craft_slot_of(person);
    if (!person || !slot || !person->fp_character) return;
    // Comes before the slot test, so the view markers are drawn even for slots that have no
    // reticle.
    hud_view_markers(&camera_transform);
    int32_t ax = screen_width / 2, ay = screen_height / 2;
    const int s = person->fp_character->SelectedSlot();
    // By the rows of slot_rows this leaves the guns 1 to 23 and the TDU, 32. The wrist laser, the
    // grenades, the APM and the slots up to 31 get no reticle.
    if (s < 1 || s > 32 || (s >= 24 && s <= 31)) return;

    dynamic* traced = nullptr;
    // Slots that acquire an object: LR12, HORNET, KLMP, SABRE and the TDU. The others leave the
    // stored object and its countdown alone.
    if (s == 18 || s == 19 || s == 20 || s == 23 || s == 32) {
        traced = hud_tdu_hooks.aim_trace ? hud_tdu_hooks.aim_trace(person) : nullptr;
        if (traced && !(traced->flags & OBJFLAG_DYNAMIC)) traced = nullptr;
        // Any change of object, also to none, restarts the countdown, so the aim has to rest on
        // one object for the whole time.
        if (traced != slot->tdu_aimed) {
            slot->tdu_aimed = traced;
            slot->tdu_acquire_ms = DebugLog ? 100 : 500;
        }
        // 0 means acquired, so the sound plays once and not again until the object changes. At 16
        // ms a frame, 500 ms takes 32 frames, the first step falling in the very frame the object
        // changes.
        if (slot->tdu_acquire_ms != 0 && slot->tdu_aimed) {
            slot->tdu_acquire_ms -= frame_ms;
            if (slot->tdu_acquire_ms < 1) {
                // The last step usually goes below 0; it is set to exactly 0 because the square
                // and the label below test for that value.
                slot->tdu_acquire_ms = 0;
                if (hud_tdu_hooks.play) hud_tdu_hooks.play("MENU_SELECT.WAV", person, 1.0f);
            }
        }
    }

    ModelInstance* weapon = person_weapon_model(person);
    vec3d a, b;
    // Only the difference of the two tag points is used, so the reticle follows where the weapon
    // points and not where it is held. Without the tag the TDU falls back to straight ahead, and
    // the other slots keep the screen centre.
    if (weapon && model_tag_points(weapon, &a, &b, TAGTYPE_GUN, weapon->worldMatrix)) {
        vec3d along;
        vec3d_sub(&along, &b, &a);
        aim_pixel(person, along, &ax, &ay);
    } else if (s == 32) {
        aim_pixel(person, vec3d{1.0, 0.0, 0.0}, &ax, &ay);
    }

    const int hc = hud_colour();
    const int colour = DebugLog && traced ? 4 : hc;
    HudPen pen(colour, 0);
    hud_gun_cross(&pen, ax, ay, 12);
    if (s == 32) {
        g2d_text(" TDU ", ax - h_units(12), ay, STYLE_FILLED | STYLE_RIGHT_MIDDLE, 0, on_box(hc), 0);
        g2d_text(" TDU ", ax + h_units(12), ay, STYLE_FILLED | STYLE_LEFT_MIDDLE, 0, on_box(hc), 0);
    }
    dynamic* aimed = slot->tdu_aimed;
    if (!aimed) return;
    const int32_t t = slot->tdu_acquire_ms;
    // The square blinks while the countdown runs and is steady once the object is acquired.
    if (t == 0 || hud_fast_blink()) {
        const int hx = h_units(8), hy = v_units(8);
        const auto square = [&](int e) {
            pen.Line(ax - hx - e, ay - hy - e, ax + hx + e, ay - hy - e);
            pen.Line(ax + hx + e, ay - hy - e, ax + hx + e, ay + hy + e);
            pen.Line(ax + hx + e, ay + hy + e, ax - hx - e, ay + hy + e);
            pen.Line(ax - hx - e, ay + hy + e, ax - hx - e, ay - hy - e);
        };
        // Two outlines one pixel apart make a line two pixels thick.
        square(0);
        square(1);
    }
    char text[160];
    // Seconds and hundredths: 484 ms reads 0:48. Once acquired, the object's label takes this
    // place.
    if (t != 0)
        std::snprintf(text, sizeof text, " %d:%02d ", int(t / 1000), int(t / 10 % 100));
    else
        std::snprintf(text, sizeof text, " %s ", info_object_label_bare(aimed));
    g2d_text(text, ax, ay + v_units(12), STYLE_FILLED | STYLE_CENTRE_TOP, 0, on_box(hc), 0);
    const int32_t m = aimed->designation_timer;
    // The designation time in minutes and seconds, shown for the TDU alone: 95000 ms reads 1:35.
    if (s == 32 && m > 0) {
        std::snprintf(text, sizeof text, " %d:%02d ", int(m / 60000), int(m / 1000 % 60));
        g2d_text(text, ax, ay - v_units(12), STYLE_FILLED | STYLE_CENTRE_BOTTOM, 0, on_box(hc), 0);
    }
}

// --- the HUD map --------------------------------------------------------------------

namespace {

constexpr double SCALE_2_30 = 1.0 / 1073741824.0;

// Cosine and sine of a 16-bit binary angle as doubles.
void cos_sin16(uint32_t angle16, double* c, double* s)
{
    int32_t qc = 0, qs = 0;
    // A full turn is 65536, so 16384 is a quarter. The mask wraps negative angles and those past a
    // turn, and the shift makes the 32-bit angle the call takes.
    angle_sin_cos(&qc, &qs, (angle16 & 0xFFFFu) << 16);
    *c = float(qc * SCALE_2_30);
    *s = float(qs * SCALE_2_30);
}

BitmapNode* map_picture(const char* name) { return bitmap_load(name, BITMAP_TYPE_BMP, MAP_FORMAT, BITMAP_PURGEABLE); }

// A picture over four corners (corner 0 takes its top-left), additive and tinted.
void quad(const char* name, const double (&cx)[4], const double (&cy)[4], float l, float t, float r, float b,
          uint32_t argb)
{
    // The hook gets corners 0 and 2, a diagonal and not the bounding box: a picture turned by half
    // a turn arrives with its ends exchanged. The source column tells the carets apart (62, 119,
    // 169), with 0 for the map.
    shape(HUD_SHAPE_BITMAP, int(std::lround(cx[0])), int(std::lround(cy[0])), int(std::lround(cx[2])),
          int(std::lround(cy[2])), int(l));
    if (BitmapNode* p = map_picture(name))
        g2d_draw_bitmap_quad(float(cx[0]), float(cy[0]), float(cx[1]), float(cy[1]), float(cx[2]), float(cy[2]),
                             float(cx[3]), float(cy[3]), l, t, r, b, p, 1, argb);
}

struct CaretPart {
    int left, top, right, bottom;
};
constexpr CaretPart CARET_AIM = {62, 0, 112, 29}, CARET_PORTAL = {119, 0, 167, 29},
                    CARET_SUPPLY = {169, 0, 251, 56};
// Half the side in pixels, not scaled to the screen. Every part is fitted into a 20 by 20 square
// whatever its size in the source.
constexpr int CARET_HALF = 10;

// A caret toward another object, with its range text for the first-person player.
void caret_to(const dynamic* self, const dynamic* other, const CaretPart& part, const char* label, int x, int y,
              int c, int d, uint32_t argb)
{
    const vec3d dir = hud_craft_frame(self, other->position);
    int tx = 0, ty = 0;
    hud_map_caret(float(x), float(y), c, d, part.left, part.top, part.right, part.bottom, CARET_HALF, CARET_HALF, &dir,
                  argb, &tx, &ty);
    if (!label) return;
    vec3d between;
    vec3d_sub(&between, &other->position, &self->position);
    char text[48];
    // The range runs from hull to hull: centres 1000 apart with radii 1 and 50 give 949.
    hud_format_distance(text, sizeof text, label, vec3d_length(&between) - self->radius - other->radius);
    std::strncat(text, " ", sizeof text - std::strlen(text) - 1);
    g2d_text(text, tx, ty, STYLE_CENTRE_MIDDLE, 0, hud_colour(), 0);
}

}  // namespace

void hud_map_caret(float x, float y, int c, int d, int left, int top, int right, int bottom, int w, int h,
                   const vec3d* direction, uint32_t argb, int* out_x, int* out_y)
{
    vec3d flat = *direction;
    flat.z = 0.0;
    vec3d_normalize(&flat, &flat);
    // The forward share as a 1.31 sine, held to the largest value straight ahead.
    const double scaled = flat.x * 2147483648.0;
    // The map has ahead at the top, and screen rows grow downwards. Ahead gives asin 16384, then
    // 49152 after the half turn, whose sine of -1 puts the caret at y - d. Right gives 0, mirrored
    // to 32768, then 0 after the half turn, which is x + c.
    int32_t beta = angle_asin(scaled >= 2147483647.0 ? INT32_MAX : truncate_to_int32(scaled));
    // The arcsine cannot tell right from left, so the right side is mirrored here.
    if (flat.y > 0.0) beta = 32768 - beta;
    beta = (beta + 32768) & 0xFFFF;
    double cb = 0.0, sb = 0.0;
    cos_sin16(uint32_t(beta), &cb, &sb);
    const double px = x + c * cb, py = y + d * sb;
    const double k = double(1.2f);
    // The text sits a fifth further out than the caret: with x = 320 and c = 50, a caret due right
    // is at 370 and its text at 380.
    if (out_x) *out_x = int(std::trunc(x + c * cb * k));
    if (out_y) *out_y = int(std::trunc(y + d * sb * k));
    double cp = 0.0, sp = 0.0;
    // Turns the picture so that its bottom edge faces outwards. Behind, beta is 16384 and the
    // picture stands upright below the centre; ahead, it is turned by half a turn.
    cos_sin16(uint32_t(16384 - beta), &cp, &sp);
    const double A = w * cp, B = w * sp, C = h * cp, D = h * sp;
    const double cx[4] = {px - A - B, px + A - B, px + A + B, px - A + B};
    const double cy[4] = {py - C + D, py - C - D, py + C - D, py + C + D};
    quad("caret.bmp", cx, cy, float(left), float(top), float(right), float(bottom), argb);
}

void hud_map(int x, int y, int c, int d, int heading, uint32_t argb)
{
    G2dClip saved;
    hud_clip_save(&saved);   // kept only as the calling pattern: the whole screen stays the clip
    hud_clip_full_screen();
    craft_slot* self = craft_slot_of(player_object);
    if (!self) return;
    const int hc = hud_colour(), th = v_units(9);
    char text[32];
    std::snprintf(text, sizeof text, "%d", hud_heading_degrees(int16_t(heading)));

    double ct = 0.0, st = 0.0;
    // The picture turns with player_attitude, whereas the number above it comes from the heading
    // argument, so the caller should pass the same heading. At a quarter turn the picture's top
    // points left. The carets need no such turn, as their directions are already in the player's
    // own frame.
    cos_sin16(uint16_t(player_attitude.heading), &ct, &st);
    const double A = c * ct, B = c * st, C = d * ct, D = d * st;
    g2d_fill_box(x, y, x + 1, y + 1, hud_palette_argb(hc, 0xFF), 0);
    const double cx[4] = {x - A - B, x + A - B, x + A + B, x - A + B};
    const double cy[4] = {y - C + D, y - C - D, y + C - D, y + C + D};
    quad("fphudmap.bmp", cx, cy, 0.0f, 0.0f, 127.0f, 127.0f, argb);
    g2d_text(text, x, y - d - d / 2 + th / 2 + 1, STYLE_CENTRE_TOP, 0, hc, 0);

    dynamic* nav = dynamic_next_nav_object(self);
    // The object itself is left out, since it has no direction from its own position. The nav
    // object and the target share one caret shape; a range is written for the target alone, and
    // just for a first-person player.
    if (nav && nav != self) caret_to(self, nav, CARET_AIM, nullptr, x, y, c, d, argb);
    const bool fp_player = dynamic_is_fp_player(self);
    dynamic* target = self->target;
    if (target && target != self) caret_to(self, target, CARET_AIM, fp_player ? "T:" : nullptr, x, y, c, d, argb);
    if (fp_player) {
        // These must start as null, because hud_nearest_sites leaves them as given when it finds
        // nothing.
        dynamic *portal = nullptr, *platform = nullptr;
        hud_nearest_sites(self, &portal, &platform);
        if (portal) caret_to(self, portal, CARET_PORTAL, "D:", x, y, c, d, argb);
        if (platform) caret_to(self, platform, CARET_SUPPLY, "S:", x, y, c, d, argb);
    }
    hud_next_waypoint(self, x, y, c, th);
}

// --- making a texture opaque ---------------------------------------------------------

void hud_texture_make_opaque(int texture)
{
    if (!g_renderer) return;
    int format = 0, pitch = 0;
    // From here on every path has to reach UnlockTexture, except the return for a null pointer,
    // where there is nothing to unlock. Textures of other formats are unlocked unchanged.
    void* bits = g_renderer->LockTexture(texture, &format, &pitch);
    if (!bits) return;
    const int w = g_renderer->GetTextureWidth(texture), h = g_renderer->GetTextureHeight(texture);
    auto* bytes = static_cast<uint8_t*>(bits);
    const bool argb32 = format == TEXTURE_FORMAT_A8R8G8B8 || format == TEXTURE_FORMAT_X8R8G8B8;
    if (argb32 && w > 0 && h > 0) {
        // Rows may be padded: 100 texels with a pitch of 512 step by 512 bytes, not 400. A pitch
        // too small for a row is replaced by the packed width.
        const int stride = pitch >= w * 4 ? pitch : w * 4;
        uint32_t first = 0;
        std::memcpy(&first, bytes, 4);
        // The first texel stands for the whole texture: if its alpha is already 0xFF the texture
        // counts as opaque and is not written, which makes repeated calls cheap.
        if (first >> 24 != 0xFF)
            for (int row = 0; row < h; ++row) {
                uint8_t* p = bytes + size_t(row) * size_t(stride);
                // In these formats the top byte of the little-endian texel is alpha (or unused),
                // so offset 3 is set and the colour bytes stay as they are.
                for (int i = 0; i < w; ++i) p[size_t(i) * 4 + 3] = 0xFF;
            }
    }
    g_renderer->UnlockTexture(texture, bits);
}
