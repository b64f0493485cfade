// The HUD's weapons elements at 640 x 480, seen through the shape hook and
// the recorded text: the lock states of the target designations and the
// announcements of a new lock, the weapon fit, the lock indicator's lines,
// the missile-type list and its cycle, the slot grids' colours, the target
// list panel, the off-view target box and the range ring with its marks and
// seekers.
#include "tests/vxflight/hud/hud_fixture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "player_assets/gamedata.h"
#include "player_assets/papi_craft.h"
#include "player_assets/papi_damage.h"
#include "tests/vxflight/hud/straight_projection.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/hud/hud_instruments.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/view/drawsource.h"
#include "vxflight/world/alliance.h"

namespace {

using hudtest::HudFixture;

// What the lock announcements said.
std::vector<std::string>* said = nullptr;
void heard_voice(const char* name, int ttl) { said->push_back("voice " + std::string(name) + " " + std::to_string(ttl)); }
void heard_play(const char* name, float volume)
{
    // The volume is compared with the exact float literal; any other value is written as a
    // question mark and makes the comparison fail.
    said->push_back("play " + std::string(name) + (volume == 0.9f ? " 0.9" : " ?"));
}
void heard_say(int speaker, const char* text, const char* voice, int ms, int colour, int priority)
{
    said->push_back("say " + std::to_string(speaker) + " " + text + " " + voice + " " + std::to_string(ms) + " " +
                    std::to_string(colour) + " " + std::to_string(priority));
}
// The first argument is not recorded, so the tests check the text alone.
int heard_pilot(int, const char* text)
{
    said->push_back("pilot " + std::string(text));
    return 1;
}

// Item numbers as the loadout slots hold them. They are not definition indices: the fixture gives
// definitions the matching model names so that items can be resolved to them.
constexpr int ANALOG = 269, QUESTOR = 272, CLUSTER = 257, SPECIAL = 438, VAGRANT = 277;

// Sets up three craft that can be flown in turn: the command craft with a full set of
// designations, a fighter in slot 1 and an other craft in slot 33 with one designation each.
// Shapes go to the shape log and text to the recorder. All weapon slots start empty, so a test
// sees just the ordnance it places.
class Weapons : public HudFixture, protected hudtest::ShapeLog {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        // The default palette is a global, so it is copied here and put back in TearDown.
        std::memcpy(saved_palette, palette_default, sizeof saved_palette);
        // The first two components together hold all eight bits of the index, so no two entries
        // are alike and a text colour identifies its palette index. Index 4 gives (4, 1, 28),
        // index 79 gives (15, 19, 41).
        for (int i = 0; i < 256; ++i) {
            palette_default[i * 3] = uint8_t(i % 64);
            palette_default[i * 3 + 1] = uint8_t(i / 4 % 64);
            palette_default[i * 3 + 2] = uint8_t((i * 7) % 64);
        }
        start();
        // The pointer is set before the hooks are installed, because each hook writes through it
        // without a check.
        said = &heard;
        hud_lock_hooks = {heard_voice, heard_play, heard_say, heard_pilot};
        // The Analog is an air and space missile, the Questor too; the
        // Cluster attacks the ground (and space); the special weapon.
        const struct {
            // Existing definitions of the fixture are borrowed as weapons by giving them new model
            // names and environment flags. The flag bits used in these tests are 0x400 for ground,
            // 0x800 for air and 0x1000 for space.
            int def;
            const char* model;
            int32_t env;
        } weapons[] = {{DEF_MISSILE, "STS_ANALOG.3D", 0x1800},
                       {DEF_FLYER, "STS_QUESTOR.3D", 0x1800},
                       {DEF_GHOST, "ATA_CLUSTER.3D", 0x1400},
                       {DEF_GRENADE, "OTS_RANDOM.3D", 0x1400}};
        for (const auto& w : weapons) {
            model_files[w.def] = w.model;
            // model_file points into the string stored the line before, so that string must not be
            // changed or moved while the definition is in use.
            infos[w.def].model_file = model_files[w.def].data();
            infos[w.def].env_flags = w.env;
        }
        infos[DEF_CRAFT].env_flags = 0x1000;   // a space craft
        defs[DEF_MISSILE].min_range = 100.0f;
        defs[DEF_MISSILE].max_range = 55000.0f;
        // The model names have just changed, so cached links from items to definitions would be
        // out of date.
        info_item_def_cache_reset();
        // The item table names the ordnance as its models.
        free_game_data();
        std::string items;
        for (int k = 0; k < GAME_ITEM_KINDS; ++k) {
            // One line of 88 characters stands for each item kind, and the line's position is the
            // item number. The name is written over the blanks from column 3 with equal length, so
            // the line keeps its width.
            std::string line(88, ' ');
            const char* name = k == ANALOG ? "STS_ANALOG" : k == QUESTOR ? "STS_QUESTOR" : "";
            line.replace(3, std::strlen(name), name);
            items += line + "\n";
        }
        parse_items_ini(items);
        // Bay and launcher slots are emptied together, because type selection searches both.
        for (int i = 0; i < PAPI_BAY_WEAPON_SLOTS; ++i) papi_set_weapon_slot_item(papi, i, INFO_ITEM_NONE);
        for (int i = 0; i < PAPI_LAUNCHER_SLOTS; ++i) papi_set_mine_slot_item(papi, i, INFO_ITEM_NONE);
        craft_slots[1].kind_flags[KIND_FLAG_FIGHTER] = 1;
        craft_slots[33].kind_flags[KIND_FLAG_OTHER_CRAFT] = 1;
        // The three craft share one tube array but have separate target entries. They all sit at
        // the origin with radius 2 and no relations, so a target's z is its distance before the
        // radii come off.
        for (int i : {SLOT_COMMAND_CRAFT, 1, 33}) {
            craft_slot& s = craft_slots[i];
            s.target_entries = i == SLOT_COMMAND_CRAFT ? ship_entries : i == 1 ? &fighter_entry : &other_entry;
            s.tubes = tubes;
            s.weapons_armed = 1;
            s.target = nullptr;
            s.position = {};
            s.radius = 2.0f;
            s.object_flags = 0;
            s.sensor_mode = 0;
            s.flags_5008 = 0;
            s.relations = nullptr;
        }
        // A cleared entry has selector 255 and no object, which is how the tests recognise an
        // empty designation.
        for (target_entry& e : ship_entries) target_slot_clear(&e);
        target_slot_clear(&fighter_entry);
        target_slot_clear(&other_entry);
        for (dynamic*& d : menu_priority_objects) d = nullptr;
        projection.apply();
        // The view looks along +z from the origin without rotation; screen_of and the hand-worked
        // places depend on this.
        view.rotation = mat3f{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
        view.position = {};
        vec3d_zero(&render_origin);
        hud_centre_y = 220;
        hud_view_rect = {190, 110, 450, 325};
        g2d_set_clip(0, 0, 639, 479);
        // Both blink phases start at 0. In that phase elements that blink off are drawn and those
        // shown on the fast blink are not, so a test raises a phase to see the other half.
        blink_750 = 0;
        fast_blink = 0;
        frame_ms = 100;
        open_menu_count = 0;
        hud_last_marker_colour = 0;
        hud_target_info_timer = 0;
        fly(SLOT_COMMAND_CRAFT);
    }
    // Undoes what SetUp put into globals. Pointers into this object are cleared first, since the
    // craft slots and the menu list outlive it, and the base fixture is torn down last.
    void TearDown() override
    {
        for (int i : {SLOT_COMMAND_CRAFT, 1, 33}) {
            relation_list_free(&craft_slots[i]);
            craft_slots[i].target_entries = nullptr;
            craft_slots[i].tubes = nullptr;
        }
        for (dynamic*& d : menu_priority_objects) d = nullptr;
        stop();
        // The default hooks go back before the log pointer is cleared, so no recording hook can
        // run with a null pointer.
        hud_lock_hooks = hud_lock_default_hooks();
        said = nullptr;
        open_menu_count = 0;
        hud_target_info_timer = 0;
        hud_last_marker_colour = 0;
        blink_750 = 0;
        fast_blink = 0;
        std::memcpy(palette_default, saved_palette, sizeof saved_palette);
        info_item_def_cache_reset();
        free_game_data();
        HudFixture::TearDown();
    }

