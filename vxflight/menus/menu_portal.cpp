// The jump portal menus: the portal travel of the player on foot (the
// portals of the scene he stands in, or region -> mission zone -> scene ->
// that scene's portals) and the tactical map's walk down the same planet
// lists to one scene, whose objects it then lists. The planet's regions,
// zones and scene placements come from the terrain engine; the portals from
// the scenes' group files.
//
// "FP_DJP_MZONE" heads both zone menus: a title and one close item. Both
// number their zone rows from item 2, so that the text's item 1 closes the
// menus in either path and a zone row means the same zone in both.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "terrain/pte.h"
#include "vxflight/dynamics/dyn_disembark.h"
#include "vxflight/dynamics/fpstation.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/menu_text.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dynamic.h"
#include "engine/math/vecmath.h"

// The choices made on the way down the lists. Each menu stores its choice here before it opens the
// next one, which builds its rows from it, so the order of store and open matters.
int32_t menu_djp_race = 0, menu_djp_caste = 0;
Pte2Mzone* menu_djp_zone = nullptr;
Pte2ScenePlacement* menu_djp_scene_placement = nullptr;
// One list for each portal menu, indexed by SCENE_PORTALS or LOCAL_PORTALS, so filling one leaves
// the rows of the other valid.
MenuPortalList menu_portal_positions[2];

