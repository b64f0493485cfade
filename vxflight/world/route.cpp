// Route search over the region graph and the route cache. Each search depth
// is a complete depth-first walk of the paths of at most that many hops that
// pass no region twice; the first depth that reaches the goal gives the
// route, and at that depth the first path in site order. What a route is
// used for (orders, the HUD's route panel, the trip home) is left to the
// callers.
#include "vxflight/world/route.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

route* route_cache = nullptr;
int route_length = ROUTE_NONE;
bool route_search_pruning = true;

namespace {

constexpr uint16_t REGION_VISITED = 1;

bool visited(const region* r)
{
    return r->flags & REGION_VISITED;
}

region* region_at(int index)
{
    return index >= 0 && index < region_count && region_table ? &region_table[index] : nullptr;
}

const char* key_of(const region* r)
{
    return r && r->key ? r->key : "";
}

constexpr int FAR = 1 << 30;
// Depths searched before the hop distances are worth taking.
constexpr int PLAIN_DEPTHS = 2;

// Hops from every region of the table to the goal by the links the search
// follows, so that it can leave out branches that cannot reach the goal in
// the levels left. Empty when some link leads outside the table.
const std::vector<int>& hops_to_goal(const region* goal)
{
    static std::vector<int> dist, first, into, queue;
    dist.clear();
    if (!route_search_pruning || !region_table || goal->index < 0 || goal->index >= region_count ||
        &region_table[goal->index] != goal)
        return dist;
    // The links reversed, as lists by the region they lead to.
    const size_t n = size_t(region_count);
    first.assign(n + 1, 0);
    into.clear();
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<int> fill;
        if (pass == 1) {
            for (size_t i = 1; i <= n; ++i) first[i] += first[i - 1];
            into.assign(size_t(first[n]), 0);
            fill.assign(first.begin(), first.end() - 1);
        }
        for (int r = 0; r < region_count; ++r) {
            const region& from = region_table[r];
            for (int i = 0; i < from.site_count && from.sites; ++i) {
                const region_site& s = from.sites[i];
                if ((s.type != SITE_GATE && s.type != SITE_WORMHOLE) || s.link_count < 1 || !s.links || !s.links[0])
                    continue;
                const region* q = s.links[0];
                if (q->index < 0 || q->index >= region_count || &region_table[q->index] != q) {
                    dist.clear();
                    return dist;
                }
                if (pass == 0) ++first[size_t(q->index) + 1];
                else into[size_t(fill[size_t(q->index)]++)] = r;
            }
        }
    }
    dist.assign(n, FAR);
    queue.assign(1, goal->index);
    dist[size_t(goal->index)] = 0;
    for (size_t h = 0; h < queue.size(); ++h) {
        const int q = queue[h];
        for (int e = first[size_t(q)]; e < first[size_t(q) + 1]; ++e) {
            const int r = into[size_t(e)];
            if (dist[size_t(r)] == FAR) {
                dist[size_t(r)] = dist[size_t(q)] + 1;
                queue.push_back(r);
            }
        }
    }
    return dist;
}

// One level of the search: the paths of at most n hops from r to the goal,
// written from hop k on. A failed level leaves r unmarked. With the hop
// distances, a region farther from the goal than the levels left is not
// entered: no path through it could succeed.
bool search_step(route* rt, int k, int n, region* r, int goal, const int* dist)
{
    r->flags |= REGION_VISITED;
    for (int i = 0; i < r->site_count && r->sites; ++i) {
        const region_site& s = r->sites[i];
        if ((s.type != SITE_GATE && s.type != SITE_WORMHOLE) || s.link_count < 1 || !s.links || !s.links[0])
            continue;
        region* q = s.links[0];
        if (visited(q))
            continue;
        if (q->index == goal ||
            (n > 1 && (!dist || dist[q->index] <= n - 1) && search_step(rt, k + 1, n - 1, q, goal, dist))) {
            rt->hops[k] = {s.id, r->index, q->index};
            return true;
        }
    }
    r->flags &= static_cast<uint16_t>(~REGION_VISITED);
    return false;
}

void unlink_route(route* rt)
{
    for (route** link = &route_cache; *link; link = &(*link)->next)
        if (*link == rt) {
            *link = rt->next;
            return;
        }
}

void navigation_say(const char* key)
{
    std::string voice = std::string(key) + ".WAV";
    const char* voices[] = {voice.c_str(), nullptr};
    people_say(4, msg_lookup(key), voices, 500, 15, 0);
}

}  // namespace

void route_clear_marks()
{
    for (int i = 0; i < region_count && region_table; ++i)
        region_table[i].flags &= static_cast<uint16_t>(~REGION_VISITED);
}

