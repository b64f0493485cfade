/*
 * Draws what lies behind and over the flight scene: the sky box, the sun's glare, the star points
 * and the lens flare chain. space_background_draw gets the sun and the star rotation for the frame
 * from sky_orientation_update and leaves sun_view_direction and sun_on_screen behind;
 * lens_flare_draw reads both, so it has to come later in the same frame. Stars keep world
 * positions around camera_anchor and are placed anew when the camera leaves them behind. The sky
 * box persists between frames under one region display name. Glare, stars and flares share the
 * focal lengths of screen_focal, so they stay aligned when the view zooms.
 */
#include "vxflight/view/horizon.h"

#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>

#include "engine/graphics/batch2d.h"
#include "engine/graphics/bitmap.h"
#include "engine/graphics/colourtable.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/skybox.h"
#include "engine/graphics/texture_load.h"
#include "engine/math/matrix4.h"
#include "host/win/crand.h"
#include "platform/resource.h"
#include "platform/settings.h"
#include "terrain/pte.h"
#include "terrain/pte2.h"
#include "vxflight/world/angles.h"
#include "vxflight/view/asteroid.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/drawworld.h"
#include "vxflight/view/g2d.h"
#include "vxflight/view/objdraw.h"
#include "vxflight/planet/planets.h"
#include "engine/math/vecmath.h"
#include "vxflight/world/region.h"
#include "vxflight/view/scene.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"

uint8_t star_field_placed = 0;
vec3d sun_direction{0.0, -1.0, 0.0};
vec3d sun_view_direction;
int32_t sun_on_screen = 0;
vec3d star_positions[STAR_COUNT];
uint32_t star_colours[STAR_COUNT];

namespace {

// Owned here: skybox_draw replaces it when the region's display name changes, and skybox_release
// frees it.
SkyBox* skybox = nullptr;
// The display name of the region whose sky box is loaded (a copy: the
// region record may go before the sky box does).
std::string skybox_region;
uint32_t skybox_ambient = ColourTable::NOT_FOUND;
ColourTable skybox_colours;
Viewport skybox_viewport;

double rand_unit()
{
    // Maps 0 to -1.0 and 32767 to 1.0, both ends included.
    return crt_rand() * 2.0 / 32767.0 - 1.0;
}

void read_colour_table()
{
    // The primary archive wins; the secondary is tried when the primary is not open or gives no
    // text. If neither does, the table stays empty and the next sky box load tries again.
    for (int handle : {renderer_primary_archive, renderer_secondary_archive}) {
        if (handle <= 0)
            continue;
        ResMember* m = ResFindMember(handle, "skybox.ini");
        if (!m)
            continue;
        const unsigned char* text = ResReadMember(handle, m);
        if (!text)
            continue;
        skybox_colours.Parse(reinterpret_cast<const char*>(text), size_t(m->size));
        return;
    }
}

// The texture format the "SpaceBackground" setting asks for; 0 for none.
int background_format()
{
    const char* s = SettingSpaceBackground();
    if (strcasecmp(s, "16") == 0)
        return 23;
    if (strcasecmp(s, "32") == 0)
        return 20;
    return 0;
}

void set_point_size(float size)
{
    // The render state takes a 32-bit integer, so the float travels as its bit pattern: 1.0f is
    // passed as 0x3F800000, not as 1.
    uint32_t bits = 0;
    std::memcpy(&bits, &size, sizeof bits);
    g_renderer->device->set_render_state(gpu::rs::point_size, bits);
}

}  // namespace

const char* SettingSpaceBackground()
{
    const char* s = game_settings().SettingGetString("SpaceBackground");
    return s ? s : "32";
}

void horizon_star_place(const vec3d* centre, int i, bool scattered)
{
    vec3d v;
    double len = 0.0;
    // A zero vector has no direction and would divide by zero below, so it is drawn again.
    do {
        v = vec3d{rand_unit(), rand_unit(), rand_unit()};
        len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    } while (len == 0.0);
    // The fixed 27000 lies inside the 30000 limit of space_background_draw, so a star moved there
    // is not at once too far away again.
    const double scale = scattered ? crt_rand() * 30000.0 / 32767.0 / len : 27000.0 / len;
    star_positions[i] = vec3d{centre->x + v.x * scale, centre->y + v.y * scale, centre->z + v.z * scale};
}

