// Textured panels on models: animated signs and screens, pictures, strobes,
// flares and the flash panels of the timed explosion hardpoints. A panel's
// picture is found once: a TGA of the archives (a 4 x 4 atlas for ANIMATE),
// a numbered frame sequence or a clip of "gfx\avi\" played into a texture of
// its own. The quad goes on the renderer's quad queue.
#include "engine/models/model_panels.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "engine/effects/effectscene.h"
#include "engine/effects/rendernode.h"
#include "engine/graphics/devicehooks.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"
#include "engine/graphics/framesequence.h"
#include "engine/graphics/texture_load.h"
#include "engine/graphics/videotexture.h"
#include "engine/models/model_instance.h"
#include "host/win/clock.h"
#include "host/win/files.h"
#include "platform/resource.h"

namespace {

constexpr int kSequenceFrames = 30;
// A camera-facing panel's half size is the distance of point 0 from the
// middle over this number.
constexpr float kHalfSizeDivisor = 1.14142f;

// Picture states of a hardpoint.
constexpr int32_t PANEL_UNRESOLVED = -1, PANEL_TGA = 0, PANEL_VIDEO = 1, PANEL_SEQUENCE = 2, PANEL_NONE = -2;

// Entries are keyed by the panel's animName, without an extension, so hardpoints with the same
// name share one sequence or clip. The maps own the objects, and the lookups below hand out plain
// pointers into them.
struct PanelCaches {
    std::map<std::string, std::unique_ptr<FrameSequenceTexture>> sequences;
    std::map<std::string, std::unique_ptr<VideoTexture>> videos;
};

PanelCaches& caches()
{
    static PanelCaches c;
    // Set on each access, so the release hook is in place before the first entry can exist.
    models_release_panel_caches = panel_caches_clear;
    return c;
}

Vector4 middle(const Vector4& a, const Vector4& b)
{
    return Vector4((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
}

Vector4 minus(const Vector4& a, const Vector4& b)
{
    Vector4 r;
    return a.Sub(r, b);
}

Vector4 plus(const Vector4& a, const Vector4& b)
{
    Vector4 r;
    return a.Add(r, b);
}

// Finds the picture of a panel: a TGA, a frame sequence, else a clip.
void resolve_picture(ModelNodeTag* t)
{
    const std::string name = t->animName;
    if (file_exists_in_archives((name + ".tga").c_str())) {
        t->textureState = PANEL_TGA;
        return;
    }
    PanelCaches& c = caches();
    // A sequence that another panel has already loaded is reused here without a second trial load.
    if (c.sequences.count(name)) {
        t->textureState = PANEL_SEQUENCE;
        return;
    }
    // The trial load is kept as the cache entry (loading it again would give the same frames).
    auto sequence = std::make_unique<FrameSequenceTexture>();
    if (sequence->Load(name.c_str(), kSequenceFrames) == 0) {
        c.sequences[name] = std::move(sequence);
        t->textureState = PANEL_SEQUENCE;
        return;
    }
    // Set before the clip is tried, so each early return below leaves the panel at PANEL_NONE.
    // DrawPanel resolves only PANEL_UNRESOLVED, so a failed panel is not looked up again and the
    // log is not filled on every draw.
    t->textureState = PANEL_NONE;
    const std::string path = VideoTexture::ClipPath(name.c_str());
    FILE* f = path.empty() ? nullptr : files_open(path.c_str(), "rb");
    if (!f) {
        EngineLog::WriteText("Can't open file", name.c_str());
        EngineLog::Warning("Clip %s of a model's panel is missing", path.empty() ? name.c_str() : path.c_str());
        return;
    }
    std::fclose(f);
    std::unique_ptr<VideoTexture>& video = c.videos[name];
    if (!video) {
        video = std::make_unique<VideoTexture>();
        video->name = name;
    }
    // The clip may already be open for another hardpoint. After a failed Open the entry stays in
    // the map, and the next panel with this name tries again.
    if (!video->open && video->Open(name.c_str()) != 0) {
        EngineLog::Write("Error initializing AVI");
        return;
    }
    // The decoder is shared but the texture belongs to the hardpoint, so two panels with the same
    // clip can show different frames. Without a renderer the id is -1 and the panel counts as
    // failed.
    t->videoTexture = g_renderer ? g_renderer->CreateTexture(video->width, video->height, nullptr, video->format, 1)
                                 : -1;
    if (t->videoTexture < 0) {
        EngineLog::Write("Error creating AVI texture");
        return;
    }
    EngineLog::WriteText("File opened", path.c_str());
    t->textureState = PANEL_VIDEO;
}

// Steps a strobe through its toggles up to now: the next toggle time is kept
// in firstFrame, the lit flag in currentFrame. Whole periods behind are
// skipped at once (they end where they began).
void step_strobe(ModelNodeTag* t, uint32_t now)
{
    const int64_t dark = t->animFourth, lit = t->startSecond;
    // The clock value is stored in a signed field. Going through uint32_t keeps a value above 2^31
    // positive in the 64-bit sums.
    int64_t next = uint32_t(t->firstFrame);
    const int64_t period = dark + lit;
    // With dark 300, lit 200, next 1000 and now 2250, the strobe is 1250 behind, which is two
    // whole periods, so next becomes 2000. The loop then toggles at 2000 and at 2200 and leaves
    // next at 2500.
    if (period > 0 && int64_t(now) - next > period) next += (int64_t(now) - next) / period * period;
    // A toggle that does not move the time on would never end.
    for (int guard = 0; int64_t(now) >= next && guard < 4; ++guard) {
        const bool wasLit = t->currentFrame != 0;
        t->currentFrame = wasLit ? 0 : 1;
        next += wasLit ? dark : lit;
        // With no period to wait for, the light toggles once per call.
        if (period <= 0) break;
    }
    t->firstFrame = int32_t(uint32_t(next));
}

}  // namespace

bool file_exists_in_archives(const char* name)
{
    if (!name) return false;
    // The secondary archive is searched only when the primary one does not have the file.
    return ResFindAndRead(renderer_primary_archive, name) || ResFindAndRead(renderer_secondary_archive, name);
}

// Returns one block: a 32-bit count, low byte first, then the names, each with a terminating zero.
// Two files a.tga and b.tga give 4 + 6 + 6 = 16 bytes. The block is empty for a null extension, a
// failed listing or no match.
std::vector<uint8_t> file_list_by_extension(const char* extension)
{
    std::vector<uint8_t> block;
    std::vector<FilesEntry> entries;
    if (!extension || !files_list((std::string("*.") + extension).c_str(), entries)) return block;
    uint32_t count = 0;
    // Keeps room for the count, which is known only after folders have been passed over.
    block.resize(4);
    for (const FilesEntry& e : entries) {
        if (e.is_folder) continue;
        block.insert(block.end(), e.name.begin(), e.name.end());
        block.push_back(0);
        ++count;
    }
    if (count == 0) return {};
    for (int i = 0; i < 4; ++i) block[size_t(i)] = uint8_t(count >> (8 * i));
    return block;
}

// Looks up only and never loads: null for a null name or one that resolve_picture has not cached.
// The cache keeps ownership, so the pointer must not be deleted or held across panel_caches_clear.
FrameSequenceTexture* panel_sequence(const char* name)
{
    auto& s = caches().sequences;
    auto it = name ? s.find(name) : s.end();
    return it == s.end() ? nullptr : it->second.get();
}

VideoTexture* panel_video(const char* name)
{
    auto& v = caches().videos;
    auto it = name ? v.find(name) : v.end();
    return it == v.end() ? nullptr : it->second.get();
}

int panel_cache_size()
{
    // Includes clips that failed to open, as their entry is made before Open is called.
    return int(caches().sequences.size() + caches().videos.size());
}

// Destroys the cached objects, so pointers from panel_sequence and panel_video are invalid
// afterwards. The textures that hardpoints made for their clips are not touched here.
void panel_caches_clear()
{
    caches().sequences.clear();
    caches().videos.clear();
}

void ModelInstance::DrawPanel(ModelNodeTag* t, const Matrix4& wv, bool queued)
{
    if (!t)
        return;
    D3DDisplayDevice* r = g_renderer;
    // A hardpoint with a render node draws that node and no quad.
    if (t->node) {
        RenderNode* n = t->node;
        if (r && r->current_viewport == 1) {
            n->own_matrix = false;
            n->Render();
            n->own_matrix = true;
        } else if (r) {
            r->PushWorldMatrix();
            r->PushViewMatrix();
            // The whole world-view matrix goes in as world with an identity view, so their product
            // is still wv when the node captures it. The pops must mirror the pushes to give the
            // caller its matrices back.
            r->LoadWorldMatrix(wv);
            r->LoadViewIdentity();
            n->CaptureTransform();
            r->PopViewMatrix();
            r->PopWorldMatrix();
        }
        // Nothing is left alive in the node, so it moves to the scene's glow list and the
        // hardpoint is marked finished.
        if (n->remaining <= 0) {
            EffectScene::Instance()->AddGlowNode(n);
            t->finished = 1;
        }
        return;
    }
    if (!r)
        return;
    const bool light = t->kind == TAG_STROBE || t->kind == TAG_FLARE;
    if (t->textureState == PANEL_UNRESOLVED)
        resolve_picture(t);

    // The texture.
    int texture = -1;
    if (light) {
        texture = r->LoadTexture(t->text, TEXTURE_FORMAT_A8R8G8B8, 0, 0, 0);
        // A zero animFourth means a steady light; otherwise the strobe is stepped and a dark phase
        // draws nothing.
        if (t->animFourth != 0) {
            step_strobe(t, mm_time_ms());
            if (!t->currentFrame)
                return;
        }
    } else if (t->textureState == PANEL_TGA) {
        texture = r->LoadTexture((std::string(t->animName) + ".tga").c_str(), TEXTURE_FORMAT_A8R8G8B8, 1, 0, 0);
    } else if (t->textureState == PANEL_SEQUENCE) {
        if (FrameSequenceTexture* s = panel_sequence(t->animName))
            texture = s->GetFrame(t->currentFrame + 1, false);
    } else if (t->textureState == PANEL_VIDEO) {
        VideoTexture* v = panel_video(t->animName);
        if (v && v->open) {
            v->CopyFrame(t->videoTexture, t->currentFrame, false);
            t->shownFrame = t->currentFrame;
            texture = t->videoTexture;
        } else {
            EngineLog::Write("Attempt to use uninitalized AVI texture");
        }
    }
    if (texture < 0 || t->textureState < 0) {
        // The panel learns how many frames really exist.
        if (t->currentFrame > 0) {
            // If frame 12 has no picture and firstFrame is 0, lastFrame becomes 11 and the panel
            // restarts at frame 0. The lower bound keeps lastFrame above firstFrame.
            t->lastFrame = std::max(t->currentFrame - 1, t->firstFrame + 1);
            t->currentFrame = 0;
        }
        return;
    }

    r->SetTexture(texture, 0);
    if (light) {
        r->SetTextureStageState(0, gpu::tss::color_arg2, gpu::ta::diffuse);
        r->SetTextureStageState(0, gpu::tss::alpha_op, gpu::top::select_arg2);
        r->SetTextureStageState(0, gpu::tss::alpha_arg1, gpu::ta::texture);
    }

    // The corners in the node's frame.
    const Vector4* p = t->points;
    // The corners run around the edge in the same order as the uv pairs below; changing one order
    // without the other twists the picture.
    Vector4 f[4];
    if (t->facing == 1) {
        // The second and first columns of wv are the view's up and right directions seen from the
        // node's frame. Normalising them takes out the matrix's scale, so s is a size in node
        // units.
        Vector4 up(wv.m[1], wv.m[5], wv.m[9]), right(wv.m[0], wv.m[4], wv.m[8]);
        up.Normalize();
        right.Normalize();
        Vector4 c;
        float s;
        if (t->kind == TAG_FLARE) {
            // A flare uses only point 0, as its centre, and takes its half size from EffectValue.
            c = Vector4(p[0].x, p[0].y, p[0].z);
            s = t->EffectValue();
        } else {
            c = middle(p[0], p[2]);
            s = minus(p[0], c).Length() / kHalfSizeDivisor;
        }
        up *= s;
        right *= s;
        f[0] = plus(plus(c, up), right);
        f[1] = minus(plus(c, up), right);
        f[2] = minus(minus(c, up), right);
        f[3] = plus(minus(c, up), right);
    } else if (t->facing == 2) {
        // This panel turns about one fixed axis, the normal n of the plane through its points. The
        // other side, b, is at right angles to both n and the line from the eye, so the quad faces
        // the viewer as far as that axis allows. It measures w along n and h along b.
        const Vector4 across = minus(p[3], p[0]), along = minus(p[1], p[0]);
        const float w = across.Length(), h = along.Length();
        const Vector4 l = middle(p[0], p[2]);
        Matrix4 inv;
        inv.Invert(wv);
        Vector4 eye;
        // The view's origin is the eye, so the inverse of wv gives the eye's place in the node's
        // frame.
        inv.TransformPoint(eye, Vector4(0, 0, 0));
        Vector4 n, b;
        along.Cross(n, across);
        n.Cross(b, minus(l, eye));
        n.Normalize();
        b.Normalize();
        n *= w / 2;
        b *= h / 2;
        f[0] = minus(minus(l, n), b);
        f[1] = plus(minus(l, n), b);
        f[2] = plus(plus(l, n), b);
        f[3] = minus(plus(l, n), b);
    } else {
        // A fixed panel starts at point 2, which therefore gets the picture's first texture
        // corner, and point 0 the opposite one.
        f[0] = p[2];
        f[1] = p[3];
        f[2] = p[0];
        f[3] = p[1];
    }

    // Texture coordinates: an ANIMATE picture is a 4 x 4 atlas of frames.
    float a = 0.0f, b = 0.0f, c = 1.0f;
    if (t->kind == TAG_ANIMATE && t->textureState == PANEL_TGA) {
        c = 0.25f;
        // Frames run along the rows: frame 6 is column 2, row 1, so a = 0.5 and b = 0.25. Frame 16
        // wraps round to the first cell.
        a = float(t->currentFrame % 4) * 0.25f;
        b = float((t->currentFrame / 4) % 4) * 0.25f;
    }
    const float uv[8] = {a, b, a + c, b, a + c, b + c, a, b + c};

    const bool blend = !t->opaque;
    // Lights write depth even though they are blended; other blended panels do not.
    const bool depthWrite = t->opaque || light;
    if (queued) {
        // The corners are in the node's frame, so the queue needs the renderer's current world
        // matrix; wv served only to orient the quad.
        Matrix4 world;
        r->GetWorldMatrix(world);
        r->QueueQuad(world, texture, blend, depthWrite, f, uv);
        return;
    }
    r->SetState(RS_ALPHA_BLEND, blend);
    // One plus one adds the picture to what is behind it, so black areas leave the background
    // unchanged.
    r->SetState(RS_SRC_BLEND, gpu::blend::one);
    r->SetState(RS_DEST_BLEND, gpu::blend::one);
    r->SetState(RS_DEPTH_WRITE, depthWrite);
    // Culling is off so that the panel shows from both sides. These three states are restored
    // below, while the blend and depth states above stay as set.
    r->PushState(RS_CULL_MODE, CULL_NONE);
    r->PushState(RS_SPECULAR, 0);
    r->PushState(RS_LIGHTING, 0);
    // Both triangles share the diagonal from corner 0 to corner 2; uv + 4 is the pair of corner 2.
    r->DrawTriangle(&f[0].x, &f[2].x, &f[1].x, uv, uv + 4, uv + 2);
    r->DrawTriangle(&f[0].x, &f[3].x, &f[2].x, uv, uv + 6, uv + 4);
    r->PopState(RS_LIGHTING);
    r->PopState(RS_SPECULAR);
    r->PopState(RS_CULL_MODE);
}
