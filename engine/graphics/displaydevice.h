#pragma once
// The renderer: the abstract DisplayDevice and D3DDisplayDevice, which
// implements it on the device layer. Callers hold no device object of their
// own: they name textures, buffers, pixel shaders, fonts and lights by
// integer ids and reach everything through the virtual operations below on
// the one global renderer g_renderer.
//
// Operations report failure by their result (-1 for ids and counts, null for
// pointers, false or 0 for flags) and keep the name of the last failed
// device call (GetLastErrorText). Unknown ids make operations do nothing.
// The base class's bodies are the defaults; D3DDisplayDevice replaces those
// it implements.

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/texturerecord.h"
#include "engine/math/matrix4.h"
#include "engine/math/vector4.h"
#include "host/gpu/d3dx_shader.h"
#include "host/gpu/gpu.h"
#include "host/win/window.h"

class RenderNode;
struct HostBitmap;
struct FontDescription;
class TextureFont;

// The sixteen cached render states, by index, and the device state each is.
enum RenderStateKind : int {
    RS_DEPTH_TEST = 0,        // zenable (7)
    RS_FILL_MODE = 1,         // fill mode (8)
    RS_DEPTH_WRITE = 2,       // zwrite enable (14)
    RS_SRC_BLEND = 3,         // source blend (19)
    RS_DEST_BLEND = 4,        // destination blend (20)
    RS_CULL_MODE = 5,         // cull mode (22): 1 none, 2 clockwise, 3 counter-clockwise
    RS_DEPTH_FUNC = 6,        // z function (23)
    RS_ALPHA_BLEND = 7,       // alpha blend enable (27)
    RS_FOG = 8,               // fog enable (28)
    RS_SPECULAR = 9,          // specular enable (29)
    RS_DEPTH_BIAS = 10,       // depth bias (195)
    RS_CLIPPING = 11,         // clipping (136)
    RS_LIGHTING = 12,         // lighting (137)
    RS_AMBIENT = 13,          // ambient (139)
    RS_COLOR_VERTEX = 14,     // colour vertex (141)
    RS_NORMALIZE_NORMALS = 15,// normalize normals (143)
    RENDER_STATE_COUNT = 16,
};
// The device render state of each kind.
extern const uint32_t render_state_of_kind[RENDER_STATE_COUNT];

constexpr int CULL_NONE = 1, CULL_CLOCKWISE = 2, CULL_COUNTER_CLOCKWISE = 3;
constexpr int TEXTURE_FORMAT_A8R8G8B8 = 21, TEXTURE_FORMAT_X8R8G8B8 = 22;
constexpr int TEXTURE_FORMAT_R5G6B5 = 23;
// Clear masks.
constexpr int CLEAR_COLOUR = 1, CLEAR_DEPTH = 2, CLEAR_STENCIL = 4;

// One cached state: what callers want, what the device last got (-1 =
// unknown, sent at the next flush) and the values pushed. A new entry's
// stack holds one value, -1; a balanced program leaves just that.
struct RenderStateEntry {
    uint32_t wanted = 0xFFFFFFFFu;
    uint32_t applied = 0xFFFFFFFFu;
    std::vector<uint32_t> stack{0xFFFFFFFFu};
};

// A render node queued for drawing when its viewport stops being current.
struct ViewportEntry {
    RenderNode* node = nullptr;
    Matrix4 view;
};

// A viewport: callers fill x .. far and hand it to SetViewport; the rest is
// the renderer's.
struct Viewport {
    int32_t x = 0, y = 0;
    int32_t width = 0, height = 0;
    int32_t ortho = 0;            // 0 perspective
    float fov = 0.0f;             // degrees; an orthographic view's width in world units
    float near_plane = 0.0f, far_plane = 0.0f;
    float cot = 0.0f;             // 1 / tan(fov in radians)
    float aspect_cot = 0.0f;      // width * cot / height
    Matrix4 projection;
    std::vector<ViewportEntry> deferred;
};

// The vertex kinds by index: the FVF code and the vertex size in bytes
// (index 9: 68-byte vertices drawn with a vertex declaration).
struct FvfEntry {
    uint32_t code;
    int size;
};
constexpr int FVF_TABLE_SIZE = 10;
extern const FvfEntry fvf_table[FVF_TABLE_SIZE];

struct LightRecord {
    gpu::Light light;
    bool enabled = false;
};

struct VertexBufferRecord {
    gpu::VertexBuffer* buffer = nullptr;  // null while a dynamic buffer waits for a reset
    int fvf_index = 10;
    int count = 0;
    int id = -1;
    int stride = 0;
    uint32_t usage = 0;
};

struct IndexBufferRecord {
    gpu::IndexBuffer* buffer = nullptr;
    int count = 0;
    int id = -1;
    bool dynamic = false;
};

