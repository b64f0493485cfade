// model3d: writes a .3D model file from its readable text description, the
// animation files, containers and pictures the demo models use.
//
//   model3d SOURCE.txt -o OUT.3D
//   model3d --anim SOURCE.txt MOTION FRAMES SPEED -o OUT.3D
//   model3d --container -o OUT.3DM IN.3D...
//   model3d --anim-container SOURCE.txt -o OUT.3DM MOTION:FILE:FRAMES:SPEED...
//   model3d --picture NAME -o OUT.png
//
// The text form: optional "skinned", "version N", "nohardpoints", then one
// root "node NAME { ... }". Inside a node: "pivot" (12 numbers: three axis
// rows and the translation), "at x y z", the flags "packed", "indexed",
// "corner", "hidden", "keyframed" or "flags N", "bounds" (6 numbers),
// "material { colour A B C opacity F flags N twosided stage K NAME }",
// "v x y z", "n x y z", "ni INDEX", "t u v", "w" (4 bone and weight pairs),
// "f a b c ta tb tc material", "extra" (12 bytes), "box cx cy cz sx sy sz
// material", "bone NAME PARENT vx vy vz", "hp NAME [colour N] { x y z ... }"
// and nested "node" blocks. Positions are in the renderer's axes: nose +Z,
// up +Y, right +X.
//
// --anim writes one animation of the model in SOURCE.txt: every node keeps
// its pivot as its frame matrix; a skinned root's bones move by MOTION
// ("StandIdle", "FlyIdle", "Walk", "Run", "Die1"-"Die4" and the person
// motions built on them: the crouched, prone and sideways walks, the back
// and rifle runs, the ready and other idles, jump, dive and the grenade
// throws, the gestures "SaluteAT", "WaveAT", "StayThere" and "FollowMe"),
// keyframed nodes by
// "Pulse" (scaled about their origin) or "Flap" (lifted by their distance
// from x = 0, as wings). Walk carries the base pose block.
// --picture draws the skinning dissolve textures ("decay.png", "death_e.png",
// "transport_e.png") and the demo materials' maps ("spec01.png",
// "glow02.png", "glow03.png", "alpha01.png").
#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/models/anim_writer.h"
#include "engine/models/model_writer.h"
#include "host/gpu/d3dx_image.h"
#include "host/win/files.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

bool read_file(const char* path, std::string& text)
{
    FILE* in = std::fopen(path, "rb");
    if (!in)
        return false;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0)
        text.append(buf, n);
    std::fclose(in);
    return true;
}

bool write_file(const char* path, const std::string& bytes)
{
    FILE* out = std::fopen(path, "wb");
    return out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fclose(out) == 0;
}

void nodes_depth_first(const NodeSpec& n, std::vector<const NodeSpec*>& out)
{
    out.push_back(&n);
    for (const NodeSpec& c : n.children)
        nodes_depth_first(c, out);
}

// A rotation of `degrees` about a unit axis as a quaternion (x, y, z, w).
void axis_quaternion(const double axis[3], double degrees, double q[4])
{
    const double h = degrees * kPi / 360.0;
    for (int i = 0; i < 3; ++i)
        q[i] = axis[i] * std::sin(h);
    q[3] = std::cos(h);
}

