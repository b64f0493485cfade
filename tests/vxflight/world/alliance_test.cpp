// Race, caste and kind relations, relation lists and the race and caste
// picks.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/win/crand.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/world/relation_tables.h"
#include "vxflight/hud/info.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/shell/vxmain.h"

namespace {

// The race relations before their variation, as the relation table lists them.
const uint8_t base[15][15] = {
    {200, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100},
    {100, 200, 166, 166, 33, 100, 100, 100, 33, 100, 0, 100, 100, 100, 100},
    {100, 166, 200, 33, 100, 100, 100, 100, 100, 100, 33, 166, 166, 100, 100},
    {100, 166, 33, 200, 33, 100, 100, 166, 100, 100, 100, 100, 100, 100, 100},
    {100, 33, 100, 100, 200, 166, 100, 33, 100, 100, 100, 100, 100, 100, 100},
    {100, 100, 100, 100, 100, 200, 166, 100, 33, 100, 33, 100, 100, 100, 100},
    {100, 100, 100, 100, 100, 166, 200, 100, 33, 100, 33, 100, 100, 100, 100},
    {100, 100, 100, 166, 33, 100, 100, 200, 100, 100, 100, 100, 100, 100, 100},
    {100, 33, 100, 100, 100, 33, 33, 100, 200, 100, 166, 100, 100, 100, 100},
    {100, 100, 100, 100, 100, 166, 166, 100, 33, 200, 33, 100, 100, 100, 100},
    {100, 0, 100, 100, 100, 33, 33, 100, 166, 33, 200, 33, 33, 100, 100},
    {100, 100, 166, 100, 100, 100, 100, 100, 33, 100, 33, 200, 166, 100, 100},
    {100, 100, 166, 100, 100, 100, 100, 100, 33, 100, 33, 166, 200, 100, 100},
    {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 200, 100},
    {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 200},
};

// An object with just enough set for the relation rules: a full dynamic, no player unit
// (slot_index -1) and no stance of its own (-1), so that the default of its caste applies.
struct Obj : dynamic {
    Obj(int r = 1, int c = 0)
    {
        flags = OBJFLAG_HEADER | OBJFLAG_DYNAMIC;
        slot_index = -1;
        race = uint8_t(r);
        caste = uint8_t(c);
        stance = -1;
    }
    // Linking two objects puts a node on both lists, so each object frees its own list when it
    // goes out of scope.
    ~Obj() { relation_list_free(this); }
};

// The tables with the race relations at their base values.
void unvaried_tables()
{
    // The order matters: alliance_init fills all the tables but also varies the race relations at
    // random, so the base values have to be copied over them afterwards.
    alliance_init();
    std::memcpy(race_relation_table, base, sizeof base);
}

// The tables a test fills go back as they were: later tests read them unloaded.
class RelationTables : public ::testing::Test {
protected:
    void SetUp() override { keep_relation_tables(kept_); }
    void TearDown() override { kept_.restore(); }
    testenv::KeptGlobals kept_;
};

// For tests that call alliance_init themselves, or that need no loaded relation tables.
class AllianceInit : public RelationTables {};

// For tests of the rules, which need exact race values such as 33, 100 and 166 in place of
// randomly varied ones.
class Alliance : public RelationTables {
protected:
    void SetUp() override
    {
        RelationTables::SetUp();
        unvaried_tables();
    }
};

TEST_F(AllianceInit, VariesRaces1To12FromTheSeededGenerator)
{
    crt_srand(0);
    alliance_init();
    // A copy is needed because the later calls of alliance_init overwrite the table.
    std::vector<uint8_t> first(&race_relation_table[0][0], &race_relation_table[0][0] + 225);

    // The expected table: two draws per varied pair, row by row.
    crt_srand(0);
    uint8_t want[15][15];
    std::memcpy(want, base, sizeof want);
    int draws = 0;
    for (int a = 0; a <= 12; ++a) {
        for (int b = 0; b <= 12; ++b) {
            // Race 0, the diagonal of 200 and the relation 0 between races 1 and 10 stay fixed.
            // That leaves 12 * 12 - 12 - 2 = 130 varied entries and so 260 draws.
            if (want[a][b] == 0 || want[a][b] == 200 || a == 0 || b == 0)
                continue;
            // The first draw is the amount, 0 to 24, and the second the sign. Swapping them would
            // give another table from the same seed. The results stay within a byte and in
            // separate bands: 33 becomes 9 to 57, 100 becomes 76 to 124 and 166 becomes 142 to
            // 190.
            const int m = crt_rand() % 25;
            want[a][b] = uint8_t(crt_rand() % 2 ? want[a][b] + m : want[a][b] - m);
            draws += 2;
        }
    }
    EXPECT_EQ(draws, 260);
    // The value that follows the 260 draws serves as a marker: if alliance_init took one draw more
    // or fewer, the generator would stand elsewhere after it.
    const int next_value = crt_rand();
    EXPECT_EQ(std::memcmp(first.data(), want, 225), 0);

    crt_srand(0);
    alliance_init();
    EXPECT_EQ(crt_rand(), next_value);   // init took exactly those draws

    bool any_varied = false;
    for (int a = 0; a < 15; ++a) {
        for (int b = 0; b < 15; ++b) {
            const int got = race_relation_table[a][b];
            // The two directions of a pair are varied separately, so the table is checked entry by
            // entry and not by symmetry. Races 13 and 14 keep their base values, like race 0.
            if (a >= 13 || b >= 13 || a == 0 || b == 0 || base[a][b] == 0 || a == b) {
                EXPECT_EQ(got, base[a][b]) << a << "," << b;
            } else {
                EXPECT_LE(std::abs(got - base[a][b]), 24) << a << "," << b;
                // The limit of 24 alone would also pass with a table that was never varied, so at
                // least one entry has to differ.
                any_varied |= got != base[a][b];
            }
        }
    }
    EXPECT_TRUE(any_varied);

    crt_srand(12345);
    alliance_init();
    EXPECT_NE(std::memcmp(first.data(), race_relation_table, 225), 0);
}

// Each caste of the player record is the world's caste of its name (the
// world's codes are the first three letters of those names); the numbers
// without a name take the castes no name claims, so every number has a
// value and every value of the table one number.
TEST_F(AllianceInit, TheTableOfCasteValuesMatchesThePlayersCastesByName)
{
    // The position in this list is the caste number of the player record. An empty string marks a
    // number without a name, for which only the round trip through value and number is checked.
    const char* const names[] = {"EARTHCOM", "INSURGENT", "MILITARY", "EXPLORER", "", "SCIENTIST",
                                 "POLICE", "RAIDER", "ASSASSIN", "DIPLOMAT", "MERCENARY", "PARAMEDIC",
                                 "", "TRADER", "", "COMMERCIAL"};
    std::set<int> values;
    for (int n = 0; n < 16; ++n) {
        const int value = caste_value_of(n);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, CASTE_COUNT);
        values.insert(value);
        EXPECT_EQ(caste_number_of(value), n);
        if (*names[n]) EXPECT_EQ(std::string(caste_code(value)), std::string(names[n], 3)) << names[n];
    }
    // Sixteen distinct values from sixteen numbers: no two numbers share a value, which the way
    // back from value to number relies on.
    EXPECT_EQ(values.size(), 16u);
    EXPECT_LT(caste_values[16], 0) << "the table ends with a negative entry";
    // The two directions treat bad input differently. An unknown number falls back to value 0,
    // which cannot be told from a real MILITARY, while an unknown value gives -1.
    EXPECT_EQ(caste_value_of(2), 0) << "MILITARY";
    EXPECT_EQ(caste_value_of(16), 0) << "a number past the table reads as MILITARY";
    EXPECT_EQ(caste_value_of(-1), 0);
    for (int value : {16, 17, 18, 19, 20, -1}) EXPECT_EQ(caste_number_of(value), -1) << value;
}

