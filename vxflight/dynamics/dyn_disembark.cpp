/*
 * Puts the transporter room's crew and cargo down at a ground point, starts the beam-up of people
 * from a region, and moves objects through portals. The asset manager decides who and what is
 * transported, and the code here makes the world follow. So craft_disembark notes the crew group
 * and bay counts before the deploy call and compares afterwards, and craft_recall_persons marks
 * people before the retrieve call and reads their assignments after it. Portal jumps give the
 * followers staggered waits in a timer kept in each object.
 */
#include "vxflight/dynamics/dyn_disembark.h"

#include "host/win/crand.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_craft.h"
#include "vxflight/ai/cargo.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/attach.h"
#include "vxflight/dynamics/deploy.h"
#include "vxflight/dynamics/dyn_launch.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/transition.h"
#include "engine/models/model_instance.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

constexpr int LOC_TRANSPORTER_ROOM = 5;
constexpr int16_t CREW_EXTRACT = 882;
constexpr int TRANSPORTER_GROUP = 10;
// The player's wait for the next portal jump (ms).
constexpr int32_t PORTAL_WAIT_MS = 300000;

dynamic* as_dynamic(object_header* h)
{
    return h && (h->flags & OBJFLAG_DYNAMIC) ? static_cast<dynamic*>(h) : nullptr;
}

void say(const char* text)
{
    if (text && *text) transit_say(0, text, nullptr, 1000);
}

// Clears velocity and speed as well as the order, so that no motion left from the launch carries
// the object off its spot.
void halt_still(dynamic* d)
{
    dynamic_halt(d);
    vec3d_zero(&d->velocity);
    d->speed = 0.0f;
}

// The transporter's items went down: one cargo pod with what left the bay.
void cargo_pod_down(dynamic* cc, region* r, const int16_t* before, double x, double y)
{
    bool changed = false;
    for (int k = 0; k < CARGO_ITEM_KINDS; ++k)
        if (papi_weapon_bay_count(papi, k) != before[k]) changed = true;
    // With no bay count changed there is nothing to hand over, and no pod is launched.
    if (!changed) return;
    dynamic* pod = as_dynamic(dynamic_launch(r, LAUNCH_AHEAD, 0, nullptr, cc, 0, "CARGO2.3D", 1.0f, -1));
    if (!pod) return;
    dynamic_place_on_ground(pod, x, y);
    // The scratch list is shared, and the loop writes only the kinds that changed, so old entries
    // must be cleared first.
    cargo_scratch_clear();
    for (int k = 0; k < CARGO_ITEM_KINDS; ++k) {
        const int after = papi_weapon_bay_count(papi, k);
        // The pod gets the difference: 12 before and 9 after puts 3 in it.
        if (after != before[k]) cargo_scratch[k] = int16_t(before[k] - after);
    }
    // Crew kinds are taken out again, since people are put down as objects of their own.
    cargo_scratch_clear_range(CARGO_FIRST_CREW_KIND, CARGO_LAST_CREW_KIND);
    cargo_store_scratch(pod);
    halt_still(pod);
    dynamic_beam_down_effect(pod);
}

}  // namespace

// Returns a reference, so callers set the timer by assigning to the call. The object must not be
// null.
int32_t& dynamic_transporter_timer(dynamic* obj) { return obj->person_work[6]; }   // 1085

void dynamic_beam_down_effect(dynamic* obj)
{
    if (!obj) return;
    if (obj->model) obj->model->SetParticleEmitter(4, 100.0f, 100, "particle_fire1.tga", 1, 0, 0);
    obj->tactical = TACTICAL_BEAM_DOWN;
}

void dynamic_beam_up_effect(dynamic* obj)
{
    if (!obj) return;
    if (obj->model) obj->model->SetParticleEmitter(5, 100.0f, 100, "particle_fire1.tga", 0, 0, 0);
    obj->tactical = TACTICAL_BEAM_UP;
}

