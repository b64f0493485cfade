// The planet's time of day, the climate of the viewer's latitude band and
// the weather.
#include <cmath>
#include <cstdlib>

#include "host/win/crand.h"
#include "terrain/pte.h"
#include "terrain/pte2.h"

// Turns the clock, the viewer's map position and the climate table into local time, darkness, sky
// and fog colours and a weather level. The time setters only store a clock value;
// pte2UpdateClimate does the work, on every 60th call or as soon as a change is flagged. It first
// lets pte2UpdateWeatherDrift move the level within the bounds of the climate chosen on an earlier
// pass, then finds band and time and has pte2SelectClimate refresh tint and bounds. pte2SetWeather
// looks the level up in the weather table, whose colour feeds the fog. Results are shared through
// pte2Engine, pte2ClimateState and pte2WeatherState.
Pte2ClimateState pte2ClimateState;
Pte2WeatherState pte2WeatherState;
float pte2BandScale[256];
float pte2BandWater[256];
int32_t pte2BandThreshold[256][PTE2_TEXHGT];
// Darkness every 3 hours of a 24-hour day, midnight to midnight.
const int32_t pte2_darkness_table[9] = {255, 200, 80, 60, 40, 60, 80, 200, 255};

namespace {

// Never 0, since callers divide by it; with the default of 1440 one clock unit is one minute.
int32_t day()
{
    return pte2Engine.planetDay > 0 ? pte2Engine.planetDay : 1440;
}

double width()
{
    if (pte2Engine.worldWidth > 0) return double(pte2Engine.worldWidth);
    return double(pte2Engine.size > 0 ? pte2Engine.size : 1) * PTE2_CELL;
}

bool gaseous()
{
    return pte2CurrentPlanetType && pte2CurrentPlanetType->gaseous;
}

// Gives 0 without a planet type, so a caller that returns on 0 may then use pte2CurrentPlanetType
// unchecked.
int32_t climateCount()
{
    if (!pte2CurrentPlanetType) return 0;
    const int32_t n = pte2CurrentPlanetType->climateCount;
    return n < 0 ? 0 : (n > PTE2_TYPE_CLIMATES ? PTE2_TYPE_CLIMATES : n);
}

int32_t thresholdCount(const Pte2Climate& c)
{
    return c.texhgtCount < 0 ? 0 : (c.texhgtCount > PTE2_TEXHGT ? PTE2_TEXHGT : c.texhgtCount);
}

// Stores t wrapped once by the day.
void storeTime(int64_t t)
{
    const int32_t d = day();
    // A value equal to the day is kept here; pte2UpdateClimate later turns it into 0.
    if (t > d) t -= d;
    else if (t < 0) t += d;
    pte2Engine.timeOfDay = int32_t(t);
}

// The shift that makes the local time under the viewer equal the clock.
int32_t longitudeShift()
{
    // With a 1440-unit day and the viewer three quarters across the map the shift is -360: a local
    // 720 is stored as 360, and pte2UpdateClimate adds the 360 back.
    const double w = width();
    return int32_t(-(pte2Camera.worldX - double(int64_t(w) / 2)) / w * day());
}

void copyClimate(const Pte2Climate& c)
{
    Pte2ClimateState& s = pte2ClimateState;
    for (int k = 0; k < 3; ++k) s.tint[k] = c.tint[k];
    s.weatherLow = c.weatherLow;
    s.weatherHigh = c.weatherHigh;
    s.treeSets = c.treeSets;
    s.flockSets = c.flockSets;
    s.thresholdCount = thresholdCount(c);
}

int32_t clampByte(int32_t v)
{
    pte2WrapOrClamp(0, 255, &v, true);
    return v;
}

int32_t blend(float t, float a, float b)
{
    return int32_t(t * a + (1.0f - t) * b);
}

}  // namespace

void pte2SetTimeOfDay(int32_t t)
{
    const int32_t before = pte2Engine.timeOfDay;
    storeTime(t);
    // The next increment passes the limit of 60, so the next pte2UpdateClimate runs in full; the
    // other setters leave the counter alone.
    if (pte2Engine.timeOfDay != before) pte2ClimateState.counter = 60;
}

