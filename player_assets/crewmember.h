#pragma once
// Crew members and the ship locations they are in.

#include <cstdint>
#include <string>

#include "player_assets/shiplocation.h"

// Assignment codes the game reads by number.
constexpr int16_t CREW_ON_STATION = 744;
constexpr int16_t CREW_PILOT_FC1 = 745;          // 745-760 pilot of fighter 1-16
constexpr int16_t CREW_SHUTTLE_POST_1 = 842;     // 842-857 aboard shuttle 1-16
constexpr int16_t CREW_OTHER_CRAFT_POST_1 = 883; // 883-898 aboard other craft 1-16
constexpr int16_t CREW_NO_ASSIGNMENT = 0x7FFF;
// Location ids of the carried craft.
constexpr int16_t CREW_AT_FIGHTER_1 = 59, CREW_AT_SHUTTLE_1 = 75, CREW_AT_OTHER_CRAFT_1 = 91;
// Flag bits of GetFlags.
constexpr uint16_t CREW_DEAD = 4, CREW_CLONING = 8, CREW_SUSPENDED = 0x10;
constexpr uint16_t CREW_RADIATED = 0x100, CREW_HOSTILE = 0x400;
// The assignment of a detained member.
constexpr int16_t CREW_DETAINED = 861;

// One member of the crew. Until the crew classes exist, one record holds what
// the game reads of every kind: name, place, assignment, health, flags and a
// marine's unit kind.
class CrewMember {
public:
    CrewMember() = default;
    virtual ~CrewMember() = default;
    CrewMember(const CrewMember&) = delete;
    CrewMember& operator=(const CrewMember&) = delete;

    // The ship location the member is in, null when none.
    ShipLocation* GetLocation() const { return location; }
    int GetHealth() const { return health; }   // 0..100
    void SetHealth(int value) { health = value; }
    // The place id: the location's when the member is in one, else the one
    // it was given (59-74 fighters, 75-90 shuttles, 91-106 other craft).
    int16_t GetLocationId() const { return location ? static_cast<int16_t>(location->GetId()) : location_id; }
    int16_t GetAssignment() const { return assignment; }
    virtual uint16_t GetFlags() const { return flags; }
    void ClearFlags(uint16_t bits) { flags = uint16_t(flags & ~bits); }
    int GetSlot() const { return slot; }
    bool IsFilled() const { return filled; }
    // The member's own name.
    virtual const char* Name() const { return name.c_str(); }
    // A marine's unit kind 1-7; 0 for the others and vacant marines.
    virtual int Kind() const { return unit_kind; }

    ShipLocation* location = nullptr;
    int health = 100;
    int16_t location_id = 0;
    int16_t assignment = CREW_NO_ASSIGNMENT;
    uint16_t flags = CREW_ACTIVE;
    bool filled = true;
    int unit_kind = 0;
    std::string name;
    // The member's personal stock of every item kind (the commander's is
    // filled from a gear profile).
    int16_t inventory[462] = {};
    // The level byte (0-100) the ship's readiness tests ask of an officer.
    uint8_t level = 100;
    // 1 while the member's reports are silenced (they reach the event log only).
    uint8_t gag = 0;

    // --- life, assignment and place ----------------------------------------------------
    // The least form the launch preparation and the ship locations need
    // until the crew classes are built: Kill (nothing for a VACANT member)
    // takes the life to 0, marks the member DEAD (no longer ACTIVE) and takes
    // it out of its location; Damage lowers the life; Relocate does nothing;
    // Create makes it ACTIVE afresh in its slot with no assignment, Vacate
    // empties the slot and takes it out of its location, Assign stores the
    // code, PlaceAt moves it to a location, and the first rest place is
    // PERSONNEL QTRS 2 (11). EnterLocation and LeaveLocation are called by the
    // location as its occupant list changes.
    static constexpr uint16_t CREW_VACANT = 1, CREW_ACTIVE = 2, CREW_DEAD = ::CREW_DEAD;
    virtual void Kill()
    {
        if (flags & CREW_VACANT) return;
        health = 0;
        flags = uint16_t((flags & ~CREW_ACTIVE) | CREW_DEAD);
        if (location) location->RemoveOccupant(this);
    }
    virtual void Damage(int n) { health = n >= health ? 0 : health - n; }
    virtual void Relocate(int /*event*/) {}
    void EnterLocation(ShipLocation* where)
    {
        location = where;
        location_id = where ? where->GetId() : int16_t(-1);
    }
    void LeaveLocation()
    {
        location = nullptr;
        location_id = -1;
    }
    virtual void Create(int slot_number)
    {
        slot = slot_number;
        flags = CREW_ACTIVE;
        filled = true;
        assignment = CREW_NO_ASSIGNMENT;
    }
    virtual void Vacate()
    {
        if (location) location->RemoveOccupant(this);
        flags = CREW_VACANT;
        filled = false;
    }
    virtual void Assign(int code) { assignment = int16_t(code); }
    virtual int RestLocation(int) const { return 11; }
    void PlaceAt(ShipLocation* where) { location = where; }
    bool IsActive() const { return (flags & CREW_ACTIVE) != 0; }
    int slot = 0;
};
