// The mesh build: welding face corners into vertices, the material merge,
// texture repeat factors, list and strip ranges, the buffers on the renderer
// and the packed-position codec.
#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/displaydevice.h"
#include "engine/models/mesh.h"
#include "host/strips/strips.h"

namespace {

// A renderer on the recording null device, installed as the global one.
class MeshBuild : public ::testing::Test {
protected:
    // The mesh code gets no renderer argument and works through g_renderer, so the device is
    // created and initialised before it is installed there. The previous pointer is kept for
    // TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(gpu::create_null_object(gpu::NullConfig{}))));
        renderer = std::make_unique<D3DDisplayDevice>(0);
        renderer->InitDevice(nullptr, nullptr);
        saved = g_renderer;
        g_renderer = renderer.get();
    }
    // Undoes SetUp in reverse: the global pointer is put back before the device dies, so it never
    // points at a destroyed one, and the adapter list goes last. Meshes have to be deleted in the
    // test body, since their buffers belong to this device.
    void TearDown() override
    {
        g_renderer = saved;
        renderer.reset();
        AdapterList::Clear();
    }
    std::unique_ptr<D3DDisplayDevice> renderer;
    D3DDisplayDevice* saved = nullptr;
};

// A mesh built by hand: float positions, per-vertex normals (all +y), the
// given texture coordinates, faces and materials (colour word 0 per entry).
struct MeshSpec {
    // Three floats a position and, below, two a texture coordinate; make_mesh divides by these to
    // get its counts.
    std::vector<float> positions;
    std::vector<float> texCoords;
    std::vector<MeshFace> faces;
    // Entries with the same word are identical materials and fold in the merge, so a test that
    // needs separate materials gives different words. The default single entry matches faces of
    // material 0.
    std::vector<uint32_t> materialColours = {1};
};

// Returns a mesh the caller deletes. Its arrays come from new[] because the mesh owns them and the
// build releases some itself. Materials are already merged and faces sorted on return, so face
// materials must be set in the spec, while flags such as naval or skinned can be set afterwards,
// before GenerateTristrips.
Mesh* make_mesh(const MeshSpec& s)
{
    Mesh* m = new Mesh;
    m->name = new char[5];
    std::strcpy(m->name, "test");
    m->vertexCount = int(s.positions.size() / 3);
    m->positions = new float[s.positions.size() + 1];
    std::copy(s.positions.begin(), s.positions.end(), m->positions);
    m->normals = new float[s.positions.size() + 1];
    m->normalCount = m->vertexCount;
    for (int v = 0; v < m->vertexCount; ++v) {
        m->normals[3 * v] = 0;
        m->normals[3 * v + 1] = 2; // scaled to unit length by the build
        m->normals[3 * v + 2] = 0;
    }
    m->texCoordCount = int(s.texCoords.size() / 2);
    m->texCoords = new float[s.texCoords.size() + 1];
    std::copy(s.texCoords.begin(), s.texCoords.end(), m->texCoords);
    m->faceCount = int(s.faces.size());
    m->faces = new MeshFace[s.faces.size() + 1];
    std::copy(s.faces.begin(), s.faces.end(), m->faces);
    m->materialCount = int(s.materialColours.size());
    m->materials = new MeshMaterial[s.materialColours.size()];
    // Clearing all the bytes leaves the colour word as the only difference between two entries, so
    // it alone decides whether they merge.
    std::memset(m->materials, 0, sizeof(MeshMaterial) * s.materialColours.size());
    for (size_t i = 0; i < s.materialColours.size(); ++i) {
        // Empty slots need -1, as 0 is a valid texture number.
        for (int k = 0; k < 6; ++k)
            m->materials[i].textures[k] = -1;
        m->materials[i].colour[0] = s.materialColours[i];
    }
    m->textureNames.assign(s.materialColours.size() * 6, std::string());
    m->MergeMaterials();
    return m;
}

