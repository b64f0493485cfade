// The .3D reader against the writer: every field the reader keeps, for each
// variant of the format, and the format's edge cases.
#include <cmath>
#include <cstring>

#include "model_fixture.h"
#include "platform/settings.h"

using model_test::Loaded;
using model_test::read_model;

namespace {

// Compares one node as the writer described it with the node that was read.
void expect_node(const NodeSpec& spec, const ModelInstance& node, bool skinnedRoot)
{
    // The comparison walks the tree by calling itself for each child. A failed ASSERT leaves just
    // the current call, so a broken node does not keep its siblings from being compared.
    ASSERT_NE(node.mesh, nullptr);
    const Mesh& m = *node.mesh;
    EXPECT_STREQ(m.name, spec.name.c_str());
    // The spec keeps flat lists: 3 floats a position, 2 a texture coordinate and 12 bytes an extra
    // record.
    EXPECT_EQ(m.vertexCount, int(spec.positions.size() / 3));
    EXPECT_EQ(m.texCoordCount, int(spec.texCoords.size() / 2));
    EXPECT_EQ(m.faceCount, int(spec.faces.size()));
    EXPECT_EQ(m.extraCount, int(spec.extra.size() / 12));
    // The twelve pivot values are four rows of three and go into a 4 x 4 matrix, leaving out its
    // fourth column: value 10 lands at 4 * 3 + 1 = 13, in the translation row.
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(node.pivotMatrix.m[4 * (i / 3) + i % 3], spec.pivot[i]);
    EXPECT_FLOAT_EQ(node.pivotMatrix.m[15], 1.0f);
    const bool packed = spec.flags & MESH_PACKED_POSITIONS;
    const float* bmn = m.boundsMin;
    const float* bmx = m.boundsMax;
    for (int v = 0; v < m.vertexCount; ++v) {
        float p[3];
        m.GetPosition(v, p);
        for (int a = 0; a < 3; ++a) {
            // Packed positions may be off by one quantisation step, with 11 bits for x and y and
            // 10 for z. The rock, 10 wide in x and 30 in z, is allowed 10 / 2047 = 0.005 and 30 /
            // 1023 = 0.029.
            const float step = packed ? std::fabs(bmx[a] - bmn[a]) / (a == 2 ? 1023.0f : 2047.0f) : 0.0f;
            EXPECT_NEAR(p[a], spec.positions[3 * size_t(v) + size_t(a)], step + 1e-6f) << spec.name << " v" << v;
        }
    }
    // The loader builds the mesh, which keeps the corners as vertices and
    // frees the lists they came from: each face corner is checked through
    // the vertex it became. With one material the face order stays.
    if (m.vertexCount > 0 && spec.materials.size() == 1) {
        const uint16_t* list = m.TriangleIndices();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(m.TriangleCount(), int(spec.faces.size()));
        for (size_t f = 0; f < spec.faces.size(); ++f)
            for (int k = 0; k < 3; ++k) {
                const int v = list[3 * f + size_t(k)];
                // The index is checked before it is used on vertices and vertexSource; going on
                // with a bad one would read past their ends.
                ASSERT_LT(v, m.builtVertexCount);
                const MeshVertex& mv = m.vertices[v];
                EXPECT_EQ(m.vertexSource[v], spec.faces[f].position[k]);
                const size_t t = spec.faces[f].texCoord[k];
                if (!spec.texCoords.empty()) {
                    EXPECT_FLOAT_EQ(mv.u, spec.texCoords[2 * t]);
                    // The v coordinate runs the other way in the built mesh, so a stored 0.25
                    // becomes 0.75.
                    EXPECT_FLOAT_EQ(mv.v, 1.0f - spec.texCoords[2 * t + 1]);
                }
                float want[3];
                // Indexed normals are asked for first: with both flags set the normal comes from
                // the table, through the index of the corner's position, and the corner flag has
                // no say.
                if (spec.flags & MESH_INDEXED_NORMALS) {
                    std::memcpy(want, model_normal_table() + 3 * spec.normalIndices[spec.faces[f].position[k]],
                                sizeof want);
                } else {
                    // Per-corner normals lie in face order, so corner 1 of face 2 uses normal 3 *
                    // 2 + 1 = 7. Without the flag the corner's position picks the normal.
                    const size_t n = (spec.flags & MESH_CORNER_NORMALS) ? 3 * f + size_t(k)
                                                                         : spec.faces[f].position[k];
                    ASSERT_LE(3 * n + 3, spec.normals.size());
                    // Built normals have unit length whatever length the spec gave them, so the
                    // wanted one is divided by its own length.
                    const float len = std::sqrt(spec.normals[3 * n] * spec.normals[3 * n] +
                                                spec.normals[3 * n + 1] * spec.normals[3 * n + 1] +
                                                spec.normals[3 * n + 2] * spec.normals[3 * n + 2]);
                    for (int a = 0; a < 3; ++a)
                        want[a] = spec.normals[3 * n + size_t(a)] / len;
                }
                for (int a = 0; a < 3; ++a)
                    EXPECT_NEAR(mv.normal[a], want[a], 1e-5f) << spec.name << " face " << f;
            }
    }
    if (!spec.extra.empty()) {
        EXPECT_EQ(std::memcmp(m.extraRecords, spec.extra.data(), spec.extra.size()), 0);
    }
    // With either hidden flag the mesh has no material list, which must read as a count of 0 even
    // if the spec names materials.
    if (!(spec.flags & (MESH_HIDDEN | MESH_HIDDEN_ALT))) {
        ASSERT_EQ(m.materialCount, int(spec.materials.size()));
        for (size_t i = 0; i < spec.materials.size(); ++i) {
            const MaterialSpec& ms = spec.materials[i];
            const MeshMaterial& mm = m.materials[i];
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(mm.colour[c], ms.colour[c]);
            EXPECT_FLOAT_EQ(mm.opacity, ms.opacity);
            EXPECT_EQ(std::memcmp(mm.reserved0, ms.reserved0, 8), 0);
            EXPECT_EQ(std::memcmp(mm.reserved1, ms.reserved1, 4), 0);
            // The two-sided bit is compared alone because the reader sets further flags of its own
            // from the stage names and the settings.
            EXPECT_EQ(mm.flags & MATERIAL_TWO_SIDED, ms.flags & MATERIAL_TWO_SIDED);
        }
    } else {
        EXPECT_EQ(m.materialCount, 0);
    }
    // Bones and weights belong to the root of a skinned model; the recursion passes false for the
    // children.
    if (skinnedRoot) {
        ASSERT_EQ(m.boneCount, int(spec.bones.size()));
        for (size_t b = 0; b < spec.bones.size(); ++b) {
            EXPECT_EQ(m.bones[b].name, spec.bones[b].name);
            EXPECT_EQ(m.bones[b].parentIndex, spec.bones[b].parent);
            for (int a = 0; a < 3; ++a)
                EXPECT_FLOAT_EQ(m.bones[b].vector[a], spec.bones[b].vector[a]);
            for (int k = 0; k < 16; ++k)
                EXPECT_FLOAT_EQ(m.bones[b].matrix.m[k], spec.bones[b].matrix[size_t(k)]);
        }
        for (size_t i = 0; i < spec.weights.size(); ++i) {
            // An unused weight slot has bone -1 in the spec and reads back as bone 0, so the bone
            // number no longer shows that it is unused; its weight of 0 does.
            EXPECT_EQ(m.skinWeights[i].bone, spec.weights[i].bone < 0 ? 0 : spec.weights[i].bone);
            EXPECT_FLOAT_EQ(m.skinWeights[i].weight, spec.weights[i].weight);
        }
    }
    ASSERT_EQ(node.hardpointCount, int(spec.hardpoints.size()));
    for (size_t h = 0; h < spec.hardpoints.size(); ++h) {
        const ModelNodeTag* t = node.GetHardpoint(int(h));
        ASSERT_NE(t, nullptr);
        char text[128];
        // The reader has taken the name apart into the tag's fields, and Format has to put it
        // together again unchanged.
        EXPECT_STREQ(t->Format(text), spec.hardpoints[h].name.c_str());
        EXPECT_EQ(t->colour, spec.hardpoints[h].colour);
        // A hardpoint keeps at most four points, however many the spec lists.
        ASSERT_EQ(t->pointCount, int(std::min<size_t>(spec.hardpoints[h].points.size(), 4)));
        for (int p = 0; p < t->pointCount; ++p) {
            EXPECT_FLOAT_EQ(t->points[p].x, spec.hardpoints[h].points[size_t(p)][0]);
            EXPECT_FLOAT_EQ(t->points[p].y, spec.hardpoints[h].points[size_t(p)][1]);
            EXPECT_FLOAT_EQ(t->points[p].z, spec.hardpoints[h].points[size_t(p)][2]);
        }
    }
    ASSERT_EQ(node.childCount, spec.children.size());
    for (size_t c = 0; c < spec.children.size(); ++c) {
        ASSERT_NE(node.children[c], nullptr);
        EXPECT_EQ(node.children[c]->parent, &node);
        expect_node(spec.children[c], *node.children[c], false);
    }
}

// Each text becomes a spec through model_test::parse and runs through the round-trip test below,
// so a new format variant needs just one more entry. In the skinned one each w gives four pairs of
// bone and weight, with -1 for an unused slot.
const char* const kVariants[] = {
    // plain, float positions and per-vertex normals, a child, extra records
    R"(node hull { pivot 1 0 0 0 1 0 0 0 1 5 6 7
         material { colour 0xFF102030 0xFF405060 0xFF708090 opacity 0.5 twosided }
         box 0 0 0 2 4 6 0
         extra 1 2 3 4 5 6 7 8 9 10 11 12
         hp "/GUN:3,LASER" colour 0x11223344 { 1 2 3 -1.5 0.25 4 }
         node wing { at 3 0 0 material { colour 1 2 3 } box 0 0 0 1 1 1 0 hp "/COCKPIT" { 0 1 0 } } })",
    // packed positions
    R"(node rock { packed material { colour 1 2 3 } box 1 2 3 10 20 30 0 })",
    // indexed normals
    R"(node crate { indexed material { colour 4 5 6 } box 0 0 0 2 2 2 0 })",
    // per-corner normals (and colours in the renderer's byte order)
    R"(node disc { corner material { colour 0xFF112233 0xFF445566 0xFF778899 } box 0 0 0 3 1 3 0 })",
    // per-corner flag with indexed normals
    R"(node both { corner indexed material { colour 1 1 1 } box 0 0 0 1 1 1 0 })",
    // hidden mesh: no material list
    R"(node volume { hidden box 0 0 0 5 5 5 0 })",
    // a node without vertices holding children and hardpoints
    R"(node group { material { colour 1 1 1 } hp "/SHIP:1" { 0 -1 0 0 -2 0 }
         node a { material { colour 7 7 7 } box 0 0 0 1 1 1 0 }
         node b { material { colour 8 8 8 } box 2 0 0 1 1 1 0 } })",
    // skinned root with bones and weights, plain children
    R"(skinned node body { material { colour 1 1 1 } box 0 0 0 1 2 1 0
         w 0 1 -1 0 -1 0 -1 0  w 0 1 -1 0 -1 0 -1 0  w 0 1 -1 0 -1 0 -1 0  w 0 1 -1 0 -1 0 -1 0
         w 1 0.5 0 0.5 -1 0 -1 0  w 1 1 -1 0 -1 0 -1 0  w 1 1 -1 0 -1 0 -1 0  w 1 1 -1 0 -1 0 -1 0
         bone hips -1 0 1 0  bone chest 0 0 2 0
         node head { material { colour 2 2 2 } box 0 2 0 1 1 1 0 } })",
};