    // Changes which craft is controlled without resetting it, so flags and entries set earlier in
    // a test stay with their craft.
    craft_slot& fly(int slot)
    {
        player_object = &craft_slots[slot];
        return craft_slots[slot];
    }
    craft_slot& ship() { return craft_slots[SLOT_COMMAND_CRAFT]; }
    // A craft of the space region straight ahead at a distance, `right` and
    // `up` beside the line of sight.
    dynamic* ahead(double z, double right = 0.0, double up = 0.0) { return add(space, DEF_CRAFT, {right, up, z}); }
    // Where the view puts an object on the screen.
    static std::pair<int, int> screen_of(const dynamic* d)
    {
        // World coordinates are passed where view coordinates are expected. That holds because
        // this fixture's view has no offset or rotation.
        int32_t x = 0, y = 0;
        view_to_screen(d->position.x, d->position.y, d->position.z, &x, &y);
        return {x, y};
    }
    // Designation i of the controlled craft on weapon slot `slot` at a target.
    target_entry& designate(int i, int slot, dynamic* target, int8_t state = TARGET_LOCK_SEARCHING)
    {
        // Works on the craft flown at the moment, so fly comes first. The fighter and the other
        // craft have one entry, so i must be 0 for them. The stored screen point and the search
        // angles are left as they were.
        craft_slot* s = craft_slot_of(player_object);
        target_entry& e = s->target_entries[i];
        e.selector = uint8_t(slot);
        e.object = target;
        e.value = state;
        return e;
    }

    template <typename F>
    void draw(F step)
    {
        // Both logs are emptied first, so checks after a draw see that draw alone and an empty log
        // means nothing was drawn.
        shapes.clear();
        recorder.drawn.clear();
        step();
    }
    // The diamond of a seeker at a point in a colour.
    bool has_diamond(int x, int y, int colour) const
    {
        // The lower right edge ends one pixel past the bottom, at (x - 1, y + 7), while the lower
        // left one ends at (x, y + 6). At (384, 252) they end at (383, 259) and (384, 258). The
        // lines must match these ends, not an even diamond.
        return has_line(x, y - 6, x - 6, y, colour) && has_line(x, y - 6, x + 6, y, colour) &&
               has_line(x + 6, y, x - 1, y + 7, colour) && has_line(x - 6, y, x, y + 6, colour);
    }
    // The text drawn at a point (its shadow lies a pixel right and down).
    const hudtest::TextRecorder::Text* text_at(int x, int y) const
    {
        // Searches from the newest text back, so the last one drawn at a point wins. The pointer
        // refers into the recorder and is no longer valid after the next draw, which clears it.
        for (auto t = recorder.drawn.rbegin(); t != recorder.drawn.rend(); ++t)
            if (t->x == x && t->y == y) return &*t;
        return nullptr;
    }
    static uint32_t text_argb(int index)
    {
        // Swaps the red and blue bytes and sets full opacity: 0x332211 becomes 0xFF112233, the
        // form in which the recorder keeps colours.
        const uint32_t c = g2d_text_palette_colour(index);
        return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    }

