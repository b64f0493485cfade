#pragma once
// The effects scene: the render nodes of the live effects, the full-screen
// flashes and the hyperspace-tunnel passes. One object, made on first use.

class Mesh;

class EffectScene {
public:
    static EffectScene* Instance();
    // Switches the extra hyperspace-tunnel passes on or off ("HyperspaceFX").
    static void SetHyperspaceFX(bool on) { Instance()->hyperspace_fx = on; }
    // The cloak and hyperjump program pairs and their textures, made at the
    // end of every shader-table build (not built yet: makes nothing).
    void CreateJumpShaders();
    // The texture stages of the cloak and hyperjump passes, no pixel
    // program, clockwise culling in the renderer's cache; draws nothing.
    void SetJumpRenderStates();
    // Apply the cloak (hyperjump) program with its constants for the mesh at
    // progress t; the mesh then draws its materials with it. Nothing while
    // the programs are not built.
    void SetCloakConstants(Mesh* mesh, float t);
    void SetHyperjumpConstants(Mesh* mesh, float s);

    bool hyperspace_fx = false;

    // The full-screen flashes of hits and explosions: white (an exploding
    // object) and red (damage to the player's person) for a time in ms.
    // For now: the flash is recorded in the members below.
    void StartWhiteFlash(int ms) { whiteFlashMs = ms; }
    void StartDamageFlash(int ms) { damageFlashMs = ms; }
    int whiteFlashMs = 0;
    int damageFlashMs = 0;
};
