// texgen: draws one of the demo textures of the renderer (the main-menu
// background, the mouse cursor, model textures, the explosion volume
// textures, the pictures of the effects (tunnel, beams, weather, glows,
// anomalies), the paint plating "paint_RRGGBB.tga" of any colour) or writes
// "TextureDB.ini" with CR LF line ends.
//
//   texgen NAME OUT           NAME is the file name, e.g. mmenu.tga, explosion.dds, paint_4080ff.tga
//   texgen TextureDB.ini OUT SRC   SRC: the database lines (any line ends)

#include "engine/graphics/tga_bmp_writer.h"
#include "host/gpu/d3dx_image.h"
#include "tools/tool_dds.h"
#include "tools/tool_labels.h"
#include "vxflight/shell/vxflight.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

uint32_t argb(unsigned a, unsigned r, unsigned g, unsigned b)
{
    return a << 24 | (r & 255) << 16 | (g & 255) << 8 | (b & 255);
}

// The main menu background: a night sky graded to an ember horizon, a
// planet's limb, the title, and the menu's choices drawn into the very
// rectangles the menu answers the mouse in (so the hover highlight falls on
// its label), each with its key above it. A later choice adds one row.
const MenuHotRect* menu_rect(int id)
{
    for (const MenuHotRect& r : menu_hot_rects)
        if (r.id == id) return &r;
    return nullptr;
}

bool main_menu(ImagePixels& img)
{
    img = ImagePixels(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const double t = y / 479.0;
            unsigned r = unsigned(10 + 150 * t * t), g = unsigned(14 + 60 * t * t), b = unsigned(40 + 30 * (1 - t));
            const double dx = x - 320.0, dy = y - 1100.0;
            if (dx * dx + dy * dy < 720.0 * 720.0) {
                r = 30 + unsigned((x * 7 + y * 3) % 23);
                g = 40 + unsigned((x * 5 + y * 11) % 19);
                b = 60;
            }
            if (((x * 13 + y * 7) % 997) == 0) r = g = b = 240;   // stars
            img.at(x, y) = argb(255, r, g, b);
        }
    const ToolLabels title(30, true), labels(11, true), keys(10, true);
    if (!title.ok() || !labels.ok() || !keys.ok()) return false;
    int w = 0, h = 0;
    title.measure("TALVORN - SHORES OF EMBER", &w, &h);
    title.draw(img, 320 - w / 2, 56, argb(255, 250, 200, 120), "TALVORN - SHORES OF EMBER");
    for (const MenuChoice& c : menu_choices) {
        const MenuHotRect* r = menu_rect(c.id);
        if (!r) continue;
        // A dark plate with a thin amber edge, inside the rectangle.
        for (int y = r->top; y <= r->bottom; ++y)
            for (int x = r->left; x <= r->right; ++x) {
                const bool edge = y == r->top || y == r->bottom || x == r->left || x == r->right;
                img.at(x, y) = edge ? argb(255, 200, 130, 50) : argb(255, 12, 10, 16);
            }
        labels.measure(c.label, &w, &h);
        const int cx = (r->left + r->right + 1) / 2, cy = (r->top + r->bottom + 1) / 2;
        labels.draw(img, cx - w / 2, cy - h / 2, argb(255, 240, 230, 200), c.label);
        keys.measure(c.key, &w, &h);
        keys.draw(img, cx - w / 2, r->top - h - 1, argb(255, 255, 190, 90), c.key);
    }
    return true;
}

// A 32 x 32 arrow, transparent around it, the hot spot at its tip (0, 0).
ImagePixels cursor()
{
    ImagePixels img(32, 32, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x <= y / 2 + y / 4 && x < 16; ++x) {
            const bool edge = x == 0 || x == y / 2 + y / 4 || y == 19;
            img.at(x, y) = edge ? argb(255, 20, 20, 20) : argb(255, 250, 200, 90);
        }
    return img;
}

// A hull plate of 64 x 64 with rivet rows; a panel of 128 x 128 with a
// frame; a glow strip of 32 x 32 whose alpha falls off from the middle.
ImagePixels hull()
{
    ImagePixels img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            unsigned v = 90 + unsigned((x * 3 + y * 5) % 17);
            if (x % 16 == 0 || y % 32 == 0) v = 60;
            if (x % 16 == 8 && y % 8 == 4) v = 150;
            img.at(x, y) = argb(255, v, v + 4, v + 10);
        }
    return img;
}

