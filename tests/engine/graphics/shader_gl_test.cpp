// The shipped programs on the OpenGL device: a sphere under the direct-light
// pair is brighter on its lit side and the specular pair adds a highlight; a
// point placed through "view_proj_matrix" lands where the row-vector product
// puts it; vertex outputs meet pixel inputs by semantic whatever their
// order; a tex2D program samples its texture.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "host/gpu/d3dx_math.h"
#include "tests/engine/graphics/shader_fixture.h"

using namespace gpu;

namespace {

// Edge of the square window and of every image read back. end() expects SIZE * SIZE pixels and
// at() uses it as the row length, so a test that changed the window size would break both.
constexpr int SIZE = 96;

// Ten floats: position at byte 0, normal at 12, two texture coordinate pairs at 24 and 32. The
// mesh declaration in the last test of this file spells out the same offsets, so a field moved
// here must move there too.
struct MeshVertex {
    float x, y, z, nx, ny, nz, u, v, u1, v1;
};
// Draw calls pass sizeof(MeshVertex) as the stride. The last element starts at 32 and takes 8
// bytes, so padding or a new field would put every vertex after the first out of step with the
// declared layout.
static_assert(sizeof(MeshVertex) == 40, "the mesh layout");

// A unit sphere of rings and segments.
void sphere(std::vector<MeshVertex>& v, std::vector<uint16_t>& idx)
{
    // Gives 25 * 33 = 825 vertices, well within 16-bit indices, and 24 * 32 * 6 = 4608 indices,
    // which is 1536 triangles.
    const int rings = 24, segments = 32;
    // Both loops include their upper bound. The last segment repeats the position of the first
    // with u = 1 instead of 0, so texture coordinates do not run backwards across the seam.
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            // Angle a runs from pole to pole and b once around the y axis: r = 0 gives the top (0,
            // 1, 0), while r = 12, s = 0 gives (1, 0, 0). With radius 1 the position is also the
            // normal, so it is stored twice.
            const float a = float(M_PI) * r / rings, b = 2.0f * float(M_PI) * s / segments;
            const float x = std::sin(a) * std::cos(b), y = std::cos(a), z = std::sin(a) * std::sin(b);
            v.push_back({x, y, z, x, y, z, float(s) / segments, float(r) / rings, 0, 0});
        }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // a is a vertex of this ring and b the one straight below it, a row of 33 further on.
            // For r = 1, s = 2 they are 35 and 68, giving the triangles 35, 68, 36 and 36, 68, 69.
            // At the poles one triangle of each quad has no area.
            const uint16_t a = uint16_t(r * (segments + 1) + s), b = uint16_t(a + segments + 1);
            for (uint16_t i : {a, b, uint16_t(a + 1), uint16_t(a + 1), b, uint16_t(b + 1)}) idx.push_back(i);
        }
}

// Copies the elements as they lie, without a transpose, so both types must keep the same row order
// and hold at least sizeof out.m bytes.
Matrix4 to_matrix4(const Matrix& m)
{
    Matrix4 out;
    std::memcpy(out.m, m.m, sizeof out.m);
    return out;
}

// Sum of red, green and blue, from 0 to 765; alpha is ignored. 0xFF808080 gives 3 * 128 = 384.
int brightness(Color c) { return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF); }

