// The drift effect: births spread over one life, re-placement around the
// eye, quads stretched along the drift as the viewer sees it, drawn with
// the anchor's matrix as the view.
#include "engine/effects/drift.h"

#include <cmath>

#include "engine/graphics/displaydevice.h"
#include "host/win/clock.h"
#include "host/win/crand.h"

// Keeps a pool of drifting particles around a moving eye and draws them as quads facing it. The
// anchor's matrix ties the steps together: its inverse gives the eye that the update places
// particles around, the quad corners are carried back through that inverse, and the drawing loads
// the same matrix as the view. Loading derives the birth spacing from the fall time, and the first
// update after it schedules the births and scatters the starts. Later updates compute each place
// from start, velocity and age, and re-place particles that are too old or too far away.
DriftParams::DriftParams() : base_velocity(1.0f, -2.0f, 0.5f) {}

void DriftParams::SetDefaults()
{
    const Vector4 keep = base_velocity;
    *this = DriftParams();
    base_velocity = keep;
}

// The defaults give 100 / 2 = 50 seconds. A level velocity of (3, 0, 4) falls back to its length 5
// and gives 20.
float DriftParams::FallTime() const
{
    float rate = std::fabs(base_velocity.y);
    if (rate == 0.0f) rate = base_velocity.Length();
    if (rate == 0.0f) rate = 1.0f;
    return std::fabs(fall_height / rate);
}

DriftEffect::DriftEffect(int count, const Vector4& offset, const DriftParams* p, int blend, const char* texture,
                         EffectKind effect_kind)
    : ParticleEffect(count, offset, blend, texture, effect_kind), particle_count(count)
{
    if (p) params = *p;
    DriftEffect::LoadResources();
}

int DriftEffect::LoadResources()
{
    // Spreads the pool over one fall: 500 particles over 50 seconds come 0.1 s apart.
    emission_spacing = particle_count > 0 ? params.FallTime() / float(particle_count) : 0.0f;
    last_update = -1.0f;
    return ParticleEffect::LoadResources();
}

// Draws the looks and the velocity only. Start, position and birth time belong to the update,
// which sets them when it schedules or re-places a particle.
void DriftEffect::InitParticle(Particle& p)
{
    p.flags |= PARTICLE_ALIVE;
    p.alpha = params.min_alpha + rand_float(params.max_alpha - params.min_alpha);
    p.colour = effect_pack_alpha(p.alpha, 0xFFFFFFu);
    p.size = params.min_size + rand_float(params.max_size - params.min_size);
    p.velocity = params.base_velocity;
    p.velocity += effect_random_direction(params.velocity_jitter);
}

Vector4 DriftEffect::Eye() const
{
    Matrix4 inverse;
    inverse.Invert(anchor.GetWorldMatrix());
    Vector4 eye;
    inverse.GetTranslation(eye);
    return eye;
}

bool DriftEffect::Update()
{
    // Returning true keeps the effect going while suspended. Ages are read from the clock, so
    // after a resume the particles stand where the elapsed time puts them, and those past their
    // life are re-placed.
    if (suspended) return true;
    const float now = float(mm_time_ms()) * 0.001f;
    live_count = 0;
    const Vector4 eye = Eye();
    if (last_update == -1.0f) {
        ScheduleBirths(now, emission_spacing);
        // Runs after the scheduling so that these places are the ones that stand. The random
        // distance scatters the first particles through the whole sphere, not just over its
        // surface.
        for (Particle& p : particles) {
            p.start = eye;
            p.start += effect_random_direction(rand_float(params.radius));
            // Measured from its first place when it falls due, not from the origin.
            p.position = p.start;
        }
    }
    last_update = now;
    // With the defaults a particle lives 50 + 1 = 51 seconds.
    const float cutoff = now - params.FallTime() - params.extra_life;
    const float radius2 = params.radius * params.radius;
    for (Particle& p : particles) {
        if (p.birth_time > now) continue;
        // Last frame's place is measured against the current eye, so a viewer who moves away also
        // leaves particles behind to be re-placed.
        const float dx = p.position.x - eye.x, dy = p.position.y - eye.y, dz = p.position.z - eye.z;
        if (p.birth_time > cutoff && dx * dx + dy * dy + dz * dz <= radius2) {
            if (!p.alive()) InitParticle(p);
        } else {
            InitParticle(p);
            // Birth time and start change together with the velocity, since the place below is
            // computed from all three; at age 0 it is exactly the new start.
            p.birth_time = now;
            p.start = eye;
            // The full radius, unlike the first scatter, brings a replacement in at the edge of
            // the space instead of close to the eye.
            p.start += effect_random_direction(params.radius);
        }
        const float age = now - p.birth_time;
        p.position = Vector4(p.start.x + p.velocity.x * age, p.start.y + p.velocity.y * age,
                             p.start.z + p.velocity.z * age);
        SettleParticle(p, true);
    }
    return true;
}

