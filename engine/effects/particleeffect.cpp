// The particle effect base: anchor placement, particle start and counting,
// camera-facing quads, settings and the shared direction and alpha helpers.
#include "engine/effects/particleeffect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <new>
#include <strings.h>

#if defined(__SANITIZE_ADDRESS__)
// Supplies what the effects build on: an anchor that resolves a world matrix, a store of large
// table blocks for reuse, random directions, and the base particle life cycle. Loading updates the
// anchor and then restarts the particles from it. Update retires spent particles, BuildQuads turns
// the live ones to the camera, and SubmitToBatch hands pointers to their quads to a batch.
// Particles and quads are parallel tables that share an index, so they must be resized together.
#define EFFECT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EFFECT_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef EFFECT_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
// Marks a kept block as out of bounds, so that AddressSanitizer reports a use of a table after it
// was given back.
#define EFFECT_TABLE_POISON(p, n) __asan_poison_memory_region(p, n)
#define EFFECT_TABLE_UNPOISON(p, n) __asan_unpoison_memory_region(p, n)
#else
#define EFFECT_TABLE_POISON(p, n) ((void)(p), (void)(n))
#define EFFECT_TABLE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

#include "engine/effects/effectlist.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"
#include "engine/models/effect_link.h"
#include "engine/models/model_instance.h"
#include "host/win/crand.h"

// ---- anchor

EffectAnchor::~EffectAnchor()
{
    // Pairs with the AddRef in AttachToModel. The object and the matrix are plain pointers without
    // a count.
    if (link) link->DropRef();
}

void EffectAnchor::AttachToObject(ModelInstance* model)
{
    object = model;
    Update();
}

void EffectAnchor::AttachToModel(EffectLink* l)
{
    // A second link replaces the first, which would otherwise never be freed.
    if (l) l->AddRef();
    // The new link is referenced before the old one is dropped, so attaching the same link again
    // cannot free it in between.
    if (link) link->DropRef();
    link = l;
    Update();
}

void EffectAnchor::AttachToMatrix(const Matrix4* m)
{
    // Only the pointer is kept and each Update reads through it, so the matrix must live as long
    // as it is attached.
    matrix = m;
    Update();
}

void EffectAnchor::Update()
{
    // The object wins over the link, and the link over the matrix. A link whose model is gone
    // leaves the world matrix at its last value instead of falling through to the identity.
    if (object)
        world = object->worldMatrix;
    else if (link) {
        if (link->model) world = link->model->worldMatrix;
    } else if (matrix)
        world = *matrix;
    else
        world.SetIdentity();
    world.TransformPoint(world_position, offset);
}

// ---- table storage

namespace {

// Smaller blocks come from the allocator's own free lists at no cost; the
// demo's effects never reach this size. The bounds hold what a blood effect
// of the most drops a file may ask for and its splats take (four tables of
// 65,536 entries).
constexpr size_t KEPT_MIN_BYTES = size_t(128) << 10;
// Limits both a single kept block and the sum of them all, at 64 MiB.
constexpr size_t KEPT_MAX_BYTES = size_t(64) << 20;
constexpr int KEPT_BLOCKS = 8;

// The first count entries are valid, total is the sum of their sizes, and their memory stays
// poisoned while it is here. The lock must be held for any access.
struct KeptTables {
    std::mutex lock;
    struct Block {
        void* at;
        size_t bytes;
    } blocks[KEPT_BLOCKS];  // oldest first
    int count = 0;
    size_t total = 0;

    // Needs the lock held and at least one block present.
    void drop_oldest()
    {
        Block oldest = blocks[0];
        std::copy(blocks + 1, blocks + count, blocks);
        --count;
        total -= oldest.bytes;
        // The poison has to come off before the memory goes back to the allocator, which may hand
        // it out again.
        EFFECT_TABLE_UNPOISON(oldest.at, oldest.bytes);
        ::operator delete(oldest.at);
    }
};

// Never destroyed: tables are let go by effects destroyed at exit.
KeptTables& kept_tables()
{
    static KeptTables* const kept = new KeptTables;
    return *kept;
}

}  // namespace

