// The view state, the setters of the views and the camera step of the frame.
#include "vxflight/view/camera.h"

#include <cmath>

#include "engine/models/model_instance.h"
#include "vxflight/hud/cockpit.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_tags.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/view/horizon.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/view/g2d.h"
#include "vxflight/people/people.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/shell/vxmain.h"

// Keeps the player's view choices and works out from them where the eye of the frame stands and
// looks. The setters only change state such as view_state, camera_mode and the external angles.
// camera_step then picks a subject, loads its orientation into camera_transform, and an internal
// or external helper fills in camera_anchor and camera_offset and turns the rotation. While the
// helpers run, the rotation goes from object to world axes with column 0 forward. The end of the
// step overwrites it with the world-to-view one, so each step must load the rotation afresh.
int32_t view_state = -1;
int32_t hud_centre_y = 0;

region* viewed_region = nullptr;
dynamic* watched_object = nullptr;
region* watched_region = nullptr;

xform3d camera_transform;
vec3d render_origin;
int32_t external_view_on = 0;
uint32_t flash_colour = 0xFF000000u;
int32_t camera_mode = 1;
int32_t camera_transition = 0;

uint32_t external_yaw = 0, external_pitch = 0, external_roll = 0;
float external_distance = 0.0f;
vec3d external_anchor, static_aim_point, spectator_point;
vec3d camera_anchor, camera_offset;
vec3d offset_add, lgvo;
bool debug_overlay_on = false;
bool hud_hidden = false;
CraftAttitude player_attitude;

