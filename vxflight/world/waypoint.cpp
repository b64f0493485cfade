// The waypoint table, the person map and the action lists, the editing
// operations of the menus and the tactical map, the queries of the HUD and
// the AI, and the saved-game record of the sets. Flying a set (advancing the
// executing waypoint, running its action) is the AI's.
#include "vxflight/world/waypoint.h"

#include <cstring>
#include <string>

#include "engine/math/bytes.h"
#include "player_assets/assetclass.h"
#include "vxflight/hud/info.h"
#include "vxflight/planet/planets.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"

waypoint_set waypoint_table[WAYPOINT_SETS];
int8_t crew_person_map[CREW_PERSON_MAP_SIZE];
uint8_t waypoint_action_lists[WAYPOINT_ACTION_LISTS][WAYPOINT_ACTION_LIST_SIZE + 1];

namespace {

constexpr int LAST = WAYPOINTS_PER_SET - 1;

waypoint_set* set_at(int set)
{
    return set >= 0 && set < WAYPOINT_SETS ? &waypoint_table[set] : nullptr;
}

bool selected_slot(const waypoint_set* w)
{
    return w && w->selected >= 0 && w->selected <= LAST;
}

// Copies what a waypoint is (action, kind and, by the kind, its target or
// point) from slot `from` to slot `to`; ground flags and regions stay.
void move_slot(waypoint_set* w, int to, int from)
{
    w->action[to] = w->action[from];
    w->kind[to] = w->kind[from];
    if (w->kind[from] == WAYPOINT_OBJECT)
        w->targets[to] = w->targets[from];
    else if (w->kind[from] == WAYPOINT_POINT)
        w->points[to] = w->points[from];
}

// Zero-terminated list builder that never passes the list's size.
struct list_writer {
    uint8_t* list;
    int n = 0;
    void add(int code)
    {
        if (n < WAYPOINT_ACTION_LIST_SIZE)
            list[n++] = static_cast<uint8_t>(code);
        list[n] = 0;
    }
    void add(std::initializer_list<int> codes)
    {
        for (int c : codes)
            add(c);
    }
};

// One collect code per craft: the first four from `first4`, the fifth to
// sixteenth from `then12`.
void add_collect_codes(list_writer& l, int count, int first4, int then12)
{
    for (int i = 0; i < count && i < 16; ++i)
        l.add(i < 4 ? first4 + i : then12 + i - 4);
}

void normalise_executing(waypoint_set* w)
{
    if (w->executing < -1)
        w->executing = -1;
}

}  // namespace

waypoint_set* waypoint_table_base()
{
    return waypoint_table;
}

void waypoint_set_clear(int set)
{
    waypoint_set* w = set_at(set);
    if (!w)
        return;
    for (int i = 0; i < WAYPOINTS_PER_SET; ++i) {
        w->action[i] = WAYPOINT_EMPTY;
        w->kind[i] = WAYPOINT_NONE;
        w->ground[i] = 0;
        w->regions[i] = nullptr;
    }
    w->selected = -1;
    w->executing = -1;
    w->wait_timer = 0;
}

void waypoint_init_all()
{
    for (int s = 0; s < WAYPOINT_SETS; ++s) {
        waypoint_table[s] = waypoint_set{};
        waypoint_set_clear(s);
    }
    std::memset(crew_person_map, -1, sizeof crew_person_map);
}

void waypoint_action_lists_init()
{
    list_writer command{waypoint_action_lists[0]};
    command.add({201, 204, 203, 210, 207, 209, 234, 231, 236, 211, 233, 202, 237, 245});
    list_writer fighters{waypoint_action_lists[1]};
    fighters.add({201, 204, 203, 210, 207, 208, 205, 209, 234, 236, 211, 202, 237, 245});
    list_writer shuttles{waypoint_action_lists[2]};
    shuttles.add({201, 209, 233});
    const AssetClass* cls = player_asset_class();
    if (const int n = asset_class_other_craft_count(cls); n > 0) {
        shuttles.add(WAYPOINT_DELIVER_ATV);
        add_collect_codes(shuttles, n, WAYPOINT_COLLECT_OC_1, WAYPOINT_COLLECT_OC_5);
    }
    if (const int n = asset_class_shuttle_count(cls); n > 0) {
        shuttles.add(WAYPOINT_DELIVER_DRONE);
        add_collect_codes(shuttles, n, WAYPOINT_COLLECT_DRONE_1, WAYPOINT_COLLECT_DRONE_5);
    }
    shuttles.add({212, 235, 216, 213, 217, 211, 202, 237, 245});
    list_writer other{waypoint_action_lists[3]};
    other.add({201, 230, 204, 203, 210, 207, 208, 209, 212, 235, 213, 217, 211, 202, 237});
    list_writer further{waypoint_action_lists[4]};
    further.add({201, 204, 203, 210, 207, 208, 209, 211, 202, 237});
}

