// The terrain draw passes, the eleven render-state modes and the terrain
// program's constants on the recording null device, with the demo planet
// EARTH loaded; and the sky dome and stars: the moments of the colour table,
// the dome's mesh and draw, the star list and the damaged sky files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/devicehooks.h"
#include "engine/graphics/displaydevice.h"
#include "host/gpu/d3dx_shader.h"
#include "host/gpu/object.h"
#include "terrain/pte.h"
#include "tests/terrain/pte2_null_fixture.h"

namespace {

using namespace gpu;

// Each row of the table is the whole expected result of one mode, and every mode runs twice, with
// multitexturing on and off. Rows whose second-stage colour operation is X hold 0 for its
// arguments, and those zeros are not compared. Adding a mode means adding a row and checking the
// cull, blend and depth-write exceptions at the end of the loop.
TEST_F(Pte2NullDevicePlanet, TheElevenModesSetTheirStagesAndBlendFactors)
{
    constexpr uint32_t T = ta::texture, D = ta::diffuse, C = ta::current, F = ta::tfactor;
    constexpr uint32_t M = top::modulate, X = top::disable, S1 = top::select_arg1;
    const struct {
        // An expected 0 means that the mode must leave the value alone, because the stages are set
        // to 0 beforehand. Mode 9 has such an entry: it sets the first stage's alpha argument to D
        // but does not touch that stage's alpha operation.
        int mode;
        uint32_t colour0, colourArg1, colourArg2, alpha0, alphaArg1;
        uint32_t colour1, colour1Arg1, colour1Arg2, alpha1;   // multitexturing on
        uint32_t source, destination;
    } modes[] = {
        {1, M, T, D, M, T, X, 0, 0, X, blend::src_alpha, blend::one},
        {2, M, T, D, M, T, X, 0, 0, X, blend::src_alpha, blend::one},
        {3, M, T, D, X, D, X, 0, 0, X, blend::src_alpha, blend::inv_src_alpha},
        {4, M, T, D, M, T, M, C, T, X, blend::src_alpha, blend::inv_src_alpha},
        {5, M, T, D, M, T, M, T, D, X, blend::src_alpha, blend::inv_src_alpha},
        {6, M, T, D, X, T, X, 0, 0, X, blend::src_alpha, blend::one},
        {7, M, T, D, M, T, M, T, D, S1, blend::src_alpha, blend::one},
        {8, M, T, D, M, T, M, T, D, X, blend::src_alpha, blend::one},
        {9, M, T, D, 0, D, M, C, T, X, blend::src_alpha, blend::inv_src_alpha},
        {10, M, T, D, M, T, X, 0, 0, X, blend::src_alpha, blend::inv_src_alpha},
        {11, M, T, F, S1, T, X, 0, 0, X, blend::src_alpha, blend::inv_src_alpha},
    };
    for (const bool multi : {true, false}) {
        pte2MultiTexture = multi ? 1 : 0;
        for (const auto& m : modes) {
            // Known stage values first, so that "unchanged" shows.
            for (uint32_t s = 0; s < 2; ++s)
                for (uint32_t t : {tss::color_op, tss::alpha_op, tss::color_arg1, tss::color_arg2, tss::alpha_arg1})
                    renderer->SetTextureStageState(s, t, 0);
            // These three states are put back before each mode because only a few modes change
            // them. Without this, mode 2 would still show the culling that mode 1 switched off,
            // and mode 9 the depth writing that mode 8 switched off.
            renderer->SetState(RS_CULL_MODE, CULL_CLOCKWISE);
            renderer->SetState(RS_ALPHA_BLEND, 0);
            renderer->SetState(RS_DEPTH_WRITE, 1);
            forget();
            pte2SetRenderState(m.mode);
            renderer->FlushStates();
            const std::string what = "mode " + std::to_string(m.mode) + (multi ? " multi" : "");
            EXPECT_EQ(stage(0, tss::color_op), m.colour0) << what;
            EXPECT_EQ(stage(0, tss::color_arg1), m.colourArg1) << what;
            EXPECT_EQ(stage(0, tss::color_arg2), m.colourArg2) << what;
            EXPECT_EQ(stage(0, tss::alpha_op), m.alpha0) << what;
            EXPECT_EQ(stage(0, tss::alpha_arg1), m.alphaArg1) << what;
            // With multitexturing off, the second stage must be disabled whatever the row says.
            // Mode 4 expects M with arguments C and T when it is on, and X for both colour and
            // alpha when it is off.
            const bool stage1 = multi && m.colour1 != X;
            EXPECT_EQ(stage(1, tss::color_op), stage1 ? m.colour1 : X) << what;
            if (stage1) {
                EXPECT_EQ(stage(1, tss::color_arg1), m.colour1Arg1) << what;
                EXPECT_EQ(stage(1, tss::color_arg2), m.colour1Arg2) << what;
            }
            EXPECT_EQ(stage(1, tss::alpha_op), stage1 ? m.alpha1 : X) << what;
            // Only mode 7 gets here: the other modes that use the second stage for colour keep its
            // alpha operation disabled.
            if (stage1 && m.alpha1 == S1) {
                EXPECT_EQ(stage(1, tss::alpha_arg1), C) << what;
            }
            EXPECT_EQ(state().render[rs::src_blend], m.source) << what;
            EXPECT_EQ(state().render[rs::dest_blend], m.destination) << what;
            EXPECT_EQ(stage(0, tss::tex_coord_index), 0u) << what;
            EXPECT_EQ(stage(1, tss::tex_coord_index), 1u) << what;
            EXPECT_EQ(state().render[rs::cull_mode], m.mode == 1 ? cull::none : cull::cw) << what;
            EXPECT_EQ(state().render[rs::alpha_blend_enable], m.mode == 1 || m.mode == 8 ? 1u : 0u) << what;
            EXPECT_EQ(state().render[rs::zwrite_enable], m.mode == 8 ? 0u : 1u) << what;
            EXPECT_EQ(calls("set_sampler_state"), 0) << what << ": the renderer keeps the sampler requests";
        }
    }
    // Modes 0 and 12: the coordinate indices only.
    for (int mode : {0, 12}) {
        // These two numbers lie just outside the table's range of 1 to 11. The loop proves that
        // each recorded call sets a coordinate index, and the count then proves that there are
        // exactly two of them.
        forget();
        pte2SetRenderState(mode);
        renderer->FlushStates();
        for (const CallRecord& c : dev()->calls) {
            ASSERT_EQ(c.name, "set_texture_stage_state") << mode;
            EXPECT_EQ(uint32_t(c.args[1]), tss::tex_coord_index) << mode;
        }
        EXPECT_EQ(calls("set_texture_stage_state"), 2) << mode;
    }
}

TEST_F(Pte2NullDevicePlanet, ThePassesDrawTheirPatchesAndLeaveTheStatesBalanced)
{
    // The counts below hold for detail mode 2 with the patches already made, so both are required
    // first; in mode 0 the near ground is drawn as quads in pass 1 instead.
    ASSERT_EQ(pte2Engine.detailMode, 2);
    ASSERT_TRUE(pte2BlendMap.patches[4].made);
    // Clears the record before drawing, so the count belongs to that pass alone. The draws stay
    // recorded afterwards, which lets the checks that follow a call look into them.
    const auto drawsOf = [&](int pass) {
        forget();
        pte2DrawTerrain(pass);
        return dev()->draws.size();
    };
    // Pass 3: every land patch's base and layers, 1,089 vertices and 2,048
    // triangles each, through the terrain program.
    int land = 0, meshes = 0;
    for (const Pte2DetailPatch& p : pte2BlendMap.patches)
        if (!p.water) {
            // A land patch costs one draw for its base and one for each layer, but the base draw
            // is left out when its texture is the coast's. With three layers that makes four
            // draws, or three over a coast base. The coast's second texture is used if it has one
            // (index 0 or more), otherwise its first.
            ++land;
            const Pte2GroundTexture& coast = pte2Engine.groundTextures[PTE2_TYPE_COAST];
            const int32_t coastTexture = coast.texture2 >= 0 ? coast.texture2 : coast.texture;
            meshes += (p.baseTexture >= 0 && p.baseTexture == coastTexture ? 0 : 1) + p.layerCount;
        }
    ASSERT_GT(land, 0);
    EXPECT_EQ(drawsOf(3), size_t(meshes));
    for (const DrawRecord& d : dev()->draws) {
        // A patch is a grid of 33 x 33 = 1,089 vertices, which makes 32 x 32 cells of two
        // triangles, 2,048 in all.
        EXPECT_EQ(d.num_vertices, 1089u);
        EXPECT_EQ(d.primitive_count, 2048u);
        EXPECT_NE(d.state->vertex_shader, nullptr);
        EXPECT_NE(d.state->decl, nullptr);
        // The state is read from the draw's own record, since the alpha test is on only while the
        // patches are drawn and the device shows it off again after the pass.
        EXPECT_EQ(d.state->render[rs::alpha_test_enable], 1u);
        EXPECT_EQ(d.state->render[rs::alpha_ref], 8u);
        // The first component of c4 is five times the scale given to the constants. The detail
        // patches use 0.001, ten times the 0.0001 of the far base groups in pass 1.
        EXPECT_EQ(d.state->vs_const[4][0], 5.0f * 0.001f);
    }
    EXPECT_EQ(state().render[rs::alpha_test_enable], 0u) << "switched off after the patches";
    EXPECT_TRUE(balanced());
    // Pass 1: the far base groups (the sea floor's in pass 0).
    EXPECT_GT(drawsOf(1), 0u);
    EXPECT_EQ(dev()->draws[0].state->vs_const[4][0], 5.0f * 0.0001f);
    EXPECT_GT(drawsOf(2), 0u) << "the layers: " << pte2PatchState.layerGroupCount;
    EXPECT_TRUE(balanced());
    // Multitexturing off: pass 2 draws nothing.
    pte2MultiTexture = 0;
    EXPECT_EQ(drawsOf(2), 0u);
    pte2MultiTexture = 1;
    // Far above the ground the detail patches are not drawn.
    standBesideTheOutpost(1500.0);
    EXPECT_EQ(drawsOf(3), 0u);
    standBesideTheOutpost(30.0);
    // The drawing switch clear: nothing is drawn and no state changes.
    renderer->FlushStates();
    // The flush just before sends any waiting state to the device, so a call recorded inside the
    // loop can only come from the pass under test.
    pte2DrawingSwitch = 0;
    for (int pass = 0; pass < 4; ++pass) {
        forget();
        pte2DrawTerrain(pass);
        renderer->FlushStates();
        EXPECT_TRUE(dev()->calls.empty()) << pass;
    }
    EXPECT_TRUE(balanced());
}

TEST_F(Pte2NullDevicePlanet, TheNearQuadsOfTheOtherDetailModes)
{
    pte2Engine.detailMode = 0;
    // Changing the detail mode is not enough for the test: the rebuild is forced so that the
    // update makes the quads for the new mode before they are counted.
    pte2Engine.forceRebuild = 1;
    pte2UpdateTerrain(1);
    int quads = 0;
    // A negative first vertex marks a tile without a quad, so the sum is the number of near quads
    // that pass 1 has to draw.
    for (int n = 0; n < 9; ++n) quads += pte2BlendMap.quadFirstVertex[n] >= 0;
    ASSERT_GT(quads, 0);
    forget();
    pte2DrawTerrain(1);
    int nearDraws = 0;
    // The near quads share the pass with the far base groups and are told apart by their size:
    // four vertices and two triangles.
    for (const DrawRecord& d : dev()->draws) nearDraws += d.num_vertices == 4 && d.primitive_count == 2;
    EXPECT_EQ(nearDraws, quads);
    // The centre tile's corners are inside the block; u0 repeats 16 times.
    const int c = pte2BlendMap.quadFirstVertex[4];
    for (const DrawRecord& d : dev()->draws) {
        // The centre quad is found by its first vertex, which the draw reports as its lowest
        // index. If the centre has no quad, every draw is skipped and nothing is compared.
        if (c < 0 || d.num_vertices != 4 || d.min_index != uint32_t(c)) continue;
        // The size is required before the cast, because the loop below reads four whole vertices
        // from the recorded bytes.
        ASSERT_EQ(d.vertices.size(), 4 * sizeof(Pte2TerrainVertex));
        const auto* v = reinterpret_cast<const Pte2TerrainVertex*>(d.vertices.data());
        float low = 1e9f, high = -1e9f;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(v[k].colour, 0x7F5F5F5Fu) << k;
            low = std::min(low, v[k].u0), high = std::max(high, v[k].u0);
        }
        EXPECT_EQ(high - low, 16.0f);
    }
    pte2Engine.detailMode = 2;
}

