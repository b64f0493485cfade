/*
 * Each weather_draw call turns the selected condition into terrain weather, precipitation, looping
 * sounds and thunder. It sends the condition's threshold to the terrain, then reads the resulting
 * state back, and that state decides the effects. The globals carry what must last between calls:
 * the current precipitation kind, its scene node and two independent thunder clocks. Sounds and
 * most thunder depend on whether the player is exposed.
 */
#include "vxflight/view/weather.h"

#include <cstdio>
#include <new>
#include <strings.h>

#include "engine/effects/effectlist.h"
#include "engine/effects/effectscene.h"
#include "engine/effects/lightning.h"
#include "engine/effects/weathernode.h"
#include "engine/math/matrix4.h"
#include "engine/math/vector4.h"
#include "host/win/clock.h"
#include "host/win/crand.h"
#include "terrain/pte.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/view/drawsource.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"

// Thresholds must stay in ascending order, because weather_condition_of_level keeps the last
// match. They are also the levels sent to the terrain. The last two numbers are the shortest and
// longest gap between claps in seconds; a minimum of 0 means no thunder.
const WeatherCondition weather_conditions[WEATHER_CONDITIONS] = {
    {"boiling", 0, 0.0f, 0.0f, 0, 0},      {"hot", 80, 0.0f, 0.0f, 0, 0},
    {"normal", 128, 0.9f, 0.0f, 0, 0},     {"overcast", 150, 1.0f, 0.0f, 0, 0},
    {"rain", 160, 0.95f, 0.9f, 0, 0},      {"snow", 200, 0.9f, 0.0f, 0, 0},
    {"storm", 255, 1.0f, 1.0f, 15, 30},
};

int32_t weather_condition_index = 0;
int32_t precipitation_kind = 0;
// Owned here: made in weather_draw, registered with the effects scene, and released only through
// weather_node_delete.
RenderNode* weather_node = nullptr;
// The precipitation nodes are given this matrix by address, so it must outlive them.
Matrix4 weather_view_matrix;
uint32_t planet_thunder_due = 0, condition_thunder_due = 0;
uint8_t weather_pass_started = 0;
uint8_t night_vision_on = 0;

namespace {

// Bits of weather_pass_started, one for each clock, so starting one clock leaves the other
// untouched.
constexpr uint8_t PLANET_CLOCK = 1, CONDITION_CLOCK = 2;

bool on_foot()
{
    const craft_slot* slot = player_object ? craft_slot_of(player_object) : nullptr;
    return slot && slot->kind_flags[KIND_FLAG_ON_FOOT];
}

// True when the clock is due; the first look only starts it.
bool thunder_due(uint8_t clock, uint32_t* due, uint32_t now)
{
    // The start sets the due time to now and reports false. The strict comparison then makes the
    // first clap come at the next check with a later time, not after a full interval.
    if (!(weather_pass_started & clock)) {
        weather_pass_started |= clock;
        *due = now;
        return false;
    }
    return *due < now;
}

// A bolt above the controlled object's model, anchored to it.
void lightning_flash()
{
    ModelInstance* model = player_object ? player_object->model : nullptr;
    if (!model)
        return;
    LightningParams p;
    p.SetDefaults();
    p.width = 15.0f;
    p.lifetime = 0.1f;
    p.min_segment *= 10.0f;
    p.max_segment *= 10.0f;
    // The bolt's x lies within 200 either side of the model, its z between 500 and 2000, and its
    // height is fixed at 1000.
    const float x = rand_float(400.0f) - 200.0f, z = rand_float(1500.0f) + 500.0f;
    LightningEffect* bolt = new (std::nothrow) LightningEffect(Vector4(x, 1000.0f, z), &p, 0, "lightning.tga");
    if (!bolt)
        return;
    bolt->anchor.AttachToObject(model);
    EffectList::Global().Add(bolt);
}

// One clap; the next one due after min..max seconds; a flash in three of four.
void thunder_clap(uint32_t* due, uint32_t now, float min_s, float max_s)
{
    // The next due time is counted from now, so time missed while thunder was not checked brings
    // one clap, not a series. With 10 and 30 the gap is 10000 to 30000 ms.
    sound_play("THUNDER_HEAVY.WAV", nullptr, nullptr, 0.0f, 1.0f, 0.0f);
    *due = now + uint32_t((rand_float(max_s - min_s) + min_s) * 1000.0f);
    if (crt_rand() % 4 < 3)
        lightning_flash();
}

}  // namespace

int weather_condition_of_level(int level)
{
    int found = -1;
    // Level 170 passes every threshold up to 160 and gives rain; a negative level matches nothing
    // and gives -1.
    for (int i = 0; i < WEATHER_CONDITIONS; ++i)
        if (weather_conditions[i].threshold <= level) found = i;
    return found;
}

bool weather_player_exposed()
{
    if (!player_object)
        return false;
    // Being on foot is tested first, so it counts as exposed whatever the object's kind.
    if (on_foot())
        return true;
    switch (player_object->def ? player_object->def->kind : -1) {
    case 14: case 17: case 18: case 19: case 20: case 22: case 27: case 28: case 33: return true;
    default: return false;
    }
}