// "paint_RRGGBB.tga": a hull plating in one paint colour (hexadecimal red,
// green, blue), the base texture of an untinted demo model material. Plates
// of 16 x 16 texels vary the paint a little; seams are darker, rivets
// lighter; the average stays close to the colour itself.
bool paint_colour(const std::string& name, unsigned rgb[3])
{
    if (name.size() != 16 || name.compare(0, 6, "paint_") != 0 || name.compare(12, 4, ".tga") != 0) return false;
    for (int c = 0; c < 3; ++c) {
        unsigned v = 0;
        for (int k = 0; k < 2; ++k) {
            const char ch = name[6 + 2 * c + k];
            const int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : -1;
            if (d < 0) return false;
            v = v * 16 + unsigned(d);
        }
        rgb[c] = v;
    }
    return true;
}

ImagePixels paint(const unsigned rgb[3])
{
    ImagePixels img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            double f = 0.94 + 0.06 * (((x / 16) * 5 + (y / 16) * 3) % 4) / 3.0;
            if (x % 16 == 0 || y % 16 == 0) f = 0.7;
            else if (x % 16 == 8 && y % 16 == 8) f = 1.15;
            unsigned c[3];
            for (int i = 0; i < 3; ++i) c[i] = unsigned(std::min(255L, std::lround(rgb[i] * f)));
            img.at(x, y) = argb(255, c[0], c[1], c[2]);
        }
    return img;
}

ImagePixels panel()
{
    ImagePixels img(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const bool frame = x < 4 || y < 4 || x >= 124 || y >= 124;
            img.at(x, y) = frame ? argb(255, 200, 120, 40) : argb(255, 16, 24 + unsigned(y) / 4, 48);
        }
    return img;
}

// A 32 x 32 soft spot of one colour whose alpha falls from the centre to
// nothing at the edge: the glow map and the particle textures.
ImagePixels soft_spot(unsigned r, unsigned g, unsigned b)
{
    ImagePixels img(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
            const unsigned a = d >= 1 ? 0 : unsigned(255 * (1 - d));
            img.at(x, y) = argb(a, r, g, b);
        }
    return img;
}

// A one-level volume DDS of 32 x 32 x 4 A8R8G8B8 slices: a fireball that
// cools from slice to slice; `tint` varies the three explosion kinds.
std::string volume_dds(int tint)
{
    const uint32_t w = 32, h = 32, d = 4;
    std::string s = dds_header(w, h, d, false);
    for (uint32_t z = 0; z < d; ++z)
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const double r = std::hypot(x - 15.5, y - 15.5) / 16.0;
                const double heat = std::max(0.0, 1.0 - r) * (1.0 - z * 0.2);
                dds_put32(s, argb(unsigned(255 * heat), unsigned(255 * heat), unsigned((120 + 40 * tint) * heat),
                              unsigned(30 * tint * heat)));
            }
    return s;
}

bool write(const char* path, const std::string& bytes)
{
    return image_write_file(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

bool write_png(const char* path, const ImagePixels& img)
{
    std::string error;
    const bool ok = gpu::save_png(path, img.argb.data(), uint32_t(img.width), uint32_t(img.height), true, &error);
    if (!ok) std::fprintf(stderr, "texgen: %s: %s\n", path, error.c_str());
    return ok;
}

// ---- the effects' pictures: tunnel, jump flare, bolt, beam, weather,
// glows and anomalies.

double clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// A small repeatable noise in [0, 1).
double hash_noise(int x, int y, int seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xFFFF) / 65536.0;
}

// The hyperspace tunnel: streaks running along v, blue to white, wrapping
// in both directions.
ImagePixels tunnel_streaks()
{
    ImagePixels img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const double streak = hash_noise(x, 0, 3) * 0.6 + 0.4 * (0.5 + 0.5 * std::sin((y + x * 7) * M_PI / 16.0));
            const double v = clamp01(streak * (0.6 + 0.4 * hash_noise(x, y / 4, 5)));
            img.at(x, y) = argb(255, unsigned(90 + 165 * v * v), unsigned(120 + 135 * v * v), unsigned(200 + 55 * v));
        }
    return img;
}

