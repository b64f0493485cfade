// The region scene pass. Until the object drawing exists the scene objects
// and the objects of the region are shown as the edges of their bounding
// boxes, so that the frame shows where the camera places them.
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/shadermanager.h"
#include "engine/math/matrix4.h"
#include "vxflight/camera.h"
#include "vxflight/dynamic.h"
#include "vxflight/g2d.h"
#include "vxflight/g2d_batch3d.h"
#include "vxflight/group.h"
#include "vxflight/mainloop.h"
#include "vxflight/region.h"

namespace {

constexpr uint32_t BOX_COLOUR = 0xFF40FF40u;
constexpr uint32_t OWN_BOX_COLOUR = 0xFFFFFF40u;

// The eight corners of an object's box in drawing coordinates.
void box_corners(object_header* obj, vec3d corners[8])
{
    vec3d lo, hi;
    if (!dynamic_model_bounds(obj, &lo, &hi)) {
        const double r = obj->radius > 0.0f ? obj->radius : 1.0;
        lo = vec3d{-r, -r, -r};
        hi = vec3d{r, r, r};
    }
    for (int i = 0; i < 8; ++i) {
        const vec3d local{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        vec3d world;
        mat3f_transform(&world, &local, &obj->orientation.rotation);
        vec3d_add_to(&world, &obj->orientation.position);
        vec3d_sub(&corners[i], &world, &render_origin);
    }
}

void draw_box(LineBatch3D& lines, object_header* obj)
{
    vec3d c[8];
    box_corners(obj, c);
    // Corners differing in one bit share an edge.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1) {
            if (i & bit) continue;
            const vec3d& a = c[i];
            const vec3d& b = c[i | bit];
            lines.AddLine(float(a.x), float(a.y), float(a.z), float(b.x), float(b.y), float(b.z));
        }
}

}  // namespace

void region_draw_scene(region* r)
{
    ShaderManager::Instance()->ResetFrameLists();
    if (!r || !g_renderer) return;
    g_renderer->PushViewMatrix();
    Matrix4 view;
    xform3d_to_matrix(&view, &camera_transform);
    g_renderer->LoadViewMatrix(view);
    g_renderer->PushWorldMatrix();
    g_renderer->LoadWorldIdentity();
    {
        LineBatch3D lines;
        object_header* lists[2] = {r->scene ? r->scene->objects : nullptr, r->objects};
        for (object_header* head : lists)
            for (object_header* h = head; h; h = h->next) {
                if (h->presence != PRESENCE_IN_WORLD && h->presence != PRESENCE_EXPLODING) continue;
                const bool own = h == player_object;
                if (own && !external_view_on) continue;
                lines.SetColourArgb(own ? OWN_BOX_COLOUR : BOX_COLOUR);
                draw_box(lines, h);
            }
    }
    g_renderer->PopWorldMatrix();
    g_renderer->PopViewMatrix();
}
