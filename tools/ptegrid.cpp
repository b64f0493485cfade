// ptegrid: writes a planet's fine height grid (".pte", 1,024 x 1,024 bytes,
// row z after row z - 1) from a seeded height-field description.
//
//   ptegrid SRC OUT
//   ptegrid texture RRGGBB ALPHA OUT   a 256 x 256 32-bit picture of 4 x 4
//       cells of 64 pixels, cell j (row-major) the colour scaled by
//       (10 + j) / 25 with a fine check of +-8 (alpha ALPHA, 0-255)
//   ptegrid relief AMPLITUDE OUT       a 32 x 32 relief map: 128 + AMPLITUDE
//       * sin(2 pi x / 32) * cos(2 pi z / 32), cut to 0-255
//   ptegrid vegetation BARE OUT        a 32 x 32 vegetation map: 255 everywhere
//       when BARE is 1 (no trees), else (x * 8 + z * 3) mod 200
//   ptegrid crater DEPTH RIM OUT       a crater stamp (".pcr", 128 rows of 128
//       height bytes biased by 128, then 128 ground codes): at distance r
//       from the middle (1 = the stamp's half side) a bowl of
//       -DEPTH * (1 - (r / 0.8)^2) inside r < 0.8, a rim of
//       RIM * sin(pi * (r - 0.8) / 0.2) out to r = 1, level beyond; ground
//       code 1 (rock) inside r < 0.5, 3 (mud) on to r < 0.8, 0 elsewhere
//   ptegrid masks WIDTH OUT            the transition masks ("trans.raw",
//       "transcoast.raw"): a 128 x 128 grey atlas of 4 x 4 masks of 32 x 32,
//       each the higher ground of its shape's edges (falling from 255 at the
//       edge to 0 at WIDTH pixels in) and corners (likewise from the corner)
//   ptegrid coastheights OUT           the coastal height table
//       ("coastheight.ref"): 256 x 256 bytes 224 + 24 * noise (seed 31)
//   ptegrid gasmap OUT                 the gas map ("gasmap.ref"): 256 rows of
//       512 bytes, two 256 x 256 grey band maps side by side (bands across z
//       warped by noise of seeds 41 and 42)
//   ptegrid layer KIND SEED OUT        a 256 x 256 32-bit picture of the sky
//       and water layers, seamless, from noise of SEED: KIND water (light
//       blue-white ripples), bump (red and green offsets about 128), clouds
//       (white, alpha the cloud cover), plane (grey sky plane, half alpha),
//       detail (near-white grain)
//   ptegrid skytable SRC OUT           the sky colour table ("skytemp.raw"):
//       1,024 RGBx entries, the fog and sky colour of each of 512 moments
//       from 18:00 on, interpolated between the key hours of SRC, lines
//       "HOUR FOGRRGGBB SKYRRGGBB" (';' starts a comment)
//   ptegrid globe SRC OUT              the planet seen from space (a 1,024 x
//       512 32-bit picture, four tiles of 256 across and two down) from the
//       same description: grid row 2y, column x; sea below the water level
//       (darker with depth), sand on the coast, land green to brown to grey
//       rock by height, ice towards the poles
//
// The description's lines ("key values", ';' starts a comment):
//   seed N, octaves N, lattice N (lattice points across the grid of the
//   first octave; each octave doubles it), base B, scale S (height =
//   B + S * noise, noise in -1 .. 1), waterlevel L (kept for the reader of
//   the source: heights below it lie under the sea),
//   plateau X Z R BLEND H (any number: a level disc of height H at tile
//   (X, Z), radius R tiles, blended into the ground over BLEND tiles).
// The lattice divides the grid, so the grid's opposite edges meet, as the
// planet repeats it every four map cells.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/graphics/tga_bmp_writer.h"
#include "tools/tool_io.h"

