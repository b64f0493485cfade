/*
 * Seeds, moves and colours the particles of five render nodes: snow, rain, a death cloud and two
 * model glows. A constructor sets the node's limits, scale and texture, then runs InitItem over
 * its items to draw place, velocity, life and size, mostly at random. An Update override makes its
 * own change first and then hands over to RenderNode::Update. ItemColour packs a colour with the
 * alpha in the top byte. weather_node_items stands apart: it works out an item count from a
 * quality name and an intensity.
 */
#include "engine/effects/weathernode.h"

#include <cmath>
#include <cstring>

#include "engine/effects/explosionnode.h"
#include "engine/graphics/texturerecord.h"
#include "engine/models/floattrig.h"
#include "engine/models/model_instance.h"
#include "host/win/crand.h"

namespace {

constexpr float two_pi = 6.2831853f;
constexpr uint32_t flat_flags = texflag::one_level;

void scale_by(Vector4& v, const Vector4& s)
{
    v.x *= s.x;
    v.y *= s.y;
    v.z *= s.z;
}

// Starts every item of a node that was given its items.
void start_all(RenderNode& node)
{
    // Called from the bodies of the derived constructors, where the virtual InitItem already
    // reaches the derived version; the RenderNode constructor could not do this.
    for (int i = 0; i < int(node.items.size()); ++i) node.InitItem(i);
}

// Restarts the items that fell below -1 and puts them at `height`.
void recycle_fallen(RenderNode& node, float height)
{
    for (int i = 0; i < int(node.items.size()); ++i) {
        if (!(node.items[size_t(i)].position.y < -1.0f)) continue;
        node.InitItem(i);
        // InitItem has just drawn a random height, so it is replaced: a recycled item comes back
        // at the top with a new place across, speed and size.
        node.items[size_t(i)].position.y = height;
    }
}

}  // namespace

// ---- snow

SnowNode::SnowNode(int count, const Matrix4* camera_matrix) : RenderNode(count), camera(camera_matrix)
{
    own_matrix = true;
    white = true;
    max_life = 50.0f;
    scale = Vector4(1.0f, 1.0f, 1.0f);
    texture = node_load_texture("particle_snow.tga", flat_flags);
    start_all(*this);
}

void SnowNode::InitItem(int i)
{
    RenderNodeItem& it = items[size_t(i)];
    it.position = Vector4((rand_float(200.0f) - 100.0f) / 5.0f, rand_float(30.0f), (rand_float(200.0f) - 100.0f) / 5.0f);
    // Falls at 4.5 to 5.5 with a sideways drift of at most 0.1. Even from 30 the drop to -1 takes
    // under 7 seconds, well inside the life of 50.
    it.velocity = Vector4((rand_float(100.0f) - 50.0f) / 500.0f, -4.5f - rand_float(200.0f) / 200.0f,
                          (rand_float(100.0f) - 50.0f) / 500.0f);
    it.life = 50.0f;
    it.size = rand_float(100.0f) / 800.0f + 0.0125f;
}

void SnowNode::Update(float dt)
{
    // The first flakes start anywhere up to 30 but recycled ones at 10, so after the first fall
    // the snow keeps to the lower part of the box.
    recycle_fallen(*this, 10.0f);
    RenderNode::Update(dt);
}

// ---- rain

RainNode::RainNode(int count, const Matrix4* camera_matrix) : RenderNode(count), camera(camera_matrix)
{
    own_matrix = true;
    max_life = 50.0f;
    scale = Vector4(1.0f, 1.0f, 1.0f);
    texture = node_load_texture("particle_snow.tga", flat_flags);
    start_all(*this);
}

void RainNode::InitItem(int i)
{
    RenderNodeItem& it = items[size_t(i)];
    it.position = Vector4((rand_float(200.0f) - 100.0f) / 10.0f, rand_float(300.0f) / 10.0f,
                          (rand_float(200.0f) - 100.0f) / 10.0f);
    // Straight down at 4.5 to 7.5, parallel to the streak axis that BuildQuads passes.
    it.velocity = Vector4(0.0f, -4.5f - rand_float(15.0f) / 5.0f, 0.0f);
    it.life = 50.0f;
    it.size = rand_float(200.0f) / 100.0f + 1.0f;
}

void RainNode::Update(float dt)
{
    recycle_fallen(*this, 30.0f);
    RenderNode::Update(dt);
}

void RainNode::BuildQuads()
{
    BuildStreakQuads(Vector4(0.0f, 1.0f, 0.0f), 0.25f, 0.0025f);
}

void RainNode::ItemColour(int i)
{
    // A fixed alpha of 32 out of 255, whatever the item's life.
    items[size_t(i)].colour = 0x20FFFFFFu;
}

// ---- the death cloud

ParticleCloudNode::ParticleCloudNode() : RenderNode(500)
{
    linger_enabled = true;
    max_life = 20.0f;
    emit_time = 50.0f;
    scale = Vector4(1.0f, 1.0f, 1.0f);
    texture = node_load_texture("particle_1.png", flat_flags);
    start_all(*this);
}

void ParticleCloudNode::InitItem(int i)
{
    RenderNodeItem& it = items[size_t(i)];
    it.position = Vector4(0.0f, 0.0f, 0.0f);
    Vector4 d(rand_float(1000.0f) - 500.0f, 0.0f, rand_float(1000.0f) - 500.0f);
    d.Normalize();
    // x and z get separate random factors of 0 to about 1.54, so the heading shifts as well as the
    // speed.
    it.velocity = Vector4(rand_float(100.0f) / 65.0f * d.x, 1.5f, rand_float(100.0f) / 65.0f * d.z);
    // Lives are spread from 0 up to max_life, so puffs started together do not end together.
    it.life = rand_float(2000.0f) / 100.0f;
    it.size = 7.5f;
}

