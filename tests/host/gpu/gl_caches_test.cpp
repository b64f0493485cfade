// What the OpenGL device keeps from draw to draw (each program's uniforms,
// the vertex array's sources, the samplers bound to each unit, the program
// of the last draw) never stands in for a state that changed: constants set
// while another program drew, programs and buffers made in released ones'
// places, samplers the presentation rebound. Also the constant table's
// setters, register by register, on the null device.
#include <gtest/gtest.h>

#include <cstring>

#include "host/gpu/d3dx_shader.h"
#include "tests/host/gpu/gl_fixture.h"
#include "tests/support/testenv.h"

using namespace gpu;

namespace {

using gputest::pack;
using gputest::XyzVertex;

CompiledShader compile_text(const std::string& source, const char* entry, const char* profile,
                            const ShaderDefines& defines = {})
{
    CompiledShader s;
    std::string err;
    EXPECT_EQ(compile_hlsl(source, entry, profile, &s, &err, defines), ok) << err;
    return s;
}

CompiledShader compile_fixture(const char* file, const char* entry, const char* profile)
{
    std::string text;
    EXPECT_TRUE(testenv::read_file(testenv::fixtures_dir() + "/shaders/" + file, text)) << file;
    return compile_text(text, entry, profile);
}

struct Caches : gputest::GlDevice {
    // A quad over the whole target, white unless given a colour.
    void quad(Color c = 0xFFFFFFFF)
    {
        XyzVertex v[4] = {{-1, 1, 0.5f, c, 0, 0}, {1, 1, 0.5f, c, 1, 0}, {-1, -1, 0.5f, c, 0, 1}, {1, -1, 0.5f, c, 1, 1}};
        dev->set_fvf(gputest::xyz_fvf);
        ASSERT_EQ(dev->draw_primitive_up(pt::triangle_strip, 2, v, sizeof(XyzVertex)), ok);
    }
    ShaderProgram* make(const CompiledShader& s)
    {
        ShaderProgram* p = nullptr;
        EXPECT_EQ(create_shader(*dev, s, &p), ok);
        return p;
    }
    void select_diffuse()
    {
        dev->set_texture_stage_state(0, tss::color_op, top::select_arg2);
        dev->set_texture_stage_state(0, tss::color_arg2, ta::diffuse);
        dev->set_texture_stage_state(0, tss::alpha_op, top::select_arg2);
        dev->set_texture_stage_state(0, tss::alpha_arg2, ta::diffuse);
    }
};

}  // namespace