TEST(ModelFile, EveryVariantRoundTripsThroughTheWriter)
{
    int n = 0;
    for (const char* text : kVariants) {
        SCOPED_TRACE(text);
        ModelSpec spec = model_test::parse(text);
        // A named matrix makes the second bone's record longer. expect_node does not look at it;
        // the check of endPos below shows whether the reader gets past it correctly.
        if (spec.skinned && !spec.root.bones.empty())
            spec.root.bones[1].namedMatrices.push_back({"bind", {}});
        const std::string file = model_write(spec);
        Loaded l = read_model(file, ("variant" + std::to_string(n++) + ".3D").c_str());
        EXPECT_EQ(l.model->skinned, spec.skinned ? 1 : 0);
        expect_node(spec.root, *l.model, spec.skinned);
        // Reading must stop exactly at the file's end. A field read with the wrong width would
        // show here even where the compared values happen to agree.
        EXPECT_EQ(l.endPos, file.size());
        if (spec.skinned) {
            const Mesh& m = *l.model->mesh;
            // The reader turns parent indices into links in both directions: parent is a pointer,
            // while children holds indices. The chest names bone 0, so it is the one child of
            // hips.
            EXPECT_EQ(m.bones[1].parent, &m.bones[0]);
            ASSERT_EQ(m.bones[0].children.size(), 1u);
            EXPECT_EQ(m.bones[0].children[0], 1);
            // Skinning stops at the root: a child of a skinned model is read as a plain mesh.
            EXPECT_EQ(l.model->children[0]->mesh->skinned, 0);
        }
    }
}

