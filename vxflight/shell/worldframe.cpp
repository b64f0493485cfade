/*
 * Draws the flight screen's frame, launches ordnance and asks for screen changes. Redraw_The_World
 * runs a fixed sequence: settings into globals, cursor rules, the drawing, a requested screenshot,
 * then the sounds. Launches go through dynamic_launch_ordnance, which picks a gun volley or the
 * ordnance of weapon-selection entry 0, while designated_target_fire works through the command
 * craft's entries from 1 on. Both selection paths read kind and item first, then clear the slot,
 * then call dynamic_launch, because the selection can't be relied on once the slot is cleared.
 */
#include "vxflight/shell/worldframe.h"

#include <cstdio>

#include "engine/graphics/displaydevice.h"
#include "engine/models/model_instance.h"
#include "host/win/files.h"
#include "player_assets/papi.h"
#include "terrain/layers.h"
#include "terrain/vegetation.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/drawworld.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_launch.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/view/g2d.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/people/people.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/sound/vxsound.h"

int32_t fast_blink = 0;
int violation_flag = 0;
int screenshot_counter = 0;
int screenshot_request = 0;

namespace {

// Pulls the settings afresh on each call and hands part of them on to the terrain's own switches.
// The terrain copies are taken from effect_settings, so the fields of e have to be filled before
// the assignments below them.
void copy_effect_settings()
{
    EffectSettings& e = effect_settings;
    e.dynamic_stars = settings_dynamic_stars_fx();
    e.leak_damage = settings_leak_damage_fx();
    e.impact_damage = settings_impact_damage_fx();
    e.exploding_child_particles = settings_exploding_child_fx();
    e.explosion_fragments = settings_explosion_fragments();
    e.pte_grass = settings_pte_grass();
    e.pte_trees = settings_pte_trees();
    e.pte_flocks = settings_pte_flocks();
    e.pte_ocean_detail_mesh = settings_pte_ocean_detail_mesh();
    e.pte_ocean_detail_texture = settings_pte_ocean_detail_texture();
    e.pte_ground_detail_mesh = settings_pte_ground_detail_mesh();
    e.pte_ground_detail_texture = settings_pte_ground_detail_texture();
    e.pte_cloud_plane = settings_pte_cloud_plane();
    e.pte_no_cloud_shader = settings_pte_no_cloud_shader();
    e.pte_no_ocean_shader = settings_pte_no_ocean_shader();
    e.flight_path_trails = settings_flight_path_trails();
    e.specular_lighting = settings_specular_lighting();
    // The terrain's vegetation passes read their switches every frame.
    pte2Vegetation.trees = e.pte_trees;
    pte2Vegetation.flocks = e.pte_flocks;
    pte2Vegetation.grass = e.pte_grass;
    // So do the water and cloud layers; a device without pixel shader 1.1
    // keeps the shaderless paths whatever the settings say.
    pte2LayerSwitches.oceanMesh = e.pte_ocean_detail_mesh;
    pte2LayerSwitches.oceanTexture = e.pte_ocean_detail_texture;
    pte2CloudLayer.enabled = e.pte_cloud_plane;
    const bool no_pixel_shader = pte2PixelShaderVersion < 1.1f;
    pte2NoWaterShader = e.pte_no_ocean_shader || no_pixel_shader;
    pte2NoCloudShader = e.pte_no_cloud_shader || no_pixel_shader;
}

// The beam state of the player object's first gun record, or null.
int32_t* first_beam_state(dynamic* obj)
{
    // The tests run from the object down to its gun array, so the address below is formed only
    // when a first gun record exists. The result points into obj->guns and does not outlive that
    // array.
    if (!obj || !obj->def || obj->def->gun_tags.count == 0 || !obj->guns) return nullptr;
    return &obj->guns[0].beam_ms;
}

}  // namespace

