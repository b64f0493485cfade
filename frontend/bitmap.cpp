// The front end's pictures over the renderer's textures: loads (a missing
// picture ends the program in order), blits, grabs and the pixel-exact
// alpha-tested quad that draws a screen's own picture over its backdrop.

#include "frontend/bitmap.h"

#include <cstdio>

#include "engine/graphics/displaydevice.h"
#include "frontend/fehost.h"
#include "frontend/texts.h"
#include "player_assets/papi.h"
#include "player_assets/papi_util.h"

using namespace gpu;

namespace {

// A picture the screens cannot do without is missing: the message goes to
// the asset manager's log and the fatal-error box, then the game shuts down
// in order before it exits.
void picture_missing(const char* name)
{
    char text[300];
    std::snprintf(text, sizeof text, "Could not find %s", name ? name : "");
    papi_debug_log(text);
    fe_host.fatal_exit(text, -1);
}

}  // namespace

// Doubles from 1 until n is reached: 330 gives 512 and 64 stays 64. The cap at 1 << 30 keeps the
// shift inside int, so a larger n gets 1 << 30.
int next_power_of_two(int n)
{
    int p = 1;
    while (p < n && p < (1 << 30)) p <<= 1;
    return p;
}

// Overwrites the fields without releasing anything: a handle that still owns a texture has to go
// through free_bitmap first, or its id is lost.
void bitmap_init(BitmapHandle* h)
{
    h->height = 0;
    h->width = 0;
    h->texture = -1;
    h->grabbed = 0;
}

void load_bitmap(const char* name, BitmapHandle* h)
{
    bitmap_init(h);
    // Without a renderer the handle stays empty and the program goes on; only a failed load counts
    // as a missing picture.
    if (!g_renderer) return;
    h->texture = g_renderer->LoadTexture(name, 0, BITMAP_LOAD_FLAGS, 0, 0);
    // The handle keeps a negative id and size 0 here, so a later blit_bitmap_part of it draws
    // nothing.
    if (h->texture < 0) {
        picture_missing(name);
        return;
    }
    h->width = g_renderer->GetTextureWidth(h->texture);
    h->height = g_renderer->GetTextureHeight(h->texture);
}

void load_bitmap_keyed(const char* name, BitmapHandle* h)
{
    load_bitmap(name, h);
    // Covers both ways load_bitmap can end without a texture, so a missing picture is not reported
    // a second time.
    if (!g_renderer || h->texture < 0) return;
    g_renderer->FreeTexture(h->texture);
    h->texture = g_renderer->LoadTexture(name, 0, BITMAP_LOAD_KEYED_FLAGS, 0, 0);
    if (h->texture < 0) picture_missing(name);
}

void free_bitmap(BitmapHandle* h)
{
    // Id 0 counts as nothing to free unless the handle is marked as grabbed. A grabbed handle
    // passes here even with id -1, and the next test keeps that id from the renderer.
    if (h->texture <= 0 && !h->grabbed) return;
    if (g_renderer && h->texture >= 0) g_renderer->FreeTexture(h->texture);
    // Only the id is cleared; width, height and the grabbed mark keep their values, so the texture
    // id alone tells whether the handle is empty.
    h->texture = -1;
}

void create_bitmap(BitmapHandle* h, const BitmapHandle* source, int height, int width)
{
    // Drops the id the handle held before, which is why copy_bitmap_region frees its destination
    // before it calls this.
    bitmap_init(h);
    if (!g_renderer) return;
    // A clone takes its size from the source; the height and width arguments count only without
    // one.
    if (source) {
        h->height = source->height;
        h->width = source->width;
        h->texture = g_renderer->CloneTexture(source->texture);
    } else {
        h->height = height;
        h->width = width;
        h->texture = g_renderer->CreateTexture(width, height, nullptr, 0, 2);
    }
}

void create_grab_texture(BitmapHandle* h, const BitmapHandle*, int height, int width)
{
    if (!g_renderer) return;
    // Each side is rounded up on its own: an area 600 wide and 350 high gets a 1024 x 512 texture.
    // The handle's size is left to grab_screen, which stores that of the picture, not of the
    // texture.
    h->texture = g_renderer->CreateTexture(next_power_of_two(width), next_power_of_two(height),
                                           "Subscreened texture", 0, 4);
}

