// One tactical map frame (tacops_draw) of an open-space region holding 50,
// 500 and 2,000 craft spread over the view: the camera placement, the
// contact list rebuilt for the region (at most 250 contacts), the grid, the
// object symbols with their data labels and the pick list (at most 2,048
// entries), the altitude stalks and the waypoints of two craft. The device
// has no back end, so the time is the map's own work, not the rasteriser's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/graphics/displaydevice.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/drawworld.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/world/waypoint.h"

namespace {

// A craft class (its environment, space, comes from the side record).
constexpr uint32_t CLASS_CRAFT_IN_SPACE = 0x20;

struct Stage {
    D3DDisplayDevice device;
    region space{};
    object_def def{};
    object_def_info_rec info{nullptr, nullptr, 0x1000};
    std::vector<dynamic*> objects;

    Stage()
    {
        sine_table_init();
        g_renderer = &device;
        screen_width = 1024;
        screen_height = 768;
        screen_centre_x = screen_half_width = 512;
        screen_centre_y = screen_half_height = 384;
        if (!radar_contacts) radar_contacts = new radar_contact[RADAR_CONTACT_MAX]();
        def.flags = CLASS_CRAFT_IN_SPACE;
        object_def_table = &def;
        object_def_info = &info;
        object_def_count = 1;
        craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
        cc.flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
        cc.slot_index = SLOT_COMMAND_CRAFT;
        cc.crew_index = -1;
        cc.region_ptr = &space;
        cc.def = &def;
        cc.def_index = 0;
        cc.radius = 200.0f;
        player_object = &cc;
        waypoint_init_all();
    }

    // The region holds n craft on a square around the look-at point.
    void fill(int n)
    {
        for (dynamic* d : objects) {
            region_remove_object(&space, d, 0);
            delete d;
        }
        objects.clear();
        const int side = 1 + int(std::sqrt(double(n)));
        for (int i = 0; i < n; ++i) {
            dynamic* d = new dynamic;
            d->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
            d->def = &def;
            d->def_index = 0;
            d->presence = PRESENCE_IN_WORLD;
            d->region_ptr = &space;
            d->slot_index = -1;
            d->crew_index = -1;
            d->radius = 20.0f;
            d->position = vec3d{(i % side - side / 2) * 400.0, (i / side - side / 2) * 400.0, (i % 7) * 100.0};
            d->ident_progress = INT32_MAX;
            region_add_object(&space, d, nullptr);
            objects.push_back(d);
        }
        for (int craft : {1, 17}) {
            for (int w = 0; w < 4; ++w) {
                waypoint_insert(craft);
                waypoint_set_point(&space, craft, w * 3000.0, craft * 200.0);
            }
        }
        viewed_region = &space;
        tacops_enter(1);
        tacops_view_distance = float(side) * 800.0f;
        tacops_filter = 0x7F;
    }
};

Stage& stage()
{
    static Stage s;
    return s;
}

void BM_TacopsFrame(benchmark::State& state)
{
    Stage& s = stage();
    s.fill(int(state.range(0)));
    for (auto _ : state) {
        tacops_draw(16);
        benchmark::DoNotOptimize(tacops_pick_count);
    }
    state.counters["contacts"] = radar_contact_count;
    state.counters["picks"] = tacops_pick_count;
}
BENCHMARK(BM_TacopsFrame)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