// The assembled code stays so that the shader can be made again after a reset.
struct PixelShaderRecord {
    gpu::CompiledShader code;
    int id = -1;
    gpu::PixelShader* shader = nullptr;
};

// A textured quad queued for additive drawing.
struct QueuedQuad {
    int texture = -1;
    bool solid = false;  // alpha from the vertex colour, depth writes on
    bool blend = false;  // alpha blending on
    Vector4 corners[4];
    float uv[4][2] = {};
    Matrix4 world;
};

// Draws a deferred render node with its children, its own-transform flag
// cleared while it draws. Null until the effects are set up: the nodes are
// then dropped with their list.
extern void (*viewport_render_node)(RenderNode* node);

class DisplayDevice {
public:
    DisplayDevice();
    DisplayDevice(const DisplayDevice&) = delete;
    DisplayDevice& operator=(const DisplayDevice&) = delete;
    virtual ~DisplayDevice();

    // ---- the virtual interface, in slot order
    virtual int InitDevice(void* instance, WindowHandle window) = 0;
    virtual bool HasAdapters() { return false; }
    virtual int ReleaseDevice() = 0;
    virtual const char* GetDeviceDescription() = 0;
    virtual const char* GetLastErrorText() = 0;
    virtual void QueueNodeDraw(int viewport, const Matrix4& m, RenderNode* node) = 0;
    virtual int LoadTexture(const char* /*file*/, int /*format*/, uint32_t /*flags*/, int /*w*/, int /*h*/) { return 0; }
    virtual int FindTexture(const char* /*name*/, bool /*this_only*/, int /*w*/, int /*h*/, int /*flags*/) { return 0; }
    virtual int CloneTexture(int /*id*/) { return 0; }
    virtual int LoadBMPTexture(void* /*bitmap*/, int /*format*/, uint32_t /*flags*/) { return 0; }
    virtual int CreateTexture(int /*w*/, int /*h*/, const char* /*name*/, int /*format*/, uint32_t /*flags*/) { return 0; }
    virtual void* LockTexture(int /*id*/, int* /*format*/, int* /*pitch*/) { return nullptr; }
    virtual int UnlockTexture(int /*id*/, void* /*bits*/) { return 0; }
    virtual void FreeTexture(int /*id*/) {}
    virtual void SetTexture(int /*id*/, int /*stage*/) {}
    virtual void ReloadAllTextures() {}
    virtual void TouchTexture(int /*id*/) {}
    virtual void* GetTextureRecord(int /*id*/) { return nullptr; }
    virtual int GetTextureCount() { return 0; }
    virtual int GetTextureWidth(int /*id*/) { return 0; }
    virtual int GetTextureHeight(int /*id*/) { return 0; }
    virtual int GetTextureSize(int /*id*/) { return 0; }
    virtual int GetTextureFormat(int /*id*/) { return 22; }
    virtual void SelectViewport(int /*v*/) {}
    virtual void SetViewport(int /*v*/, const Viewport& /*description*/) {}
    virtual int IsSphereVisible(const Matrix4& m, const Vector4& centre, float radius, float min_size);
    virtual void Flip(int /*texture_id*/, int /*x*/, int /*y*/) {}
    virtual gpu::Result Clear(int flags) = 0;
    virtual int SaveScreenshot(const char* /*file*/) { return 0; }
    virtual bool ResetViewport() { return false; }
    virtual bool BeginRenderToTexture(int /*texture_id*/) { return false; }
    virtual bool EndRenderToTexture() { return false; }
    virtual bool IsInScene() { return false; }
    virtual void SetPerspective(float /*fov*/, float /*near*/, float /*far*/) {}
    virtual void SetOrtho(float /*width*/, float /*near*/, float /*far*/) {}
    virtual void CopyProjMatrix(void* /*buffer*/) {}
    virtual void GetProjMatrix(Matrix4& /*out*/) {}
    virtual void SetProjMatrix(const Matrix4& /*m*/) {}
    virtual void LoadProjMatrix(const Matrix4& /*m*/) {}
    virtual void LoadProjIdentity() {}
    virtual void PushProjMatrix() {}
    virtual void PopProjMatrix() {}
    virtual void LoadWorldIdentity() {}
    virtual void MultWorldMatrix(const Matrix4& /*m*/) {}
    virtual void PushWorldMatrix() {}
    virtual void PopWorldMatrix() {}
    virtual void CopyWorldMatrix(void* /*buffer*/) {}
    virtual void GetWorldMatrix(Matrix4& /*out*/) {}
    virtual void SetWorldMatrix(const Matrix4& /*m*/) {}
    virtual void LoadWorldMatrix(const Matrix4& /*m*/) {}
    virtual void MultViewMatrix(const Matrix4& /*m*/) {}
    virtual void CopyViewMatrix(void* /*buffer*/) {}
    virtual void GetViewMatrix(Matrix4& /*out*/) {}
    virtual void SetViewMatrix(const Matrix4& /*m*/) {}
    virtual void LoadViewMatrix(const Matrix4& /*m*/) {}
    virtual void LoadViewIdentity() {}
    virtual void PushViewMatrix() {}
    virtual void PopViewMatrix() {}
    virtual void Unproject(Vector4& out, const Vector4& screen);
    virtual void Project(Vector4& out, const Vector4& world);
    virtual int BeginScene() { return 0; }
    virtual void EndScene() {}
    virtual void SetFog(int /*mode*/, float /*start*/, float /*end*/, float /*density*/, uint32_t /*colour*/,
                        int /*force*/) {}
    virtual void SetClearValues(int /*kind*/, const void* /*value*/) {}
    virtual bool IsReady() { return false; }
    virtual bool SetHardwareTL(bool /*flag*/) { return false; }
    virtual bool EnableSpecular(bool /*flag*/) { return false; }
    virtual bool SetCompressedTextures(bool /*flag*/) { return false; }
    virtual float GetPixelShaderVersion() { return 2.0f; }
    virtual float GetVertexShaderVersion() { return 2.0f; }
    virtual void SetTextureFactor(uint32_t /*colour*/) {}
    virtual void FlushStates() {}
    virtual void SetTextureStageState(uint32_t /*stage*/, uint32_t /*type*/, uint32_t /*value*/) {}
    virtual void SetSamplerState(uint32_t /*sampler*/, uint32_t /*type*/, uint32_t /*value*/) {}
    virtual bool HasWBuffer() { return false; }
    virtual void DrawVertexBuffer(int /*vb*/, int /*first*/, int /*count*/, uint32_t /*type*/) {}
    virtual void DrawIndexedShader(int /*vb*/, int /*min_index*/, int /*vertices*/, int /*ib*/, int /*start*/,
                                   int /*count*/, gpu::VertexShader* /*shader*/, uint32_t /*type*/) {}
    virtual void DrawIndexed(int /*vb*/, int /*min_index*/, int /*vertices*/, int /*ib*/, int /*start*/,
                             int /*count*/, uint32_t /*type*/) {}
    virtual void DrawUserPrimitives(const void* /*vertices*/, int /*count*/, int /*stride*/, uint32_t /*fvf*/,
                                    uint32_t /*type*/) {}
    virtual void DrawUserPrimitivesShader(const void* /*vertices*/, int /*count*/, int /*stride*/,
                                          gpu::VertexShader* /*shader*/, uint32_t /*type*/) {}
    virtual void DrawTriangle(const float* /*p0*/, const float* /*p1*/, const float* /*p2*/, const float* /*t0*/,
                              const float* /*t1*/, const float* /*t2*/) {}
    virtual void DrawLine3DPoints(const Vector4& /*a*/, const Vector4& /*b*/, uint32_t /*colour*/) {}
    virtual void DrawLine2D(float /*x1*/, float /*y1*/, float /*x2*/, float /*y2*/, uint32_t /*colour*/) {}
    virtual void DrawLine3D(float /*x1*/, float /*y1*/, float /*z1*/, float /*x2*/, float /*y2*/, float /*z2*/,
                            uint32_t /*colour*/) {}
    virtual void DrawBox(const Vector4& /*low*/, const Vector4& /*high*/, uint32_t /*colour*/) {}
    virtual void QueueQuad(Matrix4 /*m*/, int /*texture*/, int /*blend*/, int /*diffuse_alpha*/,
                           const Vector4* /*corners*/, const float* /*uv*/) {}
    virtual void DrawQueuedQuads() {}
    virtual void ClearQuadQueue() {}
    virtual void DrawAxes(const Matrix4& /*m*/, float /*length*/) {}
    virtual void DrawAxes2(const Matrix4& /*m*/, float /*length*/) {}
    virtual int CreateLight() { return 0; }
    virtual int GetLightCount() { return 0; }
    virtual int GetLightIndex(int /*n*/) { return -1; }
    virtual void DeleteLight(int /*light*/) {}
    virtual void SetLightDirection(int /*light*/, const Vector4& /*v*/) {}
    virtual void SetLightDiffuse(int /*light*/, uint32_t /*colour*/) {}
    virtual void SetLightSpecular(int /*light*/, uint32_t /*colour*/) {}
    virtual void SetLightAmbient(int /*light*/, uint32_t /*colour*/) {}
    virtual void SetLightRange(int /*light*/, float /*range*/) {}
    virtual void SetLightFalloff(int /*light*/, float /*falloff*/) {}
    virtual void SetLightAttenuation(int /*light*/, float /*c*/, float /*l*/, float /*q*/) {}
    virtual void SetLightCone(int /*light*/, float /*inner*/, float /*outer*/) {}
    virtual void EnableLight(int /*light*/, bool /*on*/) {}
    virtual void SetLightType(int /*light*/, int /*type*/) {}
    virtual void SetLightPosition(int /*light*/, const Vector4& /*v*/) {}
    virtual void GetLightType(int /*light*/, int* /*type*/) {}
    virtual void GetLightDirection(int /*light*/, Vector4& /*v*/) {}
    virtual void GetLightPosition(int /*light*/, Vector4& /*v*/) {}
    virtual void GetLightDiffuse(int /*light*/, uint32_t* /*colour*/) {}
    virtual void GetLightSpecular(int /*light*/, uint32_t* /*colour*/) {}
    virtual void GetLightAmbient(int /*light*/, uint32_t* /*colour*/) {}
    virtual void GetLightRange(int /*light*/, float* /*range*/) {}
    virtual void GetLightFalloff(int /*light*/, float* /*falloff*/) {}
    virtual void GetLightAttenuation(int /*light*/, float* /*c*/, float* /*l*/, float* /*q*/) {}
    virtual void GetLightCone(int /*light*/, float* /*inner*/, float* /*outer*/) {}
    virtual void IsLightEnabled(int /*light*/, bool* /*on*/) {}
    virtual int CreateVertexBuffer(int /*count*/, int /*fvf_index*/, uint32_t /*usage*/) { return 0; }
    virtual int ReleaseVertexBuffer(int /*vb*/) { return 0; }
    virtual void* LockVertexBuffer(int /*vb*/, int /*first*/, int /*count*/, uint32_t /*flags*/) { return nullptr; }
    virtual void UnlockVertexBuffer(int /*vb*/) {}
    virtual int GetVertexCount(int /*vb*/) { return 0; }
    virtual int GetVertexFormat(int /*vb*/) { return 0; }
    virtual int CreateIndexBuffer(int /*count*/) { return 0; }
    virtual int CreateDynamicIndexBuffer(int /*count*/) { return 0; }
    virtual int ReleaseIndexBuffer(int /*ib*/) { return 0; }
    virtual uint16_t* LockIndexBuffer(int /*ib*/, int /*first*/, int /*count*/) { return nullptr; }
    virtual void UnlockIndexBuffer(int /*ib*/) {}
    virtual int GetIndexCount(int /*ib*/) { return 0; }
    virtual int CreatePixelShader(const char* /*text*/, int /*length*/) { return 0; }
    virtual bool SetPixelShader(int /*id*/) { return false; }
    virtual void SetPixelShaderConstants(int /*first*/, const float* /*constants*/, int /*count*/) {}
    virtual bool HasPixelShaders() { return false; }
    virtual void DrawIndexedFVF(int /*vb*/, int /*min_index*/, int /*vertices*/, int /*ib*/, int /*start*/,
                                int /*count*/, uint32_t /*type*/) {}
    virtual void DrawIndexedUserPrimitives(const void* /*vertices*/, int /*fvf_index*/, int /*vertex_count*/,
                                           const uint16_t* /*indices*/, int /*count*/, uint32_t /*type*/) {}
    virtual void SetMaterial(const gpu::Material& /*m*/) {}
    virtual void DrawTextString(const char* /*text*/, int /*x*/, int /*y*/, uint32_t /*colour*/, int /*halign*/,
                                int /*valign*/, const gpu::Rect* /*clip*/, uint32_t /*background*/) {}
    virtual int GetTextWidth(const char* /*text*/, int /*length*/) { return 0; }
    virtual int GetTextHeight(const char* /*text*/, int /*length*/) { return 0; }
    virtual void DeleteFont(int /*font*/) {}
    virtual void SelectFont(int /*font*/) {}
    virtual int CreateFontByName(const char* /*name*/, const FontDescription* /*description*/) { return 0; }
    virtual int CreateFontBySize(const char* /*name*/, int /*height*/, int /*style*/) { return 0; }
    virtual void FlushText() {}
    virtual void BlitTexture(int /*id*/, int /*sx*/, int /*sy*/, int /*tx*/, int /*ty*/, int /*w*/, int /*h*/,
                             uint32_t /*key*/) {}
    virtual void BlitTexture2(int /*id*/, int /*sx*/, int /*sy*/, int /*tx*/, int /*ty*/, int /*w*/, int /*h*/) {}
    virtual void BlitTextureToTexture(int /*dst*/, int /*src*/, int /*dx*/, int /*dy*/, int /*sx*/, int /*sy*/,
                                      int /*w*/, int /*h*/, uint32_t /*key*/) {}
    virtual void CopyTexture(int /*dst*/, int /*src*/) {}
    virtual void FillTexture(int /*id*/, uint32_t /*colour*/) {}
    virtual void DrawRect2D(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/, uint32_t /*colour*/) {}
    virtual void FillRect2D(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/, uint32_t /*colour*/) {}
    virtual int SetCursorImage(const char* /*file*/, int /*hot_x*/, int /*hot_y*/) { return 0; }
    virtual int ShowMouseCursor(bool /*show*/) { return 0; }
    virtual int SetMouseCursorPos(int /*x*/, int /*y*/) { return 0; }
    virtual int64_t GetAvailableTextureMemory() { return 0; }