TEST(ModelFile, NodesWithoutVerticesAndCornerNormalCounts)
{
    ModelSpec spec;
    spec.root.name = "empty";
    spec.root.texCoords = {0.5f, 0.25f};
    // The three corners name position 0, which a mesh without vertices does not have. The face
    // still counts, and because its corners agree in everything they collapse into one built
    // vertex.
    spec.root.faces.push_back(MeshFace{{0, 0, 0}, {0, 0, 0}, 0});
    spec.root.extra.assign(12, 7);
    Loaded l = read_model(model_write(spec), "empty.3D");
    ASSERT_NE(l.model->mesh, nullptr);
    const Mesh& m = *l.model->mesh;
    EXPECT_TRUE(m.flags & MESH_NO_GEOMETRY);
    EXPECT_EQ(m.positions, nullptr);
    EXPECT_EQ(m.normals, nullptr);
    EXPECT_EQ(m.faceCount, 1);
    EXPECT_EQ(m.extraRecords[11], 7);
    // The build makes the face's one corner a vertex at the origin with the
    // coordinate it names, and no buffers for a mesh without materials.
    ASSERT_EQ(m.builtVertexCount, 1);
    EXPECT_FLOAT_EQ(m.vertices[0].u, 0.5f);
    EXPECT_FLOAT_EQ(m.vertices[0].v, 0.75f);

    // Per-corner normals: three a face; each side's normal splits the corners.
    ModelSpec corner = model_test::parse("node c { corner material { colour 1 1 1 } box 0 0 0 1 1 1 0 }");
    // A box has 12 triangles with 3 corners of 3 floats each, so 108 values.
    EXPECT_EQ(corner.root.normals.size(), 3u * 3 * 12);
    Loaded c = read_model(model_write(corner), "corner.3D");
    expect_node(corner.root, *c.model, false);
    ModelSpec both = model_test::parse("node c { corner indexed material { colour 1 1 1 } box 0 0 0 1 1 1 0 }");
    Loaded b = read_model(model_write(both), "cornerindexed.3D");
    // With both flags set the table supplies the normals, and the mesh holds none of its own.
    EXPECT_EQ(b.model->mesh->normalCount, 0);
    expect_node(both.root, *b.model, false);
}

