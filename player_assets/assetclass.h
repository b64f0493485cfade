#pragma once
// Asset classes: what one kind of player asset is (the ship, a fighter, a
// shuttle, a ground vehicle): its names, cargo bay, power consumers, crew
// numbers, the craft it carries and the systems it lacks.
//
// Until "ASSETS.INI" is read, the table holds the classes of the demo ship
// (asset_classes_demo_fill): the ship "INTERCEPTOR MK2" with two fighters,
// a shuttle and a rover, and the classes of those.

#include <cstdint>
#include <string>
#include <vector>

struct PlayerAssets;

struct PowerConsumer {
    std::string name;
    int32_t min_level = 0;
    int32_t max_level = 0;
};

struct CrewEntry {
    int32_t count = 0;
    int32_t capacity = 0;
};

class AssetClass {
public:
    std::string kind;              // "fighter", "shuttle", "gv", ...
    std::string role;
    std::string display_name;      // shown to the player
    std::string model_name;        // the object definition's name
    std::vector<AssetClass*> shuttle_classes;
    std::vector<AssetClass*> fighter_classes;
    std::vector<AssetClass*> other_craft_classes;
    std::vector<PowerConsumer> power_consumers;
    CrewEntry crew[8];             // by category: officer, pilot, syseng, flteng, medic, marine, guest, prisoner
    std::vector<int32_t> location_exclusions;
    std::vector<int32_t> system_exclusions;   // systems the class lacks
    int32_t cargo_bay_count = 0;
    int32_t cargo_capacity = 0;

    // The capacity of crew category i (0 outside 0-7).
    int32_t CrewQuota(int i) const;
    // True when the id is absent from the class's location exclusions.
    bool NotListed(int id) const;
};

// The n-th carried class of a kind, null outside the list.
AssetClass* asset_class_fighter_class(const AssetClass* c, int n);
AssetClass* asset_class_shuttle_class(const AssetClass* c, int n);
AssetClass* asset_class_other_craft_class(const AssetClass* c, int n);
int32_t asset_class_cargo_capacity(const AssetClass* c);
// The n-th power consumer, null outside the list; the number of consumers.
const PowerConsumer* asset_class_power_consumer(const AssetClass* c, int n);
int asset_class_power_consumer_count(const AssetClass* c);
// True when the class has system n (n is not among its exclusions).
bool asset_class_has_system(const AssetClass* c, int n);

// The class table; the class of a model name (without regard to case), null
// when none.
extern std::vector<AssetClass*> asset_classes;
AssetClass* asset_class_find(const std::string& model_name);
// Frees the table.
void asset_classes_clear();
// Fills the table with the demo ship's classes.
void asset_classes_demo_fill();

// The player's asset class: the one its "AssetClass" text names, else the
// class of the ship model; null when neither is in the table.
AssetClass* papi_asset_class(const PlayerAssets* p);
// The substitute class of the sixteenth craft of a kind (1 fighters, 2
// shuttles, 3 other craft), null when none is set.
AssetClass* papi_substitute_class(const PlayerAssets* p, int group);