TEST_F(Caches, ConstantsSetWhileAnotherProgramDrewReachTheFirst)
{
    // Two device programs of one compiled pair: each its own GL program, both
    // reading the same constant registers.
    CompiledShader vs = compile_fixture("test_pair.vsh", "vs_main", "vs_1_1");
    CompiledShader ps = compile_fixture("test_pair.vsh", "ps_main", "ps_2_0");
    ShaderProgram* va = make(vs);
    ShaderProgram* pa = make(ps);
    ShaderProgram* vb = make(vs);
    ShaderProgram* pb = make(ps);
    Matrix identity;
    vs.constants.set_matrix(*dev, "view_proj_matrix", identity);
    vs.constants.set_float(*dev, "scale", 0.0f);
    ps.constants.set_vector(*dev, "tint", Vec4{1, 1, 1, 1});
    ps.constants.set_vector(*dev, "bias", Vec4{0, 0, 0, 0});
    auto use = [&](ShaderProgram* v, ShaderProgram* p) {
        dev->set_vertex_shader(v);
        dev->set_pixel_shader(p);
    };
    struct Step {
        ShaderProgram *v, *p;
        Vec4 colour;  // set before the draw, unless w < 0
        Vec4 tint;    // likewise
        Color want;
    };
    const Vec4 keep{0, 0, 0, -1};
    const Step steps[] = {
        {va, pa, {1, 0, 0, 1}, keep, 0xFFFF0000},
        {vb, pb, {0, 1, 0, 1}, keep, 0xFF00FF00},
        {va, pa, keep, keep, 0xFF00FF00},            // the registers B's draw left
        {va, pa, {1, 0, 0, 1}, keep, 0xFFFF0000},
        {va, pa, {1, 0, 0, 1}, keep, 0xFFFF0000},    // the same value again
        {vb, pb, keep, {0.5f, 0.5f, 0.5f, 1}, pack(1, 0.5, 0, 0)},
        {va, pa, keep, keep, pack(1, 0.5, 0, 0)},    // a pixel constant B's draw left
        {va, pa, keep, {1, 1, 1, 1}, 0xFFFF0000},
    };
    int n = 0;
    for (const Step& s : steps) {
        use(s.v, s.p);
        if (s.colour.w >= 0) vs.constants.set_vector(*dev, "colour", s.colour);
        if (s.tint.w >= 0) ps.constants.set_vector(*dev, "tint", s.tint);
        clear(0xFF000000);
        quad();
        EXPECT_TRUE(gputest::near(pixel(32, 32), s.want)) << "step " << n;
        ++n;
    }
    // A register set directly on the device, between two draws of one program.
    const float blue[4] = {0, 0, 1, 1};
    ASSERT_EQ(dev->set_vertex_shader_constant_f(uint32_t(vs.constants.register_of("colour")), blue, 1), ok);
    quad();
    EXPECT_TRUE(gputest::near(pixel(32, 32), 0xFF0000FF));
    use(nullptr, nullptr);
    for (ShaderProgram* p : {va, pa, vb, pb}) p->release();
}

TEST_F(Caches, AProgramMadeInAReleasedOnesPlaceIsTheOneDrawn)
{
    const char* src = R"(
        float4 colour;
        struct VS_OUTPUT { float4 pos : POSITION; float4 col : COLOR0; };
        VS_OUTPUT vs_main(float3 p : POSITION)
        {
            VS_OUTPUT o;
            o.pos = float4(p, 1.0);
            o.col = SWIZZLE;
            return o;
        }
        float4 ps_main(float4 col : COLOR0) : COLOR { return col; }
    )";
    CompiledShader ps = compile_text(src, "ps_main", "ps_2_0", {{"SWIZZLE", "colour"}});
    ShaderProgram* p = make(ps);
    dev->set_pixel_shader(p);
    struct Case { const char* swizzle; Color want; };
    const Case cases[] = {{"colour", 0xFFFF8000}, {"colour.bgra", 0xFF0080FF}, {"colour", 0xFFFF8000},
                          {"float4(1.0, 1.0, 1.0, 2.0) - colour.gbra", pack(1, 127 / 255.0, 1, 0)}};
    for (const Case& c : cases) {
        CompiledShader vs = compile_text(src, "vs_main", "vs_2_0", {{"SWIZZLE", c.swizzle}});
        ShaderProgram* v = make(vs);
        dev->set_vertex_shader(v);
        vs.constants.set_vector(*dev, "colour", Vec4{1, 128 / 255.0f, 0, 1});
        clear(0xFF000000);
        quad();
        EXPECT_TRUE(gputest::near(pixel(32, 32), c.want)) << c.swizzle;
        dev->set_vertex_shader(nullptr);
        v->release();  // the next program may take its place
    }
    dev->set_pixel_shader(nullptr);
    p->release();
}

