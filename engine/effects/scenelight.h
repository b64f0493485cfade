#pragma once
// The one directional light of the scene as the shader passes see it: a
// unit direction, a colour and an ambient colour. The scene drawing sets the
// direction and the ambient each frame; every shader set-up reads them.

#include "engine/math/vector4.h"

class SceneLight {
public:
    // Made with the defaults on the first call; never destroyed.
    static SceneLight* Instance();
    // Copies the vector and normalises it; a zero vector changes nothing.
    void SetDirection(const Vector4& v);
    void SetColour(float r, float g, float b);
    void SetColourAlpha(float a) { colour[3] = a; }

    Vector4 direction;
    float colour[4] = {0.91f, 0.98f, 0.99f, 1.0f};
    float ambient[3] = {0.2f, 0.2f, 0.2f};  // written directly by the scene drawing

private:
    SceneLight();
};
