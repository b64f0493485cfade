// The terrain engine's definition files: the demo files read at start-up
// through the third archive, the line and block rules every reader shares,
// the records of each file with their edge cases, damaged files, and the
// engine's release.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/resource.h"
#include "terrain/pte2.h"
#include "tests/support/testenv.h"
#include "tests/terrain/pte2_demo_archive.h"

namespace {

// A definition file as the tool writes it: every line ended by CR LF.
std::string crlf(const std::string& lf)
{
    // Only LF gets a CR before it, so "a\nb" becomes "a\r\nb" and a text without a final LF keeps
    // an unended last line. The input must not hold CR LF already, or its CR would be doubled.
    std::string out;
    for (char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The order matters: bunker stands first, so it is also the model that an unknown name falls back
// to. Its extents run low x, low z, high x, high z; pad has no extents line and shows the
// defaults.
const char* const kObjects =
    "[object]\nname bunker\nid 7\nclass 3\ntype 2\nsize 60\nextents -10 -20 30 40\n[endobject]\n"
    "[object]\nname pad\n[endobject]\n";

// The readers fill global tables, so each case shuts the engine down afterwards. The weather
// capacity is set anew because a reading leaves it at the number of entries it stored, which would
// otherwise shrink the next case's table.
struct Pte2Definitions : ::testing::Test {
    // Each case reads as the program's first reading does.
    void SetUp() override { pte2WeatherCapacity = PTE2_WEATHER_FIRST_CAPACITY; }
    void TearDown() override { pte2Shutdown(); }

    // Reads the four files from text, in the engine's order.
    void read(const std::string& objects, const std::string& scenes, const std::string& types,
              const std::string& planets)
    {
        // Later files refer to earlier ones: scene objects point to models, and planets to types
        // and scenes. An ASSERT that fails here returns from read() only; the calling test goes on
        // to its own checks.
        std::string error;
        ASSERT_TRUE(pte2ParseObjects(crlf(objects), &error));
        ASSERT_TRUE(pte2ParseScenes(crlf(scenes), &error));
        ASSERT_TRUE(pte2ParsePlanetTypes(crlf(types), &error));
        ASSERT_TRUE(pte2ParsePlanets(crlf(planets), &error));
    }
};

TEST(Pte2Reader, TokensSeparatorsCommentsAndCarriedSlots)
{
    // The first line separates its seven tokens by a space, '=', ':', ',' and a tab in turn. The
    // last line has no line end on purpose.
    const std::string text = crlf("a b=c:d,e\tf g\n;comment x y\n\nh ;rest is comment\nlast");
    // The stream points into `text`, which therefore has to outlive it.
    Pte2Stream s{text.data(), text.size(), 0};
    EXPECT_EQ(pte2NextToken(&s), 7);
    EXPECT_STREQ(pte2Tokens[0], "a");
    EXPECT_STREQ(pte2Tokens[6], "g");
    // A line without tokens returns 0 and the end of the text -1, so a reading loop must stop at a
    // negative result, not at 0.
    EXPECT_EQ(pte2NextToken(&s), 0) << "a comment line";
    EXPECT_EQ(pte2NextToken(&s), 0) << "an empty line";
    EXPECT_EQ(pte2NextToken(&s), 1);
    EXPECT_STREQ(pte2Tokens[0], "h");
    // Slots 3-5 are emptied for every line; the others keep the old tokens.
    EXPECT_STREQ(pte2Tokens[1], "b");
    EXPECT_STREQ(pte2Tokens[2], "c");
    EXPECT_STREQ(pte2Tokens[3], "");
    EXPECT_STREQ(pte2Tokens[5], "");
    // The first line filled slot 6 and the one-token line left it alone, so the return value, not
    // the slot's content, tells how many tokens a line has.
    EXPECT_STREQ(pte2Tokens[6], "g");
    // The last line has no CR LF: only a CR is dropped, its 't' stays.
    EXPECT_EQ(pte2NextToken(&s), 1);
    EXPECT_STREQ(pte2Tokens[0], "last");
    EXPECT_EQ(pte2NextToken(&s), -1);
}

TEST(Pte2Reader, HeadersAreFoundInsideTokensAndComments)
{
    const std::string text = crlf("x\n;[planettype] old\ny\n");
    Pte2Stream s{text.data(), text.size(), 0};
    // The search passes over the line "x" and finds the header behind the semicolon. The rest of
    // that line (" old") is dropped: the next token read is "y".
    EXPECT_EQ(pte2NextWord("[planettype]", &s), 1);
    EXPECT_EQ(pte2NextToken(&s), 1);
    EXPECT_STREQ(pte2Tokens[0], "y");
    // The search goes forward only: the one header is already behind the stream, so the end is
    // reported.
    EXPECT_EQ(pte2NextWord("[planettype]", &s), -1);
}

TEST(Pte2Reader, NumbersAreTheLeadingDecimalOfTheToken)
{
    struct Case {
        const char* token;
        int32_t integer;
        float real;
    };
    // strtof would read "0x10" as 16 and "inf" as infinity; here both give 0. "2.5e1" is 2 as an
    // integer, stopped by the point, but 25 as a real. Integers beyond 32 bits stop at the limits
    // instead of wrapping.
    const Case cases[] = {
        {"12", 12, 12.0f},   {"-7x", -7, -7.0f},        {"abc", 0, 0.0f},
        {"0x10", 0, 0.0f},   {"inf", 0, 0.0f},          {"2.5e1", 2, 25.0f},
        {".5", 0, 0.5f},     {"99999999999", INT32_MAX, 1e11f}, {"-99999999999", INT32_MIN, -1e11f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(pte2Int(c.token), c.integer);
        EXPECT_FLOAT_EQ(pte2Float(c.token), c.real);
    }
}

TEST_F(Pte2Definitions, PlanetTypeBlocksTexturesClimatesAndSets)
{
    // Several lines are odd on purpose: a second [textures] block, a "range" and a "tint" with too
    // few numbers, a tree (birch) missing from the tree list, and commented headers both inside a
    // type and after the last one.
    const char* types =
        "[weathersystem]\nCLEAR 0 1 2 3 4 5 6 7 8 9000 10000\nRAIN 300 0 0 0 0 0 1 0 0 1 2\n[endweathersystem]\n"
        "[treelist]\npine treeall01 5 40 120\noak treeall01 6 70 90\n[endtreelist]\n"
        "[flocklist]\ngulls gull.3d 1 800 1600 0.5 0 6 0 400 3000\n[endflocklist]\n"
        "[planettype]\ntype temperate\nfogtable skytemp\ncloudmap clouds1 3 0.5 0.25\n"
        "[textures]\ngrass 0 0 g3\nrock 1 1 r3\nmud 2 2 m3\n[endtextures]\n"
        "[textures]\n; a comment\n\nsand 7 8 s3\nice 9 10 i3\n[endtextures]\n"
        "[climate]\nname BAND\nrange 10 20\nrange 30\ntint 1 2\ntexhgt 5 6 7\n"
        "[treeset]\ntexture 1 2\ntrees oak birch\n[endtreeset]\n"
        "[flockset]\nflocks gulls\n[endflockset]\n[endclimate]\n"
        ";[climate]\n"
        "[endplanettype]\n"
        "[planettype]\ntype GASEOUS\n[endplanettype]\n"
        ";[planettype] a commented header opens a type too\n";
    read(kObjects, "", types, "");
    ASSERT_EQ(pte2PlanetTypeCount, 3) << "a commented header counts as a type";
    EXPECT_STREQ(pte2PlanetTypes[2].name, "");
    const Pte2PlanetType& t = pte2PlanetTypes[0];
    // The file says "temperate": type names are stored in capitals.
    EXPECT_STREQ(t.name, "TEMPERATE");
    EXPECT_EQ(t.gaseous, 0);
    EXPECT_EQ(t.hasFogTable, 1);
    EXPECT_EQ(t.cloudParam1, 3);
    EXPECT_FLOAT_EQ(t.cloudParam3, 0.25f);
    EXPECT_EQ(t.hasWaterMap, 0);
    // The second [textures] block starts again at slot 0.
    EXPECT_EQ(t.textureCount, 2);
    // The first block filled slots 0 to 2, the second wrote 0 and 1 and set the count to 2. Code
    // that walks by textureCount sees sand and ice, not the mud left in slot 2.
    EXPECT_STREQ(t.textureName[0], "sand");
    EXPECT_EQ(t.textureClass[1], 10);
    EXPECT_STREQ(t.textureName[2], "mud") << "slot 2 keeps the first block's entry";
    ASSERT_EQ(t.climateCount, 1) << "a commented [climate] opens nothing";
    const Pte2Climate& c = t.climates[0];
    // "range 10 20" fills token slots 1 and 2; "range 30" replaces slot 1 only and slot 2 still
    // holds 20. The low end can thus lie above the high one.
    EXPECT_EQ(c.rangeLow, 30);
    EXPECT_EQ(c.rangeHigh, 20) << "the third slot left by the previous line";
    EXPECT_EQ(c.tint[0], 1);
    // "tint 1 2" reaches slots 1 and 2. Slot 3 is among those emptied for every line, so the third
    // part reads as 0, where a short "range" picks up an old number.
    EXPECT_EQ(c.tint[2], 0) << "the emptied fourth slot";
    EXPECT_EQ(c.texhgtCount, 3);
    ASSERT_TRUE(c.treeSets);
    EXPECT_EQ(c.treeSets->textureCount, 2);
    ASSERT_EQ(c.treeSets->treeCount, 2);
    EXPECT_STREQ(c.treeSets->trees[0]->name, "oak");
    EXPECT_STREQ(c.treeSets->trees[1]->name, "pine") << "an unknown tree name takes the first kind";
    ASSERT_TRUE(c.flockSets);
    EXPECT_EQ(c.flockSets->flockCount, 1);
    EXPECT_EQ(pte2PlanetTypes[1].gaseous, 1);
    ASSERT_EQ(pte2WeatherCount, 2);
    // CLEAR's numbers count up from 0, so each value names its own column: rain is the seventh
    // number, snow the eighth, and distance2 the last.
    EXPECT_EQ(pte2WeatherTable[0].rain, 6);
    EXPECT_EQ(pte2WeatherTable[0].snow, 7);
    EXPECT_EQ(pte2WeatherTable[0].distance2, 10000);
    // 300 - 256 = 44 is what the level holds.
    EXPECT_EQ(pte2WeatherTable[1].level, 300 % 256) << "a byte keeps the low 8 bits";
    EXPECT_EQ(pte2TreeKinds->index, 0);
    EXPECT_EQ(pte2TreeKinds->next->index, 1);
}

TEST_F(Pte2Definitions, FullTablesStopTakingEntriesAndEmptyKindListsAreSkipped)
{
    // Each list is longer than its table: 20 weather lines for 12 places, 40 decals for 32, 20
    // textures, 18 climates and 20 texhgt numbers for 16 each. The surplus is dropped and the
    // reading still succeeds.
    std::string types = "[weathersystem]\n";
    for (int i = 0; i < 20; ++i) types += "W" + std::to_string(i) + " " + std::to_string(i) + "\n";
    // 300 and -1 lie outside the ground texture table and are skipped; the number is the index
    // itself, so "ok" lands in entry 5 and the count is 1.
    types += "[endweathersystem]\n[sitetextures]\n300 far\n-1 below\n5 ok\n[endsitetextures]\n";
    types += "[decalsystem]\n";
    for (int i = 0; i < 40; ++i) types += "d" + std::to_string(i) + "\n";
    types += "[enddecalsystem]\n[planettype]\ntype T\n[textures]\n";
    for (int i = 0; i < 20; ++i) types += "t" + std::to_string(i) + " 0 0 x\n";
    types += "[endtextures]\n";
    for (int i = 0; i < 18; ++i) types += "[climate]\nname C" + std::to_string(i) + "\ntexhgt" + std::string(40, ' ') +
                                          " 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20\n"
                                          "[treeset]\ntrees none\n[endtreeset]\n[endclimate]\n";
    types += "[endplanettype]\n";
    read(kObjects, "", types, "");
    EXPECT_EQ(pte2WeatherCount, 12);
    EXPECT_EQ(pte2DecalCount, 32);
    EXPECT_EQ(pte2Engine.siteTextureCount, 1);
    EXPECT_STREQ(pte2Engine.groundTextures[5].name, "ok");
    const Pte2PlanetType& t = pte2PlanetTypes[0];
    EXPECT_EQ(t.textureCount, 16);
    EXPECT_EQ(t.climateCount, 16);
    EXPECT_EQ(t.climates[0].texhgtCount, 16);
    ASSERT_TRUE(t.climates[0].treeSets);
    EXPECT_EQ(t.climates[0].treeSets->treeCount, 0) << "no tree kinds at all: nothing stored";
    // A second reading allocates the weather table by what the first stored.
    std::string again = "[weathersystem]\nA 1\nB 2\n[endweathersystem]\n";
    // No shutdown stands between the readings, so the capacity carries over: the first stored 12,
    // the second has room for 12 and stores 2, the third has room for 2 and drops C.
    std::string error;
    ASSERT_TRUE(pte2ParsePlanetTypes(crlf(again), &error));
    EXPECT_EQ(pte2WeatherCount, 2);
    std::string third = "[weathersystem]\nA 1\nB 2\nC 3\n[endweathersystem]\n";
    ASSERT_TRUE(pte2ParsePlanetTypes(crlf(third), &error));
    EXPECT_EQ(pte2WeatherCount, 2) << "room for the two of the previous reading";
}

TEST_F(Pte2Definitions, ScenesObjectsIdsStampsAndEditing)
{
    // The id line acts on the scene opened by the name line, so "id 9" before a name is lost while
    // "id 4" after one counts. The ids come out as 0, 1 and 4.
    std::string scenes =
        "[scene]\nid 9\nname base_alpha\ndname Forward Base\nstart 1 2 3 4 5 6\n"
        "object bunker 1 2 3 4 5 6\nobject pad 1 2 3 4 5 6 1 128\nobject nomodel 0 0 0 0 0 0 1\n"
        "texture 1 -2 128 1\ntexture 0 0 5 7\n[endscene]\n"
        "[scene]\nname BASE_BRAVO\n[endscene]\n"
        "[scene]\nname third\nid 4\n[endscene]\n";
    read(kObjects, scenes, "", "");
    ASSERT_EQ(pte2SceneCount, 3);
    Pte2Scene* a = pte2SceneByName("base_alpha");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->id, 0) << "the block number: an id line before the name has no scene";
    EXPECT_EQ(a->notBase, 0);
    // The display name may hold several words; the stored text begins with a space.
    EXPECT_STREQ(a->displayName, " Forward Base");
    // The objects' coordinates run from 0 to 6, so -400 does not come from them.
    EXPECT_DOUBLE_EQ(a->xMin, -400.0);
    ASSERT_EQ(pte2SceneObjectCount(a), 3);
    const Pte2SceneObject* o0 = pte2SceneObjectAt(a, 0);
    const Pte2SceneObject* o1 = pte2SceneObjectAt(a, 1);
    EXPECT_EQ(o0->level, 0);
    EXPECT_EQ(o0->groundType, 0);
    EXPECT_EQ(o1->level, 1);
    // 128 comes back as written, so the field must hold more than a signed byte.
    EXPECT_EQ(o1->groundType, 128);
    EXPECT_STREQ(pte2SceneObjectAt(a, 2)->model->name, "bunker") << "an unknown model takes the first";
    // An index past the end gives null, which callers have to check.
    EXPECT_EQ(pte2SceneObjectAt(a, 3), nullptr);
    ASSERT_EQ(a->stampCount, 2);
    EXPECT_EQ(a->stamps[0].dz, -2);
    EXPECT_EQ(a->stamps[1].level, 0);
    Pte2Scene* b = pte2SceneByName("BASE_BRAVO");
    EXPECT_EQ(b->id, 1);
    EXPECT_EQ(b->notBase, 1) << "the base test is case-sensitive";
    EXPECT_EQ(pte2SceneById(4), pte2SceneByName("third"));
    EXPECT_EQ(pte2SceneByName("none"), nullptr);
    const Pte2ObjectModel* bunker = pte2ObjectModelByName("bunker");
    EXPECT_EQ(bunker->id, 7);
    EXPECT_FLOAT_EQ(bunker->extents[3], 40.0f);
    EXPECT_FLOAT_EQ(pte2ObjectModelByName("pad")->extents[0], -40.0f);

    // A new scene takes one more than the largest id; extents from objects.
    Pte2Scene* added = pte2AddScene("added");
    // The largest id is 4, from "third", though three scenes exist: a new id follows the largest,
    // not the count.
    EXPECT_EQ(added->id, 5);
    EXPECT_EQ(pte2CurrentScene, added);
    // The return value is the new object's ordinal, 0 and then 1.
    EXPECT_EQ(pte2AddSceneObject(added, "bunker", 100, 0, 50, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(pte2AddSceneObject(added, "bunker", -100, 0, 0, 0, 0, 0, 0, 0), 1);
    pte2ComputeSceneExtents(added);
    // Each object's position is added to its model's extents: -100 - 10 = -110 at the low end, 100
    // + 30 = 130 at the high end, and 50 + 40 = 90 for z.
    EXPECT_DOUBLE_EQ(added->xMin, -110.0);
    EXPECT_DOUBLE_EQ(added->xMax, 130.0);
    EXPECT_DOUBLE_EQ(added->zMax, 90.0);
    // Deleting the first object gives null although one remains, and that one moves up to ordinal
    // 0. Deleting the first scene, checked below, gives the new head instead.
    EXPECT_EQ(pte2DeleteSceneObject(added, 0), nullptr);
    EXPECT_EQ(pte2SceneObjectAt(added, 0)->ordinal, 0);
    EXPECT_EQ(pte2DeleteScene(b), a) << "the scene before it";
    EXPECT_EQ(pte2SceneAtOrdinal(1), pte2SceneByName("third"));
    EXPECT_EQ(pte2DeleteScene(a), pte2SceneByName("third")) << "the new head";
}

TEST_F(Pte2Definitions, PlanetsRegionsZonesAndPlacements)
{
    // MOON stands before MOON2 so that a lookup by contained name meets the shorter one first.
    const char* types = "[planettype]\ntype MOON\n[endplanettype]\n[planettype]\ntype MOON2\n[endplanettype]\n"
                        "[planettype]\ntype DESTROYED\n[endplanettype]\n";
    const char* scenes = "[scene]\nname OUTPOST\nobject bunker 0 0 0 0 0 0\n[endscene]\n";
    const char* planets =
        "[planet]\nname EARTH\ntype MOON2\nsize 10\nheightmap -earth\nfogcolor 1 2 3\nclouds 0\n"
        "[scene] OUTPOST 1 1\n"
        "[region] 0 0 3 3 TERRAN MILITARY label\n[mzone] ALPHA 1 2\n"
        "[scene] OUTPOST 100.5 200.25 TERRAN MILITARY\n[scene] NOWHERE 0 0\n[scene] OUTPOST 0 0\n"
        "[mzone] BETA 0 0\n[endplanet]\n"
        "[planet]\nname MARS\ntype destroyed GASEOUS\nsize 12\ngheightmap mars\n[endplanet]\n"
        "[planet]\nname VENUS\ntype x gaseous\n[endplanet]\n";
    read(kObjects, scenes, types, planets);
    ASSERT_EQ(pte2PlanetCount, 3);
    const Pte2Planet& e = pte2Planets[0];
    // 10 becomes 8, while the 12 of MARS stays: sizes go down to a multiple of 4.
    EXPECT_EQ(e.size, 8);
    // The leading '-' is a flag, not part of the name: it is cut off and sets invertHeightMap.
    EXPECT_STREQ(e.heightMap, "earth");
    EXPECT_EQ(e.invertHeightMap, 1);
    EXPECT_STREQ(e.type->name, "MOON") << "the first type whose name occurs in MOON2";
    EXPECT_EQ(e.fogColour, 0x010203);
    EXPECT_EQ(e.clouds, 0);
    EXPECT_EQ(e.planetDay, 1440);
    EXPECT_STREQ(e.gasMap, "Skyplane");
    ASSERT_TRUE(e.zones);
    EXPECT_STREQ(e.zones->name, "ALPHA");
    EXPECT_EQ(e.zones->region, e.regions);
    EXPECT_STREQ(e.regions->caste, "MILITARY");
    ASSERT_EQ(e.zones->placementCount, 2) << "the scene before any zone and the unknown one add nothing";
    const Pte2ScenePlacement* p = e.zones->placements;
    // A placement is stored in world units: the zone's cell times 204800 plus the offset in the
    // line. ALPHA lies in cell 1, 2, so x is 204900.5 and z 409800.25.
    EXPECT_DOUBLE_EQ(p->x, 100.5 + 204800.0);
    EXPECT_DOUBLE_EQ(p->z, 200.25 + 2 * 204800.0);
    EXPECT_STREQ(p->race, "TERRAN");
    // The race is token slot 4, one of those emptied for every line, so TERRAN does not carry over
    // to the shorter line.
    EXPECT_STREQ(p->next->race, "");
    // The unknown scene between the two used up no ordinal.
    EXPECT_EQ(p->next->ordinal, 1);
    EXPECT_EQ(pte2SceneByName("OUTPOST")->useCount, 2);
    EXPECT_EQ(e.zones->next->id, 1);
    const Pte2Planet& m = pte2Planets[1];
    EXPECT_EQ(m.size, 12);
    EXPECT_EQ(m.destroyed, 1);
    EXPECT_EQ(m.skyPlanes, 1);
    EXPECT_STREQ(m.type->name, "DESTROYED");
    EXPECT_EQ(m.hasGlobalHeightMap, 1);
    EXPECT_EQ(pte2Planets[2].skyPlanes, 0) << "only GASEOUS in capitals";
    EXPECT_EQ(pte2PlanetByName("EARTHZ"), &pte2Planets[0]);
    // An unknown name gives the first planet, not null, so a result alone does not prove that the
    // planet exists; compare its name where that matters.
    EXPECT_EQ(pte2PlanetByName("PLUTO"), &pte2Planets[0]);
    EXPECT_EQ(pte2PlanetByName("THE MARS SURFACE"), &pte2Planets[1]);
    EXPECT_EQ(pte2PlanetTypeByName("moon2"), &pte2PlanetTypes[0]);
}

TEST_F(Pte2Definitions, SiteIdsStayUniqueZonesPlacementsAndObjectsStopAt128)
{
    std::string scenes = "[scene]\nname S\n";
    for (int i = 0; i < 130; ++i) scenes += "object bunker 0 0 0 0 0 0\n";
    scenes += "[endscene]\n";
    std::string planets = "[planet]\nname P\n";
    // The zones come before the scenes, so the placements all aim at one zone. Z128 and Z129 are
    // refused, and the scene lines after them go to the last zone stored.
    for (int i = 0; i < 130; ++i) planets += "[mzone] Z" + std::to_string(i) + " 0 0\n";
    for (int i = 0; i < 130; ++i) planets += "[scene] S 0 0\n";
    planets += "[endplanet]\n";
    read(kObjects, scenes, "[planettype]\ntype T\n[endplanettype]\n", planets);
    EXPECT_EQ(pte2SceneObjectCount(pte2SceneByName("S")), 128);
    EXPECT_EQ(pte2Planets[0].zoneCount, 128);
    EXPECT_EQ(pte2Planets[0].lastZone->placementCount, 128);
}

TEST_F(Pte2Definitions, DamagedFilesAreReadWithoutHarm)
{
    std::string binary;
    // 131 is odd, so each run of 256 bytes takes every value once, NUL, CR and LF among them, and
    // the text is the same on each run.
    for (int i = 0; i < 4096; ++i) binary += char((i * 131 + 7) & 0xFF);
    std::string many_tokens = "[planettype]\ntype";
    for (int i = 0; i < 70; ++i) many_tokens += " t" + std::to_string(i);
    // These texts go to the readers without crlf(), so their lines end in a bare LF.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"cut mid-line", "[planettype]\ntype TEMP"},
        {"600-character line", "[planettype]\ntype " + std::string(600, 'A') + "\n[endplanettype]\n"},
        {"70 tokens", many_tokens + "\n[endplanettype]\n"},
        {"long token", "[scene]\nname " + std::string(200, 'S') + "\n[endscene]\n"},
        {"open blocks", "[planet]\nname X\n[planettype]\n[climate]\n[treeset]\n[scene]\nname Y\n[object]\n"},
        {"binary", binary},
        {"a scene of the largest id before another",
         "[scene]\nname A\nid 2147483647\n[endscene]\n[scene]\nname B\n[endscene]\n"},
    };
    // Every text goes through all four readers, so each one also meets blocks that belong to the
    // others.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_TRUE(pte2ParseObjects(c.text, &error));
        EXPECT_TRUE(pte2ParseScenes(c.text, &error));
        EXPECT_TRUE(pte2ParsePlanetTypes(c.text, &error));
        EXPECT_TRUE(pte2ParsePlanets(c.text, &error));
        // The bounds leave room for the ending NUL: a type name keeps at most 15 characters of the
        // 600, a scene name at most 31 of the 200.
        for (int i = 0; i < pte2PlanetTypeCount; ++i) EXPECT_LT(std::strlen(pte2PlanetTypes[i].name), 16u);
        for (Pte2Scene* s = pte2Scenes; s; s = s->next) EXPECT_LT(std::strlen(s->name), 32u);
        // Shutting down inside the loop starts each text with empty tables; TearDown() then
        // repeats it once more.
        pte2Shutdown();
    }
}

// The demo universe's files through the third archive, as the game starts
// the engine; the shutdown releases everything, twice as harmlessly as once.
TEST(Pte2Engine, TheDemoFilesAreReadAtStartUpAndReleasedAtShutdown)
{
    // This path is used again after the chdir below, so data_dir() has to be absolute.
    const std::string reslib3 = testenv::data_dir() + "/res/reslib3";
    testenv::TempDir dir("Pte2Demo");
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    pte2_open_demo_archive(dir);
    // A fatal failure in the helper ends only the helper; this check ends the test too.
    ASSERT_FALSE(HasFatalFailure());

    pte2Init();
    EXPECT_TRUE(pte2Initialised());
    const Pte2Planet* earth = pte2PlanetByName("EARTH");
    ASSERT_TRUE(earth);
    // The lookup falls back to the first planet, so the name is what proves that EARTH was read.
    EXPECT_STREQ(earth->name, "EARTH");
    EXPECT_STREQ(earth->type->name, "TEMPERATE");
    EXPECT_EQ(earth->size, 4);
    EXPECT_EQ(earth->waterLevel, 40);
    ASSERT_TRUE(earth->zones);
    EXPECT_STREQ(earth->zones->name, "ALPHA");
    const Pte2ScenePlacement* outpost = earth->zones->placements;
    ASSERT_TRUE(outpost);
    EXPECT_DOUBLE_EQ(outpost->x, 201600.0 + earth->zones->xCell * 204800.0);
    EXPECT_DOUBLE_EQ(outpost->z, 3000.0 + earth->zones->zCell * 204800.0);
    ASSERT_TRUE(outpost->scene);
    EXPECT_STREQ(outpost->scene->name, "SCENE_OUTPOST");
    ASSERT_EQ(pte2SceneObjectCount(outpost->scene), 2);
    EXPECT_STREQ(pte2SceneObjectAt(outpost->scene, 0)->model->name, "landingpad");
    EXPECT_STREQ(pte2SceneObjectAt(outpost->scene, 1)->model->name, "bunker");
    ASSERT_TRUE(pte2PlanetTypeByName("DESTROYED"));
    EXPECT_STREQ(pte2PlanetTypeByName("DESTROYED")->name, "DESTROYED");
    EXPECT_EQ(pte2PlanetTypeByName("GASEOUS")->gaseous, 1);
    EXPECT_GE(pte2WeatherCount, 2);
    EXPECT_EQ(pte2Engine.nearDetail, 1);

    // The second run meets pointers that are already null.
    for (int run = 0; run < 2; ++run) {
        pte2Shutdown();
        EXPECT_FALSE(pte2Initialised());
        EXPECT_EQ(pte2Planets, nullptr);
        EXPECT_EQ(pte2PlanetTypes, nullptr);
        EXPECT_EQ(pte2Scenes, nullptr);
        EXPECT_EQ(pte2ObjectModels, nullptr);
        EXPECT_EQ(pte2TreeKinds, nullptr);
        EXPECT_EQ(pte2WeatherTable, nullptr);
        EXPECT_EQ(pte2CurrentPlanet, nullptr);
    }
    pte2Restart();   // no planet current: nothing
    EXPECT_FALSE(pte2Initialised());

    // A definition file missing from the archive stops the game with the box
    // and a failure status.
    std::filesystem::remove_all(dir / "reslib3");
    ASSERT_EQ(mkdir((dir / "reslib3").c_str(), 0755), 0);
    // The three other files are copied back unchanged, so that ptedefs.ini is the only one the
    // engine lacks.
    for (const char* name : {"pteObjects.ini", "pteScene.ini", "ptetypes.ini"}) {
        std::string bytes;
        ASSERT_TRUE(testenv::read_file(reslib3 + "/" + name, bytes));
        ASSERT_TRUE(testenv::write_file(dir / (std::string("reslib3/") + name), bytes));
    }
    // The archive and setup of the first half are closed and opened anew, so that the rebuilt
    // folder is the one in use.
    ResCloseAll();
    ASSERT_TRUE(ResReadSetupFile((dir / "zksetup.ini").c_str()));
    pte2Archives[0] = ResOpenArchive("RESLIB3.RES");
    // The child of the death test inherits this, and the message box answers at once instead of
    // waiting for a key.
    setenv("TALVORN_NONINTERACTIVE", "1", 1);
    // pte2Init() runs in a child process here, so the exit does not end the test program and the
    // parent's engine stays uninitialised. The temporary folder survives the child's exit because
    // TempDir's bookkeeping leaves it to the process that made it.
    EXPECT_EXIT(pte2Init(), ::testing::ExitedWithCode(1), "Cannot find file ptedefs.ini");
    pte2Shutdown();
    ResCloseAll();
    ResClearSetup();
    // The old working folder is restored before `dir` goes out of scope and removes the folder the
    // process stands in.
    ASSERT_EQ(chdir(cwd), 0);
}

}  // namespace
