// The cargo actions of the mission scripts: items added to, taken from and
// moved between the cargo of objects, a hold emptied, and the commander's
// personal items set. Every change goes through the cargo work table.
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "vxflight/ai/cargo.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/scripts/scripts_actions.h"
#include "vxflight/world/dynamic.h"

using namespace script_ops;

namespace {

// The (count, item) pairs of an action, n of them from `first`: each count
// added (sign 1) or taken (sign -1, never below 0) in the work table. Pairs
// with an item kind outside the table are skipped after the error line.
void apply_pairs(dynamic* self, const uint8_t* pos, int first, int n, int sign)
{
    for (int i = 0; i < n; ++i) {
        const int count = i16(pos, first + 4 * i);
        const int item = i16(pos, first + 4 * i + 2);
        if (!in_range(self, pos, "item", item, 0, CARGO_ITEM_KINDS - 1)) continue;
        int value = cargo_scratch[item] + sign * count;
        if (sign < 0 && value < 0) value = 0;
        if (value > INT16_MAX) value = INT16_MAX;
        if (value < INT16_MIN) value = INT16_MIN;
        cargo_scratch[item] = int16_t(value);
    }
}

// The pairs applied to the object's cargo; nothing but the table changes
// between its load and its store.
void change_store(dynamic* self, dynamic* obj, const uint8_t* pos, int first, int n, int sign)
{
    cargo_change_scratch(obj, [&] { apply_pairs(self, pos, first, n, sign); });
}

void set_items(dynamic* self, const uint8_t* pos)
{
    CrewMember* commander = papi ? papi_crew_slot(papi, 0) : nullptr;
    if (!commander) return;
    const int n = i16(pos, 1);
    for (int i = 0; i < n; ++i) {
        const int count = i16(pos, 3 + 4 * i);
        const int item = i16(pos, 5 + 4 * i);
        if (in_range(self, pos, "item", item, 0, CARGO_ITEM_KINDS - 1)) commander->inventory[item] = int16_t(count);
    }
}

}  // namespace

bool script_actions_cargo(dynamic* self, const uint8_t* pos)
{
    auto full = [self](int selector) { return script_find_full_object(self, selector); };
    switch (*pos) {
    case 47: case 48:
        if (dynamic* obj = full(i16(pos, 1))) change_store(self, obj, pos, 5, i16(pos, 3), *pos == 47 ? 1 : -1);
        return true;
    case 49: {
        dynamic* from = full(i16(pos, 1));
        dynamic* to = full(i16(pos, 3));
        if (!from || !to) return true;
        change_store(self, to, pos, 7, i16(pos, 5), 1);
        change_store(self, from, pos, 7, i16(pos, 5), -1);
        return true;
    }
    case 50: {
        dynamic* from = full(i16(pos, 1));
        dynamic* to = full(i16(pos, 3));
        if (!from || !to) return true;
        cargo_scratch_clear();
        cargo_load_scratch(to);
        cargo_load_scratch(from);
        cargo_store_scratch(to);
        cargo_scratch_clear();
        cargo_store_scratch(from);
        return true;
    }
    case 51:
        if (dynamic* obj = full(i16(pos, 1))) {
            cargo_scratch_clear();
            cargo_store_scratch(obj);
        }
        return true;
    case 137: set_items(self, pos); return true;
    default: return false;
    }
}
