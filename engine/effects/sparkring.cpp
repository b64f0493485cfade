// The spark ring: its children made and stopped, placed on the turning and
// drifting circle and aimed along its tangent every frame.
#include "engine/effects/sparkring.h"

#include <algorithm>
#include <cmath>

#include "engine/effects/effectlist.h"
#include "engine/effects/sparks.h"
#include "host/win/clock.h"

namespace {

constexpr float two_pi = 6.2831853f;

Vector4 along(const Vector4& axis, float s)
{
    return Vector4(axis.x * s, axis.y * s, axis.z * s);
}

}  // namespace

SparkRingParams::SparkRingParams() : axis0(1.0f, 0.0f, 0.0f), axis1(0.0f, 1.0f, 0.0f), move_axis(0.0f, 0.0f, 1.0f) {}

void SparkRingParams::SetDefaults()
{
    // The assignment below would reset the axes too, so they are carried across it.
    const Vector4 a0 = axis0, a1 = axis1, move = move_axis;
    *this = SparkRingParams();
    axis0 = a0;
    axis1 = a1;
    move_axis = move;
}

uint32_t SparkRingParams::Systems() const
{
    // The lower bound keeps the divisions by this count in LoadResources and Animate away from
    // zero; a setting of 5000 gives 1024.
    return std::clamp(num_systems, 1u, SPARK_RING_MAX_SYSTEMS);
}

// The base gets a particle count of 0 because the children do the emitting; the total is kept to
// be shared out among them.
SparkRingEffect::SparkRingEffect(int total, const Vector4& offset, const SparkRingParams* p, int blend,
                                 const char* texture, EffectKind effect_kind)
    : ParticleEffect(0, offset, blend, texture, effect_kind), total_particles(total)
{
    if (p) params = *p;
    SparkRingEffect::LoadResources();
}

SparkRingEffect::~SparkRingEffect()
{
    // The list owns the children, so they outlive the ring and would go on emitting if they were
    // not stopped here.
    SparkRingEffect::ClearParticles();
}

void SparkRingEffect::StopChildren()
{
    // A child the list has already deleted (cleared from the back) is passed over.
    const EffectList& list = EffectList::Global();
    // Membership is tested before the pointer is followed, as the child may be gone. Clearing
    // always_alive does not remove a spark in flight: the child launches no replacements and ends
    // when its last sparks have faded.
    for (SparksEffect* child : children)
        if (child && list.Contains(child)) child->params.always_alive = false;
    children.clear();
}

int SparkRingEffect::LoadResources()
{
    const uint32_t systems = params.Systems();
    // The division drops the remainder: 105 particles over 10 systems give 10 each and leave 5
    // unused.
    per_child = total_particles / int(systems);
    // Lifetime, turn and drift are all measured from here, so a reload starts the ring afresh.
    start_ms = mm_time_ms();
    // The children of an earlier load are always alive: unreachable, they
    // would emit for ever.
    StopChildren();
    children.assign(systems, nullptr);
    SparksParams child;
    child.SetDefaults();
    child.stretch = false;
    child.size = params.size;
    // Speed and direction are placeholders until Animate aims the child; a spark launched before
    // that has just its random spread.
    child.speed = 0.0f;
    child.use_direction = true;
    child.direction = Vector4(0.0f, 0.0f, 0.0f);
    child.always_alive = true;
    child.variation = params.variation;
    child.gravity = params.gravity;
    child.birth_rate = params.birth_rate;
    child.decay_speed = params.decay_speed;
    child.colorify = params.colorify;
    for (SparksEffect*& c : children) {
        // The child copies the parameters, so one local struct serves the whole set. Add hands the
        // child to the list, and the pointer kept here is for steering and stopping it.
        c = new SparksEffect(per_child, anchor.GetOffset(), &child, blend_mode, texture_name.c_str(), EFFECT_SPARKS);
        EffectList::Global().Add(c);
    }
    particles.clear();
    quads.clear();
    return ParticleEffect::LoadResources();
}

int SparkRingEffect::ClearParticles()
{
    StopChildren();
    return ParticleEffect::ClearParticles();
}

void SparkRingEffect::Animate()
{
    const float t = float(mm_time_ms() - start_ms) * 0.001f;
    Vector4 centre = anchor.GetOffset();
    // Taken from the total time, not summed per frame: after 3 s at speed 2 the centre is 6 units
    // along the axis.
    centre += along(params.move_axis, t * params.move_speed);
    // At 0.1 turns per second the first child goes from axis0 to axis1, a quarter turn, in 2.5 s.
    float phi = t * two_pi * params.rotate_speed;
    const float step = two_pi / float(params.Systems());
    // The speed along the rim divided by 15; the defaults give 40 * 6.283 * 0.1 / 15, about 1.68.
    const float speed = params.radius * two_pi * params.rotate_speed / 15.0f;
    for (SparksEffect* child : children) {
        const float s = std::sin(phi), c = std::cos(phi);
        Vector4 at = centre;
        at += along(params.axis1, s * params.radius);
        at += along(params.axis0, c * params.radius);
        // At angle 0 the child sits on axis0 and moves towards axis1, while this gives minus
        // axis1, so the sparks stream out behind it.
        Vector4 tangent = along(params.axis0, s);
        tangent -= along(params.axis1, c);
        // Read by the child when it launches a spark; sparks already in flight keep their
        // velocity.
        child->params.direction = tangent;
        child->params.speed = speed;
        child->params.variation = speed / 2.0f;
        child->anchor.SetOffset(at);
        // The child's offset is in the ring's frame, so it has to follow the same object or model;
        // an object takes precedence.
        if (anchor.GetObject())
            child->anchor.AttachToObject(anchor.GetObject());
        else if (anchor.GetLink())
            child->anchor.AttachToModel(anchor.GetLink());
        phi += step;
    }
}

bool SparkRingEffect::Update()
{
    return float(mm_time_ms() - start_ms) * 0.001f < params.lifetime;
}

namespace {

// The keys of the section and the parameters they set, in the writer's order.
std::vector<EffectSetting> settings_of(SparkRingParams& p)
{
    return {
        {"Size", &p.size},
        {"Variation", &p.variation},
        {"Gravity", &p.gravity},
        {"BirthRate", &p.birth_rate},
        {"DecaySpeed", &p.decay_speed},
        {"Colorify", &p.colorify},
        {"NumSystems", &p.num_systems},
        {"Radius", &p.radius},
        {"RotateSpeed", &p.rotate_speed},
        {"Axis0", &p.axis0},
        {"Axis1", &p.axis1},
        {"MoveAxis", &p.move_axis},
        {"MoveSpeed", &p.move_speed},
        {"LifeTime", &p.lifetime},
    };
}

}  // namespace

int SparkRingEffect::ReadSettings(const char* owner, const char* instance)
{
    params.SetDefaults();
    EffectIniSection section = ReadBaseSection(owner, instance);
    if (!section) return -1;
    effect_settings_get(section, settings_of(params));
    // The children hold copies of the old parameters, so a new set is made from the values just
    // read.
    LoadResources();
    return 0;
}

int SparkRingEffect::WriteSettings(const char* owner, const char* instance)
{
    if (ParticleEffect::WriteSettings(owner, instance) != 0) return -1;
    EffectIniSection section = ini.AddSection(owner, effect_kind_names[kind], instance);
    effect_settings_set(section, settings_of(params));
    return 0;
}
