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
    // The member's personal stock of every item kind (the commander's is
    // filled from a gear profile).
    int16_t inventory[462] = {};
};