namespace {

// Distance the camera anchor may drift from render_origin before the origin jumps to it. This
// bounds the size of drawing coordinates near the camera.
constexpr float RENDER_ORIGIN_REACH = 30000.0f;

enum ViewBase { BASE_COMMAND = 0, BASE_FIGHTER = 6, BASE_SHUTTLE = 12, BASE_OTHER = 18, BASE_ON_FOOT = 24 };

// The view base of the controlled object's first kind flag, -1 with none.
int view_base(const craft_slot* slot)
{
    if (!slot) return -1;
    // The order decides when several flags are set: a slot with both the command and the fighter
    // flag gets base 0, not 6.
    static const int order[5][2] = {{KIND_FLAG_COMMAND_CRAFT, BASE_COMMAND},
                                    {KIND_FLAG_FIGHTER, BASE_FIGHTER},
                                    {KIND_FLAG_SHUTTLE, BASE_SHUTTLE},
                                    {KIND_FLAG_OTHER_CRAFT, BASE_OTHER},
                                    {KIND_FLAG_ON_FOOT, BASE_ON_FOOT}};
    for (const auto& k : order)
        if (slot->kind_flags[k[0]]) return k[1];
    return -1;
}

craft_slot* controlled_slot()
{
    return player_object ? craft_slot_of(player_object) : nullptr;
}

bool on_foot(const craft_slot* slot)
{
    return slot && slot->kind_flags[KIND_FLAG_ON_FOOT];
}

// Turns a transform by yaw, then pitch, then roll about its own axes.
void turn(xform3d* x, uint32_t yaw, uint32_t pitch, uint32_t roll)
{
    xform3d_rotate_z(x, yaw);
    xform3d_rotate_y(x, pitch);
    xform3d_rotate_x(x, roll);
}

void set_rotation_identity(xform3d* x)
{
    x->rotation = mat3f{{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}};
}

vec3d column(const mat3f& m, int i)
{
    vec3d v;
    mat3f_column(&m, &v, i);
    return v;
}

vec3d scaled(vec3d v, double k)
{
    return vec3d{v.x * k, v.y * k, v.z * k};
}

// The eye of a person on foot: the model's "~pov" node less the eye
// correction, else the posture's eye height above the origin.
void person_eye(dynamic* person, craft_slot* slot)
{
    const mat3f& r = person->orientation.rotation;
    ModelInstance* pov = person->model ? person->model->FindNode("~pov") : nullptr;
    if (pov) {
        // The translation of the node's matrix sits in m[12] to m[14].
        const float* m = pov->worldMatrix.m;
        // Model axes (x right, y up, z forward) into object axes.
        const vec3d p{m[14], -double(m[12]), m[13]};
        // camera_offset is subtracted from the anchor, so it holds the negated eye position, here
        // correction minus node. A node 1.7 up with no correction gives z = -1.7, which puts the
        // eye 1.7 above the person's origin.
        vec3d k = slot ? slot->eye_offset : vec3d{};
        vec3d d;
        vec3d_sub(&d, &k, &p);
        mat3f_transform(&camera_offset, &d, &r);
        if (debug_overlay_on) {
            vec3d add;
            mat3f_transform(&add, &offset_add, &r);
            vec3d_add_to(&camera_offset, &add);
            lgvo = camera_offset;
        }
    } else {
        const vec3d down{0.0, 0.0, -camera_posture_eye_height(person_posture(person))};
        mat3f_transform(&camera_offset, &down, &r);
    }
    if (slot) xform3d_concat(&camera_transform, &person->orientation, &slot->special_orientation);
    else camera_transform = person->orientation;
}

// The eye of a craft: its definition's eye point, pushed back past the model
// in the rear views.
void craft_eye(dynamic* craft)
{
    vec3d e{};
    if (craft->def) vec3d_negate(&e, &craft->def->cockpit_point);
    // The rear views of the first three bases start from a point behind the model. As the offset
    // is subtracted, adding to x moves the eye backwards; view 7 moves by twice the bounds size.
    if (craft->model && (view_state == 1 || view_state == 7 || view_state == 13)) {
        e.x += craft->model->boundsSize;
        if (view_state == 7) e.x += craft->model->boundsSize;
    }
    mat3f_transform(&camera_offset, &e, &craft->orientation.rotation);
    camera_transform = craft->orientation;
}

// LOCKED and FLOATING: behind the subject along the turned axes.
void behind(dynamic* subject)
{
    // LOCKED keeps the subject's orientation that camera_step has loaded, so the camera swings
    // with the subject. FLOATING drops it, and the external angles then count from the world axes.
    if (camera_mode == 2) set_rotation_identity(&camera_transform);
    turn(&camera_transform, external_yaw, external_pitch, external_roll);
    // Column 0 is the forward axis after the turn, so the eye ends up behind the subject on the
    // line of sight. With a distance of 1.5 and a radius of 10 it stands 30 units back.
    camera_offset = scaled(column(camera_transform.rotation, 0), 2.0 * external_distance * subject->radius);
    external_anchor = subject->position;
    // The flag is tested first because a subject may be something other than a full dynamic. A
    // person's anchor is raised to eye height, so the camera circles the head and not the origin.
    if ((subject->flags & OBJFLAG_DYNAMIC) && dynamic_is_person(subject)) {
        const vec3d up = scaled(column(subject->orientation.rotation, 2), person_eye_height(subject));
        vec3d_add_to(&external_anchor, &up);
    }
    camera_anchor = external_anchor;
}

// TACTICAL and ITACTICAL: from the subject along the line to its target or
// navigation object (or back from it); false when there is no such line.
bool tactical(dynamic* subject)
{
    dynamic* other = nullptr;
    if (subject == player_object) other = subject->target;
    else if (subject->flags & OBJFLAG_DYNAMIC) other = dynamic_next_nav_object(subject);
    // The line needs two different objects in the same region; otherwise the caller falls back to
    // behind().
    if (!other || other == subject || other->region_ptr != subject->region_ptr) return false;
    const bool inverse = camera_mode == 6;
    vec3d d, u;
    if (inverse) vec3d_sub(&d, &subject->orientation.position, &other->orientation.position);
    else vec3d_sub(&d, &other->orientation.position, &subject->orientation.position);
    vec3d_normalize(&u, &d);
    const double tiny = 4.76837158203125e-7;
    // Two objects at the same place give no usable direction. Written as a negated test, it also
    // turns away NaN components, for which each comparison is false.
    if (!(std::fabs(u.x) > tiny || std::fabs(u.y) > tiny || std::fabs(u.z) > tiny)) return false;
    orientation_from_direction(&camera_transform.rotation, u);
    xform3d a;
    // Adds 22.5 degrees to the pitch, wrapping at 32 bits: the usual 0xFC000000 (-5.625 degrees)
    // becomes 0x0C000000, or 16.875 degrees.
    turn(&a, external_yaw, (external_pitch & 0xFFFF0000u) + 0x10000000u, external_roll);
    const mat3f& c = camera_transform.rotation;
    vec3d v;
    // Takes the line into camera axes, turns it there by the external angles and brings it back to
    // world axes. Only the eye's place shifts; the rotation still looks straight along the line.
    mat3f_transform_transposed(&v, &u, &c);
    mat3f_transform_transposed(&v, &v, &a.rotation);
    mat3f_transform(&v, &v, &c);
    // The camera hangs behind the end it looks from: the subject in mode 5, the other object in
    // mode 6. The distance is scaled by that object's radius.
    dynamic* far_end = inverse ? other : subject;
    camera_offset = scaled(v, 2.0 * external_distance * far_end->radius);
    external_anchor = far_end->position;
    camera_anchor = external_anchor;
    return true;
}

void external_camera(dynamic* subject, region** drawn)
{
    switch (camera_mode) {
    // The eye stays at external_anchor, which this mode reads but does not move, while the
    // rotation is worked out again each frame to follow the subject.
    case 3: {
        static_aim_point = subject->position;
        vec3d d;
        vec3d_sub(&d, &static_aim_point, &external_anchor);
        orientation_from_direction(&camera_transform.rotation, d);
        camera_anchor = external_anchor;
        break;
    }
    case 4:
        set_rotation_identity(&camera_transform);
        turn(&camera_transform, external_yaw, external_pitch, external_roll);
        // There is no subject to measure here, so the distance is in plain units and not in radii.
        camera_offset = scaled(column(camera_transform.rotation, 0), external_distance);
        external_anchor = spectator_point;
        camera_anchor = external_anchor;
        *drawn = watched_region;
        break;
    case 5:
    case 6:
        // With neither a controlled subject nor a full dynamic the camera
        // keeps last frame's anchor.
        if (subject != player_object && !(subject->flags & OBJFLAG_DYNAMIC)) break;
        if (!tactical(subject)) behind(subject);
        break;
    default: behind(subject); break;
    }
}

// The person's aim in the first-person view while zoomed: along its held
// weapon's muzzle tag when it has one.
void person_aim(dynamic* person)
{
    const float h = person_eye_height(person);
    // Only the difference of the two points is used. Without a weapon tag it is (1, 0, 0),
    // straight ahead, and the height cancels out.
    vec3d p1{1.0, 0.0, h}, p2{2.0, 0.0, h};
    if (ModelInstance* weapon = person_weapon_model(person)) {
        vec3d a, b;
        if (model_tag_points(weapon, &a, &b, 8, weapon->worldMatrix)) {
            p1 = a;
            p2 = b;
        }
    }
    vec3d d, w, u;
    vec3d_sub(&d, &p2, &p1);
    mat3f_transform(&w, &d, &person->orientation.rotation);
    vec3d_normalize(&u, &w);
    orientation_from_direction(&camera_transform.rotation, u);
}

// A matrix element (at most 1 in magnitude) as a fixed-point fraction of
// `one`, held inside the 32-bit range.
int32_t fraction(float v, double one)
{
    const double f = double(v) * one;
    // An element of exactly 1.0 times 2^31 is one more than an int32_t can hold, and converting it
    // would be undefined, so both ends are held first.
    if (f >= 2147483647.0) return 0x7FFFFFFF;
    if (f <= -2147483647.0) return -0x7FFFFFFF;
    return int32_t(f);
}

int32_t clamp_sine(int32_t s)
{
    // Keeps a 2.30 sine just under 1.0, because attitude_from_orientation doubles it for the
    // arcsine: 2 x 0x3FFFFFFF still fits in 32 bits, 2 x 0x40000000 does not.
    return s > 0x3FFFFFFF ? 0x3FFFFFFF : s < -0x3FFFFFFF ? -0x3FFFFFFF : s;
}

void internal_view(dynamic* controlled)
{
    external_anchor = controlled->position;
    camera_anchor = external_anchor;
    // Must come before the turns below, or the instruments would show the direction of the look
    // and not the attitude of the craft.
    attitude_from_orientation(&player_attitude, camera_transform.rotation);
    hud_centre_y = screen_height / 2;
    switch (view_state) {
    case 0:
    case 6:
    case 12:
    case 18:
        // The front views of craft raise the HUD centre by 20 rows in 480, from row 240 to 220 at
        // that height, and tilt the view by about 3.5 degrees to go with it. The front view on
        // foot does neither.
        hud_centre_y -= float_mul_div(20.0f, float(screen_height), 480.0f);
        xform3d_rotate_y(&camera_transform, 0xFD800000u);
        break;
    case 1: case 7: case 13: case 19: case 25: xform3d_rotate_z(&camera_transform, 0x80000000u); break;
    case 2: case 8: case 14: case 26: case 30: xform3d_rotate_z(&camera_transform, 0x40000000u); break;
    case 3: case 9: case 15: case 21: case 27: xform3d_rotate_z(&camera_transform, 0xC0000000u); break;
    case 4: case 10: case 16: case 22: case 28: xform3d_rotate_y(&camera_transform, 0x40010000u); break;
    case 5: case 11: case 17: case 23: case 29: xform3d_rotate_y(&camera_transform, 0xC0010000u); break;
    case 24:
        if (zoom_factor != 1.0f) person_aim(controlled);
        break;
    default: break;
    }
}

}  // namespace

