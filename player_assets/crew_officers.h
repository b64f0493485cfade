#pragma once
// The officer branch of the crew: the eight bridge officers by post, the
// commander and the eight fighter pilots by call sign, and the vacant
// officer and pilot posts. Officers keep the rating they were made with for
// the end of cloning; pilots also keep their dog-fighting and bombing
// values, sorties and kills.

#include "player_assets/crewmember.h"

class CrewOfficer : public CrewMember {
public:
    // Off duty to the officers' quarters; ON STATION to the post's station
    // (where it stands when the post has none).
    void Assign(int code) override;
    int RestLocation(int i) const override;
    // Nothing while VACANT or DEAD (a clone included); an officer off duty
    // at life 100 and fatigue 0, not on temporary duty, goes ON STATION;
    // then the member's own minute.
    void Tick() override;
    // The cloning events: 2 starts cloning (DEAD and CLONING, recovery 0,
    // MEDIBAY), 3 suspends it, 4 resumes it, 5 is one step (15 life every
    // second step; above 99 the clone is finished and the answer is 1).
    // The medical officer reports 2 and 4 once (333). Others: the root's.
    int Relocate(int event) override;
    // Activation: Init, the ratings, the starting kit.
    virtual void Create(int crew_slot);
    const char* Name() const override = 0;
    // Back from cloning: Init keeping the inventory, the ratings it was
    // made with, assignment MEDIBAY with nothing remembered.
    virtual void FinishCloning();

    uint8_t rating_template = 0;   // the rating given at Create
    int8_t officer_byte = 0;       // kept with the record

protected:
    // The location of ON STATION, -1 for none.
    virtual int Station() const { return -1; }
    virtual void DrawRatings();
    virtual Kit StartingKit() const { return Kit::Officer; }
    int RecordPrefixSize() const override { return 2; }
    void SavePrefix(ByteWriter& out) const override;
    void LoadPrefix(ByteReader& in) override;
};

class ChiefEngineer : public CrewOfficer {
public:
    const char* Name() const override;

protected:
    int Station() const override { return CREW_AT_ENGINEERING; }
};

class FlightOfficer : public CrewOfficer {
public:
    const char* Name() const override;

protected:
    int Station() const override { return CREW_AT_BRIDGE; }
};

// The communications and navigation officers report going off duty (199,
// 182) when they were ON STATION before the change.
class CommsOfficer : public CrewOfficer {
public:
    void Assign(int code) override;
    const char* Name() const override;

protected:
    int Station() const override { return CREW_AT_BRIDGE; }
};

class NavigationOfficer : public CrewOfficer {
public:
    void Assign(int code) override;
    const char* Name() const override;

protected:
    int Station() const override { return CREW_AT_BRIDGE; }
};

class CombatOfficer : public CrewOfficer {
public:
    const char* Name() const override;

protected:
    int Station() const override { return CREW_AT_OPERATIONS; }
};

class MedicalOfficer : public CrewOfficer {
public:
    const char* Name() const override;

protected:
    int Station() const override { return CREW_AT_MEDIBAY; }
};

class ResearchEngineer : public CrewOfficer {
public:
    const char* Name() const override;

protected:
    int Station() const override { return CREW_AT_RESEARCH_LAB; }
};

class TacticalOfficer : public CrewOfficer {
public:
    const char* Name() const override;

protected:
    int Station() const override { return CREW_AT_BRIDGE; }
};

class VacantOfficer : public VacantOf<CrewOfficer> {
public:
    const char* Name() const override { return "Empty Officer"; }
};

// Pilots: ON STATION on the flight deck, off duty in the personnel
// quarters, the pilot's and co-pilot's seats of the sixteen fighters.
class CrewPilot : public CrewOfficer {
public:
    // A co-pilot's seat taken while tired (fatigue above 25) and hurt (life
    // below 75) makes the medical officer report it once (335 + slot).
    void Assign(int code) override;
    int RestLocation(int i) const override;
    void Restore() override;
    void FinishCloning() override;

    uint8_t dog_fighting = 0;      // "DF"
    uint8_t bombing = 0;           // "BA"
    int16_t missions = 0;          // sorties, "CM"
    int16_t kills = 0;             // "CK"
    uint8_t dog_fighting_template = 0;
    uint8_t bombing_template = 0;
    uint8_t pilot_byte = 0;        // kept with the record

protected:
    int Station() const override { return CREW_AT_FLIGHT_DECK; }
    // Dog fighting, then bombing, then the officer's rating.
    void DrawRatings() override;
    Kit StartingKit() const override { return Kit::Pilot; }
    int RecordPrefixSize() const override { return 9 + CrewOfficer::RecordPrefixSize(); }
    void SavePrefix(ByteWriter& out) const override;
    void LoadPrefix(ByteReader& in) override;
};

// The player: on the bridge on station, the officers' quarters off duty.
class CrewCommander : public CrewPilot {
public:
    void Assign(int code) override;
    // The officer's tick, then fatigue and hunger 0.
    void Tick() override;
    const char* Name() const override;

protected:
    int Station() const override { return CREW_AT_BRIDGE; }
    Kit StartingKit() const override { return Kit::Commander; }
};

class PilotScorpion : public CrewPilot {
public:
    const char* Name() const override { return "SCORPION"; }
};
class PilotNightwing : public CrewPilot {
public:
    const char* Name() const override { return "NIGHTWING"; }
};
class PilotHellraiser : public CrewPilot {
public:
    const char* Name() const override { return "HELLRAISER"; }
};
class PilotRoamer : public CrewPilot {
public:
    const char* Name() const override { return "ROAMER"; }
};
class PilotLace : public CrewPilot {
public:
    const char* Name() const override { return "LACE"; }
};
class PilotRogue : public CrewPilot {
public:
    const char* Name() const override { return "ROGUE"; }
};
class PilotShadow : public CrewPilot {
public:
    const char* Name() const override { return "SHADOW"; }
};
class PilotStarfire : public CrewPilot {
public:
    const char* Name() const override { return "STARFIRE"; }
};

class VacantPilot : public VacantOf<CrewPilot> {
public:
    const char* Name() const override { return "Empty Pilot"; }
};