void horizon_reset_stars()
{
    vec3d raw;
    for (;;) {
        // The sign comes from a second draw because the magnitude is not negative. A triple with a
        // zero in it is rejected, which also keeps the vector fit to normalize.
        double c[3];
        for (double& x : c) {
            const int v = crt_rand();
            x = (crt_rand() & 1) ? v : -v;
        }
        if (c[0] != 0.0 && c[1] != 0.0 && c[2] != 0.0) {
            raw = vec3d{c[0], c[1], c[2]};
            break;
        }
    }
    vec3d_normalize(&sun_direction, &raw);
    for (int i = 0; i < STAR_COUNT; ++i) {
        horizon_star_place(&camera_anchor, i, true);
        uint32_t channel[3];
        for (uint32_t& ch : channel)
            ch = uint32_t((1.0 - crt_rand() * 0.5 / 32767.0) * 255.0);
        // Each channel is at most 255, so the sums cannot carry into the neighbouring channel.
        star_colours[i] = 0xC0000000u + channel[0] * 65536u + channel[1] * 256u + channel[2];
    }
}

int sky_day_angle(int minutes)
{
    // Adding a day first brings minutes from -1440 up into range: -60 counts as 1380 and gives
    // 62805, while 720 gives 32768, half a turn.
    return ((minutes + 1440) % 1440) * 65536 / 1440;
}

int sky_local_minutes(const region* r, const xform3d* camera)
{
    const int size = pte2PlanetSize();
    if (!pte2CurrentPlanet || size <= 0) return 0;
    // The planet turns by its site's day, or by the terrain planet's when the
    // site gives none.
    int32_t day = r && r->entrance ? int32_t(planet_site_day_length(r->entrance)) : 0;
    if (day <= 0) day = pte2PlanetDayMinutes();
    if (day <= 0) day = 1440;
    // Going once across the planet's width shifts the clock by a full day, so half the width adds
    // 720 minutes.
    const double shift = camera->position.y * 1440.0 / (double(size) * 800.0 * 256.0);
    // Rescales the planet's own day to 1440 minutes: time 180 in a day of 720 becomes 360. The sum
    // may pass 1440; sky_day_angle wraps it.
    return int(shift) + mul_div(pte2GetTimeOfDay(), 1440, day);
}

void sky_orientation_update(region* r, int kind, xform3d* out, const xform3d* camera)
{
    *out = *camera;
    if (kind != 0) {
        const int a = sky_day_angle(sky_local_minutes(r, camera));
        // Widens the 16-bit angle to one where 2^32 is a full turn, relying on unsigned wrap for
        // the minus sign: 16384 becomes 0xC0000000, a quarter turn backwards.
        xform3d_rotate_x(out, uint32_t(-a) * 65536u);
        const float* m = out->rotation.m;
        sun_view_direction = vec3d{-m[2], -m[5], -m[8]};
        Matrix4 rot;
        rot.RotateX(float(a) / 65536.0f * 360.0f);
        sun_direction = vec3d{-rot.m[8], -rot.m[9], -rot.m[10]};
        return;
    }
    xform3d sun;
    xform3d_reset(&sun);
    // In space the sun's direction is constant: the same two turns are applied each frame, which
    // replaces the random direction set by horizon_reset_stars. The order of the turns matters.
    xform3d_rotate_z(&sun, 0xC4D00000u);
    xform3d_rotate_y(&sun, 0x105B0000u);
    const vec3d axis{sun.rotation.m[0], sun.rotation.m[3], sun.rotation.m[6]};
    vec3d_normalize(&sun_direction, &axis);
    // The rotation in out is still the camera's own here, so this is the same direction seen in
    // camera axes.
    mat3f_transform(&sun_view_direction, &sun_direction, &out->rotation);
}

namespace {

// Focal lengths in pixels of the frame's projection, so that the sun's glare
// and the stars sit where the 3-D scene puts them (they zoom with it too).
// Without a projection yet: w/2 on both axes.
void screen_focal(int w, int h, double* fx, double* fy)
{
    // With p11 at 2.0 and a width of 640, fx is 640: a direction 45 degrees to the side lands 640
    // pixels from the centre.
    const double p11 = g2d_projection.m[0], p22 = g2d_projection.m[5];
    if (p11 > 0.0 && p22 > 0.0) {
        *fx = p11 * (w / 2);
        *fy = p22 * (h / 2);
    } else {
        *fx = *fy = w / 2;
    }
}

}  // namespace

