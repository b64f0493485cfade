// The personnel scanner on the demo ship's crew: the lists cut to the crew
// numbers, the rows of the living and the dead, the column breaks, the
// shortened texts, and the mouse (resizing, scrolling, hover, exit).

#include <gtest/gtest.h>

#include <string>

#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "tests/vxflight/hud/hud_fixture.h"
#include "vxflight/hud/info.h"
#include "vxflight/people/perscan.h"
#include "vxflight/shell/vxmain.h"

namespace {

// Plays the scanner one frame at a time: a test sets the mouse globals and the crew numbers, has
// perscan_draw take them in, then reads the result from perscan, perscan_categories and the texts
// caught by the recorder. Input only counts once a frame is drawn, so a press, a move and a
// release are separate calls of mouse(). The scanner's state is global and would carry over into
// the next test, so it is hidden and its categories set up again both before and after each one.
class Perscan : public hudtest::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        saved_mouse[0] = mouse_x;
        saved_mouse[1] = mouse_y;
        saved_mouse[2] = mouse_buttons;
        // Off the screen, so that the first frame finds no row under the pointer and no header to
        // grab.
        mouse_x = mouse_y = -1;
        mouse_buttons = 0;
        perscan_shown = 0;
        perscan_init_categories();
    }
    void TearDown() override
    {
        mouse_x = saved_mouse[0];
        mouse_y = saved_mouse[1];
        mouse_buttons = saved_mouse[2];
        perscan_shown = 0;
        perscan_init_categories();
        HudFixture::TearDown();
    }

    AssetClass& ship() { return *papi_asset_class(papi); }

    // perscan_toggle switches, so this opens the scanner only while perscan_shown is 0.
    void open_and_draw()
    {
        perscan_toggle();
        frame();
    }
    void frame()
    {
        // Without the clearing, the counts of texts would add up over the frames instead of
        // describing the last one.
        recorder.drawn.clear();
        perscan_draw();
    }
    void mouse(int x, int y, int buttons)
    {
        mouse_x = x;
        mouse_y = y;
        mouse_buttons = buttons;
        frame();
    }
    // The drawn texts (shadows left out) that equal a text.
    std::vector<hudtest::TextRecorder::Text> texts(const std::string& text) const
    {
        std::vector<hudtest::TextRecorder::Text> out;
        // A shadow is the same string drawn in black. The mask drops the top byte of the colour
        // before the test for black, so a text drawn with its shadow counts once.
        for (const auto& t : recorder.drawn)
            if (t.text == text && (t.colour & 0xFFFFFFu) != 0) out.push_back(t);
        return out;
    }
    // Compares where the texts start, not where they end; shadows count too, and the result is 0
    // when nothing was drawn.
    int rightmost_text() const
    {
        int x = 0;
        for (const auto& t : recorder.drawn) x = std::max(x, t.x);
        return x;
    }
    const PerscanCategory& cat(int i) const { return perscan_categories[i]; }

    int saved_mouse[3] = {};
};

TEST_F(Perscan, CountsAndListsFollowTheShipsCrewNumbers)
{
    open_and_draw();
    struct Case {
        int category, count, first, end;
    };
    // The end is one past the last slot: two pilots from slot 9 give 9 to 11. Crew lists end after
    // their count, but guests and intruders span all forty of their slots (117 to 157, 197 to 237)
    // even with a count of 0, since the active members among them are what is counted.
    const Case cases[] = {
        {PERSCAN_OFFICERS, 9, 0, 9},           {PERSCAN_PILOTS, 2, 9, 11},
        {PERSCAN_MEDICS, 2, 57, 59},           {PERSCAN_SYSTEM_ENGINEERS, 4, 17, 21},
        {PERSCAN_FLIGHT_ENGINEERS, 4, 37, 41}, {PERSCAN_MARINES, 4, 77, 81},
        {PERSCAN_GUESTS, 0, 117, 157},         {PERSCAN_INTRUDERS, 0, 197, 237},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(cat(c.category).title);
        EXPECT_EQ(cat(c.category).count, c.count);
        EXPECT_EQ(cat(c.category).first, c.first);
        EXPECT_EQ(cat(c.category).end, c.end);
    }
    // The occupants are recounted every frame as the active members.
    const int prisoners = papi_count_prisoners(papi);
    EXPECT_EQ(cat(PERSCAN_PRISONERS).count, prisoners);
    // Added after the layout was measured: the next frame alone has to bring the new number into
    // the header.
    ASSERT_NE(papi_add_intruder(papi, CREW_AT_BRIDGE), PAPI_NO_SLOT);
    frame();
    EXPECT_EQ(cat(PERSCAN_INTRUDERS).count, 1);
    EXPECT_EQ(texts("INTRUDERS (1)").size(), 1u);
    EXPECT_EQ(texts("OFFICERS (9)").size(), 1u);
}

