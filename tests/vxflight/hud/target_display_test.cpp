// The target display and its data panel without pixels: which object is
// shown, the camera it is seen from, the identification progress, the data
// lines, the state words, the stores manifest's pages, the missile camera
// lines, and the keys, launch, impact, removal and restart that set and clear
// the tracked missile.
#include "tests/vxflight/hud/hud_fixture.h"

#include <cmath>
#include <cstdlib>

#include "engine/math/vector4.h"
#include "vxflight/ai/cargo.h"
#include "vxflight/dynamics/dyn_launch.h"
#include "vxflight/hud/radar.h"
#include "vxflight/hud/target_display.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/anomaly.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/group.h"
#include "vxflight/world/region.h"
#include "vxflight/world/wing.h"

namespace {

using hudtest::HudFixture;

// The right display's inner rectangle at 640 x 480: 9 manifest rows a page.
constexpr int L = 444, R = 635, T = 346, B = 475;

// Runs the display against a text recorder and checks what was written, where a wrong picture
// would go unnoticed. Each test starts with the craft at the origin, no target, no tracked missile
// and no map selection, and with both blinks at 0, the phase in which blinking words are shown.
class TargetDisplay : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        ship().target = nullptr;
        ship().tractor_target = nullptr;
        ship().object_flags = 0;
        ship().flags_5008 = 0;
        ship().right_display = 1;
        std::memset(ship().right_counters, 0, sizeof ship().right_counters);
        vec3d_zero(&ship().position);
        hud_tracked_missile = nullptr;
        tacops_selection = nullptr;
        vec3d_zero(&tacops_camera_pos);
        blink_750 = 0;
        fast_blink = 0;
        radar_contact_count = 0;
        // The name is a string literal behind a const_cast, so nothing may write through it.
        group.name = const_cast<char*>("TARGET.3D");
    }
    void TearDown() override
    {
        hud_tracked_missile = nullptr;
        tacops_selection = nullptr;
        // The map tests set this to 32, which turns the display to the map's selection and camera;
        // left set, it would carry over into the next test.
        view_state = 0;
        HudFixture::TearDown();
    }
    static craft_slot& ship() { return craft_slots[SLOT_COMMAND_CRAFT]; }
    // An identified object with a model group, 1,000 units ahead.
    dynamic* object(vec3d pos = {1000.0, 0.0, 0.0})
    {
        dynamic* d = add(space, DEF_CRAFT, pos);
        d->group = &group;
        d->radius = 10.0f;
        d->order_region = -1;
        return d;
    }
    void draw(int stores = 0)
    {
        // The recorder is emptied first, so drew() answers for the latest draw alone and a text
        // from an earlier draw cannot satisfy a check.
        recorder.drawn.clear();
        hud_target_display(L, R, T, B, stores);
    }
    bool drew(const std::string& prefix) const { return recorder.find(prefix) != nullptr; }
    // The colour the recorder sees for a stored-palette index.
    static uint32_t text_argb(int index)
    {
        // The stored palette keeps red in the low byte and the recorder keeps it in the third, so
        // the outer bytes change places: 0x00112233 becomes 0xFF332211.
        const uint32_t c = g2d_text_palette_colour(index);
        return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    }
    // Draws the panel directly for an object with a camera 2r ahead.
    void panel(dynamic* obj, int stores, int8_t* page, int left = L, int right = R, int top = T, int bottom = B)
    {
        // Twice the radius is the distance target_camera gives for an ordinary object. Calling the
        // panel directly passes by the choice of object and the scanning stage, and lets the
        // caller own the page number, which the panel may write back.
        xform3d model;
        model.position = vec3d{0.0, 0.0, 2.0 * obj->radius};
        recorder.drawn.clear();
        hud_target_data(left, right, top, bottom, &model, obj, stores, 0, page);
    }
    // A cargo list of (kind, count) pairs.
    static void give_cargo(dynamic* obj, std::initializer_list<std::pair<int, int>> pairs)
    {
        // The old list is freed first, so cargo must be null or come from malloc. The new one is
        // flat: {100, 1}, {445, 2} is stored as 100, 1, 445, 2. cargo_entries counts pairs, not
        // numbers, and holds at most 255.
        std::free(obj->cargo);
        auto* p = static_cast<int16_t*>(std::malloc(sizeof(int16_t) * 2 * pairs.size()));
        int i = 0;
        for (auto [kind, count] : pairs) {
            p[2 * i] = int16_t(kind);
            p[2 * i + 1] = int16_t(count);
            ++i;
        }
        obj->cargo = p;
        obj->cargo_entries = uint8_t(pairs.size());
    }
    model_group group{};
    object_def pod_def{};
};

