// The visitor lists on the demo ship: adding and refusing guests,
// prisoners and intruders, replacing a visitor by its id, removing, the
// saved section and its damaged forms, and the hand-over when the command
// ship docks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/bytes.h"
#include "player_assets/assetclass.h"
#include "player_assets/crew_occupants.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "tests/vxflight/hud/hud_fixture.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/people/visitor.h"

namespace {

// Checks the visitor lists against the crew slots they point to. A visitor is held twice, as a
// node with an id and a slot in a global linked list for its kind, and as an active crew member in
// that slot of papi, so the tests read the nodes and the slots separately. Adding fills both and
// removing empties both, while clearing, saving and loading are checked on the nodes. New nodes go
// to the head of a list, which is why index 0 is the visitor added last.
class Visitors : public hudtest::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        // A ship with room for four named guests (the demo ship has none).
        papi_asset_class(papi)->crew[CREW_GUEST].count = 4;
        // Comes after the guest count is raised, so that the new game is set up with the four
        // places.
        papi_new_game(papi, 33);
        visitor_clear_all();
    }
    void TearDown() override
    {
        // Frees the nodes while the ship they refer to is still there. The occupants themselves
        // stay in their slots.
        visitor_clear_all();
        HudFixture::TearDown();
    }
    struct Node {
        int id, slot;
        bool operator==(const Node&) const = default;
    };
    // Copies the list from its head, so a result can still be compared after the nodes have been
    // freed. An empty list gives an empty vector.
    static std::vector<Node> nodes(int kind)
    {
        std::vector<Node> out;
        for (const VisitorNode* n = visitor_list(kind); n; n = n->next) out.push_back({n->id, n->crew_slot});
        return out;
    }
    // A slot without a crew member counts as not active.
    static bool active(int slot)
    {
        const CrewMember* m = papi_crew_slot(papi, slot);
        return m && m->IsActive();
    }
};

TEST_F(Visitors, AGuestNameAboardIsRefusedInAnyCase)
{
    ASSERT_EQ(visitor_add(VISITOR_GUESTS, 1, CREW_AT_GUEST_QTRS, "Envoy Marrick"), 1);
    ASSERT_EQ(nodes(VISITOR_GUESTS).size(), 1u);
    const int slot = nodes(VISITOR_GUESTS)[0].slot;
    EXPECT_GE(slot, PAPI_FIRST_GUEST);
    EXPECT_LT(slot, PAPI_FIRST_PRISONER);
    EXPECT_TRUE(active(slot));
    EXPECT_STREQ(papi_crew_slot(papi, slot)->Name(), "Envoy Marrick");

    // The id is a new one, so only the name can be the reason for the refusal.
    EXPECT_EQ(visitor_add(VISITOR_GUESTS, 2, CREW_AT_GUEST_QTRS, "ENVOY marrick"), 0);
    EXPECT_EQ(nodes(VISITOR_GUESTS).size(), 1u);
    // The same id under another name replaces the guest.
    EXPECT_EQ(visitor_add(VISITOR_GUESTS, 1, CREW_AT_GUEST_QTRS, "Envoy Tarsel"), 1);
    ASSERT_EQ(nodes(VISITOR_GUESTS).size(), 1u);
    EXPECT_STREQ(papi_crew_slot(papi, nodes(VISITOR_GUESTS)[0].slot)->Name(), "Envoy Tarsel");
    // Without a name nothing is compared.
    EXPECT_EQ(visitor_add(VISITOR_GUESTS, 3, CREW_AT_GUEST_QTRS, nullptr), 1);
    // Null and the empty string both count as no name. Otherwise this guest would clash with the
    // nameless one just added.
    EXPECT_EQ(visitor_add(VISITOR_GUESTS, 4, CREW_AT_GUEST_QTRS, ""), 1);
}

TEST_F(Visitors, TheSameIdReplacesThePrisonerWhoseSlotIsVacatedFirst)
{
    ASSERT_EQ(visitor_add(VISITOR_PRISONERS, 5, CREW_AT_DETENTION_HOLD, nullptr), 1);
    const int first = nodes(VISITOR_PRISONERS)[0].slot;
    ASSERT_EQ(visitor_add(VISITOR_PRISONERS, 6, CREW_AT_DETENTION_HOLD, nullptr), 1);
    // The newest is at the head, so index 0 is now prisoner 6 and no longer prisoner 5.
    const int other = nodes(VISITOR_PRISONERS)[0].slot;
    // The list reads 6, 5 before this call. The old 5 is taken out and the new one put at the
    // head, which gives 5, 6. Were the slot vacated only after the new prisoner had come, he would
    // be in a third slot instead of the first.
    ASSERT_EQ(visitor_add(VISITOR_PRISONERS, 5, CREW_AT_DETENTION_HOLD, nullptr), 1);
    // The old slot was free again when the new prisoner came: it took it.
    EXPECT_EQ(nodes(VISITOR_PRISONERS), (std::vector<Node>{{5, first}, {6, other}}));
    EXPECT_TRUE(active(first));
}

