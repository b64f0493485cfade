// The menus' shared object lists and the object row: pushes and gaps, the
// priority helpers and item texts, and the row's columns for full objects,
// objects without shield columns and objects of another region.
#include "tests/vxflight/hud/hud_fixture.h"

#include "vxflight/hud/radar.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/world/region.h"

namespace {

using hudtest::HudFixture;

// Fixture for the shared menu lists and the object row. It puts 24 craft into one region and swaps
// the global region table for its own two entries, so that region names in the rows are known:
// index 0 is the region of the 24 craft, index 1 the surface. The lists, the priority mode and the
// selection are globals that outlive a test, so both SetUp and TearDown clear them.
class MenuLists : public HudFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first: the regions must stand before objects can be added to them.
        HudFixture::SetUp();
        menu_lists_clear();
        for (int i = 0; i < 24; ++i) objects.push_back(add(space, DEF_CRAFT));
        saved_table = region_table;
        saved_count = region_count;
        // The rows below expect this key shown as VESPER, while AURELIA appears whole.
        table[0].key = "VESPERZ";
        table[1].key = "AURELIA";
        region_table = table;
        region_count = 2;
        space.index = 0;
        surface.index = 1;
        menu_close_all();
    }
    void TearDown() override
    {
        menu_close_all();
        // The lists hold plain pointers, so they are emptied before the base class unloads the
        // regions and frees the objects behind them.
        menu_lists_clear();
        tacops_selection = nullptr;
        menu_priority_mode = 0;
        menu_priority_candidate = nullptr;
        // The table in use is a member of this fixture and dies with it, so the global has to
        // point back at the saved one.
        region_table = saved_table;
        region_count = saved_count;
        objects.clear();   // the regions' unloading frees them
        HudFixture::TearDown();
    }
    std::vector<dynamic*> objects;
    region table[2];
    region* saved_table = nullptr;
    int saved_count = 0;
};

