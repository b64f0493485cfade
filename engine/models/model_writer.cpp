// The model file writer and the model tool's text form.
#include "engine/models/model_writer.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/models/model_instance.h"

namespace {

// Bytes are taken by shifting, lowest first, so the file layout does not depend on the host's byte
// order: 0x0102 is written as 02 01 00 00.
void put_u32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}
void put_u16(std::string& out, uint16_t v)
{
    out += char(v & 0xFF);
    out += char(v >> 8);
}
// Copies the float's bits unchanged into an integer, so 1.0f (0x3F800000) ends up as 00 00 80 3F.
void put_f32(std::string& out, float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    put_u32(out, b);
}

// Finds the box that goes into the node header and is also the frame for packed positions. A box
// given explicitly wins over the vertices; a node without vertices falls back to its bounds
// fields, which are zero by default.
void vertex_bounds(const NodeSpec& n, float mn[3], float mx[3])
{
    if (n.boundsGiven || n.positions.empty()) {
        for (int a = 0; a < 3; ++a) {
            mn[a] = n.boundsMin[a];
            mx[a] = n.boundsMax[a];
        }
        return;
    }
    // Starting from the first vertex rather than from zero keeps the origin out of the box unless
    // the vertices reach it.
    for (int a = 0; a < 3; ++a)
        mn[a] = mx[a] = n.positions[size_t(a)];
    for (size_t i = 0; i + 2 < n.positions.size(); i += 3)
        for (int a = 0; a < 3; ++a) {
            mn[a] = std::fmin(mn[a], n.positions[i + size_t(a)]);
            mx[a] = std::fmax(mx[a], n.positions[i + size_t(a)]);
        }
}