TEST(ModelFile, HardpointAxesAndTheFourPointRule)
{
    ModelSpec spec = model_test::parse("node n { material { colour 1 1 1 } box 0 0 0 1 1 1 0 }");
    HardpointSpec h;
    h.name = "/POD:1";
    // Five points are one more than a hardpoint holds, so the reader has to consume the last
    // without storing it.
    h.points = {{-2, 3, 1}, {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {9, 9, 9}};
    spec.root.hardpoints.push_back(h);
    const std::string file = model_write(spec);
    // The writer stores (-2, 3, 1) as (1000, 2000, 3000).
    const size_t at = file.find("/POD:1") + 7 + 12;
    int32_t stored[3];
    std::memcpy(stored, file.data() + at, sizeof stored);
    // The file uses other axes and thousandths as units: it stores z, -x and y, each times 1000.
    // From (-2, 3, 1) that gives 1 * 1000, 2 * 1000 and 3 * 1000, and the reader has to undo both
    // steps.
    EXPECT_EQ(stored[0], 1000);
    EXPECT_EQ(stored[1], 2000);
    EXPECT_EQ(stored[2], 3000);
    Loaded l = read_model(file, "points.3D");
    const ModelNodeTag* t = l.model->GetHardpoint(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pointCount, 4);
    EXPECT_FLOAT_EQ(t->points[0].x, -2.0f);
    EXPECT_FLOAT_EQ(t->points[0].y, 3.0f);
    EXPECT_FLOAT_EQ(t->points[0].z, 1.0f);
    EXPECT_EQ(l.endPos, file.size()); // the fifth point was read and dropped
}

TEST(ModelFile, StageNamesSetTheMapFlags)
{
    // In stage 2, null.bmp in either case gives the specular flag, but only while the setting is
    // on; NULLSTRING gives none even then. The glow flag comes from stage 4 and does not depend on
    // the setting, as the third case shows.
    struct Case {
        const char* stage2;
        const char* stage4;
        bool specularSetting;
        uint32_t flags;
    } cases[] = {
        {"null.bmp", "NULLSTRING", true, MATERIAL_SPECULAR_MAP},
        {"NULL.BMP", "", true, MATERIAL_SPECULAR_MAP | MATERIAL_GLOW_MAP},
        {"null.bmp", "glow.tga", false, MATERIAL_GLOW_MAP},
        {"NULLSTRING", "NULLSTRING", true, 0},
        {"spec.tga", "NULLSTRING", false, 0},
    };
    // The setting is global to the test program, so its value is kept and put back after the loop.
    const bool saved = game_settings().SettingGetBool("SpecularMaps");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stage2) + " / " + c.stage4);
        // This has to come before the model is read, because the flags are worked out during
        // loading.
        game_settings().SettingSetBool("SpecularMaps", c.specularSetting);
        ModelSpec spec = model_test::parse("node n { material { colour 1 1 1 } box 0 0 0 1 1 1 0 }");
        spec.root.materials[0].stages[2] = c.stage2;
        spec.root.materials[0].stages[4] = c.stage4;
        Loaded l = read_model(model_write(spec), "stages.3D");
        const MeshMaterial& m = l.model->mesh->materials[0];
        EXPECT_EQ(m.flags & (MATERIAL_SPECULAR_MAP | MATERIAL_GLOW_MAP), c.flags);
        // Stage 2 holds no texture even where the specular flag is set, so the flag alone does not
        // mean that there is one to bind.
        EXPECT_EQ(m.textures[2], -1);
    }
    game_settings().SettingSetBool("SpecularMaps", saved);
}

