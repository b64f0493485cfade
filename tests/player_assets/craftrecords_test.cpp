// The carried craft and unit records: images at their offsets, states and
// texts, readiness with the combat officer's reports, and unit collecting.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/math/bytes.h"
#include "host/win/crand.h"
#include "player_assets/craftrecords.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "tests/player_assets/crew_fixture.h"

namespace {

// Works for any record type with a Save method, and lets the tests compare whole records as bytes
// without listing their fields.
std::vector<uint8_t> image_of(const auto& record)
{
    ByteWriter out;
    record.Save(out);
    return out.bytes();
}

// Reads a signed word at any offset, odd ones included. The range is not checked here, so callers
// assert the size of the image first.
int16_t word_at(const std::vector<uint8_t>& b, size_t at) { return bytes_get<int16_t>(b.data() + at); }

// The object the readiness reports go to, with an optional combat officer.
class CraftRecords : public ::testing::Test {
protected:
    PlayerAssets* saved = nullptr;
    std::unique_ptr<PlayerAssets> assets = std::make_unique<PlayerAssets>();

    void SetUp() override
    {
        // The tests replace the global papi, since readiness reports go through it; the old
        // pointer is kept for TearDown to put back.
        saved = papi;
        papi = assets.get();
    }
    void TearDown() override { papi = saved; }
    // Puts an officer in crew slot 5, the seat the readiness reports look at. The pointer is
    // returned so that a test can change his assignment later.
    TestCrew* seat_combat_officer(int assignment)
    {
        auto* officer = new TestCrew("combat");
        officer->Assign(assignment);
        assets->crew[5] = officer;
        return officer;
    }
    int message_count() const { return assets->messages.Count(); }
};

// Fills the first or last element of the arrays, because a wrong element count moves the fields
// that follow and shows up at their offsets.
TEST_F(CraftRecords, ImagesHoldEveryFieldAtItsOffset)
{
    FighterRecord f;
    f.Init(3);
    f.spare0 = 0x01020304;
    f.systems[15].integrity = 42;
    f.loadout[9] = 277;
    f.state = CRAFT_READYING;
    f.charge = 55;
    f.readying_work = 12;
    f.mode[1] = uint8_t(CRAFT_MANUAL);
    f.loadout_type = 4;
    f.spare868 = -2;
    auto b = image_of(f);
    ASSERT_EQ(b.size(), FIGHTER_IMAGE_SIZE);
    EXPECT_EQ(bytes_get<uint32_t>(b.data()), 0x01020304u);
    EXPECT_EQ(word_at(b, 4), 3);
    // Systems start at byte 6 and take 52 bytes each, with the number at +16 and the type at +18.
    // Fighter 3 starts at system number 65 + 16 x 3 = 113.
    EXPECT_EQ(word_at(b, 6 + 16), 65 + 16 * 3);           // first system's number
    EXPECT_EQ(word_at(b, 6 + 15 * 52 + 18), 65 + 15);     // last system's type
    EXPECT_EQ(int8_t(b[6 + 15 * 52 + 6]), 42);
    // 6 + 16 x 52 = 838 is where the loadout starts; ten words later, at 858, comes the state.
    EXPECT_EQ(word_at(b, 838 + 18), 277);
    EXPECT_EQ(word_at(b, 858), CRAFT_READYING);
    EXPECT_EQ(word_at(b, 860), 55);
    EXPECT_EQ(word_at(b, 862), 12);
    EXPECT_EQ(b[864], CRAFT_AUTO);
    EXPECT_EQ(b[865], CRAFT_MANUAL);
    EXPECT_EQ(word_at(b, 866), 4);
    EXPECT_EQ(word_at(b, 868), -2);

    ShuttleRecord s;
    s.Init(2);
    s.mission = 7;
    s.cargo[461] = -5;
    s.charge = 33;
    s.unit = 4;
    s.spare1559 = 9;
    b = image_of(s);
    ASSERT_EQ(b.size(), SHUTTLE_IMAGE_SIZE);
    EXPECT_EQ(word_at(b, 0), 2);
    // A shuttle's systems start at byte 2, as its image has no leading 4-byte field. Its numbers
    // begin at 321 + 12 x 2 = 345.
    EXPECT_EQ(word_at(b, 2 + 16), 321 + 24);
    EXPECT_EQ(word_at(b, 2 + 11 * 52 + 18), 81 + 11);
    EXPECT_EQ(word_at(b, 626), CRAFT_READY);
    EXPECT_EQ(b[628], 100);
    EXPECT_EQ(word_at(b, 629), 7);
    // 462 cargo words from 631 end at 631 + 924 = 1555, where the charge follows. These offsets
    // are odd because the single percent byte at 628 is not padded.
    EXPECT_EQ(word_at(b, 631 + 461 * 2), -5);
    EXPECT_EQ(word_at(b, 1555), 33);
    EXPECT_EQ(b[1557], 4);
    EXPECT_EQ(b[1558], 99);
    EXPECT_EQ(word_at(b, 1559), 9);

    OtherCraftRecord o;
    o.Init(1);
    o.mission = 3;
    o.cargo[0] = 8;
    o.charge = 77;
    o.place_id = 1234;
    b = image_of(o);
    ASSERT_EQ(b.size(), OTHER_CRAFT_IMAGE_SIZE);
    EXPECT_EQ(word_at(b, 0), 1);
    EXPECT_EQ(word_at(b, 2 + 16), 513 + 14);
    EXPECT_EQ(word_at(b, 2 + 13 * 52 + 18), 93 + 13);
    EXPECT_EQ(word_at(b, 730), CRAFT_READY);
    EXPECT_EQ(b[732], 100);
    EXPECT_EQ(word_at(b, 733), 3);
    EXPECT_EQ(word_at(b, 735), 8);
    EXPECT_EQ(word_at(b, 1659), 77);
    // The loadout has ten words from 1661, so +18 is the last one; 283 is the value Init put
    // there, not one set by the test.
    EXPECT_EQ(word_at(b, 1661 + 18), 283);
    EXPECT_EQ(word_at(b, 1681), 1234);

    UnitRecord u;
    u.Init();
    u.state = CRAFT_DEPLOYED;
    u.condition = 61;
    u.kind[9] = 50;
    u.count[9] = 300;
    u.place_id = 17;
    b = image_of(u);
    ASSERT_EQ(b.size(), UNIT_IMAGE_SIZE);
    EXPECT_EQ(word_at(b, 0), CRAFT_DEPLOYED);
    EXPECT_EQ(b[2], 61);
    // A hold's kind and count are not stored side by side: ten kinds run from 3 and ten counts
    // from 23. Init leaves 9999 as the kind of an empty hold.
    EXPECT_EQ(word_at(b, 3), 9999);
    EXPECT_EQ(word_at(b, 3 + 18), 50);
    EXPECT_EQ(word_at(b, 23 + 18), 300);
    EXPECT_EQ(word_at(b, 43), 17);
}

// Each record read back from its image writes the same bytes; an image one
// byte short is refused and leaves the record as it was.
TEST_F(CraftRecords, ImagesRoundTripAndShortOnesAreRefused)
{
    // Both records are taken by value, so the lambda can overwrite its blank without touching the
    // caller's.
    auto check = [](auto original, auto blank) {
        const auto bytes = image_of(original);
        ByteReader in(bytes.data(), bytes.size());
        ASSERT_TRUE(blank.Load(in));
        // Load must consume exactly what Save wrote; a leftover byte would shift whatever is read
        // next from the same stream.
        EXPECT_TRUE(in.at_end());
        EXPECT_EQ(image_of(blank), bytes);
        auto kept = blank;
        const auto before = image_of(kept);
        ByteReader short_in(bytes.data(), bytes.size() - 1);
        EXPECT_FALSE(kept.Load(short_in));
        EXPECT_EQ(image_of(kept), before);
    };
    FighterRecord f, f0;
    f.Init(15);
    f.systems[7].integrity = 3;
    f.loadout_type = 2;
    f0.Init(0);
    check(f, f0);
    ShuttleRecord s, s0;
    s.Init(5);
    s.cargo[100] = 40;
    s0.Init(0);
    check(s, s0);
    OtherCraftRecord o, o0;
    o.Init(9);
    o.place_id = 4;
    o0.Init(0);
    check(o, o0);
    UnitRecord u, u0;
    u.Init();
    u.kind[0] = 60;
    u.count[0] = 12;
    u0.Init();
    // The target starts with a different condition, so the comparison only holds if Load really
    // overwrites it.
    u0.condition = 5;
    check(u, u0);
}

// The saved world carries a craft's record through its own codec: written
// as the record's image, read back into a record of the kind; zeros without
// a record; nothing for a kind outside 1-3.
TEST_F(CraftRecords, SavedWorldImagesByKind)
{
    auto check = [](int kind, const auto& record) {
        SCOPED_TRACE(kind);
        const auto bytes = image_of(record);
        ASSERT_EQ(size_t(craft_record_image_size(kind)), bytes.size());
        // Filled with 0xEE, so a byte the codec fails to write stands out instead of passing as
        // zero.
        std::vector<uint8_t> out(bytes.size(), 0xEE);
        craft_record_write_image(kind, &record, out.data());
        EXPECT_EQ(out, bytes);
        ASSERT_EQ(craft_record_object_size(kind), sizeof record);
        // The codec is handed raw memory with no record in it, so reading must set up the whole
        // object and can't rely on earlier contents.
        void* back = std::malloc(craft_record_object_size(kind));
        ASSERT_TRUE(craft_record_read_image(kind, out.data(), out.size(), back));
        EXPECT_EQ(image_of(*static_cast<decltype(&record)>(back)), bytes);
        EXPECT_FALSE(craft_record_read_image(kind, out.data(), out.size() - 1, back)) << "one byte short";
        std::free(back);
        // Without a record the image keeps its full size and turns to zeros, overwriting the real
        // image still in the buffer.
        craft_record_write_image(kind, nullptr, out.data());
        EXPECT_EQ(out, std::vector<uint8_t>(bytes.size(), 0));
    };
    ShuttleRecord s;
    s.Init(3);
    s.cargo[26] = 12;
    s.other_craft = 0;
    // Kinds here are 1 shuttle, 2 fighter, 3 other craft. The hull and fuel calls tested further
    // down number their groups 1 fighter, 2 shuttle, so the two must not be mixed.
    check(1, s);
    FighterRecord f;
    f.Init(1);
    f.charge = 73;
    f.systems[FIGHTER_HULL].integrity = 40;
    check(2, f);
    OtherCraftRecord o;
    o.Init(2);
    o.place_id = 31;
    check(3, o);
    // An unknown kind has size 0 both as image and as object, and reading it fails without needing
    // a real target.
    EXPECT_EQ(craft_record_image_size(7), 0);
    EXPECT_EQ(craft_record_object_size(7), 0u);
    uint8_t none[4] = {};
    EXPECT_FALSE(craft_record_read_image(7, none, sizeof none, none));
}

// A craft's hull is its hull armour system (fighter 15, shuttle 11, other
// craft 13); its fuel the reactor charge.
TEST_F(CraftRecords, HullIsTheHullArmourAndFuelTheCharge)
{
    assets->fighters[2].systems[FIGHTER_HULL].integrity = 41;
    // The neighbouring system gets another value, so an index that is one too low returns 7
    // instead of 41.
    assets->fighters[2].systems[FIGHTER_HULL - 1].integrity = 7;
    assets->fighters[2].charge = 55;
    assets->shuttles[1].systems[SHUTTLE_HULL].integrity = 42;
    assets->shuttles[1].charge = 66;
    assets->other_craft[3].systems[OTHER_CRAFT_HULL].integrity = 43;
    assets->other_craft[3].charge = 77;
    // The rows cover the three groups, an untouched fighter at 100, and groups or indexes out of
    // range. Those give 0, the same answer as a craft whose hull or charge is really 0, so callers
    // can't tell them apart.
    struct Case {
        int group, index, hull, fuel;
    } cases[] = {
        {1, 2, 41, 55}, {2, 1, 42, 66}, {3, 3, 43, 77}, {1, 0, 100, 100},
        {0, 0, 0, 0},   {4, 0, 0, 0},   {1, 16, 0, 0},  {3, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.group << "/" << c.index);
        EXPECT_EQ(papi_craft_hull_integrity(assets.get(), c.group, c.index), c.hull);
        EXPECT_EQ(papi_craft_fuel(assets.get(), c.group, c.index), c.fuel);
    }
    EXPECT_EQ(papi_craft_hull_integrity(nullptr, 1, 0), 0);
    EXPECT_EQ(papi_craft_fuel(nullptr, 1, 0), 0);
}

TEST_F(CraftRecords, InitValuesOfEachRecord)
{
    FighterRecord f;
    f.Init(2);
    EXPECT_EQ(f.number, 2);
    EXPECT_EQ(f.state, CRAFT_READY);
    EXPECT_EQ(f.loadout_type, CRAFT_LOADOUT_NONE);
    for (int16_t item : f.loadout) EXPECT_EQ(item, 9999);
    for (int j = 0; j < FIGHTER_SYSTEMS; ++j) {
        // Numbers differ from craft to craft, 65 + 16 x 2 = 97 for the first system here, while
        // the types start at 65 for fighter 2 as they would for any other.
        EXPECT_EQ(f.systems[j].SystemNumber(), 65 + 32 + j);
        EXPECT_EQ(f.systems[j].SystemType(), 65 + j);
        EXPECT_EQ(f.systems[j].integrity, 100);
    }
    EXPECT_EQ(f.charge, 100);
    EXPECT_EQ(f.mode[0], CRAFT_AUTO);
    EXPECT_EQ(f.mode[1], CRAFT_AUTO);
    EXPECT_EQ(f.spare868, 0);

    ShuttleRecord s;
    s.Init(15);
    EXPECT_EQ(s.number, 15);
    EXPECT_EQ(s.state, CRAFT_READY);
    EXPECT_EQ(s.percent, 100);
    EXPECT_EQ(s.mission, 0);
    EXPECT_EQ(s.charge, 100);
    EXPECT_EQ(s.unit, 99);
    EXPECT_EQ(s.other_craft, 99);
    // 321 + 12 x 15 + 11 = 512, the last shuttle number, right before the other craft begin at
    // 513.
    EXPECT_EQ(s.systems[11].SystemNumber(), 321 + 180 + 11);
    EXPECT_EQ(s.systems[0].SystemType(), 81);

    OtherCraftRecord o;
    o.Init(15);
    EXPECT_EQ(o.state, CRAFT_READY);
    EXPECT_EQ(o.percent, 100);
    EXPECT_EQ(o.charge, 100);
    for (int16_t item : o.loadout) EXPECT_EQ(item, 283);
    EXPECT_EQ(o.systems[13].SystemNumber(), 513 + 210 + 13);   // 736, the last system number
    EXPECT_EQ(o.systems[13].SystemType(), 93 + 13);

    UnitRecord u;
    u.Init();
    EXPECT_EQ(u.state, CRAFT_READY);
    EXPECT_EQ(u.condition, 100);
    for (int i = 0; i < UNIT_HOLDS; ++i) {
        EXPECT_EQ(u.kind[i], 9999);
        EXPECT_EQ(u.count[i], 0);
    }
    EXPECT_EQ(u.place_id, 0);
}

TEST_F(CraftRecords, StatesTextsAndTests)
{
    EXPECT_STREQ(craft_state_text(0), "NOT SCHEDULED");
    EXPECT_STREQ(craft_state_text(8), "ENGINEERING");
    EXPECT_STREQ(craft_state_text(13), "DESTROYED");
    EXPECT_STREQ(craft_state_text(16), "STOLEN");
    // The names cover 0 to 16; 17 and -1 are the nearest values outside and must not index the
    // table.
    EXPECT_STREQ(craft_state_text(17), "UNKNOWN");
    EXPECT_STREQ(craft_state_text(-1), "UNKNOWN");
    FighterRecord f;
    ShuttleRecord s;
    UnitRecord u;
    for (int state = 0; state <= 16; ++state) {
        f.state = s.state = u.state = int16_t(state);
        // The two lists differ in one state: 13 takes a fighter out but not a shuttle or unit, and
        // 9 does the reverse. The operational tests below split the same way, so the checks can't
        // be merged into one.
        const bool fighter_away = state == 3 || state == 10 || state == 13 || state == 14 || state == 15 || state == 16;
        const bool other_away = state == 3 || state == 9 || state == 10 || state == 14 || state == 15 || state == 16;
        EXPECT_EQ(f.IsAvailable(), !fighter_away) << state;
        EXPECT_EQ(f.IsOperational(), state != 3 && state != 13) << state;
        EXPECT_EQ(s.IsAvailable(), !other_away) << state;
        EXPECT_EQ(u.IsAvailable(), !other_away) << state;
        EXPECT_EQ(s.IsOperational(), state != 3 && state != 9) << state;
        EXPECT_STREQ(u.StateName(), craft_state_text(state));
    }
    // 0 to 9 are named missions and 10 and -1 lie just outside. 0x7FFF is the largest 16-bit
    // value, so the cast below keeps it, and it has a text of its own.
    const struct {
        int type;
        const char* name;
    } missions[] = {{0, "STRIKE"}, {3, "S.A.D"}, {6, "C.A.P"}, {9, "ESCORT 2"}, {0x7FFF, "UNASSIGNED"}, {10, "UNKNOWN"}, {-1, "UNKNOWN"}};
    for (const auto& m : missions) {
        f.loadout_type = int16_t(m.type);
        EXPECT_STREQ(f.MissionName(), m.name) << m.type;
    }
}

TEST_F(CraftRecords, ReadinessFollowsRepairVitalSystemsChargeAndWork)
{
    // Without an officer on station the state would still change but leave no event, and the event
    // checks would fail.
    seat_combat_officer(CREW_ON_STATION);
    FighterRecord f;
    f.Init(0);
    f.state = CRAFT_NOT_SCHEDULED;
    // Under repair wins over a destroyed vital system.
    f.systems[3].status = COMPARTMENT_UNDER_REPAIR;
    // Condition 10 is under the limit of 15, so the system counts as destroyed although its status
    // field was not touched.
    f.systems[9].integrity = 10;
    f.UpdateReadiness(5);
    EXPECT_EQ(f.state, CRAFT_ENGINEERING);
    EXPECT_TRUE(papi_find_event(papi, 276, 0, 0));
    f.systems[3].status = COMPARTMENT_OPERATIONAL;
    // With the repair over, the destroyed system 9 that it had covered now decides, and the craft
    // goes offline.
    f.UpdateReadiness(5);
    EXPECT_EQ(f.state, CRAFT_OFFLINE);
    EXPECT_TRUE(papi_find_event(papi, 277, 0, 0));
    // A non-vital system destroyed does not matter; charge 9 does.
    f.systems[9].integrity = 100;
    // System 8 is at 0 from here to the end, so the later READYING and READY results also show
    // that it doesn't hold the craft back.
    f.systems[8].integrity = 0;
    f.charge = 9;
    // Set back to READY so that the coming OFFLINE is a real change and not the state left from
    // before.
    f.state = CRAFT_READY;
    f.UpdateReadiness(0);
    EXPECT_EQ(f.state, CRAFT_OFFLINE);
    // 10 is the lowest charge that lets the craft be prepared. With the checks passed, the work
    // argument decides: 30 gives READYING and is stored, 0 gives READY.
    f.charge = 10;
    f.UpdateReadiness(30);
    EXPECT_EQ(f.state, CRAFT_READYING);
    EXPECT_EQ(f.readying_work, 30);
    EXPECT_TRUE(papi_find_event(papi, 274, 0, 0));
    f.UpdateReadiness(0);
    EXPECT_EQ(f.state, CRAFT_READY);
    EXPECT_TRUE(papi_find_event(papi, 275, 0, 0));
}

// A report needs three things at once: a change of state, an officer on station, and no standing
// event of the same kind. Each step below takes one of them away or restores it.
TEST_F(CraftRecords, ReportsStandOnceAndNeedTheOfficerOnStation)
{
    FighterRecord f;
    f.Init(0);
    f.state = CRAFT_NOT_SCHEDULED;
    f.UpdateReadiness(0);   // no combat officer: the state changes silently
    EXPECT_EQ(f.state, CRAFT_READY);
    EXPECT_EQ(message_count(), 0);
    TestCrew* officer = seat_combat_officer(CREW_NO_ASSIGNMENT);
    f.UpdateReadiness(4);
    EXPECT_EQ(message_count(), 0);   // off station
    officer->Assign(CREW_ON_STATION);
    // The previous call already made the craft READYING, so it is put back by hand; otherwise
    // there would be no change to report.
    f.state = CRAFT_READY;
    f.UpdateReadiness(4);
    EXPECT_EQ(message_count(), 1);
    f.UpdateReadiness(4);   // no change: no report
    f.state = CRAFT_READY;
    f.UpdateReadiness(4);   // a change again, but its event still stands
    EXPECT_EQ(message_count(), 1);
    // Removing the standing event is what lets the same change be reported a second time.
    papi_remove_event(papi, 274, 0, 0);
    f.state = CRAFT_READY;
    f.UpdateReadiness(4);
    EXPECT_EQ(message_count(), 2);
}

TEST_F(CraftRecords, FillTextCountsTheNonEmptyHolds)
{
    UnitRecord u;
    u.Init();
    EXPECT_EQ(u.FillText(), "0% FULL");
    u.kind[0] = 50;
    u.count[0] = 250;
    u.kind[4] = 60;
    u.count[4] = 250;
    u.count[7] = 400;   // an empty hold's count is not counted
    // The text is the share of 1000 items: 250 + 250 gives 50%. The 400 in hold 7 would make it
    // 90%, but that hold's kind is still 9999.
    EXPECT_EQ(u.FillText(), "50% FULL");
    u.count[0] = 749;
    // 749 + 250 = 999 is 99.9%, cut down and not rounded, so FULL appears only at a real 1000.
    EXPECT_EQ(u.FillText(), "99% FULL");
    u.count[0] = 750;
    EXPECT_EQ(u.FillText(), "FULL");
}

// The roll is carried through the running sum of the weights and the index found is added to 41.
// The rolls test both ends and the border just past 85.
TEST(UnitFinds, WeightWalkFromZeroToTheTotal)
{
    float total = 0.0f;
    for (float w : unit_find_weights) total += w;
    EXPECT_EQ(unit_find_kind(0.0f), 41);
    EXPECT_EQ(unit_find_kind(0.5f), 42);
    EXPECT_EQ(unit_find_kind(85.0f), 42);
    EXPECT_EQ(unit_find_kind(85.5f), 43);
    EXPECT_EQ(unit_find_kind(total - 1.0f), 41 + 52);
    EXPECT_EQ(unit_find_kind(total - 0.5f), 41 + 53);
    // A roll equal to the whole total must still land on the last kind, not run past the end of
    // the table.
    EXPECT_EQ(unit_find_kind(total), 41 + 53);
}

TEST(UnitFinds, CollectingUnitFillsToAThousandAndMends)
{
    UnitRecord u;
    u.Init();
    u.state = CRAFT_DEPLOYED;
    // Init leaves place_id at 0, and that alone stops a deployed unit from collecting.
    u.Tick();   // collect flag 0: nothing gathered
    EXPECT_EQ(u.HeldCount(), 0);
    u.place_id = 12;
    u.kind[2] = 50;
    u.count[2] = 998;
    for (int seed = 1; seed < 40; ++seed) {
        crt_srand(unsigned(seed));
        // Each seed works on a copy, so every trial starts from 998 with room for just two more.
        // Whatever is found must be cut to fit, giving 999 or 1000.
        UnitRecord v = u;
        v.Tick();
        EXPECT_LE(v.HeldCount(), 1000);
        EXPECT_GT(v.HeldCount(), 998);
    }
    for (int i = 0; i < 200; ++i) u.Tick();
    EXPECT_EQ(u.HeldCount(), 1000);
    EXPECT_EQ(u.FillText(), "FULL");
    // A unit aboard does not collect; a worn one mends by one at a time.
    UnitRecord w;
    // Init leaves the state at READY, so the place set below is not enough: collecting needs the
    // deployed state as well.
    w.Init();
    w.place_id = 3;
    w.condition = 50;
    // Mending one at a time takes 50 steps from 50 to 100; the ticks left over check that it stops
    // there.
    for (int i = 0; i < 300; ++i) w.Tick();
    EXPECT_EQ(w.HeldCount(), 0);
    EXPECT_EQ(w.condition, 100);
}

TEST(UnitFinds, FullHoldsOfUnfindableKindsFindNothing)
{
    UnitRecord u;
    u.Init();
    u.state = CRAFT_DEPLOYED;
    u.place_id = 1;
    for (int i = 0; i < UNIT_HOLDS; ++i) {
        // Kinds 200 to 209 lie outside the findable 41 to 94. With every hold taken there is
        // neither a matching hold nor a free one, so the tick has to end with the count still at
        // 10.
        u.kind[i] = int16_t(200 + i);
        u.count[i] = 1;
    }
    u.Tick();
    EXPECT_EQ(u.HeldCount(), 10);
}

TEST(UnitFinds, SeededTicksRepeat)
{
    auto run = [] {
        crt_srand(77);
        UnitRecord u;
        u.Init();
        u.state = CRAFT_DEPLOYED;
        u.place_id = 5;
        // Starting worn brings the mending into the run, so the comparison covers condition as
        // well as finds.
        u.condition = 20;
        for (int minute = 0; minute < 500; ++minute) u.Tick();
        return image_of(u);
    };
    const auto first = run();
    // Compares whole images after 500 ticks, so one extra or missing random draw in a tick is
    // likely to show in kinds, counts or condition.
    EXPECT_EQ(run(), first);
}

}  // namespace
