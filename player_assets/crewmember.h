#pragma once
// The root of the crew-member classes: a member's life values and how one
// game minute changes them, where it walks inside the ship, how an
// assignment code sends it somewhere, damage, death and vacancy, its saved
// record, and the texts and colours the computer screens show. The classes
// of each kind of member (their quarters, stations, kits and own ticks)
// derive from it.

#include <cstdint>

#include "player_assets/shiplocation.h"

class ByteReader;
class ByteWriter;

// Status flags of GetFlags.
constexpr uint16_t CREW_VACANT = 0x001, CREW_ACTIVE = 0x002, CREW_DEAD = 0x004, CREW_CLONING = 0x008,
                   CREW_SUSPENDED = 0x010, CREW_READY = 0x040, CREW_INFECTED = 0x080, CREW_RADIATED = 0x100,
                   CREW_TEMPORARY_DUTY = 0x200, CREW_HOSTILE = 0x400;

// Assignment codes.
constexpr int16_t CREW_UNSET = -1;
constexpr int16_t CREW_DECK_SWEEP_1 = 738;       // 738-741 decontamination of deck 1-4
constexpr int16_t CREW_ON_STATION = 744;
constexpr int16_t CREW_PILOT_FC1 = 745;          // 745-760 pilot of fighter 1-16
constexpr int16_t CREW_COPILOT_FC1 = 761;        // 761-776 co-pilot of fighter 1-16
constexpr int16_t CREW_READYING_FC1 = 793;       // 793-808 readying fighter 1-16
constexpr int16_t CREW_TRANSPORTER = 841;
constexpr int16_t CREW_SHUTTLE_POST_1 = 842;     // 842-857 aboard shuttle 1-16
constexpr int16_t CREW_SEARCHING = 858;
constexpr int16_t CREW_AWAY = 859;               // away from the ship at a place
constexpr int16_t CREW_MEDIBAY = 860;
constexpr int16_t CREW_DETAINED = 861;
constexpr int16_t CREW_ESCAPED = 862;
constexpr int16_t CREW_PREPARING = 879;          // a marine preparing for combat
constexpr int16_t CREW_OTHER_CRAFT_POST_1 = 883; // 883-898 aboard other craft 1-16
constexpr int16_t CREW_NO_ASSIGNMENT = 0x7FFF;
// The lowest code a member leaves an uninhabitable location under.
constexpr int16_t CREW_LEAVES_UNINHABITABLE = 743;

// Location ids the crew walk to by number.
constexpr int16_t CREW_AT_TURBO_SHAFT = 1, CREW_AT_BRIDGE = 3, CREW_AT_TRANSPORTER_ROOM = 5,
                  CREW_AT_OPERATIONS = 6, CREW_AT_GALLEY = 8, CREW_AT_PERSONNEL_QTRS_1 = 9,
                  CREW_AT_TROOP_QTRS = 10, CREW_AT_PERSONNEL_QTRS_2 = 11, CREW_AT_GUEST_QTRS = 12,
                  CREW_AT_OFFICERS_QTRS = 15, CREW_AT_DECK_2_AFT_CORRIDOR = 16, CREW_AT_MEDIBAY = 17,
                  CREW_AT_RESEARCH_LAB = 18, CREW_AT_DETENTION_HOLD = 19, CREW_AT_ENGINEERING = 30,
                  CREW_AT_DECK_3_AFT_CORRIDOR = 31, CREW_AT_FLIGHT_DECK = 32, CREW_AT_SDECK_AFT_CORRIDOR = 52,
                  CREW_AT_SHUTTLE_LAUNCH_BAY = 53, CREW_AT_TROOP_DEPLOYMENT_BAY = 54,
                  CREW_AT_FITNESS_CENTER = 57, CREW_AT_LIBRARY = 58;
constexpr int16_t CREW_AT_FIGHTER_1 = 59, CREW_AT_SHUTTLE_1 = 75, CREW_AT_OTHER_CRAFT_1 = 91;

// Life values.
constexpr int CREW_HUNGRY = 480;             // hunger at which a member is hungry
constexpr int CREW_EXPERIENCE_STEP = 120;    // experience of one rating point
constexpr int CREW_RECORD_SIZE = 952;        // the root record of Save
constexpr int CREW_ITEM_KINDS = 462;
constexpr int CREW_GIVE_UP_WAIT = 10;        // blocked steps before a member stays

// Screen colours (ARGB).
constexpr uint32_t CREW_COLOUR_GREEN = 0xFF55FF55, CREW_COLOUR_GREY = 0xFFAAAAAA,
                   CREW_COLOUR_CLONING = 0xFFFFD2B9, CREW_COLOUR_DEAD = 0xFF555555,
                   CREW_COLOUR_SICK = 0xFFFF7300, CREW_COLOUR_RED = 0xFFFF0000,
                   CREW_COLOUR_YELLOW = 0xFFFFFF00, CREW_COLOUR_CYAN = 0xFF55FFFF;

