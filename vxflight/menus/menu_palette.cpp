// The palette of the 2-D layer: the stored default palette, the working copy
// the game recolours, and the daylight pulse that tints entries 240-254 on
// the surfaces whose kind follows the day. Which routine reads which palette
// is the 2-D layer's business.

#include <cstring>

#include "vxflight/menus/menu.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/planet/planets.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"
#include "engine/math/vecmath.h"

// The stored palette: the 16 VGA colours, a grey ramp, red, orange, green,
// blue-grey, brown, olive and mauve ramps, black from 160 and white at 255.
// Text and the raw fills built from palette indices read it; nothing
// changes it while the game runs.
uint8_t palette_default[768] = {
    /*   0 */ 0, 0, 0, 0, 0, 42, 0, 42, 0, 0, 42, 42, 42, 0, 0, 42, 0, 42, 42, 21, 0, 42, 42, 42,
    /*   8 */ 21, 21, 21, 21, 21, 63, 21, 63, 21, 21, 63, 63, 63, 21, 21, 63, 21, 63, 63, 63, 21, 63, 63, 63,
    /*  16 */ 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7,
    /*  24 */ 8, 8, 8, 9, 9, 9, 10, 10, 10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15,
    /*  32 */ 16, 16, 16, 17, 17, 17, 18, 18, 18, 19, 19, 19, 20, 20, 20, 21, 21, 21, 22, 22, 22, 23, 23, 23,
    /*  40 */ 24, 24, 24, 25, 25, 25, 26, 26, 26, 27, 27, 27, 28, 28, 28, 29, 29, 29, 30, 30, 30, 31, 31, 31,
    /*  48 */ 32, 32, 32, 33, 33, 33, 34, 34, 34, 35, 35, 35, 36, 36, 36, 37, 37, 37, 38, 38, 38, 39, 39, 39,
    /*  56 */ 40, 40, 40, 41, 41, 41, 42, 42, 42, 43, 43, 43, 44, 44, 44, 45, 45, 45, 46, 46, 46, 47, 47, 47,
    /*  64 */ 10, 0, 0, 13, 0, 0, 17, 0, 0, 20, 0, 0, 24, 0, 0, 27, 0, 0, 31, 0, 0, 34, 0, 0,
    /*  72 */ 38, 0, 0, 41, 0, 0, 45, 0, 0, 48, 0, 0, 52, 0, 0, 56, 0, 0, 59, 0, 0, 63, 0, 0,
    /*  80 */ 63, 9, 0, 63, 12, 0, 63, 17, 0, 63, 21, 0, 63, 24, 0, 63, 29, 0, 63, 33, 0, 63, 36, 0,
    /*  88 */ 63, 41, 0, 63, 45, 0, 63, 48, 0, 63, 53, 0, 63, 57, 0, 63, 60, 0, 61, 63, 0, 63, 63, 0,
    /*  96 */ 0, 21, 0, 0, 24, 0, 1, 28, 1, 1, 31, 1, 3, 35, 3, 4, 38, 4, 6, 42, 6, 8, 46, 8,
    /* 104 */ 5, 11, 8, 6, 10, 14, 8, 12, 18, 10, 15, 21, 11, 16, 25, 13, 18, 28, 14, 20, 32, 16, 22, 36,
    /* 112 */ 23, 6, 2, 25, 8, 2, 28, 9, 3, 31, 11, 5, 33, 14, 6, 36, 16, 9, 39, 19, 11, 41, 24, 17,
    /* 120 */ 44, 27, 18, 47, 31, 23, 49, 34, 27, 52, 37, 30, 55, 41, 33, 57, 44, 37, 60, 48, 40, 63, 52, 45,
    /* 128 */ 7, 12, 13, 9, 15, 13, 11, 17, 12, 15, 19, 14, 20, 21, 17, 24, 23, 20, 27, 26, 23, 31, 29, 25,
    /* 136 */ 34, 32, 28, 38, 35, 31, 41, 38, 33, 45, 40, 36, 48, 43, 39, 52, 46, 41, 55, 48, 44, 59, 51, 47,
    /* 144 */ 8, 8, 11, 11, 10, 14, 15, 13, 18, 18, 17, 21, 22, 20, 24, 26, 23, 28, 30, 26, 31, 35, 30, 35,
    /* 152 */ 38, 33, 38, 42, 37, 41, 45, 41, 44, 49, 45, 47, 52, 49, 50, 56, 53, 54, 59, 57, 57, 63, 62, 62,
    /* 160 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 168 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 176 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 184 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 192 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 200 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 208 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 216 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 224 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 232 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 240 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 248 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 63, 63, 63,
};

int32_t palette_daylight = -1;

void palette_load(int32_t keep)
{
    if (keep == 0) std::memcpy(palette_working, palette_default, sizeof palette_working);
    palette_working[255 * 3 + 0] = 63;
    palette_working[255 * 3 + 1] = 63;
    palette_working[255 * 3 + 2] = 63;
}

namespace {

// The surface whose day the pulse follows, null when it leaves the palette
// alone.
const region* pulse_region()
{
    if (!player_object) return nullptr;
    const region* r = player_object->region_ptr;
    if (viewed_region) {
        if (tacops_scale_level == 0) return nullptr;
        r = viewed_region;
    }
    if (!r || r->kind == 0 || !(r->kind & 2) || !r->entrance) return nullptr;
    return r;
}

}  // namespace

bool palette_daylight_update(uint32_t minute, uint32_t day_length)
{
    // A planet without a day length has no time of day to follow.
    if (day_length == 0) return false;
    const uint64_t phase = uint64_t(minute % day_length) * 1000 / day_length;
    int32_t b = phase < 500 ? int32_t(phase) - 230 : 770 - int32_t(phase);
    if (b < 10) b = 10;
    if (b > 60) b = 60;
    if (b == palette_daylight) return false;
    palette_daylight = b;
    int32_t c = b > 16 ? b + 20 : (b - 6) * 3;
    if (c > 63) c = 63;
    const int32_t d = (3 * b) >> 2, e = b;
    for (int32_t i = 0; i < 15; ++i) {
        uint8_t* p = palette_working + (240 + i) * 3;
        p[0] = uint8_t(d + mul_div(c - d, i, 14));
        p[1] = uint8_t(d + mul_div(e - d, i, 14));
        p[2] = uint8_t(e);
    }
    return true;
}

void palette_pulse()
{
    if (const region* r = pulse_region())
        palette_daylight_update(uint32_t(game_minute), planet_site_day_length(r->entrance));
}