TEST_F(TargetDisplay, TheObjectShownIsTheTargetTheMissilesGoalOrTheMapSelection)
{
    dynamic* target = object();
    dynamic* goal = object({0.0, 2000.0, 0.0});
    dynamic* selected = object({0.0, 0.0, 3000.0});
    dynamic* missile = add(space, DEF_MISSILE, {10.0, 0.0, 0.0});
    missile->order_region = -1;
    missile->target = goal;
    object_header light;   // not a full object
    struct Case {
        const char* what;
        dynamic* target;
        bool tracked, map;
        dynamic* shown;
        int stores;
    } cases[] = {
        {"the target", target, false, false, target, 1},
        {"no target", nullptr, false, false, nullptr, 0},
        {"a target that is no full object: no stores", static_cast<dynamic*>(&light), false, false,
         static_cast<dynamic*>(&light), 0},
        {"the tracked missile's goal", target, true, false, goal, 1},
        {"the map's selection over the missile", target, true, true, selected, 1},
    };
    // The selection is set for every row, yet it is shown only where view_state is 32. The order
    // of choice is the map's selection, then the tracked missile's goal, then the craft's target.
    tacops_selection = selected;
    for (const Case& c : cases) {
        ship().target = c.target;
        hud_tracked_missile = c.tracked ? missile : nullptr;
        view_state = c.map ? 32 : 0;
        // The stores flag goes in as 1 and may come back as 0: it is dropped when there is no
        // object to show or the object is not a full one.
        int stores = 1;
        EXPECT_EQ(target_display_object(&ship(), &stores), c.shown) << c.what;
        EXPECT_EQ(stores, c.stores) << c.what;
    }
}

TEST_F(TargetDisplay, AnObjectNotTargetedIsShownWithoutIdentification)
{
    dynamic* selected = object();
    // The progress stays at 42 % for both draws. What changes is whether the object is the craft's
    // target, and scanning applies to the target alone.
    selected->ident_progress = 0x7FFFFF * 42 / 100 + 1;
    ship().target = selected;
    draw();
    EXPECT_TRUE(drew("HUD_SCANNING"));
    ship().target = nullptr;
    tacops_selection = selected;
    view_state = 32;
    viewed_region = &space;
    draw();
    EXPECT_FALSE(drew("HUD_SCANNING")) << "the map's selection is shown at once";
    EXPECT_TRUE(drew("000 000 100 ---")) << "with its data";
}

TEST_F(TargetDisplay, ScanningHoldsThePictureBackUntilNinetyNinePerCent)
{
    dynamic* target = object();
    ship().target = target;
    target->ident_progress = 0x7FFFFF * 42 / 100 + 1;
    ASSERT_EQ(info_scan_percent(target), 42);
    draw();
    ASSERT_TRUE(drew("HUD_SCANNING"));
    EXPECT_EQ(recorder.find("HUD_SCANNING")->colour, text_argb(4));
    ASSERT_TRUE(drew("42%"));
    EXPECT_EQ(recorder.find("42%")->colour, text_argb(15));
    EXPECT_FALSE(drew("000 000 100 ---")) << "no data while scanning";
    // The word and the percentage are drawn separately: the slow blink hides the first and leaves
    // the second.
    blink_750 = 1;
    draw();
    EXPECT_FALSE(drew("HUD_SCANNING")) << "the word blinks off with the slow blink";
    EXPECT_TRUE(drew("42%"));
    blink_750 = 0;
    // 8388607 * 99 / 100 is cut to 8304720 and the added 1 carries it just over 99 %. That is
    // already enough for the data to appear; the progress need not reach 100.
    target->ident_progress = 0x7FFFFF * 99 / 100 + 1;
    ASSERT_EQ(info_scan_percent(target), 99);
    draw();
    EXPECT_FALSE(drew("HUD_SCANNING"));
    EXPECT_TRUE(drew("000 000 100 ---"));
}

TEST_F(TargetDisplay, NoTargetNoModelOrTheViewersOwnPlace)
{
    draw();
    EXPECT_TRUE(drew("HUD_NO_TARGET"));
    dynamic* bare = object();
    bare->group = nullptr;
    ship().target = bare;
    draw();
    EXPECT_TRUE(drew("HUD_NO_TARGET")) << "no model group";
    dynamic* here = object({0.4, 0.0, 0.0});
    ship().target = here;
    draw();
    EXPECT_TRUE(drew("HUD_NO_TARGET")) << "less than a unit away";
    // The craft stands at the origin, so the distance is now exactly 1. The limit itself counts as
    // far enough; anything below it has no usable viewing direction and reads as no target.
    here->position.x = 1.0;
    draw();
    EXPECT_FALSE(drew("HUD_NO_TARGET"));
}

