// Terrain objects: the flocks of the climate's flock set. 256 member slots
// shared by every kind wander in groups inside each kind's window around
// the viewer; a leader drifts, its followers keep to its heading, ground
// members steer round trees and each other. All members of a kind share
// one animated model.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/graphics/displaydevice.h"
#include "engine/models/model_instance.h"
#include "host/win/clock.h"
#include "host/win/crand.h"
#include "terrain/vegetation.h"

// Each frame pte2DrawObjects walks the climate's flock set and hands the member slots to the
// active kinds in order, so a slot has no fixed kind. It settles a member's position and height,
// then steps and draws it if visible. pte2InitObjects merely marks slots for placement, which
// pte2PlaceFlockMember carries out during a draw. The hit tests pass a turning direction to
// advance through avoidanceSign, and the list of ground members grows during the frame, so a
// member meets only those stepped before it.
Pte2FlockState pte2Flocks;

namespace {

constexpr int32_t kGround = 0, kAir = 1, kWater = 2;

void loadModel(Pte2FlockKind* k)
{
    // The model is loaded on first use and stays with the kind until pte2FreeObjects deletes it.
    if (k->model) return;
    char file[48];
    std::snprintf(file, sizeof file, "%s.3d", k->file);
    k->model = new ModelInstance(file, nullptr, 0);
    k->model->SetAnimation(1, 1);
}

// Corrects by one turn, enough for input from -360 to just under 720: -10 becomes 350. The second
// test is no else, because a tiny negative heading can round to exactly 360 and must become 0.
float wrapHeading(float h)
{
    if (h < 0.0f) h += 360.0f;
    if (h >= 360.0f) h -= 360.0f;
    return h;
}

// The drift's wandering: two chances of a step away, one of a step back to 0.
void wander(Pte2FlockMember* m, int chance, float limit)
{
    // The chance has to be above 2, or the downward step could not come up. Each test draws its
    // own number, so one call can step both ways.
    if (crt_rand() % chance == 1) m->drift += 1.0f;
    if (crt_rand() % chance == 2) m->drift -= 1.0f;
    if (crt_rand() % 200 == 3) {
        if (m->drift > 0.0f)
            m->drift -= 1.0f;
        else if (m->drift < 0.0f)
            m->drift += 1.0f;
    }
    m->drift = std::fmax(-limit, std::fmin(limit, m->drift));
}

// Moves the member along its heading; ground members steer round trees and
// the ground members already drawn, and their avoidance decays.
void advance(Pte2FlockMember* m)
{
    // Heading 0 points along +x and 90 along +z. Speed is a distance per call, not per second; the
    // clock drives only the model animation.
    const float rad = m->heading * float(M_PI / 180.0);
    const float dx = std::cos(rad) * m->speed, dz = std::sin(rad) * m->speed;
    if (!m->kind || m->kind->kind != kGround) {
        m->x += dx;
        m->z += dz;
        return;
    }
    // Both tests look at the position after the step and leave the sign that the next line uses. A
    // tree hit still takes the full step, while another member halves it.
    if (pte2HitsTree(m->x + dx, m->z + dz, dx, dz, 2.0f)) {
        m->avoidance = 50.0f * pte2Flocks.avoidanceSign;
        m->x += dx;
        m->z += dz;
    } else if (pte2HitsGroundMember(m->x + dx, m->z + dz, dx, dz, 2.0f, m->heading)) {
        m->avoidance = 50.0f * pte2Flocks.avoidanceSign;
        m->x += dx / 2;
        m->z += dz / 2;
    } else {
        m->x += dx;
        m->z += dz;
    }
    // The decay starts in the same call as the hit: 50 becomes 40 at once, and the next four steps
    // turn the heading by 0.4, 0.3, 0.2 and 0.1, 1 degree in all. Steps of 10 land exactly on 0.
    if (m->avoidance > 0.0f)
        m->avoidance -= 10.0f;
    else if (m->avoidance < 0.0f)
        m->avoidance += 10.0f;
}

bool coastOrSite()
{
    const Pte2TileCache* cache = pte2Engine.tileCache;
    if (!cache) return false;
    // Slots outside the cache are passed over, and a single near record with a type above 31 is
    // enough.
    for (int32_t slot : pte2PatchState.nearSlots)
        if (slot >= 0 && slot < cache->recordCapacity && cache->records[slot].type[0] > 31) return true;
    return false;
}

}  // namespace

