// "pteObjects.ini" and "pteScene.ini": the object models of the surface
// sites and the scenes built from them, with the look-ups the site table
// and the game's start placement use and the editing operations offered
// for a scene editor.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "terrain/pte2.h"
#include "terrain/pte2_blocks.h"

// Keeps two linked lists, the object models and the scenes, fills them from their definition texts
// and offers look-ups and edits on them. A scene owns its objects, but each object only points at
// a model in the model list, so the models must be read before the scenes and outlive their use.
// Both the scene parser and an editor add through pte2AddScene and pte2AddSceneObject, which
// append at the tail and so keep file order. Deleting an object renumbers the rest, so that
// ordinals match list positions.
Pte2ObjectModel* pte2ObjectModels = nullptr;
Pte2Scene* pte2Scenes = nullptr;
Pte2Scene* pte2CurrentScene = nullptr;
int pte2SceneCount = 0;

namespace {

// Tail of the model list, and also the model that the lines after a name line fill in.
Pte2ObjectModel* last_model = nullptr;

// Frees the scene and its objects but not their models. The caller must already have unlinked the
// scene from the list.
void free_scene(Pte2Scene* scene)
{
    while (scene->objects) delete std::exchange(scene->objects, scene->objects->next);
    delete scene;
}

}  // namespace

// --- object models ---------------------------------------------------------------------

void pte2FreeObjectModels()
{
    while (pte2ObjectModels) delete std::exchange(pte2ObjectModels, pte2ObjectModels->next);
    // Without this reset the next name line would link its model through a deleted one.
    last_model = nullptr;
}

Pte2ObjectModel* pte2ObjectModelByName(const char* name)
{
    for (Pte2ObjectModel* m = pte2ObjectModels; m; m = m->next)
        if (std::strcmp(m->name, name) == 0) return m;
    // An unknown name gives the first model in the list, so null means that the list is empty;
    // pte2AddSceneObject relies on that.
    return pte2ObjectModels;
}

bool pte2ParseObjects(const std::string& text, std::string*)
{
    // Objects of scenes already loaded still point at the models freed here, so the scenes have to
    // be read again after this call.
    pte2FreeObjectModels();
    Pte2Stream s{text.data(), text.size(), 0};
    pte2ReadBlocks(&s, "[object]", "[endobject]", [](Pte2Stream*) {
        // The name line creates the model and so has to come first in its block; the other keys
        // write to the model created last.
        if (pte2Key("name")) {
            auto* m = new Pte2ObjectModel;
            pte2CopyName(m->name, pte2Tokens[1]);
            if (last_model) last_model->next = m;
            else pte2ObjectModels = m;
            last_model = m;
            return;
        }
        Pte2ObjectModel* m = last_model;
        if (!m) return;
        if (pte2Key("id")) m->id = pte2Int(pte2Tokens[1]);
        else if (pte2Key("class")) m->class_ = uint8_t(pte2Int(pte2Tokens[1]));
        else if (pte2Key("type")) m->type = uint8_t(pte2Int(pte2Tokens[1]));
        else if (pte2Key("size")) m->size = pte2Int(pte2Tokens[1]);
        else if (pte2Key("extents"))
            for (int i = 0; i < 4; ++i) m->extents[i] = pte2Float(pte2Tokens[1 + i]);
    });
    return true;
}

// --- scenes ----------------------------------------------------------------------------

void pte2FreeScenes()
{
    while (pte2Scenes) free_scene(std::exchange(pte2Scenes, pte2Scenes->next));
    pte2CurrentScene = nullptr;
    pte2SceneCount = 0;
}

// Exact, case-sensitive match. Unlike the model look-up it has no fallback, so callers must handle
// null.
Pte2Scene* pte2SceneByName(const char* name)
{
    for (Pte2Scene* s = pte2Scenes; s; s = s->next)
        if (std::strcmp(s->name, name) == 0) return s;
    return nullptr;
}

