// The HUD composer on a device that records text: which elements each kind
// of controlled object gets, the hidden HUD, the layout byte and the reveal
// mask, "PZ" and the debug counts; the strips' captions and details; the
// status icon row and its hot areas, and the warning tests.
#include "tests/vxflight/hud/hud_fixture.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "player_assets/papi_damage.h"
#include "tests/vxflight/hud/straight_projection.h"
#include "vxflight/hud/radar.h"
#include "vxflight/view/drawsource.h"
#include "vxflight/world/anomaly.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/world/alliance.h"

namespace {

using hudtest::HudFixture;

// Fixture for whole HUD frames. SetUp gives the first and last slot of each craft group a known
// state, fly() chooses the controlled one, and draw() composes a frame whose texts the recorder
// keeps. Hover flags and hot areas show which parts of the HUD ran.
class HudComposer : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        // Saved before the instrument flag is added, so that TearDown can put the definition back
        // and a test can build the flags with or without that bit.
        saved_flags = defs[DEF_CRAFT].flags;
        defs[DEF_CRAFT].flags |= 0x20;   // flight instruments
        craft_slots[1].kind_flags[KIND_FLAG_FIGHTER] = 1;
        craft_slots[16].kind_flags[KIND_FLAG_FIGHTER] = 1;
        craft_slots[17].kind_flags[KIND_FLAG_SHUTTLE] = 1;
        craft_slots[32].kind_flags[KIND_FLAG_SHUTTLE] = 1;
        craft_slots[33].kind_flags[KIND_FLAG_OTHER_CRAFT] = 1;
        craft_slots[48].kind_flags[KIND_FLAG_OTHER_CRAFT] = 1;
        for (int i : {0, 1, 16, 17, 32, 33, 48, SLOT_ON_FOOT}) {
            craft_slot& s = craft_slots[i];
            s.cockpit_mode[HUD_LAYOUT] = HUD_SHOW_CRAFT_STRIP | HUD_SHOW_SYSTEM_STRIP;
            s.shields = 100;
            s.shields_max = 100;
            s.hull = 50;
            s.hull_max = 100;
            // All these slots share the fixture's one array, so a designation written to entries
            // is seen by whichever craft is flown. TearDown clears the pointers, as the array goes
            // with the fixture.
            s.target_entries = entries;
            s.target = nullptr;
            s.dead = 0;
            s.autopilot = 0;
            s.weapons_armed = 0;
            s.flags_5008 = 0;
            s.tractor_target = nullptr;
        }
        // Gives each index a colour of its own with components below 64, so a text's colour
        // identifies its palette index. Index 10 becomes (10, 2, 6) and index 79 becomes (15, 19,
        // 41).
        for (int i = 0; i < 256; ++i) {
            palette_default[i * 3] = uint8_t(i % 64);
            palette_default[i * 3 + 1] = uint8_t(i / 4 % 64);
            palette_default[i * 3 + 2] = uint8_t((i * 7) % 64);
        }
        for (uint8_t& f : hot_area_hover_flags) f = 0;
        hud_reveal_mask = 0;
        blink_750 = 0;
        fast_blink = 0;
        opt_cheats = 0;
    }
    void TearDown() override
    {
        for (int i : {0, 1, 16, 17, 32, 33, 48, SLOT_ON_FOOT}) craft_slots[i].target_entries = nullptr;
        defs[DEF_CRAFT].flags = saved_flags;
        for (uint8_t& f : hot_area_hover_flags) f = 0;
        hud_reveal_mask = 0;
        blink_750 = 0;
        fast_blink = 0;
        opt_cheats = 0;
        std::memcpy(palette_default, saved_palette, sizeof palette_default);
        HudFixture::TearDown();
    }
    void draw()
    {
        // Pointers from an earlier find() refer to the old record, so they must not be used after
        // another draw().
        recorder.drawn.clear();
        hud_draw(&camera_transform, &space);
    }
    bool drew(const char* prefix) const { return recorder.find(prefix) != nullptr; }
    // The ARGB the recorder sees for a stored-palette index.
    static uint32_t text_argb(int index)
    {
        // Exchanges the low and the third byte and makes the alpha full: 0x332211 becomes
        // 0xFF112233.
        const uint32_t c = g2d_text_palette_colour(index);
        return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    }
    static HotArea* area(int command)
    {
        // Walks to the end marker and gives null when the command is absent or there is no table,
        // as for a person. The result points into the live table, so writing to it changes the
        // area that the HUD uses.
        for (HotArea* a = menu_hot_area_table(); a && a->kind != HOT_AREA_END; ++a)
            if (a->command == command) return a;
        return nullptr;
    }
    // Hands back the very slot that is now controlled, so what a test sets through the reference
    // is what the next frame shows.
    craft_slot& fly(int slot)
    {
        player_object = &craft_slots[slot];
        return craft_slots[slot];
    }

    target_entry entries[COMMAND_CRAFT_TARGET_ENTRIES];
    uint32_t saved_flags = 0;
    uint8_t saved_palette[768];
    // Copies the palette while the fixture is being constructed, before SetUp overwrites it. It
    // writes into saved_palette, which therefore has to be declared above it.
    struct PaletteSaver {
        explicit PaletteSaver(uint8_t* out) { std::memcpy(out, palette_default, 768); }
    } palette_saver{saved_palette};
};

