#pragma once
// The working crew: system engineers (also the ten repair teams), flight
// engineers, medics and the seven kinds of marine, with their vacant
// classes. Each kind has its station, its quarters, its own codes, its
// starting kit and its own minute of work (repairs and deck sweeps,
// treatment, fighting and readying for combat); marines also keep their
// readying countdown and kit count.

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
    // At the system it repairs: one repair step, ON STATION when the work is
    // done. At a location of its deck sweep: the contamination cleared, then
    // on to the next contaminated location. Then the member's own minute.
    void Tick() override;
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
    // Aboard, with a casualty (below 90) where it stands: Treat. Else,
    // searching and arrived: on towards casualties, else next door. Then
    // the member's own minute.
    void Tick() override;
    // The medical officer reports the treatment once (342); one occupant
    // below life 100, drawn among them, gets 5-14 points of healing.
    virtual void Treat();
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
    // With a location: a fight where a hostile stands aboard; else the
    // duty of its code (searching, kit while away, the kit handed back off
    // duty, readying at the deployment bay, sent to ready when the combat
    // officer is on station). Then the member's own minute.
    void Tick() override;
    // 1 answers the readying countdown; 7 at a kit location hurries it by 4
    // (to 0 from 3 or less). Others: the root's.
    int Relocate(int event) override;
    // 1 in 25 the kit is lost; then the root's damage.
    void Damage(int n) override;
    // Readying countdown 0, Init, the kit of its kind, no kit taken.
    virtual void Create(int crew_slot);
    // The hostiles where it stands: the deck's first alert (the combat
    // officer reports it once, 302 + deck), one of them hurt by 5-30, and
    // one in five killed ones taken prisoner. 1 when a hostile was there.
    virtual int Fight();
    // ACTIVE and counting down to READY.
    bool IsPreparing() const { return IsActive() && readiness > 0; }
    // The unit kind 1-7 (0: a vacant marine).
    int Kind() const override = 0;
    // The person model of its kind, "" for none.
    const char* Model() const;

    int8_t readiness = 0;   // readying countdown; -1: start again
    uint8_t supply = 0;     // kit count, 1 while READY

protected:
    virtual Kit StartingKit() const = 0;
    void Duty();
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
