// Game start and restart: the world is torn down and built again, from the
// saved game or as a new scenario from the region scripts, with the player
// put into the start craft.
#include "vxflight/world/restart.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/graphics/displaydevice.h"
#include "host/win/crand.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "terrain/pte.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/world/alliance.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/class.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/dyn_fp_onfoot.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/event.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/group.h"
#include "vxflight/hud/cockpit.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/shell/testkeys.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/shell/mainloop.h"
#include "platform/notices.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/people/people.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/hud/radar.h"
#include "vxflight/world/region.h"
#include "vxflight/world/score.h"
#include "vxflight/world/route.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/planet/vxplanet.h"
#include "vxflight/world/waypoint.h"
#include "vxflight/world/wing.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/view/weather.h"

float mission_start_x = -1.0f;
float mission_start_y = -1.0f;
int16_t mission_start_heading = 0;
int32_t mission_start_altitude = 0;
RestartHooks restart_hooks = {load_game};

namespace {

constexpr int EXIT_OPTION_LAUNCH_SPACE = 0x1;
constexpr int EXIT_OPTION_LAUNCH_SURFACE = 0x2;
constexpr int EXIT_OPTION_PROFILE_CHANGED = 0x2000;
constexpr uint32_t OBJFLAG_ARRIVES = 0x1000000u;
constexpr uint32_t LOADING_BLACK = 0xFF000000u;

void log_line(const char* text)
{
    if (DebugLog) std::fputs(text, DebugLog);
}

// A heap copy of a text (the object's texts are freed with free()).
char* heap_text(const char* text)
{
    char* copy = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    if (!copy) {
        alloc_failed(__FILE__, __LINE__);
        return nullptr;
    }
    std::strcpy(copy, text);
    return copy;
}

void set_text(char*& field, const char* text)
{
    std::free(field);
    field = heap_text(text);
}

dynamic* full_dynamic(object_header* h)
{
    return h && (h->flags & OBJFLAG_DYNAMIC) ? static_cast<dynamic*>(h) : nullptr;
}

int slot_number(const craft_slot* slot)
{
    return static_cast<int>(slot - craft_slots);
}

// Clears the slot's target designations: nine for the command craft, one
// for any other.
void clear_target_entries(craft_slot* s)
{
    if (!s->target_entries) return;
    const int entries = s->kind_flags[KIND_FLAG_COMMAND_CRAFT] ? COMMAND_CRAFT_TARGET_ENTRIES : 1;
    for (int e = 0; e < entries; ++e) target_slot_clear(&s->target_entries[e]);
}

// The slot's fuel from the player-asset record of its group and index (the
// record holds fuel / 1,000,000); a record value too large for the slot's
// 32-bit fuel gives the largest fuel instead of wrapping round.
int32_t record_fuel(const craft_slot* s)
{
    const int n = slot_number(s);
    const int64_t fuel = int64_t{papi_craft_fuel(papi, craft_slot_group(n), craft_slot_group_index(n))} * 1000000;
    return fuel > INT32_MAX ? INT32_MAX : fuel < INT32_MIN ? INT32_MIN : static_cast<int32_t>(fuel);
}

// Crew member 0 (the commander) boards a craft: out of its ship location
// into the craft's location with its location code.
void commander_boards(int location, int assignment)
{
    CrewMember* commander = crew_member(0);
    if (!commander) return;
    papi_move_crew_to_location(papi, commander, location);
    commander->Assign(assignment);
}

// Steps 1-8 of a new scenario: the regions with their scripts, the start
// slot, the start region and craft, the AG events and the arrivals.
void build_new_scenario()
{
    // 1. A new game begins as in a fresh program: no station docked at and
    // the weather its own mission sets, not what the last game left. A saved
    // game keeps them (a launch after its docking names the station).
    saved_world_flag = 0;
    dock_station_name[0] = '\0';
    weather_condition_index = 0;
    log_line("Initialise waypoints\n");
    waypoint_init_all();
    for (craft_slot& s : craft_slots) s.launch_state = LAUNCH_ABOARD;
    log_line("Loading start region\n");

    // 2.
    const char* scenario = msg_lookup("LOADING_SCENARIO");
    for (int i = 0; i < region_count; ++i) {
        region* r = &region_table[i];
        char line[160];
        std::snprintf(line, sizeof line, "LOADING %s REGION SCRIPT", region_name(r));
        restart_progress(scenario, line);
        region_load(r, 1, 0);
    }

    // 3.
    restart_progress(scenario, msg_lookup("STARTING_SCENARIO"));
    for (int i = 0; i < region_count; ++i) {
        region* r = &region_table[i];
        for (object_header* h = r->objects; h; h = h->next) {
            dynamic* d = full_dynamic(h);
            if (!d || !d->script) continue;
            d->object_flags = static_cast<uint8_t>(d->object_flags & ~0x01u);
            script_object_start(r, d);
            script_signal_restart(d);
        }
    }

    // 4.
    const object_def* start_def = objdef_at(restart_start_definition());
    const int current = player_object ? dynamic_slot_or_none(player_object) : SLOT_NONE;
    const int slot = restart_slot_for_kind(start_def ? start_def->kind : -1, current);
    if (slot != current && slot >= 0) player_object = &craft_slots[slot];
    if (slot == SLOT_ON_FOOT) {
        craft_slot& person = craft_slots[SLOT_ON_FOOT];
        person.crew_index = 0;
        person.air_supply = person_air_supply(&person);
    } else if (slot == SLOT_COMMAND_CRAFT) {
        menu_priority_auto_add(&craft_slots[SLOT_COMMAND_CRAFT]);
    }

    // 5. Without a controlled object no start craft is made; the main loop
    // then ends the game.
    region* start = region_load(region_find(papi ? papi->start_region.c_str() : ""), 1, 0);
    craft_slot* controlled = player_object ? craft_slot_of(player_object) : nullptr;
    if (controlled) {
        controlled->region_ptr = start;
        restart_setup_start_craft(controlled, start);
        controlled->target = nullptr;
        object_moved(controlled);
        controlled->shields = 0;
        controlled->launch_state = LAUNCH_IN_WORLD;
        controlled->flags |= 0x3u;
        view_state = 31;
        craft_reactor_start(controlled);
        craft_engines_start(controlled);
    }

    // 6. Each wing only queues its first event here.
    log_line("Adding AG events\n");
    const int generation = wing_generation_on;
    wing_generation_on = 0;
    for (int i = 0; i < region_count; ++i) {
        region* r = &region_table[i];
        for (int w = 0; r->wings && w < r->wing_count; ++w) wing_generate(&r->wings[w], nullptr);
    }
    wing_generation_on = generation;

    // 7.
    for (int i = 0; i < region_count; ++i) {
        for (object_header* h = region_table[i].objects; h; h = h->next) {
            dynamic* d = full_dynamic(h);
            if (!d || !(d->flags & OBJFLAG_ARRIVES)) continue;
            script_signal_enter(d);
            d->object_flags = static_cast<uint8_t>(d->object_flags | 0x04u);
            script_signal_arrival(d);
        }
        for (object_header* h = region_table[i].objects; h; h = h->next) {
            dynamic* d = full_dynamic(h);
            if (d && d->script && (d->object_flags & 0x01u)) script_step_navigation(d);
        }
    }

    // 8.
    const bool surface = player_object && player_object->region_ptr && region_is_surface(player_object->region_ptr);
    settings_set_exit_option(settings_exit_option() | (surface ? EXIT_OPTION_LAUNCH_SURFACE : EXIT_OPTION_LAUNCH_SPACE));
    restart_progress(scenario, msg_lookup("LOADING_COMPLETED"));
}

}  // namespace