// A jagged bright line down the middle (the jump's bolt).
ImagePixels bolt()
{
    ImagePixels img(32, 64);
    double cx = 16;
    for (int y = 0; y < 64; ++y) {
        cx += (hash_noise(0, y, 9) - 0.5) * 4.0;
        cx = std::min(24.0, std::max(8.0, cx));
        for (int x = 0; x < 32; ++x) {
            const double d = std::fabs(x - cx) / 4.0;
            const double v = clamp01(1.0 - d);
            img.at(x, y) = argb(unsigned(255 * v), unsigned(200 + 55 * v), unsigned(220 + 35 * v), 255);
        }
    }
    return img;
}

// A beam's cross-section along u: a white core in a coloured glow, the same
// down the beam's length.
ImagePixels beam_profile(unsigned r, unsigned g, unsigned b)
{
    ImagePixels img(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double d = std::fabs(x - 15.5) / 16.0;
            const double core = clamp01(1.0 - d * 4.0), glow = clamp01(1.0 - d);
            const double i = std::max(core, glow * glow);
            img.at(x, y) = argb(unsigned(255 * i), unsigned(r * glow + (255 - r) * core),
                                unsigned(g * glow + (255 - g) * core), unsigned(b * glow + (255 - b) * core));
        }
    return img;
}

// A soft spot faded to black (additive sprites without alpha).
ImagePixels dark_spot(unsigned r, unsigned g, unsigned b)
{
    ImagePixels img = soft_spot(r, g, b);
    for (uint32_t& p : img.argb) {
        const double a = double(p >> 24) / 255.0;
        p = argb(255, unsigned(r * a * a), unsigned(g * a * a), unsigned(b * a * a));
    }
    return img;
}

// Spiral arms about the centre (the black hole's funnel); `arms` and the
// tint vary the two pictures. The picture wraps: u runs round the funnel,
// v down it.
ImagePixels swirl(int arms, unsigned r, unsigned g, unsigned b)
{
    ImagePixels img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const double u = x / 64.0, v = y / 64.0;
            const double band = 0.5 + 0.5 * std::sin((u * arms + v * 2.0) * 2.0 * M_PI);
            const double i = clamp01(band * (0.7 + 0.3 * hash_noise(x, y, arms)));
            img.at(x, y) = argb(255, unsigned(r * i), unsigned(g * i), unsigned(b * i));
        }
    return img;
}

// Cells of light (the flux field): bright where a repeating grid of blobs
// lies, wrapping in both directions.
ImagePixels cells(unsigned r, unsigned g, unsigned b)
{
    ImagePixels img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const double cu = std::sin(x * M_PI / 8.0), cv = std::sin(y * M_PI / 8.0);
            const double i = clamp01(std::fabs(cu * cv) * (0.6 + 0.4 * hash_noise(x / 8, y / 8, 11)));
            img.at(x, y) = argb(255, unsigned(r * i), unsigned(g * i), unsigned(b * i));
        }
    return img;
}

// The effects' pictures by name; false when the name is not one of them.
bool effect_picture(const std::string& name, const char* out, const TgaWriteOptions& options, bool* ok)
{
    if (name == "hspace.png") *ok = write_png(out, tunnel_streaks());
    else if (name == "hjFlare.png") *ok = write_png(out, soft_spot(200, 230, 255));
    else if (name == "bolt.png") *ok = write_png(out, bolt());
    else if (name == "beam18.tga") *ok = image_write_file(out, tga_encode(beam_profile(255, 120, 60), options));
    else if (name == "flare7.bmp") *ok = image_write_file(out, bmp_encode_24(dark_spot(255, 200, 150)));
    else if (name == "particle_snow.tga") *ok = image_write_file(out, tga_encode(soft_spot(255, 255, 255), options));
    else if (name == "particle_glow3.tga") *ok = image_write_file(out, tga_encode(soft_spot(220, 245, 255), options));
    else if (name == "particle_glow4.tga") *ok = image_write_file(out, tga_encode(soft_spot(255, 220, 255), options));
    else if (name == "blackhole.png") *ok = write_png(out, swirl(3, 255, 170, 90));
    else if (name == "blackhole2.png") *ok = write_png(out, swirl(5, 180, 120, 255));
    else if (name == "wormhole.png") *ok = write_png(out, swirl(2, 120, 200, 255));
    else if (name == "fluxfield.png") *ok = write_png(out, cells(140, 255, 180));
    else return false;
    return true;
}

// ---- the shield, shock-wave, light, arc and lightning pictures.

