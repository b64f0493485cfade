// Hotspot layers and hit order, text-button boxes, and the text-entry
// templates with their keys.
#include <cstring>

#include "tests/frontend/frontend_fixture.h"

namespace {

using fetest::Frontend;

// Adds nothing to Frontend; the separate name only groups the hit-testing cases, and each case
// still gets a fixture object of its own.
class Hotspots : public Frontend {};

TEST_F(Hotspots, TheLatestInALayerWinsAndALowerLayerBeatsAHigherOne)
{
    // The arguments run top, left, bottom, right, layer, result, callback. The two boxes overlap
    // from 20 to 50 on both axes, so (30, 30) lies in both and goes to the newer one, while (15,
    // 15) lies in the first alone.
    add_area_hotspot(10, 10, 50, 50, 1, 1, nullptr);
    add_area_hotspot(20, 20, 60, 60, 1, 2, nullptr);
    EXPECT_EQ(find_hotspot(30, 30, hotspot_layers, HOTSPOT_LAYERS, 0)->result, 2);
    EXPECT_EQ(find_hotspot(15, 15, hotspot_layers, HOTSPOT_LAYERS, 0)->result, 1);
    // All three boxes cover (42, 42). The layer decides before age does, so this box has to sit on
    // layer 0 to beat the two on layer 1.
    add_area_hotspot(40, 40, 45, 45, 0, 3, nullptr);
    EXPECT_EQ(find_hotspot(42, 42, hotspot_layers, HOTSPOT_LAYERS, 0)->result, 3);
    // Freeing one layer leaves the other.
    clear_hotspots(0, false);
    // With layer 0 emptied the same point falls through to layer 1, where the newer box wins
    // again.
    EXPECT_EQ(find_hotspot(42, 42, hotspot_layers, HOTSPOT_LAYERS, 0)->result, 2);
}

TEST_F(Hotspots, EdgesAreInsideAndPassiveOnesAreNeverHit)
{
    // The callback below is a lambda without captures, so what it records has to live in statics.
    // The counter is reset by hand because a static keeps its value when the test is repeated in
    // one process.
    static int passive_calls = 0;
    static int passive_event = -1;
    passive_calls = 0;
    add_area_hotspot(10, 20, 30, 40, 2, 7, nullptr);
    // This one covers the whole 640 x 480 screen on a higher layer, so each point outside the
    // small box still falls on it. A null answer there shows that passive hotspots are skipped as
    // hits.
    Hotspot* p = add_area_hotspot(0, 0, 479, 639, 3, 9, [](Hotspot h) {
        ++passive_calls;
        passive_event = h.event;
        return 0;
    });
    p->flags = HOTSPOT_PASSIVE;
    struct Case {
        int y, x;
        bool inside;
    };
    for (const Case c : {Case{10, 20, true}, Case{30, 40, true}, Case{30, 20, true}, Case{10, 40, true},
                         Case{9, 20, false}, Case{31, 40, false}, Case{20, 41, false}, Case{20, 19, false}}) {
        // The row comes before the column in the call. With 0 as the last argument the passive
        // callback stays silent, which the count of exactly one call further down depends on.
        Hotspot* hit = find_hotspot(c.y, c.x, hotspot_layers, HOTSPOT_LAYERS, 0);
        EXPECT_EQ(hit != nullptr, c.inside) << c.y << "," << c.x;
        if (hit) {
            EXPECT_EQ(hit->result, 7);
        }
    }
    // With 1 as the last argument the passive hotspot's callback runs, yet the answer is still
    // null. The event it sees is 0, told apart from the starting value -1.
    EXPECT_EQ(find_hotspot(5, 5, hotspot_layers, HOTSPOT_LAYERS, 1), nullptr);
    EXPECT_EQ(passive_calls, 1);
    EXPECT_EQ(passive_event, 0);
}

TEST_F(Hotspots, TextButtonBoxesReachTwoPixelsPastTheTextOnEverySide)
{
    // "SAVE": 24 x 12 in the recording font.
    struct Case {
        int align;
        int text_left;
    };
    // Align 0 starts the text at x 100, 1 ends it there and 2 centres it. Centred, the text starts
    // at 88 and its box runs from 86 to 114, which is 24 wide plus two pixels on either side.
    for (const Case c : {Case{0, 100}, Case{1, 100 - 24}, Case{2, 100 - 12}}) {
        clear_hotspots(0, true);
        // Forgetting the earlier drawing lets each case expect exactly one recorded text.
        renderer.forget();
        Hotspot* h = add_text_button_aligned(50, 100, c.align, "SAVE", 1, 5, nullptr);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->top, 48);
        EXPECT_EQ(h->bottom, 48 + 12 + 4);
        EXPECT_EQ(h->left, c.text_left - 2);
        EXPECT_EQ(h->right, c.text_left - 2 + 24 + 4);
        ASSERT_EQ(renderer.texts.size(), 1u);
        EXPECT_EQ(renderer.texts[0].x, c.text_left);
        EXPECT_EQ(renderer.texts[0].y, 50);
    }
}

