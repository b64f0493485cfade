// Model animations: the per-model animation list (".ini"), the "ANIM"
// animation files and ".3DM" containers read into the meshes of a freshly
// loaded model, and the animation state of a node: frames advancing with
// time, blended switches and the by-name operations callers use. Every read
// is bounded by the bytes of its file; a damaged list, block or container
// loses the animations it cannot hold and nothing else.
#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/graphics/enginelog.h"
#include "engine/graphics/texture_load.h"
#include "engine/models/model_animation.h"
#include "engine/models/model_instance.h"
#include "platform/resource.h"

namespace {

// Turns a text list of animations into filled tables on a model and plays them on its nodes.
// Loading takes two passes: the first finds the number of animations and frames, from which the
// tables of the whole tree are allocated, and the second reads the animations from a container or
// from files of their own. The animations of a mesh share one run of frame numbers, each holding a
// range whose end is exclusive. In play, SetAnimation records a request and AdvanceAnimation moves
// the frame pair and blend that the matrices and bounds are drawn from.
constexpr size_t kLineLength = 1023;

// The name with the text after its last '.' replaced (or the extension
// appended when it has none).
std::string with_extension(const char* file, const char* ext)
{
    std::string s = file ? file : "";
    const size_t dot = s.rfind('.');
    if (dot == std::string::npos)
        return s + "." + ext;
    return s.substr(0, dot + 1) + ext;
}

bool archive_source(const std::string& name, std::string& bytes)
{
    if (renderer_primary_archive <= 0)
        return false;
    ResMember* m = ResFindMember(renderer_primary_archive, name.c_str());
    if (!m)
        return false;
    const unsigned char* p = ResReadMember(renderer_primary_archive, m);
    if (!p)
        return false;
    bytes.assign(reinterpret_cast<const char*>(p), size_t(m->size));
    return true;
}

// The lines of a list, each cut to 1,023 characters, without line ends.
std::vector<std::string> list_lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t p = 0;
    while (p < text.size()) {
        size_t e = text.find('\n', p);
        if (e == std::string::npos)
            e = text.size();
        std::string line = text.substr(p, e - p);
        if (line.size() > kLineLength)
            line.resize(kLineLength);
        out.push_back(std::move(line));
        p = e + 1;
    }
    return out;
}

bool blank_line(const std::string& l)
{
    return l.empty() || l[0] == '\r';
}

// The first word of a line (up to a blank).
std::string first_word(const std::string& l)
{
    size_t a = 0;
    while (a < l.size() && std::isspace(static_cast<unsigned char>(l[a])))
        ++a;
    size_t b = a;
    while (b < l.size() && !std::isspace(static_cast<unsigned char>(l[b])))
        ++b;
    return l.substr(a, b - a);
}

} // namespace

// The first pass over the list: its form, its animations and frame total.
AnimationListSummary model_scan_animation_list(const std::string& text, const AnimationSource& source)
{
    // The first line that is not a comment decides the form. A number is the frame total itself,
    // and the lines after it are only counted: "40", "walk Walk", "run Run" gives 40 frames and 2
    // animations. A '[' marks the container form, whose frame total is summed from the animations'
    // own files.
    AnimationListSummary s;
    bool formSeen = false;
    std::string bytes; // each file's, in one buffer for the whole list
    for (const std::string& line : list_lines(text)) {
        if (!line.empty() && line[0] == ';')
            continue;
        if (!formSeen) {
            formSeen = true;
            if (!line.empty() && line[0] == '[') {
                s.container = true;
            } else {
                s.frames = std::strtoll(line.c_str(), nullptr, 10);
                continue;
            }
        }
        if (!line.empty() && line[0] == '[') {
            const size_t close = line.find(']');
            s.containerName = line.substr(1, close == std::string::npos ? std::string::npos : close - 1) + ".3DM";
            continue;
        }
        if (blank_line(line))
            continue;
        if (s.container) {
            const std::string file = first_word(line) + ".3D";
            bytes.clear();
            if (!source(file, bytes)) {
                EngineLog::WriteText("Animation file does not exist:", file.c_str());
                continue;
            }
            ModelStream st(bytes.data(), bytes.size());
            st.u32();
            const uint32_t n = st.u32();
            if (st.failed())
                continue; // too short to hold its frame count: not counted
            // The stored count is one less than the number of frames: 19 stands for 20. The sum is
            // in 64 bits, so a count of 0xFFFFFFFF adds 4,294,967,296 instead of wrapping to 0.
            s.frames += int64_t(n) + 1;
        }
        ++s.animations;
    }
    return s;
}