// The cube: 8 corners, two triangles a side. With per-side texture
// coordinates (four a side) or one coordinate per corner position.
MeshSpec cube(bool perSide)
{
    MeshSpec s;
    // The bits of the corner number are its coordinates: bit 0 is x, bit 1 is y, bit 2 is z.
    // Corner 5, binary 101, lies at (1, 0, 1).
    for (int i = 0; i < 8; ++i)
        s.positions.insert(s.positions.end(), {float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)});
    // Each row walks round one side, so its corners 0, 1, 2 and 0, 2, 3 form two triangles that
    // share a diagonal.
    const int sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    if (!perSide)
        for (int i = 0; i < 8; ++i)
            s.texCoords.insert(s.texCoords.end(), {float(i & 1), float((i >> 1) & 1)});
    for (int f = 0; f < 6; ++f) {
        const int* q = sides[f];
        uint16_t t[4];
        for (int k = 0; k < 4; ++k) {
            if (perSide) {
                // The number is taken before the coordinate is appended, so it names the one about
                // to be added. Side f gets numbers 4f to 4f + 3.
                t[k] = uint16_t(s.texCoords.size() / 2);
                // Going round the side, k = 0 to 3 gives (0, 0), (1, 0), (1, 1) and (0, 1).
                s.texCoords.insert(s.texCoords.end(), {float(k == 1 || k == 2), float(k >= 2)});
            } else {
                t[k] = uint16_t(q[k]);
            }
        }
        s.faces.push_back(MeshFace{{uint16_t(q[0]), uint16_t(q[1]), uint16_t(q[2])}, {t[0], t[1], t[2]}, 0});
        s.faces.push_back(MeshFace{{uint16_t(q[0]), uint16_t(q[2]), uint16_t(q[3])}, {t[0], t[2], t[3]}, 0});
    }
    return s;
}

TEST_F(MeshBuild, CubeWeldsTo24VerticesWithSideCoordinatesAnd8WithShared)
{
    for (bool perSide : {true, false}) {
        Mesh* m = make_mesh(cube(perSide));
        m->GenerateTristrips();
        // The weld goes by coordinate number, not value: corner 0 has coordinate (0, 0) on all
        // three of its sides, yet stays three vertices. That makes 6 sides * 4 = 24. With shared
        // coordinates each position has one number, which leaves 8.
        EXPECT_EQ(m->builtVertexCount, perSide ? 24 : 8);
        // For a triangle list indexCount counts triangles, 12 here, while the index buffer checked
        // below holds 36 indices. Strip meshes count indices instead.
        EXPECT_EQ(m->indexCount, 12);
        EXPECT_EQ(m->drawRanges[0].start, 0);
        EXPECT_EQ(m->drawRanges[0].primitiveCount, 12);
        EXPECT_EQ(m->drawRanges[0].minIndex, 0);
        EXPECT_EQ(m->drawRanges[0].vertexSpan, perSide ? 24 : 8);
        EXPECT_EQ(m->drawRanges[0].strip, 0);
        // Vertices are numbered in the order corners first use them.
        EXPECT_EQ(m->indices[0], 0);
        EXPECT_EQ(m->indices[1], 1);
        EXPECT_EQ(m->indices[3], 0);
        // The first face uses positions 0, 2, 3, so built vertex 1 comes from position 2.
        // vertexSource is the way back from a built vertex to its source position.
        EXPECT_EQ(m->vertexSource[1], 2);
        for (int i = 0; i < m->builtVertexCount; ++i)
            EXPECT_FLOAT_EQ(m->vertices[i].normal[1], 1.0f);
        // The source lists the draws no longer need are gone.
        EXPECT_EQ(m->texCoords, nullptr);
        EXPECT_EQ(m->faces, nullptr);
        EXPECT_EQ(m->normals, nullptr);
        EXPECT_NE(m->positions, nullptr);
        // Static buffers of the right sizes hold the built data.
        EXPECT_EQ(renderer->GetVertexCount(m->vertexBuffer), m->builtVertexCount);
        EXPECT_EQ(renderer->GetVertexFormat(m->vertexBuffer), 4);
        EXPECT_EQ(renderer->FindVertexBuffer(m->vertexBuffer)->usage, MESH_USAGE_STATIC);
        EXPECT_EQ(renderer->GetIndexCount(m->indexBuffer), 36);
        const uint16_t* ib = renderer->LockIndexBuffer(m->indexBuffer, 0, 36);
        ASSERT_NE(ib, nullptr);
        // 36 indices of two bytes each make 72 bytes.
        EXPECT_EQ(std::memcmp(ib, m->indices, 72), 0);
        renderer->UnlockIndexBuffer(m->indexBuffer);
        // The collision view of the mesh is the list of its triangles.
        EXPECT_EQ(m->TriangleIndices(), m->indices);
        EXPECT_EQ(m->TriangleCount(), 12);
        // The number is copied out because the mesh is gone when the buffer is looked up again.
        const int vb = m->vertexBuffer;
        delete m;
        EXPECT_EQ(renderer->GetVertexCount(vb), 0) << "the mesh gives its buffers back";
    }
}