TEST_F(Caches, VertexSourcesFollowReleasedAndNewBuffers)
{
    select_diffuse();
    const char* pass = R"(
        struct VS_OUTPUT { float4 pos : POSITION; float4 col : COLOR0; };
        VS_OUTPUT vs_main(float3 p : POSITION, float4 c : COLOR0)
        {
            VS_OUTPUT o;
            o.pos = float4(p, 1.0);
            o.col = c;
            return o;
        }
    )";
    ShaderProgram* program = make(compile_text(pass, "vs_main", "vs_2_0"));
    struct Plain { float x, y, z; };
    struct Coloured { float x, y, z; uint32_t c; };
    // Each draw its own buffers, made after the last one's were released
    // (so GL may hand out the same names), with or without a colour.
    struct Case { bool coloured; float x0, x1; Color colour, want; };
    const Case cases[] = {
        {true, -1, 0, 0xFFFF0000, 0xFFFF0000},
        {false, 0, 1, 0, 0xFFFFFFFF},  // no colour input: white
        {true, -1, 0, 0xFF0000FF, 0xFF0000FF},
        {false, 0, 1, 0, 0xFFFFFFFF},  // white again after a coloured draw
        {false, -1, 0, 0, 0xFFFFFFFF},
    };
    // Through the fixed vertex stage, then through a program reading the
    // colour input (an absent one reads white).
    for (ShaderProgram* v : {static_cast<ShaderProgram*>(nullptr), program})
    for (const Case& c : cases) {
        dev->set_vertex_shader(v);
        const uint32_t f = c.coloured ? (fvf::xyz | fvf::diffuse) : fvf::xyz;
        const uint32_t stride = c.coloured ? sizeof(Coloured) : sizeof(Plain);
        VertexBuffer* vb = nullptr;
        IndexBuffer* ib = nullptr;
        // A spare vertex first, so the indices need the base vertex.
        ASSERT_EQ(dev->create_vertex_buffer(5 * stride, 0, f, pool::managed, &vb), ok);
        ASSERT_EQ(dev->create_index_buffer(6 * 2, 0, fmt::index16, pool::managed, &ib), ok);
        const float xs[4] = {c.x0, c.x1, c.x0, c.x1}, ys[4] = {1, 1, -1, -1};
        void* bytes = nullptr;
        ASSERT_EQ(vb->lock(0, 0, &bytes, 0), ok);
        std::memset(bytes, 0, 5 * stride);
        for (int i = 0; i < 4; ++i) {
            uint8_t* at = static_cast<uint8_t*>(bytes) + (i + 1) * stride;
            if (c.coloured) {
                Coloured v{xs[i], ys[i], 0.5f, c.colour};
                std::memcpy(at, &v, sizeof v);
            } else {
                Plain v{xs[i], ys[i], 0.5f};
                std::memcpy(at, &v, sizeof v);
            }
        }
        vb->unlock();
        const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
        ASSERT_EQ(ib->lock(0, 0, &bytes, 0), ok);
        std::memcpy(bytes, idx, sizeof idx);
        ib->unlock();
        dev->set_fvf(f);
        dev->set_stream_source(0, vb, 0, stride);
        dev->set_indices(ib);
        clear(0xFF000000);
        ASSERT_EQ(dev->draw_indexed_primitive(pt::triangle_list, 1, 0, 4, 0, 2), ok);
        const int inside = c.x0 < 0 ? 16 : 48, outside = c.x0 < 0 ? 48 : 16;
        EXPECT_EQ(pixel(inside, 32), c.want) << "x " << c.x0 << (v ? " program" : " fixed");
        EXPECT_EQ(pixel(outside, 32), 0xFF000000u) << "x " << c.x0 << (v ? " program" : " fixed");
        dev->set_stream_source(0, nullptr, 0, 0);
        dev->set_indices(nullptr);
        vb->release();
        ib->release();
    }
    dev->set_vertex_shader(nullptr);
    program->release();

    // Two buffer pairs alive at once; each vertex buffer holds the left,
    // the right and the left quad again, each index buffer the indices of
    // both quads (the second one in the other order). A draw's stream
    // offset and first index pick the quad together.
    VertexBuffer* vb[2] = {};
    IndexBuffer* ib[2] = {};
    const Color colours[2] = {0xFFFF0000, 0xFF00FF00};
    for (int b = 0; b < 2; ++b) {
        ASSERT_EQ(dev->create_vertex_buffer(12 * sizeof(Coloured), 0, fvf::xyz | fvf::diffuse, pool::managed, &vb[b]), ok);
        ASSERT_EQ(dev->create_index_buffer(12 * 2, 0, fmt::index16, pool::managed, &ib[b]), ok);
        void* bytes = nullptr;
        ASSERT_EQ(vb[b]->lock(0, 0, &bytes, 0), ok);
        auto* v = static_cast<Coloured*>(bytes);
        for (int q = 0; q < 3; ++q) {
            const float x0 = q == 1 ? 0.0f : -1.0f;
            const float xs[4] = {x0, x0 + 1, x0, x0 + 1}, ys[4] = {1, 1, -1, -1};
            for (int i = 0; i < 4; ++i) v[q * 4 + i] = Coloured{xs[i], ys[i], 0.5f, colours[b]};
        }
        vb[b]->unlock();
        const uint16_t first[6] = {0, 1, 2, 2, 1, 3}, second[6] = {4, 5, 6, 6, 5, 7};
        ASSERT_EQ(ib[b]->lock(0, 0, &bytes, 0), ok);
        std::memcpy(bytes, b == 0 ? first : second, sizeof first);
        std::memcpy(static_cast<uint8_t*>(bytes) + sizeof first, b == 0 ? second : first, sizeof first);
        ib[b]->unlock();
    }
    dev->set_fvf(fvf::xyz | fvf::diffuse);
    struct Draw { int buffer, offset_quad, start, right; };
    const Draw draws[] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 6, 0}, {1, 1, 6, 1}, {1, 0, 0, 1}, {0, 0, 0, 0}};
    int n = 0;
    for (const Draw& d : draws) {
        dev->set_stream_source(0, vb[d.buffer], uint32_t(d.offset_quad * 4 * sizeof(Coloured)), sizeof(Coloured));
        dev->set_indices(ib[d.buffer]);
        clear(0xFF000000);
        ASSERT_EQ(dev->draw_indexed_primitive(pt::triangle_list, 0, 0, 8, uint32_t(d.start), 2), ok);
        const int inside = d.right ? 48 : 16, outside = d.right ? 16 : 48;
        EXPECT_EQ(pixel(inside, 32), colours[d.buffer]) << "draw " << n;
        EXPECT_EQ(pixel(outside, 32), 0xFF000000u) << "draw " << n;
        ++n;
    }
    dev->set_stream_source(0, nullptr, 0, 0);
    dev->set_indices(nullptr);
    for (int b = 0; b < 2; ++b) {
        vb[b]->release();
        ib[b]->release();
    }
}

