// "ptedefs.ini": the planets whose surfaces can be visited, their regions,
// mission zones and the scenes placed in the zones. Zones, placements and
// scene objects past 127 are left out, so that every site id stays unique.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>

#include "terrain/pte2.h"
#include "terrain/pte2_blocks.h"

// Builds the planet table from the definition text and answers look-ups by name. The text is read
// twice, once to count the planet headers and once to fill an array of that size, so no planet
// moves after it is read. Each planet owns linked lists of regions and zones, and each zone a list
// of scene placements; tail pointers keep them in file order. Types and scenes are looked up while
// a planet is read, so both must be loaded before the planets.
Pte2Planet* pte2Planets = nullptr;
int pte2PlanetCount = 0;
Pte2Planet* pte2CurrentPlanet = nullptr;
Pte2PlanetType* pte2CurrentPlanetType = nullptr;
int pte2CurrentPlanetIndex = -1;

namespace {

constexpr double MAP_CELL = 204800.0;

// A leading '-' is a flag and not part of the name: "-hills" stores "hills" with invert 1, "hills"
// stores the same name with invert 0.
void copy_height_map(char (&field)[16], int32_t* invert, const char* name)
{
    *invert = name[0] == '-';
    pte2CopyName(field, name + (*invert ? 1 : 0));
}

bool same_text_any_case(const char* a, const char* b)
{
    // The casts matter: tolower is undefined for a negative char, which a byte above 127 can be.
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    // The loop stops at the end of the shorter text, so the two are equal only if both ended
    // there; "destroy" against "destroyed" compares a zero with 'e' and fails.
    return *a == *b;
}

// Fills one array slot from the lines after the planet header up to the end tag. Region, zone and
// scene entries are single lines here, tied together by order: a zone takes the region read last,
// a scene the zone kept last.
void read_planet(Pte2Stream* s, Pte2Planet* p, int index)
{
    *p = Pte2Planet{};
    // Stands until a gasmap line replaces it.
    pte2CopyName(p->gasMap, "Skyplane");
    p->index = index;
    int region_ordinal = 0;
    pte2ReadBlockLines(s, "[endplanet]", [&](Pte2Stream*) {
        if (pte2Key("name")) {
            pte2CopyName(p->name, pte2Tokens[1]);
        } else if (pte2Key("type")) {
            p->type = pte2PlanetTypeByName(pte2Tokens[1]);
            p->destroyed = same_text_any_case(pte2Tokens[1], "destroyed");
            if (std::strcmp(pte2Tokens[2], "GASEOUS") == 0) p->skyPlanes = 1;
        } else if (pte2Key("size")) {
            // Rounded towards zero to a multiple of four: 1027 becomes 1024. A negative size
            // becomes 0.
            p->size = pte2Int(pte2Tokens[1]) / 4 * 4;
            if (p->size < 0) p->size = 0;
        } else if (pte2Key("fog")) {
            p->fog = pte2Int(pte2Tokens[1]);
        } else if (pte2Key("waterlevel")) {
            p->waterLevel = pte2Int(pte2Tokens[1]);
        } else if (pte2Key("planetday")) {
            p->planetDay = pte2Int(pte2Tokens[1]);
        } else if (pte2Key("planetbitmap")) {
            pte2CopyName(p->planetBitmap, pte2Tokens[1]);
        } else if (pte2Key("gasmap")) {
            pte2CopyName(p->gasMap, pte2Tokens[1]);
        } else if (pte2Key("fogcolor")) {
            // Packs the three numbers as 16-bit, 8-bit and unshifted parts: 10, 20, 30 gives
            // 0x0A141E. The sum is made unsigned because shifting or adding large signed values
            // could overflow.
            p->fogColour = int32_t((uint32_t(pte2Int(pte2Tokens[1])) << 16) + (uint32_t(pte2Int(pte2Tokens[2])) << 8) +
                                   uint32_t(pte2Int(pte2Tokens[3])));
        } else if (pte2Key("clouds")) {
            p->clouds = pte2Int(pte2Tokens[1]) != 0;
        } else if (pte2Key("tintcolor")) {
            for (int i = 0; i < 3; ++i) p->tint[i] = uint8_t(pte2Int(pte2Tokens[1 + i]));
        } else if (pte2Key("heightmap")) {
            copy_height_map(p->heightMap, &p->invertHeightMap, pte2Tokens[1]);
        } else if (pte2Key("gheightmap")) {
            p->hasGlobalHeightMap = 1;
            copy_height_map(p->globalHeightMap, &p->invertGlobalHeightMap, pte2Tokens[1]);
        } else if (pte2Key("[region]")) {
            auto* r = new Pte2Region;
            r->x0 = pte2Int(pte2Tokens[1]);
            r->z0 = pte2Int(pte2Tokens[2]);
            r->x1 = pte2Int(pte2Tokens[3]);
            r->z1 = pte2Int(pte2Tokens[4]);
            pte2CopyName(r->race, pte2Tokens[5]);
            pte2CopyName(r->caste, pte2Tokens[6]);
            pte2CopyName(r->label, pte2Tokens[7]);
            r->ordinal = region_ordinal++;
            (p->lastRegion ? p->lastRegion->next : p->regions) = r;
            p->lastRegion = r;
        } else if (pte2Key("[mzone]")) {
            // The return below leaves the line callback only, so the rest of the planet is still
            // read.
            if (p->zoneCount >= PTE2_SITE_FIELD_LIMIT) {
                pte2Log(std::string("planet ") + p->name + ": more than 128 zones, \"" + pte2Tokens[1] + "\" left out");
                return;
            }
            auto* z = new Pte2Mzone;
            // Ids count up from 0 without gaps, because a zone that is left out never reaches this
            // line.
            z->id = p->lastZone ? p->lastZone->id + 1 : 0;
            pte2CopyName(z->name, pte2Tokens[1]);
            z->region = p->lastRegion;
            z->xCell = pte2Int(pte2Tokens[2]);
            z->zCell = pte2Int(pte2Tokens[3]);
            (p->lastZone ? p->lastZone->next : p->zones) = z;
            p->lastZone = z;
            ++p->zoneCount;
        } else if (pte2Key("[scene]")) {
            Pte2Scene* scene = pte2SceneByName(pte2Tokens[1]);
            // A scene name that matches no loaded scene drops the placement without a log line.
            if (!scene) return;
            Pte2Mzone* z = p->lastZone;
            if (!z) {
                pte2Log(std::string("planet ") + p->name + ": scene \"" + pte2Tokens[1] + "\" before any zone, left out");
                return;
            }
            if (z->placementCount >= PTE2_SITE_FIELD_LIMIT) {
                pte2Log(std::string("zone ") + z->name + ": more than 128 scenes, \"" + pte2Tokens[1] + "\" left out");
                return;
            }
            auto* pl = new Pte2ScenePlacement;
            pl->ordinal = z->lastPlacement ? z->lastPlacement->ordinal + 1 : 0;
            // The file gives an offset within the zone's cell, and the cell's origin is added in
            // double: offset 100 in cell 2 gives 100 + 2 * 204800 = 409700.
            pl->x = double(pte2Float(pte2Tokens[2])) + double(z->xCell) * MAP_CELL;
            pl->z = double(pte2Float(pte2Tokens[3])) + double(z->zCell) * MAP_CELL;
            if (pte2TokenCount > 4) pte2CopyName(pl->race, pte2Tokens[4]);
            if (pte2TokenCount > 5) pte2CopyName(pl->caste, pte2Tokens[5]);
            // The placement borrows the scene and does not own it. Once the scenes are freed or
            // read again, this pointer must not be followed.
            pl->scene = scene;
            (z->lastPlacement ? z->lastPlacement->next : z->placements) = pl;
            z->lastPlacement = pl;
            ++z->placementCount;
            ++scene->useCount;
        }
    });
}

}  // namespace