bool sun_screen_point(const vec3d* v, int w, int h, int* x, int* y)
{
    // Keeps the division away from zero, and the negated comparison also rejects a NaN. On this
    // return x and y are left unwritten.
    if (!(v->z > 4.76837e-7))
        return false;
    double fx, fy;
    screen_focal(w, h, &fx, &fy);
    const double sx = w / 2 + fx * v->x / v->z, sy = h / 2 - fy * v->y / v->z;
    // Tested as doubles so that the casts below cannot overflow. The lower limit is -1 because the
    // cast truncates toward zero and would turn -0.5 into 0.
    if (!(sx > -1.0 && sx < double(w)) || !(sy > -1.0 && sy < double(h))) {
        *x = *y = -1;
        return false;
    }
    *x = int(sx);
    *y = int(sy);
    // The last column and row do not count: a width of 640 accepts 0 to 638.
    return *x >= 0 && *x < w - 1 && *y >= 0 && *y < h - 1;
}

bool star_screen_point(const vec3d* v, int w, int h, int* x, int* y)
{
    if (!(v->z > 0.0))
        return false;
    double fx, fy;
    screen_focal(w, h, &fx, &fy);
    // A point far off the screen (a direction almost across the view)
    // would not fit an int: it is simply not drawn.
    const double dx = fx * v->x / v->z, dy = fy * v->y / v->z;
    // This limit is wider than the half screen that can be seen; it just bounds the casts, and the
    // final test does the exact clipping. At 640 by 480, offsets of 100.7 and 50.2 give (420,
    // 190).
    if (!(std::fabs(dx) < double(w)) || !(std::fabs(dy) < double(h))) {
        *x = *y = -1;
        return false;
    }
    *x = w / 2 + int(dx);
    *y = h / 2 - int(dy);
    return *x >= 0 && *x < w - 1 && *y >= 0 && *y < h - 1;
}

void skybox_draw(const xform3d* camera, region* r)
{
    if (!g_renderer || !r)
        return;
    const char* display = r->display ? r->display : "";
    if (!skybox)
        skybox_region.clear();
    // A box already loaded survives a change of the "SpaceBackground" setting, which is read when
    // no box exists.
    if (skybox && strcasecmp(display, skybox_region.c_str()) != 0) {
        delete skybox;
        skybox = nullptr;
    }
    skybox_region = display;
    g2d_shutdown_hook = g2d_shutdown_view;
    if (!skybox) {
        const int format = background_format();
        if (format == 0) {
            g_renderer->Clear(1);
            return;
        }
        skybox = new SkyBox(2000.0f, 0xFFFFFF);
        const char* name = r->third ? r->third : "";
        skybox->Load(name, ".png", format);
        if (skybox_colours.Size() == 0)
            read_colour_table();
        // The colour table is keyed by the bare name, so the path up to the last backslash is
        // dropped.
        const char* base = std::strrchr(name, '\\');
        skybox_ambient = skybox_colours.Lookup(base ? base + 1 : name);
    }
    g_renderer->SetState(RS_AMBIENT, skybox_ambient);
    Viewport& v = skybox_viewport;
    v.x = 0;
    v.y = 0;
    v.width = screen_width;
    v.height = screen_height;
    v.ortho = 0;
    v.fov = field_of_view;
    v.near_plane = 1.0f;
    v.far_plane = 10000.0f;
    g_renderer->SetViewport(3, v);
    g_renderer->SelectViewport(3);
    g_renderer->LoadViewIdentity();
    g_renderer->LoadWorldIdentity();
    Matrix4 m;
    xform3d_to_model_matrix(&m, camera);
    // Without a translation the box stays centred on the eye, and no flight brings its walls
    // nearer.
    m.ClearTranslation();
    skybox->SetMatrix(m);
    // With depth off, whatever is drawn later covers the sky. Both states are set rather than
    // pushed, so they are still off on return.
    g_renderer->SetState(RS_DEPTH_TEST, 0);
    g_renderer->SetState(RS_DEPTH_WRITE, 0);
    skybox->Draw();
    if (screen_flash_level > 0)
        g2d_flash_overlay();
}

void skybox_release()
{
    delete skybox;
    skybox = nullptr;
    // With the name cleared as well, the next skybox_draw loads from scratch.
    skybox_region.clear();
}

