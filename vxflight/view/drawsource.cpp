/*
 * Carries points between world space, camera space and screen pixels, and caches values looked up
 * for object definitions. World lines and bitmaps are moved into camera space here by
 * scene_camera_point, then drawn under an identity world matrix that is pushed before and popped
 * after. The pixel conversions read g2d_projection and the screen centre as they stand, so their
 * results hold only for the viewport those describe. The definition lookups run on first use and
 * store their result in the definition itself, where a negative number or a null texture name
 * means that nothing is stored yet.
 */
#include "vxflight/view/drawsource.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/graphics/bitmap.h"
#include "engine/graphics/displaydevice.h"
#include "engine/math/matrix4.h"
#include "engine/models/model_instance.h"
#include "engine/models/model_tag.h"
#include "host/win/crand.h"
#include "platform/settings.h"
#include "vxflight/world/angles.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/class.h"
#include "vxflight/view/drawworld.h"
#include "vxflight/view/g2d.h"
#include "vxflight/view/g2d_batch3d.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/view/scene.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"

// Halves the exponent and takes the mantissa of the root from the table, which needs 256 entries;
// only the low seven bits of an entry are used.
float table_sqrt(const uint16_t* table, float x)
{
    if (x < 1.1920929e-7f)
        return 0.0f;
    uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const int e = int((bits >> 23) & 0xFF) - 127;
    uint32_t m = bits & 0x7FFFFFu;
    // An odd exponent leaves a factor of two under the root. Setting bit 23 makes it the top bit
    // of the index, so the upper 128 entries serve odd exponents and the lower 128 even ones.
    if (e & 1)
        m |= 1u << 23;
    const uint32_t index = (m >> 16) & 0xFF;
    // The shift rounds down for negative exponents too, which suits the odd case: 0.125 has
    // exponent -3, giving -2, and its root is 1.414 x 2^-2.
    const uint32_t out = (uint32_t((e >> 1) + 127) << 23) | (uint32_t(table[index] & 0x7F) << 16);
    float f = 0.0f;
    std::memcpy(&f, &out, sizeof f);
    return f;
}

// Screen y grows downward, hence the subtraction. The sign of p43 + z is not tested: where it is
// negative, the point comes out mirrored through the screen centre.
void view_to_screen(double x, double y, double z, int32_t* sx, int32_t* sy)
{
    const long double p11 = g2d_projection.m[0], p22 = g2d_projection.m[5], p43 = g2d_projection.m[14];
    // A point at or near the eye's plane has no pixel in range: it is held
    // far off the screen instead of overflowing the conversion.
    auto offset = [](long double v) {
        constexpr long double limit = 1 << 28;
        // Written as a negated comparison so that NaN, as from 0 / 0 on the eye's plane, is caught
        // here as well. The limit of 2^28 leaves room to add the screen centre without overflowing
        // 32 bits.
        if (!(v > -limit)) return -int32_t(limit);
        if (!(v < limit)) return int32_t(limit);
        return int32_t(std::trunc(v));
    };
    *sx = screen_centre_x + offset(p11 * x * screen_half_width / (p43 + z));
    *sy = screen_centre_y - offset(p22 * y * screen_half_height / (p43 + z));
}

// Solves the equations of view_to_screen for x and y at a chosen depth, so a round trip agrees up
// to the truncation to whole pixels. The centre pixel gives x = y = 0 at any depth.
vec3d* screen_to_view(vec3d* out, int sx, int sy, float depth)
{
    const double p11 = g2d_projection.m[0], p22 = g2d_projection.m[5], p43 = g2d_projection.m[14];
    out->x = (sx - screen_centre_x) * (depth + p43) / (screen_half_width * p11);
    out->y = (screen_centre_y - sy) * (depth + p43) / (screen_half_height * p22);
    out->z = depth;
    return out;
}

