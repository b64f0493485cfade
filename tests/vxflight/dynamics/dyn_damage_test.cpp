// Damage: the split of an amount between shields, hull and systems, the
// death measures by kind, the flee/disable/SOS thresholds, the first attack,
// the player's asset routines with their hull shares, invulnerability and
// the crew's voice cues.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/win/crand.h"
#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "tests/player_assets/crew_fixture.h"
#include "player_assets/papi.h"
#include "player_assets/papi_craft.h"
#include "player_assets/papi_damage.h"
#include "tests/vxflight/world/world_fixture.h"
#include "engine/effects/effectscene.h"
#include "vxflight/hud/info.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/alliance.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/world/score.h"
#include "vxflight/shell/vxmain.h"

namespace {

std::vector<std::string> sounds;
void record_sound(const char* name, int voice)
{
    sounds.push_back(std::string(voice ? "voice:" : "") + name);
}

bool heard(const char* name)
{
    for (const std::string& s : sounds)
        if (s == name) return true;
    return false;
}

class Damage : public WorldFixture {
protected:
    // The player's craft damage the records of an asset object of their own.
    void SetUp() override
    {
        WorldFixture::SetUp();
        saved_papi = papi;
        papi = papi_reset();
        papi_damage_reset();
        fresh_records();
        sounds.clear();
        dynamic_sound_trace = record_sound;
        kill_message_line[0] = 0;
        opt_invulnerable = 0;
    }

    void TearDown() override
    {
        dynamic_sound_trace = nullptr;
        opt_invulnerable = 0;
        // Hits on the player's units flash the screen red.
        screen_flash_level = 0;
        flash_colour = 0;
        EffectScene::Instance()->Reset();
        for (int s : used_slots) {
            craft_slot* cs = &craft_slots[s];
            craft_slot_reset(cs);
            // Nothing of this fixture stays reachable from the global slots.
            cs->def = nullptr;
            cs->cls = nullptr;
            cs->region_ptr = nullptr;
            cs->presence = 0;
            for (dynamic*& d : cs->deployed)
                d = nullptr;
        }
        last_player_object = nullptr;
        papi_delete(papi, 1);
        papi = saved_papi;
        WorldFixture::TearDown();
    }

    PlayerAssets* saved_papi = nullptr;

    // Every craft system of the case's asset object at 100, every unit
    // deployed at condition 100.
    static void fresh_records()
    {
        for (FighterRecord& f : papi->fighters)
            for (CompartmentRecord& r : f.systems) r.Reset();
        for (ShuttleRecord& s : papi->shuttles)
            for (CompartmentRecord& r : s.systems) r.Reset();
        for (OtherCraftRecord& o : papi->other_craft)
            for (CompartmentRecord& r : o.systems) r.Reset();
        for (UnitRecord& u : papi->units) {
            u.Init();
            u.state = CRAFT_DEPLOYED;
        }
    }

    // A system's condition: the command craft's table, a craft's record.
    static int condition(int group, int index, int system)
    {
        if (group == PAPI_GROUP_SHIP) return papi_system_integrity(group, index, system);
        const CompartmentRecord* r = papi_craft_system(group, index, system);
        return r ? r->integrity : -1;
    }

    dynamic* npc(int def, int kind, int hull, int shields = 0)
    {
        defs[def].kind = static_cast<int16_t>(kind);
        dynamic* d = add(space, def);
        d->hull = d->hull_max = hull;
        d->shields = d->shields_max = shields;
        for (uint8_t& b : d->integrity)
            b = 100;
        d->condition = d->lowest_condition = 100;
        d->order = 0;
        return d;
    }

    // A craft slot of the player in the world (not on a region list).
    dynamic* player_slot(int slot, int hull, int shields)
    {
        used_slots.push_back(slot);
        craft_slot* cs = &craft_slots[slot];
        craft_slot_reset(cs);
        cs->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
        cs->def = &defs[DEF_CRAFT];
        cs->presence = PRESENCE_IN_WORLD;
        cs->region_ptr = &space;
        cs->slot_index = static_cast<int16_t>(slot);
        cs->crew_index = -1;
        cs->hull = cs->hull_max = hull;
        cs->shields = cs->shields_max = shields;
        cs->condition = cs->lowest_condition = 100;
        return cs;
    }