void space_background_draw(region* r, const xform3d* camera, int)
{
    if (!star_field_placed) {
        horizon_reset_stars();
        star_field_placed = 1;
    }
    const int kind = r ? r->kind : 0;
    xform3d stars;
    sky_orientation_update(r, kind, &stars, camera);
    // Cleared before the test, so that a sun that has left the screen does not keep its flares
    // from the last frame.
    sun_on_screen = 0;
    const int w = screen_width, h = screen_height;
    int x = 0, y = 0;
    if (sun_screen_point(&sun_view_direction, w, h, &x, &y)) {
        // The sun's glare, half size 10 pixels a 480-pixel screen; the flag
        // is what the lens flares read.
        sun_on_screen = 1;
        // Scales with the height in whole pixels: 1080 lines give 22.
        const int half = 10 * h / 480;
        g2d_draw_bitmap(y - half, y + half, x - half, x + half, bitmap_load("flare6.bmp", 2, 1555, 1), 255,
                        0xFFFFFFFFu);
    }
    if (kind != 0)
        return;
    // Comes before the star conditions, so the asteroid field is handled even when the stars are
    // switched off.
    asteroid_field_draw(r, camera_anchor, camera);
    if (!g_renderer || !game_settings().SettingGetBool("DynamicStarsFX") || view_state == 32)
        return;
    const bool ready = g_renderer->IsReady() && g_renderer->device;
    if (ready)
        set_point_size(1.2f);
    {
        // The enclosing braces destroy the batch before the point size goes back to 1.0.
        LineBatch2D points;
        // Additive blending: a star brightens what is behind it by its colour times its alpha.
        points.SetBlend(gpu::blend::src_alpha, gpu::blend::one);
        for (int i = 0; i < STAR_COUNT; ++i) {
            vec3d d, v;
            vec3d_sub(&d, &star_positions[i], &camera_anchor);
            mat3f_transform(&v, &d, &stars.rotation);
            // 9e8 is 30000 squared. A rotation keeps lengths, so this measures the star's distance
            // from the anchor; one left behind reappears 27000 away in a random direction.
            if (v.x * v.x + v.y * v.y + v.z * v.z > 9e8) {
                horizon_star_place(&camera_anchor, i, false);
                vec3d_sub(&d, &star_positions[i], &camera_anchor);
                mat3f_transform(&v, &d, &stars.rotation);
                if (v.x * v.x + v.y * v.y + v.z * v.z > 9e8)
                    continue;
            }
            if (star_screen_point(&v, w, h, &x, &y)) {
                points.SetColourArgb(star_colours[i]);
                // star_screen_point keeps y below h - 1, so the row added here is still on the
                // screen.
                points.Plot(x, y + 1);
            }
        }
    }
    if (ready)
        set_point_size(1.0f);
}

// ---- lens flares --------------------------------------------------------------------------

namespace {

// The flare rows by step (18 down to -13): radii A and B, offsets A and B,
// palette colour. Steps not listed are empty.
struct FlareRow {
    int step, radius_a, radius_b, offset_a, offset_b, colour;
};
// Steps are twelfths of the way from the view's centre to the sun: 12 sits on the sun and negative
// steps lie on the opposite side. The table must not outgrow LENS_FLARE_ROWS, the size of the
// array the rows are written to.
constexpr FlareRow FLARE_ROWS[] = {
    {18, 16, 0, 0, 0, 1},     {17, 64, 0, 0, 0, 4},   {13, 6, 0, 0, 0, 2},  {12, 64, 0, -128, 0, 15},
    {11, 12, 0, 0, 0, 3},     {7, 6, 0, 0, 0, 4},     {2, 1, 0, 20, 0, 5},  {-1, 1, 0, 20, 0, 6},
    {-3, 14, 0, 0, 14, 0},    {-4, 10, 0, 0, 0, 15},  {-5, 18, 0, 0, 0, 14}, {-7, 4, 0, 0, 0, 12},
    {-11, 12, 40, 0, 2, 2},   {-13, 80, 160, 0, 2, 1},
};

// The segment from the eye toward the sun against an object's model, in the
// object's own frame.
bool flare_blocked_by(object_header* o)
{
    const mat3f& m = o->orientation.rotation;
    vec3d rel, eye, sun;
    vec3d_sub(&rel, &camera_anchor, &o->orientation.position);
    vec3d_sub(&rel, &rel, &camera_offset);
    // The transposed rotation is its inverse, so the mesh can be tested as it is, without
    // transforming its vertices into the world.
    mat3f_transform_transposed(&eye, &rel, &m);
    mat3f_transform_transposed(&sun, &sun_direction, &m);
    // The segment ends 20000 from the eye, so objects farther off do not hide the sun.
    vec3d_scale(&sun, &sun, 20000.0);
    vec3d_add(&sun, &sun, &eye);
    // Game axes (x, y, z) become mesh axes (-y, z, x), matching xform3d_to_model_matrix: (1, 2, 3)
    // turns into (-2, 3, 1).
    const Vector4 a(float(-eye.y), float(eye.z), float(eye.x)), b(float(-sun.y), float(sun.z), float(sun.x));
    float best = 0.0f;
    return mesh_intersect(o->group, &best, a, b, false, 0.0f);
}

}  // namespace