// Writes one node and then, depth first, its children. The counts and flags at the front tell how
// much data follows, so the order of the sections is part of the format. skinnedRoot is true for
// the top call alone: bones and weights set on a child node are not written.
void write_node(std::string& out, const NodeSpec& n, bool skinnedRoot)
{
    for (float f : n.pivot)
        put_f32(out, f);
    put_u16(out, uint16_t(n.children.size()));
    const uint32_t V = uint32_t(n.positions.size() / 3);
    model_write_string(out, n.name.c_str());
    put_u32(out, n.flags);
    put_u32(out, V);
    // The header holds element counts, not array lengths: 8 floats of texCoords count as 4, and 24
    // bytes of extra as 2 records. Since the arrays are later written whole, their lengths must be
    // multiples of 2 and 12.
    put_u32(out, uint32_t(n.texCoords.size() / 2));
    put_u32(out, uint32_t(n.faces.size()));
    put_u32(out, uint32_t(n.extra.size() / 12));
    put_u32(out, n.animationCount);
    put_u32(out, n.reserved);
    // This extra header word exists in the skinned root alone; the magic number chosen in
    // model_write announces it.
    if (skinnedRoot)
        put_u32(out, uint32_t(n.bones.size()));

    float mn[3], mx[3];
    vertex_bounds(n, mn, mx);
    for (float f : mn)
        put_f32(out, f);
    for (float f : mx)
        put_f32(out, f);
    // Hidden nodes leave out the whole section, its count included. The flags were written
    // earlier, so the choice can be repeated when decoding.
    if (!(n.flags & (MESH_HIDDEN | MESH_HIDDEN_ALT))) {
        put_u32(out, uint32_t(n.materials.size()));
        for (const MaterialSpec& m : n.materials) {
            for (int32_t s : m.slots)
                put_u32(out, uint32_t(s));
            out.append(reinterpret_cast<const char*>(m.reserved0), 8);
            for (uint32_t c : m.colour) {
                // Swaps the lowest and third bytes and leaves the other two: 0xFF112233 is stored
                // as 0xFF332211. Nodes with corner normals store the colour as it is held. c is a
                // copy, so the spec stays unchanged.
                if (!(n.flags & MESH_CORNER_NORMALS))
                    c = (c & 0xFF00FF00u) | ((c >> 16) & 0xFF) | ((c & 0xFF) << 16);
                put_u32(out, c);
            }
            put_f32(out, m.opacity);
            out.append(reinterpret_cast<const char*>(m.reserved1), 4);
            put_u32(out, m.flags);
            for (const std::string& s : m.stages) {
                // The default stage name stands for an empty stage and becomes a single zero word
                // instead of a string.
                if (s == "NULLSTRING")
                    put_u32(out, 0);
                else
                    model_write_string(out, s.c_str());
            }
        }
    }
    if (V) {
        // A packed vertex takes one 32-bit word instead of three floats. It is packed against the
        // same mn and mx that went into the header, so the two must not drift apart.
        if (n.flags & MESH_PACKED_POSITIONS) {
            for (uint32_t i = 0; i < V; ++i)
                put_u32(out, pack_position(&n.positions[3 * i], mn, mx));
        } else {
            for (float f : n.positions)
                put_f32(out, f);
        }
    }
    for (float f : n.texCoords)
        put_f32(out, f);
    // No count of normals or weights is stored. Their arrays must therefore fit the counts in the
    // header: one normal or index per vertex, three normals per face with MESH_CORNER_NORMALS, and
    // four influences per vertex.
    if (V) {
        if (n.flags & MESH_INDEXED_NORMALS)
            for (uint16_t i : n.normalIndices)
                put_u16(out, i);
        else
            for (float f : n.normals)
                put_f32(out, f);
        if (skinnedRoot)
            for (const SkinInfluence& w : n.weights) {
                put_u32(out, uint32_t(w.bone));
                put_f32(out, w.weight);
            }
    }
    // Each index is written on its own as 16 bits, which keeps the memory layout of MeshFace out
    // of the file.
    for (const MeshFace& f : n.faces) {
        for (uint16_t i : f.position)
            put_u16(out, i);
        for (uint16_t i : f.texCoord)
            put_u16(out, i);
        put_u16(out, f.material);
    }
    out.append(reinterpret_cast<const char*>(n.extra.data()), n.extra.size());
    if (skinnedRoot)
        for (size_t b = 0; b < n.bones.size(); ++b) {
            const BoneSpec& bone = n.bones[b];
            model_write_string(out, bone.name.c_str());
            put_u32(out, uint32_t(bone.namedMatrices.size()));
            for (const auto& nm : bone.namedMatrices) {
                model_write_string(out, nm.first.c_str());
                for (float f : nm.second)
                    put_f32(out, f);
            }
            put_u32(out, uint32_t(bone.parent));
            // A negative count means the children are counted here by scanning for bones whose
            // parent is b. With parents -1, 0, 0 the counts are 2, 0, 0. A count of zero or more
            // is stored as given.
            int32_t kids = bone.childCount;
            if (kids < 0) {
                kids = 0;
                for (const BoneSpec& o : n.bones)
                    kids += o.parent == int32_t(b);
            }
            put_u32(out, uint32_t(kids));
            for (float f : bone.vector)
                put_f32(out, f);
            for (float f : bone.matrix)
                put_f32(out, f);
        }
    // Children follow all of their parent's data, so the tree is laid out parent first.
    for (const NodeSpec& c : n.children)
        write_node(out, c, false);
}

// A second walk over the tree in the same parent-first order as write_node. A node without
// hardpoints still gets its section with a count of zero, so sections and nodes pair up one to
// one.
void write_hardpoints(std::string& out, const NodeSpec& n)
{
    put_u32(out, MODEL_HARDPOINT_MAGIC);
    model_write_string(out, n.name.empty() ? "Noname" : n.name.c_str());
    put_u32(out, uint32_t(n.hardpoints.size()));
    for (const HardpointSpec& h : n.hardpoints) {
        model_write_string(out, h.name.c_str());
        put_u32(out, h.reserved);
        put_u32(out, h.colour);
        put_u32(out, uint32_t(h.points.size()));
        for (const auto& p : h.points) {
            // Stored as z, -x, y in rounded thousandths: the point (1.5, 2, -0.25) becomes -250,
            // -1500, 2000. Decoding has to undo both the reordering and the sign.
            put_u32(out, uint32_t(int32_t(std::lround(double(p[2]) * 1000.0))));
            put_u32(out, uint32_t(int32_t(std::lround(-double(p[0]) * 1000.0))));
            put_u32(out, uint32_t(int32_t(std::lround(double(p[1]) * 1000.0))));
        }
    }
    // The child count is 32 bits wide here, but 16 bits in the node tree.
    put_u32(out, uint32_t(n.children.size()));
    for (const NodeSpec& c : n.children)
        write_hardpoints(out, c);
}

} // namespace