TEST(ModelFile, FileEndingAfterTheTreeHasNoHardpoints)
{
    // The leading nohardpoints makes the writer end the file after the node tree, although the
    // text lists a /GUN hardpoint. The reader has to take the absent section as no hardpoints,
    // keep the tree and note the file's end as the section's offset.
    ModelSpec spec = model_test::parse(R"(nohardpoints node n { material { colour 1 1 1 } box 0 0 0 1 1 1 0
        hp "/GUN:1,LASER" { 0 0 1 } node c { box 0 0 0 1 1 1 0 } })");
    const std::string file = model_write(spec);
    Loaded l = read_model(file, "short.3D");
    ASSERT_NE(l.model->mesh, nullptr);
    EXPECT_EQ(l.model->TagCount(), 0);
    EXPECT_EQ(l.model->childCount, 1);
    EXPECT_EQ(l.model->hardpointSectionOffset, int(file.size()));
}

TEST(ModelFile, MagicAndVersionDecideWhetherTheFileIsRead)
{
    ModelSpec spec = model_test::parse("node n { material { colour 1 1 1 } box 0 0 0 1 1 1 0 }");
    // A refused file still gives a model, but one whose mesh is null. Version 10 is refused and 11
    // is read.
    spec.version = 10;
    EXPECT_EQ(read_model(model_write(spec), "old.3D").model->mesh, nullptr);
    spec.version = 11;
    std::string file = model_write(spec);
    EXPECT_NE(read_model(file, "new.3D").model->mesh, nullptr);
    // One flipped bit in the first byte spoils the magic. The version is still 11, so it cannot be
    // the cause of the refusal.
    file[0] ^= 1;
    EXPECT_EQ(read_model(file, "notamodel.3D").model->mesh, nullptr);
}