void dynamic_clear_waypoints(dynamic* obj)
{
    if (obj && obj->slot_index >= SLOT_COMMAND_CRAFT && obj->slot_index <= SLOT_LAST_OTHER_CRAFT)
        waypoint_set_clear(obj->slot_index);
}

waypoint_set* waypoint_set_of(dynamic* obj)
{
    if (!obj)
        return nullptr;
    if (obj->slot_index >= 0) {
        waypoint_set* w = set_at(obj->slot_index);
        if (!w)
            return nullptr;
        normalise_executing(w);
        return w->kind[0] == WAYPOINT_NONE ? nullptr : w;
    }
    if (obj->crew_index < 0 || obj->crew_index >= CREW_PERSON_MAP_SIZE)
        return nullptr;
    waypoint_set* w = set_at(crew_person_map[obj->crew_index]);
    if (w)
        normalise_executing(w);
    return w;
}

int waypoint_set_index(const waypoint_set* w)
{
    return w >= waypoint_table && w < waypoint_table + WAYPOINT_SETS ? static_cast<int>(w - waypoint_table) : -1;
}

vec3d* waypoint_position(int set, vec3d* result, const dynamic* obj, int i)
{
    waypoint_set* w = set_at(set);
    const double own_height = obj ? obj->position.z : 0.0;
    const int kind = w && i >= 0 && i <= LAST ? int(w->kind[i]) : int(WAYPOINT_NONE);
    const object_header* target = kind == WAYPOINT_OBJECT ? w->targets[i] : nullptr;
    if (kind != WAYPOINT_POINT && !target) {
        *result = {0.0, 0.0, own_height};
        return result;
    }
    vec3d p = target ? target->position : w->points[i];
    if (obj && region_is_surface(obj->region_ptr) && !w->ground[i]) {
        const double h = planet_ground_height(&p);
        p.z += h > 0.0 ? h : 0.0;
        if (terrain_present)
            w->ground[i] = 1;
    }
    if (kind == WAYPOINT_POINT)
        p.z = own_height;
    *result = p;
    return result;
}

object_header* waypoint_target_object(int set, int i)
{
    const waypoint_set* w = set_at(set);
    if (!w || i < 0 || i > LAST || w->kind[i] != WAYPOINT_OBJECT)
        return nullptr;
    return w->targets[i];
}

float waypoint_radius(int set, int i)
{
    const object_header* t = waypoint_target_object(set, i);
    return t ? t->radius : 100.0f;
}

region* waypoint_goal_object(int set, int i)
{
    const waypoint_set* w = set_at(set);
    if (!w || i < 0 || i > LAST)
        return nullptr;
    if (w->kind[i] == WAYPOINT_OBJECT)
        return w->targets[i] ? w->targets[i]->region_ptr : nullptr;
    return w->regions[i];
}

int waypoint_insert(int set)
{
    waypoint_set* w = set_at(set);
    if (!w || w->selected >= LAST || w->action[LAST] != WAYPOINT_EMPTY)
        return -1;
    const int s = w->selected;
    if (s >= 0)
        for (int j = LAST - 1; j >= s + 1; --j)
            move_slot(w, j + 1, j);
    w->action[s + 1] = WAYPOINT_PROCEED;
    w->kind[s + 1] = WAYPOINT_NONE;
    w->selected = static_cast<int8_t>(s + 1);
    if (w->executing > s + 1)
        w->executing = static_cast<int8_t>(s);
    return s + 1;
}

