// Pictures over the renderer: the two loads, freeing, copies, the grabbed
// power-of-two texture, the slide and the venetian reveal, and the flash
// text that covers and gives back a piece of the screen.
#include <algorithm>

#include "tests/frontend/frontend_fixture.h"

namespace {

using fetest::Frontend;

class Bitmaps : public Frontend {};

TEST_F(Bitmaps, TheKeyedLoadKeepsTheFirstSizeAndFreeingLeavesEmptyHandlesAlone)
{
    renderer.files["pic.bmp"] = {100, 50};
    BitmapHandle h;
    load_bitmap_keyed("pic.bmp", &h);
    EXPECT_EQ(h.width, 100);
    EXPECT_EQ(h.height, 50);
    ASSERT_EQ(renderer.loaded.size(), 2u);
    EXPECT_EQ(renderer.freed.size(), 1u);   // the first load's texture
    EXPECT_EQ(renderer.live[h.texture].flags, BITMAP_LOAD_KEYED_FLAGS);
    const int id = h.texture;
    free_bitmap(&h);
    EXPECT_EQ(h.texture, -1);
    EXPECT_EQ(renderer.freed.back(), id);
    // texture <= 0 and not grabbed: nothing is freed.
    renderer.freed.clear();
    free_bitmap(&h);
    h.texture = 0;
    free_bitmap(&h);
    EXPECT_TRUE(renderer.freed.empty());
}

TEST_F(Bitmaps, GrabsUsePowerOfTwoTexturesAndCopiesTakeTheSourceSize)
{
    BitmapHandle g;
    EXPECT_EQ(grab_screen(&g, 10, 20, 30, 100), 1);
    EXPECT_EQ(g.grabbed, 1);
    EXPECT_EQ(g.height, 30);
    EXPECT_EQ(g.width, 100);
    EXPECT_EQ(renderer.live[g.texture].width, 128);
    EXPECT_EQ(renderer.live[g.texture].height, 32);
    EXPECT_EQ(renderer.live[g.texture].name, "Subscreened texture");
    // A second grab into the same handle makes no new texture.
    const size_t textures = renderer.live.size();
    grab_screen(&g, 0, 0, 30, 100);
    EXPECT_EQ(renderer.live.size(), textures);
    BitmapHandle copy;
    create_bitmap(&copy, &g, 0, 0);
    EXPECT_EQ(copy.width, 100);
    EXPECT_EQ(copy.height, 30);
    EXPECT_NE(copy.texture, g.texture);
    EXPECT_EQ(next_power_of_two(1), 1);
    EXPECT_EQ(next_power_of_two(129), 256);
    EXPECT_EQ(next_power_of_two(256), 256);
}

TEST_F(Bitmaps, TheSlideEndsWithTheNewPictureInPlace)
{
    renderer.files["old.bmp"] = {200, 40};
    renderer.files["new.bmp"] = {200, 40};
    BitmapHandle a, b;
    load_bitmap("old.bmp", &a);
    load_bitmap("new.bmp", &b);
    screen_background.texture = renderer.CreateTexture(640, 480, nullptr, 0, 0);
    renderer.forget();
    input.ms_per_read = 5;
    slide_transition(&a, &b, 100, 50, 1);
    EXPECT_EQ(input.sounds, std::vector<std::string>{"fe09.wav"});
    // Every pass blits the work picture unkeyed at (100, 50); the new picture
    // is copied onto it keyed last of all.
    int onto_screen = 0;
    for (const auto& blit : renderer.blits)
        if (blit.to == -1) {
            EXPECT_EQ(blit.dst_x, 50);
            EXPECT_EQ(blit.dst_y, 100);
            EXPECT_EQ(blit.key, 0u);
            ++onto_screen;
        }
    EXPECT_GT(onto_screen, 5);
    const auto last_copy = std::find_if(renderer.blits.rbegin(), renderer.blits.rend(),
                                        [](const auto& x) { return x.to != -1; });
    ASSERT_NE(last_copy, renderer.blits.rend());
    EXPECT_EQ(last_copy->id, b.texture);
    EXPECT_EQ(last_copy->key, BITMAP_COLOUR_KEY);
}

TEST_F(Bitmaps, TheVenetianRevealDrawsEveryRowInStepsApart)
{
    renderer.files["v.bmp"] = {30, 10};
    BitmapHandle v;
    load_bitmap("v.bmp", &v);
    renderer.forget();
    venetian_reveal(&v, 100, 200, true, -3, false);
    std::vector<int> rows;
    for (const auto& b : renderer.blits) {
        EXPECT_EQ(b.h, 1);
        EXPECT_EQ(b.key, BITMAP_COLOUR_KEY);
        rows.push_back(b.src_y);
        EXPECT_EQ(b.dst_y, 100 + b.src_y);
    }
    // Passes 0..3 draw the rows 0, 3, 6, 9; 1, 4, 7; 2, 5, 8; 3, 6, 9.
    EXPECT_EQ(rows, (std::vector<int>{0, 3, 6, 9, 1, 4, 7, 2, 5, 8, 3, 6, 9}));
    EXPECT_EQ(input.presents, 4);   // |step| + 1 passes
}

TEST_F(Bitmaps, FlashTextCoversItsRectangleAndGivesItBackAfterItsTime)
{
    input.ms_per_read = 0;
    ui_tick();
    flash_text(200, 100, "SAVED");
    ASSERT_EQ(renderer.texts.size(), 1u);
    EXPECT_EQ(renderer.texts[0].x, 100);
    EXPECT_EQ(renderer.texts[0].y, 200);
    renderer.forget();
    input.now += 90 * 32;   // tick 90: not yet
    flash_text_tick();
    EXPECT_TRUE(renderer.blits.empty());
    input.now += 32;
    flash_text_tick();
    ASSERT_EQ(renderer.blits.size(), 1u);
    EXPECT_EQ(renderer.blits[0].dst_x, 100);
    EXPECT_EQ(renderer.blits[0].dst_y, 200);
    EXPECT_EQ(renderer.blits[0].w, 30);
    EXPECT_EQ(renderer.blits[0].h, 14);
    renderer.forget();
    flash_text_tick();
    EXPECT_TRUE(renderer.blits.empty());
}

}  // namespace