// Ids can be set by the file and need not be unique; the first scene in list order with the id is
// returned.
Pte2Scene* pte2SceneById(int32_t id)
{
    for (Pte2Scene* s = pte2Scenes; s; s = s->next)
        if (s->id == id) return s;
    return nullptr;
}

Pte2Scene* pte2SceneAtOrdinal(int n)
{
    Pte2Scene* s = pte2Scenes;
    for (int i = 0; s && i < n; ++i) s = s->next;
    // A negative n never enters the loop and would leave s at the first scene, so it is turned
    // into null here. An n past the end has already run to null.
    return n < 0 ? nullptr : s;
}

Pte2Scene* pte2AddScene(const char* name)
{
    auto* scene = new Pte2Scene;
    int32_t largest = -1;
    Pte2Scene** at = &pte2Scenes;
    // One walk finds both the largest id and the empty link at the end where the new scene goes.
    // Ids 0 and 7 give the new scene 8; an empty list gives 0.
    for (; *at; at = &(*at)->next) largest = std::max(largest, (*at)->id);
    // One past the largest id, held at the top of the range (a file may set
    // any id, the largest one too).
    scene->id = pte2Scenes ? int32_t(std::min<int64_t>(int64_t(std::max(largest, 0)) + 1, INT32_MAX)) : 0;
    pte2CopyName(scene->name, name);
    // Tests the stored name, after any cut to the field's width, and accepts "base_" at any
    // position in it.
    scene->notBase = std::strstr(scene->name, "base_") ? 0 : 1;
    *at = scene;
    pte2CurrentScene = scene;
    return scene;
}

// Appends an object to the scene and returns its ordinal, or -1 when the scene is null, no models
// are loaded or the scene is full. The position is relative to the scene's start point, as
// pte2ComputeSceneExtents uses it.
int pte2AddSceneObject(Pte2Scene* scene, const char* model, float x, float y, float z, float angle1, float angle2,
                       float angle3, int32_t level, int32_t groundType)
{
    if (!scene) return -1;
    Pte2ObjectModel* m = pte2ObjectModelByName(model);
    if (!m) {
        pte2Log(std::string("scene ") + scene->name + ": object \"" + model + "\" left out, there are no object models");
        return -1;
    }
    const int count = pte2SceneObjectCount(scene);
    if (count >= PTE2_SITE_FIELD_LIMIT) {
        pte2Log(std::string("scene ") + scene->name + ": more than 128 objects, \"" + model + "\" left out");
        return -1;
    }
    auto* o = new Pte2SceneObject;
    o->x = x;
    o->y = y;
    o->z = z;
    o->angle1 = angle1;
    o->angle2 = angle2;
    o->angle3 = angle3;
    o->level = level;
    o->groundType = groundType;
    o->model = m;
    // Equal to the object count before the append, as long as deletions renumber the list.
    o->ordinal = scene->lastObject ? scene->lastObject->ordinal + 1 : 0;
    if (scene->lastObject) scene->lastObject->next = o;
    else scene->objects = o;
    scene->lastObject = o;
    return o->ordinal;
}

int pte2SceneObjectCount(const Pte2Scene* scene)
{
    int n = 0;
    for (const Pte2SceneObject* o = scene ? scene->objects : nullptr; o; o = o->next) ++n;
    return n;
}

// Counts list positions from 0; a null scene, a negative n or one past the end gives null.
Pte2SceneObject* pte2SceneObjectAt(const Pte2Scene* scene, int n)
{
    if (!scene || n < 0) return nullptr;
    Pte2SceneObject* o = scene->objects;
    for (int i = 0; o && i < n; ++i) o = o->next;
    return o;
}