// --- the composer ----------------------------------------------------------------------

TEST_F(HudComposer, ElementsByKindOfControlledObject)
{
    const struct {
        int slot;
        bool system_strip, craft_strip, icons;
    } cases[] = {
        {SLOT_COMMAND_CRAFT, true, true, true}, {1, true, true, true},  {17, true, true, true},
        {33, true, true, true},                 {SLOT_ON_FOOT, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        fly(c.slot);
        // Looked up after fly(), because the table goes with the controlled object.
        HotArea* autopilot = area(50);
        // An impossible position used as a mark: if the left edge is no longer -100 after the
        // frame, the icon row has run.
        if (autopilot) autopilot->left = -100;
        draw();
        EXPECT_EQ(drew("HUD_SHIELD"), c.system_strip);
        EXPECT_EQ(drew("HUD_COMMAND"), c.craft_strip);
        if (autopilot) {
            EXPECT_EQ(autopilot->left != -100, c.icons) << "the icon row moves the autopilot's hot area";
        }
        if (c.slot == SLOT_ON_FOOT) {
            EXPECT_TRUE(menu_hot_area_table() == nullptr);
        } else {
            EXPECT_EQ(hud_view_rect.left, 190);
        }
    }
}

TEST_F(HudComposer, ContactsLoseTheirScreenPlacesEveryCraftFrame)
{
    // A contact placed by an earlier frame, under the mouse; this frame draws
    // no display, so a craft's frame leaves it off the screen. A person's
    // frame has no displays and leaves the block alone.
    radar_contact* saved_block = radar_contacts;
    // A local block replaces the global one for the length of the test, so the pointer has to be
    // restored before the function returns.
    radar_contact block[RADAR_CONTACT_MAX];
    radar_contacts = block;
    const int saved_count = radar_contact_count;
    region* saved_region = radar_contact_region;
    const int saved_mouse[2] = {mouse_x, mouse_y};
    const struct {
        int slot;
        bool cleared;
    } cases[] = {{SLOT_COMMAND_CRAFT, true}, {1, true}, {17, true}, {33, true}, {SLOT_ON_FOOT, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        craft_slot& s = fly(c.slot);
        for (uint8_t& on : s.display_toggles) on = 0;
        dynamic* d = add(space, DEF_CRAFT, {0, 0, 5000});
        block[0] = {};
        block[0].object = d;
        block[0].screen_x = 300;
        block[0].screen_y = 400;
        // This entry lies far beyond the count of one. It tells a reset of the whole block from
        // one that stops at the contacts in use.
        block[RADAR_CONTACT_MAX - 1].screen_x = block[RADAR_CONTACT_MAX - 1].screen_y = 7;
        radar_contact_count = 1;
        radar_contact_region = &space;
        mouse_x = 300;
        mouse_y = 400;
        // Shows that the contact can be hit before the frame, so a miss afterwards is the frame's
        // doing.
        ASSERT_EQ(radar_contact_at_mouse(-1), 0);
        draw();
        EXPECT_EQ(block[0].screen_x, c.cleared ? -1 : 300);
        EXPECT_EQ(block[0].screen_y, c.cleared ? -1 : 400);
        EXPECT_EQ(block[RADAR_CONTACT_MAX - 1].screen_x, c.cleared ? -1 : 7) << "the whole block";
        // Set again so that the lookup depends on the contact's screen place, not on what the
        // frame did to the count.
        radar_contact_count = 1;
        EXPECT_EQ(radar_contact_at_mouse(-1), c.cleared ? -1 : 0);
    }
    radar_contacts = saved_block;
    radar_contact_count = saved_count;
    radar_contact_region = saved_region;
    mouse_x = saved_mouse[0];
    mouse_y = saved_mouse[1];
}

TEST_F(HudComposer, ViewMarkersStandAtTheViewPointOfTheTransform)
{
    // The view point of an object is the transform's rotation of its place
    // less the render origin, plus the transform's translation: the markers
    // of the pass stand where the marker itself puts that point. The first
    // pass uses the given transform, the brackets of the second the camera's.
    hudtest::StraightProjection projection;
    projection.apply();
    const xform3d saved_camera = camera_transform;
    const vec3d saved_origin = render_origin;
    // The rolled case is the one that catches a missing or wrongly ordered rotation; with the
    // identity, only the origin and the translation matter.
    const mat3f identity{{1, 0, 0, 0, 1, 0, 0, 0, 1}}, roll{{0, -1, 0, 1, 0, 0, 0, 0, 1}};
    const struct {
        const char* what;
        mat3f rotation;
        vec3d translation, origin, place;
    } cases[] = {
        {"offset left", identity, {-100, 0, 0}, {0, 0, 0}, {0, 0, 2000}},
        {"offset up and ahead", identity, {0, 300, 500}, {0, 0, 0}, {200, 0, 1500}},
        {"render origin", identity, {-100, 0, 0}, {0, 0, 500}, {50, 20, 2500}},
        {"rolled", roll, {-100, 40, 0}, {10, 0, 0}, {300, -200, 3000}},
    };
    craft_slot& self = fly(SLOT_COMMAND_CRAFT);
    self.position = {};
    self.value_4244 = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dynamic* d = add(space, DEF_CRAFT, c.place);
        d->designation_timer = 5000;
        render_origin = c.origin;
        xform3d view;
        view.rotation = c.rotation;
        view.position = c.translation;
        // The two passes read different transforms. Giving both the same one lets a single view
        // point serve for all the expected markers.
        camera_transform = view;
        const auto view_point = [&] {
            vec3d rel, vp;
            vec3d_sub(&rel, &d->position, &c.origin);
            mat3f_transform(&vp, &rel, &c.rotation);
            vec3d_add(&vp, &vp, &c.translation);
            return vp;
        }();
        const int colour = hud_contact_colour(d, info_object_class_flags(d));
        recorder.drawn.clear();
        // Called in the order of the two passes, since the recorded texts are compared index by
        // index below.
        hud_draw_contact(d, &self.position, &view_point, colour, 6, 0, 0, 0);
        hud_draw_contact(d, &self.position, &view_point, colour, 1, 1, 0, 0);
        const auto expected = recorder.drawn;
        // Without this, a marker that fell off the screen would leave two empty lists that agree.
        ASSERT_FALSE(expected.empty()) << "on the screen";
        recorder.drawn.clear();
        hud_view_markers(&view);
        // The sizes must agree before the loop, which indexes both lists with the same i.
        ASSERT_EQ(recorder.drawn.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(recorder.drawn[i].text, expected[i].text) << i;
            EXPECT_EQ(recorder.drawn[i].x, expected[i].x) << i;
            EXPECT_EQ(recorder.drawn[i].y, expected[i].y) << i;
        }
        // The object stays in the region for the later cases. With its timer at zero it must add
        // no text there, or the sizes would differ.
        d->designation_timer = 0;
    }
    camera_transform = saved_camera;
    render_origin = saved_origin;
}

TEST_F(HudComposer, GameTimeLineForACraftAndForAPerson)
{
    draw();
    char expected[160];
    // The expected line comes from the same formatter as the HUD's, so the test does not depend on
    // what the game clock shows.
    info_format_game_time(expected, sizeof expected);
    const auto* craft = recorder.find(expected);
    ASSERT_NE(craft, nullptr);
    EXPECT_EQ(craft->x, 1);
    EXPECT_EQ(craft->y, 330);
    EXPECT_EQ(craft->colour, text_argb(hud_colour()));
    fly(SLOT_ON_FOOT);
    draw();
    const auto* person = recorder.find(expected);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->x, 320);
    EXPECT_EQ(person->y, 415);
    EXPECT_EQ(person->colour, text_argb(95));
}

