// The renderer's tables of lights, vertex and index buffers and pixel
// shaders by id, the table of vertex kinds, the device material and the
// shader versions, with what each table does across a device reset.
#include <cstring>

#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"
#include "host/gpu/d3dx_shader.h"

using namespace gpu;

// Keeps a record for each light, buffer and pixel shader, so callers hold plain integer ids while
// the device objects behind them come and go. Calls look the record up by id, and an unknown id
// leads to a failure value or to no action. Around a device reset, ReleaseResourceObjects drops
// the dynamic buffers and the shaders but keeps their records, and RestoreResourceObjects rebuilds
// the objects from those records under the same ids. The tables own the device objects: each is
// released before its record is erased or its pointer cleared.
const FvfEntry fvf_table[FVF_TABLE_SIZE] = {
    {0x42, 16}, {0x142, 24}, {0x242, 32}, {0x112, 32}, {0x212, 40},
    {0x44, 20}, {0x144, 28}, {0x252, 44}, {0x280312, 64}, {0, 68},
};

// Static counters, shared by all instances of the class. They only move forward here, and only
// after a successful creation, so the id of a released buffer is not handed out again.
int D3DDisplayDevice::next_vertex_buffer_id = 0;
int D3DDisplayDevice::next_index_buffer_id = 0;
int D3DDisplayDevice::next_pixel_shader_id = 0;

namespace {

ColorValue colour_value(uint32_t c)
{
    return {float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float(c & 0xFF) / 255.0f,
            float(c >> 24) / 255.0f};
}

uint32_t colour_word(const ColorValue& v)
{
    // The conversion truncates: 0.5 * 255 is 127.5 and becomes 127 (0x7F).
    auto b = [](float f) { return uint32_t(uint8_t(int(f * 255.0f))); };
    return b(v.a) << 24 | b(v.r) << 16 | b(v.g) << 8 | b(v.b);
}

}  // namespace

// ---- lights ------------------------------------------------------------------------

LightRecord* D3DDisplayDevice::FindLight(int i)
{
    auto it = lights.find(i);
    return it == lights.end() ? nullptr : &it->second;
}

// Sends the whole light structure, since the device has no call for a single field. Without a
// device the change stays in the record until RestoreResourceObjects sends it.
void D3DDisplayDevice::SendLight(int i)
{
    LightRecord* l = FindLight(i);
    if (l && device) device->set_light(uint32_t(i), l->light);
}

int D3DDisplayDevice::CreateLight()
{
    // Takes the lowest free number, so ids of deleted lights are reused, unlike buffer ids: with
    // lights 0 and 2 present the new one is 1.
    int i = 0;
    while (lights.count(i)) ++i;
    LightRecord rec;
    rec.light.type = light::directional;
    rec.light.diffuse = ColorValue{};
    rec.light.direction = Vec3{1, 0, 0};
    rec.light.attenuation0 = 1.0f;
    rec.enabled = true;
    lights[i] = rec;
    if (device) device->light_enable(uint32_t(i), true);
    return i;
}

void D3DDisplayDevice::DeleteLight(int i)
{
    if (!FindLight(i)) return;
    // Must come before the erase: EnableLight needs the record, and without this call the device
    // would keep the light switched on with no record left to control it.
    EnableLight(i, false);
    lights.erase(i);
}

void D3DDisplayDevice::EnableLight(int i, bool on)
{
    LightRecord* l = FindLight(i);
    if (!l) return;
    if (device) device->light_enable(uint32_t(i), on);
    l->enabled = on;
}

// Shared body of the setters: find the light, change its record, send it. It relies on a parameter
// named i and offers the body the pointer l. Braces do not shield commas from the preprocessor, so
// a body containing commas has to be wrapped in parentheses.
#define LIGHT_SETTER(body)            \
    LightRecord* l = FindLight(i);    \
    if (!l) return;                   \
    body;                             \
    SendLight(i)

void D3DDisplayDevice::SetLightDirection(int i, const Vector4& v) { LIGHT_SETTER(l->light.direction = (Vec3{v.x, v.y, v.z})); }
void D3DDisplayDevice::SetLightPosition(int i, const Vector4& v) { LIGHT_SETTER(l->light.position = (Vec3{v.x, v.y, v.z})); }
void D3DDisplayDevice::SetLightDiffuse(int i, uint32_t c) { LIGHT_SETTER(l->light.diffuse = colour_value(c)); }
void D3DDisplayDevice::SetLightSpecular(int i, uint32_t c) { LIGHT_SETTER(l->light.specular = colour_value(c)); }
void D3DDisplayDevice::SetLightAmbient(int i, uint32_t c) { LIGHT_SETTER(l->light.ambient = colour_value(c)); }
void D3DDisplayDevice::SetLightRange(int i, float v) { LIGHT_SETTER(l->light.range = v); }
void D3DDisplayDevice::SetLightFalloff(int i, float v) { LIGHT_SETTER(l->light.falloff = v); }
void D3DDisplayDevice::SetLightAttenuation(int i, float c, float li, float q)
{
    LIGHT_SETTER((l->light.attenuation0 = c, l->light.attenuation1 = li, l->light.attenuation2 = q));
}
void D3DDisplayDevice::SetLightCone(int i, float theta, float phi)
{
    LIGHT_SETTER((l->light.theta = theta, l->light.phi = phi));
}
void D3DDisplayDevice::SetLightType(int i, int type)
{
    // A type outside 1 to 3 leaves the old type in place; the light is sent again all the same.
    LIGHT_SETTER(if (type >= 1 && type <= 3) l->light.type = uint32_t(type));
}
#undef LIGHT_SETTER