    std::vector<std::string> heard;
    target_entry ship_entries[COMMAND_CRAFT_TARGET_ENTRIES];
    target_entry fighter_entry, other_entry;
    missile_tube tubes[1] = {};
    xform3d view;
    hudtest::StraightProjection projection;
    uint8_t saved_palette[768];
};

// --- the lock step ----------------------------------------------------------------

TEST_F(Weapons, LockStatesOfTheDesignations)
{
    // Slot 2 holds a weapon that suits a space target; slot 4 holds one that does not and serves
    // the last row of the table.
    papi_set_weapon_slot_item(papi, 2, ANALOG);
    papi_set_weapon_slot_item(papi, 4, CLUSTER);
    // Each row puts one designation in the state before, runs a single step and expects the state
    // after: 0 searching, 1 tracking, 2 locked, 3 jammed. Designation 0 must stay in view and
    // inside the cone, while the rows for 5 and 8 keep their state without that. A disruptor on
    // either side sends the designation back to searching.
    struct Case {
        const char* name;
        int designation;
        int8_t before;
        int stored_dx;          // stored point beside the target's screen point
        double distance;
        double right;           // beside the line of sight
        int slot;
        bool self_jammed, target_jammed, behind;
        int8_t after;
    } cases[] = {
        {"searching, 8 h-units from the stored point: tracking", 0, 0, 8, 1000, 0, 2, false, false, false, 1},
        {"searching, 9 away: still searching", 0, 0, 9, 1000, 0, 2, false, false, false, 0},
        {"searching, to the left by 8", 0, 0, -8, 1000, 100, 2, false, false, false, 1},
        {"tracking inside the lock range: locked", 0, 1, 50, 1000, 0, 2, false, false, false, 2},
        {"tracking beyond MAX R", 0, 1, 50, 56000, 0, 2, false, false, false, 1},
        {"tracking nearer than MIN R", 0, 1, 50, 90, 0, 2, false, false, false, 1},
        {"locked stays locked", 0, 2, 50, 1000, 0, 2, false, false, false, 2},
        {"the state treated like tracking locks", 0, 3, 50, 1000, 0, 2, false, false, false, 2},
        {"own disruptor drops the lock", 0, 2, 0, 1000, 0, 2, true, false, false, 0},
        {"target's disruptor drops tracking", 3, 1, 0, 1000, 0, 2, false, true, false, 0},
        {"designation 0 leaving the view", 0, 2, 0, 1000, 0, 2, false, false, true, 0},
        {"designation 0 outside the cone", 0, 1, 0, 1000, 1200, 2, false, false, false, 0},
        {"designation 5 leaving the view keeps its lock", 5, 2, 0, 1000, 0, 2, false, false, true, 2},
        {"designation 8 outside the cone keeps tracking", 8, 1, 0, 1000, 1200, 2, false, false, false, 1},
        {"a ground-attack weapon does not suit a space target", 0, 2, 0, 1000, 0, 4, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The step works on all designations of the craft, so one left from the previous row would
        // be stepped along with this one.
        for (target_entry& e : ship_entries) target_slot_clear(&e);
        dynamic* t = ahead(c.behind ? -c.distance : c.distance, c.right);
        const auto [sx, sy] = screen_of(t);
        target_entry& e = designate(c.designation, c.slot, t, c.before);
        // The stored point is set relative to the target's screen point. A searching designation
        // starts tracking at 8 units or less to either side and not at 9; for tracking rows the
        // offset of 50 shows that the old point does not matter.
        e.screen_x = int16_t(sx + c.stored_dx);
        e.screen_y = int16_t(sy);
        // Bit 0x80 marks a running disruptor. It is written in both directions because the command
        // craft is reused by all rows.
        ship().object_flags = c.self_jammed ? 0x80 : 0;
        t->object_flags = c.target_jammed ? 0x80 : 0;
        hud_weapon_lock_update(&view);
        EXPECT_EQ(e.value, c.after);
        // A tracking or locked designation follows its target, so the offset given above must be
        // gone. Rows that end in searching are left out of this check.
        if (c.before != 0 && c.after != 0) {
            EXPECT_EQ(e.screen_x, sx) << "tracking stores the target's point";
        }
        if (c.before == 0) {
            EXPECT_EQ(e.screen_x, sx + c.stored_dx) << "searching keeps the stored point";
        }
    }
}

TEST_F(Weapons, SafeWeaponsAndAnEmptySlot)
{
    // Safe weapons lower a lock to tracking instead of searching, so one step with the weapons
    // armed is enough to lock again. Both designation 0 and designation 4 follow this rule.
    papi_set_weapon_slot_item(papi, 2, ANALOG);
    dynamic* t = ahead(1000);
    target_entry& locked = designate(0, 2, t, TARGET_LOCK_LOCKED);
    target_entry& other = designate(4, 2, t, TARGET_LOCK_LOCKED);
    ship().weapons_armed = 0;
    hud_weapon_lock_update(&view);
    EXPECT_EQ(locked.value, TARGET_LOCK_TRACKING) << "safe weapons drop the lock to tracking";
    EXPECT_EQ(other.value, TARGET_LOCK_TRACKING);
    ship().weapons_armed = 1;
    // Slot 9 has been empty since SetUp, so this designation names a weapon that is not there. The
    // step must clear the selector and the object together and still lock the other designations.
    target_entry& empty = designate(6, 9, t, TARGET_LOCK_TRACKING);
    hud_weapon_lock_update(&view);
    EXPECT_EQ(empty.selector, 255) << "a designation on an empty slot is cleared";
    EXPECT_EQ(empty.object, nullptr);
    EXPECT_EQ(locked.value, TARGET_LOCK_LOCKED);
    EXPECT_FALSE(heard.empty()) << "a lock regained after safe weapons is announced again";
}

TEST_F(Weapons, NewLocksAreAnnouncedByTheKindOfCraft)
{
    papi_set_weapon_slot_item(papi, 2, ANALOG);
    craft_slots[1].kind_flags[KIND_FLAG_FIGHTER] = 1;
    // The fighter and the other craft get the same weapon in the same slot as the command craft,
    // so one designation on slot 2 serves all the cases.
    for (int group : {PAPI_GROUP_FIGHTER, PAPI_GROUP_OTHER_CRAFT}) {
        int16_t* slots = papi_craft_loadout(group, 0);
        std::fill(slots, slots + 10, int16_t(INFO_ITEM_NONE));
        slots[2] = ANALOG;
    }
    // For the command craft the first voice is the same either way; the relation decides what
    // follows it, a beep for a hostile target or a spoken line for one without a hostile link. The
    // fighter's pilot speaks before the beep, and the other craft locks in silence.
    struct Case {
        const char* name;
        int slot;
        bool hostile;
        std::vector<std::string> said;
    } cases[] = {
        {"command craft, hostile target", SLOT_COMMAND_CRAFT, true, {"voice VXV5.WAV 2000", "play BEEP10.WAV 0.9"}},
        {"command craft, friendly target",
         SLOT_COMMAND_CRAFT,
         false,
         {"voice VXV5.WAV 2000", "say 3 VXV83CCM VXV83CCM.WAV 500 15 4"}},
        {"fighter", 1, true, {"pilot PILOT_LOCK", "play BEEP10.WAV 0.9"}},
        {"other craft", 33, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        craft_slot& s = fly(c.slot);
        dynamic* t = ahead(1000);
        // Without this link the craft have no relation, and the target counts as friendly.
        if (c.hostile) alliance_link(&s, t, true);
        target_entry& e = designate(0, 2, t, TARGET_LOCK_TRACKING);
        heard.clear();
        hud_weapon_lock_update(&view);
        EXPECT_EQ(e.value, TARGET_LOCK_LOCKED);
        EXPECT_EQ(heard, c.said);
        heard.clear();
        // The second step finds the designation already locked. Announcing the state instead of
        // the change would repeat the sounds on each frame.
        hud_weapon_lock_update(&view);
        EXPECT_TRUE(heard.empty()) << "only the step from tracking to locked is announced";
        relation_list_free(&s);
    }
}

// --- fit and indicator --------------------------------------------------------------

TEST_F(Weapons, WeaponFitByEnvironment)
{
    dynamic* in_space = ahead(100);
    dynamic* on_ground = add(surface, DEF_CRAFT);
    // The target's region decides which bits count. In space both sides need 0x1000, and a weapon
    // that also carries the ground bit is refused, which is why 0x1400 fails. On a surface the air
    // or ground bit must be shared, and a common space bit is not enough.
    struct Case {
        const char* name;
        int32_t weapon, target;
        dynamic* object;
        bool fits;
    } cases[] = {
        {"space weapon, space target", 0x1000, 0x1000, in_space, true},
        {"space weapon, target without the space bit", 0x1000, 0x800, in_space, false},
        {"ground-attack weapon in space", 0x1400, 0x1000, in_space, false},
        {"air weapon in space", 0x800, 0x1000, in_space, false},
        {"ground weapon, ground target", 0x400, 0x400, on_ground, true},
        {"air weapon, air target", 0x800, 0x800 | 0x1000, on_ground, true},
        {"air weapon, ground target", 0x800, 0x400, on_ground, false},
        {"space weapon on a surface", 0x1000, 0x1000, on_ground, false},
    };
    for (const Case& c : cases) {
        // Both target objects use the same definition, so the flags are rewritten for each row
        // before the question is asked.
        infos[DEF_MISSILE].env_flags = c.weapon;
        infos[DEF_CRAFT].env_flags = c.target;
        // The function answers with the weapon's own definition index when it fits and with 0
        // otherwise, so the result serves as an index and as a yes or no. Definition 0 therefore
        // cannot be reported as fitting.
        EXPECT_EQ(hud_weapon_fits_target(DEF_MISSILE, c.object), c.fits ? DEF_MISSILE : 0) << c.name;
    }
    EXPECT_EQ(hud_weapon_fits_target(DEF_MISSILE, nullptr), 0);
    EXPECT_EQ(hud_weapon_fits_target(0, in_space), 0);
    // DEF_COUNT is the first index past the last definition and must be refused before the table
    // is read.
    EXPECT_EQ(hud_weapon_fits_target(DEF_COUNT, in_space), 0) << "an index past the table";
}

TEST_F(Weapons, IndicatorLines)
{
    defs[DEF_CRAFT].flags |= 0x20;   // flight instruments
    // The arguments are three text places: the lock state at (180, 315), the weapon name at (460,
    // 315) and its leading letters at (460, 300). The mode word goes 30 above the lock state, at y
    // 285.
    const auto indicator = [&] { draw([] { hud_weapon_lock(180, 315, 460, 315, 460, 300); }); };
    ship().weapons_armed = 0;
    indicator();
    ASSERT_NE(text_at(180, 285), nullptr);
    EXPECT_EQ(text_at(180, 285)->text, "NAV");
    // Each text is drawn twice, once as its shadow, so one word counts as two entries.
    EXPECT_EQ(recorder.drawn.size(), 2u) << "only the mode word and its shadow";
    defs[DEF_CRAFT].flags &= ~0x20u;
    indicator();
    EXPECT_TRUE(recorder.drawn.empty()) << "no mode word without the flight instruments";
    defs[DEF_CRAFT].flags |= 0x20;

    ship().weapons_armed = 1;
    indicator();
    ASSERT_NE(text_at(460, 315), nullptr);
    EXPECT_EQ(text_at(460, 315)->text, "HUD_NO_WEAPONS") << "armed, nothing selected, the bay empty of usable weapons";
    // A usable weapon anywhere in the bay removes the notice, even though no designation has
    // selected it.
    papi_set_weapon_slot_item(papi, 7, ANALOG);
    indicator();
    EXPECT_EQ(text_at(460, 315), nullptr) << "weapons left: no notice";
    EXPECT_EQ(text_at(180, 285)->text, "TAC");

    dynamic* t = ahead(1000);
    ship().target = t;
    papi_set_weapon_slot_item(papi, 2, ANALOG);
    designate(0, 2, t, TARGET_LOCK_TRACKING);
    indicator();
    ASSERT_NE(text_at(460, 315), nullptr);
    // "STS_ANALOG" is split by position: the first three characters go on the upper line, the
    // fourth is dropped and the rest is the name.
    EXPECT_EQ(text_at(460, 315)->text, "ANALOG") << "the name after its four leading characters";
    EXPECT_EQ(text_at(460, 300)->text, "STS") << "its first three characters";
    EXPECT_EQ(text_at(460, 300)->colour, text_argb(hud_colour()));
    EXPECT_EQ(text_at(180, 315)->text, "HUD_ML_TRACK");
    EXPECT_EQ(text_at(180, 285)->text, "TAC");
    const struct {
        // The locked state is tested apart because it depends on the blink phase. State 7 stands
        // for a value outside the known ones, which must draw nothing.
        int8_t state;
        const char* text;
    } states[] = {{0, "HUD_ML_SCAN"}, {1, "HUD_ML_TRACK"}, {3, "HUD_ML_JAM"}, {7, nullptr}};
    for (const auto& s : states) {
        ship_entries[0].value = s.state;
        indicator();
        const auto* drawn = text_at(180, 315);
        if (s.text) {
            ASSERT_NE(drawn, nullptr) << int(s.state);
            EXPECT_EQ(drawn->text, s.text);
        } else {
            EXPECT_EQ(drawn, nullptr) << "an unknown state shows nothing";
        }
    }
    // Locked: in 79 on the fast blink only.
    ship_entries[0].value = TARGET_LOCK_LOCKED;
    // fast_blink is still 0 here, so the locked word must be missing; the same draw one phase
    // later shows it.
    indicator();
    EXPECT_EQ(text_at(180, 315), nullptr);
    fast_blink = 1;
    indicator();
    ASSERT_NE(text_at(180, 315), nullptr);
    EXPECT_EQ(text_at(180, 315)->text, "HUD_ML_LOCK");
    EXPECT_EQ(text_at(180, 315)->colour, text_argb(79));
    // A weapon that does not suit the target blinks its three letters in 4.
    infos[DEF_CRAFT].env_flags = 0x800;
    // The target has lost its space bit, so the weapon no longer fits. The letters then show in
    // colour 4 on the fast blink and vanish between blinks, instead of standing in the HUD colour.
    indicator();
    EXPECT_EQ(text_at(460, 300)->colour, text_argb(4));
    fast_blink = 0;
    indicator();
    EXPECT_EQ(text_at(460, 300), nullptr);

    // An other craft counts the slots holding the item.
    craft_slot& other = fly(33);
    other.target = t;
    int16_t* slots = papi_craft_loadout(PAPI_GROUP_OTHER_CRAFT, 0);
    std::fill(slots, slots + 10, int16_t(INFO_ITEM_NONE));
    // Three slots hold the item and the designation names the middle one. The count covers all
    // three, so the text ends in "X 3".
    for (int i : {1, 4, 9}) slots[i] = ANALOG;
    designate(0, 4, t);
    indicator();
    ASSERT_NE(text_at(460, 315), nullptr);
    EXPECT_EQ(text_at(460, 315)->text, "ANALOG X 3");
}

// --- missile selection -------------------------------------------------------------

TEST_F(Weapons, MissileCycleOverTheTypesInSlotOrder)
{
    // The Analog lies in slots 3 and 7 with the Questor between them. The list has one entry per
    // type, placed by its first slot, so the Analog comes first with a count of 2 and slot 7 gets
    // no entry of its own.
    papi_set_weapon_slot_item(papi, 3, ANALOG);
    papi_set_weapon_slot_item(papi, 7, ANALOG);
    papi_set_weapon_slot_item(papi, 5, QUESTOR);
    hud_missile_types_build(0);
    EXPECT_EQ(hud_missile_types.type[0], ANALOG);
    EXPECT_EQ(hud_missile_types.first_slot[0], 3);
    EXPECT_EQ(hud_missile_types.count[0], 2);
    EXPECT_EQ(hud_missile_types.type[1], QUESTOR);
    EXPECT_EQ(hud_missile_types.first_slot[1], 5);
    EXPECT_EQ(hud_missile_types.count[1], 1);
    // The list ends at the first entry with no item and a count of 0.
    EXPECT_EQ(hud_missile_types.type[2], INFO_ITEM_NONE);
    EXPECT_EQ(hud_missile_types.count[2], 0);

    std::vector<int> forwards, backwards;
    for (int i = 0; i < 4; ++i) {
        hud_missile_cycle(0);
        // The empty selector 255 reads as -1 through int8_t, which makes the gap in the cycle easy
        // to see: after the last type comes nothing selected, and then the first type again.
        forwards.push_back(int8_t(ship_entries[0].selector));
    }
    EXPECT_EQ(forwards, (std::vector<int>{3, 5, -1, 3}));
    // Going backwards also starts from nothing selected, so the first step lands on the last type,
    // slot 5.
    target_slot_clear(&ship_entries[0]);
    for (int i = 0; i < 4; ++i) {
        hud_missile_cycle(1);
        backwards.push_back(int8_t(ship_entries[0].selector));
    }
    EXPECT_EQ(backwards, (std::vector<int>{5, 3, -1, 5}));

    // An unlisted selection starts again from the first type.
    ship_entries[0].selector = 12;
    hud_missile_cycle(0);
    // Slot 12 belongs to no listed type, so the cycle has no place to go on from and takes slot 3.
    EXPECT_EQ(ship_entries[0].selector, 3);
    hud_missile_types_build(1);
    EXPECT_EQ(hud_missile_types.type[0], INFO_ITEM_NONE) << "only items 277 and 273";
    papi_set_weapon_slot_item(papi, 9, VAGRANT);
    hud_missile_types_build(1);
    EXPECT_EQ(hud_missile_types.first_slot[0], 9);
}

TEST_F(Weapons, AssignedAndSpecialSlotsAreLeftOut)
{
    // Three slots are filled, but slot 1 is taken by another designation and slot 2 holds the
    // special weapon, so the Questor in slot 6 is the one type left.
    papi_set_weapon_slot_item(papi, 1, ANALOG);
    papi_set_weapon_slot_item(papi, 2, SPECIAL);
    papi_set_weapon_slot_item(papi, 6, QUESTOR);
    ship_entries[4].selector = 1;   // slot 1 assigned to designation 4
    hud_missile_types_build(0);
    EXPECT_EQ(hud_missile_types.type[0], QUESTOR);
    EXPECT_EQ(hud_missile_types.type[1], INFO_ITEM_NONE);
    // An empty list: forwards empties the designation, backwards leaves it.
    papi_set_weapon_slot_item(papi, 6, INFO_ITEM_NONE);
    ship_entries[0].selector = 6;
    // The list is not rebuilt by hand after slot 6 was emptied, so the cycle has to build it
    // itself to notice. Designation 0 still names the empty slot at this point, and the direction
    // decides whether it stays.
    hud_missile_cycle(1);
    EXPECT_EQ(ship_entries[0].selector, 6);
    hud_missile_cycle(0);
    EXPECT_EQ(ship_entries[0].selector, 255);
}

TEST_F(Weapons, TheOtherCraftReloadsItsEmptySlots)
{
    fly(33);
    // The reload stock is the rover's own hold of the rounds.
    OtherCraftRecord& rec = papi->other_craft[0];
    // A reference, so the checks below read the live stock after each cycle.
    int16_t& stock = rec.cargo[283];
    for (int16_t& s : rec.loadout) s = INFO_ITEM_NONE;
    stock = 4;
    hud_missile_cycle(0);
    // Four rounds go into slots 0 to 3 and the other six slots stay empty, so the reload stops
    // when the stock runs out, not when the slots are full.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(rec.loadout[i], i < 4 ? 283 : INFO_ITEM_NONE) << i;
    EXPECT_EQ(stock, 0);
    EXPECT_EQ(other_entry.selector, 0) << "the reloaded type is selected";
    // Slots 1 to 3 still hold rounds. One empty slot is not enough for a reload; the whole loadout
    // has to be empty.
    rec.loadout[0] = INFO_ITEM_NONE;
    stock = 3;
    hud_missile_cycle(0);
    EXPECT_EQ(stock, 3) << "no reload while a slot holds something";
}

TEST_F(Weapons, SelectTypeFindsLauncherSlots)
{
    // Launcher slots are numbered after the twenty bay slots, so launcher slot 4 becomes 20 + 4 =
    // 24.
    papi_set_mine_slot_item(papi, 4, ANALOG);
    hud_missile_select_type(ANALOG);
    EXPECT_EQ(ship_entries[0].selector, 24) << "launcher slot 4 is slot 24";
    papi_set_weapon_slot_item(papi, 8, ANALOG);
    // With the type in both places the bay slot is preferred to the launcher slot.
    hud_missile_select_type(ANALOG);
    EXPECT_EQ(ship_entries[0].selector, 8);
    ship_entries[2].selector = 8;   // assigned: the launcher slot again
    hud_missile_select_type(ANALOG);
    EXPECT_EQ(ship_entries[0].selector, 24);
    papi_set_weapon_slot_item(papi, 11, QUESTOR);
    // No slot holds the Cluster, so the call falls back to the cycle. The selector 24 is not in
    // its list, which makes it take the first listed slot; slot 8 is passed over because
    // designation 2 holds it, leaving slot 11.
    hud_missile_select_type(CLUSTER);
    EXPECT_EQ(ship_entries[0].selector, 11) << "no slot of the type: the cycle picks the first listed";
}

// --- slot grids --------------------------------------------------------------------

TEST_F(Weapons, SlotGridsRowsAndColours)
{
    const auto boxes = [&] { return of(HUD_SHAPE_BOX); };
    draw([] { hud_craft_slot_grid(50, 290, 36); });
    EXPECT_TRUE(shapes.empty()) << "hidden without the group bit";

    // Bit 0x10 of flags_5008 shows the bay grid. The launcher grid further down does not follow
    // this bit and needs a flag of its own.
    ship().flags_5008 = 0x10;
    papi_set_weapon_slot_item(papi, 0, ANALOG);
    papi_set_weapon_slot_item(papi, 1, ANALOG);
    papi_set_weapon_slot_item(papi, 2, ANALOG);
    papi_set_weapon_slot_item(papi, 3, SPECIAL);
    papi_set_weapon_slot_item(papi, 4, SPECIAL);
    ship_entries[0].selector = 1;
    ship_entries[5].selector = 2;    // assigned to designation 5
    ship_entries[6].selector = 4;    // special and assigned
    draw([] { hud_craft_slot_grid(50, 290, 36); });
    auto b = boxes();
    ASSERT_EQ(b.size(), 20u) << "two rows of ten";
    // In slot order: loaded 10, selected by designation 0 11, assigned to another designation 14,
    // special 9, special and assigned 14, empty 4. Being assigned takes precedence over being
    // special.
    const int colours[6] = {10, 11, 14, 9, 14, 4};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(b[size_t(i)].colour, colours[i]) << "slot " << i;
    // With a size of 36 the cells are 12 apart and start 12 in from x 50, so the first two are at
    // 62 and 74. Rows are 9 apart.
    EXPECT_EQ(b[0].x0, 62) << "the first cell a third of the size in";
    EXPECT_EQ(b[0].y0, 290);
    EXPECT_EQ(b[0].x1, 62 + 7);
    EXPECT_EQ(b[1].x0, 74);
    EXPECT_EQ(b[10].y0, 299) << "the second row a quarter of the size down";
    ASSERT_NE(text_at(66, 295), nullptr);
    EXPECT_EQ(text_at(66, 295)->text, "1") << "numbered from 1, a pixel down";

    craft_slot& f = fly(1);
    f.flags_5008 = 0x10;
    int16_t* fighter_slots = papi_craft_loadout(PAPI_GROUP_FIGHTER, 0);
    std::fill(fighter_slots, fighter_slots + 10, int16_t(INFO_ITEM_NONE));
    fighter_slots[3] = ANALOG;
    fighter_entry.selector = 3;
    draw([] { hud_craft_slot_grid(50, 290, 36); });
    b = boxes();
    ASSERT_EQ(b.size(), 10u) << "a fighter's one row";
    // The fighter's single row is moved 4 up and one row step down from the given y, which gives
    // 295.
    EXPECT_EQ(b[0].y0, 290 - 4 + 9);
    EXPECT_EQ(b[3].colour, 11);
    EXPECT_EQ(b[0].colour, 4);

    // Slot 17 is marked as a shuttle, a kind with neither the two rows of the command craft nor
    // the single row of a fighter.
    fly(17).flags_5008 = 0x10;
    craft_slots[17].kind_flags[KIND_FLAG_SHUTTLE] = 1;
    draw([] { hud_craft_slot_grid(50, 290, 36); });
    EXPECT_EQ(boxes().size(), 1u) << "another kind: one cell";
    // This class's SetUp and TearDown do not touch slot 17, so the mark is taken off here.
    craft_slots[17].kind_flags[KIND_FLAG_SHUTTLE] = 0;

    fly(SLOT_COMMAND_CRAFT);
    // The command craft still has bit 0x10 set from above, so an empty log shows that the bay bit
    // does not bring up the launcher grid.
    draw([] { hud_launcher_grid(50, 268, 36); });
    EXPECT_TRUE(shapes.empty()) << "the launcher grid needs its flag";
    craft_slot_launcher_grid(&ship()) = 1;
    papi_set_mine_slot_item(papi, 9, 287);
    draw([] { hud_launcher_grid(50, 268, 36); });
    b = boxes();
    ASSERT_EQ(b.size(), 10u);
    // The row starts a quarter of the size below the given y: 268 + 36 / 4 = 277. A loaded
    // launcher cell is drawn in 7, unlike the 10 of a loaded bay cell, and an empty one in 4 as in
    // the bay.
    EXPECT_EQ(b[0].y0, 277);
    EXPECT_EQ(b[0].colour, 4);
    EXPECT_EQ(b[9].colour, 7);
    // The tenth cell starts at 62 + 9 * 12 = 170 and its number is 4 further in, at 174, the same
    // place as this sum gives.
    ASSERT_NE(text_at(12 * 10 + 50 + 4, 277 + 5), nullptr);
    EXPECT_EQ(text_at(12 * 10 + 50 + 4, 277 + 5)->text, "10");
    craft_slot_launcher_grid(&ship()) = 0;
}

// --- target list ----------------------------------------------------------------------

TEST_F(Weapons, TargetListPanel)
{
    // The lists are empty and no target is set, so the first two draws show the timer's effect and
    // the smallest panel before any row is added.
    draw([] { hud_target_text(); });
    EXPECT_TRUE(shapes.empty()) << "only while the timer runs";
    hud_target_info_timer = 4000;
    draw([] { hud_target_text(); });
    auto rects = of(HUD_SHAPE_RECT);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].x0, 4);
    EXPECT_EQ(rects[0].y0, 15);
    EXPECT_EQ(rects[0].x1 - rects[0].x0, 28) << "seven empty columns of 4";
    EXPECT_EQ(rects[0].y1, 15) << "no rows: no height";
    EXPECT_EQ(of(HUD_SHAPE_BOX).size(), 2u);

    dynamic* t = ahead(5000);
    dynamic* other = ahead(2000);
    ship().target = t;
    // Entries 3 and 7 are used with gaps before and between them. The rows must close up, at y 29
    // and 39, instead of following the index.
    menu_priority_objects[3] = other;
    menu_priority_objects[7] = t;
    draw([] { hud_target_text(); });
    rects = of(HUD_SHAPE_RECT);
    ASSERT_EQ(rects.size(), 1u);
    // The head row takes 14 and the two list rows 10 each, 34 in all.
    EXPECT_EQ(rects[0].y1 - rects[0].y0, 14 + 10 + 10);
    // The recorder measures 8 pixels a character.
    const int label = 8 * int(std::strlen(info_object_label_bare(t)));
    const auto* head = text_at(14, 15);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->text, info_object_label_bare(t));
    // Columns are as wide as their text plus 4, so the order word starts 4 after the target's
    // label.
    const auto* order = text_at(14 + label + 4, 15);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->text, dynamic_order_name(t));
    EXPECT_NE(text_at(14, 29), nullptr) << "the first list row 14 down";
    EXPECT_NE(text_at(14, 39), nullptr) << "the next 10 further";
    const auto right = of(HUD_SHAPE_MARKER_RIGHT), left = of(HUD_SHAPE_MARKER_LEFT);
    ASSERT_EQ(right.size(), 1u) << "the arrows only on the target's list row";
    EXPECT_EQ(right[0].x0, 10);
    // The target is in the second list row, at y 39, and the arrows lie 6 below the row's top.
    // Both arrows belong to this row, one near each edge of the panel.
    EXPECT_EQ(right[0].y0, 45);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].x0, rects[0].x1 - 6);
    EXPECT_EQ(left[0].colour, 14);
    bool ranged = false;
    // 5,000 m prints as 5.00, and so would 4,996 m with both radii taken off. The check therefore
    // does not tell which of the two distances is shown.
    for (const auto& d : recorder.drawn) ranged |= d.text == "\tRNG:5.0" || d.text == "\tRNG:5.00";
    EXPECT_TRUE(ranged) << "the range column of the head row";
}

