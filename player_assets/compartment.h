#pragma once
// A system of the ship or of a carried craft: its state, condition, repair
// work, damaged parts and the location and power level it is bound to; a
// hit's part lottery, the repair plan's work and the workers' steps.

#include <cstddef>
#include <cstdint>

class ByteReader;
class ByteWriter;
class ShipLocation;
struct PlayerAssets;

// Status words of a system record.
constexpr int16_t COMPARTMENT_REPAIR_ORDERED = 0, COMPARTMENT_OPERATIONAL = 1, COMPARTMENT_DAMAGED = 2,
                  COMPARTMENT_DESTROYED = 3, COMPARTMENT_UNDER_REPAIR = 4, COMPARTMENT_SUSPENDED = 5;
constexpr int COMPARTMENT_PARTS = 21;
// The most lottery tickets a system's parts hold (20 parts of weight at
// most 5 need 95).
constexpr int COMPARTMENT_TICKETS = 100;
// Repair modes: none, repair the parts, replace the unit, fit another variant.
constexpr int16_t REPAIR_NONE = 0, REPAIR_PARTS = 1, REPAIR_REPLACE_UNIT = 2, REPAIR_NEW_VARIANT = 3;
// The ARGB colours of StatusColor.
constexpr uint32_t COMPARTMENT_COLOUR_REPAIR = 0xFF55FFFF, COMPARTMENT_COLOUR_WAITING = 0xFFFFD2B9,
                   COMPARTMENT_COLOUR_DESTROYED = 0xFFFF0000, COMPARTMENT_COLOUR_INTACT = 0xFF55FF55,
                   COMPARTMENT_COLOUR_DAMAGED = 0xFFFFFF00;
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
    // A hit of 0-100 (more counts as 100, 0 or less does nothing): the
    // condition falls (not below 0); under repair or suspended the repair's
    // target, base and segment start fall with it and the record is marked
    // hit during repair, else the status follows the condition. Then the
    // part lottery damages (d x T + 140) / 150 units among parts 1 to n - 1
    // (at least one on a first hit) and a system with a unit item is marked
    // as needing its unit.
    void Damage(int damage);
    // Plans the work of a repair with a parts replaced and b missing
    // (nothing when a is 0): the target rises to the condition, then to 100
    // or by the replaced share of what is left; the work is that share of
    // the type's repair time, scaled by the chief engineer's rating while on
    // station and halved outside a parts repair.
    void ScheduleRepair(int replaced, int missing);
    // Remaining work changed by the minutes (may be negative); the present
    // stretch starts again at the condition.
    void AddRepairWork(int minutes);
    // One crew-minute of repair work; 1 when the worker is done. The
    // condition moves toward the target over the stretch (at most 100); at
    // the end it is the target and the status follows it, and a record hit
    // during the repair is planned again from the cargo instead of ending.
    int RepairStep();
    int16_t RemainingWork() const { return remaining_work; }
    // The progress of a repair in percent (0 unless under repair).
    int16_t RepairPercent() const;
    // The language texts of the schedule and the status, and the status
    // colour.
    const char* ScheduleText() const;
    const char* StatusText() const;
    uint32_t StatusColor() const;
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

// The record of system number n: 0-64 the ship's, 65-320 a fighter's
// ((n - 65) / 16, system (n - 65) % 16), 321-512 a shuttle's (12 each),
// 513-736 an other craft's (14 each); null outside or without the object.
CompartmentRecord* CompartmentAt(PlayerAssets* p, int n);
