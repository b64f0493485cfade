// Fuzz targets of the terrain engine's four definition files: each reads
// the bytes as the engine reads its file (after the files it needs, made
// from the demo's small forms), then walks every record it made.
#include "tests/fuzz/fuzz_targets.h"

#include <string>

#include "terrain/pte2.h"

namespace {

const char kObjects[] = "[object]\r\nname bunker\r\n[endobject]\r\n";
const char kScenes[] = "[scene]\r\nname SCENE_OUTPOST\r\nobject bunker 0 0 0 0 0 0 1 128\r\n[endscene]\r\n";
const char kTypes[] = "[treelist]\r\npine treeall01 0 40 120\r\n[endtreelist]\r\n"
                      "[planettype]\r\ntype TEMPERATE\r\n[endplanettype]\r\n";

std::string bytes_of(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Every record reached through its list, its names read whole.
void walk()
{
    size_t sum = 0;
    for (int i = 0; i < pte2PlanetTypeCount; ++i) {
        const Pte2PlanetType& t = pte2PlanetTypes[i];
        sum += std::string(t.name).size();
        for (int c = 0; c < t.climateCount; ++c)
            for (const Pte2TreeSet* s = t.climates[c].treeSets; s; s = s->next)
                for (int k = 0; k < s->treeCount; ++k) sum += std::string(s->trees[k]->name).size();
    }
    for (int i = 0; i < pte2PlanetCount; ++i)
        for (const Pte2Mzone* z = pte2Planets[i].zones; z; z = z->next)
            for (const Pte2ScenePlacement* p = z->placements; p; p = p->next)
                sum += std::string(p->scene->name).size() + pte2SceneObjectCount(p->scene);
    for (const Pte2Scene* s = pte2Scenes; s; s = s->next)
        for (const Pte2SceneObject* o = s->objects; o; o = o->next) sum += std::string(o->model->name).size();
    for (int i = 0; i < pte2WeatherCount; ++i) sum += pte2WeatherTable[i].level;
    if (sum == size_t(-1)) __builtin_trap();
}

int run(const std::string& objects, const std::string& scenes, const std::string& types, const std::string& planets)
{
    std::string error;
    pte2WeatherCapacity = PTE2_WEATHER_FIRST_CAPACITY;
    pte2ParseObjects(objects, &error);
    pte2ParseScenes(scenes, &error);
    pte2ParsePlanetTypes(types, &error);
    pte2ParsePlanets(planets, &error);
    walk();
    pte2Shutdown();
    return 0;
}

}  // namespace

FUZZ_TARGET(pteobjects)
{
    return run(bytes_of(data, size), kScenes, kTypes, "");
}

FUZZ_TARGET(ptescene)
{
    return run(kObjects, bytes_of(data, size), kTypes, "");
}

FUZZ_TARGET(ptetypes)
{
    return run(kObjects, kScenes, bytes_of(data, size), "");
}

FUZZ_TARGET(ptedefs)
{
    return run(kObjects, kScenes, kTypes, bytes_of(data, size));
}
