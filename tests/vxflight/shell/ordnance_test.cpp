// The controlled craft's ordnance by kind: a gun volley paid from the main-gun
// charge with each shot's energy scaled by the gun level, nothing without a
// charge or while in a jump, and the selected-ordnance kinds without a
// selection.
#include <gtest/gtest.h>

#include <vector>

#include "tests/vxflight/dynamics/launch_fixture.h"
#include "vxflight/shell/worldframe.h"

namespace {

using namespace launch_world;

class Ordnance : public World {
protected:
    craft_slot* fighter = nullptr;
    dynamic* target = nullptr;
    void SetUp() override
    {
        World::SetUp();
        fighter = &craft_slots[SLOT_FIRST_FIGHTER];
        craft_slot_reset(fighter);
        dynamic_init(fighter, &space, FIGHTER, nullptr, 0);
        fighter->slot_index = SLOT_FIRST_FIGHTER;
        region_add_object(&space, fighter, nullptr);
        target = make(space, FIGHTER, {600, 0, 0});
        fighter->selected_target = target;
        fighter->main_gun_charge = 29999;
    }
    void TearDown() override
    {
        region_remove_object(&space, fighter, 0);
        dynamic_free(fighter, 1);
        // The slot outlives the test: its object part starts again from
        // scratch, so no pointer into this test's world is left behind.
        *static_cast<dynamic*>(fighter) = dynamic();
        craft_slot_reset(fighter);
        fighter->selected_target = nullptr;
        World::TearDown();
    }
    // Energies of the fighter's shots not yet seen; marks them seen.
    std::vector<int> new_energies()
    {
        std::vector<int> out;
        for (object_header* h = space.shots; h; h = h->next) {
            shot* s = static_cast<shot*>(h);
            if (s->owner != fighter || s->value_36 == 12345) continue;
            s->value_36 = 12345;
            out.push_back(s->energy);
        }
        return out;
    }
};

TEST_F(Ordnance, GunLevelScalesEveryShotsEnergy)
{
    // A volley costs (level + 10) x 1,500 of the charge (30,000 at level 10).
    struct Case { uint8_t level; int energy; int32_t cost; };
    for (Case c : {Case{5, 120, 22500}, Case{10, 240, 30000}, Case{1, 24, 16500}}) {
        fighter->gun_level = c.level;
        fighter->main_gun_charge = 30000;
        shot* last = dynamic_launch_ordnance(fighter, 1);
        ASSERT_NE(last, nullptr) << int(c.level);
        const std::vector<int> e = new_energies();
        ASSERT_EQ(e.size(), 2u) << "one shot per gun";
        for (int v : e) EXPECT_EQ(v, c.energy) << int(c.level);
        EXPECT_EQ(fighter->main_gun_charge, 30000 - c.cost);
    }
}

TEST_F(Ordnance, NothingWithoutChargeOrLevelOrInAJump)
{
    fighter->gun_level = 10;
    fighter->main_gun_charge = 29999;  // below the 30,000 a level-10 volley needs
    EXPECT_EQ(dynamic_launch_ordnance(fighter, 1), nullptr);
    fighter->main_gun_charge = 29999;
    fighter->gun_level = 0;
    EXPECT_EQ(dynamic_launch_ordnance(fighter, 1), nullptr);
    fighter->gun_level = 10;
    alignas(8) unsigned char jump[64] = {};  // any node: only its presence counts
    fighter->anomaly = reinterpret_cast<anomaly_node*>(jump);
    EXPECT_EQ(dynamic_launch_ordnance(fighter, 1), nullptr);
    fighter->anomaly = nullptr;
    // No weapon selection: the selected ordnance launches nothing.
    EXPECT_EQ(dynamic_launch_ordnance(fighter, 4), nullptr);
    EXPECT_EQ(dynamic_launch_ordnance(fighter, 7), nullptr);
    EXPECT_EQ(fighter->main_gun_charge, 29999);
}

}  // namespace
