// Explosion hardpoints and the per-draw hardpoint effects. A section of the
// explosion definitions ("zkxpl.ini") puts timed ANIMATE hardpoints on the
// nodes of a destroyed model: each has a square, a time window on the
// break-up clock and maybe a one-shot particle effect. Every draw then opens
// the windows (their explosion node, their effect), runs looping panels,
// contrails and spotlights, and the node's electricity and spark stream.
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/effects/effectlist.h"
#include "engine/effects/effectscene.h"
#include "engine/effects/explosionnode.h"
#include "engine/effects/light.h"
#include "engine/effects/rendernode.h"
#include "engine/effects/shockwave.h"
#include "engine/effects/smoke.h"
#include "engine/effects/sparks.h"
#include "engine/graphics/displaydevice.h"
#include "engine/models/frame_counter.h"
#include "engine/models/model_instance.h"

// Turns the lines of one text section into square hardpoints on the matching nodes of a model
// tree, then plays the hardpoint lists draw by draw. Loading goes node by node: a node rewinds the
// stream, keeps the lines meant for it and passes the stream on to its children. Drawing walks the
// same list, and a hardpoint carries its own progress, so its explosion node or one-shot effect is
// started once. World matrix and extents must be current before loading, because default sizes
// come from them.
uint32_t main_frame_counter = 0;

