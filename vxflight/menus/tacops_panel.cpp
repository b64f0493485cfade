// The tactical map's two read-only displays, drawn at the end of the
// command-bar layer: the target panel in the lower left, which shows the
// selection through a camera of its own with the HUD's target data, and
// the tracking list, a pop-up menu of everything under the resting mouse
// that is built, drawn and destroyed within one frame and takes no input.

#include <cctype>
#include <cstdio>
#include <new>
#include <string>

#include "engine/graphics/displaydevice.h"
#include "terrain/pte.h"
#include "terrain/pte2.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/waypoint.h"

uint32_t tacops_target_yaw = 0, tacops_target_pitch = 0, tacops_target_roll = 0;

namespace {

constexpr uint32_t PANEL_FILL = 0xB0181864u, AMBER = 0xFFFFC000u;
// A planet, moon, debris field or gas anomaly is seen from this far.
constexpr float SITE_DISTANCE = 200000.0f;
// The source line the list's allocation failure names.
constexpr int TRACKING_ALLOC_LINE = 1808;

// The panel camera: the identity turned by its three angles; the eye stands
// back along the first column, the view takes the columns 1, 2, 0 as rows.
void panel_transform(const dynamic* obj, float distance, xform3d* model)
{
    xform3d camera;
    xform3d_set_identity(&camera);
    xform3d_rotate_z(&camera, tacops_target_yaw);
    xform3d_rotate_y(&camera, tacops_target_pitch);
    xform3d_rotate_x(&camera, tacops_target_roll);
    const mat3f& m = camera.rotation;
    xform3d view;
    view.rotation = mat3f{{m[1], m[4], m[7], m[2], m[5], m[8], m[0], m[3], m[6]}};
    view.rotated = 1;
    vec3d ahead, offset;
    mat3f_column(&camera.rotation, &ahead, 0);
    vec3d_scale(&offset, &ahead, distance * tacops_target_zoom * 2.0f);
    mat3f_transform(&view.position, &offset, &view.rotation);
    // The view's translation already places the object; only its own
    // rotation is joined.
    xform3d body = obj->orientation;
    body.position = vec3d{};
    xform3d_concat(model, &view, &body);
}

void upper_case(std::string& s)
{
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
}

// The text of one hit item; false when the item adds no entry.
bool item_text(const TacopsPickItem& p, bool single, std::string& text)
{
    char buffer[160];
    switch (p.kind) {
    case TACOPS_PICK_OBJECT: {
        if (p.index < 0 || p.index >= radar_contact_count) return false;
        const radar_contact& c = radar_contacts[p.index];
        if (!c.object) return false;
        const dynamic* obj = static_cast<const dynamic*>(c.object);
        text = "\x1b" "c";
        text += menu_colour_byte(c.colour);
        if (single) {
            text += msg_lookup("TACOPS_ZOOM_TO");
            text += ' ';
        }
        if (obj->flags & OBJFLAG_DYNAMIC) {
            menu_format_object_columns(text, obj);
        } else {
            text += "\t\t";
            text += info_object_label(obj);
        }
        return true;
    }
    case TACOPS_PICK_ZONE: {
        const Pte2Mzone* zone = tacops_zone_by_ordinal(p.index);
        text = "\t\tMZONE: ";
        text += zone ? zone->name : "???";
        upper_case(text);
        return true;
    }
    case TACOPS_PICK_SITE: {
        const Pte2ScenePlacement* s = tacops_zone ? pte2ZoneSceneAt(tacops_zone, p.index) : nullptr;
        if (!s) {
            std::snprintf(buffer, sizeof buffer, "\t\tSCENE: %d", p.index);
            text = buffer;
            return true;
        }
        text = "\t\tSCENE: ";
        text += s->scene ? s->scene->name : "";
        text += '\t';
        if (s->race[0]) {
            text += '[';
            text += race_code(race_by_name(s->race));
            if (s->caste[0]) {
                text += '/';
                text += caste_code(caste_by_name(s->caste));
            }
            text += ']';
        }
        upper_case(text);
        return true;
    }
    case TACOPS_PICK_POINT_WAYPOINT:
    case TACOPS_PICK_OBJECT_WAYPOINT: {
        char tag[16] = "";
        tacops_craft_tag(p.index, tag, sizeof tag);
        std::snprintf(buffer, sizeof buffer, "%s\tWaypoint %d:\t%s", tag, p.sub_index + 1,
                      waypoint_action_name(p.index, p.sub_index));
        text = buffer;
        return true;
    }
    default: return false;
    }
}

bool more_hits_after(int i)
{
    for (int j = i + 1; j < tacops_pick_count; ++j)
        if (tacops_picks[j].picked) return true;
    return false;
}

}  // namespace