class CrewMember {
public:
    CrewMember() = default;
    virtual ~CrewMember() = default;
    CrewMember(const CrewMember&) = delete;
    CrewMember& operator=(const CrewMember&) = delete;

    // --- the fourteen operations every class answers, in table order -------------------
    // Activates the member in a crew slot: life 100, fatigue 0, rating
    // 5-20, ACTIVE only, no place, codes -1; the inventory cleared unless
    // kept, then one medikit (25) and two nutrition packs (26).
    virtual void Init(int crew_slot, bool keep_inventory);
    virtual void SetHealing(int n) { healing = int16_t(n); }
    virtual bool IsFilled() const { return true; }
    // Makes the code current, forgets the remembered codes and sends the
    // member where the code says (the common destinations here).
    virtual void Assign(int code);
    // One game minute of the member's life.
    virtual void Tick();
    // The class's fields (RecordPrefixSize bytes), then the 952-byte root
    // record. Load of a record cut short fails and leaves the member as it
    // was; the healing pool, wait counter and conditions are not saved (0,
    // -1 and 100 after a load).
    virtual void Save(ByteWriter& out) const;
    virtual bool Load(ByteReader& in);
    // The reaction to an event of the asset object: 6 (its location was
    // hit) moves a member that cannot work there to the best neighbour.
    virtual int Relocate(int event);
    // A location for a need, from the current one: 4 intact, 16 medibay,
    // 256 hostiles (by property), 8 a rest place, 32 food; null when none.
    virtual ShipLocation* Search(int kind);
    // The i-th location id where the member rests, -1 after the last.
    virtual int RestLocation(int i) const = 0;
    virtual bool CanWorkAt(const ShipLocation* where) const;
    virtual void Damage(int n);
    virtual void SetFlags(uint16_t bits) { flags = uint16_t(flags | bits); }
    virtual uint16_t GetFlags() const { return flags; }

    // --- operations of the classes that callers reach through any member ---------------
    // The member's own name ("" here).
    virtual const char* Name() const { return ""; }
    // A marine's unit kind 1-7; 0 for every other member.
    virtual int Kind() const { return 0; }

    // --- accessors -----------------------------------------------------------------
    int16_t GetAssignment() const { return assignment; }
    int16_t PrevAssignment() const { return previous_assignment; }
    int16_t PrevAssignment2() const { return older_assignment; }
    bool IsActive() const { return (flags & CREW_ACTIVE) != 0; }
    int GetSlot() const { return slot; }
    ShipLocation* GetLocation() const { return location; }
    int16_t GetLocationId() const { return location_id; }
    ShipLocation* GetDestination() const { return destination; }
    int16_t GetDestinationId() const { return destination_id; }
    int GetHealth() const { return health; }
    void SetHealth(int value) { health = int8_t(value); }
    int GetInjury() const { return fatigue; }
    void SetFatigue(int value) { fatigue = int8_t(value); }
    void ClearFlags(uint16_t bits) { flags = uint16_t(flags & ~bits); }
    void SetZone(int value) { zone = int16_t(value); }
    void SetRegion(int place_id) { region = int16_t(place_id); }
    int16_t GetRegion() const { return region; }
    int SkillRating() const { return skill_rating; }
    bool IsGagged() const { return gag != 0; }
    bool IsHungry() const { return hunger >= CREW_HUNGRY; }

    // --- life, death and place -------------------------------------------------------
    // Nothing for a VACANT member; else life 0, fatigue 100, DEAD only, no
    // assignment, and out of its location.
    void Kill();
    // Nobody holds the slot: life, fatigue and rating 0, VACANT only, no
    // assignment, out of its location, no destination.
    virtual void Vacate();
    // Life 100, fatigue 0, rating 100; a DEAD member is ACTIVE again with no
    // assignment; INFECTED and cloning cleared.
    virtual void Restore();
    void Cure() { ClearFlags(CREW_INFECTED); }
    // Into the location as an occupant (out of any other first); it is
    // also the destination.
    void PlaceAt(ShipLocation* where);
    // ACTIVE with no assignment or ON STATION.
    bool IsOnStation() const;
    // Called by the location as its occupant list changes.
    void EnterLocation(ShipLocation* where);
    void LeaveLocation();

    // --- the assignment history ---------------------------------------------------------
    // The current code is remembered, the code becomes current without
    // Assign's moves, and the member heads for the location id.
    void PushAssignment(int code, int location_id_to);
    // Back to the remembered code (Assign), or no assignment without one.
    void PopAssignment();
    // Forgets the code wherever the history holds it; the current code
    // falls back to the remembered one.
    void DropAssignment(int code);

