// The composed HUD of a person on foot on the OpenGL device at 640 x 480,
// from the demo pictures: the person's slot controlled in the surface region
// EARTH with a stand-in character holding the M310 (27 rounds, 4 reloads),
// armour 150 and one jetpack at half fuel; the weapon picture in place
// 250 ms after it was taken up, the segment digits, the pack and armour
// icons, the status band, the HUD map's target caret and its text, and the
// TDU's reticle and labels.
#include "tests/vxflight/view/flight_frame_gl_fixture.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/bitmap.h"
#include "player_assets/papi.h"
#include "tests/player_assets/crew_fixture.h"
#include "tests/vxflight/hud/hud_fixture.h"
#include "tests/vxflight/hud/straight_projection.h"
#include "tests/vxflight/people/fp_fixture.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/hud/hud.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/shell/worldframe.h"

namespace {

using namespace flightframe;

constexpr Color LIT = 0xFFC000u, DIM = 0x807010u;

class OnFootGl : public FlightFrameGl {
protected:
    OnFootGl()
    {
        width = 640;
        height = 480;
    }
    void SetUp() override
    {
        FlightFrameGl::SetUp();
        saved_bitmaps = archive_handles[2];
        archive_handles[2] = ResOpenArchive("RESLIB3.RES");   // the HUD's pictures
        ASSERT_GT(archive_handles[2], 0);
        palette_load(0);
        region_clear(&ground);
        ground.kind = 1;
        ground.index = 2;
        person = &craft_slots[SLOT_ON_FOOT];
        saved_person = *person;
        for (uint8_t& k : person->kind_flags) k = 0;
        person->kind_flags[KIND_FLAG_ON_FOOT] = 1;
        person->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
        person->slot_index = SLOT_ON_FOOT;
        person->region_ptr = &ground;
        person->def = &def;
        person->model = nullptr;
        person->group = nullptr;
        person->presence = PRESENCE_IN_WORLD;
        person->next = nullptr;
        person->target = nullptr;
        person->dead = 0;
        person->hull = 150;
        person->radius = 1.0f;
        person->contact_flag = 1;   // on the ground: no tapes
        xform3d_reset(&person->orientation);
        vec3d_zero(&person->position);
        dynamic_jetpack_reserve(person) = 30000;
        fptest::install_weapon_table();
        person->fp_character = new FpCharacter;
        person->fp_character->loaded[3][0] = 27;
        person->fp_character->carried[3][0] = 4 * 10;   // four magazines of the test pistol
        ground.objects = person;
        player_object = person;
        player_attitude = CraftAttitude{};
        camera_transform.rotation = mat3f{{0, 1, 0, 0, 0, 1, 1, 0, 0}};
        camera_transform.position = {};
        hud_hidden = false;
        fast_blink = 0;
        blink_750 = 0;
        hud_weapon_picture = HudWeaponPicture{};

        saved_papi = papi;
        // A bare asset object: papi_reset would load the game data and, failing
        // here, leave a debug log in the data folder.
        papi = new PlayerAssets;
        papi->player_name = "Ada Rook";
        member = new TestCrew("Ada Rook");
        member->inventory[296] = 1;   // one jetpack
        delete papi->crew[0];
        papi->crew[0] = member;

        target.flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
        target.presence = PRESENCE_IN_WORLD;
        target.region_ptr = &ground;
        target.position = {1232, 0, 0};   // straight ahead
        target.radius = 1.0f;
        OpenWindow();
        OpenDevice();
    }
    void TearDown() override
    {
        fast_blink = 0;
        person_character_release(person);
        ground.objects = nullptr;
        *person = saved_person;
        saved_person.model = nullptr;
        papi_delete(papi, 1);
        papi = saved_papi;
        free_weapon_table();
        hud_weapon_picture = HudWeaponPicture{};
        player_attitude = CraftAttitude{};
        FlightFrameGl::TearDown();
        archive_handles[2] = saved_bitmaps;
    }
    // One composed HUD frame of `ms` with a slot selected, read back.
    std::vector<Color> Hud(int slot, int ms = 125)
    {
        person->fp_character->selected_slot = slot;
        frame_ms = ms;
        std::vector<Color> p;
        renderer->BeginScene();
        g2d_clear_screen();
        hud_draw(&camera_transform, &ground);
        renderer->EndScene();
        ReadBack(p);
        return p;
    }
    // The bounding box of the pixels that differ between two frames inside a window.
    struct Box {
        int left = 10000, top = 10000, right = -1, bottom = -1;
        int cx() const { return (left + right) / 2; }
        int cy() const { return (top + bottom) / 2; }
    };
    Box changed(const std::vector<Color>& a, const std::vector<Color>& b, int l, int t, int r, int bt) const
    {
        Box box;
        for (int y = t; y <= bt; ++y)
            for (int x = l; x <= r; ++x)
                if (at(a, x, y) != at(b, x, y)) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                }
        return box;
    }
    // Lit (orange) and unlit (amber) segments of a character cell of width w,
    // half height hh and thickness t: upper-left, upper-right, lower-left,
    // lower-right, top, middle, bottom.
    void expect_segments(const std::vector<Color>& p, int x, int y, int w, int hh, int t, int lit_mask)
    {
        const int mid = y + hh, bottom = y + 2 * hh + 1;
        const int cx = x + w / 2, left = x + t / 2, right = x + w - t + t / 2;
        const struct {
            int bit, px, py;
        } probes[] = {{0x4, left, (y + mid) / 2},          {0x2, right, (y + mid) / 2},
                      {0x10, left, (mid + bottom) / 2},     {0x20, right, (mid + bottom) / 2},
                      {0x1, cx, y + t / 2},                 {0x8, cx, mid - t / 2 + t / 2},
                      {0x40, cx, bottom - t + t / 2}};
        for (const auto& probe : probes)
            EXPECT_TRUE(near(p, probe.px, probe.py, (lit_mask & probe.bit) ? LIT : DIM, 8))
                << "segment " << probe.bit << " of the cell at " << x << "," << y;
    }

