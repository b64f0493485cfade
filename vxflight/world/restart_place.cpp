// Start placement of the player's assets: beside the start station in open
// space (else at a site of the region), at a marked start point of the start
// base or zone on a planet surface, at the mission's start coordinates, or
// at the centre of the start zone's tile; and the launch from a station.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/math/matrix4.h"
#include "engine/models/instance_list.h"
#include "engine/models/model_instance.h"
#include "host/win/crand.h"
#include "player_assets/papi.h"
#include "terrain/pte.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/world/alliance.h"
#include "vxflight/dynamics/attach.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/class.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/dynamics/dyn_tags.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/hud/info.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/world/restart.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/shell/worldframe.h"

// Holds for the latest placement only: restart_place_on_planet clears it and restart_placed_pad
// first, the surface placement may set them, and restart_launch_from_station reads them afterwards
// to decide whether the craft stands still.
int32_t restart_pad_start = 0;
int32_t restart_placed_pad = 0;
int32_t restart_placement_made = 0;
int32_t station_launch_counter = 0;

namespace {

// Edge of one zone cell in map units, 800 * 256 = 204800. The half-size h in place_on_surface is
// built from the same two factors, so they must change together.
constexpr double kTileUnits = 204800.0;
constexpr double kStationHitLength = 20000.0;
constexpr double kFeetToMetres = 0.3048;
// How long a launch in open space is watched from outside.
constexpr int32_t kLaunchViewMs = 5500;

// Null matches nothing, not even another null. The last comparison rejects prefixes: "AB" against
// "ABC" leaves the loop with the terminator against 'C' and gives false. The casts keep negative
// char values out of tolower, which is undefined for them.
bool same_text(const char* a, const char* b)
{
    if (!a || !b) return false;
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

dynamic* full_dynamic(object_header* h)
{
    return h && (h->flags & OBJFLAG_DYNAMIC) ? static_cast<dynamic*>(h) : nullptr;
}

// The pointer looks into the string held by papi, so it goes stale when that field is assigned.
// Fetch it again after a write, as place_on_surface does for the zone name.
const char* papi_text(const std::string PlayerAssets::*field)
{
    return papi ? (papi->*field).c_str() : "";
}

void set_speed_for_craft(craft_slot* s)
{
    // This speed also sets how far out place_in_space starts the craft, so it has to be set before
    // the run length is worked out there.
    s->speed = s->kind_flags[KIND_FLAG_COMMAND_CRAFT] ? 500.0f : 20.0f;
}

vec3d axis0(const object_header* h)
{
    vec3d a;
    mat3f_column(&h->orientation.rotation, &a, 0);
    return a;
}

// The point turned by a transform and moved by its position.
vec3d transformed(const xform3d& x, const vec3d& p)
{
    // Rotation comes before translation: the point is given relative to the transform's origin,
    // and adding the position first would turn the position as well.
    vec3d r;
    mat3f_transform(&r, &p, &x.rotation);
    vec3d_add_to(&r, &x.position);
    return r;
}

// The first station of the region whose label is the start-station name
// (any station when the name is empty), else the first kind-24 object.
dynamic* find_start_station(region* r, const char* name)
{
    for (object_header* h = r->objects; h; h = h->next) {
        dynamic* d = full_dynamic(h);
        if (!d || !dynamic_is_station(d)) continue;
        if (!name[0] || same_text(info_object_label_ex(d, 0), name)) return d;
    }
    // Reached also when a name was given but no station bears it. Another station is then not
    // taken in its place, unless it is itself the first kind-24 object.
    for (object_header* h = r->objects; h; h = h->next) {
        dynamic* d = full_dynamic(h);
        if (d && d->def && d->def->kind == OBJKIND_CARRIER) return d;
    }
    return nullptr;
}

// A person stands inside a station: at its first start-point tag, moved off
// the hull when the tag's line meets the model, else at its front.
void place_person_in_station(craft_slot* s, dynamic* station)
{
    const vec3d p = station->position;
    const double radius = station->radius;
    dynamic_unlink_attachment(s);
    vec3d a, b;
    ModelInstance* model = station->group ? station->group->model : nullptr;
    if (!restart_start_waypoint(model, station->group, &a, &b, 1)) {
        // Without a tag the person is put one radius from the centre, against axis 0, and looks at
        // the centre. With radius 300, centre (0,0,0) and axis (1,0,0) the point is (-300,0,0).
        vec3d front = axis0(station), point;
        vec3d_scale(&front, &front, static_cast<float>(radius));
        vec3d_sub(&point, &p, &front);
        dynamic_place_facing(s, &point, &p);
    } else {
        // The tag points are in the station's model space. A copy of its orientation with the
        // station's position put in takes them to region coordinates and leaves the station itself
        // unchanged.
        xform3d at = station->orientation;
        at.position = p;
        const vec3d a2 = transformed(at, a), b2 = transformed(at, b);
        vec3d dir, end, hit, normal;
        vec3d_sub(&dir, &b2, &a2);
        vec3d_normalize(&dir, &dir);
        vec3d_scale(&end, &dir, static_cast<float>(kStationHitLength));
        vec3d_add_to(&end, &a2);
        // The line runs from the first tag point through the second for kStationHitLength units.
        // If it meets nothing, the tag pair itself gives place and facing.
        if (!mesh_intersect(station, &a2, &end, &hit, &normal)) {
            dynamic_place_facing(s, &a2, &b2);
        } else {
            // Off the hull by the person's radius along the surface normal.
            vec3d off, aim;
            vec3d_scale(&off, &normal, s->radius);
            vec3d_add_to(&hit, &off);
            // dir has length 1, so the aim lies one unit ahead of the shifted point and the tag's
            // direction of view is kept although the person has moved.
            vec3d_add(&aim, &hit, &dir);
            dynamic_place_facing(s, &hit, &aim);
            dynamic_touches(s, station);
        }
    }
    s->speed = 0.0f;
}

void place_in_space(craft_slot* s, region* r)
{
    dynamic* station = find_start_station(r, papi_text(&PlayerAssets::launch_base));
    // The slot may already be in the region's object list, as restart_setup_start_craft adds it
    // before placing, so the search can return the craft itself. It cannot be placed beside itself
    // and goes to a site instead.
    if (!station || station == s) {
        vec3d point, aim;
        dynamic_place_at_site(s, r, -1, &point, &aim);
        dynamic_place_facing(s, &point, &aim);
        set_speed_for_craft(s);
        return;
    }
    station->ident_progress = 0x7FFFFFFF;
    const vec3d p = station->position;
    // The outward direction: from the centre of the body the station orbits, or from the region's
    // origin when it orbits none.
    vec3d d = p;
    if (station->orbit_body) vec3d_sub(&d, &p, &station->orbit_body->position);
    vec3d_normalize(&d, &d);
    // A station at the origin has no outward direction: take the x axis, so
    // that the craft does not end up facing its own position.
    if (d.x == 0.0 && d.y == 0.0 && d.z == 0.0) vec3d_set(&d, 1.0, 0.0, 0.0);
    if (s->kind_flags[KIND_FLAG_ON_FOOT]) {
        place_person_in_station(s, station);
        return;
    }
    // The offset combines the outward direction d with a sideways one, each scaled to four radii.
    // The craft starts at twice that offset and aims at once the offset, so it looks at the
    // station's centre. With d on the x axis and radius 100 it starts 800 out and 800 sideways,
    // about 1131 from the centre. With d straight along z the side vector is zero and it starts
    // 800 out.
    const float four_r = 4.0f * station->radius;
    vec3d up, side, a, b;
    vec3d_set(&up, 0.0, 0.0, 1.0);
    vec3d_scale(&a, &d, four_r);
    vec3d_cross(&side, &up, &d);
    vec3d_scale(&b, &side, four_r);
    vec3d point = p, aim = p;
    for (int i = 0; i < 2; ++i) {
        vec3d_add_to(&point, &a);
        vec3d_add_to(&point, &b);
    }
    vec3d_add_to(&aim, &a);
    vec3d_add_to(&aim, &b);
    set_speed_for_craft(s);
    // The craft faces the station and runs on at its start speed while the
    // launch is watched: beside a small station it would meet the hull
    // before the view is over, so it starts farther out on the same line.
    vec3d out, toward, end, hit;
    vec3d_sub(&out, &point, &p);
    vec3d_sub(&toward, &aim, &point);
    const float apart = vec3d_length(&out);
    // Distance covered while the launch is watched, plus the craft's own radius. At speed 500 with
    // radius 50 this is 500 * 5500 / 1000 + 50 = 2800.
    const float run = s->speed * static_cast<float>(kLaunchViewMs) / 1000.0f + s->radius;
    vec3d_normalize(&toward, &toward);
    vec3d_scale(&end, &toward, run);
    vec3d_add_to(&end, &point);
    // The test on apart guards the division below: a station of radius 0 gives no offset and so no
    // line to move out on.
    if (apart > 0.0f && mesh_intersect(station, &point, &end, &hit, nullptr)) {
        vec3d short_of;
        vec3d_sub(&short_of, &hit, &point);
        // Moves the start outward until the gap to the hull equals the run. With apart 1131, run
        // 2800 and the hull met after 1031, the new distance is 1131 + 2800 - 1031 = 2900. The
        // hull lies 100 from the centre on this line, which leaves 2800 free. The aim stays valid
        // because it is on the same line.
        vec3d_scale(&out, &out, (apart + run - vec3d_length(&short_of)) / apart);
        vec3d_add(&point, &p, &out);
    }
    dynamic_place_facing(s, &point, &aim);
}

// The start object of a planet start: the first object of the region whose
// class matches the zone or station name, friendly both ways, with a start
// point tag. Its tag gives point and facing, its model the transform.
bool find_start_object(craft_slot* s, region* r, vec3d* point, vec3d* toward, object_header* scratch)
{
    const char* zone = papi_text(&PlayerAssets::launch_zone);
    const char* station = papi_text(&PlayerAssets::launch_base);
    for (object_header* h = r->objects; h; h = h->next) {
        dynamic* d = full_dynamic(h);
        // The slot is skipped because it may be in this list itself and must not serve as its own
        // start object.
        if (!d || d == s || !class_var24_matches(d->cls, zone, station)) continue;
        // Both directions are asked, since one side may be hostile while the other is not. Objects
        // that are merely neutral pass.
        if (alliance_is_hostile(d, s, false) || alliance_is_hostile(s, d, false)) continue;
        ModelInstance* model = d->group ? d->group->model : nullptr;
        // On failure point and toward are left untouched, so the caller's default start survives a
        // search without result.
        if (!restart_start_waypoint(model, d->group, point, toward, 1)) continue;
        // The points handed back are still in model space. scratch carries the transform that
        // place_on_surface applies to them at its end.
        if (d->model) group_item_set_xform(scratch, d->model);
        else {
            scratch->orientation = d->orientation;
            scratch->orientation.position = d->position;
        }
        if (d->def && d->def->kind == OBJKIND_CARRIER && !(d->def->flags & OBJDEF_FREE_FLYING)) {
            restart_pad_start = 1;
            // Zeroed before the model transform is applied, so the tag's own height is dropped and
            // the object's transform sets the height.
            point->z = 0.0;
        }
        return true;
    }
    return false;
}

// The zone table entry of the start zone: one whose object zone and (when a
// scene is named) scene also match is preferred, else the first of the name.
const Pte2ZoneEntry* find_zone_entry()
{
    const char* zone = papi_text(&PlayerAssets::launch_zone);
    const char* object_zone = papi_text(&PlayerAssets::start_object_zone);
    const char* scene = papi_text(&PlayerAssets::launch_scene);
    const Pte2ZoneEntry* first = nullptr;
    for (int i = 0; i < pte2ZoneTableCount(); ++i) {
        const Pte2ZoneEntry* e = pte2ZoneTableAt(i);
        if (!e || !same_text(e->name, zone)) continue;
        if (!first) first = e;
        // An entry whose object zone is null never matches here, even when the wanted object zone
        // is empty. It can still be returned as the first entry of that name.
        if (same_text(e->object_zone, object_zone) && (!scene[0] || same_text(e->scene, scene))) return e;
    }
    return first;
}

// The start point tag of the first scene instance whose definition's class
// matches the start zone (count < 0), or the count-th candidate with a tag
// (any class) when count >= 0. Counts the candidates into *found.
bool scene_instances_start(const Pte2Scene* scene, const char* zone, int pick, int* found, vec3d* point,
                           vec3d* toward)
{
    // The caller uses this in three ways: pick -1 takes the first instance of a matching class, a
    // pick too large to be reached just counts the candidates, and a pick from 0 to count - 1
    // fetches that candidate. *found runs on across the scene's objects, so the caller must start
    // it at 0.
    for (int n = 0; n < pte2SceneObjectCount(scene); ++n) {
        const Pte2SceneObject* o = pte2SceneObjectAt(scene, n);
        if (!o || !o->model) continue;
        const std::string file = std::string(o->model->name) + ".3dg";
        int count = 0, name_count = 0;
        ModelInstance** instances = LoadInstances(file.c_str(), &count);
        char** names = LoadInstanceNames(file.c_str(), &name_count);
        bool done = false;
        for (int i = 0; i < count && !done && instances; ++i) {
            // Names and instances are matched by index. The name list may be shorter, and an
            // instance without a name has no definition and is passed over.
            const char* inst_name = i < name_count ? names[i] : nullptr;
            const int def = inst_name ? objdef_find_model(inst_name) : -1;
            if (def < 0 || !instances[i]) continue;
            if (pick < 0) {
                const object_class* cls = object_class_for_def(def);
                if (!class_var24_matches(cls, zone, zone)) continue;
            }
            vec3d a, b;
            if (!restart_start_waypoint(instances[i], nullptr, &a, &b, 1)) continue;
            if (pick < 0 || *found == pick) {
                *point = a;
                *toward = b;
                done = true;
            }
            ++*found;
        }
        // The instances and names belong to this function and are freed on every pass, found or
        // not. The points were copied out by value, so nothing returned refers to them.
        for (int i = 0; instances && i < count; ++i) delete instances[i];
        delete[] instances;
        string_array_delete(names, name_count);
        if (done) return true;
    }
    return false;
}

// The start base "MFB" returns at once and leaves the slot's position and facing as they are.
// Otherwise a tagged start object comes first, then the mission coordinates if both are set, then
// a scene of the start zone, and last the zone tile's centre or the fixed default point.
void place_on_surface(craft_slot* s, region* r)
{
    // 1.
    if (same_text(papi_text(&PlayerAssets::launch_base), "MFB")) return;

    // 2. Doubles are 53-bit on this machine: no precision switch is needed.
    craft_slot_set_planet_site(s, r->entrance);
    // The default that stands when nothing below finds a start. Its height is also kept for the
    // tile centre, which replaces just the two map coordinates.
    vec3d point, toward;
    vec3d_set(&point, -512201.0, 1741305.0, 485.0);
    toward = point;
    toward.x += 1000.0;
    object_header scratch;
    object_header_init(&scratch);
    bool from_object = false;

    // 3.
    if (find_start_object(s, r, &point, &toward, &scratch)) {
        from_object = true;
    } else {
        // 4. The terrain of the region's planet.
        pte_request_refresh();
        std::string planet = r->key ? r->key : "";
        for (char& c : planet) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!pte2LoadPlanet(planet.c_str())) {
            char text[160];
            std::snprintf(text, sizeof text, "Restart: PTE2 planet %s not supported", planet.c_str());
            fatal_error(text);
        } else {
            // The clock wraps at the planet's own day length: with a day of 600 minutes, minute
            // 1500 becomes 300. A length of 0 is skipped, as the remainder would divide by zero.
            const int day = pte2PlanetDayMinutes();
            if (day > 0) pte2SetTimeOfDay((game_minute + script_time_offset) % day);
        }
        // Half the edge of the planet map. Subtracting it moves coordinates counted from the map's
        // corner to ones counted from its centre: size 10 gives 1,024,000, so cell 6 begins at 6 *
        // 204800 - 1,024,000 = 204,800.
        const double h = pte2PlanetSize() * 800.0 * 256.0 * 0.5;
        if (const Pte2ZoneEntry* e = find_zone_entry()) {
            // The resolved entry is written back before zone_name and object_name are read below,
            // so those lookups use the table's names. Reading them earlier would leave pointers
            // into replaced strings.
            if (papi) {
                papi->launch_zone = e->name ? e->name : "";
                papi->start_object = e->object ? e->object : "";
                papi->start_object_zone = e->object_zone ? e->object_zone : "";
                papi->launch_scene = e->scene ? e->scene : "";
            }
        }
        const char* zone_name = papi_text(&PlayerAssets::launch_zone);
        double half = 0.0;
        Pte2Mzone* zone = pte_find_mzone(planet.c_str(), zone_name, &half);
        if (zone) {
            const double x0 = zone->xCell * kTileUnits - h;
            const double y0 = -(zone->zCell * kTileUnits - h);
            vec3d_set(&point, x0 + kTileUnits / 2, y0 - kTileUnits / 2, point.z);
            toward = point;
            toward.x += 1000.0;
        }
        // One negative coordinate is enough to ignore the pair. restart() sets both to -1, so they
        // count only after something has written them.
        if (mission_start_x < 0.0f || mission_start_y < 0.0f) {
            const char* object_name = papi_text(&PlayerAssets::start_object);
            bool found_pad = false;
            const Pte2Scene* start_scene = nullptr;
            for (int i = 0; zone && i < pte2ZoneSceneCount(zone) && !found_pad; ++i) {
                const Pte2ScenePlacement* pl = pte2ZoneSceneAt(zone, i);
                if (!pl || !pl->scene || !same_text(pl->scene->name, object_name)) continue;
                start_scene = pl->scene;
                double ground = pte2GroundHeight(pl->x, pl->z);
                pte2SetCamera(pl->x, ground, pl->z);
                // Ground below 0 is raised to 0 and makes this a pad start. restart_placed_pad
                // follows only if a start point is then found in the scene.
                if (ground < 0.0) {
                    restart_pad_start = 1;
                    ground = 0.0;
                }
                vec3d_set(&point, -(pl->z - h), pl->x - h, ground);
                toward = point;
                toward.x += 1000.0;
                int found = 0;
                vec3d a, b;
                if (scene_instances_start(pl->scene, zone_name, -1, &found, &a, &b)) {
                    point = a;
                    toward = b;
                    s->speed = 0.0f;
                    if (restart_pad_start) restart_placed_pad = 1;
                    found_pad = true;
                }
            }
            // The scene exists but has no tagged instance of the zone's class. The first call
            // counts the tagged instances of any class, the second takes a random one. Testing
            // count first keeps the remainder from dividing by zero.
            if (!found_pad && start_scene) {
                int count = 0;
                vec3d a, b;
                scene_instances_start(start_scene, zone_name, 1 << 30, &count, &a, &b);
                if (count > 0) {
                    int seen = 0;
                    if (scene_instances_start(start_scene, zone_name, crt_rand() % count, &seen, &a, &b)) {
                        point = a;
                        toward = b;
                    }
                }
            }
        } else {
            // The 16-bit heading is a fraction of a full turn, moved to the top of 32 bits. Going
            // through unsigned types avoids sign extension: 16384 becomes a quarter turn and
            // -16384 three quarters.
            const int32_t angle = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(mission_start_heading)) << 16);
            const double a = static_cast<double>(static_cast<uint32_t>(angle)) * (2.0 * M_PI / 4294967296.0);
            vec3d_set(&point, -mission_start_y, mission_start_x, 0.0);
            double ground = pte2GroundHeight(point.x, point.y);
            pte2SetCamera(point.x, ground, point.y);
            if (mission_start_altitude != 0) {
                point.z = restart_start_height(mission_start_altitude, ground);
                s->inherited_flags = static_cast<uint8_t>(s->inherited_flags | 1u);
                s->contact_flag = 0;
                const float height = static_cast<float>(point.z);
                // Copies the float's bit pattern into the field without converting the number, so
                // a reader has to take the bits back out in the same way.
                std::memcpy(&s->inherited_zone, &height, sizeof height);
            } else {
                point.z = ground;
            }
            toward = point;
            toward.x += std::cos(a) * 1000.0;
            toward.y += std::sin(a) * 1000.0;
        }
    }

    // 5.
    dynamic_planet_entry(s, full_dynamic(r->entrance ? r->entrance->object : nullptr), 0.0, nullptr);
    s->top_speed = s->def ? static_cast<float>(s->def->vcrs) : 0.0f;
    s->lookahead_clearance = -1.0f;

    // 6. The start object's model transform carries its tag points.
    if (from_object) {
        // Points from the scenes, the zone tile and the mission are used as they are. Transforming
        // those too would displace them.
        point = transformed(scratch.orientation, point);
        toward = transformed(scratch.orientation, toward);
    }
    // Two equal points give no direction to face, so the aim is moved along x.
    if (toward.x == point.x && toward.y == point.y && toward.z == point.z) toward.x += 1000.0;
    dynamic_place_facing(s, &point, &toward);
    if (restart_pad_start) {
        s->inherited_flags = static_cast<uint8_t>(s->inherited_flags | 1u);
        s->contact_flag = 0;
    }
}

}  // namespace

