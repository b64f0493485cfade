// Ship locations: occupants and systems, property bits, the stores, the
// tree searches, the occupants' fates, and the saved location list.

#include "player_assets/shiplocation.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/math/bytes.h"
#include "player_assets/compartment.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi_util.h"
#include "vxflight/view/drawsource.h"

namespace {
// Deeper than any tree of the ship's 109 locations; a search that goes
// further is walking a cycle of a damaged link set.
constexpr int SEARCH_DEPTH_LIMIT = 128;
constexpr uint16_t LOW_14_BITS = 0x3FFF;

// A copy of the occupant list: killing and moving members change it.
std::vector<CrewMember*> occupant_copy(const PapiList<CrewMember>& list)
{
    std::vector<CrewMember*> copy;
    for (CrewMember* m : list) copy.push_back(m);
    return copy;
}

// The neighbours in list order, each once: a link the game made twice lists
// its neighbour twice, and the searches below would walk (and answer) the
// same subtree again, doubling their work with every such link on the way.
std::vector<ShipLocation*> distinct(const PapiList<ShipLocation>& list)
{
    std::vector<ShipLocation*> once;
    for (ShipLocation* n : list)
        if (std::find(once.begin(), once.end(), n) == once.end()) once.push_back(n);
    return once;
}
}  // namespace

ShipLocation::ShipLocation() = default;
ShipLocation::~ShipLocation() = default;

ShipLocation::ShipLocation(int16_t id, int16_t capacity, int16_t stored, const char* name, int16_t system,
                           int16_t* ship_condition, CompartmentRecord* governing)
    : stored_(stored), name_(name ? name : ""), id_(id), capacity_(capacity), system_(system),
      ship_condition_(ship_condition), governing_(governing)
{
}

void ShipLocation::AddOccupant(CrewMember* member)
{
    if (!member) return;
    occupants_.Append(member);
    member->EnterLocation(this);
}

void ShipLocation::RemoveOccupant(CrewMember* member)
{
    if (!member) return;
    occupants_.Remove(member);
    member->LeaveLocation();
}

void ShipLocation::AddSystem(CompartmentRecord* record)
{
    if (!record) return;
    systems_.Append(record);
    record->AttachLocation(this);
}

void ShipLocation::RemoveSystem(CompartmentRecord* record)
{
    if (!record) return;
    systems_.Remove(record);
    record->DetachLocation();
}

bool ShipLocation::HasRoom() const
{
    return id_ == LOC_PLANET || id_ == LOC_SPACE || occupants_.Count() < capacity_;
}

CompartmentRecord* ShipLocation::SystemRecord(int system) const
{
    for (CompartmentRecord* r : systems_)
        if (r->SystemNumber() == system) return r;
    return nullptr;
}

int ShipLocation::Condition() const
{
    if (system_ == -1) return 100;
    const CompartmentRecord* r = SystemRecord(system_);
    return r ? r->integrity : -1;
}

int16_t ShipLocation::Properties() const
{
    int bits = stored_;
    if (!governing_ || governing_->EffectiveLevel() > 0) bits |= LOC_INTACT;
    for (const CrewMember* m : occupants_) {
        if (m->GetFlags() & CREW_HOSTILE) {
            if (m->GetAssignment() != CREW_DETAINED) return int16_t(bits | LOC_HOSTILE);
            bits |= LOC_OCCUPIED;
            continue;
        }
        if (m->GetHealth() < 90) bits |= LOC_INJURED;
        bits |= LOC_OCCUPIED;
    }
    return int16_t(bits);
}

ShipLocation* ShipLocation::BestNeighbour() const
{
    ShipLocation* best = nullptr;
    int best_condition = Condition();
    for (ShipLocation* n : neighbours_) {
        const int c = n->Condition();
        if (c > best_condition) {
            best = n;
            best_condition = c;
        }
    }
    return best;
}

ShipLocation* ShipLocation::RandomNeighbour() const
{
    if (neighbours_.Count() == 0) return nullptr;
    return neighbours_.ItemAt(rand_index(neighbours_.Count()));
}

void ShipLocation::SetProperty(int bits)
{
    stored_ = int16_t(uint16_t(stored_) | (uint16_t(bits) & LOW_14_BITS));
}

void ShipLocation::ClearProperty(int bits)
{
    stored_ = int16_t(uint16_t(stored_) & ~(uint16_t(bits) & LOW_14_BITS));
    if (bits & LOC_CONTAMINATED)
        for (CrewMember* m : occupants_) m->ClearFlags(CREW_RADIATED);
}