TEST_F(AllianceInit, FixedTables)
{
    alliance_init();
    const uint8_t stances[20] = {4, 1, 1, 1, 5, 3, 4, 4, 5, 1, 4, 1, 2, 1, 2, 3, 1, 1, 1, 1};
    EXPECT_EQ(std::memcmp(caste_stance_table, stances, 20), 0);
    EXPECT_EQ(caste_relation_table[0][0], 1);
    EXPECT_EQ(caste_relation_table[5][14], 10);
    EXPECT_EQ(caste_relation_table[7][9], 10);
    EXPECT_EQ(caste_relation_table[14][0], 8);
    EXPECT_EQ(caste_relation_table[6][10], 1);
    EXPECT_EQ(caste_relation_table[19][19], 2);
    EXPECT_EQ(caste_relation_table[11][19], 0);
    // The sum guards the whole table against a changed entry, and the pairs below check its layout
    // at single places.
    int ones = 0;
    for (auto& row : kind_engage_table)
        for (int8_t v : row)
            ones += v;
    EXPECT_EQ(ones, 260);
    // The first index is the kind that engages and the second its target. The last two rows lie
    // outside the table, below it and above it, and have to read as 0.
    const struct {
        int a, t, v;
    } engage[] = {{1, 1, 1},   {1, 33, 1},  {1, 2, 0},   {7, 10, 1},  {7, 8, 0},  {22, 33, 1},
                  {22, 20, 0}, {33, 17, 1}, {33, 32, 0}, {37, 37, 1}, {0, 0, 0},  {42, 42, 0},
                  {-1, 1, 0},  {1, 43, 0}};
    for (const auto& e : engage)
        EXPECT_EQ(alliance_can_engage(e.a, e.t), e.v) << e.a << "->" << e.t;
}