// 1000 feet over ground at 120 gives 304.8 + 120 = 424.8, over ground at -50 it gives 304.8. A
// negative altitude keeps the low ground: -100 feet over -50 gives -80.48.
double restart_start_height(int32_t altitude_feet, double ground)
{
    if (altitude_feet == 0) return ground;
    if (altitude_feet > 0 && ground < 0.0) ground = 0.0;
    return altitude_feet * kFeetToMetres + ground;
}

// A class without the variable, or with one that is not a string, never matches. An empty text
// does match when either name is empty.
bool class_var24_matches(const object_class* cls, const char* name1, const char* name2)
{
    if (!cls) return false;
    const class_var* v = object_class_find_var(cls, 24);
    if (!v || !v->value || v->value->tag != CLASS_VALUE_STRING || !v->value->text) return false;
    return same_text(v->value->text, name2) || same_text(v->value->text, name1);
}

// Collects the start-point tags of the whole model and keeps the first pair. point and toward are
// written only when the result is true, and callers rely on this to keep their defaults.
bool restart_start_waypoint(ModelInstance* model, const model_group* group, vec3d* point, vec3d* toward,
                            int use_pivot)
{
    if (!model) return false;
    int16_t count = 0;
    model_count_tags(TAGTYPE_START_POINT, &count, model);
    if (count <= 0) return false;
    // Two points (48 bytes) a tag.
    vec3d* tags = static_cast<vec3d*>(std::malloc(sizeof(vec3d) * 2 * count));
    if (!tags) {
        alloc_failed(__FILE__, __LINE__);
        return false;
    }
    Matrix4 matrix;
    if (use_pivot) model->GetPivotMatrix(matrix);
    // The collector gets the address of a separate cursor, so tags still holds the start of the
    // block for reading the first pair and for free().
    vec3d* cursor = tags;
    model_collect_tags(TAGTYPE_START_POINT, &cursor, model, matrix, nullptr);
    *point = tags[0];
    *toward = tags[1];
    std::free(tags);
    if (DebugLog)
        std::fprintf(DebugLog, "Starting at WP #%d (%f,%f,%f) near %s, \n", 0, point->x, point->y, point->z,
                     group && group->name ? group->name : "");
    return true;
}