// --- target box ------------------------------------------------------------------------

TEST_F(Weapons, TargetBoxPointsAtATargetOutsideTheView)
{
    // At (50, 220) on the screen: left of the HUD view rectangle.
    dynamic* t = ahead(1200, -1012.5, 100);
    ship().target = t;
    // The expected lines and squares below are worked out from this place, so the test stops here
    // if the projection differs.
    ASSERT_EQ(screen_of(t), std::make_pair(50, 220));
    hud_last_marker_colour = 79;
    const auto box = [&] { draw([&] { hud_target_box(148, &view, 200, 128, 440, 311); }); };
    box();
    // The marker colour lasts for one draw. The next box therefore falls back to the HUD colour,
    // which the blink check below relies on.
    EXPECT_EQ(hud_last_marker_colour, 0) << "consumed";
    EXPECT_TRUE(has_line(200, 180, 320, 148, 79)) << "the pointer from the box rectangle's edge";
    EXPECT_TRUE(has_line(318, 148, 323, 148, hud_colour())) << "the plus in the HUD colour";
    EXPECT_TRUE(has_line(320, 146, 320, 151, hud_colour()));
    EXPECT_TRUE(has_line(200, 208, 224, 232, 79)) << "the cross about (212, 220)";
    auto rects = of(HUD_SHAPE_RECT);
    // Two nested outlines make the square two pixels thick: the outer one begins at 206 and the
    // inner one ends at 217.
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].x0, 206);
    EXPECT_EQ(rects[0].y0, 214);
    EXPECT_EQ(rects[1].x1, 217);
    EXPECT_EQ(rects[0].colour, 79);
    // The box is drawn under a clip rectangle of its own, and the caller's full-screen clip must
    // be back afterwards.
    EXPECT_EQ(g2d_clip.left, 0) << "the clip rectangle is restored";

    blink_750 = 1;
    box();
    EXPECT_FALSE(has_line(200, 208, 224, 232)) << "no cross on the slow blink";
    EXPECT_TRUE(has_line(200, 180, 320, 148, hud_colour())) << "no marker colour since: the HUD colour";

    // Inside the view rectangle: nothing.
    t->position = {0, 0, 1200};
    box();
    EXPECT_TRUE(shapes.empty());
    // Behind: on fast-blink frames only, on its own side.
    t->position = {-1012.5, 100, -1200};
    // Dividing by the negative z without a correction would put this target at x 590, on the
    // right. The pointer must still lead to the left side, where the target lies.
    box();
    EXPECT_TRUE(shapes.empty());
    fast_blink = 1;
    box();
    EXPECT_TRUE(has_line(200, 180, 320, 148));
    // The craft is its own target here while fast_blink is still 1, so the empty log does not come
    // from the blink phase.
    ship().target = &ship();
    box();
    EXPECT_TRUE(shapes.empty()) << "the craft itself";
}