// Removes the first scene in the list whose id equals that of the given scene, so ids should be
// unique before a call. Returns the scene before it, or the new first scene if the head went: of
// ids 0, 1, 2, deleting 1 returns scene 0 and deleting 0 returns scene 1. Null means that nothing
// matched or the list is now empty. Pointers to the removed scene are invalid afterwards.
Pte2Scene* pte2DeleteScene(Pte2Scene* scene)
{
    if (!scene || !pte2Scenes) return nullptr;
    Pte2Scene* before = nullptr;
    // Looks at each scene's successor to have the predecessor at hand for unlinking; the head has
    // none and is tested separately below.
    for (Pte2Scene* s = pte2Scenes; s && s->next; s = s->next)
        if (s->next->id == scene->id) {
            before = s;
            break;
        }
    Pte2Scene* gone = nullptr;
    if (pte2Scenes->id == scene->id) {
        gone = pte2Scenes;
        pte2Scenes = gone->next;
        // A later scene with the same id may have set this; the head was removed, so the result
        // must be the new head.
        before = nullptr;
    } else if (before) {
        gone = before->next;
        before->next = gone->next;
    } else {
        return nullptr;
    }
    if (pte2CurrentScene == gone) pte2CurrentScene = nullptr;
    free_scene(gone);
    return before ? before : pte2Scenes;
}

// Deletes the object at position n and returns the one before it. Null is returned both when
// nothing was deleted and when the first object was, so it does not tell failure from success.
Pte2SceneObject* pte2DeleteSceneObject(Pte2Scene* scene, int n)
{
    if (!scene || n < 0) return nullptr;
    Pte2SceneObject* before = nullptr;
    Pte2SceneObject* o = scene->objects;
    for (int i = 0; o && i < n; ++i) {
        before = o;
        o = o->next;
    }
    if (!o) return nullptr;
    (before ? before->next : scene->objects) = o->next;
    // When the last object goes, the tail steps back, to null if the list is now empty; otherwise
    // the next append would write to freed memory.
    if (scene->lastObject == o) scene->lastObject = before;
    delete o;
    // Closes the gap: after deleting 1 from 0, 1, 2, the former 2 becomes 1, and the next append
    // gets 2.
    pte2RenumberSceneObjects(scene);
    return before;
}

void pte2ComputeSceneExtents(Pte2Scene* scene)
{
    if (!scene) return;
    // The box starts as the start point itself and only grows, so it always contains that point,
    // and a scene without objects shrinks to it.
    scene->xMin = scene->xMax = scene->startX;
    scene->zMin = scene->zMax = scene->startZ;
    for (const Pte2SceneObject* o = scene->objects; o; o = o->next) {
        if (!o->model) continue;
        const float* e = o->model->extents;
        // Model extents are ordered low x, low z, high x, high z, relative to the object; its
        // angles are not applied. With start x 100, object x 50 and extents -20 and 30, the object
        // spans 130 to 180 and the scene 100 to 180. Each sum is rounded to float before the
        // comparison.
        scene->xMin = std::min(scene->xMin, double(float(scene->startX + o->x + e[0])));
        scene->zMin = std::min(scene->zMin, double(float(scene->startZ + o->z + e[1])));
        scene->xMax = std::max(scene->xMax, double(float(scene->startX + o->x + e[2])));
        scene->zMax = std::max(scene->zMax, double(float(scene->startZ + o->z + e[3])));
    }
}

// Replaces every id, including those set by the file, with the list position, which makes them
// unique. Ids remembered elsewhere no longer fit; pointers to scenes stay valid.
void pte2RenumberScenes()
{
    int n = 0;
    for (Pte2Scene* s = pte2Scenes; s; s = s->next) s->id = n++;
}

void pte2RenumberSceneObjects(Pte2Scene* scene)
{
    int n = 0;
    for (Pte2SceneObject* o = scene ? scene->objects : nullptr; o; o = o->next) o->ordinal = n++;
}