void pte2FreePlanets()
{
    for (int i = 0; pte2Planets && i < pte2PlanetCount; ++i) {
        Pte2Planet& p = pte2Planets[i];
        while (p.zones) {
            // The head moves on to the next node before the old one is deleted, so no link is read
            // from freed memory.
            Pte2Mzone* z = std::exchange(p.zones, p.zones->next);
            while (z->placements) delete std::exchange(z->placements, z->placements->next);
            delete z;
        }
        while (p.regions) delete std::exchange(p.regions, p.regions->next);
        // Markers and marks are released per planet, while the array that holds the planet still
        // exists.
        pte2FreeMarkers(&p);
        pte2FreeMarks(&p);
    }
    delete[] pte2Planets;
    pte2Planets = nullptr;
    pte2PlanetCount = 0;
    pte2CurrentPlanet = nullptr;
    pte2CurrentPlanetIndex = -1;
}

// Looks for each planet's name inside the text, not the other way round, and the first hit in file
// order wins: with "Terra" listed before "Terra Nova", the text "Terra Nova" finds "Terra".
// Without a hit, or with a null text and no empty planet name, the first planet is returned; null
// means that no planets are loaded.
Pte2Planet* pte2PlanetByName(const char* text)
{
    if (!pte2Planets || pte2PlanetCount == 0) return nullptr;
    const std::string t = text ? text : "";
    for (int i = 0; i < pte2PlanetCount; ++i)
        if (t.find(pte2Planets[i].name) != std::string::npos) return &pte2Planets[i];
    return &pte2Planets[0];
}

bool pte2ParsePlanets(const std::string& text, std::string*)
{
    Pte2Stream s{text.data(), text.size(), 0};
    int count = 0;
    while (pte2NextWord("[planet]", &s) == 1) ++count;
    pte2FreePlanets();
    // At least one slot is allocated, so a text without planets leaves a non-null table with a
    // count of 0.
    pte2Planets = new Pte2Planet[size_t(std::max(count, 1))];
    s.pos = 0;
    // This pass can find fewer planets than were counted: a block without an end tag reads on
    // through the next header. The count therefore grows with each planet read and is not set from
    // the first pass.
    while (pte2PlanetCount < count && pte2NextWord("[planet]", &s) == 1) {
        read_planet(&s, &pte2Planets[pte2PlanetCount], pte2PlanetCount);
        ++pte2PlanetCount;
    }
    pte2CurrentPlanet = nullptr;
    return true;
}
