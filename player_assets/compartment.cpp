// The system record: its fresh states, status, a hit's part lottery, the
// repair plan and steps, texts, effective level, bindings and saved image.

#include "player_assets/compartment.h"

#include <algorithm>
#include <cstring>

#include "engine/math/bytes.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/papi.h"
#include "player_assets/papi_damage.h"
#include "player_assets/papi_util.h"
#include "player_assets/shiplocation.h"
#include "vxflight/shell/msgtree.h"

namespace {

constexpr int CHIEF_ENGINEER = 1;
constexpr int SYSTEM_NO_UNIT = 999;

// Subtracts but stops at 0: lowered(60, 20) is 40, lowered(30, 45) is 0.
int8_t lowered(int value, int by) { return int8_t(value > by ? value - by : 0); }
// Saturates instead of wrapping: 32760 + 60 is held at 32767.
int16_t held16(int value) { return int16_t(std::clamp(value, -32768, 32767)); }

// Lottery weight of a part by its item kind.
int part_weight(int kind)
{
    // The weight is both a part's chance of being hit and the number of its units the lottery can
    // damage, since Damage issues one ticket per undamaged unit.
    if (kind >= 83 && kind <= 94) return 5;
    if (kind == 128 || kind == 139 || kind == 181 || kind == 186 || kind == 248) return 3;
    return 1;
}

}  // namespace

void CompartmentRecord::Init(int number, int type)
{
    system_number = int16_t(number);
    system_type = int16_t(type);
    // Cleared here because Reset leaves both bindings alone; a location or power level must be
    // bound after Init, not before.
    location = nullptr;
    location_id = -1;
    power_link = nullptr;
    hit_during_repair = 0;
    Reset();
}

void CompartmentRecord::Reset()
{
    crew_time = 0;
    status = COMPARTMENT_OPERATIONAL;
    integrity = 100;
    planned_from = target = segment_start = 0;
    remaining_work = segment_work = 0;
    repair_mode = 0;
    hit_during_repair = 0;
    std::memset(damaged_parts, 0, sizeof damaged_parts);
}

// Overwrites whatever status was there, including under repair and suspended. Damage therefore
// skips it during a repair, and RepairStep calls it only once the work has ended. The edges are 14
// destroyed, 15 and 89 damaged, 90 operational.
void CompartmentRecord::UpdateStatus()
{
    if (integrity <= 14) status = COMPARTMENT_DESTROYED;
    else if (integrity >= 90) status = COMPARTMENT_OPERATIONAL;
    else status = COMPARTMENT_DAMAGED;
}

void CompartmentRecord::Damage(int damage)
{
    if (damage <= 0) return;
    const int d = std::min(damage, 100);
    integrity = lowered(integrity, d);
    // The status stays as it is so the repair can go on. Moving all the marks by the same amount
    // keeps RepairStep's interpolation in line: condition 60, target 100 and segment start 40
    // become 40, 80 and 20 after a hit of 20.
    if (status == COMPARTMENT_UNDER_REPAIR || status == COMPARTMENT_SUSPENDED) {
        target = lowered(target, d);
        planned_from = lowered(planned_from, d);
        segment_start = lowered(segment_start, d);
        hit_during_repair = 1;
    } else {
        UpdateStatus();
    }

    // The part lottery: each part holds its weight less its damaged units in
    // tickets, laid out in part order; part 0 (the unit) takes none.
    const auto& type = system_record(system_type);
    // The cap of 20 keeps i at 19 or less, so at most 19 x 5 = 95 tickets are issued and the array
    // of 100 holds them.
    const int parts = std::min<int>(type.part_count, COMPARTMENT_PARTS - 1);
    int8_t tickets[COMPARTMENT_TICKETS];
    int total = 0, weights = 0;
    for (int i = 1; i < parts; ++i) {
        const int weight = part_weight(type.PartKind(i));
        weights += weight;
        for (int t = weight - damaged_parts[i]; t > 0 && total < COMPARTMENT_TICKETS; --t) tickets[total++] = int8_t(i);
    }
    // With every part used up the hit ends here, and the unit entry is left as it was.
    if (total <= 0) return;
    // Damage 20 against 30 tickets gives (600 + 140) / 150 = 4 draws. Damage 1 against 9 tickets
    // gives 149 / 150 = 0, which is raised to 1 only while no part has lost a unit, that is, while
    // the tickets equal the full weights.
    int draws = (d * total + 140) / 150;
    if (draws == 0 && total == weights) draws = 1;
    draws = std::min(draws, total);
    for (; draws > 0; --draws) {
        int pick;
        // A drawn ticket is set to 0, which no part uses as its ticket, and is drawn again if
        // picked. The loop can end because there are never more draws than tickets.
        do pick = rand_index(total);
        while (tickets[pick] == 0);
        ++damaged_parts[tickets[pick]];
        tickets[pick] = 0;
    }
    if (type.PartKind(0) != SYSTEM_NO_UNIT) damaged_parts[0] = 1;
}

