/*
 * Keeps the table of asset classes and answers questions about single classes. Lookups search
 * asset_classes, while owned_classes holds the objects themselves; add_class appends to both and
 * asset_classes_clear empties both, which keeps them in step. A ship refers to the craft it
 * carries by plain pointers to other entries of the table. The free accessors take a null class
 * and answer null, 0 or false, so the result of a failed lookup can be passed straight to them.
 */
#include "player_assets/assetclass.h"

#include <memory>
#include <strings.h>

#include "player_assets/papi.h"

std::vector<AssetClass*> asset_classes;

namespace {

// The classes the table holds, freed with it (or at exit).
std::vector<std::unique_ptr<AssetClass>> owned_classes;

template <class T>
T* nth(const std::vector<T*>& list, int n)
{
    return n >= 0 && n < static_cast<int>(list.size()) ? list[n] : nullptr;
}

AssetClass* add_class(const char* kind, const char* display, const char* model)
{
    // Each class is allocated on its own, so pointers already handed out stay valid when the
    // vector grows.
    owned_classes.push_back(std::make_unique<AssetClass>());
    AssetClass* c = owned_classes.back().get();
    c->kind = kind;
    c->display_name = display;
    c->model_name = model;
    asset_classes.push_back(c);
    return c;
}

}  // namespace

int32_t AssetClass::CrewQuota(int i) const
{
    return i >= 0 && i < 8 ? crew[i].capacity : 0;
}

bool AssetClass::NotListed(int id) const
{
    // An empty exclusion list makes this true for every id.
    for (int32_t l : location_exclusions)
        if (l == id) return false;
    return true;
}

AssetClass* asset_class_fighter_class(const AssetClass* c, int n) { return c ? nth(c->fighter_classes, n) : nullptr; }
AssetClass* asset_class_shuttle_class(const AssetClass* c, int n) { return c ? nth(c->shuttle_classes, n) : nullptr; }
AssetClass* asset_class_other_craft_class(const AssetClass* c, int n)
{
    return c ? nth(c->other_craft_classes, n) : nullptr;
}

int32_t asset_class_cargo_capacity(const AssetClass* c)
{
    return c ? c->cargo_capacity : 0;
}

const PowerConsumer* asset_class_power_consumer(const AssetClass* c, int n)
{
    if (!c || n < 0 || n >= static_cast<int>(c->power_consumers.size())) return nullptr;
    // Points into the class's own vector, so adding a consumer later may invalidate it.
    return &c->power_consumers[n];
}

int asset_class_power_consumer_count(const AssetClass* c)
{
    return c ? static_cast<int>(c->power_consumers.size()) : 0;
}

bool asset_class_has_system(const AssetClass* c, int n)
{
    if (!c) return false;
    for (int32_t s : c->system_exclusions)
        if (s == n) return false;
    return true;
}

AssetClass* asset_class_find(const std::string& model_name)
{
    // With duplicate model names the earliest entry wins.
    for (AssetClass* c : asset_classes)
        if (strcasecmp(c->model_name.c_str(), model_name.c_str()) == 0) return c;
    return nullptr;
}

void asset_classes_clear()
{
    // Any AssetClass pointer kept elsewhere dangles after this, including the carried-craft links.
    asset_classes.clear();
    owned_classes.clear();
}

void asset_classes_demo_fill()
{
    asset_classes_clear();
    AssetClass* ship = add_class("carrier", "INTERCEPTOR MK2", "icmk2.3d");
    ship->role = "command ship";
    AssetClass* fighter = add_class("fighter", "DEMO FIGHTER", "DEMO FIGHTER");
    AssetClass* shuttle = add_class("shuttle", "DEMO SHUTTLE", "DEMO SHUTTLE");
    AssetClass* rover = add_class("gv", "DEMO ROVER", "DEMO ROVER");
    // Two fighters share one class object: n = 0 and n = 1 give the same pointer, n = 2 gives
    // null.
    ship->fighter_classes = {fighter, fighter};
    ship->shuttle_classes = {shuttle};
    ship->other_craft_classes = {rover};
    ship->cargo_bay_count = 2;
    ship->cargo_capacity = 5000;
    const char* consumers[] = {"solar reactor", "main life support", "auxiliary life support", "engine",
                               "tactical systems", "communication", "navigation systems", "weapon systems",
                               "shield control"};
    for (const char* name : consumers) ship->power_consumers.push_back({name, 1, 10});
    // Officers, pilots, system and flight engineers, medics, marines, guests
    // and prisoners.
    const int32_t counts[8] = {8, 2, 4, 4, 2, 4, 0, 0}, rooms[8] = {8, 2, 4, 4, 2, 4, 4, 4};
    // The last two categories start empty but have room, so CrewQuota(6) is 4 while the count is
    // 0.
    for (int i = 0; i < 8; ++i) ship->crew[i] = {counts[i], rooms[i]};
    shuttle->cargo_capacity = 200;
    rover->cargo_capacity = 50;
}

AssetClass* papi_asset_class(const PlayerAssets* p)
{
    if (!p) return nullptr;
    // Empty text, "NONE" and a name missing from the table all fall through to the ship model.
    if (!p->asset_class.empty() && strcasecmp(p->asset_class.c_str(), "NONE") != 0)
        if (AssetClass* c = asset_class_find(p->asset_class)) return c;
    return asset_class_find(p->ship_model);
}

AssetClass* papi_substitute_class(const PlayerAssets*, int)
{
    return nullptr;
}
