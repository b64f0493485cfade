// The on-foot HUD at 640 x 480, seen through the shape hook and the recorded
// text: the weapon picture's rise, swap and slide-out with its digits, the
// armour and item rows, the packs, the status bar; the TDU panel's
// acquisition, reticle and texts; the HUD map's readout, carets, nearest
// sites and waypoint texts; making a texture opaque.
#include "tests/vxflight/hud/hud_fixture.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vxflight/dynamics/dyn_update.h"
#include "tests/vxflight/hud/straight_projection.h"
#include "tests/vxflight/people/fp_fixture.h"
#include "vxflight/hud/hud_instruments.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/world/waypoint.h"

namespace {

// Rounds in one magazine. The tests set carried rounds as a multiple of it, and the HUD shows the
// quotient, so 4 * 10 carried rounds read as "04".
constexpr int kPistolMagazine = 10;   // slot 3 of the test weapon table
constexpr int ITEM_MEDIKIT = 25, ITEM_NUTRITION = 26, ITEM_ARMOUR_REPAIR = 96, ITEM_BACKPACK = 294,
              ITEM_JETPACK = 296;

// Puts one person on foot into the surface region and draws the first-person HUD frame by frame.
// Each frame leaves its shapes in shapes and its texts in recorder for the test to read. The
// weapon picture's animation state lives in the global hud_weapon_picture between frames, so it is
// reset both before and after a test.
class OnFoot : public hudtest::HudShapeFixture {
protected:
    void SetUp() override
    {
        HudShapeFixture::SetUp();
        person = &craft_slots[SLOT_ON_FOOT];
        person->slot_index = SLOT_ON_FOOT;
        person->region_ptr = &surface;
        person->position = {};
        person->orientation.rotation = mat3f{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
        person->radius = 1.0f;
        person->hull = 150;
        person->dead = 0;
        person->target = nullptr;
        // Entries 10 and 11 count the medikit and armour-repair uses already spent. They have to
        // start at zero or the item rows would show other figures.
        person->person_state[10] = person->person_state[11] = 0;
        person->waypoint_index = 0;
        person->tdu_aimed = nullptr;
        person->tdu_acquire_ms = 0;
        fptest::install_weapon_table();
        // The slot holds the character and TearDown releases it through the slot. The member fp is
        // only a second pointer to it, so a test that releases the character early has to clear fp
        // too.
        person->fp_character = new FpCharacter;
        fp = person->fp_character;
        player_object = person;
        player_attitude = CraftAttitude{};
        hud_weapon_picture = HudWeaponPicture{};
        frame_ms = 100;
        blink_750 = 0;
        fast_blink = 0;
        g2d_set_clip(0, 0, 639, 479);
        saved_hooks = hud_tdu_hooks;
        aim = nullptr;
        plays.clear();
        // The first hook answers what the TDU is aimed at, the second records a sound instead of
        // playing it. Tests steer the panel by setting aim and count its sounds in plays.
        hud_tdu_hooks = {[](dynamic*) { return aim; },
                         [](const char* name, dynamic*, float volume) { plays.push_back({name, volume}); }};
        no_crew();
        member = crew(0, 0, 0);
        // Every item the HUD rows and pack pictures depend on starts at a count of zero, so a test
        // sets just the counts it is about.
        for (int k : {ITEM_MEDIKIT, ITEM_NUTRITION, ITEM_ARMOUR_REPAIR, ITEM_BACKPACK, ITEM_JETPACK})
            member->inventory[k] = 0;
        waypoint_set_clear(SLOT_ON_FOOT);
    }
    void TearDown() override
    {
        hud_tdu_hooks = saved_hooks;
        person_character_release(person);
        free_weapon_table();
        person->tdu_aimed = nullptr;
        waypoint_set_clear(SLOT_ON_FOOT);
        hud_weapon_picture = HudWeaponPicture{};
        player_attitude = CraftAttitude{};
        HudShapeFixture::TearDown();
    }
    // One frame of the first-person HUD with a slot selected.
    void fp_frame(int slot, int ms = 100)
    {
        // Slot -1 stands for empty hands. The animations advance by frame_ms, so ms is the time
        // this one frame covers and several calls add up.
        fp->selected_slot = slot;
        frame_ms = ms;
        draw([] {
            QuadBatch2D batch;
            hud_first_person(&batch);
        });
    }
    // Selects characters by the top edge of their cell and keeps them in the order they were
    // drawn. Index 0 is thus the first drawn on that row, which need not be the leftmost.
    std::vector<HudShape> segments_at_row(int y) const
    {
        std::vector<HudShape> out;
        for (const HudShape& s : of(HUD_SHAPE_SEGMENT))
            if (s.y0 == y) out.push_back(s);
        return out;
    }
    // The characters of the segments on a row between two columns.
    std::string chars(int y, int left = -10000, int right = 10000) const
    {
        std::string out;
        // A segment shape stands for one whole character, and its colour field carries the
        // character code rather than a colour.
        for (const HudShape& s : segments_at_row(y))
            if (s.x0 >= left && s.x0 <= right) out += char(s.colour);
        return out;
    }
    // Compares the whole text, spaces included. In contrast, recorder.find also accepts part of a
    // text: asking it for "WP " yields "WP 2".
    bool has_text(const std::string& text) const
    {
        for (const auto& t : recorder.drawn)
            if (t.text == text) return true;
        return false;
    }
    // Returns the first bitmap with that top edge, or null. The pointer goes into shapes, so it
    // must be used before the next frame is drawn.
    const HudShape* bitmap_with_top(int top) const
    {
        for (const HudShape& s : shapes)
            if (s.kind == HUD_SHAPE_BITMAP && s.y0 == top) return &s;
        return nullptr;
    }

    craft_slot* person = nullptr;
    FpCharacter* fp = nullptr;
    TestCrew* member = nullptr;
    HudTduHooks saved_hooks{};
    // Static, as is plays, because the hooks are lambdas without captures and cannot reach the
    // fixture object. SetUp resets both since they outlive a single test.
    inline static dynamic* aim = nullptr;
    struct Play {
        std::string name;
        float volume;
    };
    inline static std::vector<Play> plays;
};

// --- the weapon picture --------------------------------------------------------------

TEST_F(OnFoot, TakingAWeaponUpRisesOnlyAfterMoreThanHalfASecondEmptyHanded)
{
    struct Case {
        int empty_ms;
        bool rises;
    };
    // The limit itself does not count: five empty frames of 100 ms make exactly 500 and the
    // picture appears in place, while six make 600 and it rises.
    for (const Case& c : {Case{500, false}, Case{600, true}}) {
        SCOPED_TRACE(c.empty_ms);
        // Drops the empty-handed time and slide left by the previous case, which would otherwise
        // count towards this one.
        hud_weapon_picture = HudWeaponPicture{};
        for (int t = 0; t < c.empty_ms; t += 100) fp_frame(-1);
        fp->loaded[3][0] = 27;
        // The frame that takes the weapon up does not advance the rise yet, so it shows the full
        // lift of 250. At rest the top is 480 - 64 - 2 = 414, here 414 + 250 = 664.
        fp_frame(3);
        // 480 - (64 - S) - 2 and 480 + S: 250 below the resting place while rising.
        const int lift = c.rises ? 250 : 0;
        const HudShape* picture = bitmap_with_top(414 + lift);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->y1, 480 + lift);
        EXPECT_EQ(picture->x0, 0);
        EXPECT_EQ(picture->x1, 128);
        // The digits ride with the picture, moved down by the same lift.
        EXPECT_EQ(chars(430 + lift), "27");
        if (!c.rises) continue;
        fp_frame(3, 100);
        EXPECT_NE(bitmap_with_top(414 + 150), nullptr);
        // The rise is one pixel per millisecond: 250, 150, 50, and then it stops at 0 instead of
        // running on to -50. That is why three more frames of 100 ms are drawn.
        fp_frame(3, 100);
        fp_frame(3, 100);
        EXPECT_NE(bitmap_with_top(414), nullptr) << "in place 250 ms later";
        EXPECT_EQ(hud_weapon_picture.slide_in, 0);
    }
}

TEST_F(OnFoot, SwitchingWeaponsDirectlySwapsThePicture)
{
    fp_frame(3);
    fp->mode[5] = 1;
    // No empty-handed frame lies between the two weapons, so the new picture is expected at its
    // resting row at once, without a rise.
    fp_frame(5);   // a mode-digit weapon: picture and digits 16 further right
    const HudShape* picture = bitmap_with_top(414);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->x0, 16);
    EXPECT_EQ(picture->x1, 16 + 128);
    EXPECT_EQ(hud_weapon_picture.shown_icon, std::string("zs10ico.tga"));
    EXPECT_EQ(chars(440), "2") << "mode 1 shows 2";
    EXPECT_EQ(segments_at_row(440)[0].x0, 4);
}