void* effect_table_take(size_t bytes)
{
    if (bytes >= KEPT_MIN_BYTES) {
        KeptTables& k = kept_tables();
        const std::lock_guard<std::mutex> hold(k.lock);
        // The newest of the size: the one most likely still in the caches.
        for (int i = k.count - 1; i >= 0; --i) {
            // Only an exact size matches, so the size given back later is again the block's true
            // size.
            if (k.blocks[i].bytes != bytes) continue;
            void* at = k.blocks[i].at;
            // Closing the gap by shifting keeps the order from oldest to newest that drop_oldest
            // depends on.
            std::copy(k.blocks + i + 1, k.blocks + k.count, k.blocks + i);
            --k.count;
            k.total -= bytes;
            EFFECT_TABLE_UNPOISON(at, bytes);
            // The memory still holds what its last user left; it is not cleared.
            return at;
        }
    }
    // The lock is already released here, so a slow allocation holds up no other thread.
    return ::operator new(bytes);
}

// The size must be the one the block was taken with, since it becomes the key for finding the
// block again.
void effect_table_give(void* block, size_t bytes)
{
    if (!block) return;
    // Blocks above the limit must leave here: the loop below could never make room for them and
    // would run on into an empty list. For one within it, say 20 MiB against 50 MiB kept, the
    // oldest are dropped until 44 MiB or less remain.
    if (bytes < KEPT_MIN_BYTES || bytes > KEPT_MAX_BYTES) {
        ::operator delete(block);
        return;
    }
    KeptTables& k = kept_tables();
    const std::lock_guard<std::mutex> hold(k.lock);
    while (k.count == KEPT_BLOCKS || k.total + bytes > KEPT_MAX_BYTES) k.drop_oldest();
    EFFECT_TABLE_POISON(block, bytes);
    k.blocks[k.count++] = {block, bytes};
    k.total += bytes;
}

int effect_tables_kept()
{
    KeptTables& k = kept_tables();
    const std::lock_guard<std::mutex> hold(k.lock);
    return k.count;
}

void effect_tables_release()
{
    KeptTables& k = kept_tables();
    const std::lock_guard<std::mutex> hold(k.lock);
    while (k.count > 0) k.drop_oldest();
}

// ---- helpers

int effect_round(float x)
{
    // In the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 127.5 gives
    // 128.
    return static_cast<int>(std::nearbyint(x));
}

uint32_t effect_pack_alpha(float alpha, uint32_t rgb)
{
    // Alpha 300 packs as 255 and a negative one as 0. The top byte of rgb is ignored, so a full
    // colour may be passed.
    const int a = std::clamp(effect_round(alpha), 0, 255);
    return (static_cast<uint32_t>(a) << 24) | (rgb & 0x00FFFFFFu);
}

namespace {

// Each of the direction's two draws takes one of 32,768 values, so the sines
// and cosines of both its angles are worked out once for every value and
// looked up: the same floats the functions give, without the cost of an
// arc cosine and four sines and cosines a direction (blood starts up to
// 65,536 drops at a time).
struct DirectionTables {
    RingAngle around[CRT_RAND_MAX + 1];  // of phi, from the first draw
    RingAngle up[CRT_RAND_MAX + 1];      // of theta, from the second draw
};

// The value rand_float(1.0f) gives for the draw v.
float unit_of_draw(int v)
{
    return float(v) * 1.0f / 32767.0f;
}

const DirectionTables& direction_tables()
{
    // Built on the first call, behind the language's guard for static locals, and never freed, so
    // it stays usable during exit.
    static const DirectionTables* const tables = [] {
        auto* t = new DirectionTables;
        for (int v = 0; v <= CRT_RAND_MAX; ++v) {
            const float phi = 6.2831853f * unit_of_draw(v);
            t->around[v] = {std::cos(phi), std::sin(phi)};
            // This is the cosine of theta. Drawing it evenly from -1 to 1 spreads directions
            // evenly over the sphere, where an even angle would crowd them at the poles. Draw 0
            // gives -1, which is straight down the z axis.
            const float s = 2.0f * unit_of_draw(v) - 1.0f;
            const float theta = std::acos(std::clamp(s, -1.0f, 1.0f));
            t->up[v] = {std::cos(theta), std::sin(theta)};
        }
        return t;
    }();
    return *tables;
}

}  // namespace

void effect_random_direction(Vector4& out, float length)
{
    const DirectionTables& t = direction_tables();
    // The first draw is phi and the second theta. Swapping the two lines would change the
    // directions that follow from a given seed.
    const RingAngle& phi = t.around[crt_rand() & CRT_RAND_MAX];
    const RingAngle& theta = t.up[crt_rand() & CRT_RAND_MAX];
    const float r = theta.sin;
    out.x = r * phi.cos * length;
    out.y = r * phi.sin * length;
    out.z = theta.cos * length;
    out.w = 1.0f;
}

