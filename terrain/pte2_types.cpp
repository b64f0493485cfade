// "ptetypes.ini": the site-texture names, the weather table, the decal and
// crater names, the tree and flock kinds and the planet types with their
// ground textures and climates. Every fixed table stops taking entries
// when full; names that find nothing are left out with a note.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>

#include "terrain/pte2.h"
#include "terrain/pte2_blocks.h"

// Turns one ini text into the global tables below, each line reaching the code through the shared
// pte2Tokens array. pte2ParsePlanetTypes drives the reading and takes the blocks in a fixed order,
// so that the tree and flock kinds exist before the climates look them up by name. Planet types
// own their climates, climates own linked lists of tree and flock sets, and the sets only point at
// kinds that the two global kind lists own. Kinds must therefore outlive any use of the planet
// types that refer to them.
Pte2WeatherEntry* pte2WeatherTable = nullptr;
int pte2WeatherCount = 0;
int pte2WeatherCapacity = PTE2_WEATHER_FIRST_CAPACITY;
char pte2DecalNames[PTE2_DECALS][32];
int pte2DecalTextures[PTE2_DECALS];
int pte2DecalCount = 0;
char pte2CraterNames[PTE2_CRATERS][32];
int pte2CraterCount = 0;
Pte2TreeKind* pte2TreeKinds = nullptr;
Pte2FlockKind* pte2FlockKinds = nullptr;
Pte2PlanetType* pte2PlanetTypes = nullptr;
int pte2PlanetTypeCount = 0;