namespace {

// The words of the text in order, with the position each begins at.
struct WordCursor {
    const std::string& text;
    size_t pos = 0;
    bool Next(std::string& word)
    {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
            ++pos;
        if (pos >= text.size())
            return false;
        const size_t a = pos;
        while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos])))
            ++pos;
        word.assign(text, a, pos - a);
        return true;
    }
    void SkipLine()
    {
        while (pos < text.size() && text[pos] != '\n')
            ++pos;
    }
};

// The list's frame total as the tables take it: none below zero, at most
// INT32_MAX.
int32_t frame_total(const AnimationListSummary& sum)
{
    // 3,000,000,000 becomes 2,147,483,647. A total of 0 makes Mesh::AllocateAnimation return
    // without making tables, and the loader then gives up on the list.
    return int32_t(sum.frames < 0 ? 0 : sum.frames > INT32_MAX ? INT32_MAX : sum.frames);
}

bool tag_is(const char t[4], const char* want, bool anyCase)
{
    for (int i = 0; i < 4; ++i) {
        const char a = anyCase ? char(std::toupper(static_cast<unsigned char>(t[i]))) : t[i];
        if (a != want[i])
            return false;
    }
    return true;
}

} // namespace

int model_load_animations(ModelInstance* root, const char* fileName, const AnimationSource& source)
{
    if (!root)
        return 0;
    Mesh* rootMesh = root->mesh;
    std::string list;
    if (!source(with_extension(fileName, "ini"), list)) {
        if (rootMesh && (rootMesh->flags & MESH_KEYFRAMED)) {
            EngineLog::Write("Keyframe flag set and no corresponding .ini file found");
            rootMesh->flags &= ~uint32_t(MESH_KEYFRAMED);
        }
        return 0;
    }
    return model_load_animation_list(root, fileName, list, model_scan_animation_list(list, source), source);
}