bool lens_flare_occluded(region* r)
{
    const bool self_seen = view_state == 31 || view_state == 32;
    for (object_header* o = r ? r->objects : nullptr; o; o = o->next) {
        if (o == player_object && !self_seen)
            continue;
        // An object without a model has nothing to test against.
        if (!o->group)
            continue;
        if (flare_blocked_by(o))
            return true;
    }
    return false;
}

int lens_flare_layout(const vec3d* v, int cx, int cy, int hw, double fx, double fy, FlareSpot* out, int* glare)
{
    *glare = 0;
    if (!(v->z > 4.76837e-7))
        return 0;
    // The offset goes through the focal lengths the sun's glare is placed
    // with, so that the row on the sun sits on the glare.
    const int dx = int(fx * v->x / v->z), dy = int(fy * v->y / v->z);
    int64_t size = 128, light = 255;
    // With the sun exactly on the centre the defaults stand, since light would divide by zero.
    // Otherwise both fall with distance: for hw 320, 10 pixels off gives size 1024 and light 128,
    // and 310 pixels off gives 64 and 4.
    if (dx != 0 || dy != 0) {
        const double d = std::sqrt(double(dx) * dx + double(dy) * dy);
        size = mul_div(hw, 64, int32_t(d + 10.0));
        light = mul_div(hw, 4, int32_t(d));
    }
    *glare = int(light);
    int n = 0;
    for (const FlareRow& row : FLARE_ROWS) {
        if (size < 1 || (row.radius_a == 0 && row.radius_b == 0))
            continue;
        FlareSpot& f = out[n++];
        f.step = row.step;
        // With dx 120, step 12 lands on the sun at cx + 120 and step -3 at cx - 30.
        f.x = cx + dx * row.step / 12;
        f.y = cy - dy * row.step / 12;
        // The offset of -128 on step 12 holds the picture on the sun down to blend 1 until size
        // passes 129; at size 200 it gets 72.
        int64_t a = size + (row.radius_b != 0 ? row.offset_b : row.offset_a);
        if (a == 2)
            a = 3;
        a = a < 1 ? 1 : a > 255 ? 255 : a;
        const int h = int(a >> 1);
        const uint32_t bgr = g2d_text_palette_colour(row.colour);
        const auto shade = [&](uint32_t c) {
            // Blends the channel toward white by h/256, then dims it by a/256. For a 128 and h 64,
            // 252 becomes 126 and 0 becomes 32. With a at most 255 the result fits in 8 bits.
            return uint32_t(((int64_t(c) * (256 - h) + h * 256) * a) >> 16);
        };
        const uint32_t red = shade(bgr & 0xFF), green = shade(bgr >> 8 & 0xFF), blue = shade(bgr >> 16 & 0xFF);
        f.blend = int(a);
        f.colour = uint32_t(a) << 24 | red << 16 | green << 8 | blue;
        f.wide = row.radius_b != 0;
        f.radius = f.wide ? row.radius_b : row.radius_a;
    }
    return n;
}

void lens_flare_draw(region* r)
{
    if (!sun_on_screen || !g_renderer)
        return;
    if (lens_flare_occluded(r))
        return;
    g2d_begin();
    g_renderer->PushState(RS_ALPHA_BLEND, 1);
    g_renderer->PushState(RS_DEPTH_WRITE, 0);
    if (g_renderer->device) {
        g_renderer->device->set_render_state(gpu::rs::alpha_blend_enable, 1);
        g_renderer->device->set_render_state(gpu::rs::zwrite_enable, 0);
    }
    double fx, fy;
    screen_focal(screen_width, screen_height, &fx, &fy);
    FlareSpot spots[LENS_FLARE_ROWS];
    int glare = 0;
    const int n = lens_flare_layout(&sun_view_direction, frame_centre_x, frame_centre_y, frame_half_width, fx, fy,
                                    spots, &glare);
    if (n > 0 || glare > 0) {
        // The cap matters because very near the centre the light level exceeds 255.
        if (glare > 32)
            g2d_screen_glare(glare < 255 ? glare : 255);
        for (int i = 0; i < n; ++i) {
            const FlareSpot& f = spots[i];
            BitmapNode* picture = bitmap_load(f.wide ? "flare4.bmp" : "flare3.bmp", 2, 1555, 1);
            // A picture that cannot be loaded drops its own row and leaves the others.
            if (!picture)
                continue;
            g2d_draw_bitmap(f.y - f.radius, f.y + f.radius, f.x - f.radius, f.x + f.radius, picture, f.blend,
                            f.colour);
        }
    }
    g2d_end();
    // Popped in the reverse order of the pushes above.
    g_renderer->PopState(RS_DEPTH_WRITE);
    g_renderer->PopState(RS_ALPHA_BLEND);
}