// p x R of a quaternion's matrix (the reader's row-vector form).
void rotate(const double q[4], const double p[3], double out[3])
{
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                            {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                            {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
    for (int c = 0; c < 3; ++c)
        out[c] = p[0] * r[0][c] + p[1] * r[1][c] + p[2] * r[2][c];
}

bool in_family(const std::string& motion, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (motion == n) return true;
    return false;
}

// The turn of bone b at phase t (0..1 over the animation) for a motion: the
// axis and the angle.
bool bone_turn(const std::string& motion, int b, double t, double axis[3], double& degrees)
{
    const double s = std::sin(2 * kPi * t);
    axis[0] = axis[1] = axis[2] = 0;
    if (motion == "StandIdle") {
        axis[2] = 1;
        degrees = b == 1 ? 3 * s : 0;
    } else if (motion == "FlyIdle") {
        axis[0] = 1;
        degrees = b == 0 ? 15 : 5 * s;
    } else if (motion == "Walk") {
        axis[b == 0 ? 1 : 0] = 1;
        degrees = b == 0 ? 10 * s : 5 * s;
    } else if (motion == "Run") {
        axis[b == 0 ? 1 : 0] = 1;
        degrees = b == 0 ? 20 * s : 15 + 5 * s;
    } else if (motion == "Die1") {
        axis[0] = 1;
        degrees = b == 0 ? -90 * t : 0;
    } else if (motion == "Die2" || motion == "Die3" || motion == "Die4") {
        // Falls to either side and forwards.
        axis[motion == "Die4" ? 0 : 2] = 1;
        degrees = b == 0 ? (motion == "Die2" ? -90 : 90) * t : 0;
    } else if (in_family(motion, {"WalkBack", "WalkLeft", "WalkRight", "CrouchWalk", "ProneWalk", "WalkRifle"})) {
        return bone_turn("Walk", b, t, axis, degrees);
    } else if (in_family(motion, {"RunBack", "RunRifle"})) {
        return bone_turn("Run", b, t, axis, degrees);
    } else if (in_family(motion, {"StandReady", "StandReadyRifle", "CrouchIdle", "ProneIdle", "Float", "Swim"})) {
        return bone_turn("StandIdle", b, t, axis, degrees);
    } else if (in_family(motion, {"Jump", "ProneDive", "StandGrenadeThrow", "CrouchGrenadeThrow",
                                  "ProneGrenadeThrow"})) {
        // One swing of the chest forward and back.
        axis[0] = 1;
        degrees = b == 1 ? 30 * s : 0;
    } else if (in_family(motion, {"SaluteAT", "WaveAT", "StayThere", "FollowMe"})) {
        // The gestures: the chest turns to one side and back, the wave
        // twice.
        axis[2] = 1;
        const double beat = motion == "WaveAT" ? std::sin(4 * kPi * t) : s;
        degrees = b == 1 ? (motion == "FollowMe" ? -25 : 25) * beat : 0;
    } else {
        return false;
    }
    return true;
}

void node_bounds(const NodeSpec& n, float mn[3], float mx[3], double scale)
{
    for (int a = 0; a < 3; ++a) {
        mn[a] = 1e30f;
        mx[a] = -1e30f;
    }
    for (size_t v = 0; v + 2 < n.positions.size(); v += 3)
        for (int a = 0; a < 3; ++a) {
            const float p = float(n.positions[v + size_t(a)] * scale);
            mn[a] = p < mn[a] ? p : mn[a];
            mx[a] = p > mx[a] ? p : mx[a];
        }
    if (n.positions.empty())
        for (int a = 0; a < 3; ++a)
            mn[a] = mx[a] = 0;
}

bool make_anim(const ModelSpec& model, const std::string& motion, int frames, int speed, std::string& out,
               std::string& error)
{
    if (frames < 2 || frames > 1000) {
        error = "frame count outside 2..1000";
        return false;
    }
    std::vector<const NodeSpec*> nodes;
    nodes_depth_first(model.root, nodes);
    AnimSpec a;
    a.speed = speed;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const NodeSpec& n = *nodes[i];
        AnimNodeSpec an;
        an.skinnedRoot = model.skinned && i == 0;
        an.vertexData = !an.skinnedRoot && (n.flags & MESH_KEYFRAMED) && !(n.name.size() && n.name[0] == '~');
        an.bounds = !(n.name.size() && n.name[0] == '~');
        an.format = (n.flags & MESH_PACKED_POSITIONS ? 1u : 0u) | (n.flags & MESH_INDEXED_NORMALS ? 2u : 0u);
        for (int f = 0; f < frames; ++f) {
            const bool fall = motion.rfind("Die", 0) == 0;
            const double t = double(f) / double(fall ? frames - 1 : frames);
            AnimFrameSpec fr;
            for (int k = 0; k < 12; ++k)
                fr.matrix[k] = n.pivot[k];
            node_bounds(n, fr.boundsMin, fr.boundsMax, 1.0);
            if (an.skinnedRoot) {
                for (size_t b = 0; b < n.bones.size(); ++b) {
                    double axis[3], degrees = 0, q[4];
                    if (!bone_turn(motion, int(b), t, axis, degrees)) {
                        error = "unknown motion " + motion;
                        return false;
                    }
                    axis_quaternion(axis, degrees, q);
                    // Turn about the bone's joint: p' = p R + (J - J R).
                    const double joint[3] = {n.bones[b].vector[0], n.bones[b].vector[1], n.bones[b].vector[2]};
                    double jr[3];
                    rotate(q, joint, jr);
                    for (int k = 0; k < 4; ++k)
                        fr.bones.push_back(float(q[k]));
                    for (int k = 0; k < 3; ++k)
                        fr.bones.push_back(float(joint[k] - jr[k]));
                }
                // The frame box: the rest box, widened for the turns.
                for (int k = 0; k < 3; ++k) {
                    fr.boundsMin[k] -= 1.0f;
                    fr.boundsMax[k] += 1.0f;
                }
            } else if (an.vertexData) {
                if (motion != "Pulse" && motion != "Flap") {
                    error = "keyframed nodes move only by Pulse or Flap";
                    return false;
                }
                // Pulse scales the node about its origin; Flap lifts and
                // lowers each vertex by 0.6 of its distance from x = 0.
                const bool flap = motion == "Flap";
                const double scale = flap ? 1.0 : 1.0 + 0.25 * std::sin(2 * kPi * t);
                const double lift = flap ? 0.6 * std::sin(2 * kPi * t) : 0.0;
                node_bounds(n, fr.boundsMin, fr.boundsMax, scale);
                if (flap) {
                    const float reach = 0.6f * std::max(std::fabs(fr.boundsMin[0]), std::fabs(fr.boundsMax[0]));
                    fr.boundsMin[1] -= reach;
                    fr.boundsMax[1] += reach;
                }
                for (size_t v = 0; v + 2 < n.positions.size(); v += 3) {
                    for (int k = 0; k < 3; ++k)
                        fr.positions.push_back(float(n.positions[v + size_t(k)] * scale +
                                                     (k == 1 ? lift * std::fabs(n.positions[v]) : 0.0)));
                    const size_t vi = v / 3;
                    float nv[3] = {0, 1, 0};
                    if ((n.flags & MESH_INDEXED_NORMALS) && vi < n.normalIndices.size()) {
                        for (int k = 0; k < 3; ++k)
                            nv[k] = model_normal_table()[3 * n.normalIndices[vi] + size_t(k)];
                    } else if (!(n.flags & MESH_CORNER_NORMALS) && 3 * vi + 2 < n.normals.size()) {
                        for (int k = 0; k < 3; ++k)
                            nv[k] = n.normals[3 * vi + size_t(k)];
                    }
                    fr.normals.insert(fr.normals.end(), nv, nv + 3);
                }
            }
            an.frames.push_back(fr);
        }
        a.nodes.push_back(an);
    }
    if (model.skinned && motion == "Walk") {
        // The base pose: the rest positions and normals, the bones' own
        // offsets (identity in the demo skeletons).
        const NodeSpec& r = model.root;
        a.extension = true;
        for (const BoneSpec& b : r.bones)
            a.boneMatrices.insert(a.boneMatrices.end(), b.matrix.begin(), b.matrix.end());
        node_bounds(r, a.baseMin, a.baseMax, 1.0);
        a.basePositions = r.positions;
        a.baseNormals = r.normals.size() == r.positions.size() ? r.normals
                                                               : std::vector<float>(r.positions.size(), 0.0f);
    }
    out = anim_write(a);
    return true;
}

// Pictures: smooth value noise for the dissolves, flat maps for materials.
double noise(int x, int y, int seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double smooth_noise(double x, double y, int seed)
{
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    const double fx = x - xi, fy = y - yi;
    const double a = noise(xi, yi, seed), b = noise(xi + 1, yi, seed), c = noise(xi, yi + 1, seed),
                 d = noise(xi + 1, yi + 1, seed);
    const double u = fx * fx * (3 - 2 * fx), v = fy * fy * (3 - 2 * fy);
    return (a * (1 - u) + b * u) * (1 - v) + (c * (1 - u) + d * u) * v;
}

bool make_picture(const std::string& name, const char* out, std::string& error)
{
    const uint32_t w = 64, h = 64;
    std::vector<gpu::Color> px(w * h);
    int seed = 0;
    if (name == "decay.png" || name == "death_e.png" || name == "transport_e.png") {
        seed = name == "decay.png" ? 1 : name == "death_e.png" ? 2 : 3;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                double v = 0, amp = 0.5, f = 1.0 / 16;
                for (int o = 0; o < 4; ++o, amp *= 0.5, f *= 2)
                    v += amp * smooth_noise(x * f * 4, y * f * 4, seed + o);
                if (name == "transport_e.png")
                    v = 0.7 * v + 0.3 * double(y) / (h - 1); // the transport dissolves top to bottom
                const uint32_t a = uint32_t(std::lround(std::fmin(std::fmax(v, 0.0), 1.0) * 255));
                const uint32_t r = name == "death_e.png" ? 255 : 120, g = name == "death_e.png" ? 90 : 200;
                px[y * w + x] = a << 24 | r << 16 | g << 8 | 255;
            }
    } else if (name == "spec01.png") {
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const uint32_t v = ((x / 8 + y / 8) % 2) ? 230 : 60; // bright plates, dull seams
                px[y * w + x] = 0xFF000000u | v << 16 | v << 8 | v;
            }
    } else if (name == "glow02.png") {
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const bool lamp = (y % 16) < 4;
                px[y * w + x] = lamp ? 0xFFFFC040u : 0xFF000000u;
            }
    } else if (name == "glow03.png") {
        // Rows of small lit ports of the command ship's hull, blue-white.
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const bool port = (y % 16) < 3 && (x % 8) < 4;
                px[y * w + x] = port ? 0xFFB0D0FFu : 0xFF000000u;
            }
    } else if (name == "alpha01.png") {
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const bool bar = (x % 16) < 6;
                px[y * w + x] = (bar ? 0xFF000000u : 0u) | 0x00A0A0A0u;
            }
    } else {
        error = "unknown picture " + name;
        return false;
    }
    return gpu::save_png(out, px.data(), w, h, true, &error);
}

