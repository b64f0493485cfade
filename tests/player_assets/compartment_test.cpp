// The system record: its fresh states, status from the condition, effective
// level, and its 52-byte image.
#include <gtest/gtest.h>

#include "engine/math/bytes.h"
#include "player_assets/compartment.h"
#include "player_assets/shiplocation.h"

namespace {

TEST(CompartmentRecord, InitResetAndStatus)
{
    CompartmentRecord c;
    c.Init(14, 14);
    int16_t level = 3;
    c.SetPowerLink(&level);
    ShipLocation engineering(30, 6, 0, "ENGINEERING");
    c.AttachLocation(&engineering);
    c.Damage(40);
    c.repair_mode = 2;
    c.damaged_parts[20] = 1;
    EXPECT_EQ(c.integrity, 60);
    EXPECT_EQ(c.EffectiveLevel(), 180);
    c.Reset();
    EXPECT_EQ(c.integrity, 100);
    EXPECT_EQ(c.status, COMPARTMENT_OPERATIONAL);
    EXPECT_EQ(c.repair_mode, 0);
    EXPECT_EQ(c.damaged_parts[20], 0);
    EXPECT_EQ(c.LocationId(), 30) << "location and link kept";
    EXPECT_EQ(c.power_link, &level);
    c.Init(5, 5);
    EXPECT_EQ(c.LocationId(), -1);
    EXPECT_EQ(c.power_link, nullptr);
    EXPECT_EQ(c.EffectiveLevel(), 100);

    const struct {
        int condition;
        int16_t status;
    } cases[] = {{0, COMPARTMENT_DESTROYED}, {14, COMPARTMENT_DESTROYED}, {15, COMPARTMENT_DAMAGED},
                 {89, COMPARTMENT_DAMAGED}, {90, COMPARTMENT_OPERATIONAL}, {100, COMPARTMENT_OPERATIONAL}};
    for (const auto& k : cases) {
        c.integrity = int8_t(k.condition);
        c.UpdateStatus();
        EXPECT_EQ(c.status, k.status) << k.condition;
        EXPECT_EQ(c.IsDamaged(), k.condition < 90);
    }
    c.integrity = 10;
    c.Damage(50);
    EXPECT_EQ(c.integrity, 0) << "not below 0";
    EXPECT_EQ(c.EffectiveLevel(), 0);
    EXPECT_EQ(c.RepairStep(), 1);
}

TEST(CompartmentRecord, TheImageHoldsTheFieldsAtTheirOffsets)
{
    CompartmentRecord c;
    c.Init(321, 81);
    c.crew_time = 0x01020304;
    c.status = COMPARTMENT_UNDER_REPAIR;
    c.integrity = 55;
    c.planned_from = 40;
    c.target = 100;
    c.segment_start = 50;
    c.remaining_work = 600;
    c.segment_work = -3;
    c.repair_mode = 1;
    c.location_id = 75;
    c.hit_during_repair = 1;
    c.damaged_parts[0] = 1;
    c.damaged_parts[20] = 9;
    int16_t level = 4;
    c.power_link = &level;
    ByteWriter w;
    c.Save(w);
    ASSERT_EQ(w.size(), COMPARTMENT_IMAGE_SIZE);
    const uint8_t* b = w.bytes().data();
    EXPECT_EQ(bytes_get<uint32_t>(b + 0), 0x01020304u);
    EXPECT_EQ(bytes_get<int16_t>(b + 4), 4);
    EXPECT_EQ(b[6], 55);
    EXPECT_EQ(b[7], 40);
    EXPECT_EQ(b[8], 100);
    EXPECT_EQ(b[9], 50);
    EXPECT_EQ(bytes_get<int16_t>(b + 10), 600);
    EXPECT_EQ(bytes_get<int16_t>(b + 12), -3);
    EXPECT_EQ(bytes_get<int16_t>(b + 14), 1);
    EXPECT_EQ(bytes_get<int16_t>(b + 16), 321);
    EXPECT_EQ(bytes_get<int16_t>(b + 18), 81);
    EXPECT_EQ(bytes_get<uint32_t>(b + 20), 0u) << "references are written as 0";
    EXPECT_EQ(bytes_get<int16_t>(b + 24), 75);
    EXPECT_EQ(bytes_get<uint32_t>(b + 26), 0u);
    EXPECT_EQ(b[30], 1);
    EXPECT_EQ(b[31], 1);
    EXPECT_EQ(b[51], 9);

    CompartmentRecord back;
    ByteReader r(w.bytes().data(), w.size());
    ASSERT_TRUE(back.Load(r));
    EXPECT_EQ(back.remaining_work, 600);
    EXPECT_EQ(back.system_number, 321);
    EXPECT_EQ(back.location_id, 75);
    EXPECT_EQ(back.power_link, nullptr);
    EXPECT_EQ(back.damaged_parts[20], 9);

    CompartmentRecord untouched;
    ByteReader shorter(w.bytes().data(), COMPARTMENT_IMAGE_SIZE - 1);
    EXPECT_FALSE(untouched.Load(shorter));
    EXPECT_EQ(untouched.integrity, 100) << "a refusal leaves the record as it was";
    EXPECT_EQ(untouched.system_number, 0);
}

}  // namespace
