#pragma once
// The interior of the player's ship and of each carried craft: a tree of
// named locations, each with its occupants, its systems, a capacity and the
// property bits from which the crew decide where to go. Also the saved form
// of the locations with their links, and the race relation matrix.
// What a member does when it enters, leaves, dies or is hurt is the crew's.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "player_assets/papilist.h"

class ByteReader;
class ByteWriter;
class CrewMember;
struct CompartmentRecord;

// Property bits of ShipLocation::Properties.
constexpr int16_t LOC_CONTAMINATED = 0x001, LOC_PROPERTY2 = 0x002, LOC_INTACT = 0x004,
                  LOC_REST_PLACE = 0x008, LOC_MEDIBAY = 0x010, LOC_FOOD = 0x020, LOC_KIT = 0x040,
                  LOC_REEQUIP = 0x080, LOC_HOSTILE = 0x100, LOC_OCCUPIED = 0x200,
                  LOC_INJURED = 0x400;
// The location ids that take any number of occupants.
constexpr int16_t LOC_PLANET = 107, LOC_SPACE = 108;
// Words of the saved location list: a link record, the end.
constexpr int16_t LOC_SAVED_LINK = 9998, LOC_SAVED_END = 9999;
// The longest name a saved location record holds.
constexpr int LOC_NAME_MAX = 62;

class ShipLocation {
public:
    // An empty location (id -1, capacity 0, no name, system -1, no
    // pointers) unless the fields are given.
    ShipLocation();
    explicit ShipLocation(int16_t id, int16_t capacity = 0, int16_t stored = 0, const char* name = nullptr,
                          int16_t system = -1, int16_t* ship_condition = nullptr,
                          CompartmentRecord* governing = nullptr);
    virtual ~ShipLocation();
    ShipLocation(const ShipLocation&) = delete;
    ShipLocation& operator=(const ShipLocation&) = delete;

    int16_t GetId() const { return id_; }
    const char* Name() const { return name_.c_str(); }
    int16_t Capacity() const { return capacity_; }
    int16_t StoredProperties() const { return stored_; }
    int16_t SystemNumber() const { return system_; }
    CompartmentRecord* Governing() const { return governing_; }
    void SetGoverning(CompartmentRecord* record) { governing_ = record; }
    void SetShipCondition(int16_t* word) { ship_condition_ = word; }

    // List change, then the member's EnterLocation / LeaveLocation.
    void AddOccupant(CrewMember* member);
    void RemoveOccupant(CrewMember* member);
    // List change, then the record's AttachLocation / DetachLocation.
    void AddSystem(CompartmentRecord* record);
    void RemoveSystem(CompartmentRecord* record);
    const PapiList<CrewMember>& Occupants() const { return occupants_; }
    const PapiList<CompartmentRecord>& Systems() const { return systems_; }
    const PapiList<ShipLocation>& Neighbours() const { return neighbours_; }

    // Occupants below capacity; PLANET and SPACE always have room.
    bool HasRoom() const;
    int OccupantCount() const { return occupants_.Count(); }
    // 100 without a system number, else the condition of that system's
    // record in the system list, -1 when the list does not hold it.
    int Condition() const;
    virtual int16_t Properties() const;
    // Takes (1) or returns (2) a unit of the store's stock; the kind.
    virtual int Consume(int kind) { return kind; }
    // The ship condition word, 0 without one.
    int16_t ShipCondition() const { return ship_condition_ ? *ship_condition_ : 0; }
    // The neighbour of the highest condition when it is higher than this
    // one's (the first of equals); null otherwise.
    ShipLocation* BestNeighbour() const;
    // A neighbour drawn through rand_index; null without neighbours.
    ShipLocation* RandomNeighbour() const;
    // Stored properties OR / AND NOT the bits (low 14 bits); clearing the
    // contamination bit also clears every occupant's RADIATED flag.
    void SetProperty(int bits);
    void ClearProperty(int bits);

    // Tree searches; came_from is the id of the location the search came
    // from. The trees have no cycles; a depth bound keeps a damaged link set
    // from recursing without end.
    ShipLocation* FindById(int id, int came_from);
    ShipLocation* NextHop(int id, int came_from);
    ShipLocation* FindByProperty(int bits, int came_from);
    ShipLocation* FindBySystem(int system, int came_from);
    ShipLocation* FindByCrewSlot(int slot, int came_from);
    // The same searches from this location.
    ShipLocation* NextHopTo(int id) { return NextHop(id, id_); }
    ShipLocation* FindId(int id) { return FindById(id, id_); }
    ShipLocation* FindSystem(int system) { return FindBySystem(system, id_); }

    bool IsContaminated() const { return (Properties() & LOC_CONTAMINATED) != 0; }
    bool HasProperty2() const { return (Properties() & LOC_PROPERTY2) != 0; }
    bool IsIntact() const { return (Properties() & LOC_INTACT) != 0; }
    bool IsRestPlace() const { return (Properties() & LOC_REST_PLACE) != 0; }
    bool IsMedibay() const { return (Properties() & LOC_MEDIBAY) != 0; }
    bool HasFood() const { return (Properties() & LOC_FOOD) != 0; }
    bool IsReservePlace() const { return (Properties() & LOC_REEQUIP) != 0; }

    // Kills every occupant; with came_from other than -1 also everyone in
    // the neighbours other than came_from and onwards through the tree.
    void KillOccupants(int came_from);
    // Each occupant is hurt by n with chance 1 in 3; then every one still
    // alive relocates (6).
    void DamageOccupants(int n);
    // One repair step on the record of that system here; 0 when not here.
    int RepairHere(int system);