// Each picture is made between begin(), which clears the target and sets the sampling, and end(),
// which reads the pixels back. Shaders, textures and constants are set in between by the test
// itself.
class ShaderGl : public stest::ShaderArchive {
protected:
    // Runs inside the base SetUp(), before the archives are set up for reading, so the two extra
    // programs are found by bare name just like the shipped ones.
    void add_files() override
    {
        ShaderArchive::add_files();
        std::string swapped;
        ASSERT_TRUE(testenv::read_file(testenv::fixtures_dir() + "/shaders/swapped_pair.vsh", swapped));
        file("reslib4/swapped_pair.vsh", swapped);
        // Both entry points live in one source. The position goes through unchanged with w = 1, so
        // vertices are given directly in clip space and no matrix has to be loaded.
        file("reslib4/sample.vsh",
             "// Samples stage 0 at the vertex's texture coordinates.\n"
             "sampler2D picture : register(s0);\n"
             "struct VS_OUTPUT { float4 pos : POSITION; float2 uv : TEXCOORD0; };\n"
             "VS_OUTPUT vs_main(float3 p : POSITION, float2 t : TEXCOORD0)\n"
             "{ VS_OUTPUT o; o.pos = float4(p, 1.0); o.uv = t; return o; }\n"
             "float4 ps_main(float2 uv : TEXCOORD0) : COLOR { return tex2D(picture, uv); }\n");
    }
    void SetUp() override
    {
        // The archives must be in place before build_gl(), because creating the device builds the
        // shader table from them.
        ShaderArchive::SetUp();
        build_gl(SIZE, SIZE);
        m = ShaderManager::Instance();
        ASSERT_EQ(m->tablePath, 2) << "the GL device is a shader-model-2.0 device";
        // The tests draw strips, fans and a sphere without regard to winding, so culling has to be
        // off or some of the triangles could vanish.
        dev()->set_render_state(rs::cull_mode, cull::none);
        dev()->set_render_state(rs::lighting, 0);
    }
    void TearDown() override
    {
        // The textures belong to the device, so they are given back before the base TearDown()
        // destroys the renderer.
        for (Texture* t : textures) t->release();
        textures.clear();
        ShaderArchive::TearDown();
    }
    // A texture of w x h ARGB pixels, rows top-down, point sampled.
    Texture* texture(uint32_t w, uint32_t h, const std::vector<Color>& px)
    {
        // The caller gets a borrowed pointer: the fixture keeps the reference and TearDown()
        // releases it. If creation fails the test is marked failed and null is returned. px must
        // hold at least w * h colours.
        Texture* t = nullptr;
        EXPECT_EQ(dev()->create_texture(w, h, 1, 0, fmt::a8r8g8b8, pool::managed, &t), ok);
        if (!t) return nullptr;
        LockedRect lr;
        EXPECT_EQ(t->lock_rect(0, &lr, nullptr, 0), ok);
        // Rows are copied one by one because the locked pitch may be larger than w * 4. For w = 2,
        // row 1 is read from px[2] and written one pitch further down.
        for (uint32_t y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(lr.bits) + size_t(y) * uint32_t(lr.pitch), &px[size_t(y) * w], w * 4);
        t->unlock_rect(0);
        textures.push_back(t);
        return t;
    }
    void begin()
    {
        const uint32_t black = 0xFF000000u;
        renderer->SetClearValues(1, &black);
        renderer->BeginScene();
        renderer->Clear(CLEAR_COLOUR | CLEAR_DEPTH);
        // Point sampling without mip levels gives texel colours unblended, which the exact colour
        // comparisons of the 2 x 2 texture depend on.
        for (uint32_t s = 0; s < 4; ++s) {
            dev()->set_sampler_state(s, samp::min_filter, texf::point);
            dev()->set_sampler_state(s, samp::mag_filter, texf::point);
            dev()->set_sampler_state(s, samp::mip_filter, texf::none);
        }
    }
    std::vector<Color> end()
    {
        renderer->EndScene();
        std::vector<Color> px;
        // get_back_buffer() hands out a reference, so the surface is released once its pixels are
        // copied.
        Surface* back = nullptr;
        EXPECT_EQ(dev()->get_back_buffer(0, 0, &back), ok);
        if (back) {
            EXPECT_EQ(dev()->read_back(back, px), ok);
            back->release();
        }
        EXPECT_EQ(px.size(), size_t(SIZE) * SIZE);
        // A failed read has already been reported by the line above; the black picture in its
        // place keeps at() within bounds while the test runs on.
        if (px.size() != size_t(SIZE) * SIZE) px.assign(size_t(SIZE) * SIZE, 0);
        return px;
    }
    // A unit sphere five units ahead of the camera, seen with a 60 degree lens.
    void sphere_matrices()
    {
        Matrix world, proj;
        matrix_translation(&world, 0, 0, 5);
        // At distance 5 the half height of the view is 5 * tan(30) = 2.89, so the unit sphere
        // shows as a disc about 17 pixels in radius. Points 10 pixels from the centre are on it
        // and the corner pixel (2, 2) is not.
        matrix_perspective_fov_lh(&proj, float(M_PI) / 3.0f, 1.0f, 1.0f, 100.0f);
        renderer->LoadWorldMatrix(to_matrix4(world));
        renderer->LoadViewIdentity();
        renderer->LoadProjMatrix(to_matrix4(proj));
    }
    // Draws with whatever programs, constants and textures are set at the time. The mesh is passed
    // straight from memory, so the vectors only have to live until the call returns.
    void draw_sphere()
    {
        std::vector<MeshVertex> v;
        std::vector<uint16_t> idx;
        sphere(v, idx);
        EXPECT_EQ(dev()->draw_indexed_primitive_up(pt::triangle_list, 0, uint32_t(v.size()), uint32_t(idx.size() / 3),
                                                    idx.data(), fmt::index16, v.data(), sizeof(MeshVertex)),
                  ok);
    }
    // Pixels are stored row by row from the top: (10, 2) is index 2 * 96 + 10 = 202. Nothing
    // checks the range.
    static Color at(const std::vector<Color>& px, int x, int y) { return px[size_t(y) * SIZE + size_t(x)]; }

