#pragma once
// The effects scene: the render nodes of the live effects, the full-screen
// flashes and the hyperspace-tunnel passes. One object, made on first use.

class EffectScene {
public:
    static EffectScene* Instance();
    // Switches the extra hyperspace-tunnel passes on or off ("HyperspaceFX").
    static void SetHyperspaceFX(bool on) { Instance()->hyperspace_fx = on; }
    // The cloak and hyperjump program pairs and their textures, made at the
    // end of every shader-table build (not built yet: makes nothing).
    void CreateJumpShaders();

    bool hyperspace_fx = false;
};