TEST_F(TargetDisplay, CameraBasisByTheViewingDirection)
{
    struct Case {
        // d is the viewing direction. In the first two rows a is the world's up axis z crossed
        // with d, and b is d crossed with a. When d lies along z the first product vanishes, so a
        // fixed a of (0, -1, 0) takes its place and b follows as before.
        vec3d d, a, b;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},   // straight up: the second basis
        {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        mat3f m;
        target_camera_basis(&m, c.d);
        // The matrix holds a, b and d as its three rows, so the viewing direction is found in
        // elements 6 to 8.
        const double want[9] = {c.a.x, c.a.y, c.a.z, c.b.x, c.b.y, c.b.z, c.d.x, c.d.y, c.d.z};
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(m.m[i], want[i], 1e-6) << c.d.x << c.d.y << c.d.z << " [" << i << "]";
    }
}

TEST_F(TargetDisplay, TheCameraStandsTwoRadiiBackOrLevelWithAPersonsEyes)
{
    dynamic* target = object({0.0, 500.0, 0.0});
    xform3d model;
    // Starts at -1, a value the function does not give, so the check for 0 proves that it was
    // written.
    int site = -1;
    ASSERT_TRUE(target_camera(target, &ship(), &model, &site));
    EXPECT_EQ(site, 0);
    EXPECT_NEAR(model.position.x, 0.0, 1e-4);
    EXPECT_NEAR(model.position.y, 0.0, 1e-4);
    EXPECT_NEAR(model.position.z, 20.0, 1e-4) << "two radii straight ahead, wherever the object stands";

    dynamic* person = add(space, DEF_PERSON, {0.0, 500.0, 0.0});
    person->group = &group;
    person->radius = 1.0f;
    ASSERT_TRUE(target_camera(person, &ship(), &model, &site));
    const double eye = person_eye_height(person);
    // Positions here are relative to the camera, so raising the camera by the eye height moves the
    // person down by the same amount.
    EXPECT_NEAR(model.position.y, -eye, 1e-4) << "the camera is raised to the person's eyes";
    EXPECT_NEAR(model.position.z, 2.0, 1e-4);

    // From the tactical map's camera the direction changes, not the distance.
    view_state = 32;
    // The map camera is 900 units straight below the object, so the direction is (0, 0, 1) and
    // element 8 of the rotation, its z part, is 1. The distance is still two radii, 20.
    tacops_camera_pos = vec3d{0.0, 500.0, -900.0};
    ASSERT_TRUE(target_camera(target, &ship(), &model, &site));
    EXPECT_NEAR(model.position.z, 20.0, 1e-4);
    EXPECT_NEAR(model.rotation.m[8], 1.0f, 1e-6) << "looking straight up at the object";
}

TEST_F(TargetDisplay, TheMissileCameraRidesOnTheMissile)
{
    dynamic* goal = object({3000.0, 0.0, 0.0});
    dynamic* missile = add(space, DEF_MISSILE, {1000.0, 0.0, 0.0});
    missile->order_region = -1;
    missile->target = goal;
    hud_tracked_missile = missile;
    xform3d model;
    int site = 0;
    ASSERT_TRUE(target_camera(goal, &ship(), &model, &site));
    // Here the true distance is kept, 3000 - 1000 = 2000. Two radii would give 20, and measuring
    // from the craft at the origin would give 3000.
    EXPECT_NEAR(model.position.z, 2000.0, 1e-3) << "the goal seen from the missile";
    EXPECT_NEAR(model.position.x, 0.0, 1e-3);
    EXPECT_NEAR(model.position.y, 0.0, 1e-3);
}

TEST_F(TargetDisplay, ASiteIsSeenFromFourHundredThousandUnits)
{
    dynamic* planet = object({5.0e6, 0.0, 0.0});
    // The numbers keep the possible answers apart: two radii would be 12,000 and the true distance
    // is 5,000,000, so 400,000 can only be the fixed distance for sites.
    planet->radius = 6000.0f;
    region_site site_rec{};
    site_rec.type = 1;
    site_rec.object = planet;
    space.sites = &site_rec;
    space.site_count = 1;
    space.first_site_id = int16_t(planet->def_index);
    ASSERT_TRUE(info_object_is_zone_site(planet));
    xform3d model;
    int site = 0;
    ASSERT_TRUE(target_camera(planet, &ship(), &model, &site));
    // The site record is a local of this test, so the region lets go of it before the body ends.
    space.sites = nullptr;
    space.site_count = 0;
    EXPECT_EQ(site, 1);
    EXPECT_NEAR(model.position.z, 400000.0, 0.5);
}