namespace {

using menutext::MenuText;

constexpr int SCENE_PORTALS = 0, LOCAL_PORTALS = 1;
// The portal the player stands at lies within this many units.
constexpr float PORTAL_HERE = 200.0f;
// Zone rows follow the language text's close item.
constexpr int32_t FIRST_ZONE_ITEM = 2;
constexpr int MAX_PAIRS = 64;

struct Pair {
    int race, caste;
};
// The rows of the region menu in the order they were added: item n stands for pair n - 1, although
// the menu is built with sorting on.
Pair region_pairs[MAX_PAIRS];
int region_pair_count = 0;

// Each menu has its own result variable, because a parent stays open while its child is built and
// used.
int32_t destination_result = 0, local_result = 0, region_result = 0, mzone_result = 0, scene_result = 0,
        portals_result = 0, mzone_alt_result = 0, scene_alt_result = 0;

// A menu of the text with its handler: centred on the screen, sorted when
// asked.
PopupMenu* centred(int line, const std::string& text, int32_t* result, MenuHandler handler, bool sort = false)
{
    PopupMenu* m = menu_new(line);
    menu_build_from_text(result, m, text.c_str(), screen_centre_x, screen_centre_y, 1, sort ? 1 : 0);
    m->Center(false, false);
    m->handler = handler;
    return m;
}

// Like centred, but the menu stays at the mouse position and the caller must say whether it is
// sorted.
PopupMenu* at_mouse(int line, const std::string& text, int32_t* result, MenuHandler handler, bool sort)
{
    PopupMenu* m = menu_new(line);
    menu_build_from_text(result, m, text.c_str(), menu_mouse_x, menu_mouse_y, 1, sort ? 1 : 0);
    m->handler = handler;
    return m;
}

// Every close item: the click that closed the menus does not act again.
PopupMenu* close_and_wait()
{
    tacops_wait_release = 1;
    return menu_close_all();
}

// The cast to unsigned char is needed because toupper is undefined for negative char values, which
// accented letters can give.
std::string upper(std::string s)
{
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A null region yields -1 for race and caste alike, so callers need not test a zone's region
// first.
int owner_race(const Pte2Region* r) { return r ? race_by_name(r->race) : -1; }
int owner_caste(const Pte2Region* r) { return r ? caste_by_name(r->caste) : -1; }

// Compares by race and caste, not by region, so the zones of several regions with the same owner
// end up in one list.
bool zone_matches(const Pte2Mzone* z)
{
    return owner_race(z->region) == menu_djp_race && owner_caste(z->region) == menu_djp_caste;
}

// The n-th (0-based) zone of the chosen race and caste, in list order.
Pte2Mzone* matching_zone(int n)
{
    // The count drops only on matching zones, as && skips the decrement for the others. With n = 1
    // the first match lowers n to 0 and the second is returned. Rows must be listed with the same
    // filter and in the same order, or an item would pick another zone.
    if (n < 0 || !pte2CurrentPlanet) return nullptr;
    for (Pte2Mzone* z = pte2CurrentPlanet->zones; z; z = z->next)
        if (zone_matches(z) && n-- == 0) return z;
    return nullptr;
}

// Counts every placement of the zone, including those without a scene, just as the scene menus
// give each of them a row. A null zone or an n past the end gives null.
Pte2ScenePlacement* placement_at(const Pte2Mzone* zone, int n)
{
    if (n < 0) return nullptr;
    for (Pte2ScenePlacement* p = zone ? zone->placements : nullptr; p; p = p->next)
        if (n-- == 0) return p;
    return nullptr;
}

// For an object with a craft slot the target is the one selected in the slot; otherwise it is the
// object's own.
dynamic* controlled_target()
{
    dynamic* obj = player_object;
    if (!obj) return nullptr;
    const craft_slot* s = craft_slot_of(obj);
    return s ? s->selected_target : obj->target;
}

// Shared by both portal menus. Item 1 closes and portal rows start at item 2, so the message text
// has to supply the close item ahead of them.
PopupMenu* portal_choice(PopupMenu* menu, int32_t item, int which)
{
    const MenuPortalList& list = menu_portal_positions[which];
    if (item == 1) return close_and_wait();
    if (item < 2 || item > 9 || item - 2 >= list.listed) return menu;
    // The row is translated through item_portal because the portal at the player is left out. With
    // three portals and the player at the second, the rows are Portal 1 and Portal 3; item 3 reads
    // item_portal[1], which is 2, the third position.
    const vec3d to = list.positions[list.item_portal[item - 2]];
    dynamic_transport_to(player_object, controlled_target(), &to);
    return close_and_wait();
}

}  // namespace

// Refills the chosen list and builds its menu, or returns null when there is nothing to offer. The
// list is emptied first, so a refused call leaves no rows from an earlier one.
PopupMenu* menu_djp_offer_portals(int list_number, const vec3d* found, int found_count)
{
    if (list_number != SCENE_PORTALS && list_number != LOCAL_PORTALS) return nullptr;
    const bool local = list_number == LOCAL_PORTALS;
    MenuPortalList& list = menu_portal_positions[list_number];
    list.count = 0;
    list.listed = 0;
    // Portals beyond MENU_PORTALS are dropped, and a null array counts as empty.
    for (int i = 0; found && i < found_count && list.count < MENU_PORTALS; ++i) list.positions[list.count++] = found[i];
    // A local list needs at least two portals, since a single one offers no other place to go; a
    // scene's list needs only one.
    if (list.count <= (local ? 1 : 0)) return nullptr;
    int here = -1;
    if (player_object) {
        // The reach shrinks to each hit, so the nearest portal wins. With portals at 150 and then
        // 90 units, the first sets the reach to 150 and the second replaces it.
        float reach = PORTAL_HERE;
        for (int i = 0; i < list.count; ++i) {
            vec3d d;
            vec3d_sub(&d, &list.positions[i], &player_object->position);
            if (!vec3d_within(&d, reach)) continue;
            here = i;
            reach = vec3d_length(&d);
        }
    }
    std::string text = msg_lookup(local ? "FP_DJP_LOCAL_PORTALS" : "FP_DJP_AVAILABLE_PORTALS");
    for (int i = 0; i < list.count; ++i) {
        if (i == here) continue;
        char row[32];
        // The label keeps the portal's place in the full list, so numbers stay the same whichever
        // portal is skipped.
        std::snprintf(row, sizeof row, "|Portal %d", i + 1);
        text += row;
        list.item_portal[list.listed++] = i;
    }
    return local ? centred(__LINE__, text, &local_result, menu_djp_local_portals)
                 : centred(__LINE__, text, &portals_result, menu_djp_portals);
}

PopupMenu* menu_djp_destination(PopupMenu* menu, int32_t item)
{
    if (!menu) return centred(__LINE__, msg_lookup("FP_DJP_DESTINATION"), &destination_result, menu_djp_destination);
    switch (item) {
    case 1: return close_and_wait();
    case 2: menu_djp_local_portals(nullptr, 0); return menu;
    case 3: menu_djp_region(nullptr, 0); return menu;
    default: return menu;
    }
}

PopupMenu* menu_djp_local_portals(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        std::vector<vec3d> found;
        // Without a player object the vector stays empty and no menu is built.
        if (player_object) place_3dg_group(player_object->position.x, player_object->position.y, &found);
        return menu_djp_offer_portals(LOCAL_PORTALS, found.data(), int(found.size()));
    }
    return portal_choice(menu, item, LOCAL_PORTALS);
}