int usage()
{
    std::fprintf(stderr,
                 "usage: model3d SOURCE.txt -o OUT.3D\n"
                 "       model3d --anim SOURCE.txt MOTION FRAMES SPEED -o OUT.3D\n"
                 "       model3d --container -o OUT.3DM IN.3D...\n"
                 "       model3d --anim-container SOURCE.txt -o OUT.3DM MOTION:FILE:FRAMES:SPEED...\n"
                 "       model3d --picture NAME -o OUT.png\n");
    return 2;
}

bool parse_model(const char* path, ModelSpec& model)
{
    std::string text, error;
    if (!read_file(path, text)) {
        std::fprintf(stderr, "model3d: cannot read %s\n", path);
        return false;
    }
    if (!model_parse_text(text, model, error)) {
        std::fprintf(stderr, "model3d: %s: %s\n", path, error.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const std::string mode = argv[1];
    std::string bytes, error;
    const char* out = nullptr;
    if (mode == "--anim") {
        if (argc != 8 || std::string(argv[6]) != "-o")
            return usage();
        ModelSpec model;
        if (!parse_model(argv[2], model))
            return 1;
        if (!make_anim(model, argv[3], std::atoi(argv[4]), std::atoi(argv[5]), bytes, error)) {
            std::fprintf(stderr, "model3d: %s: %s\n", argv[2], error.c_str());
            return 1;
        }
        out = argv[7];
    } else if (mode == "--container") {
        if (argc < 5 || std::string(argv[2]) != "-o")
            return usage();
        std::vector<std::string> blocks;
        for (int i = 4; i < argc; ++i) {
            std::string b;
            if (!read_file(argv[i], b)) {
                std::fprintf(stderr, "model3d: cannot read %s\n", argv[i]);
                return 1;
            }
            blocks.push_back(b);
        }
        bytes = anim_container(blocks);
        out = argv[3];
    } else if (mode == "--anim-container") {
        // The same animations as --anim would write one by one, in order.
        if (argc < 6 || std::string(argv[3]) != "-o")
            return usage();
        ModelSpec model;
        if (!parse_model(argv[2], model))
            return 1;
        std::vector<std::string> blocks;
        for (int i = 5; i < argc; ++i) {
            std::vector<std::string> parts;
            std::string item = argv[i], part;
            for (char c : item + ":") {
                if (c == ':') {
                    parts.push_back(part);
                    part.clear();
                } else {
                    part += c;
                }
            }
            std::string b;
            if (parts.size() != 4 ||
                !make_anim(model, parts[0], std::atoi(parts[2].c_str()), std::atoi(parts[3].c_str()), b, error)) {
                std::fprintf(stderr, "model3d: %s: %s\n", argv[i], error.empty() ? "MOTION:FILE:FRAMES:SPEED" : error.c_str());
                return 1;
            }
            blocks.push_back(b);
        }
        bytes = anim_container(blocks);
        out = argv[4];
    } else if (mode == "--picture") {
        if (argc != 5 || std::string(argv[3]) != "-o")
            return usage();
        if (!make_picture(argv[2], argv[4], error)) {
            std::fprintf(stderr, "model3d: %s\n", error.c_str());
            return 1;
        }
        return 0;
    } else {
        if (argc != 4 || std::string(argv[2]) != "-o")
            return usage();
        ModelSpec model;
        if (!parse_model(argv[1], model))
            return 1;
        bytes = model_write(model);
        out = argv[3];
    }
    if (!write_file(out, bytes)) {
        std::fprintf(stderr, "model3d: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