void pte2CreateObjectLight()
{
    D3DDisplayDevice* r = g_renderer;
    if (!r) return;
    const int l = pte2Flocks.light = r->CreateLight();
    r->SetLightType(l, 3);
    r->SetLightDirection(l, Vector4(-1.0f, -1.0f, -1.0f));
    // This is the largest range Direct3D 9 accepts; attenuation 1, 0, 0 below keeps the light from
    // weakening with distance.
    r->SetLightRange(l, std::sqrt(FLT_MAX));
    r->SetLightAmbient(l, 0xFF7F7F7Fu);
    r->SetLightDiffuse(l, 0xFFFFFFFFu);
    r->SetLightSpecular(l, 0xFFFFFFFFu);
    r->SetLightAttenuation(l, 1.0f, 0.0f, 0.0f);
    r->SetLightPosition(l, Vector4(0.0f, 0.0f, 0.0f));
    r->SetLightFalloff(l, 0.0f);
    r->EnableLight(l, true);
}

void pte2InitObjects(int, int)
{
    Pte2FlockState& f = pte2Flocks;
    // The pointers are dropped without a delete, so models already loaded must have gone through
    // pte2FreeObjects first.
    for (Pte2FlockKind* k = pte2FlockKinds; k; k = k->next) k->model = nullptr;
    // A window of 0 would make the remainders below divide by zero.
    const int32_t w = std::max(f.window, 1);
    for (Pte2FlockMember& m : f.members) {
        m = Pte2FlockMember{};
        m.kind = pte2FlockKinds;
        m.x = float(crt_rand() % (1000 * w)) / 1000.0f;
        m.z = float(crt_rand() % (1000 * w)) / 1000.0f;
        m.heading = float(crt_rand() % 360);
        m.animationFlag = 1;
        m.scattered = 0;
        m.needsPlacement = 1;
    }
    f.groundCount = 0;
    f.lastClock = 0;
}

void pte2FreeObjects()
{
    for (Pte2FlockKind* k = pte2FlockKinds; k; k = k->next) {
        if (!k->model) continue;
        k->model->ReleaseMeshes();
        delete k->model;
        k->model = nullptr;
    }
    // The kinds hold the model pointers, so they are freed after the models. The members then let
    // go of their kinds, so that none points to freed memory.
    pte2FreeFlockKinds();
    for (Pte2FlockMember& m : pte2Flocks.members) m.kind = nullptr;
    pte2Flocks.groundCount = 0;
}

void pte2PlaceFlockMember(Pte2FlockMember* m, Pte2FlockKind* k)
{
    if (!m || !k) return;
    const Pte2Camera& c = pte2Camera;
    const float g = pte2GroundHeightUnder(m->x, m->z);
    // 1.
    switch (k->kind) {
    case kGround: m->height = g; break;
    case kAir:
        m->height = g + float(k->airHeight) + float(crt_rand() % 15);
        if (m->height < 5.0f) m->height = g + 5.0f;
        break;
    case kWater:
        // Starts from 20 below to 19 above the viewer, capped at 5, and a height under the ground
        // becomes 5 above it. pte2DrawObjects then brings water members to -5 or lower.
        m->height = (c.height - 20.0f) + float(crt_rand() % 40);
        if (m->height > 5.0f) m->height = 5.0f;
        if (m->height < g) m->height = g + 5.0f;
        break;
    default: m->height = g + 0.5f + float(crt_rand() % 200) / 100.0f; break;
    }
    // 2-5.
    m->needsPlacement = 0;
    m->visible = 1;
    // Equal speeds would divide by zero without the minimum of 1. Limits of 100 and 150 give n =
    // 50 and speeds from 0.100 to 0.149 per step.
    const int n = std::max(1, int(k->speedMax - k->speedMin));
    m->speed = (float(crt_rand() % n) + k->speedMin) / 1000.0f;
    // Heading 0 counts as not set; another heading survives a new placement.
    if (m->heading == 0.0f) m->heading = float(crt_rand() % 360);
    m->turnFactor = k->turnFactor;
    m->drift = 0.0f;
    m->avoidance = 0.0f;
    m->animationFlag = 0;
}

void pte2StepFlockLeader(Pte2FlockMember* m)
{
    if (!m) return;
    wander(m, 90, 9.0f);
    // With drift held to 9, a turn factor of 10 adds at most 0.09 degrees per step.
    m->heading = wrapHeading(m->heading + m->avoidance * 0.01f + m->drift * 0.001f * m->turnFactor);
    advance(m);
}