TEST_F(OnFoot, PuttingTheWeaponAwaySlidesItOutLeftAndTheDigitsAtAThird)
{
    fp->loaded[3][0] = 27;
    fp->carried[3][0] = 4 * kPistolMagazine;
    fp_frame(3);
    EXPECT_EQ(chars(430), "27");
    // The column window is needed because the nutrition row of the items starts at 428 + 32 = 460
    // as well, from column 459 on.
    EXPECT_EQ(chars(460, 100, 200), "04");
    // Slots 29 and 36 have to put the picture away just as empty hands do.
    for (int away : {-1, 29, 36}) {
        SCOPED_TRACE(away);
        fp->loaded[3][0] = 5;   // no longer read
        // Brings the picture back in place for the next case. The hands were empty for at most 200
        // ms before, too short for a rise.
        fp_frame(3);
        fp_frame(away, 100);
        const HudShape* picture = bitmap_with_top(414);
        ASSERT_NE(picture, nullptr);
        // The picture moves left one pixel per millisecond: after 100 ms it spans -100 to 128 -
        // 100 = 28.
        EXPECT_EQ(picture->x0, -100);
        EXPECT_EQ(picture->x1, 28);
        ASSERT_EQ(segments_at_row(430).size(), 2u);
        // The digits move a third as far, in whole pixels: 100 / 3 = 33 after the first frame and
        // 200 / 3 = 66 after the second. The lower pair keeps its offset of 6 to the right.
        EXPECT_EQ(segments_at_row(430)[0].x0, 128 - 33);
        EXPECT_EQ(segments_at_row(460)[0].x0, 128 - 33 + 6);
        fp_frame(away, 100);
        EXPECT_EQ(bitmap_with_top(414)->x0, -200);
        EXPECT_EQ(segments_at_row(430)[0].x0, 128 - 66);
        fp->loaded[3][0] = 27;
    }
}