TEST_F(HudComposer, HiddenHudDrawsNothingAndRunsNoHotAreas)
{
    hud_hidden = true;
    // The hover flag, the hot area and the view rectangle are all set to values that a visible HUD
    // changes. If they survive, the strips, the icons and the layout did not run.
    hot_area_hover_flags[HOVER_SHIELD] = 1;
    HotArea* autopilot = area(50);
    ASSERT_NE(autopilot, nullptr);
    autopilot->left = -100;
    hud_view_rect = {0, 0, 639, 479};
    draw();
    EXPECT_TRUE(recorder.drawn.empty());
    EXPECT_EQ(hot_area_hover_flags[HOVER_SHIELD], 1) << "no strip consumed the hover";
    EXPECT_EQ(autopilot->left, -100) << "no icon moved its hot area";
    EXPECT_EQ(hud_view_rect.left, 0);
    // The counterpart: the same marks do change once the HUD is shown, so the checks above could
    // have failed.
    hud_hidden = false;
    draw();
    EXPECT_EQ(hot_area_hover_flags[HOVER_SHIELD], 0);
    EXPECT_NE(autopilot->left, -100);
}

TEST_F(HudComposer, LayoutByteAndRevealMask)
{
    craft_slot& s = fly(SLOT_COMMAND_CRAFT);
    // Armed weapons and a designated target make FATAL appear whenever the instruments are drawn,
    // so that text can stand for them in the table.
    s.weapons_armed = 1;
    entries[1].selector = 1;
    entries[1].object = &craft_slots[1];
    const struct {
        uint8_t layout, reveal;
        bool system_strip, craft_strip, instruments;
    } cases[] = {
        {0, 0, false, false, true},
        {HUD_SHOW_SYSTEM_STRIP, 0, true, false, true},
        {HUD_SHOW_CRAFT_STRIP, 0, false, true, true},
        {0, HUD_SHOW_CRAFT_STRIP | HUD_SHOW_SYSTEM_STRIP, true, true, true},
        {HUD_HIDE_INSTRUMENTS, 0, false, false, false},
        {HUD_HIDE_INSTRUMENTS, HUD_HIDE_INSTRUMENTS, false, false, true},
    };
    HotArea* autopilot = area(50);
    ASSERT_NE(autopilot, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.layout) * 10 + c.reveal);
        s.cockpit_mode[HUD_LAYOUT] = c.layout;
        hud_reveal_mask = c.reveal;
        autopilot->left = -100;
        draw();
        EXPECT_EQ(drew("HUD_NREACTOR"), c.system_strip);
        EXPECT_EQ(drew("HUD_FIGHTERS"), c.craft_strip);
        EXPECT_EQ(drew("FATAL"), c.instruments);
        EXPECT_EQ(autopilot->left != -100, c.instruments) << "the icon row goes with the instruments";
    }
}