int grab_screen(BitmapHandle* h, int top, int left, int height, int width)
{
    // The texture is made once and reused by later grabs, and the size is stored only here. A
    // caller who wants an area of another size has to free the handle first.
    if (h->texture < 0) {
        create_grab_texture(h, nullptr, height, width);
        h->grabbed = 1;
        h->height = height;
        h->width = width;
    }
    // The rectangle lands in the texture's top left corner; what the rounding added to the right
    // and below is not part of the picture.
    if (g_renderer) g_renderer->StretchCopy(h->texture, left, top, 0, 0, width, height);
    return 1;
}

void blit_bitmap(const BitmapHandle* h, int top, int left, bool keyed)
{
    blit_bitmap_part(h, 0, 0, h->height, h->width, top, left, keyed);
}

void blit_bitmap_part(const BitmapHandle* h, int src_top, int src_left, int height, int width, int dst_top,
                      int dst_left, bool keyed)
{
    if (!g_renderer || h->texture < 0) return;
    // The renderer takes x before y and width before height, the reverse of the row-first order
    // used by the front end, so each pair is swapped here.
    g_renderer->BlitTexture(h->texture, dst_left, dst_top, src_left, src_top, width, height,
                            keyed ? BITMAP_COLOUR_KEY : 0);
}

void blit_bitmap_part_alpha(const BitmapHandle* h, int src_top, int src_left, int height, int width, int dst_top,
                            int dst_left)
{
    // The picture's size serves as the texture's size for the coordinates. The colour does not
    // show, as draw_texture_quad takes both colour and alpha from the texture.
    draw_texture_quad(h->texture, dst_left, dst_top, src_left, src_top, width, height, h->width, h->height,
                      0xFFFF00FFu);
}

void blit_into_bitmap(BitmapHandle* dst, const BitmapHandle* src, int src_top, int src_left, int height, int width,
                      int dst_top, int dst_left, bool keyed)
{
    // An empty destination is created just as large as the copied part; an existing one keeps its
    // size.
    if (dst->texture < 0) create_bitmap(dst, nullptr, height, width);
    if (!g_renderer) return;
    g_renderer->BlitTextureToTexture(dst->texture, src->texture, dst_left, dst_top, src_left, src_top, width, height,
                                     keyed ? BITMAP_COLOUR_KEY : 0);
}

int copy_bitmap_region(const BitmapHandle* src, BitmapHandle* dst, int top, int left, int height, int width)
{
    free_bitmap(dst);
    create_bitmap(dst, nullptr, height, width);
    // The region's corner (top, left) becomes (0, 0) of the new picture.
    blit_into_bitmap(dst, src, top, left, height, width, 0, 0, false);
    return 1;
}

void slide_transition(const BitmapHandle* old_picture, const BitmapHandle* new_picture, int top, int left,
                      int direction)
{
    fe_play("fe09.wav");
    const int w = old_picture->width, h = old_picture->height;
    BitmapHandle saved, work;
    // saved keeps the untouched backdrop, while work is where each frame is put together before it
    // goes to the screen.
    copy_bitmap_region(&screen_background, &saved, top, left, h, w);
    copy_bitmap_region(&screen_background, &work, top, left, h, w);
    const double speed = direction >= 0 ? 2.0 : -2.0;
    double offset = direction >= 0 ? 0.0 : double(w);
    // Both directions share one loop, in which the first picture lies left of the seam and the
    // second right of it. To the left, k grows from 0 and the new picture enters at the right; to
    // the right, the roles are swapped and k falls from w, so the new picture enters at the left.
    const BitmapHandle* outgoing = direction >= 0 ? old_picture : new_picture;
    const BitmapHandle* incoming = direction >= 0 ? new_picture : old_picture;
    double progress = 0.0;
    uint32_t last = fe_host.time_ms();
    // Progress counts pixels at 2 per millisecond in either direction, so a picture 320 wide takes
    // about 160 ms whatever the frame rate.
    while (double(w) > progress) {
        int k = int(offset);
        if (k < 0) k = 0;
        if (k > w) k = w;
        // With w = 100 and k = 30, columns 30 to 99 of the first picture go to 0 to 69, and
        // columns 0 to 29 of the second to 70 to 99. A part of no width is skipped.
        if (w - k > 0) blit_into_bitmap(&work, outgoing, 0, k, h, w - k, 0, 0, true);
        if (k > 0) blit_into_bitmap(&work, incoming, 0, 0, h, k, 0, w - k, true);
        blit_bitmap(&work, top, left, false);
        // The backdrop goes back into work once the frame is drawn; otherwise the transparent
        // parts of the next frame would show the pictures at their previous position.
        blit_into_bitmap(&work, &saved, 0, 0, h, w, 0, 0, false);
        const uint32_t now = fe_host.time_ms();
        // The unsigned difference stays right when the millisecond counter wraps.
        const double dt = double(now - last);
        last = now;
        progress += 2.0 * dt;
        offset += dt * speed;
        fe_host.present();
    }
    // The loop ends at whatever step passes w, so the new picture is drawn once more at its exact
    // place.
    blit_into_bitmap(&work, new_picture, 0, 0, h, w, 0, 0, true);
    blit_bitmap(&work, top, left, false);
    fe_host.present();
    free_bitmap(&work);
    free_bitmap(&saved);
}