Vector4 effect_random_direction(float length)
{
    Vector4 v;
    effect_random_direction(v, length);
    return v;
}

std::vector<RingAngle> ring_angles(int n)
{
    // The extra entry repeats the first angle to close the ring: n = 4 gives five entries, at 0,
    // 90, 180, 270 and 360 degrees. A negative n gives an empty list.
    std::vector<RingAngle> out(size_t(n >= 0 ? n + 1 : 0));
    for (int i = 0; i < int(out.size()); ++i) {
        const float theta = float(i) * 6.2831855f / float(n);
        out[size_t(i)] = {std::cos(theta), std::sin(theta)};
    }
    return out;
}

// ---- effect

ParticleEffect::ParticleEffect(int particle_count, const Vector4& offset, int blend, const char* texture,
                               EffectKind effect_kind)
    : anchor(offset), blend_mode(blend), kind(effect_kind)
{
    if (texture) texture_name = texture;
    SetParticleCount(particle_count);
}

ParticleEffect::~ParticleEffect() = default;

int ParticleEffect::LoadResources()
{
    // Must come before Restart, because InitParticle starts particles at the anchor's world
    // position.
    anchor.Update();
    live_count = 0;
    Restart();
    if (!texture_name.empty() && g_renderer) {
        texture_id = g_renderer->LoadTexture(texture_name.c_str(), TEXTURE_FORMAT_A8R8G8B8, 1, 0, 0);
        if (texture_id < 0) {
            // A failed load is logged but is no error to the caller; the id is brought to the
            // single value -1.
            texture_id = -1;
            EngineLog::WriteText("Cannot load particle texture", texture_name.c_str());
        }
    }
    return 0;
}

int ParticleEffect::ClearParticles()
{
    particles.clear();
    quads.clear();
    return 0;
}

void ParticleEffect::InitParticle(Particle& p)
{
    p.position = anchor.GetPosition();
    p.flags |= PARTICLE_ALIVE;
    // Gives a whole alpha from 55 to 254, so no particle starts invisible.
    p.alpha = static_cast<float>(crt_rand() % 200 + 55);
    p.colour = effect_pack_alpha(p.alpha, 0xFFFFFFu);
    p.velocity = Vector4(0.0f, 0.0f, 0.0f);
    p.size = rand_float(10.0f) + 1.0f;
}

bool ParticleEffect::Update()
{
    // The count is made afresh each time. A spent particle only loses its flag and keeps its slot,
    // so the indices shared with quads stay valid.
    live_count = 0;
    for (Particle& p : particles) {
        if (!p.alive()) continue;
        if (p.alpha > 0.0f && p.size > 0.0f)
            ++live_count;
        else
            p.flags &= ~PARTICLE_ALIVE;
    }
    return live_count > 0;
}

void ParticleEffect::SubmitToBatch()
{
    RenderBatch& batch = EffectList::Global().BatchFor(blend_mode, texture_id);
    // The batch stores addresses inside quads, so that table must not be resized or cleared while
    // the batch still uses them.
    for (size_t i = 0; i < particles.size(); ++i)
        if (particles[i].alive()) batch.quads.push_back(&quads[i]);
}

