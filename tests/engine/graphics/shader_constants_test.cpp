// The constants each set-up sends, read back from the null device's constant
// registers through a probe program that declares every name: matrix
// products in row-vector order, transposed; the light vectors, colours,
// powers and times; the textures and sampler states each set-up binds.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/skybox.h"
#include "host/win/clock.h"
#include "tests/engine/graphics/shader_fixture.h"

using namespace gpu;

namespace {

// Declares and uses every constant name of the set-ups.
const char* probe_program = R"(// Probe: every constant the set-ups send.
float4x4 view_proj_matrix;
float4x4 view_matrix;
float4x4 normal_matrix;
float4x4 proj_matrix;
float4x4 world_matrix;
float4 dlightPos;
float4 dlightColor;
float4 ambient;
float4 rim_color;
float specularPower;
float cloudTime;
float BlurIntensity;

struct VS_OUTPUT {
    float4 pos : POSITION;
    float4 col : COLOR0;
};

VS_OUTPUT vs_main(float3 p : POSITION)
{
    VS_OUTPUT o;
    float4 q = float4(p, 1.0);
    o.pos = mul(view_proj_matrix, q) + mul(view_matrix, q) + mul(normal_matrix, q) + mul(proj_matrix, q) +
            mul(world_matrix, q);
    o.col = dlightPos + dlightColor + ambient + rim_color + specularPower + cloudTime + BlurIntensity;
    return o;
}

float4 ps_main(float4 c : COLOR0) : COLOR
{
    return c + dlightPos + dlightColor + ambient + rim_color + specularPower + cloudTime + BlurIntensity;
}
)";

// Each name becomes a file holding the probe text, so a set-up that loads one of them runs with a
// program that declares all the constants.
const char* table_files[] = {
    "envmap_2_0_hi.vsh",      "envmapSpec_2_0_hi.vsh",  "dlight_2_0_hi.vsh",          "dlightSpec_2_0_hi.vsh",
    "planet_2_0_hi.vsh",      "planetCloud_2_0.vsh",    "planetglow_1_1.vsh",         "glowFullScreen_2_0.vsh",
    "glowFullScreen8Tap_2_0.vsh", "pos.vsh",            "planetGlowFade_1_1.vsh",     "envmap_1_1_lo.vsh",
    "envmapSpec_1_1_hi.vsh",  "dlight_1_1_hi.vsh",      "planet_1_1_hi.vsh",          "planetCloud_1_1_lo.vsh",
    "glowFullScreen_1_1.vsh", "glowFullScreen2_1_1.vsh", "specularAdd_1_1.vsh",       "specularAddSpec_1_1.vsh",
};

uint32_t fixed_clock() { return 5000; }

struct V4 {
    float x, y, z, w;
};

// Takes the sixteen numbers in reading order, row by row, which puts the translation into elements
// 12 to 14.
Matrix4 rows(const float (&r)[16])
{
    Matrix4 m;
    for (int i = 0; i < 16; ++i) m.m[i] = r[i];
    return m;
}

// Plain product written out here, so the expected values do not rest on the engine's own matrix
// code. With row vectors the left factor acts first: mul(W, V) is world, then view.
Matrix4 mul(const Matrix4& a, const Matrix4& b)
{
    Matrix4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[4 * r + k] * b.m[4 * k + c];
            out.m[4 * r + c] = s;
        }
    return out;
}

// The products reach values such as 75, where neighbouring floats are about 0.000008 apart, so the
// tolerance is ten times that of the vectors.
void expect_matrix(const Matrix4& got, const Matrix4& want, const char* what)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(got.m[i], want.m[i], 1e-4f) << what << " element " << i;
}

void expect_vector(const V4& got, float x, float y, float z, float w, const char* what)
{
    EXPECT_NEAR(got.x, x, 1e-5f) << what;
    EXPECT_NEAR(got.y, y, 1e-5f) << what;
    EXPECT_NEAR(got.z, z, 1e-5f) << what;
    EXPECT_NEAR(got.w, w, 1e-5f) << what;
}