// Returns the first person put down, or null when nobody was, even if a cargo pod went down.
dynamic* craft_disembark(region* r, const vec3d* ground_point)
{
    dynamic* cc = &craft_slots[SLOT_COMMAND_CRAFT];
    if (!r || !ground_point || !papi) return nullptr;
    const double x = ground_point->x, y = ground_point->y;
    // 1.
    int group[TRANSPORTER_GROUP];
    int count = 0;
    // The group is gathered before the deploy call, because that call can change the assignments
    // tested here. At most ten people are taken.
    for (int s = 0; s < PAPI_CREW_SLOTS && count < TRANSPORTER_GROUP; ++s) {
        const CrewMember* m = papi_crew_slot(papi, s);
        if (m && m->GetLocationId() == LOC_TRANSPORTER_ROOM && m->GetAssignment() == CREW_TRANSPORTER)
            group[count++] = s;
    }
    // 2.
    static int16_t before[CARGO_ITEM_KINDS];
    // The counts must be taken before the deploy call, or cargo_pod_down would find no difference.
    for (int k = 0; k < CARGO_ITEM_KINDS; ++k) before[k] = int16_t(papi_weapon_bay_count(papi, k));
    say(papi_transporter_deploy(info_region_entrance_id(r)));
    // 3.
    cargo_pod_down(cc, r, before, x, y);
    // 4.
    const bool surface = region_is_surface(r);
    dynamic* first = nullptr;
    for (int i = 0; i < count; ++i) {
        const int slot = group[i];
        CrewMember* m = papi_crew_slot(papi, slot);
        if (!m) continue;
        const bool sforce = crew_slot_is_sforce_marine(slot);
        // On a surface these marines die and the others go down; in any other region only the
        // marines go.
        if (surface && sforce) {
            m->Kill();
            continue;
        }
        if (!surface && !sforce) continue;
        // Only people whom the deploy call has marked as away are put into the world.
        if (m->GetAssignment() != CREW_AWAY) continue;
        dynamic* person = nullptr;
        if (slot == 0) {
            player_exit_craft(r, SLOT_ON_FOOT);
            craft_slot& me = craft_slots[SLOT_ON_FOOT];
            // The exit may not have succeeded, so the slot counts as the person only if it is in
            // the world and in this region.
            if (me.launch_state == LAUNCH_IN_WORLD && me.region_ptr == r) person = &me;
        } else {
            person = crew_person_launch(r, cc, slot);
            if (person) {
                if (crew_slot_is_intruder(slot) || crew_slot_is_prisoner(slot)) {
                    person->race = craft_slots[SLOT_COMMAND_CRAFT].intruder_race;
                    person->caste = 0;
                    object_moved(person);
                }
            }
        }
        if (!person) continue;
        halt_still(person);
        dynamic_beam_down_effect(person);
        dynamic_set_script_ids(person, 0, crew_person_code(slot));   // the commander's too
        // This changes the definition, which other objects may share, and must come before the
        // placing on the ground.
        if (person->def) person->def->base_height = 0.0f;
        const double spacing = 3.0 * person->radius;
        // Lays people out in rows of three, three radii apart: the first four stand at (1,0),
        // (2,0), (0,1) and (1,1). Nobody gets (0,0), where the cargo pod lies. A skipped member
        // leaves a gap.
        dynamic_place_on_ground(person, x + spacing * ((i + 1) % 3), y + spacing * ((i + 1) / 3));
        if (!first) first = person;
        if (slot == 0 && view_state == 32) {
            tacops_enter(0);
            tacops_selection = person;
            external_pitch = 0xE4000000u;
            external_yaw = 0xC0000000u;
            tacops_set_view_scale(4.0f * person->radius);
        }
    }
    return first;
}

void craft_recall_persons(region* r)
{
    if (!r || !papi) return;
    auto crew_of = [](dynamic* d) -> CrewMember* {
        if (!d->def || !object_def_is_person(d->def) || d->crew_index < 0) return nullptr;
        if (d->slot_index != -1 && d->slot_index != SLOT_ON_FOOT) return nullptr;
        return papi_crew_slot(papi, d->crew_index);
    };
    // All marks must be set before the retrieve call, which works from the assignments.
    for (object_header* h = r->objects; h; h = h->next)
        if (dynamic* d = as_dynamic(h); d && (d->flags & PERSON_BEAM_UP))
            if (CrewMember* m = crew_of(d)) m->Assign(CREW_EXTRACT);
    say(papi_transporter_retrieve(info_region_entrance_id(r)));
    for (object_header* h = r->objects; h; h = h->next) {
        dynamic* d = as_dynamic(h);
        CrewMember* m = d ? crew_of(d) : nullptr;
        if (!m) continue;
        if (m->GetHealth() == 0) {
            dynamic_beam_up_effect(d);
        } else if (m->GetAssignment() == CREW_EXTRACT) {
            // Still marked for extraction after the call means not picked up: the person halts and
            // is away again.
            d->tactical = TACTICAL_HALT;
            m->Assign(CREW_AWAY);
        } else if (m->GetAssignment() != CREW_AWAY) {
            dynamic_beam_up_effect(d);
            // Two separate draws, so a person can come back with both: a chance of 1 in 20 for the
            // first and 1 in 10 for the second.
            if (crt_rand() % 20 == 0) m->SetFlags(CREW_RADIATED);
            if (crt_rand() % 10 == 0) m->SetFlags(CREW_INFECTED);
        }
    }
}

void dynamic_transport_to(dynamic* obj, dynamic* portal, const vec3d* q)
{
    if (!obj || !portal || !q) return;
    dynamic_transporter_timer(obj) = 0;
    const vec3d nose = dynamic_axis(obj, 0);
    // Arrives three units behind the given point along its own nose axis.
    const vec3d at{q->x - 3.0 * nose.x, q->y - 3.0 * nose.y, q->z - 3.0 * nose.z};
    dynamic_set_position(obj, at);
    dynamic_unlink_attachment(obj);
    sound_play("TRANSPORTER.WAV", nullptr, obj, 0.0f, 1.0f, 0.0f);
    // The long wait applies only to the player, and only with no debug log and a debug level of 0;
    // otherwise the timer stays at 0.
    if (obj == player_object && !DebugLog && debug_level == 0) dynamic_transporter_timer(obj) = PORTAL_WAIT_MS;
    if (!obj->region_ptr) return;
    int32_t wait = 0;
    for (object_header* h = obj->region_ptr->objects; h; h = h->next) {
        dynamic* d = as_dynamic(h);
        if (!d || d == obj || d->wing_leader != obj || d->presence != PRESENCE_IN_WORLD || d->hull <= 0)
            continue;
        // Followers get 2,000 ms, 4,000 ms and so on in list order, so they do not all share one
        // moment. They are sent to the portal's position, not to the arrival point.
        wait += 2000;
        d->hold_point = portal->position;
        dynamic_transporter_timer(d) = wait;
    }
}
