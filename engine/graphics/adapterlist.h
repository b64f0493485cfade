#pragma once
// The display adapters the renderer can create its device on, found once
// before the game's window opens: each adapter with its hardware device, the
// full-screen modes of at least 640 x 400 that device can use, and for each
// mode the vertex processing and depth-stencil format to create it with.
//
// Adapter queries and device creation go through a D3DObject, which by
// default forwards to the device layer's adapter object; tests put in one
// of their own to script what the adapter reports.

#include <cstdint>
#include <memory>
#include <vector>

#include "host/gpu/gpu.h"

// The Direct3D object: the adapter queries and device creation the engine uses.
class D3DObject {
public:
    // Takes over one reference of the device layer's object.
    explicit D3DObject(gpu::Object* object) : object_(object) {}
    virtual ~D3DObject();
    D3DObject(const D3DObject&) = delete;
    D3DObject& operator=(const D3DObject&) = delete;

    virtual uint32_t GetAdapterCount();
    virtual gpu::Result GetAdapterIdentifier(uint32_t adapter, uint32_t flags, gpu::AdapterIdentifier* out);
    virtual gpu::Result GetAdapterDisplayMode(uint32_t adapter, gpu::DisplayMode* out);
    virtual uint32_t GetAdapterModeCount(uint32_t adapter, uint32_t format);
    virtual gpu::Result EnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t mode, gpu::DisplayMode* out);
    virtual gpu::Result GetDeviceCaps(uint32_t adapter, uint32_t device_type, gpu::Caps* out);
    virtual gpu::Result CheckDeviceType(uint32_t adapter, uint32_t device_type, uint32_t display_format,
                                        uint32_t back_buffer_format, bool windowed);
    virtual gpu::Result CheckDeviceFormat(uint32_t adapter, uint32_t device_type, uint32_t adapter_format,
                                          uint32_t usage, uint32_t resource_type, uint32_t format);
    virtual gpu::Result CheckDeviceMultiSampleType(uint32_t adapter, uint32_t device_type, uint32_t format,
                                                   bool windowed, uint32_t multisample, uint32_t* quality);
    virtual gpu::Result CheckDepthStencilMatch(uint32_t adapter, uint32_t device_type, uint32_t adapter_format,
                                               uint32_t render_target_format, uint32_t depth_format);
    virtual gpu::Result CreateDevice(uint32_t adapter, uint32_t device_type, SDL_Window* window,
                                     uint32_t behaviour, gpu::PresentParams* params, gpu::Device** out);

    gpu::Object* object() const { return object_; }

private:
    gpu::Object* object_;
};

// One usable full-screen mode of a device.
struct DisplayModeEntry {
    uint32_t width = 0, height = 0;
    uint32_t format = gpu::fmt::unknown;
    uint32_t behaviour = 0;          // device-creation flags: vertex processing, pure device
    uint32_t depth_stencil_format = gpu::fmt::unknown;
};

// One device type of an adapter (only the hardware device is enumerated).
struct DeviceEntry {
    uint32_t device_type = gpu::devtype::hal;
    gpu::Caps caps;
    const char* description = "HAL";
    int32_t can_render_windowed = 0;
    std::vector<DisplayModeEntry> modes;
    int32_t current_mode = 0;
    int32_t windowed = 0;
    uint32_t multisample_type = gpu::ms::none;
};

struct AdapterEntry {
    gpu::AdapterIdentifier identifier;
    gpu::DisplayMode desktop;
    std::vector<DeviceEntry> devices;
    int32_t current_device = 0;
};

class AdapterList {
public:
    // Builds the list on the device layer's adapter object. When the object
    // cannot be made or no adapter is usable the process ends with exit
    // code 1 (the engine log, which discards everything, gets the reason).
    static void Enumerate();
    // The same on a given object; ends the process the same way.
    static void Enumerate(std::unique_ptr<D3DObject> d3d);
    // Builds the list on the object without ending anything: false when it
    // is empty. The object is kept for device creation either way.
    static bool Build(std::unique_ptr<D3DObject> d3d);
    // Forgets the list and releases the object.
    static void Clear();

    // The first candidate depth-stencil format that meets the minimum depth
    // and stencil bits and that the adapter accepts for that format.
    static bool FindDepthStencilFormat(uint32_t adapter, uint32_t device_type, uint32_t adapter_format,
                                       uint32_t* result);

    static std::vector<AdapterEntry>& Adapters();
    static bool Empty() { return Adapters().empty(); }
    static D3DObject* Direct3D();
    // List position of the adapter with a windowed-capable device, -1 when none.
    static int32_t chosen_adapter;
    static uint32_t min_depth_bits;
    static uint32_t min_stencil_bits;
};