    std::vector<int> used_slots;
};

int integrity_sum(const dynamic* d)
{
    return d->integrity[0] + d->integrity[1] + d->integrity[2] + d->integrity[3];
}

// The split of a hit on an object that is not the player's, with the draw
// held: the shields take min(amount, shields) unless bypassed; of the rest r
// the systems take (draw % r) x 200 / max(hull, 200), the hull the rest up to
// what it has, the systems what the hull could not.
TEST_F(Damage, SplitsAnAmountBetweenShieldsHullAndSystems)
{
    struct Case {
        const char* name;
        int hull, shields, amount, bypass, draw;
        int shields_after, hull_after, systems_lost;
    } cases[] = {
        // r 100: 41 x 200 / 1000 = 8 to the systems, 92 to the hull.
        {"big hull, no shields", 1000, 0, 100, 0, 41, 0, 908, 8},
        // 32767 % 100 = 67: 67 x 200 / 1000 = 13.
        {"the draw taken modulo the rest", 1000, 0, 100, 0, 32767, 0, 913, 13},
        // hd is 200 below a hull of 200: 99 x 200 / 200 = 99, the hull 1.
        {"small hull, most to the systems", 50, 0, 100, 0, 99, 0, 49, 99},
        // Draw 0: all 100 to a hull of 50, which takes 50; the systems 50.
        {"small hull overshoots into systems", 50, 0, 100, 0, 0, 0, 0, 50},
        // 30 to the shields; r 70: 50 x 200 / 1000 = 10, the hull 60.
        {"shields take their share first", 1000, 30, 100, 0, 50, 0, 940, 10},
        {"shields bigger than the hit", 1000, 500, 100, 0, 41, 400, 1000, 0},
        // r 100: 7 x 200 / 1000 = 1.
        {"bypass leaves the shields", 1000, 500, 100, 1, 7, 500, 901, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defs[DEF_STATION].kind = OBJKIND_STATION;   // dies by its fourth byte only
        dynamic* d = npc(DEF_STATION, OBJKIND_STATION, c.hull, c.shields);
        crt_rand_hold(c.draw);
        dynamic_apply_damage(d, c.amount, nullptr, "test", c.bypass, 0);
        crt_rand_release();
        EXPECT_EQ(d->shields, c.shields_after);
        EXPECT_EQ(d->hull, c.hull_after);
        EXPECT_EQ(400 - integrity_sum(d), c.systems_lost);
        EXPECT_EQ(d->presence, PRESENCE_IN_WORLD);
    }
}

TEST_F(Damage, SystemsShareOfABigHullStaysSmall)
{
    // Hull 1,000, amount 100: at most 99 x 200 / 1000 = 19 goes to systems.
    for (unsigned seed = 1; seed < 40; ++seed) {
        dynamic* d = npc(DEF_STATION, OBJKIND_STATION, 1000);
        crt_srand(seed);
        dynamic_apply_damage(d, 100, nullptr, "test", 0, 0);
        EXPECT_LE(400 - integrity_sum(d), 19);
        EXPECT_GE(d->hull, 900);
        EXPECT_LE(d->hull, 919);
    }
}

TEST_F(Damage, DeathMeasuresByKind)
{
    struct Case {
        const char* name;
        int kind, hull, amount, bypass;
        int fourth;   // the fourth integrity byte before the hit
        bool dies;
    } cases[] = {
        {"mask 2: hull reaching 0", 1, 1, 1, 1, 100, true},
        {"mask 2: the fourth byte does not matter", 1, 1000, 1, 1, 0, false},
        {"station: fourth byte at 0 whatever its hull", OBJKIND_STATION, 100000, 1, 1, 0, true},
        {"station: hull at 0 with its fourth byte", OBJKIND_STATION, 1, 1, 1, 100, false},
        {"fighter (mask 14) by its fourth byte", OBJKIND_FIGHTER, 100000, 1, 1, 0, true},
        {"civil (mask 16) by its fourth byte", OBJKIND_CIVIL, 100000, 1, 1, 0, true},
        {"mine (mask 10) by its fourth byte", OBJKIND_MINE, 100000, 1, 1, 0, true},
    };
    for (const Case& c : cases) {
        dynamic* d = npc(DEF_STATION, c.kind, c.hull);
        d->integrity[3] = static_cast<uint8_t>(c.fourth);
        dynamic_apply_damage(d, c.amount, nullptr, "test", c.bypass, 0);
        EXPECT_EQ(d->presence != PRESENCE_IN_WORLD, c.dies) << c.name;
        if (c.dies) {
            EXPECT_STREQ(dynamic_last_kill_reason, "Excessive Damage") << c.name;
        }
        dynamic_last_kill_reason = nullptr;
    }
}

TEST_F(Damage, AllFourSystemsUsedUpIsDeath)
{
    dynamic* d = npc(DEF_STATION, 1, 0);   // mask 2 and no hull: everything goes to systems
    d->hull = 0;
    d->integrity[0] = d->integrity[1] = d->integrity[2] = 0;
    d->integrity[3] = 5;
    dynamic_apply_damage(d, 50, nullptr, "test", 1, 0);
    EXPECT_EQ(d->presence, PRESENCE_EXPLODING);
}

TEST_F(Damage, RandomSystemTakesWhatItCanAndReportsExhaustion)
{
    dynamic* d = npc(DEF_STATION, OBJKIND_STATION, 100);
    d->integrity[0] = 3;
    d->integrity[1] = d->integrity[2] = d->integrity[3] = 0;
    int rest = 10;
    int rounds = 0;
    while (rest > 0 && dynamic_damage_random_system(d, &rest))
        ASSERT_LT(++rounds, 1000);
    EXPECT_EQ(rest, 7);
    EXPECT_EQ(integrity_sum(d), 0);
    int more = 5;
    EXPECT_FALSE(dynamic_damage_random_system(d, &more));
    EXPECT_EQ(more, 5);
}

TEST_F(Damage, HealthFollowsTheConditionDownAndNeverUp)
{
    dynamic* d = npc(DEF_STATION, OBJKIND_FIGHTER, 1000, 10);   // mask 14: bytes 1, 2 and 4
    d->integrity[0] = 40;
    d->integrity[1] = 50;
    d->integrity[3] = 60;
    dynamic_apply_damage(d, 5, nullptr, "test", 0, 0);   // all to the shields
    EXPECT_EQ(d->condition, 50);
    EXPECT_EQ(d->lowest_condition, 50);
    d->integrity[0] = d->integrity[1] = d->integrity[3] = 90;
    dynamic_update_damage_level(d);
    EXPECT_EQ(d->condition, 90);
    EXPECT_EQ(d->lowest_condition, 50);
    // Two measures of 50 and 100 make 75.
    defs[DEF_CARRIER].kind = 12;   // mask 12: first and fourth bytes
    dynamic* p = add(space, DEF_CARRIER);
    p->integrity[0] = 50;
    p->integrity[3] = 100;
    p->lowest_condition = 100;
    dynamic_update_damage_level(p);
    EXPECT_EQ(p->condition, 75);
    // With the damage timer running the health mark stays.
    p->damage_timer = 1000;
    p->integrity[0] = 0;
    dynamic_update_damage_level(p);
    EXPECT_EQ(p->condition, 50);
    EXPECT_EQ(p->lowest_condition, 75);
}

TEST_F(Damage, SosThresholdsByKind)
{
    struct Case {
        const char* name;
        int kind;
        int condition;   // the condition the hit leaves
        bool sos;        // the SOS path marks damage flag 1
    } cases[] = {
        {"fighter at 15", OBJKIND_FIGHTER, 15, true},
        {"fighter at 16", OBJKIND_FIGHTER, 16, false},
        {"station at 25", OBJKIND_STATION, 25, true},
        {"station at 26", OBJKIND_STATION, 26, false},
        {"cargo never", OBJKIND_CARGO, 5, false},
        {"asteroid never", OBJKIND_ASTEROID, 5, false},
    };
    for (const Case& c : cases) {
        dynamic* d = npc(DEF_STATION, c.kind, 100000, 10);
        for (uint8_t& b : d->integrity)
            b = static_cast<uint8_t>(c.condition);
        if (c.kind == OBJKIND_CARGO || c.kind == OBJKIND_ASTEROID) d->integrity[3] = 100;   // alive
        dynamic_apply_damage(d, 1, nullptr, "test", 0, 0);
        EXPECT_EQ(d->damage_flags == 1, c.sos) << c.name;
        // A running damage timer holds the SOS path.
        dynamic* e = npc(DEF_STATION, c.kind, 100000, 10);
        for (uint8_t& b : e->integrity)
            b = static_cast<uint8_t>(c.condition);
        e->damage_timer = 5000;
        dynamic_apply_damage(e, 1, nullptr, "test", 0, 0);
        EXPECT_EQ(e->damage_flags, 0) << c.name;
    }
}

TEST_F(Damage, FleeThresholdDependsOnTheOwnersPresence)
{
    struct Case {
        const char* name;
        bool owner_here;
        int condition;
        int order;
        bool breaks_off;
    } cases[] = {
        {"owner here, 30", true, 30, ORDER_SAD, false},
        {"owner here, 25", true, 25, ORDER_SAD, false},
        {"owner here, 24", true, 24, ORDER_SAD, true},
        {"owner away, 34", false, 34, ORDER_SAD, true},
        {"owner away, 35", false, 35, ORDER_SAD, false},
        {"owner away, 36", false, 36, ORDER_SAD, false},
        {"no order", false, 20, ORDER_NONE, false},
    };
    region elsewhere{};
    for (const Case& c : cases) {
        dynamic* owner = npc(DEF_CARRIER, OBJKIND_CARRIER, 10000);
        if (!c.owner_here) owner->region_ptr = &elsewhere;
        dynamic* d = npc(DEF_STATION, OBJKIND_FIGHTER, 1000, 10);
        defs[DEF_STATION].flags |= OBJDEF_MOVER;
        d->owner = owner;
        d->order = static_cast<uint8_t>(c.order);
        d->order_param = 77;
        d->integrity[0] = d->integrity[1] = d->integrity[3] = static_cast<uint8_t>(c.condition);
        dynamic_apply_damage(d, 1, nullptr, "test", 0, 0);   // all to the shields
        EXPECT_EQ(d->lowest_condition, c.condition) << c.name;
        EXPECT_EQ(d->order_param == 0, c.breaks_off) << c.name;
        owner->region_ptr = &space;
        defs[DEF_STATION].flags &= ~OBJDEF_MOVER;
    }
}

// Health falling from above 15 to 15 or below disables an object once.
TEST_F(Damage, DisabledWhenHealthFallsFromAbove15To15OrBelow)
{
    const struct {
        const char* name;
        int before, after;
        bool disabled;
    } cases[] = {
        {"16 to 15", 16, 15, true},
        {"16 to 14", 16, 14, true},
        {"17 to 16", 17, 16, false},
        {"15 to 14: it was down already", 15, 14, false},
    };
    for (const auto& c : cases) {
        dynamic* d = npc(DEF_STATION, OBJKIND_FIGHTER, 1000, 10);   // mask 14: bytes 1, 2 and 4
        d->lowest_condition = static_cast<int16_t>(c.before);
        d->integrity[0] = d->integrity[1] = d->integrity[3] = static_cast<uint8_t>(c.after);
        dynamic_apply_damage(d, 1, nullptr, "test", 0, 0);   // all to the shields
        EXPECT_EQ(d->lowest_condition, c.after) << c.name;
        EXPECT_EQ(d->dead != 0, c.disabled) << c.name;
    }
}

// The controlled craft's voice reports at their edges.
TEST_F(Damage, VoiceCueEdges)
{
    const struct {
        const char* name;
        int old_integrity, new_integrity, old_value, condition, old_shields, shields;
        const char* voice;   // null: none
    } cases[] = {
        {"integrity 25 to 24", 25, 24, 50, 50, 10, 10, "voice:VXV18.WAV"},
        {"integrity 26 to 25", 26, 25, 50, 50, 10, 10, nullptr},
        {"integrity 24 to 23", 24, 23, 50, 50, 10, 10, nullptr},
        {"condition below the old value", 90, 90, 51, 50, 10, 10, "voice:VXV4.WAV"},
        {"condition at the old value", 90, 90, 50, 50, 10, 10, nullptr},
        {"shields to 0", 90, 90, 50, 50, 5, 0, "voice:VXV20.WAV"},
        {"shields below 0", 90, 90, 50, 50, 5, -3, "voice:VXV20.WAV"},
        {"shields at 1", 90, 90, 50, 50, 5, 1, nullptr},
        {"shields were already down", 90, 90, 50, 50, 0, 0, nullptr},
    };
    dynamic* d = player_slot(SLOT_FIRST_FIGHTER, 1000, 100);
    player_object = d;
    for (const auto& c : cases) {
        sounds.clear();
        d->condition = static_cast<int16_t>(c.condition);
        d->shields = c.shields;
        damage_voice_cue(d, c.old_integrity, c.old_value, c.old_shields, c.new_integrity);
        if (c.voice) {
            EXPECT_EQ(sounds, std::vector<std::string>{c.voice}) << c.name;
        } else {
            EXPECT_TRUE(sounds.empty()) << c.name;
        }
    }
}

TEST_F(Damage, FirstHostileHitIsReportedOnce)
{
    dynamic* d = npc(DEF_STATION, OBJKIND_FIGHTER, 1000, 100);
    dynamic* enemy = npc(DEF_CRAFT, OBJKIND_FIGHTER, 1000);
    d->call_sign = strdup("TARGET");
    enemy->call_sign = strdup("RAIDER");
    alliance_link(d, enemy, true);
    dynamic_apply_damage(d, 10, enemy, nullptr, 0, 0);
    EXPECT_EQ(d->damage_value, 1);
    EXPECT_STREQ(kill_message_line, "MUL/MIL TARGET DYNAMIC_UNDER_ATTACK BY MUL/MIL RAIDER");
    kill_message_line[0] = 0;
    dynamic_apply_damage(d, 10, enemy, nullptr, 0, 0);
    EXPECT_STREQ(kill_message_line, "");
    // A gun shot's owner is the culprit; a shot out of the world is no source.
    dynamic* other = npc(DEF_STATION, OBJKIND_FIGHTER, 1000, 100);
    other->call_sign = strdup("OTHER");
    alliance_link(other, enemy, true);
    dynamic* missile = add(space, DEF_MISSILE);
    missile->owner = enemy;
    missile->presence = PRESENCE_REMOVED;
    dynamic_apply_damage(other, 10, missile, "debris", 0, 0);
    EXPECT_EQ(other->damage_value, 0);
    missile->presence = PRESENCE_IN_WORLD;
    dynamic_apply_damage(other, 10, missile, "debris", 0, 0);
    EXPECT_EQ(other->damage_value, 1);
}

TEST_F(Damage, NothingHappensOutOfTheWorld)
{
    dynamic* d = npc(DEF_STATION, OBJKIND_FIGHTER, 1000, 100);
    d->presence = PRESENCE_OUTSIDE;
    dynamic_apply_damage(d, 500, nullptr, "test", 1, 0);
    EXPECT_EQ(d->hull, 1000);
    EXPECT_EQ(d->shields, 100);
}

TEST_F(Damage, TwoHitsInOneFrameKillOnceAndCreditOnce)
{
    dynamic* d = npc(DEF_STATION, OBJKIND_FIGHTER, 10);
    d->integrity[3] = 1;
    dynamic* killer = npc(DEF_CRAFT, OBJKIND_FIGHTER, 1000);
    d->call_sign = strdup("VICTIM");
    killer->call_sign = strdup("ACE");
    ScoreKeeper keeper;
    killer->crew_index = 0;   // the player's: the kill scores
    dynamic_apply_damage(d, 5000, killer, nullptr, 1, 0);
    dynamic_apply_damage(d, 5000, killer, nullptr, 1, 0);
    EXPECT_EQ(keeper.score(), 50);   // once, for a fighter
    EXPECT_EQ(d->presence, PRESENCE_EXPLODING);
    EXPECT_STREQ(kill_message_line, "MUL/MIL VICTIM DESTROYED BY MUL/MIL ACE");
    int explosions = 0;
    for (const std::string& s : sounds)
        explosions += s.rfind("explode_space", 0) == 0;
    EXPECT_EQ(explosions, 1);
}

TEST_F(Damage, PlayerAssetHullShares)
{
    // 140 against shields 40: r = 100. The hull takes its share of r (30, 25,
    // 25 and 10 %), the rest goes to the systems; the hull-following system
    // drops to the hull's percentage, truncated.
    struct Case {
        const char* name;
        int slot, hull_system, group, systems;
        int hull_after, hull_pct, systems_share;
    } cases[] = {
        {"command craft", SLOT_COMMAND_CRAFT, 63, PAPI_GROUP_SHIP, 65, 970, 97, 70},
        {"fighter", SLOT_FIRST_FIGHTER, 15, PAPI_GROUP_FIGHTER, 16, 975, 97, 75},
        {"shuttle", SLOT_FIRST_SHUTTLE + 1, 11, PAPI_GROUP_SHUTTLE, 12, 975, 97, 75},
        {"other craft", SLOT_FIRST_OTHER_CRAFT + 2, 13, PAPI_GROUP_OTHER_CRAFT, 14, 990, 99, 90},
    };
    for (const Case& c : cases) {
        papi_damage_reset();
        fresh_records();
        dynamic* d = player_slot(c.slot, 1000, 40);
        dynamic_apply_damage(d, 140, nullptr, "test", 0, 0);
        EXPECT_EQ(d->shields, 0) << c.name;
        EXPECT_EQ(d->hull, c.hull_after) << c.name;
        const int index = c.group == 0 ? 0 : c.slot - (c.group == 1 ? 1 : c.group == 2 ? 17 : 33);
        // The hull-following system shows the hull's percentage, unless the
        // systems share hit it too.
        EXPECT_LE(condition(c.group, index, c.hull_system), c.hull_pct) << c.name;
        int lost = 0;
        for (int s = 0; s < c.systems; ++s)
            lost += 100 - condition(c.group, index, s);
        EXPECT_EQ(lost, (100 - c.hull_pct) + c.systems_share) << c.name;
        EXPECT_EQ(d->presence, PRESENCE_IN_WORLD) << c.name;
    }
}

// The systems share falls only on a system the craft's class has: here the
// player's fighter class lacks every system but 2 and the hull (15).
TEST_F(Damage, DrawnSystemIsOneTheCraftsClassHas)
{
    papi->ship_model = "ship.3d";
    std::string excluded;
    for (const char* name : {"IC_HEADS_UP_DISPLAY", "IC_INBOUND_LAUNCH_DISPLAY", "IC_COMPUTER_VIDEO_DISPLAY",
                             "IC_COMMUNICATIONS", "IC_WEAPON_SYSTEMS", "IC_REACTOR", "IC_ENGINE", "IC_SHIELDS",
                             "IC_LIFE_SUPPORT", "IC_COMPUTER", "IC_GUN", "IC_NAVIGATION_INTERFACE_MAP",
                             "IC_HULL_INTEGRITY_DISPLAY", "IC_TACTICAL_SCANNER"})
        excluded += std::string(excluded.empty() ? "" : ",\n") + name;   // lines stay short
    asset_class_table.Clear();
    asset_class_table.Parse(("CLASS { ASSET { carrier, r, SHIP, ship.3d, 0}\nCRAFTS { fighter, f, f.3d, 0, 1} }\n"
                             "CLASS { ASSET { fighter, f, F, f.3d, 0}\nSEXCLUDE { " + excluded + "} }\n")
                                .c_str());
    asset_class_table.ResolveAll();
    ASSERT_EQ(craft_asset_class(nullptr), asset_class_table.ClassAt(0));
    // The fighters take their carried class while the command craft is out.
    const uint8_t saved_launch = craft_slots[SLOT_COMMAND_CRAFT].launch_state;
    craft_slots[SLOT_COMMAND_CRAFT].launch_state = LAUNCH_IN_WORLD;
    int system_2_hits = 0;
    for (int hit = 0; hit < 20; ++hit) {
        fresh_records();
        dynamic* d = player_slot(SLOT_FIRST_FIGHTER, 100000, 0);
        ASSERT_EQ(craft_asset_class(d), asset_class_table.ClassAt(1));
        dynamic_apply_damage(d, 40, nullptr, "test", 0, 0);
        for (int s = 0; s < 15; ++s)
            if (s != 2) {
                EXPECT_EQ(condition(PAPI_GROUP_FIGHTER, 0, s), 100) << s;
            }
        system_2_hits += condition(PAPI_GROUP_FIGHTER, 0, 2) == 70;
    }
    EXPECT_GT(system_2_hits, 0);
    craft_slots[SLOT_COMMAND_CRAFT].launch_state = saved_launch;
    asset_class_table.Clear();
}

TEST_F(Damage, InvulnerableCraftKeepHullAndSystemsButNotShields)
{
    opt_invulnerable = 1;
    dynamic* d = player_slot(SLOT_FIRST_FIGHTER, 1000, 40);
    dynamic_apply_damage(d, 5000, nullptr, "test", 0, 0);
    EXPECT_EQ(d->shields, 0);
    EXPECT_EQ(d->hull, 1000);
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ(condition(PAPI_GROUP_FIGHTER, 0, s), 100);
    EXPECT_EQ(d->presence, PRESENCE_IN_WORLD);
    // An NPC is not covered.
    dynamic* n = npc(DEF_STATION, OBJKIND_STATION, 1000);
    dynamic_apply_damage(n, 100, nullptr, "test", 0, 0);
    EXPECT_LT(n->hull, 1000);
}

TEST_F(Damage, FighterDestroyedWhenItsHullSystemIsGone)
{
    dynamic* d = player_slot(SLOT_FIRST_FIGHTER + 3, 100, 0);
    dynamic_apply_damage(d, 400, nullptr, "test", 0, 0);   // hull share 100: hull 0
    EXPECT_EQ(d->hull, 0);
    EXPECT_EQ(condition(PAPI_GROUP_FIGHTER, 3, 15), 0);
    EXPECT_EQ(d->presence, PRESENCE_EXPLODING);
}

TEST_F(Damage, PlayerFightersLostInCombat)
{
    // A fighter whose crew had bailed out launches nothing and its pod is
    // reported lost; a fighter shot down in flight without pods is destroyed.
    papi->fighters[4].state = papi->fighters[5].state = CRAFT_DEPLOYED;
    dynamic* bailed = player_slot(SLOT_FIRST_FIGHTER + 4, 100, 0);
    craft_slots[SLOT_FIRST_FIGHTER + 4].launch_state = LAUNCH_POD_OUT;
    bailed->pod_count = 2;
    const int objects = space.object_count;
    dynamic_kill(bailed, nullptr, 1, "Excessive Damage");
    EXPECT_EQ(bailed->presence, PRESENCE_EXPLODING);
    EXPECT_EQ(space.object_count, objects);
    EXPECT_EQ(papi->fighters[4].state, CRAFT_DESTROYED) << "the pod lost";
    EXPECT_EQ(craft_slots[SLOT_FIRST_FIGHTER + 4].launch_state, LAUNCH_ABOARD);

    dynamic* flying = player_slot(SLOT_FIRST_FIGHTER + 5, 100, 0);
    craft_slots[SLOT_FIRST_FIGHTER + 5].launch_state = LAUNCH_IN_WORLD;
    flying->velocity = {50, 0, 0};
    dynamic_kill(flying, nullptr, 0, "Excessive Damage");
    EXPECT_EQ(craft_slots[SLOT_FIRST_FIGHTER + 5].launch_state, LAUNCH_ABOARD);
    EXPECT_EQ(flying->velocity.x, 0.0);
    EXPECT_NE(papi->fighters[5].state, CRAFT_DESTROYED_EJECTED) << "nobody ejected";
}

TEST_F(Damage, CrewPersonsWeakenThroughTheirCrewRecord)
{
    PlayerAssets* saved = papi;
    PlayerAssets assets;
    TestCrew member;
    assets.crew[7] = &member;
    papi = &assets;
    // A crew member on foot among the world's persons.
    dynamic* p = add(space, DEF_PERSON);
    p->crew_index = 7;
    p->hull = p->hull_max = 0;
    p->integrity[2] = 100;
    p->condition = p->lowest_condition = 100;
    crt_srand(3);
    dynamic_apply_damage(p, 30, nullptr, "test", 1, 0);   // no hull: all of it to the health
    EXPECT_EQ(member.GetHealth(), 70);
    EXPECT_EQ(p->condition, 70);
    EXPECT_EQ(p->lowest_condition, 70);
    // The player's own person: 90 % to the hull, the rest off the health.
    dynamic* me = player_slot(SLOT_ON_FOOT, 1000, 0);
    me->def = &defs[DEF_PERSON];
    me->crew_index = 7;
    dynamic_apply_damage(me, 100, nullptr, "test", 0, 0);
    EXPECT_EQ(me->hull, 910);
    EXPECT_EQ(member.GetHealth(), 60);
    EXPECT_EQ(me->condition, 60);
    dynamic_apply_damage(me, 1000, nullptr, "test", 0, 0);   // rest 100 is above the health: dead
    EXPECT_EQ(me->presence, PRESENCE_EXPLODING);
    assets.crew[7] = nullptr;
    papi = saved;
}

TEST_F(Damage, VoiceCuesOfTheControlledCraft)
{
    dynamic* d = player_slot(SLOT_FIRST_FIGHTER, 1000, 50);
    d->hull = 260;
    player_object = d;
    dynamic_apply_damage(d, 150, nullptr, "test", 0, 0);   // shields gone, r 100, hull 235
    EXPECT_TRUE(heard("voice:VXV20.WAV"));
    EXPECT_TRUE(heard("voice:VXV18.WAV"));
    EXPECT_TRUE(heard("voice:VXV4.WAV"));
    EXPECT_EQ(craft_slots[SLOT_FIRST_FIGHTER].shield_charge, 0);
    // Another craft than the controlled one has no voice reports.
    sounds.clear();
    dynamic* other = player_slot(SLOT_FIRST_FIGHTER + 1, 1000, 50);
    dynamic_apply_damage(other, 150, nullptr, "test", 0, 0);
    EXPECT_TRUE(sounds.empty());
    // The shield gauge reads 50,000 at full shields.
    dynamic* full = player_slot(SLOT_FIRST_FIGHTER + 2, 1000, 400);
    player_object = full;
    dynamic_apply_damage(full, 200, nullptr, "test", 0, 0);
    EXPECT_EQ(craft_slots[SLOT_FIRST_FIGHTER + 2].shield_charge, 25000);
}

TEST_F(Damage, DronesLoseConditionThroughTheAssetManagerOnly)
{
    dynamic* drone = npc(DEF_STATION, OBJKIND_FIGHTER, 1000, 100);
    craft_slots[SLOT_COMMAND_CRAFT].deployed[4] = drone;
    used_slots.push_back(SLOT_COMMAND_CRAFT);
    dynamic_apply_damage(drone, 50, nullptr, "test", 0, 0);
    EXPECT_EQ(drone->shields, 100);
    EXPECT_EQ(papi_unit_condition(4), 50);
    dynamic_apply_damage(drone, 40, nullptr, "test", 0, 0);   // 10: lost
    EXPECT_EQ(drone->presence, PRESENCE_EXPLODING);
    EXPECT_EQ(craft_slots[SLOT_COMMAND_CRAFT].deployed[4], nullptr);
}

}  // namespace