// Rippling energy bands in a colour, wrapping in both directions (the
// shield shells and the shock waves): never black, so the shell always shows.
ImagePixels energy_bands(unsigned r, unsigned g, unsigned b)
{
    ImagePixels img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const double wave = 0.5 + 0.5 * std::sin((x + 2.0 * std::sin(y * M_PI / 16.0)) * M_PI / 8.0);
            const double i = clamp01(0.45 + 0.55 * wave * (0.7 + 0.3 * hash_noise(x / 4, y / 4, 13)));
            img.at(x, y) = argb(255, unsigned(r * i), unsigned(g * i), unsigned(b * i));
        }
    return img;
}

// The shield and shock pictures by name; false when the name is not one of them.
bool shield_picture(const std::string& name, const char* out, const TgaWriteOptions& options, bool* ok)
{
    if (name == "shock7.tga") *ok = image_write_file(out, tga_encode(energy_bands(255, 150, 70), options));
    else if (name == "shock8.tga") *ok = image_write_file(out, tga_encode(energy_bands(110, 190, 255), options));
    else if (name == "flare3.bmp") *ok = image_write_file(out, bmp_encode_24(dark_spot(255, 255, 255)));
    else if (name == "beam19.tga") *ok = image_write_file(out, tga_encode(beam_profile(120, 170, 255), options));
    else if (name == "lightning.tga") *ok = image_write_file(out, tga_encode(beam_profile(210, 220, 255), options));
    else return false;
    return true;
}

// The contrail beam and the sparks' flare by name; false when the name is
// not one of them.
bool contrail_picture(const std::string& name, const char* out, const TgaWriteOptions& options, bool* ok)
{
    if (name == "beam7.tga") *ok = image_write_file(out, tga_encode(beam_profile(200, 225, 255), options));
    else if (name == "spark_flare.tga") *ok = image_write_file(out, tga_encode(soft_spot(255, 235, 190), options));
    else return false;
    return true;
}


// ---- the vegetation atlases: 4 x 4 cells of 64 pixels with alpha. Cell i
// lies in column i / 4 and row i % 4 (the terrain's atlas order), the top
// of the plant at the top of its cell.

// Grass blades: a fan of tapering blades, cells 12-15 darker water weed.
ImagePixels grass_atlas()
{
    ImagePixels img(256, 256);
    for (int i = 0; i < 16; ++i) {
        const int x0 = (i / 4) * 64, y0 = (i % 4) * 64;
        const bool weed = i >= 12;
        const int blades = 5 + i % 4;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const double up = 1.0 - y / 63.0;   // 0 at the foot, 1 at the top
                bool on = false;
                for (int b = 0; b < blades && !on; ++b) {
                    const double lean = (b - (blades - 1) / 2.0) * (0.09 + 0.01 * (i % 3));
                    const double top = 0.55 + 0.45 * hash_noise(b, i, 17);
                    const double centre = 32.0 + lean * 64.0 * up * up + 6.0 * (b - (blades - 1) / 2.0);
                    const double half = 0.6 + 1.6 * (1.0 - up / top);
                    on = up <= top && std::fabs(x - centre) <= half;
                }
                if (!on) continue;
                const double shade = 0.55 + 0.45 * up;
                img.at(x0 + x, y0 + y) = weed ? argb(255, unsigned(40 * shade), unsigned(110 * shade), unsigned(90 * shade))
                                              : argb(255, unsigned(90 * shade), unsigned(170 * shade), unsigned(60 * shade));
            }
    }
    return img;
}

// Trees: conifers (rows 0 and 1 of each column) and broadleaf trees (rows 2
// and 3), each on a brown trunk.
ImagePixels tree_atlas()
{
    ImagePixels img(256, 256);
    for (int i = 0; i < 16; ++i) {
        const int x0 = (i / 4) * 64, y0 = (i % 4) * 64;
        const bool conifer = i % 4 < 2;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const double dx = (x - 31.5) / 32.0, up = 1.0 - y / 63.0;
                const double n = hash_noise(x / 3, y / 3, 19 + i);
                if (std::fabs(dx) < 0.07 && up < 0.3) {
                    img.at(x0 + x, y0 + y) = argb(255, 100, 70, 40);
                    continue;
                }
                bool crown;
                if (conifer) {
                    // Three stacked cones narrowing to the top.
                    const double tier = std::fmod((up - 0.15) * 3.0, 1.0);
                    crown = up > 0.15 && up < 1.0 && std::fabs(dx) < (1.0 - up) * (0.55 + 0.45 * (1.0 - tier));
                } else {
                    const double cy = (up - 0.6) / 0.38;
                    crown = dx * dx + cy * cy < 0.85 + 0.25 * n;
                }
                if (!crown) continue;
                const double shade = 0.6 + 0.4 * n;
                img.at(x0 + x, y0 + y) = conifer ? argb(255, unsigned(30 * shade), unsigned(100 * shade), unsigned(50 * shade))
                                                 : argb(255, unsigned(70 * shade), unsigned(140 * shade), unsigned(40 * shade));
            }
    }
    return img;
}