// Puts the magic and version first, then the full node tree, then the hardpoint sections if
// wanted. The same skinned flag picks the magic and the root's extra fields, so the two agree.
std::string model_write(const ModelSpec& model)
{
    std::string out;
    put_u32(out, model.skinned ? MODEL_MAGIC_SKINNED : MODEL_MAGIC_PLAIN);
    put_u16(out, uint16_t(model.version));
    write_node(out, model.root, model.skinned);
    if (model.hardpointSections)
        write_hardpoints(out, model.root);
    return out;
}

// Searches the whole table for the largest dot product. Scaling n by a positive factor does not
// change the ranking. The strict comparison gives ties to the lowest index, so a zero vector
// yields entry 0.
uint16_t model_nearest_normal(const float n[3])
{
    const float* t = model_normal_table();
    int best = 0;
    float bestDot = -2.0f;
    for (int i = 0; i < MODEL_NORMAL_COUNT; ++i) {
        const float d = t[3 * i] * n[0] + t[3 * i + 1] * n[1] + t[3 * i + 2] * n[2];
        if (d > bestDot) {
            bestDot = d;
            best = i;
        }
    }
    return uint16_t(best);
}

// Appends to whatever geometry the node already has. The normals depend on node.flags at the time
// of the call, so the flags must be final before a box is added.
void model_add_box(NodeSpec& node, const float c[3], const float size[3], uint16_t material)
{
    // Offsets for the new indices: a second box in an otherwise empty node starts at vertex 8 and
    // texture coordinate 4.
    const uint16_t base = uint16_t(node.positions.size() / 3);
    const uint16_t tbase = uint16_t(node.texCoords.size() / 2);
    // The bits of i choose the sides: bit 0 is +x, bit 1 is +y, bit 2 is +z. Corner 5 (binary 101)
    // lies at +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        const float sx = (i & 1) ? 0.5f : -0.5f, sy = (i & 2) ? 0.5f : -0.5f, sz = (i & 4) ? 0.5f : -0.5f;
        node.positions.push_back(c[0] + sx * size[0]);
        node.positions.push_back(c[1] + sy * size[1]);
        node.positions.push_back(c[2] + sz * size[2]);
        float nv[3] = {sx, sy, sz};
        // The corner normal is the plain diagonal, about 0.577 on each axis, whatever the
        // proportions of the box.
        const float len = std::sqrt(nv[0] * nv[0] + nv[1] * nv[1] + nv[2] * nv[2]);
        for (float& f : nv)
            f /= len;
        if (node.flags & MESH_INDEXED_NORMALS)
            node.normalIndices.push_back(model_nearest_normal(nv));
        else if (!(node.flags & MESH_CORNER_NORMALS))
            node.normals.insert(node.normals.end(), nv, nv + 3);
    }
    // All six sides share these four coordinates, so each shows the full texture square.
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    node.texCoords.insert(node.texCoords.end(), uv, uv + 8);
    // Each side: its outward axis and four corners in order around it.
    struct Side {
        int axis;
        int sign;
        int corners[4];
    };
    // Corner numbers follow the bit scheme above: 1, 3, 7 and 5 all have bit 0 set and so form the
    // +x side.
    const Side sides[6] = {
        {0, +1, {1, 3, 7, 5}}, {0, -1, {0, 4, 6, 2}}, {1, +1, {2, 6, 7, 3}},
        {1, -1, {0, 1, 5, 4}}, {2, +1, {4, 5, 7, 6}}, {2, -1, {0, 2, 3, 1}},
    };
    for (const Side& s : sides) {
        int q[4];
        std::memcpy(q, s.corners, sizeof q);
        // Visible faces appear counter-clockwise on screen: with the
        // renderer's left-handed axes their right-handed cross product points
        // into the box. Reverse the quad when it points out.
        auto corner = [&](int k, int a) { return node.positions[3 * (base + size_t(q[k])) + size_t(a)]; };
        // For the +x side of a unit cube, e1 is (0,1,0) and e2 is (0,1,1), so the cross product's
        // x is 1. It points outward and the ring 1,3,7,5 turns into 1,5,7,3.
        float e1[3], e2[3];
        for (int a = 0; a < 3; ++a) {
            e1[a] = corner(1, a) - corner(0, a);
            e2[a] = corner(2, a) - corner(0, a);
        }
        const float cr[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                             e1[0] * e2[1] - e1[1] * e2[0]};
        if (cr[s.axis] * float(s.sign) > 0.0f)
            std::swap(q[1], q[3]);
        // The swap leaves q[0] and q[2] in place, so splitting along that diagonal works for
        // either direction.
        const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& tri : tris) {
            MeshFace f{};
            for (int k = 0; k < 3; ++k) {
                f.position[k] = uint16_t(base + q[tri[k]]);
                f.texCoord[k] = uint16_t(tbase + tri[k]);
            }
            f.material = material;
            node.faces.push_back(f);
            // Flat normals, one for each corner of each face in face order, which makes 36 per
            // box. They replace the eight shared normals of the corner loop.
            if (node.flags & MESH_CORNER_NORMALS)
                for (int k = 0; k < 3; ++k)
                    for (int a = 0; a < 3; ++a)
                        node.normals.push_back(a == s.axis ? float(s.sign) : 0.0f);
        }
    }
}