// Runs the set-ups on the null device with the probe in place of the real programs and reads the
// constants back from the device's registers. A test sets matrices and light, calls a Begin
// method, then compares through vmatrix, vvector or pvector.
class ShaderConstants : public stest::ShaderArchive {
protected:
    void add_files() override
    {
        // The demo programs are entered in skipped before the base class adds its files; the probe
        // then takes the names in table_files.
        for (const std::string& p : stest::demo_programs()) skipped.insert(p);
        ShaderArchive::add_files();
        for (const char* f : table_files) file(std::string("reslib4/shaders/") + f, probe_program);
    }
    void SetUp() override
    {
        // The order counts: the archive is set up before build_null makes the renderer, and the
        // matrices can be loaded only once there is one. Identity is the starting point, so a test
        // loads just the matrices it is about.
        ShaderArchive::SetUp();
        build_null();
        m = ShaderManager::Instance();
        renderer->LoadWorldIdentity();
        renderer->LoadViewIdentity();
        renderer->LoadProjIdentity();
    }
    void TearDown() override
    {
        // The injected clock would outlive the test that sets it, so it is taken out here, which
        // also happens after a failed assertion.
        mm_clock_inject(nullptr);
        ShaderArchive::TearDown();
    }
    // A matrix constant as the program sees it, turned back into the
    // row-vector matrix the set-up computed (its registers hold that matrix's rows).
    Matrix4 vmatrix(ShaderPair* p, const char* name) { return matrix_of(p->GetVertexConstants(), name, false); }
    V4 vvector(ShaderPair* p, const char* name) { return vector_of(p->GetVertexConstants(), name, false); }
    V4 pvector(ShaderPair* p, const char* name) { return vector_of(p->GetPixelConstants(), name, true); }
    float vfloat(ShaderPair* p, const char* name) { return vvector(p, name).x; }
    float pfloat(ShaderPair* p, const char* name) { return pvector(p, name).x; }
    int pixel_constant_writes() { return count("set_pixel_shader_constant_f"); }
    void record()
    {
        dev()->recording = true;
        dev()->calls.clear();
    }

    ShaderManager* m = nullptr;

private:
    // Finds where the compiler placed a constant. The number alone is not enough: vertex and pixel
    // programs have separate register files, and one name may sit at different numbers in each. A
    // name without a register is reported by the EXPECT_GE.
    const float* reg(const ConstantTable* t, const char* name, bool pixel)
    {
        static const float none[4] = {-99, -99, -99, -99};
        if (!t) return none;
        const int32_t r = t->register_of(name);
        EXPECT_GE(r, 0) << name;
        if (r < 0) return none;
        return pixel ? dev()->state().ps_const[r] : dev()->state().vs_const[r];
    }
    Matrix4 matrix_of(const ConstantTable* t, const char* name, bool pixel)
    {
        Matrix4 out;
        const float* r0 = reg(t, name, pixel);
        // A 4x4 matrix fills four registers in a row, so element i comes from register r + i / 4,
        // component i % 4.
        for (int i = 0; i < 16; ++i) out.m[i] = r0[i];
        return out;
    }
    V4 vector_of(const ConstantTable* t, const char* name, bool pixel)
    {
        const float* r = reg(t, name, pixel);
        return {r[0], r[1], r[2], r[3]};
    }
};

// W is not symmetric and does not commute with V, so a transposed or swapped product gives other
// numbers: the first row of W.V is (-2, 1, 0, 0), that of V.W is (0, 1, 3, 0).
const Matrix4 W = rows({1, 2, 0, 0, 0, 1, 3, 0, 4, 0, 1, 0, 5, 6, 7, 1});
const Matrix4 V = rows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1});  // a quarter turn and a move
// Takes (x, y, z, 1) to (2x, 3y, z - 1, z), so w depends on depth as in a perspective projection.
const Matrix4 P = rows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 1, 0, 0, -1, 0});

TEST_F(ShaderConstants, CommonSetWithIdentityMatricesAndTheSceneLight)
{
    record();
    m->BeginPosShader();
    for (const char* name : {"view_proj_matrix", "view_matrix", "normal_matrix", "proj_matrix", "world_matrix"})
        expect_matrix(vmatrix(m->posPair, name), Matrix4(), name);
    // The scene light lies along (1, 1, 0) at unit length, so both parts are the root of one half,
    // about 0.707.
    const float d = std::sqrt(0.5f);
    expect_vector(vvector(m->posPair, "dlightPos"), d, d, 0, 1, "world light");
    expect_vector(vvector(m->posPair, "ambient"), 0.2f, 0.2f, 0.2f, 1, "ambient");
    EXPECT_EQ(pixel_constant_writes(), 0) << "posPair has no pixel program";
    EXPECT_EQ(dev()->state().vertex_shader, m->posPair->vertexProgram);

    m->BeginPlanetFadeShader();
    EXPECT_EQ(dev()->state().pixel_shader, m->planetGlowFadePair->pixelProgram);
    ShaderPair* fade = m->planetGlowFadePair;
    expect_vector(pvector(fade, "dlightPos"), d, d, 0, 1, "pixel world light");
    expect_vector(pvector(fade, "dlightColor"), 0.91f, 0.98f, 0.99f, 1, "colour");
    expect_vector(pvector(fade, "ambient"), 0.2f, 0.2f, 0.2f, 1, "pixel ambient");
    EXPECT_EQ(pfloat(fade, "specularPower"), 55.0f);
}