int32_t pte2GetTimeOfDay()
{
    return pte2Engine.timeOfDay;
}

// Scales a 1440-minute clock to the planet's day: with a day of 2880, 90 minutes are stored as
// 180.
void pte2SetClockMinutes(int32_t minutes)
{
    storeTime(int64_t(minutes) * day() / 1440);
}

void pte2SetClockHM(int32_t hours, int32_t minutes)
{
    storeTime((int64_t(hours) * 60 + minutes) * day() / 1440);
}

// Takes the minutes as raw clock units, unlike pte2SetClockHM; the two agree when the day is 1440.
void pte2SetTimeOfDayHM(int32_t hours, int32_t minutes)
{
    storeTime(int64_t(hours) * 60 + minutes);
}

void pte2SetLocalTimeHM(int32_t hours, int32_t minutes)
{
    storeTime(int64_t(hours) * 60 + minutes + longitudeShift());
}

void pte2SetLocalTimeOfDay(int32_t t)
{
    storeTime(int64_t(t) + longitudeShift());
}

int32_t pte2GetClockMinutes()
{
    return int32_t(int64_t(pte2Engine.timeOfDay) * 1440 / day());
}

void pte2UpdateClimate()
{
    Pte2Engine& e = pte2Engine;
    Pte2ClimateState& s = pte2ClimateState;
    // Both flags are tested but not cleared here, so while either stays set every call gets past
    // this line.
    if (++s.counter < 60 && !e.forceRebuild && !e.changed) return;
    s.counter = 0;

    pte2UpdateWeatherDrift();

    // Latitude band: 0 at both edges of the map's z range, 255 at its middle.
    int32_t band = int32_t(pte2Camera.worldZ / width() * 510.0);
    // Folds the second half back: a quarter of the way across gives 127, three quarters gives 510
    // - 382 = 128.
    if (band >= 255) band = 510 - band;
    if (band < 0) band = -band;
    band = clampByte(band);
    s.band = band;

    const int32_t d = day();
    if (e.timeOfDay < 0) e.timeOfDay += d;
    else if (e.timeOfDay >= d) e.timeOfDay -= d;
    const double w = width();
    int32_t local = int32_t((pte2Camera.worldX - double(int64_t(w) / 2)) / w * d) + e.timeOfDay;
    local %= d;
    // The remainder keeps the sign of a negative sum; adding a day brings it into 0 to d - 1,
    // which the table lookup below depends on.
    if (local < 0) local += d;
    e.localTime = local;

    const int32_t minutes = int32_t(int64_t(local) * 1440 / d);
    // Minutes stay below 1440, so seg is at most 7 and seg + 1 still lies in the table. At 13:30,
    // 810 minutes give seg 4 and f 0.5, hence darkness 40 + 20 * 0.5 = 50.
    const int32_t seg = minutes / 180;
    const float f = float(minutes % 180) / 180.0f;
    const int32_t* table = pte2_darkness_table;
    e.darkness = int32_t(float(table[seg]) + float(table[seg + 1] - table[seg]) * f);

    if (local != s.lastLocalTime) e.changed = 1;
    s.lastLocalTime = local;

    if (gaseous()) pte2RebuildGasTexture();

    if (e.darkness == s.lastDarkness && band == s.lastBand && !e.forceRebuild && !e.changed) return;
    // Must come before the mixing, which reads the climateTint set by this call.
    if (e.hasClimates && (band != s.lastBand || e.forceRebuild)) pte2SelectClimate();

    int32_t sky[3], fog[3];
    for (int c = 0; c < 3; ++c) {
        const int32_t mixed = (e.fogColour[c] + e.climateTint[c]) >> 1;
        if (gaseous()) {
            sky[c] = fog[c] = mixed;
        } else {
            // A weather colour of 200 is neutral. Fog 180 and tint 200 mix to 190; darkness 40 and
            // weather colour 220 then give 190 - 40 + 20 = 170.
            fog[c] = mixed - e.darkness + pte2WeatherState.weatherColour[c] - 200;
            sky[c] = pte2CurrentPlanet && pte2CurrentPlanet->skyPlanes ? mixed : fog[c];
        }
        sky[c] = clampByte(sky[c]);
        s.fog[c] = clampByte(fog[c]);
    }
    const uint32_t argb = 0xFF000000u | uint32_t(sky[0]) << 16 | uint32_t(sky[1]) << 8 | uint32_t(sky[2]);
    pte2SetSkyColour(sky[0], sky[1], sky[2], 0xFF);
    e.skyVertexColour = argb;

    s.lastDarkness = e.darkness;
    s.lastBand = band;
}