    ShaderManager* m = nullptr;
    std::vector<Texture*> textures;
};

// Draws the same sphere twice, first with the plain pair and then with the specular one, and
// compares the two pictures; the second needs plain_max and dark from the first.
TEST_F(ShaderGl, DirectLightSphereIsBrighterOnItsLitSideAndTheSpecularPairAddsAHighlight)
{
    SceneLight* light = SceneLight::Instance();
    light->SetDirection(Vector4(1, 0, 0));  // towards the light: the right of the screen
    light->ambient[0] = light->ambient[1] = light->ambient[2] = 0.05f;
    Texture* grey = texture(1, 1, {0xFF808080u});
    Texture* white = texture(1, 1, {0xFFFFFFFFu});
    sphere_matrices();

    begin();
    dev()->set_texture(0, grey);
    m->BeginDirectLightShader();
    draw_sphere();
    m->EndDirectLightShader();
    const std::vector<Color> plain = end();
    const int c = SIZE / 2;
    // Ten pixels either side of the centre the surface normal has an x of roughly 0.5 and -0.5, so
    // with the light along +x one sample faces it and the other faces away.
    const int lit = brightness(at(plain, c + 10, c)), dark = brightness(at(plain, c - 10, c));
    EXPECT_GT(lit, dark + 150) << std::hex << at(plain, c + 10, c) << " " << at(plain, c - 10, c);
    EXPECT_GT(dark, 0) << "the ambient light reaches the dark side";
    EXPECT_EQ(brightness(at(plain, 2, 2)), 0) << "outside the sphere";
    int plain_max = 0;
    for (Color p : plain) plain_max = std::max(plain_max, brightness(p));
    // The grey base sums to 384, so the bound of 480 leaves some room above it and is still far
    // below white at 765.
    EXPECT_LT(plain_max, 3 * 160) << "a grey base under the light alone stays below white";

    begin();
    dev()->set_texture(0, grey);
    dev()->set_texture(1, white);  // the specular map
    m->BeginDirectLightShaderB();
    draw_sphere();
    // Takes the pixel program off the device through the pair itself, so that it does not stay
    // active for later draws.
    m->directLightSpecPair->EndPixelShader();
    const std::vector<Color> shiny = end();
    int shiny_max = 0, at_max = 0;
    // Keeps the first of equally bright pixels. The index splits into row and column by SIZE: 4666
    // is row 48, column 58.
    for (size_t i = 0; i < shiny.size(); ++i)
        if (brightness(shiny[i]) > shiny_max) {
            shiny_max = brightness(shiny[i]);
            at_max = int(i);
        }
    EXPECT_GT(shiny_max, plain_max + 150) << "the highlight";
    EXPECT_GT(at_max % SIZE, c) << "the highlight lies on the lit side";
    EXPECT_NEAR(brightness(at(shiny, c - 10, c)), dark, 12) << "the dark side gets no highlight";
}