bool pte2ParseScenes(const std::string& text, std::string*)
{
    // Scene placements of planets already loaded point at the scenes freed here, so the planets
    // have to be read again afterwards.
    pte2FreeScenes();
    Pte2Stream s{text.data(), text.size(), 0};
    // Counts blocks, not scenes: a block without a name line still uses up a number.
    int block = 0;
    s.pos = 0;
    while (pte2NextWord("[scene]", &s) == 1) {
        // Lines before the block's first name line have no scene to fill.
        Pte2Scene* scene = nullptr;
        pte2ReadBlockLines(&s, "[endscene]", [&](Pte2Stream*) {
            if (pte2Key("name")) {
                scene = pte2AddScene(pte2Tokens[1]);
                scene->flags = 0;
                scene->stampCount = 0;
                // Overrides the id that pte2AddScene chose with the block's number; an id line
                // further down may change it again. Since the name line sets these defaults, it
                // has to come before the lines that replace them.
                scene->id = block;
                scene->xMin = scene->zMin = -400.0;
                scene->xMax = scene->zMax = 400.0;
                scene->displayName[0] = '\0';
                return;
            }
            if (!scene) return;
            if (pte2Key("dname")) {
                std::string words;
                // Joins the words with a space before each, the first included: "dname Old Fort"
                // gives " Old Fort". Commas, colons, tabs and runs of spaces were separators and
                // come back as one space.
                for (int i = 1; i < pte2TokenCount; ++i) words += std::string(" ") + pte2Tokens[i];
                pte2CopyName(scene->displayName, words.c_str());
            } else if (pte2Key("id")) {
                scene->id = pte2Int(pte2Tokens[1]);
            } else if (pte2Key("flags")) {
                scene->flags = pte2Int(pte2Tokens[1]);
            } else if (pte2Key("start")) {
                scene->startX = pte2Float(pte2Tokens[1]);
                scene->startY = pte2Float(pte2Tokens[2]);
                scene->startZ = pte2Float(pte2Tokens[3]);
                scene->angle1 = pte2Float(pte2Tokens[4]);
                scene->angle2 = pte2Float(pte2Tokens[5]);
                scene->angle3 = pte2Float(pte2Tokens[6]);
            } else if (pte2Key("extents")) {
                scene->xMin = pte2Float(pte2Tokens[1]);
                scene->zMin = pte2Float(pte2Tokens[2]);
                scene->xMax = pte2Float(pte2Tokens[3]);
                scene->zMax = pte2Float(pte2Tokens[4]);
            } else if (pte2Key("object")) {
                // The reader clears only slots 3 to 5 before a line, so slots 8 and 9 may hold
                // text from an earlier one; the token count tells whether this line filled them.
                // With nine tokens the level is read and the ground type is 0.
                const int32_t level = pte2TokenCount >= 9 ? pte2Int(pte2Tokens[8]) : 0;
                const int32_t ground = pte2TokenCount >= 10 ? pte2Int(pte2Tokens[9]) : 0;
                pte2AddSceneObject(scene, pte2Tokens[1], pte2Float(pte2Tokens[2]), pte2Float(pte2Tokens[3]),
                                   pte2Float(pte2Tokens[4]), pte2Float(pte2Tokens[5]), pte2Float(pte2Tokens[6]),
                                   pte2Float(pte2Tokens[7]), level, ground);
            } else if (pte2Key("texture")) {
                // The stamps sit in a fixed array inside the scene, so this check has to come
                // before the slot is taken.
                if (scene->stampCount >= PTE2_SCENE_STAMPS) {
                    pte2Log(std::string("scene ") + scene->name + ": more than 32 texture stamps, one left out");
                    return;
                }
                Pte2TextureStamp& t = scene->stamps[scene->stampCount++];
                // Offsets are narrowed to eight signed bits, so the file has to keep them between
                // -128 and 127.
                t.dx = int8_t(pte2Int(pte2Tokens[1]));
                t.dz = int8_t(pte2Int(pte2Tokens[2]));
                t.groundType = uint8_t(pte2Int(pte2Tokens[3]));
                // Any number other than 1 counts as 0, and so does a missing one, because the
                // reader empties slot 4 before each line.
                t.level = pte2Int(pte2Tokens[4]) == 1 ? 1 : 0;
            }
        });
        ++block;
    }
    pte2SceneCount = block;
    return true;
}
