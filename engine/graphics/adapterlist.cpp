/*
 * Works out which adapters, modes and depth formats a device can be created with, and keeps the
 * result in static storage. Enumerate makes the device layer's object, wraps it in a D3DObject and
 * ends the process when Build reports an empty list. Build clears the previous state, stores the
 * object, then queries each adapter through it and drops those without a usable mode.
 * FindDepthStencilFormat works on the stored object and the shared minimum bits, and Build itself
 * changes the depth minimum while searching.
 */
#include "engine/graphics/adapterlist.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/graphics/enginelog.h"

using namespace gpu;

D3DObject::~D3DObject()
{
    // Gives back the one reference taken over. A null object is tolerated here but not in the
    // forwarding methods, so a subclass built on null must override each query that gets called.
    if (object_) object_->release();
}

uint32_t D3DObject::GetAdapterCount() { return object_->adapter_count(); }
Result D3DObject::GetAdapterIdentifier(uint32_t a, uint32_t flags, AdapterIdentifier* out)
{
    return object_->get_adapter_identifier(a, flags, out);
}
Result D3DObject::GetAdapterDisplayMode(uint32_t a, DisplayMode* out) { return object_->get_adapter_display_mode(a, out); }
uint32_t D3DObject::GetAdapterModeCount(uint32_t a, uint32_t format) { return object_->get_adapter_mode_count(a, format); }
Result D3DObject::EnumAdapterModes(uint32_t a, uint32_t format, uint32_t mode, DisplayMode* out)
{
    return object_->enum_adapter_modes(a, format, mode, out);
}
Result D3DObject::GetDeviceCaps(uint32_t a, uint32_t type, Caps* out) { return object_->get_device_caps(a, type, out); }
Result D3DObject::CheckDeviceType(uint32_t a, uint32_t type, uint32_t display, uint32_t back, bool windowed)
{
    return object_->check_device_type(a, type, display, back, windowed);
}
Result D3DObject::CheckDeviceFormat(uint32_t a, uint32_t type, uint32_t adapter_format, uint32_t use, uint32_t rtype,
                                    uint32_t format)
{
    return object_->check_device_format(a, type, adapter_format, use, rtype, format);
}
Result D3DObject::CheckDeviceMultiSampleType(uint32_t a, uint32_t type, uint32_t format, bool windowed,
                                             uint32_t multisample, uint32_t* quality)
{
    return object_->check_device_multisample_type(a, type, format, windowed, multisample, quality);
}
Result D3DObject::CheckDepthStencilMatch(uint32_t a, uint32_t type, uint32_t adapter_format, uint32_t rt_format,
                                         uint32_t depth_format)
{
    return object_->check_depth_stencil_match(a, type, adapter_format, rt_format, depth_format);
}
Result D3DObject::CreateDevice(uint32_t a, uint32_t type, SDL_Window* window, uint32_t behaviour,
                               PresentParams* params, Device** out)
{
    return object_->create_device(a, type, window, behaviour, params, out);
}

// ---- the list ------------------------------------------------------------------

int32_t AdapterList::chosen_adapter = -1;
// Not constant: Build overwrites this for each format it tries and leaves the last value behind.
uint32_t AdapterList::min_depth_bits = 16;
// At 8 only d24s8 of the candidates in FindDepthStencilFormat has enough stencil bits.
uint32_t AdapterList::min_stencil_bits = 8;

namespace {
// A function-local static is made on first use, so it does not depend on the order in which other
// globals are set up.
std::unique_ptr<D3DObject>& d3d_object()
{
    static std::unique_ptr<D3DObject> object;
    return object;
}

bool same_mode(const DisplayMode& a, const DisplayMode& b)
{
    // The refresh rate is left out on purpose of this test: the same size at 60 and 75 Hz counts
    // as one mode.
    return a.width == b.width && a.height == b.height && a.format == b.format;
}
}  // namespace

std::vector<AdapterEntry>& AdapterList::Adapters()
{
    static std::vector<AdapterEntry> list;
    return list;
}

D3DObject* AdapterList::Direct3D() { return d3d_object().get(); }

void AdapterList::Clear()
{
    Adapters().clear();
    chosen_adapter = -1;
    // This destroys the D3DObject, so a pointer taken from Direct3D() earlier is dead afterwards,
    // as are references to list entries.
    d3d_object().reset();
}