namespace {

constexpr int kGrid = 1024;

struct Plateau {
    double x = 0, z = 0, radius = 0, blend = 1, height = 0;
};

struct Field {
    uint32_t seed = 1;
    int octaves = 4, lattice = 4;
    double base = 64, scale = 64;
    int waterLevel = 0;
    std::vector<Plateau> plateaus;
};

uint32_t hash(uint32_t seed, int octave, int x, int z)
{
    uint32_t h = seed * 0x9E3779B1u ^ uint32_t(octave) * 0x85EBCA77u;
    h ^= uint32_t(x) * 0xC2B2AE3Du;
    h = (h ^ (h >> 15)) * 0x27D4EB2Fu;
    h ^= uint32_t(z) * 0x165667B1u;
    h = (h ^ (h >> 13)) * 0x9E3779B1u;
    return h ^ (h >> 16);
}

double lattice_value(const Field& f, int octave, int n, int x, int z)
{
    x = ((x % n) + n) % n;
    z = ((z % n) + n) % n;
    return double(hash(f.seed, octave, x, z) & 0xFFFFu) / 32767.5 - 1.0;
}

double smooth(double t)
{
    return t * t * (3.0 - 2.0 * t);
}

// Periodic value noise at a grid position, about -1 .. 1.
double noise(const Field& f, int gx, int gz)
{
    double sum = 0.0, amplitude = 1.0, total = 0.0;
    for (int o = 0, n = f.lattice; o < f.octaves && n <= kGrid; ++o, n *= 2) {
        const double step = double(kGrid) / n;
        const double px = gx / step, pz = gz / step;
        const int x0 = int(std::floor(px)), z0 = int(std::floor(pz));
        const double tx = smooth(px - x0), tz = smooth(pz - z0);
        const double a = lattice_value(f, o, n, x0, z0), b = lattice_value(f, o, n, x0 + 1, z0);
        const double c = lattice_value(f, o, n, x0, z0 + 1), d = lattice_value(f, o, n, x0 + 1, z0 + 1);
        sum += amplitude * ((a + (b - a) * tx) * (1.0 - tz) + (c + (d - c) * tx) * tz);
        total += amplitude;
        amplitude *= 0.5;
    }
    return total > 0.0 ? sum / total : 0.0;
}

bool read_field(const char* path, Field* f, std::string* error)
{
    std::ifstream in(path);
    if (!in) {
        *error = std::string(path) + ": cannot open";
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (const size_t semi = line.find(';'); semi != std::string::npos) line.erase(semi);
        std::istringstream words(line);
        std::string key;
        if (!(words >> key)) continue;
        bool ok = true;
        if (key == "seed") ok = bool(words >> f->seed);
        else if (key == "octaves") ok = bool(words >> f->octaves) && f->octaves >= 1 && f->octaves <= 10;
        else if (key == "lattice")
            ok = bool(words >> f->lattice) && f->lattice >= 1 && f->lattice <= kGrid && kGrid % f->lattice == 0;
        else if (key == "base") ok = bool(words >> f->base);
        else if (key == "scale") ok = bool(words >> f->scale);
        else if (key == "waterlevel") ok = bool(words >> f->waterLevel);
        else if (key == "plateau") {
            Plateau p;
            ok = bool(words >> p.x >> p.z >> p.radius >> p.blend >> p.height) && p.blend > 0.0;
            if (ok) f->plateaus.push_back(p);
        } else {
            *error = std::string(path) + ":" + std::to_string(number) + ": unknown key '" + key + "'";
            return false;
        }
        if (!ok) {
            *error = std::string(path) + ":" + std::to_string(number) + ": bad values for '" + key + "'";
            return false;
        }
    }
    return true;
}

// The shortest distance between two grid coordinates on the repeating grid.
double wrapped(double a, double b)
{
    const double d = std::fabs(a - b);
    return std::min(d, kGrid - d);
}

constexpr double kPi = 3.14159265358979323846;

std::vector<uint8_t> ground_texture(uint32_t rgb, unsigned alpha)
{
    ImagePixels image(256, 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const int cell = (y / 64) * 4 + x / 64;
            const int check = ((x / 4 + y / 4) % 2) ? 8 : -8;
            uint32_t pixel = (alpha & 255u) << 24;
            for (int shift = 16; shift >= 0; shift -= 8) {
                const long c = std::lround(double((rgb >> shift) & 255u) * (10 + cell) / 25.0) + check;
                pixel |= uint32_t(std::clamp(c, 0L, 255L)) << shift;
            }
            image.at(x, y) = pixel;
        }
    }
    return tga_encode(image);
}

std::vector<uint8_t> raw_map(bool relief, double value)
{
    std::vector<uint8_t> map(32 * 32);
    for (int z = 0; z < 32; ++z) {
        for (int x = 0; x < 32; ++x) {
            const double v = relief ? 128.0 + value * std::sin(2 * kPi * x / 32) * std::cos(2 * kPi * z / 32)
                                    : (value == 1.0 ? 255.0 : double((x * 8 + z * 3) % 200));
            map[size_t(z) * 32 + size_t(x)] = uint8_t(std::clamp(std::lround(v), 0L, 255L));
        }
    }
    return map;
}

