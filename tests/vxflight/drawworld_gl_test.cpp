// Frames of the flight screen on the OpenGL device in a hidden window: a
// craft ahead of the player's fighter shows as its lit demo model (over the
// sky and stars), on the pixels the frame's projection gives for its box, in
// its paint colour, brighter on the side towards the sun and at the ambient
// level on the side away from it.
#include <gtest/gtest.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/batch2d.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/texture_load.h"
#include "engine/models/model_instance.h"
#include "platform/resource.h"
#include "tests/support/testenv.h"
#include "vxflight/camera.h"
#include "vxflight/drawworld.h"
#include "vxflight/dynamic.h"
#include "vxflight/g2d.h"
#include "vxflight/group.h"
#include "vxflight/horizon.h"
#include "vxflight/mainloop.h"
#include "vxflight/objdefs.h"
#include "vxflight/region.h"
#include "vxflight/vxmain.h"

using namespace gpu;

namespace {

constexpr int W = 160, H = 120;

struct Pixel {
    double x, y;
};

int brightness(Color c) { return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF); }

// The screen point of a world point through the frame's camera and projection.
Pixel project(vec3d p)
{
    vec3d d, q;
    vec3d_sub(&d, &p, &render_origin);
    mat3f_transform(&q, &d, &camera_transform.rotation);
    vec3d_add_to(&q, &camera_transform.position);
    const float* m = g2d_projection.m;
    const double cx = q.x * m[0] + q.y * m[4] + q.z * m[8] + m[12];
    const double cy = q.x * m[1] + q.y * m[5] + q.z * m[9] + m[13];
    const double cw = q.x * m[3] + q.y * m[7] + q.z * m[11] + m[15];
    return {(cx / cw + 1.0) / 2.0 * W, (1.0 - cy / cw) / 2.0 * H};
}

