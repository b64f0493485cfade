// The route search and its cache on graphs made in memory (depths, limits,
// loops, ties, references, the nearest base), and on the demo universe
// (gates and the wormhole between the three systems, the plotting to a
// system and its two messages).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/vxflight/world/demo_archive.h"
#include "tests/vxflight/world/route_graph.h"
#include "vxflight/hud/hud.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/world/route.h"

namespace {

// Reads only the lowest flag bit, the mark the search puts on regions of its path; the other flag
// bits are ignored.
bool marked(region* r)
{
    return region_flags(r) & 1;
}

TEST(RouteSearch, OneHopThenFromTheCacheWithTwoReferences)
{
    RouteGraph g(3);
    // The first site of R0 gets id 0 * 100 + 0 = 0, so a site id of 0 is an ordinary gate and
    // can't stand for "no site".
    const int gate = g.link(0, 1);
    g.link(1, 2);
    g.install();
    route* a = route_find(g.at(0), g.at(1));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(route_length, 1);
    EXPECT_EQ(a->refs, 1);
    EXPECT_EQ(a->hops[0].site_id, gate);
    EXPECT_EQ(a->hops[0].from_region, 0);
    EXPECT_EQ(a->hops[0].to_region, 1);
    EXPECT_EQ(route_cache, a);
    // The second call returns the same record and adds a reference, so a caller must release once
    // for each find.
    route* b = route_find(g.at(0), g.at(1));
    EXPECT_EQ(b, a);
    EXPECT_EQ(route_length, 0) << "a cached route reports no length";
    EXPECT_EQ(a->refs, 2);
    // Another pair is a new record at the head of the cache.
    route* c = route_find(g.at(0), g.at(2));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(route_length, 2);
    EXPECT_EQ(route_cache, c);
    EXPECT_EQ(c->next, a);
}

// The limit is exclusive: a search with limit L returns routes of at most L - 1 hops. R5 is 5 hops
// away, so limit 5 finds nothing and limit 6 finds it.
TEST(RouteSearch, TheLimitBoundsTheHopsOnAChain)
{
    RouteGraph g(33);   // 32 hops from R0 to R32
    RouteGraph::make_chain(g);
    g.install();
    struct Case {
        int to, limit;
        int length;   // ROUTE_NONE when nothing is found
    } cases[] = {
        {31, 32, 31},          // the most an ordinary search finds
        {32, 32, ROUTE_NONE},  // needs 32
        {32, 33, 32},          // the nearest-base limit, which the record still holds
        {32, 40, 32},          // a larger limit cannot pass the record
        {5, 5, ROUTE_NONE},
        {5, 6, 5},
    };
    for (const Case& c : cases) {
        // Both resets are needed between cases: a found route stays cached and leaves the regions
        // of its path marked, and either could change what the next case sees.
        route_cache_free();
        route_clear_marks();
        route* r = route_search(g.at(0), g.at(c.to), "T", c.limit);
        EXPECT_EQ(route_length, c.length) << c.to << " limit " << c.limit;
        EXPECT_EQ(r != nullptr, c.length != ROUTE_NONE) << c.to << " limit " << c.limit;
        if (r) {
            // Hops count from 0, so the last one, at length - 1, leads to the goal. On the chain
            // hop k leaves Rk, which checks that the record is stored in travel order from the
            // start.
            EXPECT_EQ(r->hops[c.length - 1].to_region, c.to);
            for (int k = 0; k < c.length; ++k) EXPECT_EQ(r->hops[k].from_region, k);
        } else {
            for (int i = 0; i < g.size(); ++i) EXPECT_FALSE(marked(g.at(i))) << "a failed search leaves no marks";
        }
    }
}

TEST(RouteSearch, GatesBackOntoThePathAndOtherSitesAreSkipped)
{
    RouteGraph g(4);
    g.link(0, 1);
    g.link(1, 0);                 // back onto the path: skipped
    g.link(1, 3, 1);              // a planet site: not a link
    g.link(1, 3, 8);              // an anchorage: not a link
    g.link(1, -1);                // a gate without links
    // Fifth site of R1, so its id is 1 * 100 + 4 = 104. The route has to pass over the four sites
    // before it; if the planet site or the anchorage counted as a link, R3 would be two hops away
    // instead of three.
    const int worm = g.link(1, 2, SITE_WORMHOLE);
    g.link(2, 1);
    g.link(2, 3);
    g.install();
    route* r = route_find(g.at(0), g.at(3));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(route_length, 3);
    EXPECT_EQ(r->hops[1].site_id, worm);
    EXPECT_EQ(r->hops[2].to_region, 3);
    // The regions of the path stay marked; the goal is not.
    EXPECT_TRUE(marked(g.at(0)));
    EXPECT_TRUE(marked(g.at(1)));
    EXPECT_TRUE(marked(g.at(2)));
    EXPECT_FALSE(marked(g.at(3)));
}

TEST(RouteSearch, OnlyTheFirstLinkOfASiteIsTried)
{
    RouteGraph g(3);
    g.link(0, 2);
    g.install();
    region* both[2] = {g.at(2), g.at(1)};
    // Changing the site after install() still works because the region points at the same storage.
    // Adding another link() here could move that storage and leave the region with a stale
    // pointer.
    g.site(0, 0)->links = both;
    g.site(0, 0)->link_count = 2;
    // R1 stands only second in the link list, and R2, the first link, has no sites of its own, so
    // the search fails. A failed search adds no record to the cache.
    EXPECT_EQ(route_find(g.at(0), g.at(1)), nullptr);
    EXPECT_EQ(route_length, ROUTE_NONE);
    EXPECT_EQ(route_cache, nullptr);
}

TEST(RouteSearch, TiesGoToTheEarlierSite)
{
    for (bool b_first : {true, false}) {
        RouteGraph g(4);   // 0 -> 1 -> 3 and 0 -> 2 -> 3
        // The order of these three declarations is the order of the sites in R0: first R1 then R2
        // when b_first is set, otherwise R2 then R1.
        const int to_b = b_first ? g.link(0, 1) : -1;
        const int to_c = g.link(0, 2);
        const int to_b_late = b_first ? -1 : g.link(0, 1);
        g.link(1, 3);
        g.link(2, 3);
        g.install();
        route* r = route_find(g.at(0), g.at(3));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(route_length, 2);
        EXPECT_EQ(r->hops[0].site_id, b_first ? to_b : to_c);
        // The chosen gate has id 0 in both passes, since it is the first site added, so it is this
        // region that tells which of the two ways was taken.
        EXPECT_EQ(r->hops[1].from_region, b_first ? 1 : 2);
        (void)to_b_late;
    }
}

TEST(RouteSearch, TheLastReleaseFreesTheRouteAndTheHudForgetsIt)
{
    RouteGraph g(2);
    g.link(0, 1);
    g.install();
    route* r = route_find(g.at(0), g.at(1));
    // Raises the count to 2, so the first release below must leave the record in the cache and the
    // HUD's pointer alone.
    ASSERT_EQ(route_find(g.at(0), g.at(1)), r);
    current_route = r;
    route_release(r);
    EXPECT_EQ(route_cache, r);
    EXPECT_EQ(r->refs, 1);
    EXPECT_EQ(current_route, r);
    // The count goes from 1 to 0 and the record is gone; from here r dangles, so only the two
    // globals are looked at.
    route_release(r);
    EXPECT_EQ(route_cache, nullptr);
    EXPECT_EQ(current_route, nullptr);
    route_release(nullptr);
    // Freeing the cache forgets the HUD's route too.
    current_route = route_find(g.at(0), g.at(1));
    // Drops the route although the find above still holds a reference: freeing the cache ignores
    // the counts, so pointers kept from earlier finds are no longer valid.
    route_cache_free();
    EXPECT_EQ(route_cache, nullptr);
    EXPECT_EQ(current_route, nullptr);
}

TEST(RouteSearch, NextHopObjectTakesTheObjectAtTheFirstGate)
{
    RouteGraph g(3);
    g.link(0, 1);
    g.link(1, 2);
    g.install();
    dynamic gate, ship;
    gate.flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
    g.site(0, 0)->object = &gate;
    // Stale values, so that the zeros checked below must have been written by the call. The region
    // stored is the one that holds the first gate, here the start R0, not the region behind it.
    ship.route_next_region = 7;
    ship.route_step = 3;
    EXPECT_EQ(route_next_hop_object(&ship, g.at(0), g.at(2)), &gate);
    EXPECT_EQ(ship.route_next_region, 0);
    EXPECT_EQ(ship.route_step, 0);
    EXPECT_EQ(route_cache, nullptr) << "the route is released";
    EXPECT_EQ(route_next_hop_object(&ship, g.at(2), g.at(0)), nullptr);
}

// The search that leaves out regions too far from the goal finds what the
// plain one finds: the same route or none, the same length and the same
// marks, on random graphs with one-way gates, wormholes, other sites and
// gates without links, for random pairs and limits.
TEST(RouteSearch, LeavingOutFarRegionsChangesNoResult)
{
    // A fixed seed makes runs repeatable. The draws all advance this one variable, so adding or
    // removing one changes the graphs and pairs that follow.
    uint32_t seed = 2026;
    int found = 0, missed = 0;
    for (int graph = 0; graph < 60; ++graph) {
        // Gives 2 to 25 regions. The number of sites is drawn from 0 to 3n - 1, so graphs range
        // from no links at all to well connected.
        const int n = 2 + int(RouteGraph::next(seed) % 24u);
        RouteGraph g(n);
        const int sites = int(RouteGraph::next(seed) % uint32_t(3 * n));
        for (int k = 0; k < sites; ++k) {
            const int from = int(RouteGraph::next(seed) % uint32_t(n));
            const int to = int(RouteGraph::next(seed) % uint32_t(n + 1)) - 1;   // -1: no link
            // Three of the five entries are gates or wormholes; types 1 and 8, the planet site and
            // anchorage used above, must not be followed even when they have a link.
            static const int types[] = {SITE_GATE, SITE_GATE, SITE_WORMHOLE, 1, 8};
            g.link(from, to, types[RouteGraph::next(seed) % 5u]);
        }
        g.install();
        for (int pair = 0; pair < 8; ++pair) {
            // The two regions are drawn independently, so start and goal may be the same region.
            region* a = g.at(int(RouteGraph::next(seed) % uint32_t(n)));
            region* b = g.at(int(RouteGraph::next(seed) % uint32_t(n)));
            const int limit = 1 + int(RouteGraph::next(seed) % 10u);
            route plain_copy{};
            int plain_length = 0;
            std::vector<uint16_t> plain_marks;
            bool plain_found = false;
            // The plain search has to run first: its result is saved and the pruned pass is
            // compared with it.
            for (bool pruned : {false, true}) {
                route_search_pruning = pruned;
                route_cache_free();
                route_clear_marks();
                route* r = route_search(a, b, "", limit);
                std::vector<uint16_t> marks;
                for (int i = 0; i < n; ++i) marks.push_back(region_flags(g.at(i)) & 1);
                if (!pruned) {
                    plain_found = r != nullptr;
                    // Copies the whole record, because the next pass frees the cache and the
                    // pointer would dangle.
                    if (r) plain_copy = *r;
                    plain_length = route_length;
                    plain_marks = marks;
                    continue;
                }
                SCOPED_TRACE("graph " + std::to_string(graph) + " pair " + std::to_string(pair));
                ASSERT_EQ(r != nullptr, plain_found);
                ASSERT_EQ(route_length, plain_length);
                EXPECT_EQ(marks, plain_marks);
                if (r) {
                    // Counted in the pruned pass only, once per pair, so found and missed add up
                    // to 60 * 8 = 480.
                    ++found;
                    for (int k = 0; k < route_length; ++k) {
                        EXPECT_EQ(r->hops[k].site_id, plain_copy.hops[k].site_id) << k;
                        EXPECT_EQ(r->hops[k].to_region, plain_copy.hops[k].to_region) << k;
                    }
                } else {
                    ++missed;
                }
            }
        }
    }
    // The switch is global, so pruning is left on for the tests that run after this one.
    route_search_pruning = true;
    // Guards the test itself: if nearly all pairs had a route, or nearly none, the comparisons
    // above would prove little.
    EXPECT_GT(found, 50) << "the graphs hold routes";
    EXPECT_GT(missed, 50) << "and pairs without one";
}

// The nearest base: stations in a graph R0 - R1 - R2 - R3.
class NearestBase : public ::testing::Test {
protected:
    RouteGraph g{5};
    object_def station_def{}, fighter_def{};
    std::vector<dynamic*> objects;

