#include "engine/effects/scenelight.h"

SceneLight::SceneLight() : direction(1.0f, 1.0f, 0.0f) { direction.Normalize(); }

SceneLight* SceneLight::Instance()
{
    static SceneLight light;
    return &light;
}

void SceneLight::SetDirection(const Vector4& v)
{
    // A zero vector has no direction: the light keeps the one it has.
    if (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f) return;
    direction = v;
    direction.Normalize();
}

void SceneLight::SetColour(float r, float g, float b)
{
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
}