TEST_F(OnFoot, CountsOfAHundredAndGrenades)
{
    fp->loaded[3][0] = 100;
    fp_frame(3);
    // There are only two cells, so 100 is split into 100 / 10 = 10 and 100 % 10 = 0. The ten goes
    // out as the single character code '0' + 10.
    EXPECT_EQ(chars(430), std::string(1, char('0' + 10)) + "0");
    // The grenade figure comes from the carried count as it stands, without division into
    // magazines: 7 reads as "07".
    fp->carried[25][0] = 7;
    fp_frame(25);
    // A 48 x 48 picture and the count at 48 + 12 in, 425 + 10 down.
    const HudShape* picture = bitmap_with_top(480 - 48 - 2);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->x1, 48);
    EXPECT_EQ(chars(435), "07");
    EXPECT_EQ(segments_at_row(435)[0].x0, 60);
}

TEST_F(OnFoot, WithoutACharacterNoPictureAndAnEmptyShortName)
{
    person_character_release(person);
    fp = nullptr;
    // Draws directly instead of through fp_frame, which would write the selected slot through the
    // null fp.
    draw([] {
        QuadBatch2D batch;
        hud_first_person(&batch);
    });
    EXPECT_EQ(bitmap_with_top(414), nullptr);
    EXPECT_TRUE(has_text(std::string(info_player_rank_name()) + " Ada Rook ( 0 ) "));
}

// --- armour, items and packs -----------------------------------------------------------

TEST_F(OnFoot, ArmourAndItemRows)
{
    struct Case {
        int armour;
        const char* digits;
    };
    // Three repairs with one use spent read T, 03, 011, and two medikits with one spent read M,
    // 02, 003. Nutrition has a count alone, with no group for uses.
    member->inventory[ITEM_ARMOUR_REPAIR] = 3;
    member->inventory[ITEM_MEDIKIT] = 2;
    member->inventory[ITEM_NUTRITION] = 12;
    person->person_state[11] = 1;   // armour-repair uses spent
    person->person_state[10] = 1;   // medikit uses spent
    // The armour takes a third digit only above 99, and below 10 it is padded to two, so 5 reads
    // "05".
    for (const Case& c : {Case{150, "150"}, Case{99, "99"}, Case{5, "05"}}) {
        SCOPED_TRACE(c.armour);
        person->hull = c.armour;
        fp_frame(-1);
        // Y = 480 - 52; the armour digits at Y + 10 from X - 105 = 354.
        EXPECT_EQ(chars(438, 300, 400), c.digits);
        if (c.armour > 99) {
            EXPECT_EQ(segments_at_row(438)[0].x0, 354);
        }
    }
    EXPECT_EQ(chars(428), "T03011");
    EXPECT_EQ(chars(428 + 16), "M02003");
    EXPECT_EQ(chars(428 + 32), "N12");
    const auto t = segments_at_row(428);
    // The letter stands at 459, the two-digit count from 474 and the three-digit group from 493.
    // Digits within a group are 8 apart, and a wider step of 11 parts the two groups.
    const int columns[] = {459, 474, 482, 493, 501, 509};
    for (size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t[i].x0, columns[i]) << i;
}