TEST_F(Weapons, TheBoxPointLiesTwelvePixelsInsideTheBoxRectangle)
{
    dynamic* t = ahead(1200);
    ship().target = t;
    // The box point is the screen point held 12 pixels inside the rectangle (200, 128) to (440,
    // 311), that is x 212 to 428 and y 140 to 299. The coordinate already in range is kept: (50,
    // 220) becomes (212, 220), and (320, 470) becomes (320, 299).
    const struct {
        const char* name;
        double x, y;     // at z 1200
        int sx, sy;      // on the screen
        int bx, by;      // the box point
    } cases[] = {
        {"left", -1012.5, 100, 50, 220, 212, 220},
        {"right", 1050, 100, 600, 220, 428, 220},
        {"above", 0, 1100, 320, 20, 320, 140},
        {"below", 0, -1150, 320, 470, 320, 299},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same craft is moved for each side, so the target pointer set above stays valid.
        t->position = {c.x, c.y, 1200};
        ASSERT_EQ(screen_of(t), std::make_pair(c.sx, c.sy));
        draw([&] { hud_target_box(148, &view, 200, 128, 440, 311); });
        const auto rects = of(HUD_SHAPE_RECT);
        ASSERT_EQ(rects.size(), 2u);
        EXPECT_EQ(rects[0].x0, c.bx - 6);
        EXPECT_EQ(rects[0].y0, c.by - 6);
        // The inner square ends one pixel short of the outer one, 5 to the right of the box point.
        EXPECT_EQ(rects[1].x1, c.bx + 5);
    }
}