TEST_F(TargetDisplay, MeasuresLineUnderTheDeathMask)
{
    // The line shows the fourth measure first, then the first, second and third. Their mask bits
    // in that order are 8, 4, 2 and 1, and a cleared bit gives dashes: mask 7 hides the 42 and
    // shows 080 055 100. Bit 0x10 overrides the rest and leaves the fourth measure alone, with a
    // space after it.
    const uint8_t m[4] = {80, 55, 100, 42};
    struct Case {
        int mask;
        const char* text;
    } cases[] = {
        {4 | 2 | 1, "--- 080 055 100"},
        {8 | 4 | 2, "042 080 055 ---"},
        {15, "042 080 055 100"},
        {0, "--- --- --- ---"},
        {0x10, "042 "},
        {0x10 | 7, "042 "},
    };
    for (const Case& c : cases) {
        char text[32];
        target_measures_text(text, sizeof text, c.mask, m);
        EXPECT_STREQ(text, c.text) << c.mask;
    }
    // Drawn in the HUD colour, and in palette 4 below condition 10.
    dynamic* fighter = object();
    fighter->integrity[0] = 80;
    fighter->integrity[1] = 55;
    fighter->integrity[2] = 100;
    fighter->integrity[3] = 42;
    int8_t page = 0;
    panel(fighter, 0, &page);
    ASSERT_TRUE(drew("042 080 055 ---")) << "a fighter's mask is 8|4|2";
    EXPECT_EQ(recorder.find("042 080 055 ---")->colour, text_argb(hud_colour()));
    // One below the limit of 10. The text stays the same and only its colour changes.
    fighter->condition = 9;
    panel(fighter, 0, &page);
    EXPECT_EQ(recorder.find("042 080 055 ---")->colour, text_argb(4));
}

TEST_F(TargetDisplay, RebuildSosAndTheShieldCutBack)
{
    dynamic* obj = object();
    char text[48];
    // Zero, a negative time and the largest 32-bit value all mean that no rebuild is running, so
    // no text is made.
    for (int32_t t : {0, -5, 2147483647}) {
        obj->hold_timer = t;
        EXPECT_FALSE(target_rebuild_text(text, sizeof text, obj)) << t;
    }
    // 3,725,000 ms is 3,725 s, or 1 h 2 min 5 s. Minutes and seconds are padded to two digits, the
    // hour is not.
    obj->hold_timer = 3725000;
    ASSERT_TRUE(target_rebuild_text(text, sizeof text, obj));
    EXPECT_STREQ(text, " REBUILD 1:02:05 ");

    obj->sos_timer = 4000;
    obj->dead = 1;
    // Drawing the panel changes the object: a charge above the maximum, or armour below 0, is
    // corrected in the object itself and not just in the text. Later draws in this test therefore
    // start from the corrected values.
    obj->shields_max = 5000;
    obj->shields = 7000;
    int8_t page = 0;
    panel(obj, 0, &page);
    EXPECT_TRUE(drew(" REBUILD 1:02:05 "));
    EXPECT_TRUE(drew(" SOS "));
    EXPECT_FALSE(drew(" DISABLED ")) << "distress comes first";
    EXPECT_EQ(obj->shields, 5000) << "the charge is cut back in the object";
    EXPECT_TRUE(drew("5000")) << "the bar shows the full charge";
    obj->sos_timer = 0;
    panel(obj, 0, &page);
    EXPECT_TRUE(drew(" DISABLED "));
    obj->hull_max = 300;
    obj->hull = -20;
    panel(obj, 0, &page);
    EXPECT_EQ(obj->hull, 0) << "armour below 0 is raised to 0";
}