// ---- text form

namespace {

// Splits the whole text into tokens up front, each with its line, and then hands them out through
// one forward cursor. The reading methods return false on failure and leave the message in error,
// so callers can chain them with ||.
class Tokens {
public:
    explicit Tokens(const std::string& text)
    {
        size_t i = 0;
        int line = 1;
        while (i < text.size()) {
            const char ch = text[i];
            if (ch == '\n') {
                ++line;
                ++i;
            } else if (std::isspace(static_cast<unsigned char>(ch))) {
                ++i;
            } else if (ch == '#') {
                // Stops at the line break without consuming it, so the first branch still counts
                // the line.
                while (i < text.size() && text[i] != '\n')
                    ++i;
            } else if (ch == '"') {
                // Quoted text is taken literally, without escapes, and may hold spaces, braces and
                // '#'. Without a closing quote it runs to the end of the text.
                const size_t end = text.find('"', i + 1);
                const size_t stop = end == std::string::npos ? text.size() : end;
                items_.push_back({text.substr(i + 1, stop - i - 1), line, true});
                i = stop + 1;
            } else if (ch == '{' || ch == '}') {
                items_.push_back({std::string(1, ch), line, false});
                ++i;
            } else {
                size_t j = i;
                // Braces and '#' end a bare word, so node{ gives two tokens and a name containing
                // '#' needs quotes.
                while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j])) && text[j] != '{' &&
                       text[j] != '}' && text[j] != '#')
                    ++j;
                items_.push_back({text.substr(i, j - i), line, false});
                i = j;
            }
        }
    }
    bool done() const { return pos_ >= items_.size(); }
    // Looks ahead without moving the cursor. At the end it gives an empty string instead of an
    // error; done() tells that apart from an empty quoted token.
    const std::string& peek() const
    {
        static const std::string none;
        return done() ? none : items_[pos_].text;
    }
    bool next(std::string& out)
    {
        if (done())
            return fail("unexpected end");
        out = items_[pos_++].text;
        return true;
    }
    // Everything goes through a double, which holds any 32-bit integer exactly, so a colour such
    // as 0xFFFFFFFF survives.
    bool number(double& out)
    {
        std::string t;
        if (!next(t))
            return false;
        char* end = nullptr;
        out = (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) ? double(std::strtoul(t.c_str(), &end, 16))
                                                                           : std::strtod(t.c_str(), &end);
        // The conversion must reach the end of the token; "12abc" stops at 'a' and is refused.
        if (!end || *end)
            return fail("a number expected, not \"" + t + "\"");
        return true;
    }
    template <class T>
    bool num(T& out)
    {
        double d;
        if (!number(d))
            return false;
        // Integer targets drop the fraction, so 2.9 is read as 2. On failure out keeps its earlier
        // value.
        out = T(d);
        return true;
    }
    bool expect(const char* t)
    {
        std::string s;
        if (!next(s))
            return false;
        if (s != t)
            return fail(std::string("\"") + t + "\" expected, not \"" + s + "\"");
        return true;
    }
    // Keeps the first message alone, so a general complaint from an outer caller does not hide the
    // precise cause. The constant false result lets callers return it directly. Past the last
    // token that token's line is used, and 0 when there are no tokens.
    bool fail(const std::string& why)
    {
        if (error.empty()) {
            const int line = items_.empty() ? 0 : items_[pos_ < items_.size() ? pos_ : items_.size() - 1].line;
            error = "line " + std::to_string(line) + ": " + why;
        }
        return false;
    }
    std::string error;