TEST_F(Pte2NullDevicePlanet, TheTerrainProgramsConstantsAndTheShaderChecks)
{
    Matrix4 view, projection;
    // The patterns are not symmetric (the view's element 1 is -0.5 and its element 4 is 2.5), so a
    // product that is not transposed, or is multiplied in the wrong order, does not pass.
    for (int k = 0; k < 16; ++k) view.m[k] = float(k % 5) - 1.5f, projection.m[k] = float((k * 3) % 7) * 0.25f;
    renderer->LoadViewMatrix(view);
    renderer->LoadProjMatrix(projection);
    // Both matrices are read back, so the expected product is built from what the renderer holds
    // and not from what was handed to it.
    renderer->GetViewMatrix(view);
    renderer->GetProjMatrix(projection);
    pte2SetTerrainShaderConstants(0.0001f);
    const DeviceState& s = state();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float p = 0.0f;
            // Row i of the view times column j of the projection is expected in register j,
            // component i. Each of the four registers therefore holds one column of the product.
            for (int k = 0; k < 4; ++k) p += view.m[i * 4 + k] * projection.m[k * 4 + j];
            EXPECT_FLOAT_EQ(s.vs_const[j][i], p) << i << ", " << j << ": c0-c3 the transposed product";
        }
    const float c4[4] = {0.0005f, 2.0f, 0.5f, 1.0f};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(s.vs_const[4][k], c4[k]);
        EXPECT_EQ(s.vs_const[5][k], 1.0f);
    }
    EXPECT_NE(s.vertex_shader, nullptr);
    // Versions of the device or the overrides; below 1.1 the water and
    // clouds lose their programs.
    pte2NoWaterShader = pte2NoCloudShader = 0;
    // An argument of 0 means that the device's version counts, here 2.0 for both; any other value
    // replaces it. The pixel version is what decides about the programs: a vertex version of 1.0
    // beside a pixel version of 1.1 leaves the water's in use, while a pixel version of 1.0 drops
    // both.
    pte2CheckShaderCaps(0.0f, 0.0f);
    EXPECT_EQ(pte2PixelShaderVersion, 2.0f);
    EXPECT_EQ(pte2VertexShaderVersion, 2.0f);
    EXPECT_EQ(pte2NoWaterShader, 0);
    pte2CheckShaderCaps(1.1f, 1.0f);
    EXPECT_EQ(pte2NoWaterShader, 0);
    EXPECT_EQ(pte2VertexShaderVersion, 1.0f);
    pte2CheckShaderCaps(1.0f, 0.0f);
    EXPECT_EQ(pte2NoWaterShader, 1);
    EXPECT_EQ(pte2NoCloudShader, 1);
    pte2NoWaterShader = pte2NoCloudShader = 0;
    // A program that does not assemble: the box, and the terrain goes on.
    pte2ReleaseTerrainShader();
    // The old program is released first, so that creating it has to assemble again and meets the
    // one arranged failure. The program is then created once more at the end, this time without a
    // failure.
    assemble_shader_fail_next(1);
    testing::internal::CaptureStderr();
    pte2CreateTerrainShader();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Error Failed to set up Vertex Shader1"), std::string::npos);
    forget();
    pte2DrawTerrain(3);
    EXPECT_TRUE(balanced());
    pte2ReleaseTerrainShader();
    pte2CreateTerrainShader();
}