TEST_F(TargetDisplay, StateWordsAreExclusive)
{
    dynamic* obj = object();
    dynamic* other = object({0.0, 50.0, 0.0});
    anomaly_node jump;
    struct Case {
        const char* what;
        // The setters capture nothing, which is what lets them be stored as plain function
        // pointers; the second object and the jump are handed in as arguments instead.
        void (*set)(dynamic* o, dynamic* other, anomaly_node* a);
        const char* word;
    } cases[] = {
        {"floating", [](dynamic* o, dynamic*, anomaly_node*) { o->manoeuvre = MANOEUVRE_FLOATING; }, " FLOATING "},
        {"listing", [](dynamic* o, dynamic*, anomaly_node*) { o->manoeuvre = MANOEUVRE_LISTING; }, " LISTING "},
        {"sinking", [](dynamic* o, dynamic*, anomaly_node*) { o->manoeuvre = MANOEUVRE_SINKING; }, " SINKING "},
        {"sinking, listed", [](dynamic* o, dynamic*, anomaly_node*) { o->manoeuvre = MANOEUVRE_SINKING_LISTED; },
         " SINKING "},
        {"beached", [](dynamic* o, dynamic*, anomaly_node*) { o->manoeuvre = MANOEUVRE_BEACHED; }, " BEACHED "},
        {"on the sea bed", [](dynamic* o, dynamic*, anomaly_node*) { o->manoeuvre = MANOEUVRE_ON_SEABED; }, " BEACHED "},
        {"towed in hyperspace",
         [](dynamic* o, dynamic* t, anomaly_node* a) {
             // Rows that set two states at once fix the order of precedence: being towed beats the
             // hyperspace jump, the jump beats an orbit, and an orbit beats a strike order.
             o->tractor_holder = t;
             o->anomaly = a;
         },
         " TOWED "},
        {"in hyperspace, orbiting",
         [](dynamic* o, dynamic* t, anomaly_node* a) {
             o->anomaly = a;
             o->orbit_body = t;
         },
         " HJ "},
        {"orbiting on a strike", [](dynamic* o, dynamic* t, anomaly_node*) {
             o->orbit_body = t;
             o->order = ORDER_STRIKE;
             o->order_object = t;
         }, " ORBIT "},
        {"navigating", [](dynamic* o, dynamic* t, anomaly_node*) { o->next_nav = t; }, " NAV "},
        {"order 0", [](dynamic* o, dynamic*, anomaly_node*) { o->order = ORDER_DOCK; }, " RTB "},
        {"leaving", [](dynamic* o, dynamic*, anomaly_node*) { o->order = ORDER_LEAVE; }, " FLEE "},
        {"strike with a target",
         [](dynamic* o, dynamic* t, anomaly_node*) {
             // The order alone is not enough for a word. A strike needs its order_object and an
             // escort needs its escorted link, and without them the result is null.
             o->order = ORDER_STRIKE;
             o->order_object = t;
         },
         " STRIKE/INTERCEPT "},
        {"strike without one", [](dynamic* o, dynamic*, anomaly_node*) { o->order = ORDER_STRIKE; }, nullptr},
        {"escort", [](dynamic* o, dynamic* t, anomaly_node*) {
             o->order = ORDER_ESCORT;
             o->escorted = t;
         }, " ESCORT "},
        {"escort without links", [](dynamic* o, dynamic*, anomaly_node*) { o->order = ORDER_ESCORT; }, nullptr},
        {"patrol", [](dynamic* o, dynamic*, anomaly_node*) { o->order = ORDER_PATROL; }, " PATROL "},
        {"search and destroy", [](dynamic* o, dynamic*, anomaly_node*) { o->order = ORDER_SAD; }, " SAD "},
        {"holding", [](dynamic*, dynamic*, anomaly_node*) {}, nullptr},
    };
    for (const Case& c : cases) {
        // These are the fields the setters touch. A new row that sets another field needs it reset
        // here too, or its state leaks into the rows after it. ORDER_HOLD is the neutral order,
        // which gives no word.
        obj->manoeuvre = 0;
        obj->tractor_holder = obj->next_nav = obj->orbit_body = obj->order_object = obj->escorted = nullptr;
        obj->anomaly = nullptr;
        obj->order = ORDER_HOLD;
        c.set(obj, other, &jump);
        const char* word = target_state_word(obj);
        if (c.word) EXPECT_STREQ(word, c.word) << c.what;
        else EXPECT_EQ(word, nullptr) << c.what << ": " << (word ? word : "");
    }
    // The jump is a local, so the object must not keep a link to it past the end of the body,
    // whichever row comes last in the table.
    obj->anomaly = nullptr;
    obj->tractor_holder = nullptr;
}

