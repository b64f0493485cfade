#pragma once
// The renderer: the abstract DisplayDevice and the one D3DDisplayDevice
// object behind g_renderer, through which all drawing goes. Only the
// operations the shell uses so far are here; each does what the base class
// does until the renderer is built.

#include <cstdint>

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

    // Set by the window procedure when the window is minimised; the game
    // never clears it.
    bool minimised = false;
    int adapter_choice = 0;
};

// The one renderer object; null until start-up creates it.
extern D3DDisplayDevice* g_renderer;
