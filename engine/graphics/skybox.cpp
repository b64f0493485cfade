/*
 * Loads the pictures of the six sky faces and the matching cube texture, computes the corners of
 * each face from fixed sign and texture coordinate tables, and draws the faces around the camera.
 * Loading a face creates a tile with zeroed corners, so Load has to run Build after the faces and
 * before Draw. Build remembers its size and colour, which lets Load repeat it for the new tiles.
 * Draw uses the face tiles and the orientation only; the cube texture is just loaded and owned
 * here.
 */
#include "engine/graphics/skybox.h"

#include <string>

#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"
#include "engine/graphics/shadermanager.h"
#include "engine/graphics/texture_load.h"
#include "host/gpu/d3dx_texture.h"
#include "platform/resource.h"

// Shares its index with corner_signs and with the faces array, so the three must keep the same
// order. Load turns "sky" and ".tga" into "sky_BK.tga" for face 0.
const char* const SkyBox::face_suffix[FACE_COUNT] = {"_BK", "_FR", "_LF", "_RT", "_DN", "_UP"};

namespace {

// Corners 1..4 of each face as signs of the half edge.
const int corner_signs[SkyBox::FACE_COUNT][4][3] = {
    {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}},          // back
    {{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}},      // front
    {{1, 1, -1}, {1, 1, 1}, {1, -1, 1}, {1, -1, -1}},          // left
    {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}},      // right
    {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},      // down
    {{1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}},          // up
};
// Texture coordinates stay just inside the picture, so that the filtered
// edges of neighbouring faces do not pick up the opposite border.
constexpr float uv_low = 0.00001f, uv_high = 0.99999f;
// Runs around the picture from its top left corner, in step with the corners in corner_signs.
const float corner_uv[4][2] = {{uv_low, uv_low}, {uv_high, uv_low}, {uv_high, uv_high}, {uv_low, uv_high}};
// Two triangles, 0-1-2 and 0-2-3, sharing the diagonal from corner 0 to corner 2.
const uint16_t tile_indices[6] = {0, 1, 2, 0, 2, 3};

}  // namespace

SkyTile::~SkyTile()
{
    if (texture) texture->release();
}

// Deleting the tiles releases their textures through ~SkyTile. The zero count makes Build and Draw
// skip the face, and a second call does nothing.
void SkyFace::Free()
{
    delete[] tiles;
    tiles = nullptr;
    tileCount = 0;
}

gpu::Texture* SkyFace::LoadTexture(const char* file, int format)
{
    if (!g_renderer || !file) return nullptr;
    gpu::Resource* object = g_renderer->LoadTextureFile(file, format, 1, 0, 0);
    if (!object) return nullptr;
    // The loader hands back a general resource; anything but a flat texture cannot be cast below,
    // so it is released and counts as a failed load.
    if (object->resource_type() != gpu::rtype::texture) {
        object->release();
        return nullptr;
    }
    // The old tile goes only now, after the new picture has proved good.
    Free();
    tiles = new SkyTile[1];
    tileCount = 1;
    tiles[0].texture = static_cast<gpu::Texture*>(object);
    // The tile keeps ownership; the caller must not release the returned pointer.
    return tiles[0].texture;
}

SkyBox::SkyBox(float size_, uint32_t colour_)
{
    ShaderManager::Instance()->SetSkyBox(this);
    // No face has a tile yet, so this call only records size and colour for the Build inside Load.
    Build(size_, colour_);
}

SkyBox::~SkyBox()
{
    for (SkyFace& f : faces) f.Free();
    if (cubeTexture) cubeTexture->release();
    cubeTexture = nullptr;
    ShaderManager::Instance()->SetSkyBox(nullptr);
}

void SkyBox::Build(float size_, uint32_t colour_)
{
    size = size_;
    colour = colour_;
    // Forces full opacity whatever the caller passes: 0x00204060 becomes 0xFF204060.
    const uint32_t argb = 0xFF000000u | colour_;
    for (int f = 0; f < FACE_COUNT; ++f)
        for (int t = 0; t < faces[f].tileCount; ++t)
            for (int c = 0; c < 4; ++c) {
                SkyVertex& v = faces[f].tiles[t].vertices[c];
                // With a half edge of 100, corner 2 of the back face has the signs -1, -1, 1 and
                // lands at (-100, -100, 100), with both texture coordinates at uv_high.
                v.x = float(corner_signs[f][c][0]) * size_;
                v.y = float(corner_signs[f][c][1]) * size_;
                v.z = float(corner_signs[f][c][2]) * size_;
                v.colour = argb;
                v.u = corner_uv[c][0];
                v.v = corner_uv[c][1];
            }
}

