// Explosion sections by class kind, the class-kind tables, reading a section
// of the explosion definitions into a model, and the demo "zkxpl.ini".

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/models/explosion_defs.h"
#include "engine/models/model_instance.h"
#include "tests/support/testenv.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/dynamics/xpldefs.h"

namespace {

// Checks how a class definition's kind, flags and weapon subkind select an explosion section and
// the other class-kind answers, then how a named section is loaded into a dynamic's model. The
// tests build definitions with make_def, so a test varies just the fields it passes and the rest
// stay blank. The table tests call the predicates directly, while the loading tests feed section
// text to the shared explosion_defs_file, which must be open before load_explosion_defs is called.
// The last test joins the two halves: names returned for the demo kinds must exist as sections in
// the demo file.
object_def make_def(int kind, uint32_t flags = 0, int weapon_type = 0)
{
    object_def d = object_def_blank();
    d.kind = static_cast<int16_t>(kind);
    d.flags = flags;
    d.weapon_subkind = static_cast<uint8_t>(weapon_type);
    return d;
}

TEST(ExplosionSections, ByClassKind)
{
    // Kind 0 yields a section only with OBJDEF_WEAPON set, and then the subkind decides: 4 and 10
    // give "random.xpl", while 0 and 11 give "missile.xpl". The same kind without the flag gives
    // null.
    struct Case {
        int kind;
        uint32_t flags;
        int weapon_type;
        const char* want;   // null: no section
    } cases[] = {
        {0, OBJDEF_WEAPON, 4, "random.xpl"},
        {0, OBJDEF_WEAPON, 10, "random.xpl"},
        {0, OBJDEF_WEAPON, 0, "missile.xpl"},
        {0, OBJDEF_WEAPON, 11, "missile.xpl"},
        {0, 0, 0, nullptr},
        {2, 0, 0, "civil.xpl"},
        {3, 0, 0, "milit.xpl"},
        {13, 0, 0, "milit.xpl"},
        {5, 0, 0, nullptr},          // a person
        {10, 0, 0, "mine.xpl"},
        {11, 0, 0, "ground.xpl3"},
        {28, 0, 0, "ground.xpl3"},
        {17, 0, 0, "naval.xpl1"},
        {32, 0, 0, "naval.xpl1"},
        {26, 0, 0, "station.xpl1"},
        {30, 0, 0, "grenade_frag.xpl"},
        {40, 0, 0, "grenade_frag.xpl"},
        {38, 0, 0, "grenade_prox.xpl"},
        {29, 0, 0, nullptr},
        {42, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        const object_def d = make_def(c.kind, c.flags, c.weapon_type);
        const char* got = explosion_file_for_class(&d);
        if (c.want)
            EXPECT_STREQ(got, c.want) << "kind " << c.kind;
        else
            EXPECT_EQ(got, nullptr) << "kind " << c.kind;
    }
}

TEST(ClassKindTables, EveryKind)
{
    // kind: shockwave style, shielded, death mask, home kind
    struct Row {
        // Kinds without a home kind of their own expect 43; in these rows only 5, 12 and 19
        // differ, giving 25, 26 and 11.
        int kind, style;
        bool shielded;
        int mask, home;
    } rows[] = {
        {0, 0, false, 0, 43},  {1, 0, false, 2, 43},   {2, 2, false, 16, 43}, {3, 2, true, 16, 43},
        {5, 1, false, 0, 25},  {6, 3, false, 0, 43},   {10, 2, false, 10, 43}, {12, 2, false, 12, 26},
        {13, 2, true, 8, 43},  {15, 3, true, 14, 43},  {19, 2, true, 14, 11}, {20, 2, true, 13, 43},
        {21, 3, true, 15, 43}, {22, 2, true, 14, 43},  {24, 3, true, 15, 43}, {26, 3, true, 15, 43},
        {28, 0, true, 14, 43}, {33, 0, false, 14, 43}, {37, 1, false, 0, 43},
    };
    for (const Row& r : rows) {
        const object_def d = make_def(r.kind);
        EXPECT_EQ(object_def_shockwave_style(&d), r.style) << r.kind;
        EXPECT_EQ(object_def_is_shielded_kind(&d), r.shielded) << r.kind;
        EXPECT_EQ(object_def_death_mask(&d), r.mask) << r.kind;
        EXPECT_EQ(object_def_home_kind(&d), r.home) << r.kind;
        // The mine and carrier answers are derived from the kind instead of stored in the row, so
        // a new row needs no extra columns but must agree with these conditions.
        EXPECT_EQ(object_def_is_mine(&d), r.kind == 10) << r.kind;
        EXPECT_EQ(object_def_is_docking_carrier(&d), r.kind == 20 || r.kind == 21 || r.kind == 24)
            << r.kind;
    }
}

TEST(ClassKindTables, WrecksAndWeaponPredicates)
{
    // A wreck needs both a suitable kind and a rebuild time: kind 2 changes its answer once
    // rebuild_minutes is 30, while kind 26 stays false with the same value.
    object_def civil = make_def(2);
    EXPECT_FALSE(object_def_leaves_wreck(&civil));
    civil.rebuild_minutes = 30;
    EXPECT_TRUE(object_def_leaves_wreck(&civil));
    object_def station = make_def(26);
    station.rebuild_minutes = 30;
    EXPECT_FALSE(object_def_leaves_wreck(&station));

    for (int type : {0, 1, 4, 5, 8, 10, 11, 12}) {
        const object_def w = make_def(0, OBJDEF_WEAPON, type);
        EXPECT_EQ(object_def_is_type11_weapon(&w), type == 11) << type;
        // Of the listed subkinds, 0, 1, 4 and 12 leave a trail; 5, 8, 10 and 11 do not.
        EXPECT_EQ(object_def_trail_weapon(&w), type != 5 && type != 8 && type != 10 && type != 11)
            << type;
    }
    // Subkind 11 without OBJDEF_WEAPON shows that the flag is tested as well as the subkind.
    const object_def not_weapon = make_def(0, 0, 11);
    EXPECT_FALSE(object_def_is_type11_weapon(&not_weapon));
    EXPECT_FALSE(object_def_trail_weapon(&not_weapon));
}

// explosion_defs_file is shared by the tests, so it is closed after each one to keep a test's
// sections from reaching the next.
class ExplosionLoad : public ::testing::Test {
protected:
    void TearDown() override { explosion_defs_file.Close(); }
};

TEST_F(ExplosionLoad, ReadsSectionsFromTheStartEachTime)
{
    // The order of the two sections matters: "mine.xpl" is loaded first although it stands last,
    // so the following look-up of the fighter section succeeds only if the search starts again
    // from the top. The upper-case name also shows that matching ignores case.
    explosion_defs_file.OpenText("[fighter.xpl]\n,,a.shockwave.b,0,ANIMATE-xplA,1,0,0,0\n\n"
                                 "[mine.xpl]\n,,,0,ANIMATE-xplB,1,0,0,0\n");
    dynamic d;
    object_def def = make_def(22);
    d.def = &def;
    d.model = new ModelInstance();
    EXPECT_EQ(load_explosion_defs(&d, "mine.xpl"), 0);
    // The second look-up finds a section before the first one's place.
    EXPECT_EQ(load_explosion_defs(&d, "FIGHTER.XPL"), 0);
    // A missing section and a null name both return 1, against 0 for a section that was read, and
    // neither closes the file.
    EXPECT_EQ(load_explosion_defs(&d, "carrier.xpl"), 1);
    EXPECT_EQ(load_explosion_defs(&d, nullptr), 1);
    EXPECT_TRUE(explosion_defs_file.IsOpen());
    EXPECT_EQ(d.model->largeExplosions, 0);
}

TEST_F(ExplosionLoad, BlastWeaponsAndGrenadesSetTheExplosionFlag)
{
    explosion_defs_file.OpenText("[missile.xpl]\n,,,0,ANIMATE-xplA,1,0,0,0\n");
    // Every case loads the same section, so the differing flag can only come from the definition:
    // weapon subkind 11 and kind 38 set it, subkind 3 leaves it 0.
    struct Case {
        object_def def;
        uint8_t want;
    } cases[] = {
        {make_def(0, OBJDEF_WEAPON, 11), 1},
        {make_def(38), 1},
        {make_def(0, OBJDEF_WEAPON, 3), 0},
    };
    for (Case& c : cases) {
        dynamic d;
        d.def = &c.def;
        d.model = new ModelInstance();
        load_explosion_defs(&d, "missile.xpl");
        EXPECT_EQ(d.model->largeExplosions, c.want) << c.def.kind;
    }
}

TEST_F(ExplosionLoad, NoModelReadsNothing)
{
    // The section exists here, so the result 1 comes from the absent model and not from a failed
    // look-up.
    explosion_defs_file.OpenText("[mine.xpl]\n,,,0,ANIMATE-xplB,1,0,0,0\n");
    dynamic d;
    object_def def = make_def(10);
    d.def = &def;
    EXPECT_EQ(load_explosion_defs(&d, "mine.xpl"), 1);
}

// The demo file holds a section for every kind the demo definitions use,
// each line with the five fields.
TEST(DemoExplosionFile, SectionsForTheDemoKinds)
{
    std::ifstream in(testenv::source_dir() + "/content/reslib1a/zkxpl.ini");
    ASSERT_TRUE(in.good());
    std::set<std::string> sections;
    std::string line, current;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            // For "[mine.xpl]" the bracket is at index 9, so 8 characters are taken from index 1,
            // giving "mine.xpl".
            current = line.substr(1, line.find(']') - 1);
            sections.insert(current);
            continue;
        }
        // Four commas separate five fields; lines with further fields pass too.
        int commas = 0;
        for (char ch : line)
            commas += ch == ',';
        EXPECT_GE(commas, 4) << current << ": " << line;
        EXPECT_NE(line.find("ANIMATE-"), std::string::npos) << line;
    }
    // Each kind listed must have a section name, because count() builds a std::string from the
    // pointer and null is not allowed there. The set compares case exactly, unlike the loader.
    for (int kind : {2, 4, 6, 10, 12, 18, 20, 22, 24, 26}) {
        const object_def d = make_def(kind);
        EXPECT_TRUE(sections.count(explosion_file_for_class(&d))) << "kind " << kind;
    }
    const object_def weapon = make_def(0, OBJDEF_WEAPON, 0);
    EXPECT_TRUE(sections.count(explosion_file_for_class(&weapon)));
}

} // namespace