void waypoint_delete_current(int set)
{
    waypoint_set* w = set_at(set);
    if (!selected_slot(w) || w->action[w->selected] == WAYPOINT_EMPTY)
        return;
    for (int j = w->selected; j < LAST; ++j)
        move_slot(w, j, j + 1);
    w->action[LAST] = WAYPOINT_EMPTY;
    w->kind[LAST] = WAYPOINT_NONE;
    while (w->selected >= 0 && w->action[w->selected] == WAYPOINT_EMPTY)
        --w->selected;
    if (w->executing > w->selected)
        w->executing = static_cast<int8_t>(w->selected - 1);
}

void waypoint_advance(int set, bool forward)
{
    waypoint_set* w = set_at(set);
    if (!w)
        return;
    if (selected_slot(w) && w->selected == w->executing + 1 && w->action[w->selected] == WAYPOINT_WAIT)
        w->wait_timer = 0;
    if (!selected_slot(w)) {
        w->selected = 0;
        return;
    }
    int s = w->selected;
    if (forward) {
        s = s < LAST && w->action[s + 1] != WAYPOINT_EMPTY ? s + 1 : 0;
    } else if (s > 0) {
        --s;
    } else {
        s = 0;
        for (int j = LAST; j > 0; --j)
            if (w->action[j] != WAYPOINT_EMPTY) {
                s = j;
                break;
            }
    }
    w->selected = static_cast<int8_t>(s);
}

void waypoint_set_current(int set, int i)
{
    waypoint_set* w = set_at(set);
    if (w && i >= -1 && i <= LAST)
        w->selected = static_cast<int8_t>(i);
}

void waypoint_assign_action(int set, bool forward)
{
    waypoint_set* w = set_at(set);
    if (!selected_slot(w))
        return;
    uint8_t& code = w->action[w->selected];
    if (code == WAYPOINT_EMPTY) {
        code = WAYPOINT_PROCEED;
        return;
    }
    const uint8_t* list = waypoint_group_record(set);
    if (!list || !list[0])
        return;
    const int n = static_cast<int>(std::strlen(reinterpret_cast<const char*>(list)));
    for (int k = 0; k < n; ++k)
        if (list[k] == code) {
            code = list[forward ? (k + 1) % n : (k + n - 1) % n];
            return;
        }
}

void waypoint_set_object(region* r, int set, object_header* target)
{
    waypoint_set* w = set_at(set);
    if (!selected_slot(w))
        return;
    const int s = w->selected;
    w->regions[s] = r;
    w->kind[s] = WAYPOINT_OBJECT;
    w->targets[s] = target;
    w->ground[s] = 0;
}

void waypoint_set_point(region* r, int set, double x, double y)
{
    waypoint_set* w = set_at(set);
    if (!selected_slot(w))
        return;
    const int s = w->selected;
    w->regions[s] = r;
    w->kind[s] = WAYPOINT_POINT;
    w->points[s] = {x, y, WAYPOINT_POINT_HEIGHT};
    w->ground[s] = 0;
}

int waypoint_current_index(int set)
{
    const waypoint_set* w = set_at(set);
    return w ? w->selected : -1;
}

int waypoint_current_action(int set)
{
    const waypoint_set* w = set_at(set);
    return selected_slot(w) ? w->action[w->selected] : 0;
}

int waypoint_count(int set)
{
    const waypoint_set* w = set_at(set);
    if (!w)
        return -1;
    int n = 0;
    while (n < WAYPOINTS_PER_SET && w->action[n] != WAYPOINT_EMPTY)
        ++n;
    return n;
}

int waypoint_action_of(const dynamic* obj, int i)
{
    const waypoint_set* w = obj ? set_at(obj->slot_index) : nullptr;
    return w && i >= 0 && i <= LAST ? w->action[i] : 0;
}

const char* waypoint_action_name(int set, int i)
{
    const waypoint_set* w = set_at(set);
    return info_wing_order_text(w && i >= 0 && i <= LAST ? w->action[i] : 0);
}

const char* waypoint_current_action_name(int set)
{
    return info_wing_order_text(waypoint_current_action(set));
}

bool waypoint_action_needs_object(int code)
{
    switch (code) {
    case 203: case 204: case 209: case 216: case 227: case 228: case 229: case 230: case 233: case 234: case 243:
        return true;
    default:
        return false;
    }
}

