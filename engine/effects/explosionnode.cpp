/*
 * Sets up the particles of several explosion kinds. Each constructor chooses lifetimes, a texture
 * and a scale measured from the model's bounding box, then runs InitItem over all items to draw
 * their random starting states. InitItem reads fields such as scale and base_velocity, so these
 * must be set before that loop. Stepping is left to RenderNode except in two classes that override
 * Update. Where the glow pass is unavailable, tagged fireballs and fire columns carry a SparkNode
 * child.
 */
#include "engine/effects/explosionnode.h"

#include "engine/graphics/displaydevice.h"
#include "engine/graphics/shadermanager.h"
#include "engine/graphics/texturerecord.h"
#include "engine/models/model_instance.h"
#include "host/win/crand.h"

namespace {

// The model size the node items were laid out for.
constexpr float reference_x = 8.6314f, reference_y = 7.083f, reference_z = 11.38256f;
constexpr uint32_t volume_flags = texflag::volume | texflag::one_level;  // 0x401
constexpr uint32_t flat_flags = texflag::one_level;

bool glow_available()
{
    return ShaderManager::Instance()->IsGlowEnabled();
}

void scale_by(Vector4& v, const Vector4& s)
{
    v.x *= s.x;
    v.y *= s.y;
    v.z *= s.z;
}

// Centred on zero and reaching 50 / divisor either way, so a larger divisor means a narrower
// range: spread(50) stays within 1, spread(7.5) within about 6.7.
float spread(float divisor)
{
    return (rand_float(100.0f) - 50.0f) / divisor;
}

// The upward velocity of the column and spark starts.
Vector4 rising_velocity()
{
    // The upward part lies between 15 and 35, while the sideways parts stay within about 2.
    return Vector4(spread(25.5f), rand_float(1000.0f) / 50.0f + 15.0f, spread(25.5f));
}

}  // namespace

Vector4 explosion_model_scale(ModelInstance* model, bool enlarge_small)
{
    if (!model) return Vector4(1.0f, 1.0f, 1.0f);
    Vector4 lo, hi;
    model->GetBoundingBox(lo, hi);
    // Each axis has its own ratio, so a model of other proportions stretches positions and
    // velocities unevenly. Item sizes use z alone.
    Vector4 s((hi.x - lo.x) / reference_x, (hi.y - lo.y) / reference_y, (hi.z - lo.z) / reference_z);
    if (enlarge_small) {
        // z alone decides, but all three axes grow. A z of 0.02 becomes 1.0 and 0.03 becomes 0.75,
        // while 0.05 stays as it is.
        if (s.z < 0.025f) s *= 50.0f;
        else if (s.z < 0.05f) s *= 25.0f;
    }
    return s;
}

const char* multi_explosion_texture(int k, bool with_tag)
{
    // The caller truncates its draw to a whole number, so 0 to 3 share the last line, 4 and 5 the
    // middle one, and the first is the rarest.
    if (k >= 6) return with_tag ? "explosion2.dds" : "explosion3.dds";
    if (k >= 4) return with_tag ? "explosion3.dds" : "explosion.dds";
    return with_tag ? "explosion.dds" : "explosion2.dds";
}

// ---- sparks

SparkNode::SparkNode(ModelInstance* m, const Vector4& velocity, int, int spark_mode)
    : RenderNode(m && m->largeExplosions ? 500 : 100), mode(spark_mode)
{
    blend_mode = 1;
    linger_enabled = true;
    max_life = 2.0f;
    // Mode 1 is what BlastExplosionNode passes for its spark child; 7.5 equals that node's own
    // default time.
    emit_time = mode == 1 ? 7.5f : -1.0f;
    model = m;
    base_velocity = velocity;
    scale = explosion_model_scale(m, true);
    texture = node_load_texture("particle_1.png", flat_flags);
    for (int i = 0; i < int(items.size()); ++i) InitItem(i);
}

void SparkNode::InitItem(int i)
{
    RenderNodeItem& it = items[size_t(i)];
    it.position = Vector4(0.0f, 0.0f, 0.0f);
    // Any mode but 0 gives random lives from 0 to 2, so the items are out of step with each other.
    // Mode 0 starts all of them at full life, as a single burst.
    if (mode != 0) {
        it.velocity = rising_velocity();
        it.life = rand_float(200.0f) / 100.0f;
    } else {
        it.velocity = Vector4(spread(10.0f), spread(10.0f), spread(10.0f));
        it.life = 2.0f;
    }
    // Added before the scaling below, so the base velocity is scaled to the model too.
    it.velocity += base_velocity;
    it.size = (rand_float(100.0f) / 25.0f + 1.0f) * scale.z;
    scale_by(it.position, scale);
    scale_by(it.velocity, scale);
}

