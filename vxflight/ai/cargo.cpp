#include "vxflight/ai/cargo.h"

#include <cstdlib>
#include <cstring>

#include "player_assets/papi.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"

int16_t cargo_scratch[CARGO_ITEM_KINDS] = {};

namespace {

bool keeps_cargo_in_papi(const dynamic* obj)
{
    return papi && obj->slot_index == SLOT_COMMAND_CRAFT;
}

}  // namespace

void cargo_scratch_clear()
{
    for (int16_t& n : cargo_scratch) n = 0;
}

void cargo_scratch_clear_range(int first, int last)
{
    if (first < 0) first = 0;
    if (last >= CARGO_ITEM_KINDS) last = CARGO_ITEM_KINDS - 1;
    for (int kind = first; kind <= last; ++kind) cargo_scratch[kind] = 0;
}

void cargo_load_scratch(const dynamic* obj)
{
    if (!obj) return;
    if (keeps_cargo_in_papi(obj)) {
        for (int kind = 0; kind < CARGO_ITEM_KINDS; ++kind)
            cargo_scratch[kind] = int16_t(cargo_scratch[kind] + papi_item_count(papi, kind));
        return;
    }
    const int16_t* pairs = static_cast<const int16_t*>(obj->cargo);
    if (!pairs) return;
    for (int i = 0; i < obj->cargo_entries; ++i) {
        const int kind = pairs[2 * i];
        if (kind >= 0 && kind < CARGO_ITEM_KINDS)
            cargo_scratch[kind] = int16_t(cargo_scratch[kind] + pairs[2 * i + 1]);
    }
}

void cargo_store_scratch(dynamic* obj)
{
    if (!obj) return;
    if (keeps_cargo_in_papi(obj)) {
        for (int kind = 0; kind < CARGO_ITEM_KINDS; ++kind) {
            const int change = cargo_scratch[kind] - papi_item_count(papi, kind);
            if (change) papi_move_items(papi, kind, change);
        }
        return;
    }
    int count = 0;
    for (int16_t n : cargo_scratch)
        if (n) ++count;
    if (count > 255) count = 255;   // the count byte's limit
    std::free(obj->cargo);
    obj->cargo = nullptr;
    obj->cargo_entries = 0;
    if (count == 0) return;
    int16_t* pairs = static_cast<int16_t*>(std::malloc(size_t(count) * 2 * sizeof(int16_t)));
    if (!pairs) {
        alloc_failed("Dyn_ai", __LINE__);
        return;
    }
    int i = 0;
    for (int kind = 0; kind < CARGO_ITEM_KINDS && i < count; ++kind) {
        if (!cargo_scratch[kind]) continue;
        pairs[2 * i] = int16_t(kind);
        pairs[2 * i + 1] = cargo_scratch[kind];
        ++i;
    }
    obj->cargo = pairs;
    obj->cargo_entries = uint8_t(count);
}

bool dynamic_is_npc_person(const dynamic* obj)
{
    return obj && obj->def && object_def_is_person(obj->def) && obj->crew_index < 0;
}

void cargo_collapse_block(dynamic* obj)
{
    if (!obj->inventory)
        return;
    const int16_t* block = static_cast<const int16_t*>(obj->inventory);
    std::free(obj->cargo);
    obj->cargo = nullptr;
    obj->cargo_entries = 0;
    int count = 0;
    for (int i = 0; i < CARGO_ITEM_KINDS; ++i)
        if (block[i] != 0)
            ++count;
    if (count > 255)
        count = 255;
    if (count == 0)
        return;
    auto* list = static_cast<cargo_pair*>(std::malloc(sizeof(cargo_pair) * size_t(count)));
    if (!list) {
        alloc_failed("Dyn_ai", __LINE__);
        return;
    }
    int n = 0;
    for (int i = 0; i < CARGO_ITEM_KINDS && n < count; ++i)
        if (block[i] != 0)
            list[n++] = cargo_pair{int16_t(i), block[i]};
    obj->cargo = list;
    obj->cargo_entries = uint8_t(count);
}

void cargo_expand_list(dynamic* obj)
{
    if (!obj->inventory) {
        obj->inventory = std::calloc(CARGO_ITEM_KINDS, sizeof(int16_t));
        if (!obj->inventory) {
            alloc_failed("Dyn_ai", __LINE__);
            return;
        }
    }
    int16_t* block = static_cast<int16_t*>(obj->inventory);
    std::memset(block, 0, sizeof(int16_t) * CARGO_ITEM_KINDS);
    const cargo_pair* list = static_cast<const cargo_pair*>(obj->cargo);
    for (int i = 0; list && i < obj->cargo_entries; ++i)
        if (list[i].item >= 0 && list[i].item < CARGO_ITEM_KINDS)
            block[list[i].item] = list[i].count;
}