PopupMenu* menu_djp_portals(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        std::vector<vec3d> found;
        // Relies on the placement that menu_djp_scene stores just before opening this menu.
        place_3dg_group_at_node(menu_djp_scene_placement, &found);
        return menu_djp_offer_portals(SCENE_PORTALS, found.data(), int(found.size()));
    }
    return portal_choice(menu, item, SCENE_PORTALS);
}

// Lists each owner, a pair of race and caste, once, however many regions it holds. The choice then
// leads to one of two zone menus.
PopupMenu* menu_djp_region(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        menu_djp_zone = nullptr;
        region_pair_count = 0;
        std::string text = msg_lookup("FP_DJP_REGION");
        for (const Pte2Region* r = pte2CurrentPlanet ? pte2CurrentPlanet->regions : nullptr; r; r = r->next) {
            const Pair pair{owner_race(r), owner_caste(r)};
            bool listed = false;
            for (int i = 0; i < region_pair_count && !listed; ++i)
                listed = region_pairs[i].race == pair.race && region_pairs[i].caste == pair.caste;
            // Pairs past the limit get no row either, which keeps the items in step with
            // region_pairs.
            if (listed || region_pair_count >= MAX_PAIRS) continue;
            region_pairs[region_pair_count++] = pair;
            text += std::string("|") + race_code(pair.race) + "/" + caste_code(pair.caste) + "@";
        }
        return at_mouse(__LINE__, text, &region_result, menu_djp_region, true);
    }
    if (item < 1 || item > region_pair_count) return menu;
    menu_djp_race = region_pairs[item - 1].race;
    menu_djp_caste = region_pairs[item - 1].caste;
    // The pending action set earlier decides the path: the map's zoom or the portal travel. With
    // another action the choice is stored but no menu opens.
    if (menu_pending_action == PENDING_ZOOM_TO) menu_djp_mzone_alt(nullptr, 0);
    else if (menu_pending_action == PENDING_PORTAL) menu_djp_mzone(nullptr, 0);
    return menu;
}

PopupMenu* menu_djp_mzone(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        std::string text = msg_lookup("FP_DJP_MZONE");
        for (const Pte2Mzone* z = pte2CurrentPlanet ? pte2CurrentPlanet->zones : nullptr; z; z = z->next)
            if (zone_matches(z)) text += std::string("|") + z->name;
        return centred(__LINE__, text, &mzone_result, menu_djp_mzone);
    }
    if (item == 1) return close_and_wait();
    // Item 2 gives index 0, the first matching zone; an item below 1 gives a negative index, which
    // matching_zone answers with null, and the menu stays open.
    Pte2Mzone* zone = matching_zone(item - FIRST_ZONE_ITEM);
    if (!zone) return menu;
    menu_djp_zone = zone;
    menu_djp_scene(nullptr, 0);
    return menu;
}

PopupMenu* menu_djp_scene(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        std::string text = "SELECT SCENE|";
        for (const Pte2ScenePlacement* p = menu_djp_zone ? menu_djp_zone->placements : nullptr; p; p = p->next)
            text += std::string("|") + (p->scene ? p->scene->name : "") + "@";
        return centred(__LINE__, text, &scene_result, menu_djp_scene);
    }
    if (item == 1) return close_and_wait();
    // Item 1 is taken by closing, so item 4 gives index 2, the third placement of the zone.
    Pte2ScenePlacement* p = placement_at(menu_djp_zone, item - 2);
    if (!p) return menu;
    menu_djp_scene_placement = p;
    menu_djp_portals(nullptr, 0);
    return menu;
}