void pte2StepFlockFollower(Pte2FlockMember* m, const Pte2FlockMember* leader)
{
    if (!m) return;
    wander(m, 100, 900.0f);
    // Ground followers, like a leader, add to their own heading and never read the leader's. The
    // others copy it and deviate by their drift, at most 900 * 0.01 = 9 degrees either way. The
    // leader comes first in its group, so they see this frame's heading.
    if (!m->kind || m->kind->kind == kGround || !leader)
        m->heading = wrapHeading(m->heading + m->drift * 0.01f + m->avoidance * 0.01f);
    else
        m->heading = wrapHeading(leader->heading + m->drift * 0.01f);
    advance(m);
}

bool pte2HitsTree(float x, float z, float dx, float dz, float radius)
{
    const Pte2TreeState& t = pte2Trees;
    for (int i = 0; i < t.nearCount; ++i) {
        const double ex = t.near[i].x - x, ez = t.near[i].z - z;
        // The sign is written for each tree looked at, but the loop ends at a hit, so on true it
        // belongs to the tree that was hit. After false, advance does not use it.
        pte2Flocks.avoidanceSign = ez >= dz && ex <= dx ? 1.0f : -1.0f;
        if (std::sqrt(ex * ex + ez * ez) < radius + 2.0f) return true;
    }
    return false;
}

bool pte2HitsGroundMember(float x, float z, float, float, float radius, float heading)
{
    const Pte2FlockState& f = pte2Flocks;
    for (int i = 0; i < f.groundCount; ++i) {
        const double ex = f.ground[i].x - x, ez = f.ground[i].z - z;
        // The first member within reach decides, not the nearest; radius 2 means closer than 6
        // units.
        if (std::sqrt(ex * ex + ez * ez) >= radius + 4.0f) continue;
        const float h = heading, o = f.ground[i].heading;
        float sign;
        if (h < 90.0f && o > 270.0f)
            sign = -1.0f;
        else if (h > 270.0f && o < 90.0f)
            sign = 1.0f;
        else
            sign = h > o ? 1.0f : -1.0f;
        pte2Flocks.avoidanceSign = sign;
        return true;
    }
    return false;
}

void pte2SetFlockAnimation(Pte2FlockMember* m, Pte2FlockKind* k, int animation)
{
    if (!m || !k) return;
    loadModel(k);
    // With -1 a flag of 1 selects animation 2, and another flag selects 1. The change shows on the
    // whole kind, which shares the model.
    if (animation == -1) animation = m->animationFlag == 1 ? 2 : 1;
    k->model->SetAnimation(animation, 1);
}

