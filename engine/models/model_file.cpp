// The .3D model file: strings, mesh headers and bodies, the node tree, the
// hardpoint sections and their writer, and loading a model from the primary
// archive.
//
// The reader never reads outside the bytes it holds. A short file fails the
// stream and leaves the rest empty; a count or index that the file cannot
// hold refuses the whole model, which then stays empty. Either way the file
// is named once on stderr and in the debug log.
#include "engine/models/model_instance.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "engine/effects/anomaly.h"
#include "engine/effects/effectscene.h"
#include "engine/effects/weathernode.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"
#include "engine/graphics/texture_load.h"
#include "engine/models/mesh_cache.h"
#include "host/win/files.h"
#include "platform/resource.h"
#include "platform/settings.h"
#include "platform/notices.h"

namespace {

// The smallest bone record ReadBody can meet: name length, matrix count, parent index, child
// count, three floats and a 4x4 matrix, 92 bytes. These minimums let a count be tested against the
// file before an array is allocated for it.
constexpr size_t kBoneMinSize = 4 + 4 + 4 + 4 + 12 + 64;
// A 56-byte block followed by six strings that may each be a bare length word, so 80 bytes.
constexpr size_t kMaterialMinSize = 56 + 6 * 4;
constexpr size_t kHardpointMinSize = 4 + 4 + 4 + 4;

bool setting_on(const char* name)
{
    return game_settings().SettingGetBool(name);
}

} // namespace

// The stored length counts the closing zero, so length 5 with "abcd" and a zero gives "abcd". A
// length of 0 or above 260 consumes just its own four bytes and gives "NULLSTRING", which callers
// test for.
std::string model_read_string(ModelStream& s)
{
    const uint32_t len = s.u32();
    if (len == 0 || len > 260)
        return "NULLSTRING";
    if (!s.fits(len, 1, "string longer than the file"))
        return "";
    char buf[261];
    s.bytes(buf, len);
    // The last byte is overwritten whatever the file holds there, so strnlen finds an end within
    // the buffer and a length of 1 gives an empty string.
    buf[len - 1] = '\0';
    return std::string(buf, strnlen(buf, len));
}

// Unlike model_read_string, the length is signed, has no limit of 260, and the last byte is kept:
// length 4 with "ABCD" and no zero gives all four letters. The text ends at the first zero, if
// there is one.
std::string model_read_hardpoint_string(ModelStream& s)
{
    const int32_t len = s.i32();
    if (len <= 0)
        return "NoName";
    if (!s.fits(uint32_t(len), 1, "hardpoint string longer than the file"))
        return "";
    std::string text(size_t(len), '\0');
    s.bytes(text.data(), size_t(len));
    text.resize(strnlen(text.c_str(), size_t(len)));
    return text;
}

// Writes the form model_read_hardpoint_string reads: a little-endian length that includes the
// closing zero, then the text. "abc" becomes 04 00 00 00, the three letters and a zero. A null
// pointer is written as the empty string, length 1.
void model_write_string(std::string& out, const char* text)
{
    const std::string t = text ? text : "";
    const uint32_t len = uint32_t(t.size() + 1);
    for (int i = 0; i < 4; ++i)
        out += char((len >> (8 * i)) & 0xFF);
    out += t;
    out += '\0';
}

// ---- mesh header and body

void Mesh::ReadHeader(ModelStream& s)
{
    // The reads follow the order of the file, so none can be moved or dropped without shifting
    // those after it.
    const std::string nm = model_read_string(s);
    delete[] name;
    name = new char[nm.size() + 1];
    std::memcpy(name, nm.c_str(), nm.size() + 1);
    flags = s.u32();
    vertexCount = int32_t(s.u32());
    texCoordCount = int32_t(s.u32());
    faceCount = int32_t(s.u32());
    extraCount = int32_t(s.u32());
    animationCount = int32_t(s.u32());
    reserved = s.u32();
    // Only a skinned mesh stores a bone count, so the caller must set skinned before this call or
    // the body would be read from the wrong place.
    boneCount = skinned ? int32_t(s.u32()) : 0;
}