    // ---- the render-state cache (never touches the device)
    void SetState(int kind, uint32_t value);
    RenderStateEntry& GetStateEntry(int kind);
    // The wanted value of a kind.
    uint32_t GetState(int kind) { return GetStateEntry(kind).wanted; }
    // Saves the wanted value, then sets value unless it is -1.
    void PushState(int kind, uint32_t value);
    // Restores the last saved value; the number of values left on the stack.
    int PopState(int kind);

    // Stores the display mode used by the next device creation or viewport reset.
    int SetDisplayMode(bool windowed, int width, int height, int depth, int buffer_count, void* extra);
    // The default texture format of new textures (format 0).
    void SetTextureFormat(int format) { texture_format = format; }
    void SetBusy(bool flag) { preload = flag; }

    RenderStateEntry states[RENDER_STATE_COUNT];
    // The display mode as stored.
    bool full_screen = false;
    int mode_width = 640;
    int mode_height = 480;
    int mode_depth = 16;
    int mode_buffer_count = 2;
    void* mode_extra = nullptr;
    Viewport viewports[8];
    int current_viewport = 0;
    int texture_format = TEXTURE_FORMAT_R5G6B5;
    bool preload = false;

    // Living renderers of the process (the first opens the renderer's
    // archives, the last closes every archive).
    static int live_count;
};