TEST_F(HudComposer, FatalNeedsTheCommandCraftAndAnArmedDesignation)
{
    // Entry 0 is filled in every case, and yet the case with no other designation expects no
    // FATAL: this entry does not count.
    entries[0].selector = 1;
    entries[0].object = &craft_slots[1];
    const struct {
        int slot;
        uint8_t armed;
        int entry, selector;
        bool fatal;
    } cases[] = {
        {SLOT_COMMAND_CRAFT, 1, 1, 1, true}, {SLOT_COMMAND_CRAFT, 0, 1, 1, false},
        {SLOT_COMMAND_CRAFT, 1, 8, 3, true}, {SLOT_COMMAND_CRAFT, 1, 0, 1, false},
        {SLOT_COMMAND_CRAFT, 1, 2, 0, false}, {1, 1, 1, 1, false},
    };
    for (const auto& c : cases) {
        // Starts at 1 to leave entry 0 as set above, and clears what the previous case designated.
        for (int i = 1; i < COMMAND_CRAFT_TARGET_ENTRIES; ++i) entries[i] = target_entry{};
        craft_slot& s = fly(c.slot);
        s.weapons_armed = c.armed;
        // Entry 0 in the table means that nothing is added. A selector of 0, as in the fifth case,
        // leaves an entry inactive although its object is set.
        if (c.entry) {
            entries[c.entry].selector = uint8_t(c.selector);
            entries[c.entry].object = &craft_slots[17];
        }
        EXPECT_EQ(hud_fatal_lock(), c.fatal) << c.slot << " entry " << c.entry;
        draw();
        EXPECT_EQ(drew("FATAL"), c.fatal);
    }
}

TEST_F(HudComposer, PzFollowsTheSlowBlinkAndMovesDownWithTheDebugLog)
{
    // The first number belongs to another region and the second to this one, so a count of 2
    // includes the current region and a count of 1 leaves it out.
    int16_t regions[2] = {int16_t(space.index + 1), space.index};
    craft_slot& ship = craft_slots[SLOT_COMMAND_CRAFT];
    ship.mine_list = regions;
    ship.mine_count = 2;
    // The list belongs to the command craft, but the warning is tested from a fighter.
    fly(1);
    draw();
    const auto* pz = recorder.find("PZ");
    ASSERT_NE(pz, nullptr);
    EXPECT_EQ(pz->x, 460);
    EXPECT_EQ(pz->y, 270);
    EXPECT_EQ(pz->colour, text_argb(95));
    blink_750 = 1;
    draw();
    EXPECT_FALSE(drew("PZ")) << "off for 150 ms in every 750";
    blink_750 = 0;
    FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    DebugLog = log;
    draw();
    // Cleared before the file is closed, so that nothing can write to a closed log.
    DebugLog = nullptr;
    std::fclose(log);
    pz = recorder.find("PZ");
    ASSERT_NE(pz, nullptr);
    EXPECT_EQ(pz->y, 240) << "two debug lines above it";
    ship.mine_count = 1;   // only the other region
    draw();
    EXPECT_FALSE(drew("PZ"));
    // The array is local to this test, so the craft must not keep its address.
    ship.mine_list = nullptr;
    ship.mine_count = 0;
}

TEST_F(HudComposer, CraftStripNeedsTheFlightInstruments)
{
    fly(1);
    // The craft strip and the autopilot icon depend on this bit of the definition, while the
    // system strip is drawn without it.
    defs[DEF_CRAFT].flags &= ~0x20u;
    HotArea* autopilot = area(50);
    ASSERT_NE(autopilot, nullptr);
    autopilot->left = -100;
    draw();
    EXPECT_FALSE(drew("HUD_COMMAND"));
    EXPECT_TRUE(drew("HUD_SHIELD"));
    EXPECT_EQ(autopilot->left, -100) << "no autopilot icon without the flight instruments";
}

// --- the strips -------------------------------------------------------------------------

TEST_F(HudComposer, ReactorDetailWhileHovered)
{
    craft_slot& s = fly(SLOT_COMMAND_CRAFT);
    papi->items[71] = 123;
    const struct {
        uint8_t running;
        const char* text;
        int colour;
    } cases[] = {{0, "PWR:OFF  RLVL:  123", 79}, {1, "PWR:100% RLVL:  123", 10}};
    for (const auto& c : cases) {
        s.reactor_running = c.running;
        // Set anew for each case, because drawing the detail clears it.
        hot_area_hover_flags[HOVER_REACTOR] = 1;
        draw();
        const auto* t = recorder.find(c.text);
        ASSERT_NE(t, nullptr) << c.text;
        EXPECT_EQ(t->colour, text_argb(c.colour));
        EXPECT_EQ(t->x, 118) << "centred in the detail box";
        EXPECT_EQ(hot_area_hover_flags[HOVER_REACTOR], 0) << "consumed";
        draw();
        EXPECT_FALSE(drew(c.text)) << "the detail needs the hover again";
    }
}