    void SetUp() override
    {
        g.join(0, 1);
        g.join(1, 2);
        g.join(2, 3);
        // R4 has no gates; it is tied to the graph only through its parent, so a search starting
        // there could not leave it.
        g.at(4)->kind = 7;   // the surface of a planet of R0
        g.at(4)->parent = g.at(0);
        g.install();
        station_def.kind = OBJKIND_STATION;
        fighter_def.kind = 22;
    }
    void TearDown() override
    {
        // Regions must let go of their object lists before the objects are deleted, since the
        // graph outlives this function.
        for (int i = 0; i < g.size(); ++i) g.at(i)->objects = nullptr;
        for (dynamic* d : objects) delete d;
    }
    // Puts a new object at the head of the region's list, so later additions come first. The
    // fixture owns it through `objects` and deletes it in TearDown.
    dynamic* add(int r, object_def* def)
    {
        auto* d = new dynamic;
        d->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
        d->def = def;
        d->presence = PRESENCE_IN_WORLD;
        d->region_ptr = g.at(r);
        d->slot_index = -1;
        d->next = g.at(r)->objects;
        g.at(r)->objects = d;
        objects.push_back(d);
        return d;
    }
};

TEST_F(NearestBase, InTheOwnOrParentSystemWithoutASearch)
{
    dynamic* far = add(3, &station_def);
    dynamic* near = add(0, &station_def);
    dynamic* ship = add(0, &fighter_def);
    dynamic* walker = add(4, &fighter_def);
    (void)far;
    // The ship finds the station in its own region R0; the walker in R4 finds the same one through
    // the parent region.
    for (dynamic* o : {ship, walker}) {
        route_clear_marks();
        EXPECT_EQ(route_nearest_base(o, OBJKIND_STATION, OBJKIND_NONE, OBJKIND_NONE), near);
        EXPECT_EQ(route_cache, nullptr) << "no route was searched";
    }
}

TEST_F(NearestBase, TheClosestByRouteAndOnlySuitableOnes)
{
    // Both stations in R1 would win at one hop, but one is dead and the other is not in the world,
    // so the one in R2 at two hops is expected.
    dynamic* dead = add(1, &station_def);
    dead->dead = 1;
    dynamic* away = add(1, &station_def);
    away->presence = PRESENCE_OUTSIDE;
    dynamic* three = add(3, &station_def);
    dynamic* two = add(2, &station_def);
    dynamic* ship = add(0, &fighter_def);
    EXPECT_EQ(route_nearest_base(ship, OBJKIND_STATION, OBJKIND_NONE, OBJKIND_NONE), two);
    // route_length belongs to the last search run, not to the route of the base returned, so a
    // caller can't read the distance from it.
    EXPECT_EQ(route_length, ROUTE_NONE) << "the search of R3 was bounded by R2's two hops";
    // The route found stays cached with its reference.
    ASSERT_NE(route_cache, nullptr);
    EXPECT_EQ(route_cache->to_region, 2);
    EXPECT_EQ(route_cache->refs, 1);
    (void)three;
    // Without R2's station the one in R3 is the nearest.
    two->dead = 1;
    // Drops the route to R2 that the first call left in the cache.
    route_cache_free();
    EXPECT_EQ(route_nearest_base(ship, OBJKIND_STATION, OBJKIND_NONE, OBJKIND_NONE), three);
    EXPECT_EQ(route_nearest_base(ship, OBJKIND_CARRIER, OBJKIND_NONE, OBJKIND_NONE), nullptr);
}

// The demo universe: EARTHZ - VEGAZ and EARTHZ - SIRIUSZ by gates, VEGAZ -
// SIRIUSZ by a wormhole.
class RouteDemo : public demo_archive::World {
protected:
    void TearDown() override
    {
        // Routes go first, while the demo's regions still exist; the base class then takes the
        // world down.
        route_cache_free();
        demo_archive::World::TearDown();
    }
    // Counts searches by the line each one writes to the log, whether or not it finds a route.
    int search_lines()
    {
        int n = 0;
        for (const std::string& l : log_lines())
            if (l.find("Searching for route from") != std::string::npos) ++n;
        return n;
    }
};

TEST_F(RouteDemo, GatesAndTheWormholeBetweenTheSystems)
{
    region* earth = find("EARTHZ");
    region* vega = find("VEGAZ");
    region* sirius = find("SIRIUSZ");
    ASSERT_TRUE(earth && vega && sirius);
    route* a = route_find(earth, sirius);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(route_length, 1);
    EXPECT_EQ(a->hops[0].site_id, 102);
    route* b = route_find(vega, sirius);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(route_length, 1);
    EXPECT_EQ(b->hops[0].site_id, 201);
    EXPECT_EQ(search_lines(), 2);
    const std::vector<std::string> lines = log_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), " Searching for route from VEGAZ to SIRIUSZ"), lines.end());
    // The surface of Earth has no links.
    EXPECT_EQ(route_find(find("EARTH"), earth), nullptr);
    // The failed search from the surface was logged too, which brings the count from 2 to 3.
    EXPECT_EQ(search_lines(), 3);
}

