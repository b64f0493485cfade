// The fan-out of the script signals over a loaded region of 500 and 2,000
// scripted objects, each script holding an arrival, a killed-by, a
// user-event and a clear-region block: one arrival, one kill, one user
// event and one 12-second step, reported per signal.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "vxflight/scripts/script_code.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

// Appends x as two bytes, low byte first: 4097 (0x1001) becomes 01 10. Bits above the low 16 are
// dropped silently, so values and lengths must fit in 16 bits.
void i16(std::vector<uint8_t>& v, int x)
{
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(uint16_t(x) >> 8));
}

// [type][L][params] nop
void block(std::vector<uint8_t>& v, uint8_t type, const std::vector<int>& params)
{
    v.push_back(type);
    // L counts its own two bytes, the parameters and the closing nop, but not the type byte: one
    // parameter gives 5 in a 6-byte block, two give 7 in an 8-byte block.
    i16(v, int(2 + 2 * params.size() + 1));
    for (int p : params) i16(v, p);
    v.push_back(127);
}

// Builds one script of 40 bytes: an 8-byte lead-in ending in SOP_GROUP, two 16-bit fields, 26
// bytes of blocks and two end codes. The blocks are built first because the group's length
// precedes them.
std::vector<uint8_t> script_bytes()
{
    std::vector<uint8_t> blocks;
    block(blocks, SBLK_ARRIVAL, {4097});
    block(blocks, SBLK_KILLED_BY, {4097, 4097});
    block(blocks, SBLK_USER, {5});
    block(blocks, SBLK_CLEAR, {1});
    std::vector<uint8_t> code = {SOP_START, 0, 0, 0, 0, SSTART_ANYWHERE, SOP_NAV_END, SOP_GROUP};
    i16(code, 0);
    // The 6 covers SOP_GROUP, the two 16-bit fields and SOP_GROUP_END, so the length runs from the
    // group's first byte to its last: 26 + 6 = 32.
    i16(code, int(blocks.size()) + 6);
    code.insert(code.end(), blocks.begin(), blocks.end());
    code.push_back(SOP_GROUP_END);
    code.push_back(SOP_END);
    return code;
}

// Points the global region and object tables at its own members for its lifetime, so it must
// outlive every signal sent. Two alive at once must be destroyed in reverse order, since each puts
// back the region globals it found.
struct ScriptedRegion {
    object_def defs[1] = {};
    model_group scene;
    region regions[2] = {};
    std::vector<dynamic*> objects;
    region* saved_table = nullptr;
    int saved_count = 0;
    region* saved_loaded = nullptr;

    explicit ScriptedRegion(int count)
    {
        defs[0].kind = 22;
        object_def_table = defs;
        object_def_count = 1;
        for (int i = 0; i < 2; ++i) {
            region_clear(&regions[i]);
            regions[i].index = int16_t(i);
        }
        region& r = regions[1];
        r.key = "BENCH";
        r.scene = &scene;
        r.loaded = 1;
        saved_table = region_table;
        saved_count = region_count;
        saved_loaded = loaded_regions;
        region_table = regions;
        region_count = 2;
        loaded_regions = &r;
        const std::vector<uint8_t> code = script_bytes();
        for (int i = 0; i < count; ++i) {
            dynamic* d = new dynamic;
            d->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
            d->def = &defs[0];
            d->presence = PRESENCE_IN_WORLD;
            d->region_ptr = &r;
            d->slot_index = -1;
            // Ids run from 2048 to 4095 and repeat after 2,048 objects; the sizes used here, up to
            // 2,000, keep them distinct.
            d->script_id = uint16_t(2048 + i % 2048);
            d->caste = 1;
            // Each object gets its own heap copy, so no two share script bytes and the local
            // vector can go.
            uint8_t* bytes = static_cast<uint8_t*>(std::malloc(code.size()));
            std::memcpy(bytes, code.data(), code.size());
            d->script = bytes;
            // Index of the last script byte, SOP_END: 39 for the 40-byte script.
            d->script_value_707 = int16_t(code.size() - 1);
            region_add_object(&r, d, nullptr);
            objects.push_back(d);
        }
    }
    ~ScriptedRegion()
    {
        // Unload while the globals still point at this fixture's tables; the members themselves
        // are destroyed only after this body.
        region_unload(&regions[1]);
        region_table = saved_table;
        region_count = saved_count;
        loaded_regions = saved_loaded;
    }
};

void BM_Arrival(benchmark::State& state)
{
    ScriptedRegion world(int(state.range(0)));
    for (auto _ : state) script_signal_arrival(world.objects[0]);
    // Items are scripted objects, not signals: 1,000 iterations over 500 objects count as 500,000.
    // The region is built once, outside the timed loop, so later iterations meet whatever state
    // earlier ones left.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_KilledBy(benchmark::State& state)
{
    ScriptedRegion world(int(state.range(0)));
    for (auto _ : state) script_signal_killed_by(world.objects[0], world.objects[1]);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_UserEvent(benchmark::State& state)
{
    ScriptedRegion world(int(state.range(0)));
    // The 5 is the parameter of the SBLK_USER block in script_bytes; change both together.
    for (auto _ : state) script_signal_user_event(5);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ScriptTick(benchmark::State& state)
{
    ScriptedRegion world(int(state.range(0)));
    for (auto _ : state) script_tick();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

// With two sizes the scaling shows: if cost is linear in the objects, 2,000 take four times as
// long as 500 and the item rate stays level.
BENCHMARK(BM_Arrival)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KilledBy)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UserEvent)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScriptTick)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