TEST_F(HudComposer, ShieldDetailByKindAndLevel)
{
    papi->items[67] = 7;
    const struct {
        // With a maximum of 100, shields at 25 still count as low and 26 do not. A power of 0
        // gives the warning colour too, even at 90. The level after PLVL comes from items[67] and
        // is shown for the command craft.
        int slot;
        int shields, power;
        const char* text;
        int colour;
    } cases[] = {
        {1, 25, 40, "PWR:040%", 79},
        {1, 26, 40, "PWR:040%", 10},
        {1, 90, 0, "PWR:000%", 79},
        {SLOT_COMMAND_CRAFT, 60, 20, "PWR:020% PLVL:    7", 10},
    };
    for (const auto& c : cases) {
        craft_slot& s = fly(c.slot);
        s.shields = c.shields;
        s.shield_setting = int16_t(c.power);
        hot_area_hover_flags[HOVER_SHIELD] = 1;
        draw();
        const auto* t = recorder.find("PWR:");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->text, c.text);
        EXPECT_EQ(t->colour, text_argb(c.colour)) << c.shields << " " << c.power;
    }
}

TEST_F(HudComposer, UnavailablePanels)
{
    const uint32_t grey = text_argb(40);
    craft_slot& ship = fly(SLOT_COMMAND_CRAFT);
    // A maximum of zero means that the craft has no armour to show, so the panel turns grey;
    // raising the maximum again brings its colour back.
    ship.hull_max = 0;
    draw();
    ASSERT_TRUE(drew("HUD_ARMOR"));
    EXPECT_EQ(recorder.find("HUD_ARMOR")->colour, grey);
    EXPECT_NE(recorder.find("HULL")->colour, grey) << "HULL is never unavailable";
    // The cloak panel is unavailable exactly when the craft's class has no cloak.
    EXPECT_EQ(recorder.find("HUD_CLOAK")->colour == grey, !info_has_cloak(&ship));
    ship.hull_max = 100;
    draw();
    EXPECT_NE(recorder.find("HUD_ARMOR")->colour, grey);
    // The cargo panel is missing only in the last slot of each group.
    for (const auto& [slot, unavailable] : {std::pair{17, false}, {32, true}, {33, false}, {48, true}}) {
        fly(slot);
        draw();
        ASSERT_TRUE(drew("HUD_CARGO")) << slot;
        EXPECT_EQ(recorder.find("HUD_CARGO")->colour == grey, unavailable) << slot;
    }
}

TEST_F(HudComposer, HyperdriveCaptionAndEngineDetail)
{
    craft_slot& s = fly(1);
    draw();
    EXPECT_TRUE(drew("HUD_HDRIVE"));
    const int16_t kind = defs[DEF_CRAFT].kind;
    defs[DEF_CRAFT].kind = 19;
    s.engines_running = 1;
    hot_area_hover_flags[HOVER_HDRIVE] = 1;
    draw();
    // Put back before the checks, so that a failed assertion cannot leave the shared definition
    // changed.
    defs[DEF_CRAFT].kind = kind;
    EXPECT_TRUE(drew("HUD_ENGINE"));
    EXPECT_FALSE(drew("HUD_HDRIVE"));
    ASSERT_TRUE(drew("HUD_ENGINE_ON"));
    EXPECT_EQ(recorder.find("HUD_ENGINE_ON")->colour, text_argb(10));
    s.engines_running = 0;
    // The kind has already been restored, so this detail follows engines_running and not the kind;
    // the caption is the part that depends on the kind.
    hot_area_hover_flags[HOVER_HDRIVE] = 1;
    draw();
    ASSERT_TRUE(drew("HUD_ENGINEOFF"));
    EXPECT_EQ(recorder.find("HUD_ENGINEOFF")->colour, text_argb(79));
}

TEST_F(HudComposer, HyperdriveBarShowsTheOpenAnomalyElseTheRecharge)
{
    craft_slot& s = fly(1);
    const int32_t saved_recharge = defs[DEF_CRAFT].jump_recharge_ms;
    // The value is the share that remains. For the recharge, (1000 - 170) / 1000 gives 83; for an
    // open anomaly, (1000 - 630) / 1000 gives 37 and (2000 - 1500) / 2000 gives 25. A recharge
    // time of zero has to read 100 without a division.
    const struct {
        bool open;
        int32_t elapsed, duration, counter, recharge;
        const char* value;
    } cases[] = {
        {false, 0, 0, 170, 1000, "83"},
        {true, 630, 1000, 170, 1000, "37"},   // the anomaly's time left, not the recharge
        {true, 0, 2000, 500, 1000, "100"},
        {true, 1500, 2000, 0, 0, "25"},
        {false, 0, 0, 170, 0, "100"},        // no recharge time: always ready
    };
    anomaly_node node;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        node.elapsed = c.elapsed;
        node.duration = c.duration;
        // A null pointer means that no anomaly is open, which makes the bar fall back to the
        // recharge.
        s.anomaly = c.open ? &node : nullptr;
        s.jump_recharge = c.counter;
        defs[DEF_CRAFT].jump_recharge_ms = c.recharge;
        draw();
        const HotArea* a = area(44);
        ASSERT_NE(a, nullptr);
        // The bar's value stands on the middle row of the panel.
        const hudtest::TextRecorder::Text* shown = nullptr;
        // The caption can share the panel's middle row, so the value is recognised by its leading
        // digit.
        for (const auto& t : recorder.drawn)
            if (t.y == a->top + a->height / 2 && !t.text.empty() && std::isdigit(uint8_t(t.text[0]))) shown = &t;
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text, c.value);
    }
    // The node is a local of this test and must not stay attached to the craft.
    s.anomaly = nullptr;
    s.jump_recharge = 0;
    defs[DEF_CRAFT].jump_recharge_ms = saved_recharge;
}