// --- the range ring -------------------------------------------------------------------

TEST_F(Weapons, RingRadiusAndRangeMarks)
{
    papi_set_weapon_slot_item(papi, 2, ANALOG);
    dynamic* t = ahead(27504);   // 27,500 m after both radii
    ship().target = t;
    designate(0, 2, t, TARGET_LOCK_TRACKING);
    const auto ring = [&] { draw([] { hud_weapon_ring(320, 220, 40, 0); }); };
    // Marks are rounded with hud_round_fixed, which takes an exact negative
    // whole number one further down: the mark at the top has its apex at
    // 220 - 41.
    const struct {
        float max_r;
        int rho;
        int apex_x, apex_y, base_x, base_y;   // one side of the maximum-range mark
    } cases[] = {
        {55000, 20, 320, 240, 315, 248},    // six o'clock
        {11000, 20, 0, 0, 0, 0},            // held up to 20
        {200000, 40, 320, 179, 315, 171},   // at the top
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max_r);
        defs[DEF_MISSILE].max_range = c.max_r;
        ring();
        const auto circles = of(HUD_SHAPE_CIRCLE);
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_EQ(circles[0].x1, c.rho);
        EXPECT_EQ(circles[0].colour, hud_colour());
        // An apex of 0 means the row does not check the maximum-range mark.
        if (c.apex_x) {
            EXPECT_TRUE(has_line(c.apex_x, c.apex_y, c.base_x, c.base_y, hud_colour()))
                << "the maximum-range mark points at the ring";
        }
        const auto filled = of(HUD_SHAPE_TRIANGLE);
        ASSERT_EQ(filled.size(), 1u);
        EXPECT_EQ(filled[0].x0, 320 + c.rho) << "the target's mark at three o'clock";
        EXPECT_EQ(filled[0].y0, 220);
    }
    // Far beyond the dial: the target's mark at the top, blinking.
    t->position = {0, 0, 150000};
    // The last row's range of 200,000 m is still in force, so the ring has radius 40 and the apex
    // lies at 220 - 41. A mark held at the top blinks because it no longer shows the true distance
    // round the dial.
    ring();
    ASSERT_EQ(of(HUD_SHAPE_TRIANGLE).size(), 1u);
    EXPECT_EQ(of(HUD_SHAPE_TRIANGLE)[0].y0, 220 - 41);
    blink_750 = 1;
    ring();
    EXPECT_TRUE(of(HUD_SHAPE_TRIANGLE).empty());
    EXPECT_EQ(of(HUD_SHAPE_CIRCLE).size(), 1u) << "the HUD-coloured ring does not blink";
}