namespace {

void read_floats(ModelStream& s, float* out, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = s.f32();
}

// A count of the header as an unsigned number of records.
uint64_t count_of(int32_t c)
{
    // Going through uint32_t first turns a stored -1 into 4294967295, a count that the size test
    // can turn down, instead of a sign-extended one. The 64-bit result also keeps products such as
    // V * 4 from wrapping.
    return uint64_t(uint32_t(c));
}

} // namespace

// Reads the sections in file order, each sized by a count from ReadHeader or its own leading
// count. It returns false only when the stream was refused; a body that merely ends early returns
// true with the parts that were read.
bool Mesh::ReadBody(ModelStream& s, const char* overrideName)
{
    if (s.failed())
        return !s.refused();
    const size_t start = s.pos();
    read_floats(s, boundsMin, 3);
    read_floats(s, boundsMax, 3);
    ComputePackScale(packScale, boundsMin, boundsMax);

    // Materials.
    uint32_t M = 0;
    // Hidden meshes store no material count at all, so reading one would take the first bytes of
    // the positions instead.
    if (!(flags & (MESH_HIDDEN | MESH_HIDDEN_ALT)))
        M = s.u32();
    if (M && s.fits(M, kMaterialMinSize, "material count larger than the file")) {
        materials = new MeshMaterial[M];
        materialCount = int32_t(M);
        // Six names per material in one flat list: stage 4 of material 2 is entry 16.
        textureNames.assign(size_t(M) * 6, std::string());
        for (uint32_t m = 0; m < M; ++m) {
            uint8_t raw[56];
            s.bytes(raw, sizeof raw);
            MeshMaterial& mat = materials[m];
            // The first 24 bytes of the block are not used. Each slot starts at -1, no texture,
            // and is filled only by a load below.
            for (int k = 0; k < 6; ++k)
                mat.textures[k] = -1;
            std::memcpy(mat.reserved0, raw + 24, 8);
            for (int c = 0; c < 3; ++c) {
                uint8_t* b = raw + 32 + 4 * c;
                // Swaps the first and third byte of each of the three colours, so stored bytes 1 2
                // 3 4 become 3 2 1 4. Meshes with corner normals keep the stored order.
                if (!(flags & MESH_CORNER_NORMALS))
                    std::swap(b[0], b[2]);
                mat.colour[c] = bytes_get<uint32_t>(b);
            }
            mat.opacity = bytes_get<float>(raw + 44);
            std::memcpy(mat.reserved1, raw + 48, 4);
            mat.flags = bytes_get<uint32_t>(raw + 52);
            for (int stage = 0; stage < 6; ++stage) {
                const std::string tex = model_read_string(s);
                // The map flags follow from a name being present, not from a texture being loaded:
                // "null.bmp" in stage 2 sets the specular flag yet leaves the slot at -1.
                if (tex != "NULLSTRING") {
                    if (stage == 2)
                        mat.flags |= MATERIAL_SPECULAR_MAP;
                    if (stage == 4)
                        mat.flags |= MATERIAL_GLOW_MAP;
                    if (!tex.empty() && strcasecmp(tex.c_str(), "null.bmp") != 0) {
                        // An override replaces the file that is loaded for every named stage,
                        // while textureNames keeps the name the model stores.
                        const char* load = overrideName && *overrideName ? overrideName : tex.c_str();
                        mat.textures[stage] = LoadTexture(load, 0, 0, 0, 0);
                        textureNames[size_t(m) * 6 + size_t(stage)] = tex;
                    }
                }
            }
            // The settings are applied after all stages, so they also clear a flag that came with
            // the stored block. The result stays in the mesh, and nodes that later find it in the
            // cache share it.
            if (!setting_on("SpecularMaps"))
                mat.flags &= ~uint32_t(MATERIAL_SPECULAR_MAP);
            if (!setting_on("GlowMaps"))
                mat.flags &= ~uint32_t(MATERIAL_GLOW_MAP);
        }
    }

    const uint64_t V = count_of(vertexCount);
    const uint64_t T = count_of(texCoordCount);
    const uint64_t F = count_of(faceCount);
    const uint64_t E = count_of(extraCount);

    // Positions.
    if (V == 0) {
        // With no vertices the file holds no positions, normals or skin weights, and the sections
        // below test V for the same reason.
        flags |= MESH_NO_GEOMETRY;
    } else if (flags & MESH_PACKED_POSITIONS) {
        // A packed position takes one 32-bit word where a plain one takes three floats, 4 bytes
        // against 12.
        if (s.fits(V, 4, "vertex count larger than the file")) {
            packedPositions = new uint32_t[V];
            for (uint64_t i = 0; i < V; ++i)
                packedPositions[i] = s.u32();
        }
    } else if (s.fits(V, 12, "vertex count larger than the file")) {
        positions = new float[V * 3];
        read_floats(s, positions, V * 3);
    }

    // Texture coordinates.
    if (T && s.fits(T, 8, "texture-coordinate count larger than the file")) {
        texCoords = new float[T * 2];
        read_floats(s, texCoords, T * 2);
    }

    // Normals.
    if (V > 0) {
        // Indexed normals store one 16-bit table index per vertex; otherwise full vectors are
        // stored, one per vertex or one per face corner. A mesh of 8 vertices and 12 faces has 36
        // vectors with corner normals and 8 without.
        if (flags & MESH_INDEXED_NORMALS) {
            if (s.fits(V, 2, "vertex count larger than the file")) {
                normalIndices = new uint16_t[V];
                for (uint64_t i = 0; i < V; ++i) {
                    normalIndices[i] = s.u16();
                    if (normalIndices[i] >= MODEL_NORMAL_COUNT)
                        s.refuse("normal index outside the table");
                }
            }
        } else {
            const uint64_t N = (flags & MESH_CORNER_NORMALS) ? 3 * F : V;
            if (N && s.fits(N, 12, "normal count larger than the file")) {
                normals = new float[N * 3];
                normalCount = int32_t(N);
                read_floats(s, normals, N * 3);
            }
        }
    }

    // Skin weights of a skinned root.
    if (skinned && V > 0 && s.fits(V, 32, "vertex count larger than the file")) {
        // Four influences per vertex, each a bone index and a weight of 4 bytes, which makes the
        // 32 bytes tested above.
        skinWeights = new SkinInfluence[V * 4];
        for (uint64_t i = 0; i < V * 4; ++i) {
            int32_t bone = s.i32();
            // An index of -1 is accepted and becomes bone 0, with its weight kept as stored.
            // Without this the range test below would refuse the model.
            if (bone == -1)
                bone = 0;
            skinWeights[i].bone = bone;
            skinWeights[i].weight = s.f32();
            // The bones come later in the file, so the index is held against the header's count.
            // Values read after the stream has failed are not judged, so a short file is not
            // mistaken for a bad index.
            if (!s.failed() && (bone < 0 || bone >= boneCount))
                s.refuse("skin bone index outside the bones");
        }
    }

    // Faces.
    if (F && s.fits(F, 14, "face count larger than the file")) {
        // A face is seven 16-bit values, 14 bytes: three position indices, three
        // texture-coordinate indices and a material.
        faces = new MeshFace[F];
        for (uint64_t f = 0; f < F; ++f) {
            MeshFace& face = faces[f];
            for (int k = 0; k < 3; ++k)
                face.position[k] = s.u16();
            for (int k = 0; k < 3; ++k)
                face.texCoord[k] = s.u16();
            face.material = s.u16();
            // Past the end of the file the indices mean nothing; testing them could refuse a model
            // that is only cut short.
            if (s.failed())
                continue;
            for (int k = 0; k < 3; ++k) {
                if (V > 0 && face.position[k] >= V)
                    s.refuse("face position index outside the vertices");
                if (T > 0 && face.texCoord[k] >= T)
                    s.refuse("face texture-coordinate index outside the coordinates");
            }
        }
    }

    // Extra records, kept as stored.
    if (E && s.fits(E, 12, "extra record count larger than the file")) {
        extraRecords = new uint8_t[E * 12];
        s.bytes(extraRecords, E * 12);
    }

    // Bones of a skinned root.
    const uint64_t B = count_of(boneCount);
    if (skinned && B && s.fits(B, kBoneMinSize, "bone count larger than the file")) {
        bones = new Bone[B];
        for (uint64_t b = 0; b < B && !s.failed(); ++b) {
            Bone& bone = bones[b];
            const uint32_t L = s.u32();
            // The limit keeps the name within the 257-byte buffer. Here a longer length refuses
            // the model, where model_read_string would give "NULLSTRING".
            if (L > 256) {
                s.refuse("bone name longer than 256 bytes");
                break;
            }
            if (L && s.fits(L, 1, "bone name longer than the file")) {
                char buf[257];
                s.bytes(buf, L);
                buf[L - 1] = '\0';
                bone.name.assign(buf, strnlen(buf, L));
            }
            const uint32_t K = s.u32();
            if (K && !s.fits(K, 4 + 64, "bone matrix count larger than the file"))
                break;
            // The per-bone matrices are not kept, but each name and its 64 bytes must be stepped
            // over to reach the parent index.
            for (uint32_t k = 0; k < K && !s.failed(); ++k) {
                const uint32_t nl = s.u32();
                if (s.fits(nl, 1, "bone matrix name longer than the file"))
                    s.skip(nl);
                s.skip(64);
            }
            bone.parentIndex = s.i32();
            bone.storedChildCount = s.i32();
            read_floats(s, bone.vector, 3);
            float m[16];
            read_floats(s, m, 16);
            for (int i = 0; i < 16; ++i)
                bone.matrix.m[i] = m[i];
            // A parent of -1 marks a bone without one. The cast keeps the comparison signed;
            // against the unsigned B, -1 would turn into a huge number and be refused.
            if (!s.failed() && (bone.parentIndex < -1 || bone.parentIndex >= int64_t(B)))
                s.refuse("bone parent index outside the bones");
        }
        // Links are made in a second pass because a parent may come after its child in the file.
        // The array is not resized, so the parent pointers stay valid.
        if (!s.failed())
            for (uint64_t b = 0; b < B; ++b) {
                const int32_t p = bones[b].parentIndex;
                if (p >= 0) {
                    bones[b].parent = &bones[p];
                    bones[p].children.push_back(int32_t(b));
                }
            }
    }

    if (s.refused())
        return false;
    // A body cut short keeps only what it read: the counts of the missing
    // parts drop to zero so that nothing later walks an absent array.
    if (!positions && !packedPositions)
        vertexCount = 0;
    if (!texCoords)
        texCoordCount = 0;
    if (!faces)
        faceCount = 0;
    if (!extraRecords)
        extraCount = 0;
    if (!bones)
        boneCount = 0;
    if (!materials)
        materialCount = 0;
    // Vertices are kept only together with their normals. If the file ended between the two, the
    // positions are freed and the mesh counts as having no vertices.
    if (vertexCount > 0 && ((flags & MESH_INDEXED_NORMALS) ? !normalIndices : !normals)) {
        delete[] positions;
        delete[] packedPositions;
        positions = nullptr;
        packedPositions = nullptr;
        vertexCount = 0;
    }
    // The same rule for skin weights: a skinned mesh without them drops its vertices.
    if (skinned && vertexCount > 0 && !skinWeights) {
        delete[] positions;
        delete[] packedPositions;
        positions = nullptr;
        packedPositions = nullptr;
        vertexCount = 0;
    }
    // ReadNode skips this many bytes when it finds the mesh in the cache, so it must cover
    // everything ReadBody has consumed.
    bodySize = int32_t(s.pos() - start);
    MergeMaterials();
    return true;
}