TEST_F(HudComposer, CheatsPanelOnlyWithTheCheatOption)
{
    fly(SLOT_COMMAND_CRAFT);
    draw();
    EXPECT_FALSE(drew("HUD_CHEATS"));
    // Read when the frame is drawn, so the panel appears without any other setup.
    opt_cheats = 1;
    draw();
    EXPECT_TRUE(drew("HUD_CHEATS"));
}

TEST_F(HudComposer, CloakTimerBlinksItsColonsAndWarns)
{
    craft_slot& s = fly(SLOT_COMMAND_CRAFT);
    papi->items[58] = 0;
    // The time is cut to whole seconds: 7500 ms is 0:00:07, and 3723000 ms is 3600 + 120 + 3
    // seconds, or 1:02:03. A negative supply shows zero. In states 1 and 2 the colons vanish while
    // the fast blink is off; in states 0 and 3 they stay.
    const struct {
        int32_t state, ms;
        int fast, slow;
        const char* text;
        int colour;
    } cases[] = {
        {2, 7500, 1, 0, "HUD_TIMER 0:00:07 ILVL:    0", 10},
        {2, 7500, 0, 0, "HUD_TIMER 0 00 07 ILVL:    0", 10},
        {2, 7500, 0, 1, "HUD_TIMER 0 00 07 ILVL:    0", 79},
        {1, 12000, 1, 0, "HUD_TIMER 0:00:12 ILVL:    0", 79},
        {1, 12000, 0, 0, "HUD_TIMER 0 00 12 ILVL:    0", 79},
        {0, 7500, 0, 0, "HUD_TIMER 0:00:07 ILVL:    0", 15},
        {3, 7500, 0, 1, "HUD_TIMER 0:00:07 ILVL:    0", 79},
        {0, -500, 0, 0, "HUD_TIMER 0:00:00 ILVL:    0", 15},
        {2, 3723000, 1, 0, "HUD_TIMER 1:02:03 ILVL:    0", 79},
    };
    for (const auto& c : cases) {
        s.cloak_state = c.state;
        s.cloak_supply = c.ms;
        fast_blink = c.fast;
        blink_750 = c.slow;
        char text[96];
        // The function writes the text and returns the palette index. In state 2 with 7500 ms
        // left, that index changes between 10 and 79 with the slow blink.
        EXPECT_EQ(hud_cloak_timer_text(text, sizeof text, &s), c.colour) << c.text;
        EXPECT_STREQ(text, c.text);
    }
}

TEST_F(HudComposer, LaunchGridBoxesRunLeftwards)
{
    craft_slot& s = fly(SLOT_COMMAND_CRAFT);
    AssetClass cls;
    // Two more than the grid can hold, to reach its limit of sixteen. The entries all point to the
    // class itself, as the boxes depend on how many there are.
    for (int i = 0; i < 18; ++i) cls.fighter_classes.push_back(&cls);
    for (int i = 0; i < 3; ++i) cls.shuttle_classes.push_back(&cls);
    AssetClass* saved = papi->asset_class_cache;
    papi->asset_class_cache = &cls;
    // Both grids are on. Clearing the second bit further down removes the shuttle grid.
    s.flags_5008 = 0x3;
    draw();
    const auto at = [&](const char* text, int x, int y) {
        // Short numbers can occur elsewhere on the HUD, so the text, the place and the colour all
        // have to match.
        for (const auto& t : recorder.drawn)
            if (t.text == text && t.x == x && t.y == y && t.colour == text_argb(0)) return true;
        return false;
    };
    // Ten pixels to the left for each box: the first is at 576 and the sixteenth at 426, so a
    // seventeenth would stand at 416.
    for (int k = 0; k < 16; ++k)
        EXPECT_TRUE(at(std::to_string(k + 1).c_str(), 576 - 10 * k, 299)) << "fighter box " << k + 1;
    EXPECT_FALSE(at("17", 416, 299)) << "sixteen at most";
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(at(std::to_string(k + 1).c_str(), 576 - 10 * k, 281));
    EXPECT_FALSE(at("4", 546, 281));
    s.flags_5008 = 0x1;
    draw();
    EXPECT_FALSE(at("1", 576, 281)) << "the shuttle grid is off";
    // The cache points to a local object, so it has to be put back before the test returns.
    papi->asset_class_cache = saved;
}