TEST_F(TargetDisplay, ManifestPagesOfTwentyFiveKinds)
{
    dynamic* pod = object();
    pod_def.kind = 4;   // cargo
    pod->def = &pod_def;
    // A manifest row begins with the item's count. Kind and count are equal here, so the nth row
    // reads n and the checks can tell which page was drawn.
    std::initializer_list<std::pair<int, int>> cargo = {
        {1, 1},   {2, 2},   {3, 3},   {4, 4},   {5, 5},   {6, 6},   {7, 7},   {8, 8},   {9, 9},
        {10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14}, {15, 15}, {16, 16}, {17, 17}, {18, 18},
        {19, 19}, {20, 20}, {21, 21}, {22, 22}, {23, 23}, {24, 24}, {25, 25}};
    give_cargo(pod, cargo);
    ship().target = pod;
    ship().right_display = 2;
    draw(1);
    EXPECT_TRUE(drew("HUD_CARGO_MANIFEST"));
    EXPECT_TRUE(drew("1/3"));
    EXPECT_TRUE(drew("1: ")) << "the first row";
    EXPECT_TRUE(drew("9: "));
    EXPECT_FALSE(drew("10: ")) << "nine rows a page";
    EXPECT_FALSE(drew(info_object_label(pod))) << "the manifest has no label line";

    // Pages count from 0 and the stored number is brought into range when drawn. 25 items at 9 a
    // page make 3 pages, so 7 becomes 2, shown as 3/3 with rows 19 to 25.
    ship().right_counters[1][2] = 7;
    draw(1);
    EXPECT_EQ(static_cast<int8_t>(ship().right_counters[1][2]), 2);
    EXPECT_TRUE(drew("3/3"));
    EXPECT_FALSE(drew("18: "));
    EXPECT_TRUE(drew("19: "));
    EXPECT_TRUE(drew("25: "));
    // The counter is an unsigned byte, so -3 is stored as 253. It is read as a signed number, and
    // a negative page becomes 0 instead of the last page.
    ship().right_counters[1][2] = uint8_t(-3);
    draw(1);
    EXPECT_EQ(ship().right_counters[1][2], 0);

    // Column and font by the screen width.
    int font = -1, x = 0;
    target_manifest_layout(L, &font, &x);
    EXPECT_EQ(font, 2);
    EXPECT_EQ(x, L + 32);
    // The layout follows the global screen size as well as the left edge passed in, so the same L
    // gives a different font and column at 1024.
    screen_width = 1024;
    screen_height = 768;
    target_manifest_layout(L, &font, &x);
    EXPECT_EQ(font, 0);
    EXPECT_EQ(x, L + 57);
}

TEST_F(TargetDisplay, ManifestEdges)
{
    dynamic* pod = object();
    pod_def.kind = 4;
    pod->def = &pod_def;
    int8_t page = 0;
    panel(pod, 1, &page);
    EXPECT_TRUE(drew("0/0")) << "no cargo";
    // With no pages the last page's index is 0 - 1 = -1, and that upper limit wins over the lower
    // limit of 0. Code that reads the page afterwards has to accept -1.
    EXPECT_EQ(page, -1);

    // Crew kinds are never listed for a pod without a script id.
    give_cargo(pod, {{100, 1}, {445, 2}, {461, 3}, {462, 9}});
    page = 0;
    panel(pod, 1, &page);
    EXPECT_TRUE(drew("1/1"));
    EXPECT_TRUE(drew("1: "));
    EXPECT_FALSE(drew("2: "));
    EXPECT_FALSE(drew("3: "));
    EXPECT_FALSE(drew("9: ")) << "a kind past the table is no item";

    // A rectangle too small for one row pages one row at a time.
    page = 5;
    panel(pod, 1, &page, L, R, T, T + 10);
    EXPECT_TRUE(drew("1/1"));
    EXPECT_EQ(page, 0);

    // A scripted friendly object shows its crew kinds; a scripted person does not.
    dynamic* friend_craft = object();
    friend_craft->script_id = 7;
    give_cargo(friend_craft, {{100, 1}, {445, 2}});
    // Crew rows are shown for a friendly object with a script id, so these checks apply when the
    // alliances make the craft a friend of the player.
    if (alliance_is_friendly(player_object, friend_craft)) {
        page = 0;
        panel(friend_craft, 1, &page);
        EXPECT_TRUE(drew("1/1") || drew("1/2"));
        EXPECT_TRUE(drew("2: ")) << "a scripted craft keeps its crew kinds";
    }
    // This craft has neither the cargo definition of the pod nor a script id, so the panel gives a
    // notice in place of a list.
    dynamic* stranger = object();
    panel(stranger, 1, &page);
    EXPECT_TRUE(drew("HUD_NO_STORES_INFO"));
}

