// The script interpreter on the small script world: the load-time check of
// the byte code, the block and group walk, runs with their prefixes and skips,
// the conditions, the selectors and the flag table.
#include <gtest/gtest.h>

#include <climits>

#include "tests/vxflight/scripts/script_fixture.h"
#include "vxflight/scripts/script_code.h"
#include "vxflight/scripts/scripts.h"

using namespace sc;

namespace {

// An action of length 1 that does nothing, and one of length 4 (flag1).
const std::vector<uint8_t> NOP = {127};
// Four bytes: opcode, set value and a 16-bit selector. The skip distances of 4 and 12 in the run
// cases depend on this length.
std::vector<uint8_t> flag1(int set, int sel)
{
    std::vector<uint8_t> v = {90, uint8_t(set)};
    i16(v, sel);
    return v;
}

// --- the check at load -----------------------------------------------------------

struct CheckCase {
    const char* what;
    // Written without the closing end byte, which the test loop adds.
    std::vector<uint8_t> code;
    const char* reason;   // null: the script passes
};

TEST(ScriptCheck, AcceptsWalkableScriptsAndRefusesEveryBadJump)
{
    // The preamble takes 7 bytes, so the group begins at offset 7. Its length is at 3 bytes into
    // the group, and its first block follows a 5-byte header. The block's length comes right after
    // its type byte. The edits below change the low byte of a length, which is enough because
    // these lengths are under 256.
    const std::vector<uint8_t> one_block = cat({preamble(), group(0, block(SBLK_ENTER, {}, NOP))});
    std::vector<uint8_t> bad_group = one_block;
    bad_group[7 + 3] = 9;   // the group length lands inside the block
    std::vector<uint8_t> short_block = one_block;
    short_block[7 + 5 + 1] = 1;   // block L shorter than its own header
    std::vector<uint8_t> long_block = one_block;
    long_block[7 + 5 + 1] = 9;    // past the group end
    // Skips are signed 16-bit counts from the end of the instruction that holds them. A prefix is
    // 8 bytes, so in the -3 case it ends at offset 9 and the target, 6, lies inside the prefix
    // itself. A skip of 1 before flag1 lands on its second byte, whereas before two one-byte
    // actions it lands on the second of them and passes. The bytes 0xFE 0xFF read as -2.
    const CheckCase cases[] = {
        {"an empty script", {}, nullptr},
        {"a preamble and a group", one_block, nullptr},
        {"two groups", cat({preamble(), group(0, block(SBLK_ENTER, {}, NOP)), group(4, block(SBLK_RESTART, {}, NOP))}),
         nullptr},
        {"a prefix skipping forward onto an instruction",
         cat({preamble(), group(0, block(SBLK_ENTER, {}, cat({prefix(SOP_IF, 23, 0, 0, 1), NOP, NOP})))}), nullptr},
        {"a prefix skipping to the group end",
         cat({preamble(), group(0, block(SBLK_ENTER, {}, cat({prefix(SOP_IF, 23, 0, 0, 1), NOP})))}), nullptr},
        {"blocks after the event area", cat({preamble(), group(0, {}), block(SBLK_ENTER, {}, NOP)}), nullptr},
        {"an instruction cut off", {SOP_START, 0, 0, 0, 0, SSTART_NEAR, 1}, "does not fit"},
        {"an instruction taking the end byte", {14, 0}, "runs over the end"},
        {"a negative counted length", {47, 0, 0, 0xFF, 0xFF}, "does not fit"},
        {"a counted length past the end", {137, 50, 0, 1, 2}, "does not fit"},
        {"a prefix skip backwards", cat({NOP, prefix(SOP_IF, 0, 0, 0, -3), NOP}), "condition skip -3"},
        {"a prefix skip into an instruction",
         cat({prefix(SOP_IFNOT, 0, 0, 0, 1), flag1(1, 2048)}), "condition skip 1"},
        {"a prefix skip past the end", cat({prefix(SOP_IF, 0, 0, 0, 40), NOP}), "condition skip 40"},
        {"a skip into an instruction", {SOP_SKIP, 1, 0, 90, 1, 0, 8}, "skip 1"},
        {"a skip backwards", {127, SOP_SKIP, 0xFE, 0xFF}, "skip -2"},
        {"a group length off its end", bad_group, "group length 9"},
        {"a block shorter than its header", short_block, "block length 1"},
        {"a block past its group", long_block, "block length 9"},
        {"a group holding a byte that is no block", cat({group(0, NOP)}), "is not an event block"},
        {"a group too short", {SOP_GROUP, 0, 0, 2, 0, SOP_GROUP_END}, "too short"},
    };
    for (const CheckCase& c : cases) {
        std::vector<uint8_t> code = c.code;
        code.push_back(SOP_END);
        std::string error;
        // The length passed leaves out the end byte, although that byte must be present just
        // behind it.
        const bool ok = script_check(code.data(), code.size() - 1, &error);
        if (!c.reason) {
            EXPECT_TRUE(ok) << c.what << ": " << error;
        } else {
            EXPECT_FALSE(ok) << c.what;
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
            // A search from the back limited to position 0 matches nothing but a prefix, so each
            // message has to open with the offset.
            EXPECT_EQ(error.rfind("script offset ", 0), 0u) << error;
        }
    }
    const uint8_t no_end[] = {127, 127};
    // The byte after the given length is 127 instead of the end byte, so the script is refused.
    // The null error pointer shows that a caller may do without the reason.
    EXPECT_FALSE(script_check(no_end, 1, nullptr));
}

TEST(ScriptCode, LengthsOfTheTableAndItsCountedForms)
{
    struct Case {
        std::vector<uint8_t> bytes;
        int length;
    };
    // A length of 0 means that no whole instruction stands there: {14, 0} lacks the last of its
    // three bytes. The counted forms read their count from the bytes, so 47 with a count of 2
    // takes 5 + 8 = 13. A start of an unknown kind counts as 1 byte, not 0.
    const Case cases[] = {
        {{6}, 1},           {{45}, 1},          {{70, 0}, 2},      {{14, 0, 0}, 3},  {{163, 0, 0}, 3},
        {{12, 0, 0, 0}, 4}, {{19, 0, 0, 0, 0}, 5}, {{15, 0, 0, 0, 0, 0}, 6},
        {{157, 0, 0, 0, 0, 0, 0, 0}, 8}, {{158, 0, 0, 0, 0, 0, 0, 0}, 8},
        {{10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 15},
        {{47, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 13},                                 // 5 + 4 × 2
        {{137, 1, 0, 0, 0, 0, 0}, 7},                                                   // 3 + 4 × 1
        {{5, 0, 0, 0, 0, SSTART_ANYWHERE}, 6}, {{5, 0, 0, 0, 0, 77}, 1},
        {{0}, 0}, {{7}, 0}, {{0xDD}, 0}, {{164}, 0}, {{14, 0}, 0},   // none, or not whole
    };
    for (const Case& c : cases)
        EXPECT_EQ(instr_length(c.bytes.data(), c.bytes.data() + c.bytes.size()), c.length) << int(c.bytes[0]);
    EXPECT_EQ(instr_length(nullptr, nullptr), 0);
    // Both prefix forms 157 and 158 count as actions here, although a run treats them as prefixes.
    // Opcodes 10 and 12 differ as well: of these two navigation instructions just 12 is also an
    // action.
    for (int op : {12, 14, 18, 47, 52, 54, 71, 73, 98, 102, 146, 157, 158, 162, 163}) {
        const uint8_t b = uint8_t(op);
        EXPECT_TRUE(script_is_action(&b)) << op;
    }
    for (int op : {5, 6, 10, 13, 19, 20, 45, 53, 72, 99, 100, 101, 147, 0xDD}) {
        const uint8_t b = uint8_t(op);
        EXPECT_FALSE(script_is_action(&b)) << op;
    }
    char buf[96];
    // The operands are read low byte first: 0xFF 0xFF is -1, and 0x02 0x10 is 0x1002 = 4098. The
    // bytes not listed are zero and give the three zeros at the end of the text.
    const uint8_t launch[16] = {63, 0xFF, 0xFF, 1, 0, 2, 0, 82, 0x02, 0x10};
    EXPECT_STREQ(script_op_name(launch, launch + 16, buf, sizeof buf), "Launch -1,1,2,82,4098,0,0,0\n");
    const uint8_t weather[2] = {138, 9};
    EXPECT_STREQ(script_op_name(weather, weather + 2, buf, sizeof buf), "Set Weather 2");
    const uint8_t tod[3] = {139, 0, 0};
    EXPECT_STREQ(script_op_name(tod, tod + 3, buf, sizeof buf), "Set TOD");
    // The sound is named by its text in the mission's string table, by its
    // number when the table has no such text.
    std::vector<MissionText> texts(8);
    // Entry 7 is the last of the eight and the one entry given a text. Entry 6 stays as default
    // constructed and serves the case without a text below.
    texts[7] = {true, "ALARM2.WAV"};
    script_strings_set(std::move(texts));
    // The layout is opcode, 16-bit text number, one byte, a 32-bit value, one byte and a 16-bit
    // value, 11 bytes in all. The bytes 0xE8 0x03 0 0 make the 1000 in the expected text.
    const uint8_t sound[11] = {140, 7, 0, 1, 0xE8, 0x03, 0, 0, 80, 2, 0};
    EXPECT_STREQ(script_op_name(sound, sound + 11, buf, sizeof buf), "Set Sound ALARM2.WAV 1,1000,80,2");
    const uint8_t no_text[11] = {140, 6, 0, 1, 0xE8, 0x03, 0, 0, 80, 2, 0};
    EXPECT_STREQ(script_op_name(no_text, no_text + 11, buf, sizeof buf), "Set Sound 6 1,1000,80,2");
    // The string table is shared state, so it is released once the last name that needs it has
    // been made.
    script_strings_free();
    const uint8_t flag[4] = {92, 1, 0, 8};
    EXPECT_STREQ(script_op_name(flag, flag + 4, buf, sizeof buf), "flag3");
    // An opcode without a name of its own is shown as its number in brackets.
    const uint8_t prefix_byte[8] = {157};
    EXPECT_STREQ(script_op_name(prefix_byte, prefix_byte + 8, buf, sizeof buf), "(157)");
}

// --- walking blocks and groups -------------------------------------------------------

using ScriptWalk = ScriptWorld;

TEST_F(ScriptWalk, BlocksOfActiveGroupsOnly)
{
    dynamic* self = add(space, DEF_CRAFT);
    const std::vector<uint8_t> g0 = group(0, cat({block(SBLK_ENTER, {}, NOP), block(SBLK_RESTART, {}, NOP)}));
    const std::vector<uint8_t> g5 = group(5, block(SBLK_USER, {7, 0}, NOP));
    // Group 5 is put before group 0, so that the walk has to pass over a group that is not active
    // to reach its first block.
    give_script(self, cat({preamble(), g5, g0}));
    const size_t g5_at = 7, g0_at = 7 + g5.size();
    EXPECT_EQ(offset_of(self, script_first_group(self)), g5_at);
    // Without an ACM schedule group 5 is invisible; group 0 always shows.
    const uint8_t* first = script_first_block(self);
    // The 5 bytes added are the group header. The walk returns the block's type byte, not the
    // group.
    EXPECT_EQ(offset_of(self, first), g0_at + 5);
    const uint8_t* second = script_next_block(self, first);
    EXPECT_EQ(*second, SBLK_RESTART);
    EXPECT_EQ(script_next_block(self, second), nullptr);
    // With ACM 5 current its group shows first.
    AcmRecord acm;
    // The record lives on the stack and acm_current points to it, so the pointer has to be reset
    // before the test returns.
    acm.acm_id = 5;
    acm_current = &acm;
    first = script_first_block(self);
    EXPECT_EQ(offset_of(self, first), g5_at + 5);
    // The walk crosses from one active group into the next. Group 0 is shown as well as group 5,
    // not replaced by it.
    EXPECT_EQ(offset_of(self, script_next_block(self, first)), g0_at + 5);
    // Changing the id in the same record is enough to hide group 5 again, so the walk looks at the
    // current id on each call.
    acm.acm_id = 6;
    EXPECT_EQ(offset_of(self, script_first_block(self)), g0_at + 5);
    acm_current = nullptr;
    EXPECT_EQ(script_next_block(self, nullptr), nullptr);
    // Neither a null block nor the end of the script has a successor, so a caller can pass on the
    // result of an earlier walk without testing it.
    EXPECT_EQ(script_next_block(self, script_end(self)), nullptr);
}

TEST_F(ScriptWalk, TheEventAreaEndsAtAGroupEndNotFollowedByAGroup)
{
    dynamic* self = add(space, DEF_CRAFT);
    give_script(self, cat({preamble(), group(0, block(SBLK_ENTER, {}, NOP)), block(SBLK_ENTER, {}, NOP)}));
    const uint8_t* first = script_first_block(self);
    ASSERT_NE(first, nullptr);
    // The second block has a valid form but stands behind the group end, outside the event area,
    // so the walk must stop before it.
    EXPECT_EQ(script_next_block(self, first), nullptr);
    // A script without a group has no blocks, one of only the end byte none.
    give_script(self, preamble());
    EXPECT_EQ(script_first_group(self), nullptr);
    EXPECT_EQ(script_first_block(self), nullptr);
    give_script(self, {});
    EXPECT_EQ(script_first_block(self), nullptr);
}

TEST_F(ScriptWalk, NextInstructionFollowsTheTableAndSkips)
{
    dynamic* self = add(space, DEF_CRAFT);
    // The skip takes 3 bytes and jumps 2 more, so from offset 0 the next instruction is at 5. The
    // one-byte action there leads to 6, and the three-byte jump at 6 leads to 9, where the end
    // byte stands.
    give_script(self, {SOP_SKIP, 2, 0, 127, 127, 127, 14, 0, 0});
    EXPECT_EQ(offset_of(self, script_next_instruction(self, at(self, 0))), 5u);
    EXPECT_EQ(offset_of(self, script_next_instruction(self, at(self, 5))), 6u);
    EXPECT_EQ(offset_of(self, script_next_instruction(self, at(self, 6))), 9u);   // the end byte
    EXPECT_EQ(script_next_instruction(self, at(self, 9)), nullptr);
    EXPECT_EQ(script_next_instruction(self, nullptr), nullptr);
    // The search covers the whole log, because the position of the skip line among the others does
    // not matter.
    bool skipping = false;
    for (const std::string& l : log_lines()) skipping |= l.find("skipping") != std::string::npos;
    EXPECT_TRUE(skipping);
}

// --- runs ---------------------------------------------------------------------------------

using ScriptRun = ScriptWorld;

// An IF whose condition is false, or an IFNOT whose condition is true, jumps over its skip count;
// otherwise the run goes on with the instruction right after the prefix.
TEST_F(ScriptRun, PrefixesSkipOnTheirBranchAndSkipsJump)
{
    dynamic* self = add(space, DEF_CRAFT);
    // The name appears in the object's label, which the log lines at the end of this test are
    // compared with.
    self->call_sign = strdup("SELF");
    struct Case {
        const char* what;
        std::vector<uint8_t> body;
        std::vector<std::string> actions;
    };
    // Condition 23 is always true; 36 is always false.
    const Case cases[] = {
        {"if true runs the guarded action", cat({prefix(SOP_IF, 23, 0, 0, 4), flag1(1, 2048), NOP}), {"flag1", "nop"}},
        {"if false skips it", cat({prefix(SOP_IF, 36, 0, 0, 4), flag1(1, 2048), NOP}), {"nop"}},
        {"ifnot true skips it", cat({prefix(SOP_IFNOT, 23, 0, 0, 4), flag1(1, 2048), NOP}), {"nop"}},
        {"ifnot false runs it", cat({prefix(SOP_IFNOT, 36, 0, 0, 4), flag1(1, 2048), NOP}), {"flag1", "nop"}},
        {"prefixes chain", cat({prefix(SOP_IF, 23, 0, 0, 12), prefix(SOP_IF, 36, 0, 0, 0), flag1(1, 2048), NOP}),
         {"flag1", "nop"}},
        {"a skip jumps over L bytes", cat({{SOP_SKIP, 4, 0}, flag1(1, 2048), NOP}), {"skip", "nop"}},
        {"return ends the run", cat({NOP, {SOP_RETURN}, NOP}), {"nop", "return"}},
        {"a block type ends the run", cat({NOP, block(SBLK_ENTER, {}, NOP)}), {"nop"}},
        {"a navigation byte ends the run", cat({{SOP_NAV_END}, NOP}), {}},
        {"157 and 158 run as the prefixes they are", {157, 36, 0, 0, 0, 0, 1, 0, 127, 127}, {"nop"}},
    };
    for (const Case& c : cases) {
        give_script(self, cat({preamble(), group(0, block(SBLK_ENTER, {}, c.body))}));
        std::string error;
        // Each script has to pass the load check first, so the results below are those of valid
        // code. The length held in script_value_707 leaves out the end byte, as script_check
        // expects.
        ASSERT_TRUE(script_check(script_begin(self), size_t(self->script_value_707), &error)) << c.what << error;
        // The list of actions is compared whole, so what an earlier case logged must be gone.
        clear_log();
        script_run(self, script_first_block(self));
        EXPECT_EQ(actions_run(), c.actions) << c.what;
    }
    // The branch lines name the condition, its operand and the object's label
    // (with its race and caste prefix).
    give_script(self, cat({preamble(), group(0, block(SBLK_ENTER, {}, cat({prefix(SOP_IF, 36, 7, 0, 0), NOP})))}));
    clear_log();
    script_run(self, script_first_block(self));
    const std::vector<std::string> lines = log_lines();
    ASSERT_FALSE(lines.empty());
    // The branch is called taken when the prefix jumps, not when its guarded action runs.
    EXPECT_EQ(lines[0], "script (cond: 36,7) branch taken for MUL/MIL SELF");
    EXPECT_EQ(lines[1], "Script action for MUL/MIL SELF:nop");
}

TEST_F(ScriptRun, ABlockStartingWithABlockTypeOrTheEndRunsNothing)
{
    dynamic* self = add(space, DEF_CRAFT);
    // The first block has an empty body, so the first byte the run meets after its header is the
    // type of the next block. It must not run on into that block's action.
    give_script(self, cat({preamble(), group(0, cat({block(SBLK_ENTER, {}, {}), block(SBLK_RESTART, {}, NOP)}))}));
    script_run(self, script_first_block(self));
    give_script(self, {});
    // Here the script is nothing but its end byte, so the run is started on the end itself.
    script_run(self, script_begin(self));
    script_run(self, nullptr);
    EXPECT_TRUE(actions_run().empty());
}

TEST_F(ScriptRun, ARunEndsAfterItsInstructionBudget)
{
    dynamic* self = add(space, DEF_CRAFT);
    // Ten actions more than the budget in a single block, so the run is stopped by the count and
    // not by the end of the block.
    const std::vector<uint8_t> many(SCRIPT_RUN_BUDGET + 10, 127);
    give_script(self, cat({preamble(), group(0, block(SBLK_ENTER, {}, many))}));
    script_run(self, script_first_block(self));
    // The budget is exact: the last permitted action still runs, and the error line comes after it
    // as the last of the log.
    EXPECT_EQ(actions_run().size(), size_t(SCRIPT_RUN_BUDGET));
    const std::vector<std::string> lines = log_lines();
    EXPECT_NE(lines.back().find("SCRIPT ERROR"), std::string::npos) << lines.back();
}

TEST_F(ScriptRun, ARunStaysInsideAScriptChangedAfterItsCheck)
{
    dynamic* self = add(space, DEF_CRAFT);
    // A skip and a prefix that point far past the end, and a flag action cut
    // off by the end byte: nothing is read beyond the script.
    give_script(self, cat({preamble(), group(0, block(SBLK_ENTER, {}, cat({{SOP_SKIP, 0x10, 0x27}})))}));
    script_run(self, script_first_block(self));
    // Condition 36 is false, so the prefix would take its jump of 30000 bytes.
    give_script(self, cat({preamble(), group(0, block(SBLK_ENTER, {}, prefix(SOP_IF, 36, 0, 0, 30000)))}));
    script_run(self, script_first_block(self));
    // The run starts on a block header of 3 bytes. Behind it stand two of the four bytes of a flag
    // action, so the instruction is not whole and must not be run.
    give_script(self, {20, 2, 0, 90, 1});
    script_run(self, script_begin(self));
    // The log is not cleared between the three runs, so this one entry is all that they did
    // together.
    EXPECT_EQ(actions_run(), std::vector<std::string>{"skip"});
}

// --- conditions -------------------------------------------------------------------------------

class ScriptConditions : public ScriptWorld {
protected:
    dynamic* self = nullptr;
    dynamic* other = nullptr;
    // A reference into the global craft table, so whatever a test writes here stays after it
    // unless TearDown puts it back.
    craft_slot& ship = craft_slots[SLOT_COMMAND_CRAFT];
    craft_slot& craft = craft_slots[SLOT_FIRST_FIGHTER];
    region* saved_ship_region = nullptr;
    vec3d saved_ship_position;
    float saved_ship_radius = 0;

    void SetUp() override
    {
        // The base class goes first, because the objects below are added to the world it sets up.
        ScriptWorld::SetUp();
        self = add(space, DEF_CRAFT, {0, 0, 0});
        self->script_id = 2048;
        other = add(space, DEF_CRAFT, {100, 0, 0});
        other->script_id = 2049;
        // Saved before the lines below overwrite the slot, which holds the values TearDown must
        // restore.
        saved_ship_region = ship.region_ptr;
        saved_ship_position = ship.position;
        saved_ship_radius = ship.radius;
        // These positions and radii are the numbers behind the distance tests: self at the origin,
        // the ship 10 away, the player's craft 20 away and other 100 away.
        ship.region_ptr = &space;
        ship.position = {10, 0, 0};
        ship.radius = 2.0f;
        craft.region_ptr = &space;
        craft.position = {0, 20, 0};
        craft.radius = 2.0f;
        craft.race = 1;
        craft.caste = 2;
    }
    void TearDown() override
    {
        ship.region_ptr = saved_ship_region;
        ship.position = saved_ship_position;
        ship.radius = saved_ship_radius;
        craft.region_ptr = nullptr;
        craft.position = {};
        // Tests point this at a craft slot or at an object of their own. It is cleared before the
        // base class ends the world, so it does not carry over to the next test.
        player_object = nullptr;
        ScriptWorld::TearDown();
    }
    // Evaluates the condition as if self were running the script. Just condition 25 is given the
    // raw prefix bytes, since it takes its operands from there.
    bool cond(int c, int a, int b, const uint8_t* prefix_bytes = nullptr)
    {
        return script_condition(self, c, a, b, prefix_bytes);
    }
};

TEST_F(ScriptConditions, NearnessOfTheCommandShipAndThePlayersCraft)
{
    // Self at the origin (radius 2), the ship at 10 (radius 2): near within
    // 2 + 2 + b of each other, a tie counting as near except for condition 2.
    EXPECT_TRUE(cond(0, 0, 0));
    // The limit is 2 + 2 + 5 = 9, less than the 10 to the ship.
    EXPECT_FALSE(cond(0, 0, 5));
    EXPECT_TRUE(cond(0, 0, 6));    // 10 = 2 + 2 + 6: a tie is near
    EXPECT_FALSE(cond(1, 0, 0)) << "no player's craft";
    EXPECT_FALSE(cond(2, 0, 0)) << "without a player's craft, whatever the ship";
    // Condition 1 reads player_object, not the craft slot, so it stays false until this is set.
    // Its limits below are 2 + 2 + 16 = 20, a tie, and 19.
    player_object = &craft;        // at 20 from self
    EXPECT_TRUE(cond(1, 0, 0));
    EXPECT_TRUE(cond(1, 0, 16));   // tie
    EXPECT_FALSE(cond(1, 0, 15));
    // Condition 2 needs a player's craft to exist, but is then satisfied by either the ship or the
    // craft.
    EXPECT_TRUE(cond(2, 0, 0));
    EXPECT_TRUE(cond(2, 0, 7));    // the ship strictly inside 11
    EXPECT_FALSE(cond(2, 0, 6)) << "the ship's tie is not strictly inside, the craft is far";
    EXPECT_TRUE(cond(2, 0, 17));   // the craft strictly inside
    // With the craft on the surface, condition 1 loses its subject while condition 2 can still
    // hold through the ship. Moving the ship away as well makes both fail.
    craft.region_ptr = &surface;
    EXPECT_FALSE(cond(1, 0, 0));
    EXPECT_TRUE(cond(2, 0, 0)) << "self is in the ship's region";
    ship.region_ptr = &surface;
    EXPECT_FALSE(cond(0, 0, 0));
    EXPECT_FALSE(cond(2, 0, 0));
}

TEST_F(ScriptConditions, FlagConditionsReadTheTableBySelector)
{
    struct Case {
        int cond;
        uint32_t bit;
    };
    // Condition numbers and bits do not run in step: 6 reads 0x20 while 7 reads 0x4. One bit is
    // set at a time, so a condition wired to another bit shows as false.
    const Case cases[] = {{4, 0x1},     {5, 0x2},     {6, 0x20},    {7, 0x4},     {8, 0x8},     {9, 0x10},
                          {10, 0x40},   {11, 0x80},   {12, 0x100},  {13, 0x200},  {14, 0x400},  {15, 0x800},
                          {16, 0x1000}, {17, 0x2000}, {18, 0x4000}, {31, 0x8000}, {34, 0x10000}};
    for (const Case& c : cases) {
        // Clears the bit left by the case before, so the first check starts from an empty table.
        script_id_flags_clear();
        EXPECT_FALSE(cond(c.cond, 2049, 0)) << c.cond;
        script_id_flag_set(c.bit, 2049);
        EXPECT_TRUE(cond(c.cond, 2049, 0)) << c.cond;
        EXPECT_FALSE(cond(c.cond, 2048, 0)) << c.cond;
        EXPECT_FALSE(cond(c.cond, 4097, 0)) << c.cond << ": 4097 is the first full object, self";
        // Once the bit is set for self's own id, both selectors that lead to self must see it.
        // This shows that the flag belongs to the id of the object found, not to the selector
        // number.
        script_id_flag_set(c.bit, 2048);
        EXPECT_TRUE(cond(c.cond, 4096, 0)) << c.cond << ": self";
        EXPECT_TRUE(cond(c.cond, 4097, 0)) << c.cond;
    }
}

TEST_F(ScriptConditions, ObjectAndPlayerConditions)
{
    // The operand bytes 0x01 0x08 are 0x0801 = 2049, the same selector as passed to cond. The two
    // bytes after it are the race and the caste, compared as a pair, so a change in caste alone
    // makes the condition false.
    const uint8_t race_caste[8] = {SOP_IF, 25, 0x01, 0x08, 3, 5, 0, 0};
    other->race = 3;
    other->caste = 5;
    EXPECT_TRUE(cond(25, 2049, 0, race_caste));
    other->caste = 6;
    EXPECT_FALSE(cond(25, 2049, 0, race_caste));
    EXPECT_FALSE(cond(25, 2077, 0, race_caste)) << "no such object";

    // Condition 19 compares the region number of the object with the second operand.
    EXPECT_TRUE(cond(3 + 16, 2049, 1)) << "in region 1";
    EXPECT_FALSE(cond(19, 2049, 2));
    EXPECT_TRUE(cond(23, 2077, 0)) << "always, even for a missing object";
    EXPECT_TRUE(cond(24, 2049, 0));
    EXPECT_TRUE(cond(24, 2049, 96)) << "100 = 2 + 2 + 96";
    EXPECT_FALSE(cond(24, 2049, 95));
    EXPECT_TRUE(cond(24, 10, 0)) << "a site object in self's region";
    EXPECT_FALSE(cond(26, 2049, 0));
    other->damage_value = 1;
    EXPECT_TRUE(cond(26, 2049, 0));
    // Condition 27 holds for an operand equal to the value, 40, and fails for one below it.
    other->condition = 40;
    EXPECT_TRUE(cond(27, 2049, 40));
    EXPECT_FALSE(cond(27, 2049, 39));
    EXPECT_FALSE(cond(22, 2049, 38)) << "no item stores yet";

    // Towing: other's tower names it as its towed object.
    dynamic* tug = add(space, DEF_CRAFT, {50, 0, 0});
    tug->script_id = 2050;
    EXPECT_FALSE(cond(20, 2049, 0));
    // A tow counts when both links agree: the towed object names its holder and the holder names
    // it as its target. One link alone leaves the condition false.
    other->tractor_holder = tug;
    EXPECT_FALSE(cond(20, 2049, 0)) << "the tug does not hold it";
    tug->tractor_target = other;
    EXPECT_TRUE(cond(20, 2049, 0));
    // Condition 21 also asks who is towing, so the tug's id 2050 matches and self's id 2048 does
    // not.
    EXPECT_TRUE(cond(21, 2049, 2050));
    EXPECT_FALSE(cond(21, 2049, 2048));
    // Both links are undone together, so that no half tow remains for the rest of the test.
    other->tractor_holder = nullptr;
    tug->tractor_target = nullptr;

    AcmRecord acm;
    acm.acm_id = 12;
    // Without a current schedule record the condition is false for any id; it becomes true below
    // when the ids agree.
    EXPECT_FALSE(cond(3, 12, 0));
    acm_current = &acm;
    EXPECT_TRUE(cond(3, 12, 0));
    EXPECT_FALSE(cond(3, 11, 0));

    papi->status = 1;
    papi->experience = 500;
    papi->rank = 2;
    papi->career = 3;
    EXPECT_TRUE(cond(28, 0, 0));
    // An operand equal to the experience passes, and one point more does not.
    EXPECT_TRUE(cond(29, 500, 0));
    EXPECT_FALSE(cond(29, 501, 0));
    EXPECT_TRUE(cond(30, 2, 0));
    EXPECT_TRUE(cond(35, 3, 0));
    EXPECT_FALSE(cond(35, 0, 0));
    papi->status = 0;
    EXPECT_FALSE(cond(28, 0, 0));

    EXPECT_FALSE(cond(32, 1, 0)) << "no player's craft";
    player_object = &craft;
    // SetUp gave the craft race 1 and caste 2, so the two conditions cannot be confused: 33
    // rejects the 1 that 32 accepts.
    EXPECT_TRUE(cond(32, 1, 0));
    EXPECT_TRUE(cond(33, 2, 0));
    EXPECT_FALSE(cond(33, 1, 0));

    // Condition 36 and numbers with no condition behind them, such as 99, count as false.
    for (int c : {36, 99, 255}) EXPECT_FALSE(cond(c, 0, 0)) << c;
}

TEST_F(ScriptConditions, ConditionNineIsFalseInAWorldFromMissionFiles)
{
    // No writer sets 0x10; arrival, kills and user flags leave it clear.
    for (uint32_t bits : {0x1u, 0x2u, 0x4u, 0x8u, 0x20u, 0x40u, 0x8000u}) script_id_flag_set(bits, 2049);
    // Condition 9 reads bit 0x10. The bits set above are its neighbours, so this also shows that
    // it does not react to any of them.
    EXPECT_FALSE(cond(9, 2049, 0));
}

// --- selectors and flags ---------------------------------------------------------------------

TEST_F(ScriptConditions, SelectorsNameObjectsSeenFromSelf)
{
    // Placed on the surface while self is in space, so these selectors have to reach beyond self's
    // own region.
    dynamic* far_one = add(surface, DEF_CRAFT);
    far_one->script_id = 2051;
    dynamic* dead = add(surface, DEF_CRAFT);
    dead->dead = 1;
    dynamic* sos = add(surface, DEF_CRAFT);
    sos->sos_signal = 1;
    dynamic* owner = add(surface, DEF_CRAFT);
    self->owner = owner;
    self->escorted = other;
    self->target = far_one;
    // This feeds selector 4121. Selector 4123 reaches the same object by its distress signal
    // instead, hence the two equal results in the table.
    script_detect_object = sos;
    object_header* scene = &site_objects[0];
    struct Case {
        int selector;
        const object_header* want;
    };
    const Case cases[] = {
        {0, nullptr},      {10, scene},        {11, &site_objects[1]}, {12, nullptr},  {2048, self},
        {2049, other},     {2051, far_one},    {2099, nullptr},        {4096, self},   {4097, self},
        {4118, owner},     {4119, other},      {4120, far_one},        {4121, sos},    {4122, dead},
        {4123, sos},       {4098, nullptr},
    };
    // No player's craft is set yet, so 4098 finds nothing here. It is tried again below once there
    // is one.
    for (const Case& c : cases) EXPECT_EQ(script_find_object(self, c.selector), c.want) << c.selector;
    EXPECT_EQ(script_find_full_object(self, 10), nullptr) << "a scene object is not a full dynamic";
    EXPECT_EQ(script_find_full_object(self, 2049), other);

    // The player's craft is found on a list; fixed ids above 4096 match.
    dynamic* fighter = add(surface, DEF_CRAFT);
    // A fixed id above 4096 that is none of the special selectors used in the table, so it is
    // matched against the objects' fixed ids.
    fighter->fixed_id = 4100;
    player_object = fighter;
    EXPECT_EQ(script_find_object(self, 4098), fighter);
    EXPECT_EQ(script_find_object(self, 4100), fighter);
    EXPECT_FALSE(selector_matches(self, scene, 4097)) << "not a full dynamic";
    EXPECT_FALSE(selector_matches(self, nullptr, 4097));

    // Misses are logged, except selector 0 and a run without self.
    clear_log();
    script_find_object(self, 0);
    // Id 2099 belongs to nobody, so this is a real miss. It stays silent because there is no
    // running object, whereas the same search from self below writes one line.
    script_find_object(nullptr, 2099);
    EXPECT_TRUE(log_lines().empty());
    script_find_object(self, 2099);
    EXPECT_EQ(log_lines().size(), 1u);
    EXPECT_NE(log_lines()[0].find("failed to locate id 2099"), std::string::npos);
    // A site number outside self's region is looked up in the loaded regions.
    EXPECT_EQ(script_find_object(far_one, 11), &site_objects[1]);
}

TEST_F(ScriptConditions, IdSelectorsFindTheFirstMatchOwnRegionFirst)
{
    // Two objects answer to each selector, one in each loaded region: the
    // walk takes the running object's region first, then the loaded regions
    // in their order, and within a list the first match.
    dynamic* there_dead = add(space, DEF_CRAFT);
    // Each object answers to several selectors at once, here the dead one, the fixed id 4200 and
    // the script id 2060. Its counterparts on the surface share those values, so the region
    // searched first decides the result.
    there_dead->dead = 1;
    there_dead->fixed_id = 4200;
    there_dead->script_id = 2060;
    dynamic* here = add(surface, DEF_CRAFT);
    here->script_id = 2060;
    // A value other than the 1 used in space, as any non-zero signal is to count.
    here->sos_signal = 3;
    dynamic* here_dead = add(surface, DEF_CRAFT);
    here_dead->dead = 1;
    here_dead->fixed_id = 4200;
    dynamic* there_sos = add(space, DEF_CRAFT);
    there_sos->sos_signal = 1;
    // A scene object first on the list is passed over.
    object_header scene{};
    scene.flags = OBJFLAG_HEADER;
    scene.next = surface.objects;
    surface.objects = &scene;
    player_object = here;

    dynamic* walker = add(surface, DEF_CRAFT);
    struct Case {
        dynamic* from;
        int selector;
        const object_header* want;
    };
    // From walker, 4097 gives here and not walker itself, because the selector means the first
    // full object of the region's list and here was added earlier. Without a starting object there
    // is no region to prefer, so 2060 gives the one in space, the earlier of the loaded regions.
    const Case cases[] = {
        {walker, 2060, here},     {self, 2060, there_dead}, {walker, 4200, here_dead}, {self, 4200, there_dead},
        {walker, 4122, here_dead}, {self, 4122, there_dead}, {walker, 4123, here},     {self, 4123, there_sos},
        {walker, 4097, here},     {self, 4097, self},       {self, 4098, here},        {walker, 2061, nullptr},
        {walker, 4201, nullptr},  {nullptr, 2060, there_dead},
    };
    for (const Case& c : cases)
        EXPECT_EQ(script_find_object(c.from, c.selector), c.want)
            << c.selector << (c.from == walker ? " from the surface" : " from space");
    // Takes the local header off the list again, leaving the surface objects as they were.
    surface.objects = scene.next;
}

TEST_F(ScriptConditions, FlagOperationsOnIdsAndSelectors)
{
    // The selector is resolved to an object first, and the flag is then kept under that object's
    // id. This is why 4096 below ends up in the entry of id 2048.
    script_flag_set_by_selector(0x40, self, 2049);
    EXPECT_EQ(script_id_flag_test(0x40, 2049), 0x40u);
    script_flag_set_by_selector(0x80, self, 4096);   // self's id 2048
    EXPECT_EQ(script_id_flag_test(0x80, 2048), 0x80u);
    script_flag_clear_by_selector(0x40, self, 2049);
    EXPECT_EQ(script_id_flag_test(0x40, 2049), 0u);
    // Outside 2048..4095: only through an object whose id is inside.
    for (int id : {0, 2047, 4096, 4097, 5000, -1}) {
        script_id_flag_set(0x1, id);
        EXPECT_EQ(script_id_flag_test(0x1, id), 0u) << id;
    }
    script_flag_set_by_selector(0x1, self, 4200);   // finds no object
    EXPECT_EQ(script_flag_test_by_selector(0x1, self, 4200), 0u);
    dynamic* fixed = add(space, DEF_CRAFT);
    // The search succeeds here, unlike for 4200, but the id it yields lies outside the table, so
    // the flag has nowhere to go.
    fixed->fixed_id = 4101;
    script_flag_set_by_selector(0x1, self, 4101);   // found, but its id is 4101
    EXPECT_EQ(script_flag_test_by_selector(0x1, self, 4101), 0u);
    // Reads the whole table, because a write that landed in a wrong entry would escape the tests
    // by id above.
    for (uint32_t w : script_id_flags) EXPECT_EQ(w & 0x1u, 0u);
    script_id_flag_set(0x2, 4095);
    // The highest id allowed, 4095, takes the last entry of the table.
    EXPECT_EQ(script_id_flags[SCRIPT_ID_COUNT - 1], 0x2u);
}

}  // namespace