TEST_F(HudComposer, PtaDetailShowsPowerAndEmitters)
{
    papi_damage_reset();   // every system whole
    craft_slot& s = fly(SLOT_COMMAND_CRAFT);
    turret_record* const any = reinterpret_cast<turret_record*>(&entries[0]);   // only tested for null
    s.turrets = any;
    s.weapons_armed = 1;
    s.second_level = 5;
    s.display_toggle_4641 = 1;
    // With every system whole, the integrity is 100: 5 x 100 / 5 shows 100, 3 gives 60 and 1 gives
    // 20. The last two fall below 75 and below 25 and change colour accordingly.
    papi->values[10] = 5;
    papi->values[11] = 3;
    papi->values[12] = 1;
    hot_area_hover_flags[HOVER_TURRETS] = 1;
    draw();
    const auto* power = recorder.find("PWR:50%");
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(power->x, 60) << "beside the panel";
    EXPECT_EQ(power->colour, text_argb(10));
    // V = power x integrity / 5; 14 below 75, 79 below 25; steps of 16 units in font 2.
    const struct {
        const char* text;
        int x, colour;
    } emitters[] = {{" 100 ", 105, 10}, {" 060 ", 121, 14}, {" 020 ", 137, 79}};
    for (const auto& e : emitters) {
        const auto* t = recorder.find(e.text);
        ASSERT_NE(t, nullptr) << e.text;
        EXPECT_EQ(t->x, e.x) << e.text;
        EXPECT_EQ(t->colour, text_argb(e.colour)) << e.text;
    }
    s.weapons_armed = 0;
    // The first frame consumed the hover, so it has to be set again for the detail to be drawn a
    // second time.
    hot_area_hover_flags[HOVER_TURRETS] = 1;
    draw();
    EXPECT_EQ(recorder.find("PWR:50%")->colour, text_argb(79)) << "the weapons are safe";
    s.turrets = nullptr;
    draw();
    EXPECT_EQ(recorder.find("HUD_TURRETS")->colour, text_argb(40)) << "no turrets";
}

TEST_F(HudComposer, TurretGaugeShowsTheGunChargeOfTurretZero)
{
    craft_slot& s = fly(33);
    // Shown as 50, so this is half of a full charge of 30000.
    s.main_gun_charge = 15000;
    s.gun_seat[0] = 0;
    recorder.drawn.clear();
    hud_turret_gauge();
    const auto* value = recorder.find("50");
    ASSERT_NE(value, nullptr);
    // The value stands midway along the bar: row 272 for a bar between 240 and 304, and row 191
    // when the bar runs to 142 instead.
    EXPECT_EQ(value->y, (240 + 304) / 2) << "the bar reaches row 304 with the craft strip shown";
    s.cockpit_mode[HUD_LAYOUT] = 0;
    recorder.drawn.clear();
    hud_turret_gauge();
    value = recorder.find("50");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->y, (240 + 142) / 2) << "and row 142 without it";
    s.gun_seat[0] = 1;
    recorder.drawn.clear();
    hud_turret_gauge();
    EXPECT_TRUE(recorder.drawn.empty()) << "another turret shows nothing";
}

TEST_F(HudComposer, CommandPanelShowsTheCraftsLabelToItsLeft)
{
    craft_slot& s = fly(1);
    draw();   // the caption font is made
    hot_area_hover_flags[HOVER_COMMAND] = 1;
    // Taken from the same function as the panel's text, so the check holds for whatever the craft
    // is called.
    const std::string label = info_object_label_ex(&s, 0);
    ASSERT_FALSE(label.empty());
    draw();
    const auto* t = recorder.find(label);
    ASSERT_NE(t, nullptr);
    const int w = 8 * int(label.size());   // the recorder's width
    // A label of ten characters is 80 wide in the recorder, which puts its text at 584 - 40 - 3 =
    // 541.
    EXPECT_EQ(t->x, 584 - w / 2 - 3) << "centred in the box left of the panel";
    EXPECT_EQ(t->y, 317);
    EXPECT_EQ(t->colour, text_argb(hud_colour()));
    EXPECT_EQ(hot_area_hover_flags[HOVER_COMMAND], 0);
}

TEST(HudDetailFont, ByScreenWidth)
{
    const int saved = screen_width;
    // The widths lie on both sides of each step: 800 is the last with font 2, and 1024 is the
    // first with font 0.
    for (const auto& [w, font] : {std::pair{640, 2}, {800, 2}, {801, 1}, {1023, 1}, {1024, 0}, {1600, 0}}) {
        screen_width = w;
        EXPECT_EQ(hud_detail_font(), font) << w;
    }
    screen_width = saved;
}

// --- the status icon row ----------------------------------------------------------------

TEST_F(HudComposer, IconRowIsCentredAndMovesItsHotAreas)
{
    // The icons stand 28 pixels apart, centred on 320, so n of them begin at 320 - 14n: three at
    // 278, four at 264 and six at 236. A hot area starts one pixel before its icon, as in 278 + 2
    // x 28 - 1 = 333.
    const struct {
        int slot;
        int autopilot_left, tractor_left;
    } cases[] = {
        {1, 333, 0},                     // disabled, friendly, autopilot: x0 278
        {33, 333, 0},                    // the same for an other craft
        {17, 347, 319},                  // and the tractor beam: x0 264
        {SLOT_COMMAND_CRAFT, 375, 347},  // warning, condition, ...: x0 236
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        fly(c.slot);
        // Called without the rest of the HUD, as the row places its hot areas by itself.
        hud_status_icons(nullptr);
        const HotArea* a = area(50);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->left, c.autopilot_left);
        EXPECT_EQ(a->right, c.autopilot_left + 29);
        EXPECT_EQ(a->top, 325);
        EXPECT_EQ(a->height, 13);
        // Zero in the table means that the row has no tractor icon for this craft, so there is no
        // position to check.
        if (c.tractor_left) {
            EXPECT_EQ(area(48)->left, c.tractor_left);
        }
        EXPECT_EQ(area(47)->left, 348) << "no disruptor icon without its device";
    }
}