class D3DDisplayDevice : public DisplayDevice {
public:
    // Adapter choice 0 selects the first adapter, any other value the second.
    explicit D3DDisplayDevice(int adapter_choice = 0);
    ~D3DDisplayDevice() override;

    // ---- device, reset and shutdown
    int InitDevice(void* instance, WindowHandle window) override;
    bool HasAdapters() override;
    int ReleaseDevice() override;
    const char* GetDeviceDescription() override { return description.c_str(); }
    const char* GetLastErrorText() override { return last_error; }
    bool ResetViewport() override;
    bool IsReady() override { return true; }
    int64_t GetAvailableTextureMemory() override;
    // "FullScreenAA": 1 none, 3 six samples, another value that many samples.
    void SetFullScreenAA(int setting);
    gpu::Result SetGamma(float gamma);
    // Waits while the device is lost, then resets it; true.
    bool WaitForDevice();
    // The archives the game gives for texture loads with flags 0x08 and 0x20.
    void SetTextureArchives(int first, int second);

    // ---- texture table
    int LoadTexture(const char* file, int format, uint32_t flags, int w, int h) override;
    int FindTexture(const char* name, bool this_only, int w, int h, int flags) override;
    int CloneTexture(int id) override;
    int CreateTexture(int w, int h, const char* name, int format, uint32_t flags) override;
    void* LockTexture(int id, int* format, int* pitch) override;
    int UnlockTexture(int id, void* bits) override;
    void FreeTexture(int id) override;
    void SetTexture(int id, int stage) override;
    void ReloadAllTextures() override;
    void TouchTexture(int id) override;
    void* GetTextureRecord(int id) override;
    int GetTextureCount() override { return int(textures.size()); }
    int GetTextureWidth(int id) override;
    int GetTextureHeight(int id) override;
    int GetTextureSize(int id) override;
    int GetTextureFormat(int id) override;
    bool GetTextureAlphaTest(int id);
    bool GetTextureAlphaBlend(int id);
    bool GetTextureGlowFlag(int id);
    int GetTextureNumber(int id);
    // The device object of a file (null on failure), as LoadTexture makes it.
    gpu::Resource* LoadTextureFile(const char* name, int format, uint32_t flags, int w, int h);
    int LoadBMPTexture(void* bitmap, int format, uint32_t flags) override;
    // The device object of a 32-bit bitmap (a HostBitmap).
    gpu::Resource* LoadBMPSurface(const HostBitmap* bitmap, int* format, uint32_t flags);
    // A surface or texture of w x h made from 32-bit A8R8G8B8 rows (null
    // pixels: a blank image); format in/out as the substitution leaves it.
    gpu::Resource* SurfaceFromPixels(int w, int h, const void* pixels, int pitch, int* format, uint32_t flags);
    // A new record for a device object; its id.
    int RegisterTexture(gpu::Resource* object, uint32_t flags);
    // Makes a not-resident record resident again. Callers that use the object
    // (locks, copies) pass need_object: they load it even while preloading.
    bool EnsureResident(TextureRecord& r, bool need_object = false);
    // Copies another renderer's record (and level 0) into this table.
    void ShareTexture(D3DDisplayDevice* other, int id);
    TextureRecord* FindRecord(int id);
    // Default-pool surfaces before and after a device reset; every record at shutdown.
    void ReleaseTextureSurfaces();
    void RestoreTextureSurfaces();
    void FreeAllTextures();
    // Reads "TextureDB.ini" from the renderer's archives.
    void LoadTextureDb();
    // Frees the file textures unused for five minutes.
    void PurgeTextures();
    // The 2-D device texture of a texture id, null when unknown or not a texture.
    gpu::Texture* GetTextureObject(int texture_id);