namespace {

// Size of the weather table now allocated. pte2WeatherCapacity is the size for the next table and
// changes at the end of the weather step, so the two can differ.
int weather_capacity = PTE2_WEATHER_FIRST_CAPACITY;
// The last index handed out in each kind list.
int tree_counter = 0, flock_counter = 0;

// Keeps just the low eight bits of the number in the slot: 255 stays 255, 300 becomes 44 and -1
// becomes 255.
uint8_t byte_of(int slot)
{
    return uint8_t(pte2Int(pte2Tokens[slot]));
}

// The first kind in list order whose name contains the text wins, and case counts. A text that
// matches nothing gives the head of the list, so a null result means the list is empty. With the
// kinds oak1 and pine2, the text pine gives pine2 and palm gives oak1.
template <class Kind>
Kind* find_kind(Kind* head, const char* text)
{
    for (Kind* k = head; k; k = k->next)
        if (std::strstr(k->name, text)) return k;
    return head;
}

// Walks to the null link at the tail, so the list keeps the order of adding, which decides the
// first match in find_kind. Working on the address of the link lets an empty list go the same way
// as a filled one. The new node must arrive with a null next, as it is not set here.
template <class Kind>
void append(Kind*& head, Kind* kind)
{
    Kind** at = &head;
    while (*at) at = &(*at)->next;
    *at = kind;
}

// The set joins the climate before its lines are read, so even a block with no known key leaves a
// set behind.
void read_tree_set(Pte2Stream* s, Pte2Climate* climate)
{
    Pte2TreeSet* set = pte2AddTreeSet(climate);
    pte2ReadBlockLines(s, "[endtreeset]", [&](Pte2Stream*) {
        if (pte2Key("texture")) {
            // Token 0 is the key, so the values start at token 1. The line "texture 3 7 9" gives
            // three textures; values beyond PTE2_SET_TEXTURES are dropped without a note.
            const int k = std::min(pte2TokenCount - 1, PTE2_SET_TEXTURES);
            for (int i = 0; i < k; ++i) set->textures[i] = byte_of(i + 1);
            set->textureCount = uint8_t(k);
        } else if (pte2Key("density")) {
            set->density = pte2Int(pte2Tokens[1]);
        } else if (pte2Key("trees")) {
            set->treeCount = 0;
            // i walks the names while treeCount counts the stored kinds, so a skipped name leaves
            // no gap in the array. The note appears only when there are no tree kinds at all,
            // because an unmatched name gets the first kind.
            for (int i = 1; i < pte2TokenCount && set->treeCount < PTE2_SET_TREES; ++i) {
                Pte2TreeKind* kind = pte2FindTreeKind(pte2Tokens[i]);
                if (!kind) {
                    pte2Log(std::string("tree set of climate ") + climate->name + ": no tree kinds for \"" +
                            pte2Tokens[i] + "\"");
                    continue;
                }
                set->trees[set->treeCount++] = kind;
            }
        }
    });
}

void read_flock_set(Pte2Stream* s, Pte2Climate* climate)
{
    Pte2FlockSet* set = pte2AddFlockSet(climate);
    pte2ReadBlockLines(s, "[endflockset]", [&](Pte2Stream*) {
        if (!pte2Key("flocks")) return;
        // Starting at 0 makes a repeated flocks line replace the earlier list rather than add to
        // it, as the trees line of a tree set does.
        set->flockCount = 0;
        for (int i = 1; i < pte2TokenCount && set->flockCount < PTE2_SET_FLOCKS; ++i) {
            Pte2FlockKind* kind = pte2FindFlockKind(pte2Tokens[i]);
            if (!kind) {
                pte2Log(std::string("flock set of climate ") + climate->name + ": no flock kinds for \"" +
                        pte2Tokens[i] + "\"");
                continue;
            }
            set->flocks[set->flockCount++] = kind;
        }
    });
}

// Fills the climate in place; a key missing from the block leaves its field as it was. The nested
// set readers take the same stream and use up the lines to their own end marks, so this loop goes
// on behind them.
void read_climate(Pte2Stream* s, Pte2Climate* c)
{
    pte2ReadBlockLines(s, "[endclimate]", [&](Pte2Stream* st) {
        if (pte2Key("name")) {
            pte2CopyName(c->name, pte2Tokens[1]);
        } else if (pte2Key("range")) {
            c->rangeLow = byte_of(1);
            c->rangeHigh = byte_of(2);
        } else if (pte2Key("scale")) {
            c->scale = pte2Float(pte2Tokens[1]);
        } else if (pte2Key("cloud")) {
            c->cloud = pte2Int(pte2Tokens[1]);
        } else if (pte2Key("base")) {
            c->base = byte_of(1);
        } else if (pte2Key("water")) {
            c->water = byte_of(1);
        } else if (pte2Key("tint")) {
            for (int i = 0; i < 3; ++i) c->tint[i] = byte_of(i + 1);
        } else if (pte2Key("weather")) {
            c->weatherLow = byte_of(1);
            c->weatherHigh = byte_of(2);
        } else if (pte2Key("texhgt")) {
            const int k = std::min(pte2TokenCount - 1, PTE2_TEXHGT);
            for (int i = 0; i < k; ++i) c->texhgt[i] = byte_of(i + 1);
            c->texhgtCount = k;
        } else if (pte2Key("[treeset]")) {
            read_tree_set(st, c);
        } else if (pte2Key("[flockset]")) {
            read_flock_set(st, c);
        }
    });
}

// Fills one fresh entry of the planet type array. The type line belongs at the top of the block,
// since the notes about left-out textures and climates print the name it sets.
void read_planet_type(Pte2Stream* s, Pte2PlanetType* t)
{
    pte2ReadBlockLines(s, "[endplanettype]", [&](Pte2Stream* st) {
        if (pte2Key("type")) {
            char upper[16];
            pte2CopyName(upper, pte2Tokens[1]);
            // pte2PlanetTypeByName uppercases its search text and then compares exactly, so the
            // stored name must be uppercase too. The cast to unsigned char keeps toupper defined
            // for characters above 127.
            for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
            // Copies all 16 bytes, so t->name must have room for at least that many.
            std::memcpy(t->name, upper, sizeof upper);
            t->gaseous = std::strcmp(t->name, "GASEOUS") == 0;
        } else if (pte2Key("fogtable")) {
            pte2CopyName(t->fogTable, pte2Tokens[1]);
            t->hasFogTable = 1;
        } else if (pte2Key("watermap")) {
            pte2CopyName(t->waterMap, pte2Tokens[1]);
            pte2CopyName(t->waterMap2, pte2Tokens[2]);
            t->hasWaterMap = 1;
        } else if (pte2Key("cloudmap")) {
            pte2CopyName(t->cloudMap, pte2Tokens[1]);
            t->cloudParam1 = pte2Int(pte2Tokens[2]);
            t->cloudParam2 = pte2Float(pte2Tokens[3]);
            t->cloudParam3 = pte2Float(pte2Tokens[4]);
            t->hasCloudMap = 1;
        } else if (pte2Key("transitionmask")) {
            pte2CopyName(t->transitionMask, pte2Tokens[1]);
        } else if (pte2Key("[textures]")) {
            // Starts at 0 for each textures block, so a second block in the same planet type
            // overwrites the first from its beginning and sets the count anew.
            int n = 0;
            pte2ReadBlockLines(st, "[endtextures]", [&](Pte2Stream*) {
                if (n >= PTE2_TYPE_TEXTURES) {
                    pte2Log(std::string("planet type ") + t->name + ": more than 16 textures, \"" + pte2Tokens[0] +
                            "\" left out");
                    return;
                }
                pte2CopyName(t->textureName[n], pte2Tokens[0]);
                pte2CopyName(t->textureName2[n], pte2Tokens[0]);
                t->textureValue[n] = pte2Int(pte2Tokens[1]);
                t->textureClass[n] = pte2Int(pte2Tokens[2]);
                pte2CopyName(t->textureName3[n], pte2Tokens[3]);
                ++n;
            });
            t->textureCount = n;
        } else if (pte2Key("[climate]")) {
            if (t->climateCount >= PTE2_TYPE_CLIMATES) {
                pte2Log(std::string("planet type ") + t->name + ": more than 16 climates, one left out");
                // A climate over the limit must still be read to its end mark, otherwise its lines
                // would be taken for lines of the planet type. The spare receives them, and its
                // sets are deleted by hand because pte2FreePlanetTypes reaches only the climates
                // in the array.
                Pte2Climate spare;
                read_climate(st, &spare);
                // std::exchange moves the pointer on to the next set before delete frees the old
                // one, so next is not read from freed memory.
                for (Pte2TreeSet* set = spare.treeSets; set;) delete std::exchange(set, set->next);
                for (Pte2FlockSet* set = spare.flockSets; set;) delete std::exchange(set, set->next);
                return;
            }
            Pte2Climate* c = &t->climates[t->climateCount];
            read_climate(st, c);
            ++t->climateCount;
        }
    });
}

}  // namespace