TEST_F(Weapons, RedRingWithoutATarget)
{
    papi_set_weapon_slot_item(papi, 2, ANALOG);
    // The designation names a weapon slot but no object, and the craft has no target either. The
    // ring still appears, in colour 4 and at the smallest radius, but with no mark for a target.
    designate(0, 2, nullptr);
    draw([] { hud_weapon_ring(320, 220, 40, 0); });
    auto circles = of(HUD_SHAPE_CIRCLE);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].colour, 4);
    EXPECT_EQ(circles[0].x1, 20) << "laid out from definition 0";
    EXPECT_TRUE(of(HUD_SHAPE_TRIANGLE).empty());
    blink_750 = 1;
    draw([] { hud_weapon_ring(320, 220, 40, 0); });
    EXPECT_TRUE(shapes.empty()) << "the red ring blinks off";
    ship().weapons_armed = 0;
    // The blink goes back to the phase in which the ring was drawn before, so the empty log is due
    // to the safe weapons.
    blink_750 = 0;
    draw([] { hud_weapon_ring(320, 220, 40, 0); });
    EXPECT_TRUE(shapes.empty()) << "safe weapons: no ring";
}

TEST_F(Weapons, SeekersSearchTrackAndLock)
{
    papi_set_weapon_slot_item(papi, 2, ANALOG);
    dynamic* t = ahead(1000);
    // The hostile link keeps the friendly target's cross out of the first checks; it is freed
    // later to bring the cross in.
    alliance_link(&ship(), t, true);
    target_entry& main = designate(0, 2, t);
    const auto ring = [&] { draw([] { hud_weapon_ring(320, 220, 40, 0); }); };
    ring();
    EXPECT_TRUE(has_diamond(384, 252, hud_colour())) << "zero angles: (x + 64, y + 32)";
    // The place on the figure is stored as the designation's screen point, the same fields that
    // the lock step compares with the target while searching.
    EXPECT_EQ(main.screen_x, 384);
    // The angles move after the diamond is placed: it is drawn for zero angles, and then 100 ms
    // add 64 and 29 per millisecond.
    EXPECT_EQ(main.search_alpha, 6400);
    EXPECT_EQ(main.search_beta, 2900);
    open_menu_count = 1;
    main.search_alpha = main.search_beta = 0;
    ring();
    // The ring is drawn twice because one draw with zero angles gives the same diamond whether or
    // not the angles advance.
    ring();
    EXPECT_EQ(main.search_alpha, 0) << "a menu holds the search figure";
    EXPECT_TRUE(has_diamond(384, 252, hud_colour()));
    open_menu_count = 0;
    main.search_alpha = 0x14000;   // a quarter turn: only the low 16 bits count
    main.search_beta = 0x8000;     // half a turn
    ring();
    // The expected point uses the same sine routine and shifts as integers, because shifting a
    // small negative value right rounds it down and can move the point by a pixel or two. The NEAR
    // checks tie it to the plain geometry: with alpha at a quarter turn and beta at half a turn,
    // both y terms are -32, which gives 220 - 64.
    int32_t c1, s1, c2, s2;
    angle_sin_cos(&c1, &s1, 0x40000000u);
    angle_sin_cos(&c2, &s2, 0x80000000u);
    const int fx = 320 + 2 * ((c1 >> 25) - (s2 >> 25)), fy = 220 + (c2 >> 25) - (s1 >> 25);
    EXPECT_NEAR(fx, 320, 2);
    EXPECT_NEAR(fy, 220 - 64, 2);
    EXPECT_TRUE(has_diamond(fx, fy, hud_colour())) << "the figure's top";

    // Tracking: white, off on the slow blink; locked: white on the fast blink.
    main.value = TARGET_LOCK_TRACKING;
    // The point is set by hand, away from the target's own place in the middle, to show that a
    // tracking diamond is drawn at the stored point.
    main.screen_x = 300;
    main.screen_y = 200;
    ring();
    EXPECT_TRUE(has_diamond(300, 200, 15));
    blink_750 = 1;
    ring();
    EXPECT_FALSE(has_diamond(300, 200, 15));
    blink_750 = 0;
    main.value = TARGET_LOCK_LOCKED;
    ring();
    // blink_750 and fast_blink are both 0 here. Tracking would show in this phase, so the missing
    // diamond shows that a lock follows the fast blink instead.
    EXPECT_FALSE(has_diamond(300, 200, 15));
    fast_blink = 1;
    ring();
    EXPECT_TRUE(has_diamond(300, 200, 15));
    EXPECT_FALSE(has_line(292, 192, 308, 208)) << "no cross on a hostile target";
    // With the relations freed the same target is no longer hostile, and the cross appears from 8
    // up and left to 8 down and right of the stored point.
    relation_list_free(&ship());
    ring();
    EXPECT_TRUE(has_line(292, 192, 308, 208, 15)) << "a friendly target's cross";

    // Other designations in 95; designation 0 leaving the view searches again.
    target_entry& fourth = designate(4, 2, t, TARGET_LOCK_JAMMED);
    fourth.screen_x = 250;
    fourth.screen_y = 250;
    // x 100 lies left of the HUD view rectangle, whose left side is 190. For designation 0 of the
    // command craft this ends the lock, while the fourth designation keeps its state and is still
    // drawn.
    main.screen_x = 100;
    ring();
    EXPECT_EQ(main.value, TARGET_LOCK_SEARCHING);
    EXPECT_TRUE(has_diamond(250, 250, 95)) << "the jammed state keeps its colour";
    craft_slot& other = fly(33);
    int16_t* other_slots = papi_craft_loadout(PAPI_GROUP_OTHER_CRAFT, 0);
    std::fill(other_slots, other_slots + 10, int16_t(INFO_ITEM_NONE));
    other_slots[2] = ANALOG;
    other.target = t;
    // The other craft gets the same lock at the same x outside the view. The ring must not send it
    // back to searching, so the rule depends on the kind of craft as well as on the designation.
    target_entry& own = designate(0, 2, t, TARGET_LOCK_LOCKED);
    own.screen_x = 100;
    ring();
    EXPECT_EQ(own.value, TARGET_LOCK_LOCKED) << "an other craft keeps its lock off the view";
}

}  // namespace