TEST_F(MeshBuild, CornerNormalsThatDifferSplitAVertex)
{
    MeshSpec s;
    s.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    s.texCoords = {0, 0, 1, 0, 0, 1, 1, 1};
    s.faces = {MeshFace{{0, 1, 2}, {0, 1, 2}, 0}, MeshFace{{2, 1, 3}, {2, 1, 3}, 0}};
    Mesh* m = make_mesh(s);
    // With this flag normals are read by corner, three a face, not by position. Two faces need 6
    // normals or 18 floats, so the four per-position normals from make_mesh have to be replaced
    // before the build.
    m->flags |= MESH_CORNER_NORMALS;
    delete[] m->normals;
    m->normals = new float[18];
    m->normalCount = 6;
    for (int c = 0; c < 6; ++c) {
        m->normals[3 * c] = 0;
        m->normals[3 * c + 1] = 0;
        m->normals[3 * c + 2] = 1;
    }
    m->normals[3 * 3 + 0] = 1; // corner 0 of face 1 (position 2) leans another way
    m->GenerateTristrips();
    // Four positions plus one extra: position 2 has normal (0, 0, 1) in face 0 and (1, 0, 1) in
    // face 1. The second use becomes vertex 3, while position 1 has equal normals in both faces
    // and stays vertex 1. Scaled to unit length, (1, 0, 1) has x = sqrt(0.5).
    EXPECT_EQ(m->builtVertexCount, 5);
    EXPECT_EQ(m->indices[3], 3);
    EXPECT_EQ(m->indices[4], 1);
    EXPECT_NEAR(m->vertices[3].normal[0], std::sqrt(0.5f), 1e-6f);
    delete m;
}

// Builds one after another weld as each would alone: one that used the top
// position, one that stopped at the 16-bit vertex limit, and the cubes
// between them.
TEST_F(MeshBuild, BuildsOneAfterAnotherWeldAsEachAlone)
{
    MeshSpec top;
    top.positions.assign(3 * 65536, 0.0f);
    // Marks the last position, 65535, the highest a 16-bit face corner can name, so that the built
    // vertex can be recognised by its x of 5.
    top.positions[3 * 65535] = 5.0f;
    top.texCoords = {0, 0, 1, 1};
    top.faces = {MeshFace{{65535, 0, 65535}, {0, 0, 1}, 0}, MeshFace{{65535, 0, 65535}, {0, 0, 0}, 0}};
    MeshSpec over = cube(false);
    over.faces.clear();
    // 21846 faces have 65538 corners, more than 16-bit indices can tell apart. One face fewer
    // would have 65535.
    for (int f = 0; f < 21846; ++f) {
        MeshFace face{};
        for (int k = 0; k < 3; ++k) {
            const int c = 3 * f + k;
            // c % 8 and c / 8 together are different for every corner, so no two corners weld and
            // each asks for a vertex of its own.
            face.position[k] = uint16_t(c % 8);
            face.texCoord[k] = uint16_t(c / 8);
        }
        over.faces.push_back(face);
    }
    struct Case {
        const char* what;
        MeshSpec spec;
        int vertices;
        std::vector<uint16_t> firstIndices;
    } cases[] = {
        {"cube, side coordinates", cube(true), 24, {0, 1, 2, 0, 2, 3}},
        {"past the vertex limit", over, 0, {}},
        {"cube, shared coordinates", cube(false), 8, {0, 1, 2, 0, 2, 3}},
        {"top position", top, 3, {0, 1, 2, 0, 1, 0}},
        {"cube, side coordinates again", cube(true), 24, {0, 1, 2, 0, 2, 3}},
        {"cube, shared coordinates again", cube(false), 8, {0, 1, 2, 0, 2, 3}},
    };
    // The order of the cases matters: anything the weld keeps between builds, after an abandoned
    // one or one that touched the top position, would show as wrong counts or indices in the cube
    // that follows.
    for (const Case& c : cases) {
        Mesh* m = make_mesh(c.spec);
        m->GenerateTristrips();
        EXPECT_EQ(m->builtVertexCount, c.vertices) << c.what;
        // An empty list marks the case that exceeds the limit. Such a build leaves no indices at
        // all rather than a partial set.
        if (c.firstIndices.empty()) {
            EXPECT_EQ(m->indices, nullptr) << c.what;
            EXPECT_EQ(m->indexCount, 0) << c.what;
        } else {
            ASSERT_NE(m->indices, nullptr) << c.what;
            EXPECT_EQ(std::vector<uint16_t>(m->indices, m->indices + c.firstIndices.size()), c.firstIndices) << c.what;
        }
        if (c.vertices == 3)
            EXPECT_FLOAT_EQ(m->vertices[0].position[0], 5.0f) << c.what;
        delete m;
    }
}