TEST_F(ShaderConstants, MatricesAreRowVectorProductsOfWorldViewProjection)
{
    renderer->LoadWorldMatrix(W);
    renderer->LoadViewMatrix(V);
    renderer->LoadProjMatrix(P);
    m->BeginPosShader();
    // Traced for the last row: (5, 6, 7, 1) through V is (4, 25, 37, 1), and that through P is (8,
    // 75, 36, 37).
    const Matrix4 wv = mul(W, V);
    expect_matrix(vmatrix(m->posPair, "view_proj_matrix"), mul(wv, P), "W.V.P");
    expect_matrix(vmatrix(m->posPair, "view_matrix"), wv, "W.V");
    Matrix4 n = wv;
    n.ClearTranslation();
    expect_matrix(vmatrix(m->posPair, "normal_matrix"), n, "W.V without translation");
    // Despite its name the constant holds view times projection, while view_matrix holds world
    // times view.
    expect_matrix(vmatrix(m->posPair, "proj_matrix"), mul(V, P), "V.P");
    expect_matrix(vmatrix(m->posPair, "world_matrix"), W, "W");

    // The three-matrix set of the direct light: the same three products.
    m->BeginDirectLightShader();
    expect_matrix(vmatrix(m->directLightPair, "view_proj_matrix"), mul(wv, P), "direct light W.V.P");
    expect_matrix(vmatrix(m->directLightPair, "normal_matrix"), n, "direct light normal");
}

TEST_F(ShaderConstants, DirectLightSendsTheViewLightPowerFifteenAndAmbientTen)
{
    renderer->LoadViewMatrix(V);
    SceneLight::Instance()->SetDirection(Vector4(1, 0, 0));
    SceneLight::Instance()->ambient[1] = 0.4f;
    // Something is bound to stage 1 first, so finding it empty afterwards proves that the set-up
    // cleared it.
    dev()->set_texture(1, m->cloudMap);
    m->BeginDirectLightShader();
    // The direction is turned but not moved: with V's translation the result would be (10, 21,
    // 30).
    ShaderPair* p = m->directLightPair;
    // (1, 0, 0) turned by the view's quarter turn: (0, 1, 0).
    expect_vector(vvector(p, "dlightPos"), 0, 1, 0, 1, "vertex view light");
    EXPECT_EQ(vfloat(p, "specularPower"), 15.0f);
    EXPECT_EQ(pfloat(p, "specularPower"), 15.0f);
    expect_vector(pvector(p, "dlightPos"), 0, 1, 0, 1, "pixel view light");
    expect_vector(pvector(p, "ambient"), 0.2f, 0.4f, 0.2f, 10.0f, "ambient with w 10");
    expect_vector(pvector(p, "dlightColor"), 0.91f, 0.98f, 0.99f, 1, "colour");
    EXPECT_EQ(dev()->state().textures[1], nullptr) << "no texture on stage 1";

    // Both specular set-ups send the same values, so one body checks them. The pointer to member
    // picks the pair, and comparing it picks the Begin call that belongs to it.
    for (ShaderPair* ShaderManager::*slot : {&ShaderManager::directLightSpecPair, &ShaderManager::envMapSpecPair}) {
        if (slot == &ShaderManager::directLightSpecPair) m->BeginDirectLightShaderB();
        else m->BeginEnvMapSpecShader();
        ShaderPair* q = m->*slot;
        EXPECT_EQ(dev()->state().vertex_shader, q->vertexProgram);
        EXPECT_EQ(pfloat(q, "specularPower"), 5.0f);
        expect_vector(pvector(q, "dlightPos"), 0, 1, 0, 1, "view light");
        expect_vector(pvector(q, "ambient"), 0.2f, 0.4f, 0.2f, 1.0f, "ambient");
    }
}