TEST_F(Visitors, RefusalsChangeNothing)
{
    struct Case {
        const char* name;
        int kind;
    };
    for (const Case& c : {Case{"kind -1", -1}, Case{"kind 3", 3}, Case{"kind 99", 99}}) {
        EXPECT_EQ(visitor_add(c.kind, 1, CREW_AT_BRIDGE, nullptr), 0) << c.name;
        EXPECT_EQ(visitor_remove(c.kind, 1, -1), 0) << c.name;
    }
    // Every intruder slot taken: the next is refused, the list stays.
    int added = 0;
    // Ids 100 to 139, one for each of the forty intruder slots. The sum of the return values shows
    // that each was accepted.
    for (int id = 100; id < 100 + PAPI_OCCUPANTS; ++id) added += visitor_add(VISITOR_INTRUDERS, int16_t(id), 3, nullptr);
    ASSERT_EQ(added, PAPI_OCCUPANTS);
    EXPECT_EQ(visitor_add(VISITOR_INTRUDERS, 500, CREW_AT_BRIDGE, nullptr), 0);
    EXPECT_EQ(nodes(VISITOR_INTRUDERS).size(), size_t(PAPI_OCCUPANTS));
    // No such location: no slot.
    EXPECT_EQ(visitor_add(VISITOR_PRISONERS, 1, 500, nullptr), 0);
    EXPECT_TRUE(nodes(VISITOR_PRISONERS).empty());
}

TEST_F(Visitors, RemovingByIdOrSlotVacatesTheSlot)
{
    ASSERT_EQ(visitor_add(VISITOR_GUESTS, 7, CREW_AT_GUEST_QTRS, "Envoy Marrick"), 1);
    ASSERT_EQ(visitor_add(VISITOR_INTRUDERS, 8, CREW_AT_BRIDGE, nullptr), 1);
    const int guest = nodes(VISITOR_GUESTS)[0].slot, intruder = nodes(VISITOR_INTRUDERS)[0].slot;
    // The last two arguments are alternatives: an id with slot -1, or id -1 with a slot. An id
    // that is not in the list returns 0.
    EXPECT_EQ(visitor_remove(VISITOR_GUESTS, 99, -1), 0);
    EXPECT_EQ(visitor_remove(VISITOR_PRISONERS, 7, -1), 0) << "another kind's id";
    EXPECT_EQ(visitor_remove(VISITOR_GUESTS, 7, -1), 1);
    EXPECT_FALSE(active(guest));
    // Vacating also takes the name away; the dashes are what an empty guest slot reads.
    EXPECT_STREQ(papi_crew_slot(papi, guest)->Name(), "- - -");
    EXPECT_EQ(visitor_remove(VISITOR_INTRUDERS, -1, int16_t(intruder)), 1);
    EXPECT_FALSE(active(intruder));
    EXPECT_TRUE(nodes(VISITOR_INTRUDERS).empty());

    // Clearing frees the nodes and leaves the slots.
    ASSERT_EQ(visitor_add(VISITOR_PRISONERS, 9, CREW_AT_DETENTION_HOLD, nullptr), 1);
    const int prisoner = nodes(VISITOR_PRISONERS)[0].slot;
    // The prisoner is then still aboard but without a node, so visitor_remove has nothing left to
    // find him by.
    visitor_clear_all();
    EXPECT_TRUE(nodes(VISITOR_PRISONERS).empty());
    EXPECT_TRUE(active(prisoner));
}

// Builds a saved section by hand. Each inner list is one kind, in the order guests, prisoners,
// intruders: first the count, then pairs of id and slot. The count is written as given and not
// compared with the pairs, which lets a test claim three entries and supply one. An inner list
// must not be empty, as its first element is read unchecked.
std::vector<uint8_t> blocks(std::initializer_list<std::vector<int>> kinds)
{
    ByteWriter out;
    for (const std::vector<int>& k : kinds) {
        out.write<uint16_t>(uint16_t(k[0]));
        for (size_t i = 1; i < k.size(); ++i) out.write<int16_t>(int16_t(k[i]));
    }
    return out.bytes();
}