// ---- the setters ------------------------------------------------------------------------------

void set_cockpit_view(int direction)
{
    // The external camera is left even if the direction or craft kind is refused further down.
    if (external_view_on) star_field_placed = 0;
    external_view_on = 0;
    watched_object = nullptr;
    watched_region = nullptr;
    const int base = view_base(controlled_slot());
    if (base < 0 || direction < 1 || direction > 6) return;
    switch (direction) {
    case 1:
        // Coming from the external camera view_state is 31, so the first choice of the front view
        // only returns to it; the HUD toggles on the next one.
        if (view_state == base) hud_hidden = !hud_hidden;
        else view_state = base;
        break;
    // The left view of the other craft is 30 and not 20; internal_view turns the camera left for
    // 30 and has no case for 20.
    case 2: view_state = base == BASE_OTHER ? 30 : base + 2; break;
    case 3: view_state = base + 3; break;
    case 4: view_state = base + 1; break;
    case 5: view_state = base + 4; break;
    case 6: view_state = base + 5; break;
    }
}

void set_external_view(int kind, int mode, float distance)
{
    dynamic* controlled = player_object;
    star_field_placed = 0;
    external_view_on = 1;
    external_distance = distance;
    watched_object = controlled;
    switch (kind) {
    case 0: external_yaw = 0x00100000u; external_pitch = 0xFC000000u; break;
    case 1: external_yaw = 0x60000000u; external_pitch = 0xFC000000u; break;
    case 2: external_yaw = 0xA0000000u; external_pitch = 0xFC000000u; break;
    case 3: external_yaw = 0x80000000u; external_pitch = 0xFC000000u; break;
    case 4: external_yaw = 0; external_pitch = 0xC4000000u; break;
    case 5:
        watched_object = controlled ? controlled->target : nullptr;
        // A target scanned less than 100 percent is not shown; the camera stays on the controlled
        // object.
        if (watched_object && info_scan_percent(watched_object) <= 99) watched_object = controlled;
        if (!watched_object) return;
        external_yaw = 0x00100000u;
        external_pitch = 0xFC000000u;
        external_roll = 0;
        break;
    case 6:
        if (viewed_region) watched_object = tacops_selection;
        break;
    default: break;
    }
    // Must run before view_state becomes 31. With mode 8, entering from an internal view then
    // keeps a mode of 1, 2, 5 or 6, and only a further call steps it.
    view_transition_update(mode);
    view_state = 31;
    if (!controlled) return;
    // Works on a copy, so the object itself is not turned. The anchor set from it matters most to
    // the STATIC mode, since the other modes write their own when they place the camera.
    xform3d t = controlled->orientation;
    turn(&t, external_yaw, external_pitch, external_roll);
    const vec3d back = scaled(column(t.rotation, 0), double(external_distance) * controlled->radius * distance);
    vec3d_sub(&external_anchor, &controlled->position, &back);
}

