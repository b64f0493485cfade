#pragma once
// Crew members and the ship locations they are in.

#include <cstdint>

class ShipLocation {
public:
    explicit ShipLocation(uint16_t location_id = 0) : id(location_id) {}
    uint16_t GetId() const { return id; }
    uint16_t id;
};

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

    ShipLocation* location = nullptr;
    int health = 100;

    // --- life, assignment and place ----------------------------------------------------
    // The least form the launch preparation needs until the crew classes
    // are built: Kill marks the member DEAD (no longer ACTIVE), Create makes
    // it ACTIVE afresh in its slot with no assignment, Vacate empties the
    // slot, Assign stores the code, PlaceAt moves it to a location, and the
    // first rest place is PERSONNEL QTRS 2 (11).
    virtual void Kill() { flags = (flags & ~CREW_ACTIVE) | CREW_DEAD; }
    virtual void Create(int slot_number)
    {
        slot = slot_number;
        flags = CREW_ACTIVE;
        assignment = 0x7FFF;
    }
    virtual void Vacate() { flags = CREW_VACANT; }
    virtual void Assign(int code) { assignment = int16_t(code); }
    virtual int GetFlags() const { return flags; }
    virtual int RestLocation(int) const { return 11; }
    void PlaceAt(ShipLocation* where) { location = where; }
    bool IsActive() const { return (flags & CREW_ACTIVE) != 0; }
    int GetAssignment() const { return assignment; }

    // Status flags.
    static constexpr int CREW_VACANT = 1, CREW_ACTIVE = 2, CREW_DEAD = 4;
    int flags = CREW_ACTIVE;
    int16_t assignment = 0x7FFF;
    int slot = 0;
};