void restart_place_on_planet(craft_slot* s, region* r)
{
    if (!s || !r) return;
    restart_placement_made = 1;
    restart_pad_start = 0;
    restart_placed_pad = 0;
    if (r->kind == 0) place_in_space(s, r);
    else place_on_surface(s, r);
    // Overrides whatever speed the placement chose: these two kinds start at rest. It must come
    // before the velocity is computed.
    if (s->kind_flags[KIND_FLAG_OTHER_CRAFT] || s->kind_flags[KIND_FLAG_ON_FOOT]) s->speed = 0.0f;
    // Done last, because velocity depends on the final facing and speed. Speed 500 along (0,1,0)
    // gives (0,500,0).
    const vec3d forward = axis0(s);
    vec3d_scale(&s->velocity, &forward, s->speed);
}

void restart_launch_from_station()
{
    craft_slot* s = player_object ? craft_slot_of(player_object) : nullptr;
    if (!s) return;

    // 1.
    if (DebugLog && debug_level > 1)
        std::fprintf(DebugLog, "Launch from station : '%s'\n", papi_text(&PlayerAssets::launch_base));
    station_launch_counter = 0;
    s->lift_mode = 0;
    transit_state = 0;
    transit_timer_ms = 0;

    // 2.
    restart_place_on_planet(s, s->region_ptr);
    const int n = static_cast<int>(s - craft_slots);
    const int group = craft_slot_group(n), index = craft_slot_group_index(n);
    if (papi) {
        // Assigned after the placement, which has by then searched with the previous launch_base.
        papi->launch_base = dock_station_name;
        // Launched, the ship is docked nowhere (the screens fill the dock
        // location again when it docks).
        papi->dock_location.clear();
        papi->current_craft_kind = group;
        papi->current_craft_number = static_cast<int16_t>(index);
    }
    s->autopilot = 1;
    s->selected_target = nullptr;
    s->target = nullptr;
    object_moved(s);
    s->control_countdown = 0;

    // 3. Each kind flag that is set applies, in this order.
    const uint8_t* k = s->kind_flags;
    if (k[KIND_FLAG_COMMAND_CRAFT]) {
        view_state = 0;
        // The stored integrity is a percentage: 75 with a hull_max of 4000 gives 3000.
        s->hull = mul_div(papi_hull_integrity(papi), s->hull_max, 100);
    }
    const int craft_modes[3] = {6, 12, 18};
    // Relies on the craft flags from fighter to other craft being three consecutive indices, since
    // their distance from the first selects the view state. If several are set, the last one
    // decides.
    for (int f = KIND_FLAG_FIGHTER; f <= KIND_FLAG_OTHER_CRAFT; ++f) {
        if (!k[f]) continue;
        view_state = craft_modes[f - KIND_FLAG_FIGHTER];
        // In the units of record_fuel in restart.cpp, where a record value is multiplied by
        // 1,000,000, this equals a record value of 100.
        s->fuel = 100000000;
        s->hull = mul_div(papi_craft_hull_integrity(papi, group, index), s->hull_max, 100);
    }
    if (k[KIND_FLAG_ON_FOOT]) {
        view_state = 24;
        std::memset(s->display_toggles, 0, sizeof s->display_toggles);
        if (papi) {
            // Replaces the group and index stored above for the slot.
            papi->current_craft_kind = 4;
            papi->current_craft_number = 0;
        }
    }

    const bool surface = s->region_ptr && region_is_surface(s->region_ptr);
    if (!surface && (k[KIND_FLAG_COMMAND_CRAFT] || k[KIND_FLAG_FIGHTER] || k[KIND_FLAG_SHUTTLE])) {
        // 4. The launch is watched from outside.
        set_external_view(crt_rand() % 2 ? 3 : 2, 1, 2.0f);
        camera_mode = 3;
        transit_state = 2;
        // The same constant sets the free run in place_in_space. A longer view without a longer
        // run could bring the craft into the hull while it is still being watched.
        transit_timer_ms = kLaunchViewMs;
    } else {
        // 5.
        const bool altitude = mission_start_altitude != 0;
        // Without a start altitude the craft stands still, unless it is a pad start whose start
        // point was not found in a scene. With an altitude it keeps its speed and stays out of
        // contact.
        if ((!restart_pad_start && !altitude) || (restart_placed_pad && !altitude)) {
            s->contact_flag = 1;
            s->speed = 0.0f;
            // The placement has already derived the velocity from the old speed, so clearing the
            // speed alone would leave the craft moving.
            vec3d_zero(&s->velocity);
        }
        s->person_work[0] = 0;
        transit_state = 0;
        transit_timer_ms = 0;
        external_view_on = 0;
        watched_object = nullptr;
        camera_mode = 1;
        s->target = nullptr;
        object_moved(s);
        s->selected_target = nullptr;
        s->target_lock = 0;
        s->value_4234 = 26;
        // Takes back the 1 set in step 2. Launches watched from outside keep it.
        s->autopilot = static_cast<uint8_t>(s->autopilot & ~0x3u);
        if (surface && !altitude) {
            camera_transform.position = s->orientation.position;
            // The terrain follows the craft, so that the pick below finds
            // the ground and the surface objects around it.
            camera_anchor = s->position;
            vec3d_zero(&camera_offset);
            pte_update_view(s->region_ptr, &camera_transform.rotation, 0, 1);
            double ground = 0.0;
            object_header* under = planet_surface_pick(s->region_ptr, &s->position, &ground, 2.0 * s->radius);
            // Applies when a full object, such as a building part, lies under the craft. Over bare
            // terrain the position from the placement stands.
            if (dynamic* o = full_dynamic(under)) {
                // The search line reaches two radii of that object above and below the craft:
                // radius 30 and craft height 100 give 160 down to 40. The model's base height is
                // added to the hit so that the craft rests on its underside.
                vec3d top = s->position, bottom = s->position;
                top.z += 2.0 * o->radius;
                bottom.z -= 2.0 * o->radius;
                vec3d p = s->position;
                p.z = segment_hits_terrain(s->region_ptr, &top, &bottom, s) + dynamic_model_base_height(s);
                // One unit ahead along the present forward axis, so setting the new height does
                // not turn the craft.
                vec3d aim = axis0(s);
                vec3d_add_to(&aim, &p);
                dynamic_place_facing(s, &p, &aim);
                s->inherited_flags = static_cast<uint8_t>(s->inherited_flags | 1u);
                s->contact_flag = 1;
                s->speed = 0.0f;
                dynamic_touches(s, o);
            }
        }
    }

    // 6.
    s->anomaly = nullptr;
}