    // One neighbour more (one direction), or one fewer.
    void Link(ShipLocation* other);
    void Unlink(ShipLocation* other);

    // The saved record: name and NUL, id, capacity, stored properties and
    // system number. Load fails without a change on a name above 62
    // characters or a record past the end.
    void Save(ByteWriter& out) const;
    bool Load(ByteReader& in);
    // For each neighbour: 9998, this id, the neighbour's id.
    void SaveLinks(ByteWriter& out) const;

private:
    ShipLocation* FindByIdAt(int id, int came_from, int depth);
    ShipLocation* NextHopAt(int id, int came_from, int depth);
    ShipLocation* FindByPropertyAt(int bits, int came_from, int depth);
    ShipLocation* FindBySystemAt(int system, int came_from, int depth);
    ShipLocation* FindByCrewSlotAt(int slot, int came_from, int depth);
    void KillOccupantsAt(int came_from, int depth);
    CompartmentRecord* SystemRecord(int system) const;

    PapiList<ShipLocation> neighbours_{true};
    PapiList<CompartmentRecord> systems_{true};
    PapiList<CrewMember> occupants_{true};
    int16_t stored_ = 0;
    std::string name_;
    int16_t id_ = -1;
    int16_t capacity_ = 0;
    int16_t system_ = -1;
    int16_t* ship_condition_ = nullptr;
    CompartmentRecord* governing_ = nullptr;
};

// A location bound to a stock counter and a bay counter of the asset
// object that offers its bit while the stock is not 0.
class StoreLocation : public ShipLocation {
public:
    int16_t Properties() const override;

protected:
    StoreLocation(int16_t id, int16_t capacity, int16_t stored, const char* name, int16_t system,
                  int16_t* ship_condition, CompartmentRecord* governing, int16_t* stock, int16_t* bay_counter,
                  int16_t offered);
    int16_t* stock_;
    int16_t* bay_;

private:
    int16_t offered_;
};

// The troop deployment bay (bound to item kind 6): offers kit while its
// stock is not 0; taking a kit moves it from the stock to the bay counter.
class KitStoreLocation : public StoreLocation {
public:
    KitStoreLocation(int16_t id, int16_t capacity, int16_t stored, const char* name, int16_t system,
                     int16_t* ship_condition, CompartmentRecord* governing, int16_t* stock,
                     int16_t* bay_counter)
        : StoreLocation(id, capacity, stored, name, system, ship_condition, governing, stock, bay_counter, LOC_KIT)
    {
    }
    // 1: when the stock is not 0, stock - 1 and bay counter + 2. 2: when the
    // bay counter is above 2, stock + 1 and bay counter - 2.
    int Consume(int kind) override;
};

// The galley, medibay and detention hold (bound to item kind 26): offer
// food while the stock is not 0; the last unit is never taken.
class FoodStoreLocation : public StoreLocation {
public:
    FoodStoreLocation(int16_t id, int16_t capacity, int16_t stored, const char* name, int16_t system,
                      int16_t* ship_condition, CompartmentRecord* governing, int16_t* stock,
                      int16_t* bay_counter)
        : StoreLocation(id, capacity, stored, name, system, ship_condition, governing, stock, bay_counter, LOC_FOOD)
    {
    }
    // 1: when the stock is above 1, stock - 1 and bay counter + 1.
    int Consume(int kind) override;
};

// Writes the locations in list order (each its id and record), then every
// location's links, then 9999.
void ship_locations_save(const PapiList<ShipLocation>& list, ByteWriter& out);
// Makes the location of a saved id (the store and craft classes); null
// makes a plain one.
using ShipLocationMaker = ShipLocation* (*)(int16_t id, void* context);
// Reads a list written by ship_locations_save (links may come between the
// records, each joining its first location to its second). Any fault (a
// record past the end, a name too long, a link to an id not read) refuses
// the whole input: the list is left as it was, the reason logged and false
// returned. On success the list holds the locations read, in file order.
bool ship_locations_load(ByteReader& in, PapiList<ShipLocation>& list, ShipLocationMaker make = nullptr,
                         void* context = nullptr);

// A saved location list as its bytes hold it, before any location is made:
// each record where it lies in those bytes (valid while they are), with the
// id it was saved under (which chooses its class) and the id its values
// give; each link as the places of its two records, in file order.
struct SavedLocationList {
    struct Record {
        const uint8_t* bytes;  // the name, its NUL and the four values
        size_t size;
        int16_t saved_id;
        int16_t id;
    };
    std::vector<Record> records;
    std::vector<std::pair<int, int>> links;
};
// The first half of ship_locations_load: reads the list up to its end mark
// with every check of the load (the reason logged on a fault), and makes
// nothing, so that a caller can refuse a list of thousands of records
// before a location is made.
bool ship_locations_scan(ByteReader& in, SavedLocationList& out);
// The second half: the scanned locations made (by the maker, as the load
// makes them), read and linked, in place of what the list held.
void ship_locations_make(const SavedLocationList& saved, PapiList<ShipLocation>& list,
                         ShipLocationMaker make = nullptr, void* context = nullptr);

// Entry (a, b) of the race relation matrix: a the race of a base or region,
// b the player's race; -1 when either is outside 0-21.
int32_t relation_matrix_value(int a, int b);