// --- the sky dome and the stars ------------------------------------------------------

TEST(Pte2Sky, MomentsOfTheDayAndWhenTheStarsShow)
{
    // The day has 512 moments and starts at 128: minutes x 512 / 1440 + 128, wrapped at 512, gives
    // every value listed. For 17:58 that is 383 + 128 = 511, and for 18:00 it is 384 + 128 = 512,
    // which wraps to 0. The stars show in moments 0 to 255, from 18:00 until just before 6:00.
    const struct {
        int minutes, moment;
        bool stars;
    } cases[] = {
        {0, 128, true}, {6 * 60, 256, false}, {12 * 60, 384, false}, {17 * 60 + 58, 511, false},
        {18 * 60, 0, true}, {5 * 60 + 59, 255, true}, {23 * 60 + 59, 127, true},
    };
    Pte2PlanetType moon, earth;
    std::strcpy(moon.name, "MOON");
    std::strcpy(earth.name, "TEMPERATE");
    for (const auto& c : cases) {
        const int m = pte2SkyMoment(c.minutes, 1440);
        EXPECT_EQ(m, c.moment) << c.minutes;
        EXPECT_EQ(pte2SkyMoment(c.minutes * 2, 2880), c.moment) << "a day twice as long";
        pte2CurrentPlanetType = &earth;
        EXPECT_EQ(pte2StarsShow(m), c.stars) << c.minutes;
        // The type named MOON shows its stars at every moment, even at noon.
        pte2CurrentPlanetType = &moon;
        EXPECT_TRUE(pte2StarsShow(m)) << c.minutes;
    }
    // The pointer refers to this test's local variables, so it must be cleared before they go out
    // of scope.
    pte2CurrentPlanetType = nullptr;
}