const uint8_t* waypoint_group_record(int set)
{
    if (set < 0 || set > 64)
        return nullptr;
    if (set == 0)
        return waypoint_action_lists[0];
    return waypoint_action_lists[(set - 1) / 16 + 1];
}

void waypoint_forget_object(const object_header* obj)
{
    if (!obj)
        return;
    for (waypoint_set& w : waypoint_table)
        for (int i = 0; i < WAYPOINTS_PER_SET && w.action[i] != WAYPOINT_EMPTY; ++i)
            if (w.kind[i] == WAYPOINT_OBJECT && w.targets[i] == obj) {
                w.kind[i] = WAYPOINT_POINT;
                w.points[i] = obj->position;
                w.targets[i] = nullptr;
            }
}

// ---- saved game ------------------------------------------------------------------------

namespace {

void save_point(ByteWriter& out, const vec3d& p)
{
    out.write<double>(p.x);
    out.write<double>(p.y);
    out.write<double>(p.z);
}

void save_person_map(ByteWriter& out)
{
    out.write_bytes(crew_person_map, sizeof crew_person_map);
}

// Reads the whole record. With `apply` false it only checks it (object
// references read as bytes, nothing written); with `apply` true it fills the
// table and the map and puts the object references on the fix-up list.
bool read_sets(save_reader& r, bool apply)
{
    for (int s = 0; s < WAYPOINT_SETS; ++s) {
        waypoint_set w = waypoint_table[s];
        for (int i = 0; i < WAYPOINTS_PER_SET; ++i) {
            uint8_t kind = 0;
            r.in.read(kind);
            if (!r.check())
                return false;
            w.kind[i] = kind;
            w.regions[i] = nullptr;
            if (kind == WAYPOINT_POINT) {
                r.in.read(w.points[i].x);
                r.in.read(w.points[i].y);
                r.in.read(w.points[i].z);
                if (!load_region_ref(r, &w.regions[i]))
                    return false;
            } else if (kind == WAYPOINT_OBJECT) {
                if (apply) {
                    if (!load_object_ref(r, &waypoint_table[s].targets[i]))
                        return false;
                    w.targets[i] = waypoint_table[s].targets[i];
                } else {
                    int32_t serial = 0;
                    r.in.read(serial);
                    if (serial != 0)
                        r.in.skip(2);
                    if (!r.check())
                        return false;
                }
            } else if (kind != WAYPOINT_NONE) {
                return r.corrupt("Save file Corrupt, invalid waypoint kind");
            }
            r.in.read(w.ground[i]);
            r.in.read(w.action[i]);
        }
        r.in.read(w.selected);
        r.in.read(w.executing);
        r.in.read(w.wait_timer);
        const uint8_t* map = r.in.take(sizeof crew_person_map);
        if (!r.check())
            return false;
        if (apply) {
            waypoint_table[s] = w;
            std::memcpy(crew_person_map, map, sizeof crew_person_map);
        }
    }
    return true;
}

}  // namespace

void waypoint_save(ByteWriter& out)
{
    for (const waypoint_set& w : waypoint_table) {
        for (int i = 0; i < WAYPOINTS_PER_SET; ++i) {
            out.write<uint8_t>(w.kind[i]);
            if (w.kind[i] == WAYPOINT_POINT) {
                save_point(out, w.points[i]);
                save_region_ref(out, w.regions[i]);
            } else if (w.kind[i] == WAYPOINT_OBJECT) {
                save_object_ref(out, w.targets[i]);
            }
            out.write<uint8_t>(w.ground[i]);
            out.write<uint8_t>(w.action[i]);
        }
        out.write<int8_t>(w.selected);
        out.write<int8_t>(w.executing);
        out.write<int32_t>(w.wait_timer);
        save_person_map(out);
    }
}

bool waypoint_load(save_reader& r)
{
    save_reader check(r.in.data(), r.in.size());
    check.in.skip(r.in.pos());
    if (!read_sets(check, false)) {
        r.corrupt(check.error.empty() ? "Save file Corrupt, damaged waypoints" : check.error.c_str());
        return false;
    }
    return read_sets(r, true);
}