void view_transition_update(int mode)
{
    if (mode != 8) {
        camera_mode = mode;
        return;
    }
    if (view_state != 31 && (camera_mode == 1 || camera_mode == 2 || camera_mode == 5 || camera_mode == 6)) return;
    switch (camera_mode) {
    case 1: camera_mode = 5; break;
    case 5: camera_mode = 2; break;
    case 2: camera_mode = 6; break;
    default: camera_mode = 1; break;
    }
}

void screen_flash_start(uint32_t kind)
{
    static const uint32_t colours[4] = {0xFF0000FFu, 0xFFFFFFFFu, 0x00FFFFFFu, 0xA65338FFu};
    // kind is unsigned, so a negative number passed in becomes a large one and is refused too.
    if (kind > 3) return;
    flash_colour = colours[kind];
    screen_flash_level = 500;
}

void camera_debug_offset_add(float dx, float dy, float dz)
{
    // These sums reach the eye only through person_eye, and only while debug_overlay_on is set;
    // there they are turned with the person's body.
    if (!DebugLog) return;
    offset_add.x += dx;
    offset_add.y += dy;
    offset_add.z += dz;
}

vec3d* camera_relative_position(vec3d* result)
{
    vec3d back;
    mat3f_transform_transposed(&back, &camera_transform.position, &camera_transform.rotation);
    return vec3d_sub(result, &camera_anchor, &back);
}