TEST_F(RouteDemo, PlottingToASystemSaysWhetherARouteWasFound)
{
    region* earth = find("EARTHZ");
    ASSERT_NE(earth, nullptr);
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    craft_slot_reset(&cc);
    cc.slot_index = SLOT_COMMAND_CRAFT;
    cc.kind_flags[KIND_FLAG_COMMAND_CRAFT] = 1;
    cc.def = nullptr;
    cc.region_ptr = earth;
    cc.position = {0.0, 0.0, 0.0};
    player_object = &cc;
    dynamic gate;
    gate.flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
    gate.region_ptr = earth;
    // Site 102 is the gate from EARTHZ to SIRIUSZ, as in the test above. Without an object bound
    // to it the plot would have nothing to aim the craft at.
    for (int i = 0; i < earth->site_count; ++i)
        if (earth->sites[i].id == 102) earth->sites[i].object = &gate;   // the test binds the gate
    const int said = people_said_count();
    // The system is named without the final Z of its region key and in lower case: "sirius" finds
    // SIRIUSZ.
    route_plot_to_system(earth, "sirius");
    EXPECT_EQ(people_said_count(), said + 1);
    EXPECT_STREQ(people_last_voice(), "VXV82ANO.WAV");
    EXPECT_STREQ(people_last_text(), msg_lookup("VXV82ANO"));
    EXPECT_EQ(cc.target, &gate);
    EXPECT_EQ(cc.next_nav, &gate);
    EXPECT_EQ(cc.order, ORDER_NAVIGATE);
    EXPECT_EQ(cc.tactical, TACTICAL_COLLIDE);
    // The order keeps the final goal, while route_next_region below holds the region of the first
    // gate, which is the start.
    EXPECT_EQ(cc.order_region, find("SIRIUSZ")->index);
    EXPECT_EQ(cc.route_next_region, earth->index);
    EXPECT_EQ(cc.left_display, 1);
    EXPECT_EQ(cc.display_stepped, 1);
    EXPECT_EQ(route_cache, nullptr) << "the route is released";
    // "eart" shows that the beginning of a name is not enough, and "siriusz" that the key with its
    // Z is not accepted as a system name.
    for (const char* name : {"nulspace", "eart", "siriusz", ""}) {
        route_plot_to_system(earth, name);
        EXPECT_STREQ(people_last_voice(), "VXV82BNO.WAV") << name;
    }
    // The gate is a local, while the site and the craft slot outlive the test, so the site, the
    // target and next_nav must all drop it before it goes out of scope.
    for (int i = 0; i < earth->site_count; ++i)
        if (earth->sites[i].object == &gate) earth->sites[i].object = nullptr;
    dynamic_set_target(&cc, nullptr);
    cc.next_nav = nullptr;
    cc.order_region = -1;
    craft_slot_reset(&cc);
    player_object = nullptr;
}

}  // namespace