std::vector<uint8_t> crater_stamp(double depth, double rim)
{
    std::vector<uint8_t> stamp(128 * 256);
    for (int v = 0; v < 128; ++v) {
        for (int u = 0; u < 128; ++u) {
            const double r = std::hypot(u - 64.0, v - 64.0) / 64.0;
            double offset = 0.0;
            if (r < 0.8) offset = -depth * (1.0 - (r / 0.8) * (r / 0.8));
            else if (r < 1.0) offset = rim * std::sin(kPi * (r - 0.8) / 0.2);
            stamp[size_t(v) * 256 + size_t(u)] = uint8_t(std::clamp(128L + std::lround(offset), 0L, 255L));
            stamp[size_t(v) * 256 + 128 + size_t(u)] = r < 0.5 ? 1 : (r < 0.8 ? 3 : 0);
        }
    }
    return stamp;
}

// The shapes' edges (bit 0 top row, 1 right column, 2 bottom row, 3 left
// column) and corners (bit 0 bottom left, 1 bottom right, 2 top left, 3 top
// right), numbered as the tile records name them; 0, 2 and 6 are unused.
struct MaskShape {
    unsigned edges, corners;
};
constexpr MaskShape kMaskShapes[16] = {
    {0, 0}, {1, 0}, {0, 0}, {9, 0}, {0, 3}, {0, 1}, {0, 0}, {0, 7},
    {0, 15}, {4, 4}, {4, 8}, {4, 12}, {12, 8}, {5, 0}, {7, 0}, {15, 0},
};

std::vector<uint8_t> mask_atlas(double width)
{
    std::vector<uint8_t> atlas(128 * 128);
    const auto ramp = [width](double d) { return std::clamp(1.0 - d / width, 0.0, 1.0); };
    for (int s = 0; s < 16; ++s)
        for (int row = 0; row < 32; ++row)
            for (int col = 0; col < 32; ++col) {
                const double x = col + 0.5, y = row + 0.5;
                const double edge[4] = {y, 32.0 - x, 32.0 - y, x};
                const double corner[4] = {std::hypot(x, 32.0 - y), std::hypot(32.0 - x, 32.0 - y), std::hypot(x, y),
                                          std::hypot(32.0 - x, y)};
                double v = 0.0;
                for (int k = 0; k < 4; ++k) {
                    if (kMaskShapes[s].edges >> k & 1) v = std::max(v, ramp(edge[k]));
                    if (kMaskShapes[s].corners >> k & 1) v = std::max(v, ramp(corner[k]));
                }
                atlas[size_t(32 * (s / 4) + row) * 128 + size_t(32 * (s % 4) + col)] = uint8_t(std::lround(v * 255.0));
            }
    return atlas;
}

struct SkyKey {
    double hour = 0;
    uint32_t fog = 0, sky = 0;
};

bool read_sky_keys(const char* path, std::vector<SkyKey>* keys, std::string* error)
{
    std::ifstream in(path);
    if (!in) return *error = std::string("cannot read ") + path, false;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        line = line.substr(0, line.find(';'));
        std::istringstream words(line);
        SkyKey k;
        std::string fog, sky;
        if (!(words >> k.hour)) continue;
        if (!(words >> fog >> sky) || k.hour < 0 || k.hour >= 24)
            return *error = std::string(path) + ":" + std::to_string(n) + ": HOUR FOGRRGGBB SKYRRGGBB", false;
        k.fog = uint32_t(std::stoul(fog, nullptr, 16));
        k.sky = uint32_t(std::stoul(sky, nullptr, 16));
        keys->push_back(k);
    }
    if (keys->empty()) return *error = std::string(path) + ": no key hours", false;
    std::sort(keys->begin(), keys->end(), [](const SkyKey& a, const SkyKey& b) { return a.hour < b.hour; });
    return true;
}

uint32_t mix(uint32_t a, uint32_t b, double t)
{
    uint32_t out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const double c = double(a >> shift & 255u) * (1.0 - t) + double(b >> shift & 255u) * t;
        out |= uint32_t(std::clamp(std::lround(c), 0L, 255L)) << shift;
    }
    return out;
}