    // ---- lights, buffers, pixel shaders, material
    int CreateLight() override;
    int GetLightCount() override;
    int GetLightIndex(int n) override;
    void DeleteLight(int light) override;
    void SetLightDirection(int light, const Vector4& v) override;
    void SetLightDiffuse(int light, uint32_t colour) override;
    void SetLightSpecular(int light, uint32_t colour) override;
    void SetLightAmbient(int light, uint32_t colour) override;
    void SetLightRange(int light, float range) override;
    void SetLightFalloff(int light, float falloff) override;
    void SetLightAttenuation(int light, float c, float l, float q) override;
    void SetLightCone(int light, float inner, float outer) override;
    void EnableLight(int light, bool on) override;
    void SetLightType(int light, int type) override;
    void SetLightPosition(int light, const Vector4& v) override;
    void GetLightType(int light, int* type) override;
    void GetLightDirection(int light, Vector4& v) override;
    void GetLightPosition(int light, Vector4& v) override;
    void GetLightDiffuse(int light, uint32_t* colour) override;
    void GetLightSpecular(int light, uint32_t* colour) override;
    void GetLightAmbient(int light, uint32_t* colour) override;
    void GetLightRange(int light, float* range) override;
    void GetLightFalloff(int light, float* falloff) override;
    void GetLightAttenuation(int light, float* c, float* l, float* q) override;
    void GetLightCone(int light, float* inner, float* outer) override;
    void IsLightEnabled(int light, bool* on) override;
    int CreateVertexBuffer(int count, int fvf_index, uint32_t usage) override;
    int ReleaseVertexBuffer(int vb) override;
    void* LockVertexBuffer(int vb, int first, int count, uint32_t flags) override;
    void UnlockVertexBuffer(int vb) override;
    int GetVertexCount(int vb) override;
    int GetVertexFormat(int vb) override;
    int CreateIndexBuffer(int count) override;
    int CreateDynamicIndexBuffer(int count) override;
    int ReleaseIndexBuffer(int ib) override;
    uint16_t* LockIndexBuffer(int ib, int first, int count) override;
    void UnlockIndexBuffer(int ib) override;
    int GetIndexCount(int ib) override;
    int CreatePixelShader(const char* text, int length) override;
    bool SetPixelShader(int id) override;
    void SetPixelShaderConstants(int first, const float* constants, int count) override;
    bool HasPixelShaders() override;
    void SetMaterial(const gpu::Material& m) override;
    LightRecord* FindLight(int light);
    VertexBufferRecord* FindVertexBuffer(int id);
    IndexBufferRecord* FindIndexBuffer(int id);
    // Buffers and pixel shaders before and after a reset; buffers at shutdown.
    void ReleaseResourceObjects();
    void RestoreResourceObjects();
    void FreeAllBuffers();