void Redraw_The_World()
{
    // The copy comes before the screen test, so a changed setting reaches the globals even while
    // another screen is active. The rest of the frame needs active_screen to be 20.
    copy_effect_settings();
    if (active_screen != 20) return;
    // In view state 31 the flag stays raised and waits; the first frame in another view state
    // lowers it and adds the violations once. With DebugLog open and opt_cheats off the flag is
    // lowered without adding them.
    if (view_state != 31 && violation_flag) {
        violation_flag = 0;
        if (!DebugLog || opt_cheats) papi_add_violations(papi, 10);
    }
    if (!pause_count) fast_blink = (tick_100ms & 2) == 0;
    int32_t* beam = first_beam_state(player_object);
    // Reduced to 1 or 0 on purpose: the sounds need only on or off, so a stored 250 is remembered
    // as 1. The full value found after drawing is put back once the engine loops have been
    // updated.
    const int32_t beam_before = beam && *beam != 0 ? 1 : 0;
    // A viewed region with no watched object replaces the whole world view by the tacops drawing,
    // and none of the cursor rules in the other branch apply.
    if (viewed_region && !watched_object) {
        cursor_show(1);
        tacops_draw(frame_ms);
    } else {
        if (view_state == 32) {
            cursor_show(1);
            set_cockpit_view(1);
        }
        if (object_inspector_open) {
            cursor_show(0);
        } else if (view_state == 24) {
            mouse_flight = 0;
            joystick_turret_aim = 0;
            cursor_show(0);
        } else {
            cursor_show(mouse_flight ? 0 : 1);
        }
        // Comes after the cursor rules above because a current menu overrides them, even with the
        // object inspector open or in view state 24.
        if (menu_current) cursor_show(1);
        if (g_renderer && g_renderer->IsInScene()) draw_all();
    }
    // Taken after the drawing, so the picture shows this frame and not the one before.
    screenshot_take();
    if (player_object) {
        // The engine sounds see the beam state from before this frame was drawn.
        int32_t kept = 0;
        if (beam) {
            kept = *beam;
            *beam = beam_before;
        }
        sound_update_engine_loops(player_object);
        if (beam) *beam = kept;
    }
    // Outside the player_object test, so the music is updated on the flight screen without a
    // player's object too.
    sound_frame_update();
}

void screenshot_take()
{
    if (!screenshot_request) return;
    // Lowered before anything can fail: one request makes one attempt, and a search that finds no
    // free name is not repeated on the next frame.
    screenshot_request = 0;
    if (g_renderer) g_renderer->FlushText();
    // The folder is made here: without it every name is free and the save fails.
    if (!files_is_folder("SHOTS")) files_make_folders("SHOTS");
    // The counter keeps the number just used, not the next one. After PHOTO004 is written the next
    // search starts at 4, finds that file and takes 5. A file deleted below the counter leaves a
    // gap that is not filled again while the counter stands.
    for (int n = screenshot_counter; n <= 998; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, ".\\SHOTS\\PHOTO%03d.%s", n, "PNG");
        if (files_exists(name)) continue;
        g2d_screen_shot(name);
        screenshot_counter = n;
        return;
    }
}

void weapons_empty_voice()
{
    if (player_object == &craft_slots[SLOT_COMMAND_CRAFT] && info_weapons_empty(player_object, 1, 1))
        sound_queue_voice("VXV28.WAV", 60000);
}

// The preconditions, including the power, are checked once for the whole pass and not again for
// each entry. The command craft fires even when the player controls another object; only the
// spoken launch reports depend on commanding.
void designated_target_fire()
{
    craft_slot& ship = craft_slots[SLOT_COMMAND_CRAFT];
    if (!ship.weapons_armed || !ship.target_entries || !info_power_available(&ship, 7, 5)) return;
    const bool commanding = player_object == &ship;
    // Starts at 1 because entry 0 belongs to selected_ordnance. An entry fires only with a
    // selector other than 255, the value 2 and an object to aim at.
    for (int i = 1; i < COMMAND_CRAFT_TARGET_ENTRIES; ++i) {
        target_entry& e = ship.target_entries[i];
        if (e.selector == 255 || e.value != 2 || !e.object) continue;
        const int kind = info_selected_weapon_kind(&ship, i);
        const int item = info_item_def_index(info_selected_weapon_item(&ship, i));
        dynamic* launched = nullptr;
        if (item != 0) {
            // The slot is cleared before the launch, so the item is spent even when dynamic_launch
            // returns null.
            info_clear_selected_weapon_slot(&ship, i);
            shot* s = dynamic_launch(ship.region_ptr, 4, 0, e.object, &ship, item, nullptr, 1.0f, -1);
            // Only a shot flagged as dynamic counts as launched. Anything else leaves the pointer
            // null and takes the failure report below.
            if (s && (s->flags & OBJFLAG_DYNAMIC)) launched = static_cast<dynamic*>(s);
        }
        if (launched && kind == 4) {
            info_build_weapon_table(&ship);
            sound_play_own_weapon(launched, "MISSILE_LAUNCH1.WAV");
            if (commanding) {
                const char* const voices[2] = {"VXV86WTO.WAV", nullptr};
                people_say(8, msg_lookup("VXV86WTO"), voices, 500, 15, 4);
                if (!info_has_missiles(&ship)) people_say(8, msg_lookup("VXV86VTO"), nullptr, 500, 15, 0);
            }
            weapons_empty_voice();
        } else if (!launched && commanding) {
            people_say(8, msg_lookup("VXV87STO"), nullptr, 1000, 15, 4);
        }
        // Reached on success and failure alike, so a failed launch drops the designation too.
        target_slot_clear(&e);
    }
}