bool vegetation_picture(const std::string& name, const char* out, const TgaWriteOptions& options, bool* ok)
{
    if (name == "grass01.tga") *ok = image_write_file(out, tga_encode(grass_atlas(), options));
    else if (name == "treeall01.tga") *ok = image_write_file(out, tga_encode(tree_atlas(), options));
    else return false;
    return true;
}

// ---- the trails pass's pictures: impacts, muzzle flashes, tractor beams, laser shots.

// Frame f (0-15) of an impact: a hot core and a ring that widens and fades.
ImagePixels impact_frame(int f, unsigned r, unsigned g, unsigned b)
{
    ImagePixels img(32, 32);
    const double t = f / 15.0, ring = 0.15 + 0.75 * t, fade = 1.0 - t * 0.9;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
            const double band = clamp01(1.0 - std::fabs(d - ring) * 6.0);
            const double core = clamp01(1.0 - d / (0.4 * (1.0 - t) + 0.05));
            const double i = clamp01(std::max(band * 0.8, core) * fade) *
                             (0.75 + 0.25 * hash_noise(x / 2, y / 2, 17 + f));
            const double w = core * core;
            img.at(x, y) = argb(unsigned(255 * i), unsigned(r + (255 - r) * w), unsigned(g + (255 - g) * w),
                                unsigned(b + (255 - b) * w));
        }
    return img;
}

// A muzzle flash seen head-on: a soft spot with four spikes.
ImagePixels muzzle_star(unsigned r, unsigned g, unsigned b)
{
    ImagePixels img(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double dx = std::fabs(x - 15.5) / 16.0, dy = std::fabs(y - 15.5) / 16.0;
            const double spot = clamp01(1.0 - std::hypot(dx, dy) * 1.6);
            const double spikes = clamp01(1.0 - dx * 8.0) * clamp01(1.0 - dy) + clamp01(1.0 - dy * 8.0) * clamp01(1.0 - dx);
            const double i = clamp01(spot + spikes * 0.7);
            img.at(x, y) = argb(unsigned(255 * i), unsigned(r + (255 - r) * spot), unsigned(g + (255 - g) * spot),
                                unsigned(b + (255 - b) * spot));
        }
    return img;
}

// A muzzle flash seen from the side: a streak across u, bright at v = 0 and
// fading towards v = 1.
ImagePixels muzzle_streak(unsigned r, unsigned g, unsigned b)
{
    ImagePixels img = beam_profile(r, g, b);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint32_t p = img.at(x, y);
            const double k = 1.0 - y / 32.0;
            img.at(x, y) = argb(unsigned((p >> 24) * k), (p >> 16) & 255, (p >> 8) & 255, p & 255);
        }
    return img;
}

// The six muzzle colours, by flash style.
const unsigned muzzle_colours[6][3] = {{255, 200, 120}, {140, 255, 150}, {150, 200, 255},
                                       {255, 140, 90},  {255, 240, 160}, {220, 150, 255}};

bool trails_picture(const std::string& name, const char* out, const TgaWriteOptions& options, bool* ok)
{
    int n = -1, f = -1;
    char tail[8] = {};
    ImagePixels img(1, 1);
    if (name == "flare_blue_contrail.tga") img = beam_profile(90, 150, 255);
    else if (name == "laser1.tga") img = beam_profile(255, 80, 60);
    else if (name == "laser2.tga") img = beam_profile(80, 255, 90);
    else if (std::sscanf(name.c_str(), "impact%1d_%2d%7s", &n, &f, tail) == 3 && (n == 1 || n == 2) && f >= 0 &&
             f <= 15 && std::strcmp(tail, ".tga") == 0)
        img = n == 1 ? impact_frame(f, 255, 170, 70) : impact_frame(f, 120, 190, 255);
    else if (std::sscanf(name.c_str(), "muzzle%1d%7s", &n, tail) == 2 && n >= 1 && n <= 6 &&
             std::strcmp(tail, ".tga") == 0)
        img = muzzle_star(muzzle_colours[n - 1][0], muzzle_colours[n - 1][1], muzzle_colours[n - 1][2]);
    else if (std::sscanf(name.c_str(), "muzzle%1d%7s", &n, tail) == 2 && n >= 1 && n <= 6 &&
             std::strcmp(tail, "b.tga") == 0)
        img = muzzle_streak(muzzle_colours[n - 1][0], muzzle_colours[n - 1][1], muzzle_colours[n - 1][2]);
    else return false;
    *ok = image_write_file(out, tga_encode(img, options));
    return true;
}