TEST_F(HudComposer, WarningTestsFollowTheBlinkPhases)
{
    craft_slot& s = fly(1);
    dynamic& other = craft_slots[17];
    // The craft's own state lights the lamp in one blink phase and the target's in the other. With
    // only one disabled it blinks, and with both it stays lit.
    const struct {
        uint8_t own;
        bool target_disabled;
        int slow;
        bool lit;
    } cases[] = {
        {0, false, 0, false}, {0, false, 1, false}, {1, false, 0, true}, {1, false, 1, false},
        {0, true, 0, false},  {0, true, 1, true},   {1, true, 0, true},  {1, true, 1, true},
    };
    for (const auto& c : cases) {
        s.dead = c.own;
        other.dead = c.target_disabled ? 1 : 0;
        s.target = &other;
        blink_750 = c.slow;
        EXPECT_EQ(hud_disabled_lit(), c.lit) << int(c.own) << c.target_disabled << c.slow;
    }
    other.dead = 0;
    s.dead = 0;
    blink_750 = 1;
    EXPECT_FALSE(hud_friendly_target_lit()) << "dark in the slow-blink phase";
    blink_750 = 0;
    // Compared with the alliance rule itself, so the test does not assume how these two craft
    // stand to each other.
    EXPECT_EQ(hud_friendly_target_lit(), alliance_is_friendly(&s, &other));
    s.target = nullptr;
    EXPECT_FALSE(hud_friendly_target_lit());
    // The lowest bit decides: 1 and 3 light the lamp during the fast blink, while 2 does not light
    // it.
    for (const auto& [bits, fast, lit] : {std::tuple{1, 1, true}, {1, 0, false}, {3, 1, true}, {2, 1, false}}) {
        s.autopilot = uint8_t(bits);
        fast_blink = fast;
        EXPECT_EQ(hud_autopilot_lit(), lit) << bits << fast;
    }
}

}  // namespace

namespace {

// The tapes by kind of controlled object, seen by their pointers: a craft's
// altitude tape at x 440 (not for an other craft) and speed tape at x 200
// need the definition's flight-instrument flag; a person's tapes stand at
// x 605 and 35 unless it stands on an object.
TEST_F(HudComposer, TapesByKindFlightInstrumentFlagAndFooting)
{
    const struct {
        const char* name;
        int slot;
        bool flag, on_object;
        int altitude_x, speed_x;   // the tape's x, -1 when it is not drawn
    } cases[] = {
        {"command craft", SLOT_COMMAND_CRAFT, true, false, 440, 200},
        {"fighter", 1, true, false, 440, 200},
        {"shuttle", 17, true, false, 440, 200},
        {"other craft", 33, true, false, -1, 200},
        {"fighter without the flag", 1, false, false, -1, -1},
        {"other craft without the flag", 33, false, false, -1, -1},
        {"person", SLOT_ON_FOOT, true, false, 605, 35},
        {"person on an object", SLOT_ON_FOOT, true, true, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        craft_slot& s = fly(c.slot);
        // Over a surface and well above it, so that a missing altitude tape is due to the kind,
        // the flag or the footing and not to the region.
        s.region_ptr = &surface;
        s.position = {0, 0, 3000};
        s.contact_flag = c.on_object ? 1 : 0;
        // Built from the flags saved before SetUp added the bit, so each case has it set or
        // cleared whatever the previous one left.
        defs[DEF_CRAFT].flags = c.flag ? saved_flags | 0x20 : saved_flags & ~0x20u;
        hudtest::ShapeLog log;
        // The log covers just the one frame between start and stop, so shapes from an earlier case
        // cannot count as a tape.
        log.start();
        draw();
        log.stop();
        // A tape's pointer lies within 40 pixels of its x: the altitude
        // pointer to its right, the speed pointer to its left.
        const auto pointer = [&](HudShapeKind kind, int from, int to) {
            // Both ends are included. The altitude pointers are sought from 440 to 480 and from
            // 605 to 645, the speed pointers from 160 to 200 and from -5 to 35.
            for (const HudShape& h : log.of(kind))
                if (h.x0 >= from && h.x0 <= to) return true;
            return false;
        };
        // Both possible places are looked at in every case, so a tape that is drawn at the other
        // kind's place fails too, and -1 requires both to be empty.
        for (int x : {440, 605})
            EXPECT_EQ(pointer(HUD_SHAPE_MARKER_LEFT, x, x + 40), c.altitude_x == x) << "altitude tape at " << x;
        for (int x : {200, 35})
            EXPECT_EQ(pointer(HUD_SHAPE_MARKER_RIGHT, x - 40, x), c.speed_x == x) << "speed tape at " << x;
        // The slot is global and outlives the case, so the footing is reset here.
        s.contact_flag = 0;
    }
}

}  // namespace