TEST_F(MeshBuild, MaterialMergeFoldsDuplicatesAndGivesTheirTextureReferencesBack)
{
    const int a = renderer->CreateTexture(4, 4, "merge_a", 0, 0);
    const int b = renderer->CreateTexture(4, 4, "merge_b", 0, 0);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    MeshSpec s = cube(false);
    // Entries 0 and 2 agree in colour and, below, in texture, so entry 2 folds into 0 and entry 1
    // moves nowhere.
    s.materialColours = {7, 8, 7};
    const uint16_t order[12] = {2, 0, 1, 0, 2, 2, 1, 0, 0, 1, 2, 0};
    for (size_t f = 0; f < 12; ++f)
        s.faces[f].material = order[f];
    // Put together here rather than by make_mesh, which would merge before the textures and their
    // references were in place.
    Mesh* m = new Mesh;
    m->materialCount = 3;
    m->materials = new MeshMaterial[3];
    std::memset(m->materials, 0, sizeof(MeshMaterial) * 3);
    const int tex[3] = {a, b, a};
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 6; ++k)
            m->materials[i].textures[k] = -1;
        m->materials[i].textures[0] = tex[i];
        m->materials[i].colour[0] = s.materialColours[size_t(i)];
        renderer->TouchTexture(tex[i]); // one reference a slot, as loading takes
    }
    m->faceCount = 12;
    m->faces = new MeshFace[12];
    std::copy(s.faces.begin(), s.faces.end(), m->faces);
    // Read before the merge, so the checks compare changes and do not depend on how many
    // references creating a texture takes.
    const int refsA = renderer->FindRecord(a)->references, refsB = renderer->FindRecord(b)->references;
    m->MergeMaterials();
    ASSERT_EQ(m->materialCount, 2);
    EXPECT_EQ(m->materials[0].colour[0], 7u);
    EXPECT_EQ(m->materials[1].colour[0], 8u);
    // The folded material held one reference to texture a, and it is given up with the entry.
    // Texture b is used by a material that stays, so its count is unchanged.
    EXPECT_EQ(renderer->FindRecord(a)->references, refsA - 1);
    EXPECT_EQ(renderer->FindRecord(b)->references, refsB);
    // Sorted by material, stable: old materials 0 and 2 are now material 0.
    const int firstSeven[9] = {0, 1, 3, 4, 5, 7, 8, 10, 11};
    // Face 0 is compared with itself, which avoids reading before the array.
    for (int f = 0; f < 12; ++f)
        EXPECT_LE(m->faces[f > 0 ? f - 1 : 0].material, m->faces[f].material);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(m->faces[i].material, 0);
        EXPECT_EQ(m->faces[i].position[0], s.faces[size_t(firstSeven[i])].position[0]) << i;
        EXPECT_EQ(m->faces[i].position[2], s.faces[size_t(firstSeven[i])].position[2]) << i;
    }
    EXPECT_EQ(m->drawRanges[0].primitiveCount, 9);
    EXPECT_EQ(m->drawRanges[1].primitiveCount, 3);
    // A second merge only recounts.
    m->MergeMaterials();
    EXPECT_EQ(m->materialCount, 2);
    EXPECT_EQ(m->drawRanges[0].primitiveCount, 9);
    delete m;
}