TEST_F(ShaderConstants, PlanetAmbientIsHalfGreyInARegionWithASkyBox)
{
    SceneLight::Instance()->ambient[0] = 0.7f;
    m->BeginPlanetShader();
    expect_vector(pvector(m->planetPair, "ambient"), 0.7f, 0.2f, 0.2f, 10.0f, "no sky box");
    {
        // Constructing the box registers it with the shader manager and the end of the scope takes
        // it out again, so the block decides which ambient is chosen.
        SkyBox sky(2000.0f, 0xFFFFFF);
        m->BeginPlanetShader();
        expect_vector(pvector(m->planetPair, "ambient"), 0.5f, 0.5f, 0.5f, 1.0f, "sky box");
    }
    EXPECT_EQ(m->GetSkyBox(), nullptr) << "the sky box gave up its registration";
}

TEST_F(ShaderConstants, CloudsTurnAQuarterAfterFiveSeconds)
{
    // The clock goes in before the set-up, which reads the time. Five seconds give 0.25 of a turn,
    // and 0.25 * 360 is the 90 degrees used for R below.
    mm_clock_inject(fixed_clock);
    renderer->LoadWorldMatrix(W);
    renderer->LoadViewMatrix(V);
    renderer->LoadProjMatrix(P);
    SceneLight::Instance()->SetDirection(Vector4(0, 0, 1));
    m->BeginPlanetCloudShader();
    ShaderPair* p = planetCloudPair;
    EXPECT_FLOAT_EQ(vfloat(p, "cloudTime"), 0.25f);
    Matrix4 r;
    r.RotateY(90.0f);
    // A quarter turn about Y takes z to x or to -x.
    EXPECT_NEAR(std::fabs(r.m[8]), 1.0f, 1e-6f);
    // R stands leftmost because the clouds turn about their own axis before the world matrix
    // places them.
    expect_matrix(vmatrix(p, "view_proj_matrix"), mul(mul(mul(r, W), V), P), "R.W.V.P");
    expect_matrix(vmatrix(p, "view_matrix"), mul(mul(r, W), V), "R.W.V");
    // The light (0, 0, 1) turned by R to (+-1, 0, 0), then by the view to (0, +-1, 0).
    const V4 l = pvector(p, "dlightPos");
    EXPECT_NEAR(l.x, 0.0f, 1e-5f);
    // The sign depends on which way RotateY turns, so just the size is checked.
    EXPECT_NEAR(std::fabs(l.y), 1.0f, 1e-5f);
    EXPECT_NEAR(l.z, 0.0f, 1e-5f);
    expect_vector(pvector(p, "ambient"), 0.5f, 0.5f, 0.5f, 1, "cloud ambient");
    EXPECT_EQ(dev()->state().textures[1], m->cloudMap);
}

TEST_F(ShaderConstants, EnvironmentMapsBindTheSkyCubeOnlyWhenASkyBoxIsRegistered)
{
    // The cloud map serves as a marker on stage 1. Without a sky box it stays; with a box that has
    // no cube yet it is replaced by null; with a cube the cube is bound.
    dev()->set_texture(1, m->cloudMap);
    m->BeginEnvMapShader();
    EXPECT_EQ(dev()->state().textures[1], m->cloudMap) << "stage 1 as it was";
    EXPECT_FALSE(m->IsGlowEnabled());
    SkyBox sky(2000.0f, 0xFFFFFF);
    m->BeginEnvMapShader();
    EXPECT_EQ(dev()->state().textures[1], nullptr) << "a sky box without cube binds no texture";
    ASSERT_EQ(dev()->create_cube_texture(8, 1, 0, fmt::a8r8g8b8, pool::managed, &sky.cubeTexture), ok);
    EXPECT_TRUE(m->IsGlowEnabled());
    m->BeginEnvMapShader();
    EXPECT_EQ(dev()->state().textures[1], sky.cubeTexture);
    m->BeginEnvMapSpecShader();
    EXPECT_EQ(dev()->state().textures[2], sky.cubeTexture);
}

