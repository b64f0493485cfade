// Fuzz target of the saved game's waypoint record: read it into the table
// over a small region table, resolve its object references, and read back
// what the writer then makes, which must load.
#include "tests/fuzz/fuzz_targets.h"

#include "engine/math/bytes.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/world/region.h"
#include "vxflight/world/waypoint.h"

FUZZ_TARGET(waypoints)
{
    static region regions[3];
    region* saved_table = region_table;
    const int saved_count = region_count;
    for (int i = 0; i < 3; ++i) {
        region_clear(&regions[i]);
        regions[i].index = static_cast<int16_t>(i);
    }
    region_table = regions;
    region_count = 3;
    waypoint_init_all();
    save_reader r(data, size);
    if (waypoint_load(r)) {
        save_fixups_resolve();
        ByteWriter out;
        waypoint_save(out);
        save_reader again(out.bytes().data(), out.size());
        if (!waypoint_load(again) || !again.in.at_end()) __builtin_trap();
    } else if (r.error.empty()) {
        __builtin_trap();
    }
    save_fixups_clear();
    waypoint_init_all();
    region_table = saved_table;
    region_count = saved_count;
    return 0;
}