// ---- node tree

namespace {

// The lower-case key chain of the node being read (file name and the mesh
// names from the root down): each node adds its name for its children and
// takes it off again, so a key costs its own name, not a walk of its
// ancestors. A read of another model within a read keeps a chain of its own.
thread_local std::string* t_key_chain = nullptr;

// Makes its own chain the current one and puts the previous one back on destruction, which is what
// lets one read run inside another. It cannot be copied because t_key_chain points at its member.
struct KeyChainScope {
    std::string chain;
    std::string* outer;
    explicit KeyChainScope(const char* fileName) : outer(t_key_chain)
    {
        mesh_key_add_file(chain, fileName);
        t_key_chain = &chain;
    }
    ~KeyChainScope() { t_key_chain = outer; }
    KeyChainScope(const KeyChainScope&) = delete;
    KeyChainScope& operator=(const KeyChainScope&) = delete;
};

} // namespace

// Reads the pivot, child count, mesh header and mesh body, then the children in the same way. A
// child must be linked to its parent before this call, since a node without a parent starts a new
// chain. False means the model was refused, and ReadModel then empties the tree.
bool ModelInstance::ReadNode(ModelStream& s, const char* fileName, const char* overrideName)
{
    // The root of a read starts the chain; a child adds to its parent's.
    std::optional<KeyChainScope> root;
    if (!parent || !t_key_chain)
        root.emplace(fileName);
    std::string& chain = *t_key_chain;
    const size_t chainAt = chain.size();

    float rows[12];
    read_floats(s, rows, 12);
    pivotMatrix.SetIdentity();
    // The file stores four rows of three floats. The fourth column stays as the identity left it,
    // so rows[9] to rows[11] land in m[12] to m[14] and m[15] remains 1.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            pivotMatrix.m[4 * r + c] = rows[3 * r + c];
    const uint16_t count = s.u16();
    if (count > kMaxChildren) {
        s.refuse("more than 100 children");
        return false;
    }

    Mesh* fresh = new Mesh;
    // Must come before ReadHeader, which reads a bone count only for a skinned mesh.
    fresh->skinned = skinned;
    fresh->ReadHeader(s);
    mesh = fresh;
    // The key of mesh_cache_key, folded.
    mesh_key_add_name(chain, fresh->name);
    // The key is finished on a copy, because the chain itself must stay open for the names of the
    // children. It needs the header, so the cache can be asked only after ReadHeader.
    std::string key = chain;
    mesh_key_finish(key, fresh);
    if (Mesh* cached = mesh_cache_find_folded(key)) {
        delete fresh;
        mesh = cached;
        // The body is not parsed again; skipping the size measured at its first read puts the
        // stream at the first child.
        s.skip(size_t(cached->bodySize));
        // The children's keys name this node's mesh as it is now.
        chain.resize(chainAt);
        mesh_key_add_name(chain, cached->name);
    } else {
        if (!fresh->ReadBody(s, overrideName)) {
            delete fresh;
            // Cleared because the mesh has just been deleted; ReadModel releases any mesh still
            // set on the root.
            mesh = nullptr;
            chain.resize(chainAt);
            return false;
        }
        mesh_cache_insert_folded(fresh, std::move(key));
    }
    // Each node holds one reference. ReadModel and FinishRead tell from a count of 1 that no other
    // node holds the root's mesh.
    mesh->AddRef();
    boundsMin = Vector4(mesh->boundsMin[0], mesh->boundsMin[1], mesh->boundsMin[2]);
    boundsMax = Vector4(mesh->boundsMax[0], mesh->boundsMax[1], mesh->boundsMax[2]);

    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
        ModelInstance* child = new ModelInstance;
        AppendChild(child);
        ok = child->ReadNode(s, fileName, overrideName);
    }
    chain.resize(chainAt);
    return ok;
}

