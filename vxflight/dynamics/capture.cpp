#include "vxflight/dynamics/capture.h"

#include "vxflight/world/dynamic.h"

void dynamic_capture(dynamic* obj, dynamic* capturer)
{
    if (!obj || !capturer) return;
    obj->race = capturer->race;
    obj->caste = capturer->caste;
    obj->damage_timer = 600000;
}

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/win/crand.h"
#include "vxflight/world/angles.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/shell/vxflight.h"

namespace {

void put_path_point(void* path, int i, const vec3d& p)
{
    std::memcpy(static_cast<char*>(path) + static_cast<size_t>(i) * PATH_POINT_SIZE, &p, sizeof p);
}

}  // namespace

vec3d* dynamic_make_patrol_path(dynamic* obj, vec3d* result)
{
    if (!region_is_surface(obj->region_ptr)) {
        *result = vec3d{0.0, 0.0, 0.0};
        return result;
    }
    if (!obj->patrol_path) {
        const int count = crt_rand() % 6 + 5;
        void* path = std::calloc(static_cast<size_t>(count), PATH_POINT_SIZE);
        if (!path)
            alloc_failed("Dyn_ai", __LINE__);
        obj->patrol_path = path;
        obj->patrol_count = static_cast<int16_t>(count);
        obj->patrol_index = 1;
        vec3d p = obj->position;
        put_path_point(path, 0, p);
        const int32_t none = -1;
        std::memcpy(static_cast<char*>(path) + sizeof(vec3d), &none, sizeof none);
        const int vcrs = obj->def ? obj->def->vcrs : 0;
        const bool aircraft = obj->def && (obj->def->flags & 0x08);
        for (int i = 1; i < count; ++i) {
            vec3d dir;
            if (i == 1) {
                mat3f_column(&obj->orientation.rotation, &dir, 0);
            } else {
                const int a = crt_rand(), b = crt_rand(), c = crt_rand(), d = crt_rand();
                dir = vec3d{static_cast<double>(a - b), static_cast<double>(c - d), 0.0};
                vec3d_normalize(&dir, &dir);
            }
            double length = static_cast<double>(crt_rand() % 10000 + 10000) * vcrs / 500.0;
            if (aircraft)
                length *= 4.0;
            length = std::min(length, 100000.0);
            vec3d leg;
            vec3d_scale(&leg, &dir, static_cast<float>(length));
            vec3d_add_to(&p, &leg);
            put_path_point(path, i, p);
        }
    }
    const int index = std::clamp<int>(obj->patrol_index, 0, obj->patrol_count - 1);
    *result = path_point_position(obj->patrol_path, index);
    return result;
}