TEST_F(AllianceInit, RelationLogOnlyWithTheDebugLog)
{
    testenv::TempDir dir("Alliance");
    // The log is written under a relative name, so the test moves into a temporary folder and has
    // to come back before later tests use relative paths.
    char old_cwd[4096];
    ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    FILE* saved = DebugLog;

    DebugLog = nullptr;
    alliance_init();
    EXPECT_FALSE(testenv::file_exists(dir / "zk_alliance.log"));

    // Only the presence of a debug log is needed here, as the relation log goes to a file of its
    // own; an unnamed temporary file serves for that.
    DebugLog = std::tmpfile();
    ASSERT_NE(DebugLog, nullptr);
    alliance_init();
    // DebugLog is closed and put back before the contents are checked, because a failed ASSERT
    // below would otherwise leave it pointing at a closed file.
    std::fclose(DebugLog);
    DebugLog = saved;
    ASSERT_EQ(chdir(old_cwd), 0);

    std::string text;
    ASSERT_TRUE(testenv::read_file(dir / "zk_alliance.log", text));
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line))
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 15u);   // the header and 14 races, not 15
    EXPECT_EQ(lines[0], std::string(15, ' ') + ":MUL TER EMP VES CRE KAN MAN ZEL VAL FAL GAM SYR DRO GAL ");
    for (int r = 0; r < 14; ++r) {
        const std::string& l = lines[size_t(r) + 1];
        // A row is a label of 15 characters, a colon and 14 cells of four characters, 72 in all.
        // The cell of race 3, for example, starts at 16 + 3 * 4 = 28.
        ASSERT_EQ(l.size(), 16u + 14 * 4) << l;
        EXPECT_EQ(l[15], ':');
        for (int c = 0; c < 14; ++c) {
            char cell[8];
            std::snprintf(cell, sizeof cell, "%03d ", race_relation_table[r][c]);
            EXPECT_EQ(l.substr(16 + size_t(c) * 4, 4), cell) << r << "," << c;
        }
    }
    // std::getline gives the same lines whether or not the last one is ended, so the final newline
    // is checked on the raw text.
    EXPECT_EQ(text.back(), '\n');
}