// ---- hardpoint sections

namespace {

// A hardpoint that a model's box must hold widens the node's bounds to
// its points.
void widen_by_hardpoint(Vector4& boundsMin, Vector4& boundsMax, const ModelNodeTag& tag)
{
    if (tag.kind != TAG_SINGLEFRAME && (tag.kind != TAG_ANIMATE || tag.noBounds))
        return;
    for (int p = 0; p < tag.pointCount; ++p) {
        const Vector4& q = tag.points[p];
        boundsMin.x = std::min(boundsMin.x, q.x);
        boundsMin.y = std::min(boundsMin.y, q.y);
        boundsMin.z = std::min(boundsMin.z, q.z);
        boundsMax.x = std::max(boundsMax.x, q.x);
        boundsMax.y = std::max(boundsMax.y, q.y);
        boundsMax.z = std::max(boundsMax.z, q.z);
    }
}

} // namespace

// The sections follow the node tree, one per node, parent before children. A file that ends right
// after the tree is complete and simply has no hardpoints. A different magic or a section name
// that is not this mesh's, case aside, leaves the node and its children without any.
void ModelInstance::ReadHardpoints(ModelStream& s)
{
    if (s.at_end() || s.failed())
        return;
    if (s.u32() != MODEL_HARDPOINT_MAGIC)
        return;
    const std::string section = model_read_hardpoint_string(s);
    if (mesh && mesh->name && strcasecmp(mesh->name, section.c_str()) != 0)
        return;
    const uint32_t H = s.u32();
    if (H && !s.fits(H, kHardpointMinSize, "hardpoint count larger than the file"))
        return;
    for (uint32_t h = 0; h < H && !s.failed(); ++h) {
        std::string tagName = model_read_hardpoint_string(s);
        for (char& ch : tagName)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        ModelNodeTag* tag = new ModelNodeTag;
        tag->Parse(tagName.c_str());
        if (tag->kind == TAG_IG)
            boundsFromHardpoints = 1;
        s.u32(); // reserved
        tag->colour = s.u32();
        const uint32_t P = s.u32();
        // The tag is not in the list yet, so it has to be deleted here.
        if (P && !s.fits(P, 12, "hardpoint point count larger than the file")) {
            delete tag;
            return;
        }
        // Every stored point is read to keep the stream in step, but only the first four are kept:
        // with P = 6 the last two are dropped and pointCount becomes 4.
        for (uint32_t p = 0; p < P; ++p) {
            const int32_t a = s.i32();
            const int32_t b = s.i32();
            const int32_t c = s.i32();
            // Stored as whole thousandths in the order z, -x, y: 1000, 2000, 3000 becomes x -2, y
            // 3, z 1. FormatHardpoints reverses this.
            if (p < 4)
                tag->points[p] = Vector4(-float(b) * 0.001f, float(c) * 0.001f, float(a) * 0.001f);
        }
        tag->pointCount = P < 4 ? int32_t(P) : 4;
        // Needs pointCount, so it comes after it is set.
        widen_by_hardpoint(boundsMin, boundsMax, *tag);
        // Appends at the tail, so the list keeps the order of the file and is written back in that
        // order.
        ModelNodeTag** at = &hardpoints;
        while (*at)
            at = &(*at)->next;
        *at = tag;
        ++hardpointCount;
    }
    // The stored child count is read but not used; the walk follows the children that ReadNode
    // built.
    s.u32(); // child count
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->ReadHardpoints(s);
}