TEST_F(Hotspots, ABitmapButtonIsDrawnKeyedAndFramedOnHover)
{
    BitmapHandle b;
    // Height and width differ so that a swap of the two would show in the bottom and right edges:
    // 100 + 20 and 200 + 30.
    b.height = 20;
    b.width = 30;
    b.texture = 42;
    Hotspot* h = add_bitmap_button(&b, 100, 200, 1, 4, nullptr);
    ASSERT_NE(h, nullptr);
    // The hotspot keeps the caller's pointer and not a copy, so the bitmap has to stay in place as
    // long as the button is used.
    EXPECT_EQ(h->hover_bitmap, &b);
    EXPECT_EQ(h->bottom, 120);
    EXPECT_EQ(h->right, 230);
    ASSERT_EQ(renderer.blits.size(), 1u);
    EXPECT_EQ(renderer.blits[0].key, BITMAP_COLOUR_KEY);
    EXPECT_EQ(renderer.blits[0].dst_x, 200);
    EXPECT_EQ(renderer.blits[0].dst_y, 100);
}

// --- text entry ------------------------------------------------------------------------

class TextEntries : public Frontend {
protected:
    // Puts an entry at y 100, x 50 on layer 1 that edits the fixture's buffer in place. The start
    // text must fit the buffer's 32 bytes with its terminator.
    TextEntry* make(const char* templ, const char* start = "")
    {
        std::strcpy(buffer, start);
        Hotspot* h = add_text_entry(100, 50, templ, buffer, 1, 0, nullptr);
        return h ? h->entry : nullptr;
    }
    char buffer[32] = {};
};

TEST_F(TextEntries, TemplatesAcceptOnlyTheirKindOfCharacterUpToTheirLength)
{
    struct Case {
        const char* templ;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {"999", "1a2", "12"},        // a letter in a digit place changes nothing
        {"AAA", "x1yz", "xyz"},      // digits refused, letters kept
        {"XX", "a ", "a "},          // any printable character
        {"99", "1234", "12"},        // beyond the length nothing is added
        {"9A", "a1b", "1b"},         // each place its own rule
        {"?", "a", ""},              // an unknown rule accepts nothing
    };
    for (const Case& c : cases) {
        clear_hotspots(0, true);
        TextEntry* e = make(c.templ);
        ASSERT_NE(e, nullptr);
        // A refused key also answers 0, so only the buffer tells whether it was taken. For "9A"
        // the 'a' fails the digit place and the place does not advance; '1' fills it, then 'b'
        // fills the letter place.
        for (const char* k = c.typed; *k; ++k) EXPECT_EQ(entry_field_key(e, *k), 0);
        EXPECT_STREQ(buffer, c.kept) << c.templ << " " << c.typed;
        EXPECT_EQ(e->length, int(std::strlen(c.kept)));
    }
}