TEST_F(ShaderGl, ViewProjMatrixPlacesAPointByTheRowVectorProduct)
{
    // Non-symmetric: a turn, a shear and a move that a transposed use would
    // send elsewhere (its translation would land in w).
    Matrix4 w;
    // Four rows of four, with the move in the last row, as a vector multiplied from the left needs
    // it. Element 13 of the view matrix below is likewise the y move.
    const float rows_w[16] = {0.8f, 0.2f, 0, 0, -0.1f, 0.9f, 0, 0, 0, 0, 1, 0, 0.45f, -0.35f, 0.5f, 1};
    std::memcpy(w.m, rows_w, sizeof rows_w);
    Matrix4 v;
    v.m[13] = 0.1f;  // the view moves the world up a little
    renderer->LoadWorldMatrix(w);
    renderer->LoadViewMatrix(v);
    renderer->LoadProjIdentity();
    const float p[3] = {0.1f, 0.2f, 0.0f};
    // Where the row-vector product puts it (w = 1, no divide needed).
    const float cx = p[0] * 0.8f + p[1] * -0.1f + 0.45f, cy = p[0] * 0.2f + p[1] * 0.9f - 0.35f + 0.1f;
    // Here cx = 0.08 - 0.02 + 0.45 = 0.51 and cy = 0.02 + 0.18 - 0.35 + 0.1 = -0.05, which lands
    // on pixel (72, 50). The y axis is flipped because rows count downwards.
    const int px = int((cx * 0.5f + 0.5f) * SIZE), py = int((0.5f - cy * 0.5f) * SIZE);

    begin();
    // The position pair has no pixel program, so the fixed texture stages choose the colour. Stage
    // 0 passes the diffuse colour on, which the check below expects to be white.
    dev()->set_texture_stage_state(0, tss::color_op, top::select_arg1);
    dev()->set_texture_stage_state(0, tss::color_arg1, ta::diffuse);
    m->BeginPosShader();
    // The triangle surrounds p and covers only about five pixels after the transform, so a
    // misplaced one misses the tested pixel and the limit of 40 catches a stretched one.
    const float d = 0.04f;
    const MeshVertex tri[3] = {{p[0] - d, p[1] - d, 0, 0, 0, -1, 0, 0, 0, 0},
                               {p[0] + d, p[1] - d, 0, 0, 0, -1, 0, 0, 0, 0},
                               {p[0], p[1] + d, 0, 0, 0, -1, 0, 0, 0, 0}};
    EXPECT_EQ(dev()->draw_primitive_up(pt::triangle_list, 1, tri, sizeof(MeshVertex)), ok);
    const std::vector<Color> px_out = end();
    EXPECT_EQ(at(px_out, px, py) & 0xFFFFFFu, 0xFFFFFFu) << px << ", " << py;
    int lit = 0;
    for (Color c : px_out) lit += (c & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, 40) << "one small triangle";
}