TEST_F(OnFoot, JetpackWithFuelBarsBackpackOrNothing)
{
    struct Case {
        const char* name;
        int jetpacks, backpacks;
        int top;   // of the pack picture, -1 none
    };
    const Case cases[] = {
        {"jetpack", 1, 0, 428},
        {"backpack, two pixels up", 0, 1, 426},
        {"neither", 0, 0, -1},
    };
    // Half a tank, which the fuel label gives as "50". The reserve stays set in all three cases,
    // so the label's absence in the last two is due to the missing jetpack.
    dynamic_jetpack_reserve(person) = 30000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        member->inventory[ITEM_JETPACK] = int16_t(c.jetpacks);
        member->inventory[ITEM_BACKPACK] = int16_t(c.backpacks);
        fp_frame(-1);
        int packs = 0;
        // The pack picture is recognised by its left edge at 298, since other bitmaps may be drawn
        // in the same frame. Counting the matches also catches two packs drawn at once.
        for (const HudShape& s : of(HUD_SHAPE_BITMAP))
            if (s.x0 == 298) {
                ++packs;
                EXPECT_EQ(s.y0, c.top);
                EXPECT_EQ(s.x1, 346);
            }
        EXPECT_EQ(packs, c.top < 0 ? 0 : 1);
        // The bars' value labels ("50") come only with a jetpack.
        EXPECT_EQ(recorder.find("50") != nullptr, c.jetpacks > 0);
    }
}

// --- the status bar -------------------------------------------------------------------------

TEST_F(OnFoot, StatusBarTexts)
{
    const hudtest::RegionTableScope regions("EARTH");
    // The index by which the status bar finds the name EARTH in the region table that the scope
    // object above puts in place.
    surface.index = 2;
    fp_frame(3);
    EXPECT_TRUE(has_text("EARTH"));
    EXPECT_TRUE(has_text(std::string(info_player_rank_name()) + " Ada Rook ( 0 ) M310"));
    // A disabled player: "SOS " blinks with the disabled test.
    person->dead = 1;
    // The prefix shows while blink_750 is 0 and goes while it is 1. The region name stays in both
    // phases.
    blink_750 = 0;
    fp_frame(3);
    EXPECT_TRUE(has_text("SOS EARTH"));
    blink_750 = 1;
    fp_frame(3);
    EXPECT_TRUE(has_text("EARTH"));
    EXPECT_FALSE(has_text("SOS EARTH"));
    fp_frame(32);
    EXPECT_TRUE(has_text(std::string(info_player_rank_name()) + " Ada Rook ( 0 ) TDU"));
}

TEST_F(OnFoot, MovementStateTextPlainOrHighlighted)
{
    struct Case {
        const char* text;
        bool highlighted;
        const char* shown;   // null: nothing at 480
    };
    // An empty text and a null one both draw nothing, even when the highlight is on. The
    // highlighted form is padded with a space at each end.
    const Case cases[] = {{"RUN", false, "RUN"}, {"RUN", true, " RUN "}, {"", false, nullptr}, {nullptr, true, nullptr}};
    uint32_t colours[2] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text ? c.text : "null") + (c.highlighted ? " highlighted" : ""));
        fp->movement_text = c.text;
        fp->movement_highlight = c.highlighted;
        fp_frame(-1);
        // Either form is picked up here, so that a wrong padding shows as a difference in the
        // exact comparison below and not as a missing text.
        const hudtest::TextRecorder::Text* t = recorder.find(" RUN ");
        if (!t) t = recorder.find("RUN");
        if (!c.shown) {
            EXPECT_EQ(t, nullptr);
            continue;
        }
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->text, c.shown);
        EXPECT_EQ(t->x, 480) << "centred at 480";
        // Indexed by the flag: entry 0 holds the plain colour, entry 1 the highlighted one.
        colours[c.highlighted] = t->colour;
    }
    // Highlighted: black on a box of colour 95; else colour 95 itself.
    EXPECT_NE(colours[0], colours[1]);
    fp->movement_text = nullptr;
}