// ---- the explosion panels.

// A 4 x 4 atlas of 64-pixel frames, left to right and top to bottom: a
// ball of the colour that grows over the sixteen frames and fades, ragged
// at its edge (frame 0 small and bright, frame 15 wide and nearly gone).
ImagePixels explosion_atlas(unsigned r, unsigned g, unsigned b, int seed)
{
    ImagePixels img(256, 256);
    for (int frame = 0; frame < 16; ++frame) {
        const int ox = (frame % 4) * 64, oy = (frame / 4) * 64;
        const double age = frame / 15.0;
        const double radius = 8.0 + 22.0 * age;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const double d = std::hypot(x - 31.5, y - 31.5) /
                                 (radius * (0.8 + 0.4 * hash_noise(x / 4, y / 4, seed + frame)));
                const double i = clamp01(1.0 - d) * (1.0 - 0.9 * age);
                img.at(ox + x, oy + y) = argb(unsigned(255 * i), r, g, b);
            }
    }
    return img;
}

// The explosion panels by name; false when the name is not one of them.
bool explosion_panel(const std::string& name, const char* out, const TgaWriteOptions& options, bool* ok)
{
    if (name == "xpl_flash.tga") *ok = image_write_file(out, tga_encode(explosion_atlas(255, 240, 200, 21), options));
    else if (name == "xpl_burst.tga") *ok = image_write_file(out, tga_encode(explosion_atlas(255, 150, 50, 22), options));
    else if (name == "xpl_dust.tga") *ok = image_write_file(out, tga_encode(explosion_atlas(150, 130, 110, 23), options));
    else return false;
    return true;
}

// ---- the model panels.

// A 4 x 4 atlas of 64-pixel frames of a sign: a frame around a bar that
// fills from the left over the sixteen frames.
ImagePixels sign_atlas()
{
    ImagePixels img(256, 256);
    for (int frame = 0; frame < 16; ++frame) {
        const int ox = (frame % 4) * 64, oy = (frame / 4) * 64;
        const int filled = 8 + 48 * frame / 15;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool border = x < 3 || y < 3 || x > 60 || y > 60;
                const bool bar = y >= 24 && y < 40 && x >= 8 && x < filled;
                img.at(ox + x, oy + y) = border ? argb(255, 80, 200, 255) : bar ? argb(255, 255, 220, 90)
                                                                             : argb(255, 10, 20, 40);
            }
    }
    return img;
}

// Frame f of the scanner sequence: a dark disc with a bright line turned by
// 30 degrees a frame.
ImagePixels scanner_frame(int f)
{
    ImagePixels img(64, 64);
    const double a = f * 3.14159265358979 / 6.0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const double dx = x - 31.5, dy = y - 31.5, r = std::hypot(dx, dy);
            const double along = dx * std::cos(a) + dy * std::sin(a), across = -dx * std::sin(a) + dy * std::cos(a);
            const bool line = along > 0 && std::fabs(across) < 2.5 && r < 30;
            img.at(x, y) = r > 31 ? argb(0, 0, 0, 0) : line ? argb(255, 120, 255, 140) : argb(255, 10, 50, 20);
        }
    return img;
}

// The panels' pictures by name; false when the name is not one of them.
bool panel_picture(const std::string& name, const char* out, const TgaWriteOptions& options, bool* ok)
{
    int f = 0;
    // The strobe and the flare are drawn added to the picture: their spots
    // fade to black, or the whole square would light up.
    if (name == "panel_strobe.tga") *ok = image_write_file(out, tga_encode(dark_spot(255, 60, 40), options));
    else if (name == "panel_flare.tga") *ok = image_write_file(out, tga_encode(dark_spot(255, 250, 235), options));
    else if (name == "hqsign.tga") *ok = image_write_file(out, tga_encode(sign_atlas(), options));
    else if (std::sscanf(name.c_str(), "hqscan%2d.tga", &f) == 1 && f >= 0 && f < 12)
        *ok = image_write_file(out, tga_encode(scanner_frame(f), options));
    else return false;
    return true;
}