TEST(ModelFile, BadStringLengthsReadAsTheirDefaults)
{
    struct Case {
        uint32_t length;
        const char* text;
    } cases[] = {{0, "NULLSTRING"}, {261, "NULLSTRING"}, {0xFFFFFFFFu, "NULLSTRING"}};
    for (const Case& c : cases) {
        std::string bytes(reinterpret_cast<const char*>(&c.length), 4);
        // These bytes must stay unread: after a bad length the stream stands at 4, right behind
        // the length word.
        bytes += "tail";
        ModelStream s(bytes.data(), bytes.size());
        EXPECT_EQ(model_read_string(s), c.text);
        EXPECT_EQ(s.pos(), 4u); // no bytes follow the length word
    }
    // Hardpoint strings have a default of their own, used for a negative length as well as for 0.
    for (int32_t len : {0, -5}) {
        std::string bytes(reinterpret_cast<const char*>(&len), 4);
        ModelStream s(bytes.data(), bytes.size());
        EXPECT_EQ(model_read_hardpoint_string(s), "NoName");
    }
    std::string out;
    model_write_string(out, "abc");
    // The length counts the terminator, so abc gives 4, low byte first, followed by its four
    // bytes. The size of 8 is passed because a string made from the bare literal would end at its
    // first zero byte.
    EXPECT_EQ(out, std::string("\x04\0\0\0abc\0", 8));
}

TEST(ModelFile, AForeignHardpointSectionStopsThatSubtree)
{
    ModelSpec spec = model_test::parse(R"(node root { material { colour 1 1 1 } box 0 0 0 1 1 1 0
        hp "/COCKPIT" { 0 0 0 }
        node kid { material { colour 2 2 2 } box 0 0 0 1 1 1 0 hp "/GUN:1,X" { 0 0 1 } } })");
    spec.root.children[0].name = "kid";
    std::string file = model_write(spec);
    // Rename the child's section so that it no longer belongs to it.
    const size_t at = file.rfind("kid");
    file.replace(at, 3, "KIX");
    Loaded l = read_model(file, "foreign.3D");
    // The root's section comes before the child's and has been read by then, so its one hardpoint
    // stays.
    EXPECT_EQ(l.model->TagCount(), 1);
    EXPECT_EQ(l.model->children[0]->TagCount(), 0);
}