// As in the other light getters below, the output is left untouched when the light does not exist,
// so the caller should initialise it.
void D3DDisplayDevice::GetLightType(int i, int* type)
{
    if (LightRecord* l = FindLight(i)) *type = int(l->light.type);
}
void D3DDisplayDevice::GetLightDirection(int i, Vector4& v)
{
    // Only x, y and z are written; w keeps the caller's value.
    if (LightRecord* l = FindLight(i)) v.x = l->light.direction.x, v.y = l->light.direction.y, v.z = l->light.direction.z;
}
void D3DDisplayDevice::GetLightPosition(int i, Vector4& v)
{
    if (LightRecord* l = FindLight(i)) v.x = l->light.position.x, v.y = l->light.position.y, v.z = l->light.position.z;
}
void D3DDisplayDevice::GetLightDiffuse(int i, uint32_t* c)
{
    if (LightRecord* l = FindLight(i)) *c = colour_word(l->light.diffuse);
}
void D3DDisplayDevice::GetLightSpecular(int i, uint32_t* c)
{
    if (LightRecord* l = FindLight(i)) *c = colour_word(l->light.specular);
}
void D3DDisplayDevice::GetLightAmbient(int i, uint32_t* c)
{
    if (LightRecord* l = FindLight(i)) *c = colour_word(l->light.ambient);
}
void D3DDisplayDevice::GetLightRange(int i, float* v)
{
    if (LightRecord* l = FindLight(i)) *v = l->light.range;
}
void D3DDisplayDevice::GetLightFalloff(int i, float* v)
{
    if (LightRecord* l = FindLight(i)) *v = l->light.falloff;
}
void D3DDisplayDevice::GetLightAttenuation(int i, float* c, float* li, float* q)
{
    if (LightRecord* l = FindLight(i)) *c = l->light.attenuation0, *li = l->light.attenuation1, *q = l->light.attenuation2;
}
void D3DDisplayDevice::GetLightCone(int i, float* theta, float* phi)
{
    if (LightRecord* l = FindLight(i)) *theta = l->light.theta, *phi = l->light.phi;
}
void D3DDisplayDevice::IsLightEnabled(int i, bool* on)
{
    if (LightRecord* l = FindLight(i)) *on = l->enabled;
}

int D3DDisplayDevice::GetLightCount()
{
    int n = 0;
    // Adds 0 or 1 per light, so disabled lights are not counted.
    for (auto& [i, l] : lights) n += l.enabled;
    return n;
}

// Returns the id of the n-th light in table order, counting from 0, or -1 when n is out of range.
// Disabled lights take a position too, although GetLightCount leaves them out.
int D3DDisplayDevice::GetLightIndex(int n)
{
    if (n < 0) return -1;
    for (auto& [i, l] : lights)
        if (n-- == 0) return i;
    return -1;
}

// ---- vertex buffers ------------------------------------------------------------------

VertexBufferRecord* D3DDisplayDevice::FindVertexBuffer(int id)
{
    auto it = vertex_buffers.find(id);
    return it == vertex_buffers.end() ? nullptr : &it->second;
}

IndexBufferRecord* D3DDisplayDevice::FindIndexBuffer(int id)
{
    auto it = index_buffers.find(id);
    return it == index_buffers.end() ? nullptr : &it->second;
}

// Returns the new id, or -1 for a bad count or format index, a missing device or a failed
// creation. The count is in vertices and index selects a row of fvf_table.
int D3DDisplayDevice::CreateVertexBuffer(int count, int index, uint32_t use)
{
    if (count <= 0 || index < 0 || index >= FVF_TABLE_SIZE || !device) return -1;
    VertexBufferRecord rec;
    rec.fvf_index = index;
    rec.count = count;
    // The last row has format code 0, from which no vertex size can be derived, so its stride is
    // given directly. The stride is stored because locking and restoring need it.
    rec.stride = index == 9 ? 68 : int(fvf_vertex_size(fvf_table[index].code));
    rec.usage = use;
    // Direct3D does not allow dynamic buffers in the managed pool. Default-pool buffers must be
    // released before a device reset, while managed ones survive it; the release and restore code
    // below follows this same split.
    const uint32_t p = (use & usage::dynamic) ? pool::default_ : pool::managed;
    if (failed(Check(device->create_vertex_buffer(uint32_t(count) * uint32_t(rec.stride), use, fvf_table[index].code,
                                                  p, &rec.buffer))))
        return -1;
    rec.id = next_vertex_buffer_id++;
    vertex_buffers[rec.id] = rec;
    return rec.id;
}