    int saved_bitmaps = 0;
    region ground{};
    craft_slot* person = nullptr;
    craft_slot saved_person{};
    PlayerAssets* saved_papi = nullptr;
    TestCrew* member = nullptr;
    dynamic target;
    hudtest::RegionTableScope regions{"EARTH"};
};

TEST_F(OnFootGl, ComposedHudOfAPersonOnFoot)
{
    // Empty-handed for more than half a second, then the rifle rises for 250 ms.
    for (int i = 0; i < 5; ++i) Hud(-1);
    Hud(3);
    Hud(3);
    const auto p = Hud(3);
    EXPECT_EQ(hud_weapon_picture.slide_in, 0);

    // The picture fills (0, 414)-(128, 480): where its texels are even, the
    // screen shows them over black.
    BitmapNode* picture = bitmap_load("m310ico.tga", BITMAP_TYPE_TGA, 8888, BITMAP_PURGEABLE);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width, 128);
    ASSERT_EQ(picture->height, 64);
    const auto texel = [&](int x, int y) {
        uint32_t v = 0;
        std::memcpy(&v, picture->rows[y] + 4 * x, 4);
        return v;
    };
    int compared = 0, body = 0;
    for (int ty = 16; ty < 62; ty += 3)
        for (int tx = 2; tx < 126; tx += 4) {
            bool even = true;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) even = even && texel(tx + dx, ty + dy) == texel(tx, ty);
            if (!even) continue;
            const int sx = tx * 129 / 128, sy = 414 + (2 * ty + 1) * 67 / 128;
            EXPECT_TRUE(close(at(p, sx, sy), over_black(texel(tx, ty)), 6)) << tx << "," << ty;
            ++compared;
            body += texel(tx, ty) >> 24 != 0;
        }
    EXPECT_GT(compared, 100);
    EXPECT_GT(body, 10) << "the silhouette was compared too";

    // 2 and 7 at 430, 0 and 4 at 460 beside it.
    expect_segments(p, 128, 430, 12, 12, 2, 0x5B);
    expect_segments(p, 148, 430, 12, 12, 2, 0x23);
    EXPECT_TRUE(near(p, 134 + 4, 460 + 7, DIM, 8)) << "the 0's unlit middle";
    EXPECT_TRUE(near(p, 146, 460 + 3, LIT, 8)) << "the 4's upper left";
    EXPECT_TRUE(near(p, 146 + 4, 460, DIM, 8)) << "the 4's unlit top";

    // The jetpack in (298, 428)-(346, 478) with two half-height bars beside it.
    EXPECT_NE(at(p, 322, 440), 0u);
    for (int x : {293, 347}) {
        EXPECT_NE(at(p, x, 470), 0u) << x;
        EXPECT_EQ(at(p, x, 436), 0u) << x;
    }
    // The armour icon and the digits 1, 5, 0 from 354 at 438.
    EXPECT_NE(at(p, 434, 440), 0u);
    expect_segments(p, 354, 438, 12, 12, 2, 0x22);
    expect_segments(p, 374, 438, 12, 12, 2, 0x6D);
    expect_segments(p, 394, 438, 12, 12, 2, 0x77);

    // The band at 415 in palette 14 at alpha 0x40, and its texts at both ends.
    const Color band = over_black(hud_palette_argb(14, 0x40));
    EXPECT_TRUE(close(at(p, 520, 406), band, 3));
    EXPECT_TRUE(close(at(p, 520, 422), band, 3));
    EXPECT_FALSE(close(at(p, 520, 403), band, 3)) << "above the band";
    const auto texts_in = [&](int left, int right) {
        int n = 0;
        for (int y = 408; y <= 421; ++y)
            for (int x = left; x <= right; ++x) n += !close(at(p, x, y), band, 12);
        return n;
    };
    EXPECT_GT(texts_in(3, 60), 20) << "rank, name and score";
    EXPECT_GT(texts_in(590, 636), 20) << "EARTH";
}