TEST_F(Caches, SamplersHoldAfterThePresentationRebindsTheUnits)
{
    dev->set_texture_stage_state(0, tss::color_op, top::select_arg1);
    dev->set_texture_stage_state(0, tss::color_arg1, ta::texture);
    Texture* t = solid_texture(2, 1, {0xFFFF0000, 0xFF00FF00});
    dev->set_texture(0, t);
    dev->set_sampler_state(0, samp::address_u, taddress::wrap);
    for (int frame = 0; frame < 3; ++frame) {
        clear(0xFF000000);
        // Pixel 1 samples u = -0.625: red when wrapped, as the states say;
        // green if a clamping sampler were left on the unit.
        rhw_quad(-0.5f, -0.5f, 11.5f, 3.5f, 0xFFFFFFFF, 0.5f, -1, 0, 2, 1);
        EXPECT_EQ(pixel(1, 1), 0xFFFF0000u) << "frame " << frame;
        // The presentation draws with samplers of its own on units 0 and 1.
        ASSERT_EQ(dev->end_scene(), ok);
        ASSERT_EQ(dev->present(), ok);
        ASSERT_EQ(dev->begin_scene(), ok);
    }
    dev->set_texture(0, nullptr);
    t->release();
}

namespace {

struct NullTable : gputest::NullDeviceTest {
    std::vector<float> vc(int32_t reg, uint32_t count = 1)
    {
        std::vector<float> v(count * 4, -1.0f);
        EXPECT_GE(reg, 0);
        dev->get_vertex_shader_constant_f(uint32_t(reg), v.data(), count);
        return v;
    }
    void zero()
    {
        std::vector<float> z(4 * vs_const_count, 0.0f);
        dev->set_vertex_shader_constant_f(0, z.data(), vs_const_count);
    }
};

Matrix numbered(float base)
{
    Matrix m;
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = base + float(i);
    return m;
}

// The registers of one matrix as a program with column packing reads them.
std::vector<float> columns(const Matrix& m)
{
    std::vector<float> r;
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k) r.push_back(m.m[k][c]);
    return r;
}

}  // namespace

