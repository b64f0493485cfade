#pragma once
// A system of the ship or of a carried craft: its state, condition, repair
// work, damaged parts and the location and power level it is bound to.
// Damage, repair planning and the engineers' work come with the ship
// systems; until then Damage only lowers the condition and RepairStep
// answers that the worker is done.

#include <cstddef>
#include <cstdint>

class ByteReader;
class ByteWriter;
class ShipLocation;

// Status words of a system record.
constexpr int16_t COMPARTMENT_REPAIR_ORDERED = 0, COMPARTMENT_OPERATIONAL = 1, COMPARTMENT_DAMAGED = 2,
                  COMPARTMENT_DESTROYED = 3, COMPARTMENT_UNDER_REPAIR = 4, COMPARTMENT_SUSPENDED = 5;
constexpr int COMPARTMENT_PARTS = 21;
// The saved image of one record.
constexpr size_t COMPARTMENT_IMAGE_SIZE = 52;

struct CompartmentRecord {
    uint32_t crew_time = 0;          // 0  game minute of the last crew change on it
    int16_t status = COMPARTMENT_OPERATIONAL;   // 4
    int8_t integrity = 100;          // 6  the condition, percent
    int8_t planned_from = 0;         // 7  condition when the repair was planned
    int8_t target = 0;               // 8  condition the repair reaches
    int8_t segment_start = 0;        // 9  condition when the present stretch began
    int16_t remaining_work = 0;      // 10 crew-minutes left
    int16_t segment_work = 0;        // 12 crew-minutes of the present stretch
    int16_t repair_mode = 0;         // 14 0 none, 1 repair parts, 2 replace the unit, 3 fit another variant
    int16_t system_number = 0;       // 16 its own number
    int16_t system_type = 0;         // 18 index into the systems table
    ShipLocation* location = nullptr;   // 20 (saved as 0) the location holding it
    int16_t location_id = -1;        // 24
    int16_t* power_link = nullptr;   // 26 (saved as 0) a power level, life support only
    uint8_t hit_during_repair = 0;   // 30 damaged while under repair or suspended
    uint8_t damaged_parts[COMPARTMENT_PARTS] = {};   // 31 entry 0 the whole unit, 1-19 parts

    // Number and type set, everything else fresh: operational at 100, no
    // location, no power link.
    void Init(int number, int type);
    // Fresh state again; number, type, location and power link kept.
    void Reset();
    // Status from the condition: destroyed at 14 or less, operational at 90
    // or more, else damaged.
    void UpdateStatus();
    // Lowers the condition by the damage (0-100), not below 0.
    void Damage(int damage);
    // One crew-minute of repair work; 1 when the worker is done.
    int RepairStep();
    // 0 when destroyed; else the condition times the linked power level, or
    // the condition when unlinked.
    int16_t EffectiveLevel() const;

    void AttachLocation(ShipLocation* where);
    void DetachLocation();
    int16_t LocationId() const { return location_id; }
    void SetPowerLink(int16_t* level) { power_link = level; }
    void SetCrewTime(uint32_t minutes) { crew_time = minutes; }
    void SetStatus(int s) { status = int16_t(s); }
    int SystemNumber() const { return system_number; }
    int SystemType() const { return system_type; }
    void SetRepairMode(int mode) { repair_mode = int16_t(mode); }
    // A condition below 15 percent.
    bool IsDestroyed() const { return integrity < 15; }
    // A condition below 90 percent.
    bool IsDamaged() const { return integrity < 90; }
    int HitDuringRepair() const { return hit_during_repair; }

    // The 52-byte image; the two references are written as 0 and come back
    // null (the loader binds them again). Read fails without a change when
    // fewer bytes remain.
    void Save(ByteWriter& out) const;
    bool Load(ByteReader& in);
};