void SparkNode::ItemColour(int i)
{
    RenderNodeItem& it = items[size_t(i)];
    const uint32_t l = node_life_level(it.life, max_life, 256.0f);
    // The same level fills all four bytes, so colour and alpha fade together. It must fit in 8
    // bits, or it would spill into the neighbouring byte.
    it.colour = l << 24 | l << 16 | l << 8 | l;
}

// ---- plumes

ExplosionNode::ExplosionNode(ModelInstance* m, int count, bool timed) : RenderNode(count)
{
    own_matrix = true;
    max_life = 0.5f;
    model = m;
    burst_time = timed ? 2.0f : -1.0f;
    scale = explosion_model_scale(m, false);
    texture = node_load_texture("explosion.dds", volume_flags);
    for (int i = 0; i < int(items.size()); ++i) {
        InitItem(i);
        // Replaces the scattered position from InitItem with one common point. InitItem had
        // already scaled its own value, so the new one needs scaling here.
        items[size_t(i)].position = Vector4(0.0f, 0.0f, 0.25f);
        scale_by(items[size_t(i)].position, scale);
    }
}

void ExplosionNode::InitItem(int i)
{
    RenderNodeItem& it = items[size_t(i)];
    it.position = Vector4(spread(50.0f), spread(50.0f), 0.25f);
    it.velocity = Vector4(spread(3.5f), spread(3.5f), -10.0f);
    // Between 0 and 0.5, up to max_life, so that the items do not all expire together.
    it.life = rand_float(100.0f) / 200.0f;
    it.size = scale.z;
    scale_by(it.position, scale);
    scale_by(it.velocity, scale);
}

void ExplosionNode::Update(float dt)
{
    // Exactly -1.0 marks a plume without a time limit. A timed one starts at 2.0 and stops
    // emitting on the first step that takes it below zero, before the base update of that same
    // step.
    if (burst_time != -1.0f) {
        burst_time -= dt;
        if (burst_time < 0.0f) emitting = false;
    }
    RenderNode::Update(dt);
}

// ---- fireballs

MultiExplosionNode::MultiExplosionNode(ModelInstance* m, ModelNodeTag* owner, int mode)
    : RenderNode(m && m->largeExplosions ? 1250 : 100)
{
    tag = owner;
    linger_enabled = true;
    Start(m, true);
    // The spark gets mode 0, the single burst, to match the fireball's own items, which also start
    // together.
    if (!glow_available()) AddChild(new SparkNode(m, Vector4(0.0f, 0.0f, 0.0f), mode, 0));
}

MultiExplosionNode::MultiExplosionNode(ModelInstance* m) : RenderNode(100)
{
    Start(m, false);
}

void MultiExplosionNode::Start(ModelInstance* m, bool with_tag)
{
    own_matrix = true;
    max_life = 1.0f;
    model = m;
    scale = explosion_model_scale(m, with_tag);
    texture = node_load_texture(multi_explosion_texture(int(rand_float(7.0f)), with_tag), volume_flags);
    for (int i = 0; i < int(items.size()); ++i) InitItem(i);
}

void MultiExplosionNode::InitItem(int i)
{
    RenderNodeItem& it = items[size_t(i)];
    it.position = Vector4(0.0f, 0.0f, 0.0f);
    it.velocity = Vector4(spread(7.5f), spread(7.5f), spread(7.5f));
    it.life = 1.0f;
    it.size = (rand_float(100.0f) / 50.0f + 0.5f) * scale.z;
    scale_by(it.position, scale);
    scale_by(it.velocity, scale);
}

// Does not call RenderNode::Update, so it has to move the items and update the children itself.
// Lives stop at 0.
void MultiExplosionNode::Update(float dt)
{
    if (items.empty()) return;
    for (RenderNodeItem& it : items) {
        Vector4 step = it.velocity;
        step *= dt;
        it.position += step;
        it.life -= dt;
        if (it.life < 0.0f) it.life = 0.0f;
    }
    for (RenderNode* child : children) child->Update(dt);
    // Half a turn per second; the angle is not wrapped.
    rotation += dt * 3.14159265f;
}