TEST_F(MenuLists, PushesMoveToTheFrontAndDropTheOldest)
{
    // The list is read through its array, where index 0 is the newest entry: after ten pushes
    // objects[9] stands at 0 and objects[0] at 9.
    dynamic** recent = menu_ordered_objects;
    for (int i = 0; i < 10; ++i) menu_list_push_front(MENU_LIST_ORDERED, objects[i]);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(recent[i], objects[9 - i]) << i;
    // Pushing a listed object moves it to the front; nothing drops out.
    menu_list_push_front(MENU_LIST_ORDERED, objects[4]);
    // objects[4] stood at index 5. The five entries before it each move down one place, and 3 2 1
    // 0 behind it keep theirs.
    const int order[10] = {4, 9, 8, 7, 6, 5, 3, 2, 1, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(recent[i], objects[order[i]]) << i;
    // The eleventh drops the oldest.
    menu_list_push_front(MENU_LIST_ORDERED, objects[10]);
    EXPECT_EQ(recent[0], objects[10]);
    // The last place held objects[0], which the push drops, so objects[1] moves from index 8 to 9.
    EXPECT_EQ(recent[9], objects[1]);
    menu_list_push_front(MENU_LIST_ORDERED, nullptr);
    EXPECT_EQ(recent[0], objects[10]) << "null pushes nothing";
    menu_list_push_front(7, objects[11]);   // no such list
}

TEST_F(MenuLists, GapsCloseUpInOrderOnTheNextPush)
{
    dynamic** seen = menu_observed_objects;
    for (int i = 0; i < 6; ++i) menu_list_push_front(MENU_LIST_OBSERVED, objects[i]);
    // 5 4 3 2 1 0: two destroyed objects leave gaps.
    menu_lists_forget(objects[4]);
    // Forgetting an object nulls its entry without moving the others: objects[4] stood at index 1
    // and objects[1] at index 4, and both gaps stay there until the next push.
    menu_lists_forget(objects[1]);
    EXPECT_EQ(seen[1], nullptr);
    EXPECT_EQ(seen[4], nullptr);
    menu_list_push_front(MENU_LIST_OBSERVED, objects[20]);
    // The five places without an initializer are null, so the loop also checks that the tail of
    // the list is empty.
    const dynamic* want[10] = {objects[20], objects[5], objects[3], objects[2], objects[0]};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(seen[i], want[i]) << i;
    EXPECT_TRUE(menu_recent_targets_any(0, 0));
    EXPECT_TRUE(menu_recent_targets_any(0, 1)) << "full dynamic records";
    EXPECT_FALSE(menu_recent_targets_any(1, 0)) << "no scene objects listed";
    EXPECT_FALSE(menu_recent_targets_any(1, 1));
    // Pushes to the observed list must not show up in the ordered one.
    EXPECT_FALSE(menu_recent_ordered_any());
}

TEST_F(MenuLists, PriorityHelpersAndTheItemText)
{
    struct Case {
        int listed;        // entries filled before
        bool subject_in;   // the object is one of them
        const char* text;
    };
    // Being listed is decided before being full: with 20 entries a listed object still gets
    // Remove, and an unlisted one gets Replace. With 19 entries there is still room, so Add is
    // offered.
    const Case cases[] = {
        {0, false, "|Add to Priority List"},
        {19, false, "|Add to Priority List"},
        {20, false, "|Replace Priority item"},
        {20, true, "|Remove from priority List"},
        {19, true, "|Remove from priority List"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.listed << (c.subject_in ? " with" : " without"));
        menu_lists_clear();
        // The array is written directly, which gives an exact fill without the reordering a push
        // would do.
        for (int i = 0; i < c.listed; ++i) menu_priority_objects[i] = objects[i];
        // objects[23] lies outside the largest fill, objects[0] to objects[19], so it is unlisted
        // in each case.
        dynamic* subject = c.subject_in ? objects[0] : objects[23];
        std::string text = "T|-";
        int32_t codes[4] = {};
        int32_t* cursor = codes;
        // The item's text goes on the end of the menu text and its code, 7, to the cursor, which
        // moves on by one. Text and codes must grow together to stay matched.
        menu_priority_append_item(text, &cursor, 7, subject);
        EXPECT_EQ(text, std::string("T|-") + c.text);
        EXPECT_EQ(codes[0], 7);
        EXPECT_EQ(cursor, codes + 1);
        EXPECT_EQ(menu_priority_has_room(), c.listed < 20 ? 1 : 0);
        EXPECT_EQ(menu_priority_contains(subject), c.subject_in ? 1 : 0);
    }
}

TEST_F(MenuLists, AutoAddPushesToTheFrontWhileThereIsRoom)
{
    // Entries 0 to 2 are left as gaps ahead of the one listed object, so filling a gap and pushing
    // to the front give different results.
    menu_priority_objects[3] = objects[0];
    menu_priority_auto_add(objects[1]);
    EXPECT_EQ(menu_priority_objects[0], objects[1]) << "to the front, not into the first gap";
    EXPECT_EQ(menu_priority_objects[1], objects[0]);
    // Unlike a plain push, the automatic add does not move an object that is already listed.
    menu_priority_auto_add(objects[0]);
    EXPECT_EQ(menu_priority_objects[0], objects[1]) << "a listed object stays where it is";
    for (int i = 0; i < 20; ++i) menu_priority_objects[i] = objects[i];
    menu_priority_auto_add(objects[22]);
    EXPECT_EQ(menu_priority_contains(objects[22]), 0) << "a full list takes nothing";
    menu_priority_remove(objects[5]);
    // Removal leaves a gap in place, as forgetting does.
    EXPECT_EQ(menu_priority_objects[5], nullptr);
}

TEST_F(MenuLists, ToggleRemovesAddsOrOffersTheReplaceMenu)
{
    tacops_selection = objects[2];
    // Null means that the toggle was settled at once and no menu is needed.
    EXPECT_EQ(menu_priority_toggle(objects[2]), nullptr);
    EXPECT_EQ(menu_priority_objects[0], objects[2]);
    EXPECT_EQ(menu_priority_toggle(objects[2]), nullptr);
    EXPECT_EQ(menu_priority_contains(objects[2]), 0);
    // A full list: the replace menu lists the twenty and puts the candidate
    // in the entry chosen.
    for (int i = 0; i < 20; ++i) menu_priority_objects[i] = objects[i + 3];
    PopupMenu* m = menu_priority_toggle(objects[2]);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(menu_root, m);
    EXPECT_EQ(menu_priority_mode, 2);
    EXPECT_EQ(menu_priority_candidate, objects[2]);
    EXPECT_STREQ(m->entries[0].text, "SELECT PRIORITY ITEM TO REPLACE");
    // Title, separator and twenty items make 22 entries.
    EXPECT_EQ(m->used, 22);
    EXPECT_EQ(m->collapsed_column, 3);
    // Items count from 1 and list entries from 0, so item 4 replaces entry 3. The null answer goes
    // with the menu closing.
    EXPECT_EQ(m->handler(m, 4), nullptr);
    EXPECT_EQ(menu_priority_objects[3], objects[2]);
    EXPECT_EQ(menu_root, nullptr);
    // No entries: the title alone.
    menu_lists_clear();
    menu_priority_mode = 0;
    PopupMenu* empty = menu_priority_items(nullptr, 0);
    EXPECT_EQ(empty->used, 1);
    EXPECT_STREQ(empty->entries[0].text, "NO PRIORITY ITEMS");
}

TEST_F(MenuLists, ObjectRows)
{
    dynamic* near = objects[0];
    near->race = 1;
    near->caste = 0;
    near->shields = 80;
    near->hull = 55;
    near->integrity[0] = 97;
    near->position = {0.0, 0.0, 0.0};
    // A 3-4-5 triangle: 3000 and 4000 give a distance of 5000, shown as 5.00.
    player_object->position = {3000.0, 4000.0, 0.0};
    near->target = objects[1];
    const std::string race = race_code(1), caste = caste_code(0);
    const std::string label = info_object_label_bare(near), target = info_object_label_bare(objects[1]);
    const std::string order = dynamic_order_name(near);

    std::string row;
    menu_format_object_row(row, near);
    // The literal is split after \x1b because a hex escape takes in all hex digits that follow,
    // and c is one. The byte after the c is the colour.
    std::string want = std::string("|\x1b" "c") + char(hud_contact_colour(near, 0)) + "VESPER\t" + race + "\t" + caste +
                       "\t" + label + "\t" + order + "\t" + target + "\t\tSHE:80\tHUL:55\tINT:97\tRNG:5.00";
    EXPECT_EQ(row, want);

    // Class flags 0x1000000: no shield, hull or integrity, but the range.
    defs[DEF_STATION].flags |= 0x1000000;
    dynamic* site = add(space, DEF_STATION);
    objects.push_back(site);
    site->ident_progress = INT32_MAX;
    site->position = {12000.0, 0.0, 0.0};
    player_object->position = {0.0, 0.0, 0.0};
    row.clear();
    menu_format_object_row(row, site);
    // Six tabs and the eight characters of RNG:12.0 make 14. Target, the blank column, shield,
    // hull and integrity are all empty, yet their tabs stay, so the range keeps its column.
    EXPECT_EQ(row.substr(row.size() - 14), "\t\t\t\t\t\tRNG:12.0") << row;
    EXPECT_EQ(row.find("SHE:"), std::string::npos);
    // The definition is shared by all objects of this kind, so the flag is taken back.
    defs[DEF_STATION].flags &= ~0x1000000u;

    // Another region: no range; itself as target shows none.
    dynamic* far = add(surface, DEF_CRAFT);
    objects.push_back(far);
    far->target = far;
    row.clear();
    menu_format_object_row(row, far);
    EXPECT_EQ(row.find("RNG:"), std::string::npos);
    EXPECT_NE(row.find("AURELIA\t"), std::string::npos);
    EXPECT_NE(row.find("\t\t\tSHE:"), std::string::npos) << "an empty target column";

    // Not a full dynamic record: region and label only, the label in column 3.
    dynamic plain;
    plain.flags = OBJFLAG_HEADER;
    plain.region_ptr = &space;
    row.clear();
    menu_format_object_row(row, &plain);
    // Race and caste stay empty but keep their tabs, which holds the label at column 3 as in a
    // full row.
    EXPECT_EQ(row, std::string("|VESPER\t\t\t") + info_object_label_bare(&plain));
    row.clear();
    menu_format_object_row(row, nullptr);
    EXPECT_TRUE(row.empty());

    // Rows make columns: the label is column 3.
    row = "List|-";
    menu_format_object_row(row, near);
    PopupMenu* m = new PopupMenu(1);
    menu_build_from_text(nullptr, m, row.c_str(), 100, 300, 1, 0);
    ASSERT_GE(m->entries[2].column_count, 4);
    EXPECT_EQ(std::string(m->entries[2].columns[3]), label);
    // The colour code at the head of the row ends up as the entry's colour, not as text in a
    // column.
    EXPECT_EQ(m->entries[2].colour, hud_contact_colour(near, 0));
}

TEST_F(MenuLists, SubjectCraftAndOrderReadiness)
{
    menu_set_subject_craft(17);
    // Setting the subject leaves a selection of exactly one, the craft slot with that number.
    EXPECT_EQ(menu_selection_count, 1);
    EXPECT_EQ(menu_selection[0], &craft_slots[17]);
    EXPECT_FALSE(menu_craft_order_ready(nullptr));
    EXPECT_TRUE(menu_craft_order_ready(objects[0])) << "not one of the player's craft";
    // For the player's craft the launch state decides: 1 and 5 can take an order, 0 and 2 cannot.
    craft_slots[1].launch_state = 0;
    EXPECT_FALSE(menu_craft_order_ready(&craft_slots[1]));
    craft_slots[1].launch_state = 1;
    EXPECT_TRUE(menu_craft_order_ready(&craft_slots[1]));
    craft_slots[1].launch_state = 5;
    EXPECT_TRUE(menu_craft_order_ready(&craft_slots[1]));
    craft_slots[1].launch_state = 2;
    EXPECT_FALSE(menu_craft_order_ready(&craft_slots[1])) << "bailed out";
}

}  // namespace