void ParticleEffect::BuildQuads()
{
    Matrix4 view, inverse;
    if (g_renderer) g_renderer->GetViewMatrix(view);
    // The inverse view takes the unit square from camera space to world space. Subtracting the
    // transformed origin removes the camera's position and leaves pure offsets, worked out once
    // and shared by all the particles.
    inverse.Invert(view);
    static const float corner[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    Vector4 centre, offsets[4];
    inverse.TransformPoint(centre, Vector4(0.0f, 0.0f, 0.0f));
    for (int k = 0; k < 4; ++k) {
        Vector4 c;
        inverse.TransformPoint(c, Vector4(corner[k][0], corner[k][1], 0.0f));
        offsets[k] = Vector4(c.x - centre.x, c.y - centre.y, c.z - centre.z);
    }
    FillQuads(offsets);
}

void ParticleEffect::FillQuads(const Vector4 offsets[4])
{
    for (size_t i = 0; i < particles.size(); ++i) {
        const Particle& p = particles[i];
        if (!p.alive()) continue;
        // The offsets span one unit, so the particle's size is the full edge of its quad.
        ParticleQuad& q = quads[i];
        for (int k = 0; k < 4; ++k)
            q.corners[k] = Vector4(p.position.x + offsets[k].x * p.size, p.position.y + offsets[k].y * p.size,
                                   p.position.z + offsets[k].z * p.size);
        q.colour = effect_pack_alpha(p.alpha, p.colour);
    }
}

void ParticleEffect::ScheduleBirths(float now, float spacing)
{
    for (size_t i = 0; i < particles.size(); ++i) {
        Particle& p = particles[i];
        InitParticle(p);
        // At time 5 with a spacing of 0.1, particle 3 is due at 5.3. InitParticle sets the alive
        // flag, so it is cleared after that call to keep the particle waiting.
        p.birth_time = now + float(i) * spacing;
        p.flags &= ~PARTICLE_ALIVE;
    }
}

void ParticleEffect::Restart()
{
    live_count = 0;
    for (Particle& p : particles) InitParticle(p);
}

int ParticleEffect::ReadSettings(const char* owner, const char* instance)
{
    if (kind < 0 || kind >= EFFECT_KIND_COUNT) return -1;
    EffectIniSection section = ini.FindSection(owner, effect_kind_names[kind], instance);
    if (!section) return -1;
    // SetParticleCount ignores a count of zero or less, so without this a section lacking
    // NumParticles would keep the old particles.
    ClearParticles();
    const char* texture = ini.GetValue(section, "Texture");
    texture_name = texture ? texture : "";
    // Any mode other than AlphaBlend means additive, while a missing key leaves the present mode.
    if (const char* mode = ini.GetValue(section, "BlendMode"))
        blend_mode = strcasecmp(mode, "AlphaBlend") == 0 ? EFFECT_BLEND_ALPHA : EFFECT_BLEND_ADD;
    int count = 0;
    ini.GetInt(section, "NumParticles", count);
    // A count from the file beyond any effect's needs would take all memory:
    // it is held to the most one effect may have.
    if (count > MAX_FILE_PARTICLES) {
        EngineLog::WriteInt("NumParticles too large, the effect keeps at most", MAX_FILE_PARTICLES);
        count = MAX_FILE_PARTICLES;
    }
    SetParticleCount(count);
    // A virtual call: a derived effect's own loading runs here, before its reader has taken its
    // further keys.
    LoadResources();
    return 0;
}

EffectIniSection ParticleEffect::ReadBaseSection(const char* owner, const char* instance)
{
    if (kind < 0 || kind >= EFFECT_KIND_COUNT) return nullptr;
    EffectIniSection section = ini.FindSection(owner, effect_kind_names[kind], instance);
    if (!section) return nullptr;
    ClearParticles();
    // The qualified name keeps this from entering a derived ReadSettings, which may itself be the
    // caller.
    ParticleEffect::ReadSettings(owner, instance);
    return section;
}

int ParticleEffect::WriteSettings(const char* owner, const char* instance)
{
    if (kind < 0 || kind >= EFFECT_KIND_COUNT) return -1;
    EffectIniSection section = ini.AddSection(owner, effect_kind_names[kind], instance);
    ini.SetValue(section, "Texture", texture_name.c_str());
    ini.SetValue(section, "BlendMode", blend_mode == EFFECT_BLEND_ALPHA ? "AlphaBlend" : "AddAlpha");
    ini.SetInt(section, "NumParticles", ParticleCount());
    return 0;
}

void ParticleEffect::SetParticleCount(int n)
{
    // Zero or less leaves the tables as they are; emptying them is the work of ClearParticles.
    if (n <= 0) return;
    particles.resize(static_cast<size_t>(n));
    quads.resize(static_cast<size_t>(n));
}

void ParticleEffect::AddParticle()
{
    Particle p;
    InitParticle(p);
    // Growing the tables may move them, which invalidates quad pointers already handed to a batch.
    particles.push_back(p);
    quads.emplace_back();
}

bool ParticleEffect::SetTexture(const char* name)
{
    if (!name || !g_renderer) return false;
    const int id = g_renderer->LoadTexture(name, TEXTURE_FORMAT_A8R8G8B8, 1, 0, 0);
    if (id < 0) {
        EngineLog::WriteText("Cannot load particle texture", name);
        return false;
    }
    texture_name = name;
    // The old texture is freed only once the new one has loaded, so a failure leaves the effect
    // with its former name and texture.
    if (texture_id >= 0) g_renderer->FreeTexture(texture_id);
    texture_id = id;
    return true;
}