// Returns how many animations were read. Some errors skip one entry; one that leaves the place in
// the container or the state of the tables in doubt ends the loop, and the animations read until
// then stay.
int model_load_animation_list(ModelInstance* root, const char* fileName, const std::string& list,
                              const AnimationListSummary& sum, const AnimationSource& source)
{
    if (!root)
        return 0;
    Mesh* rootMesh = root->mesh;
    root->AllocateAnimations(sum.animations, frame_total(sum));
    // Allocation refuses a total beyond its limits and leaves animations empty, so the table has
    // to be tested and not only the count.
    if (!rootMesh || sum.animations <= 0 || rootMesh->animations.empty())
        return 0;

    // The second pass: word by word.
    WordCursor words{list};
    std::string word;
    if (!sum.container)
        words.Next(word); // the frame total
    std::string containerBytes;
    const std::string containerName =
        sum.containerName.empty() ? with_extension(fileName, "3DM") : sum.containerName;
    // The container is used whenever it can be read, also for a list that begins with a number;
    // the form only decides how the frames were counted.
    const bool container = source(containerName, containerBytes);
    size_t blockAt = 0;
    int loaded = 0;
    std::string lastFile;
    std::string fileBytes; // each file's, in one buffer for the whole list
    while (words.Next(word)) {
        if (word[0] == ';' || word[0] == '[') {
            words.SkipLine();
            continue;
        }
        if (rootMesh->animationCount >= int(rootMesh->animations.size()))
            break; // every record is filled
        const uint8_t* data = nullptr;
        size_t size = 0, start = 0;
        lastFile = word + ".3D";
        if (container) {
            // A block is a 4-byte size and then that many bytes: size 100 at 0 puts the data at 4
            // and the next block at 104. The test for 8 bytes keeps the remainder below from
            // wrapping under 0, and the 64-bit sum keeps a size near 4 GB from wrapping to a small
            // one.
            if (blockAt + 8 > containerBytes.size()) {
                EngineLog::WriteText("Animation container ends before its block:", lastFile.c_str());
                break;
            }
            ModelStream head(containerBytes.data() + blockAt, containerBytes.size() - blockAt);
            const uint32_t S = head.u32();
            if (uint64_t(S) + 4 > containerBytes.size() - blockAt) {
                EngineLog::WriteText("Animation block larger than its container:", lastFile.c_str());
                break;
            }
            data = reinterpret_cast<const uint8_t*>(containerBytes.data()) + blockAt + 4;
            size = S;
            start = blockAt;
            // Moved on before the header is looked at, so a block with a wrong tag is skipped
            // whole and the next one still lines up.
            blockAt = start + size_t(S) + 4;
        } else {
            fileBytes.clear();
            if (!source(lastFile, fileBytes)) {
                EngineLog::WriteText("Animation file does not exist:", lastFile.c_str());
                continue;
            }
            data = reinterpret_cast<const uint8_t*>(fileBytes.data());
            size = fileBytes.size();
        }
        ModelStream s(data, size);
        char tag[4];
        s.bytes(tag, 4);
        if (s.failed() || !tag_is(tag, "ANIM", false)) {
            EngineLog::WriteText("Animation file header mis-match:", lastFile.c_str());
            continue;
        }
        const uint32_t n = s.u32();
        const int32_t speed = s.i32();
        const int index = rootMesh->animationCount;
        // Computed in 64 bits, since 0xFFFFFFFF plus 1 would be 0 in 32 and pass the test. The
        // capacity also bounds the conversion to int below.
        const uint64_t frames = uint64_t(n) + 1;
        if (s.failed() || frames > uint64_t(rootMesh->frameCapacity)) {
            EngineLog::WriteText("Animation frames beyond the list's frame total:", lastFile.c_str());
            break;
        }
        rootMesh->animations[size_t(index)].speed = speed;
        root->ReadAnimationFrames(s, int(frames));
        // ReadAnimationFrames has to have added exactly one animation; otherwise index does not
        // name the record just read.
        if (s.failed() || rootMesh->animationCount != index + 1) {
            EngineLog::WriteText("Animation file damaged:", lastFile.c_str());
            break; // the tables are filled up to the damaged animation
        }
        char closing[4] = {};
        s.bytes(closing, 4);
        const bool ext = !s.failed() && tag_is(closing, "EXT1", true);
        if (root->skinned && rootMesh->skinned) {
            if (ext)
                rootMesh->ReadExtension(s, index);
            const AnimationRecord& rec = rootMesh->animations[size_t(index)];
            for (int f = rec.firstFrame; f < rec.endFrame && size_t(f) < rootMesh->skinFrames.size(); ++f) {
                rootMesh->skinFrames[size_t(f)].animation = index;
                // The frames borrow the record's storage, so its boneMatrices must not be resized
                // or freed while they are in use. Posing finds the offsets and the base pose
                // through these two fields, and they are set after ReadExtension so that they
                // match what the record then holds.
                rootMesh->skinFrames[size_t(f)].boneMatrices =
                    rec.boneMatrices.empty() ? nullptr : rec.boneMatrices.data();
            }
        }
        std::string animName;
        if (words.Next(animName))
            rootMesh->animations[size_t(index)].name = animName;
        ++loaded;
    }
    return loaded;
}

void ModelInstance::LoadAnimations(const char* fileName)
{
    model_load_animations(this, fileName, archive_source);
}

void model_count_animations(ModelInstance* root, const char* fileName, const AnimationSource& source)
{
    std::string list;
    if (!source(with_extension(fileName, "ini"), list)) {
        model_count_animation_list(root, nullptr);
        return;
    }
    const AnimationListSummary sum = model_scan_animation_list(list, source);
    model_count_animation_list(root, &sum);
}

// Sets the totals on the root alone and makes no tables. A null sum means there is no list and
// gives zeros; root itself must not be null.
void model_count_animation_list(ModelInstance* root, const AnimationListSummary* sum)
{
    root->animationCount = 0;
    root->animationFrameTotal = 0;
    if (sum) {
        root->animationCount = sum->animations;
        root->animationFrameTotal = frame_total(*sum);
    }
    root->animationCursor = root->animationCount;
}

