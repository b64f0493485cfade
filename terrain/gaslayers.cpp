// Gas giants and sky planes: a stack of up to 255 translucent planes 200
// apart through which the viewer flies; the four nearest its height are
// drawn, cross-fading as it climbs, each drifting and flickering. On gas
// giants the planet map is also rebuilt from the two grey bands of
// "gasmap.ref".
#include <cstring>
#include <string>

#include "engine/graphics/displaydevice.h"
#include "host/gpu/defs.h"
#include "host/win/crand.h"
#include "terrain/layers.h"
#include "terrain/pte2.h"

// Keeps the stack of planes and draws from it. pte2AddGasLayer fills the stack; pte2DrawGasLayers
// then scrolls and flickers four planes and rebuilds each in turn in the one shared vertex array.
// Scrolling a plane also moves mapScrollX and mapScrollZ, which pte2GasTexels reads when it blends
// the two bands of gasMap with the fog colour, so the planet map drifts along with the planes. The
// map has to be loaded before the texture is rebuilt.
Pte2GasLayers pte2GasLayers;

Pte2GasLayers::Pte2GasLayers()
{
    // Corners 0, 1, 6 and 7 form the outer square and 2 to 5 the inner one. The third quad is the
    // centre; the other four are the border strips between the squares, where the alpha falls to
    // 0.
    const int32_t q[5][4] = {{0, 1, 3, 2}, {0, 2, 4, 6}, {2, 3, 5, 4}, {1, 7, 5, 3}, {4, 5, 7, 6}};
    std::memcpy(quads, q, sizeof quads);
    // The outer ring is transparent, so each plane fades out toward its edge.
    const Pte2GasVertex plane[8] = {
        {-8000.0f, 0.0f, -8000.0f, 0x00FFFFFFu, 0.0f, 0.0f}, {8000.0f, 0.0f, -8000.0f, 0x00FFFFFFu, 7.5f, 0.0f},
        {-4800.0f, 0.0f, -4800.0f, 0xFFFFFFFFu, 1.5f, 1.5f}, {4800.0f, 0.0f, -4800.0f, 0xFFFFFFFFu, 6.0f, 1.5f},
        {-4800.0f, 0.0f, 4800.0f, 0xFFFFFFFFu, 1.5f, 6.0f},  {4800.0f, 0.0f, 4800.0f, 0xFFFFFFFFu, 6.0f, 6.0f},
        {-8000.0f, 0.0f, 8000.0f, 0x00FFFFFFu, 0.0f, 7.5f},  {8000.0f, 0.0f, 8000.0f, 0x00FFFFFFu, 7.5f, 7.5f},
    };
    for (int i = 0; i < 8; ++i) vertices[i] = baseVertices[i] = plane[i];
}

namespace {

constexpr uint32_t kFvfGas = gpu::fvf::xyz | gpu::fvf::diffuse | gpu::fvf::tex(1);

bool skyPlanes()
{
    return pte2CurrentPlanet && pte2CurrentPlanet->skyPlanes;
}

int32_t wrapped(int32_t v)
{
    pte2WrapOrClamp(0, 255, &v, false);
    return v;
}

}  // namespace

bool pte2CopyGasMap(const uint8_t* data, size_t size)
{
    if (!data || size != PTE2_GAS_MAP_BYTES) return false;
    std::memcpy(pte2GasLayers.gasMap, data, PTE2_GAS_MAP_BYTES);
    return true;
}