// With an identity pivot and a local translation of (10, 20, 30), w is (10, 20, 30) as well, and
// the object lands at (-30, 10, 19.8).
void group_item_set_xform(object_header* obj, const ModelInstance* node)
{
    Matrix4 local, pivot;
    node->GetLocalMatrix(local);
    node->GetPivotMatrix(pivot);
    const float* l = local.m;
    const float* p = pivot.m;
    // The node's offset through the pivot's rows as the scene files were
    // laid out (equal to v x P for a pivot without rotation).
    const float vx = l[12], vy = l[13], vz = l[14];
    const float wx = vx * (p[0] + p[4] + p[8]);
    const float wy = vx * p[1] + vy * (p[5] + p[9]);
    const float wz = vx * p[2] + vz * (p[6] + p[10]);
    // Renderer rows to game columns (axes 1 and 2 exchanged), then the
    // whole group turned half way round about the vertical.
    float* r = obj->orientation.rotation.m;
    r[0] = l[0]; r[1] = l[8]; r[2] = l[4];
    r[3] = l[2]; r[4] = l[10]; r[5] = l[6];
    r[6] = l[1]; r[7] = l[9]; r[8] = l[5];
    xform3d_rotate_z(&obj->orientation, 0x80000000u);
    vec3d_set(&obj->position, -wz, wx, wy * 0.99);
    object_moved(obj);
    // The position is held twice, in the object and in its orientation; the copy comes last so
    // that both agree on return.
    obj->orientation.position = obj->position;
}