namespace {

void put_u32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

} // namespace

// Writes one section per node in the layout and order that ReadHardpoints expects. hardpointCount
// must match the length of the list, since the reader takes it as the number of tags that follow.
void ModelInstance::FormatHardpoints(std::string& out) const
{
    put_u32(out, MODEL_HARDPOINT_MAGIC);
    const char* section = mesh && mesh->name && *mesh->name ? mesh->name : "Noname";
    model_write_string(out, section);
    put_u32(out, uint32_t(hardpointCount));
    for (const ModelNodeTag* t = hardpoints; t; t = t->next) {
        char text[128];
        model_write_string(out, t->Format(text));
        // Fills the word that ReadHardpoints reads and discards.
        put_u32(out, 15);
        put_u32(out, t->colour);
        put_u32(out, uint32_t(t->pointCount));
        for (int p = 0; p < t->pointCount && p < 4; ++p) {
            const Vector4& q = t->points[p];
            // Back to thousandths in file order: x -2, y 3, z 1 gives 1000, 2000, 3000. The cast
            // cuts toward zero, so 1.2345 is stored as 1234.
            put_u32(out, uint32_t(int32_t(q.z * 1000.0f)));
            put_u32(out, uint32_t(int32_t(-q.x * 1000.0f)));
            put_u32(out, uint32_t(int32_t(q.y * 1000.0f)));
        }
    }
    put_u32(out, childCount);
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->FormatHardpoints(out);
}