void pte2DrawObjects()
{
    D3DDisplayDevice* r = g_renderer;
    Pte2FlockState& f = pte2Flocks;
    const Pte2Camera& c = pte2Camera;
    // 1-3.
    if (!r || !pte2Vegetation.flocks) return;
    f.coastOrSite = coastOrSite() ? 1 : 0;
    const uint32_t now = mm_time_ms();
    // A clock of 0 means no frame yet; the first frame then counts as 1 ms instead of the whole
    // clock value.
    if (f.lastClock == 0) f.lastClock = now - 1;
    const float dt = float(now - f.lastClock) * 0.001f;
    f.lastClock = now;
    // 4.
    for (Pte2FlockKind* k = pte2FlockKinds; k; k = k->next) {
        // Updated once per kind: doing it per member would advance the shared animation several
        // times a frame.
        loadModel(k);
        k->model->UpdateTransforms(dt);
    }
    // 5.
    pte2SetRenderState(11);
    // These follow mode 11 because they replace its blend factors, and depth writing may still be
    // off from a mode 8 draw.
    r->SetState(RS_ALPHA_BLEND, 1);
    r->SetState(RS_SRC_BLEND, gpu::blend::src_alpha);
    r->SetState(RS_DEST_BLEND, gpu::blend::inv_dest_alpha);
    r->SetState(RS_DEPTH_WRITE, 1);
    r->SetTextureFactor(pte2Engine.skyVertexColour);
    // 6-7.
    const bool reset = std::abs(f.tileX - c.globalTileX) > 1 || std::abs(f.tileZ - c.globalTileZ) > 1;
    int j = 0;
    f.drawn = 0;
    const Pte2FlockSet* set = pte2ClimateState.flockSets;
    // This exit comes before the pushes below, so there is nothing to restore.
    if (!set) return;
    // 8.
    r->PushState(RS_LIGHTING, 1);
    r->PushState(RS_SPECULAR, 1);
    r->PushState(RS_AMBIENT, 0x3F3F3F3Fu);
    if (f.light >= 0) r->EnableLight(f.light, true);
    f.groundCount = 0;
    // 9.
    float offsetX = 0.0f, offsetZ = 0.0f;
    for (int n = 0; n < set->flockCount && n < PTE2_SET_FLOCKS && j < PTE2_FLOCK_MEMBERS; ++n) {
        Pte2FlockKind* k = set->flocks[n];
        if (!k) continue;
        const bool water = k->kind == kWater;
        // Water kinds appear with the viewer at height 0 or below, the others above it. An
        // inactive kind takes no slots, so the next kind starts at the same j.
        const bool active = water ? c.height <= 0.0f : c.height > 0.0f;
        // A kind without a window keeps its members within one unit.
        f.halfWindow = std::max(k->spacing, 1);
        f.window = 2 * f.halfWindow;
        const float W = float(f.window);
        if (!active) continue;
        Pte2FlockMember* leader = nullptr;
        for (int s = 0; s < k->groupSize && j < PTE2_FLOCK_MEMBERS; ++s) {
            Pte2FlockMember& m = f.members[j];
            m.kind = k;
            const int32_t slot = j;
            if (s == 0) {
                // One sign serves both axes, so a ground group is moved diagonally by 100 to 199
                // units per axis. The offsets live outside the loop so that followers can reuse
                // the leader's.
                const float sign = crt_rand() % 2 == 1 ? -1.0f : 1.0f;
                leader = &m;
                if ((m.scattered == 0 || reset) && k->kind == kGround) {
                    offsetX = float(crt_rand() % 100 + 100) * sign;
                    offsetZ = float(crt_rand() % 100 + 100) * sign;
                }
            }
            pte2FollowViewer(m.x, m.z, f.tileX, f.tileZ, W, m.needsPlacement);
            if (m.needsPlacement || reset) pte2PlaceFlockMember(&m, k);
            // 9c5. Heights every frame.
            if (k->kind == kGround) {
                m.height = pte2GroundHeightUnder(m.x, m.z);
                m.visible = f.coastOrSite ? 0 : 1;
                if (m.height < 0.0f) m.visible = 0;
            } else if (k->kind == kAir) {
                if (m.height < 5.0f) m.height = 5.0f + float(crt_rand() % 40);
                // Near a coast or site, flyers are kept at least 500 above the viewer's ground.
                if (f.coastOrSite && c.ground + 500.0f > m.height) m.height = c.ground + 500.0f + float(crt_rand() % 40);
            } else if (water) {
                // The new height lies between -5 and -44 and no longer passes this test, so it is
                // not rolled again each frame.
                if (m.height > -5.0f) m.height = -5.0f - float(crt_rand() % 40);
            }
            if (k->kind == kGround && (m.scattered == 0 || reset)) {
                m.x += offsetX;
                m.z += offsetZ;
                m.scattered = 1;
            }
            // Every member keeps a slot of its own, drawn or not, so that a
            // hidden member's state never passes to the next one.
            ++j;
            if (!m.visible) continue;
            // 9c7.
            if (s == 0)
                pte2StepFlockLeader(&m);
            else
                pte2StepFlockFollower(&m, leader);
            // A member enters the list after its own step, so it cannot collide with itself.
            if (k->kind == kGround && f.groundCount < PTE2_FLOCK_MEMBERS) {
                Pte2GroundMember& g = f.ground[f.groundCount++];
                g.x = m.x;
                g.y = m.height;
                g.z = m.z;
                g.heading = m.heading;
                g.model = k->model;
                g.slot = slot;
            }
            Matrix4 world;
            world.RotateY(m.heading + 90.0f);
            r->LoadWorldMatrix(world);
            r->PushViewMatrix();
            Matrix4 view;
            r->GetViewMatrix(view);
            Vector4 at;
            // The world matrix holds the turn alone. The member's position is taken through the
            // camera's view and becomes the translation of a copy, with z negated for drawing. The
            // push and pop give the next member the camera's own view again.
            view.TransformPoint(at, Vector4(m.x, m.height, -m.z));
            view.SetTranslation(at);
            r->LoadViewMatrix(view);
            loadModel(k);
            k->model->Draw(1, 1, 2.0f, 1);
            r->PopViewMatrix();
            ++f.drawn;
        }
    }
    // 10.
    if (f.light >= 0) r->EnableLight(f.light, false);
    // Stored after the loop, because the jump test and pte2FollowViewer need the tile of the
    // previous frame.
    f.tileX = c.globalTileX;
    f.tileZ = c.globalTileZ;
    r->PopState(RS_AMBIENT);
    r->PopState(RS_LIGHTING);
    r->PopState(RS_SPECULAR);
}
