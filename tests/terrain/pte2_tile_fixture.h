#pragma once
// A planet the test fills for the tile map, the tile builder and the
// terrain update: a 4 x 4-cell world with a patterned fine grid, level
// bands (scale 1, water 0, no thresholds), water, a fog colour, the tile
// cache, and the camera placed by absolute tile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "host/win/crand.h"
#include "terrain/pte.h"
#include "terrain/pte2.h"

struct Pte2TileFixture : ::testing::Test {
    static constexpr double W = 4 * 204800.0;
    Pte2PlanetType type;
    Pte2Planet planet;

    // Heights 60-156 that change along both axes and across the diagonal.
    static uint8_t pattern(int x, int z)
    {
        return uint8_t(60 + (x * 37 + z * 91 + (x ^ z) * 5) % 97);
    }

    void SetUp() override
    {
        Pte2Engine& e = pte2Engine;
        e.size = 4;
        e.worldWidth = int32_t(W);
        e.heightOffset = 0;
        e.terrainEnabled = 1;
        e.nearDetail = 1;
        e.detailMode = 2;
        e.viewRadius = 12;
        e.forceRebuild = e.changed = 0;
        e.darkness = 0;
        e.hasClimates = 0;
        for (int k = 0; k < 3; ++k) e.climateTint[k] = 0;
        e.fogColour[0] = 100, e.fogColour[1] = 120, e.fogColour[2] = 140;
        for (int z = 0; z < 1024; ++z)
            for (int x = 0; x < 1024; ++x) e.fineHeights[z][x] = pattern(x, z);
        for (int b = 0; b < 256; ++b) {
            pte2BandScale[b] = 1.0f;
            pte2BandWater[b] = 0.0f;
        }
        pte2ClimateState = Pte2ClimateState{};
        // The climate step is left alone: it runs only every 60 calls.
        pte2ClimateState.counter = -1000000;
        pte2ClimateState.lastBand = pte2ClimateState.lastDarkness = pte2ClimateState.lastLocalTime = 0;
        pte2WeatherState = Pte2WeatherState{};
        type.hasWaterMap = 1;
        pte2CurrentPlanetType = &type;
        pte2CurrentPlanet = &planet;
        pte2CurrentPlanetIndex = 0;
        pte2TileWindow = Pte2TileWindow{};
        savedCraterCount = pte2CraterCount;
        pte2CraterCount = 0;
        resetPatchState();
        pte2CreateTileCache();
        crt_srand(1);
        place(500, 500);
    }
    void TearDown() override
    {
        crt_rand_release();
        pte2FreeMarkers(&planet);
        pte2FreeTileCache();
        pte2CraterCount = savedCraterCount;
        pte2CurrentPlanetType = nullptr;
        pte2CurrentPlanet = nullptr;
        pte2CurrentPlanetIndex = -1;
        pte2Engine.forceRebuild = pte2Engine.changed = 0;
        resetPatchState();
    }
    static void resetPatchState()
    {
        Pte2PatchState& p = pte2PatchState;
        p.lastTileX = p.lastTileZ = -200;
        p.vertexCount = p.indexCount = p.baseGroupCount = p.layerGroupCount = 0;
        p.droppedQuads = p.droppedGroups = 0;
        p.rebuilt = 0;
        std::fill(p.nearSlots, p.nearSlots + 9, -1);
    }
    // The camera in the middle of an absolute tile of the 1,024-tile world.
    static void place(int absX, int absZ)
    {
        absX &= 1023, absZ &= 1023;
        Pte2Camera& c = pte2Camera;
        c.cellX = absX / 256, c.cellZ = absZ / 256;
        c.tileX = absX & 255, c.tileZ = absZ & 255;
        c.globalTileX = absX, c.globalTileZ = absZ;
        c.ringX = absX, c.ringZ = absZ;
        c.localX = float(c.tileX) * 800.0f + 400.0f, c.localZ = float(c.tileZ) * 800.0f + 400.0f;
        c.worldX = absX * 800.0 + 400.0, c.worldZ = absZ * 800.0 + 400.0;
    }
    // The tile map brought to the camera's tile, whole or by scrolling.
    static void update(bool full)
    {
        pte2Engine.forceRebuild = full ? 1 : 0;
        const Pte2Camera& c = pte2Camera;
        pte2UpdatePatches(c.tileX, c.tileZ, c.ringX, c.ringZ);
        pte2Engine.forceRebuild = 0;
    }
    static Pte2TileRecord& tile(int x, int z) { return pte2TileMap[x & 255][z & 255]; }

    int savedCraterCount = 0;
};