// Expects repair_mode to be set already, since the mode decides whether the work is halved.
void CompartmentRecord::ScheduleRepair(int replaced, int missing)
{
    if (replaced == 0) return;
    // A condition above the old target would otherwise be counted as work still to do.
    if (target < integrity) target = integrity;
    const int g = system_record(system_type).RepairTime();
    int64_t work;
    if (missing == 0) {
        work = int64_t(100 - target) * g * 60 / 100;
        target = 100;
    } else {
        // With target 40, one part replaced and two missing, the share is 60 x 1 / 3 = 20. The
        // target becomes 60 and a repair time of 5 gives 20 x 5 x 60 / 100 = 60 minutes. With
        // nothing missing it would be 180 minutes and a target of 100.
        const int share = (100 - target) * replaced / (replaced + missing);
        work = int64_t(share) * g * 60 / 100;
        target = int8_t(target + share);
    }
    if (crew_slot_on_station(CHIEF_ENGINEER)) {
        const int rating = papi_crew_slot(papi, CHIEF_ENGINEER)->SkillRating();
        // The factor falls from about 0.99 at rating 16 to 0.5 at rating 100; ratings up to 15
        // change nothing.
        if (rating > 15) work = int64_t(double(work) * ((100.0 - rating) / 170.0 + 0.5));
    }
    if (repair_mode != REPAIR_PARTS) work /= 2;
    planned_from = integrity;
    // New work is added to what is left of an earlier plan, and the sum becomes one new stretch
    // that starts at the present condition.
    remaining_work = int16_t(std::clamp<int64_t>(remaining_work + work, -32768, 32767));
    segment_work = remaining_work;
    segment_start = integrity;
}

void CompartmentRecord::AddRepairWork(int minutes)
{
    // Restarting the stretch here keeps the condition from jumping when the total changes in
    // mid-repair.
    remaining_work = held16(remaining_work + minutes);
    segment_work = remaining_work;
    segment_start = integrity;
}

int CompartmentRecord::RepairStep()
{
    if (remaining_work == 0) {
        if (status == COMPARTMENT_UNDER_REPAIR || status == COMPARTMENT_SUSPENDED) status = COMPARTMENT_OPERATIONAL;
        return 1;
    }
    --remaining_work;
    // The last minute, or a target that hits have brought down to 0, skips the interpolation and
    // finishes the repair below.
    if (remaining_work > 0 && target > 0) {
        if (segment_work > 0) {
            const int done = segment_work - remaining_work;
            // Start 40, target 100 and a stretch of 120 minutes with 90 left give 40 + 60 x 30 /
            // 120 = 55.
            const int value = segment_start + (target - segment_start) * done / segment_work;
            integrity = int8_t(std::min(value, 100));
        }
        return 0;
    }
    integrity = target;
    UpdateStatus();
    // ScheduleRepair adds to remaining_work and builds on target, so old values left here would
    // distort a new plan.
    planned_from = target = segment_start = 0;
    remaining_work = segment_work = 0;
    // The flag is cleared before planning, so one hit causes one new plan. Returning 0 tells the
    // caller that the worker is not done, and repair_mode is kept.
    if (hit_during_repair) {
        hit_during_repair = 0;
        papi_plan_repair(papi, system_number, false);
        return 0;
    }
    repair_mode = REPAIR_NONE;
    return 1;
}

int16_t CompartmentRecord::RepairPercent() const
{
    if (status != COMPARTMENT_UNDER_REPAIR) return 0;
    // Planned at 40 with target 100, a condition of 55 gives 15 x 100 / 60 = 25. The test also
    // keeps the divisor above zero.
    if (planned_from < target) return int16_t((integrity - planned_from) * 100 / (target - planned_from));
    return 100;
}

const char* CompartmentRecord::ScheduleText() const
{
    if (status == COMPARTMENT_UNDER_REPAIR) return msg_lookup("PAPI_SCHEDULED");
    if (status == COMPARTMENT_SUSPENDED) return msg_lookup("PAPI_SUSPENDED");
    return msg_lookup("PAPI_UNSCHEDULED");
}