void draw_texture_quad(int texture, int dst_x, int dst_y, int src_x, int src_y, int width, int height,
                       int texture_width, int texture_height, uint32_t colour)
{
    // No texture (0, or -1 of an empty handle): nothing. Binding an unknown
    // id would leave the last texture bound and draw it in the rectangle.
    if (texture <= 0 || !g_renderer) return;
    g_renderer->SetTexture(texture, 0);
    Device* d = g_renderer->device;
    if (!d || texture_width <= 0 || texture_height <= 0) return;
    // Stage 0 passes the texture's colour and alpha on unchanged, without the vertex colour, and
    // stage 1 ends the chain.
    d->set_texture_stage_state(0, tss::color_op, top::select_arg1);
    d->set_texture_stage_state(0, tss::color_arg1, ta::texture);
    d->set_texture_stage_state(0, tss::alpha_op, top::select_arg1);
    d->set_texture_stage_state(0, tss::alpha_arg1, ta::texture);
    d->set_texture_stage_state(1, tss::color_op, top::disable);
    d->set_texture_stage_state(1, tss::alpha_op, top::disable);
    d->set_render_state(rs::cull_mode, cull::none);
    d->set_render_state(rs::zenable, zb::off);
    d->set_render_state(rs::alpha_blend_enable, 0);
    d->set_render_state(rs::alpha_test_enable, 1);
    d->set_render_state(rs::alpha_ref, 0);
    d->set_render_state(rs::alpha_func, cmp::greater);
    d->set_sampler_state(0, samp::min_filter, texf::point);
    d->set_sampler_state(0, samp::mag_filter, texf::point);
    struct QuadVertex {
        float x, y, z, rhw;
        uint32_t colour;
        float u, v;
    };
    static_assert(sizeof(QuadVertex) == 28, "the vertex layout of XYZRHW | DIFFUSE | TEX1");
    // The device rasterises pre-transformed vertices by the Direct3D 9 rule
    // (pixel centres on whole coordinates), so the half-pixel shift puts the
    // quad's edges on pixel edges and every texel on exactly one pixel.
    const float l = float(dst_x) - 0.5f, t = float(dst_y) - 0.5f;
    // For dst_x 300 and width 320 the edges are 299.5 and 619.5, which enclose the centres of
    // pixels 300 to 619.
    const float r = float(dst_x + width) - 0.5f, b = float(dst_y + height) - 0.5f;
    const float u0 = float(src_x) / float(texture_width), v0 = float(src_y) / float(texture_height);
    const float u1 = float(src_x + width) / float(texture_width), v1 = float(src_y + height) / float(texture_height);
    // The corners run round the rectangle, so the fan's two triangles share the diagonal from the
    // first corner to the third.
    const QuadVertex v[4] = {{l, t, 1.0f, 1.0f, colour, u0, v0},
                             {r, t, 1.0f, 1.0f, colour, u1, v0},
                             {r, b, 1.0f, 1.0f, colour, u1, v1},
                             {l, b, 1.0f, 1.0f, colour, u0, v1}};
    d->set_vertex_shader(nullptr);
    d->set_pixel_shader(nullptr);
    d->set_fvf(fvf::xyzrhw | fvf::diffuse | fvf::tex(1));
    d->draw_primitive_up(pt::triangle_fan, 2, v, sizeof(QuadVertex));
    // These states get fixed values, not those found on entry. Culling and the depth test stay
    // off, so drawing that needs them has to set them itself.
    d->set_render_state(rs::alpha_test_enable, 0);
    d->set_render_state(rs::alpha_blend_enable, 1);
    d->set_sampler_state(0, samp::min_filter, texf::linear);
    d->set_sampler_state(0, samp::mag_filter, texf::linear);
}