// --- the TDU panel -------------------------------------------------------------------------

class Tdu : public OnFoot {
protected:
    void SetUp() override
    {
        OnFoot::SetUp();
        projection.apply();
        saved_camera = camera_transform;
        // The camera at the person's eye looking along its nose.
        camera_transform.rotation = mat3f{{0, 1, 0, 0, 0, 1, 1, 0, 0}};
        camera_transform.position = {};
    }
    void TearDown() override
    {
        camera_transform = saved_camera;
        OnFoot::TearDown();
    }
    void tdu_frame(int slot, int ms = 100)
    {
        fp->selected_slot = slot;
        frame_ms = ms;
        draw([] { hud_tdu_panel(); });
    }
    int lines() const { return int(of(HUD_SHAPE_LINE).size()); }
    hudtest::StraightProjection projection;
    xform3d saved_camera{};
};

TEST_F(Tdu, AcquisitionRestartsWhenTheAimMovesAndSoundsOnce)
{
    dynamic* a = add(surface, DEF_CRAFT, {50, 0, 0});
    dynamic* b = add(surface, DEF_STATION, {50, 10, 0});
    aim = a;
    tdu_frame(32);
    EXPECT_EQ(person->tdu_aimed, a);
    // An acquisition starts at 500 ms and the starting frame already counts: 500 - 100 = 400. The
    // text gives seconds and hundredths, so 400 ms reads " 0:40 ".
    EXPECT_EQ(person->tdu_acquire_ms, 400);
    EXPECT_TRUE(has_text(" 0:40 "));
    // Four more frames take 400 down to 0, and the sound comes on the frame that gets there. The
    // frame after it stays at 0 and must be silent.
    for (int i = 0; i < 4; ++i) tdu_frame(32);
    EXPECT_EQ(person->tdu_acquire_ms, 0);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].name, "MENU_SELECT.WAV");
    EXPECT_EQ(plays[0].volume, 1.0f);
    tdu_frame(32);
    EXPECT_EQ(plays.size(), 1u) << "once per acquisition";
    EXPECT_TRUE(has_text(std::string(" ") + info_object_label_bare(a) + " "));
    // Reticle (12 lines) and the two squares (8).
    EXPECT_EQ(lines(), 12 + 8);

    aim = b;
    tdu_frame(32);
    EXPECT_EQ(person->tdu_aimed, b);
    EXPECT_EQ(person->tdu_acquire_ms, 400) << "restarted";
    EXPECT_EQ(lines(), 12) << "no squares while acquiring with the fast blink off";
    fast_blink = 1;
    tdu_frame(32);
    EXPECT_EQ(lines(), 12 + 8);
    // The frame with the blink on left 300 ms, so three more end the second acquisition and bring
    // the second sound.
    for (int i = 0; i < 3; ++i) tdu_frame(32);
    EXPECT_EQ(plays.size(), 2u);

    // With the debug log open: 100 ms, and the reticle in palette 4 while aimed.
    FILE* log = std::tmpfile();
    DebugLog = log;
    // Aiming at another object again starts a new acquisition, this time from 100: 100 - 40 = 60,
    // and the 60 ms frame finishes it.
    aim = a;
    tdu_frame(32, 40);
    EXPECT_EQ(person->tdu_acquire_ms, 60);
    EXPECT_EQ(of(HUD_SHAPE_LINE)[0].colour, 4);
    tdu_frame(32, 60);
    EXPECT_EQ(plays.size(), 3u);
    // Cleared before the file is closed, so that the global never points at a closed stream.
    DebugLog = nullptr;
    std::fclose(log);
}

