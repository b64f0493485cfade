#pragma once
// The fixture of the pixel tests: a hidden 64 x 64 window, a device on it,
// helpers that draw screen rectangles and read the target back.

#include <gtest/gtest.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "host/gpu/gpu.h"

namespace gputest {

using namespace gpu;

constexpr uint32_t W = 64, H = 64;

inline int channel(Color c, int i) { return int((c >> (8 * i)) & 0xFF); }  // 0 b, 1 g, 2 r, 3 a

inline ::testing::AssertionResult near(Color got, Color want, int tol = 1, bool alpha = true)
{
    for (int i = 0; i < (alpha ? 4 : 3); ++i)
        if (std::abs(channel(got, i) - channel(want, i)) > tol)
            return ::testing::AssertionFailure() << std::hex << "got 0x" << got << " want 0x" << want;
    return ::testing::AssertionSuccess();
}

inline Color pack(double a, double r, double g, double b)
{
    auto q = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return q(a) << 24 | q(r) << 16 | q(g) << 8 | q(b);
}
inline double ch(Color c, int i) { return channel(c, i) / 255.0; }

struct RhwVertex { float x, y, z, rhw; uint32_t color; float u, v; };
struct XyzVertex { float x, y, z; uint32_t color; float u, v; };
struct NormalVertex { float x, y, z, nx, ny, nz; };
constexpr uint32_t rhw_fvf = fvf::xyzrhw | fvf::diffuse | fvf::tex(1);
constexpr uint32_t xyz_fvf = fvf::xyz | fvf::diffuse | fvf::tex(1);

inline Matrix perspective_lh(float fov, float aspect, float zn, float zf)
{
    Matrix m;
    float ys = 1.0f / std::tan(fov / 2), xs = ys / aspect;
    m.m[0][0] = xs;
    m.m[1][1] = ys;
    m.m[2][2] = zf / (zf - zn);
    m.m[2][3] = 1;
    m.m[3][2] = -zn * zf / (zf - zn);
    m.m[3][3] = 0;
    return m;
}

// A device on the null back end (no window, no GL), on which the constant
// table and the image loaders run.
class NullDeviceTest : public ::testing::Test {
protected:
    Object* object = nullptr;
    Device* dev = nullptr;
    void SetUp() override
    {
        object = create_null_object();
        PresentParams p;
        ASSERT_EQ(object->create_device(0, devtype::hal, nullptr, create::hardware_vp, &p, &dev), ok);
    }
    void TearDown() override
    {
        if (dev) {
            BeforeRelease();
            EXPECT_EQ(dev->release(), 0u);
        }
        if (object) object->release();
    }
    // Checks of the device's state just before it is released.
    virtual void BeforeRelease() {}
};

class GlDevice : public ::testing::Test {
protected:
    inline static SDL_Window* window = nullptr;

    // One hidden window for the whole test program, closed when it exits so
    // that the GL driver's threads are gone before the leak check.
    static void SetUpTestSuite()
    {
        if (window) return;
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("gpu tests", 0, 0, int(W), int(H), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        std::atexit([] {
            SDL_DestroyWindow(window);
            window = nullptr;
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        });
    }

    void SetUp() override
    {
        object = create_object();
        PresentParams p;
        p.back_buffer_width = W;
        p.back_buffer_height = H;
        ASSERT_EQ(object->create_device(0, devtype::hal, window, create::hardware_vp | create::pure_device, &p, &dev), ok);
        ASSERT_EQ(dev->begin_scene(), ok);
        dev->set_render_state(rs::lighting, 0);
        dev->set_render_state(rs::cull_mode, cull::none);
        dev->set_render_state(rs::zenable, 0);
    }
    void TearDown() override
    {
        if (dev) {
            if (dev->in_scene()) dev->end_scene();
            EXPECT_EQ(dev->release(), 0u);
        }
        if (object) object->release();
    }

    std::vector<Color> pixels()
    {
        Surface* rt = nullptr;
        EXPECT_EQ(dev->get_render_target(0, &rt), ok);
        std::vector<Color> px;
        EXPECT_EQ(dev->read_back(rt, px), ok);
        rt->release();
        return px;
    }
    Color pixel(int x, int y) { return pixels()[size_t(y) * W + size_t(x)]; }

    void clear(Color c) { ASSERT_EQ(dev->clear(0, nullptr, clear::target | clear::zbuffer, c, 1.0f, 0), ok); }

    // A screen rectangle in the original platform's pixel coordinates.
    void rhw_quad(float x0, float y0, float x1, float y1, Color c, float z = 0.5f, float u0 = 0, float v0 = 0,
                  float u1 = 1, float v1 = 1)
    {
        RhwVertex v[4] = {{x0, y0, z, 1, c, u0, v0}, {x1, y0, z, 1, c, u1, v0}, {x0, y1, z, 1, c, u0, v1},
                          {x1, y1, z, 1, c, u1, v1}};
        dev->set_fvf(rhw_fvf);
        ASSERT_EQ(dev->draw_primitive_up(pt::triangle_strip, 2, v, sizeof(RhwVertex)), ok);
    }

    Texture* solid_texture(uint32_t w, uint32_t h, const std::vector<Color>& texels, uint32_t format = fmt::a8r8g8b8)
    {
        Texture* t = nullptr;
        EXPECT_EQ(dev->create_texture(w, h, 1, 0, format, pool::managed, &t), ok);
        LockedRect lr;
        EXPECT_EQ(t->lock_rect(0, &lr, nullptr, 0), ok);
        uint32_t bpp = format_info(format).bytes_per_pixel;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                encode_pixel(format, texels[y * w + x], static_cast<uint8_t*>(lr.bits) + y * lr.pitch + x * bpp);
        t->unlock_rect(0);
        return t;
    }

    // Renders into a fresh A8R8G8B8 target (so that destination alpha is kept).
    Surface* alpha_target()
    {
        Surface* rt = nullptr;
        EXPECT_EQ(dev->create_render_target(W, H, fmt::a8r8g8b8, ms::none, 0, true, &rt), ok);
        EXPECT_EQ(dev->set_render_target(0, rt), ok);
        return rt;
    }

    Object* object = nullptr;
    Device* dev = nullptr;
};


}  // namespace gputest