TEST(DrawWorldGl, ACraftAheadShowsItsLitModelWhereTheProjectionPutsIt)
{
    const std::filesystem::path saved_cwd = std::filesystem::current_path();
    std::filesystem::current_path(testenv::data_dir());
    ResCloseAll();
    ResClearSetup();
    ASSERT_TRUE(ResReadSetupFile("zksetup.ini"));
    const int saved_archive = renderer_primary_archive;
    renderer_primary_archive = ResOpenArchive("RESLIB4.RES");
    ASSERT_GT(renderer_primary_archive, 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("frame test", 0, 0, W, H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(create_object())));
    auto renderer = std::make_unique<D3DDisplayDevice>(0);
    // The renderer is the current one while it starts: the shader programs
    // are built for the current renderer's device.
    D3DDisplayDevice* saved_renderer = g_renderer;
    g_renderer = renderer.get();
    ASSERT_EQ(renderer->InitDevice(nullptr, window), 1) << renderer->GetLastErrorText();
    batch_streams_reset();
    const int saved_w = screen_width, saved_h = screen_height;
    screen_width = W;
    screen_height = H;
    sine_table_init();

    region space{};
    region_clear(&space);
    object_def def{};
    craft_slot* fighter = &craft_slots[SLOT_FIRST_FIGHTER];
    craft_slot saved_fighter = *fighter;
    for (uint8_t& k : fighter->kind_flags) k = 0;
    fighter->kind_flags[KIND_FLAG_FIGHTER] = 1;
    fighter->region_ptr = &space;
    fighter->def = &def;
    fighter->model = nullptr;
    fighter->presence = PRESENCE_IN_WORLD;
    xform3d_reset(&fighter->orientation);
    vec3d_zero(&fighter->position);
    dynamic* saved_player = player_object;
    player_object = fighter;
    view_state = 6;
    external_view_on = 0;
    watched_object = nullptr;
    viewed_region = nullptr;
    vec3d_zero(&render_origin);

    dynamic other;
    other.flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
    other.presence = PRESENCE_IN_WORLD;
    other.region_ptr = &space;
    other.position = vec3d{200.0, 15.0, -40.0};
    other.orientation.position = other.position;
    other.group = group_find_or_load("demo_fighter.3d");
    ASSERT_NE(other.group, nullptr);
    ASSERT_NE(other.group->model, nullptr);
    other.radius = other.group->radius;
    ASSERT_NE(dynamic_create_model(&other, 0), nullptr);
    // The frame without the craft, then with it: what the craft changes.
    auto frame = [&](std::vector<Color>& pixels) {
        renderer->BeginScene();
        draw_all();
        renderer->EndScene();
        Surface* back = nullptr;
        ASSERT_EQ(renderer->device->get_back_buffer(0, 0, &back), ok);
        ASSERT_EQ(renderer->device->read_back(back, pixels), ok);
        back->release();
        ASSERT_EQ(pixels.size(), size_t(W) * H);
    };
    fighter->next = nullptr;
    space.objects = fighter;
    std::vector<Color> empty, pixels;
    frame(empty);
    fighter->next = &other;
    frame(pixels);

    // The model lies inside the projection of its bounding box (the bounds
    // of the whole node tree, in game axes), around the projected centre; the
    // craft is to the right of and below the boresight.
    vec3d lo, hi;
    ASSERT_TRUE(dynamic_model_bounds(&other, &lo, &hi));
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (int i = 0; i < 8; ++i) {
        const vec3d c{other.position.x + ((i & 1) ? hi.x : lo.x), other.position.y + ((i & 2) ? hi.y : lo.y),
                      other.position.z + ((i & 4) ? hi.z : lo.z)};
        const Pixel p = project(c);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    const Pixel centre = project(other.position);
    int lit = 0, outside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const size_t at = size_t(y) * W + x;
            if ((pixels[at] & 0xFFFFFFu) == (empty[at] & 0xFFFFFFu)) continue;
            ++lit;
            if (x < x0 - 3 || x > x1 + 3 || y < y0 - 3 || y > y1 + 3) ++outside;
        }
    EXPECT_GT(lit, 4) << "the model is drawn";
    EXPECT_EQ(outside, 0) << "nothing lies outside the projected box";
    EXPECT_GT(centre.x, W / 2) << "the craft lies to the right of the boresight";
    EXPECT_GT(centre.y, H / 2) << "and below it";

    // Nearer, in the same direction: the model lit by the scene light. Every
    // covered pixel shows the fighter's blue paint, none is black; the side
    // towards the sun (its direction as the screen shows it) is brighter
    // than the side away from it, which keeps the ambient level.
    other.position = vec3d{80.0, 6.0, -16.0};
    other.orientation.position = other.position;
    frame(pixels);
    const Pixel near_centre = project(other.position);
    vec3d towards_sun;
    vec3d_scale(&towards_sun, &sun_direction, 10.0);
    vec3d_add_to(&towards_sun, &other.position);
    const Pixel sun_point = project(towards_sun);
    double sx = sun_point.x - near_centre.x, sy = sun_point.y - near_centre.y;
    const double sun_len = std::hypot(sx, sy);
    ASSERT_GT(sun_len, 1.0) << "the sun lies off the line of sight, so the lit side shows";
    sx /= sun_len;
    sy /= sun_len;
    struct Covered {
        double along;  // pixels towards the sun from the centre
        Color colour;
    };
    std::vector<Covered> covered;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const size_t at = size_t(y) * W + x;
            if ((pixels[at] & 0xFFFFFFu) == (empty[at] & 0xFFFFFFu)) continue;
            covered.push_back({(x + 0.5 - near_centre.x) * sx + (y + 0.5 - near_centre.y) * sy, pixels[at]});
        }
    ASSERT_GT(covered.size(), 40u) << "the nearer model covers a patch";
    double reach = 0.0;
    for (const Covered& c : covered) reach = std::max(reach, std::abs(c.along));
    int lit_sum = 0, lit_count = 0, dark_sum = 0, dark_count = 0, darkest_blue = 255, brightest_blue = 0;
    for (const Covered& c : covered) {
        const int r = int((c.colour >> 16) & 0xFF), g = int((c.colour >> 8) & 0xFF), b = int(c.colour & 0xFF);
        EXPECT_TRUE(b > g && g > r && b >= r + 24) << std::hex << "bluish: 0x" << c.colour;
        darkest_blue = std::min(darkest_blue, b);
        brightest_blue = std::max(brightest_blue, b);
        if (c.along > reach / 3) {
            lit_sum += brightness(c.colour);
            ++lit_count;
        } else if (c.along < -reach / 3) {
            dark_sum += brightness(c.colour);
            ++dark_count;
        }
    }
    ASSERT_GT(lit_count, 0);
    ASSERT_GT(dark_count, 0);
    EXPECT_GT(lit_sum / lit_count, dark_sum / dark_count + 60) << "the sun side is brighter";
    EXPECT_GE(darkest_blue, 0x20) << "the ambient light reaches the side away from the sun";
    EXPECT_LT(darkest_blue * 2, brightest_blue) << "and only the ambient light";

    dynamic_free_model(&other);
    space.objects = nullptr;
    *fighter = saved_fighter;
    saved_fighter.model = nullptr;
    player_object = saved_player;
    view_state = -1;
    screen_width = saved_w;
    screen_height = saved_h;
    batch_streams_reset();
    g2d_shutdown();
    g_renderer = saved_renderer;
    renderer.reset();
    AdapterList::Clear();
    SDL_DestroyWindow(window);
    while (flush_model_groups()) {
    }
    renderer_primary_archive = saved_archive;
    ResCloseAll();
    ResClearSetup();
    std::filesystem::current_path(saved_cwd);
}

}  // namespace