TEST_F(Tdu, ReticleBySlot)
{
    struct Case {
        int slot;
        bool reticle;
        bool tdu_text;
    };
    // No object is aimed at here, so a reticle means exactly its 12 lines. The slots include
    // neighbours such as 23 and 24, or 32 and 33, where the answer changes.
    const Case cases[] = {{32, true, true}, {3, true, false}, {18, true, false}, {23, true, false},
                          {24, false, false}, {28, false, false}, {31, false, false}, {0, false, false},
                          {-1, false, false}, {33, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        tdu_frame(c.slot);
        EXPECT_EQ(lines(), c.reticle ? 12 : 0);
        if (c.reticle) {
            EXPECT_TRUE(has_line(320 - 12, 240, 320 - 4, 240)) << "at the screen centre";
        }
        int tdu = 0;
        for (const auto& t : recorder.drawn) tdu += t.text == " TDU ";
        // The label is drawn twice, once on each side of the reticle.
        EXPECT_EQ(tdu, c.tdu_text ? 2 : 0);
    }
}

TEST_F(Tdu, RecentlyFiredTimeOverTheAimedObject)
{
    dynamic* a = add(surface, DEF_CRAFT, {50, 0, 0});
    // Milliseconds: 125000 is 125 s, shown as minutes and seconds, 2:05. The acquisition countdown
    // uses the same pattern for seconds and hundredths.
    a->designation_timer = 125000;
    aim = a;
    tdu_frame(32);
    EXPECT_TRUE(has_text(" 2:05 "));
    tdu_frame(18);
    EXPECT_FALSE(has_text(" 2:05 ")) << "only for the TDU slot";
}

// --- the HUD map -----------------------------------------------------------------------------

TEST(HudHeading, ReadoutDegrees)
{
    // A full turn is 65536 units, rounded to the nearest degree and brought into 0 to 359. So -92
    // is about -0.51 degrees and reads 359, -1 reads 0, and 182 is just under one degree and reads
    // 1.
    const std::pair<int, int> cases[] = {{0, 0},     {-1, 0},      {-92, 359},   {16384, 90},
                                         {-16384, 270}, {32767, 180}, {-32768, 180}, {182, 1}};
    for (const auto& [heading, degrees] : cases) EXPECT_EQ(hud_heading_degrees(heading), degrees) << heading;
}

class HudMap : public OnFoot {
protected:
    void map_frame()
    {
        // Centre (560, 90) and radii of 50 place the map in (510, 40)-(610, 140), the numbers the
        // tests below compare with.
        draw([] { hud_map(560, 90, 50, 50, int16_t(player_attitude.heading), 0x80FFC000u); });
    }
    // A bitmap shape's colour field holds the left edge of its source in the texture, which tells
    // the carets apart: 62 for navigation and target, 119 for the portal, 169 for the supply
    // platform. A shape starting at 510 is left out because that is the map's own left edge.
    std::vector<HudShape> carets(int source_left) const
    {
        std::vector<HudShape> out;
        for (const HudShape& s : of(HUD_SHAPE_BITMAP))
            if (s.colour == source_left && s.x0 != 510) out.push_back(s);
        return out;
    }
    // A turned caret can have its first corner to the right of or below the second. The mean of
    // the two gives the centre whichever way round they are.
    static int centre_x(const HudShape& s) { return (s.x0 + s.x1) / 2; }
    static int centre_y(const HudShape& s) { return (s.y0 + s.y1) / 2; }
};

TEST_F(HudMap, CaretPlacesOnTheRim)
{
    struct Case {
        const char* name;
        vec3d direction;
        int rim_x, rim_y, text_x, text_y;
    };
    // The text point lies a fifth of the radius beyond the rim: 50 * 1.2 = 60 from the centre, so
    // ahead gives row 90 - 60 = 30. Straight above has no bearing on the map and lands where left
    // does.
    const Case cases[] = {
        {"ahead", {1, 0, 0}, 560, 40, 560, 30},     {"right", {0, 1, 0}, 610, 90, 620, 90},
        {"left", {0, -1, 0}, 510, 90, 500, 90},     {"behind", {-1, 0, 0}, 560, 140, 560, 150},
        {"straight above", {0, 0, 1}, 510, 90, 500, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int tx = 0, ty = 0;
        draw([&] { hud_map_caret(560.0f, 90.0f, 50, 50, 62, 0, 112, 29, 10, 10, &c.direction, 0x80FFC000u, &tx, &ty); });
        ASSERT_EQ(of(HUD_SHAPE_BITMAP).size(), 1u);
        const HudShape q = of(HUD_SHAPE_BITMAP)[0];
        EXPECT_NEAR(centre_x(q), c.rim_x, 1);
        EXPECT_NEAR(centre_y(q), c.rim_y, 1);
        EXPECT_NEAR(tx, c.text_x, 1);
        EXPECT_NEAR(ty, c.text_y, 1);
    }
    // Ahead exactly: the sine table gives 270 degrees as -0.9999953 (its
    // entry 511), so the text point is 90 - 59.9997 truncated, row 30; the
    // picture upside down, its top-left corner at the bottom right.
    int tx = 0, ty = 0;
    const vec3d ahead{1, 0, 0};
    draw([&] { hud_map_caret(560.0f, 90.0f, 50, 50, 62, 0, 112, 29, 10, 10, &ahead, 0x80FFC000u, &tx, &ty); });
    EXPECT_EQ(tx, 560);
    EXPECT_EQ(ty, 30);
    const HudShape q = of(HUD_SHAPE_BITMAP)[0];
    // The caret reaches 10 pixels each way from its centre at (560, 40), so the turned corner is
    // at 560 + 10 and 40 + 10.
    EXPECT_EQ(q.x0, 570);
    EXPECT_EQ(q.y0, 50);
}

TEST_F(HudMap, ReadoutMapClipAndTargetText)
{
    // A small clip is set on purpose: the map has to leave the clip at the whole screen, whatever
    // it found.
    g2d_set_clip(100, 100, 200, 200);
    // Distances read in thousands with two decimals, so 1232 units give "1.23".
    dynamic* target = add(surface, DEF_CRAFT, {1232, 0, 0});
    target->radius = 1.0f;
    person->target = target;
    map_frame();
    EXPECT_EQ(g2d_clip.left, 0);
    EXPECT_EQ(g2d_clip.right, 639);
    EXPECT_EQ(g2d_clip.bottom, 479);
    const auto pictures = of(HUD_SHAPE_BITMAP);
    const HudShape* map = nullptr;
    for (const HudShape& s : pictures)
        if (s.colour == 0) map = &s;
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->x0, 510);
    EXPECT_EQ(map->y0, 40);
    EXPECT_EQ(map->x1, 610);
    EXPECT_EQ(map->y1, 140);
    EXPECT_TRUE(has_text("0"));
    EXPECT_TRUE(has_text("T:1.23 "));
    // A target in the person's own region is its navigation object too: two
    // carets of the same picture, one above the other.
    ASSERT_EQ(carets(62).size(), 2u);
    for (const HudShape& c : carets(62)) {
        EXPECT_EQ(centre_x(c), 560);
        EXPECT_EQ(centre_y(c), 40);
    }
}

TEST_F(HudMap, NearestPortalAndPlatformForTheFirstPersonPlayerOnly)
{
    const int saved_djp = objdef_djp_index, saved_supply = objdef_supply_platform_index;
    // Makes the fixture's stations count as portals and its carriers as supply platforms, so that
    // the search for the nearest site finds them. The saved indices go back at the end.
    objdef_djp_index = DEF_STATION;
    objdef_supply_platform_index = DEF_CARRIER;
    dynamic* first = add(surface, DEF_STATION, {0, 500, 0});    // right
    add(surface, DEF_STATION, {0, -500, 0});                    // left, as far
    add(surface, DEF_STATION, {0, 0, 900});                      // farther
    add(surface, DEF_CARRIER, {-300, 0, 0});                     // behind
    first->radius = 10.0f;
    map_frame();
    ASSERT_EQ(carets(119).size(), 1u) << "one portal caret";
    // Of the two stations 500 away, the one added first is kept. A later one has to be strictly
    // nearer to replace it.
    EXPECT_EQ(centre_x(carets(119)[0]), 610) << "the earlier of two as far";
    ASSERT_EQ(carets(169).size(), 1u);
    EXPECT_EQ(centre_y(carets(169)[0]), 140);
    // The object's radius comes off the distance: 500 - 10 = 490 reads 0.49, where the centre
    // alone would read 0.50.
    EXPECT_TRUE(has_text("D:0.49 "));
    EXPECT_TRUE(has_text("S:0.30 "));

    // A craft that is not the first-person player: the target caret without text.
    craft_slot* other = &craft_slots[1];
    other->kind_flags[KIND_FLAG_FIGHTER] = 1;
    other->region_ptr = &surface;
    other->position = {};
    other->orientation.rotation = mat3f{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
    // The target lies in the craft's own region, so it is the navigation object as well and gives
    // the two carets counted below.
    other->target = first;
    player_object = other;
    map_frame();
    EXPECT_EQ(carets(119).size(), 0u);
    EXPECT_EQ(carets(169).size(), 0u);
    EXPECT_EQ(carets(62).size(), 2u) << "navigation and target";
    // A search from the end limited to position 0 can match only at the start, so this says that
    // no text begins with "T:".
    for (const auto& t : recorder.drawn) EXPECT_NE(t.text.rfind("T:", 0), 0u) << t.text;
    objdef_djp_index = saved_djp;
    objdef_supply_platform_index = saved_supply;
}

TEST_F(HudMap, WaypointTexts)
{
    const hudtest::RegionTableScope regions("KETH_SURFACE");
    region other_surface{}, other_space{};
    other_surface.index = 2;
    other_surface.kind = 1;
    // A space region is named by its display text, which appears in brackets and without its last
    // character. The other surface gets its name from the region table by its index.
    other_space.display = "Varra Reachz";
    waypoint_set& w = waypoint_table[SLOT_ON_FOOT];
    struct Case {
        const char* name;
        int index;
        region* where;
        const char* place;
        const char* wp;
    };
    const Case cases[] = {
        {"here", 0, &surface, "R:1.00", "WP 2"},
        {"another surface", 0, &other_surface, "KETH_SURFACE", "WP 2"},
        {"a space region", 0, &other_space, " (Varra Reach) ", "WP 2"},
        {"before the first", -1, &surface, "R:1.00", "WP 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        waypoint_set_clear(SLOT_ON_FOOT);
        // The HUD points at the entry after waypoint_index and numbers it from one: index 0 leads
        // to entry 1, "WP 2", and index -1 to entry 0, "WP 1".
        const int i = c.index + 1;
        // Entry 0 is filled as the waypoint already reached. When the index is -1, entry 0 is
        // itself the next one and the lines below overwrite it.
        w.kind[0] = WAYPOINT_POINT;
        w.action[0] = WAYPOINT_PROCEED;
        w.regions[0] = &surface;
        w.ground[0] = 1;
        w.kind[i] = WAYPOINT_POINT;
        w.action[i] = WAYPOINT_PROCEED;
        w.points[i] = {1001, 0, 0};
        w.ground[i] = 1;
        w.regions[i] = c.where;
        person->waypoint_index = int8_t(c.index);
        map_frame();
        EXPECT_TRUE(has_text(c.place));
        const auto* wp = recorder.find("WP ");
        ASSERT_NE(wp, nullptr);
        EXPECT_EQ(wp->text, c.wp);
    }
}

// --- making a texture opaque ------------------------------------------------------------

class LockedTexture : public hudtest::TextRecorder {
public:
    void* LockTexture(int, int* f, int* p) override
    {
        ++locks;
        *f = format;
        *p = 16;
        return pixels.data();
    }
    int UnlockTexture(int, void*) override
    {
        ++unlocks;
        return 0;
    }
    int GetTextureWidth(int) override { return 3; }
    int GetTextureHeight(int) override { return 2; }
    int format = TEXTURE_FORMAT_A8R8G8B8;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(32, 0x10);
    int locks = 0, unlocks = 0;
};

TEST(HudTextureMakeOpaque, ArgbWithAClearFirstPixelOnly)
{
    D3DDisplayDevice* const saved = g_renderer;
    struct Case {
        const char* name;
        int format;
        uint8_t first_alpha;
        bool changed;
    };
    // With an alpha channel the first pixel decides for the whole texture: clear means fill,
    // opaque means leave alone. Without one, the XRGB texture is filled whatever its first byte
    // holds, and a 16-bit one is never written.
    const Case cases[] = {
        {"ARGB, clear first pixel", TEXTURE_FORMAT_A8R8G8B8, 0x00, true},
        {"XRGB", TEXTURE_FORMAT_X8R8G8B8, 0x10, true},
        {"ARGB, opaque first pixel", TEXTURE_FORMAT_A8R8G8B8, 0xFF, false},
        {"16-bit", TEXTURE_FORMAT_R5G6B5, 0x00, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LockedTexture device;
        device.format = c.format;
        // Byte 3 is the alpha of the first pixel, since the bytes of a 32-bit pixel lie in the
        // order blue, green, red, alpha.
        device.pixels[3] = c.first_alpha;
        g_renderer = &device;
        hud_texture_make_opaque(7);
        // The texture is locked in every case, as the lock is what reports the format, and it must
        // be unlocked even when nothing was changed.
        EXPECT_EQ(device.locks, 1);
        EXPECT_EQ(device.unlocks, 1);
        // Three pixels in each of two rows of 16 bytes; the pitch's spare bytes stay.
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 3; ++i) {
                const uint8_t alpha = device.pixels[size_t(row * 16 + i * 4 + 3)];
                if (c.changed) {
                    EXPECT_EQ(alpha, 0xFF) << row << "," << i;
                } else if (row || i) {
                    EXPECT_EQ(alpha, 0x10) << row << "," << i;
                }
            }
        EXPECT_EQ(device.pixels[12 + 3], 0x10) << "past the row";
        EXPECT_EQ(device.pixels[2], 0x10) << "colours untouched";
    }
    g_renderer = saved;
}

}  // namespace