int32_t weather_precipitation(int condition, int rain, int snow, int* level)
{
    // A tie goes to snow. The condition's name then overrides the amounts: under "rain", with rain
    // 10 and snow 60, the kind is rain and the level 10. An index out of range leaves the
    // comparison to decide.
    int32_t kind = rain > snow ? PRECIPITATION_RAIN : PRECIPITATION_SNOW;
    if (condition >= 0 && condition < WEATHER_CONDITIONS) {
        if (strcasecmp(weather_conditions[condition].name, "rain") == 0)
            kind = PRECIPITATION_RAIN;
        else if (strcasecmp(weather_conditions[condition].name, "snow") == 0)
            kind = PRECIPITATION_SNOW;
    }
    *level = kind == PRECIPITATION_RAIN ? rain : snow;
    return kind;
}

void weather_draw()
{
    const uint32_t now = mm_time_ms();
    const bool exposed = weather_player_exposed();
    const float loop_factor = on_foot() ? 1.0f : 0.9f;
    const Pte2Planet* planet = pte2CurrentPlanet;
    const bool gaseous_type = planet && planet->type && planet->type->gaseous;
    // A gaseous planet thunders regardless of exposure, while others need sky planes and an
    // exposed player. thunder_due is evaluated last, so the clock does not start until these
    // conditions hold.
    if ((gaseous_type || (planet && planet->skyPlanes && exposed)) &&
        thunder_due(PLANET_CLOCK, &planet_thunder_due, now))
        thunder_clap(&planet_thunder_due, now, 10.0f, 30.0f);

    // An index out of range falls back to the first condition instead of reading past the table.
    const int chosen = weather_condition_index >= 0 && weather_condition_index < WEATHER_CONDITIONS
                           ? weather_condition_index
                           : 0;
    // Must come before the state is read. The condition in effect comes from the terrain's own
    // level, so it can differ from the chosen one.
    pte2SetWeather(weather_conditions[chosen].threshold);
    int condition = weather_condition_of_level(pte2WeatherState.weatherLevel);
    if (condition < 0)
        condition = 0;
    const WeatherCondition& current = weather_conditions[condition];
    const int rain = pte2WeatherState.rain, snow = pte2WeatherState.snow;
    int level = 0;
    const int32_t kind = weather_precipitation(condition, rain, snow, &level);
    const float intensity = float(level) * 0.01f;
    if (DebugLog && debug_level >= 3) {
        char line[96];
        std::snprintf(line, sizeof line, "Weather cond: %s Snow: %d, Rain: %d", weather_conditions[chosen].name,
                      snow, rain);
        g2d_text(line, screen_width, 40, 4, 0, 15, 0);
    }

    // The node is replaced only when the kind changes. The old one goes first, so at most one is
    // registered, and the item count is set from the intensity at that moment.
    if (kind != precipitation_kind) {
        precipitation_kind = kind;
        weather_node_delete();
        if (intensity >= 0.1f) {
            const bool is_rain = kind == PRECIPITATION_RAIN;
            const int count = weather_node_items(SettingWeatherQuality(), is_rain, intensity);
            if (is_rain)
                weather_node = new (std::nothrow) RainNode(count, &weather_view_matrix);
            else
                weather_node = new (std::nothrow) SnowNode(count, &weather_view_matrix);
            if (weather_node) {
                EffectScene::Instance()->AddNode(weather_node);
                weather_node->CaptureTransform();
                weather_node->Update(0.0f);
            }
        }
    }
    if (weather_node) {
        weather_node->CaptureTransform();
        // The node follows the view's rotation only; clearing elements 12 to 14 removes the
        // translation.
        weather_node->matrix = weather_view_matrix;
        weather_node->matrix.m[12] = weather_node->matrix.m[13] = weather_node->matrix.m[14] = 0.0f;
    }

    // Both volumes are set on every call, so losing exposure silences the loops at once. On foot
    // the table's volume is used in full, otherwise 0.9 of it.
    sound_set_rain(exposed ? loop_factor * current.rain_volume : 0.0f);
    sound_set_wind(exposed ? loop_factor * current.wind_volume : 0.0f);

    // Runs on its own clock, so a storm can add its claps to those of the planet.
    if (current.thunder_min_s >= 1 && exposed && thunder_due(CONDITION_CLOCK, &condition_thunder_due, now))
        thunder_clap(&condition_thunder_due, now, float(current.thunder_min_s), float(current.thunder_max_s));
}

void weather_node_show(bool shown)
{
    if (!weather_node)
        return;
    if (shown)
        weather_node->Show();
    else
        weather_node->Hide();
}

void weather_node_delete()
{
    if (!weather_node)
        return;
    // The scene must let go of the node before it is deleted, or it would hold a dangling pointer.
    // Clearing the global afterwards makes repeated calls harmless.
    EffectScene::Instance()->RemoveNode(weather_node);
    delete weather_node;
    weather_node = nullptr;
}
