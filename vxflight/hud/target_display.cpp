// The target display: the right bottom display's video link and stores
// manifest pages. It picks the object to show, holds back the picture while
// the player's target is still being identified, and builds the camera the
// object is seen from; the target data panel draws the picture and the text.

#include "vxflight/hud/target_display.h"

#include <cstdio>

#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"

dynamic* hud_tracked_missile = nullptr;

namespace {

constexpr int32_t VIEW_TACTICAL_MAP = 32;
// A zone site is seen as if it had this radius, from twice as far.
constexpr float SITE_RADIUS = 200000.0f;
// From this identification percentage on the picture is shown.
constexpr int SCAN_SHOWN = 99;

bool is_full(const dynamic* obj) { return obj && (obj->flags & OBJFLAG_DYNAMIC); }

vec3d column(const mat3f& m, int i)
{
    vec3d c;
    mat3f_column(&m, &c, i);
    return c;
}

void set_rows(mat3f* m, const vec3d& a, const vec3d& b, const vec3d& d)
{
    const vec3d* rows[3] = {&a, &b, &d};
    for (int i = 0; i < 3; ++i) {
        m->m[3 * i] = float(rows[i]->x);
        m->m[3 * i + 1] = float(rows[i]->y);
        m->m[3 * i + 2] = float(rows[i]->z);
    }
}

vec3d unit_cross(const vec3d& a, const vec3d& b)
{
    vec3d c, u;
    vec3d_cross(&c, &a, &b);
    vec3d_normalize(&u, &c);
    return u;
}

bool is_zero(const vec3d& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 0.0; }

void no_target(int cx, int cy) { g2d_text(msg_lookup("HUD_NO_TARGET"), cx, cy, 9, 1, 4, 1); }

// The identification progress in place of the picture.
void scanning(int left, int right, int cx, int cy, int percent)
{
    if (!hud_slow_blink()) g2d_text(msg_lookup("HUD_SCANNING"), cx, cy, 10, 0, 4, 1);
    g2d_fill_box(left + 4, cy + 2, left + 4 + mul_div(right - left - 8, percent, 100), cy + 12,
                 hud_palette_argb(105, 0xFF), 1);
    g2d_rect(left + 4, cy + 2, right - 4, cy + 12, 111, 1);
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", percent);
    g2d_text(text, cx, cy + 4, 8, 0, 15, 1);
}

}  // namespace

dynamic* target_display_object(craft_slot* s, int* stores)
{
    dynamic* obj = s->target;
    if (!is_full(obj)) *stores = 0;
    if (hud_tracked_missile) obj = dynamic_next_nav_object(hud_tracked_missile);
    if (view_state == VIEW_TACTICAL_MAP) obj = tacops_selection;
    return obj;
}

void target_camera_basis(mat3f* rotation, const vec3d& d)
{
    const vec3d up{0.0, 0.0, 1.0}, north{0.0, 1.0, 0.0};
    vec3d a = unit_cross(up, d), b;
    if (is_zero(a)) {
        b = unit_cross(north, d);
        a = unit_cross(b, d);
    } else {
        b = unit_cross(d, a);
    }
    set_rows(rotation, a, b, d);
}

bool target_camera(dynamic* obj, craft_slot* s, xform3d* model, int* site)
{
    const vec3d& eye = view_state == VIEW_TACTICAL_MAP ? tacops_camera_pos : s->position;
    vec3d d, direction;
    vec3d_sub(&d, &obj->position, &eye);
    vec3d_normalize(&direction, &d);
    if (truncate_to_int32(vec3d_length(&d)) == 0 || is_zero(direction)) return false;

    xform3d view;
    target_camera_basis(&view.rotation, direction);
    float r = obj->radius;
    *site = 0;
    if (info_object_is_zone_site(obj)) {
        r = SITE_RADIUS;
        *site = 1;
    }
    vec3d e;
    vec3d_scale(&e, &direction, -2.0f * r);
    if (dynamic_is_person(obj)) {
        const vec3d up = column(obj->orientation.rotation, 2);
        vec3d lift;
        vec3d_scale(&lift, &up, person_eye_height(obj));
        vec3d_add_to(&e, &lift);
    }
    vec3d back;
    vec3d_scale(&back, &e, -1.0f);
    mat3f_transform(&view.position, &back, &view.rotation);

    if (dynamic* missile = hud_tracked_missile) {
        mat3f heading;
        orientation_from_direction(&heading, column(missile->orientation.rotation, 0));
        set_rows(&view.rotation, column(heading, 1), column(heading, 2), column(heading, 0));
        vec3d_sub(&e, &obj->orientation.position, &missile->orientation.position);
        mat3f_transform(&view.position, &e, &view.rotation);
    }

    // The view translation already is the object's place in the camera's
    // frame, so only the object's own rotation is joined to the view.
    xform3d body = obj->orientation;
    vec3d_zero(&body.position);
    xform3d_concat(model, &view, &body);
    return true;
}

void hud_target_display(int left, int right, int top, int bottom, int stores)
{
    craft_slot* s = player_object ? craft_slot_of(player_object) : nullptr;
    if (!s) return;
    const int cx = (left + right) >> 1, cy = (top + bottom) >> 1;
    dynamic* obj = target_display_object(s, &stores);
    if (hud_view_region() != s->region_ptr && hud_fast_blink())
        g2d_fill_box(left + 1, bottom - 3, left + 3, bottom - 1, hud_palette_argb(15, 0xFF), 0);
    if (!obj || !obj->group) {
        no_target(cx, cy);
        return;
    }
    if (obj == s->target) {
        const int percent = info_scan_percent(obj);
        if (percent < SCAN_SHOWN) {
            scanning(left, right, cx, cy, percent);
            return;
        }
    }
    xform3d model;
    int site = 0;
    if (!target_camera(obj, s, &model, &site)) {
        no_target(cx, cy);
        return;
    }
    const int mode = s->right_display < 8 ? s->right_display : 0;
    hud_target_data(left, right, top, bottom, &model, obj, stores, site,
                    reinterpret_cast<int8_t*>(&s->right_counters[1][mode]));
}