// ---- fire columns

BlastExplosionNode::BlastExplosionNode(ModelInstance* m, const Vector4& velocity, float seconds) : RenderNode(100)
{
    own_matrix = true;
    max_life = 2.0f;
    model = m;
    base_velocity = velocity;
    emit_time = seconds == -1.0f ? 7.5f : seconds;
    scale = explosion_model_scale(m, false);
    texture = node_load_texture("explosion.dds", volume_flags);
    for (int i = 0; i < int(items.size()); ++i) InitItem(i);
    if (!glow_available()) AddChild(new SparkNode(m, Vector4(0.0f, 0.0f, 0.0f), 1, 1));
}

void BlastExplosionNode::InitItem(int i)
{
    RenderNodeItem& it = items[size_t(i)];
    // Scattered within 1 of the centre in x and z, all at height 0 before scaling.
    it.position = Vector4(rand_float(10.0f) / 5.0f - 1.0f, 0.0f, rand_float(10.0f) / 5.0f - 1.0f);
    it.velocity = rising_velocity();
    it.velocity += base_velocity;
    it.life = rand_float(200.0f) / 100.0f;
    it.size = (rand_float(100.0f) / 25.0f + 0.5f) * scale.z;
    scale_by(it.position, scale);
    scale_by(it.velocity, scale);
}

// ---- shock bursts

ShockExplosionNode::ShockExplosionNode(ModelInstance* m, const Vector4& start, const Vector4& dir)
    : RenderNode(50), start_point(start), direction(dir)
{
    own_matrix = true;
    white = true;
    max_life = 1.0f;
    emitting = false;
    model = m;
    scale = explosion_model_scale(m, false);
    texture = node_load_texture("explosion.dds", volume_flags);
    // Done in the constructor, unlike the other nodes here; without a model the node is attached
    // to nothing.
    if (m) m->AttachRenderNode(this);
    remaining = 50;
    for (int i = 0; i < int(items.size()); ++i) InitItem(i);
}

void ShockExplosionNode::InitItem(int i)
{
    RenderNodeItem& it = items[size_t(i)];
    it.position = start_point;
    // With a unit direction the jitter is at most about 0.87 long against 2, which keeps the items
    // within roughly 26 degrees of it. Normalizing then gives all of them the same speed of 56.5,
    // whatever the model's scale.
    Vector4 v = direction;
    v *= 2.0f;
    v += Vector4(rand_float(100.0f) / 100.0f - 0.5f, rand_float(100.0f) / 100.0f - 0.5f,
                 rand_float(100.0f) / 100.0f - 0.5f);
    v.Normalize();
    v *= 56.5f;
    it.velocity = v;
    it.life = 1.0f;
    it.size = model && model->largeShock ? 1.0f : 0.25f;
}

// ---- contrails

BurstNode::BurstNode(ModelInstance* m, const char* texture_name, const Vector4& at, float size, bool is_big)
    : RenderNode(is_big ? 100 : 50), offset(at), item_size(size), big(is_big)
{
    own_matrix = true;
    max_life = 2.0f;
    model = m;
    scale = explosion_model_scale(m, false);
    texture = node_load_texture(texture_name ? texture_name : "", flat_flags);
    for (int i = 0; i < int(items.size()); ++i) InitItem(i);
}

void BurstNode::InitItem(int i)
{
    RenderNodeItem& it = items[size_t(i)];
    it.position = Vector4(0.0f, 0.0f, 0.0f);
    scale_by(it.position, scale);
    // Added after the scaling, so the offset must already be in the model's own units.
    it.position += offset;
    it.velocity = Vector4((rand_float(100.0f) - 50.0f) / 500.0f, (rand_float(100.0f) - 50.0f) / 500.0f,
                          -2.0f - rand_float(500.0f) / 250.0f);
    it.life = rand_float(100.0f) / 100.0f + 1.0f;
    it.size = item_size;
    // A big burst takes a random factor from 1 to 11 in place of the model's scale, so its
    // backward speed of 2 to 4 can reach 44.
    if (big) it.velocity *= rand_float(5000.0f) / 500.0f + 1.0f;
    else scale_by(it.velocity, scale);
}

void BurstNode::ItemColour(int i)
{
    RenderNodeItem& it = items[size_t(i)];
    const uint32_t l = node_life_level(it.life, max_life, 255.0f);
    it.colour = l << 24 | l << 16 | l << 8 | l;
}