TEST(ModelFile, NormalTableIsUnitLengthWithTheIcosahedronFirst)
{
    const float* t = model_normal_table();
    // Entries are three floats each. Entries 0 and 11 are opposite tips on the Y axis, so element
    // 3 * 11 + 1 = 34 is the y of the upper one.
    EXPECT_FLOAT_EQ(t[0], 0.0f);
    EXPECT_FLOAT_EQ(t[1], -1.0f);
    EXPECT_FLOAT_EQ(t[3 * 11 + 1], 1.0f);
    for (int i = 0; i < MODEL_NORMAL_COUNT; ++i) {
        const float len = std::sqrt(t[3 * i] * t[3 * i] + t[3 * i + 1] * t[3 * i + 1] + t[3 * i + 2] * t[3 * i + 2]);
        EXPECT_NEAR(len, 1.0f, 2e-6f) << i;
    }
    // Entries 12 to 19 lie on the edge from entry 0 to entry 1.
    for (int i = 12; i < 20; ++i) {
        // The edge starts at the lower tip and runs within the XY plane, so z stays 0 and the
        // eight points lean towards positive x.
        EXPECT_NEAR(t[3 * i + 2], 0.0f, 1e-6f);
        EXPECT_GT(t[3 * i], 0.0f);
    }
}

TEST(ModelFile, PackedPositionCodec)
{
    const float mn[3] = {-1, -2, -3};
    const float mx[3] = {1, 2, 3};
    const float lo[3] = {-1, -2, -3};
    const float hi[3] = {1, 2, 3};
    // The minimum corner packs to 0. x takes the top 11 bits, y the next 11 and z the low 10, so
    // the maximum corner, with each code at its largest, fills the whole word: 0xFFFFFFFF.
    EXPECT_EQ(pack_position(lo, mn, mx), 0u);
    EXPECT_EQ(pack_position(hi, mn, mx), 2047u << 21 | 2047u << 10 | 1023u);
    float scale[3];
    Mesh::ComputePackScale(scale, mn, mx);
    // A scale is the extent divided by the largest code, so code 2047 in x gives back 2047 * 2 /
    // 2047 = 2, the full width from -1 to 1.
    EXPECT_FLOAT_EQ(scale[0], 2.0f / 2047.0f);
    EXPECT_FLOAT_EQ(scale[2], 6.0f / 1023.0f);
}

// Box faces must survive clockwise culling: with the left-handed renderer
// axes, the right-handed cross product of a visible face points inwards.
TEST(ModelFile, BoxFacesAreWoundForClockwiseCulling)
{
    NodeSpec n;
    const float c[3] = {1, 2, 3};
    const float s[3] = {2, 4, 6};
    model_add_box(n, c, s, 0);
    // Six sides of two triangles each.
    ASSERT_EQ(n.faces.size(), 12u);
    for (const MeshFace& f : n.faces) {
        float p[3][3];
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 3; ++a)
                p[k][a] = n.positions[3 * f.position[k] + size_t(a)];
        float e1[3], e2[3], mid[3];
        for (int a = 0; a < 3; ++a) {
            // Both edges start at corner 0, so the sign of their cross product follows the order
            // in which the corners are listed; swapping two corners would turn it round.
            e1[a] = p[1][a] - p[0][a];
            e2[a] = p[2][a] - p[0][a];
            mid[a] = (p[0][a] + p[1][a] + p[2][a]) / 3.0f - c[a];
        }
        const float cr[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                             e1[0] * e2[1] - e1[1] * e2[0]};
        // mid is measured from the box's centre and so points outwards. On the +x side its x is
        // half of 2, which is 1, and the cross product must have a negative x there. A positive
        // sum means a face wound the other way, which culling would remove.
        EXPECT_LT(cr[0] * mid[0] + cr[1] * mid[1] + cr[2] * mid[2], 0.0f);
    }
}

} // namespace