// The new kind belongs to the global list, and the returned pointer holds until pte2FreeTreeKinds.
Pte2TreeKind* pte2AddTreeKind(const char* name, const char* file, int32_t atlasCell, float width, float height)
{
    auto* k = new Pte2TreeKind;
    pte2CopyName(k->name, name);
    // An empty list restarts the numbering, so the kinds get 0, 1, 2 and so on in list order.
    k->index = pte2TreeKinds ? ++tree_counter : (tree_counter = 0);
    pte2CopyName(k->file, file);
    k->atlasCell = atlasCell;
    k->width = width;
    k->height = height;
    append(pte2TreeKinds, k);
    return k;
}

Pte2TreeKind* pte2FindTreeKind(const char* text)
{
    return find_kind(pte2TreeKinds, text);
}

// Tree sets keep plain pointers to these kinds, so sets read earlier must not be followed after
// this call.
void pte2FreeTreeKinds()
{
    while (pte2TreeKinds) delete std::exchange(pte2TreeKinds, pte2TreeKinds->next);
    tree_counter = 0;
}

// Numbers and links the kind in the same way as pte2AddTreeKind, with a counter and a list of its
// own.
Pte2FlockKind* pte2AddFlockKind(const char* name, const char* file, int32_t kind, float speedMin, float speedMax,
                                float turnFactor, int32_t token7, int32_t groupSize, int32_t token9, int32_t spacing,
                                int32_t airHeight)
{
    auto* k = new Pte2FlockKind;
    pte2CopyName(k->name, name);
    k->index = pte2FlockKinds ? ++flock_counter : (flock_counter = 0);
    pte2CopyName(k->file, file);
    k->kind = kind;
    k->speedMin = speedMin;
    k->speedMax = speedMax;
    k->turnFactor = turnFactor;
    k->token7 = token7;
    k->groupSize = groupSize;
    k->token9 = token9;
    k->spacing = spacing;
    k->airHeight = airHeight;
    append(pte2FlockKinds, k);
    return k;
}