int restart_start_definition()
{
    // An empty class text stands for "NONE": the ship model names the craft.
    const std::string start_class = papi && !papi->asset_class.empty() ? papi->asset_class : std::string("NONE");
    if (start_class != "NONE") {
        std::string name = start_class;
        const size_t blank = name.find(' ');
        if (blank != std::string::npos) name[blank] = '_';
        const object_class* cls = object_class_find(name.c_str());
        return cls ? cls->def_index : -1;
    }
    const object_class* cls = object_class_for_def(objdef_find_model(papi ? papi->ship_model.c_str() : ""));
    return cls ? cls->def_index : -1;
}

int restart_slot_for_kind(int kind, int current)
{
    switch (kind) {
    case 5: case 7: case 8: case 9: case 34: case 35: case 36: case 37:
        return SLOT_ON_FOOT;
    case 21: case 23: case 24:
        return SLOT_COMMAND_CRAFT;
    case 19: case 22:
        return SLOT_FIRST_FIGHTER;
    case 20:
        return SLOT_FIRST_SHUTTLE;
    case 18: case 28:
        return SLOT_FIRST_OTHER_CRAFT;
    case 11: case 13: case 14: case 15: case 17: case 25: case 26: case 32: case 33:
        return SLOT_LAST_FURTHER;
    default:
        return current;
    }
}

