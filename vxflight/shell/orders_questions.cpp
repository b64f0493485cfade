// The answers to the crew's yes/no questions: the question on screen is the
// crew queue's shown message with its question code; Y (21) and N (49)
// answer it, whatever modifiers are held.
#include "vxflight/shell/orders.h"

#include "host/win/clock.h"
#include "vxflight/shell/input.h"
#include "player_assets/papi.h"
#include "vxflight/ai/cargo.h"
#include "vxflight/dynamics/deploy.h"
#include "vxflight/dynamics/fpstation.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/people/people_msg.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"
#include "engine/math/vecmath.h"

namespace {

constexpr int KEY_Y = 21, KEY_U = 22, KEY_N = 49;
constexpr uint8_t ENTER_PLANET_AFTER_JUMP = 0x40;   // craft slot byte 5008
constexpr float PLANETFALL_REACH = 10000000.0f;
constexpr uint32_t PAUSE_POLL_MS = 10;

// A question about the selected target, withdrawn once that leaves the world.
bool about_target(int q) { return q == 6 || q == 7 || q == 10 || q == 14; }

void clear(CrewMessage* m)
{
    pending_question = 0;
    m->time -= 1;
}

bool on_foot() { return view_state == 24; }

// The pause: sound and music silent, the keys waiting now dropped, then the
// game waits for the next key. The window's messages are pumped meanwhile,
// so a close request ends the wait and the main loop takes the quit path.
void pause_until_key()
{
    sound_mute_channels();
    music_mute();
    while (next_key() != 0) {
    }
    while (!close_requested) {
        pump_messages();
        if (next_key() != 0) break;
        host_sleep_ms(PAUSE_POLL_MS);
    }
    music_unmute();
}

// Planetfall on the selected planet or moon: the approach at once when the
// craft is in reach of it, else a jump that enters the planet at its end.
void planetfall(dynamic* craft, craft_slot* s)
{
    dynamic* t = s->selected_target;
    if (s->tractor_holder || !t || !info_site_is_planetary(info_object_site_type(t))) return;
    region_site* site = const_cast<region_site*>(info_object_site(t));
    if (!site) return;
    vec3d d;
    vec3d_sub(&d, &craft->position, &t->position);
    if (vec3d_within(&d, PLANETFALL_REACH)) {
        s->flags_5008 &= static_cast<uint8_t>(~ENTER_PLANET_AFTER_JUMP);
        craft_slot_set_planet_site(s, site);
        player_enter_planet(*region_site_point(site));
        return;
    }
    jump_request(craft);
    if (craft->anomaly) {
        craft_slot_set_planet_site(s, site);
        s->flags_5008 |= ENTER_PLANET_AFTER_JUMP;
    }
}

}  // namespace

void orders_question(int32_t code)
{
    const int q = pending_question;
    CrewMessage* m = people_shown_message();
    dynamic* craft = player_object;
    craft_slot* s = craft ? craft_slot_of(craft) : nullptr;
    if (s && about_target(q) && (!s->selected_target || s->selected_target->presence != PRESENCE_IN_WORLD)) {
        pending_question = 0;
        if (m) {
            m->time = 0;
            m->state = -127;
            m->query = 0;
        }
        s->selected_target = nullptr;
        return;
    }
    if (!m || m->state != 0 || m->time != 0) return;
    if (q != 2) question_pause_count = 0;
    const int k = code % 100;
    const bool yes = k == KEY_Y, no = k == KEY_N;
    switch (q) {
    case 1:
    case 18:
        if (yes) {
            pending_question = 0;
            loop_state = q == 1 ? 2 : 3;
        } else if (no) {
            clear(m);
        }
        break;
    case 2:
        if (++question_pause_count < 2) break;
        pause_until_key();
        pending_question = 0;
        m->time -= 1;
        question_pause_count = 0;
        break;
    case 3:
        if (yes) {
            m->time -= 1;
            pending_question = 0;
            transit_jump_menu();
        } else if (no) {
            if (papi) papi->tow_requests = static_cast<int16_t>(papi->tow_requests * 2);
            clear(m);
        }
        break;
    case 4: pending_question = 0; break;
    case 6:
        if (yes || no) {
            clear(m);
            transit_deliver(yes);
        }
        break;
    case 7:
        if (yes || no) clear(m);
        if (yes && craft) {
            transfer_cargo(craft, craft->target, 445, 461);
            if (s) s->right_display = 1;
        }
        break;
    case 8:
        if (yes || no) clear(m);
        if (yes) player_self_destruct(true);
        break;
    case 10:
        if (yes || no) clear(m);
        if (yes) transit_recover();
        break;
    case 11:
        set_screen(17, nullptr, 20);
        m->time -= 1;
        pending_question = 0;
        break;
    case 12:
        if (yes || no) clear(m);
        if (!craft || !s) break;
        if (yes) planetfall(craft, s);
        else if (no) jump_request(craft);
        break;
    case 13:
        if (no || !craft || !region_is_surface(craft->region_ptr)) clear(m);
        else if (yes) {
            clear(m);
            transit_planetfall();
        }
        break;
    case 14:
        if (yes || no) {
            clear(m);
            transit_capture(yes);
        }
        break;
    case 16:
    case 17:
        if (yes || no || k == KEY_U) {
            clear(m);
            if (yes) {
                if (!on_foot()) set_cockpit_view(1);
                if (q == 16) fp_station_wait();
                else menu_fp_station_wait();
            }
        } else if (q == 16 && !on_foot()) {
            set_cockpit_view(1);
        }
        break;
    default: break;
    }
}
