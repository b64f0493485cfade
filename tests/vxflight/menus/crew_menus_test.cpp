// The crew, team and transfer menus: which lists a shuttle or other craft
// offers, marking only from a craft the player controls, transfers by the
// mask (the commander never joins the away team), the team names and the
// craft's own team highlighted, the deployed persons marked by their place
// in the list, and the crew panel's page and row.
#include "tests/vxflight/hud/hud_fixture.h"
#include "tests/vxflight/menus/menu_fixture.h"

#include <cctype>
#include <string>
#include <vector>

#include "player_assets/crewmember.h"
#include "player_assets/papi_crew.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/world/dyn_access.h"

namespace {

using hudtest::HudFixture;
using menutest::has_item;
using menutest::item_of;
using menutest::item_texts;
using menutest::title_of;

// Shuttle SC-1 (slot 17) with the commander, two marines and a flight
// engineer aboard; the demo shuttle carries the rover, these tests take it
// out first unless they need it. The language is not loaded: every text is
// its message key; menu rows are upper case.
class CrewMenus : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        craft_slots[17].kind_flags[KIND_FLAG_SHUTTLE] = 1;
        craft_slots[33].kind_flags[KIND_FLAG_OTHER_CRAFT] = 1;
        for (int s : {17, 33}) std::fill(std::begin(craft_slots[s].crew), std::end(craft_slots[s].crew), CREW_SET_EMPTY);
        no_crew();
        crew(0, CREW_AT_SHUTTLE_1, CREW_SHUTTLE_POST_1);
        crew(77, CREW_AT_SHUTTLE_1, CREW_SHUTTLE_POST_1);
        crew(78, CREW_AT_SHUTTLE_1, CREW_SHUTTLE_POST_1);
        crew(37, CREW_AT_SHUTTLE_1, CREW_SHUTTLE_POST_1);
        papi->shuttles[0].other_craft = CRAFT_CARRIES_NONE;
        menu_close_all();
        menu_clear_crew_marks();
        menu_craft_kind = 2;
        menu_craft_number = 0;
        menu_selection_count = 0;
        menu_from_tacops = false;
    }
    void TearDown() override
    {
        menu_close_all();
        pause_count = 0;
        menu_selection_count = 0;
        HudFixture::TearDown();
    }
    static void control(int slot) { player_object = &craft_slots[slot]; }
    // A member's row: the name in upper case, then the toggle or a blank.
    static std::string name(int slot, bool editable = true)
    {
        std::string n = papi_crew_name(papi, slot);
        for (char& c : n) c = char(std::toupper(static_cast<unsigned char>(c)));
        return editable ? n : n + " ";
    }
    static int marked()
    {
        int n = 0;
        for (uint8_t m : menu_crew_marks) n += m;
        return n;
    }
    static const MenuEntry* entry(const PopupMenu* m, const std::string& text)
    {
        for (int i = 0; m && i < m->used; ++i)
            if (m->entries[i].kind == MENU_ITEM && m->entries[i].text && text == m->entries[i].text)
                return &m->entries[i];
        return nullptr;
    }
};