TEST_F(OnFootGl, HudMapCaretOfATargetStraightAhead)
{
    const auto none = Hud(3);
    person->target = &target;
    ground.objects = person;
    person->next = &target;
    const auto with_text = Hud(3);
    person->slot_index = 1;   // not the first-person player: the caret alone
    const auto caret_only = Hud(3);
    person->slot_index = SLOT_ON_FOOT;

    // The map's lines within (510, 40)-(610, 140), its north mark at the top.
    const Box map = changed(none, std::vector<Color>(none.size(), 0), 500, 36, 620, 150);
    EXPECT_GE(map.left, 510);
    EXPECT_LE(map.left, 516);
    EXPECT_LE(map.right, 610);
    EXPECT_GE(map.right, 604);
    EXPECT_NEAR(map.top, 40, 1);
    EXPECT_LE(map.bottom, 140);
    EXPECT_GE(map.bottom, 134);

    const Box caret = changed(caret_only, none, 530, 20, 590, 60);
    EXPECT_NEAR(caret.cx(), 560, 1);
    EXPECT_NEAR(caret.cy(), 40, 1);
    const Box text = changed(with_text, caret_only, 500, 10, 620, 60);
    EXPECT_NEAR(text.cx(), 560, 4) << "the \"T:\" text about the caret's column";
    EXPECT_NEAR(text.cy(), 30, 2) << "and a fifth of the radius above the rim";
    person->next = nullptr;
    person->target = nullptr;
}

TEST_F(OnFootGl, TduReticleAtTheScreenCentre)
{
    hudtest::StraightProjection projection;   // the view's centre at the screen's
    projection.apply();
    const auto p = Hud(32);
    const uint8_t* c = &palette_working[hud_colour() * 3];
    const Color hud = Color(c[0] * 4) << 16 | Color(c[1] * 4) << 8 | Color(c[2] * 4);
    EXPECT_TRUE(near(p, 320 - 8, 240, hud));
    EXPECT_TRUE(near(p, 320 + 8, 240, hud));
    EXPECT_TRUE(near(p, 320, 240 - 8, hud));
    EXPECT_FALSE(near(p, 320, 240, hud)) << "open in the middle";
    // " TDU " on boxes of the HUD colour either side.
    const auto boxed = [&](int left, int right) {
        int n = 0;
        for (int y = 234; y <= 246; ++y)
            for (int x = left; x <= right; ++x) n += close(at(p, x, y), hud, 3);
        return n;
    };
    EXPECT_GT(boxed(260, 306), 60);
    EXPECT_GT(boxed(334, 380), 60);
}

}  // namespace