int D3DDisplayDevice::ReleaseVertexBuffer(int id)
{
    VertexBufferRecord* r = FindVertexBuffer(id);
    if (!r) return -1;
    // The pointer is null for a dynamic buffer between release and restore; the record can still
    // be removed then.
    if (r->buffer) r->buffer->release();
    vertex_buffers.erase(id);
    return 0;
}

void* D3DDisplayDevice::LockVertexBuffer(int id, int first, int count, uint32_t flags)
{
    VertexBufferRecord* r = FindVertexBuffer(id);
    if (!r || !r->buffer || first < 0 || count < 0) return nullptr;
    // A dynamic buffer is discarded unless the caller appends (no-overwrite).
    if ((r->usage & usage::dynamic) && !(flags & (lock::discard | lock::no_overwrite))) flags |= lock::discard;
    void* p = nullptr;
    // Positions are given in vertices and turned into bytes: first 10 at stride 32 starts at byte
    // 320. Offset and size both 0 make Direct3D lock the whole buffer.
    if (failed(Check(r->buffer->lock(uint32_t(first * r->stride), uint32_t(count * r->stride), &p, flags))))
        return nullptr;
    return p;
}

void D3DDisplayDevice::UnlockVertexBuffer(int id)
{
    VertexBufferRecord* r = FindVertexBuffer(id);
    if (r && r->buffer) r->buffer->unlock();
}

int D3DDisplayDevice::GetVertexCount(int id)
{
    VertexBufferRecord* r = FindVertexBuffer(id);
    // Answered from the record, so it also works while the device object is gone.
    return r ? r->count : 0;
}

int D3DDisplayDevice::GetVertexFormat(int id)
{
    VertexBufferRecord* r = FindVertexBuffer(id);
    return r ? r->fvf_index : 0;
}

// ---- index buffers --------------------------------------------------------------------

int D3DDisplayDevice::MakeIndexBuffer(int n, bool dynamic)
{
    if (n <= 0 || !device) return -1;
    IndexBufferRecord rec;
    rec.count = n;
    rec.dynamic = dynamic;
    // Write-only: callers fill the buffer through a lock and must not read indices back from it.
    const uint32_t use = usage::write_only | (dynamic ? usage::dynamic : 0u);
    if (failed(Check(device->create_index_buffer(uint32_t(n) * 2u, use, fmt::index16,
                                                 dynamic ? pool::default_ : pool::managed, &rec.buffer))))
        return -1;
    rec.id = next_index_buffer_id++;
    index_buffers[rec.id] = rec;
    return rec.id;
}

int D3DDisplayDevice::CreateIndexBuffer(int n) { return MakeIndexBuffer(n, false); }
int D3DDisplayDevice::CreateDynamicIndexBuffer(int n) { return MakeIndexBuffer(n, true); }

int D3DDisplayDevice::ReleaseIndexBuffer(int id)
{
    IndexBufferRecord* r = FindIndexBuffer(id);
    if (!r) return -1;
    if (r->buffer) r->buffer->release();
    index_buffers.erase(id);
    return 0;
}

uint16_t* D3DDisplayDevice::LockIndexBuffer(int id, int first, int count)
{
    IndexBufferRecord* r = FindIndexBuffer(id);
    if (!r || !r->buffer) return nullptr;
    void* p = nullptr;
    // A dynamic buffer is locked whole and discarded: first and count are ignored, the pointer is
    // to index 0, and the old contents are lost, so the caller has to rewrite every index it will
    // draw. Otherwise the range is converted at two bytes per index: first 6, count 3 locks 6
    // bytes from byte 12.
    Result res = r->dynamic ? r->buffer->lock(0, 0, &p, lock::discard)
                 : (first < 0 || count < 0) ? err_invalid_call
                                            : r->buffer->lock(uint32_t(first) * 2u, uint32_t(count) * 2u, &p, 0);
    if (failed(Check(res))) return nullptr;
    return static_cast<uint16_t*>(p);
}

void D3DDisplayDevice::UnlockIndexBuffer(int id)
{
    IndexBufferRecord* r = FindIndexBuffer(id);
    if (r && r->buffer) r->buffer->unlock();
}