// The matrix of caste and race relations for pairs of objects.
TEST_F(Alliance, CasteAndRaceMatrix)
{
    // The code is caste_relation_table[caste_a][caste_b]. Code 1 leaves the decision to the race
    // relation, 2 to 4 are friendly in these cases, and 5 and 10 are hostile. The code 0 rows show
    // a difference: hostility then reads the reversed entry, as [4][6] = 0 leads to [6][4] = 5,
    // but friendship does not, so [1][5] = 0 stays neutral although [5][1] = 4.
    const struct {
        int race_a, caste_a, race_b, caste_b;
        bool hostile, friendly;
    } cases[] = {
        {1, 0, 1, 0, false, true},     // code 1, same race: 200
        {1, 0, 4, 0, true, false},     // code 1, relation 33
        {1, 0, 2, 0, false, true},     // code 1, relation 166
        {1, 0, 5, 0, false, false},    // code 1, 100: neither
        {1, 0, 10, 0, true, false},    // relation 0 is hostile
        {13, 0, 14, 0, false, false},
        {1, 1, 4, 1, false, true},     // code 2 friendly whatever the races
        {1, 6, 1, 0, true, false},     // code 5
        {1, 5, 1, 14, true, false},    // code 10
        {1, 0, 1, 6, true, false},     // [0][6] = 5
        {1, 1, 1, 5, false, false},    // [1][5] = 0, [5][1] = 4: neither hostile nor friendly
        {1, 5, 1, 1, false, true},     // [5][1] = 4
        {1, 10, 4, 6, true, false},    // [10][6] = 1 with hostile races
        {1, 10, 2, 6, false, true},    // [10][6] = 1, races 166
        {2, 4, 2, 6, true, false},     // [4][6] = 0, then [6][4] = 5
        {1, 19, 4, 0, false, false},   // [19][0] = 0, [0][19] = 0
        {1, 11, 4, 0, false, true},    // [11][0] = 3
        // Caste 7 against caste 0 of race 1, both ways, whatever the tables say.
        {3, 7, 1, 0, true, false},
        {1, 0, 3, 7, true, false},
        {3, 7, 2, 0, true, false},     // [7][0] = 5 anyway
        {2, 0, 3, 7, true, false},     // [0][7] = 5 anyway
        {3, 7, 3, 1, false, true},     // [7][1] = 1, race 3 to itself
    };
    for (const auto& c : cases) {
        Obj a(c.race_a, c.caste_a), b(c.race_b, c.caste_b);
        EXPECT_EQ(alliance_is_hostile(&a, &b, false), c.hostile)
            << c.race_a << "/" << c.caste_a << " vs " << c.race_b << "/" << c.caste_b;
        EXPECT_EQ(alliance_is_friendly(&a, &b), c.friendly)
            << c.race_a << "/" << c.caste_a << " vs " << c.race_b << "/" << c.caste_b;
    }
}

TEST_F(Alliance, CasteSevenOverridesAFriendlyTable)
{
    // Code 2 would make the castes friendly whatever the races. Setting both directions shows that
    // the rule for caste 7 against caste 0 of race 1 comes before the table, in the hostile test
    // as well as in the friendly one.
    caste_relation_table[7][0] = 2;
    caste_relation_table[0][7] = 2;
    Obj rebel(5, 7), soldier(1, 0);
    EXPECT_TRUE(alliance_is_hostile(&rebel, &soldier, false));
    EXPECT_TRUE(alliance_is_hostile(&soldier, &rebel, false));
    EXPECT_FALSE(alliance_is_friendly(&rebel, &soldier));
    EXPECT_FALSE(alliance_is_friendly(&soldier, &rebel));
    // Caste 0 of another race is decided by the table.
    Obj other(2, 0);
    EXPECT_FALSE(alliance_is_hostile(&rebel, &other, false));
    EXPECT_TRUE(alliance_is_friendly(&rebel, &other));
}

TEST_F(Alliance, RelationListHostilityAndItsExceptions)
{
    // Castes 1 and 1 have code 2, so any hostility seen below comes from the relation list, which
    // is asked before the tables.
    Obj a(1, 1), b(1, 1);   // friendly castes
    EXPECT_FALSE(alliance_is_hostile(&a, &b, false));
    alliance_link(&a, &b, true);
    EXPECT_TRUE(alliance_is_hostile(&a, &b, false));
    EXPECT_FALSE(alliance_is_friendly(&a, &b));
    // Without a list entry the same flag on the asking object suppresses hostility, as the test of
    // the exclusions shows.
    a.damage_flags = 1;   // the list holds even then
    EXPECT_TRUE(alliance_is_hostile(&a, &b, false));
    a.damage_flags = 0;
    // A running hold timer outranks even the relation list: the object is then neither hostile nor
    // friendly to the other.
    a.hold_timer = 100;
    EXPECT_FALSE(alliance_is_hostile(&a, &b, false));
    EXPECT_FALSE(alliance_is_friendly(&a, &b));
    a.hold_timer = 0;
    EXPECT_FALSE(alliance_is_hostile(&a, nullptr, true));
    EXPECT_FALSE(alliance_is_friendly(&a, nullptr));
}

