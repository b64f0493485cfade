#pragma once
// The renderer: the abstract DisplayDevice and the one D3DDisplayDevice
// object behind g_renderer, through which all drawing goes. Only the
// operations the shell uses so far are here; each does what the base class
// does until the renderer is built.

#include <cstdint>

// Cached render states the shell sets (values as the device takes them).
enum RenderStateKind : int {
    RS_FOG = 0,
    RS_LIGHTING,
    RS_DEPTH_TEST,
    RS_DEPTH_WRITE,
    RS_AMBIENT,
    RS_CULL_MODE,     // 1 none, 2 clockwise, 3 counter-clockwise
    RS_ALPHA_BLEND,
    RENDER_STATE_COUNT,
};
constexpr int CULL_COUNTER_CLOCKWISE = 3;
constexpr int TEXTURE_FORMAT_A8R8G8B8 = 21;
// Clear masks.
constexpr int CLEAR_COLOUR = 1, CLEAR_DEPTH = 2, CLEAR_STENCIL = 4;

class DisplayDevice {
public:
    DisplayDevice() = default;
    DisplayDevice(const DisplayDevice&) = delete;
    DisplayDevice& operator=(const DisplayDevice&) = delete;
    virtual ~DisplayDevice() = default;

    virtual int ReleaseDevice() { return 0; }
    virtual void FreeTexture(int /*texture_id*/) {}
    virtual void ReloadAllTextures() {}
    // Presents the frame; a texture id >= 0 is shown at (x, y).
    virtual void Flip(int /*texture_id*/, int /*x*/, int /*y*/) {}
    virtual bool ResetViewport() { return false; }
    virtual bool EndRenderToTexture() { return false; }
    virtual int BeginScene() { return 0; }
    virtual void EndScene() {}
    virtual bool IsReady() { return false; }
    virtual int ShowMouseCursor(bool /*show*/) { return 0; }
    virtual int SetMouseCursorPos(int /*x*/, int /*y*/) { return 0; }

    // Stores the display mode used by the next device creation or viewport reset.
    int SetDisplayMode(bool windowed, int width, int height, int depth, int buffer_count, void* extra);

    // Sets the wanted value of a cached render state, applied before the next
    // draw; the last value set is kept per state.
    void SetState(int kind, uint32_t value);
    uint32_t GetState(int kind) const;
    // The default texture format of new textures.
    void SetTextureFormat(int format) { texture_format = format; }

    int texture_format = 0;
    uint32_t states[RENDER_STATE_COUNT] = {};

    // The display mode as stored.
    bool full_screen = false;
    int mode_width = 0;
    int mode_height = 0;
    int mode_depth = 32;
    int mode_buffer_count = 2;
    void* mode_extra = nullptr;
};

class D3DDisplayDevice : public DisplayDevice {
public:
    explicit D3DDisplayDevice(int adapter_choice = 0);
    ~D3DDisplayDevice() override;

    int ReleaseDevice() override { return 0; }
    bool IsReady() override { return true; }

    // Creates the device for the window in the stored mode; false on failure.
    bool InitDevice(void* window);
    // Shader versions of the device as major << 8 | minor (0 before InitDevice).
    int VertexShaderVersion() const { return vertex_shader_version; }
    int PixelShaderVersion() const { return pixel_shader_version; }
    // Store the "HardwareTL", "CompressedTextures" and "SpecularLighting" settings.
    void SetHardwareTL(bool on) { hardware_tl = on; }
    void SetCompressedTextures(bool on) { compressed_textures = on; }
    void EnableSpecular(bool on) { specular = on; }
    // "FullScreenAA": 1 none, 3 six samples; other values change nothing.
    void SetFullScreenAA(int value);
    // One gamma ramp for red, green and blue (identity at 1.0).
    void SetGamma(float gamma) { this->gamma = gamma; }
    // Clears the viewport with the stored clear values (CLEAR_* mask).
    void Clear(int mask);
    // Draws the queued text of every font.
    void FlushText() {}
    // Loads the identity into the world matrix.
    void LoadWorldIdentity() {}
    // Nested Begin/End blocks: the device scene begins at level 0.
    int BeginScene() override;
    void EndScene() override;
    bool IsInScene() const { return scene_depth > 0; }
    // The archives textures are looked up in, first and second.
    void SetTextureArchives(int primary, int secondary);
    // The software cursor's image and hot spot.
    void SetMouseCursor(const char* image, int hot_x, int hot_y);
    int ShowMouseCursor(bool show) override;

    bool hardware_tl = false;
    bool compressed_textures = false;
    bool specular = false;
    int multisample = 1;
    float gamma = 1.0f;
    int vertex_shader_version = 0;
    int pixel_shader_version = 0;
    int scene_depth = 0;
    int clears = 0;               // Clear calls (for inspection)
    int primary_archive = 0;
    int secondary_archive = 0;
    const char* cursor_image = nullptr;
    bool cursor_visible = false;

    // Set by the window procedure when the window is minimised; the game
    // never clears it.
    bool minimised = false;
    int adapter_choice = 0;
};

// The one renderer object; null until start-up creates it.
extern D3DDisplayDevice* g_renderer;