Pte2FlockKind* pte2FindFlockKind(const char* text)
{
    return find_kind(pte2FlockKinds, text);
}

void pte2FreeFlockKinds()
{
    while (pte2FlockKinds) delete std::exchange(pte2FlockKinds, pte2FlockKinds->next);
    flock_counter = 0;
}

// The climate owns the set; for climates in the planet type array, pte2FreePlanetTypes deletes it.
Pte2TreeSet* pte2AddTreeSet(Pte2Climate* climate)
{
    auto* set = new Pte2TreeSet;
    append(climate->treeSets, set);
    return set;
}

Pte2FlockSet* pte2AddFlockSet(Pte2Climate* climate)
{
    auto* set = new Pte2FlockSet;
    append(climate->flockSets, set);
    return set;
}

void pte2FreePlanetTypes()
{
    // Visits every climate slot, not just the first climateCount, and so relies on unfilled slots
    // having null lists.
    for (int i = 0; pte2PlanetTypes && i < pte2PlanetTypeCount; ++i) {
        for (Pte2Climate& c : pte2PlanetTypes[i].climates) {
            while (c.treeSets) delete std::exchange(c.treeSets, c.treeSets->next);
            while (c.flockSets) delete std::exchange(c.flockSets, c.flockSets->next);
        }
    }
    delete[] pte2PlanetTypes;
    pte2PlanetTypes = nullptr;
    pte2PlanetTypeCount = 0;
    // The climate step's tree and flock sets are those of a planet type:
    // they go with it, until the next climate step copies the new ones.
    pte2ClimateState.treeSets = nullptr;
    pte2ClimateState.flockSets = nullptr;
}

// Leaves pte2WeatherCapacity alone, because the parser sizes the next table from it right after
// this call.
void pte2FreeWeather()
{
    delete[] pte2WeatherTable;
    pte2WeatherTable = nullptr;
}

// Here the text must contain the type name, the reverse of the kind search: "Old gaseous giant"
// finds GASEOUS. The first match in table order wins, and a text without a match, or a null one,
// falls back to the first type. Null comes back only when no types are loaded.
Pte2PlanetType* pte2PlanetTypeByName(const char* text)
{
    if (!pte2PlanetTypes || pte2PlanetTypeCount == 0) return nullptr;
    std::string upper = text ? text : "";
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    for (int i = 0; i < pte2PlanetTypeCount; ++i)
        if (upper.find(pte2PlanetTypes[i].name) != std::string::npos) return &pte2PlanetTypes[i];
    return &pte2PlanetTypes[0];
}