void attitude_from_orientation(CraftAttitude* a, const mat3f& m)
{
    constexpr double ONE_31 = 2147483648.0, ONE_30 = 1073741824.0;
    // m[6] is the vertical part of the nose, which is the sine of the pitch. The arcsine takes it
    // as a fraction of 2^31, while the divisions below work in 2.30.
    a->pitch = angle_asin(fraction(m[6], ONE_31));
    angle_sin_cos(&a->pitch_cos, &a->pitch_sin, uint32_t(a->pitch) << 16);
    const int32_t c = a->pitch_cos;
    if (c != 0) {
        // The other elements used carry the cosine of the pitch as a factor, and dividing by it
        // leaves the plain sine or cosine. Rounding can push a quotient past 1, hence the clamp on
        // the sines.
        a->bank_sin = clamp_sine(fixed_div(fraction(m[7], ONE_30), c));
        a->bank_cos = fixed_div(fraction(m[8], ONE_30), c);
        a->heading_sin = clamp_sine(fixed_div(fraction(m[3], ONE_30), c));
        a->heading_cos = fixed_div(fraction(m[0], ONE_30), c);
    }
    a->bank = angle_asin(2 * a->bank_sin);
    a->heading = angle_asin(2 * a->heading_sin);
    // The arcsine covers only the half circle ahead, so a negative cosine mirrors the angle: a
    // sine of 0.5 gives 0x1555 (30 degrees), which becomes 0x6AAB (150 degrees).
    if (a->heading_cos < 0) a->heading = 0x8000 - a->heading;
}

double camera_posture_eye_height(int posture)
{
    return posture == 1 ? 0.9 : (posture == 2 || posture == 5) ? 0.5 : 1.6;
}

vec3d* vec3d_negate(vec3d* result, const vec3d* v)
{
    // The components are read before the call, so result may be v itself.
    return vec3d_set(result, -v->x, -v->y, -v->z);
}

void mat3f_set_column(mat3f* m, int i, vec3d v)
{
    // Elements of a column lie three apart in a row-major matrix.
    m->m[i] = float(v.x);
    m->m[i + 3] = float(v.y);
    m->m[i + 6] = float(v.z);
}

// ---- the camera step ----------------------------------------------------------------------

region* camera_step()
{
    if (camera_mode != 4) watched_region = nullptr;
    dynamic* controlled = player_object;
    region* drawn = viewed_region ? viewed_region : controlled ? controlled->region_ptr : nullptr;
    // Modes that set no offset, such as STATIC, rely on this zero to put the eye right on the
    // anchor.
    vec3d_zero(&camera_offset);

    dynamic* subject = controlled;
    if (external_view_on && watched_object) {
        subject = watched_object;
        drawn = subject->region_ptr;
        camera_transform = subject->orientation;
    } else if (controlled) {
        craft_slot* slot = craft_slot_of(controlled);
        if (on_foot(slot)) person_eye(controlled, slot);
        else craft_eye(controlled);
    }
    // With nothing to look from, the camera of the last frame stays as it is.
    if (!subject) return drawn;

    if (external_view_on) external_camera(subject, &drawn);
    else internal_view(controlled);

    vec3d reach;
    vec3d_sub(&reach, &camera_anchor, &render_origin);
    // The origin moves before the position is worked out below, so both belong to the same frame.
    // Anything kept relative to the old origin is out of date after a jump.
    if (vec3d_beyond(&reach, RENDER_ORIGIN_REACH)) render_origin = camera_anchor;

    // World-to-view rotation: rows right, up, forward.
    const mat3f& m = camera_transform.rotation;
    // Built as a separate matrix because m refers to the rotation that the next line overwrites.
    const mat3f view{{m[1], m[4], m[7], m[2], m[5], m[8], m[0], m[3], m[6]}};
    camera_transform.rotation = view;
    vec3d eye_rel;
    // The sum is the negated eye position relative to render_origin, the translation a
    // world-to-view transform needs. With the anchor at x = 100, an offset of 20 and the origin at
    // 0, the eye is at 80 and the sum is -80; a point at 100 then lies 20 ahead.
    vec3d_sub(&eye_rel, &camera_offset, &camera_anchor);
    vec3d_add_to(&eye_rel, &render_origin);
    mat3f_transform(&camera_transform.position, &eye_rel, &view);
    return drawn;
}

uint8_t object_inspector_open = 0;

bool camera_extra_layer = false;
bool camera_debug_offsets_on = false;

uint8_t view_flag = 0;