void pte2SelectClimate()
{
    const int32_t n = climateCount();
    if (n == 0) return;
    const Pte2Climate* C = pte2CurrentPlanetType->climates;
    const int32_t b = pte2ClimateState.band;
    for (int32_t i = 0; i < n; ++i) {
        if (C[i].rangeLow <= b && b <= C[i].rangeHigh) {
            copyClimate(C[i]);
            for (int k = 0; k < 3; ++k) pte2Engine.climateTint[k] = pte2ClimateState.tint[k];
            return;
        }
    }
    // No range holds the band, so the climate after the last one ending below it must start above
    // it, which keeps the blend weight between 0 and 1.
    int32_t a = -1;
    for (int32_t i = 0; i < n; ++i)
        if (C[i].rangeHigh < b) a = i;
    // A band before the first climate or past the last one takes the nearest.
    const int32_t c = a + 1;
    if (a < 0 || c >= n || C[c].rangeLow == C[a].rangeHigh) {
        copyClimate(C[a < 0 ? 0 : a]);
    } else {
        const float t = float(C[c].rangeLow - b) / float(C[c].rangeLow - C[a].rangeHigh);
        // Copied first, so tree sets, flock sets and threshold count stay those of the lower
        // climate while tint and weather bounds are overwritten. With C[a] ending at 100, C[c]
        // starting at 120 and band 105, t is 15 / 20 = 0.75 in favour of C[a].
        copyClimate(C[a]);
        Pte2ClimateState& s = pte2ClimateState;
        for (int k = 0; k < 3; ++k) s.tint[k] = blend(t, C[a].tint[k], C[c].tint[k]);
        s.weatherLow = uint8_t(clampByte(blend(t, C[a].weatherLow, C[c].weatherLow)));
        s.weatherHigh = uint8_t(clampByte(blend(t, C[a].weatherHigh, C[c].weatherHigh)));
    }
    for (int k = 0; k < 3; ++k) pte2Engine.climateTint[k] = pte2ClimateState.tint[k];
}

// Has no early exit: where ranges overlap, the later climate overwrites the earlier one, while
// pte2SelectClimate takes the first.
void pte2BuildClimateBands()
{
    const int32_t n = climateCount();
    if (n == 0) return;
    const Pte2Climate* C = pte2CurrentPlanetType->climates;
    for (int32_t i = 0; i < 256; ++i) {
        for (int32_t j = 0; j < n; ++j) {
            const int32_t count = thresholdCount(C[j]);
            if (C[j].rangeLow <= i && i <= C[j].rangeHigh) {
                pte2BandScale[i] = C[j].scale;
                pte2BandWater[i] = C[j].water;
                for (int32_t k = 0; k < count; ++k) pte2BandThreshold[i][k] = C[j].texhgt[k];
                pte2ClimateState.thresholdCount = count;
            } else if (j + 1 < n && C[j].rangeHigh < i && i <= C[j + 1].rangeLow) {
                const Pte2Climate& a = C[j];
                const Pte2Climate& c = C[j + 1];
                const float t = float(c.rangeLow - i) / float(c.rangeLow - a.rangeHigh);
                pte2BandScale[i] = t * a.scale + (1.0f - t) * c.scale;
                pte2BandWater[i] = t * float(a.water) + (1.0f - t) * float(c.water);
                for (int32_t k = 0; k < count; ++k) pte2BandThreshold[i][k] = blend(t, a.texhgt[k], c.texhgt[k]);
            }
        }
    }
}