ShipLocation* ShipLocation::FindById(int id, int came_from) { return FindByIdAt(id, came_from, 0); }
ShipLocation* ShipLocation::NextHop(int id, int came_from) { return NextHopAt(id, came_from, 0); }
ShipLocation* ShipLocation::FindByProperty(int bits, int came_from) { return FindByPropertyAt(bits, came_from, 0); }
ShipLocation* ShipLocation::FindBySystem(int system, int came_from) { return FindBySystemAt(system, came_from, 0); }
ShipLocation* ShipLocation::FindByCrewSlot(int slot, int came_from) { return FindByCrewSlotAt(slot, came_from, 0); }

ShipLocation* ShipLocation::FindByIdAt(int id, int came_from, int depth)
{
    if (id == id_) return this;
    if (depth >= SEARCH_DEPTH_LIMIT) return nullptr;
    for (ShipLocation* n : neighbours_)
        if (n->id_ == id) return n;
    for (ShipLocation* n : distinct(neighbours_))
        if (n->id_ != came_from)
            if (ShipLocation* found = n->FindByIdAt(id, id_, depth + 1)) return found;
    return nullptr;
}

ShipLocation* ShipLocation::NextHopAt(int id, int came_from, int depth)
{
    if (depth >= SEARCH_DEPTH_LIMIT) return nullptr;
    for (ShipLocation* n : neighbours_)
        if (n->id_ == id) return n;
    for (ShipLocation* n : distinct(neighbours_))
        if (n->id_ != came_from && n->NextHopAt(id, id_, depth + 1)) return n;
    return nullptr;
}

// The neighbour the search came from is not tested again: it has been
// tested (or is the start, which the search never answers).
ShipLocation* ShipLocation::FindByPropertyAt(int bits, int came_from, int depth)
{
    if (depth >= SEARCH_DEPTH_LIMIT) return nullptr;
    for (ShipLocation* n : neighbours_)
        if (n->id_ != came_from && (n->Properties() & bits) == bits) return n;
    for (ShipLocation* n : distinct(neighbours_))
        if (n->id_ != came_from)
            if (ShipLocation* found = n->FindByPropertyAt(bits, id_, depth + 1)) return found;
    return nullptr;
}

ShipLocation* ShipLocation::FindBySystemAt(int system, int came_from, int depth)
{
    if (SystemRecord(system)) return this;
    if (depth >= SEARCH_DEPTH_LIMIT) return nullptr;
    for (ShipLocation* n : distinct(neighbours_))
        if (n->id_ != came_from)
            if (ShipLocation* found = n->FindBySystemAt(system, id_, depth + 1)) return found;
    return nullptr;
}

ShipLocation* ShipLocation::FindByCrewSlotAt(int slot, int came_from, int depth)
{
    for (const CrewMember* m : occupants_)
        if (m->GetSlot() == slot) return this;
    if (depth >= SEARCH_DEPTH_LIMIT) return nullptr;
    for (ShipLocation* n : distinct(neighbours_))
        if (n->id_ != came_from)
            if (ShipLocation* found = n->FindByCrewSlotAt(slot, id_, depth + 1)) return found;
    return nullptr;
}

void ShipLocation::KillOccupants(int came_from) { KillOccupantsAt(came_from, 0); }

void ShipLocation::KillOccupantsAt(int came_from, int depth)
{
    for (CrewMember* m : occupant_copy(occupants_)) m->Kill();
    if (came_from == -1 || depth >= SEARCH_DEPTH_LIMIT) return;
    // A neighbour listed twice has no one left to kill the second time.
    for (ShipLocation* n : distinct(neighbours_))
        if (n->id_ != came_from) n->KillOccupantsAt(id_, depth + 1);
}

void ShipLocation::DamageOccupants(int n)
{
    for (CrewMember* m : occupant_copy(occupants_))
        if (static_cast<int>(rand_float(3.0f)) == 0) m->Damage(n);
    for (CrewMember* m : occupant_copy(occupants_))
        if (!(m->GetFlags() & CREW_DEAD)) m->Relocate(6);
}

int ShipLocation::RepairHere(int system)
{
    CompartmentRecord* r = SystemRecord(system);
    return r ? r->RepairStep() : 0;
}

void ShipLocation::Link(ShipLocation* other)
{
    if (other) neighbours_.Append(other);
}

void ShipLocation::Unlink(ShipLocation* other)
{
    neighbours_.Remove(other);
}

void ShipLocation::Save(ByteWriter& out) const
{
    out.write_bytes(name_.c_str(), name_.size() + 1);
    out.write(id_);
    out.write(capacity_);
    out.write(stored_);
    out.write(system_);
}