void SkyBox::SetMatrix(const Matrix4& matrix)
{
    orientation = matrix;
    orientation.ClearTranslation();
}

int SkyBox::Load(const char* name, const char* extension, int format)
{
    const std::string base = name ? name : "";
    const std::string ext = extension ? extension : "";
    // The results are not checked: a face that fails to load keeps its earlier tile, so old and
    // new faces can stand side by side.
    for (int f = 0; f < FACE_COUNT; ++f) faces[f].LoadTexture((base + face_suffix[f] + ext).c_str(), format);
    // Released before the search, so the earlier sky's cube does not outlive a failed load.
    if (cubeTexture) cubeTexture->release();
    cubeTexture = nullptr;
    Build(size, colour);

    const std::string cube = base + ".dds";
    const unsigned char* data = nullptr;
    size_t bytes = 0;
    // The primary archive wins; the secondary is tried when the first has no such member or cannot
    // read it.
    for (int handle : {renderer_primary_archive, renderer_secondary_archive}) {
        if (handle <= 0) continue;
        ResMember* m = ResFindMember(handle, cube.c_str());
        if (!m) continue;
        data = ResReadMember(handle, m);
        if (data) {
            bytes = size_t(m->size);
            break;
        }
    }
    if (!data || !g_renderer || !g_renderer->device) {
        EngineLog::Printf("Cube Map %s not found!", cube.c_str());
        if (!data) EngineLog::Warning("Sky cube map %s is missing from the archives", cube.c_str());
        return 1;
    }
    if (gpu::failed(gpu::create_cube_texture_from_memory(*g_renderer->device, data, bytes, &cubeTexture))) {
        cubeTexture = nullptr;
        EngineLog::Warning("Sky cube map %s cannot be read: %s", cube.c_str(), gpu::last_image_error());
    }
    return 1;
}

void SkyBox::Draw()
{
    D3DDisplayDevice* r = g_renderer;
    if (!r || !r->device) return;
    gpu::Device& d = *r->device;
    r->PushWorldMatrix();
    r->PushViewMatrix();
    // An identity view puts the camera at the origin, and the orientation has no translation, so
    // the cube stays centred on the viewer.
    r->LoadViewIdentity();
    r->LoadWorldMatrix(orientation);

    r->PushState(RS_FILL_MODE, gpu::fill::solid);
    // The sky passes the depth test everywhere and is not blended, so it covers whatever was drawn
    // before it.
    r->PushState(RS_DEPTH_FUNC, gpu::cmp::always);
    r->PushState(RS_CULL_MODE, gpu::cull::none);
    r->PushState(RS_ALPHA_BLEND, 0);
    r->PushState(RS_LIGHTING, 0);
    d.set_texture_stage_state(0, gpu::tss::color_arg1, gpu::ta::texture);
    d.set_texture_stage_state(0, gpu::tss::color_arg2, gpu::ta::diffuse);
    // Takes the texture alone; the vertex colour set by Build does not affect the picture here.
    d.set_texture_stage_state(0, gpu::tss::color_op, gpu::top::select_arg1);
    d.set_texture_stage_state(0, gpu::tss::alpha_op, gpu::top::disable);
    r->FlushStates();

    for (SkyFace& face : faces)
        for (int t = 0; t < face.tileCount; ++t) {
            SkyTile& tile = face.tiles[t];
            d.set_texture(0, tile.texture);
            d.set_sampler_state(0, gpu::samp::address_u, gpu::taddress::clamp);
            d.set_sampler_state(0, gpu::samp::address_v, gpu::taddress::clamp);
            d.set_sampler_state(0, gpu::samp::mag_filter, gpu::texf::linear);
            d.set_sampler_state(0, gpu::samp::min_filter, gpu::texf::linear);
            d.set_sampler_state(0, gpu::samp::mip_filter, gpu::texf::none);
            d.set_texture_stage_state(0, gpu::tss::color_op, gpu::top::select_arg1);
            d.set_texture_stage_state(0, gpu::tss::color_arg1, gpu::ta::texture);
            d.set_texture_stage_state(1, gpu::tss::color_op, gpu::top::disable);
            r->DrawIndexedUserPrimitives(tile.vertices, 1, 4, tile_indices, 2, gpu::pt::triangle_list);
        }

    // Undoes the pushes in reverse order. The texture stage and sampler settings were not pushed
    // and keep the values given above.
    r->PopState(RS_LIGHTING);
    r->PopState(RS_ALPHA_BLEND);
    r->PopState(RS_CULL_MODE);
    r->PopState(RS_DEPTH_FUNC);
    r->PopState(RS_FILL_MODE);
    r->PopWorldMatrix();
    r->PopViewMatrix();
}