TEST_F(CrewMenus, FromTheCommandCraftTheListsOnlyShowNames)
{
    PopupMenu* crew_menu = menu_crew(nullptr, 0);
    EXPECT_EQ(item_texts(crew_menu), (std::vector<std::string>{"MENU_GEN_SHUTTLE"}))
        << "no vehicle, no away team, nobody deployed";
    PopupMenu* list = menu_crew(crew_menu, item_of(crew_menu, "MENU_GEN_SHUTTLE"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(menu_current, crew_menu);
    PopupMenu* interior = menu_current;
    EXPECT_EQ(title_of(interior), "SC-1 MENU_GEN_CREW");
    EXPECT_FALSE(has_item(interior, "MENU_GEN_TRANSFERTO"));
    const std::vector<std::string> names = {name(0, false), name(37, false), name(77, false), name(78, false)};
    EXPECT_EQ(item_texts(interior), names);
    for (const std::string& n : names) EXPECT_EQ(entry(interior, n)->checkable, 0) << n;
    ASSERT_EQ(menu_selection_count, 1);
    EXPECT_EQ(menu_selection[0], &craft_slots[17]) << "the shuttle becomes the selection";
    EXPECT_EQ(menu_shuttle_crew(interior, 2), nullptr) << "any click closes";
    EXPECT_EQ(marked(), 0);
    EXPECT_EQ(menu_root, nullptr);
}

TEST_F(CrewMenus, FromTheShuttleMembersAreMarkedAndMovedToTheAwayTeamButTheCommander)
{
    control(17);
    PopupMenu* crew_menu = menu_crew(nullptr, 0);
    menu_crew(crew_menu, item_of(crew_menu, "MENU_GEN_SHUTTLE"));
    PopupMenu* interior = menu_current;
    EXPECT_EQ(menu_transfer_mask, 4) << "no vehicle: only the away team";
    ASSERT_TRUE(has_item(interior, "MENU_GEN_TRANSFERTO"));
    for (int slot : {0, 77, 37}) {
        ASSERT_NE(entry(interior, name(slot)), nullptr) << slot;
        EXPECT_EQ(entry(interior, name(slot))->checkable, 1);
        EXPECT_EQ(menu_shuttle_crew(interior, item_of(interior, name(slot))), interior) << "stays open";
    }
    // A second mark unmarks.
    menu_shuttle_crew(interior, item_of(interior, name(37)));
    EXPECT_EQ(marked(), 2);
    EXPECT_EQ(menu_crew_marks[0], 1);
    EXPECT_EQ(menu_crew_marks[77], 1);

    menu_shuttle_crew(interior, item_of(interior, "MENU_GEN_TRANSFERTO"));
    PopupMenu* transfer = menu_current;
    EXPECT_EQ(item_texts(transfer), (std::vector<std::string>{"MENU_GEN_AWAYTEAM"}));
    EXPECT_EQ(menu_transfer_to(transfer, 1), nullptr);
    EXPECT_TRUE(craft_slot_has_crew_member(&craft_slots[17], 77));
    EXPECT_FALSE(craft_slot_has_crew_member(&craft_slots[17], 0)) << "the commander never joins";
    EXPECT_EQ(marked(), 0);

    // The away team now lists the marine; the interior list no longer does.
    crew_menu = menu_crew(nullptr, 0);
    EXPECT_TRUE(has_item(crew_menu, "MENU_GEN_AWAYTEAM"));
    menu_crew(crew_menu, item_of(crew_menu, "MENU_GEN_AWAYTEAM"));
    PopupMenu* away = menu_current;
    EXPECT_EQ(menu_transfer_mask, 1) << "from the away team only back to the interior";
    EXPECT_EQ(item_texts(away), (std::vector<std::string>{"MENU_GEN_DEPLOY", "MENU_GEN_TRANSFERTO", name(77)}));
    menu_close_all();
    crew_menu = menu_crew(nullptr, 0);
    menu_crew(crew_menu, item_of(crew_menu, "MENU_GEN_SHUTTLE"));
    EXPECT_FALSE(has_item(menu_current, name(77)));
    EXPECT_TRUE(has_item(menu_current, name(78)));
}

TEST_F(CrewMenus, AShuttleCarryingTheRoverOffersItsCrewAndTransfersIntoIt)
{
    control(17);
    papi->shuttles[0].other_craft = 0;
    crew(40, CREW_AT_OTHER_CRAFT_1, CREW_OTHER_CRAFT_POST_1);
    crew(41, CREW_AT_OTHER_CRAFT_1, CREW_OTHER_CRAFT_POST_1);
    craft_slot_add_crew_member(&craft_slots[17], 41);  // in the away team: not listed
    PopupMenu* crew_menu = menu_crew(nullptr, 0);
    EXPECT_EQ(item_texts(crew_menu), (std::vector<std::string>{"MENU_GEN_SHUTTLE", "MENU_GEN_ATV", "MENU_GEN_AWAYTEAM"}));
    menu_crew(crew_menu, item_of(crew_menu, "MENU_GEN_ATV"));
    PopupMenu* vehicle = menu_current;
    EXPECT_EQ(menu_transfer_mask, 5) << "interior and away team";
    EXPECT_EQ(title_of(vehicle), "OC-1 MENU_GEN_CREW");
    EXPECT_EQ(item_texts(vehicle), (std::vector<std::string>{"MENU_GEN_TRANSFERTO", name(40)}));

    // From the interior list a marine goes into the rover.
    menu_close_all();
    crew_menu = menu_crew(nullptr, 0);
    menu_crew(crew_menu, item_of(crew_menu, "MENU_GEN_SHUTTLE"));
    PopupMenu* interior = menu_current;
    menu_shuttle_crew(interior, item_of(interior, name(77)));
    menu_shuttle_crew(interior, item_of(interior, "MENU_GEN_TRANSFERTO"));
    EXPECT_EQ(item_texts(menu_current), (std::vector<std::string>{"MENU_GEN_ATV", "MENU_GEN_AWAYTEAM"}));
    menu_transfer_to(menu_current, item_of(menu_current, "MENU_GEN_ATV"));
    EXPECT_EQ(papi_crew_slot(papi, 77)->GetLocationId(), CREW_AT_OTHER_CRAFT_1);
}

TEST_F(CrewMenus, AFullAwayTeamLeavesFurtherMembersOut)
{
    control(17);
    for (int i = 0; i < CREW_SET_SIZE; ++i) craft_slots[17].crew[i] = uint8_t(100 + i);
    menu_transfer_mask = 4;
    menu_crew_marks[77] = 1;
    PopupMenu* transfer = menu_transfer_to(nullptr, 0);
    menu_transfer_to(transfer, item_of(transfer, "MENU_GEN_AWAYTEAM"));
    EXPECT_FALSE(craft_slot_has_crew_member(&craft_slots[17], 77));
    EXPECT_EQ(marked(), 0);
}

TEST_F(CrewMenus, TeamNamesAndTheCraftsOwnTeamHighlighted)
{
    struct Case {
        int code;
        const char* name;
    } cases[] = {{49, "SC-1 Team"}, {52, "SC-4 Team"}, {55, "OC-3 Team"}, {57, "Transporter Team"},
                 {48, "No Team"},   {58, "No Team"},   {0, "No Team"}};
    for (const Case& c : cases) EXPECT_STREQ(menu_team_name(c.code), c.name) << c.code;

    menu_craft_kind = 3;
    menu_craft_number = 2;
    PopupMenu* deploy = menu_team_deploy_new(nullptr, 0);
    ASSERT_NE(deploy, nullptr);
    EXPECT_EQ(item_texts(deploy).size(), 9u);
    ASSERT_NE(deploy->selected, nullptr);
    EXPECT_STREQ(deploy->selected->text, "OC-3 TEAM");
    menu_crew_marks[5] = 1;
    EXPECT_EQ(menu_team_deploy_new(deploy, 7), nullptr);
    EXPECT_EQ(marked(), 0);
}

TEST_F(CrewMenus, DeployedPersonsAreMarkedByTheirPlaceInTheList)
{
    control(17);
    dynamic* a = add(space, DEF_CRAFT);
    dynamic* outsider = add(space, DEF_CRAFT);
    dynamic* b = add(space, DEF_CRAFT);
    a->crew_index = 77;
    outsider->crew_index = 150;  // a guest is not a deployed crew person
    b->crew_index = 0;
    PopupMenu* crew_menu = menu_crew(nullptr, 0);
    ASSERT_TRUE(has_item(crew_menu, "MENU_GEN_DEPLOYEDTEAMS"));
    menu_crew(crew_menu, item_of(crew_menu, "MENU_GEN_DEPLOYEDTEAMS"));
    PopupMenu* teams = menu_current;
    const std::vector<std::string> items = item_texts(teams);
    ASSERT_EQ(items.size(), 4u) << "title item, orders, two persons";

    // Items outside the list change nothing; the list's own items mark.
    for (int item : {-7, -2, 0, 1, 5, 40}) EXPECT_EQ(menu_deployed_teams(teams, item), teams) << item;
    EXPECT_EQ(marked(), 0);
    int b_place = 0;
    for (object_header* h = space.objects; h && h != b; h = h->next)
        if (h == a) ++b_place;
    menu_deployed_teams(teams, 3 + b_place);
    EXPECT_EQ(menu_crew_marks[b_place], 1);

    // Orders go to the marked persons only.
    menu_deployed_teams(teams, 2);
    ASSERT_EQ(menu_selection_count, 1);
    EXPECT_EQ(menu_selection[0], b);
    EXPECT_NE(menu_current, teams) << "the group orders open";
    EXPECT_EQ(title_of(menu_current), "ADA ROOK MENU_GEN_ORDERS") << "the first selected person's orders";

    // With nobody marked the chain closes.
    menu_close_all();
    crew_menu = menu_crew(nullptr, 0);
    menu_crew(crew_menu, item_of(crew_menu, "MENU_GEN_DEPLOYEDTEAMS"));
    EXPECT_EQ(menu_deployed_teams(menu_current, 2), nullptr);
}

TEST_F(CrewMenus, TheCrewPanelsPageAndRow)
{
    craft_slot& s = craft_slots[SLOT_COMMAND_CRAFT];
    PopupMenu* classes = menu_person_class(nullptr, 0);
    ASSERT_NE(classes, nullptr);
    menu_person_class(classes, 2);
    EXPECT_EQ(s.right_counters[0][4], 1) << "the pilots' page";
    menu_pilot(menu_current, 8);
    EXPECT_EQ(s.right_counters[1][4], 7);
    EXPECT_EQ(menu_root, nullptr);

    classes = menu_person_class(nullptr, 0);
    menu_person_class(classes, 1);
    EXPECT_EQ(s.right_counters[0][4], 0);
    EXPECT_EQ(menu_officer(menu_current, 10), menu_current) << "no tenth officer";
    menu_officer(menu_current, 3);
    EXPECT_EQ(s.right_counters[1][4], 2);
}

} // namespace