TEST_F(Perscan, ThreeMedicsListSlots57To59AndTheDeadOneReadsDeadInGrey)
{
    // Set before the first draw, which cuts the list to this number: 57 + 3 gives the end 60, and
    // slot 59 becomes the last medic.
    ship().crew[CREW_MEDIC].count = 3;
    papi_crew_slot(papi, 59)->Kill();
    open_and_draw();
    EXPECT_EQ(cat(PERSCAN_MEDICS).end, 60);
    EXPECT_EQ(cat(PERSCAN_MEDICS).rows_shown, 3);
    const auto dead = texts("DEAD");
    ASSERT_EQ(dead.size(), 2u) << "location and duty";
    for (const auto& t : dead) EXPECT_EQ(t.colour & 0xFFFFFFu, 0x808080u);
    // Its values are dashes, the living medics' numbers.
    const PerscanRect& rows = cat(PERSCAN_MEDICS).area[0];
    // Only dashes between the top and bottom of the medics' rows are counted, as another list may
    // draw the same text.
    int dashes = 0;
    for (const auto& t : texts("-----")) dashes += t.y >= rows.top && t.y <= rows.bottom;
    EXPECT_EQ(dashes, 4);
    // Slot 59 is row 59 - 57 = 2 counted from zero, below the one pixel of the frame.
    EXPECT_EQ(dead[0].y, rows.top + 1 + 2 * PERSCAN_ROW_HEIGHT) << "the third row";
}