private:
    struct Item {
        std::string text;
        int line;
        bool quoted;
    };
    std::vector<Item> items_;
    size_t pos_ = 0;
};

// A box read from the text, held back until its node is complete.
struct PendingBox {
    float c[3], s[3];
    uint16_t material;
};

// Reads the keys between the braces; those not given keep the defaults of MaterialSpec. The loop
// also stops when the text runs out, which is why the result comes from the error and not from
// reaching the end.
bool parse_material(Tokens& t, MaterialSpec& m)
{
    if (!t.expect("{"))
        return false;
    std::string k;
    while (t.next(k) && k != "}") {
        if (k == "colour") {
            for (uint32_t& c : m.colour)
                if (!t.num(c))
                    return false;
        } else if (k == "opacity") {
            if (!t.num(m.opacity))
                return false;
        } else if (k == "flags") {
            if (!t.num(m.flags))
                return false;
        } else if (k == "twosided") {
            // Adds one bit, while "flags" replaces the whole word, so "twosided" has to come after
            // "flags" to last.
            m.flags |= MATERIAL_TWO_SIDED;
        } else if (k == "stage") {
            int s;
            // The range test must stay ahead of the array access; || stops before a bad index is
            // used.
            if (!t.num(s) || s < 0 || s > 5 || !t.next(m.stages[s]))
                return t.fail("stage 0 to 5 and a name expected");
        } else if (k == "slot") {
            int s;
            if (!t.num(s) || s < 0 || s > 5 || !t.num(m.slots[s]))
                return t.fail("slot 0 to 5 and a value expected");
        } else {
            return t.fail("unknown material key \"" + k + "\"");
        }
    }
    return t.error.empty();
}