void ModelInstance::CountAnimationFrames(const char* fileName)
{
    model_count_animations(this, fileName, archive_source);
}

void ModelInstance::AllocateAnimations(int count, int frames)
{
    animationCount = count;
    animationFrameTotal = frames;
    if (mesh)
        mesh->AllocateAnimation(count, frames);
    // Children get the same count and total, so that one animation index or frame number fits the
    // nodes of the whole tree.
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->AllocateAnimations(count, frames);
}

// ---- the animation state of a node

namespace {

const AnimationRecord* record(const Mesh* m, int index)
{
    if (!m || index < 0 || size_t(index) >= m->animations.size())
        return nullptr;
    return &m->animations[size_t(index)];
}

} // namespace

int ModelInstance::FindAnimation(const char* animName) const
{
    if (!mesh || !animName)
        return -1;
    for (size_t i = 0; i < mesh->animations.size(); ++i)
        if (strcasecmp(mesh->animations[i].name.c_str(), animName) == 0)
            return int(i);
    return -1;
}

const char* ModelInstance::GetAnimationName(int index) const
{
    if (!mesh || index < 0 || index >= mesh->animationCount || size_t(index) >= mesh->animations.size())
        return nullptr;
    return mesh->animations[size_t(index)].name.c_str();
}

int ModelInstance::GetAnimationLength(int index) const
{
    const AnimationRecord* r = record(mesh, index);
    if (!r || index >= animationCount)
        return 0;
    return int(r->endFrame) - int(r->firstFrame);
}

// An index of -1 means no animation. Starting from none or stopping takes effect at once; between
// two animations only switchPending is set, and AdvanceAnimation does the blend at the lower rate
// and restores it at the end. Asking again for the animation already on its way leaves the switch
// as it is.
void ModelInstance::SetAnimation(int index, int mode)
{
    if (!mesh || index < -1 || index >= mesh->animationCount || mesh->animations.empty())
        return;
    if (index >= 0 && size_t(index) < mesh->animations.size())
        mesh->animations[size_t(index)].playMode = mode;
    if (index == animation) {
        nextAnimation = index;
    } else if (index != nextAnimation) {
        nextAnimation = index;
        if (index == -1 || animation == -1) {
            animation = nextAnimation = index;
            switchPending = 0;
        } else {
            switchPending = 1;
        }
        animationRate = 0.6f;
    }
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->SetAnimation(index, mode);
}

void ModelInstance::SetAnimationByName(const char* animName, int mode)
{
    const int i = FindAnimation(animName);
    if (i >= 0)
        SetAnimation(i, mode);
}

// Here n counts from the animation's own first frame. With frames 20 to 44, n = 24 gives frame 44
// and wraps nextFrame to 20, while n = 25 is refused and does not reach the children.
void ModelInstance::SetAnimationFrame(int n)
{
    const AnimationRecord* r = record(mesh, animation);
    if (!r || n < 0 || int(r->firstFrame) + n >= int(r->endFrame))
        return;
    frameBlend = 0.0f;
    frame = r->firstFrame + n;
    nextFrame = frame + 1 >= r->endFrame ? r->firstFrame : frame + 1;
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->SetAnimationFrame(n);
}

int ModelInstance::GetAnimationTime(bool relative) const
{
    const AnimationRecord* r = record(mesh, animation);
    if (!mesh || mesh->animations.empty())
        return 0;
    return relative && r ? frame - r->firstFrame : frame;
}

float ModelInstance::GetAnimationProgress() const
{
    const AnimationRecord* r = record(mesh, animation);
    if (!r)
        return 0.0f;
    // Both sides count one more, so 25 frames run from 1/26 on the first at blend 0 to 26/26 on
    // the last at blend 1.
    return (float(frame - r->firstFrame) + 1.0f + frameBlend) / (float(r->endFrame - r->firstFrame) + 1.0f);
}

