// Celestial-body keep-out: in star-system space an object that comes near a
// planet or moon it is not heading for is drawn in by an outer shell round
// the body, pushed out by a nearer one, and put back onto the innermost one
// when it got inside it.

#include <algorithm>
#include <cmath>

#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"

namespace {

// Shell margins beyond the body's and the object's radii.
constexpr double OUTER_MARGIN = 200000.0;
constexpr double MIDDLE_MARGIN = 100000.0;
constexpr double INNER_MARGIN = 55000.0;
constexpr double PUT_BACK = 1.01;

// p + n x s, in double precision (space distances run to millions).
vec3d along(const vec3d& p, const vec3d& n, double s)
{
    return {p.x + n.x * s, p.y + n.y * s, p.z + n.z * s};
}

}  // namespace

bool dynamic_in_tractor(const dynamic* obj)
{
    const dynamic* holder = obj->tractor_holder;
    return holder && holder->tractor_target == obj;
}

void body_keep_out(dynamic* obj)
{
    if (obj->anomaly || obj == player_object || dynamic_in_tractor(obj) || obj->orbit_body || ai_host(obj))
        return;
    region* r = obj->region_ptr;
    if (!r || !r->sites)
        return;
    const vec3d p0 = obj->position;
    const object_header* body = nullptr;
    vec3d d;
    for (int i = 0; i < r->site_count; ++i) {
        const region_site& site = r->sites[i];
        if (!site.object || !info_site_is_planetary(site.type))
            continue;
        vec3d_sub(&d, &p0, &site.object->orientation.position);
        const double r1 = site.object->radius + obj->radius + OUTER_MARGIN;
        if (!vec3d_within(&d, static_cast<float>(r1)))
            continue;
        if (site.object == dynamic_next_nav_object(obj))
            continue;
        body = site.object;
        break;
    }
    if (!body)
        return;

    const double own = body->radius + obj->radius;
    const double r1 = own + OUTER_MARGIN, r2 = own + MIDDLE_MARGIN, r3 = own + INNER_MARGIN;
    const double dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const vec3d n{d.x / dist, d.y / dist, d.z / dist};
    const double k = frame_ms * 0.001;
    const double speed = vec3d_length(&obj->velocity);
    if (dist < r3) {
        working_position = along(body->position, n, r3 * PUT_BACK);
        return;
    }
    double push;
    if (dist < r2) {
        const double t = std::clamp(1.0 - (dist - r3) / (r2 - r3), 0.0, 1.0);
        push = (speed + 10000.0) * t * 0.05 * k;
    } else {
        const double t = std::clamp((dist - r2) / (r1 - r2), 0.0, 1.0);
        push = -(speed + 1000.0) * t * 0.05 * k;
    }
    working_position = along(working_position, n, push);
}