    std::map<int, LightRecord> lights;
    std::map<int, VertexBufferRecord> vertex_buffers;
    std::map<int, IndexBufferRecord> index_buffers;
    std::map<int, PixelShaderRecord> pixel_shaders;
    static int next_vertex_buffer_id, next_index_buffer_id, next_pixel_shader_id;

    // ---- draw calls, lines and the quad queue
    void DrawVertexBuffer(int vb, int first, int count, uint32_t type) override;
    void DrawIndexedShader(int vb, int min_index, int vertices, int ib, int start, int count,
                           gpu::VertexShader* shader, uint32_t type) override;
    void DrawIndexed(int vb, int min_index, int vertices, int ib, int start, int count, uint32_t type) override;
    void DrawUserPrimitives(const void* vertices, int count, int stride, uint32_t fvf, uint32_t type) override;
    void DrawUserPrimitivesShader(const void* vertices, int count, int stride, gpu::VertexShader* shader,
                                  uint32_t type) override;
    void DrawTriangle(const float* p0, const float* p1, const float* p2, const float* t0, const float* t1,
                      const float* t2) override;
    void DrawLine3DPoints(const Vector4& a, const Vector4& b, uint32_t colour) override;
    void DrawLine2D(float x1, float y1, float x2, float y2, uint32_t colour) override;
    void DrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2, uint32_t colour) override;
    void DrawBox(const Vector4& low, const Vector4& high, uint32_t colour) override;
    void QueueQuad(Matrix4 m, int texture, int blend, int solid, const Vector4* corners, const float* uv) override;
    void DrawQueuedQuads() override;
    void ClearQuadQueue() override;
    void DrawAxes(const Matrix4& m, float length) override;
    void DrawAxes2(const Matrix4& m, float length) override;
    void DrawIndexedFVF(int vb, int min_index, int vertices, int ib, int start, int count, uint32_t type) override;
    void DrawIndexedUserPrimitives(const void* vertices, int fvf_index, int vertex_count, const uint16_t* indices,
                                   int count, uint32_t type) override;
    void DrawRect2D(int x1, int y1, int x2, int y2, uint32_t colour) override;
    // Newest first.
    std::list<QueuedQuad> quad_queue;

    // ---- blits, fills and the cursor
    bool CopySurfaceRect(gpu::Surface* dst, gpu::Surface* src, int dx, int dy, int sx, int sy, int w, int h,
                         uint32_t key, bool force);
    void BlitTexture(int id, int sx, int sy, int tx, int ty, int w, int h, uint32_t key) override;
    void BlitTexture2(int id, int sx, int sy, int tx, int ty, int w, int h) override;
    void StretchCopy(int id, int sx, int sy, int tx, int ty, int w, int h);
    void BlitTextureToTexture(int dst, int src, int dx, int dy, int sx, int sy, int w, int h,
                              uint32_t key) override;
    void CopyTexture(int dst, int src) override;
    void FillTexture(int id, uint32_t colour) override;
    void FillRect2D(int x1, int y1, int x2, int y2, uint32_t colour) override;
    int SetCursorImage(const char* file, int hot_x, int hot_y) override;
    int ShowMouseCursor(bool show) override;
    int SetMouseCursorPos(int x, int y) override;

    // ---- text
    int CreateFontBySize(const char* name, int height, int style) override;
    int CreateFontByName(const char* name, const FontDescription* description) override;
    void SelectFont(int font) override;
    void DeleteFont(int font) override;
    int GetTextWidth(const char* text, int length) override;
    int GetTextHeight(const char* text, int length) override;
    void DrawTextString(const char* text, int x, int y, uint32_t colour, int halign, int valign,
                        const gpu::Rect* clip, uint32_t background) override;
    void FlushText() override;
    // The selected font, null when it does not exist.
    TextureFont* SelectedFont();
    // The font of an id, null when unknown.
    TextureFont* FindFont(int font);
    // The fonts' device objects before and after a reset; every font at shutdown.
    void InvalidateFonts();
    void RestoreFonts();
    void DeleteAllFonts();

    // ---- render states
    void SetFog(int mode, float start, float end, float density, uint32_t colour, int force) override;
    bool SetHardwareTL(bool flag) override;
    bool EnableSpecular(bool flag) override;
    bool SetCompressedTextures(bool flag) override;
    bool GetCompressedTextures() { return compressed_textures; }
    float GetPixelShaderVersion() override;
    float GetVertexShaderVersion() override;
    void SetTextureFactor(uint32_t colour) override;
    void FlushStates() override;
    void SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) override;
    bool HasWBuffer() override;
    void SetInitialStates();

    // ---- viewports and matrix stacks
    void QueueNodeDraw(int viewport, const Matrix4& m, RenderNode* node) override;
    void SelectViewport(int v) override;
    void SetViewport(int v, const Viewport& description) override;
    int CreateViewport();
    void SetPerspective(float fov, float near_plane, float far_plane) override;
    void SetOrtho(float width, float near_plane, float far_plane) override;
    void CopyProjMatrix(void* buffer) override;
    void GetProjMatrix(Matrix4& out) override;
    void SetProjMatrix(const Matrix4& m) override;
    void LoadProjMatrix(const Matrix4& m) override;
    void LoadProjIdentity() override;
    void PushProjMatrix() override;
    void PopProjMatrix() override;
    void LoadWorldIdentity() override;
    void MultWorldMatrix(const Matrix4& m) override;
    void PushWorldMatrix() override;
    void PopWorldMatrix() override;
    void CopyWorldMatrix(void* buffer) override;
    void GetWorldMatrix(Matrix4& out) override;
    void SetWorldMatrix(const Matrix4& m) override;
    void LoadWorldMatrix(const Matrix4& m) override;
    void MultViewMatrix(const Matrix4& m) override;
    void CopyViewMatrix(void* buffer) override;
    void GetViewMatrix(Matrix4& out) override;
    void SetViewMatrix(const Matrix4& m) override;
    void LoadViewMatrix(const Matrix4& m) override;
    void LoadViewIdentity() override;
    void PushViewMatrix() override;
    void PopViewMatrix() override;

    // ---- frames
    int BeginScene() override;
    void EndScene() override;
    bool IsInScene() override { return scene_depth > 0; }
    gpu::Result Clear(int flags) override;
    void SetClearValues(int kind, const void* value) override;
    void Flip(int texture_id, int x, int y) override;
    int SaveScreenshot(const char* file) override;
    bool BeginRenderToTexture(int texture_id) override;
    bool EndRenderToTexture() override;

    // Keeps a failed call's result name as the last error; the result.
    gpu::Result Check(gpu::Result r);

    // ---- the device
    gpu::Device* device = nullptr;
    gpu::PresentParams present_params;
    gpu::Caps caps;
    std::string description;
    std::vector<uint32_t> texture_formats;  // accepted texture formats
    gpu::SurfaceDesc back_buffer_desc;
    WindowHandle window = nullptr;
    void* instance = nullptr;
    int window_rect[4] = {};   // left, top, right, bottom
    int client_width = 0, client_height = 0;
    // The multisample type asked for by "FullScreenAA" and accepted (used in full screen).
    uint32_t multisample = gpu::ms::none;

    // ---- matrix stacks
    static constexpr int PM_DEPTH = 10, MWM_DEPTH = 30, WVM_DEPTH = 30;
    Matrix4 proj_stack[PM_DEPTH];
    Matrix4 world_stack[MWM_DEPTH];
    Matrix4 view_stack[WVM_DEPTH];
    int proj_top = 0, world_top = 0, view_top = 0;

    // ---- clear and fog values
    uint32_t clear_colour = 0xFF000000u;
    float clear_depth = 1.0f;
    uint32_t clear_stencil = 0;
    int fog_mode = 3;
    float fog_start = 200.0f, fog_end = 2000.0f, fog_density = 0.01f;
    uint32_t fog_colour = 0xFF000000u;

    // ---- frame and flags
    int scene_depth = 0;            // Begin/End nesting level
    bool present_pending = false;
    bool device_lost = false;
    bool pixel_shader_capable = true;
    float gamma = 1.0f;
    bool compressed_textures = false;
    bool hardware_tl = false;
    float frame_seconds = 0.1f;
    uint32_t last_purge_ms = 0;
    // Set by the window procedure when the window is minimised.
    bool minimised = false;

    // ---- fonts
    int selected_font = 0;
    int next_font_id = 0;
    // Owned; font 0 is the default font, which also draws the lines.
    std::map<int, TextureFont*> fonts;

    // ---- render to texture
    gpu::Surface* saved_target = nullptr;
    gpu::Surface* saved_depth = nullptr;
    gpu::Surface* background = nullptr;
    bool rendering_to_texture = false;

    // ---- cursor
    struct CursorRecord {
        bool shown = false;
        int hot_x = 0, hot_y = 0;
        std::string image;
    } cursor;

    // ---- textures
    std::map<int, TextureRecord> textures;
    std::map<std::string, TextureDbEntry> texture_db;
    static int next_texture_id;

    int texture_archive_first = 0;   // flag 0x08 loads
    int texture_archive_second = 0;  // flag 0x20 loads
    int adapter_choice = 0;
    const char* last_error = nullptr;
    D3DDisplayDevice* next_renderer = nullptr;

    // The millisecond time of the last Flip, shared by every renderer.
    static uint32_t frame_clock_ms;
    // The chain of renderers, newest first.
    static D3DDisplayDevice* chain_head;

private:
    bool BindBuffers(int vb, int ib);
    void SendLight(int light);
    int MakeIndexBuffer(int n, bool dynamic);
    void ReleaseDeviceObjects();
    void RestoreDeviceObjects();
    void SetDefaultStageStates();
    void ApplyTransform(uint32_t which, const Matrix4& m);
    void DrawDeferred(Viewport& v);
    bool CreateDeviceWith(uint32_t behaviour, const DisplayModeEntry* mode);
    void ReleaseDeviceObject();
    void ReadWindowRects();
    std::string error_name_;  // storage of the last error text
};

// The device description: "HAL", "REF" or "SW" by device type, the vertex
// processing of the creation flags, for a hardware device ": " and the
// adapter's description, then the depth-stencil format.
std::string DeviceDescriptionText(uint32_t device_type, uint32_t behaviour, const std::string& adapter,
                                  uint32_t depth_format);

// The one renderer object; null until start-up creates it.
extern D3DDisplayDevice* g_renderer;