TEST_F(NullTable, SettersWriteTheRegistersOfTheElementsNamed)
{
    const char* src = R"(
        float4x4 bones[3];
        float4 colour;
        float3 dir;
        float4 vs_main(float3 p : POSITION) : POSITION
        {
            float4 q = mul(mul(mul(float4(p, 1.0), bones[0]), bones[1]), bones[2]);
            return q + colour + float4(dir, 0.0);
        }
    )";
    CompiledShader vs = compile_text(src, "vs_main", "vs_2_0");
    const ConstantTable& t = vs.constants;
    const int32_t bones = t.register_of("bones");
    ASSERT_GE(bones, 0);
    EXPECT_EQ(t.register_of("bones[2]"), bones + 8);
    const Matrix ms[5] = {numbered(0), numbered(100), numbered(200), numbered(300), numbered(400)};

    // Matrix arrays from an element on, clipped to the array.
    struct Case { const char* name; uint32_t count; int first; int set; };
    const Case cases[] = {{"bones", 3, 0, 3}, {"bones", 5, 0, 3}, {"bones[1]", 5, 1, 2},
                          {"bones[2]", 1, 2, 1}, {"bones[0]", 0, 0, 0}};
    for (const Case& c : cases) {
        zero();
        ASSERT_EQ(t.set_matrix_array(*dev, c.name, ms, c.count), ok) << c.name;
        for (int e = 0; e < 3; ++e) {
            const bool set = e >= c.first && e < c.first + c.set;
            const std::vector<float> want = set ? columns(ms[e - c.first]) : std::vector<float>(16, 0.0f);
            EXPECT_EQ(vc(bones + 4 * e, 4), want) << c.name << " count " << c.count << " element " << e;
        }
    }
    // Names that are not an element of a declared constant change nothing.
    for (const char* bad : {"bones[3]", "bones[", "bones[]", "bones[1]x", "bones[1]]", "bones[x]", "bones[99999999999]",
                            "bone", "bonesx", "", "[1]"}) {
        zero();
        EXPECT_EQ(t.set_matrix_array(*dev, bad, ms, 1), ok) << bad;
        EXPECT_EQ(t.find(bad), nullptr) << bad;
        for (int e = 0; e < 3; ++e) EXPECT_EQ(vc(bones + 4 * e, 4), std::vector<float>(16, 0.0f)) << bad;
    }
    EXPECT_EQ(t.set_matrix_array(*dev, nullptr, ms, 1), ok);

    // A vector filled component by component leaves the rest of its register zero.
    zero();
    const float f[5] = {1, 2, 3, 4, 5};
    ASSERT_EQ(t.set_float_array(*dev, "dir", f, 5), ok);
    EXPECT_EQ(vc(t.register_of("dir")), (std::vector<float>{1, 2, 3, 0}));
    ASSERT_EQ(t.set_float_array(*dev, "colour", f, 2), ok);
    EXPECT_EQ(vc(t.register_of("colour")), (std::vector<float>{1, 2, 0, 0}));
    // A matrix set whole, and one element of the array by name.
    ASSERT_EQ(t.set_matrix(*dev, "bones[1]", ms[4]), ok);
    EXPECT_EQ(vc(bones + 4, 4), columns(ms[4]));
}