TEST_F(Perscan, LongListsBreakIntoAColumnWithMoreAndAThirdIsKeptOnScreen)
{
    struct Case {
        const char* name;
        int marines, engineers;
        bool heading;
    };
    const Case cases[] = {
        {"two columns", 40, 4, false},
        {"three columns cut to two", 40, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ship().crew[CREW_MARINE].count = c.marines;
        ship().crew[CREW_SYSENG].count = ship().crew[CREW_FLTENG].count = c.engineers;
        ship().crew[CREW_MEDIC].count = c.engineers;
        // Hidden first, or the toggle in open_and_draw would close the scanner left open by the
        // case before; the categories are set up again so that the new crew numbers are measured.
        perscan_shown = 0;
        perscan_init_categories();
        open_and_draw();
        EXPECT_EQ(perscan.heading, c.heading ? 1 : 0);
        EXPECT_EQ(perscan.breaks, 1);
        EXPECT_LT(rightmost_text(), 640);
        // A list that goes on repeats its header, " (MORE)" appended.
        int more = 0;
        for (const auto& t : recorder.drawn)
            if (t.text.find(" (MORE) (") != std::string::npos && (t.colour & 0xFFFFFFu)) {
                ++more;
                // The second column starts at x 320, half of the 640 pixels, and its header text 4
                // pixels further in. At y 6 the repeated header is the top line there.
                EXPECT_EQ(t.x, 320 + 4);
                EXPECT_EQ(t.y, 6);
            }
        EXPECT_EQ(more, 1);
        // Adds up the sentence and the bare identifier, so the check holds whichever of the two
        // the text lookup gives, but not if both are drawn.
        EXPECT_EQ(texts("MORE CREW THAN FITS: DRAG A LIST TO SCROLL").size() +
                      texts("PERSCAN_HEADING").size(),
                  c.heading ? 1u : 0u);
        if (c.heading) {
            // Cut lists show their hidden rows by the down arrow; the
            // longest was cut.
            EXPECT_LT(cat(PERSCAN_MARINES).rows_shown, 40);
        }
    }
}

TEST_F(Perscan, ALayoutInOneColumnIsCentred)
{
    open_and_draw();
    EXPECT_EQ(perscan.breaks, 0);
    // A column is 320 wide, so (640 - 320) / 2 = 160 is left on either side.
    EXPECT_EQ(cat(PERSCAN_OFFICERS).header.left, 160);
    EXPECT_GT(cat(PERSCAN_OFFICERS).header.top, 0);
    EXPECT_EQ(texts("PERSCAN_EXIT").size(), 1u);
    EXPECT_EQ(texts("PERSCAN_HEADING").size(), 0u);
}

TEST_F(Perscan, DraggingThePilotsHeaderUpThreeRowsShowsThreeOfficersFewer)
{
    open_and_draw();
    ASSERT_EQ(cat(PERSCAN_OFFICERS).rows_shown, 9);
    // A copy, not a reference: the header moves with the drag, while the mouse positions below
    // must stay relative to where it was grabbed.
    const PerscanRect h = cat(PERSCAN_PILOTS).header;
    const int x = (h.left + h.right) / 2, y = (h.top + h.bottom) / 2;
    mouse(x, y, 1);
    EXPECT_EQ(perscan.drag, PERSCAN_DRAGGING);
    EXPECT_EQ(perscan.grabbed_header, PERSCAN_PILOTS);
    // A row is 9 pixels high, so 27 pixels are three rows and 9 - 3 = 6 officers remain.
    mouse(x, y - 27, 1);
    EXPECT_EQ(cat(PERSCAN_OFFICERS).rows_shown, 6);
    mouse(x, y - 27, 0);
    mouse(x, y - 27, 0);
    EXPECT_EQ(perscan.drag, PERSCAN_IDLE);
    EXPECT_EQ(cat(PERSCAN_OFFICERS).rows_shown, 6);
    // Six officer rows are drawn: the commander's post code onwards.
    EXPECT_EQ(texts("CMDR").size(), 1u);
    EXPECT_EQ(texts("MO").size(), 0u) << "the seventh post is hidden";

    // Dragging the officers' rows up scrolls them: at most to the end.
    const PerscanRect rows = cat(PERSCAN_OFFICERS).area[0];
    // The press fixes the point the scrolling is measured from; the button then stays down through
    // the moves below.
    mouse(rows.left + 5, rows.top + 4, 1);
    EXPECT_EQ(perscan.grabbed_area, PERSCAN_OFFICERS);
    // 18 pixels up are two rows of scroll. With nine officers and six rows shown the scroll can
    // reach 9 - 6 = 3, so 90 pixels (ten rows) stop at 3, and the same distance downwards stops at
    // 0.
    mouse(rows.left + 5, rows.top + 4 - 18, 1);
    EXPECT_EQ(cat(PERSCAN_OFFICERS).scroll, 2);
    mouse(rows.left + 5, rows.top + 4 - 90, 1);
    EXPECT_EQ(cat(PERSCAN_OFFICERS).scroll, 3);
    mouse(rows.left + 5, rows.top + 4 + 90, 1);
    EXPECT_EQ(cat(PERSCAN_OFFICERS).scroll, 0);
}

TEST_F(Perscan, RestingOnAMarineRowShowsItsPortraitAndName)
{
    open_and_draw();
    const PerscanRect rows = cat(PERSCAN_MARINES).area[0];
    // One pixel of frame, one whole row and 3 pixels more land in the second row, which is slot 77
    // + 1 = 78. No button is down: resting there is enough.
    mouse(rows.left + 100, rows.top + 1 + PERSCAN_ROW_HEIGHT + 3, 0);
    EXPECT_EQ(cat(PERSCAN_MARINES).selected, 78);
    ASSERT_NE(cat(PERSCAN_MARINES).picture, nullptr);
    EXPECT_STREQ(cat(PERSCAN_MARINES).picture, crew_portrait_name(78));
    frame();
    EXPECT_EQ(texts(papi_crew_name(papi, 78)).size(), 1u);
    // Moving off gives the row its number back.
    mouse(600, 470, 0);
    EXPECT_EQ(cat(PERSCAN_MARINES).picture, nullptr);
    EXPECT_EQ(cat(PERSCAN_MARINES).selected, 0);
}

TEST_F(Perscan, TheExitButtonHidesOnReleaseNotOnPress)
{
    open_and_draw();
    mouse(10, 475, 1);
    EXPECT_EQ(perscan_shown, 1);
    EXPECT_EQ(perscan.drag, PERSCAN_EXIT_PRESSED);
    mouse(300, 200, 1);
    EXPECT_EQ(perscan_shown, 1) << "still held";
    // The release comes far from the button and still hides the scanner: what counts is where the
    // press began.
    mouse(300, 200, 0);
    EXPECT_EQ(perscan_shown, 0);
    EXPECT_EQ(perscan.drag, PERSCAN_IDLE);
}

TEST_F(Perscan, TheKeyResetsTheLayoutWhenItHidesTheScanner)
{
    open_and_draw();
    const PerscanRect h = cat(PERSCAN_PILOTS).header;
    mouse(h.left + 50, h.top + 3, 1);
    // Two rows up: 9 - 2 = 7 officers, a layout that differs from the measured one, so that
    // keeping it and losing it can be told apart.
    mouse(h.left + 50, h.top + 3 - 18, 1);
    mouse(h.left + 50, h.top + 3 - 18, 0);
    mouse(h.left + 50, h.top + 3 - 18, 0);
    ASSERT_EQ(perscan.drag, PERSCAN_IDLE);
    ASSERT_EQ(cat(PERSCAN_OFFICERS).rows_shown, 7);

    // Hidden by the exit button and shown again by the key: kept.
    mouse(10, 475, 1);
    mouse(10, 475, 0);
    ASSERT_EQ(perscan_shown, 0);
    perscan_toggle();
    EXPECT_EQ(perscan_shown, 1);
    EXPECT_EQ(perscan.measuring, 0);
    // A frame has to be drawn before the rows are read, as a fresh measuring would only show
    // there; the pointer is kept off the lists.
    mouse(600, 10, 0);
    EXPECT_EQ(cat(PERSCAN_OFFICERS).rows_shown, 7);

    // Hidden by the key: measured afresh.
    perscan_toggle();
    EXPECT_EQ(perscan_shown, 0);
    EXPECT_EQ(perscan.measuring, 1);
    // This toggle shows the scanner again, and the frame after it does the measuring that brings
    // back all nine officers.
    perscan_toggle();
    frame();
    EXPECT_EQ(cat(PERSCAN_OFFICERS).rows_shown, 9);
}

TEST_F(Perscan, OfficersAndPilotsAreFoundByActiveMembersWithALocation)
{
    EXPECT_TRUE(perscan_slot_active(0));
    EXPECT_FALSE(perscan_slot_active(255));
    EXPECT_FALSE(perscan_slot_active(-1));
    ASSERT_NE(papi_crew_slot(papi, 0)->GetLocation(), nullptr);
    EXPECT_EQ(perscan_nth_officer(0), 0);
    EXPECT_EQ(perscan_nth_pilot(0), 9);
    EXPECT_EQ(perscan_nth_pilot(1), 10);
    // 0 is also the first officer's slot. For pilots it can only mean that there is none, but for
    // perscan_nth_officer it is a real answer, as above.
    EXPECT_EQ(perscan_nth_pilot(2), 0) << "none";
    papi_crew_slot(papi, 9)->Kill();
    // The dead pilot is passed over, so the second one moves up to index 0.
    EXPECT_EQ(perscan_nth_pilot(0), 10);
}

TEST_F(Perscan, LocationAndDutyTextsAreShortened)
{
    struct Case {
        const char* text;
        int width;
        const char* shown;
    };
    // The widths sit on the edges of the rules: CORRIDOR stays whole at 1024, becomes CRDR at 1000
    // and still at 800, and is dropped with the space before it at 799. Words after it are kept,
    // as in the WEST case, and a text that begins with CORRIDOR is left alone at 640. The
    // lower-case entry shows that matching ignores case.
    const Case cases[] = {
        {"PREP FOR COMBAT", 1280, "COMBAT PREP"},
        {"ready to deploy", 640, "READY"},
        {"PERSONNEL QTRS 1", 1024, "QUARTERS 1"},
        {"PERSONNEL QTRS 2", 1024, "QUARTERS 2"},
        {"DETENTION HOLD", 800, "DETENTION"},
        {"TROOP DEPLOYMENT BAY", 640, "DEPLOYMENT"},
        {"DECK 2 AFT CORRIDOR", 1024, "DECK 2 AFT CORRIDOR"},
        {"DECK 2 AFT CORRIDOR", 1000, "DECK 2 AFT CRDR"},
        {"DECK 2 AFT CORRIDOR", 800, "DECK 2 AFT CRDR"},
        {"DECK 2 AFT CORRIDOR", 799, "DECK 2 AFT"},
        {"CORRIDOR 3", 640, "CORRIDOR 3"},
        {"S-DECK AFT CORRIDOR WEST", 900, "S-DECK AFT CRDR WEST"},
        {"", 640, ""},
    };
    for (const Case& c : cases) {
        char out[64];
        perscan_short_text(c.text, c.width, out, sizeof out);
        EXPECT_STREQ(out, c.shown) << c.text << " at " << c.width;
    }
    // Four bytes hold three characters and the terminating zero, so the shortened DECK 2 AFT CRDR
    // is cut to DEC instead of running past the buffer.
    char tiny[4];
    perscan_short_text("DECK 2 AFT CORRIDOR", 1000, tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "DEC");
}

}  // namespace