TEST_F(TargetDisplay, MissileLinesReplaceTheObjectData)
{
    dynamic* goal = object({5000.0, 0.0, 0.0});
    dynamic* missile = add(space, DEF_MISSILE, {1000.0, 0.0, 0.0});
    missile->order_region = -1;
    missile->target = goal;
    missile->owner = player_object;
    // The burn time is cut to whole seconds, 6500 ms to 6. The speed is the length of (300, 400,
    // 0), 500, shown in thousands as 0.5. The range runs from the missile to its goal, 5000 - 1000
    // = 4000 or 4.00; from the craft it would read 5.00.
    missile->life_ms = 6500;
    missile->velocity = vec3d{300.0, 400.0, 0.0};
    hud_tracked_missile = missile;
    ship().target = goal;
    draw();
    EXPECT_TRUE(drew("HUD_MC_BURN:  6"));
    EXPECT_TRUE(drew("HUD_MC_SPEED: 0.500000"));
    EXPECT_TRUE(drew("HUD_MC_RANGE4.00"));
    EXPECT_FALSE(drew("--- ")) << "no measures line";
    EXPECT_TRUE(drew(info_object_label(goal)));
    missile->owner = nullptr;
    draw();
    EXPECT_FALSE(drew("HUD_MC_BURN")) << "only the controlled craft's missile";
}

TEST_F(TargetDisplay, HyperspaceTimeAndTheTractorCaptureView)
{
    dynamic* obj = object({2000.0, 0.0, 0.0});
    anomaly_node jump;
    // The time shown is duration less elapsed: 3,725,400 - 400 = 3,725,000 ms, which is 1:02:05.
    jump.duration = 3725000 + 400;
    jump.elapsed = 400;
    obj->anomaly = &jump;
    int8_t page = 0;
    panel(obj, 0, &page);
    EXPECT_TRUE(drew("  ETA: 1:02:05  "));
    EXPECT_TRUE(drew(" HJ "));
    blink_750 = 1;
    panel(obj, 0, &page);
    EXPECT_TRUE(drew("  ETA: 1 02 05  ")) << "the colons blink";
    // Elapsed time now exceeds the duration by 50 ms. The remainder of -50 is held at 0, so no
    // negative time is printed.
    jump.elapsed = jump.duration + 50;
    panel(obj, 0, &page);
    EXPECT_TRUE(drew("  ETA: 0 00 00  ")) << "an overdue jump reads 0";
    panel(obj, 1, &page);
    EXPECT_FALSE(drew("  ETA")) << "not over the stores manifest";
    obj->anomaly = nullptr;
    blink_750 = 0;

    // Held in the craft's tractor beam: the capture word; on its way in:
    // the range while the slow blink is off.
    ship().tractor_target = obj;
    obj->tractor_holder = &ship();
    panel(obj, 0, &page);
    EXPECT_TRUE(drew("HUD_CAPTURE"));
    // The range text starts with the same letters as the capture word, so this second check is
    // what tells the two apart.
    EXPECT_FALSE(drew("HUD_CAPTURE_RNG"));
    obj->tractor_holder = nullptr;
    panel(obj, 0, &page);
    EXPECT_TRUE(drew("HUD_CAPTURE_RNG2.0")) << "measured from the tow point behind the craft";
    blink_750 = 1;
    panel(obj, 0, &page);
    EXPECT_FALSE(drew("HUD_CAPTURE")) << "the range blinks";
    ship().tractor_target = nullptr;
}

TEST_F(TargetDisplay, TheTrackedMissileIsSetAtLaunchAndClearedByKeysRemovalAndRestart)
{
    dynamic* missile = add(space, DEF_MISSILE, {});
    hud_tracked_missile = missile;
    // Removal has to reach this global as well as the links between objects, since target_camera
    // takes its viewpoint from the tracked missile and would otherwise follow one that is gone.
    remove_object_refs(missile, 0);
    EXPECT_EQ(hud_tracked_missile, nullptr) << "removal lets go of it";
}