void restart()
{
    // 1.
    event_clock_ms = 0;
    crt_srand(0);
    radar_contact_count = -1;
    external_view_on = 0;
    watched_object = nullptr;
    hud_selected_object = nullptr;
    second_view_object = nullptr;
    fade_in = 0.0f;
    mission_start_x = -1.0f;
    mission_start_y = -1.0f;
    tacops_reset_state();
    stations_taken = 0;
    fleet_command_override = 0;
    // Nothing of the last game's player on foot carries over: no treatment
    // text on the screen, no device delay, no armed grenade or look pitch.
    item_action_text = nullptr;
    device_key_delay = 0.0f;
    player_on_foot_reset();
    // A game left during a camera sequence (the wreck or the approach) does
    // not end it in the next one: the keys reach the new craft at once.
    camera_sequence_state = 0;
    camera_sequence_timer_ms = 0;

    // 2.
    game_minute = papi_game_minutes(papi);
    test_start_apply();
    if (DebugLog && debug_level > 0)
        std::fprintf(DebugLog, "Entering restart() @ '%s'\n", papi ? papi->start_region.c_str() : "");
    log_line("Freeing heap\n");
    restart_flush();

    // 3.
    log_line("alliance_init()\n");
    alliance_init();
    player_race = alliance_pick_race(papi ? papi->race : 0);
    player_caste = alliance_pick_caste(papi_rank_caste_code(papi));
    for (craft_slot* s : {&craft_slots[SLOT_COMMAND_CRAFT], &craft_slots[SLOT_FIRST_FIGHTER]}) {
        s->race = static_cast<uint8_t>(player_race);
        s->caste = static_cast<uint8_t>(player_caste);
        object_moved(s);
    }
    radar_contact_count = -1;
    wing_generation_on = 1;
    external_view_on = 0;
    watched_object = nullptr;
    second_view_object = nullptr;
    menu_watched_mode = -1;

    // 4. A mission that does not check out whole builds no world: the main
    // loop then goes back to the menu and the profile is saved as it was.
    std::string mission_error;
    if (!mission_check(&mission_error)) {
        notice_bad_mission(mission_error.c_str());
        world_profile = -1;
        player_object = nullptr;
        return;
    }
    if (g_renderer) g_renderer->SetBusy(true);
    acm_load();
    mission_nodes_load();
    restart_progress(msg_lookup("LOADING_KERNEL"), nullptr);
    people_clear();

    // 5.
    if (restart_hooks.load_game() != 1) build_new_scenario();

    // 6.
    if (g_renderer) {
        g_renderer->SetBusy(false);
        g_renderer->SetFog(3, 0.0f, 0.0f, 0.0f, 0, 1);
    }
    minute_ms = 30000;
    settings_set_exit_option(settings_exit_option() & ~EXIT_OPTION_PROFILE_CHANGED);
    if (craft_slot* s = player_object ? craft_slot_of(player_object) : nullptr) {
        if (s->launch_state == LAUNCH_ABOARD) s->launch_state = LAUNCH_IN_WORLD;
        if (papi) {
            papi->current_craft_kind = craft_slot_group(slot_number(s));
            papi->current_craft_number = static_cast<int16_t>(craft_slot_group_index(slot_number(s)));
        }
    }

    // 7.
    log_line("Reset planets\n");
    planet_texture_cache_clear();
    log_line("Initialise palette\n");
    palette_load(0);
    probe_slots_restore();
    for (int i = 0; i <= SLOT_LAST_OTHER_CRAFT; ++i)
        if (craft_slots[i].launch_state == LAUNCH_IN_WORLD) info_build_weapon_table(&craft_slots[i]);
    if (DebugLog && debug_level > 1) log_line("Leaving restart()\n");
    waypoint_action_lists_init();
}

void restart_flush()
{
    // 1.
    script_stream_close();
    if (DebugLog && debug_level > 1) log_line("Initialise message queue\n");
    people_clear();

    // 2.
    for (craft_slot& s : craft_slots) {
        craft_slot_reset(&s);
        clear_target_entries(&s);
    }

    // 3.
    event_queue_clear(EVENT_QUEUE_MINUTE);
    event_queue_clear(EVENT_QUEUE_MS);

    // 4.
    log_line("Flushing regions\n");
    regions_unload_all();
    log_line("Freeing visitor list\n");
    visitor_clear_all();

    // 5.
    log_line("Flushing groups\n");
    flush_world_groups();
    for (int i = 0; i < region_count; ++i) {
        region_table[i].loaded = 0;
        region_table[i].scene = nullptr;
        region_table[i].wing_count = 0;
    }

    // 6.
    acm_free();
    mission_nodes_free();
    pte_restart();
    perscan_init_categories();
    weather_node_delete();
    hud_route_reset();
    // The routes a loaded game brought and no one holds: a fresh start has none.
    route_cache_free();
    tacops_reset_state();
    script_strings_free();

    // 7.
    for (int i = 0; i <= SLOT_LAST_OTHER_CRAFT; ++i) {
        std::free(craft_slots[i].stock);
        craft_slots[i].stock = nullptr;
    }
    watched_object = nullptr;
    tacops_selection = nullptr;
    hud_tracked_missile = nullptr;
    hud_selected_object = nullptr;
    second_view_object = nullptr;
    menu_dock_object = nullptr;
    camera_mode = 1;
    // A launch still watched from outside ends with its world: a loaded game
    // (which has no launch) would hold its craft's AI for the rest of it.
    transit_state = 0;
    transit_timer_ms = 0;
    script_gear_profile = -1;
    script_reenable_offset = -1;
}