const char* CompartmentRecord::StatusText() const
{
    switch (status) {
    case COMPARTMENT_OPERATIONAL: return msg_lookup("PAPI_OPERATIONAL");
    case COMPARTMENT_DAMAGED: return msg_lookup("PAPI_DAMAGED");
    case COMPARTMENT_DESTROYED: return msg_lookup("PAPI_DESTROYED");
    case COMPARTMENT_UNDER_REPAIR: return msg_lookup("PAPI_UNDERREPAIR");
    case COMPARTMENT_SUSPENDED: return msg_lookup("PAPI_SUSPENDED");
    default: return msg_lookup("STATUSUNKNOWN");
    }
}

uint32_t CompartmentRecord::StatusColor() const
{
    // The repair states take precedence over the condition, so a wreck under repair shows the
    // repair colour.
    if (status == COMPARTMENT_UNDER_REPAIR) return COMPARTMENT_COLOUR_REPAIR;
    if (status == COMPARTMENT_SUSPENDED || status == COMPARTMENT_REPAIR_ORDERED) return COMPARTMENT_COLOUR_WAITING;
    if (integrity < 15) return COMPARTMENT_COLOUR_DESTROYED;
    if (integrity >= 90) return COMPARTMENT_COLOUR_INTACT;
    return COMPARTMENT_COLOUR_DAMAGED;
}

int16_t CompartmentRecord::EffectiveLevel() const
{
    if (IsDestroyed()) return 0;
    // The level is read through the pointer at each call, so a power change takes effect at once:
    // condition 80 at level 3 gives 240.
    return power_link ? int16_t(integrity * *power_link) : int16_t(integrity);
}

void CompartmentRecord::AttachLocation(ShipLocation* where)
{
    location = where;
    location_id = where ? where->GetId() : int16_t(-1);
}

void CompartmentRecord::DetachLocation()
{
    location = nullptr;
    location_id = -1;
}

// The order and widths of these writes must match the offsets in Load; the two zero words hold the
// places of the pointers at 20 and 26.
void CompartmentRecord::Save(ByteWriter& out) const
{
    out.write(crew_time);
    out.write(status);
    out.write(integrity);
    out.write(planned_from);
    out.write(target);
    out.write(segment_start);
    out.write(remaining_work);
    out.write(segment_work);
    out.write(repair_mode);
    out.write(system_number);
    out.write(system_type);
    out.write(uint32_t(0));
    out.write(location_id);
    out.write(uint32_t(0));
    out.write(hit_during_repair);
    out.write_bytes(damaged_parts, sizeof damaged_parts);
}

bool CompartmentRecord::Load(ByteReader& in)
{
    const uint8_t* p = in.take(COMPARTMENT_IMAGE_SIZE);
    if (!p) return false;
    crew_time = bytes_get<uint32_t>(p + 0);
    status = bytes_get<int16_t>(p + 4);
    integrity = bytes_get<int8_t>(p + 6);
    planned_from = bytes_get<int8_t>(p + 7);
    target = bytes_get<int8_t>(p + 8);
    segment_start = bytes_get<int8_t>(p + 9);
    remaining_work = bytes_get<int16_t>(p + 10);
    segment_work = bytes_get<int16_t>(p + 12);
    repair_mode = bytes_get<int16_t>(p + 14);
    system_number = bytes_get<int16_t>(p + 16);
    system_type = bytes_get<int16_t>(p + 18);
    // Only location_id survives a save, so the pointer has to be found again from it.
    location = nullptr;
    location_id = bytes_get<int16_t>(p + 24);
    power_link = nullptr;
    hit_during_repair = p[30];
    std::memcpy(damaged_parts, p + 31, sizeof damaged_parts);
    return true;
}

CompartmentRecord* CompartmentAt(PlayerAssets* p, int n)
{
    // The tests rise in order, and each branch relies on the ones before it having ruled out lower
    // numbers.
    if (!p || n < 0) return nullptr;
    if (n < PAPI_COMPARTMENTS) return &p->ship_systems[n];
    if (n < SHUTTLE_FIRST_SYSTEM) {
        // Number 100 gives i = 35, which is system 3 of fighter 2.
        const int i = n - FIGHTER_FIRST_SYSTEM;
        return &p->fighters[i / FIGHTER_SYSTEMS].systems[i % FIGHTER_SYSTEMS];
    }
    if (n < OTHER_CRAFT_FIRST_SYSTEM) {
        const int i = n - SHUTTLE_FIRST_SYSTEM;
        return &p->shuttles[i / SHUTTLE_SYSTEMS].systems[i % SHUTTLE_SYSTEMS];
    }
    if (n < PAPI_SYSTEM_NUMBERS) {
        const int i = n - OTHER_CRAFT_FIRST_SYSTEM;
        return &p->other_craft[i / OTHER_CRAFT_SYSTEMS].systems[i % OTHER_CRAFT_SYSTEMS];
    }
    return nullptr;
}