TEST(Pte2Sky, StarBrightnessPositionsAndDamagedStarLists)
{
    // Each line holds right ascension as hhmmss, declination as ddmmss and a magnitude. The last
    // line reads as 12 h 34 min 56.7 s and -12 degrees 34' 56", and since the first line is
    // dropped it becomes star 3.
    const std::string list = "0 0 4.0\n0 0 3.96\n0 0 0\n0 0 -1.46\n123456.7 -123456 1\n";
    pte2ParseStars(list.data(), list.size());
    const Pte2SkyDome& d = pte2SkyDome;
    EXPECT_EQ(d.starLines, 5);
    ASSERT_EQ(d.starCount, 4) << "magnitude 4.0 is dropped";
    EXPECT_EQ(d.stars[0].colour, 0xFF818181u) << "3.96: grey 129";
    // Magnitude 0 is already full white, and the brighter -1.46 is held at 255 instead of running
    // over.
    EXPECT_EQ(d.stars[1].colour, 0xFFFFFFFFu);
    EXPECT_EQ(d.stars[2].colour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(d.stars[1].x, 50.0f);
    // An hour of right ascension is 15 degrees, so this is about 188.74 degrees. The stars lie on
    // a sphere of radius 50 with z towards the pole, which puts this one at z = -10.9 or so.
    const double ra = (12 + 34 / 60.0 + 56.7 / 3600.0) * 15.0 * M_PI / 180.0;
    const double dec = -(12 + 34 / 60.0 + 56 / 3600.0) * M_PI / 180.0;
    EXPECT_NEAR(d.stars[3].z, 50.0 * std::sin(dec), 1e-3);
    EXPECT_NEAR(d.stars[3].x, 50.0 * std::cos(dec) * std::cos(ra), 2e-3);
    EXPECT_NEAR(d.stars[3].y, 50.0 * std::cos(dec) * std::sin(ra), 2e-3);
    EXPECT_EQ(d.stars[3].colour, 0xFFE0E0E0u);

    std::string longLines, manyLines(20000 * 8, ' ');
    for (int i = 0; i < 2; ++i) longLines += "0 0 1 " + std::string(1994, 'x') + "\n";
    for (int i = 0; i < 20000; ++i) manyLines.replace(size_t(i) * 8, 8, "0 0 2.5\n");
    const struct {
        const char* what;
        std::string text;
        int lines, stars;
    } damaged[] = {
        // The entries keep what the list before left in them.
        {"lines without numbers", "no stars here\n\n%%%\n0 0 1\n", 4, 3},
        {"2,000-character lines read in pieces", longLines, 4, 4},
        {"20,000 lines: the first 10,000", manyLines, 10000, 10000},
        {"NUL bytes end the line's numbers", std::string("0 0 1\0 5\n0 0\0 1\n", 16), 2, 2},
        {"no final line end", "0 0 1\n0 0 2", 2, 2},
        {"positions beyond any hour count", "1e30 0 1\n0 -inf 1\nnan 0 1\n-2.2e13 0 1\n1.9e13 9 1\n", 5, 1},
        {"empty", "", 0, 0},
    };
    for (const auto& c : damaged) {
        // Parsing the sound list first gives every case the same leftovers, so the expected counts
        // do not depend on the order of the cases.
        pte2ParseStars(list.data(), list.size());
        pte2ParseStars(c.text.data(), c.text.size());
        EXPECT_EQ(d.starLines, c.lines) << c.what;
        EXPECT_EQ(d.starCount, c.stars) << c.what;
        // Stars on the sphere stay below about 71 here, so the limit is loose, but a NaN or a
        // runaway position fails it.
        for (int i = 0; i < d.starCount; ++i)
            ASSERT_LE(std::abs(d.stars[i].x) + std::abs(d.stars[i].y), 100.0f) << c.what;
    }
}

TEST(Pte2Sky, ColourTablesOfEveryLength)
{
    std::string bytes(4100, '\0');
    for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = char(k * 7 + 3);
    // An entry is four bytes: red, green, blue and one that is ignored, with alpha set to full.
    // Bytes 3, 10, 17 give 0xFF030A11. The casts to uint8_t keep a negative char from spreading
    // its sign over the other channels.
    const auto entry = [&](size_t k) {
        return 0xFF000000u | uint32_t(uint8_t(bytes[4 * k])) << 16 | uint32_t(uint8_t(bytes[4 * k + 1])) << 8 |
               uint32_t(uint8_t(bytes[4 * k + 2]));
    };
    const struct {
        const char* what;
        // Only whole entries are converted, so 7 bytes give one and 8 give two, and whatever
        // follows the 1,024th is ignored. That number is two colours for each of the 512 moments.
        size_t size, converted;
    } cases[] = {{"empty", 0, 0}, {"short", 7, 1}, {"one moment", 8, 2}, {"whole", 4096, 1024}, {"long", 4100, 1024}};
    for (const auto& c : cases) {
        // The marker shows which entries the copy left alone, since a short table must not touch
        // the rest.
        std::fill(std::begin(pte2SkyDome.table), std::end(pte2SkyDome.table), 0x12345678u);
        pte2CopySkyTable(reinterpret_cast<const uint8_t*>(bytes.data()), c.size);
        for (size_t k = 0; k < PTE2_SKY_TABLE; ++k)
            ASSERT_EQ(pte2SkyDome.table[k], k < c.converted ? entry(k) : 0x12345678u) << c.what << " " << k;
    }
}

TEST_F(Pte2NullDevicePlanet, TheDomeIsBuiltAndDrawnInTheMomentsColour)
{
    const Pte2SkyDome& d = pte2SkyDome;
    ASSERT_TRUE(d.built);
    // One top vertex, six rings of twelve and one bottom vertex make 74. The triangles are 12 at
    // the top, 5 x 24 between the rings and 12 at the bottom, 144 in all.
    ASSERT_EQ(d.vertexCount, 74);
    ASSERT_EQ(d.triangleCount, 144);
    const float R = 187500.0f, base = float(-187500.0 * std::cos(22.5 * M_PI / 180.0) - 13.0);
    EXPECT_NEAR(d.vertices[0].y, base + R, 0.05f);
    EXPECT_EQ(d.vertices[73].y, -R / 2.0f);
    EXPECT_EQ(d.vertices[73].colour, 0xFF5588FFu);
    // Ring 0's first vertex at azimuth 30 degrees, zenith 3.75 degrees; every
    // ring runs round the same twelve azimuths.
    const double e = 3.75 * M_PI / 180.0;
    EXPECT_NEAR(d.vertices[1].x, R * std::sin(e) * std::cos(M_PI / 6.0), 0.05);
    EXPECT_NEAR(d.vertices[1].y, double(base) + R * std::cos(e) - 1000.0, 0.05);
    EXPECT_NEAR(std::atan2(d.vertices[13].z, d.vertices[13].x), std::atan2(d.vertices[1].z, d.vertices[1].x), 1e-5);
    std::vector<int> used(74, 0);
    // Checks that no index points past the vertices and, with the loop after it, that no vertex is
    // left without a triangle.
    for (int k = 0; k < 3 * 144; ++k) {
        ASSERT_LT(d.indices[k], 74);
        ++used[d.indices[k]];
    }
    for (int v = 0; v < 74; ++v) EXPECT_GT(used[v], 0) << v;

    // Noon: the table's sky colour, darkened by the weather; no stars.
    pte2WeatherState.cloudDark = 20;
    pte2Engine.localTime = 12 * 60 * pte2Engine.planetDay / 1440;   // noon of the planet's day
    forget();
    pte2DrawSky();
    renderer->FlushStates();
    // Noon is moment 384, and each moment has two neighbouring entries: the fog colour first, then
    // the sky colour. Only the sky colour is darkened; the fog keeps the table's value.
    const uint32_t noon = d.table[2 * 384 + 1];
    // Subtracts from each channel and stops at 0, with full alpha: 0xFF102030 darkened by 20 gives
    // 0xFF000C1C.
    const auto darker = [](uint32_t c, int by) {
        uint32_t out = 0xFF000000u;
        for (int shift = 16; shift >= 0; shift -= 8)
            out |= uint32_t(std::max(int(c >> shift & 255) - by, 0)) << shift;
        return out;
    };
    EXPECT_EQ(d.sceneFogColour, d.table[2 * 384]);
    EXPECT_EQ(d.domeColour, darker(noon, 20));
    ASSERT_EQ(dev()->draws.size(), 1u);
    const DrawRecord& dome = dev()->draws[0];
    EXPECT_EQ(dome.primitive_count, 144u);
    // The colour reaches the dome through the texture factor, so a new moment needs no change to
    // the vertices. Depth testing and writing are off, which leaves the depth buffer as it was.
    EXPECT_EQ(dome.state->render[rs::texture_factor], darker(noon, 20));
    EXPECT_EQ(dome.state->stage[0][tss::color_op], top::select_arg1);
    EXPECT_EQ(dome.state->stage[0][tss::color_arg1], ta::tfactor);
    EXPECT_EQ(dome.state->render[rs::zenable], 0u);
    EXPECT_EQ(dome.state->render[rs::zwrite_enable], 0u);
    EXPECT_EQ(dome.state->render[rs::alpha_blend_enable], 0u);
    EXPECT_EQ(dome.state->render[rs::cull_mode], cull::none);
    // Midnight: the stars as points after the dome.
    pte2Engine.localTime = 0;
    forget();
    pte2DrawSky();
    ASSERT_EQ(dev()->draws.size(), 2u);
    EXPECT_EQ(dev()->draws[1].primitive_type, pt::point_list);
    EXPECT_EQ(dev()->draws[1].primitive_count, uint32_t(d.starCount));
    EXPECT_GT(d.starCount, 20);
    EXPECT_EQ(dev()->draws[1].state->stage[0][tss::color_op], top::select_arg2);
    // Under water: the undarkened sky, and the fog colour made from it.
    pte2Engine.localTime = 12 * 60 * pte2Engine.planetDay / 1440;   // noon of the planet's day
    // The cloud darkening is still 20 here, so the plain noon colour shows that it is not applied
    // below the water.
    pte2Camera.height = -5.0f;
    pte2DrawSky();
    const int r = int(noon >> 16 & 255), g = int(noon >> 8 & 255), b = int(noon & 255);
    EXPECT_EQ(d.domeColour, noon);
    // The channels are divided by 3.5, 3.2 and 3 and cut to whole numbers, so red 70, green 64 and
    // blue 30 become 20, 20 and 10.
    EXPECT_EQ(d.underwaterColour, 0xFF000000u | uint32_t(int(float(r) / 3.5f)) << 16 |
                                      uint32_t(int(float(g) / 3.2f)) << 8 | uint32_t(b / 3));
    pte2WeatherState.cloudDark = 0;
    // A planet of another type without a table: the flat sky of its tint.
    pte2SetSkyColour(1, 2, 3, 4);
    EXPECT_EQ(d.skyColour, 0x04010203u);
    // Released, the dome stays built but draws nothing from the freed
    // buffers; the next load builds it afresh.
    pte2Camera.height = 5.0f;
    // The camera is lifted above the water first, so that the empty record that follows is due to
    // the released buffers. The time is still noon, which is why the reloaded dome makes one draw
    // without stars.
    pte2ReleaseSkyDome();
    EXPECT_TRUE(d.built);
    EXPECT_EQ(d.vertexBuffer, -1);
    forget();
    pte2DrawSky();
    EXPECT_TRUE(dev()->draws.empty());
    pte2LoadSkyDome(12, 187500.0f);
    forget();
    pte2DrawSky();
    ASSERT_EQ(dev()->draws.size(), 1u);
    EXPECT_EQ(dev()->draws[0].primitive_count, 144u);
}

TEST_F(Pte2NullDevicePlanet, MissingSkyFilesStopTheGame)
{
    std::remove((dir / "reslib3/skytemp.raw").c_str());
    // Writing an unrelated member closes and reopens the archive, so that the engine sees it
    // without the removed file. The exit happens in the child process of the death test, and the
    // test itself goes on.
    put("other.txt", "");
    EXPECT_EXIT(pte2LoadSkyDome(12, 187500.0f), ::testing::ExitedWithCode(1), "Cannot find file SkyDome LUT");
    // The colour table is still missing here, yet the star file's message is expected: the star
    // file is looked for first. The two removals therefore cannot change places.
    std::remove((dir / "reslib3/yale65.txt").c_str());
    put("other.txt", "");
    EXPECT_EXIT(pte2LoadSkyDome(12, 187500.0f), ::testing::ExitedWithCode(1), "Cannot find file SkyDome Star File");
}

TEST_F(Pte2NullDevicePlanet, DamagedMaskFilesAreReportedAndLeaveZeroMasks)
{
    const std::string trans = demo("trans.raw");
    ASSERT_EQ(trans.size(), PTE2_MASK_BYTES);
    // The demo masks: shape 1 full at its edge row, empty on the far side.
    pte2LoadTransitions();
    EXPECT_EQ(pte2SampleMask(1, 0, 16, 0), 247) << "255 x (1 - 0.5 / 16)";
    EXPECT_EQ(pte2SampleMask(1, 0, 16, 31), 0);
    EXPECT_GT(pte2SampleMask(15, 0, 0, 16), 200);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {{"empty", ""}, {"short", trans.substr(1)}, {"long", trans + "x"}};
    // The size must match exactly, as one byte too few or too many is refused like an empty file.
    // The sound masks were loaded before, so the zero sample also proves that old masks do not
    // survive a failed load.
    for (const auto& c : cases) {
        put("trans.raw", c.bytes);
        testing::internal::CaptureStderr();
        pte2LoadTransitions();
        EXPECT_NE(testing::internal::GetCapturedStderr().find("0 Cannot find file trans.raw"), std::string::npos)
            << c.what;
        EXPECT_EQ(pte2SampleMask(1, 0, 16, 0), 0) << c.what;
        EXPECT_GT(pte2SampleCoastMask(1, 0, 16, 0), 0) << c.what << ": the coast mask is read";
    }
}

}  // namespace