TEST_F(Alliance, ExclusionsOfTheOtherObject)
{
    // Caste code 1 with the race relation 33 makes the pair hostile. Each exclusion below is
    // undone before the next one is set, so that it is tested alone.
    Obj a(1, 0), b(4, 0);   // hostile races
    ASSERT_TRUE(alliance_is_hostile(&a, &b, false));

    a.damage_flags = 1;
    EXPECT_FALSE(alliance_is_hostile(&a, &b, false));
    a.damage_flags = 0;

    // The third argument does not lift this exclusion. Only an asking object with a slot index,
    // which is a player unit, still counts the other as hostile.
    b.system_control[SYSCTL_EXCLUDED] = 1;
    EXPECT_FALSE(alliance_is_hostile(&a, &b, true));
    a.slot_index = 3;   // a player unit still sees it
    EXPECT_TRUE(alliance_is_hostile(&a, &b, true));
    a.slot_index = -1;
    b.system_control[SYSCTL_EXCLUDED] = 0;

    // Here the third argument decides: a target with damage flags is left out with false and still
    // counted with true.
    b.damage_flags = 1;
    EXPECT_FALSE(alliance_is_hostile(&a, &b, false));
    EXPECT_TRUE(alliance_is_hostile(&a, &b, true));
    b.damage_flags = 0;

    Obj holder;
    // Being held, by a tractor or by the hold timer, rules a target out even when the third
    // argument is true.
    b.tractor_holder = &holder;
    EXPECT_FALSE(alliance_is_hostile(&a, &b, true));
    b.tractor_holder = nullptr;
    b.hold_timer = 5;
    EXPECT_FALSE(alliance_is_hostile(&a, &b, true));
    b.hold_timer = 0;

    // Not a full dynamic: only race and caste count.
    b.flags = OBJFLAG_HEADER;
    // The timer that excluded the target a moment ago is ignored now, as such fields are read only
    // for a full dynamic.
    b.hold_timer = 5;
    EXPECT_TRUE(alliance_is_hostile(&a, &b, false));

    // Caste code 2 makes them friendly. Friendship has no argument that lifts the damage flags, so
    // flags or a hold timer on the other object end it.
    Obj f1(1, 1), f2(2, 1);
    ASSERT_TRUE(alliance_is_friendly(&f1, &f2));
    f2.damage_flags = 1;
    EXPECT_FALSE(alliance_is_friendly(&f1, &f2));
    f2.damage_flags = 0;
    f2.hold_timer = 1;
    EXPECT_FALSE(alliance_is_friendly(&f1, &f2));
}

TEST_F(Alliance, LinkMakesBothSidesKnowEachOther)
{
    Obj a, b;
    // This object does not get the flags that the constructor of Obj sets, and the link is
    // refused. A refused link has to leave the list of the first object empty as well.
    dynamic bare;
    EXPECT_EQ(alliance_link(&a, nullptr, true), nullptr);
    EXPECT_EQ(alliance_link(&a, &bare, true), nullptr);
    EXPECT_EQ(a.relations, nullptr);

    relation_node* n = alliance_link(&a, &b, false);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->other, &b);
    EXPECT_EQ(n->hostile, 0);
    EXPECT_EQ(n->friendly_fire, 0);
    EXPECT_EQ(n->damage, 0);
    // The call on a alone has also given b a node that points back, with the same hostility.
    ASSERT_NE(alliance_find(&b, &a), nullptr);
    EXPECT_EQ(alliance_find(&b, &a)->hostile, 0);

    // Hostile later: a's node turns hostile, b's existing node stays as it was.
    EXPECT_EQ(alliance_link(&a, &b, true), n);
    EXPECT_EQ(n->hostile, 1);
    EXPECT_EQ(alliance_find(&b, &a)->hostile, 0);
    // A friendly link does not undo hostility.
    EXPECT_EQ(alliance_link(&a, &b, false), n);
    EXPECT_EQ(n->hostile, 1);
    int nodes = 0;
    for (relation_node* r = a.relations; r; r = r->next)
        ++nodes;
    EXPECT_EQ(nodes, 1);

    // New nodes go on the front of the list.
    Obj c;
    // With no earlier nodes the hostile flag goes to both sides, unlike the later change of an
    // existing link above.
    relation_node* nc = alliance_link(&a, &c, true);
    EXPECT_EQ(a.relations, nc);
    EXPECT_EQ(alliance_find(&c, &a)->hostile, 1);
}