namespace {

constexpr size_t kMaxLine = 255;
constexpr uint32_t kExplosionColour = 0xFFFCFC54u;
constexpr uint32_t kKeep = 0xFFFFFFFFu; // pushed without a change

// Effect kinds of the definitions' effect field.
constexpr int32_t EXPLOSION_FX_NONE = 0, EXPLOSION_FX_SHOCKWAVE = 2, EXPLOSION_FX_SHOCKWAVE3D = 3,
                  EXPLOSION_FX_SMOKE = 4, EXPLOSION_FX_SPARKS = 5;

// The next line without its line end; false at the end of the stream.
bool next_line(std::istream& in, std::string& line)
{
    if (!std::getline(in, line))
        return false;
    // getline takes off the newline alone. With CRLF line ends a blank line would no longer look
    // empty and so would not end a section.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

// A header "[name]": true with the name.
bool header_name(const std::string& line, std::string& name)
{
    if (line.empty() || line[0] != '[')
        return false;
    const size_t close = line.find(']');
    if (close == std::string::npos)
        return false;
    name = line.substr(1, close - 1);
    return true;
}

// A decimal number filling the whole field; false for anything else and
// for numbers too large for a float.
bool parse_size(const std::string& field, float& out)
{
    const char* s = field.c_str();
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const float v = std::strtof(s, &end);
    if (end == s || errno == ERANGE || !std::isfinite(v))
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    // Blanks after the number are fine, other text is not: "12.5 " passes and "12.5m" fails.
    if (*end != '\0')
        return false;
    out = v;
    return true;
}

// "owner.kind.instance": the kind's number with both names, else none.
int32_t parse_effect(const std::string& field, std::string& owner, std::string& instance)
{
    const size_t a = field.find('.');
    const size_t b = a == std::string::npos ? std::string::npos : field.find('.', a + 1);
    if (b == std::string::npos)
        return EXPLOSION_FX_NONE;
    // "alpha.smoke.one" has its dots at 5 and 11, which gives alpha, smoke and one. Further dots
    // stay in the instance name.
    owner = field.substr(0, a);
    instance = field.substr(b + 1);
    const std::string kind = field.substr(a + 1, b - a - 1);
    // Both names may already be filled when no effect is returned, so a caller has to test the
    // kind first.
    if (owner.empty() || instance.empty())
        return EXPLOSION_FX_NONE;
    if (strcasecmp(kind.c_str(), "shockwave3d") == 0)
        return EXPLOSION_FX_SHOCKWAVE3D;
    if (strcasecmp(kind.c_str(), "shockwave") == 0)
        return EXPLOSION_FX_SHOCKWAVE;
    if (strcasecmp(kind.c_str(), "smoke") == 0)
        return EXPLOSION_FX_SMOKE;
    if (strcasecmp(kind.c_str(), "sparks") == 0)
        return EXPLOSION_FX_SPARKS;
    return EXPLOSION_FX_NONE;
}

void copy_name(char (&to)[32], const std::string& from)
{
    // Clearing all 32 bytes and copying at most 31 keeps the name terminated; a longer name is
    // cut.
    std::memset(to, 0, sizeof to);
    std::strncpy(to, from.c_str(), sizeof to - 1);
}

Vector4 middle(const Vector4& a, const Vector4& b)
{
    return Vector4((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
}

// The one-shot effect of a timed hardpoint at the centre, with its
// default parameters.
ParticleEffect* make_explosion_effect(int32_t kind, const Vector4& at)
{
    switch (kind) {
    case EXPLOSION_FX_SHOCKWAVE: {
        ShockWaveParams p;
        return new ShockWaveEffect(at, &p, EFFECT_BLEND_ADD, "shock7.tga", EFFECT_SHOCK_WAVE);
    }
    case EXPLOSION_FX_SHOCKWAVE3D: {
        ShockWave3DParams p;
        return new ShockWave3DEffect(at, &p, EFFECT_BLEND_ADD, "shock7.tga", EFFECT_SHOCK_WAVE_3D);
    }
    case EXPLOSION_FX_SMOKE: {
        // The particle count comes from the effect's settings.
        SmokeParams p;
        return new SmokeEffect(0, at, &p, EFFECT_BLEND_ADD, "particle_smoke1.tga", EFFECT_SMOKE);
    }
    case EXPLOSION_FX_SPARKS: {
        SparksParams p;
        return new SparksEffect(0, at, &p, EFFECT_BLEND_ADD, "particle_fire1.tga", EFFECT_SPARKS);
    }
    default:
        return nullptr;
    }
}

// Lists an effect the hardpoint owns and anchors it to the node.
void hold_tag_effect(ModelNodeTag* t, ParticleEffect* e, ModelInstance* node)
{
    e->held = true; // the hardpoint removes it
    EffectList::Global().Add(e);
    e->anchor.AttachToObject(node);
    t->effect = e;
}

} // namespace

// ---- reading a section

int32_t ModelInstance::LoadEffectSection(std::istream& stream, const std::string& section, bool dropOld)
{
    // An earlier pass may have run into the end of the stream. Its fail state has to go first, or
    // the seek would do nothing and the section would not be found.
    stream.clear();
    stream.seekg(0);
    std::string line, name;
    bool found = false;
    while (!found && next_line(stream, line))
        found = line.size() <= kMaxLine && header_name(line, name) && strcasecmp(name.c_str(), section.c_str()) == 0;
    if (!found) {
        stream.clear();
        // 1 tells that the section is absent; the old hardpoints stay and the children are not
        // visited.
        return 1;
    }
    if (dropOld)
        DropExplosionHardpoints();

    Vector4 lo, hi;
    GetWorldExtent(lo, hi);
    // The mean of the three side lengths: sides of 6, 3 and 9 give 6. A rotated node can have its
    // corners swapped on an axis, hence the absolute values.
    const float defaultSize = (std::fabs(hi.x - lo.x) + std::fabs(hi.y - lo.y) + std::fabs(hi.z - lo.z)) / 3.0f;
    const Vector4 extentMiddle = middle(lo, hi);
    const char* meshName = GetMeshName();

    while (next_line(stream, line)) {
        // An over-long line is damaged: it is skipped whole.
        if (line.size() > kMaxLine)
            continue;
        // A blank line, the next header or a leading space ends the section; a comment line does
        // not.
        if (line.empty() || line[0] == '[' || line[0] == ' ')
            break;
        if (line[0] == ';')
            continue;
        size_t cut[4];
        size_t from = 0;
        int commas = 0;
        for (; commas < 4; ++commas) {
            const size_t at = line.find(',', from);
            if (at == std::string::npos)
                break;
            cut[commas] = at;
            from = at + 1;
        }
        // Four commas separate five fields. The search stops at the fourth, so the tag text may
        // hold commas of its own.
        if (commas < 4)
            continue;
        const std::string nodeField = line.substr(0, cut[0]);
        const std::string sizeField = line.substr(cut[0] + 1, cut[1] - cut[0] - 1);
        const std::string effectField = line.substr(cut[1] + 1, cut[2] - cut[1] - 1);
        const std::string centreField = line.substr(cut[2] + 1, cut[3] - cut[2] - 1);
        const std::string tagField = line.substr(cut[3] + 1);

        // A line without a node name belongs to the root, which has no parent. Other lines need a
        // mesh of that name, whatever the case, so several nodes can take the same line.
        if (nodeField.empty() ? parent != nullptr : !meshName || strcasecmp(nodeField.c_str(), meshName) != 0)
            continue;
        float size = defaultSize;
        if (!sizeField.empty() && !parse_size(sizeField, size))
            continue;
        std::string owner, instance;
        const int32_t effectKind = parse_effect(effectField, owner, instance);
        const bool centred = std::atoi(centreField.c_str()) == 1;

        ModelNodeTag record;
        record.Parse(tagField.c_str());
        // Set after Parse, so these values win over whatever the tag text put there.
        record.pointCount = 4;
        record.colour = kExplosionColour;
        Vector4 c(0.0f, 0.0f, 0.0f);
        if (!nodeField.empty()) {
            Vector4 mlo, mhi;
            GetMeshBounds(mlo, mhi);
            c = middle(mlo, mhi);
        }
        if (centred) {
            c.x = extentMiddle.x;
            c.y = extentMiddle.y;
        }
        // The square lies flat at one y, its corners in order around the edge. Size 4 about the
        // origin gives (2,0,2), (-2,0,2), (-2,0,-2) and (2,0,-2).
        const float h = size / 2.0f;
        record.points[0] = Vector4(c.x + h, c.y, c.z + h);
        record.points[1] = Vector4(c.x - h, c.y, c.z + h);
        record.points[2] = Vector4(c.x - h, c.y, c.z - h);
        record.points[3] = Vector4(c.x + h, c.y, c.z - h);
        record.effectKind = effectKind;
        if (effectKind != EXPLOSION_FX_NONE) {
            copy_name(record.owner, owner);
            copy_name(record.text, instance);
        }
        AddHardpoint(record);
    }
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->LoadEffectSection(stream, section, dropOld);
    return 0;
}

void ModelInstance::DropExplosionHardpoints()
{
    char text[160];
    int i = 0;
    for (ModelNodeTag* t = hardpoints; t;) {
        ModelNodeTag* next = t->next;
        if (t->kind == TAG_ANIMATE) {
            t->Format(text);
            if (std::strstr(text, "xpl") || std::strstr(text, "XPL")) {
                // The next hardpoint slides into index i, so i stays put: after removing index 2,
                // the former 3 is the new 2. The successor was read beforehand because the removal
                // deletes t.
                RemoveHardpoint(i);
                t = next;
                continue;
            }
        }
        ++i;
        t = next;
    }
}

// ---- per draw

int32_t ModelInstance::UpdateHardpointEffects(uint8_t trigger)
{
    // Most nodes have nothing to do: their states are not touched.
    if (!hardpoints && !electrified && !sparkStream)
        return 0;
    D3DDisplayDevice* r = g_renderer;
    Matrix4 wv;
    // Without a renderer the pushes are skipped, but windows, effects and lights still advance.
    // The six pushes have six pops at the end, so a return in between would unbalance them.
    if (r) {
        r->PushState(RS_LIGHTING, 0);
        r->PushState(RS_CULL_MODE, CULL_NONE);
        r->PushState(RS_ALPHA_BLEND, kKeep);
        r->PushState(RS_SRC_BLEND, kKeep);
        r->PushState(RS_DEST_BLEND, kKeep);
        r->PushState(RS_DEPTH_WRITE, kKeep);
        Matrix4 w, v;
        r->GetWorldMatrix(w);
        r->GetViewMatrix(v);
        v.Multiply(wv, w);
    }
    for (ModelNodeTag* t = hardpoints; t; t = t->next) {
        switch (t->kind) {
        case TAG_ANIMATE:
        case TAG_SINGLEFRAME: {
            if (t->repeatCount == -1) {
                // A range of 0 or less would divide by zero: at least 1.
                const int64_t range = std::max<int64_t>(1, int64_t(t->lastFrame) - t->firstFrame);
                // Frames run from the first up to the one before the last. With first 4, last 8
                // and counter 10 the range is 4, 10 % 4 is 2 and frame 6 shows.
                t->currentFrame = int32_t(t->firstFrame + int64_t(main_frame_counter % uint64_t(range)));
                DrawPanel(t, wv, true);
                break;
            }
            // While the clock is 0, timed hardpoints show nothing.
            if (breakupClock == 0)
                break;
            // Whole seconds rounded down, so that second -1 lasts as long as
            // every other.
            const int64_t ms = int64_t(breakupClock) - breakupOrigin;
            // -1 ms gives -(1000 / 1000) = -1 and -1001 ms gives -(2000 / 1000) = -2, where plain
            // division would put -1 ms into second 0.
            const int64_t s = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
            const int64_t passes = std::max<int64_t>(t->repeatCount, 1);
            // Frames count as seconds here and both ends belong to the window. Start 2, frames 0
            // to 3 and two passes keep it open from second 2 through 8.
            if (s < t->startSecond || s > t->startSecond + (int64_t(t->lastFrame) - t->firstFrame) * passes)
                break;
            if (!t->node && !t->finished) {
                t->node = new MultiExplosionNode(this, t, 1);
                EffectScene::Instance()->AddNode(t->node);
            }
            bool madeParticles = false;
            if (t->effectKind != 0 && !t->fired && trigger) {
                // Marked before the effect is made, so it is tried once. While trigger is 0 the
                // mark stays clear and a later draw in the window can still fire.
                t->fired = 1;
                Vector4 lo, hi;
                if (parent)
                    GetBoundingBox(lo, hi);
                else
                    GetMeshBounds(lo, hi);
                if (ParticleEffect* e = make_explosion_effect(t->effectKind, middle(lo, hi))) {
                    hold_tag_effect(t, e, this);
                    e->ReadSettings(t->owner, t->text);
                    madeParticles = t->effectKind == EXPLOSION_FX_SMOKE || t->effectKind == EXPLOSION_FX_SPARKS;
                }
            }
            // The draw that starts smoke or sparks leaves the panel out; later draws in the window
            // show it again.
            if (!madeParticles)
                DrawPanel(t, wv, true);
            break;
        }
        case TAG_CONTRAIL:
            DrawContrailNode(t);
            break;
        case TAG_STROBE:
        case TAG_FLARE:
            DrawPanel(t, wv, true);
            break;
        case TAG_SPOTLIGHT:
            // The light follows effectsShown: made on the first draw with effects on, taken away
            // on the first with them off, and made anew when they return.
            if (effectsShown && !t->effect) {
                LightParams p;
                p.cone_angle = t->ConeAngle();
                p.range = t->SecondValue();
                p.direction = Vector4(t->points[1].x - t->points[0].x, t->points[1].y - t->points[0].y,
                                      t->points[1].z - t->points[0].z);
                p.colour = t->colour;
                p.light = t->SpotFlag() != 0;
                hold_tag_effect(t, new LightEffect(t->points[0], &p, EFFECT_BLEND_ADD, "flare3.bmp", EFFECT_LIGHT),
                                this);
            } else if (!effectsShown && t->effect) {
                ParticleEffect* e = t->effect;
                // Forgotten before the removal, so the hardpoint does not keep a pointer to an
                // effect that the list has let go.
                t->effect = nullptr;
                EffectList::Global().Remove(e);
            }
            break;
        default:
            break;
        }
    }
    if (electrified)
        ElectricityStep();
    if (sparkStream)
        SparkStreamStep();
    if (r) {
        r->PopState(RS_CULL_MODE);
        r->PopState(RS_LIGHTING);
        r->PopState(RS_ALPHA_BLEND);
        r->PopState(RS_SRC_BLEND);
        r->PopState(RS_DEST_BLEND);
        r->PopState(RS_DEPTH_WRITE);
    }
    return 0;
}

void ModelInstance::DrawContrailNode(ModelNodeTag* t)
{
    if (!t || !t->node)
        return;
    D3DDisplayDevice* r = g_renderer;
    if (r) {
        Matrix4 w, v, wv;
        r->GetWorldMatrix(w);
        r->GetViewMatrix(v);
        v.Multiply(wv, w);
        r->QueueNodeDraw(r->current_viewport, wv, t->node);
    }
    // Also checked without a renderer, so the end of the trail is noticed even when nothing is
    // drawn.
    if (t->node->remaining <= 0) {
        EffectScene::Instance()->AddGlowNode(t->node);
        t->finished = 1;
    }
}