void restart_progress(const char* text, const char* subtext)
{
    if (!g_renderer) return;
    FrameScope scope;
    g2d_fill_rect(0, screen_width, 0, screen_height, LOADING_BLACK);
    if (text) g2d_text(text, screen_width / 2, screen_height / 2, 9, 0, 15, 0);
    if (subtext) g2d_text(subtext, screen_width - 1, screen_height - 1, 6, 0, 15, 0);
}

void restart_init_craft_slot(craft_slot* s, region* r)
{
    const bool surface = region_is_surface(r);
    const uint8_t* k = s->kind_flags;
    const bool ground_kind = k[KIND_FLAG_OTHER_CRAFT] || k[KIND_FLAG_ON_FOOT];

    // 1.
    s->speed = 100.0f;
    s->ident_progress = 0x7FFFFFFF;
    clear_target_entries(s);
    s->shield_setting = static_cast<int16_t>(s->shields_max & 0xFFFF);
    s->race = static_cast<uint8_t>(player_race);
    s->caste = static_cast<uint8_t>(player_caste);
    object_moved(s);

    // 2.
    s->selected_target = nullptr;
    s->tractor_target = nullptr;
    s->launch_state = LAUNCH_IN_WORLD;
    s->radar_mode = !surface ? 2 : ground_kind ? 1 : 0;
    uint32_t filter = s->radar_filter & ~(0x7u << 10);
    if (surface && ground_kind) filter |= 1u << 10;
    else if (surface) filter |= 1u << 11;
    else filter |= 1u << 12;
    s->radar_filter = filter | (0x7Fu << 16);
    s->target_lock = 0;
    s->engines_running = 1;
    s->reactor_running = 1;

    // 3. By the slot's group.
    switch (craft_slot_group(slot_number(s))) {
    case 0:
        s->speed = 225.0f;
        dynamic_set_script_ids(s, 0, FIXED_ID_COMMAND_CRAFT);
        set_text(s->pilot_text, "OFFICER_FLO.BMP");
        set_text(s->call_sign, "COMMAND CRAFT");
        break;
    case 1:
        dynamic_set_script_ids(s, 0, FIXED_ID_FIGHTER);
        s->fuel = record_fuel(s);
        set_text(s->pilot_text, "PILOT.BMP");
        set_text(s->call_sign, "FC");
        break;
    case 2:
        dynamic_set_script_ids(s, 0, FIXED_ID_SHUTTLE);
        s->fuel = record_fuel(s);
        set_text(s->call_sign, "SC");
        commander_boards(75, 842);
        break;
    default:
        dynamic_set_script_ids(s, 0, FIXED_ID_OTHER_CRAFT);
        s->fuel = record_fuel(s);
        set_text(s->call_sign, "OC");
        commander_boards(91, 883);
        break;
    }

    // 4. The person on foot.
    if (slot_number(s) == SLOT_ON_FOOT) {
        if (!surface) s->person_state[8] = 1;   // byte 996
        s->crew_index = 0;
        person_setup_character(s);
        person_select_best_weapon(s);
        if (CrewMember* commander = crew_member(0)) {
            papi_move_crew_to_location(papi, commander, PAPI_LOC_PLANET);
            commander->Assign(CREW_AWAY);
            commander->SetRegion(info_region_entrance_id(r));
            commander->SetZone(0);
        }
        dynamic_halt(s);
        person_pick_model(s);
    }
}

void restart_setup_start_craft(craft_slot* s, region* r)
{
    dynamic_init(s, r, restart_start_definition(), nullptr, 0);
    region_add_object(r, s, nullptr);
    s->slot_index = static_cast<int16_t>(slot_number(s));
    set_text(s->pilot_name, papi ? papi->player_name.c_str() : "");
    restart_init_craft_slot(s, r);
    restart_place_on_planet(s, r);
}
