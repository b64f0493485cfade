#pragma once
// The effects scene: the render nodes of the live effects, the full-screen
// flashes and the hyperspace-tunnel passes. One object, made on first use.

class EffectScene {
public:
    static EffectScene* Instance();
    // Switches the extra hyperspace-tunnel passes on or off ("HyperspaceFX").
    static void SetHyperspaceFX(bool on) { Instance()->hyperspace_fx = on; }

    bool hyperspace_fx = false;
};
