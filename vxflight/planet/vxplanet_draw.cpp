// Planets drawn from space: the cache of four planet textures keyed by the
// region a planet's site leads to, the texture load (average colour, tile
// seams, tiles), the planet's placement by size and spin, and its surface,
// cloud, rim-glow and ring passes.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/graphics/bitmap.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/shadermanager.h"
#include "engine/math/matrix4.h"
#include "engine/models/mesh.h"
#include "platform/settings.h"
#include "vxflight/hud/info.h"
#include "vxflight/planet/vxplanet.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/g2d.h"
#include "vxflight/view/objdraw.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/region.h"

// Draws a planet in passes over one shared mesh level: surface, optional clouds, rim glow, then
// the ring. The keys below run parallel to bitmap_planet_slots, so entry i of one always belongs
// to entry i of the other. Both planet_draw and planet_ring_near_depth go through prepare, which
// finds or loads the texture and moves the ring outline to this planet's radii before placement is
// used. Loading a texture also sets the average colour that tints the rim glow.
region* planet_texture_keys[PLANET_TEXTURE_ENTRIES] = {};
int32_t planet_average_colour[3] = {255, 255, 255};
int32_t planet_lod_shown = 0;

namespace {

constexpr int kTile = 256;
// The sphere's faces carry materials 0..7, so one index selects both the tile to bind and the
// faces to draw. A 1024 x 512 picture cut at 256 gives 4 x 2 = 8 tiles.
constexpr int kTiles = 8;
constexpr int kRingMaterial = 8;
constexpr float kFarthest = 10000000000.0f;
constexpr float kNearest = 100.0f;

// Averages two pixels (all four bytes) into both.
void average_pair(uint8_t* a, uint8_t* b)
{
    // The division truncates: 10 and 13 both become 11.
    for (int i = 0; i < 4; ++i) a[i] = b[i] = uint8_t((int(a[i]) + int(b[i])) / 2);
}

uint8_t* row_of(BitmapNode* b, int y)
{
    // A row without a pointer of its own is found by offset from row 0, with no padding assumed:
    // row 3 at width 1024 starts 12288 bytes in. Row 0 must therefore exist.
    return b->rows[y] ? b->rows[y] : b->rows[0] + size_t(y) * size_t(b->width) * 4u;
}

// The planet's texture: the cached one of its key, else loaded into entry 0.
BitmapNode* texture_of(region* key)
{
    // A hit does not move the entry to the front, so entries age by load and not by use. The key
    // must not be null, because null marks an empty entry.
    for (int i = 0; i < PLANET_TEXTURE_ENTRIES; ++i)
        if (planet_texture_keys[i] == key) return bitmap_planet_slots[i];
    planet_load_textures(key);
    // The load leaves entry 0 without a key; only this line makes the texture findable next time.
    // A failed load ends the program, so slot 0 is filled here.
    planet_texture_keys[0] = key;
    return bitmap_planet_slots[0];
}

region* texture_key(const region_site* site)
{
    // Null here means no texture is looked up, and the planet is drawn flat grey.
    return site->links && site->link_count > 0 ? site->links[0] : nullptr;
}

bool has_ring(const region_site* site)
{
    // Equal radii, both 0 included, mean no ring.
    return site->inner_band != site->outer_band;
}

// A planet with a ring of other radii than the last applied moves the ring
// outline of every mesh to its own.
void apply_ring_radii(const region_site* site)
{
    if (!has_ring(site)) return;
    if (site->inner_band == planet_ring_radii[0] && site->outer_band == planet_ring_radii[1]) return;
    // All levels share one pair of remembered radii, so they are moved together. The ring is the
    // last 192 vertices of each mesh: level 0 with 40 bands has 3255 sphere vertices, so its ring
    // starts at index 3255.
    for (Mesh* mesh : planet_lod_meshes)
        if (mesh)
            planet_ring_build(mesh, site->inner_band, site->outer_band, mesh->vertexCount - PLANET_RING_POINTS,
                              PLANET_RING_SEGMENTS);
}

// The planet's model matrix: scaled from mesh units to its radius, turned
// about its polar axis by the spin, placed relative to the drawing origin.
Matrix4 placement(const object_header* planet, const region_site* site)
{
    xform3d x;
    xform3d_set_identity(&x);
    // A planet of radius 6000000 gets a scale of 6, since the mesh radius is 1000000.
    const float s = planet->radius / float(PLANET_MESH_RADIUS);
    x.rotation[0] = x.rotation[4] = x.rotation[8] = s;
    // minute_ms counts down through the game minute, so the elapsed part is the full minute less
    // what is left.
    xform3d_rotate_z(&x, planet_spin_angle(uint32_t(site->value_20), game_minute, GAME_MINUTE_MS - minute_ms));
    vec3d_sub(&x.position, &planet->position, &render_origin);
    Matrix4 m;
    xform3d_to_model_matrix(&m, &x);
    return m;
}

// The mesh's own vertex layout without a program: a pass whose shader pair
// is missing draws fixed-function instead of with the previous pass's.
void plain_vertices(D3DDisplayDevice* d)
{
    if (!d->device) return;
    d->device->set_vertex_shader(nullptr);
    d->device->set_fvf(fvf_table[MESH_FVF_INDEX].code);
}

// Binds a bitmap, trying once more when the first bind fails.
void bind(BitmapNode* b)
{
    if (!g2d_bind_bitmap(b, &default_material)) g2d_bind_bitmap(b, &default_material);
}

// Texture lookup and ring radii, shared by the draw and the ring depth.
BitmapNode* prepare(const region_site* site, int textured)
{
    BitmapNode* texture = nullptr;
    if (textured) {
        if (region* key = texture_key(site)) texture = texture_of(key);
    }
    apply_ring_radii(site);
    return texture;
}

}  // namespace