bool AdapterList::FindDepthStencilFormat(uint32_t adapter, uint32_t device_type, uint32_t adapter_format,
                                         uint32_t* result)
{
    D3DObject* d3d = Direct3D();
    // Before Build has stored an object there is nothing to ask. *result is written only on
    // success.
    if (!d3d) return false;
    struct Candidate { uint32_t format, max_depth, max_stencil; };
    // Tried in this order; a candidate is considered only when its depth and
    // stencil bits cover the minimums.
    static const Candidate candidates[] = {
        {fmt::d16, 16, 0}, {fmt::d15s1, 15, 1}, {fmt::d24x8, 24, 0},
        {fmt::d24s8, 24, 8}, {fmt::d24x4s4, 24, 4}, {fmt::d32, 32, 0},
    };
    for (const Candidate& c : candidates) {
        // With minimums of 24 and 8, d16 and d15s1 fail on depth, d24x8, d24x4s4 and d32 on
        // stencil, and d24s8 remains.
        if (min_depth_bits > c.max_depth || min_stencil_bits > c.max_stencil) continue;
        if (failed(d3d->CheckDeviceFormat(adapter, device_type, adapter_format, usage::depth_stencil, rtype::surface,
                                          c.format)))
            continue;
        // The format passed twice is both the display's and the render target's: the depth buffer
        // must work with a target of the display format.
        if (failed(d3d->CheckDepthStencilMatch(adapter, device_type, adapter_format, adapter_format, c.format)))
            continue;
        *result = c.format;
        return true;
    }
    return false;
}

bool AdapterList::Build(std::unique_ptr<D3DObject> d3d)
{
    // Also puts chosen_adapter back to -1, without which the search at the end would not run on a
    // second Build.
    Clear();
    d3d_object() = std::move(d3d);
    D3DObject* o = Direct3D();
    if (!o) return false;
    std::vector<AdapterEntry>& list = Adapters();
    const uint32_t count = o->GetAdapterCount();
    for (uint32_t a = 0; a < count; ++a) {
        AdapterEntry adapter;
        o->GetAdapterIdentifier(a, 0, &adapter.identifier);
        o->GetAdapterDisplayMode(a, &adapter.desktop);

        std::vector<DisplayMode> modes;
        // The desktop format goes in first, whether or not a mode is found for it; the windowed
        // test below relies on its being index 0.
        std::vector<uint32_t> formats = {adapter.desktop.format};
        const uint32_t adapter_format = fmt::x8r8g8b8;
        const uint32_t n = o->GetAdapterModeCount(a, adapter_format);
        for (uint32_t i = 0; i < n; ++i) {
            DisplayMode m;
            if (failed(o->EnumAdapterModes(a, adapter_format, i, &m))) continue;
            if (m.width < 640 || m.height < 400) continue;
            if (std::any_of(modes.begin(), modes.end(), [&](const DisplayMode& k) { return same_mode(k, m); })) continue;
            // The entry now stands for every refresh rate of its size, so the rate of the one met
            // first is dropped.
            m.refresh_rate = 0;
            modes.push_back(m);
            if (std::find(formats.begin(), formats.end(), m.format) == formats.end()) formats.push_back(m.format);
        }
        // By format, then width, then height, all ascending. The device's modes are filled in this
        // order, and current_mode is an index into them.
        std::sort(modes.begin(), modes.end(), [](const DisplayMode& x, const DisplayMode& y) {
            if (x.format != y.format) return x.format < y.format;
            if (x.width != y.width) return x.width < y.width;
            return x.height < y.height;
        });

        DeviceEntry device;
        device.device_type = devtype::hal;
        device.description = "HAL";
        o->GetDeviceCaps(a, device.device_type, &device.caps);
        // confirmed, behaviour and depth run parallel to formats: index i means the same format in
        // all four.
        std::vector<bool> confirmed(formats.size(), false);
        std::vector<uint32_t> behaviour(formats.size(), 0), depth(formats.size(), 0);
        for (size_t i = 0; i < formats.size(); ++i) {
            const uint32_t f = formats[i];
            if (failed(o->CheckDeviceType(a, device.device_type, f, f, false))) continue;
            const uint32_t caps = device.caps.dev_caps;
            // A pure device is asked for only together with hardware transform and lighting; the
            // pure bit alone still gives software vertex processing.
            if ((caps & devcaps::hw_transform_and_light) && (caps & devcaps::pure_device))
                behaviour[i] = create::hardware_vp | create::pure_device;
            else if (caps & devcaps::hw_transform_and_light)
                behaviour[i] = create::hardware_vp;
            else
                behaviour[i] = create::software_vp;
            confirmed[i] = true;
            bool found = false;
            // Deepest first. With the stencil minimum at 8, 32 bits matches no candidate and 24
            // can yield d24s8. min_depth_bits keeps the value that ended the loop, which later
            // calls of FindDepthStencilFormat will use.
            for (uint32_t bits : {32u, 24u, 16u}) {
                min_depth_bits = bits;
                if (FindDepthStencilFormat(a, device.device_type, f, &depth[i])) {
                    found = true;
                    break;
                }
            }
            // A format the device accepts is still unusable without a depth-stencil format, so its
            // modes are left out.
            if (!found) confirmed[i] = false;
        }
        // formats holds no duplicates, so a mode adds at most one entry and the sorted order
        // carries over.
        for (const DisplayMode& m : modes)
            for (size_t i = 0; i < formats.size(); ++i)
                if (m.format == formats[i] && confirmed[i])
                    device.modes.push_back(DisplayModeEntry{m.width, m.height, m.format, behaviour[i], depth[i]});
        // Stays on the first mode when the desktop's size and format are not among the usable
        // ones.
        device.current_mode = 0;
        for (size_t i = 0; i < device.modes.size(); ++i) {
            const DisplayModeEntry& e = device.modes[i];
            if (e.width == adapter.desktop.width && e.height == adapter.desktop.height &&
                e.format == adapter.desktop.format) {
                device.current_mode = int32_t(i);
                break;
            }
        }
        // Index 0 is the desktop format. This must be set before the device is moved into the
        // adapter.
        if (confirmed[0]) device.can_render_windowed = device.windowed = 1;
        if (!device.modes.empty()) adapter.devices.push_back(std::move(device));
        // An adapter left without a device is skipped, so list positions can differ from adapter
        // numbers: if adapter 0 is dropped, adapter 1 sits at position 0.
        if (!adapter.devices.empty()) list.push_back(std::move(adapter));
    }
    if (list.empty()) {
        EngineLog::Write("No compatible devices found");
        return false;
    }
    // Takes the first adapter with a windowed device. If there is none, chosen_adapter stays -1
    // and Build still returns true.
    for (size_t a = 0; a < list.size() && chosen_adapter < 0; ++a) {
        for (size_t d = 0; d < list[a].devices.size(); ++d) {
            if (list[a].devices[d].windowed) {
                list[a].current_device = int32_t(d);
                chosen_adapter = int32_t(a);
                break;
            }
        }
    }
    return true;
}

