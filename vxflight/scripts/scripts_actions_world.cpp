// The world actions of the mission scripts: race relations, automatic
// generation, the weather, the time of day on a planet, timed sounds, the
// destruction of a planet and the fleet-command switch.
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/transition.h"
#include "terrain/pte.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/planet/planets.h"
#include "vxflight/scripts/mission_file.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/scripts/scripts_actions.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/event.h"
#include "vxflight/world/region.h"
#include "vxflight/view/weather.h"

using namespace script_ops;

namespace {

// Region flag bits the world actions set.
constexpr uint32_t REGION_NO_AUTOGEN = 0x8;
constexpr uint32_t REGION_DESTROYED = 0x20;

// A negative index sets the global switch; otherwise one region is changed. The region flag has
// the reverse sense, so "on" clears it: flags 0x28 become 0x20, and "off" turns 0x20 back into
// 0x28.
void autogen(dynamic* self, const uint8_t* pos)
{
    const int on = i8(pos, 1), index = i16(pos, 2);
    if (index < 0) {
        script_autogen = on;
        if (DebugLog) std::fprintf(DebugLog, "autogen now %s\n", on_off(on));
        return;
    }
    region* r = region_operand(self, pos, index, false);
    if (!r) return;
    const uint32_t flags = region_flags(r);
    region_set_flags(r, on ? flags & ~REGION_NO_AUTOGEN : flags | REGION_NO_AUTOGEN);
}

// Works from the local time where the player stands. Without a player, a craft slot, a planet site
// or a local time, script_time_offset keeps its value.
void set_time_of_day(const uint8_t* pos)
{
    craft_slot* slot = player_object ? craft_slot_of(player_object) : nullptr;
    const region_site* site = slot ? craft_slot_planet_site(slot) : nullptr;
    int minute = 0;
    // A site is only found through the player object, so once this first test passes the pointer
    // can be read.
    if (!site || !pte_local_time(player_object->region_ptr, player_object->position.x, player_object->position.y, &minute))
        return;
    uint32_t offset = 0;
    // False means the clock already shows the wanted time; the offset in force is then left alone,
    // not set to zero.
    if (script_time_of_day_offset(u16(pos, 1), minute, planet_site_day_length(site), &offset))
        script_time_offset = int32_t(offset);
}

// A repeat of 1 plays at once. Anything else is posted as a timed event that first falls due one
// period from now.
void set_sound(const uint8_t* pos)
{
    const char* name = script_string(u16(pos, 1));
    const int repeat = u8(pos, 3);
    const int32_t period = i32(pos, 4);
    const int volume = u8(pos, 8);
    const int number = i16(pos, 9);
    bool play_now = repeat == 1;
    if (!play_now) {
        // The event carries the plays that come after its first one: a repeat of 4 posts 3, and a
        // repeat of 0 posts 0.
        const int16_t plays = int16_t(repeat > 0 ? repeat - 1 : 0);
        // Added as unsigned, because a signed sum that overflows near the end of the clock's range
        // would be undefined.
        const int32_t due = int32_t(uint32_t(event_clock_ms) + uint32_t(period));
        play_now = !event_post_sound(name, due, EVENT_QUEUE_MS, plays, period, int16_t(volume), int16_t(number));
    }
    // Also reached when the event could not be posted, so the sound is heard once now instead of
    // being lost.
    if (play_now) sound_play(name, nullptr, nullptr, 0.0f, float(volume), 0.0f);
}

// Acts on surface regions only. The steps run in a fixed order: flag the region, destroy the
// terrain by name, kill the objects, free the surface records, then purge.
void destroy_planet(dynamic* self, const uint8_t* pos)
{
    region* r = region_operand(self, pos, i16(pos, 1), false);
    if (!r || !region_is_surface(r)) return;
    region_set_flags(r, region_flags(r) | REGION_DESTROYED);
    std::string name = r->key ? r->key : "";
    // tolower is undefined for negative values, so each char goes through unsigned char first.
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    pte2DestroyPlanet(name.c_str());
    script_planet_destroyed = 1;
    screen_flash_start(1);
    sound_play("EXPLODE_PLANET3.WAV", nullptr, nullptr, 0.0f, 0.9f, 0.0f);
    // The objects are taken first: a kill may add pieces to the list.
    std::vector<dynamic*> doomed;
    for (object_header* h = r->objects; h; h = h->next) {
        // The object running this script is left out, as are header-only records, which cannot be
        // cast to dynamic.
        if (!(h->flags & OBJFLAG_DYNAMIC) || h == self) continue;
        if (h == player_object && opt_invulnerable) continue;
        doomed.push_back(static_cast<dynamic*>(h));
    }
    for (dynamic* d : doomed) {
        // Objects with a craft slot or a crew index are killed; the others simply vanish.
        if (d->slot_index >= 0 || d->crew_index >= 0) dynamic_kill(d, nullptr, 0, "RANDOM Weapon");
        else dynamic_vanish(d);
    }
    // Every surface record is freed: an object standing for one is detached
    // from it first (the purge reads the record of what it removes), and a
    // full one vanishes.
    while (tio_record* t = r->tios) {
        // The record is unlinked before it is deleted, so the list head never points at freed
        // memory, even while objects vanish below.
        r->tios = t->next;
        for (object_header* h = r->objects; h; h = h->next)
            if (h->surface == t) h->surface = nullptr;
        if (t->object && (t->object->flags & OBJFLAG_DYNAMIC)) {
            dynamic* d = static_cast<dynamic*>(t->object);
            // Cleared here as well, since the loop above reaches only objects on this region's
            // list.
            d->surface = nullptr;
            dynamic_vanish(d);
        }
        delete t;
    }
    region_purge(r, 0);
}

}  // namespace

// Finds how far the clock must move forward to show hhmm, scaled to the length of the planet's
// day. Returns false and leaves *offset untouched when the minute already matches.
bool script_time_of_day_offset(int hhmm, int minute, uint32_t day_length, uint32_t* offset)
{
    // 1830 becomes 18 * 60 + 30 = 1110 minutes after midnight.
    const int target = (hhmm / 100) * 60 + hhmm % 100;
    if (target == minute) return false;
    // Time only runs forward. For target 1110, minute 1000 gives 110, while minute 1200 has to
    // pass midnight and gives 1110 + 1440 - 1200 = 1350.
    const int d = target > minute ? target - minute : target + 1440 - minute;
    *offset = uint32_t(day_length * uint32_t(d)) / 1440u;
    return true;
}

// True means the opcode belongs here, even if its operands were refused and nothing changed.
bool script_actions_world(dynamic* self, const uint8_t* pos)
{
    switch (*pos) {
    case 54: {
        const int a = i16(pos, 1), b = i16(pos, 3);
        // Both races are checked before they index the table. Only the entry [a][b] is written, so
        // the opposite direction needs an instruction of its own.
        if (in_range(self, pos, "race", a, 0, RACE_COUNT - 1) && in_range(self, pos, "race", b, 0, RACE_COUNT - 1))
            race_relation_table[a][b] = uint8_t(i8(pos, 5));
        return true;
    }
    case 56: autogen(self, pos); return true;
    // The remainder keeps the index within 0 to 6; an operand of 9 selects 2.
    case 138: weather_condition_index = u8(pos, 1) % 7; return true;
    case 139: set_time_of_day(pos); return true;
    case 140: set_sound(pos); return true;
    case 144: destroy_planet(self, pos); return true;
    case 145: fleet_command_override = i8(pos, 1) != 0; return true;
    default: return false;
    }
}