void pte2UpdateWeatherDrift()
{
    Pte2WeatherState& w = pte2WeatherState;
    const int32_t low = pte2ClimateState.weatherLow, high = pte2ClimateState.weatherHigh;
    if (!w.driftOn) {
        if (w.weatherLevel < low) pte2SetWeather(low);
        if (w.weatherLevel > high) pte2SetWeather(high);
        return;
    }
    const int32_t r = high - low;
    if (int32_t(w.driftValue) == w.driftTarget && r > 0) {
        // The new target lies in low to high - 1; the test for r above 0 also prevents a remainder
        // by zero.
        w.driftTarget = crt_rand() % r + low;
        w.driftValue = float(w.weatherLevel);
    }
    const float step = (float(w.driftTarget) > w.driftValue ? w.driftRate : -w.driftRate) *
                       float(w.driftClock - w.driftLastClock) / 1000.0f;
    w.driftLastClock = w.driftClock;
    w.driftValue += step;
    w.driftLeft = int32_t(std::fabs(w.driftValue - float(w.driftTarget)) / w.driftRate);
    // The climate may have changed since the target was drawn, so target and value are both
    // brought into the current bounds.
    pte2WrapOrClamp(low, high, &w.driftTarget, true);
    if (w.driftValue < float(low)) w.driftValue = float(low);
    if (w.driftValue > float(high)) w.driftValue = float(high);
    // A step that passed the target ends on it: from 50 towards 52 at rate 4, one second gives 54,
    // which becomes 52, and the next call draws a new target.
    if ((step <= 0.0f && float(w.driftTarget) > w.driftValue) || (step > 0.0f && float(w.driftTarget) < w.driftValue))
        w.driftValue = float(w.driftTarget);
    pte2SetWeather(int32_t(w.driftValue));
}

void pte2SetWeather(int32_t level)
{
    Pte2WeatherState& w = pte2WeatherState;
    if (level == w.weatherLevel) return;
    if (gaseous()) {
        w.snow = 0;
        w.rain = 0;
        return;
    }
    level = clampByte(level);
    w.weatherLevel = level;
    const int32_t count = pte2WeatherTable ? pte2WeatherCount : 0;
    if (count > 0) {
        // Leaves lo at the last entry below the level, which needs a table in ascending order.
        // Between entries at 100 and 200, level 150 gives t = 0.5.
        int32_t lo = 0, hi = 1;
        for (int32_t i = 0; i < count; ++i)
            if (level > pte2WeatherTable[i].level) {
                lo = i;
                hi = i + 1;
            }
        const Pte2WeatherEntry& a = pte2WeatherTable[lo];
        // One entry, a level past the last or two equal levels: the nearest
        // entry alone.
        const bool single = hi >= count || pte2WeatherTable[hi].level == a.level;
        const Pte2WeatherEntry& b = single ? a : pte2WeatherTable[hi];
        const float t = single ? 1.0f : float(b.level - level) / float(b.level - a.level);
        auto mix = [t](uint8_t x, uint8_t y) { return uint8_t(clampByte(blend(t, x, y))); };
        w.cloudCover = mix(a.cloudCover, b.cloudCover);
        w.cloudDark = mix(a.cloudDark, b.cloudDark);
        w.snow = mix(a.snow, b.snow);
        w.rain = mix(a.rain, b.rain);
        for (int k = 0; k < 3; ++k) w.weatherColour[k] = mix(a.colour[k], b.colour[k]);
    }
    pte2Engine.changed = 1;
}

void pte2SetFrameTime(int32_t ms)
{
    pte2WeatherState.driftClock = ms;
}

// Raises no flag, so the colour reaches the sky only when a pass of pte2UpdateClimate gets beyond
// both its early returns.
void pte2SetFogColour(int32_t r, int32_t g, int32_t b)
{
    const int32_t v[3] = {r, g, b};
    for (int k = 0; k < 3; ++k) pte2Engine.fogColour[k] = clampByte(v[k]);
}

// Each sum is limited at once, so opposite changes need not cancel: 200 + 100 becomes 255, and
// taking 100 off leaves 155.
void pte2AdjustFogColour(int32_t dr, int32_t dg, int32_t db)
{
    const int32_t v[3] = {dr, dg, db};
    for (int k = 0; k < 3; ++k) pte2Engine.fogColour[k] = clampByte(pte2Engine.fogColour[k] + v[k]);
}