// The damage decals laid over wrecks, "damageL1.tga" .. "damageL4.tga":
// 64 x 64 soot and scorch patches of a repeatable noise, more of the hull
// blackened from level to level (alpha is the soot's cover).
ImagePixels damage_decal(int level)
{
    ImagePixels img(64, 64);
    const double cover = 0.2 + 0.15 * level;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const double n = 0.5 * hash_noise(x / 8, y / 8, 40 + level) + 0.3 * hash_noise(x / 4, y / 4, 50 + level) +
                             0.2 * hash_noise(x, y, 60 + level);
            const double soot = clamp01((cover - n) * 4.0 + 0.5 * cover);
            const unsigned shade = unsigned(20 + 40 * n);
            img.at(x, y) = argb(unsigned(255 * soot), shade + 10, shade, shade);
        }
    return img;
}

bool damage_picture(const std::string& name, const char* out, const TgaWriteOptions& options, bool* ok)
{
    int level = 0;
    char tail = 0;
    if (std::sscanf(name.c_str(), "damageL%1d.tg%c", &level, &tail) != 2 || tail != 'a' || level < 1 || level > 4)
        return false;
    *ok = image_write_file(out, tga_encode(damage_decal(level), options));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: texgen NAME OUT [SRC]\n");
        return 2;
    }
    const std::string name = argv[1];
    const char* out = argv[2];
    TgaWriteOptions options;
    options.top_down = true;
    bool ok;
    if (name == "TextureDB.ini") {
        if (argc != 4) {
            std::fprintf(stderr, "usage: texgen TextureDB.ini OUT SRC\n");
            return 2;
        }
        std::ifstream in(argv[3], std::ios::binary);
        if (!in) {
            std::perror(argv[3]);
            return 1;
        }
        std::string text, line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            text += line + "\r\n";
        }
        ok = write(out, text);
    } else if (name == "mmenu.tga") {
        ImagePixels menu;
        if (!main_menu(menu)) {
            std::fprintf(stderr, "texgen: no font to draw the menu's labels with\n");
            return 1;
        }
        ok = image_write_file(out, tga_encode(menu, options));
    } else if (name == "cursor01.tga") ok = image_write_file(out, tga_encode(cursor(), options));
    else if (name == "hull01.tga") ok = image_write_file(out, tga_encode(hull(), options));
    else if (name == "panel01.tga") ok = image_write_file(out, tga_encode(panel(), options));
    else if (name == "glow01.tga") ok = image_write_file(out, tga_encode(soft_spot(255, 160, 60), options));
    else if (name == "particle_smoke1.tga") ok = image_write_file(out, tga_encode(soft_spot(200, 200, 200), options));
    else if (name == "particle_fire1.tga") ok = image_write_file(out, tga_encode(soft_spot(255, 190, 80), options));
    else if (name == "particle_silver.tga") ok = image_write_file(out, tga_encode(soft_spot(215, 220, 230), options));
    else if (unsigned rgb[3]; paint_colour(name, rgb)) ok = image_write_file(out, tga_encode(paint(rgb), options));
    else if (name == "particle_1.png") ok = write_png(out, soft_spot(255, 255, 255));
    else if (name == "explosion.dds") ok = write(out, volume_dds(0));
    else if (name == "explosion2.dds") ok = write(out, volume_dds(1));
    else if (name == "explosion3.dds") ok = write(out, volume_dds(2));
    else if (effect_picture(name, out, options, &ok)) {
    } else if (shield_picture(name, out, options, &ok)) {
    } else if (contrail_picture(name, out, options, &ok)) {
    } else if (vegetation_picture(name, out, options, &ok)) {
    } else if (trails_picture(name, out, options, &ok)) {
    } else if (explosion_panel(name, out, options, &ok)) {
    } else if (panel_picture(name, out, options, &ok)) {
    } else if (damage_picture(name, out, options, &ok)) {
    } else {
        std::fprintf(stderr, "texgen: no picture named %s\n", name.c_str());
        return 2;
    }
    if (!ok) {
        std::perror(out);
        return 1;
    }
    return 0;
}