// Keeps the file up to the offset ReadModel recorded and puts freshly formatted sections after it.
// Returns false, with nothing written, for a null name, a file that cannot be read or one shorter
// than the offset.
bool ModelInstance::WriteHardpoints(const char* fileName)
{
    std::string old;
    if (!fileName || !files_read_all(fileName, old))
        return false;
    const size_t offset = size_t(hardpointSectionOffset);
    if (offset > old.size())
        return false;
    std::string sections;
    FormatHardpoints(sections);
    std::string image = old.substr(0, offset) + sections;
    // Bytes of the old file beyond the new end stay, as an in-place rewrite
    // would leave them.
    if (old.size() > image.size())
        image += old.substr(image.size());
    return files_write_atomic(fileName, image.data(), image.size());
}

// ---- loading

namespace {

// A model file that is there but cannot be read is named once, on stderr
// and in the debug log, however often it is asked for.
void report_unreadable(const char* fileName, const char* why)
{
    // The lower-case name is the key, so two spellings of one file count as one. The reason is not
    // part of it, so only the first reason is shown.
    std::string key = fileName ? fileName : "";
    for (char& ch : key)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    const std::string text = std::string("Model ") + (fileName ? fileName : "") + " cannot be read: " + why;
    notice_once(("model " + key).c_str(), text.c_str());
}

} // namespace