    // --- walking --------------------------------------------------------------------
    // Heads for the location of the id (-1: the destination id again)
    // found through the tree from the current location; the current
    // location when there is none.
    void GoTo(int location_id_to);
    // Heads for the location that holds the system.
    void GoToSystem(int system);
    // One step towards the destination; at it, the comms and navigation
    // officers' standing reports.
    void WalkStep();
    // The walk step while the ship is evacuated.
    void EvacuationStep();
    void MoveToBestNeighbour();

    // --- screen texts and colours ----------------------------------------------------------
    const char* StatusText() const;
    uint32_t StatusColor() const;
    uint32_t HealthColor() const;
    uint32_t FatigueColor() const;
    uint32_t DutyColor() const;
    uint32_t ListColor() const;

    // --- the fields, in the order of the object --------------------------------------------
    uint8_t skill_rating = 0;       // the AI rating 0-100
    int8_t gag = 0;                 // 1: reports reach the event log only
    uint8_t dim = 0;                // not 0: the crew page draws the member's post dimmed
    uint8_t condition_a = 100;      // reserve levels 0-100
    uint8_t condition_b = 100;
    int16_t inventory[CREW_ITEM_KINDS] = {};
    ShipLocation* location = nullptr;
    ShipLocation* destination = nullptr;
    int16_t older_assignment = CREW_UNSET;
    int16_t previous_assignment = CREW_UNSET;
    int16_t assignment = CREW_NO_ASSIGNMENT;
    uint16_t flags = CREW_ACTIVE;
    int16_t zone = 0;               // byte of the craft record the member left with
    int16_t region = 0;             // place id while away (859)
    uint8_t recovery = 0;           // turns into life
    uint8_t rest_counter = 0;       // exertion: turns into fatigue, or rest spends it
    int8_t health = 100;            // life factor 0-100
    int8_t fatigue = 0;             // fatigue factor 0-100
    uint16_t hunger = 0;
    int16_t experience = 0;
    int16_t location_id = -1;
    int16_t destination_id = -1;
    int16_t slot = 0;
    int16_t healing = 0;            // life still to come from treatment
    int16_t wait = -1;              // blocked steps on the way, -1 when not waiting

protected:
    // The code becomes current and the remembered codes are forgotten;
    // and the member heads for the location id.
    void TakeCode(int code);
    void TakeCodeAndGo(int code, int location_id_to)
    {
        TakeCode(code);
        GoTo(location_id_to);
    }
    // The list a class rests in, ended by -1 (null: none).
    static int FromList(const int16_t* list, int i);
    // The fields a class writes before the root record.
    virtual int RecordPrefixSize() const { return 0; }
    virtual void SavePrefix(ByteWriter&) const {}
    virtual void LoadPrefix(ByteReader&) {}
    // The starting inventory of a kind of member: each listed count
    // replaces what the member holds of that item.
    enum class Kit { Officer, Commander, Pilot, SystemEngineer, FlightEngineer, Medic, Marine1, Marine2, Marine3,
                     Marine4, Marine5, Marine6, Marine7 };
    void GiveKit(Kit kit);

    // Tick's steps.
    void TickNeeds();
    void TickAtLocation();
    void Decide();
    void RestMove();

    // Whether a class's own tick runs: not VACANT and, when DEAD, being
    // cloned (the officers' and pilots' ticks also stop for a clone).
    bool TicksWhileCloning() const
    {
        return !(flags & CREW_VACANT) && (!(flags & CREW_DEAD) || (flags & CREW_CLONING));
    }
};

// True when a crew slot's member is ACTIVE and ON STATION (744).
bool crew_slot_on_station(int slot);
// rand_float (n) truncated toward zero: 0..n.
int crew_draw(int n);
// A standing report: message (speaker, n) and the event (n, 0, 0), unless
// the event is pending.
void crew_report_once(int speaker, int n);
// One of the location's occupants that `take` accepts, drawn through
// rand_index over their count; null when none (or no location).
CrewMember* crew_pick_occupant(const ShipLocation* at, bool (*take)(const CrewMember*));
// PLANET and SPACE: where the crew neither fight nor treat.
bool crew_off_ship(const ShipLocation* at);

// The vacant class of a filled one: made as the filled class is, then
// killed, so the slot holds a DEAD member; never filled, never healed.
template <class Filled>
class VacantOf : public Filled {
public:
    bool IsFilled() const override { return false; }
    void SetHealing(int) override {}
    void Create(int crew_slot) override
    {
        Filled::Create(crew_slot);
        this->Kill();
    }
};
