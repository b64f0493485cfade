// The system record: its fresh states, status, effective level, bindings and
// saved image.

#include "player_assets/compartment.h"

#include <cstring>

#include "engine/math/bytes.h"
#include "player_assets/shiplocation.h"

void CompartmentRecord::Init(int number, int type)
{
    system_number = int16_t(number);
    system_type = int16_t(type);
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
    std::memset(damaged_parts, 0, sizeof damaged_parts);
}

void CompartmentRecord::UpdateStatus()
{
    if (integrity <= 14) status = COMPARTMENT_DESTROYED;
    else if (integrity >= 90) status = COMPARTMENT_OPERATIONAL;
    else status = COMPARTMENT_DAMAGED;
}

void CompartmentRecord::Damage(int damage)
{
    if (damage <= 0) return;
    const int left = integrity - (damage > 100 ? 100 : damage);
    integrity = int8_t(left < 0 ? 0 : left);
}

int CompartmentRecord::RepairStep()
{
    return 1;
}

int16_t CompartmentRecord::EffectiveLevel() const
{
    if (IsDestroyed()) return 0;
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
    location = nullptr;
    location_id = bytes_get<int16_t>(p + 24);
    power_link = nullptr;
    hit_during_repair = p[30];
    std::memcpy(damaged_parts, p + 31, sizeof damaged_parts);
    return true;
}