void g2d_world_line(const xform3d* view, const vec3d* p0, const vec3d* p1, uint32_t argb, int pull_in)
{
    if (!g_renderer)
        return;
    g_renderer->PushWorldMatrix();
    g_renderer->LoadWorldIdentity();
    vec3d a, b;
    scene_camera_point(&a, p0, view);
    scene_camera_point(&b, p1, view);
    const double depth = std::fmax(std::fabs(std::trunc(a.z)), std::fabs(std::trunc(b.z)));
    double s = 1.0;
    // Both ends shrink by the same factor about the eye, which keeps their directions from it.
    // Depths of 100,000 and 60,000 become 50,000 and 30,000, inside the frame's far plane of
    // 90,000.
    if (depth > 50000.0 && pull_in)
        s = 50000.0 / depth;
    g_renderer->DrawLine3D(float(a.x * s), float(a.y * s), float(a.z * s), float(b.x * s), float(b.y * s),
                           float(b.z * s), argb);
    g_renderer->PopWorldMatrix();
}

namespace {

// XYZ | DIFFUSE | TEX1: the world vertices of the bitmap quads.
constexpr uint32_t WORLD_TEX_FVF = 0x142;

TexVertex3D world_vertex(const vec3d& p, float u, float v)
{
    return {float(p.x), float(p.y), float(p.z), 0xFFFFFFFFu, u, v};
}

}  // namespace

void g2d_world_bitmap(const xform3d* view, BitmapNode* bitmap, const vec3d* c0, const vec3d* c1, const vec3d*,
                      const vec3d* c3)
{
    if (!g_renderer || !bitmap)
        return;
    using namespace gpu;
    g_renderer->PushState(RS_CULL_MODE, cull::ccw);
    g_renderer->PushState(RS_LIGHTING, 0);
    g_renderer->PushState(RS_ALPHA_BLEND, 0);
    g_renderer->PushState(RS_DEPTH_TEST, 0);
    g_renderer->PushState(RS_DEPTH_WRITE, 0);
    g_renderer->PushWorldMatrix();
    g_renderer->LoadWorldIdentity();
    if (!g2d_begun)
        g2d_begin();
    g_renderer->FlushStates();
    // A bitmap without tiles is handled as a grid of one by one, so the loop below serves both
    // kinds.
    const bool tiled = bitmap->tile_count > 0 && bitmap->tiles;
    const int across = tiled ? std::max(1, bitmap->tiles_across) : 1;
    const int down = tiled ? std::max(1, bitmap->tiles_down) : 1;
    vec3d a, b, t;
    scene_camera_point(&a, c0, view);
    scene_camera_point(&b, c1, view);
    scene_camera_point(&t, c3, view);
    vec3d step_u, step_v;
    vec3d_sub(&step_u, &b, &a);
    vec3d_scale(&step_u, &step_u, 1.0 / across);
    vec3d_sub(&step_v, &t, &a);
    vec3d_scale(&step_v, &step_v, 1.0 / down);
    int index = 0;
    // Tiles are stored from the top row down, while the corner a is at the bottom, so r runs
    // backwards. In a grid two across and three down, tile 0 is drawn at r = 2. The index advances
    // in the loop header, so a skipped tile does not shift the ones after it.
    for (int r = down - 1; r >= 0; --r)
        for (int k = 0; k < across; ++k, ++index) {
            BitmapNode* piece = !tiled ? bitmap : index < bitmap->tile_count ? bitmap->tiles[index] : nullptr;
            if (!piece || piece->width <= 0 || piece->height <= 0)
                continue;
            const float umax = 0.998f, vmax = 0.998f;
            if (!g2d_bind_bitmap(piece, &default_material))
                g2d_bind_bitmap(piece, &default_material);
            // Each corner is worked out from a rather than from the previous tile, so rounding
            // does not build up and skipped tiles do not matter.
            vec3d p = a, q;
            vec3d_scale(&q, &step_v, double(r));
            vec3d_add_to(&p, &q);
            vec3d_scale(&q, &step_u, double(k));
            vec3d_add_to(&p, &q);
            vec3d pv, puv, pu;
            vec3d_add(&pv, &p, &step_v);
            vec3d_add(&puv, &pv, &step_u);
            vec3d_add(&pu, &p, &step_u);
            // The two triangles share the diagonal from p to puv. v is 0 on the upper edge and
            // vmax on the lower one.
            const TexVertex3D first[3] = {world_vertex(p, 0.0f, vmax), world_vertex(pv, 0.0f, 0.0f),
                                          world_vertex(puv, umax, 0.0f)};
            const TexVertex3D second[3] = {world_vertex(p, 0.0f, vmax), world_vertex(puv, umax, 0.0f),
                                           world_vertex(pu, umax, vmax)};
            g_renderer->DrawUserPrimitives(first, 1, sizeof(TexVertex3D), WORLD_TEX_FVF, pt::triangle_list);
            g_renderer->DrawUserPrimitives(second, 1, sizeof(TexVertex3D), WORLD_TEX_FVF, pt::triangle_list);
        }
    g_renderer->PopWorldMatrix();
    // Popped in the reverse order of the pushes above; a state added there needs its pop at the
    // mirrored place here.
    g_renderer->PopState(RS_DEPTH_WRITE);
    g_renderer->PopState(RS_DEPTH_TEST);
    g_renderer->PopState(RS_ALPHA_BLEND);
    g_renderer->PopState(RS_LIGHTING);
    g_renderer->PopState(RS_CULL_MODE);
}

