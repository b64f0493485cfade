// Adapter enumeration over a scripted Direct3D object: the mode list, the
// depth-stencil choice, vertex processing from the capabilities, the chosen
// adapter, and the silent exit when nothing is usable.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/graphics/adapterlist.h"

using namespace gpu;

namespace {

// An adapter that reports what the test says.
class ScriptedD3D : public D3DObject {
public:
    // The null object answers the calls that are not overridden below.
    ScriptedD3D() : D3DObject(create_null_object()) {}
    uint32_t GetAdapterCount() override { return adapters; }
    Result GetAdapterDisplayMode(uint32_t, DisplayMode* out) override
    {
        *out = desktop;
        return ok;
    }
    uint32_t GetAdapterModeCount(uint32_t, uint32_t format) override
    {
        // Only this format has modes, so the script can hold a single list for all the formats
        // that are asked about.
        return format == fmt::x8r8g8b8 ? uint32_t(modes.size()) : 0;
    }
    Result EnumAdapterModes(uint32_t, uint32_t, uint32_t i, DisplayMode* out) override
    {
        if (i >= modes.size()) return err_invalid_call;
        *out = modes[i];
        return ok;
    }
    Result GetDeviceCaps(uint32_t a, uint32_t type, Caps* out) override
    {
        // Takes the null object's capabilities and replaces only the device flags, so the other
        // fields keep plausible values.
        Result r = D3DObject::GetDeviceCaps(a, type, out);
        out->dev_caps = dev_caps;
        return r;
    }
    Result CheckDeviceType(uint32_t, uint32_t, uint32_t f, uint32_t, bool) override
    {
        // Only the third argument, the display format, decides; the back buffer format and
        // windowed or full screen make no difference.
        return usable_formats.count(f) ? ok : err_not_available;
    }
    Result CheckDeviceFormat(uint32_t, uint32_t, uint32_t, uint32_t use, uint32_t, uint32_t format) override
    {
        // Only requests for depth-stencil use are scripted; any other use of a format succeeds.
        if (use & usage::depth_stencil) return depth_formats.count(format) ? ok : err_not_available;
        return ok;
    }
    Result CheckDepthStencilMatch(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t format) override
    {
        // Uses the same set as CheckDeviceFormat, so a listed depth format passes both checks and
        // an unlisted one neither.
        return depth_formats.count(format) ? ok : err_not_available;
    }

