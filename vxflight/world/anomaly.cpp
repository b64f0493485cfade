/*
 * Keeps the jump nodes of a region: a node is made and linked, gets its two points, ages while
 * running and is freed once finished. The placing code and the jump test share geometry_of and
 * exit_point, so both judge a jump by the same formula. A node has to be in state new when its
 * points are placed. The step to running and the step from expired to finished are not taken here;
 * anomaly_update acts on a state it finds already set.
 */
#include "vxflight/world/anomaly.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "player_assets/papi.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

anomaly_node*& list_head(region* r)
{
    // Gives the region's anomalies field as a typed reference, so callers can both read the head
    // and replace it.
    return reinterpret_cast<anomaly_node*&>(r->anomalies);
}

// The jump geometry of an object: its destination B and the unit vector D
// from the object toward it. False when the object has nowhere to go.
struct jump_geometry {
    dynamic* nav;
    vec3d destination;
    vec3d direction;
};

bool geometry_of(dynamic* obj, jump_geometry* g)
{
    g->nav = dynamic_next_nav_object(obj);
    if (!g->nav)
        return false;
    g->destination = g->nav->position;
    // If the target is itself jumping and its points are placed, the aim is its exit, so a
    // follower comes out where the target will be.
    if ((g->nav->flags & OBJFLAG_DYNAMIC) && g->nav->anomaly && g->nav->anomaly->state != ANOMALY_NEW)
        g->destination = g->nav->anomaly->exit;
    vec3d to;
    vec3d_sub(&to, &g->destination, &obj->position);
    vec3d_normalize(&g->direction, &to);
    return true;
}

vec3d exit_point(const dynamic* obj, const jump_geometry& g)
{
    int r = static_cast<int>(g.nav->radius);
    vec3d back;
    vec3d e;
    if (r < ANOMALY_NEAR_RADIUS + 1) {
        // The distance back from the destination grows with its radius up to a cap: radius 6000
        // gives 30000, and 20000 or more gives 100000.
        r = (r < 20000 ? r : 20000) * 5;
        vec3d_scale(&back, &g.direction, static_cast<float>(r));
        vec3d_sub(&e, &g.destination, &back);
        vec3d shell;
        vec3d_random_shell(&shell, obj->radius, 2.0 * obj->radius, 20);
        vec3d_add(&e, &e, &shell);
    } else {
        // For a large body the gap is counted from its surface: radius 200000 puts the exit 350000
        // from the centre.
        vec3d_scale(&back, &g.direction, static_cast<float>(r + ANOMALY_MIN_GAIN));
        vec3d_sub(&e, &g.destination, &back);
    }
    return e;
}

double distance(const vec3d& a, const vec3d& b)
{
    const double x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

}  // namespace

anomaly_node* anomaly_add(region* r, int duration_ms)
{
    // The node is built in calloc memory because it is released with free(); plain new would not
    // match that.
    void* mem = std::calloc(1, sizeof(anomaly_node));
    if (!mem)
        alloc_failed("Anomaly", __LINE__);
    auto* node = new (mem) anomaly_node{};
    node->duration = duration_ms;
    // With no region the node is linked nowhere and the caller holds the sole pointer to it.
    if (r) {
        node->next = list_head(r);
        list_head(r) = node;
    }
    return node;
}

void anomaly_point(anomaly_node* node, dynamic* obj)
{
    if (!node || !obj || node->state != ANOMALY_NEW)
        return;
    jump_geometry g;
    if (!geometry_of(obj, &g)) {
        // Nowhere to go: the node opens and closes where the object is.
        node->entry = node->exit = obj->position;
        return;
    }
    // The entry lies five radii ahead on the line to the destination, so an object of radius 40
    // gets it 200 away.
    vec3d ahead;
    vec3d_scale(&ahead, &g.direction, static_cast<float>(obj->radius * 5.0));
    vec3d_add(&node->entry, &obj->position, &ahead);
    node->exit = exit_point(obj, g);
}

void anomaly_update(region* r, int ms)
{
    if (!r)
        return;
    for (anomaly_node* n = list_head(r); n; n = n->next)
        if (n->state == ANOMALY_RUNNING) {
            n->elapsed += ms;
            // Clamped so that elapsed does not pass the duration: 4990 of 5000 plus a 33 ms frame
            // ends at 5000, expired.
            if (n->elapsed >= n->duration) {
                n->elapsed = n->duration;
                n->state = ANOMALY_EXPIRED;
            }
        }
    // The walk holds the address of the pointer to the current node, so the head is removed like
    // any other node. After a removal link stays put, since it already leads to the next node.
    for (anomaly_node** link = &list_head(r); *link;) {
        anomaly_node* n = *link;
        if (n->state != ANOMALY_FINISHED) {
            link = &n->next;
            continue;
        }
        *link = n->next;
        for (object_header* h = r->objects; h; h = h->next) {
            auto* d = static_cast<dynamic*>(h);
            if (d->anomaly != n)
                continue;
            // Objects must let go of the node before it is freed below. A recharge already
            // counting is kept rather than restarted.
            d->anomaly = nullptr;
            if (d->jump_recharge == 0 && d->def)
                d->jump_recharge = d->def->jump_recharge_ms;
            if (DebugLog)
                std::fprintf(DebugLog, "%s: %s leaving hyperspace\n", now_text(), info_object_label(d));
        }
        std::free(n);
    }
}

bool anomaly_jump_possible(dynamic* obj)
{
    if (!obj || region_is_surface(obj->region_ptr) || obj->tower)
        return false;
    jump_geometry g;
    if (!geometry_of(obj, &g))
        return false;
    const vec3d exit = exit_point(obj, g);
    // Compares the distance now with the distance left after the exit. For a destination of radius
    // 200000 the object must be over 500000 away. Written as a negated test, it also refuses when
    // a distance is not a number.
    if (!(distance(obj->position, g.destination) - distance(exit, g.destination) > ANOMALY_MIN_GAIN))
        return false;
    if (!dynamic_is_command_craft(obj))
        return true;
    // A cost of zero refuses the jump instead of making it free.
    const int cost = info_ship_drive_ready(obj) ? ANOMALY_READY_DRIVE_COST : info_transit_fuel_cost();
    if (cost == 0 || !papi || papi_item_count(papi, ITEM_DRIVE_FUEL) < cost)
        return false;
    // This makes the test change state: each successful call for the command craft takes fuel, so
    // call it once per jump.
    papi_move_items(papi, ITEM_DRIVE_FUEL, -cost);
    return true;
}

int anomaly_state(const anomaly_node* node)
{
    return node ? node->state : 0;
}