TEST_F(ShaderConstants, PlanetGlowSetsTheRimAndAdditiveStatesAndItsEndRestoresTheBlend)
{
    m->SetRimColour(0.25f, 0.5f, 0.75f);
    m->BeginPlanetGlowShader();
    expect_vector(pvector(m->planetGlowPair, "rim_color"), 0.25f, 0.5f, 0.75f, 1.0f, "rim");
    // GetState gives the wanted values in the renderer's cache, so no flush is needed before these
    // checks.
    EXPECT_EQ(renderer->GetState(RS_CULL_MODE), uint32_t(CULL_COUNTER_CLOCKWISE));
    EXPECT_EQ(renderer->GetState(RS_ALPHA_BLEND), 1u);
    EXPECT_EQ(renderer->GetState(RS_SRC_BLEND), blend::one);
    EXPECT_EQ(renderer->GetState(RS_DEST_BLEND), blend::one);
    m->EndPlanetGlowShader();
    EXPECT_EQ(dev()->state().pixel_shader, nullptr);
    EXPECT_EQ(renderer->GetState(RS_SRC_BLEND), blend::src_alpha);
    EXPECT_EQ(renderer->GetState(RS_DEST_BLEND), blend::inv_src_alpha);
    EXPECT_EQ(renderer->GetState(RS_CULL_MODE), uint32_t(CULL_COUNTER_CLOCKWISE)) << "left as set";

    renderer->pixel_shader_capable = false;
    m->BeginPlanetGlowShader();
    // Zero and one as factors leave the frame as it is, since source * 0 + target * 1 is the
    // target: without pixel shaders the glow pass adds nothing visible.
    EXPECT_EQ(renderer->GetState(RS_SRC_BLEND), blend::zero);
    EXPECT_EQ(renderer->GetState(RS_DEST_BLEND), blend::one);
    renderer->pixel_shader_capable = true;
}

TEST_F(ShaderConstants, SpecularAddBindsTheNormaliserAndLookupWithClampedSamplers)
{
    // The renderer is built again for shader version 1.1, where the specularAdd programs are in
    // use; the pair pointers are read from m after that.
    build_null(vs_version(1, 1), ps_version(1, 1));
    ASSERT_NE(m->specularAddPair, nullptr);
    m->UseSpecularAddShader(false);
    EXPECT_EQ(dev()->state().vertex_shader, m->specularAddPair->vertexProgram);
    EXPECT_EQ(dev()->state().textures[0], m->specularLookup);
    EXPECT_EQ(dev()->state().textures[1], m->normalizerCube);
    for (uint32_t s : {0u, 1u})
        for (uint32_t a : {samp::address_u, samp::address_v, samp::address_w})
            EXPECT_EQ(dev()->state().sampler[s][a], taddress::clamp) << s << " " << a;
    m->UseSpecularAddShader(true);
    EXPECT_EQ(dev()->state().vertex_shader, m->specularAddSpecPair->vertexProgram);
    EXPECT_EQ(dev()->state().textures[1], m->normalizerCube);
    EXPECT_EQ(dev()->state().textures[2], m->normalizerCube);
    EXPECT_EQ(dev()->state().sampler[2][samp::address_w], taddress::clamp);
    EXPECT_EQ(pfloat(m->specularAddSpecPair, "specularPower"), 55.0f);
    m->EndSpecularAddShader();
    EXPECT_EQ(dev()->state().pixel_shader, nullptr);
}

TEST_F(ShaderConstants, TextureFilteringByMode)
{
    const uint32_t max = dev()->caps().max_anisotropy;
    struct Case {
        int mode;
        uint32_t filter, anisotropy;
    };
    // Halving is an integer shift: a device limit of 16 would give 8 for mode 1. Mode 0 asks for
    // no anisotropy, which is 1 and not 0.
    const Case cases[] = {{0, texf::linear, 1}, {1, texf::anisotropic, max >> 1}, {2, texf::anisotropic, max}};
    for (const Case& c : cases) {
        m->SetTextureFiltering(c.mode);
        m->ApplyTextureFiltering(3);
        EXPECT_EQ(dev()->state().sampler[3][samp::mag_filter], c.filter) << c.mode;
        EXPECT_EQ(dev()->state().sampler[3][samp::min_filter], c.filter) << c.mode;
        EXPECT_EQ(dev()->state().sampler[3][samp::mip_filter], texf::linear) << c.mode;
        EXPECT_EQ(dev()->state().sampler[3][samp::max_anisotropy], c.anisotropy) << c.mode;
    }
    // The text overload maps setting names to the same modes; BILINEAR and TRILINEAR both end at
    // 0, where the mip filter is linear as well.
    const std::pair<const char*, int> settings[] = {
        {"BILINEAR", 0}, {"TRILINEAR", 0}, {"ANISO NORMAL", 1}, {"ANISO HIGH", 2}, {"", 2}};
    for (auto [text, mode] : settings) {
        m->SetTextureFiltering(text);
        EXPECT_EQ(m->filterMode, mode) << text;
    }
}

}  // namespace