route* route_search(region* from, region* to, const char* label, int limit)
{
    if (DebugLog)
        std::fprintf(DebugLog, "%s Searching for route from %s to %s\n", label ? label : "", key_of(from),
                     key_of(to));
    route_length = ROUTE_NONE;
    if (!from || !to)
        return nullptr;
    for (route* rt = route_cache; rt; rt = rt->next)
        if (rt->from_region == from->index && rt->to_region == to->index) {
            ++rt->refs;
            route_length = 0;
            return rt;
        }
    auto* rt = static_cast<route*>(std::calloc(1, sizeof(route)));
    if (!rt)
        alloc_failed("Connect", __LINE__);
    rt->refs = 1;
    rt->from_region = from->index;
    rt->to_region = to->index;
    // The record holds 32 hops: a limit above 33 could not be stored.
    const int depth_limit = limit > ROUTE_MAX_HOPS + 1 ? ROUTE_MAX_HOPS + 1 : limit;
    // The first depths are searched plainly (a few sites each); deeper ones
    // with the hop distances, taken once.
    const int* dist = nullptr;
    for (int d = 1; d < depth_limit; ++d) {
        if (d == PLAIN_DEPTHS + 1) {
            const std::vector<int>& hops = hops_to_goal(to);
            if (!hops.empty() && from->index >= 0 && from->index < region_count &&
                &region_table[from->index] == from) {
                dist = hops.data();
                // Depths below the start's own distance fail and leave no marks.
                d = std::max(d, std::min(dist[from->index], depth_limit));
                if (d >= depth_limit)
                    break;
            }
        }
        if (search_step(rt, 0, d, from, to->index, dist)) {
            route_length = d;
            rt->next = route_cache;
            route_cache = rt;
            return rt;
        }
    }
    route_length = ROUTE_NONE;
    std::free(rt);
    return nullptr;
}

route* route_find(region* from, region* to)
{
    route_clear_marks();
    return route_search(from, to, "", ROUTE_LIMIT);
}

void route_release(route* rt)
{
    if (!rt || --rt->refs > 0)
        return;
    unlink_route(rt);
    if (current_route == rt)
        current_route = nullptr;
    std::free(rt);
}

void route_cache_free()
{
    while (route_cache) {
        route* next = route_cache->next;
        std::free(route_cache);
        route_cache = next;
    }
    // The HUD's route was one of them.
    current_route = nullptr;
}

dynamic* route_hop_object(const route_hop& hop)
{
    const region* r = region_at(hop.from_region);
    if (!r || !r->sites)
        return nullptr;
    for (int i = 0; i < r->site_count; ++i)
        if (r->sites[i].id == hop.site_id)
            return static_cast<dynamic*>(r->sites[i].object);
    return nullptr;
}

dynamic* route_next_hop_object(dynamic* obj, region* from, region* to)
{
    route_clear_marks();
    route* rt = route_search(from, to, obj ? info_object_label(obj) : "", ROUTE_LIMIT);
    if (!rt)
        return nullptr;
    if (obj) {
        obj->route_next_region = from->index;
        obj->route_step = 0;
    }
    dynamic* next = route_hop_object(rt->hops[0]);
    route_release(rt);
    return next;
}

dynamic* route_nearest_base(dynamic* obj, int kind1, int kind2, int kind3)
{
    if (!obj || !obj->region_ptr)
        return nullptr;
    dynamic* best = nullptr;
    int bound = ROUTE_NONE;
    region* home = obj->region_ptr;
    if (region_is_surface(home) && home->parent)
        home = home->parent;
    const char* label = info_object_label(obj);
    for (region* r = region_loaded_first(); r; r = region_loaded_next(r)) {
        if (region_is_surface(r))
            continue;
        for (object_header* h = r->objects; h; h = h->next) {
            auto* c = static_cast<dynamic*>(h);
            if (!c->def)
                continue;
            const int kind = c->def->kind;
            if ((kind != kind1 && kind != kind2 && kind != kind3) || c->presence != PRESENCE_IN_WORLD || c->dead ||
                alliance_is_hostile(obj, c, false) || alliance_is_hostile(c, obj, false) ||
                dynamic_is_command_craft(c))
                continue;
            if (c->region_ptr == home)
                return c;
            route_clear_marks();
            if (route_search(home, c->region_ptr, label, bound)) {
                best = c;
                if (route_length < bound)
                    bound = route_length;
                break;
            }
        }
    }
    return best;
}

void route_plot_to_system(region* from, const char* system)
{
    std::string key = system ? system : "";
    for (char& ch : key)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    key += 'Z';
    route_clear_marks();
    region* goal = region_find_key(key.c_str());
    route* rt = goal && from ? route_search(from, goal, "CC", ROUTE_LIMIT) : nullptr;
    if (!rt) {
        navigation_say("VXV82BNO");
        return;
    }
    if (craft_slot* s = craft_slot_of(player_object)) {
        s->route_next_region = from->index;
        s->route_step = 0;
        dynamic_next_nav_object(s);
        dynamic* gate = route_hop_object(rt->hops[0]);
        dynamic_set_target(s, gate);
        s->next_nav = gate;
        // The route panel on the left display, made the active one as the
        // display key does.
        s->left_display = 1;
        s->display_toggles[0] = 1;
        s->display_key = 1;
        s->display_stepped = 1;
        s->flags_5008 &= static_cast<uint8_t>(~3u);
        s->order_region = goal->index;
        s->tactical = TACTICAL_COLLIDE;
        s->order = ORDER_NAVIGATE;
    }
    navigation_say("VXV82ANO");
    route_release(rt);
}