TEST_F(Visitors, SavedListsComeBackInTheirOrder)
{
    ASSERT_EQ(visitor_add(VISITOR_PRISONERS, 11, CREW_AT_DETENTION_HOLD, nullptr), 1);
    ASSERT_EQ(visitor_add(VISITOR_PRISONERS, 12, CREW_AT_DETENTION_HOLD, nullptr), 1);
    // A negative id has to survive the trip through the file as a signed 16-bit number.
    ASSERT_EQ(visitor_add(VISITOR_INTRUDERS, -3, CREW_AT_BRIDGE, nullptr), 1);
    const auto prisoners = nodes(VISITOR_PRISONERS), intruders = nodes(VISITOR_INTRUDERS);
    ByteWriter out;
    visitor_save(out);
    // Three counts of 2 bytes and three entries of 4 (id and slot): 2 for no guests, 2 + 8 for two
    // prisoners, 2 + 4 for one intruder, 16 in all.
    ASSERT_EQ(out.bytes().size(), size_t(2 + 2 + 2 * 4 + 2 + 4));
    // The low bytes of little-endian numbers: the guest count at 0, the prisoner count at 2, and
    // the first prisoner's id at 4.
    EXPECT_EQ(out.bytes()[0], 0);
    EXPECT_EQ(out.bytes()[2], 2);
    EXPECT_EQ(out.bytes()[4], 12) << "the newest first";

    visitor_clear_all();
    // The reader is given the writer's buffer, so out has to stay alive and unchanged until the
    // loading is done.
    ByteReader in(out.bytes().data(), out.bytes().size());
    std::string error;
    ASSERT_TRUE(visitor_load(in, &error)) << error;
    EXPECT_TRUE(in.at_end());
    // Saved from the head and compared in the same order: loading has to append, as putting each
    // entry at the head would turn the list round.
    EXPECT_EQ(nodes(VISITOR_PRISONERS), prisoners);
    EXPECT_EQ(nodes(VISITOR_INTRUDERS), intruders);
    EXPECT_TRUE(nodes(VISITOR_GUESTS).empty());
}

TEST_F(Visitors, ACountOfZeroLeavesItsListAndTwoReplaceTheNext)
{
    ASSERT_EQ(visitor_add(VISITOR_GUESTS, 1, CREW_AT_GUEST_QTRS, "Envoy Marrick"), 1);
    ASSERT_EQ(visitor_add(VISITOR_PRISONERS, 2, CREW_AT_DETENTION_HOLD, nullptr), 1);
    const auto guests = nodes(VISITOR_GUESTS);
    // No guests, two prisoners, no intruders. The zero leaves Envoy Marrick listed, while the two
    // entries take the place of prisoner 2 instead of joining him.
    const std::vector<uint8_t> bytes = blocks({{0}, {2, 20, 170, 21, 171}, {0}});
    ByteReader in(bytes.data(), bytes.size());
    ASSERT_TRUE(visitor_load(in, nullptr));
    EXPECT_EQ(nodes(VISITOR_GUESTS), guests);
    EXPECT_EQ(nodes(VISITOR_PRISONERS), (std::vector<Node>{{20, 170}, {21, 171}}));
    EXPECT_TRUE(nodes(VISITOR_INTRUDERS).empty());
}