// Adds the elapsed time to the blend, turns whole units of it into frames and then chooses the
// next frame. Only this node moves; unlike SetAnimation it does not visit the children.
void ModelInstance::AdvanceAnimation(float dt)
{
    if (animation == -1 || nextAnimation == -1 || !record(mesh, animation) || !record(mesh, nextAnimation)) {
        animation = nextAnimation = -1;
        frame = nextFrame = 0;
        frameBlend = 0.0f;
        return;
    }
    const AnimationRecord* a = record(mesh, animation);
    frameBlend += float(a->speed) * dt * animationRate;
    // An infinite blend would never count down in the loop below, and a NaN would spread into the
    // bounds.
    if (!std::isfinite(frameBlend))
        frameBlend = 0.0f;
    if (switching == 1 && frameBlend > 1.0f) {
        frame = nextFrame;
        animation = nextAnimation;
        switchPending = switching = 0;
        animationRate = 1.0f;
        // Fetched again because the range and the play mode used from here on are the new
        // animation's.
        a = record(mesh, animation);
        if (frame < a->firstFrame)
            frame = a->firstFrame;
    }
    const int first = a->firstFrame, last = int(a->endFrame) - 1;
    const bool loops = a->playMode == 1;
    if (last < first) {
        // An animation without frames stays on its first.
        frame = nextFrame = first;
        frameBlend = 0.0f;
        return;
    }
    // A frame outside the animation (one started from none keeps the frame
    // of the last) starts it on its own first frame.
    if (frame < first || frame > last)
        frame = first;
    const int length = last - first + 1;
    // With 10 frames and a blend of 25.5, floor(24.5 / 10) = 2 turns take off 20 and leave 5.5,
    // which ends on the same frame. A long pause then costs about one turn of the loop at most.
    if (loops && frameBlend > float(length) + 1.0f)
        frameBlend -= float(length) * std::floor((frameBlend - 1.0f) / float(length)); // whole turns
    while (frameBlend > 1.0f) {
        ++frame;
        frameBlend -= 1.0f;
        if (frame > last) {
            if (loops) {
                frame = first;
            } else {
                frame = last;
                // Holds the last frame: a blend of exactly 1 ends the loop, and a later advance
                // comes back to the same place.
                frameBlend = 1.0f;
            }
        }
    }
    // The first advance after a request only aims nextFrame at the new animation; with switching
    // set, a later one takes it over once the blend passes 1.
    if (switchPending == 1) {
        nextFrame = record(mesh, nextAnimation)->firstFrame;
        switching = 1;
    } else {
        nextFrame = frame + 1;
        if (nextFrame > last)
            nextFrame = loops ? first : last;
    }
    // The larger frame decides the size needed: for frames 3 and 4 that is 15 floats. Testing the
    // minimum table is enough, as Mesh::AllocateAnimation gives the maximum table the same size.
    if ((mesh->flags & MESH_KEYFRAMED) && frame >= 0 && nextFrame >= 0 &&
        mesh->frameBoundsMin.size() >= 3 * size_t(std::max(frame, nextFrame) + 1)) {
        const float* a0 = &mesh->frameBoundsMin[3 * size_t(frame)];
        const float* b0 = &mesh->frameBoundsMin[3 * size_t(nextFrame)];
        const float* a1 = &mesh->frameBoundsMax[3 * size_t(frame)];
        const float* b1 = &mesh->frameBoundsMax[3 * size_t(nextFrame)];
        const float t = frameBlend;
        boundsMin = Vector4(a0[0] + t * (b0[0] - a0[0]), a0[1] + t * (b0[1] - a0[1]), a0[2] + t * (b0[2] - a0[2]));
        boundsMax = Vector4(a1[0] + t * (b1[0] - a1[0]), a1[1] + t * (b1[1] - a1[1]), a1[2] + t * (b1[2] - a1[2]));
    }
}

bool ModelInstance::AnimatedFrameMatrix(Matrix4& out) const
{
    // A false result leaves out untouched, as happens for a node without a parent, one at no
    // animation and frames beyond the matrix table.
    if (animation <= -1 || !parent || !mesh || mesh->animationCount < 1)
        return false;
    if (frame < 0 || nextFrame < 0 || size_t(frame) >= mesh->frameMatrices.size() ||
        size_t(nextFrame) >= mesh->frameMatrices.size())
        return false;
    out.Lerp(mesh->frameMatrices[size_t(frame)], mesh->frameMatrices[size_t(nextFrame)], frameBlend);
    return true;
}
