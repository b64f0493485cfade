#pragma once
// A region graph made in memory for the route search: regions "R0".."Rn-1"
// with link sites added in order, installed as the region table (and the
// loaded-region list) for the life of the object. Used by the route tests
// and the route benchmark; the generators make the chain, the realistic
// tree with some loops and the meshed graph.

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "vxflight/world/region.h"
#include "vxflight/world/route.h"

class RouteGraph {
public:
    explicit RouteGraph(int n) : regions_(size_t(n)), sites_(size_t(n))
    {
        saved_table_ = region_table;
        saved_count_ = region_count;
        saved_loaded_ = loaded_regions;
        for (int i = 0; i < n; ++i) {
            region_clear(&regions_[size_t(i)]);
            regions_[size_t(i)].index = static_cast<int16_t>(i);
            keys_.push_back("R" + std::to_string(i) + "Z");
        }
        for (int i = 0; i < n; ++i)
            regions_[size_t(i)].key = keys_[size_t(i)].c_str();
    }
    RouteGraph(const RouteGraph&) = delete;
    RouteGraph& operator=(const RouteGraph&) = delete;
    ~RouteGraph()
    {
        route_cache_free();
        region_table = saved_table_;
        region_count = saved_count_;
        loaded_regions = saved_loaded_;
    }

    // Adds a site of the type to `from` leading to `to` (first link); its id
    // is from * 100 + its place. Returns the id.
    int link(int from, int to, int type = SITE_GATE)
    {
        std::vector<region_site>& list = sites_[size_t(from)];
        region_site s;
        s.type = static_cast<int16_t>(type);
        s.id = static_cast<int16_t>(from * 100 + int(list.size()));
        if (to >= 0) {
            links_.push_back(&regions_[size_t(to)]);
            s.links = &links_.back();
            s.link_count = 1;
        }
        list.push_back(s);
        return s.id;
    }
    // Gates both ways.
    void join(int a, int b, int type = SITE_GATE)
    {
        link(a, b, type);
        link(b, a, type);
    }
    // Makes the graph the region table; every region is loaded, in order.
    void install()
    {
        for (size_t i = 0; i < regions_.size(); ++i) {
            regions_[i].sites = sites_[i].empty() ? nullptr : sites_[i].data();
            regions_[i].site_count = static_cast<int16_t>(sites_[i].size());
            regions_[i].loaded = 1;
            regions_[i].next_loaded = i + 1 < regions_.size() ? &regions_[i + 1] : nullptr;
        }
        region_table = regions_.data();
        region_count = int(regions_.size());
        loaded_regions = regions_.empty() ? nullptr : regions_.data();
    }
    region* at(int i) { return &regions_[size_t(i)]; }
    int size() const { return int(regions_.size()); }
    region_site* site(int r, int place) { return &sites_[size_t(r)][size_t(place)]; }

    // A chain 0 -> 1 -> ... -> n-1 of one-way gates.
    static void make_chain(RouteGraph& g)
    {
        for (int i = 0; i + 1 < g.size(); ++i)
            g.link(i, i + 1);
    }
    // A tree of two-way gates, each region joined to one of the four before
    // it (so a deep tree of 2-4 gates a region), with a tenth as many extra
    // joins between near regions making loops, from a fixed seed.
    // Only the first `count` regions take part (all when negative).
    static void make_realistic(RouteGraph& g, uint32_t seed, int count = -1)
    {
        const int n = count < 0 ? g.size() : count;
        for (int i = 1; i < n; ++i) {
            const int back = 1 + int(next(seed) % 4u);
            g.join(i, i > back ? i - back : 0);
        }
        for (int k = 0; k < n / 10; ++k) {
            const int a = int(next(seed) % uint32_t(n));
            const int b = a - 2 - int(next(seed) % 4u);
            if (b >= 0) g.join(a, b);
        }
    }
    // A mesh: every region gets `degree` gates to random others.
    static void make_mesh(RouteGraph& g, int degree, uint32_t seed)
    {
        for (int i = 0; i < g.size(); ++i)
            for (int k = 0; k < degree; ++k) {
                int to = int(next(seed) % uint32_t(g.size()));
                if (to == i) to = (to + 1) % g.size();
                g.link(i, to);
            }
    }

    // Hops from region `from` to every region by gates (-1: unreachable).
    std::vector<int> hop_distances(int from) const
    {
        std::vector<int> d(regions_.size(), -1);
        std::vector<int> queue{from};
        d[size_t(from)] = 0;
        for (size_t q = 0; q < queue.size(); ++q)
            for (const region_site& s : sites_[size_t(queue[q])]) {
                if (!s.links || (s.type != SITE_GATE && s.type != SITE_WORMHOLE)) continue;
                const int to = s.links[0]->index;
                if (d[size_t(to)] < 0) {
                    d[size_t(to)] = d[size_t(queue[q])] + 1;
                    queue.push_back(to);
                }
            }
        return d;
    }

    static uint32_t next(uint32_t& seed)
    {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFFFF;
    }

private:
    std::vector<region> regions_;
    std::vector<std::vector<region_site>> sites_;
    std::deque<region*> links_;
    std::vector<std::string> keys_;
    region* saved_table_ = nullptr;
    int saved_count_ = 0;
    region* saved_loaded_ = nullptr;
};