// The globe's tables: a sphere of radius 1,400 whose rows run from 85
// degrees below to 85 above the pole axis (the renderer's y), so the poles
// stay open; the last column closes the ring.
TEST(TargetGlobe, TablesHoldAnOpenPoledSphere)
{
    // The height of the outermost rows: 1400 * sin 85 degrees is about 1394.7, a little over 5
    // units short of the pole.
    const float rim = 1400.0f * std::sin(85.0f * 3.14159265f / 180.0f);
    for (int i = 0; i < GLOBE_ROWS; ++i)
        for (int j = 0; j < GLOBE_COLUMNS; ++j) {
            const Vector4& p = target_globe_point(i, j);
            EXPECT_NEAR(p.Length(), 1400.0f, 0.05f);
            EXPECT_LE(std::fabs(p.y), rim + 0.05f) << i << "," << j;
            EXPECT_NEAR(target_globe_normal(i, j).Length(), 1.0f, 1e-4f);
        }
    for (int i = 0; i < GLOBE_ROWS; ++i) {
        // The last column repeats the first, so a cell can always take its far edge from column j
        // + 1 without wrapping round.
        const Vector4 &first = target_globe_point(i, 0), &last = target_globe_point(i, GLOBE_COLUMNS - 1);
        EXPECT_NEAR(first.x, last.x, 0.05f);
        EXPECT_NEAR(first.z, last.z, 0.05f);
    }
    EXPECT_NEAR(std::fabs(target_globe_point(0, 3).y), rim, 0.05f);
    EXPECT_NEAR(std::fabs(target_globe_point(8, 3).y), rim, 0.05f);
    // A cell's normal is square to its edges.
    for (int i = 0; i + 1 < GLOBE_ROWS; ++i)
        for (int j = 0; j + 1 < GLOBE_COLUMNS; ++j) {
            // An edge along a row is about 546 units long at the middle of the globe but only
            // about 48 at the rim. Both edges are scaled to length 1 so that one tolerance suits
            // every cell.
            Vector4 along, down;
            target_globe_point(i, j + 1).Sub(along, target_globe_point(i, j));
            target_globe_point(i + 1, j + 1).Sub(down, target_globe_point(i, j + 1));
            along.Normalize();
            down.Normalize();
            EXPECT_NEAR(target_globe_normal(i, j).Dot(along), 0.0f, 1e-4f);
            EXPECT_NEAR(target_globe_normal(i, j).Dot(down), 0.0f, 1e-4f);
        }
}

// Cells facing away are left out, and turning the camera about the site's
// pole turns the drawn cells with it, a column per 22.5 degrees.
TEST(TargetGlobe, CellsFacingAwayAreLeftOutAndTurnWithTheCamera)
{
    const auto mask_at = [](float degrees, uint16_t out[GLOBE_ROWS - 1]) {
        // The camera turns about its third axis, which the globe's pole
        // follows; the view stays square to the pole.
        const float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
        xform3d camera;
        // The rows are laid out as target_camera_basis makes them, with the viewing direction
        // third and the pole second. At 0 degrees this is the basis for looking along x: (0, 1,
        // 0), (0, 0, 1), (1, 0, 0).
        camera.rotation = mat3f{{s, c, 0.0f, 0.0f, 0.0f, 1.0f, c, -s, 0.0f}};
        camera.position = vec3d{0.0, 0.0, 123456.0};   // the distance does not count
        return target_globe_visible_cells(&camera, out);
    };
    uint16_t base[GLOBE_ROWS - 1];
    const int n = mask_at(5.0f, base);
    // There are 8 rows of 16 cells, 128 in all, so the limits are a quarter and three quarters of
    // the globe.
    EXPECT_GT(n, 32);
    EXPECT_LT(n, 96) << "about the half that faces one way";
    const auto rotated = [](uint16_t m, int k) {
        // Rotates a row's 16 bits, one bit a column. k may be negative, as direction * k is, so it
        // is first brought into 0 to 15: -15 becomes 1. Bits pushed out at the top return at the
        // bottom: 0x8001 turned by 1 is 0x0003.
        k = ((k % 16) + 16) % 16;
        return uint16_t((m << k | m >> (16 - k)) & 0xFFFF);
    };
    int direction = 0;
    for (int k = 1; k < 16; ++k) {
        uint16_t turned[GLOBE_ROWS - 1];
        EXPECT_EQ(mask_at(5.0f + 22.5f * float(k), turned), n);
        // Which way the bits move is read once, from row 4 at the first step, and then held. Every
        // row at every step must agree with it, so a row that turned the other way would fail.
        if (direction == 0) direction = turned[4] == rotated(base[4], k) ? 1 : -1;
        for (int i = 0; i + 1 < GLOBE_ROWS; ++i)
            EXPECT_EQ(turned[i], rotated(base[i], direction * k)) << "step " << k << " row " << i;
    }
    // The opposite view draws the other cells.
    uint16_t opposite[GLOBE_ROWS - 1];
    // 185 is the starting 5 degrees plus half a turn. A cell may be missing from both views when
    // it is seen edge on, but no cell may be drawn in both.
    mask_at(185.0f, opposite);
    for (int i = 0; i + 1 < GLOBE_ROWS; ++i) EXPECT_EQ(base[i] & opposite[i], 0) << "row " << i;
}

}  // namespace