// The axes lie in the columns of the rotation, so axis 1 is r[1], r[4], r[7]. Axis 1 is copied
// with its sign unchanged, unlike in model_matrix_to_xform3d, so the two are not inverses of each
// other.
Matrix4* xform3d_to_env_matrix(Matrix4* out, const xform3d* x)
{
    const float* r = x->rotation.m;
    float* m = out->m;
    m[0] = r[1]; m[1] = r[4]; m[2] = r[7]; m[3] = 0.0f;
    m[4] = r[2]; m[5] = r[5]; m[6] = r[8]; m[7] = 0.0f;
    m[8] = r[0]; m[9] = r[3]; m[10] = r[6]; m[11] = 0.0f;
    m[12] = float(x->position.x);
    m[13] = float(x->position.y);
    m[14] = float(x->position.z);
    m[15] = 1.0f;
    return out;
}

xform3d* model_matrix_to_xform3d(xform3d* out, const Matrix4* mm)
{
    const float* m = mm->m;
    float* r = out->rotation.m;
    for (int k = 0; k < 3; ++k) {
        r[3 * k + 1] = -m[k];     // axis 1 = -row 0
        r[3 * k + 2] = m[4 + k];  // axis 2 = row 1
        r[3 * k + 0] = m[8 + k];  // axis 0 = row 2
    }
    out->position = vec3d{m[12], m[13], m[14]};
    return out;
}