namespace {

// The key serves twice, as message key and as the stem of the sound's name: "VXV86WTO" speaks that
// message with VXV86WTO.WAV. With voiced false only the text is passed on.
void officer_line(const char* key, int ms, int priority, bool voiced)
{
    char voice[32];
    std::snprintf(voice, sizeof voice, "%s.WAV", key);
    const char* const voices[2] = {voice, nullptr};
    people_say(8, msg_lookup(key), voiced ? voices : nullptr, ms, 15, priority);
}

// One shot per gun (kind 1) or turret (kind 3) of the definition, each with
// its energy scaled by the gun level; the charge pays for the volley.
shot* gun_volley(dynamic* craft, craft_slot* s, int launch_kind, int count, int32_t charge)
{
    shot* last = nullptr;
    for (int i = 0; i < count; ++i) {
        shot* sh = dynamic_launch(craft->region_ptr, launch_kind, i, s->selected_target, craft, craft->def_index,
                                  nullptr, 1.0f, -1);
        if (!sh) continue;
        // Multiplied in 32 bits before the division, so little precision is lost: energy 100 at
        // gun level 3 gives 60, and level 5 leaves the energy as it was.
        sh->energy = int16_t(int32_t(sh->energy) * s->gun_level / 5);
        last = sh;
    }
    // Subtracted once for the volley, however many of the launches returned a shot.
    s->main_gun_charge -= charge;
    return last;
}

// The ordnance selected in weapon-selection entry 0 (kinds 4 and 8).
shot* selected_ordnance(dynamic* craft, craft_slot* s)
{
    if (!s->target_entries) return nullptr;
    target_entry& e = s->target_entries[0];
    if (e.selector == 255) return nullptr;
    const int kind = info_selected_weapon_kind(craft, 0);
    const int type = info_selected_weapon_item(craft, 0);
    const int item = info_item_def_index(type);
    if (kind == 0) return nullptr;
    const bool commanding = dynamic_is_command_craft(craft);
    if (kind == 4 || kind == 8) {
        if (!info_power_available(craft, 7, 5)) {
            people_say(8, msg_lookup("VXV87NTO"), nullptr, 500, 15, 4);
            return nullptr;
        }
    }
    // Kind 4 needs a selected target for both values, though only value 2 passes it to the launch;
    // with value 1 the weapon leaves without one. Returning here leaves the slot loaded.
    if (kind == 4 && (!s->selected_target || (e.value != 1 && e.value != 2))) return nullptr;
    if (item == 0) return nullptr;
    info_clear_selected_weapon_slot(craft, 0);
    shot* launched = nullptr;
    if (kind == 4) {
        launched = dynamic_launch(craft->region_ptr, 4, 0, e.value == 2 ? s->selected_target : nullptr, craft, item,
                                  nullptr, 1.0f, -1);
        hud_missile_select_type(type);
    } else {
        // Kinds other than 4 leave as launch kind 10 with the item's model file.
        launched = dynamic_launch(craft->region_ptr, 10, 0, s->selected_target, craft, item,
                                  objdef_model_file(item), 1.0f, -1);
    }
    // The entry held a selector when this function began, so 255 here means that the calls since
    // have emptied it and the HUD has to move on.
    if (e.selector == 255) hud_missile_cycle(0);
    if (launched) info_build_weapon_table(craft);
    if (launched && commanding) {
        if (kind == 4) {
            officer_line("VXV86WTO", 500, 4, true);
            if (!info_has_missiles(craft)) officer_line("VXV86VTO", 500, 0, true);
        } else if (kind == 8) {
            officer_line("VXV86ZTO", 500, 0, true);
            if (info_weapons_empty(craft, 0, 1)) officer_line("VXV87BTO", 500, 0, true);
        } else {
            // Other selected items: a short report of the launch.
            people_say(8, msg_lookup("MAINLOOP_LNCH_ITEM"), nullptr, 1000, 15, 4);
        }
    }
    weapons_empty_voice();
    return launched;
}

}  // namespace

int ordnance_launches[8] = {};

shot* dynamic_launch_ordnance(dynamic* craft, int kind)
{
    // The range test keeps the index inside the eight counters. Counting comes before the checks,
    // so refused launches are included.
    if (kind >= 0 && kind < 8) ++ordnance_launches[kind];
    craft_slot* s = craft_slot_of(craft);
    if (!craft || craft->anomaly || !craft->def) return nullptr;
    switch (kind) {
    case 1:
    case 3: {
        const int32_t c = info_gun_charge_ready(craft);
        const bool special = s && s->special_aim_mode && info_ship_item444_ready(craft);
        if (c == 0 && !special) return nullptr;
        // On the command craft the special aim turns the ship to the stored orientation instead of
        // firing, and null is returned. Other craft with the special aim go on to the volley, even
        // with a charge of 0.
        if (special && dynamic_is_command_craft(craft)) {
            dynamic_align_to(craft, &s->special_orientation);
            return nullptr;
        }
        if (!s) return nullptr;
        const int count = kind == 1 ? craft->def->gun_tags.count : craft->def->turret_tags.count;
        return gun_volley(craft, s, kind, count, c);
    }
    case 4:
    case 8:
        return s ? selected_ordnance(craft, s) : nullptr;
    case 5:
        return dynamic_launch(craft->region_ptr, 6, 0, s ? s->selected_target : nullptr, craft, craft->def_index,
                              nullptr, 1.0f, -1);
    default:
        return nullptr;
    }
}

void set_screen(int screen, const char* text, int return_to)
{
    // A null text becomes an empty string. Redraw_The_World draws only for screen 20, so another
    // id stops the flight drawing from its next call on.
    end_reason = text ? text : "";
    return_screen = int16_t(return_to);
    active_screen = int16_t(screen);
}