void tacops_target_panel_rect(int* left, int* right, int* top, int* bottom)
{
    const int a = tacops_bar_page != 0 ? 62 : 0;
    *left = (1 + a) * screen_width / 640;
    *right = (195 + a) * screen_width / 640;
    *top = screen_height - 140 * screen_height / 480;
    *bottom = screen_height - 17 * screen_height / 480;
}

int tacops_mouse_in_target_panel()
{
    if (!(tacops_filter & TACOPS_TARGET_CAMERA)) return 0;
    int left, right, top, bottom;
    tacops_target_panel_rect(&left, &right, &top, &bottom);
    return mouse_x >= left && mouse_x <= right && mouse_y >= top && mouse_y <= bottom;
}

void tacops_target_panel()
{
    if (!(tacops_filter & TACOPS_TARGET_CAMERA)) return;
    G2dClip saved;
    hud_clip_save(&saved);
    hud_clip_full_screen();
    int left, right, top, bottom;
    tacops_target_panel_rect(&left, &right, &top, &bottom);
    g2d_fill_box(left, top, right, bottom, PANEL_FILL, 0);
    g2d_line_rgb(left, top, right, top, AMBER, 0);
    g2d_line_rgb(right, top, right, bottom + 1, AMBER, 0);
    g2d_line_rgb(left, bottom, right, bottom, AMBER, 0);
    g2d_line_rgb(left, top, left, bottom, AMBER, 0);

    dynamic* obj = tacops_selection;
    if (obj && obj->region_ptr != viewed_region) {
        tacops_selection = nullptr;
        obj = nullptr;
    }
    if (obj && obj->group) {
        const int site = info_object_is_zone_site(obj) ? 1 : 0;
        xform3d model;
        panel_transform(obj, site ? SITE_DISTANCE : obj->radius, &model);
        hud_target_data(left, right, top, bottom, &model, obj, (tacops_filter & TACOPS_TARGET_PAGES) ? 1 : 0, site,
                        &tacops_target_page);
    } else {
        g2d_text(msg_lookup("HUD_NO_TARGET"), (left + right) / 2, (top + bottom) / 2, 9, 1, 4, 0);
    }
    hud_clip_restore(&saved);
    if (g_renderer) g_renderer->SelectViewport(0);
}

PopupMenu* tacops_tracking_menu()
{
    int nearest = -1;
    vec3d lo, hi;
    const int hits = tacops_pick_at(&nearest, &lo, &hi);
    if (hits == 0) return nullptr;
    PopupMenu* menu = new (std::nothrow) PopupMenu(1);
    if (!menu) {
        alloc_failed("Tacops", TRACKING_ALLOC_LINE);
        return nullptr;
    }
    const bool single = hits == 1;
    if (!single) menu->AddEntry(MENU_ITEM, msg_lookup("TACOPS_ZOOM_TO"), 0, false);
    int objects = 0;
    std::string text;
    for (int i = 0; i < tacops_pick_count; ++i) {
        const TacopsPickItem& p = tacops_picks[i];
        if (!p.picked) continue;
        if (item_text(p, single, text)) menu->AddEntry(MENU_ITEM, text.c_str(), single ? 1 : 0, false);
        if (p.kind != TACOPS_PICK_OBJECT) continue;
        // The list ends with one note after its last object row.
        if (++objects == TACOPS_TRACKING_OBJECTS && more_hits_after(i)) {
            menu->AddEntry(MENU_ITEM, msg_lookup("TACOPS_MORE_NOT_SHOWN"), 0, false);
            break;
        }
    }
    return menu;
}

void tacops_tracking_list()
{
    PopupMenu* menu = tacops_tracking_menu();
    if (!menu) return;
    menu->show_anchor = 0;
    menu->Layout(mouse_x, mouse_y, screen_height - 1);
    menu_draw(menu);
    delete menu;
}