// The map's counterpart of menu_djp_mzone. It also moves the map to the chosen zone before the
// scene menu opens.
PopupMenu* menu_djp_mzone_alt(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        menu_djp_zone = nullptr;
        std::string text = msg_lookup("FP_DJP_MZONE");
        for (const Pte2Mzone* z = pte2CurrentPlanet ? pte2CurrentPlanet->zones : nullptr; z; z = z->next)
            if (zone_matches(z)) text += "|" + upper(z->name) + "@";
        return at_mouse(__LINE__, text, &mzone_alt_result, menu_djp_mzone_alt, true);
    }
    if (item == 1) return close_and_wait();
    Pte2Mzone* zone = matching_zone(item - FIRST_ZONE_ITEM);
    if (!zone) return menu;
    menu_djp_zone = zone;
    tacops_focus_zone(zone, 0);
    menu_djp_scene_alt(nullptr, 0);
    return menu;
}

// Lists the zone's scenes with their owners, then focuses the map on the chosen one and opens the
// target class menu for it.
PopupMenu* menu_djp_scene_alt(PopupMenu* menu, int32_t item)
{
    if (!menu) {
        menu_djp_scene_placement = nullptr;
        std::string text = "Select Scene|-";
        for (const Pte2ScenePlacement* p = menu_djp_zone ? menu_djp_zone->placements : nullptr; p; p = p->next) {
            std::string row = std::string(p->scene ? p->scene->name : "") + "\t";
            // The owner follows a tab in brackets: race alone, or race/caste when both are set. A
            // caste without a race is not shown.
            if (p->race[0]) {
                row += std::string("[") + race_code(race_by_name(p->race));
                if (p->caste[0]) row += std::string("/") + caste_code(caste_by_name(p->caste));
                row += "]";
            }
            text += "|" + upper(row) + "@";
        }
        return at_mouse(__LINE__, text, &scene_alt_result, menu_djp_scene_alt, true);
    }
    // There is no close item here, so scenes count from item 1, unlike in menu_djp_scene.
    Pte2ScenePlacement* p = placement_at(menu_djp_zone, item - 1);
    if (!p) return menu;
    menu_djp_scene_placement = p;
    // The scene's rectangle (its extents in their stored order) about the
    // placement, moved into region axes.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // A placement without a scene keeps a rectangle of zeros, which gives radius 0 about the
    // placement itself.
    if (p->scene) {
        x1 = p->scene->zMin;
        y1 = p->scene->xMin;
        x2 = p->scene->zMax;
        y2 = p->scene->xMax;
    }
    vec3d c{(x1 + x2) / 2, (y1 + y2) / 2, 0};
    double radius = 0;
    const double corners[4][2] = {{x1, y1}, {x1, y2}, {x2, y1}, {x2, y2}};
    // The radius reaches the farthest corner. A rectangle from (0, 0) to (600, 800) has its centre
    // at (300, 400) and radius 500.
    for (const auto& k : corners) radius = std::max(radius, std::hypot(k[0] - c.x, k[1] - c.y));
    // Half the planet's extent: a size of 2 gives 204800. With no current planet it is 0.
    const float half = float(pte2CurrentPlanet ? pte2CurrentPlanet->size : 0) * 800.0f * 256.0f * 0.5f;
    // The two axes shift in opposite senses: x falls as the placement's z grows, while y rises
    // with its x. A placement with both equal to half leaves the centre unmoved.
    c.x = c.x + half - p->z;
    c.y = c.y + p->x - half;
    menu_scene_centre = c;
    menu_scene_radius = radius;
    tacops_focus_scene(p->ordinal);
    // Filter, region and preset target are set before the class menu opens, so that it starts from
    // this scene and not from an earlier choice.
    menu_target_class_filter = 14;
    menu_target_region = viewed_region ? viewed_region : diag_region;
    menu_preset_target = nullptr;
    tacops_draw(10);
    menu_target_class(nullptr, 0);
    return menu;
}
