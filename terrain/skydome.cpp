// The sky dome and the stars: a shallow dome of flat colour drawn first in
// the surface pass, its colour and the scene's fog colour taken from the
// planet type's table of 512 moments of the day by the local time, and the
// bright stars of the star list drawn as points at night.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/graphics/displaydevice.h"
#include "host/gpu/defs.h"
#include "terrain/pte2.h"

// Builds a dome mesh at load time, then on each draw works out one flat colour and hands it to the
// device as the texture factor. pte2LoadSkyDome needs a ready renderer and the current planet type
// already set; it parses the stars, reads the colour table and fills the vertex and index buffers.
// pte2DrawSky turns the local time into a table moment, stores the fog colour in pte2SkyDome,
// draws the dome and then, when they show, the stars. Gaseous planets and types without a table
// use the planet's own colours and get no stars.
Pte2SkyDome pte2SkyDome;

namespace {

constexpr int kFvfSky = 1;   // position, diffuse, one coordinate pair (24 bytes)
constexpr uint32_t kFvfSkyCode = 0x142;
constexpr double kDegrees = 3.14159265358979323846 / 180.0;
constexpr size_t kStarLine = 1024;

int32_t clampByte(int32_t v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

const Pte2PlanetType* type()
{
    return pte2CurrentPlanetType;
}

bool hasTable()
{
    return type() && type()->hasFogTable && type()->fogTable[0];
}

// Hours (or degrees), minutes and seconds packed as h x 10,000 + m x 100 +
// s, in degrees; truncation keeps the sign on every part. A value no hour
// count can hold (infinite, not a number, beyond the integer range) is not
// a number.
double unpack(float packed, double unit)
{
    // The negated test also catches not-a-number, which fails the comparison. The bound keeps
    // packed / 10000 below about 2e9, which fits int32_t.
    if (!(std::fabs(packed) < 2.0e13f)) return std::nan("");
    // 64508.9 splits into 6, 45 and about 8.9, which with unit 15 gives about 101.287 degrees.
    const int32_t h = int32_t(packed / 10000.0f);
    const int32_t m = int32_t((packed - float(h) * 10000.0f) / 100.0f);
    const float s = packed - float(h) * 10000.0f - float(m) * 100.0f;
    return (double(h) + double(m) / 60.0 + double(s) / 3600.0) * unit;
}

void buildDome(int s, float R)
{
    Pte2SkyDome& d = pte2SkyDome;
    const int n = s / 2;
    // Both inner divisions are whole-number ones, so s must be at least 2 and should divide 360,
    // and n should divide 90. For s = 20 there are 10 rings, with columns 18 degrees apart and
    // rings 2.25 degrees apart, so the outer ring lies 22.5 degrees from the top.
    const double da = double(360 / s), de = double(90 / n) / 4.0;
    const float base = float(-double(R) * std::cos(double(n) * de * kDegrees) - 13.0);
    // Top point, rings and bottom point, with 2n triangles to a column: s = 20 makes 202 vertices
    // and 400 triangles. Indices are 16-bit, so count must not exceed 65536.
    const int count = 2 + n * s, triangles = 2 * n * s;
    delete[] d.vertices;
    delete[] d.indices;
    d.vertices = new Pte2SkyVertex[size_t(count)];
    d.indices = new uint16_t[size_t(3 * triangles)];
    d.vertexCount = count;
    d.triangleCount = triangles;
    const uint32_t colour = pte2Engine.skyVertexColour;
    const auto texture = [](Pte2SkyVertex& v) {
        v.u = v.x / 200.0f - 0.5f;
        v.v = v.z / 200.0f - 0.5f;
    };
    d.vertices[0] = {0.0f, base + R, 0.0f, colour, -0.5f, -0.5f};
    // The angle runs on from ring to ring without a reset; a full ring adds 360 degrees when s
    // divides 360, so the columns line up.
    double a = da;
    for (int k = 0; k < n; ++k) {
        const double e = double(k + 1) * de * kDegrees;
        for (int j = 0; j < s; ++j, a += da) {
            Pte2SkyVertex& v = d.vertices[1 + k * s + j];
            v.x = float(double(R) * std::sin(e) * std::cos(a * kDegrees));
            v.z = float(double(R) * std::sin(e) * std::sin(a * kDegrees));
            v.y = float(double(base) + double(R) * std::cos(e) - 1000.0);
            v.colour = colour;
            texture(v);
        }
    }
    const int B = 1 + n * s;
    d.vertices[B] = {0.0f, -R / 2.0f, 0.0f, 0xFF5588FFu, -0.5f, -0.5f};
    int t = 0;
    const auto tri = [&](int i, int j, int k) {
        d.indices[t++] = uint16_t(i);
        d.indices[t++] = uint16_t(j);
        d.indices[t++] = uint16_t(k);
    };
    for (int c = 1; c <= s - 1; ++c) {
        tri(0, c, c + 1);
        for (int f = 0; f <= n - 2; ++f) {
            tri(c + f * s, c + f * s + 1, c + s + f * s);
            tri(c + f * s + 1, c + s + f * s, c + s + f * s + 1);
        }
        tri(c + (n - 1) * s + 1, B, c + (n - 1) * s);
    }
    // The last column joins vertex s back to vertex 1; the loop's c + 1 would run on into the next
    // ring.
    tri(0, s, 1);
    for (int f = 0; f <= n - 2; ++f) {
        tri(s + f * s, f * s + 1, 2 * s + f * s);
        tri(f * s + 1, 2 * s + f * s, s + f * s + 1);
    }
    tri((n - 1) * s + 1, B, n * s);
    // 6.
    d.indexBuffer = g_renderer->CreateIndexBuffer(3 * triangles);
    d.vertexBuffer = g_renderer->CreateVertexBuffer(count, kFvfSky, gpu::usage::write_only);
    if (uint16_t* ib = d.indexBuffer >= 0 ? g_renderer->LockIndexBuffer(d.indexBuffer, 0, 3 * triangles) : nullptr) {
        std::copy(d.indices, d.indices + 3 * triangles, ib);
        g_renderer->UnlockIndexBuffer(d.indexBuffer);
    }
    if (void* vb = d.vertexBuffer >= 0 ? g_renderer->LockVertexBuffer(d.vertexBuffer, 0, count, 0) : nullptr) {
        std::memcpy(vb, d.vertices, sizeof(Pte2SkyVertex) * size_t(count));
        g_renderer->UnlockVertexBuffer(d.vertexBuffer);
    }
    d.built = 1;
}

void drawDome(uint32_t fogless)
{
    Pte2SkyDome& d = pte2SkyDome;
    D3DDisplayDevice* r = g_renderer;
    using namespace gpu;
    r->SetTextureFactor(d.domeColour);
    // Selecting the texture factor lets the colour change each frame without rewriting the vertex
    // buffer; the diffuse argument below is set but not selected.
    r->SetTextureStageState(0, tss::color_op, top::select_arg1);
    r->SetTextureStageState(0, tss::color_arg1, ta::tfactor);
    r->SetTextureStageState(0, tss::color_arg2, ta::diffuse);
    r->SetTextureStageState(0, tss::alpha_op, top::disable);
    r->SetTextureStageState(0, tss::alpha_arg1, ta::texture);
    r->SetTextureStageState(1, tss::color_op, top::disable);
    r->SetTextureStageState(1, tss::alpha_op, top::disable);
    if (fogless) {
        r->SetState(RS_DEPTH_TEST, 0);
        r->SetState(RS_ALPHA_BLEND, 0);
        if (r->device) r->device->set_render_state(rs::alpha_test_enable, 0);
    }
    r->SetState(RS_SRC_BLEND, blend::src_alpha);
    r->SetState(RS_DEST_BLEND, blend::inv_src_alpha);
    r->SetState(RS_DEPTH_WRITE, 0);
    // buildDome winds the two triangles of a quad in opposite directions, so culling would drop
    // part of the dome.
    r->SetState(RS_CULL_MODE, CULL_NONE);
    // pte2ReleaseSkyDome leaves built set, so this test is what stops a draw after the buffers are
    // gone.
    if (d.vertexBuffer < 0 || d.indexBuffer < 0) return;
    r->DrawIndexedFVF(d.vertexBuffer, 0, d.vertexCount, d.indexBuffer, 0, d.triangleCount, pt::triangle_list);
}

}  // namespace

void pte2ResetSkyDome()
{
    Pte2SkyDome& d = pte2SkyDome;
    delete[] d.vertices;
    delete[] d.indices;
    d.vertices = nullptr;
    d.indices = nullptr;
    d.vertexCount = d.triangleCount = d.starCount = d.starLines = 0;
    // The handles are forgotten here, not released, so pte2ReleaseSkyDome has to run first if
    // buffers exist.
    d.indexBuffer = d.vertexBuffer = -1;
}

void pte2SetSkyColour(int32_t r, int32_t g, int32_t b, int32_t a)
{
    pte2SkyDome.skyColour = uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

void pte2CopySkyTable(const uint8_t* data, size_t size)
{
    if (!data) return;
    size = std::min<size_t>(size, 4 * PTE2_SKY_TABLE);
    // The fourth byte of each entry is ignored: 0x10 0x20 0x30 becomes 0xFF102030. A cut-off last
    // entry is dropped, and a short table leaves the later entries as they were.
    for (size_t k = 0; k + 4 <= size; k += 4)
        pte2SkyDome.table[k / 4] =
            0xFF000000u | uint32_t(data[k]) << 16 | uint32_t(data[k + 1]) << 8 | uint32_t(data[k + 2]);
}

void pte2ParseStars(const char* data, size_t size)
{
    Pte2SkyDome& d = pte2SkyDome;
    // 2. Lines as a buffered line read gives them: at most 1,023
    // characters, a longer line read in pieces.
    d.starLines = 0;
    size_t pos = 0;
    char line[kStarLine];
    while (data && pos < size && d.starLines < PTE2_STARS) {
        size_t n = 0;
        while (pos < size && n < kStarLine - 1) {
            const char c = data[pos++];
            line[n++] = c;
            if (c == '\n') break;
        }
        line[n] = '\0';
        Pte2Star& s = d.starTable[d.starLines++];
        std::sscanf(line, "%f %f %f", &s.ra, &s.dec, &s.magnitude);
    }
    // 3.
    d.starCount = 0;
    for (int i = 0; i < d.starLines; ++i) {
        const Pte2Star& s = d.starTable[i];
        const double alpha = unpack(s.ra, 15.0) * kDegrees, delta = unpack(s.dec, 1.0) * kDegrees;
        // A position the line does not hold as a number in range: no star.
        if (std::isnan(alpha) || std::isnan(delta)) continue;
        // The magnitude may be anything a line held: brightness is held to
        // the integer range before the cut.
        const double bright = std::clamp((8.0 - double(s.magnitude)) * 32.0, -1.0, 1000.0);
        int32_t b = std::isnan(bright) ? 0 : int32_t(bright);
        // Magnitude 2 gives (8 - 2) * 32 = 192 and becomes grey 0xC0C0C0; magnitude 4 gives 128
        // and is dropped; magnitude -1 gives 288, held to 255.
        if (b <= 128) continue;
        b = std::min(b, 255);
        Pte2SkyVertex& v = d.stars[d.starCount++];
        v.x = float(50.0 * std::cos(delta) * std::cos(alpha));
        v.y = float(50.0 * std::cos(delta) * std::sin(alpha));
        v.z = float(50.0 * std::sin(delta));
        v.colour = 0xFF000000u | uint32_t(b) * 0x010101u;
        v.u = v.v = 0.0f;
    }
}

void pte2LoadStars()
{
    std::string text;
    if (!pte2ReadFile("yale65.txt", &text)) pte2Fatal("Cannot find file SkyDome Star File");
    pte2ParseStars(text.data(), text.size());
}

void pte2LoadSkyDome(int segments, float radius)
{
    Pte2SkyDome& d = pte2SkyDome;
    // 1.
    if (!g_renderer || !g_renderer->IsReady()) return;
    d.segments = segments;
    d.radius = radius;
    d.top = radius;
    // Stars load before the table test, so a type without a table still has them, though no dome
    // is built for it.
    pte2LoadStars();
    // 2.
    if (!hasTable()) return;
    // 3.
    const std::string name = std::string(type()->fogTable) + ".raw";
    std::string bytes;
    if (!pte2ReadFile(name.c_str(), &bytes)) pte2Fatal("Cannot find file SkyDome LUT");
    pte2CopySkyTable(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // 4-6.
    buildDome(segments, radius);
}

void pte2ReleaseSkyDome()
{
    Pte2SkyDome& d = pte2SkyDome;
    if (g_renderer) {
        if (d.vertexBuffer >= 0) g_renderer->ReleaseVertexBuffer(d.vertexBuffer);
        if (d.indexBuffer >= 0) g_renderer->ReleaseIndexBuffer(d.indexBuffer);
    }
    d.vertexBuffer = d.indexBuffer = -1;
}

int32_t pte2SkyMoment(int32_t localTime, int32_t planetDay)
{
    if (planetDay <= 0) planetDay = 1440;
    // The planet's day is scaled to 1,440 minutes, then to 512 moments of 2.8125 minutes. Local
    // time 0 gives moment 128, noon 384, and 18:00 gives 512, which wraps to 0.
    const double minutes = double(localTime) * 1440.0 / double(planetDay);
    double x = minutes / 2.8125 + 128.0;
    while (x >= 512.0) x -= 512.0;
    while (x < 0.0) x += 512.0;
    return std::clamp(int32_t(x), 0, 511);
}

bool pte2StarsShow(int32_t moment)
{
    // Moments 0 to 255 run from 18:00 to just before 6:00 of the scaled day.
    return moment < 256 || (type() && std::strcmp(type()->name, "MOON") == 0);
}

void pte2DrawSky()
{
    Pte2SkyDome& d = pte2SkyDome;
    D3DDisplayDevice* r = g_renderer;
    // 1.
    if (!r || !d.built) return;
    // 2.
    if (!hasTable() || pte2Gaseous()) {
        const Pte2Planet* p = pte2CurrentPlanet;
        d.sceneFogColour = p ? uint32_t(p->fogColour) : 0u;
        d.domeColour = p ? uint32_t(p->tint[0]) << 16 | uint32_t(p->tint[1]) << 8 | uint32_t(p->tint[2]) : 0u;
        drawDome(0);
        return;
    }
    // 3.
    const int32_t day = pte2CurrentPlanet ? pte2CurrentPlanet->planetDay : 1440;
    const int32_t i = pte2SkyMoment(pte2Engine.localTime, day);
    // Entries come in pairs, fog then dome, so 512 moments need 1,024 entries.
    d.sceneFogColour = d.table[2 * i];
    d.domeColour = d.table[2 * i + 1];
    // 4.
    const uint32_t c = d.domeColour;
    const int32_t red = int32_t(c >> 16 & 0xFF), green = int32_t(c >> 8 & 0xFF), blue = int32_t(c & 0xFF);
    if (pte2Camera.height < 0.0f) {
        // A table colour of 100 in each part becomes 28, 31 and 33. The dome itself keeps its
        // table colour here, with no cloud darkening.
        d.underwaterColour = 0xFF000000u | uint32_t(int32_t(float(red) / 3.5f)) << 16 |
                             uint32_t(int32_t(float(green) / 3.2f)) << 8 | uint32_t(blue / 3);
    } else {
        const int32_t dark = pte2WeatherState.cloudDark;
        // domeColour is read afresh from the table on each call, so the darkening does not add up
        // from frame to frame.
        d.domeColour = 0xFF000000u | uint32_t(clampByte(red - dark)) << 16 | uint32_t(clampByte(green - dark)) << 8 |
                       uint32_t(clampByte(blue - dark));
    }
    // 5.
    r->SetTexture(-1, 0);
    // The dome is drawn without a depth test and would cover the stars, so they must follow it.
    drawDome(1);
    // 6.
    if (pte2StarsShow(i)) pte2DrawStars();
}

void pte2DrawStars()
{
    Pte2SkyDome& d = pte2SkyDome;
    D3DDisplayDevice* r = g_renderer;
    if (!r || d.starCount <= 0) return;
    r->SetTexture(-1, 0);
    // Switches stage 0 from the texture factor to the vertex colour, so each star shows its own
    // grey. States not set here stay as drawDome left them.
    r->SetTextureStageState(0, gpu::tss::color_op, gpu::top::select_arg2);
    r->SetTextureStageState(0, gpu::tss::color_arg2, gpu::ta::diffuse);
    r->DrawUserPrimitives(d.stars, d.starCount, int(sizeof(Pte2SkyVertex)), kFvfSkyCode, gpu::pt::point_list);
}
