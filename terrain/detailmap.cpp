// The environment layer: the distant ground beyond the near terrain, the
// distant map mesh textured with the planet map and, on the second stage,
// the repeating detail texture "mapDet.tga". The first pass makes the
// texture and the mesh; the texture follows the planet's ground textures.
#include "engine/graphics/displaydevice.h"
#include "terrain/layers.h"
#include "terrain/pte2.h"

Pte2DetailMap pte2DetailMap;
Pte2EnvironmentLayer pte2EnvironmentLayer;

namespace {

const char* const kDetailTexture = "mapDet.tga";

}  // namespace

int32_t pte2CreateDetailMap()
{
    // A texture that does not load still counts as made; the stage then
    // draws without it. The new mesh is filled from the tile map at once: the
    // first pass may come frames after the last tile change.
    if (pte2DetailMap.texture < 0) pte2DetailMap.texture = pte2LoadTexture(kDetailTexture, 0, 0);
    pte2CreateMapMesh();
    pte2DetailMap.created = 1;
    pte2RefreshMapMesh();
    return 0;
}

void pte2RefreshDetailMap()
{
    if (pte2DetailMap.created) pte2RefreshMapMesh();
}

void pte2DrawDetailMap()
{
    D3DDisplayDevice* r = g_renderer;
    if (!r) return;
    // 1-2.
    if (!pte2DetailMap.created) pte2CreateDetailMap();
    if (pte2PatchState.rebuilt) pte2RefreshDetailMap();
    // 3. The mesh pushes depth on for itself and clears the depth after it.
    pte2SetRenderState(9);
    r->SetState(RS_CULL_MODE, CULL_COUNTER_CLOCKWISE);
    r->SetState(RS_DEPTH_TEST, 0);
    r->SetState(RS_DEPTH_WRITE, 0);
    // 4.
    pte2SetTexture(pte2Engine.mapTexture, 0);
    if (pte2MultiTexture) pte2SetTexture(pte2DetailMap.texture, 1);
    // 5.
    pte2DrawMapMesh();
}

void pte2DrawEnvironment()
{
    if (!pte2DrawingSwitch) return;
    if (pte2EnvironmentLayer.mode == 2) pte2DrawDetailMap();
}

void pte2FreeDetailMap()
{
    if (pte2DetailMap.texture >= 0) pte2FreeTexture(pte2DetailMap.texture);
    pte2DetailMap.texture = -1;
}

void pte2ReloadDetailMap()
{
    if (pte2DetailMap.created && pte2DetailMap.texture < 0)
        pte2DetailMap.texture = pte2LoadTexture(kDetailTexture, 0, 0);
}