    // The tests change these fields before they give the object to Build, which takes it over.
    uint32_t adapters = 1;
    DisplayMode desktop{800, 600, 60, fmt::x8r8g8b8};
    std::vector<DisplayMode> modes;
    uint32_t dev_caps = devcaps::hw_transform_and_light | devcaps::pure_device;
    std::set<uint32_t> usable_formats{fmt::x8r8g8b8};
    std::set<uint32_t> depth_formats{fmt::d24s8};
};

// The adapter list is static and outlives a test, so TearDown clears it. Build moves the object
// out of d3d, which is null from then on; tests that build twice make a new one.
struct AdapterListTest : ::testing::Test {
    std::unique_ptr<ScriptedD3D> d3d = std::make_unique<ScriptedD3D>();
    void TearDown() override { AdapterList::Clear(); }
    // The first device of the first adapter. at() throws on an empty list, where an index would be
    // undefined.
    const DeviceEntry& device() { return AdapterList::Adapters().at(0).devices.at(0); }
};

// In the one format for which the scripted adapter reports modes.
DisplayMode mode(uint32_t w, uint32_t h, uint32_t refresh = 60) { return DisplayMode{w, h, refresh, fmt::x8r8g8b8}; }

TEST_F(AdapterListTest, ModesAreUniqueLargeEnoughAndSorted)
{
    // Deliberately unsorted, with 800 x 600 at four refresh rates and sizes on both sides of the
    // limit: 640 x 400 is the smallest one kept, 640 x 350 just misses it.
    d3d->modes = {mode(1600, 1200), mode(800, 600, 60), mode(1280, 1024), mode(800, 600, 70), mode(640, 350),
                  mode(1024, 768), mode(800, 600, 75), mode(512, 384), mode(1280, 960), mode(800, 600, 85),
                  mode(640, 480), mode(640, 400)};
    ASSERT_TRUE(AdapterList::Build(std::move(d3d)));
    std::vector<std::pair<uint32_t, uint32_t>> sizes;
    for (const DisplayModeEntry& m : device().modes) {
        sizes.emplace_back(m.width, m.height);
        EXPECT_EQ(m.format, fmt::x8r8g8b8);
        EXPECT_EQ(m.behaviour, create::hardware_vp | create::pure_device);
        EXPECT_EQ(m.depth_stencil_format, fmt::d24s8);
    }
    // Sorted by width and then by height, so 1280 x 960 comes before 1280 x 1024.
    const std::vector<std::pair<uint32_t, uint32_t>> want = {{640, 400}, {640, 480},  {800, 600},  {1024, 768},
                                                             {1280, 960}, {1280, 1024}, {1600, 1200}};
    EXPECT_EQ(sizes, want) << "one 800 x 600 for four refresh rates; 640 x 350 and 512 x 384 left out";
    // An index into the sorted list, so it has to be found after sorting: 800 x 600 follows the
    // two 640-wide modes.
    EXPECT_EQ(device().current_mode, 2) << "the desktop's mode";
    EXPECT_EQ(device().windowed, 1);
    EXPECT_EQ(device().can_render_windowed, 1);
    EXPECT_STREQ(device().description, "HAL");
    EXPECT_EQ(AdapterList::chosen_adapter, 0);
    EXPECT_EQ(AdapterList::Adapters()[0].current_device, 0);
}

// A pure device is asked for only together with hardware transform and lighting. The pure flag
// alone, as in the third row, still gives software processing.
TEST_F(AdapterListTest, VertexProcessingFollowsTheCapabilities)
{
    const std::vector<std::pair<uint32_t, uint32_t>> table = {
        {devcaps::hw_transform_and_light | devcaps::pure_device, create::hardware_vp | create::pure_device},
        {devcaps::hw_transform_and_light, create::hardware_vp},
        {devcaps::pure_device, create::software_vp},
        {0, create::software_vp},
    };
    for (auto [caps, behaviour] : table) {
        auto o = std::make_unique<ScriptedD3D>();
        o->modes = {mode(640, 480), mode(800, 600)};
        o->dev_caps = caps;
        // Each Build replaces the previous list; if it appended, device() would go on showing the
        // first row's result.
        ASSERT_TRUE(AdapterList::Build(std::move(o)));
        for (const DisplayModeEntry& m : device().modes) EXPECT_EQ(m.behaviour, behaviour) << caps;
    }
}

// The three formats refused here offer depth but no 8-bit stencil. An adapter with nothing else
// gets no modes, and Build reports that by returning false.
TEST_F(AdapterListTest, OnlyD24S8CanBeTheDepthFormat)
{
    d3d->modes = {mode(640, 480)};
    d3d->depth_formats = {fmt::d32, fmt::d24x8, fmt::d16};
    EXPECT_FALSE(AdapterList::Build(std::move(d3d))) << "no D24S8: the device gets no modes, the list is empty";

    auto o = std::make_unique<ScriptedD3D>();
    o->modes = {mode(640, 480)};
    o->depth_formats = {fmt::d24s8};
    // Needed before the lookup, which is given no object and so asks the one that Build took over.
    ASSERT_TRUE(AdapterList::Build(std::move(o)));
    uint32_t f = 0;
    AdapterList::min_depth_bits = 16;
    EXPECT_TRUE(AdapterList::FindDepthStencilFormat(0, devtype::hal, fmt::x8r8g8b8, &f));
    EXPECT_EQ(f, fmt::d24s8);
    // D24S8 has 24 bits of depth, enough for a minimum of 16 but not for 32, so the search fails
    // although the adapter supports the format.
    AdapterList::min_depth_bits = 32;
    EXPECT_FALSE(AdapterList::FindDepthStencilFormat(0, devtype::hal, fmt::x8r8g8b8, &f));
}

TEST_F(AdapterListTest, ASixteenBitDesktopKeepsItsFormatFirstAndChoosesNoWindowedDevice)
{
    d3d->desktop = DisplayMode{1024, 768, 60, fmt::r5g6b5};
    d3d->modes = {mode(1024, 768), mode(640, 480)};
    // Build succeeds because there are modes to list; whether a device can run in a window is a
    // separate result.
    ASSERT_TRUE(AdapterList::Build(std::move(d3d)));
    EXPECT_EQ(device().modes.size(), 2u);
    // Falls back to the first entry: 1024 x 768 is in the list, but in another format than the
    // desktop's, and size alone is no match.
    EXPECT_EQ(device().current_mode, 0) << "no mode has the desktop's format";
    EXPECT_EQ(device().windowed, 0) << "the 16-bit format is not usable";
    // Without a device that can run in a window no adapter is chosen, which -1 stands for.
    EXPECT_EQ(AdapterList::chosen_adapter, -1);

    auto o = std::make_unique<ScriptedD3D>();
    o->desktop = DisplayMode{1024, 768, 60, fmt::r5g6b5};
    // The one change that matters: the desktop's format now passes CheckDeviceType, so windowed
    // rendering is possible even though no mode is listed in that format.
    o->usable_formats = {fmt::x8r8g8b8, fmt::r5g6b5};
    o->modes = {mode(1024, 768)};
    ASSERT_TRUE(AdapterList::Build(std::move(o)));
    EXPECT_EQ(device().windowed, 1);
    EXPECT_EQ(AdapterList::chosen_adapter, 0);
}

// The null object unscripted: its own answers must be enough for a full run, with at least one
// mode and a chosen adapter.
TEST_F(AdapterListTest, TheNullObjectGivesOneUsableAdapter)
{
    ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(create_null_object())));
    ASSERT_EQ(AdapterList::Adapters().size(), 1u);
    EXPECT_FALSE(device().modes.empty());
    EXPECT_EQ(device().modes[0].depth_stencil_format, fmt::d24s8);
    EXPECT_EQ(AdapterList::chosen_adapter, 0);
}

// Enumerate ends the process where Build would return false, so it has to run in a death test's
// child process. A plain TEST is enough, as no list is left behind in the parent.
TEST(AdapterListDeathTest, NoUsableAdapterEndsTheProgramSilentlyWithCode1)
{
    // Starts the child by running the test program afresh instead of only forking, which is the
    // dependable way when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            NullConfig none;
            none.adapters = 0;
            AdapterList::Enumerate(std::make_unique<D3DObject>(create_null_object(none)));
        },
        ::testing::ExitedWithCode(1), "^$");
    // No Direct3D object at all ends the same way as an object without adapters.
    EXPECT_EXIT(AdapterList::Enumerate(nullptr), ::testing::ExitedWithCode(1), "^$");
}

}  // namespace