bool setting_ext_planet_cloud_map()
{
    return game_settings().SettingGetBool("ExtPlanetCloudMap");
}

void planet_texture_cache_clear()
{
    for (region*& key : planet_texture_keys) key = nullptr;
}

void planet_pixels_average(const uint8_t* pixels, int64_t count, int32_t out[3])
{
    // The sums are 64 bits wide because a large picture can pass 32 bits; the loop below halves
    // them until they fit the int32_t arguments of mul_div.
    uint64_t sum[3] = {0, 0, 0};  // blue, green, red
    for (int64_t i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c) sum[c] += pixels[4 * i + c];
    uint64_t m = sum[0] > sum[1] ? sum[0] : sum[1];
    m = sum[2] > m ? sum[2] : m;
    if (m == 0) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    // Sums past the 32-bit range are scaled down together, keeping their ratio.
    while (m > 0x7FFFFFFFu) {
        for (uint64_t& s : sum) s >>= 1;
        m >>= 1;
    }
    // The order turns from blue, green, red to red, green, blue. Sums of red 300, green 100 and
    // blue 60 give 255, 85, 51.
    out[0] = mul_div(255, int32_t(sum[2]), int32_t(m));
    out[1] = mul_div(255, int32_t(sum[1]), int32_t(m));
    out[2] = mul_div(255, int32_t(sum[0]), int32_t(m));
}

void planet_texture_seams(BitmapNode* b)
{
    if (!b || !b->rows[0] || bitmap_bytes_per_pixel(b->flags) != 4) return;
    // Rows are averaged before columns, so the four pixels around a tile corner end up equal: 10,
    // 20 over 30, 40 become 20, 30 in both rows, then 25 everywhere.
    if (b->height > kTile) {
        uint8_t* a = row_of(b, kTile - 1);
        uint8_t* c = row_of(b, kTile);
        for (int x = 0; x < b->width; ++x) average_pair(a + 4 * x, c + 4 * x);
    }
    for (int y = 0; y < b->height; ++y) {
        uint8_t* row = row_of(b, y);
        // The edges are 256, 512 and 768, as far as the width reaches; a width of 512 has only the
        // one at 256.
        for (int edge = kTile; edge < 4 * kTile && edge < b->width; edge += kTile)
            average_pair(row + 4 * (edge - 1), row + 4 * edge);
        if (b->width >= 3) average_pair(row, row + 4 * (b->width - 2));
    }
}

int planet_texture_load(const char* name)
{
    // An empty name counts as not found, which lets planet_load_textures go on to its second name.
    if (!name || !name[0]) return 0;
    char file[300];
    std::snprintf(file, sizeof file, "%s.tga", name);
    BitmapNode* b = bitmap_load(file, BITMAP_TYPE_TGA, 8888, BITMAP_PURGEABLE);
    if (!b) return 0;
    if (b->rows[0] && bitmap_bytes_per_pixel(b->flags) == 4) {
        planet_pixels_average(b->rows[0], int64_t(b->width) * b->height, planet_average_colour);
        planet_texture_seams(b);
    }
    // Moves from the far end, so no entry is overwritten before it has been copied. The last entry
    // drops out of the cache.
    for (int i = PLANET_TEXTURE_ENTRIES - 1; i > 0; --i) {
        planet_texture_keys[i] = planet_texture_keys[i - 1];
        bitmap_planet_slots[i] = bitmap_planet_slots[i - 1];
    }
    // Stays null until texture_of sets the key, so a bitmap loaded by a direct call never matches
    // a lookup.
    planet_texture_keys[0] = nullptr;
    bitmap_planet_slots[0] = b;
    // Comes after the seam averaging, so that the tiles are cut from the blended pixels.
    g2d_bitmap_make_tiles(b, kTile);
    return 1;
}