int D3DDisplayDevice::GetIndexCount(int id)
{
    IndexBufferRecord* r = FindIndexBuffer(id);
    return r ? r->count : 0;
}

// ---- pixel shaders ----------------------------------------------------------------------

int D3DDisplayDevice::CreatePixelShader(const char* text, int length)
{
    if (!text || !device) return -1;
    // A negative length means the text is zero-terminated; otherwise exactly length characters are
    // taken.
    const std::string source = length < 0 ? std::string(text) : std::string(text, size_t(length));
    PixelShaderRecord rec;
    std::string errors;
    // The assembled code stays in the record, which lets RestoreResourceObjects create the shader
    // again without the source text.
    if (failed(assemble_shader(source, &rec.code, &errors))) return -1;
    if (failed(create_shader(*device, rec.code, &rec.shader))) return -1;
    rec.id = next_pixel_shader_id++;
    pixel_shaders[rec.id] = rec;
    return rec.id;
}

bool D3DDisplayDevice::SetPixelShader(int id)
{
    if (!device) return true;
    auto it = pixel_shaders.find(id);
    // An unknown id binds no shader, which returns the device to fixed-function pixel processing.
    // That makes an id such as -1 usable for switching shaders off.
    device->set_pixel_shader(it == pixel_shaders.end() ? nullptr : it->second.shader);
    return true;
}

// first and count are in registers of four floats, so data must hold count * 4 values.
void D3DDisplayDevice::SetPixelShaderConstants(int first, const float* data, int count)
{
    if (device && data && first >= 0 && count > 0)
        device->set_pixel_shader_constant_f(uint32_t(first), data, uint32_t(count));
}

bool D3DDisplayDevice::HasPixelShaders() { return GetPixelShaderVersion() >= 1.0f; }

void D3DDisplayDevice::SetMaterial(const Material& m)
{
    // No copy is kept, and RestoreResourceObjects does not resend the material.
    if (device) device->set_material(m);
}

// ---- device cycle ---------------------------------------------------------------------------

void D3DDisplayDevice::ReleaseResourceObjects()
{
    // Default-pool objects still alive make a Direct3D 9 reset fail. Managed buffers are passed
    // over because the runtime restores them itself.
    for (auto& [id, vb] : vertex_buffers)
        if ((vb.usage & usage::dynamic) && vb.buffer) {
            vb.buffer->release();
            // The null marks the record for RestoreResourceObjects, which recreates only what is
            // missing; it also makes locks in between return null instead of using a released
            // object.
            vb.buffer = nullptr;
        }
    for (auto& [id, ib] : index_buffers)
        if (ib.dynamic && ib.buffer) {
            ib.buffer->release();
            ib.buffer = nullptr;
        }
    for (auto& [id, ps] : pixel_shaders)
        if (ps.shader) {
            ps.shader->release();
            ps.shader = nullptr;
        }
}

void D3DDisplayDevice::RestoreResourceObjects()
{
    if (!device) return;
    // Light settings and enable flags are device state, lost in a reset, so both are sent again
    // from the records.
    for (auto& [i, l] : lights) {
        device->set_light(uint32_t(i), l.light);
        device->light_enable(uint32_t(i), l.enabled);
    }
    // Size, usage and format match the original creation, but the new buffer has undefined
    // contents: callers must fill dynamic buffers again before drawing. If creation fails, the
    // record stays and a later restore can try again.
    for (auto& [id, vb] : vertex_buffers)
        if ((vb.usage & usage::dynamic) && !vb.buffer)
            Check(device->create_vertex_buffer(uint32_t(vb.count * vb.stride), vb.usage,
                                               fvf_table[vb.fvf_index].code, pool::default_, &vb.buffer));
    for (auto& [id, ib] : index_buffers)
        if (ib.dynamic && !ib.buffer)
            Check(device->create_index_buffer(uint32_t(ib.count) * 2u, usage::dynamic | usage::write_only,
                                              fmt::index16, pool::default_, &ib.buffer));
    for (auto& [id, ps] : pixel_shaders)
        if (!ps.shader) Check(create_shader(*device, ps.code, &ps.shader));
}

// Releases managed and dynamic buffers alike and forgets their records, so every buffer id held by
// callers becomes unknown. The id counters are not reset, so an old id cannot match a buffer
// created later.
void D3DDisplayDevice::FreeAllBuffers()
{
    for (auto& [id, vb] : vertex_buffers)
        if (vb.buffer) vb.buffer->release();
    for (auto& [id, ib] : index_buffers)
        if (ib.buffer) ib.buffer->release();
    vertex_buffers.clear();
    index_buffers.clear();
    // Pixel shaders keep their records and code; their device shaders go with the device.
    for (auto& [id, ps] : pixel_shaders)
        if (ps.shader) {
            ps.shader->release();
            ps.shader = nullptr;
        }
}