TEST_F(ShaderGl, OutputsMeetInputsBySemanticAndTex2DSamples)
{
    // The swapped pair: outputs TEXCOORD1, TEXCOORD0, COLOR0; inputs COLOR0, TEXCOORD1.
    ShaderPair swapped;
    swapped.Compile("swapped_pair.vsh", "vs_main", "vs_2_0", true, "ps_main", "ps_2_0");
    ASSERT_FALSE(swapped.IsEmpty());
    // Position in 12 bytes, then a packed colour: 16 bytes, the size of ColourVertex, which is
    // passed as the stride.
    const VertexElement coloured[] = {{0, 0, decltype_::float3, 0, declusage::position, 0},
                                      {0, 12, decltype_::color, 0, declusage::color, 0},
                                      decl_end()};
    ASSERT_EQ(swapped.CreateVertexDeclaration(coloured), ok);
    struct ColourVertex {
        float x, y, z;
        uint32_t colour;
    };
    // A strip over the whole target in pure red. Green and blue are 0 in the vertices, so the 64
    // and 191 expected below can only come from the program's other output.
    const ColourVertex quad[4] = {{-1, -1, 0.5f, 0xFFFF0000u}, {-1, 1, 0.5f, 0xFFFF0000u},
                                  {1, -1, 0.5f, 0xFFFF0000u}, {1, 1, 0.5f, 0xFFFF0000u}};
    begin();
    swapped.Apply();
    swapped.vertexConstants->set_bool(*dev(), "direction", false);
    EXPECT_EQ(dev()->draw_primitive_up(pt::triangle_strip, 2, quad, sizeof(ColourVertex)), ok);
    swapped.EndPixelShader();
    std::vector<Color> px = end();
    const Color c = at(px, SIZE / 2, SIZE / 2);
    EXPECT_EQ((c >> 16) & 0xFF, 255u) << std::hex << c;
    EXPECT_NEAR(int((c >> 8) & 0xFF), 64, 2) << std::hex << c;
    EXPECT_NEAR(int(c & 0xFF), 191, 2) << std::hex << c;

    ShaderPair sample;
    sample.Compile("sample.vsh", "vs_main", "vs_2_0", true, "ps_main", "ps_2_0");
    ASSERT_FALSE(sample.IsEmpty());
    const VertexElement textured[] = {{0, 0, decltype_::float3, 0, declusage::position, 0},
                                      {0, 12, decltype_::float2, 0, declusage::texcoord, 0},
                                      decl_end()};
    ASSERT_EQ(sample.CreateVertexDeclaration(textured), ok);
    struct TexVertex {
        float x, y, z, u, v;
    };
    // v is 0 at y = 1 and 1 at y = -1, so the first texture row appears at the top. Pixel (10, 10)
    // has u and v near 0.11 and falls in the first texel.
    const TexVertex full[4] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
    Texture* four = texture(2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
    begin();
    dev()->set_texture(0, four);
    sample.Apply();
    EXPECT_EQ(dev()->draw_primitive_up(pt::triangle_strip, 2, full, sizeof(TexVertex)), ok);
    sample.EndPixelShader();
    px = end();
    EXPECT_EQ(at(px, 10, 10), 0xFFFF0000u) << "top left";
    EXPECT_EQ(at(px, SIZE - 10, 10), 0xFF00FF00u) << "top right";
    EXPECT_EQ(at(px, 10, SIZE - 10), 0xFF0000FFu) << "bottom left";
    EXPECT_EQ(at(px, SIZE - 10, SIZE - 10), 0xFFFFFFFFu) << "bottom right";
}

TEST_F(ShaderGl, EveryShippedPairOfBothSetsBuildsAndDrawsOnTheGlDevice)
{
    // A null ps means that the file has only a vertex program. screen selects the four-float
    // layout and a full-target quad instead of the mesh and the sphere.
    struct Row {
        const char* file;
        const char* vs;
        const char* ps;
        bool screen;
    };
    const Row rows[] = {
        {"envmap_2_0_hi.vsh", "vs_2_0", "ps_2_0", false},      {"envmapSpec_2_0_hi.vsh", "vs_2_0", "ps_2_0", false},
        {"dlight_2_0_hi.vsh", "vs_2_0", "ps_2_0", false},      {"dlightSpec_2_0_hi.vsh", "vs_2_0", "ps_2_0", false},
        {"planet_2_0_hi.vsh", "vs_2_0", "ps_2_0", false},      {"planetCloud_2_0.vsh", "vs_2_0", "ps_2_0", false},
        {"planetglow_1_1.vsh", "vs_1_1", "ps_1_1", false},     {"glowFullScreen_2_0.vsh", "vs_1_1", "ps_2_0", true},
        {"glowFullScreen8Tap_2_0.vsh", "vs_1_1", "ps_2_0", true}, {"pos.vsh", "vs_1_1", nullptr, false},
        {"planetGlowFade_1_1.vsh", "vs_1_1", "ps_1_1", false}, {"envmap_1_1_lo.vsh", "vs_1_1", "ps_1_1", false},
        {"envmapSpec_1_1_hi.vsh", "vs_1_1", "ps_1_1", false},  {"dlight_1_1_hi.vsh", "vs_1_1", "ps_1_1", false},
        {"planet_1_1_hi.vsh", "vs_1_1", "ps_1_1", false},      {"planetCloud_1_1_lo.vsh", "vs_1_1", "ps_1_1", false},
        {"glowFullScreen_1_1.vsh", "vs_1_1", "ps_1_1", true},  {"glowFullScreen2_1_1.vsh", "vs_1_1", "ps_1_1", true},
        {"specularAdd_1_1.vsh", "vs_1_1", "ps_1_1", false},    {"specularAddSpec_1_1.vsh", "vs_1_1", "ps_1_1", false},
    };
    const VertexElement mesh[] = {{0, 0, decltype_::float3, 0, declusage::position, 0},
                                  {0, 12, decltype_::float3, 0, declusage::normal, 0},
                                  {0, 24, decltype_::float2, 0, declusage::texcoord, 0},
                                  {0, 32, decltype_::float2, 0, declusage::texcoord, 1},
                                  decl_end()};
    const VertexElement screen[] = {{0, 0, decltype_::float4, 0, declusage::position, 0}, decl_end()};
    // Clip-space corners in fan order, 16 bytes each, which is the stride given to the draw call.
    const float quad[4][4] = {{1, 1, 0, 1}, {-1, 1, 0, 1}, {-1, -1, 0, 1}, {1, -1, 0, 1}};
    sphere_matrices();
    // The device layer reports a program that GL does not build on the error stream.
    testenv::TempDir errors_dir("ShaderErrors");
    const std::string errors_path = errors_dir / "stderr.txt";
    // Text still buffered must reach the real error stream before descriptor 2 is pointed at the
    // file. The switch is made on the descriptor, so it holds for all output written to it,
    // whichever way it is written.
    fflush(stderr);
    const int saved = dup(2);
    const int sink = open(errors_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(sink, 0);
    dup2(sink, 2);
    // Only EXPECT checks belong in this loop: an ASSERT would return from the test with descriptor
    // 2 still pointing at the file.
    for (const Row& r : rows) {
        ShaderPair pair;
        pair.Compile(r.file, "vs_main", r.vs, r.ps != nullptr, "ps_main", r.ps ? r.ps : "");
        EXPECT_FALSE(pair.IsEmpty()) << r.file;
        EXPECT_EQ(pair.pixelProgram != nullptr, r.ps != nullptr) << r.file;
        EXPECT_EQ(pair.CreateVertexDeclaration(r.screen ? screen : mesh), ok) << r.file;
        begin();
        m->SetShaderConstants(&pair);
        if (r.screen) EXPECT_EQ(dev()->draw_primitive_up(pt::triangle_fan, 2, quad, 16), ok) << r.file;
        else draw_sphere();
        pair.EndPixelShader();
        end();
    }
    // Flushed before the old descriptor comes back; otherwise buffered messages would go to the
    // terminal and be missing from the file read below.
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(sink);
    std::string errors;
    ASSERT_TRUE(testenv::read_file(errors_path, errors));
    EXPECT_EQ(errors.find("failed to build"), std::string::npos) << errors;
}

}  // namespace
