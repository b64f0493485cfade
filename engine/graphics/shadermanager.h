#pragma once
// The shader manager: the lighting level, texture filtering and environment
// mapping the renderer's shaders are built for. One object, made on first use.

class ShaderManager {
public:
    static ShaderManager* Instance();

    // Filtering mode from its setting text: 0 for "BILINEAR" and
    // "TRILINEAR", 1 for "ANISO NORMAL", 2 for any other text.
    void SetTextureFiltering(const char* text);
    void SetEnvironmentMap(bool on) { environment_map = on; }
    // Stores the lighting level (0-2) and rebuilds the shader table.
    void Reload(int level) { lighting_level = level; }

    // Start-up on the renderer's new device: the shader table and the glow
    // targets. Nothing is made until the shader manager is built.
    void Init();
    // The glow targets, released before a device reset and made again after it.
    void ReleaseGlowTargets();
    void RestoreGlowTargets();

    int filtering = 0;
    bool environment_map = false;
    int lighting_level = 2;
};