void pte2LoadGasMap()
{
    std::string bytes;
    if (!pte2ReadFile("gasmap.ref", &bytes)) pte2Fatal("Cannot find file gasmap.ref");
    // Another length is refused as a missing map is.
    if (!pte2CopyGasMap(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
        pte2Fatal("Cannot find file gasmap.ref (" + std::to_string(bytes.size()) + " bytes, not " +
                  std::to_string(PTE2_GAS_MAP_BYTES) + ")");
}

// The highest index added becomes layerMax, which limits the planes pte2DrawGasLayers may pick, so
// indices should be filled from 0 without gaps.
void pte2AddGasLayer(int i, const char* name, float s1, float s2, uint32_t colour, int alpha, int, int r)
{
    if (i < 0 || i >= PTE2_GAS_LAYERS) return;
    Pte2GasLayers& g = pte2GasLayers;
    Pte2GasLayer& l = g.layers[i];
    l.texture = pte2LoadTexture((std::string(name ? name : "") + ".tga").c_str(), 0, 0);
    l.speed1 = s1;
    l.speed2 = s2;
    l.colour = colour;
    l.baseAlpha = uint8_t(alpha);
    // Integer division: 12 gives 2, and base coordinates of 0 to 7.5 then span 15 repeats.
    l.repeat = r / 5;
    l.vOffset = float(crt_rand()) / 100.0f;
    l.uOffset = float(crt_rand()) / 100.0f;
    l.flicker = 0;
    l.flickerStep = 1;
    if (i > g.layerMax) g.layerMax = i;
}

// The vertices take no account of where the camera is in x and z, so the viewer's movement shows
// only through these texture offsets, on top of the plane's own drift.
void pte2ScrollGasLayer(int i)
{
    if (i < 0 || i >= PTE2_GAS_LAYERS) return;
    Pte2GasLayers& g = pte2GasLayers;
    Pte2GasLayer& l = g.layers[i];
    // 1.
    l.vOffset -= pte2Camera.moveZ / 25600.0f + l.speed1;
    l.uOffset += pte2Camera.moveX / 25600.0f + l.speed2;
    // 2.
    g.mapScrollZ += 5.0f * l.speed1;
    g.mapScrollX += 5.0f * l.speed2;
    // The wrap is at 512 rather than 256 because pte2GasTexels moves the second band at half
    // speed: at 512 the first band has gone round twice and the second once, so neither jumps.
    for (float* s : {&g.mapScrollZ, &g.mapScrollX}) {
        if (*s >= 512.0f) *s -= 512.0f;
        else if (*s < 0.0f) *s += 512.0f;
    }
    // 3.
    for (float* o : {&l.uOffset, &l.vOffset}) {
        // Whole repeats can be taken off a tiled texture without a visible jump, and small offsets
        // keep their float precision. Only 100 goes per call, so a start near 327 takes three
        // calls to come into range.
        if (*o > 100.0f) *o -= 100.0f;
        else if (*o < -100.0f) *o += 100.0f;
    }
}

// A flicker climbs by its step until it passes 100, then takes a random downward step and sinks
// until it is back at 0, which means idle. With step 4 it runs 1, 5, 9 and so on to 101 before it
// turns.
void pte2FlickerGasLayer(Pte2GasLayer& l, int32_t period)
{
    if (l.flicker != 0) {
        l.flicker += l.flickerStep;
        if (l.flicker > 100) l.flickerStep = -(crt_rand() % 5);
        if (l.flicker < 0) l.flicker = 0;
    }
    // A period of 0 or less starts no flicker, and neither does 1, since a remainder modulo 1 is
    // never 1.
    if (period > 0 && crt_rand() % period == 1 && l.flicker == 0) {
        l.flicker = 1;
        l.flickerStep = crt_rand() % 5;
    }
}

void pte2DrawGasLayers()
{
    D3DDisplayDevice* r = g_renderer;
    Pte2GasLayers& g = pte2GasLayers;
    Pte2Camera& cam = pte2Camera;
    // 1.
    if (!pte2DrawingSwitch || !r) return;
    pte2SetRenderState(2);
    // 2.
    if (cam.height < 400.0f) cam.height = 400.0f;
    // The limits are written back to the camera itself, so the viewer is held between 400 and
    // 20000 and band stays within 2 to 100.
    if (cam.height > 20000.0f) cam.height = 20000.0f;
    // 3.
    const float H = cam.height;
    // At height 1050, band is 5 and p is 50: the four planes lie at -250, -50, 150 and 350 from
    // the viewer, with shares of 0.75, 0.25, 0.75 and 0.25.
    const int32_t band = int32_t(H) / 200;
    const float p = H - 200.0f * float(band);
    int32_t c = band < 3 ? 3 : band;
    // Leaves room for four planes at the top of the stack: with layerMax 50, band 60 starts at 47.
    if (c > g.layerMax - 3) c = g.layerMax - 3;
    // A stack of fewer than four planes starts at its first.
    if (c < 0) c = 0;
    g.firstPlane = c;
    // 4.
    for (int i = 0; i < 4; ++i) {
        const int q = c + i;
        if (q >= PTE2_GAS_LAYERS) break;
        Pte2GasLayer& l = g.layers[q];
        // a.
        pte2SetTexture(l.texture, 0);
        pte2SetRenderState(2);
        pte2ScrollGasLayer(q);
        // b-c.
        pte2FlickerGasLayer(l, g.flickerPeriod);
        int32_t v = int32_t(l.baseAlpha) + l.flicker;
        v = v < 0 ? 1 : (v > 255 ? 255 : v);
        // d.
        const float w = 200.0f * float(i) - 200.0f - p;
        // Sky planes thin out near the ground: a plane 51 above it with alpha 200 drops to 40. One
        // below the ground goes negative and is raised to 1 further down.
        if (skyPlanes() && w + H - cam.ground < 255.0f) v = int32_t((w + H - cam.ground) * float(v) / 255.0f);
        // e.
        const float share = (i == 0 || i == 2) ? (200.0f - p) / 200.0f : p / 200.0f;
        // A plane's share reaches 0 just as it passes the viewer's height, and the shares match
        // when band steps up and each plane moves down one place, so neither moment shows as a
        // pop.
        int32_t D = int32_t(share * float(v));
        if (D < 1) D = 1;
        // f.
        for (int j = 0; j < 8; ++j) {
            const Pte2GasVertex& b = g.baseVertices[j];
            Pte2GasVertex& out = g.vertices[j];
            const bool inner = j >= 2 && j <= 5;
            out.x = b.x;
            out.y = w;
            out.z = b.z;
            out.colour = (l.colour & 0x00FFFFFFu) | uint32_t(inner ? D & 255 : 0) << 24;
            out.u = float(l.repeat) * b.u + l.uOffset;
            out.v = float(l.repeat) * b.v + l.vOffset;
        }
        // g.
        for (const auto& quad : g.quads) {
            const Pte2GasVertex fan[4] = {g.vertices[quad[0]], g.vertices[quad[1]], g.vertices[quad[2]],
                                          g.vertices[quad[3]]};
            r->DrawUserPrimitives(fan, 2, sizeof(Pte2GasVertex), kFvfGas, gpu::pt::triangle_fan);
        }
    }
}

void pte2GasTexels(uint32_t* out)
{
    const Pte2GasLayers& g = pte2GasLayers;
    int32_t x0 = int32_t(g.mapScrollX), z0 = int32_t(g.mapScrollZ);
    // The first band repeats every 256 texels, so a scroll of 300 reads from 44.
    if (x0 > 255) x0 -= 256;
    if (z0 > 255) z0 -= 256;
    const int32_t x1 = int32_t(g.mapScrollX / 2.0f), z1 = int32_t(g.mapScrollZ / 2.0f);
    const int32_t* F = pte2Engine.fogColour;
    for (int row = 0; row < 256; ++row)
        for (int k = 0; k < 256; ++k) {
            const int32_t a = wrapped(x0 + k), b = wrapped(z0 + row), cc = wrapped(x1 + k), d = wrapped(z1 + row);
            // Each row of gasMap holds both bands side by side, the second from column 256. Values
            // 100 and 200 give grey 150, and a fog channel of 50 then brings it to 100.
            const int32_t grey = (int32_t(g.gasMap[b][a]) + int32_t(g.gasMap[d][256 + cc])) >> 1;
            const auto channel = [&](int32_t f) { return uint32_t(((grey + f) >> 1) & 255); };
            out[row * 256 + k] = 0xFF000000u | channel(F[0]) << 16 | channel(F[1]) << 8 | channel(F[2]);
        }
}

void pte2RebuildGasTexture()
{
    static uint32_t texels[256 * 256];
    pte2GasTexels(texels);
    // pte2WriteTexture takes its size from the texture, so mapTexture must be 256 wide and no more
    // than 256 high to match this buffer.
    if (pte2Engine.mapTexture >= 0) pte2WriteTexture(pte2Engine.mapTexture, texels);
}

// Call this while the planet that loaded the planes is still current; for a planet with neither
// gas nor sky planes it returns without freeing.
void pte2FreeGasLayers()
{
    const bool gaseous = pte2Gaseous();
    if (!gaseous && !skyPlanes()) return;
    // The planes share one texture, but each load took a reference of it.
    for (Pte2GasLayer& l : pte2GasLayers.layers) {
        if (l.texture >= 0) pte2FreeTexture(l.texture);
        l.texture = -1;
    }
}
