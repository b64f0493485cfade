// The entity definitions file on real sealed members: the tree and its
// look-ups, the career's own "Common" entry and the key prefix quirk, type
// lists, keys in any case, the seal and a missing member, the selection of
// the player's caste and career, and the demo data's file.
#include <strings.h>

#include <string>
#include <vector>

#include "frontend/entity.h"
#include "player_assets/assetclass.h"
#include "tests/player_assets/asset_fixture.h"

namespace {

class EntityFile : public asset_fixture::DataFolder {
protected:
    void TearDown() override
    {
        entity_shutdown();
        DataFolder::TearDown();
    }
    // Loads a text as the sealed member "entity.ini" into a fresh tree.
    EntityDefinitions load(const std::string& text)
    {
        EntityDefinitions tree;
        put("entity.ini", text);
        EXPECT_EQ(load_entity_ini(tree, "entity.ini"), 0);
        return tree;
    }
    static std::string types_of(const EntityRace* race)
    {
        std::string out;
        for (int i = 0; race && i < race->TypeCount(); ++i) out += std::string(i ? "|" : "") + race->TypeAt(i);
        return out;
    }
};

const char* const TWO_CASTES =
    "; the demo castes\n"
    "CASTE\n{\n"
    "  NAME { MILITARY }\n"
    "  CAREER\n  {\n"
    "    NAME { COMMANDER }\n"
    "    RACE\n    {\n      RACE_NAME { TERRAN }\n      TYPE { command ship, interceptor }\n    }\n"
    "    RACE\n    {\n      RACE_NAME { EMPIRIAN }\n      TYPE { transport }\n    }\n"
    "    TYPE { ground vehicle }\n"
    "  }\n"
    "  CAREER\n  {\n    NAME { ELITE FORCE PILOT }\n  }\n"
    "}\n"
    "CASTE\n{\n  NAME { EARTHCOM }\n  CAREER\n  {\n    NAME { COMMANDER }\n  }\n}\n";

TEST_F(EntityFile, TreeInFileOrderWithTheCareersOwnEntryLast)
{
    const EntityDefinitions tree = load(TWO_CASTES);
    ASSERT_EQ(tree.CasteCount(), 2);
    const EntityCaste* military = tree.CasteAt(0);
    EXPECT_STREQ(military->Name(), "MILITARY");
    EXPECT_STREQ(tree.CasteAt(1)->Name(), "EARTHCOM");
    ASSERT_EQ(military->CareerCount(), 2);
    const EntityCareer* commander = military->CareerAt(0);
    EXPECT_STREQ(commander->Name(), "COMMANDER");
    ASSERT_EQ(commander->RaceCount(), 3);
    EXPECT_STREQ(commander->RaceAt(0)->Name(), "TERRAN");
    EXPECT_EQ(types_of(commander->RaceAt(0)), "command ship|interceptor");
    EXPECT_STREQ(commander->RaceAt(1)->Name(), "EMPIRIAN");
    EXPECT_EQ(types_of(commander->RaceAt(1)), "transport");
    EXPECT_STREQ(commander->RaceAt(2)->Name(), ENTITY_COMMON_RACE);
    EXPECT_EQ(types_of(commander->RaceAt(2)), "ground vehicle");

    // Every look-up past its count (or below 0) answers null.
    EXPECT_EQ(tree.CasteAt(2), nullptr);
    EXPECT_EQ(tree.CasteAt(-1), nullptr);
    EXPECT_EQ(military->CareerAt(2), nullptr);
    EXPECT_EQ(commander->RaceAt(3), nullptr);
    EXPECT_EQ(commander->RaceAt(0)->TypeAt(2), nullptr);
    EXPECT_EQ(commander->RaceAt(0)->TypeAt(-1), nullptr);
}

struct EdgeCase {
    const char* what;
    const char* career_body;    // the inside of the one career block
    const char* races;          // the race entries: "name=type|type;..."
};

std::string races_text(const EntityCareer* career)
{
    std::string out;
    for (int i = 0; career && i < career->RaceCount(); ++i) {
        const EntityRace* r = career->RaceAt(i);
        out += std::string(i ? ";" : "") + r->Name() + "=";
        for (int t = 0; t < r->TypeCount(); ++t) out += std::string(t ? "|" : "") + r->TypeAt(t);
    }
    return out;
}

TEST_F(EntityFile, EdgeCasesOfCareersAndTypeLists)
{
    // Each key stands at the start of its line, as the block syntax wants.
    const EdgeCase cases[] = {
        {"a career without RACE blocks has only its own entry", "NAME { C }\nTYPE { transport }\n",
         "Common=transport"},
        {"nor a TYPE of its own: an entry with no types", "NAME { C }\n", "Common="},
        {"a trailing comma ends the list; blanks before names are no part of them",
         "NAME { C }\nRACE\n{\nRACE_NAME { TERRAN }\nTYPE {  command ship,  interceptor, }\n}\n",
         "TERRAN=command ship|interceptor;Common="},
        {"a RACE block without RACE_NAME is Common", "NAME { C }\nRACE\n{\nTYPE { interceptor }\n}\n",
         "Common=interceptor;Common="},
        {"only the first TYPE of a block counts", "NAME { C }\nRACE\n{\nTYPE { a }\nTYPE { b }\n}\n",
         "Common=a;Common="},
        {"a career-level RACE_NAME is also found as a RACE block", "NAME { C }\nRACE_NAME { TERRAN }\nTYPE { transport }\n",
         "Common=;TERRAN=transport"},
        {"keys in any case", "name { C }\nRace\n{\nrace_name { Terran }\ntype { x, y }\n}\ntYpE { z }\n",
         "Terran=x|y;Common=z"},
    };
    for (const EdgeCase& c : cases) {
        entity_shutdown();
        const EntityDefinitions tree = load(std::string("caste\n{\nNAME { MILITARY }\nCAREER\n{\n") + c.career_body + "}\n}\n");
        ASSERT_EQ(tree.CasteCount(), 1) << c.what;
        EXPECT_EQ(races_text(tree.CasteAt(0)->CareerAt(0)), c.races) << c.what;
    }
    // The three spellings of the caste key open the same kind of block.
    const EntityDefinitions tree = load("caste\n{\nNAME { A }\n}\nCaste\n{\nNAME { B }\n}\nCASTE\n{\nNAME { C }\n}\n");
    ASSERT_EQ(tree.CasteCount(), 3);
    EXPECT_STREQ(tree.CasteAt(2)->Name(), "C");
}

TEST_F(EntityFile, BrokenSealAndMissingMember)
{
    EntityDefinitions tree;
    put("entity.ini", "CASTE { NAME { MILITARY } }\n", false);
    EXPECT_EQ(load_entity_ini(tree, "entity.ini"), 1);
    EXPECT_EQ(tree.CasteCount(), 0);
    EXPECT_NE(debug_log().find("File ENTITY.INI authenticity verification failed"), std::string::npos);

    // A sealed member changed after sealing fails the same way.
    put("entity.ini", "CASTE { NAME { MILITARY } }\n");
    std::string bytes = member("entity.ini");
    bytes[bytes.size() - 3] = 'X';
    put("entity.ini", bytes, false);
    EXPECT_EQ(load_entity_ini(tree, "entity.ini"), 1);
    EXPECT_EQ(tree.CasteCount(), 0);

    EXPECT_EQ(load_entity_ini(tree, "nothere.ini"), -1);
    EXPECT_EQ(tree.CasteCount(), 0);
}

TEST_F(EntityFile, TheTreeIsReadOnceAndSelectsByName)
{
    entity_shutdown();
    put("entity.ini", TWO_CASTES);
    ASSERT_EQ(load_entity_ini(entity_definitions, "entity.ini"), 0);
    // The career form loads only while the tree is empty: a second opening
    // finds the castes and keeps them, whatever became of the file.
    put("entity.ini", "CASTE { NAME { OTHER } }\n");
    if (entity_definitions.CasteCount() == 0) load_entity_ini(entity_definitions, "entity.ini");
    ASSERT_EQ(entity_definitions.CasteCount(), 2);

    // Caste 2 MILITARY, career 2 ELITE FORCE PILOT, matched without case.
    entity_definitions.castes[0].careers[1].name = "Elite Force Pilot";
    entity_select_caste_career(2, "ELITE FORCE PILOT");
    ASSERT_NE(entity_selected_caste, nullptr);
    EXPECT_STREQ(entity_selected_caste->Name(), "MILITARY");
    ASSERT_NE(entity_selected_career, nullptr);
    EXPECT_STREQ(entity_selected_career->Name(), "Elite Force Pilot");
    // The selection stays until cleared.
    entity_select_caste_career(0, "COMMANDER");
    EXPECT_STREQ(entity_selected_caste->Name(), "MILITARY");

    entity_clear_selection();
    entity_select_caste_career(1, "COMMANDER");   // INSURGENT is not defined
    EXPECT_EQ(entity_selected_caste, nullptr);
    EXPECT_EQ(entity_selected_career, nullptr);
    EXPECT_NE(debug_log().find("Race is missing in base"), std::string::npos);
    EXPECT_NE(debug_log().find("Career is missing in base"), std::string::npos);

    entity_shutdown();
    EXPECT_EQ(entity_definitions.CasteCount(), 0);
    EXPECT_EQ(entity_selected_caste, nullptr);
}

TEST_F(EntityFile, LimitsOfTheShippedData)
{
    EntityDefinitions tree = load(TWO_CASTES);
    EXPECT_EQ(entity_check_limits(tree), "");
    tree.castes[0].careers.resize(11);
    EXPECT_NE(entity_check_limits(tree).find("more than 10 careers"), std::string::npos);
    tree.castes[0].careers.resize(2);
    tree.castes[0].careers[0].races[0].types.assign(51, "x");
    EXPECT_NE(entity_check_limits(tree).find("more than 50 types"), std::string::npos);
    tree.castes[0].careers[0].races[0].types.assign(1, std::string(64, 'x'));
    EXPECT_NE(entity_check_limits(tree).find("longer than 63"), std::string::npos);
}

// The demo universe's file: the three castes with COMMANDER first, the
// default TERRAN MILITARY COMMANDER with its two asset classes and three
// types of the second, a career with RACE blocks and one with only its own
// TYPE list.
TEST_F(EntityFile, DemoFileOffersTheCareerFormItsDefaults)
{
    put_demo("entity.ini");
    put("assets.ini", asset_fixture::demo_assets_text());
    EntityDefinitions tree;
    ASSERT_EQ(load_entity_ini(tree, "entity.ini"), 0);
    EXPECT_EQ(entity_check_limits(tree), "");
    ASSERT_EQ(tree.CasteCount(), 3);
    const char* const castes[3] = {"MILITARY", "EARTHCOM", "INSURGENT"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(tree.CasteAt(i)->Name(), castes[i]);
        EXPECT_STREQ(tree.CasteAt(i)->CareerAt(0)->Name(), "COMMANDER") << i;
    }
    // The asset classes the career form lists for TERRAN: its race entry's
    // and the Common entry's types.
    const EntityCareer* commander = tree.CasteAt(0)->CareerAt(0);
    std::vector<std::string> classes;
    for (int r = 0; r < commander->RaceCount(); ++r) {
        const EntityRace* race = commander->RaceAt(r);
        if (strcasecmp(race->Name(), "TERRAN") != 0 && strcasecmp(race->Name(), ENTITY_COMMON_RACE) != 0) continue;
        for (int t = 0; t < race->TypeCount(); ++t) classes.push_back(race->TypeAt(t));
    }
    ASSERT_GE(classes.size(), 2u);
    ASSERT_EQ(asset_class_table.load_assets_ini("assets.ini"), 0);
    int types = 0;
    for (int i = 0; i < asset_class_table.Count(); ++i)
        types += strcasecmp(asset_class_table.ClassAt(i)->SecondName(), classes[1].c_str()) == 0;
    EXPECT_GE(types, 3) << classes[1];
    asset_class_table.Clear();

    bool own_type_only = false, with_races = false;
    for (const EntityCaste& caste : tree.castes)
        for (const EntityCareer& career : caste.careers) {
            own_type_only |= career.RaceCount() == 1 && career.RaceAt(0)->TypeCount() > 0;
            with_races |= career.RaceCount() > 1;
        }
    EXPECT_TRUE(own_type_only);
    EXPECT_TRUE(with_races);
}

}  // namespace