namespace {

// Class variables the definitions cache.
constexpr int VAR_DEF_30 = 30;
constexpr int VAR_DEF_31 = 31;
constexpr int VAR_DEF_32 = 32;

// The place of a definition in the definition table, -1 for a record that
// does not lie in it. Compared as addresses: a pointer from elsewhere must
// not be subtracted from the table's.
int def_index_of(const object_def* def)
{
    if (!def || !object_def_table || object_def_count <= 0)
        return -1;
    const uintptr_t at = reinterpret_cast<uintptr_t>(def);
    const uintptr_t base = reinterpret_cast<uintptr_t>(object_def_table);
    // The order matters: below the base the unsigned subtraction would wrap. The remainder rejects
    // an address inside a record rather than at its start.
    if (at < base || (at - base) % sizeof(object_def) != 0)
        return -1;
    const uintptr_t i = (at - base) / sizeof(object_def);
    return i < uintptr_t(object_def_count) ? int(i) : -1;
}

// The integer value of class variable `id` of the definition's class;
// false when the class has no such variable or it holds no integer.
bool def_class_int(const object_def* def, int id, int32_t* out)
{
    const int index = def_index_of(def);
    if (index < 0)
        return false;
    const class_var* v = object_class_find_var(object_class_for_def(index), id);
    if (!v || !v->value)
        return false;
    if (v->value->tag == CLASS_VALUE_INT) {
        *out = v->value->i16;
        return true;
    }
    if (v->value->tag == CLASS_VALUE_LONG) {
        *out = v->value->i32;
        return true;
    }
    return false;
}

float def_class_factor(object_def* def, float* cache, int id)
{
    // Zero and above count as filled, so the field must start out negative for the lookup to
    // happen at all.
    if (*cache >= 0.0f)
        return *cache;
    *cache = 1.0f;
    int32_t value = 0;
    // The variable is in hundredths: 150 becomes 1.5. Without a variable the 1.0 stored above
    // stays, and the class is not searched again.
    if (def_class_int(def, id, &value))
        *cache = float(value * 0.01);
    return *cache;
}

}  // namespace

int32_t object_def_var30(object_def* def)
{
    if (!def)
        return 0;
    if (def->class_var30 >= 0)
        return def->class_var30;
    // Stored before the lookup so that a class without the variable is remembered as 0.
    def->class_var30 = 0;
    int32_t value = 0;
    if (def_class_int(def, VAR_DEF_30, &value))
        def->class_var30 = value;
    return def->class_var30;
}

float object_def_var31(object_def* def)
{
    return def ? def_class_factor(def, &def->class_var31, VAR_DEF_31) : 1.0f;
}

float object_def_var32(object_def* def)
{
    return def ? def_class_factor(def, &def->class_var32, VAR_DEF_32) : 1.0f;
}

// The cache belongs to def but the model is found through index, and nothing checks that they
// match; the caller must pass the index of that same definition. Once a name is stored, index is
// no longer looked at.
const char* object_def_beam_texture(object_def* def, int index)
{
    if (!def)
        return nullptr;
    if (def->beam_texture)
        return def->beam_texture;
    if (index < 0 || index >= object_def_count || !object_def_info)
        return nullptr;
    const char* file = object_def_info[index].model_file;
    if (!file || !*file)
        return nullptr;
    model_group* group = group_find_or_load(file);
    const ModelInstance* model = group ? group->model : nullptr;
    if (!model)
        return nullptr;
    // Set as soon as the model is found, even if no hardpoint supplies a texture name.
    def->beam_width = model->boundsSize;
    for (int i = 0; i < model->TagCount(); ++i) {
        const ModelNodeTag* tag = model->GetHardpoint(i);
        if (!tag || tag->kind != TAG_SINGLEFRAME)
            continue;
        // Bounded by the array size, so a name that fills animName without a terminator is still
        // read within it.
        const size_t n = strnlen(tag->animName, sizeof tag->animName);
        // sizeof ".tga" is 5 and includes the terminator: "Flare" takes 10 bytes and becomes
        // "flare.tga".
        char* name = static_cast<char*>(std::malloc(n + sizeof ".tga"));
        // On failure the name from an earlier hardpoint is kept and returned, or null if there was
        // none.
        if (!name) {
            alloc_failed("g2d", 4277);
            return def->beam_texture;
        }
        for (size_t k = 0; k < n; ++k)
            name[k] = char(std::tolower(static_cast<unsigned char>(tag->animName[k])));
        // Copies the terminator along with the extension. The finished name is owned by the
        // definition and, coming from malloc, must be released with free.
        std::memcpy(name + n, ".tga", sizeof ".tga");
        // The last such hardpoint wins.
        std::free(def->beam_texture);
        def->beam_texture = name;
    }
    return def->beam_texture;
}

const char* SettingWeatherQuality()
{
    return game_settings().SettingGetString("WeatherQuality");
}