std::vector<uint8_t> sky_table(const std::vector<SkyKey>& keys)
{
    std::vector<uint8_t> out(1024 * 4);
    for (int i = 0; i < 512; ++i) {
        const double hour = std::fmod(18.0 + i * 2.8125 / 60.0, 24.0);
        // The keys around the hour, across midnight too.
        size_t next = 0;
        while (next < keys.size() && keys[next].hour <= hour) ++next;
        const SkyKey& a = keys[(next + keys.size() - 1) % keys.size()];
        const SkyKey& b = keys[next % keys.size()];
        double span = b.hour - a.hour, into = hour - a.hour;
        if (span <= 0) span += 24.0;
        if (into < 0) into += 24.0;
        const double t = span > 0 ? into / span : 0.0;
        const uint32_t pair[2] = {mix(a.fog, b.fog, t), mix(a.sky, b.sky, t)};
        for (int k = 0; k < 2; ++k) {
            uint8_t* e = &out[size_t(2 * i + k) * 4];
            e[0] = uint8_t(pair[k] >> 16), e[1] = uint8_t(pair[k] >> 8), e[2] = uint8_t(pair[k]), e[3] = 0;
        }
    }
    return out;
}

// Periodic noise over a 256-pixel picture (the 1,024 grid sampled every
// fourth point), about -1 .. 1.
double picture_noise(uint32_t seed, int lattice, int x, int y)
{
    Field f;
    f.seed = seed;
    f.lattice = lattice;
    return noise(f, x * 4, y * 4);
}

std::vector<uint8_t> coast_heights()
{
    std::vector<uint8_t> table(256 * 256);
    for (int z = 0; z < 256; ++z)
        for (int x = 0; x < 256; ++x)
            table[size_t(z) * 256 + size_t(x)] =
                uint8_t(std::clamp(std::lround(224.0 + 24.0 * picture_noise(31, 8, x, z)), 0L, 255L));
    return table;
}

std::vector<uint8_t> gas_map()
{
    std::vector<uint8_t> map(512 * 256);
    for (int half = 0; half < 2; ++half)
        for (int z = 0; z < 256; ++z)
            for (int x = 0; x < 256; ++x) {
                const double warp = picture_noise(41 + half, 4, x, z);
                const double bands = std::sin(2 * kPi * (z / 256.0 * (6 + 3 * half) + warp));
                map[size_t(z) * 512 + size_t(half) * 256 + size_t(x)] =
                    uint8_t(std::clamp(std::lround(128.0 + 90.0 * bands), 0L, 255L));
            }
    return map;
}

bool layer_picture(const std::string& kind, uint32_t seed, std::vector<uint8_t>* out)
{
    ImagePixels image(256, 256);
    const auto channel = [](double v) { return uint32_t(std::clamp(std::lround(v), 0L, 255L)); };
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const double n = picture_noise(seed, 8, x, y);
            double a = 255, r = 0, g = 0, b = 0;
            if (kind == "water") r = 200 + 30 * n, g = 215 + 25 * n, b = 235 + 20 * n;
            else if (kind == "bump") r = 128 + 60 * n, g = 128 + 60 * picture_noise(seed + 1, 8, x, y), b = 255;
            else if (kind == "clouds") r = g = b = 255, a = (1.6 * n + 0.3) * 255;
            else if (kind == "plane") r = g = b = 230, a = 128 + 100 * n;
            else if (kind == "detail") r = g = b = 235 + 20 * n;
            else return false;
            image.at(x, y) = channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
        }
    *out = tga_encode(image);
    return true;
}

// The heights of the grid, row z after row z - 1.
std::vector<uint8_t> height_grid(const Field& field)
{
    std::vector<uint8_t> grid(size_t(kGrid) * kGrid);
    for (int z = 0; z < kGrid; ++z) {
        for (int x = 0; x < kGrid; ++x) {
            double h = field.base + field.scale * noise(field, x, z);
            for (const Plateau& p : field.plateaus) {
                const double d = std::hypot(wrapped(x, p.x), wrapped(z, p.z));
                if (d <= p.radius) h = p.height;
                else if (d < p.radius + p.blend) h += (p.height - h) * (1.0 - smooth((d - p.radius) / p.blend));
            }
            grid[size_t(z) * kGrid + size_t(x)] = uint8_t(std::clamp(std::lround(h), 0L, 255L));
        }
    }
    return grid;
}

// An opaque colour between a and b.
uint32_t shade(uint32_t a, uint32_t b, double t)
{
    return 0xFF000000u | mix(a, b, std::clamp(t, 0.0, 1.0));
}

