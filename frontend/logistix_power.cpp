// The power page of the Logistix screen: the ship's power balance, the
// mineral stocks and one row with a gauge and a decrease and an increase
// zone for each power consumer of the asset class.

#include <cstdint>
#include <cstdio>

#include "frontend/bitmap.h"
#include "frontend/fehost.h"
#include "frontend/hotspot.h"
#include "frontend/logistix.h"
#include "frontend/screenloop.h"
#include "frontend/texts.h"
#include "player_assets/assetclass.h"
#include "player_assets/papi.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/msgtree.h"

namespace {

// Paints the tables and gauge rows once, then leaves control to run_screen, whose hotspots call
// power_increase and power_decrease with the consumer's index in h.result. Both callbacks test the
// limits, pass a single step to papi_adjust_power and repaint through redraw_consumer. Levels are
// not cached here: every draw reads them from papi again, so a repaint must come after the
// adjustment. The two gauge pictures are shared by all gauge draws and stay loaded until
// run_screen has returned.
BitmapHandle gauge_frame, gauge_fill;

constexpr uint32_t LEVEL_GREEN = 0xFF00AA00u, LEVEL_RED = 0xFFAA0000u;
// The power allocation changes consumers 0-18 only; the twentieth is shown.
constexpr int FIXED_CONSUMER = 19;

int consumer_count() { return asset_class_power_consumer_count(papi_asset_class(papi)); }
const PowerConsumer* consumer(int i) { return asset_class_power_consumer(papi_asset_class(papi), i); }
// The cast keeps the low 16 bits as a signed number, so a raw 0xFFFF counts as -1.
int level_of(int i) { return int16_t(papi_power_level(papi, i)); }

// The level in percent of the maximum; 0 for a consumer without one.
int level_percent(int i, int scale)
{
    const PowerConsumer* c = consumer(i);
    // Multiplying first keeps the fraction that an early integer division would drop: level 3 of
    // maximum 8 at scale 100 gives 300 / 8 = 37. The test also keeps a null record and a zero
    // maximum out of the division.
    return c && c->maximum > 0 ? scale * level_of(i) / c->maximum : 0;
}

int row_value(int row)
{
    switch (row) {
    case 1: return papi_rated_reactor_output(papi);
    case 2: return papi_reactor_output(papi);
    case 3: return papi_rated_solar_output(papi);
    case 4: return papi_auxiliary_output(papi);
    case 5: return papi_power_output(papi);
    case 6: return papi_power_max_total(papi);
    case 7: return papi_power_min_total(papi);
    case 8: return papi_power_demand(papi);
    default: return papi_power_surplus(papi);
    }
}

// Indexed by the table row, which runs from 1 to 9, so entry 0 is only padding. A new row needs an
// entry here and a case in row_value.
constexpr int ROW_REFERENCE[10] = {0, 100, 100, 100, 100, 100, 0, 0, 0, 100};

void power_table_draw(bool redraw)
{
    char key[32], value[16];
    if (!redraw) {
        text_colour = TEXT_GREY;
        put_text_centred(msg_lookup("LOGISTIX_POWERLVLS"), 60, 155);
    }
    for (int r = 1; r <= 9; ++r) {
        const int y = 17 * r + 81;
        // A redraw repeats only the label of row 9 but renews all nine values, since one step of a
        // consumer can move several totals.
        if (!redraw || r == 9) {
            std::snprintf(key, sizeof key, "LOGISTIX_POWERLVL%d", r);
            text_colour = TEXT_GREY;
            put_text_left(msg_lookup(key), y, 30);
        }
        const int v = int16_t(row_value(r));
        // The 30 x 16 patch of backdrop ends at x 280, where the number is right-aligned; without
        // it the new digits would be drawn over the old ones.
        blit_bitmap_part(&screen_background, y, 250, 16, 30, y, 250, false);
        std::snprintf(value, sizeof value, " %d", v);
        text_colour = ratio_colour(v, ROW_REFERENCE[r]);
        put_text_right(value, y, 280);
    }
}

struct Mineral {
    const char* name;
    const char* purpose;
    int kind, reference;
};
constexpr Mineral MINERALS[3] = {
    {"RADINE", "(REACTOR)", 71, 1000}, {"PLUTONIUM", "(SHIELD)", 67, 100}, {"IRIDIUM", "(CLOAK)", 58, 100}};

void mineral_table_draw()
{
    text_colour = TEXT_GREY;
    put_text_centred(msg_lookup("LOGISTIX_MINERALLVLS"), 302, 155);
    char count[16];
    for (int i = 0; i < 3; ++i) {
        const int y = 340 + 17 * i;
        text_colour = TEXT_GREY;
        put_text_left(MINERALS[i].name, y, 30);
        put_text_left(MINERALS[i].purpose, y, 100);
        // Unsigned, so a stock of 40000 stays positive, unlike the signed values of the power
        // table.
        const int held = uint16_t(papi_item_count(papi, MINERALS[i].kind));
        std::snprintf(count, sizeof count, "%d", held);
        text_colour = ratio_colour(held, MINERALS[i].reference);
        put_text_right(count, y, 280);
    }
}

void power_row_draw(int i, int level)
{
    // Text, gauge and click zones use separate offsets on the same 17-pixel pitch and must move
    // together: row 2 has its text at 108, its gauge at 107 and its zones from 104 to 118.
    const int y = 17 * i + 74;
    const PowerConsumer* c = consumer(i);
    text_colour = TEXT_GREY;
    put_text_left(c ? c->name.c_str() : "", y, 320);
    blit_bitmap_part(&screen_background, y, 575, 16, 40, y, 575, false);
    char value[16];
    std::snprintf(value, sizeof value, " %d", level);
    text_colour = level == 0 ? LEVEL_RED : LEVEL_GREEN;
    put_text_right(level == 0 ? "OFF" : value, y, 612);
}

void power_gauge_draw(int i, int percent) { draw_gauge(&gauge_frame, &gauge_fill, 17 * i + 73, 505, percent); }

void redraw_consumer(int i)
{
    power_row_draw(i, level_of(i));
    power_gauge_draw(i, level_percent(i, 100));
    power_table_draw(true);
}

}  // namespace