// Reads a name and a braced list of keys into n, calling itself for nested nodes. Vertices, faces
// and flags build up over repeated keys.
bool parse_node(Tokens& t, NodeSpec& n)
{
    if (!t.next(n.name) || !t.expect("{"))
        return false;
    std::vector<PendingBox> boxes;
    std::string k;
    while (t.next(k) && k != "}") {
        if (k == "pivot") {
            for (float& f : n.pivot)
                if (!t.num(f))
                    return false;
        } else if (k == "at") {
            // Sets the last three pivot values and leaves the first nine alone, so "at 1 2 3" on a
            // fresh node keeps the default identity part. A later "pivot" overwrites it.
            for (int a = 0; a < 3; ++a)
                if (!t.num(n.pivot[9 + a]))
                    return false;
        } else if (k == "packed") {
            n.flags |= MESH_PACKED_POSITIONS;
        } else if (k == "indexed") {
            n.flags |= MESH_INDEXED_NORMALS;
        } else if (k == "corner") {
            n.flags |= MESH_CORNER_NORMALS;
        } else if (k == "hidden") {
            n.flags |= MESH_HIDDEN;
        } else if (k == "keyframed") {
            n.flags |= MESH_KEYFRAMED;
        } else if (k == "flags") {
            uint32_t f;
            if (!t.num(f))
                return false;
            // Combined with the bits already set, so the word keys and "flags" may come in either
            // order.
            n.flags |= f;
        } else if (k == "bounds") {
            n.boundsGiven = true;
            for (float& f : n.boundsMin)
                if (!t.num(f))
                    return false;
            for (float& f : n.boundsMax)
                if (!t.num(f))
                    return false;
        } else if (k == "material") {
            n.materials.emplace_back();
            if (!parse_material(t, n.materials.back()))
                return false;
        } else if (k == "v" || k == "n") {
            std::vector<float>& to = k == "v" ? n.positions : n.normals;
            for (int a = 0; a < 3; ++a) {
                float f;
                if (!t.num(f))
                    return false;
                to.push_back(f);
            }
        } else if (k == "ni") {
            uint16_t i;
            if (!t.num(i))
                return false;
            n.normalIndices.push_back(i);
        } else if (k == "t") {
            for (int a = 0; a < 2; ++a) {
                float f;
                if (!t.num(f))
                    return false;
                n.texCoords.push_back(f);
            }
        } else if (k == "w") {
            // One line carries all four bone and weight pairs of a vertex, which keeps the array
            // at the fixed four per vertex the format relies on.
            for (int i = 0; i < 4; ++i) {
                SkinInfluence w{};
                if (!t.num(w.bone) || !t.num(w.weight))
                    return false;
                n.weights.push_back(w);
            }
        } else if (k == "f") {
            MeshFace f{};
            for (uint16_t& i : f.position)
                if (!t.num(i))
                    return false;
            for (uint16_t& i : f.texCoord)
                if (!t.num(i))
                    return false;
            if (!t.num(f.material))
                return false;
            n.faces.push_back(f);
        } else if (k == "extra") {
            // Always takes a full record, so the length stays a multiple of 12 and the header
            // count comes out exact.
            for (int i = 0; i < 12; ++i) {
                int b;
                if (!t.num(b))
                    return false;
                n.extra.push_back(uint8_t(b));
            }
        } else if (k == "box") {
            PendingBox b{};
            for (float& f : b.c)
                if (!t.num(f))
                    return false;
            for (float& f : b.s)
                if (!t.num(f))
                    return false;
            if (!t.num(b.material))
                return false;
            boxes.push_back(b);
        } else if (k == "bone") {
            // Matrix and child count keep their defaults here: identity, and -1, which makes the
            // writer count the children.
            BoneSpec b;
            if (!t.next(b.name) || !t.num(b.parent))
                return false;
            for (float& f : b.vector)
                if (!t.num(f))
                    return false;
            n.bones.push_back(b);
        } else if (k == "hp") {
            HardpointSpec h;
            if (!t.next(h.name))
                return false;
            // The colour is optional, so it is peeked at first and consumed only when present.
            if (t.peek() == "colour" && (!t.expect("colour") || !t.num(h.colour)))
                return false;
            if (!t.expect("{"))
                return false;
            // Points are read in threes until the brace; a point cut short fails because "}" is
            // not a number.
            while (!t.done() && t.peek() != "}") {
                std::array<float, 3> p{};
                for (float& f : p)
                    if (!t.num(f))
                        return false;
                h.points.push_back(p);
            }
            if (!t.expect("}"))
                return false;
            n.hardpoints.push_back(h);
        } else if (k == "node") {
            // The child is parsed in place. Nested nodes go into the child's own vector, so this
            // one does not grow and the reference stays valid during the call.
            n.children.emplace_back();
            if (!parse_node(t, n.children.back()))
                return false;
            if (n.children.size() > 100)
                return t.fail("more than 100 children");
        } else {
            return t.fail("unknown node key \"" + k + "\"");
        }
    }
    // The loop also ends when the closing brace is missing; next() has then recorded the error.
    if (!t.error.empty())
        return false;
    // Boxes wait until here because their normals depend on flags that may follow the "box" line.
    // It also puts their corners after all "v" vertices, so the indices in "f" lines count from
    // the node's own vertices wherever the boxes stand.
    for (const PendingBox& b : boxes)
        model_add_box(n, b.c, b.s, b.material);
    return true;
}

} // namespace

// Fills out as it reads, so pass a fresh ModelSpec: keys not given keep what was there, and a
// failed parse leaves it partly filled. Exactly one root node is accepted; a second is reported as
// an unknown key.
bool model_parse_text(const std::string& text, ModelSpec& out, std::string& error)
{
    Tokens t(text);
    bool haveRoot = false;
    std::string k;
    // Testing done() first lets the text end normally here, where next() alone would report an
    // unexpected end.
    while (!t.done() && t.next(k)) {
        if (k == "skinned") {
            out.skinned = true;
        } else if (k == "version") {
            if (!t.num(out.version))
                break;
        } else if (k == "nohardpoints") {
            out.hardpointSections = false;
        } else if (k == "node" && !haveRoot) {
            if (!parse_node(t, out.root))
                break;
            haveRoot = true;
        } else {
            t.fail("unknown key \"" + k + "\"");
            break;
        }
    }
    // Each break above leaves an error set, so this check is for text that was read through
    // without a root, such as an empty one.
    if (t.error.empty() && !haveRoot)
        t.fail("no root node");
    error = t.error;
    return error.empty();
}