TEST_F(Visitors, DamagedSectionsAreRefusedAndChangeNothing)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Two whole counts and one byte of the third: 5 bytes where 6 are needed.
    std::vector<uint8_t> cut_count = blocks({{0}, {0}});
    cut_count.push_back(1);
    std::vector<uint8_t> cut_entry = blocks({{1, 5, 120}, {0}, {0}});
    // The section is 10 bytes long; the 5 left hold the count, the id and half of the slot.
    cut_entry.resize(cut_entry.size() - 5);
    // Guests belong in slots 117 to 156, prisoners in 157 to 196 and intruders in 197 to 236, and
    // the slot cases lie just outside these ranges or far off. The block with 41 has no entries at
    // all and still reports too many visitors, so the count is checked before the bytes it would
    // need. In the last case two good blocks come before the bad one: the whole section has to be
    // checked before a list is replaced.
    const Case cases[] = {
        {"empty", {}, "cut short"},
        {"third count cut", cut_count, "cut short"},
        {"count beyond the bytes", blocks({{3, 1, 120}, {0}, {0}}), "cut short"},
        {"entry cut", cut_entry, "cut short"},
        {"more than forty", blocks({{41}, {0}, {0}}), "more visitors than slots"},
        {"count 65535", blocks({{0}, {65535}, {0}}), "more visitors than slots"},
        {"guest in a prisoner slot", blocks({{1, 1, 157}, {0}, {0}}), "outside its kind"},
        {"guest below 117", blocks({{1, 1, 116}, {0}, {0}}), "outside its kind"},
        {"prisoner slot 255", blocks({{0}, {1, 1, 255}, {0}}), "outside its kind"},
        {"intruder slot 237", blocks({{0}, {0}, {1, 1, 237}}), "outside its kind"},
        {"negative slot", blocks({{0}, {0}, {1, 1, -1}}), "outside its kind"},
        {"good blocks, bad last", blocks({{1, 1, 120}, {1, 2, 160}, {1, 3, 100}}), "outside its kind"},
    };
    // Gives the loop a list that a partly applied section would disturb. The cases share this
    // state, so a change made by one would also show in those after it.
    ASSERT_EQ(visitor_add(VISITOR_PRISONERS, 2, CREW_AT_DETENTION_HOLD, nullptr), 1);
    const auto prisoners = nodes(VISITOR_PRISONERS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteReader in(c.bytes.data(), c.bytes.size());
        std::string error;
        EXPECT_FALSE(visitor_load(in, &error));
        EXPECT_NE(error.find("Save file Corrupt"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(nodes(VISITOR_GUESTS).empty());
        EXPECT_EQ(nodes(VISITOR_PRISONERS), prisoners);
        EXPECT_TRUE(nodes(VISITOR_INTRUDERS).empty());
    }
}

TEST_F(Visitors, DockingHandsOverPrisonersAndRemovesIntruders)
{
    ASSERT_EQ(visitor_add(VISITOR_PRISONERS, 1, CREW_AT_BRIDGE, nullptr), 1);
    const int listed = nodes(VISITOR_PRISONERS)[0].slot;
    // Added straight to the ship, without a node: docking has to find prisoners by their slots as
    // well as by the lists. The stray intruder below is the same case.
    const int held = papi_add_prisoner(papi, CREW_AT_DETENTION_HOLD);
    ASSERT_NE(held, PAPI_NO_SLOT);
    ASSERT_EQ(visitor_add(VISITOR_INTRUDERS, 2, CREW_AT_BRIDGE, nullptr), 1);
    const int intruder = nodes(VISITOR_INTRUDERS)[0].slot;
    const int stray = papi_add_intruder(papi, CREW_AT_BRIDGE);
    ASSERT_NE(stray, PAPI_NO_SLOT);
    // Counts the prisoners in the detention hold, the one just added among them. The listed
    // prisoner is on the bridge and so not included, which is why the expected score has a
    // separate 2 for him.
    int hold_before = 0;
    for (int s = PAPI_FIRST_PRISONER; s < PAPI_FIRST_INTRUDER; ++s) {
        const CrewMember* m = papi_crew_slot(papi, s);
        hold_before += m && m->IsActive() && m->GetLocationId() == CREW_AT_DETENTION_HOLD;
    }
    papi->score = 0;
    // Enough for one payment of 5,000 but not for two, so both ways of charging for an intruder
    // are met in one docking.
    papi->money = 6000;

    visitor_cleanup_on_dock();
    EXPECT_FALSE(active(listed));
    EXPECT_FALSE(active(held));
    EXPECT_FALSE(active(intruder));
    EXPECT_FALSE(active(stray));
    EXPECT_TRUE(nodes(VISITOR_PRISONERS).empty());
    EXPECT_TRUE(nodes(VISITOR_INTRUDERS).empty()) << "no node is left to vacate a later intruder";
    // +2 for each prisoner; the first intruder costs 250 and 5,000 credits,
    // the second, with 1,000 left, 500.
    EXPECT_EQ(papi->score, 2 + 2 * hold_before - 250 - 500);
    EXPECT_EQ(papi->money, 1000u);

    // Not from another craft.
    ASSERT_EQ(visitor_add(VISITOR_INTRUDERS, 3, CREW_AT_BRIDGE, nullptr), 1);
    // With the player on foot the clean-up has to return without touching the lists, so the new
    // intruder keeps his node.
    player_object = &craft_slots[SLOT_ON_FOOT];
    visitor_cleanup_on_dock();
    EXPECT_EQ(nodes(VISITOR_INTRUDERS).size(), 1u);
}

}  // namespace