namespace {
// The extent of a saved record at the reader: its name (at most 62
// characters) with its NUL, then 8 bytes of values; the reader moves past
// it. False, the reader unmoved, when the name is too long or the record
// runs past the end (a failed reader gives none).
bool take_record(ByteReader& in, const uint8_t*& record, size_t& name_length)
{
    const uint8_t* rest = in.data() ? in.data() + in.pos() : nullptr;
    const size_t scan = in.remaining() < size_t(LOC_NAME_MAX + 1) ? in.remaining() : size_t(LOC_NAME_MAX + 1);
    const void* nul = rest ? std::memchr(rest, 0, scan) : nullptr;
    if (!nul) return false;
    const size_t length = size_t(static_cast<const uint8_t*>(nul) - rest);
    if (in.remaining() < length + 1 + 8) return false;
    if (!in.skip(length + 1 + 8)) return false;
    record = rest;
    name_length = length;
    return true;
}
}  // namespace

bool ShipLocation::Load(ByteReader& in)
{
    const uint8_t* record = nullptr;
    size_t length = 0;
    if (!take_record(in, record, length)) return false;
    const uint8_t* values = record + length + 1;
    name_.assign(reinterpret_cast<const char*>(record), length);
    id_ = bytes_get<int16_t>(values);
    capacity_ = bytes_get<int16_t>(values + 2);
    stored_ = bytes_get<int16_t>(values + 4);
    system_ = bytes_get<int16_t>(values + 6);
    return true;
}

void ShipLocation::SaveLinks(ByteWriter& out) const
{
    for (const ShipLocation* n : neighbours_) {
        out.write(LOC_SAVED_LINK);
        out.write(id_);
        out.write(n->id_);
    }
}

// --- the stores -------------------------------------------------------------------

StoreLocation::StoreLocation(int16_t id, int16_t capacity, int16_t stored, const char* name, int16_t system,
                             int16_t* ship_condition, CompartmentRecord* governing, int16_t* stock,
                             int16_t* bay_counter, int16_t offered)
    : ShipLocation(id, capacity, stored, name, system, ship_condition, governing), stock_(stock), bay_(bay_counter),
      offered_(offered)
{
}

int16_t StoreLocation::Properties() const
{
    const int16_t bits = ShipLocation::Properties();
    return stock_ && *stock_ != 0 ? int16_t(bits | offered_) : bits;
}

int KitStoreLocation::Consume(int kind)
{
    if (!stock_ || !bay_) return kind;
    if (kind == 1 && *stock_ != 0) {
        --*stock_;
        *bay_ = int16_t(*bay_ + 2);
    } else if (kind == 2 && *bay_ > 2) {
        ++*stock_;
        *bay_ = int16_t(*bay_ - 2);
    }
    return kind;
}

int FoodStoreLocation::Consume(int kind)
{
    if (stock_ && bay_ && kind == 1 && *stock_ > 1) {
        --*stock_;
        *bay_ = int16_t(*bay_ + 1);
    }
    return kind;
}

// --- the saved location list ----------------------------------------------------------

void ship_locations_save(const PapiList<ShipLocation>& list, ByteWriter& out)
{
    for (const ShipLocation* l : list) {
        out.write(l->GetId());
        l->Save(out);
    }
    for (const ShipLocation* l : list) l->SaveLinks(out);
    out.write(LOC_SAVED_END);
}

namespace {
// The place in the scanned list of the first record of each id (the id its
// values give), for the records scanned so far; a list may hold thousands
// of records, so a link is not searched for along it.
class FirstPlaces {
public:
    // The place of the first record of that id, -1 when none.
    int find(const std::vector<SavedLocationList::Record>& read, int16_t id)
    {
        for (; indexed_ < read.size(); ++indexed_) places_.try_emplace(read[indexed_].id, int(indexed_));
        const auto found = places_.find(id);
        return found == places_.end() ? -1 : found->second;
    }

private:
    std::unordered_map<int16_t, int> places_;
    size_t indexed_ = 0;
};

// The tree a scanned record belongs to (its first record's place), for
// telling a link that closes a loop.
int tree_of(std::vector<int>& trees, int i)
{
    while (trees[size_t(i)] != i) {
        trees[size_t(i)] = trees[size_t(trees[size_t(i)])];
        i = trees[size_t(i)];
    }
    return i;
}

bool refuse(const char* why)
{
    std::string line = "error loading locations: ";
    line += why;
    papi_debug_log(line.c_str());
    return false;
}
}  // namespace

