#pragma once
// The people aboard who are not crew: guests, prisoners and intruders.
// Intruders always report themselves hostile, guests and prisoners only
// once they have escaped; escaped, they attack, sabotage and wander.

#include "player_assets/crewmember.h"

class Occupant : public CrewMember {
public:
    int RestLocation(int i) const override;
    // Init only.
    virtual void Create(int crew_slot);
    // The flags with HOSTILE added.
    uint16_t GetFlags() const override;
    // ESCAPED and aboard: Attack, else Sabotage, else Wander. Then the
    // member's own minute.
    void Tick() override;
    // One occupant where it stands that is not hostile, drawn among them,
    // is hurt by 5-30 (a marine by 5-50); 0 when there is none.
    virtual int Attack();
    // 1 in 10, one system of the location, drawn among them, is hit by
    // 10-51; 0 when nothing was hit.
    virtual int Sabotage();
    // Arrived, 1 in 5 it moves to the neighbour in the best condition.
    virtual int Wander();

protected:
    Occupant() = default;
    // The flags with HOSTILE added only while ESCAPED.
    uint16_t FlagsHostileWhenEscaped() const;
};

constexpr int GUEST_NAME_SIZE = 20;

class Guest : public Occupant {
public:
    // Guest quarters on station and off duty.
    void Assign(int code) override;
    int RestLocation(int i) const override;
    // The name copied (cut to 19 characters), Init, a rating 35-81.
    virtual void Create(int crew_slot, const char* guest_name) { Make(crew_slot, guest_name); }
    void Create(int crew_slot) override { Make(crew_slot, DefaultName()); }
    // The name becomes "- - -".
    void Vacate() override;
    const char* Name() const override { return name; }
    uint16_t GetFlags() const override { return FlagsHostileWhenEscaped(); }

    char name[GUEST_NAME_SIZE] = "- - -";

protected:
    virtual const char* DefaultName() const { return ""; }
    void Make(int crew_slot, const char* guest_name);
    int RecordPrefixSize() const override { return GUEST_NAME_SIZE; }
    void SavePrefix(ByteWriter& out) const override;
    void LoadPrefix(ByteReader& in) override;
};

// Made under the name "Empty Guest", whatever name it is given.
class VacantGuest : public VacantOf<Guest> {
public:
    using VacantOf<Guest>::Create;
    void Create(int crew_slot, const char*) override { VacantOf<Guest>::Create(crew_slot); }

protected:
    const char* DefaultName() const override { return "Empty Guest"; }
};

// Detention hold on station and off duty.
class Prisoner : public Occupant {
public:
    void Assign(int code) override;
    // In the detention hold and not escaped: a draw below the rating out of
    // 50 x the condition of the hold's first system lets it escape (the
    // combat officer reports escapes once, 299). Then the occupant's tick.
    void Tick() override;
    int RestLocation(int i) const override;
    uint16_t GetFlags() const override { return FlagsHostileWhenEscaped(); }
};

// Its flags read without the VACANT bit.
class VacantPrisoner : public VacantOf<Prisoner> {
public:
    uint16_t GetFlags() const override { return uint16_t(Prisoner::GetFlags() & ~CREW_VACANT); }
};

class Intruder : public Occupant {};