TEST_F(TextEntries, BackspaceEnterAndEscape)
{
    TextEntry* e = make("XXXX", "ab");
    ASSERT_NE(e, nullptr);
    // The cursor stands behind the text, six pixels per character: two characters put it at 50 +
    // 12.
    EXPECT_EQ(e->cursor_x, 50 + 12);
    EXPECT_EQ(entry_field_key(e, 8), 0);
    EXPECT_STREQ(buffer, "a");
    EXPECT_EQ(e->cursor_x, 50 + 6);
    EXPECT_EQ(entry_field_key(e, 8), 0);
    EXPECT_EQ(entry_field_key(e, 8), 0);   // at length 0 nothing happens
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(e->cursor_x, 50);
    EXPECT_EQ(entry_field_key(e, 'q'), 0);
    // Enter answers 1 and leaves the text alone, whereas escape answers -1 and empties the buffer.
    EXPECT_EQ(entry_field_key(e, 13), 1);
    EXPECT_STREQ(buffer, "q");
    renderer.forget();
    EXPECT_EQ(entry_field_key(e, 27), -1);
    EXPECT_STREQ(buffer, "");
    // The text stays on the screen: only the cursor is drawn (off).
    ASSERT_EQ(renderer.texts.size(), 1u);
    EXPECT_EQ(renderer.texts[0].text, "_");
    // Typing after escape starts the text afresh.
    EXPECT_EQ(entry_field_key(e, 'z'), 0);
    EXPECT_STREQ(buffer, "z");
}

TEST_F(TextEntries, EnterMovesTheFocusAndTheLastEntryAnswersTheLoop)
{
    static char first[8] = "", second[8] = "";
    first[0] = second[0] = 0;
    Hotspot* a = add_text_entry(100, 50, "XXX", first, 1, 11, nullptr);
    Hotspot* b = add_text_entry(130, 50, "XXX", second, 1, 12, nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(focused_entry, b);   // the newest takes the focus
    // In list order the newer entry comes first, so the first entry is b.
    EXPECT_EQ(focus_first_entry(), b);
    focused_entry = b;
    // The focus moves from newer to older, so Enter in b leads to a, and a is the last entry
    // although it was made first.
    EXPECT_EQ(next_entry(), a);
    input.keys = {'K'};
    // Each pass of the loop takes one character, so two passes are needed: the first types 'k',
    // the second delivers Enter and moves the focus.
    input.chars = {'k', 13};
    // The pointer is parked far from both entries so that it plays no part in the focus.
    input.mouse = {600, 470, 0};
    EXPECT_EQ(screen_loop(SCREEN_LOOP_ONE_PASS), -1);
    EXPECT_STREQ(second, "k");
    EXPECT_EQ(screen_loop(SCREEN_LOOP_ONE_PASS), -1);
    EXPECT_EQ(focused_entry, a);
    input.chars = {'x', 13};
    EXPECT_EQ(screen_loop(SCREEN_LOOP_ONE_PASS), -1);
    // Enter in the last entry: no callback, so the loop answers its result.
    EXPECT_EQ(screen_loop(SCREEN_LOOP_ONE_PASS), 11);
    EXPECT_STREQ(first, "x");
}

TEST_F(TextEntries, AClickFocusesAnEntryAndFreeingItsLayerRefocuses)
{
    static char a_text[8] = "", b_text[8] = "";
    Hotspot* a = add_text_entry(100, 50, "XXX", a_text, 1, 0, nullptr);
    add_text_entry(200, 50, "XXX", b_text, 2, 0, nullptr);
    // The pointer is given as x, y, buttons, the reverse of the hotspot calls: x 55, y 105 is just
    // inside the entry at y 100, x 50.
    input.mouse = {55, 105, 1};
    screen_loop(SCREEN_LOOP_ONE_PASS);
    EXPECT_EQ(focused_entry, a);
    // The focused entry is on this layer. The focus must move to the surviving entry on layer 2,
    // or it would point at a freed one.
    free_hotspot_layer(1);
    ASSERT_NE(focused_entry, nullptr);
    EXPECT_EQ(focused_entry->top, 200);
}

}  // namespace