// The planet from space: the grid's colours by height and latitude.
std::vector<uint8_t> globe_picture(const Field& field)
{
    const std::vector<uint8_t> grid = height_grid(field);
    constexpr int W = 1024, H = 512;
    const double sea = double(field.waterLevel);
    ImagePixels picture(W, H);
    for (int y = 0; y < H; ++y) {
        const double latitude = std::fabs((y + 0.5) / H - 0.5) * 2.0;  // 0 equator, 1 pole
        for (int x = 0; x < W; ++x) {
            const double h = grid[size_t(2 * y) * kGrid + size_t(x)];
            uint32_t c;
            if (h < sea) c = shade(0xFF2A5A9Au, 0xFF0A1A4Au, (sea - h) / std::max(sea, 1.0));
            else if (h < sea + 4.0) c = 0xFFC8B480u;
            else if (h < 150.0) c = shade(0xFF4A7A3Au, 0xFF7A6A40u, (h - sea - 4.0) / (150.0 - sea - 4.0));
            else c = shade(0xFF7A6A40u, 0xFF9A968Cu, (h - 150.0) / 60.0);
            // Ice caps, their edge following the ground a little.
            const double ice = 0.82 + (h - 128.0) / 2000.0;
            if (latitude > ice) c = shade(c, 0xFFF0F4F8u, (latitude - ice) / 0.04);
            picture.at(x, y) = c;
        }
    }
    return tga_encode(picture);
}

int write_or_fail(const char* path, const std::vector<uint8_t>& bytes)
{
    std::string error;
    if (tool_write_file(path, bytes, &error)) return 0;
    std::fprintf(stderr, "ptegrid: %s\n", error.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "texture")
        return write_or_fail(argv[4], ground_texture(uint32_t(std::stoul(argv[2], nullptr, 16)),
                                                     unsigned(std::stoul(argv[3]))));
    if (argc == 4 && (std::string(argv[1]) == "relief" || std::string(argv[1]) == "vegetation"))
        return write_or_fail(argv[3], raw_map(std::string(argv[1]) == "relief", std::stod(argv[2])));
    if (argc == 5 && std::string(argv[1]) == "crater")
        return write_or_fail(argv[4], crater_stamp(std::stod(argv[2]), std::stod(argv[3])));
    if (argc == 4 && std::string(argv[1]) == "masks") return write_or_fail(argv[3], mask_atlas(std::stod(argv[2])));
    if (argc == 3 && std::string(argv[1]) == "coastheights") return write_or_fail(argv[2], coast_heights());
    if (argc == 3 && std::string(argv[1]) == "gasmap") return write_or_fail(argv[2], gas_map());
    if (argc == 5 && std::string(argv[1]) == "layer") {
        std::vector<uint8_t> picture;
        if (!layer_picture(argv[2], uint32_t(std::stoul(argv[3])), &picture)) {
            std::fprintf(stderr, "ptegrid: unknown layer picture '%s'\n", argv[2]);
            return 2;
        }
        return write_or_fail(argv[4], picture);
    }
    if (argc == 4 && std::string(argv[1]) == "skytable") {
        std::vector<SkyKey> keys;
        std::string error;
        if (!read_sky_keys(argv[2], &keys, &error)) {
            std::fprintf(stderr, "ptegrid: %s\n", error.c_str());
            return 1;
        }
        return write_or_fail(argv[3], sky_table(keys));
    }
    if (argc == 4 && std::string(argv[1]) == "globe") {
        Field field;
        std::string error;
        if (!read_field(argv[2], &field, &error)) {
            std::fprintf(stderr, "ptegrid: %s\n", error.c_str());
            return 1;
        }
        return write_or_fail(argv[3], globe_picture(field));
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: ptegrid SRC OUT | texture RRGGBB ALPHA OUT | relief A OUT | vegetation BARE OUT | "
                             "crater DEPTH RIM OUT | masks WIDTH OUT | coastheights OUT | gasmap OUT | "
                             "layer KIND SEED OUT | skytable SRC OUT | globe SRC OUT\n");
        return 2;
    }
    Field field;
    std::string error;
    if (!read_field(argv[1], &field, &error)) {
        std::fprintf(stderr, "ptegrid: %s\n", error.c_str());
        return 1;
    }
    const std::vector<uint8_t> grid = height_grid(field);
    if (!tool_write_file(argv[2], grid, &error)) {
        std::fprintf(stderr, "ptegrid: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