TEST_F(MeshBuild, FaceOrderAndCornerNormalsFollowTheMaterialSort)
{
    // Face materials and the old face numbers in their new order: unsorted,
    // already in order (nothing moves), all alike, and a face whose material
    // is past the table (it sorts last, counted in no range).
    struct Case {
        uint16_t mats[4];
        // The old number of the face that ends up at each place. For materials 2, 0, 1, 0 the
        // faces of material 0 are 1 and 3, then come 2 and 0, giving 1, 3, 2, 0.
        int expect[4];
        // Faces in each material's range. In the last case they add up to 3 of 4 faces, since
        // material 7 has no range.
        int counts[3];
    } cases[] = {
        {{2, 0, 1, 0}, {1, 3, 2, 0}, {2, 1, 1}},
        {{0, 0, 1, 2}, {0, 1, 2, 3}, {2, 1, 1}},
        {{1, 1, 1, 1}, {0, 1, 2, 3}, {0, 4, 0}},
        {{7, 0, 2, 2}, {1, 2, 3, 0}, {1, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mats[0] * 1000 + c.mats[1] * 100 + c.mats[2] * 10 + c.mats[3]);
        Mesh* m = new Mesh;
        m->materialCount = 3;
        m->materials = new MeshMaterial[3];
        std::memset(m->materials, 0, sizeof(MeshMaterial) * 3);
        // Different colours keep the three entries from folding, so the face materials keep their
        // numbers and only the sort is tested.
        for (int i = 0; i < 3; ++i)
            m->materials[i].colour[0] = uint32_t(i + 1);
        m->flags = MESH_CORNER_NORMALS;
        m->faceCount = 4;
        m->faces = new MeshFace[4];
        m->normals = new float[36];
        m->normalCount = 12;
        for (int f = 0; f < 4; ++f) {
            // The first position number records the old face number, which makes each face
            // recognisable after the sort.
            m->faces[f] = MeshFace{{uint16_t(f), 0, 0}, {0, 0, 0}, c.mats[f]};
            // A face owns nine floats of normals, three corners of three, all set to its old
            // number. Checking one of them afterwards shows whether the block moved with its face.
            for (int k = 0; k < 9; ++k)
                m->normals[9 * f + k] = float(f);
        }
        m->MergeMaterials();
        for (int f = 0; f < 4; ++f) {
            EXPECT_EQ(m->faces[f].position[0], c.expect[f]) << f;
            EXPECT_EQ(m->normals[9 * f + 4], float(c.expect[f])) << f;
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(m->drawRanges[i].primitiveCount, c.counts[i]) << i;
        delete m;
    }
}

TEST_F(MeshBuild, RepeatFactorFollowsTheModelSize)
{
    struct Case {
        float size;
        int factor;
    } cases[] = {{20, 10}, {40000, 20}, {0, 9}, {-1e6f, 1}, {4018, 11}, {4017, 10},
                 // Sizes past the int range and not-a-number give 1.
                 {1e30f, 1}, {std::numeric_limits<float>::infinity(), 1},
                 {std::numeric_limits<float>::quiet_NaN(), 1}};
    // 4017 and 4018 stand on either side of the step from 10 to 11, and a large negative size
    // shows that the factor does not fall below 1.
    for (const Case& c : cases)
        EXPECT_EQ(mesh_repeat_factor(c.size), c.factor) << c.size;
    MeshSpec s;
    s.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    s.texCoords = {0.25f, 0.75f, 1, 0, 0, 1};
    s.faces = {MeshFace{{0, 1, 2}, {0, 1, 2}, 0}};
    for (const Case& c : {cases[0], cases[1], cases[2]}) {
        // The build takes the model size from this global, so it has to be set before
        // GenerateTristrips.
        mesh_build_size = c.size;
        Mesh* m = make_mesh(s);
        m->GenerateTristrips();
        EXPECT_FLOAT_EQ(m->vertices[0].u, 0.25f);
        // v is flipped by the build: 0.75 in the source becomes 1 - 0.75 = 0.25. The second pair,
        // s and t, is u and the flipped v times the repeat factor, so size 20 gives 0.25 * 10 =
        // 2.5.
        EXPECT_FLOAT_EQ(m->vertices[0].v, 0.25f);
        EXPECT_FLOAT_EQ(m->vertices[0].s, 0.25f * float(c.factor));
        EXPECT_FLOAT_EQ(m->vertices[0].t, 0.25f * float(c.factor));
        delete m;
    }
}

TEST_F(MeshBuild, NavalMeshesGetOneStripARangeAndEmptyRangesStayEmpty)
{
    MeshSpec s = cube(true);
    s.materialColours = {1, 2, 3};
    // Eight triangles, four whole sides, go to material 0 and the last four to material 2. The
    // faces are already in material order, so the merge leaves them in place.
    for (size_t f = 0; f < s.faces.size(); ++f)
        s.faces[f].material = f < 8 ? 0 : 2; // the middle material has no faces
    Mesh* m = make_mesh(s);
    m->naval = 1;
    m->GenerateTristrips();
    // When indices holds strips, the plain triangle list is kept here for callers that need whole
    // triangles.
    ASSERT_NE(m->listIndices, nullptr);
    const DrawRange& r0 = m->drawRanges[0];
    const DrawRange& r1 = m->drawRanges[1];
    const DrawRange& r2 = m->drawRanges[2];
    EXPECT_EQ(r0.strip, 1);
    EXPECT_EQ(r2.strip, 1);
    EXPECT_EQ(r2.material, 2);
    EXPECT_EQ(r1.primitiveCount, 0);
    EXPECT_EQ(r1.strip, 0);
    EXPECT_EQ(r0.start, 0);
    // A strip of n triangles takes n + 2 indices, so the next range starts that far on; the empty
    // middle range takes up none. The sides share no vertices, so one strip needs degenerate
    // triangles between them and primitiveCount can exceed the 8 list triangles.
    EXPECT_EQ(r2.start, r0.primitiveCount + 2);
    EXPECT_EQ(m->indexCount, r0.primitiveCount + 2 + r2.primitiveCount + 2);
    EXPECT_EQ(renderer->GetIndexCount(m->indexBuffer), m->indexCount);
    // Each strip draws exactly its range's list triangles, wound as given.
    const DrawRange* ranges[2] = {&r0, &r2};
    // The first range has 8 triangles of 3 indices, so the second starts at 24 in the list.
    const int listStart[2] = {0, 24};
    const int listCount[2] = {8, 4};
    for (int i = 0; i < 2; ++i) {
        std::vector<uint16_t> back =
            strips::DecodeStrip(m->indices + ranges[i]->start, uint32_t(ranges[i]->primitiveCount + 2));
        std::vector<std::array<uint16_t, 3>> got, want;
        // Rotates a triangle until its smallest index is first: (5, 3, 4) becomes (3, 4, 5).
        // Rotation keeps the winding, so a triangle turned the other way still compares as
        // different.
        auto canon = [](std::array<uint16_t, 3> t) {
            while (t[0] > t[1] || t[0] > t[2])
                t = {t[1], t[2], t[0]};
            return t;
        };
        for (size_t k = 0; k < back.size(); k += 3)
            got.push_back(canon({back[k], back[k + 1], back[k + 2]}));
        for (int k = 0; k < listCount[i]; ++k) {
            const uint16_t* t = m->listIndices + listStart[i] + 3 * k;
            want.push_back(canon({t[0], t[1], t[2]}));
        }
        // Strips may emit triangles in another order than the list, so both sides are sorted
        // before comparing.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << "range " << i;
        EXPECT_EQ(ranges[i]->minIndex, *std::min_element(back.begin(), back.end()));
    }
    EXPECT_EQ(m->TriangleIndices(), m->listIndices);
    delete m;
}

TEST_F(MeshBuild, SkinnedMeshesCarryTheirInfluencesIntoTheVertexBuffer)
{
    MeshSpec s = cube(false);
    Mesh* m = make_mesh(s);
    m->skinned = 1;
    m->boneCount = 2;
    m->bones = new Bone[2];
    // Four influences for each source position, not for each built vertex; the build copies them
    // across.
    m->skinWeights = new SkinInfluence[8 * 4];
    // Slot 0 ties odd positions to bone 1 and even ones to bone 0 with full weight. The other
    // three slots have weight 0 but still name bone 0.
    for (int v = 0; v < 8; ++v)
        for (int k = 0; k < 4; ++k)
            m->skinWeights[4 * v + k] = SkinInfluence{k == 0 ? (v & 1) : 0, k == 0 ? 1.0f : 0.0f};
    m->GenerateTristrips();
    ASSERT_NE(m->skinnedVertices, nullptr);
    EXPECT_NE(m->normals, nullptr) << "skinned meshes keep their normals";
    for (int i = 0; i < m->builtVertexCount; ++i) {
        // The lookup goes through vertexSource because the build renumbers: vertex 1 comes from
        // position 2, so its bone is 0, not 1.
        EXPECT_EQ(m->skinnedVertices[i].boneIndices[0], float(m->vertexSource[i] & 1));
        EXPECT_EQ(m->skinnedVertices[i].weights[0], 1.0f);
        EXPECT_EQ(m->skinnedVertices[i].position[0], m->vertices[i].position[0]);
    }
    EXPECT_EQ(renderer->GetVertexFormat(m->vertexBuffer), 8);
    EXPECT_EQ(renderer->FindVertexBuffer(m->vertexBuffer)->usage, MESH_USAGE_DYNAMIC);
    EXPECT_EQ(m->uploadedAnimation, -1);
    // Skinned meshes are drawn as strips even though naval is not set.
    EXPECT_EQ(m->drawRanges[0].strip, 1);
    // Every vertex names bone 0 in its three empty influences.
    EXPECT_EQ(m->bones[0].influenceCount, 4 + 8 * 3);
    EXPECT_EQ(m->bones[1].influenceCount, 4);
    // The list holds source positions. As built vertices the same four corners would be 2, 3, 5
    // and 6.
    EXPECT_EQ(m->bones[1].influenceVertices, (std::vector<int32_t>{1, 3, 5, 7}));
    delete m;
}

TEST_F(MeshBuild, AnimatedMeshesGetADynamicBufferAndFacelessMeshesNone)
{
    MeshSpec s = cube(false);
    Mesh* m = make_mesh(s);
    // The count alone makes the buffer dynamic; the mesh has no animation frames here.
    m->animationCount = 1;
    m->GenerateTristrips();
    EXPECT_EQ(renderer->FindVertexBuffer(m->vertexBuffer)->usage, MESH_USAGE_DYNAMIC);
    delete m;

    MeshSpec none;
    // A position without faces: there is nothing to draw, so both buffer numbers stay -1 and the
    // mesh can still be deleted.
    none.positions = {0, 0, 0};
    Mesh* e = make_mesh(none);
    e->GenerateTristrips();
    EXPECT_EQ(e->vertexBuffer, -1);
    EXPECT_EQ(e->indexBuffer, -1);
    EXPECT_EQ(e->builtVertexCount, 0);
    delete e;
}

TEST(PackedPositions, CornersOfTheBoxAndTheFieldWidths)
{
    // The box sides differ, 6, 2 and 10, so a scale applied to the wrong axis would miss the
    // expected corner.
    const float mn[3] = {-1, 2, -3}, mx[3] = {5, 4, 7};
    float scale[3];
    Mesh::ComputePackScale(scale, mn, mx);
    Mesh m;
    m.vertexCount = 2;
    // A word of all ones has the largest value in each field and unpacks to the box's maximum;
    // zero unpacks to its minimum. The maximum is field times scale plus minimum and may round,
    // hence the tolerance there.
    m.packedPositions = new uint32_t[2]{0xFFFFFFFFu, 0u};
    std::memcpy(m.packScale, scale, sizeof scale);
    std::memcpy(m.boundsMin, mn, sizeof mn);
    float p[3];
    m.GetPosition(0, p);
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(p[a], mx[a], 1e-5f);
    m.GetPosition(1, p);
    for (int a = 0; a < 3; ++a)
        EXPECT_FLOAT_EQ(p[a], mn[a]);
    const uint32_t w = pack_position(mx, mn, mx);
    // From the top bit down the word has fields of 11, 11 and 10 bits, so the last one has only
    // 1023 steps across the box where the others have 2047.
    EXPECT_EQ(w >> 21, 2047u);
    EXPECT_EQ((w >> 10) & 0x7FF, 2047u);
    EXPECT_EQ(w & 0x3FF, 1023u);
    EXPECT_EQ(pack_position(mn, mn, mx), 0u);
}

} // namespace