// Entries that do not fit are logged and the reading goes on, so the result is true in every case.
bool pte2ParsePlanetTypes(const std::string& text, std::string*)
{
    Pte2Stream s{text.data(), text.size(), 0};

    // 1. Names of the ground-texture entries the sites use.
    pte2Engine.siteTextureCount = 0;
    pte2ReadBlocks(&s, "[sitetextures]", "[endsitetextures]", [](Pte2Stream*) {
        const int32_t index = pte2Int(pte2Tokens[0]);
        if (index < 0 || index >= PTE2_GROUND_TEXTURES) {
            pte2Log(std::string("site texture index ") + pte2Tokens[0] + " outside 0-255, left out");
            return;
        }
        pte2CopyName(pte2Engine.groundTextures[index].name, pte2Tokens[1]);
        ++pte2Engine.siteTextureCount;
    });

    // 2. The weather table, as large as the previous reading filled it.
    pte2FreeWeather();
    weather_capacity = pte2WeatherCapacity;
    // At least one entry is allocated even for a capacity of 0, while the check below still
    // compares with the true capacity.
    pte2WeatherTable = new Pte2WeatherEntry[size_t(std::max(weather_capacity, 1))];
    pte2WeatherCount = 0;
    pte2ReadBlocks(&s, "[weathersystem]", "[endweathersystem]", [](Pte2Stream*) {
        if (pte2WeatherCount >= weather_capacity) {
            pte2Log(std::string("weather table full, \"") + pte2Tokens[0] + "\" left out");
            return;
        }
        Pte2WeatherEntry& w = pte2WeatherTable[pte2WeatherCount++];
        w = Pte2WeatherEntry{};
        pte2CopyName(w.name, pte2Tokens[0]);
        w.level = byte_of(1);
        w.cloudCover = byte_of(2);
        w.cloudDark = byte_of(3);
        // Tokens 4, 5 and 6 hold the colour, which is why rain follows at 7.
        for (int i = 0; i < 3; ++i) w.colour[i] = byte_of(4 + i);
        w.rain = byte_of(7);
        w.snow = byte_of(8);
        w.extra = byte_of(9);
        w.distance1 = pte2Int(pte2Tokens[10]);
        w.distance2 = pte2Int(pte2Tokens[11]);
    });
    pte2WeatherCapacity = pte2WeatherCount;

    // 3-4. Decal and crater names.
    pte2DecalCount = 0;
    pte2ReadBlocks(&s, "[decalsystem]", "[enddecalsystem]", [](Pte2Stream*) {
        if (pte2DecalCount >= PTE2_DECALS) return pte2Log(std::string("decal \"") + pte2Tokens[0] + "\" left out");
        pte2CopyName(pte2DecalNames[pte2DecalCount], pte2Tokens[0]);
        // The slot may have served another decal in an earlier reading, so its texture number is
        // set back to -1.
        pte2DecalTextures[pte2DecalCount++] = -1;
    });
    pte2CraterCount = 0;
    pte2ReadBlocks(&s, "[cratersystem]", "[endcratersystem]", [](Pte2Stream*) {
        if (pte2CraterCount >= PTE2_CRATERS) return pte2Log(std::string("crater \"") + pte2Tokens[0] + "\" left out");
        pte2CopyName(pte2CraterNames[pte2CraterCount++], pte2Tokens[0]);
    });

    // 5-6. Tree and flock kinds.
    pte2ReadBlocks(&s, "[treelist]", "[endtreelist]", [](Pte2Stream*) {
        // Adds to whatever the list already holds. This step and the next must stay ahead of step
        // 7, because tree and flock sets turn names into pointers while they are read.
        pte2AddTreeKind(pte2Tokens[0], pte2Tokens[1], pte2Int(pte2Tokens[2]), pte2Float(pte2Tokens[3]),
                        pte2Float(pte2Tokens[4]));
    });
    pte2ReadBlocks(&s, "[flocklist]", "[endflocklist]", [](Pte2Stream*) {
        pte2AddFlockKind(pte2Tokens[0], pte2Tokens[1], pte2Int(pte2Tokens[2]), pte2Float(pte2Tokens[3]),
                         pte2Float(pte2Tokens[4]), pte2Float(pte2Tokens[5]), pte2Int(pte2Tokens[6]),
                         pte2Int(pte2Tokens[7]), pte2Int(pte2Tokens[8]), pte2Int(pte2Tokens[9]),
                         pte2Int(pte2Tokens[10]));
    });

    // 7. Planet types: counted first (commented headers count too, as the
    // search finds them), then read block by block.
    int count = 0;
    s.pos = 0;
    while (pte2NextWord("[planettype]", &s) == 1) ++count;
    // The old types go before the pointer is overwritten, as nothing else could free them and
    // their sets afterwards.
    pte2FreePlanetTypes();
    pte2PlanetTypes = new Pte2PlanetType[size_t(std::max(count, 1))];
    pte2PlanetTypeCount = 0;
    s.pos = 0;
    // The test against count comes first and keeps the writes inside the array sized from it.
    while (pte2PlanetTypeCount < count && pte2NextWord("[planettype]", &s) == 1)
        read_planet_type(&s, &pte2PlanetTypes[pte2PlanetTypeCount++]);
    return true;
}