void AdapterList::Enumerate(std::unique_ptr<D3DObject> d3d)
{
    if (!d3d) {
        EngineLog::Write("Can't create Direct3D9 interface");
        std::exit(1);
    }
    if (!Build(std::move(d3d))) std::exit(1);
}

namespace {
// The window system may load its graphics libraries to answer the adapter
// queries and unload them again. Loaded here first and never unloaded, they
// stay mapped until the process ends, so that what they allocated stays
// nameable for the leak checker however early the game stops. Only the
// sanitized build needs it.
void keep_display_libraries()
{
#if defined(__SANITIZE_ADDRESS__)
    for (const char* name : {"libGL.so.1", "libEGL.so.1", "libEGL_mesa.so.0"}) {
        // The handles are never closed, and RTLD_NODELETE keeps the library mapped even if others
        // close theirs. A library that is not installed is passed over.
        void* lib = dlopen(name, RTLD_NOW | RTLD_NODELETE);
        link_map* map = nullptr;
        if (!lib || dlinfo(lib, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) continue;
        // Mesa's drivers live in the "dri" folder beside its libraries.
        std::string dir = map->l_name;
        // Keeps the path up to and including the last slash: "/usr/lib/libGL.so.1" becomes
        // "/usr/lib/". Without a slash, npos + 1 wraps to 0 and the folder is empty.
        dir = dir.substr(0, dir.rfind('/') + 1);
        for (const char* driver : {"dri/swrast_dri.so", "dri/kms_swrast_dri.so"})
            dlopen((dir + driver).c_str(), RTLD_NOW | RTLD_NODELETE);
    }
#endif
}
}  // namespace

void AdapterList::Enumerate()
{
    // Has to come before create_object, which may be what first loads these libraries.
    keep_display_libraries();
    gpu::Object* object = gpu::create_object();
    // The D3DObject takes over the reference; a null object goes on as a null pointer to the
    // message and exit above.
    Enumerate(object ? std::make_unique<D3DObject>(object) : nullptr);
}