int power_increase(Hotspot h)
{
    const int i = h.result;
    const PowerConsumer* c = consumer(i);
    if (i == FIXED_CONSUMER || !c) return 0;
    const int level = level_of(i);
    if (level >= c->maximum) return 0;
    // Below its minimum a consumer needs a surplus as large as the whole minimum, although one
    // step is requested: with minimum 5 and level 0, a surplus of 4 refuses the click. From the
    // minimum upwards one unit is enough.
    const int needed = level < c->minimum ? c->minimum : 1;
    if (int16_t(papi_power_surplus(papi)) < needed) return 0;
    papi_adjust_power(papi, i, 1);
    redraw_consumer(i);
    return 0;
}

int power_decrease(Hotspot h)
{
    const int i = h.result;
    if (i == FIXED_CONSUMER || !consumer(i) || level_of(i) <= 0) return 0;
    papi_adjust_power(papi, i, -1);
    redraw_consumer(i);
    return 0;
}

int logistix_power_page()
{
    open_screen_frame("lx-pow.bmp");
    logistix_draw_tabs();
    load_bitmap("slider01.bmp", &gauge_frame);
    load_bitmap("slider02.bmp", &gauge_fill);
    power_table_draw(false);
    mineral_table_draw();
    clear_hotspots(2, true);
    const int count = consumer_count();
    // The increase zones are placed from the frame's width, so the picture must be loaded before
    // this point.
    const int w = gauge_frame.width;
    for (int i = 0; i < count; ++i) {
        power_row_draw(i, level_of(i));
        power_gauge_draw(i, 0);
        const int top = 17 * i + 70, bottom = 17 * i + 84;
        add_hotspot(&hotspot_layers[2], top, 495, bottom, 535, i, nullptr, power_decrease);
        add_hotspot(&hotspot_layers[2], top, 485 + w, bottom, 594 + w, i, nullptr, power_increase);
    }
    // Raises all gauges together in eleven frames by using the step as the scale: a consumer at
    // half its maximum is drawn at 0, 5, 10 and so on up to 50.
    for (int step = 0; step <= 100; step += 10) {
        for (int i = 0; i < count; ++i) {
            power_gauge_draw(i, level_percent(i, step));
            flash_text_tick();
        }
        // Holds each frame until the tick counter changes, which ties the animation to ticks
        // rather than to drawing speed.
        const int start = ui_tick();
        while (ui_tick() == start) fe_host.sleep_ms(1);
        fe_host.present();
    }
    const int result = run_screen();
    // The zones go before the gauge pictures are freed, because their callbacks draw with them.
    clear_hotspots(2, true);
    free_bitmap(&gauge_frame);
    free_bitmap(&gauge_fill);
    return result;
}
