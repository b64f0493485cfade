// The wingman orders menu, the answers to the crew's yes/no questions and
// the message entry line, on the HUD tests' world: the command craft at the
// origin of the space region with fighter FC-1 (slot 1) flying beside it.
#include "vxflight/shell/orders.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/win/clock.h"
#include "vxflight/shell/input.h"
#include "tests/vxflight/hud/hud_fixture.h"
#include "tests/vxflight/menus/menu_fixture.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/hud/radar.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/menu.h"
#include "vxflight/people/people.h"
#include "vxflight/people/people_msg.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dyn_access.h"

namespace {

using hudtest::HudFixture;
using menutest::item_texts;
using menutest::title_of;

constexpr int32_t ESC = 1, COMMA = 51, KEY_Y = 21, KEY_N = 49, KEY_U = 22, KEY_A = 30, SHIFT = 100;
constexpr int32_t F1 = 59, F2 = 60, F3 = 61, F7 = 65, F8 = 66, F9 = 67, F10 = 68;

std::string upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

class WingmanOrders : public HudFixture {
protected:
    craft_slot* ship = nullptr;
    craft_slot* wingman = nullptr;

    void SetUp() override
    {
        HudFixture::SetUp();
        people_init();
        reset();
        active_screen = SCREEN_FLIGHT;
        frame_ms = 100;
        ship = &craft_slots[SLOT_COMMAND_CRAFT];
        ship->reactor_running = 1;
        ship->presence = PRESENCE_IN_WORLD;
        region_add_object(&space, ship, nullptr);
        wingman = &craft_slots[1];
        wingman->kind_flags[KIND_FLAG_FIGHTER] = 1;
        wingman->launch_state = LAUNCH_IN_WORLD;
        wingman->presence = PRESENCE_IN_WORLD;
        wingman->owner = ship;
        wingman->position = {500.0, 0.0, 0.0};
        region_add_object(&space, wingman, nullptr);
        ship->selected_target = wingman;
        ship->designated_target = nullptr;
    }
    void TearDown() override
    {
        reset();
        people_clear();
        for (craft_slot* s : {ship, wingman})
            if (s->region_ptr) region_remove_object(s->region_ptr, s, 0);
        ship->selected_target = ship->designated_target = nullptr;
        host_sleep_inject(nullptr);
        HudFixture::TearDown();
    }
    static void reset()
    {
        menu_close_all();
        pause_count = 0;
        wingman_menu_reset();
        key_flush();
        loop_state = 0;
        active_screen = SCREEN_FLIGHT;
        close_requested = 0;
        camera_sequence_state = 0;
        camera_sequence_timer_ms = 0;
        external_view_on = 0;
        watched_object = nullptr;
    }
    // Esc in flight, then the key pass that opens the menu.
    void open_menu()
    {
        menu_state = 11;
        ASSERT_TRUE(orders_key_dispatch(0, 0));
    }
    static std::vector<std::string> items() { return item_texts(menu_root); }
    static const MenuEntry* entry(const std::string& text)
    {
        for (int i = 0; menu_root && i < menu_root->used; ++i)
            if (menu_root->entries[i].text && text == menu_root->entries[i].text) return &menu_root->entries[i];
        return nullptr;
    }
    // A question of the crew queue, stepped until it stands on screen.
    CrewMessage* ask(int question, const char* text = "QUESTION?")
    {
        people_say(0, text, nullptr, 0, 271, question);
        for (int f = 0; f < 20 && pending_question != question; ++f) {
            people_frame_begin();
            people_draw_messages(0, 639, 0, 12);
        }
        EXPECT_EQ(pending_question, question);
        return people_shown_message();
    }
};

// --- the orders menu -------------------------------------------------------------------------

TEST_F(WingmanOrders, EscOpensTheOrdersMenuWithItsEntries)
{
    open_menu();
    EXPECT_EQ(menu_state, 12);
    ASSERT_NE(menu_root, nullptr);
    EXPECT_EQ(menu_current, menu_root);
    EXPECT_EQ(title_of(menu_root), upper("Orders to " + std::string(info_object_label(wingman))));
    const std::vector<std::string> expected = {
        "ESC: \tCANCEL",  " F1 \tDEFEND/ESCORT ME",   " F2 \tDEFEND/ESCORT N/A",
        " F3 \tENGAGE/ATTACK N/A",   " F4 \tS.A.D.",  " F5 \tS.E.A.D.",
        " F6 \tC.A.P.",   " F7 \tHALT",  " F8 \tRTB",  " F9 \tREPAIR N/A",
        " F10\tDOCK WITH N/A",  " F11\tPROCEED TO SUPPLY STATION", " F12\tRESUME WAYPOINTS",
        "< >\tCYCLE TARGETS",
    };
    EXPECT_EQ(items(), expected);
    // Without a designated target the entries naming it are disabled.
    for (const char* t : {" F2 \tDEFEND/ESCORT N/A", " F3 \tENGAGE/ATTACK N/A", " F9 \tREPAIR N/A"}) {
        ASSERT_NE(entry(t), nullptr) << t;
        EXPECT_EQ(entry(t)->flags, 64) << t;
    }
    EXPECT_NE(entry(" F1 \tDEFEND/ESCORT ME")->flags, 64);
    // A further key pass with no key leaves it open.
    EXPECT_TRUE(orders_key_dispatch(0, 0));
    EXPECT_EQ(menu_state, 12);
    EXPECT_NE(menu_root, nullptr);
}

// Each order acts on the wingman, sets the digit block flag and closes the
// menu.
TEST_F(WingmanOrders, TheFunctionKeysOrderTheWingman)
{
    struct Case {
        int32_t code;
        const char* what;
        std::function<bool()> done;
    };
    const Case cases[] = {
        {F7, "F7 halts", [&] { return wingman->tactical == TACTICAL_HALT && wingman->order == ORDER_HOLD; }},
        {F8, "F8 sends it home", [&] { return wingman->order == ORDER_DOCK && wingman->owner == ship; }},
        {F1, "F1 escorts the player",
         [&] { return wingman->order == ORDER_ESCORT && wingman->escorted == ship && wingman->target == ship; }},
    };
    for (const Case& c : cases) {
        wingman->order = ORDER_SAD;
        wingman->tactical = TACTICAL_WAYFOLLOW;
        digit_block = 0;
        open_menu();
        ASSERT_EQ(menu_state, 12) << c.what;
        EXPECT_TRUE(orders_key_dispatch(c.code, 0)) << c.what;
        EXPECT_TRUE(c.done()) << c.what;
        EXPECT_EQ(digit_block, 1) << c.what;
        EXPECT_EQ(menu_state, 0) << c.what;
        EXPECT_EQ(menu_root, nullptr) << c.what;
    }
}

TEST_F(WingmanOrders, TheMenuEdgeCases)
{
    dynamic* stranger = add(space, DEF_CRAFT, {900.0, 0.0, 0.0});
    // Shift+F4 is not F4: the menu closes and nothing is ordered.
    wingman->order = ORDER_SAD;
    open_menu();
    // Shift and Ctrl pressed alone keep it open; Ctrl+G goes on to the key
    // commands for the picture.
    for (int32_t modifier : {42, 429}) {
        EXPECT_TRUE(orders_key_dispatch(modifier, 0));
        EXPECT_EQ(menu_state, 12) << modifier;
    }
    EXPECT_FALSE(orders_key_dispatch(434, 0));
    EXPECT_EQ(menu_state, 12);
    orders_key_dispatch(162, 0);
    EXPECT_EQ(menu_state, 0);
    EXPECT_EQ(menu_root, nullptr);
    EXPECT_EQ(digit_block, 0);
    EXPECT_EQ(wingman->order, ORDER_SAD);

    // F2, F3 and F9 without a designated target: no order, but the menu
    // closes as after any order.
    for (int32_t code : {F2, F3, F9}) {
        open_menu();
        orders_key_dispatch(code, 0);
        EXPECT_EQ(wingman->order, ORDER_SAD) << code;
        EXPECT_EQ(menu_state, 0) << code;
    }
    // With one they name it and F2 escorts it.
    ship->designated_target = stranger;
    open_menu();
    const std::string label = upper(info_object_label(stranger));
    EXPECT_NE(entry(" F2 \tDEFEND/ESCORT " + label), nullptr);
    EXPECT_NE(entry(" F3 \tENGAGE/ATTACK " + label), nullptr);
    orders_key_dispatch(F2, 0);
    EXPECT_EQ(wingman->order, ORDER_ESCORT);
    EXPECT_EQ(wingman->escorted, stranger);

    // A selected target that takes no orders: the "cannot issue" menu, which
    // only Esc closes.
    ship->selected_target = stranger;
    menu_state = 11;
    orders_key_dispatch(0, 0);
    EXPECT_EQ(menu_state, 13);
    EXPECT_EQ(title_of(menu_root), upper("Cannot issue orders to " + std::string(info_object_label(stranger))));
    EXPECT_EQ(items(), (std::vector<std::string>{"ESC: \tCANCEL", "< >\tCYCLE TARGETS"}));
    orders_key_dispatch(F7, 0);
    orders_key_dispatch(0, 0);
    EXPECT_EQ(menu_state, 13);
    EXPECT_NE(menu_root, nullptr);
    EXPECT_NE(stranger->tactical, TACTICAL_HALT);
    orders_key_dispatch(ESC, 0);
    EXPECT_EQ(menu_state, 0);
    EXPECT_EQ(menu_root, nullptr);

    // No selected target: state 11 ends at once.
    ship->selected_target = nullptr;
    menu_state = 11;
    orders_key_dispatch(0, 0);
    EXPECT_EQ(menu_state, 0);
    EXPECT_EQ(menu_root, nullptr);

    // A target that is no longer a full object: nothing, the menu closes.
    ship->selected_target = wingman;
    digit_block = 0;
    open_menu();
    wingman->flags &= ~OBJFLAG_DYNAMIC;
    wingman->tactical = TACTICAL_WAYFOLLOW;
    orders_key_dispatch(F7, 0);
    wingman->flags |= OBJFLAG_DYNAMIC;
    EXPECT_EQ(wingman->tactical, TACTICAL_WAYFOLLOW);
    EXPECT_EQ(digit_block, 0);
    EXPECT_EQ(menu_state, 0);
    EXPECT_EQ(menu_root, nullptr);
}

// ',' selects the previous radar contact and reopens the menu for it.
TEST_F(WingmanOrders, CyclingReopensTheMenuForTheNewTarget)
{
    if (!radar_contacts) radar_contacts = new radar_contact[RADAR_CONTACT_MAX]();
    radar_contact_count = -1;
    for (auto& i : infos) i.env_flags = 0x1000;
    ship->radar_mode = 2;
    ship->radar_filter = 0x63FD | 0x1000;
    defs[DEF_CRAFT].flags = 0x20;
    dynamic* stranger = add(space, DEF_CRAFT, {900.0, 0.0, 0.0});
    stranger->race = ship->race;
    stranger->caste = ship->caste;
    ship->target = wingman;
    open_menu();
    orders_key_dispatch(COMMA, 0);
    EXPECT_EQ(menu_state, 11);
    EXPECT_EQ(menu_root, nullptr);
    ASSERT_NE(ship->selected_target, wingman) << "the previous contact is selected";
    EXPECT_EQ(ship->selected_target, ship->target);
    dynamic* chosen = ship->selected_target;
    orders_key_dispatch(0, 0);
    ASSERT_NE(menu_root, nullptr);
    const bool takes = dynamic_takes_player_orders(chosen);
    EXPECT_EQ(menu_state, takes ? 12 : 13);
    EXPECT_EQ(title_of(menu_root),
              upper(std::string(takes ? "Orders to " : "Cannot issue orders to ") + info_object_label(chosen)));
    // '.' from the "cannot issue" menu as well.
    ship->target = stranger;
    ship->selected_target = stranger;
    menu_state = 11;
    orders_key_dispatch(0, 0);
    ASSERT_EQ(menu_state, 13);
    orders_key_dispatch(52, 0);
    EXPECT_EQ(menu_state, 11);
    EXPECT_NE(ship->selected_target, stranger);
    EXPECT_EQ(ship->selected_target, ship->target);
    radar_contact_count = -1;
    radar_contact_region = nullptr;
}

// F10 offers docking only when the designated target and the unit both
// belong to the player or neither does.
TEST_F(WingmanOrders, TheDockPairing)
{
    dynamic* station = add(space, DEF_STATION, {2000.0, 0.0, 0.0});
    struct Case {
        dynamic* designated;
        bool offered;
    };
    for (const Case& c : {Case{ship, true}, Case{station, false}}) {
        ship->designated_target = c.designated;
        open_menu();
        const std::string text =
            c.offered ? " F10\tDOCK WITH " + upper(info_object_label(c.designated)) : " F10\tDOCK WITH N/A";
        ASSERT_NE(entry(text), nullptr) << text;
        EXPECT_EQ(entry(text)->flags == 64, !c.offered) << text;
        wingman->order = ORDER_SAD;
        orders_key_dispatch(F10, 0);
        EXPECT_EQ(wingman->order == ORDER_SAD, !c.offered) << text;
        if (c.offered) {
            EXPECT_EQ(wingman->order_object, ship);
        }
    }
}

// --- the questions ---------------------------------------------------------------------------

TEST_F(WingmanOrders, QuitQuestionsAndTheirAnswers)
{
    struct Case {
        int question;
        int32_t code;
        int loop;        // loop state after the answer
        bool answered;   // the question is gone
    };
    const Case cases[] = {
        {18, KEY_Y, 3, true}, {18, KEY_Y + SHIFT, 3, true}, {1, KEY_Y, 2, true},
        {18, KEY_N, 0, true}, {1, KEY_N + SHIFT, 0, true},  {18, KEY_A, 0, false}, {18, 0, 0, false},
    };
    for (const Case& c : cases) {
        people_clear();
        loop_state = 0;
        CrewMessage* m = ask(c.question);
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(orders_key_dispatch(c.code, 0));
        EXPECT_EQ(loop_state, c.loop) << c.question << " " << c.code;
        EXPECT_EQ(pending_question == 0, c.answered) << c.question << " " << c.code;
        // N ends the message; Y leaves it to the loop's end.
        EXPECT_EQ(m->time, c.answered && c.loop == 0 ? -1 : 0) << c.question << " " << c.code;
    }
    // Nothing is answered while the question is still being shown.
    people_clear();
    people_say(0, "QUESTION?", nullptr, 0, 271, 18);
    pending_question = 18;
    orders_key_dispatch(KEY_Y, 0);
    EXPECT_EQ(loop_state, 0);
    EXPECT_EQ(pending_question, 18);
}

TEST_F(WingmanOrders, QuestionsAboutTheTargetAreWithdrawnWhenItLeaves)
{
    for (int q : {6, 7, 10, 14}) {
        people_clear();
        ship->selected_target = wingman;
        CrewMessage* m = ask(q);
        ASSERT_NE(m, nullptr);
        wingman->presence = PRESENCE_OUTSIDE;
        orders_key_dispatch(KEY_Y, 0);
        wingman->presence = PRESENCE_IN_WORLD;
        EXPECT_EQ(pending_question, 0) << q;
        EXPECT_EQ(m->state, -127) << q;
        EXPECT_EQ(m->query, 0) << q;
        EXPECT_EQ(m->time, 0) << q;
        EXPECT_EQ(ship->selected_target, nullptr) << q;
    }
    // Still in the world: N answers question 7 without a transfer.
    people_clear();
    ship->selected_target = wingman;
    CrewMessage* m = ask(7);
    ship->right_display = 0;
    orders_key_dispatch(KEY_N, 0);
    EXPECT_EQ(pending_question, 0);
    EXPECT_EQ(m->time, -1);
    EXPECT_EQ(ship->right_display, 0);
    EXPECT_EQ(ship->selected_target, wingman);
}

// Every question's yes, no and other keys, as a table of what stays asked.
TEST_F(WingmanOrders, EveryQuestionsYesNoAndOtherKeys)
{
    struct Case {
        int question;
        int view;          // view state (24 on foot)
        int32_t code;
        bool cleared;
    };
    const Case cases[] = {
        {3, 0, KEY_A, false},  {3, 0, KEY_N, true},   {4, 0, 0, true},      {4, 0, KEY_A, true},
        {6, 0, KEY_A, false},  {6, 0, KEY_N, true},   {8, 0, KEY_A, false}, {8, 0, KEY_N, true},
        {10, 0, KEY_A, false}, {10, 0, KEY_N, true},  {13, 0, 0, true},     {13, 0, KEY_Y, true},
        {14, 0, KEY_A, false}, {14, 0, KEY_N, true},  {16, 3, KEY_A, false}, {16, 24, 0, false},
        {16, 3, KEY_U, true},  {16, 24, KEY_N, true}, {16, 3, KEY_Y, true}, {16, 24, KEY_Y, true},
        {17, 3, KEY_A, false}, {17, 24, KEY_U, true}, {17, 3, KEY_Y, true}, {17, 24, KEY_Y, true},
        {12, 0, KEY_A, false}, {99, 0, KEY_Y, false},
    };
    for (const Case& c : cases) {
        people_clear();
        ship->selected_target = wingman;
        view_state = c.view;
        CrewMessage* m = ask(c.question);
        ASSERT_NE(m, nullptr);
        orders_key_dispatch(c.code, 0);
        const std::string what = std::to_string(c.question) + " view " + std::to_string(c.view) + " key " +
                                 std::to_string(c.code);
        EXPECT_EQ(pending_question == 0, c.cleared) << what;
        // The station questions put the cockpit view back unless on foot:
        // with Y, and for question 16 at every step it stays asked.
        const bool station = c.question == 16 || c.question == 17;
        const bool front = station && c.view != 24 && (c.code == KEY_Y || (c.question == 16 && !c.cleared));
        EXPECT_EQ(view_state, front ? 0 : c.view) << what;
    }
    // The tow arrival's N doubles the tow requests.
    people_clear();
    papi->tow_requests = 3;
    ask(3);
    orders_key_dispatch(KEY_N, 0);
    EXPECT_EQ(papi->tow_requests, 6);
    // Question 11 ends the flight with the end screen.
    people_clear();
    ask(11);
    orders_key_dispatch(0, 0);
    EXPECT_EQ(pending_question, 0);
    EXPECT_EQ(active_screen, 17);
    EXPECT_EQ(return_screen, 20);
    active_screen = SCREEN_FLIGHT;
    // Self-destruct: N keeps the ship, Y blows it up.
    people_clear();
    view_state = 0;
    ask(8);
    orders_key_dispatch(KEY_N, 0);
    EXPECT_EQ(ship->presence, PRESENCE_IN_WORLD);
    people_clear();
    ask(8);
    orders_key_dispatch(KEY_Y, 0);
    EXPECT_EQ(pending_question, 0);
    ASSERT_NE(dynamic_last_kill_reason, nullptr);
    EXPECT_STREQ(dynamic_last_kill_reason, "Self Destruct");
    EXPECT_NE(ship->presence, PRESENCE_IN_WORLD);
}

// Return to space: on a surface only Y climbs, in space the question goes
// at the next step.
TEST_F(WingmanOrders, ReturnToSpaceOnASurfaceAndInSpace)
{
    region_remove_object(&space, ship, 0);
    ship->region_ptr = &surface;
    surface.parent = &space;
    papi->career = 0;
    region_add_object(&surface, ship, nullptr);
    ship->selected_target = nullptr;
    for (int32_t code : {0, KEY_A}) {
        people_clear();
        ask(13);
        orders_key_dispatch(code, 0);
        EXPECT_EQ(pending_question, 13) << code;
    }
    people_clear();
    ask(13);
    orders_key_dispatch(KEY_N, 0);
    EXPECT_EQ(pending_question, 0);
    EXPECT_EQ(camera_sequence_state, 0);
    people_clear();
    ask(13);
    orders_key_dispatch(KEY_Y, 0);
    EXPECT_EQ(pending_question, 0);
    EXPECT_NE(camera_sequence_state, 0) << "the climb to space runs";
    camera_sequence_state = 0;
    camera_sequence_timer_ms = 0;
    external_view_on = 0;
    surface.parent = nullptr;
}

// Planetfall: in reach of the selected planet the approach starts; beyond
// it the jump is asked for and enters the planet at its end.
TEST_F(WingmanOrders, PlanetfallInReachAndBeyondIt)
{
    region_site site{};
    dynamic* planet = add(space, DEF_STATION, {0.0, 0.0, 0.0});
    planet->radius = 6400000.0f;
    site.type = 1;
    site.object = planet;
    site.name = "EARTH";
    space.sites = &site;
    space.site_count = 1;
    space.first_site_id = DEF_STATION;
    ship->selected_target = planet;
    ship->radius = 100.0f;

    ship->position = {6500000.0, 0.0, 0.0};
    ship->flags_5008 = 0x40;
    ask(12);
    orders_key_dispatch(KEY_Y + SHIFT, 0);
    EXPECT_EQ(pending_question, 0);
    EXPECT_EQ(ship->planet_site, &site);
    EXPECT_EQ(ship->flags_5008 & 0x40, 0);
    EXPECT_EQ(camera_sequence_state, 5) << "the approach runs";
    camera_sequence_state = 0;
    camera_sequence_timer_ms = 0;
    external_view_on = 0;
    watched_object = nullptr;

    // Beyond reach, flying the fighter: the jump starts and will enter the
    // planet at its end.
    people_clear();
    player_object = wingman;
    wingman->selected_target = planet;
    wingman->engines_running = 1;
    wingman->integrity[0] = 100;
    wingman->jump_recharge = 0;
    wingman->position = {20000000.0, 0.0, 0.0};
    ask(12);
    orders_key_dispatch(KEY_Y, 0);
    EXPECT_EQ(pending_question, 0);
    EXPECT_EQ(camera_sequence_state, 0);
    ASSERT_NE(wingman->anomaly, nullptr) << "the jump runs";
    EXPECT_EQ(wingman->flags_5008 & 0x40, 0x40);
    EXPECT_EQ(wingman->planet_site, &site);
    // N asks for the jump as well; one is already running.
    people_clear();
    wingman->flags_5008 = 0;
    ask(12);
    orders_key_dispatch(KEY_N, 0);
    EXPECT_EQ(pending_question, 0);
    EXPECT_EQ(wingman->flags_5008 & 0x40, 0);
    player_object = ship;
    wingman->selected_target = nullptr;
    wingman->planet_site = nullptr;
    space.sites = nullptr;
    space.site_count = 0;
    space.first_site_id = 0;
}

// The pause: the keys waiting are dropped, then the game waits, sleeping,
// for the next key.
TEST_F(WingmanOrders, ThePauseWaitsForTheNextKey)
{
    static int sleeps;
    sleeps = 0;
    host_sleep_inject([](uint32_t) {
        if (++sleeps == 3) inject_key(KEY_A);
    });
    CrewMessage* m = ask(2);
    inject_key(KEY_Y);
    orders_key_dispatch(0, 0);
    EXPECT_EQ(question_pause_count, 1);
    EXPECT_EQ(pending_question, 2) << "the first step only counts";
    orders_key_dispatch(0, 0);
    EXPECT_EQ(sleeps, 3) << "the waiting key was dropped, the wait ended at the next";
    EXPECT_EQ(pending_question, 0);
    EXPECT_EQ(question_pause_count, 0);
    EXPECT_EQ(m->time, -1);
    EXPECT_EQ(next_key(), 0);

    // A close request ends the wait too.
    people_clear();
    sleeps = 0;
    host_sleep_inject([](uint32_t) {
        if (++sleeps == 2) close_requested = 1;
    });
    ask(2);
    orders_key_dispatch(0, 0);
    orders_key_dispatch(0, 0);
    EXPECT_EQ(sleeps, 2);
    EXPECT_EQ(pending_question, 0);
}

// --- the message entry -----------------------------------------------------------------------

TEST_F(WingmanOrders, TheLineEditor)
{
    text_entry_key(0, 1, 0);
    EXPECT_STREQ(message_text, "_");
    // Backspace on an empty line does nothing.
    EXPECT_EQ(text_entry_key(0, 0, 14), 0);
    EXPECT_EQ(message_length, 0);
    EXPECT_STREQ(message_text, "_");
    for (const char c : std::string("Hi there!")) text_entry_key(c, 0, 30);
    EXPECT_STREQ(message_text, "Hi there!_");
    text_entry_key(0, 0, 14);
    EXPECT_STREQ(message_text, "Hi there_");
    EXPECT_EQ(message_length, 8);
    // Characters outside the classes, or beyond a byte, are refused.
    for (int32_t ch : {1, 127, 300, -5}) text_entry_key(ch, 0, 30);
    EXPECT_STREQ(message_text, "Hi there_");
    // The 129th character is refused.
    text_entry_key(0, 1, 0);
    for (int i = 0; i < 129; ++i) text_entry_key('x', 0, 45);
    EXPECT_EQ(message_length, 128);
    EXPECT_EQ(std::strlen(message_text), 129u);
    EXPECT_EQ(message_text[128], '_');
    // A full line refuses characters and loses its cursor until Backspace.
    text_entry_key(0, 1, 0);
    text_entry_key('a', 0, 30);
    message_line_full = 1;
    text_entry_key('b', 0, 48);
    EXPECT_STREQ(message_text, "a");
    text_entry_key(0, 0, 14);
    EXPECT_STREQ(message_text, "_");
    message_line_full = 0;

    struct Case {
        int32_t code;
        int result;
    };
    for (const Case c : {Case{1, 2}, {28, 1}, {58, 3}, {71, 3}, {72, 4}, {73, 5}, {79, 6}, {80, 7}, {81, 8},
                         {83, 0}, {0, 0}})
        EXPECT_EQ(text_entry_key(0, 0, c.code), c.result) << c.code;
    EXPECT_EQ(message_caps, 1);
}

TEST_F(WingmanOrders, TheMessageEntryOpensOnlyThroughItsSetter)
{
    menu_state_set(5);
    EXPECT_EQ(menu_state, 0);
    menu_state_set(1);
    EXPECT_EQ(menu_state, 10);
    menu_state = 0;
    menu_state_set(0);
    EXPECT_EQ(menu_state, 1);
    orders_key_dispatch(0, 0);
    EXPECT_EQ(menu_state, 2);
    ASSERT_NE(menu_root, nullptr);
    EXPECT_EQ(title_of(menu_root), "ENTER MESSAGE. ENTER:SEND ESC:TOGGLE LOG DISPLAY");
    EXPECT_EQ(items(), (std::vector<std::string>{"_"}));
    orders_key_dispatch(35, 'h');
    orders_key_dispatch(23, 'i');
    EXPECT_EQ(items(), (std::vector<std::string>{"hi_"}));
    orders_key_dispatch(28, 0);
    EXPECT_EQ(menu_state, 3);
    EXPECT_EQ(menu_root, nullptr);
    // The entered message stays; keys go on to the question handler.
    ask(18);
    orders_key_dispatch(KEY_Y, 0);
    EXPECT_EQ(loop_state, 3);
    EXPECT_EQ(menu_state, 3);
    // Esc leaves an open entry.
    menu_state = 1;
    orders_key_dispatch(0, 0);
    orders_key_dispatch(ESC, 0);
    EXPECT_EQ(menu_state, 0);
    EXPECT_EQ(menu_root, nullptr);
    // Enter on an empty line closes it without a message.
    menu_state = 1;
    orders_key_dispatch(0, 0);
    orders_key_dispatch(28, 0);
    EXPECT_EQ(menu_state, 2);
    EXPECT_EQ(menu_root, nullptr);
}

TEST_F(WingmanOrders, AKeyIsLeftToTheKeyCommandsWhenNothingIsOpen)
{
    EXPECT_FALSE(orders_key_dispatch(F7, 0));
    EXPECT_FALSE(orders_key_dispatch(0, 0));
}

}  // namespace
