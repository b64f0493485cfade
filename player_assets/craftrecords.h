#pragma once
// The records of the craft and units the player's ship carries: 16 fighters,
// 16 shuttles, 16 other craft and 16 ground units. Each holds its state, its
// systems, its cargo or holds and its loadout; the images are the bytes the
// saved game stores, field by field at fixed offsets.

#include <cstddef>
#include <cstdint>
#include <string>

#include "player_assets/compartment.h"

class ByteReader;
class ByteWriter;
struct PlayerAssets;

// States of every craft and unit record (and of the probe slots).
constexpr int16_t CRAFT_NOT_SCHEDULED = 0, CRAFT_OPERATIONAL = 1, CRAFT_DAMAGED = 2, CRAFT_DESTROYED = 3,
                  CRAFT_UNDER_REPAIR = 4, CRAFT_SUSPENDED = 5, CRAFT_READY = 6, CRAFT_READYING = 7,
                  CRAFT_ENGINEERING = 8, CRAFT_OFFLINE = 9, CRAFT_DEPLOYED = 10, CRAFT_AUTO = 11,
                  CRAFT_MANUAL = 12, CRAFT_DESTROYED_EJECTED = 13, CRAFT_DEPLOYED_2 = 14, CRAFT_DESTROYED_2 = 15,
                  CRAFT_STOLEN = 16;
// The text of a state 0-16, "UNKNOWN" outside.
const char* craft_state_text(int state);

constexpr int CRAFT_RECORDS = 16;
constexpr int CRAFT_LOADOUT_ITEMS = 10;
constexpr int CRAFT_CARGO_KINDS = 462;
constexpr int16_t CRAFT_ITEM_EMPTY = 9999;
constexpr int16_t CRAFT_LOADOUT_NONE = 0x7FFF;
constexpr uint8_t CRAFT_CARRIES_NONE = 99;
constexpr int FIGHTER_SYSTEMS = 16, SHUTTLE_SYSTEMS = 12, OTHER_CRAFT_SYSTEMS = 14;
// The system of each kind that is its hull armour.
constexpr int FIGHTER_HULL = 15, SHUTTLE_HULL = 11, OTHER_CRAFT_HULL = 13;
// First system numbers and types of each kind's systems.
constexpr int FIGHTER_FIRST_SYSTEM = 65, SHUTTLE_FIRST_SYSTEM = 321, OTHER_CRAFT_FIRST_SYSTEM = 513;
constexpr int FIGHTER_FIRST_TYPE = 65, SHUTTLE_FIRST_TYPE = 81, OTHER_CRAFT_FIRST_TYPE = 93;
constexpr size_t FIGHTER_IMAGE_SIZE = 870, SHUTTLE_IMAGE_SIZE = 1561, OTHER_CRAFT_IMAGE_SIZE = 1683,
                 UNIT_IMAGE_SIZE = 45;
constexpr int UNIT_HOLDS = 10;

struct FighterRecord {
    uint32_t spare0 = 0;                        // 0
    int16_t number = 0;                         // 4
    CompartmentRecord systems[FIGHTER_SYSTEMS]; // 6
    int16_t loadout[CRAFT_LOADOUT_ITEMS] = {};  // 838 item kinds, 9999 empty
    int16_t state = CRAFT_NOT_SCHEDULED;        // 858
    int16_t charge = 0;                         // 860 reactor charge, percent
    int16_t readying_work = 0;                  // 862
    uint8_t mode[2] = {};                       // 864 AUTO or MANUAL
    int16_t loadout_type = CRAFT_LOADOUT_NONE;  // 866 0-9
    int16_t spare868 = 0;                       // 868

    void Init(int fc);
    // Loadout type and its row of the loadout table; a type outside 0-9 is
    // kept with the items left as they are.
    void SetLoadout(int type);
    int Loadout() const { return loadout_type; }
    // Empty loadout items take the items of the loadout type's row.
    void FillLoadout();
    // State from the systems and charge (work w: readying still to do); each
    // change reported once by the combat officer.
    void UpdateReadiness(int w);
    const char* MissionName() const;
    bool IsAvailable() const;
    bool IsOperational() const;
    const char* StateName() const { return craft_state_text(state); }

    void Save(ByteWriter& out) const;
    // Fails without a change when fewer than 870 bytes remain.
    bool Load(ByteReader& in);
};

struct ShuttleRecord {
    int16_t number = 0;                          // 0
    CompartmentRecord systems[SHUTTLE_SYSTEMS];  // 2
    int16_t state = CRAFT_NOT_SCHEDULED;         // 626
    uint8_t percent = 0;                         // 628
    int16_t mission = 0;                         // 629 0 NONE … 8 EXTRACT OC
    int16_t cargo[CRAFT_CARGO_KINDS] = {};       // 631 count per item kind
    int16_t charge = 0;                          // 1555
    uint8_t unit = CRAFT_CARRIES_NONE;           // 1557 unit carried 0-15, 99 none
    uint8_t other_craft = CRAFT_CARRIES_NONE;    // 1558 other craft carried, 99 none
    int16_t spare1559 = 0;                       // 1559

    void Init(int sc);
    const char* StateName() const { return craft_state_text(state); }
    bool IsAvailable() const;
    bool IsOperational() const;

    void Save(ByteWriter& out) const;
    bool Load(ByteReader& in);
};

struct OtherCraftRecord {
    int16_t number = 0;                              // 0
    CompartmentRecord systems[OTHER_CRAFT_SYSTEMS];  // 2
    int16_t state = CRAFT_NOT_SCHEDULED;             // 730
    uint8_t percent = 0;                             // 732
    int16_t mission = 0;                             // 733 0 NONE … 3 SEARCH AND DESTROY
    int16_t cargo[CRAFT_CARGO_KINDS] = {};           // 735
    int16_t charge = 0;                              // 1659
    int16_t loadout[CRAFT_LOADOUT_ITEMS] = {};       // 1661
    int16_t place_id = 0;                            // 1681 where it was set down

    void Init(int oc);
    const char* StateName() const { return craft_state_text(state); }
    bool IsAvailable() const;
    bool IsOperational() const;

    void Save(ByteWriter& out) const;
    bool Load(ByteReader& in);
};

struct UnitRecord {
    int16_t state = CRAFT_NOT_SCHEDULED;      // 0
    uint8_t condition = 0;                    // 2 percent
    int16_t kind[UNIT_HOLDS] = {};            // 3 item kind per hold, 9999 empty
    int16_t count[UNIT_HOLDS] = {};           // 23
    int16_t place_id = 0;                     // 43 where it was set down; non-zero: it collects

    void Init();
    const char* StateName() const { return craft_state_text(state); }
    bool IsAvailable() const;
    // "FULL" above 999 items held, else "<n>% FULL".
    std::string FillText() const;
    // A deployed collecting unit gathers items; a worn one mends.
    void Tick();
    // The sum of the counts of the non-empty holds.
    int HeldCount() const;

    void Save(ByteWriter& out) const;
    bool Load(ByteReader& in);
};

// The weights by which a collecting unit draws what it finds (53 entries).
constexpr int UNIT_FIND_WEIGHTS = 53;
extern const float unit_find_weights[UNIT_FIND_WEIGHTS];
// The item kind a weight draw g stands for: 41 + the first entry at which
// the running sum has reached g.
int unit_find_kind(float g);

// Fighter record 0-15 of the player's asset, null outside.
FighterRecord* papi_fighter_record(PlayerAssets* p, int index);