// Checks magic and version, reads the tree and the hardpoints, then finishes the model or empties
// it. Every path returns 0, so the outcome shows in the instance, for example in whether mesh is
// set. A wrong magic is not reported; an old version is.
int ModelInstance::ReadModel(ModelStream& s, const char* fileName, const char* overrideName, int optimise)
{
    const char* file = fileName ? fileName : "";
    const uint32_t magic = s.u32();
    if (magic != MODEL_MAGIC_PLAIN && magic != MODEL_MAGIC_SKINNED)
        return 0;
    // Set before ReadNode, because the layout of the mesh header depends on it.
    skinned = magic == MODEL_MAGIC_SKINNED;
    const int16_t version = s.i16();
    if (version <= 10) {
        EngineLog::WriteInt("Model file version number lower than 11: ", version);
        report_unreadable(file, ("version " + std::to_string(version) + " is older than 11").c_str());
        return 0;
    }
    parent = nullptr;
    wholeSharedRead = 0;
    bool ok = ReadNode(s, file, overrideName);
    if (ok) {
        // Taken before the hardpoints are read: WriteHardpoints replaces the file from this
        // position on.
        hardpointSectionOffset = int32_t(s.pos());
        ReadHardpoints(s);
        ok = !s.refused();
    }
    if (!ok) {
        report_unreadable(file, s.refused() ? s.refusal() : "the file ends early");
        // Children marked as attached are only unhooked, not deleted; the rest belong to this
        // read. The instance itself survives as an empty model.
        for (int i = 0; i < childCount; ++i)
            if (!childAttached[i])
                delete children[i];
        for (int i = 0; i < childCount; ++i)
            children[i] = nullptr;
        childCount = 0;
        while (hardpointCount > 0)
            RemoveHardpoint(0);
        if (mesh)
            mesh->Release();
        mesh = nullptr;
        skinned = 0;
        boundsFromHardpoints = 0;
        return 0;
    }
    // A file cut short keeps what was read before its end.
    if (s.failed())
        report_unreadable(file, "the file ends early");
    // The root's mesh already held by another tree: this read prepared no
    // mesh, and the next read of the file makes this tree again.
    wholeSharedRead = !s.failed() && mesh && mesh->refCount != 1;
    FinishRead(file, optimise);
    return 0;
}

// The part of loading that needs no file bytes, shared by ReadModel and Reread. The mesh must
// already carry this node's reference, because the count decides which steps run.
void ModelInstance::FinishRead(const char* file, int optimise)
{
    if (mesh) {
        // The "tree_" prefix is matched with case, "naval" without.
        mesh->tree = std::strncmp(file, "tree_", 5) == 0;
        if (strncasecmp(file, "naval", 5) == 0)
            mesh->naval = 1;
    }
    Vector4 lo(1e20f, 1e20f, 1e20f);
    Vector4 hi(-1e20f, -1e20f, -1e20f);
    // The sole holder loads the animations and prepares the meshes. Otherwise another holder
    // exists, and only this instance's frames, transforms and bounds are worked out.
    if (mesh && mesh->refCount == 1) {
        LoadAnimations(file);
        UpdateTransforms(0.0f);
        ComputeBounds(lo, hi);
        PrepareMeshes(optimise);
    } else {
        CountAnimationFrames(file);
        UpdateTransforms(0.0f);
        ComputeBounds(lo, hi);
    }

    // The name ends at the first dot, not the last: "gate.old.3d" gives "gate".
    const char* dot = std::strchr(file, '.');
    name = dot ? std::string(file, size_t(dot - file)) : std::string(file);
    std::string lower = name;
    for (char& ch : lower)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    anomalyKind = lower == "blackhole" ? 1 : lower == "wormhole" ? 3 : lower == "flux" ? 2 : 0;

    // Without a ready renderer the model keeps its name and anomalyKind but gets no glow node or
    // anomaly effect.
    if (!g_renderer || !g_renderer->IsReady())
        return;
    if (lower == "jump") {
        // The gate's glow ring, drawn with the model for as long as it lives.
        glowNode = new ModelGlowNode(this);
        AttachRenderNode(glowNode);
        EffectScene::Instance()->AddNode(glowNode);
    }
    if (anomalyKind != 0)
        anomaly = new AnomalyEffect(anomalyKind, this);
}