void DriftEffect::BuildQuads()
{
    if (suspended) return;
    Vector4 corner[4] = {Vector4(-0.5f, -0.5f, 0.0f), Vector4(0.5f, -0.5f, 0.0f), Vector4(0.5f, 0.5f, 0.0f),
                         Vector4(-0.5f, 0.5f, 0.0f)};
    const Matrix4& world = anchor.GetWorldMatrix();
    if (params.stretch != 1.0f) {
        // Subtracting the transformed origin removes the matrix's translation and leaves the
        // drift's direction on screen. The angle is measured from the y axis, the one stretched
        // below: under an identity matrix the default velocity gives atan2(1, -2), about 153
        // degrees.
        Vector4 tip, origin;
        world.TransformPoint(tip, params.base_velocity);
        world.TransformPoint(origin, Vector4(0.0f, 0.0f, 0.0f));
        const float a = std::atan2(tip.x - origin.x, tip.y - origin.y);
        Matrix4 turn;
        turn.RotateZ(-a * 180.0f / 3.14159265f);
        for (Vector4& c : corner) {
            // Width shrinks as length grows, so the area stays the same: a stretch of 2 makes a
            // unit square 0.5 by 2. The stretch must not be 0.
            const Vector4 stretched(c.x / params.stretch, c.y * params.stretch, 0.0f);
            turn.TransformPoint(c, stretched);
        }
    }
    // The corners are laid out in the viewer's axes and carried back through the inverse, so the
    // view matrix turns them to face the viewer again. Taking off the transformed centre leaves
    // pure offsets to add to any particle's place. With a matrix that does not scale, the 0.25
    // makes an unstretched quad's edge a quarter of the particle's size.
    Matrix4 inverse;
    inverse.Invert(world);
    Vector4 centre, offsets[4];
    inverse.TransformPoint(centre, Vector4(0.0f, 0.0f, 0.0f));
    for (int k = 0; k < 4; ++k) {
        Vector4 c;
        inverse.TransformPoint(c, corner[k]);
        offsets[k] = Vector4((c.x - centre.x) * 0.25f, (c.y - centre.y) * 0.25f, (c.z - centre.z) * 0.25f);
    }
    quads.resize(particles.size());
    for (size_t i = 0; i < particles.size(); ++i) {
        const Particle& p = particles[i];
        ParticleQuad& q = quads[i];
        if (!p.alive()) {
            q.colour = 0;
            continue;
        }
        for (int k = 0; k < 4; ++k)
            q.corners[k] = Vector4(p.position.x + offsets[k].x * p.size, p.position.y + offsets[k].y * p.size,
                                   p.position.z + offsets[k].z * p.size);
        q.colour = p.colour;
    }
}

void DriftEffect::RenderSelf()
{
    if (suspended || !g_renderer) return;
    // The view is saved and restored around the drawing, so what is drawn afterwards keeps its
    // own.
    g_renderer->PushViewMatrix();
    g_renderer->LoadViewMatrix(anchor.GetWorldMatrix());
    DrawQuads();
    g_renderer->PopViewMatrix();
}