TEST_F(Alliance, RelationCodeAndStance)
{
    // The arguments are race and caste of the one side, then of the other, and true means hostile.
    // No objects are involved, so lists, timers and flags play no part.
    EXPECT_TRUE(alliance_relation_code(1, 6, 1, 0));    // code 5
    EXPECT_TRUE(alliance_relation_code(1, 0, 4, 0));    // code 1, 33
    EXPECT_TRUE(alliance_relation_code(4, 0, 1, 0));
    EXPECT_FALSE(alliance_relation_code(1, 0, 2, 0));   // code 1, 166
    EXPECT_FALSE(alliance_relation_code(1, 1, 4, 1));   // code 2
    EXPECT_FALSE(alliance_relation_code(1, 0, 1, 13));  // [0][13] = 4

    EXPECT_EQ(alliance_stance(nullptr), 1);
    Obj d(1, 4);
    EXPECT_EQ(alliance_stance(&d), 5);   // caste default
    // 0 is a stance of its own and not a sign for unset; only the -1 from the constructor selects
    // the default of the caste.
    d.stance = 0;
    EXPECT_EQ(alliance_stance(&d), 0);
    d.stance = 3;
    EXPECT_EQ(alliance_stance(&d), 3);
    // The stance field still holds 3, but it is not read for an object that is not a full dynamic.
    d.flags = OBJFLAG_HEADER;   // not a full dynamic: the caste's default
    EXPECT_EQ(alliance_stance(&d), 5);
}

TEST_F(Alliance, PickRace)
{
    // The picks react only to the codes 0 and 15 to 18. Other numbers are races already, or are
    // handed back unchanged even when they lie outside the table.
    for (int code : {-5, -1, 1, 7, 14, 19, 100, 255})
        EXPECT_EQ(alliance_pick_race(code), code);
    crt_srand(3);
    std::set<int> any;
    // The codes 0 and 18 both mean any race from 1 to 12. The races 0, 13 and 14 are never picked,
    // and 400 draws are ample to see all twelve.
    for (int i = 0; i < 400; ++i) {
        const int r = alliance_pick_race(i % 2 ? 0 : 18);
        ASSERT_GE(r, 1);
        ASSERT_LE(r, 12);
        any.insert(r);
    }
    EXPECT_EQ(any.size(), 12u);

    // The three sets follow from row 1 and column 1 of the base table: 166 or 200 is allied, 100
    // in both directions is neutral, and 33 or 0 is hostile. Together they cover the races 1 to 12
    // without overlap.
    const struct {
        int code;
        std::set<int> races;
    } kinds[] = {
        {15, {1, 2, 3}},                  // allied with race 1, race 1 itself included
        {16, {5, 6, 7, 9, 11, 12}},      // neutral both ways
        {17, {4, 8, 10}},                 // hostile either way
    };
    for (const auto& k : kinds) {
        std::set<int> seen;
        for (int i = 0; i < 300; ++i)
            seen.insert(alliance_pick_race(k.code));
        EXPECT_EQ(seen, k.races) << k.code;
    }
    // One direction is enough for allied and hostile, both for neutral.
    race_relation_table[5][1] = 170;
    race_relation_table[1][6] = 60;
    std::set<int> allied, neutral, hostile;
    for (int i = 0; i < 300; ++i) {
        allied.insert(alliance_pick_race(15));
        neutral.insert(alliance_pick_race(16));
        hostile.insert(alliance_pick_race(17));
    }
    EXPECT_EQ(allied, (std::set<int>{1, 2, 3, 5}));
    EXPECT_EQ(neutral, (std::set<int>{7, 9, 11, 12}));
    EXPECT_EQ(hostile, (std::set<int>{4, 6, 8, 10}));

    // A relation table with no hostile race left: any race.
    for (int r = 0; r < 15; ++r)
        race_relation_table[1][r] = race_relation_table[r][1] = 100;
    // With row 1 and column 1 all at 100 the hostile set is empty, and the pick has to end with a
    // usable race all the same.
    for (int i = 0; i < 50; ++i) {
        const int r = alliance_pick_race(17);
        EXPECT_GE(r, 1);
        EXPECT_LE(r, 12);
    }
}