int planet_load_textures(region* r)
{
    g2d_drop_texture_cache();
    const char* key = r && r->key ? r->key : "";
    const char* link = r && r->extra1 ? r->extra1 : "";
    // The second name is tried only when the first fails. Failure of both leads to the exit below,
    // so the function returns only with 1.
    if (planet_texture_load(key) || planet_texture_load(link)) return 1;
    char text[600];
    std::snprintf(text, sizeof text, "Error opening %s/%s", key, link);
    fatal_error(text);
    game_shutdown();
    std::exit(1);
}

uint32_t planet_spin_angle(uint32_t period, int32_t minute, int32_t elapsed_ms)
{
    if (period == 0) return 0;
    // Taking the minute modulo the period first keeps t within one turn. Period 1440 at minute 360
    // gives t = 21600000 and an angle of 1073741835, a quarter turn to within rounding.
    const double t = double(uint32_t(minute) % period) * 60000.0 + double(elapsed_ms);
    const double a = std::floor(t * double(71582.7890625f) / double(period));
    // Near the end of a turn the value can slightly exceed the 32-bit range. Going through 64-bit
    // integers makes it wrap to a small angle, where a direct conversion from double would be
    // undefined.
    return uint32_t(uint64_t(int64_t(a)));
}

void planet_draw(object_header* planet, int level, int textured)
{
    if (!planet || !g_renderer) return;
    if (player_object && static_cast<const object_header*>(player_object->orbit_body) == planet)
        planet_lod_shown = level;
    planet_init();
    // A slot the bitmap cache has emptied must lose its key before prepare runs, or texture_of
    // would report a hit and return null.
    for (int i = 0; i < PLANET_TEXTURE_ENTRIES; ++i)
        if (!bitmap_planet_slots[i]) planet_texture_keys[i] = nullptr;
    const region_site* site = info_object_site(planet);
    if (!site) return;
    BitmapNode* texture = prepare(site, textured);
    // The passes index tiles 0..7 without a further check, so a texture with fewer tiles falls
    // back to flat grey.
    const bool tiled = texture && texture->tiles && texture->tile_count >= kTiles;
    Mesh* mesh = planet_lod_meshes[level >= 0 && level < PLANET_LEVELS ? level : 0];
    // The last early return; it comes before the first push, so the matrix and state stacks stay
    // balanced.
    if (!mesh) return;

    D3DDisplayDevice* d = g_renderer;
    ShaderManager* sm = ShaderManager::Instance();
    const bool ring = has_ring(site);
    const bool clouds = setting_ext_planet_cloud_map();
    d->PushWorldMatrix();
    d->LoadWorldMatrix(placement(planet, site));

    d->PushState(RS_LIGHTING, 1);
    d->PushState(RS_ALPHA_BLEND, 0);
    d->PushState(RS_DEPTH_TEST, 0);
    d->PushState(RS_DEPTH_WRITE, 0);
    d->PushState(RS_CULL_MODE, gpu::cull::cw);
    // Clamping keeps filtering at a tile's border from fetching texels of its opposite edge.
    d->SetSamplerState(0, gpu::samp::address_u, gpu::taddress::clamp);
    d->SetSamplerState(0, gpu::samp::address_v, gpu::taddress::clamp);
    // The world matrix scales the normals along with the mesh, so they must be brought back to
    // unit length for lighting.
    d->PushState(RS_NORMALIZE_NORMALS, 1);
    if (!tiled) {
        bitmap_touch(planet_flat_bitmap);
        bind(planet_flat_bitmap);
    }
    // A sphere with its back faces culled needs no depth by itself; depth matters only so that the
    // planet can hide the far part of its ring.
    d->SetState(RS_DEPTH_TEST, ring);
    // With clouds on, the cloud pass writes the depth instead.
    d->SetState(RS_DEPTH_WRITE, ring && !clouds);

    // The surface.
    for (int s = 0; s < kTiles; ++s) {
        if (tiled) {
            bitmap_touch(texture);
            bind(texture->tiles[s]);
        }
        plain_vertices(d);
        sm->BeginPlanetShader();
        d->SetState(RS_ALPHA_BLEND, 0);
        d->SetState(RS_CULL_MODE, gpu::cull::cw);
        mesh->DrawMaterialRange(s, false);
        sm->EndPlanetShader();
    }
    // The cloud layer over it.
    if (clouds) {
        for (int s = 0; s < kTiles; ++s) {
            d->SetState(RS_DEPTH_TEST, 1);
            d->SetState(RS_DEPTH_WRITE, ring);
            d->SetState(RS_DEPTH_FUNC, gpu::cmp::less_equal);
            d->SetState(RS_CULL_MODE, gpu::cull::cw);
            d->SetState(RS_ALPHA_BLEND, 1);
            d->SetState(RS_SRC_BLEND, gpu::blend::src_alpha);
            // Adds the cloud colour to the surface, so this blend never darkens it.
            d->SetState(RS_DEST_BLEND, gpu::blend::one);
            plain_vertices(d);
            sm->BeginPlanetCloudShader();
            d->SetSamplerState(0, gpu::samp::address_u, gpu::taddress::wrap);
            d->SetSamplerState(1, gpu::samp::address_u, gpu::taddress::wrap);
            d->SetSamplerState(1, gpu::samp::address_v, gpu::taddress::wrap);
            mesh->DrawMaterialRange(s, false);
            sm->EndPlanetGlowShader();
            d->SetState(RS_DEPTH_FUNC, gpu::cmp::less_equal);
        }
    }
    d->SetState(RS_DEPTH_TEST, ring);
    d->SetState(RS_DEPTH_WRITE, ring);
    // The rim glow: the back faces, so that it shows around the disc.
    for (int s = 0; s < kTiles && sm->GetShaderLevel() != 0; ++s) {
        d->SetState(RS_DEPTH_TEST, 0);
        d->SetState(RS_CULL_MODE, gpu::cull::ccw);
        plain_vertices(d);
        sm->BeginPlanetGlowShader();
        sm->SetRimColour(float(planet_average_colour[0]) / 255.0f, float(planet_average_colour[1]) / 255.0f,
                         float(planet_average_colour[2]) / 255.0f);
        mesh->DrawMaterialRange(s, false);
        sm->EndPlanetGlowShader();
        d->SetState(RS_DEPTH_FUNC, gpu::cmp::less_equal);
    }
    d->PopState(RS_NORMALIZE_NORMALS);
    d->SetState(RS_DEPTH_TEST, 1);
    d->SetState(RS_DEPTH_WRITE, 1);
    d->SetTextureStageState(1, gpu::tss::color_op, gpu::top::disable);
    d->SetTextureStageState(1, gpu::tss::alpha_op, gpu::top::disable);
    d->SetSamplerState(0, gpu::samp::mag_filter, gpu::texf::linear);
    d->SetSamplerState(0, gpu::samp::address_u, gpu::taddress::wrap);
    d->SetSamplerState(0, gpu::samp::address_v, gpu::taddress::wrap);
    // The ring, then no depth left behind for the rest of the scene.
    if (ring) {
        d->SetState(RS_LIGHTING, 0);
        d->SetState(RS_ALPHA_BLEND, 1);
        d->PushState(RS_SRC_BLEND, gpu::blend::src_alpha);
        d->PushState(RS_DEST_BLEND, gpu::blend::one);
        // The ring is flat and must show from both sides. This second push of the cull mode nests
        // inside the first and is popped before it.
        d->PushState(RS_CULL_MODE, gpu::cull::none);
        bind(planet_ring_bitmap);
        plain_vertices(d);
        sm->BeginPosShader();
        mesh->DrawMaterialRange(kRingMaterial, false);
        sm->EndShader();
        d->PopState(RS_CULL_MODE);
        d->PopState(RS_SRC_BLEND);
        d->PopState(RS_DEST_BLEND);
        // The passes above write depth only for a ringed planet, so without a ring nothing needs
        // clearing.
        d->Clear(CLEAR_DEPTH);
    }
    d->SetTextureStageState(0, gpu::tss::color_op, gpu::top::modulate);
    d->PopState(RS_CULL_MODE);
    d->PopState(RS_LIGHTING);
    d->PopState(RS_ALPHA_BLEND);
    d->PopState(RS_DEPTH_TEST);
    d->PopState(RS_DEPTH_WRITE);
    d->PopWorldMatrix();
}

float planet_ring_near_depth(object_header* planet, int textured, const xform3d* camera)
{
    const region_site* site = planet ? info_object_site(planet) : nullptr;
    if (!site) return -1.0f;
    // Must run first: it gives planet_ring_outline this planet's radii, which the loop below
    // measures.
    prepare(site, textured);
    const Matrix4 model = placement(planet, site);
    if (g_renderer) {
        g_renderer->PushWorldMatrix();
        g_renderer->LoadWorldMatrix(model);
    }
    Matrix4 view, m;
    xform3d_to_matrix(&view, camera);
    // The product takes a point from mesh units through the world into view space in one step.
    view.Multiply(m, model);
    float best = kFarthest;
    for (const Vector4& point : planet_ring_outline) {
        Vector4 p;
        point.Transformed(p, m);
        // Points nearer than 100, those behind the camera included, count as 100. Depths of 250
        // and 40 give 100; an outline wholly past 1e10 gives 1e10.
        if (p.z < best) best = p.z < kNearest ? kNearest : p.z;
    }
    if (g_renderer) g_renderer->PopWorldMatrix();
    return best;
}