bool ship_locations_scan(ByteReader& in, SavedLocationList& out)
{
    out.records.clear();
    out.links.clear();
    std::vector<int> trees;  // per scanned record, see tree_of
    FirstPlaces first;
    std::unordered_set<uint64_t> joined;  // the pairs of places linked so far, either way
    for (;;) {
        int16_t word = 0;
        if (!in.read(word)) return refuse("the list has no end mark");
        if (word == LOC_SAVED_END) return true;
        if (word == LOC_SAVED_LINK) {
            int16_t from = 0, to = 0;
            if (!in.read(from) || !in.read(to)) return refuse("a link record is cut short");
            const int ia = first.find(out.records, from), ib = first.find(out.records, to);
            if (ia < 0 || ib < 0) return refuse("a link names an unknown location");
            // The locations form trees (each link stored both ways, some
            // twice): the searches stop only because a tree has no loop,
            // and walk one in time that doubles with its length.
            if (ia == ib) return refuse("a location is linked to itself");
            const uint64_t pair = uint64_t(uint32_t(std::min(ia, ib))) << 32 | uint32_t(std::max(ia, ib));
            if (joined.insert(pair).second) {
                const int ta = tree_of(trees, ia), tb = tree_of(trees, ib);
                if (ta == tb) return refuse("the location links form a loop");
                trees[size_t(tb)] = ta;
            }
            out.links.emplace_back(ia, ib);
            continue;
        }
        const uint8_t* record = nullptr;
        size_t length = 0;
        if (!take_record(in, record, length)) return refuse("a location record is cut short or its name is too long");
        trees.push_back(int(out.records.size()));
        out.records.push_back({record, length + 1 + 8, word, bytes_get<int16_t>(record + length + 1)});
    }
}

void ship_locations_make(const SavedLocationList& saved, PapiList<ShipLocation>& list, ShipLocationMaker make,
                         void* context)
{
    std::vector<std::unique_ptr<ShipLocation>> made;
    made.reserve(saved.records.size());
    for (const SavedLocationList::Record& r : saved.records) {
        std::unique_ptr<ShipLocation> l(make ? make(r.saved_id, context) : nullptr);
        if (!l) l = std::make_unique<ShipLocation>();
        ByteReader record(r.bytes, r.size);
        l->Load(record);  // scanned: it reads
        made.push_back(std::move(l));
    }
    for (const auto& [a, b] : saved.links) made[size_t(a)]->Link(made[size_t(b)].get());
    list.Clear();
    for (auto& l : made) list.Append(l.release());
}

bool ship_locations_load(ByteReader& in, PapiList<ShipLocation>& list, ShipLocationMaker make, void* context)
{
    SavedLocationList saved;
    if (!ship_locations_scan(in, saved)) return false;
    ship_locations_make(saved, list, make, context);
    return true;
}

// --- the race relation matrix ---------------------------------------------------------

int32_t relation_matrix_value(int a, int b)
{
    constexpr int SIZE = 22, FILLED_COLUMNS = 13;
    static const int16_t rows[13][FILLED_COLUMNS] = {
        {200, 117, 114, 98, 92, 110, 100, 85, 110, 102, 83, 109, 124},
        {89, 200, 174, 145, 41, 100, 87, 92, 22, 85, 0, 111, 106},
        {82, 180, 200, 10, 100, 106, 119, 112, 123, 100, 18, 142, 163},
        {124, 149, 122, 200, 29, 99, 79, 180, 123, 108, 121, 77, 80},
        {76, 14, 80, 106, 200, 142, 122, 42, 86, 106, 105, 94, 77},
        {107, 116, 81, 108, 81, 200, 157, 102, 51, 111, 12, 76, 111},
        {106, 84, 100, 101, 124, 170, 200, 120, 17, 82, 43, 119, 103},
        {118, 123, 85, 166, 33, 89, 96, 200, 118, 90, 118, 77, 107},
        {85, 40, 99, 87, 100, 28, 34, 83, 200, 94, 158, 124, 122},
        {98, 92, 96, 79, 77, 176, 189, 88, 10, 200, 25, 79, 103},
        {118, 0, 97, 119, 99, 50, 46, 123, 166, 57, 200, 55, 30},
        {122, 96, 171, 117, 81, 120, 77, 78, 20, 84, 22, 200, 183},
        {91, 93, 152, 107, 97, 79, 115, 98, 30, 99, 46, 165, 200},
    };
    if (a < 0 || a >= SIZE || b < 0 || b >= SIZE) return -1;
    if (b >= FILLED_COLUMNS) return 0;
    if (a < 13) return rows[a][b];
    return a == 13 ? 100 : 0;
}