void ParticleCloudNode::Update(float dt)
{
    // The climb of 1.5 is used up after 1.5 / 0.8, about 1.9 seconds; a puff that lives longer
    // sinks again.
    for (RenderNodeItem& it : items) it.velocity.y -= 0.8f * dt;
    RenderNode::Update(dt);
}

void ParticleCloudNode::ItemColour(int i)
{
    RenderNodeItem& it = items[size_t(i)];
    it.colour = node_life_level(it.life, max_life, 256.0f) << 24 | 0x00FFFFFFu;
}

// ---- the switchable glow

GlowNode::GlowNode(ModelInstance* m) : RenderNode(250)
{
    own_matrix = true;
    linger_enabled = true;
    max_life = 2.0f;
    emit_time = 3.5f;
    model = m;
    scale = explosion_model_scale(m, false);
    texture = node_load_texture("particle_glow3.tga", flat_flags);
    start_all(*this);
}

void GlowNode::InitItem(int i)
{
    RenderNodeItem& it = items[size_t(i)];
    Vector4 lo(0.0f, 0.0f, 0.0f), hi(0.0f, 0.0f, 0.0f);
    // Without a model the bounds stay zero and the ring shrinks to a point at the origin.
    if (model) model->GetMeshBounds(lo, hi);
    // Of 250 items, 0 to 125 take the ring and 126 to 249 scatter.
    if (i > item_count / 2) {
        it.position = Vector4(0.0f, (lo.y + hi.y) / 2.0f, 0.0f);
        it.velocity = Vector4((rand_float(100.0f) - 50.0f) / 10.0f, (rand_float(100.0f) - 50.0f) / 10.0f,
                              (rand_float(100.0f) - 50.0f) / 10.0f);
    } else {
        // Half-extents of 1 and 2 give a radius of 5, where the root would give about 2.24.
        const float a = (hi.x - lo.x) / 2.0f, b = (hi.z - lo.z) / 2.0f;
        // The sum of the squared half-extents, not its root: the ring is as
        // wide as the glow was laid out for.
        const float rho = a * a + b * b;
        const float theta = rand_float(1000.0f) / 1000.0f * two_pi;
        it.position = Vector4(float_cos(theta) * rho, lo.y, float_sin(theta) * rho);
        it.velocity = Vector4(0.0f, rand_float(200.0f) / 100.0f + 2.0f, 0.0f);
    }
    it.life = rand_float(200.0f) / 100.0f;
    it.size = (rand_float(100.0f) / 50.0f + 0.2f) * scale.z;
    // Only the velocity is scaled here: the positions keep the units of the mesh bounds, and the
    // size already took scale.z.
    scale_by(it.velocity, scale);
}

void GlowNode::ItemColour(int i)
{
    RenderNodeItem& it = items[size_t(i)];
    it.colour = node_life_level(it.life, max_life, 256.0f) << 24 | 0x0000FFFFu;
}

// ---- the gate glow

ModelGlowNode::ModelGlowNode(ModelInstance* m) : RenderNode(500)
{
    own_matrix = true;
    linger_enabled = true;
    max_life = 1.5f;
    model = m;
    scale = explosion_model_scale(m, false);
    texture = node_load_texture("particle_glow3.tga", flat_flags);
    start_all(*this);
}

void ModelGlowNode::InitItem(int i)
{
    RenderNodeItem& it = items[size_t(i)];
    it.position = Vector4(0.0f, 0.0f, 0.0f);
    const float theta = rand_float(1000.0f) / 1000.0f * two_pi;
    // The items leave the origin at one speed in the xy plane, so those of equal age lie on one
    // ellipse, a circle when scale.x equals scale.y.
    it.velocity = Vector4(float_sin(theta) * 1.8f, float_cos(theta) * 1.8f, 0.0f);
    scale_by(it.velocity, scale);
    it.life = rand_float(150.0f) / 100.0f;
    it.size = (rand_float(200.0f) / 50.0f + 8.0f) * scale.z;
}

void ModelGlowNode::Update(float dt)
{
    rotation += 2.5f * dt;
    RenderNode::Update(dt);
}

void ModelGlowNode::ItemColour(int i)
{
    RenderNodeItem& it = items[size_t(i)];
    const uint32_t l = node_life_level(it.life, max_life, 255.0f);
    // The level feeds both alpha and red: 255 gives opaque white, 128 gives 0x8080FFFF, and a
    // fading item turns cyan.
    it.colour = l << 24 | l << 16 | 0x0000FFFFu;
}

// ---- weather item counts

int weather_node_items(const char* quality, bool rain, float intensity)
{
    struct Level {
        const char* name;
        int rain, snow;
    };
    static const Level levels[] = {{"ULTRA", 6000, 8000}, {"HIGH", 4500, 4000}, {"MEDIUM", 3000, 2000}, {"LOW", 1500, 1000}};
    // Used when the setting is null or matches no name exactly (case counts): the ULTRA figure for
    // rain but the HIGH one for snow.
    int count = rain ? 6000 : 4000;
    for (const Level& l : levels)
        if (quality && std::strcmp(quality, l.name) == 0) count = rain ? l.rain : l.snow;
    // The fraction is cut off: HIGH rain at 0.5 gives 2250.
    return int(float(count) * intensity);
}