// Rebuilds from another tree what ReadNode and ReadHardpoints would have set, sharing the meshes
// and copying the nodes. The target must be new: its mesh pointer is overwritten without a
// release, and children and hardpoints are added to those it has.
void ModelInstance::CopyParse(const ModelInstance& read)
{
    skinned = read.skinned;
    hardpointSectionOffset = read.hardpointSectionOffset;
    wholeSharedRead = read.wholeSharedRead;
    pivotMatrix = read.pivotMatrix;
    // A node's bounds start from its mesh's as the mesh is now, as a read
    // of its node takes them.
    mesh = read.mesh;
    if (mesh) {
        mesh->AddRef();
        boundsMin = Vector4(mesh->boundsMin[0], mesh->boundsMin[1], mesh->boundsMin[2]);
        boundsMax = Vector4(mesh->boundsMax[0], mesh->boundsMax[1], mesh->boundsMax[2]);
    }
    // Empty slots are passed over, so the copy may have fewer children than the source.
    for (int i = 0; i < read.childCount; ++i)
        if (read.children[i]) {
            ModelInstance* child = new ModelInstance;
            AppendChild(child);
            child->CopyParse(*read.children[i]);
        }
    for (const ModelNodeTag* t = read.hardpoints; t; t = t->next) {
        AddHardpoint(*t);
        if (t->kind == TAG_IG)
            boundsFromHardpoints = 1;
        // Done after the bounds were taken from the mesh, which would otherwise overwrite the
        // widening.
        widen_by_hardpoint(boundsMin, boundsMax, *t);
    }
}

// Gives a tree in the state before FinishRead, to be handed to Reread later. The result is null if
// the root cannot be allocated; otherwise the caller owns it, and it holds references to the
// meshes.
ModelInstance* ModelInstance::ParseOf(const ModelInstance& read)
{
    ModelInstance* parse = new (std::nothrow) ModelInstance;
    if (parse)
        parse->CopyParse(read);
    return parse;
}

// The parse still holds the root's mesh, so the new tree raises its count to at least 2 and
// FinishRead takes the branch for shared meshes.
ModelInstance* ModelInstance::Reread(const ModelInstance& parse, const char* fileName)
{
    // The steps of the file constructor, the file's parse taken from `parse`.
    ModelInstance* m = new (std::nothrow) ModelInstance;
    if (!m)
        return nullptr;
    m->CopyParse(parse);
    m->FinishRead(fileName ? fileName : "", 0);
    m->TakeHardpointBounds();
    m->Reset();
    return m;
}

// Returns 0 when there is nothing to parse: no name, no open archive, no such member or unreadable
// bytes. Once the bytes reach ReadModel it returns 1, even if the model is then refused and left
// empty.
int ModelInstance::LoadModel(const char* fileName, const char* overrideName, int optimise)
{
    if (!fileName || renderer_primary_archive <= 0)
        return 0;
    ResMember* member = ResFindMember(renderer_primary_archive, fileName);
    if (!member)
        return 0;
    const unsigned char* shared = ResReadMember(renderer_primary_archive, member);
    if (!shared) {
        report_unreadable(fileName, "its bytes cannot be read from the archive");
        return 0;
    }
    // Texture loads during the parse reuse the archive's shared buffer.
    std::vector<uint8_t> copy(shared, shared + member->size);
    ModelStream stream(copy.data(), copy.size());
    ReadModel(stream, fileName, overrideName, optimise);
    return 1;
}