TEST_F(Alliance, PickCasteAndMatches)
{
    // The two lists do not overlap and leave out caste 19, so that caste comes up only with code
    // 22, which picks from all twenty.
    const std::set<int> list_a = {1, 2, 3, 9, 11, 12, 13, 15, 16, 17, 18};
    const std::set<int> list_b = {0, 4, 5, 6, 7, 8, 10, 14};
    std::set<int> a, b, any;
    crt_srand(9);
    for (int i = 0; i < 500; ++i) {
        a.insert(alliance_pick_caste(20));
        b.insert(alliance_pick_caste(21));
        any.insert(alliance_pick_caste(22));
    }
    EXPECT_EQ(a, list_a);
    EXPECT_EQ(b, list_b);
    EXPECT_EQ(any.size(), 20u);
    EXPECT_EQ(*any.rbegin(), 19);
    // Unlike the race codes, 0 is a real caste here and not a wildcard, so it comes back
    // unchanged, as do 19 and numbers past the three codes.
    for (int code : {-1, 0, 19, 23, 99})
        EXPECT_EQ(alliance_pick_caste(code), code);

    // Matching has to agree with picking: a caste matches code 20 or 21 exactly when the pick
    // could give it. The remainder wraps caste 19 round to 0, so that the wrong caste asked for is
    // still a valid one.
    for (int caste = 0; caste < 20; ++caste) {
        Obj d(3, caste);
        EXPECT_EQ(alliance_caste_matches(&d, 20), list_a.count(caste) == 1) << caste;
        EXPECT_EQ(alliance_caste_matches(&d, 21), list_b.count(caste) == 1) << caste;
        EXPECT_TRUE(alliance_caste_matches(&d, 22));
        EXPECT_TRUE(alliance_caste_matches(&d, caste));
        EXPECT_FALSE(alliance_caste_matches(&d, (caste + 1) % 20));
    }

    // Race 6 is neutral to race 1, yet it matches 15 and 17 as well. The relation codes match as
    // long as some race from 1 to 12 stands in that relation to race 1, whatever the race of the
    // object.
    Obj d(6, 0);
    for (int code : {0, 15, 16, 17, 18})
        EXPECT_TRUE(alliance_race_matches(&d, code)) << code;
    EXPECT_TRUE(alliance_race_matches(&d, 6));
    EXPECT_FALSE(alliance_race_matches(&d, 5));
    // No race 1-12 hostile to race 1 any more: code 17 no longer matches.
    for (int r : {4, 8, 10})
        race_relation_table[1][r] = race_relation_table[r][1] = 100;
    // The object has not changed; only the set of hostile races has become empty.
    EXPECT_FALSE(alliance_race_matches(&d, 17));
}

TEST_F(Alliance, AssignSide)
{
    crt_srand(4);
    // Code 21 can give caste 4, which is allowed only with race 1. Two hundred random sides
    // exercise that rule while the race stays within 1 to 12.
    for (int i = 0; i < 200; ++i) {
        Obj d;
        alliance_assign_side(&d, 0, 21);
        EXPECT_TRUE(d.caste != 4 || d.race == 1) << int(d.race) << "/" << int(d.caste);
        EXPECT_GE(d.race, 1);
        EXPECT_LE(d.race, 12);
    }
    Obj fixed;
    alliance_assign_side(&fixed, 7, 9);
    EXPECT_EQ(fixed.race, 7);
    EXPECT_EQ(fixed.caste, 9);
    // Caste 4 with a race that can never be 1 cannot be redrawn: taken as it is.
    Obj stuck;
    // A fixed race 2 leaves nothing to draw again, so the call has to return with the pair as
    // asked and not go on trying.
    alliance_assign_side(&stuck, 2, 4);
    EXPECT_EQ(stuck.race, 2);
    EXPECT_EQ(stuck.caste, 4);
    // Code 17 draws from the races 4, 8 and 10 here. It is random but can never give race 1, so it
    // counts as hopeless like a fixed race.
    alliance_assign_side(&stuck, 17, 4);
    EXPECT_EQ(stuck.caste, 4);
    EXPECT_NE(stuck.race, 1);
    // Caste 4 with a race code that may give race 1 is redrawn until it does.
    alliance_assign_side(&stuck, 0, 4);
    EXPECT_EQ(stuck.race, 1);
}

TEST_F(Alliance, OutOfRangeRacesAndCastesAreNeutral)
{
    // Race 200 and caste 250 fit the byte fields but lie far outside the tables of 15 races and 20
    // castes. They have to be caught before the lookup and read as neutral, also when the numbers
    // are passed directly and one is negative.
    Obj a(1, 0), b(200, 250);
    EXPECT_FALSE(alliance_is_hostile(&a, &b, false));
    EXPECT_FALSE(alliance_is_friendly(&a, &b));
    EXPECT_FALSE(alliance_caste_race_hostile(&a, -3, 40));
    // The object has no stance of its own and its caste has no default, so it gets 1, the same as
    // a null object.
    EXPECT_EQ(alliance_stance(&b), 1);
}

}  // namespace
