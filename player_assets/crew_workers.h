#pragma once
// The working crew: system engineers (also the ten repair teams), flight
// engineers, medics and the seven kinds of marine, with their vacant
// classes. Each kind has its station, its quarters, its own codes and its
// starting kit; marines also keep their readying countdown and kit count.

#include "player_assets/crewmember.h"

// Repairs: a system number sends it to the location holding that system,
// the deck sweeps to the start of each deck. A DEAD engineer takes no code.
class SystemEngineer : public CrewMember {
public:
    void Assign(int code) override;
    int RestLocation(int i) const override;
    // Init, the kit and five random spare parts (item kinds 83-93).
    virtual void Create(int crew_slot);
    // Its destination always takes it while it repairs or sweeps.
    bool CanWorkAt(const ShipLocation* where) const override;
    // RADIATED alone is not taken while repairing or sweeping.
    void SetFlags(uint16_t bits) override;
};

class VacantSystemEngineer : public VacantOf<SystemEngineer> {};

class FlightEngineer : public CrewMember {
public:
    // Readying fighters at their locations, shuttles at the launch bay.
    void Assign(int code) override;
    int RestLocation(int i) const override;
    virtual void Create(int crew_slot);
};

class VacantFlightEngineer : public VacantOf<FlightEngineer> {};

class Medic : public CrewMember {
public:
    void Assign(int code) override;
    int RestLocation(int i) const override;
    virtual void Create(int crew_slot);
};

class VacantMedic : public VacantOf<Medic> {};

// Marines: ON STATION and READY TO DEPLOY at operations; searching moves
// them on towards hostiles; preparing for combat takes them to the troop
// deployment bay. Off duty they go to the troop quarters keeping the codes
// they remember, so a marine sent off duty still returns to the duty it
// was pushed from.
class Marine : public CrewMember {
public:
    void Assign(int code) override;
    int RestLocation(int i) const override;
    // Readying countdown 0, Init, the kit of its kind, no kit taken.
    virtual void Create(int crew_slot);
    // The unit kind 1-7 (0: a vacant marine).
    int Kind() const override = 0;
    // The person model of its kind, "" for none.
    const char* Model() const;

    int8_t readiness = 0;   // readying countdown; -1: start again
    uint8_t supply = 0;     // kit count, 1 while READY

protected:
    virtual Kit StartingKit() const = 0;
    int RecordPrefixSize() const override { return 2; }
    void SavePrefix(ByteWriter& out) const override;
    void LoadPrefix(ByteReader& in) override;
};

class MarineKind1 : public Marine {
public:
    int Kind() const override { return 1; }

protected:
    Kit StartingKit() const override { return Kit::Marine1; }
};
class MarineKind2 : public Marine {
public:
    int Kind() const override { return 2; }

protected:
    Kit StartingKit() const override { return Kit::Marine2; }
};
class MarineKind3 : public MarineKind1 {
public:
    int Kind() const override { return 3; }

protected:
    Kit StartingKit() const override { return Kit::Marine3; }
};
class MarineKind4 : public Marine {
public:
    int Kind() const override { return 4; }

protected:
    Kit StartingKit() const override { return Kit::Marine4; }
};
class MarineKind5 : public Marine {
public:
    int Kind() const override { return 5; }

protected:
    Kit StartingKit() const override { return Kit::Marine5; }
};
class MarineKind6 : public Marine {
public:
    int Kind() const override { return 6; }

protected:
    Kit StartingKit() const override { return Kit::Marine6; }
};
class MarineKind7 : public Marine {
public:
    int Kind() const override { return 7; }

protected:
    Kit StartingKit() const override { return Kit::Marine7; }
};

class VacantMarine : public VacantOf<MarineKind2> {
public:
    int Kind() const override { return 0; }
};
